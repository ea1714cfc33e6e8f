/*
 * Shows four saved options of the screen's user as multi-state buttons and writes them back when
 * the user presses Back. Initialise turns each saved value into a button entry, and StoreSettings
 * turns the entries into values again through the same mappings. Until Back is pressed a changed
 * button alters nothing in the save data. Back then stores the options, writes the cached team,
 * starts the save and polls on pump events until the save manager is idle, and only then does the
 * screen go back.
 */
#include "Grubs/Menus/ScreenGameSettingsHandler.h"

#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Match/ButtonValueMapping.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include <algorithm>

namespace {

// The position is the option number: apMaps and auEntries in Initialise and the entryOf calls in
// StoreSettings all count in this order, so they have to change together.
constexpr uint32_t kGameSettingsIds[ScreenGameSettingsHandler::kOptionCount] = {
    Gui::Hash::Of("GameSettings0"), Gui::Hash::Of("GameSettings1"), Gui::Hash::Of("GameSettings2"), Gui::Hash::Of("GameSettings3")};

// The entry of the value, the first when no entry holds it (a save written by a later build).
template <class T>
uint32_t EntryOf(const ValueMap<T>& map, T value)
{
    // A linear search for the first match. In a map holding false and then true, the value true
    // gives entry 1.
    for (uint32_t i = 0; i < map.GetNumEntries(); ++i)
        if (map.GetValue(i) == value) return i;
    return 0;
}

// A missing manager counts as idle; otherwise Back would be swallowed for good.
bool SaveMachineIdle()
{
    const SaveGameMan* pSaves = SaveGameMan::GetInstance();
    return !pSaves || pSaves->IsIdle();
}

}  // namespace

ScreenGameSettingsHandler::ScreenGameSettingsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
}

FeBaseScreenHandler* ScreenGameSettingsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                       const FeScreenArgs&)
{
    return new ScreenGameSettingsHandler(Parent, uName);
}

void ScreenGameSettingsHandler::Initialise()
{
    const Sibling sibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
    const auto& subtitles = ButtonValueMapping::GetMapping<kButtonValue_GameSettings0>();
    const auto& panels = ButtonValueMapping::GetMapping<kButtonValue_GameSettings1>();
    const auto& downloads = ButtonValueMapping::GetMapping<kButtonValue_GameSettings2>();
    const auto& tutorials = ButtonValueMapping::GetMapping<kButtonValue_GameSettings3>();
    // The mappings hold different value types, so the shared base pointer lets one loop serve all
    // four buttons.
    const ValueMapBase* const apMaps[kOptionCount] = {&subtitles, &panels, &downloads, &tutorials};
    const uint32_t auEntries[kOptionCount] = {
        EntryOf(subtitles, SaveGameHelper::GetSubtitlesOn(sibling)),
        EntryOf(panels, static_cast<eEquipPanelType>(SaveGameHelper::GetEquipPanelType(sibling))),
        EntryOf(downloads, SaveGameHelper::GetSteamDownloadOn(sibling)),
        EntryOf(tutorials, SaveGameHelper::GetTutorialBoxesOn(sibling)),
    };
    for (uint32_t i = 0; i < kOptionCount; ++i) {
        Gui::BaseItemImpl* pItem = m_Screen ? m_Screen->FindById(kGameSettingsIds[i]) : nullptr;
        // The type check has to come before the cast. An item that is missing or of another kind
        // is passed over, and the other options still work.
        if (pItem && pItem->IsKindOf(FeMultiStateButton::g_TypeId)) static_cast<FeMultiStateButton*>(pItem)->SetMap(apMaps[i], auEntries[i]);
    }
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenGameSettingsHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenGameSettingsHandler>(pItem, pEvent);
}

bool ScreenGameSettingsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_Pump) {
        // Pump events end here whether or not a step is set, and do not reach the base.
        if (m_PollStep) (this->*m_PollStep)();
        return true;
    }
    // The item's own kill events still reach the base, which deletes the handler with its item.
    if (m_bSaving && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    if (nKind == kGuiEvent_BackActivated) {
        // A busy machine swallows Back: the player presses again.
        if (!SaveMachineIdle()) return true;
        // Must run before the team is written: it puts the chosen panel type into the cached team,
        // and WriteTeamData would otherwise be given a record with the old type.
        StoreSettings();
        const Sibling sibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
        const uint32_t uPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
        // A user without a cached team skips this write; the options themselves are already
        // stored.
        if (const UserTeamData* pTeam = UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPeep)))
            SaveGameHelper::WriteTeamData(pTeam, sibling);
        // Comes after all the writes, so that the sync starts with the new values in place.
        if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
        m_PollStep = &ScreenGameSettingsHandler::WaitForSaveThenBack;
        m_bSaving = true;
        // Starts the polling; from here WaitForSaveThenBack queues its own pumps while the save
        // runs.
        m_Screen.QueuePump();
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

void ScreenGameSettingsHandler::StoreSettings()
{
    const Sibling sibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
    // Gives null when the button is missing or of another kind. The option then keeps its saved
    // value instead of being overwritten with a default.
    auto entryOf = [this](uint32_t uOption) -> const FeMultiStateButton* {
        Gui::BaseItemImpl* pItem = m_Screen ? m_Screen->FindById(kGameSettingsIds[uOption]) : nullptr;
        return pItem && pItem->IsKindOf(FeMultiStateButton::g_TypeId) ? static_cast<const FeMultiStateButton*>(pItem) : nullptr;
    };
    if (const FeMultiStateButton* pButton = entryOf(0))
        SaveGameHelper::SetSubtitlesOn(sibling, ButtonValueMapping::GetMapping<kButtonValue_GameSettings0>().GetValue(pButton->GetEntry()));
    // The panel type goes to three places: the save data, the cached team and, during a match, the
    // running team logic. Changing the save data alone would leave the other two with the old
    // type.
    if (const FeMultiStateButton* pButton = entryOf(1)) {
        const eEquipPanelType eType = ButtonValueMapping::GetMapping<kButtonValue_GameSettings1>().GetValue(pButton->GetEntry());
        SaveGameHelper::SetEquipPanelType(sibling, eType);
        const uint32_t uPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
        if (UserTeamData* pTeam = UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPeep))) pTeam->SetEquipPanelType(eType);
        // In a match the player's team shows the chosen panel from now on: GUI user, peep, team,
        // and only a team the match has.
        TeamLogic* pTeams = TeamLogic::GetInstance();
        // A negative number means no team and is ruled out before the unsigned cast, which would
        // make it huge. The upper bound is the smaller of the match's team count and the logic's
        // capacity: a match of two teams accepts 0 and 1.
        const int32_t nTeam = UserMan::GuiUserToTeam(static_cast<int32_t>(m_GuiUser));
        if (GameState::Get() && GameState::Get()->IsState(GameState::kGameState_InMatch) && pTeams && nTeam >= 0 &&
            static_cast<uint32_t>(nTeam) < std::min<uint32_t>(MatchSpec::GetNumTeams(), TeamLogicLive::kTeams))
            pTeams->SetChosenEquipPanelType(nTeam, static_cast<int32_t>(eType));
    }
    // Like the subtitles, this option and the tutorial boxes are written to the save data alone.
    if (const FeMultiStateButton* pButton = entryOf(2))
        SaveGameHelper::SetSteamDownloadOn(sibling, ButtonValueMapping::GetMapping<kButtonValue_GameSettings2>().GetValue(pButton->GetEntry()));
    if (const FeMultiStateButton* pButton = entryOf(3))
        SaveGameHelper::SetTutorialBoxesOn(sibling, ButtonValueMapping::GetMapping<kButtonValue_GameSettings3>().GetValue(pButton->GetEntry()));
}

void ScreenGameSettingsHandler::WaitForSaveThenBack()
{
    // One poll per pump: while the save runs, the step stays set and asks for another turn.
    if (!SaveMachineIdle()) {
        m_Screen.QueuePump();
        return;
    }
    // Cleared before going back, since a later pump would otherwise run this step again and go
    // back a second time.
    m_PollStep = nullptr;
    m_bSaving = false;
    FeGoBack(kChangeSeconds, m_GuiUser);
}
