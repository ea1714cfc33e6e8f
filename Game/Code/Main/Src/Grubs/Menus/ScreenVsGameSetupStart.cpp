// The versus set-up screen's start of a match and its return to set-up afterwards.

#include "Grubs/Menus/ScreenVsGameSetupHandler.h"
#include "Grubs/Menus/ScreenVsGameSetupValues.h"

#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

namespace Ump = UserMatchParameters;

namespace {



// Gives false when there is no options tree, when the read fails or when the stored value is
// false. The order of the tests matters: GetBool is reached only once a tree is known to exist.
bool IsVsOptionTrue(const char* pszPath)
{
    bool bValue = false;
    return GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetBool(pszPath, bValue)) && bValue;
}

}  // namespace

void ScreenVsGameSetupHandler::ShowWarning(const char* pszTitle, const char* pszBody)
{
    m_Dialog.Show(FeGetGuiRootGrid(), VsSetup::kAnyUser, VsSetup::TextOf(pszTitle), VsSetup::TextOf(pszBody), VsSetup::TextOf("Gui.Common.Okay"), Gui::Text(),
                  Gui::Text(), true, FeStandardDialog::kHighlight_Default);
}

// All or nothing: either each computer slot has a local user reserved, or none is kept. Users are
// stored in ascending slot order, and StartMatch hands them out in that same order. With computer
// teams in slots 1 and 3, entry 0 belongs to slot 1 and entry 1 to slot 3.
bool ScreenVsGameSetupHandler::TakeAIPeeps()
{
    m_AIPeepCount = 0;
    for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot) {
        if (!Ump::IsSlotAI(uSlot)) continue;
        const uint32_t uPeep = UserMan::CreatePeep();
        // An index outside the range means no user could be created, so those already taken for
        // earlier slots are given back before failing.
        if (uPeep >= kMaxPeeps) {
            ReleaseAIPeeps();
            return false;
        }
        m_AIPeeps[m_AIPeepCount++] = uPeep;
    }
    return true;
}

// Works back from the last entry and leaves the count at 0, so a second call does nothing.
void ScreenVsGameSetupHandler::ReleaseAIPeeps()
{
    while (m_AIPeepCount > 0) {
        uint32_t& uPeep = m_AIPeeps[--m_AIPeepCount];
        UserMan::RemovePeep(uPeep);
        uPeep = kNoPeep;
    }
}

// The three refusals come first and return before the match kind, the specification or a callback
// is touched. The users reserved by TakeAIPeeps stay held until ResumeAfterMatch releases them.
void ScreenVsGameSetupHandler::StartMatch()
{
    bool bHuman = false;
    // The test compares before it decrements, so the unsigned counter can run down through slot 0:
    // four teams are visited as 3, 2, 1, 0.
    for (uint8_t uSlot = Ump::GetNumTeams(); uSlot-- > 0;)
        if (!Ump::IsSlotAI(uSlot)) bHuman = true;
    if (!bHuman) {
        ShowWarning("Gui.Versus.NoHumans.Title", "Gui.Versus.NoHumans.Body");
        return;
    }
    if (Ump::CountAlliances() < 2) {
        ShowWarning("Gui.Common.Warning", "Gui.Common.Alliance");
        return;
    }
    // Mended: every computer team needs a free local user; when guests and extra users hold them
    // all, the match is refused before anything is built or asked for.
    if (!TakeAIPeeps()) {
        ShowWarning("Gui.Common.Warning", "Gui.Versus.NoFreeUser");
        return;
    }
    m_AnimateGrubs = false;
    g_MatchKind = kMatchKind_LocalVersus;
    // A fort match plays on its forts' halves; every other match's landscape is chosen on the
    // random landscape screen, unless the configuration switches that off.
    Ump::SetLandGenDisabled(m_SchemeType == kRoundType_Vuzoz || IsVsOptionTrue("?DisableLandGen"));

    // A run from the menus with "?MatchSeed" builds the same match every time.
    uint32_t uSeed = 0;
    // Success of the read decides, not the number itself, so a configured seed of 0 is still used
    // as a seed.
    if (GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetUnsigned("?MatchSeed", uSeed)))
        MatchSpecBuilder::BuildMatchSpecWithSeed(uSeed, false, false);
    else
        MatchSpecBuilder::BuildMatchSpec(false, false);

    if (GameState* pState = GameState::Get()) {
        if (!pState->IsState(GameState::kGameState_InMatch)) pState->Set(GameState::kGameState_InMatch);
        // The handler passes itself as the context, which the static callback casts back.
        // ResumeAfterMatch takes the observer off again.
        pState->AddObserver(&OnGameStateChanged, this);
    }
    // A round made on the landscape screen may be backed out of before the match begins.
    ScreenRandomLandscapeHandler::SetCloseCallback(&OnLandscapeScreenLeft, this);

    // Counts computer slots only, so it trails uSlot. It stays within the reserved entries because
    // TakeAIPeeps walked the same slots with the same test.
    uint32_t uAI = 0;
    for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot) {
        uint32_t uPeep = kNoPeep;
        if (Ump::IsSlotAI(uSlot)) {
            uPeep = m_AIPeeps[uAI++];
        } else if (const Sibling sibling = Ump::GetSlotOwnerData(uSlot); sibling.IsValid()) {
            uPeep = UserMan::SiblingToPeepIndex(sibling);
            // Folds every out-of-range index into kNoPeep, so the check at the end of the loop
            // skips this slot instead of asserting.
            if (uPeep >= kMaxPeeps) uPeep = kNoPeep;
            const uint32_t uGameType = Ump::GetGameType();
            if (uGameType == kRoundType_Deathmatch || uGameType == kRoundType_Classic)
                PresenceHelper::SetPresenceMode(VsSetup::kPresenceLocalDeathmatch);
            else if (uGameType == kRoundType_Vuzoz)
                PresenceHelper::SetPresenceMode(VsSetup::kPresenceLocalFortMatch);
            else
                QelAssertFailed(__FILE__, __LINE__, "0 && \"Unhandled game type\"");
            // Mode and status are set before SetPresence is called for this slot's gamer, and this
            // is repeated for each owned slot.
            PresenceHelper::SetMultiplayerStatus(VsSetup::kStatusDrawing);
            PresenceHelper::SetPresence(sibling.GetGamer());
        } else {
            // A slot with neither a computer team nor a valid owner is treated as a guest's. The
            // guest receives a copy of the host's binder, which ResumeAfterMatch clears again.
            uPeep = Ump::GetSlotGuestPeep(uSlot);
            const uint32_t uHostPeep = UserMan::SiblingToPeepIndex(Ump::GetSlotGuestOwner(uSlot));
            if (uHostPeep < kMaxPeeps && uPeep < kMaxPeeps) UserMan::CopyBinder(uHostPeep, uPeep);
        }
        if (uPeep == kNoPeep) continue;
        QELASSERT(uPeep < kMaxPeeps);
        if (uPeep < kMaxPeeps) UserMan::SetTeam(uPeep, uSlot);
    }
}

void ScreenVsGameSetupHandler::OnGameStateChanged(void* pContext)
{
    const GameState* pState = GameState::Get();
    // Both the current state and the notified one must be the front end, so other changes, such as
    // entering the match, leave the set-up untouched.
    if (!pState || !pState->IsState(GameState::kGameState_FrontEnd) || !pState->IsNotifiedState(GameState::kGameState_FrontEnd))
        return;
    QELASSERT(pContext);
    if (pContext) static_cast<ScreenVsGameSetupHandler*>(pContext)->ResumeAfterMatch();
}

// Needs no state test, unlike OnGameStateChanged, as the call itself says that the landscape
// screen was left.
void ScreenVsGameSetupHandler::OnLandscapeScreenLeft(void* pContext)
{
    QELASSERT(pContext);
    if (pContext) static_cast<ScreenVsGameSetupHandler*>(pContext)->ResumeAfterMatch();
}

// Both ways back end here. It undoes what StartMatch set up, redraws the screen and finally drops
// both callbacks, which the next StartMatch registers anew.
void ScreenVsGameSetupHandler::ResumeAfterMatch()
{
    m_AnimateGrubs = true;
    if (m_SchemeType == kRoundType_Deathmatch) {
        m_IdlePumpItem.QueuePump();
        RefreshGrubPreviews();
    }
    RefreshSchemeButtons();
    if (const Gui::Ref<FeMultiStateButton> gameType(m_Screen.FindPath("Button1")); gameType) {
        const auto& table = SchemeValueMapping::GetMapping<kSchemeValue_GameType>();
        // The button takes an entry of the mapping table, not the round type itself, hence the
        // lookup by value.
        gameType->SetEntry(table.FindByValue(static_cast<eRoundType>(m_SchemeType)));
    }
    // Done before RefreshSlots, so the slots are redrawn with the computer teams' users already
    // released.
    ReleaseAIPeeps();
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
    for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot) {
        if (!Ump::IsSlotGuest(uSlot)) continue;
        const uint32_t uGuest = Ump::GetSlotGuestPeep(uSlot);
        if (uGuest < kMaxPeeps) UserMan::ClearBinder(uGuest);
    }
    for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot) {
        const Sibling sibling = Ump::GetSlotOwnerData(uSlot);
        // Computer slots and slots without a gamer have no presence to put back to the versus
        // menu.
        if (Ump::IsSlotAI(uSlot) || !sibling.GetGamer()) continue;
        PresenceHelper::SetFrontEndArea(VsSetup::kFrontEndVersusMenu);
        PresenceHelper::SetPresenceMode(VsSetup::kPresenceFrontEnd);
        PresenceHelper::SetPresence(sibling.GetGamer());
    }
    RefreshSlots();
    RefreshVuzoz();
    StripGuestSuffixes();
    if (GameState* pState = GameState::Get()) pState->RemoveObserver(&OnGameStateChanged);
    ScreenRandomLandscapeHandler::SetCloseCallback(nullptr, nullptr);
}
