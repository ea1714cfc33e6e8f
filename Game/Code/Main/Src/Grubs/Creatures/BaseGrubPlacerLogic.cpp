/*
 * Runs two nested state machines, one step per LogicalUpdate, that bring a round's creatures onto
 * the landscape. The outer one places the kind 0 and 1 creatures in a single step or steps the
 * teleport-in, whose states loop from choosing a creature through hot seat, aiming and settling to
 * the next one. Start must come first: its count in m_uNumGrubsToPlace drops with each placement,
 * and what is left decides whether teleport-in has work. BaseTurnStats holds the current creature
 * and its remaining time between steps, so handlers look the creature up again instead of keeping
 * a pointer.
 */
#include "Grubs/Creatures/BaseGrubPlacerLogic.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/World/ActivityMan.h"

#include "app/TaskManager.h"
#include "XBase/QelAssert.h"

#include <cstdlib>

GRUBS_IMPLEMENT_TASK_CLASS(BaseGrubPlacerLogic, BaseEntity, XEntityClass, &CLSID_BaseGrubPlacerLogic);

namespace {

// The two masks differ in one bit, 0x10000: the random search and the fallback test with it, the
// cursor's test without it.
constexpr uint32_t kPlacerFindMask = 0x5BBFF;
constexpr uint32_t kPlacerTargetMask = 0x4BBFF;
constexpr uint32_t kPlacerTries = 100;
constexpr float kPlacerClearance = 12.0f;
constexpr float kPlacerEdge = 40.0f;
constexpr float kPlacerAboveWater = 20.0f;
constexpr float kPlacerHoleRadius = 16.0f;
constexpr float kPlacerSupportWidth = 16.0f;
constexpr float kPlacerSupportHeight = 60.0f;
constexpr float kPlacerSupportBelow = 8.0f;
// A gap of more than this between the drawn spot and the land under it gets a supporting block in
// FallbackSpot.
constexpr float kPlacerFloatLimit = 25.0f;
constexpr float kPlacerSurfaceSearch = 512.0f;
// A fallback spot that took more draws than this gets a hole even where nothing overlaps the
// creature.
constexpr uint32_t kPlacerCutAfterDraws = 20;
constexpr int32_t kPlacerNoRequest = -1;
// Fort rounds split the land: odd alliances hold the right columns, even ones the left.
constexpr uint32_t kPlacerFortRound = 1;
// These columns limit only the random search. A spot picked with the cursor is held to
// PlacerTeamBounds, which halves the real world width instead.
constexpr int32_t kPlacerOddColumns[2] = {800, 1502};
constexpr int32_t kPlacerEvenColumns[2] = {32, 734};
// A channel state pressed (bits 0x80 or 0x20) ends the hot seat early.
constexpr uint8_t kPlacerPressBits = 0xA0;
// The placer's node takes the turn node's place while creatures come in.
constexpr uint32_t kPlacerInputNode = LogicalGuiInput::kNode_Turn;

// The team's half of the world in a fort round, the whole width otherwise.
void PlacerTeamBounds(int32_t nTeam, float fWidth, float& fLo, float& fHi)
{
    // The bounds are exclusive in IsValidTarget, so the outermost column on each side is refused.
    fLo = 1.0f;
    fHi = fWidth - 1.0f;
    if (MatchSpec::GetCurrentRoundIndex() < 0 || MatchSpec::GetCurrentRoundGameType() != kPlacerFortRound || nTeam < 0)
        return;
    // With a width of 1921 the middle is 960: an even alliance gets 1 to 960, an odd one 960 to
    // 1920. As the test is strict, x = 960 itself belongs to neither.
    const float fMid = (fWidth - 1.0f) / 2.0f;
    if (MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) % 2 == 0) {
        fHi = fMid;
    } else {
        fLo = fMid;
    }
}

// Draws from the logical generator, so each call advances its sequence; adding, dropping or
// reordering calls changes every later logical draw.
float PlacerRandom()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    if (!pTasks) return 0.0f;
    // The mask clears the lowest of 24 bits, so the largest value is 16777214 and the result stays
    // below 1. Both numbers fit a float exactly.
    return static_cast<float>(pTasks->LogicalRandom() & 0xFFFFFE) / 16777215.0f;
}

// The creature whose turn it is, or null when a manager is absent or the stored index is out of
// range. SelectNextGrub must have set the index for the teleport-in states to find their creature.
Grub* PlacerTurnGrub()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pTurn || !pGrubs || pTurn->GetCurrentGrub() >= pGrubs->GetNumGrubs()) return nullptr;
    return pGrubs->GetGrubByIndex(pTurn->GetCurrentGrub());
}

}  // namespace

BaseGrubPlacerLogic::BaseGrubPlacerLogic()
{
    // Index 0 is a real creature and Deaths accepts anything from 0 up, so "none" has to be -1.
    m_live.m_DyingGrub = -1;
    m_live.m_tCamReqId = kPlacerNoRequest;
}

BaseGrubPlacerLogic::~BaseGrubPlacerLogic()
{
    if (!m_bInputRegistered) return;
    // A link left on the node would name this object after it is gone, and no later snapshot's
    // logical input could be read back (its identity is no longer registered).
    Linker::UnlinkByName(kInputName, kPlacerInputNode, 0);
    // Only an object that got through Start has registered the name, which is why the flag is
    // tested first.
    Linker::Unregister(kInputName, 0);
}

void BaseGrubPlacerLogic::Start()
{
    BaseEntity::Start();
    if (!m_pTargetHelper) {
        // The cursor is made once and kept; a second Start would reuse it. As a child of this task
        // it is attached to the task tree here.
        m_pTargetHelper = CreateGameObjectOfKind<TargetHelper>(CLSID_TargetHelper);
        if (!m_pTargetHelper) QelAssertFailed(__FILE__, __LINE__, "m_pTargetHelper != 0");
        if (m_pTargetHelper) {
            m_pTargetHelper->Start();
            if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->AddChild(this, m_pTargetHelper);
        }
    }
    if (m_live.m_uNumGrubsToPlace != 0) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_uNumGrubsToPlace == 0");
    GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs) {
        QelAssertFailed(__FILE__, __LINE__, "pGrubMan != 0");
    } else {
        uint32_t uCount = 0;
        for (uint32_t u = 0; u < pGrubs->GetNumGrubs(); ++u) {
            const Grub* pGrub = pGrubs->GetGrubByIndex(u);
            // All three kinds count, teleport-ins included. A creature outside the match
            // specification has kind ~0u and fails this test.
            if (pGrub && PlacementKind(*pGrub) <= 2) ++uCount;
        }
        m_live.m_uNumGrubsToPlace = uCount;
    }
    // The object's own address travels as handler data; InputHandler casts it back to reach the
    // placer. That is why the destructor has to take the registration away.
    Linker::Register(kInputName, 0, &InputHandler, reinterpret_cast<uintptr_t>(this));
    m_bInputRegistered = true;
}

uint32_t BaseGrubPlacerLogic::LogicalUpdate(uint32_t)
{
    switch (m_live.m_PlacerState) {
    case kPlacer_Constructed: m_live.m_PlacerState = kPlacer_Idle; break;
    case kPlacer_PlaceAll:
        // The whole placement happens within this one step, so IsPlaced turns true in the same
        // update.
        PlaceAll();
        m_live.m_PlacerState = kPlacer_Placed;
        break;
    // The placer state stays at teleport-in even after the last creature; the end shows only in
    // m_TeleportInState.
    case kPlacer_TeleportIn: StepTeleportIn(); break;
    case kPlacer_Idle:
    case kPlacer_Placed:
    case kPlacer_NoWork: break;
    default:
        // A restored state beyond the table: reported, and no work.
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Invalid Grub Placer State\"");
        break;
    }
    return kStepMs;
}

void BaseGrubPlacerLogic::OnPostRestore()
{
    BaseEntity::OnPostRestore();
    const uint32_t uState = m_live.m_TeleportInState;
    // Input is routed by SelectNextGrub, just before the state becomes BeginHotSeat. Earlier
    // states have no routing to bring back, and Done needs none.
    if (m_live.m_PlacerState != kPlacer_TeleportIn || uState < kTeleport_BeginHotSeat || uState >= kTeleport_Done) return;
    // The link itself comes back with the linker's snapshot; the mask does not.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // InputMask reads m_bAITeam, which is part of the restored run, so the mask comes out as
    // RouteInput had set it.
    if (pTurn && m_bInputRegistered)
        Linker::SetUserMask(kPlacerInputNode, InputMask(static_cast<int32_t>(pTurn->GetCurrentTeam())));
}

// Expects PlaceAll to have run if there are creatures of kind 0 or 1. With 8 creatures counted at
// Start and 6 of them placed there, 2 remain and the cursor's script is loaded; with none left the
// teleport-in is done at once.
void BaseGrubPlacerLogic::StartTeleportIn()
{
    m_live.m_PlacerState = kPlacer_TeleportIn;
    if (m_live.m_uNumGrubsToPlace != 0) {
        m_live.m_TeleportInState = kTeleport_Load;
    } else {
        SetTeleportInState(kTeleport_Done);
    }
}

void BaseGrubPlacerLogic::SetTeleportInState(uint32_t uState)
{
    m_live.m_TeleportInState = uState;
    // Presses left from the last creature's turn must not outlive the teleport-in.
    if (uState == kTeleport_Done) ClearChannelStates();
}

// ---- Placement -----------------------------------------------------------------------------------

uint32_t BaseGrubPlacerLogic::PlacementKind(const Grub& grub) const
{
    const int32_t nTeam = grub.GetTeam();
    const int32_t nUnit = grub.GetIndexInTeam();
    // The signs are tested before the casts, since a negative team or unit would turn into a huge
    // unsigned index. The answer ~0u matches no kind, so such a creature is neither counted nor
    // placed by PlaceAll.
    if (nTeam < 0 || nUnit < 0 || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumPlacedTeams() ||
        static_cast<uint32_t>(nUnit) >= MatchSpec::GetNumPlacedGrubs(static_cast<uint32_t>(nTeam)))
        return ~0u;
    return MatchSpec::GetGrubPlacementMode(static_cast<uint32_t>(nTeam), static_cast<uint32_t>(nUnit));
}

void BaseGrubPlacerLogic::CountPlaced()
{
    // Stops at zero: a wrap to 4294967295 would make NextOrFinish look for creatures that do not
    // exist.
    if (m_live.m_uNumGrubsToPlace != 0) --m_live.m_uNumGrubsToPlace;
}

void BaseGrubPlacerLogic::PlaceAll()
{
    GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs) {
        QelAssertFailed(__FILE__, __LINE__, "pGrubMan != 0");
        return;
    }
    for (uint32_t u = 0; u < pGrubs->GetNumGrubs(); ++u) {
        Grub* pGrub = pGrubs->GetGrubByIndex(u);
        // A creature already in play is reported and skipped, so it is neither moved nor taken off
        // the count a second time.
        if (!pGrub || pGrub->IsInPlay()) {
            QelAssertFailed(__FILE__, __LINE__, "pGrub != 0 && pGrub->IsInPlay() == false");
            continue;
        }
        const uint32_t uKind = PlacementKind(*pGrub);
        // Kind 2 is passed over here and stays in the count, which is how StartTeleportIn learns
        // that it has work.
        if (uKind == 0) PlaceAtSpecPosition(*pGrub);
        if (uKind == 1) PlaceAtRandom(pGrub);
    }
}

// The casts rely on the caller: PlacementKind answered 0, so team and unit are known to lie within
// the specification.
void BaseGrubPlacerLogic::PlaceAtSpecPosition(Grub& grub)
{
    const XVector2f& vPos = MatchSpec::GetPlacedGrubPosition(static_cast<uint32_t>(grub.GetTeam()),
                                                             static_cast<uint32_t>(grub.GetIndexInTeam()));
    grub.SetPosition(true, vPos.x, vPos.y);
    CountPlaced();
    PutIntoPlay(grub);
}

// Used by PlaceAll and by the teleport-in, which needs the returned spot for the camera. A null
// creature gives {0, 0} and leaves the count alone.
XVector2f BaseGrubPlacerLogic::PlaceAtRandom(Grub* pGrub)
{
    if (!pGrub) {
        QelAssertFailed(__FILE__, __LINE__, "pGrub != 0");
        return {0.0f, 0.0f};
    }
    Grub& grub = *pGrub;
    // Outside a fort round both limits go to the search as 0.
    int32_t nMin = 0;
    int32_t nMax = 0;
    if (MatchSpec::GetCurrentRoundIndex() >= 0 && MatchSpec::GetCurrentRoundGameType() == kPlacerFortRound &&
        grub.GetTeam() >= 0) {
        const bool bOdd = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(grub.GetTeam())) % 2 != 0;
        nMin = bOdd ? kPlacerOddColumns[0] : kPlacerEvenColumns[0];
        nMax = bOdd ? kPlacerOddColumns[1] : kPlacerEvenColumns[1];
    }
    XVector2f vSpot = {0.0f, 0.0f};
    LandscapeMan* pLand = LandscapeMan::GetInstance();
    uint16_t uAvatar = grub.GetAvatar().GetIdent();
    // The landscape's own search comes first; only when it fails, or there is no landscape, is a
    // spot forced with FallbackSpot.
    if (pLand && pLand->FindRestingPlace(uAvatar, kPlacerFindMask, vSpot, nMin, nMax, kPlacerTries, kPlacerClearance)) {
        grub.SetPosition(true, vSpot.x, vSpot.y);
    } else {
        vSpot = FallbackSpot(grub);
    }
    CountPlaced();
    PutIntoPlay(grub);
    return vSpot;
}

// A spot drawn anywhere above the water, made fit for the creature: a hole where it overlaps
// something, a block of land below where it would float.
XVector2f BaseGrubPlacerLogic::FallbackSpot(Grub& grub)
{
    LandscapeMan* pLand = LandscapeMan::GetInstance();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    AvatarHandle& body = grub.GetAvatar();
    // Without landscape, physics or a valid body nothing is moved, yet PlaceAtRandom still counts
    // the creature and puts it into play.
    if (!pLand || !pPhysics || !body.IsValid()) return {0.0f, 0.0f};
    BaseLandscape& land = pLand->GetLandscape();
    const float fWidth = land.GetWorldWidth();
    const float fHeight = land.GetWorldHeight();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();

    // A water level near the top could leave no spot above it: the draws are bounded and the
    // last one is used.
    float x = 0.0f;
    float y = 0.0f;
    uint32_t uDraws = 0;
    bool bAboveWater = false;
    while (!bAboveWater && uDraws < kMaxFallbackDraws) {
        // Keeps 40 units from each side: in a world 1920 wide x runs from 40 to just under 1880.
        // The x draw comes before the y draw, and that order is part of the logical sequence.
        x = kPlacerEdge + (fWidth - 2.0f * kPlacerEdge) * PlacerRandom();
        y = kPlacerEdge + (fHeight - 2.0f * kPlacerEdge) * PlacerRandom();
        ++uDraws;
        // Height grows upwards here, so above the water means a larger y. Without turn statistics
        // there is no level to compare and the first draw is taken.
        bAboveWater = !pTurn || y > pTurn->GetWaterLevel() + kPlacerAboveWater;
    }
    if (!bAboveWater) QelAssertFailed(__FILE__, __LINE__, "no random spot above the water: the last draw is used");

    const float fHalfHeight = body.GetHalfSize().y;
    // Only the tentative position is set for the overlap query, raised by half the body's height;
    // the real position follows at the end.
    body.SetNewPosition({x, y + fHalfHeight});
    if (pPhysics->QueryExplorer(body.GetIdent(), g_uLocationExplorer, kPlacerFindMask)) {
        land.ForceGouge(x, y, kPlacerHoleRadius);
    } else {
        // From inside land the search goes up to free space, from open air it goes down to land,
        // in both cases over at most 512 units. A negative answer is treated as nothing found.
        const float fSurface = land.IsPointInLand(x, y) ? land.FindFreeAbove(x, y, kPlacerSurfaceSearch)
                                                        : land.FindLandBelow(x, y, kPlacerSurfaceSearch);
        // With y = 300 and land at 270 the gap of 30 is over 25 and a block is added; with land at
        // 280 the gap of 20 is left as it is. A surface above y gives a negative gap and no block.
        if (fSurface < 0.0f || y - fSurface > kPlacerFloatLimit) {
            land.AddLandBox(x, y - fHalfHeight - kPlacerSupportBelow, kPlacerSupportWidth, kPlacerSupportHeight);
        } else if (uDraws > kPlacerCutAfterDraws || !bAboveWater) {
            land.ForceGouge(x, y, kPlacerHoleRadius);
        }
    }
    // The land has been changed by now, so the body is moved last, and its bounds are refreshed to
    // match the new position.
    body.SetPosition({x, y});
    pPhysics->RefreshAvatarBounds(body.GetIdent());
    // Both fall heights start again from the new spot and the speed is zeroed, so nothing from the
    // old position carries over into the next fall.
    grub.SetFallStartHeight(y);
    grub.SetFallHeightMark(y);
    body.SetVelocity({0.0f, 0.0f});
    return {x, y};
}

// The last step of each placement, after position and count. An excluded creature loses its turn
// and stays out of play; FindGrubToPlace applies the same exclusion, so it is not offered for
// teleport-in either.
void BaseGrubPlacerLogic::PutIntoPlay(Grub& grub)
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    const int32_t nTeam = grub.GetTeam();
    const int32_t nUnit = grub.GetIndexInTeam();
    if (nRound >= 0 && nTeam >= 0 && nUnit >= 0 &&
        MatchSpec::GetGrubExcludedFromPlacement(static_cast<uint32_t>(nRound), static_cast<uint32_t>(nTeam),
                                                static_cast<uint32_t>(nUnit))) {
        if (TeamLogic* pTeams = TeamLogic::GetInstance()) pTeams->SetGrubHasTurn(nTeam, nUnit, false);
        return;
    }
    if (grub.IsInPlay()) return;
    grub.SetInPlay(true, true);
    grub.SetFlag(kGF_LeftPlayMark, false);
}

// ---- The cursor's test ---------------------------------------------------------------------------

bool BaseGrubPlacerLogic::TargetCallback::IsValidTarget(const XVector2f& vTarget)
{
    const LandscapeMan* pLand = LandscapeMan::GetInstance();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    Grub* pGrub = PlacerTurnGrub();
    if (!pLand || !pPhysics || !pGrub || !pGrub->GetAvatar().IsValid()) return false;
    float fLo = 0.0f;
    float fHi = 0.0f;
    PlacerTeamBounds(pGrub->GetTeam(), pLand->GetLandscape().GetWorldWidth(), fLo, fHi);
    // Written as a negated "inside" test, so a coordinate that is not a number is refused too.
    if (!(vTarget.x > fLo && vTarget.x < fHi)) return false;
    AvatarHandle& body = pGrub->GetAvatar();
    body.SetNewPosition(vTarget);
    return !pPhysics->QueryExplorer(body.GetIdent(), g_uLocationExplorer, kPlacerTargetMask);
}

// ---- Input ---------------------------------------------------------------------------------------

bool BaseGrubPlacerLogic::InputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pPlacer = pItem ? reinterpret_cast<BaseGrubPlacerLogic*>(pItem->GetHandlerData()) : nullptr;
    if (!pPlacer || !pEvent) return false;
    // Events that are not input events carry no channel, so only their kind is passed on, with
    // channel -1. The false answer leaves them unclaimed.
    if (!pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        pPlacer->HandleInput(pEvent->GetKind(), -1, 0.0f);
        return false;
    }
    const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
    const int32_t nLogical = pInput->GetChannel();
    if (nLogical < 0 || nLogical >= static_cast<int32_t>(InputSystem::g_ChannelLimit)) {
        QelAssertFailed(__FILE__, __LINE__, "Channel < LOGICAL_GUI_INPUT_LIMIT");
        return false;
    }
    // The order matters: the position in this table is the channel's index in m_Input.
    static const char* const s_apszChannels[3] = {"TargetSelect", "TargetLeftRight", "TargetUpDown"};
    for (int32_t n = 0; n < 3; ++n) {
        if (InputSystem::FindChannel(s_apszChannels[n]) != static_cast<uint32_t>(nLogical)) continue;
        pPlacer->HandleInput(pInput->GetKind(), n, pInput->GetValue());
        return true;
    }
    return false;
}

void BaseGrubPlacerLogic::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    switch (nKind) {
    case kInputMessage_Focus:
    case kInputMessage_Unfocus:
    case kInputMessage_Strip:
    // These kinds concern the input as a whole, so channel and value are passed as 0.
    case kInputMessage_Reset: m_live.m_Input.Apply(nKind, 0, 0.0f); return;
    default: break;
    }
    // The channel test also drops the -1 that InputHandler sends for events without a channel.
    if (nKind >= 12 && nKind <= 17 && nChannel >= 0 && nChannel < 3)
        m_live.m_Input.Apply(nKind, static_cast<uint32_t>(nChannel), fValue);
}

// ---- Teleport-in ---------------------------------------------------------------------------------

void BaseGrubPlacerLogic::StepTeleportIn()
{
    // Checked before the state, so this signal ends the teleport-in from any state, even with
    // creatures still to come in.
    if (const BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance(); pEnder && pEnder->GetSignal() == 4) {
        SetTeleportInState(kTeleport_Done);
        return;
    }
    switch (m_live.m_TeleportInState) {
    case kTeleport_Nothing: break;
    case kTeleport_Load: LoadHelper(); break;
    case kTeleport_BeginHotSeat: BeginHotSeat(); break;
    case kTeleport_HotSeat: HotSeat(); break;
    case kTeleport_Aim: AimAndPlace(); break;
    case kTeleport_CameraLook: CameraLook(); break;
    case kTeleport_WaitQuiet: WaitQuiet(); break;
    case kTeleport_Deaths: Deaths(); break;
    case kTeleport_Next: NextOrFinish(); break;
    case kTeleport_Done: break;
    default:
        // A restored state beyond the table: reported, and done.
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Invalid TeleportIn State \"");
        break;
    }
}

void BaseGrubPlacerLogic::LoadHelper()
{
    // Runs once per teleport-in; later creatures start from SelectNextGrub. The datum is kept
    // because HelperTime reads both time limits from it.
    m_pHelperDatum = QelScript::Datum::Load(kHelperFile);
    // The cursor starts in the middle of the world.
    if (const LandscapeMan* pLand = LandscapeMan::GetInstance(); pLand && m_pTargetHelper) {
        const BaseLandscape& land = pLand->GetLandscape();
        m_pTargetHelper->Setup({land.GetWorldWidth() / 2.0f, land.GetWorldHeight() / 2.0f}, m_pHelperDatum);
    }
    SelectNextGrub();
}

// Does not look at the placement kind: any creature of the team that is not in play qualifies.
// Kinds 0 and 1 must therefore be in play before teleport-in starts.
Grub* BaseGrubPlacerLogic::FindGrubToPlace() const
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (!pGrubs || !pTurn || nRound < 0) return nullptr;
    const int32_t nTeam = static_cast<int32_t>(pTurn->GetCurrentTeam());
    for (uint32_t u = 0; u < pGrubs->GetNumGrubs(); ++u) {
        Grub* pGrub = pGrubs->GetGrubByIndex(u);
        if (!pGrub || pGrub->GetTeam() != nTeam || pGrub->IsInPlay() || pGrub->GetIndexInTeam() < 0) continue;
        if (!MatchSpec::GetGrubExcludedFromPlacement(static_cast<uint32_t>(nRound), static_cast<uint32_t>(nTeam),
                                                     static_cast<uint32_t>(pGrub->GetIndexInTeam())))
            return pGrub;
    }
    return nullptr;
}

// The team logic moves the turn on until its team has a creature still to come in; without a
// team logic the current team is the only one asked.
void BaseGrubPlacerLogic::SelectNextGrub()
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    Grub* pFound = nullptr;
    // Each pass moves the turn on before asking, so the team that has just placed a creature is
    // not simply asked again. The limit ends the loop when no team has a creature left.
    for (uint32_t u = 0; u < kMaxTeamAdvances && !pFound; ++u) {
        if (pTeams) pTeams->AdvanceToNextGrub();
        pFound = FindGrubToPlace();
        if (!pTeams) break;
    }
    GrubMan* pGrubs = GrubMan::GetInstance();
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pFound || !pGrubs || !pTurn) {
        // Also the way out when the count is still above zero but the remaining creatures are
        // excluded from placement.
        SetTeleportInState(kTeleport_Done);
        return;
    }
    // From here on PlacerTurnGrub answers this creature, so the index has to be set before the
    // later states run.
    pTurn->SetCurrentGrub(static_cast<uint32_t>(pFound->GetGrubIndex()));
    pGrubs->BeginTurn();
    pFound->SetActive(false);
    RouteInput(pFound->GetTeam());
    m_live.m_TeleportInState = kTeleport_BeginHotSeat;
}

// The team's alliance's bit; a computer team's turn also takes the human teams' bits.
uint32_t BaseGrubPlacerLogic::InputMask(int32_t nTeam) const
{
    if (nTeam < 0 || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumTeams()) return 0;
    // Only the low three bits of the alliance count, so alliance 9 shares bit 1 with alliance 1. A
    // human team in alliance 2 gets mask 4; a computer team there, with humans in alliances 0 and
    // 1, gets 7.
    uint32_t uMask = 1u << (MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) & 7);
    if (m_live.m_bAITeam) {
        for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t)
            if (!MatchSpec::HasTeamString(t)) uMask |= 1u << (MatchSpec::GetAllianceOfTeam(t) & 7);
    }
    return uMask;
}

void BaseGrubPlacerLogic::RouteInput(int32_t nTeam)
{
    m_live.m_bAITeam = 0;
    if (nTeam < 0) return;
    // Must be set before InputMask is called below, which reads it. A team with a team string is
    // handled as a computer team.
    m_live.m_bAITeam = MatchSpec::HasTeamString(static_cast<uint32_t>(nTeam)) ? 1 : 0;
    if (m_bInputRegistered) {
        // One link whatever came before: each creature's teleport-in routes the input again.
        Linker::UnlinkByName(kInputName, kPlacerInputNode, 0);
        Linker::Link(kInputName, kPlacerInputNode, 0);
        Linker::SetUserMask(kPlacerInputNode, InputMask(nTeam));
    }
}

void BaseGrubPlacerLogic::BeginHotSeat()
{
    // A missing or unreadable time comes back as 0, and the hot seat then ends on its first step.
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance())
        pTurn->SetTurnTime(static_cast<int32_t>(HelperTime("TeleportHotSeatTime")));
    if (!g_SimulationMode) ShowHud(kHudComponent_HotSeat, true);
    // The channels are cleared in the next step, not here, so presses arriving in between cannot
    // end the hot seat early.
    m_live.m_bInputResetPending = 1;
    m_live.m_TeleportInState = kTeleport_HotSeat;
}

void BaseGrubPlacerLogic::HotSeat()
{
    if (m_live.m_bInputResetPending) {
        m_live.m_bInputResetPending = 0;
        ClearChannelStates();
    }
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    bool bPressed = false;
    for (uint32_t u = 0; u < 3; ++u) bPressed = bPressed || (m_live.m_Input.GetState(u) & kPlacerPressBits) != 0;
    // The last partial step is not waited out: 100 ms runs 67, 34, 1, and the fourth step ends the
    // hot seat. Without turn statistics it ends at once.
    if (pTurn && pTurn->GetTurnTime() > static_cast<int32_t>(kStepMs) && !bPressed) {
        pTurn->SetTurnTime(pTurn->GetTurnTime() - static_cast<int32_t>(kStepMs));
        return;
    }
    if (!g_SimulationMode) ShowHud(kHudComponent_HotSeat, false);
    if (pTurn) pTurn->SetTurnTime(static_cast<int32_t>(HelperTime("TeleportAllowedTime")));
    // A computer team never gets the cursor; AimAndPlace sends it straight to a random spot.
    if (!m_live.m_bAITeam && m_pTargetHelper) m_pTargetHelper->Activate(&m_Callback, false);
    m_live.m_TeleportInState = kTeleport_Aim;
}

// A human team points at the spot while its time lasts; a computer team, a time that runs out and
// a spot the cursor does not give land the creature at random.
void BaseGrubPlacerLogic::AimAndPlace()
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!m_live.m_bAITeam && pTurn && pTurn->GetTurnTime() > static_cast<int32_t>(kStepMs)) {
        pTurn->SetTurnTime(pTurn->GetTurnTime() - static_cast<int32_t>(kStepMs));
        // Without a cursor a human team still uses up its time before the random placement.
        if (!m_pTargetHelper) return;
        if (m_pTargetHelper->GetState() != TargetHelper::kState_Finished) {
            m_pTargetHelper->Tick();
            return;
        }
        // A cancelled or refused spot falls through to the random placement in the same step,
        // whatever time is left.
        if (PlaceAtChosenSpot()) return;
    }
    if (pTurn) pTurn->SetTurnTime(0);
    if (!m_live.m_bAITeam) StopCursor();
    PlaceCurrentAtRandom();
}

// The final spot is tested again against the world as it is in this step. Success goes straight to
// WaitQuiet without a camera look, and the caller must then return, or the creature would be
// placed twice.
bool BaseGrubPlacerLogic::PlaceAtChosenSpot()
{
    Grub* pGrub = PlacerTurnGrub();
    const XVector2f vSpot = m_pTargetHelper->GetTarget();
    if (!pGrub || m_pTargetHelper->IsCancelled() || !m_Callback.IsValidTarget(vSpot)) return false;
    pGrub->SetPosition(false, vSpot.x, vSpot.y);
    CountPlaced();
    PutIntoPlay(*pGrub);
    StopCursor();
    m_live.m_TeleportInState = kTeleport_WaitQuiet;
    return true;
}

void BaseGrubPlacerLogic::StopCursor()
{
    if (m_pTargetHelper) m_pTargetHelper->Stop();
}

void BaseGrubPlacerLogic::PlaceCurrentAtRandom()
{
    Grub* pGrub = PlacerTurnGrub();
    if (!pGrub) QelAssertFailed(__FILE__, __LINE__, "pGrub != 0");
    // The spot is kept in the live run because CameraLook uses it only in a later step.
    m_live.m_vCamLook = PlaceAtRandom(pGrub);
    if (m_live.m_tCamReqId != kPlacerNoRequest)
        QelAssertFailed(__FILE__, __LINE__,
                        "m_Ld.m_tCamReqId == kInvalidCameraRequestId && \"A camera request shouldn't already be pending\"");
    // Without a camera manager nobody looks: the world may settle at once.
    CameraMan* pCameras = CameraMan::GetInstance();
    if (!pCameras) {
        m_live.m_TeleportInState = kTeleport_WaitQuiet;
        return;
    }
    m_live.m_tCamReqId = pCameras->RequestZoom(0);
    m_live.m_CamDeadline = 0;
    m_live.m_TeleportInState = kTeleport_CameraLook;
}

void BaseGrubPlacerLogic::CameraLook()
{
    if (m_live.m_tCamReqId == kPlacerNoRequest)
        QelAssertFailed(__FILE__, __LINE__,
                        "m_Ld.m_tCamReqId != kInvalidCameraRequestId && \"A camera request should be pending\"");
    CameraMan* pCameras = CameraMan::GetInstance();
    const uint32_t uNow = GameClock();
    // The first step asks for the look and sets the deadline, at clock 10000 to 12500; the steps
    // after that only wait.
    if (m_live.m_CamDeadline == 0) {
        if (pCameras) pCameras->RequestLookAtPosition(m_live.m_tCamReqId, m_live.m_vCamLook, 0.0f);
        m_live.m_CamDeadline = uNow + kCameraLookMs;
        return;
    }
    if (uNow < m_live.m_CamDeadline) return;
    if (pCameras && m_live.m_tCamReqId != kPlacerNoRequest) pCameras->EndRequest(m_live.m_tCamReqId);
    // The id goes back to "none" so that the check in PlaceCurrentAtRandom holds for the next
    // creature.
    m_live.m_tCamReqId = kPlacerNoRequest;
    m_live.m_vCamLook = {0.0f, 0.0f};
    m_live.m_CamDeadline = 0;
    m_live.m_TeleportInState = kTeleport_WaitQuiet;
}

// No activity, and the water and the bodies move no more than the options allow.
bool BaseGrubPlacerLogic::IsWorldQuiet() const
{
    const ActivityMan* pActivity = ActivityMan::GetInstance();
    if (!pActivity) return true;
    float fWaterThreshold = 0.0f;
    float fPhysicsThreshold = 0.0f;
    GameOptions::GetFloat("?WaterThreshold", fWaterThreshold);
    GameOptions::GetFloat("?PhysicsThreshold", fPhysicsThreshold);
    // Only the water option is divided by 1000: a value of 50 allows a motion of 0.05, while the
    // physics option is compared as it stands.
    return !pActivity->IsBusy() && pActivity->GetMotion(ActivityMan::kMotion_Water) <= fWaterThreshold / 1000.0f &&
           pActivity->GetMotion(ActivityMan::kMotion_Physics) <= fPhysicsThreshold;
}

// Pending damage is applied only once the world is still, and the creature about to die is picked
// after that, since the damage may decide it.
void BaseGrubPlacerLogic::WaitQuiet()
{
    if (!IsWorldQuiet()) return;
    GrubMan* pGrubs = GrubMan::GetInstance();
    if (pGrubs) pGrubs->ApplyAllPendingDamage();
    m_live.m_DyingGrub = pGrubs ? pGrubs->FindGrubAboutToDie() : -1;
    m_live.m_TeleportInState = kTeleport_Deaths;
}

void BaseGrubPlacerLogic::Deaths()
{
    // Waits again because the damage just applied may have set things moving.
    if (!IsWorldQuiet()) return;
    GrubMan* pGrubs = GrubMan::GetInstance();
    Grub* pDying = pGrubs && m_live.m_DyingGrub >= 0 && static_cast<uint32_t>(m_live.m_DyingGrub) < pGrubs->GetNumGrubs()
                       ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(m_live.m_DyingGrub))
                       : nullptr;
    if (!pDying) {
        m_live.m_TeleportInState = kTeleport_Next;
        return;
    }
    pDying->Kill();
    // Back to settling after each death, so creatures die one at a time and those doomed by a
    // death are found in the next round. The loop ends when none is left.
    m_live.m_TeleportInState = kTeleport_WaitQuiet;
}

void BaseGrubPlacerLogic::NextOrFinish()
{
    // The next creature is chosen only after the world has settled and the deaths are over.
    // SelectNextGrub can still end the teleport-in if it finds nobody.
    if (m_live.m_uNumGrubsToPlace != 0) {
        SelectNextGrub();
        return;
    }
    FinishTeleportIn();
}

void BaseGrubPlacerLogic::FinishTeleportIn()
{
    SetTeleportInState(kTeleport_Done);
}

// Reads a time in milliseconds as a decimal number: "5000" gives 5000, while a missing key, "-3"
// or plain text gives 0.
uint32_t BaseGrubPlacerLogic::HelperTime(const char* pszKey) const
{
    const QelScript::Datum* pValue = m_pHelperDatum ? m_pHelperDatum->FindNext(pszKey) : nullptr;
    if (!pValue) return 0;
    const long nValue = std::strtol(pValue->GetValue().CStr(), nullptr, 10);
    return nValue > 0 ? static_cast<uint32_t>(nValue) : 0;
}

void BaseGrubPlacerLogic::ShowHud(int32_t nComponent, bool bOn)
{
    if (g_SimulationMode) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(nComponent, bOn, true);
}
