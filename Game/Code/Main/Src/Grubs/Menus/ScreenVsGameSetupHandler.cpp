/*
 * Runs the set-up screen of a local versus match: who plays, with how many creatures, under which
 * scheme and, in a Vuzoz match, with which forts. The match under construction lives in
 * UserMatchParameters; the handlers here change it first and then call a refresh method that
 * copies it to the screen items. The setting buttons work the other way round: their entries reach
 * the scheme when Start is activated, just before the match starts. Work that must wait for
 * another screen or a dialog is a step held in m_Pump, one at a time, driven by the screen's pump
 * events. A second, separate pump item counts down the idle animations of the creature previews.
 * The destructor empties the shared match state and drops the additional users, so leaving the
 * screen keeps no half-built match.
 */
#include "Grubs/Menus/ScreenVsGameSetupHandler.h"
#include "Grubs/Menus/ScreenVsGameSetupValues.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace Ump = UserMatchParameters;

namespace {



constexpr uint32_t kGrubsShared = 16;  // creatures the teams of a versus match share

// The ids are hashed once as constants, so the event handlers compare plain integers with the id
// of the item an event names.
constexpr uint32_t kStartId = Gui::Hash::Of("Start");
constexpr uint32_t kGameSettingsId = Gui::Hash::Of("GameSettings");
constexpr uint32_t kFortButtonIds[] = {Gui::Hash::Of("FortButton0"), Gui::Hash::Of("FortButton1")};
constexpr uint32_t kFortIds[] = {Gui::Hash::Of("Fort0"), Gui::Hash::Of("Fort1")};
// The position in this array is the slot number used with UserMatchParameters, so the order must
// stay that of the teams.
constexpr uint32_t kSlotIds[] = {Gui::Hash::Of("PlayerSlot01"), Gui::Hash::Of("PlayerSlot02"),
                                 Gui::Hash::Of("PlayerSlot03"), Gui::Hash::Of("PlayerSlot04")};

// Indexed directly by the scheme's round type, so the order must follow the values of eRoundType.
// Initialise checks the range against the size of this array before it reads an entry.
constexpr const char* kHeaders[] = {"Gui.DeathMatch.Header", "Gui.Vuzoz.Header", "Gui.Racing.Header", "Gui.Classic.Header"};

void ShowItem(const Gui::Ref<Gui::BaseItemImpl>& item, bool bShow)
{
    // A null item is let through, so callers can pass the result of a path lookup straight in and
    // a layout may lack the item.
    if (!item) return;
    if (bShow) item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else item->SetFlags(0, Gui::kBaseFlag_Shown);
}

// The setting buttons' tables and the scheme's values, in kSettingButtons order.
const ValueMapBase& SettingTable(uint32_t uButton)
{
    // The button number is the position in kSettingButtons; the last button, number 3, takes the
    // default case here and in the two accessors below.
    switch (uButton) {
    case 0: return SchemeValueMapping::GetMapping<kSchemeValue_RoundsToWin>();
    case 1: return SchemeValueMapping::GetMapping<kSchemeValue_RoundTime>();
    case 2: return SchemeValueMapping::GetMapping<kSchemeValue_TurnTime>();
    default: return SchemeValueMapping::GetMapping<kSchemeValue_TeleportIn>();
    }
}

// Gives the four settings one common type, so that FindEntry can compare them with TableValue. The
// teleport flag becomes exactly 1 or 0, as it does there, and reads as 0 for an invalid scheme.
uint32_t SchemeValue(const Scheme& scheme, uint32_t uButton)
{
    switch (uButton) {
    case 0: return scheme.GetRoundsToWin();
    case 1: return scheme.GetRoundTime();
    case 2: return scheme.GetTurnTime();
    default: return scheme.IsValid() && scheme.GetTeleportIn() ? 1u : 0u;
    }
}

uint32_t TableValue(uint32_t uButton, uint32_t uEntry)
{
    // The teleport table is read through its own mapping type. The cast in the next line treats
    // the table as one of byte values, so a new setting with another value type needs its own
    // branch here.
    if (uButton == 3) return SchemeValueMapping::GetMapping<kSchemeValue_TeleportIn>().GetValue(uEntry) ? 1u : 0u;
    return static_cast<const ValueMap<uint8_t>&>(SettingTable(uButton)).GetValue(uEntry);
}

// The counterpart of SchemeValue. The first three values are narrowed to a byte, which fits
// because they come from the byte tables by way of TableValue.
void SetSchemeValue(Scheme& scheme, uint32_t uButton, uint32_t uValue)
{
    switch (uButton) {
    case 0: scheme.SetRoundsToWin(static_cast<uint8_t>(uValue)); break;
    case 1: scheme.SetRoundTime(static_cast<uint8_t>(uValue)); break;
    case 2: scheme.SetTurnTime(static_cast<uint8_t>(uValue)); break;
    default: scheme.SetTeleportIn(uValue != 0); break;
    }
}

// The names under which the scheme stores the four settings, in the same order as the buttons;
// FindEntry looks up the raw word with them.
constexpr const char* kSettingKeys[] = {"RoundsToWin", "RoundTime", "TurnTime", "TeleportIn"};

// A fort's model spans its item: the box around the mesh scales to one unit each way (the item's
// size then sets the model's). A model the renderer does not make keeps the scale it has.
void FitFortModel(Gui::MeshItemImpl& fort, const char* pszMesh)
{
    // An instance is created just to measure the mesh and is let go on return. For example, a
    // model 4 units wide and 2 high gets the scales 0.25 and 0.5.
    QelPtr<IXMeshInstance> pMesh;
    if (Gui::RenderAccess::CreateInstance(pszMesh, IID_IXMeshInstance, pMesh) != Gui::RenderResult::kMade || !pMesh) return;
    XBoundBox box = XBoundBox::kEmpty;
    if (XFAILED(pMesh->GetLocalBounds(box))) return;
    const float fWidth = box.maximum.x - box.minimum.x;
    const float fHeight = box.maximum.y - box.minimum.y;
    // Written as a negated "greater than", so that flat and inverted boxes are refused before the
    // division; the item then keeps its present scale.
    if (!std::isfinite(fWidth) || !std::isfinite(fHeight) || !(fWidth > 0.0f) || !(fHeight > 0.0f)) return;
    fort.SetModelScale(1.0f / fWidth, 1.0f / fHeight);
}

// The entry of the button's table showing the scheme's value, or the table's size when the word
// the scheme stores is none of the table's (its value then reads as zero).
uint32_t FindEntry(const Scheme& scheme, uint32_t uButton)
{
    const ValueMapBase& table = SettingTable(uButton);
    // The stored word is checked before the value, because an unknown word reads as zero and could
    // otherwise match a table entry that really means zero. A scheme without the word skips this
    // check and is judged by its value alone.
    if (const QelScript::Datum* pNode = scheme.FindDatum(kSettingKeys[uButton])) {
        XString word(pNode->GetValue().CStr());
        // The comparison below is exact and case-sensitive, so a word stored with capitals is
        // lowered first to meet the table's spelling.
        word.MakeLower();
        bool bKnown = false;
        for (uint32_t uEntry = 0; uEntry < table.GetNumEntries(); ++uEntry)
            if (std::string_view(table.GetWord(uEntry)) == word.CStr()) bKnown = true;
        if (!bKnown) return table.GetNumEntries();
    }
    // The first entry with the value wins if the table holds it more than once.
    const uint32_t uValue = SchemeValue(scheme, uButton);
    for (uint32_t uEntry = 0; uEntry < table.GetNumEntries(); ++uEntry)
        if (TableValue(uButton, uEntry) == uValue) return uEntry;
    return table.GetNumEntries();
}

}  // namespace

ScreenVsGameSetupHandler::ScreenVsGameSetupHandler(const Gui::Ref<Gui::GridItemImpl>& Parent)
    : FeBaseScreenHandler(Parent, Gui::Hash::Of(kLayoutName))
{
    // The stack finds the screen by the name it was asked for, not the layout's.
    if (m_Screen) {
        m_Screen->SetId(Gui::Hash::Of(kScreenName));
        m_Screen->SetHandler(&EventFunction);
    }
    // The sentinels mark the places as empty: no peep, no countdown running, no team look shown
    // yet. The zero look makes the first refresh build the preview of a team whose uniform hash is
    // not zero.
    m_AIPeeps.fill(kNoPeep);
    m_IdleCountdown.fill(kIdleOff);
    m_ShownTeamLook.fill(0);
    m_GuestPeeps.fill(kNoPeep);
    if (RandomLandscape* pGenerator = RandomLandscape::GetInstance()) pGenerator->SetSpanFilePath("");
}

ScreenVsGameSetupHandler::~ScreenVsGameSetupHandler()
{
    // The scheme editor must not answer a screen that has gone.
    ScreenSchemeHandler::RemoveObserver(&SchemeEditScreenClosed, this);
    // The callback is a single shared slot, so it is cleared only while it still points at this
    // class; another screen's callback stays in place.
    if (ScreenRandomLandscapeHandler::GetCloseCallback() == &OnLandscapeScreenLeft)
        ScreenRandomLandscapeHandler::SetCloseCallback(nullptr, nullptr);
    // The item may still be queued for a pump: it must not reach this handler any more.
    if (m_IdlePumpItem) {
        // Both the handler and its data are cleared before the kill is queued, since the item can
        // outlive this object until the queue is worked off.
        m_IdlePumpItem->SetHandler(nullptr);
        m_IdlePumpItem->SetHandlerData(0);
    }
    m_IdlePumpItem.QueueKill();
    m_IdlePumpItem.Release();
    const uint32_t uOwnerPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    // The owner stays an active peep after this screen but gives up the team number, with -1
    // standing for none.
    if (uOwnerPeep < kMaxPeeps && UserMan::IsPeepActive(uOwnerPeep)) UserMan::SetTeam(uOwnerPeep, -1);
    const Sibling owner = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser));
    if (owner.GetGamer()) {
        PresenceHelper::SetFrontEndArea(VsSetup::kFrontEndGeneral);
        PresenceHelper::SetPresenceMode(VsSetup::kPresenceFrontEnd);
        PresenceHelper::SetPresence(owner.GetGamer());
    }
    Ump::SetScheme(Scheme());
    // The slots must be emptied before the guests are released: ReleaseUnusedGuests keeps a guest
    // that a slot still names, so with no slots left it lets go of the active ones.
    Ump::ClearSlots();
    ReleaseUnusedGuests();
    ReleaseExtraUsers();
    // The base kills the screen item.
}

FeBaseScreenHandler* ScreenVsGameSetupHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t,
                                                      const FeScreenArgs&)
{
    // The requested name is not used: the constructor loads the layout by its own name and then
    // gives the screen the id it is looked up by.
    return new ScreenVsGameSetupHandler(Parent);
}

// Makes sure the match has a scheme that fits its game type and returns false if none could be
// found. It tries the current scheme, then the player's last one, then the first listed scheme of
// the type, and finally does the same for deathmatch.
bool ScreenVsGameSetupHandler::EnsureCurrentScheme()
{
    // Only two kinds of match are set up here, so a game type other than Vuzoz is treated as
    // deathmatch.
    const uint32_t uGameType = Ump::GetGameType() == kRoundType_Vuzoz ? kRoundType_Vuzoz : kRoundType_Deathmatch;
    // Mended: a fort match's set-up with a scheme of other rounds (or the other way round) would
    // build rounds without forts on the fort set-up: such a scheme counts as none.
    const Scheme& current = Ump::GetScheme();
    // Only the question "Vuzoz or not" is compared. A Vuzoz match with a deathmatch scheme gives
    // false against true, so the scheme is dropped and a new one is looked for.
    if (current.IsValid() && (current.GetGameType() == kRoundType_Vuzoz) == (uGameType == kRoundType_Vuzoz)) return true;
    const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
    for (const uint32_t uType : {uGameType, static_cast<uint32_t>(kRoundType_Deathmatch)}) {
        Scheme scheme = SaveGameHelper::ReadLastScheme(uType, gamer);
        // The last scheme read from the save counts only if its own type is the one asked for;
        // otherwise a clone of scheme 0 of that type takes its place.
        if (!scheme.IsValid() || static_cast<uint32_t>(scheme.GetGameType()) != uType) scheme = SchemeMan::CloneScheme(uType, 0);
        if (!scheme.IsValid()) continue;
        // The game type is set along with the scheme, because the loop may have fallen back to
        // deathmatch and the two must agree for the forts and the slot buttons.
        Ump::SetGameType(uType);
        Ump::SetScheme(scheme);
        return true;
    }
    // An invalid scheme is stored on purpose, so that a mismatched one does not stay behind;
    // Initialise then disables Start.
    Ump::SetScheme(Scheme());
    return false;
}

void ScreenVsGameSetupHandler::Initialise()
{
    const bool bHasScheme = EnsureCurrentScheme();
    // kRoundTypeMax stands for "no scheme". The later range checks on m_SchemeType refuse it,
    // which keeps the scheme list empty and the header lookup within its array.
    m_SchemeType = bHasScheme ? static_cast<int32_t>(Ump::GetScheme().GetGameType()) : static_cast<int32_t>(kRoundTypeMax);
    BuildNavigation(m_SchemeType == kRoundType_Vuzoz);
    // The mask has one bit for each user, for instance 1 << 3 = 8 for user 3. Users from 8 upwards
    // would not fit the eight bits the check demands.
    if (m_GuiUser < 8) m_Screen.SetUserMask(1u << m_GuiUser);
    else QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
    if (m_Screen.FindPath("GameSettings")) UpdateNavigation();
    // The buttons need their tables before RefreshSchemeButtons, further down, can choose an entry
    // in them.
    SetupSettingButtons();

    m_AnimateGrubs = false;
    if (m_SchemeType >= 0 && m_SchemeType < static_cast<int32_t>(std::size(kHeaders)))
        Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath("TextHeader")).SetTextId(Gui::Hash::Of(kHeaders[m_SchemeType]));
    else
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled scheme type in ScreenVsGameSetupHandler\"");
    if (m_SchemeType == kRoundType_Deathmatch) {
        // Must be set before the first pump arrives: OnIdlePump stops queuing itself as soon as it
        // finds the flag clear.
        m_AnimateGrubs = true;
        // The handler data is the pointer of this class itself, and IdlePumpFunction casts it back
        // to exactly that type. The screen's own EventFunction goes through the base class pointer
        // instead, so the two must not be swapped.
        Gui::BaseItem::Create(&IdlePumpFunction, m_IdlePumpItem, Gui::Hash::Of("Pump"), reinterpret_cast<uintptr_t>(this));
        m_IdleCountdown.fill(kIdleOff);
        m_IdlePumpItem.QueuePump();
    }

    m_GuestPeeps.fill(kNoPeep);
    for (uint32_t i = 1; i <= kSlots; ++i) ShowItem(m_Screen.FindPathF("PlayerSlot0%u.BoxChatText", i), false);

    // The slots are shared state that outlives a screen, so they are emptied before the owner's
    // team is added as the first one.
    Ump::ClearSlots();
    AddOwnerTeam();
    // Read again rather than kept from before, because EnsureCurrentScheme may have changed the
    // game type.
    const bool bVuzoz = Ump::GetGameType() == kRoundType_Vuzoz;
    SetupPreviews(bVuzoz);
    for (const char* pszItem : {"TextBacker1", "TextBacker2"}) ShowItem(m_Screen.FindPath(pszItem), false);

    RefreshSchemeButtons();
    // The creature counts are cut before RefreshSlots hands the teams to the buttons, so that the
    // buttons show the reduced numbers.
    LimitGrubsPerTeam();
    RefreshSlots();
    for (uint32_t i = 1; i <= kSlots; ++i) ShowItem(m_Screen.FindPathF("AutoSave%u", i), false);
    // Start cannot build a match from no rules.
    if (!bHasScheme) m_Screen.FindPath("Start").SetEnabled(false);

    const Sibling owner = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser));
    if (owner.IsValid()) SetOwnerPresence(VsSetup::kPresenceFrontEnd);
    // The navigation is set up once more here, after the steps above have hidden, shown or
    // disabled items.
    UpdateNavigation();
}

void ScreenVsGameSetupHandler::SetupSettingButtons()
{
    const Gui::Ref<FeMultiStateButton> gameType(m_Screen.FindPath("Button1"));
    if (gameType) {
        // Button1 shows the kind of match without taking input; the type is settled by the scheme
        // and does not change on this screen.
        gameType->SetFlags(0, Gui::kBaseFlag_Active);
        const auto& table = SchemeValueMapping::GetMapping<kSchemeValue_GameType>();
        gameType->SetMap(&table, table.FindByValue(static_cast<eRoundType>(m_SchemeType)));
    }
    for (uint32_t uButton = 0; uButton < std::size(kSettingButtons); ++uButton) {
        const Gui::Ref<FeMultiStateButton> button(m_Screen.FindPath(kSettingButtons[uButton]));
        if (!button) continue;
        // Entry 0 is a placeholder until RefreshSchemeButtons puts in the entry that belongs to
        // the scheme.
        button->SetMap(&SettingTable(uButton), 0);
        UpdateNavigation();
    }
}

void ScreenVsGameSetupHandler::AddOwnerTeam()
{
    const Sibling owner = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser));
    const UserTeamData* pCached = UserDataCache::FindTeam(UserDataCache::TokenFromSibling(owner));
    QELASSERT(pCached);
    // Without cached team data the match begins with no team. The refresh methods allow for that:
    // the first slot then offers to add a player.
    if (!pCached) return;
    // A copy is changed, so the four creatures apply to this match and leave the cached team as it
    // is.
    UserTeamData team(*pCached);
    team.SetNumGrubs(4);
    Ump::AddPersonTeam(owner, team);
}

void ScreenVsGameSetupHandler::SetupPreviews(bool bVuzoz)
{
    // The two layouts share one screen: a Vuzoz match hides the creature previews and shows forts,
    // the other kind does the reverse.
    if (bVuzoz) {
        ShowItem(m_Screen.FindPath("TextVersusHeader"), false);
        for (uint32_t i = 1; i <= kSlots; ++i) {
            ShowItem(m_Screen.FindPathF("GrubMesh%u", i), false);
            ShowItem(m_Screen.FindPathF("GrubBacker%u", i), false);
        }
        for (const char* pszItem : {"FortButton0", "FortButton1", "Fort0"})
            if (const Gui::Ref<Gui::BaseItemImpl> item = m_Screen.FindPath(pszItem))
                item->SetFlags(Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 0);
        // Decides from the teams which fort and which button are really shown, so the flags set
        // above are only the starting point.
        RefreshVuzoz();
        return;
    }
    for (const char* pszItem : {"FortButton0", "FortButton1"}) ShowItem(m_Screen.FindPath(pszItem), false);
    for (uint32_t j = 0; j < kSlots; ++j) {
        const Gui::Ref<FeGrubItemImpl> preview(m_Screen.FindPathF("GrubMesh%u", j + 1));
        if (!preview) continue;
        // The even previews turn one way and the odd ones the other, 0.5 against -1.1, so that
        // neighbours stand differently; slot 1, for example, gets 0.2, -1.1 and -0.1. The table
        // must have an entry for each slot.
        static constexpr float kTurnZ[] = {0.2f, -0.1f, 0.0f, 0.0f};
        preview->SetOrientation(j < 2 ? 0.2f : 0.1f, j % 2 == 0 ? 0.5f : -1.1f, kTurnZ[j]);
        // Hidden until RefreshGrubPreviews finds a team for the slot.
        ShowItem(preview, false);
        preview->SetMoodKind(kFeGrubMood_Positive);
        preview->UpdateMood();
    }
    for (const char* pszItem : {"Fort0", "Fort1"}) ShowItem(m_Screen.FindPath(pszItem), false);
}

void ScreenVsGameSetupHandler::SetOwnerPresence(uint32_t uMode) const
{
    const Sibling owner = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser));
    // The area and the mode are set first, because SetPresence is the call made for the gamer
    // afterwards. An owner without a gamer gets no such call.
    PresenceHelper::SetFrontEndArea(VsSetup::kFrontEndVersusMenu);
    PresenceHelper::SetPresenceMode(uMode);
    if (owner.GetGamer()) PresenceHelper::SetPresence(owner.GetGamer());
}

// ---- Events ---------------------------------------------------------------------------------------

bool ScreenVsGameSetupHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The handler data holds a base class pointer, so it is cast to that first and only then down
    // to this class; going straight to the derived type could give a wrong address.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenVsGameSetupHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

// Events are sorted in a fixed order: the item's life events, then the block during a match, then
// the pending step, and last the normal handling. Moving a check changes which events still get
// through while the screen is busy.
bool ScreenVsGameSetupHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The base kinds of the item's life always get through: a screen killed or opened while a
    // match starts must still delete or initialise itself.
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_KillFinal || nKind == kGuiEvent_ScreenOpened)
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    // Answering true consumes the event, so nothing on this screen reacts once the match is
    // running.
    if (const GameState* pState = GameState::Get(); pState && pState->IsState(GameState::kGameState_InMatch)) return true;

    const Gui::BaseItemImpl* pTarget =
        pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr;
    // Events that name no item get the target 0.
    const uint32_t uTarget = pTarget ? pTarget->GetId() : 0;
    if (m_Pump) {
        if (nKind == kGuiEvent_Activated && uTarget == kGameSettingsId) {
            OpenSchemePickList();
            return true;
        }
        // Back is consumed while a step waits, so the screen is not left in the middle of a
        // question or a change of screen.
        if (nKind == kGuiEvent_BackActivated) return true;
        if (nKind == Gui::kEvent_Pump) {
            (this->*m_Pump)();
            return true;
        }
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    }
    switch (nKind) {
    case kGuiEvent_Activated:
        if (OnActivated(uTarget)) return true;
        break;
    case Gui::kEvent_InputPressReleased:
        // The fort models are not buttons and send no activation, so releasing the select input
        // over one counts as a click and does the same as its fort button.
        if (pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId) &&
            static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel() == FeGetNavigationChannel(kFeChannel_Select)) {
            for (uint32_t uSide = 0; uSide < 2; ++uSide)
                if (pItem && pItem->GetId() == kFortIds[uSide]) {
                    CycleFort(uSide);
                    return true;
                }
        }
        break;
    case kGuiEvent_TeamChanged:
        for (uint8_t uSlot = 0; uSlot < kSlots; ++uSlot) {
            // The type is checked before the cast below, since the id alone does not prove that
            // the item is a team button.
            if (uTarget != kSlotIds[uSlot] || !pTarget->IsKindOf(FeTeamButton::g_TypeId)) continue;
            // The button holds the edited team, so it is written to the match first; the two
            // refreshes read it from there. Each of them returns early in the kind of match it is
            // not meant for.
            Ump::SetTeam(uSlot, static_cast<const FeTeamButton*>(pTarget)->GetTeam());
            RefreshVuzoz();
            RefreshGrubPreviews();
            return true;
        }
        break;
    case kGuiEvent_BackActivated:
        // Clearing the flag lets the idle pump run out at its next call. The event is returned as
        // not handled and does not pass through the base handler here.
        m_AnimateGrubs = false;
        return false;
    default: break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

bool ScreenVsGameSetupHandler::OnActivated(uint32_t uItem)
{
    if (uItem == kStartId) {
        // The buttons' entries are not yet in the scheme at this point, so without this call the
        // match would start with the old values.
        ApplyQuickSettings();
        StartMatch();
        return true;
    }
    for (uint32_t uSide = 0; uSide < 2; ++uSide)
        if (uItem == kFortButtonIds[uSide]) {
            CycleFort(uSide);
            return true;
        }
    if (uItem == kGameSettingsId) {
        OpenSchemePickList();
        return true;
    }
    for (uint8_t uSlot = 0; uSlot < kSlots; ++uSlot) {
        if (uItem != kSlotIds[uSlot]) continue;
        // A filled slot asks to remove its team, an empty one offers to add a player. With two
        // teams, slots 0 and 1 remove and slot 2 adds.
        if (uSlot < Ump::GetNumTeams()) ConfirmRemovePlayer(uSlot);
        else OpenAddPlayerPickList();
        return true;
    }
    return false;
}

// Starts a step that runs on the screen's pump events. Only one may be pending; the step has to
// clear m_Pump when done, or the screen goes on treating events as if it were busy.
void ScreenVsGameSetupHandler::InstallStep(Step pfnStep)
{
    QELASSERT(m_Pump == nullptr);
    m_Pump = pfnStep;
    m_Screen.QueuePump();
}

// ---- Slots and settings -------------------------------------------------------------------------

void ScreenVsGameSetupHandler::RefreshSlots()
{
    const uint8_t uTeams = Ump::GetNumTeams();
    // Whole division: two teams get 8 creatures each, three get 5 and four get 4. The test for
    // zero teams avoids dividing by zero.
    const uint32_t uCreatureSlots = uTeams ? kGrubsShared / uTeams : kGrubsShared;
    const bool bTwoAlliances = Ump::GetGameType() == kRoundType_Vuzoz;
    for (uint8_t uSlot = 0; uSlot < kSlots; ++uSlot) {
        const Gui::Ref<FeTeamButton> button(m_Screen.GetChildById(kSlotIds[uSlot]));
        if (!button) continue;
        // One slot more than there are teams is shown, as the place to add a player. With two
        // teams, slots 0 to 2 are visible and slot 3 is hidden; with four teams no free slot is
        // left.
        ShowItem(button, uSlot <= uTeams);
        if (uSlot < uTeams)
            button->SetTeam(Ump::GetTeam(uSlot), Ump::IsSlotAI(uSlot), uCreatureSlots, false, false, false, bTwoAlliances);
        else if (uSlot == uTeams)
            button->SetEmpty(Gui::Hash::Of("Gui.Versus.AddPlayer"));
    }
    RefreshGrubPreviews();
    UpdateNavigation();
}

// Only ever lowers a count. When a third team joins, the limit becomes 16 / 3 = 5 and a team of 8
// is cut to 5, but removing the team later does not bring the 8 back.
void ScreenVsGameSetupHandler::LimitGrubsPerTeam()
{
    const uint8_t uTeams = Ump::GetNumTeams();
    if (uTeams == 0) return;
    const uint8_t uLimit = static_cast<uint8_t>(std::min<uint32_t>(kGrubsShared / uTeams, kMaxVersusGameGrubs));
    for (uint8_t uSlot = 0; uSlot < uTeams; ++uSlot) {
        const uint8_t uGrubs = Ump::GetSlotNumGrubs(uSlot);
        QELASSERT(uGrubs <= kMaxVersusGameGrubs);
        if (uGrubs > uLimit) Ump::SetSlotNumGrubs(uSlot, uLimit);
    }
}

void ScreenVsGameSetupHandler::RefreshSchemeButtons()
{
    const Scheme& scheme = Ump::GetScheme();
    for (uint32_t uButton = 0; uButton < std::size(kSettingButtons); ++uButton) {
        const Gui::Ref<FeMultiStateButton> button(m_Screen.FindPath(kSettingButtons[uButton]));
        if (!button) continue;
        const uint32_t uEntry = FindEntry(scheme, uButton);
        // Mended: a value the button cannot show is shown as the first entry but kept, unless the
        // player changes the button.
        m_OffTable[uButton] = uEntry >= SettingTable(uButton).GetNumEntries();
        if (m_OffTable[uButton]) QelAssertFailed(__FILE__, __LINE__, "false");
        m_OffTableEntry[uButton] = m_OffTable[uButton] ? 0 : uEntry;
        button->SetEntry(m_OffTableEntry[uButton]);
    }
    const Gui::Ref<Gui::TextItemImpl> name(m_Screen.FindPath("GameSettings.TextDescriptive"));
    if (name) {
        // Built-in schemes are named by text keys, the players' own by their names.
        Gui::Text text;
        if (!text.SetFromId(Gui::Hash::Of(scheme.GetName().CStr()))) text.FromString(scheme.GetName().CStr());
        name.SetText(text);
    }
}

void ScreenVsGameSetupHandler::ApplyQuickSettings()
{
    // A reference to the match's own scheme, so the settings take effect in place and no further
    // SetScheme is needed.
    Scheme& scheme = Ump::GetScheme();
    for (uint32_t uButton = 0; uButton < std::size(kSettingButtons); ++uButton) {
        const Gui::Ref<FeMultiStateButton> button(m_Screen.FindPath(kSettingButtons[uButton]));
        if (!button) continue;
        if (m_OffTable[uButton] && button->GetEntry() == m_OffTableEntry[uButton]) continue;
        SetSchemeValue(scheme, uButton, TableValue(uButton, button->GetEntry()));
    }
    const eRoundType eType = scheme.GetGameType();
    if (eType != kRoundType_Deathmatch && eType != kRoundType_Vuzoz) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"shouldn't get here with any other round type\"");
        return;
    }
    const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
    // This is the scheme that EnsureCurrentScheme reads back the next time. An owner without a
    // gamer still gets the changed rules for this match, but nothing is stored.
    if (gamer) SaveGameHelper::WriteLastScheme(eType, gamer, scheme);
}

// ---- The scheme list ----------------------------------------------------------------------------

void ScreenVsGameSetupHandler::OpenSchemePickList()
{
    // Must come first: it fills the rows and the selection that ShowPickList is given.
    BuildSchemeList();
    ShowPickList(&OnSchemePickedThunk, m_SchemeSelection);
}

void ScreenVsGameSetupHandler::ShowPickList(FePickListImpl::Observer pfnObserver, int32_t nSelection)
{
    // A user outside 0 to 7 opens the list as user 0.
    m_PickList = new FePickList(Gui::Hash::Of(kPickListScreen), 4, m_GuiUser < 8 ? m_GuiUser : 0);
    for (const PickRow& row : m_PickRows) {
        Gui::Text label;
        label.FromString(row.Label.CStr());
        if (row.bHeading) m_PickList->AddHeading(label);
        else m_PickList->AddItem(label, Gui::Text(), row.nKey, row.nSecond, row.nSecond == 0);
    }
    m_PickList->AddObserver(pfnObserver, this);
    m_PickList->Show();
    // -1 means that no row matches the current choice, and the list keeps its own starting
    // position.
    if (nSelection >= 0) m_PickList->SetSelection(nSelection, 0);
}

void ScreenVsGameSetupHandler::OnSchemePickedThunk(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext)
{
    QELASSERT(pContext);
    if (!pContext) return;
    auto* pScreen = static_cast<ScreenVsGameSetupHandler*>(pContext);
    // Forgotten before the answer is handled, since the list is finished once it reports a result.
    pScreen->m_PickList = nullptr;
    pScreen->OnSchemePicked(nValue1, nValue2, nResult);
}

// Builds the rows as the create row, then the fixed schemes, then the editable ones. A row's key
// is the scheme's index in SchemeMan, not its place in the list: with only scheme 1 of 0 to 2
// editable, the keys after the create row run 0, 2, 1.
void ScreenVsGameSetupHandler::BuildSchemeList()
{
    m_PickRows.clear();
    m_SchemeSelection = -1;
    if (m_SchemeType < 0 || m_SchemeType >= static_cast<int32_t>(kRoundTypeMax)) return;
    const uint32_t uType = static_cast<uint32_t>(m_SchemeType);
    const uint32_t uPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    // When the player has no room for another scheme the row stays in the list, but its second
    // value makes OnSchemePicked show a warning instead.
    m_PickRows.push_back({false, XString(kCreateSchemeText), kCreateSchemeKey,
                          SchemeMan::CanAddUserScheme(uPeep) ? 0 : kCreateSchemeFull});
    const XString current = Ump::GetScheme().GetName();
    for (const bool bEditable : {false, true}) {
        for (uint32_t i = 0; i < SchemeMan::GetNumSchemes(uType); ++i) {
            if (SchemeMan::IsSchemeEditable(uType, i) != bEditable) continue;
            const XString name = SchemeMan::GetSchemeName(uType, i);
            m_PickRows.push_back({false, name, static_cast<int32_t>(i)});
            // The match holds a clone, so the name is what links it to the listed scheme. If two
            // share the name, the one added later is selected.
            if (std::string_view(name.CStr()) == current.CStr()) m_SchemeSelection = static_cast<int32_t>(i);
        }
    }
}

void ScreenVsGameSetupHandler::OnSchemePicked(int32_t nKey, int32_t nValue, int32_t nResult)
{
    if (nResult == kPickNone) return;
    if (nResult != kPickLeft) {
        QelAssertFailed(__FILE__, __LINE__, "Result == FePickList::kButtonLeft");
        return;
    }
    // The create row is recognised before the general test for negative keys, which would
    // otherwise be free to reject it.
    if (nKey == kCreateSchemeKey) {
        if (nValue == kCreateSchemeFull) {
            ShowWarning("Gui.Common.Warning", "Gui.CreateScheme.Error");
            return;
        }
        ScreenSchemeHandler::CreateNewScheme(static_cast<uint32_t>(m_SchemeType));
        // Registered so that SchemeEditScreenClosed hears how the editor ended; the destructor
        // takes the registration back.
        ScreenSchemeHandler::AddObserver(&SchemeEditScreenClosed, this);
        // The pick list is still the top screen while it reports, so the editor is opened by a
        // step that waits for the list to go.
        InstallStep(&ScreenVsGameSetupHandler::WaitToOpenSchemeEditor);
        return;
    }
    // Checked before the key is turned into an unsigned index, where a negative number would
    // become a huge one.
    if (nKey < 0) {
        QelAssertFailed(__FILE__, __LINE__, "Result == FePickList::kButtonLeft");
        return;
    }
    // A copy: the quick settings then change the match's rules, never a listed scheme.
    Scheme scheme = SchemeMan::CloneScheme(static_cast<uint32_t>(m_SchemeType), static_cast<uint32_t>(nKey));
    // A clone that fails leaves the match with the rules it had.
    if (!scheme.IsValid()) return;
    Ump::SetScheme(scheme);
    RefreshSchemeButtons();
}

void ScreenVsGameSetupHandler::WaitToOpenSchemeEditor()
{
    // Asks again at each pump until the list is no longer on top.
    if (FeGetTopScreenId() == Gui::Hash::Of(kPickListScreen)) {
        m_Screen.QueuePump();
        return;
    }
    // Cleared before the change of screen, so that this screen handles events normally when the
    // player comes back.
    m_Pump = nullptr;
    FeGoToScreen(Gui::Hash::Of(ScreenSchemeHandler::kScreenName), VsSetup::kChangeSeconds, m_GuiUser);
}

void ScreenVsGameSetupHandler::SchemeEditScreenClosed(const Scheme& TheScheme, ScreenSchemeHandler::eAction eAction,
                                                     void* pContext)
{
    auto* pScreen = static_cast<ScreenVsGameSetupHandler*>(pContext);
    // Without a valid scheme type there is no list to search, so the editor's result is ignored.
    if (!pScreen || pScreen->m_SchemeType < 0 || pScreen->m_SchemeType >= static_cast<int32_t>(kRoundTypeMax)) return;
    const auto uType = static_cast<uint32_t>(pScreen->m_SchemeType);
    // The index of the listed scheme of the type with the name; -1 when none has it.
    const auto findListed = [uType](const XString& name) {
        for (uint32_t i = 0; i < SchemeMan::GetNumSchemes(uType); ++i)
            if (std::string_view(SchemeMan::GetSchemeName(uType, i).CStr()) == name.CStr()) return static_cast<int32_t>(i);
        return -1;
    };
    if (eAction == ScreenSchemeHandler::kAction_Saved) {
        if (!TheScheme.IsValid()) {
            QelAssertFailed(__FILE__, __LINE__, "TheScheme.IsValid()");
            return;
        }
        // The saved scheme's own copy: the quick settings never change the player's stored scheme.
        const int32_t nIndex = findListed(TheScheme.GetName());
        // Prefers a clone of the listed scheme with the saved name; if the list does not have it
        // or cloning fails, the scheme passed in is used.
        const Scheme current = nIndex >= 0 ? SchemeMan::CloneScheme(uType, static_cast<uint32_t>(nIndex)) : TheScheme;
        Ump::SetScheme(current.IsValid() ? current : TheScheme);
    } else if (eAction == ScreenSchemeHandler::kAction_Deleted) {
        // Deleting some other scheme does not concern the match: the rules change only if the
        // scheme in use is no longer listed. Then the type's default takes over, or the present
        // rules stay if there is none.
        if (findListed(Ump::GetScheme().GetName()) >= 0) return;
        const int32_t nDefault = SchemeMan::FindDefaultSchemeIndex(uType);
        if (nDefault >= 0) Ump::SetScheme(SchemeMan::CloneScheme(uType, static_cast<uint32_t>(nDefault)));
    } else {
        return;
    }
    pScreen->RefreshSchemeButtons();
}

// ---- Creature previews --------------------------------------------------------------------------

void ScreenVsGameSetupHandler::RefreshGrubPreviews()
{
    if (m_SchemeType == kRoundType_Vuzoz) return;
    const uint8_t uTeams = Ump::GetNumTeams();
    for (uint8_t i = 0; i < kSlots; ++i) {
        const Gui::Ref<FeGrubItemImpl> preview(m_Screen.FindPathF("GrubMesh%u", i + 1u));
        if (!preview) continue;
        if (i >= uTeams) {
            ShowItem(preview, false);
            continue;
        }
        ShowItem(preview, true);
        const UserTeamData* pTeam = Ump::GetTeam(i);
        const uint32_t uLook = pTeam ? pTeam->GetUniformHash() : 0;
        // The preview is rebuilt only when the uniform hash differs from the one last shown, so a
        // refresh after an unrelated change does not set up the model again.
        if (!pTeam || uLook == m_ShownTeamLook[i]) continue;
        m_ShownTeamLook[i] = uLook;
        preview->SetGrubFromTeamData(*pTeam);
        // The draw waits for the idle pump: the set-up runs in the logical pass, the idle
        // times are drawn in the graphical one.
        if (m_IdleCountdown[i] == kIdleOff) m_IdleCountdown[i] = kIdleToStart;
    }
}

bool ScreenVsGameSetupHandler::IdlePumpFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pHandler = pItem ? reinterpret_cast<ScreenVsGameSetupHandler*>(pItem->GetHandlerData()) : nullptr;
    // The destructor clears the item's data, so a pump that arrives later finds no handler and is
    // answered with false.
    return pHandler && pHandler->OnIdlePump(pEvent);
}

bool ScreenVsGameSetupHandler::OnIdlePump(Gui::BaseEventImpl* pEvent)
{
    if (pEvent->GetKind() != Gui::kEvent_Pump) return false;
    // Returning before the next pump is queued is what ends the chain; after that nothing wakes
    // this method again.
    if (!m_AnimateGrubs) return true;
    m_IdlePumpItem.QueuePump();
    for (uint32_t i = 0; i < kSlots; ++i) {
        // Replaces the marker set by RefreshGrubPreviews with a real waiting time, counted in
        // pumps.
        if (m_IdleCountdown[i] == kIdleToStart) m_IdleCountdown[i] = FeRandomIdleTime();
        if (m_IdleCountdown[i] < 0) continue;
        // Compares the value before the decrement: a countdown of 3 reads 3, 2 and 1 on three
        // pumps and plays on the third. A drawn time of 0 plays at once.
        const int32_t nBefore = m_IdleCountdown[i]--;
        if (nBefore > 1) continue;
        PlayRandomIdle(i);
        m_IdleCountdown[i] = FeRandomIdleTime();
    }
    return true;
}

void ScreenVsGameSetupHandler::PlayRandomIdle(uint32_t uPreview)
{
    // The bound is the size of the action table, so adding an action there needs no change here.
    const uint32_t uIndex = FeRandomBelow(static_cast<uint32_t>(std::size(kIdleActions)));
    const Gui::Ref<FeGrubItemImpl> preview(m_Screen.FindPathF("GrubMesh%u", uPreview + 1));
    if (preview) preview->PlayAction(VsSetup::TextOf(kIdleActions[uIndex]), 1.0f);
}

// ---- Forts ------------------------------------------------------------------------------------------

int32_t ScreenVsGameSetupHandler::FortSideSlot(uint32_t uSide) const
{
    const uint8_t uTeams = Ump::GetNumTeams();
    if (uTeams == 0) return -1;
    if (uSide == 0) return 0;
    const uint8_t uFirst = Ump::GetTeam(0)->GetColourIndex();
    for (uint8_t uSlot = 1; uSlot < uTeams; ++uSlot)
        if (Ump::GetTeam(uSlot)->GetColourIndex() != uFirst) return uSlot;
    return -1;
}

void ScreenVsGameSetupHandler::ShowFort(uint32_t uSide, const char* pszFortItem, const char* pszButtonItem)
{
    const Gui::Ref<Gui::MeshItemImpl> fort(m_Screen.FindPath(pszFortItem));
    const Gui::Ref<Gui::BaseItemImpl> button = m_Screen.FindPath(pszButtonItem);
    const int32_t nSlot = FortSideSlot(uSide);
    // A side without a team has no fort to show or to change, so both its items are hidden.
    if (nSlot < 0) {
        ShowItem(fort, false);
        ShowItem(button, false);
        return;
    }
    // Half a turn, pi in radians, so the second side's fort is seen the other way round from the
    // first.
    if (uSide == 1 && fort) fort->SetRotation(0.0f, 3.14159274f, 0.0f);
    for (const Gui::Ref<Gui::BaseItemImpl>& item : {Gui::Ref<Gui::BaseItemImpl>(fort), button})
        if (item) item->SetFlags(Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 0);
    FortInfo info;
    const char* pszFort = Ump::GetTeam(static_cast<uint8_t>(nSlot))->GetAppearance().FortGID.CStr();
    // Reported by RefreshVuzoz: no fort the player may take.
    if (XFAILED(ResourceGroupMan::ReadFortByName(pszFort, info))) {
        ShowItem(fort, false);
        ShowItem(button, false);
        return;
    }
    ShowItem(fort, true);
    if (uSide == 1) ShowItem(button, true);
    if (fort && info.FrontendResource) {
        // The scale is worked out from the same resource the item is given next, so the two must
        // change together.
        FitFortModel(*fort.Get(), info.FrontendResource);
        fort->SetMeshName(VsSetup::TextOf(info.FrontendResource));
    }
}

void ScreenVsGameSetupHandler::RefreshVuzoz()
{
    // Callers need not check the kind of match themselves; outside a Vuzoz match this does
    // nothing.
    if (Ump::GetGameType() != kRoundType_Vuzoz) return;
    QELASSERT(m_Screen.FindPath("Fort0"));
    QELASSERT(m_Screen.FindPath("Fort1"));
    if (Ump::GetNumTeams() == 0) {
        for (const char* pszItem : {"Fort0", "Fort1", "FortButton0", "FortButton1"}) ShowItem(m_Screen.FindPath(pszItem), false);
        return;
    }
    // Mended: a side whose team names no known fort (a profile made before it chose one) would
    // play a fort round without a fort, and its hidden fort button could never give it one: it
    // takes the first fort its player has unlocked.
    for (uint32_t uSide = 0; uSide < 2; ++uSide) {
        const int32_t nSlot = FortSideSlot(uSide);
        FortInfo info;
        if (nSlot < 0 || XSUCCEEDED(ResourceGroupMan::ReadFortByName(Ump::GetTeam(static_cast<uint8_t>(nSlot))->GetAppearance().FortGID.CStr(), info)))
            continue;
        QelAssertFailed(__FILE__, __LINE__, "false && \"fort GID not found\"");
        // StepFort is called directly and not through CycleFort, which would call this method
        // again. If no unlocked fort is found the team stays as it is, and ShowFort hides the
        // side.
        StepFort(static_cast<uint8_t>(nSlot));
    }
    ShowFort(0, "Fort0", "FortButton0");
    ShowFort(1, "Fort1", "FortButton1");
    BuildNavigation(true);
}

void ScreenVsGameSetupHandler::CycleFort(uint32_t uSide)
{
    const int32_t nSlot = FortSideSlot(uSide);
    // The screen is refreshed only if a new fort was really set.
    if (nSlot >= 0 && StepFort(static_cast<uint8_t>(nSlot))) RefreshVuzoz();
}

// Gives the team the next unlocked fort after its present one, going round the table, and returns
// false if there is none. The slot must hold a team, because it is read without a check.
bool ScreenVsGameSetupHandler::StepFort(uint8_t uSlot)
{
    // Unlocked forts are judged by the progress of the screen's owner, whichever slot the fort is
    // for.
    const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
    UserTeamData team(*Ump::GetTeam(uSlot));
    const uint32_t uCount = ResourceGroupMan::GetFortCount();
    // An empty table ends here, before the count is used as a divisor and reduced by one.
    if (uCount == 0) return false;
    uint32_t uStart = uCount;
    for (uint32_t i = 0; i < uCount; ++i) {
        FortInfo info;
        if (XSUCCEEDED(ResourceGroupMan::ReadFort(i, info)) && info.GroupName &&
            std::string_view(team.GetAppearance().FortGID.CStr()) == info.GroupName) {
            uStart = i;
            break;
        }
    }
    // A fort the table does not hold starts the walk before the first fort.
    const uint32_t uSteps = uStart == uCount ? uCount : uCount - 1;
    if (uStart == uCount) uStart = uCount - 1;
    for (uint32_t k = 1; k <= uSteps; ++k) {
        FortInfo info;
        if (XFAILED(ResourceGroupMan::ReadFort((uStart + k) % uCount, info))) continue;
        // A fort that names no progress criterion is open to everyone; otherwise the gamer must
        // exist and have completed it.
        const bool bUnlocked = !info.ProgressRequired || !*info.ProgressRequired ||
                               (gamer && ProgressTracking::IsComplete(gamer, ProgressTracking::GetCriteriaIndex(info.ProgressRequired)));
        if (!bUnlocked) continue;
        UserTeamNames names = team.GetAppearance();
        names.FortGID = info.GroupName ? info.GroupName : "";
        team.SetAppearance(names);
        // The changed copy is written back only here, so a walk without success leaves the match's
        // team untouched.
        Ump::SetTeam(uSlot, team);
        return true;
    }
    return false;
}

// ---- Navigation -------------------------------------------------------------------------------------

void ScreenVsGameSetupHandler::UpdateNavigation()
{
    // The type is tested because the navigation works on a form item and the screen reference has
    // a more general type.
    if (!m_Screen || !m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    FeSetupNavigation(m_NavTable, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}

// Fills the table that says where the focus goes from each item in each direction. An item can
// have several candidates for a direction, entered in the order listed, so the preferred one must
// come first.
void ScreenVsGameSetupHandler::BuildNavigation(bool bVuzoz)
{
    UpdateNavigation();
    FeNavigationTable& t = m_NavTable;
    const auto H = [](const char* pszName) { return Gui::Hash::Of(pszName); };
    // Takes the table's method as a parameter, so that one helper serves all four directions.
    const auto Add = [&](void (FeNavigationTable::*pfnAdd)(uint32_t, uint32_t), const char* pszItem,
                         std::initializer_list<const char*> candidates) {
        for (const char* pszCandidate : candidates) (t.*pfnAdd)(H(pszItem), H(pszCandidate));
    };
    using T = FeNavigationTable;
    // The rows stand in the order their first candidates are added.
    Add(&T::AddUp, "Start", {"GameSettings", "Button2"});
    if (bVuzoz) Add(&T::AddDown, "Start", {"FortButton0"});
    else Add(&T::AddDown, "Start", {"Button2", "GameSettings"});
    Add(&T::AddLeft, "Start", {"PlayerSlot04", "PlayerSlot03", "PlayerSlot02", "PlayerSlot01"});
    if (bVuzoz) {
        Add(&T::AddUp, "FortButton0", {"Start"});
        Add(&T::AddDown, "FortButton0", {"GameSettings"});
        Add(&T::AddLeft, "FortButton0", {"PlayerSlot01"});
        Add(&T::AddRight, "FortButton0", {"FortButton1"});
        Add(&T::AddUp, "FortButton1", {"Start"});
        Add(&T::AddDown, "FortButton1", {"GameSettings"});
        Add(&T::AddLeft, "FortButton1", {"FortButton0"});
        Add(&T::AddRight, "FortButton1", {"PlayerSlot01"});
        // Entered before the general routes of the player slots further down, so in a Vuzoz match
        // the fort buttons come ahead of those candidates.
        Add(&T::AddLeft, "PlayerSlot01", {"FortButton1"});
        Add(&T::AddRight, "PlayerSlot01", {"FortButton0"});
        Add(&T::AddUp, "GameSettings", {"FortButton0", "FortButton1"});
    } else {
        Add(&T::AddUp, "GameSettings", {"Start", "Button2"});
    }
    Add(&T::AddDown, "GameSettings", {"Button2", "Start"});
    Add(&T::AddLeft, "GameSettings", {"PlayerSlot03", "PlayerSlot02", "PlayerSlot01"});
    if (bVuzoz) Add(&T::AddRight, "PlayerSlot02", {"FortButton0"});
    for (const char* pszButton : {"Button5", "Button4", "Button3", "Button2"}) {
        Add(&T::AddUp, pszButton, {"GameSettings", "Start"});
        Add(&T::AddDown, pszButton, {"Start", "GameSettings"});
    }
    // The four setting buttons form a ring: left from Button2 leads to Button5 first, and right
    // from Button5 leads back to Button2.
    Add(&T::AddLeft, "Button2", {"Button5", "Button4", "Button3"});
    Add(&T::AddRight, "Button2", {"Button3", "Button2"});
    Add(&T::AddLeft, "Button3", {"Button2"});
    Add(&T::AddRight, "Button3", {"Button4", "Button2"});
    Add(&T::AddLeft, "Button4", {"Button3"});
    Add(&T::AddRight, "Button4", {"Button5", "Button2"});
    Add(&T::AddLeft, "Button5", {"Button4"});
    Add(&T::AddRight, "Button5", {"Button2"});
    // The slots form a ring as well. Up from the first lists the highest slot first and then lower
    // ones, to allow for slots that are not shown.
    Add(&T::AddUp, "PlayerSlot01", {"PlayerSlot04", "PlayerSlot03", "PlayerSlot02"});
    Add(&T::AddDown, "PlayerSlot01", {"PlayerSlot02"});
    Add(&T::AddRight, "PlayerSlot01", {"GameSettings", "Button5", "Button4", "Button3", "Button2", "Start"});
    Add(&T::AddUp, "PlayerSlot02", {"PlayerSlot01"});
    Add(&T::AddDown, "PlayerSlot02", {"PlayerSlot03", "PlayerSlot01"});
    Add(&T::AddRight, "PlayerSlot02", {"GameSettings", "Button5", "Button4", "Button3", "Button2", "Start"});
    Add(&T::AddUp, "PlayerSlot03", {"PlayerSlot02"});
    Add(&T::AddDown, "PlayerSlot03", {"PlayerSlot04", "PlayerSlot01"});
    Add(&T::AddRight, "PlayerSlot03", {"GameSettings", "Button5", "Button4", "Button3", "Button2", "Start"});
    Add(&T::AddUp, "PlayerSlot04", {"PlayerSlot03"});
    Add(&T::AddDown, "PlayerSlot04", {"PlayerSlot01"});
    // The fourth slot prefers Start where the others prefer GameSettings, which mirrors the left
    // route from Start, whose first candidate is this slot.
    Add(&T::AddRight, "PlayerSlot04", {"Start", "Button5", "Button4", "Button3", "Button2", "GameSettings"});
}

// ---- Removing players -------------------------------------------------------------------------------

void ScreenVsGameSetupHandler::ConfirmRemovePlayer(uint8_t uSlot)
{
    QELASSERT(!m_Dialog.IsActive());
    // The answer comes in a later pump, so the slot in question has to be remembered until then.
    m_PendingRemoveSlot = uSlot;
    m_Dialog.Show(FeGetGuiRootGrid(), VsSetup::kAnyUser, VsSetup::TextOf("Gui.PlayerCard.RemovePlayer"), VsSetup::TextOf("Gui.PlayerCard.RemovePlayer.Body"),
                  VsSetup::TextOf("Gui.Common.Yes"), VsSetup::TextOf("Gui.Common.No"), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    InstallStep(&ScreenVsGameSetupHandler::OnRemovePlayerAnswer);
}

void ScreenVsGameSetupHandler::OnRemovePlayerAnswer()
{
    // The answer counts once given; the dialog's fly-out needs no waiting for.
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        m_Screen.QueuePump();
        return;
    }
    m_Pump = nullptr;
    // Button A carries the "Yes" label passed to Show; any other answer leaves the team in the
    // match.
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_ButtonA) RemovePlayer(m_PendingRemoveSlot);
}

void ScreenVsGameSetupHandler::RemovePlayer(uint8_t uSlot)
{
    // Checked again here, because the slot number was noted when the question was asked and the
    // answer came later.
    if (uSlot >= Ump::GetNumTeams()) return;
    // Computer teams and guests own no signed-in sibling of this kind; guests are dealt with by
    // ReleaseUnusedGuests below.
    if (!Ump::IsSlotAI(uSlot) && !Ump::IsSlotGuest(uSlot)) {
        const Sibling sibling = Ump::GetSlotOwnerData(uSlot);
        QELASSERT(sibling.IsValid());
        // A gamer's default sibling keeps its peep when its team goes; only an additional sibling
        // is removed from the user list along with its slot.
        if (sibling.IsValid() && !(SaveGameHelper::GetDefaultSibling(sibling.GetGamer()) == sibling)) {
            const uint32_t uPeep = UserMan::SiblingToPeepIndex(sibling);
            if (uPeep < kMaxPeeps) {
                // Unlocked before the peep is removed, since the token is made from the peep's
                // index.
                UserDataCache::UnlockUser(UserDataCache::MakePersonToken(uPeep));
                UserMan::RemovePeep(uPeep);
            }
        }
    }
    // Comes after the owner data has been read from the slot and before the guests are released,
    // so that a guest of this slot is no longer named by it.
    Ump::RemoveSlot(uSlot);
    ReleaseUnusedGuests();
    LimitGrubsPerTeam();
    RefreshSlots();
    RefreshVuzoz();
}

void ScreenVsGameSetupHandler::ReleaseUnusedGuests()
{
    for (uint32_t& uGuest : m_GuestPeeps) {
        bool bNamed = false;
        for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot)
            if (Ump::IsSlotGuest(uSlot) && Ump::GetSlotGuestPeep(uSlot) == uGuest) bNamed = true;
        // Entries still in use, outside the peep range or no longer active are passed over
        // unchanged. The others are removed and their place is marked empty through the reference.
        if (bNamed || uGuest >= kMaxPeeps || !UserMan::IsPeepActive(uGuest)) continue;
        UserMan::RemovePeep(uGuest);
        uGuest = kNoPeep;
    }
}

void ScreenVsGameSetupHandler::ReleaseExtraUsers()
{
    // The guests go first and without asking whether a slot names them, unlike in
    // ReleaseUnusedGuests; the second loop then handles the remaining peeps.
    for (uint32_t& uGuest : m_GuestPeeps) {
        if (uGuest < kMaxPeeps && UserMan::IsPeepActive(uGuest)) UserMan::RemovePeep(uGuest);
        uGuest = kNoPeep;
    }
    const uint32_t uOwnerPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    const QelPlatform::Gamer owner = UserMan::GetPeep(uOwnerPeep).GetGamer();
    for (uint32_t uPeep = 0; uPeep < kMaxPeeps; ++uPeep) {
        // The owner is the one active peep that stays, as the front end goes on with that user.
        if (uPeep == uOwnerPeep || !UserMan::IsPeepActive(uPeep)) continue;
        UserDataCache::UnlockUser(UserDataCache::MakePersonToken(uPeep));
        const QelPlatform::Gamer gamer = UserMan::GetPeep(uPeep).GetGamer();
        // A peep that shares the owner's gamer is removed without touching the gamer's saves or
        // presence, which the owner still needs. If the owner has no gamer, the others all count
        // as different ones.
        if (!gamer || !owner || !IsSameGamer(gamer, owner)) {
            if (gamer) {
                if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->RemoveGamer(gamer);
                PresenceHelper::SetPresenceMode(VsSetup::kPresenceIdle);
                PresenceHelper::SetPresence(gamer);
            }
        }
        // Done last, because the token and the gamer above are both looked up through this index.
        UserMan::RemovePeep(uPeep);
    }
}
