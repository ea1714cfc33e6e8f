/*
 * Answers a match harness's questions by looking up the game's managers afresh on each call and
 * turning what they hold into numbers, labels and small records. File-local finders fetch the turn
 * logic, the turn's creature, the gadget in hand and the equipment panel; they give null when
 * there is none, and the methods built on them turn that into a "nothing" answer such as -1, None
 * or nullopt. Team labels come from m_records, so creatures, stores and alliances are named alike.
 * For comparing two runs, TakeHashes gives one pair of hashes, while ReadSections splits the state
 * into named pieces that DescribeDifferences can set side by side.
 */
#include "Match/MatchGameReader.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseMatchEnder.h"
#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/DataSnapshot.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/ProjectileGadget.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gadgets/UnpoweredProjectileGadget.h"
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/Datum.h"
#include "app/Crc32.h"
#include "app/TaskManager.h"
#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The parts of the state that count towards the hashes of TakeHashes. No GUI user flag is named
// here; ReadSections hashes those users on their own.
constexpr uint16_t c_uHashSnapshotFlags = DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Landscape |
                                          DataSnapshot::kFlag_Hashes | DataSnapshot::kFlag_Script |
                                          DataSnapshot::kFlag_Grammar | DataSnapshot::kFlag_Dictionary;
// Pins the mask's value: hashes compare only when taken over the same parts, so a renumbered flag
// or a changed set stops the build here instead of quietly giving other hashes.
static_assert(c_uHashSnapshotFlags == 0x0077);

uint32_t ReaderCrc(const std::vector<uint8_t>& bytes)
{
    // Update is used as the bare running step: the all-ones start value and the final inversion
    // are both applied here.
    return Crc32::Update(0xFFFFFFFFu, bytes.data(), static_cast<uint32_t>(bytes.size())) ^ 0xFFFFFFFFu;
}

// The round's turn logic: the first live one of the class.
const TurnLogic* FindTurnLogic()
{
    // The cast relies on the class's live list holding nothing but turn logics; a null from an
    // empty list stays null through it.
    return static_cast<const TurnLogic*>(TurnLogic::c_class.GetFirstLive());
}

// Null stands both for a missing manager and for no current creature, so callers need a single
// check.
const Grub* FindTurnGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    return pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
}

// Not const, unlike the creature's finder, because GetCharge asks the gadget for its class through
// a non-const pointer.
BaseGadget* FindHeldGadget()
{
    const GadgetMan* pGadgets = GadgetMan::GetInstance();
    return pGadgets ? pGadgets->GetCurrentGadget() : nullptr;
}

}  // namespace

// ---- IMatchGame ----------------------------------------------------------------------------------

MatchTurnPhase MatchGameReader::GetTurnPhase() const
{
    // The main state counts only while the logic is signalled as playing; a logic that exists but
    // is not being played gives None whatever state it holds.
    if (!IsTurnLogicPlaying()) return MatchTurnPhase::None;
    switch (GetMainState()) {
    case TurnLogic::kMainState_HotSeat: return MatchTurnPhase::HotSeat;
    // Readying a creature counts as Selecting only while the selection helper offers one. Without
    // a candidate the phase is None, so a driver does not take it for a choice to be made.
    case TurnLogic::kMainState_ReadyGrub: return GetSelectCandidate() >= 0 ? MatchTurnPhase::Selecting : MatchTurnPhase::None;
    case TurnLogic::kMainState_Turn:
    // Both states read as Control; a caller that must tell the retreat apart asks IsInRetreat.
    case TurnLogic::kMainState_Retreat: return MatchTurnPhase::Control;
    default: return MatchTurnPhase::None;
    }
}

int32_t MatchGameReader::GetTurnGrub() const
{
    const Grub* pGrub = FindTurnGrub();
    // Counted from 0, while the labels of ReadGrubs count from 1: index 0 here is the creature
    // whose label ends in 1.
    return pGrub ? pGrub->GetIndexInTeam() : -1;
}

int32_t MatchGameReader::GetSelectCandidate() const
{
    const GadgetMan* pGadgets = GadgetMan::GetInstance();
    const GrubSelectHelper* pHelper = pGadgets ? pGadgets->GetGrubSelectHelper() : nullptr;
    // The helper can exist without being in use, so its creature index is passed on only while it
    // is active.
    return pHelper && pHelper->IsActive() ? pHelper->GetCreatureIndex() : -1;
}

// The equipment of the gadget in hand; the creature's own field names its next turn's.
int32_t MatchGameReader::GetHeldEquip() const
{
    // The gadget is looked up only when there is a turn creature, so a current gadget without one
    // still gives -1.
    const BaseGadget* pGadget = FindTurnGrub() ? FindHeldGadget() : nullptr;
    return pGadget ? pGadget->GetEquipId() : -1;
}

namespace {

HudEquipPanel* FindEquipPanel()
{
    HudMan* pHud = HudMan::GetInstance();
    // The cast is unchecked: it relies on the equipment panel's slot holding a HudEquipPanel. A
    // null element stays null.
    return pHud ? static_cast<HudEquipPanel*>(pHud->GetElement(kHudComponent_EquipPanel)) : nullptr;
}

}  // namespace

bool MatchGameReader::IsEquipPanelOpen() const
{
    const HudMan* pHud = HudMan::GetInstance();
    return pHud && pHud->IsEquipPanelShown();
}

// The panel's look of the equipment's button says whether it can be chosen, and why not.
MatchEquipAnswer MatchGameReader::CheckEquip(int32_t nEquip) const
{
    const HudEquipPanel* pPanel = FindEquipPanel();
    if (!pPanel) return {false, "the HUD has no equipment panel"};
    switch (pPanel->GetEquipState(nEquip)) {
    case HudEquipPanel::kView_Usable: return {true, {}};
    case HudEquipPanel::kView_Delayed: {
        const TeamLogic* pTeams = TeamLogic::GetInstance();
        // Without turn stats the team is ~0u, which becomes -1 in this cast.
        const int32_t nTeam = static_cast<int32_t>(GetTurnTeam());
        const uint32_t uDelay = pTeams ? pTeams->GetDelay(nTeam, static_cast<uint32_t>(nEquip)) : 0;
        // Reads "delayed 1 turn" for a delay of 1 and "delayed 2 turns" for 2; 0 also takes the
        // plural.
        return {false, "delayed " + std::to_string(uDelay) + (uDelay == 1 ? " turn" : " turns")};
    }
    case HudEquipPanel::kView_Empty: return {false, "the team has no ammunition for it"};
    case HudEquipPanel::kView_NotAllowed: return {false, "the scheme does not allow it"};
    // A view not listed above is a refusal, so a view added to the panel later is never taken for
    // a usable one.
    default: return {false, "the panel blocks it now"};
    }
}

int32_t MatchGameReader::GetEquipRow(int32_t nEquip) const
{
    HudEquipPanel* pPanel = FindEquipPanel();
    return pPanel ? pPanel->FindToggleRow(nEquip) : -1;
}

// The focus is the panel user's (the current team's GUI user, else the first user's), when it is
// on a child of the panel's screen.
const Gui::BaseItemImpl* MatchGameReader::FindPanelFocus() const
{
    const HudEquipPanel* pPanel = FindEquipPanel();
    const Gui::BaseItemImpl* pScreen = pPanel ? pPanel->GetScreen() : nullptr;
    if (!pScreen) return nullptr;
    const int32_t nTeam = static_cast<int32_t>(GetTurnTeam());
    // The team is -1 when no turn exists; it is then not mapped at all, and GUI user 0 is asked
    // for the focus below.
    const int32_t nGuiUser = nTeam >= 0 ? UserMan::TeamToGuiUser(nTeam) : -1;
    const Gui::BaseItemImpl* pFocus = Gui::CoreImpl::GetFocusItem(nGuiUser >= 0 ? nGuiUser : 0).Get();
    // Only a direct child of the screen counts; focus on something nested deeper, or on another
    // screen, gives null. Callers use the pointer at once and do not keep it.
    return pFocus && pFocus->GetParent() == pScreen ? pFocus : nullptr;
}

uint32_t MatchGameReader::GetPanelFocus() const
{
    const Gui::BaseItemImpl* pFocus = FindPanelFocus();
    // 0 can stand for "none" because GetPanelWay's link walk likewise treats id 0 as no item.
    return pFocus ? pFocus->GetId() : 0;
}

// The way is the shortest along the screen's links from the focus, the first key of it, the links
// tried in the order up, down, left, right.
MatchPanelWay MatchGameReader::GetPanelWay(int32_t nEquip) const
{
    const HudEquipPanel* pPanel = FindEquipPanel();
    Gui::BaseItemImpl* pScreen = pPanel ? pPanel->GetScreen() : nullptr;
    const Gui::BaseItemImpl* pButton = pScreen ? pPanel->FindEquipButton(nEquip) : nullptr;
    // The form check guards the cast below, since the navigation map is read from a FormItemImpl.
    if (!pButton || !pScreen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return MatchPanelWay::None;
    const Gui::BaseItemImpl* pFocus = FindPanelFocus();
    if (!pFocus) return MatchPanelWay::None;
    if (pFocus == pButton) return MatchPanelWay::There;
    const Gui::FormNavMap& links = static_cast<const Gui::FormItemImpl*>(pScreen)->GetNavMap();
    constexpr Gui::NavLink kLinks[] = {Gui::kNavLink_Up, Gui::kNavLink_Down, Gui::kNavLink_Left, Gui::kNavLink_Right};
    constexpr MatchPanelWay kWays[] = {MatchPanelWay::Up, MatchPanelWay::Down, MatchPanelWay::Left, MatchPanelWay::Right};
    // Breadth first from the focus; each item reached keeps the first key of its way.
    std::vector<std::pair<uint32_t, MatchPanelWay>> reached = {{pFocus->GetId(), MatchPanelWay::There}};
    // The list is both the queue and the record of items already seen. It grows while it is
    // walked, so it must be read by index: emplace_back may move its storage and would invalidate
    // iterators or references. Each id enters once, which ends the walk even when links run in a
    // circle.
    for (size_t i = 0; i < reached.size(); ++i)
        for (size_t k = 0; k < std::size(kLinks); ++k) {
            const uint32_t uNext = links.GetLink(kLinks[k], reached[i].first);
            // 0 means no neighbour in that direction. An item already reached was reached by a way
            // at least as short, so its first key must stay.
            if (uNext == 0 || std::any_of(reached.begin(), reached.end(), [uNext](const auto& r) { return r.first == uNext; }))
                continue;
            // Neighbours of the focus (i is 0) take the key just tried; items further out inherit
            // the key that began their way. With B to the right of the focus and the button below
            // B, B is stored with Right and the button is answered with Right too. Once the focus
            // has moved to B, the next call answers Down.
            const MatchPanelWay way = i == 0 ? kWays[k] : reached[i].second;
            if (uNext == pButton->GetId()) return way;
            reached.emplace_back(uNext, way);
        }
    // The button exists, but no chain of links leads to it from the focus.
    return MatchPanelWay::None;
}

std::optional<float> MatchGameReader::GetAimDegrees() const
{
    // A gadget that aims reads the helper's tweaks from its own; the manager's helper holds them.
    const BaseGadget* pGadget = FindHeldGadget();
    const QelScript::Datum* pData = pGadget ? pGadget->GetGadgetData() : nullptr;
    const GadgetMan* pGadgets = GadgetMan::GetInstance();
    const AimAngleHelper* pHelper = pGadgets ? pGadgets->GetAimAngleHelper() : nullptr;
    uint32_t uCursor = 0;
    // Finding the aim input's name in the gadget's data is what marks it as one that aims. The
    // search starts from cursor 0, and the position it leaves there is not used.
    if (!pHelper || !pData || !pData->FindChild(AimAngleHelper::kInputName, &uCursor)) return std::nullopt;
    // A gadget that has let its holder go (a team utility after its use) aims no more.
    if (pGadget->GetHolderCreatureId() < 0) return std::nullopt;
    // The helper's angle is the gadget's own scale; the launch direction the creature would shoot
    // along (facing right) is the angle above the horizontal.
    const char* pszAnim = nullptr;
    float fNormalised = 0.0f;
    // Fills both arguments, but only the normalised value is used, as the input for the launch
    // direction below.
    pHelper->GetAimPose(pszAnim, fNormalised);
    XVector2f offset;
    XVector2f direction;
    if (const GrubStats* pStats = GrubStats::GetInstance())
        pStats->GetLaunchOffset(pGadget->GetHolderCreatureId(), static_cast<uint32_t>(pGadget->GetLive().m_LoadedEquipId), 1,
                                fNormalised, offset, &direction);
    // A zero vector has no angle; atan2 would give 0 for it, which would read as a level aim.
    if (direction.x == 0.0f && direction.y == 0.0f) return std::nullopt;
    // Radians to degrees: a direction of (1, 1) gives 45, (1, 0) gives 0 and (0, -1) gives -90.
    return static_cast<float>(std::atan2(direction.y, direction.x) * 180.0 / 3.14159265358979323846);
}

std::optional<std::pair<float, float>> MatchGameReader::GetTargetCursor() const
{
    const GadgetMan* pGadgets = GadgetMan::GetInstance();
    const TargetHelper* pHelper = pGadgets ? pGadgets->GetTargetHelper() : nullptr;
    // A helper in any other state gives no cursor, even though the object exists and holds a
    // position.
    if (!pHelper || pHelper->GetState() != TargetHelper::kState_Track) return std::nullopt;
    return std::make_pair(pHelper->GetCursor().x, pHelper->GetCursor().y);
}

bool MatchGameReader::IsMatchPaused() const
{
    return InGameMenu::IsOpen() || InGameTime::IsPaused();
}

// A projectile charged by holding Fire; the unpowered ones launch at full power.
std::optional<float> MatchGameReader::GetCharge() const
{
    BaseGadget* pGadget = FindHeldGadget();
    QelClass* pClass = pGadget ? pGadget->GetClass() : nullptr;
    // The first test also guards the cast below. Unpowered projectiles are ruled out by name so
    // that no value means "nothing to charge", as distinct from a charge of 0.
    if (!pClass || !pClass->IsKindOf(&ProjectileGadget::c_class) || pClass->IsKindOf(&UnpoweredProjectileGadget::c_class))
        return std::nullopt;
    return static_cast<const ProjectileGadget*>(pGadget)->GetPower();
}

// ---- The flow ------------------------------------------------------------------------------------

bool MatchGameReader::IsIdleInFrontEnd() const
{
    const GameFlow* pFlow = GameFlow::GetInstance();
    return pFlow && pFlow->IsIdleInFrontEnd();
}

bool MatchGameReader::IsTurnLogicPlaying() const
{
    const TurnLogic* pLogic = FindTurnLogic();
    return pLogic && pLogic->IsSignalled(kSignal_Playing);
}

int32_t MatchGameReader::GetMainState() const
{
    const TurnLogic* pLogic = FindTurnLogic();
    // -1 stands for no logic at all. A state is returned even for a logic that is not playing, so
    // callers test IsTurnLogicPlaying as well.
    return pLogic ? pLogic->GetMainState() : -1;
}

bool MatchGameReader::IsInHotSeat() const
{
    return IsTurnLogicPlaying() && GetMainState() == TurnLogic::kMainState_HotSeat;
}

bool MatchGameReader::IsInRetreat() const
{
    return IsTurnLogicPlaying() && GetMainState() == TurnLogic::kMainState_Retreat;
}

bool MatchGameReader::IsSuddenDeath() const
{
    const TurnLogic* pLogic = FindTurnLogic();
    // Unlike the hot seat and retreat checks, this does not ask whether the logic is playing; the
    // flag alone decides.
    return pLogic && pLogic->HasTurnFlag(TurnLogic::kTurnFlag_SuddenDeath);
}

uint32_t MatchGameReader::GetTurnNumber() const
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // ~0u marks the absence of a turn, which leaves 0 free to be a real turn number.
    return pTurn ? pTurn->GetTurnNumber() : ~0u;
}

uint32_t MatchGameReader::GetTurnTeam() const
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The ~0u for "no turn" becomes -1 where callers cast it to a signed team, and as an index it
    // fails the bounds check of GetTeamRecord, which then gives "?".
    return pTurn ? pTurn->GetCurrentTeam() : ~0u;
}

// ---- Creatures and explosions --------------------------------------------------------------------

const std::string& MatchGameReader::GetTeamRecord(uint32_t uTeam) const
{
    // Static because a reference is returned: the fallback must outlive the call, as a local
    // string would not.
    static const std::string s_unknown = "?";
    return uTeam < m_records.size() ? m_records[uTeam] : s_unknown;
}

std::vector<MatchGrubState> MatchGameReader::ReadGrubs() const
{
    std::vector<MatchGrubState> grubs;
    const GrubMan* pGrubs = GrubMan::GetInstance();
    // The manager is tested in the loop's condition, so without one the result is simply an empty
    // list.
    for (uint32_t i = 0; pGrubs && i < pGrubs->GetNumGrubs(); ++i) {
        const Grub* pGrub = pGrubs->GetGrubByIndex(i);
        // Creatures without a team are left out; a negative team would turn into a huge index
        // below. Because of the skips, a position in the result need not be the manager's index.
        if (!pGrub || pGrub->GetTeam() < 0) continue;
        MatchGrubState& state = grubs.emplace_back();
        // The team's record followed by the number in the team from 1: record "A" with index 0
        // gives "A1".
        state.label = GetTeamRecord(static_cast<uint32_t>(pGrub->GetTeam())) + std::to_string(pGrub->GetIndexInTeam() + 1);
        state.health = pGrub->GetHealth();
        // Taken from the creature's state and not from its health, so one at 0 health that has not
        // reached the dead state still counts as alive.
        state.alive = !pGrub->IsInState(kGrubState_Dead);
        state.pendingDamage = pGrub->GetTotalPendingDamage();
        const XVector2f position = pGrub->GetAvatar().GetPosition();
        state.x = position.x;
        state.y = position.y;
    }
    return grubs;
}

std::vector<MatchTeamStore> MatchGameReader::ReadTeamStores() const
{
    std::vector<MatchTeamStore> stores;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    for (uint32_t uTeam = 0; pTeams && uTeam < MatchSpec::GetNumTeams(); ++uTeam) {
        // One entry for each team and none skipped, so the position in the result is the team's
        // number.
        MatchTeamStore& store = stores.emplace_back();
        store.record = GetTeamRecord(uTeam);
        store.coins = pTeams->GetCoins(static_cast<int32_t>(uTeam));
        // Sized for the whole range, so that an equipment's id is directly its index in the list.
        store.ammo.resize(kEquip_Max);
        for (uint32_t uEquip = 0; uEquip < kEquip_Max; ++uEquip)
            store.ammo[uEquip] = pTeams->GetAmmo(static_cast<int32_t>(uTeam), uEquip);
    }
    return stores;
}

std::string MatchGameReader::GetGrubName(uint32_t uTeam, uint32_t uGrub) const
{
    // The team is checked first, because the second test asks for the number of creatures of that
    // very team.
    if (uTeam >= MatchSpec::GetNumTeams() || uGrub >= MatchSpec::GetNumGrubs(uTeam)) return "?";
    return MatchSpec::GetGrubName(uTeam, uGrub).CStr();
}

std::vector<MatchLandProbe> MatchGameReader::ReadLandProbes(float fSpacing, float fLandHalfSize, float fAirHalfSize) const
{
    std::vector<MatchLandProbe> probes;
    const LandscapeMan* pLands = LandscapeMan::GetInstance();
    // Written as a negated comparison so that NaN is refused as well. With a spacing of 0 or less
    // the loops below would never reach their end.
    if (!pLands || !(fSpacing > 0.0f)) return probes;
    const BaseLandscape& land = pLands->GetLandscape();
    // Probes sit in the middle of the grid's cells: a spacing of 32 gives 16, 48, 80 and so on,
    // and over a height of 100 the last row is at 80.
    for (float y = fSpacing / 2; y < land.GetWorldHeight(); y += fSpacing) {
        for (float x = fSpacing / 2; x < land.GetWorldWidth(); x += fSpacing) {
            const bool bSolid = land.IsBoxSolid(x, y, fLandHalfSize, fLandHalfSize);
            // A point that is neither solid over its land box nor clear over its air box lies near
            // an edge of the land and gives no probe, so what remains is unambiguous. The air test
            // runs only when the land test fails.
            if (bSolid || land.IsRectClear(x, y, fAirHalfSize, fAirHalfSize)) probes.push_back({x, y, bSolid});
        }
    }
    return probes;
}

std::vector<std::pair<float, float>> MatchGameReader::ReadExplosionCentres() const
{
    std::vector<std::pair<float, float>> centres;
    const ExplosionMan* pExplosions = ExplosionMan::GetInstance();
    for (uint32_t i = 0; pExplosions && i < pExplosions->GetNumExplosions(); ++i) {
        const ExplosionRecord record = pExplosions->GetRecord(i);
        centres.emplace_back(record.m_X, record.m_Y);
    }
    return centres;
}

std::vector<MatchPayloadState> MatchGameReader::ReadPayloads() const
{
    std::vector<MatchPayloadState> payloads;
    const PayloadMan* pPayloads = PayloadMan::GetInstance();
    for (uint32_t uKind = 0; pPayloads && uKind < kPayload_Max; ++uKind) {
        XVector2f positions[PayloadMan::kMaxPositions];
        // Only the first uCount entries of the array are meaningful; the loop below reads no
        // further.
        const uint32_t uCount = pPayloads->GetPayloadPositions(uKind, positions);
        // "kPayload_Bazooka" is named "Bazooka".
        std::string_view kind = EquipTable::GetPayloadKindName(uKind);
        // 9 is the length of "kPayload_"; a name without that prefix is kept whole.
        if (kind.starts_with("kPayload_")) kind.remove_prefix(9);
        for (uint32_t i = 0; i < uCount; ++i) payloads.push_back({std::string(kind), positions[i].x, positions[i].y});
    }
    return payloads;
}

double MatchGameReader::ReadSoundSeconds() const
{
    const SoundResourceMan* pSound = SoundResourceMan::GetInstance();
    // Another kind of audio manager makes the cast null, which ends in the same -1 as having no
    // sound at all.
    const XAudioManager* pAudio = pSound ? dynamic_cast<const XAudioManager*>(pSound->GetAudioManager()) : nullptr;
    const XAudioEventSystem* pMixer = pAudio ? pAudio->GetEventSystem() : nullptr;
    // The frames mixed so far over the sample rate, so kSampleRate frames make 1.0. The -1 cannot
    // be mistaken for a mixer that has mixed nothing yet, which gives 0.
    return pMixer ? static_cast<double>(pMixer->GetMixedFrames()) / XAudioOutput::kSampleRate : -1.0;
}

uint32_t MatchGameReader::GetDeploymentCount() const
{
    const BaseGadget* pGadget = FindHeldGadget();
    return pGadget ? pGadget->GetDeploymentCount() : 0;
}

std::string MatchGameReader::DescribeHeldGadget() const
{
    const BaseGadget* pGadget = FindHeldGadget();
    if (!pGadget) return {};
    const std::optional<float> aim = GetAimDegrees();
    const std::optional<float> charge = GetCharge();
    // A null pointer tells DescribeShot that the value is absent. The others point into the two
    // local optionals, which live until the call has returned.
    return MatchTurnLog::DescribeShot(EquipTable::GetName(pGadget->GetEquipId()), aim ? &*aim : nullptr,
                                      charge ? &*charge : nullptr);
}

// ---- Verdicts ------------------------------------------------------------------------------------

int32_t MatchGameReader::GetRoundVerdict() const
{
    const BaseRoundEnder* pEnder = BaseRoundEnder::GetInstance();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // -2 means there is no verdict: the round is not done, or it was aborted. The abort is tested
    // on its own, so an ender that answers to Done after an abort still gives no verdict.
    if (!pEnder || !pRound || !pEnder->IsSignalled(kSignal_Done) || pEnder->GetSignal() == kSignal_Abort) return -2;
    // Any negative alliance is folded into -1, no winner, so that a negative value from the stats
    // can never read as the -2 above.
    return pRound->GetWinningAlliance() < 0 ? -1 : pRound->GetWinningAlliance();
}

bool MatchGameReader::IsMatchDecided() const
{
    const BaseMatchEnder* pEnder = BaseMatchEnder::GetInstance();
    // The same rule as for the round: done, and not by an abort.
    return pEnder && pEnder->IsSignalled(kSignal_Done) && pEnder->GetSignal() != kSignal_Abort;
}

int32_t MatchGameReader::GetMatchWinner() const
{
    const BaseMatchStats* pStats = BaseMatchStats::GetInstance();
    if (!pStats) return -1;
    // Asked before the winner, so a match that nobody won gives -3 whatever winner team the stats
    // hold. -1 is left for missing stats or no winner named.
    if (pStats->GetNobodyWon()) return -3;
    return pStats->GetWinnerTeam() < 0 ? -1 : pStats->GetWinnerTeam();
}

std::string MatchGameReader::NameAlliance(int32_t nAlliance) const
{
    if (nAlliance < 0 || static_cast<uint32_t>(nAlliance) >= MatchSpec::GetNumAlliances()) return "?";
    std::string names;
    // Joins the records of the alliance's teams: "A" and "B" give "A+B", and a single team gives
    // just its own record.
    for (uint32_t s = 0; s < MatchSpec::GetNumAllianceTeams(static_cast<uint32_t>(nAlliance)); ++s)
        names += (names.empty() ? "" : "+") + GetTeamRecord(MatchSpec::GetAllianceTeam(static_cast<uint32_t>(nAlliance), s));
    return names;
}

bool MatchGameReader::TakeHashes(uint32_t& uDataHash, uint32_t& uLandHash) const
{
    DataSnapshot snapshot;
    // Queuing only asks for the snapshot; ProcessToDos carries it out, so the hashes must be read
    // after that call.
    snapshot.QueueTake(c_uHashSnapshotFlags);
    DataSnapshot::ProcessToDos();
    // On failure both output arguments are left as the caller had them.
    if (snapshot.HasFailed()) return false;
    uDataHash = snapshot.GetDataHash();
    uLandHash = snapshot.GetLandHash();
    return true;
}

std::vector<MatchGameReader::Section> MatchGameReader::ReadSections() const
{
    std::vector<Section> sections;
    // Numbers the objects of each class in the order they are met, so that equal class names stay
    // apart: the first is "#0", the next "#1".
    std::map<std::string, uint32_t> counts;
    std::vector<uint8_t> bytes;
    if (const TaskManager* pManager = TaskManager::GetInstance()) {
        // Zeroed before saving, here and for each object below, so that a byte the save leaves
        // unwritten is the same in every run and cannot show up as a difference.
        bytes.assign(RandomGenerator::kStateBytes, 0);
        pManager->GetLogicalRandomState().SaveBytes(bytes.data());
        sections.push_back({"generator", ReaderCrc(bytes)});
    }
    // The clock's value itself serves as the section's value, without a checksum.
    sections.push_back({"clock", GameClock()});
    const TaskMan* pTasks = TaskMan::GetInstance();
    // An explicit stack walks the tree, so its depth does not use up the call stack.
    std::vector<const TaskObject*> stack;
    if (pTasks && pTasks->GetRoot()) stack.push_back(pTasks->GetRoot());
    while (!stack.empty()) {
        const TaskObject* pObject = stack.back();
        stack.pop_back();
        bytes.assign(pObject->GetDataSize(), 0);
        pObject->SaveLiveData(bytes.data());
        // The const_cast is there only to call GetClass, which is not callable on a const object;
        // the object is not changed here.
        const std::string name = const_cast<TaskObject*>(pObject)->GetClass()->GetName();
        sections.push_back({name + "#" + std::to_string(counts[name]++), ReaderCrc(bytes)});
        // Children before the next sibling, in list order.
        if (const TaskObject* pNext = pObject->GetNextSibling()) stack.push_back(pNext);
        // Pushed last and so popped first. For a root with children A and B, where A has a child
        // C, the order is root, A, C, B. Two trees of the same shape therefore give sections in
        // the same order, which DescribeDifferences relies on.
        if (const TaskObject* pChild = pObject->GetFirstChild()) stack.push_back(pChild);
    }
    // The stream parts of the hash's snapshot, each with the logical input state that every
    // stream part carries ("input" alone).
    static constexpr std::pair<const char*, uint16_t> c_parts[] = {{"input", 0},
                                                                   {"script", DataSnapshot::kFlag_Script},
                                                                   {"grammar", DataSnapshot::kFlag_Grammar},
                                                                   {"dictionary", DataSnapshot::kFlag_Dictionary}};
    // One snapshot for each part, so that a difference points at that part. As each carries the
    // input state, a difference in the input shows in all four; one in "script" alone lies in the
    // script.
    for (const auto& [pszName, uFlag] : c_parts) {
        DataSnapshot part;
        part.QueueTake(static_cast<uint16_t>(DataSnapshot::kFlag_Hashes | uFlag));
        DataSnapshot::ProcessToDos();
        sections.push_back({pszName, part.GetDataHash()});
    }
    for (uint32_t n = 0; n < DataSnapshot::kGuiUsers; ++n) {
        DataSnapshot part;
        // Shifting the first user's flag by n picks the bit of user n, so each GUI user gets a
        // hash of its own.
        part.QueueTake(static_cast<uint16_t>(DataSnapshot::kFlag_Hashes | (DataSnapshot::kFlag_GuiUser0 << n)));
        DataSnapshot::ProcessToDos();
        sections.push_back({"gui" + std::to_string(n), part.GetDataHash()});
    }
    return sections;
}

std::string MatchGameReader::DescribeDifferences(const std::vector<Section>& a, const std::vector<Section>& b, size_t uLimit)
{
    std::string text;
    size_t uFound = 0;
    // Runs to the end of the longer list, or until uLimit names have been collected.
    for (size_t i = 0; i < std::max(a.size(), b.size()) && uFound < uLimit; ++i) {
        // Sections are matched by position, not by name, and one that only a single list has
        // counts as a difference. An object missing from the middle of one list thus shifts those
        // after it, which makes the first name reported the most telling.
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        // The name comes from the first list while it lasts, then from the second. If "clock"
        // differs and only the second list goes on with "X#0", the text is "clock, X#0".
        text += (text.empty() ? "" : ", ") + (i < a.size() ? a[i].name : b[i].name);
        ++uFound;
    }
    return text.empty() ? "none of the tree's objects" : text;
}
