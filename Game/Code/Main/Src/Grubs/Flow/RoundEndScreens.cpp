/*
 * Runs a plain round-end screen, sets the headers of the puzzle and campaign results, and fills
 * the Grub Ops results with medals and a leaderboard snapshot. The plain screen is driven by
 * signals: an update opens it, input queues its kill, and the kill's final event makes the logic
 * dead, which is also the outcome when no screen can be made. The Grub Ops part is a chain of
 * platform requests: each step is held in m_pfnPending, looks at the one call in m_PlatformCall,
 * and queues a screen pump so that the next step gets its turn. A step must therefore set or clear
 * both members before it returns.
 */
#include "Grubs/Flow/RoundEndScreens.h"

#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <cstdio>

GRUBS_IMPLEMENT_TASK_CLASS(RoundEndScreen, BaseBriefLogic, XEntityClass, &CLSID_RoundEndScreen);
GRUBS_IMPLEMENT_TASK_CLASS(PuzzleRoundEndScreen, RoundEndScreenWithTally, XEntityClass, &CLSID_PuzzleRoundEndScreen);
GRUBS_IMPLEMENT_TASK_CLASS(CampaignRoundEndScreen, RoundEndScreenWithTally, XEntityClass, &CLSID_CampaignRoundEndScreen);

namespace {

using namespace RoundResults;

constexpr uint32_t kSnapshotEntries = 5;
// Shared by every RoundEndScreen in the process, so a record that is missing round after round is
// reported once.
bool g_bRoundEndRecordReported = false;

void SetItemShown(const Gui::Ref<Gui::BaseItemImpl>& item, bool bShown)
{
    // The first argument holds the flags to set and the second those to clear, so one of the two
    // is zero in either case. An empty item is skipped.
    if (item) item->SetFlags(bShown ? uint32_t(Gui::kBaseFlag_Shown) : 0u, bShown ? 0u : uint32_t(Gui::kBaseFlag_Shown));
}

}  // namespace

// ---- The plain screen -------------------------------------------------------------------------

RoundEndScreen::~RoundEndScreen()
{
    // The screen's handler data is a raw pointer to this object, so the screen must not outlive
    // it.
    m_Screen.Kill();
}

uint32_t RoundEndScreen::LogicalUpdate(uint32_t)
{
    // One signal is handled per update, and Prepare wins over Play, so the screen opens in a later
    // update than the one that signals Init.
    if (IsSignalled(kSignal_Prepare)) SetSignal(kSignal_Init);
    else if (IsSignalled(kSignal_Play)) Open();
    return 33;
}

void RoundEndScreen::OnKill()
{
    m_Screen.Kill();
}

void RoundEndScreen::Open()
{
    // Without a running front end the root stays empty, no screen is created, and the code below
    // takes the same path as for a failed creation.
    const Gui::Ref<Gui::GridItemImpl> root = FeIsFrontEndRunning() ? FeGetGuiRootGrid() : Gui::Ref<Gui::GridItemImpl>();
    if (root) Gui::BaseItem::Create(&OnScreenEvent, m_Screen, Gui::Hash::Of("ScreenRoundEnd"), reinterpret_cast<uintptr_t>(this));
    if (!m_Screen) {
        if (!g_bRoundEndRecordReported) {
            g_bRoundEndRecordReported = true;
            QelAssertFailed(__FILE__, __LINE__, "RoundEndScreen : the round-end screen cannot be made; the round goes on");
        }
        // Dead is set even when the report was already made, since whoever waits on this logic
        // would otherwise wait for a screen that never opens.
        SetSignal(kSignal_Dead);
        return;
    }
    root.AddChild(m_Screen);
    SetItemShown(m_Screen.FindPath("OkayButton.Text"), false);
    SetSignal(kSignal_Playing);
}

bool RoundEndScreen::OnScreenEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // Relies on Open having passed this object as the handler data; the cast must name the same
    // type.
    auto* pScreen = pItem ? reinterpret_cast<RoundEndScreen*>(pItem->GetHandlerData()) : nullptr;
    return pScreen && pEvent && pScreen->OnEvent(pEvent);
}

bool RoundEndScreen::OnEvent(Gui::BaseEventImpl* pEvent)
{
    switch (pEvent->GetKind()) {
        case Gui::kEvent_KillFinal:
            // The handler is detached before the reference is dropped, so no later event reaches
            // this object through the old screen. Only then is the logic dead.
            m_Screen.SetHandler(nullptr);
            m_Screen = Gui::Ref<Gui::GridItemImpl>();
            SetSignal(kSignal_Dead);
            return true;
        case InGameMenu::kEvent_Back:
            // The kill is only queued, as the screen is still handling this event; Dead follows
            // with KillFinal.
            m_Screen.QueueKill();
            return true;
        case Gui::kEvent_InputPressReleased: {
            // The type is checked before the static cast below, because the event's kind alone
            // does not prove its class.
            if (!pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
            const auto uChannel = static_cast<uint32_t>(static_cast<Gui::InputEventImpl*>(pEvent)->GetChannel());
            if (uChannel != InputSystem::FindChannel("Select")) return false;
            m_Screen.QueueKill();
            // Leave is signalled at once, while Dead still waits for the screen's destruction.
            // Back does not signal Leave.
            SetSignal(kSignal_Leave);
            return true;
        }
        default: return false;
    }
}

// ---- Headers ----------------------------------------------------------------------------------

void PuzzleRoundEndScreen::ShowHeader()
{
    const Gui::Ref<Gui::TextItemImpl> header(Item("TextHeader"));
    // The team's name is a token's value, never read as a format.
    if (BaseRoundLogic::GetRoundVictory())
        header.SetTextId(Gui::Hash::Of("Gui.EndOfRound.VictoryPuzzle"), "TALLY_VICTOR", MatchSpec::GetName(0).CStr());
    else header.SetTextId(Gui::Hash::Of("Gui.EndOfRound.FailPuzzle"));
}

void CampaignRoundEndScreen::ShowHeader()
{
    SetTextId("TextHeader", BaseRoundLogic::GetRoundVictory() ? "Gui.EndOfRound.VictoryCampaign" : "Gui.EndOfRound.FailCampaign");
}

// ---- The Grub Ops results ---------------------------------------------------------------------

void RoundEndScreenWithTally::OpenGrubOpsResults()
{
    // A second call must not replace an open screen or restart its requests.
    if (m_Screen) return;
    if (!CreateScreen("ScreenGrubOpsResults")) return;
    const bool bWon = BaseRoundLogic::GetRoundVictory();
    ShowGrub("GrubMesh", 0, bWon);
    if (const Gui::Ref<Gui::BaseItemImpl> name = Item("PlayerName")) name->SetFlags(0, Gui::kBaseFlag_Focusable);
    Gui::Ref<Gui::TextItemImpl>(Item("PlayerName.TextName")).SetText(PlainText(MatchSpec::GetName(0)));
    if (bWon && Item("BestTime")) ShowGrubOpsMedals();
    // One bit per GUI user: user 2 gives mask 4, so the screen answers to the user who owns it.
    m_Screen.SetUserMask(1u << m_uGuiUser);
    // The spinner stands in for the snapshot until the request chain ends.
    SetShown("ResultsLeaderboardSnapshot", false);
    SetShown("BusyMesh", true);
    SetShown("LeaderButton", false);

    // Access is asked for first; the leaderboard is read only once this call succeeds.
    QelPlatform::DataPage access = Platform::CreateRequestPage("PortalLeaderboardsAccessReq");
    access.CheckedSet("GamerCode", UserMan::GuiUserToGamer(static_cast<int32_t>(m_uGuiUser)).GetGamerCode());
    m_PlatformCall = Platform::SendRequest(access);
    m_pfnPending = &RoundEndScreenWithTally::ReadLeaderboard;
    QueueScreenPump();
}

void RoundEndScreenWithTally::ShowGrubOpsMedals() const
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    const uint32_t uTime = pRound ? pRound->GetElapsedRoundTime() : 0;
    CampaignInfo info;
    if (XSUCCEEDED(ResourceGroupMan::GetCampaignInfoByMission(info, MatchSpec::GetCampaignName().CStr(), MatchSpec::GetMissionName().CStr()))) {
        const int32_t nGrade = MedalGrade(uTime, info.BronzeTime, info.SilverTime, info.GoldTime);
        // The grade is a zero-based index: grade 2 fills MedalEmpty1 to MedalEmpty3, and a
        // negative grade fills none. If the campaign info cannot be found, the medals stay as they
        // are and the time is still shown.
        for (int32_t m = 0; m <= nGrade; ++m) {
            char path[24];
            std::snprintf(path, sizeof(path), "MedalEmpty%d", m + 1);
            Gui::Ref<Gui::MeshItemImpl>(Item(path)).SetMeshName(PlainText("FeCampaignMedalGold"));
        }
    }
    Gui::Ref<Gui::TextItemImpl>(Item("BestTime")).SetText(PlainText(FormatResultTime(uTime)));
}

void RoundEndScreenWithTally::ReadLeaderboard()
{
    // Queued before any return, so a pending call is polled again at the next pump.
    QueueScreenPump();
    if (m_PlatformCall && m_PlatformCall.GetResult() == kResult_Pending) return;
    // No call counts as refused: the snapshot stops without a word (and without its spinner).
    const bool bAllowed = m_PlatformCall && m_PlatformCall.GetResult() == kResult_Success;
    m_PlatformCall = QelPlatform::Gopher();
    if (!bAllowed) {
        m_pfnPending = nullptr;
        SetShown("BusyMesh", false);
        return;
    }
    QelPlatform::DataPage read = Platform::CreateRequestPage("PortalReadLeaderboard");
    read.CheckedSet("GamerCode", UserMan::GuiUserToGamer(static_cast<int32_t>(m_uGuiUser)).GetGamerCode());
    read.CheckedSet("Leaderboard", MatchSpec::GetLeaderboardName());
    read.CheckedSet("Filter", XString("All"));
    read.CheckedSet("StartRank", uint32_t{1});
    m_PlatformCall = Platform::SendRequest(read);
    m_pfnPending = &RoundEndScreenWithTally::WaitForLeaderboard;
}

void RoundEndScreenWithTally::WaitForLeaderboard()
{
    QueueScreenPump();
    // Reached when no call was made, and also one pump after an answer was handled, since the call
    // is emptied below. This is where the chain stops.
    if (!m_PlatformCall) {
        m_pfnPending = nullptr;
        SetShown("BusyMesh", false);
        return;
    }
    const QelResult Result = m_PlatformCall.GetResult();
    if (Result == kResult_Pending) return;
    if (Result == kResult_Success) {
        // A success without answers yields an empty page rather than an index out of range.
        m_LeaderboardAnswer = m_PlatformCall.GetAnswerCount() > 0 ? m_PlatformCall.GetAnswer(0) : QelPlatform::DataPage();
        FillSnapshot();
    } else {
        ShowSnapshotError();
    }
    // Emptying the call makes the next pump end the chain instead of handling the same answer
    // twice.
    m_PlatformCall = QelPlatform::Gopher();
}

void RoundEndScreenWithTally::FillSnapshot()
{
    bool bCountDiffers = false;
    const uint64_t uPlayer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_uGuiUser)).GetGamerCode();
    const std::vector<SnapshotRow> rows = ReadSnapshot(m_LeaderboardAnswer, uPlayer, bCountDiffers);
    // A differing count is only reported; the rows that were read are still shown.
    if (bCountDiffers) QelAssertFailed(__FILE__, __LINE__, "RowsList.GetTailSize() == NumRows");
    // With no rows the button stays hidden, and the spinner goes at the next pump, in
    // WaitForLeaderboard.
    if (rows.empty()) return;
    SetShown("LeaderButton", true);
    for (uint32_t e = 0; e < kSnapshotEntries; ++e) {
        char path[32];
        std::snprintf(path, sizeof(path), "LeaderButton.Entry%u", e);
        // With three rows, Entry0 to Entry2 are shown and Entry3 and Entry4 hidden; rows beyond
        // the fifth are ignored.
        SetShown(path, e < rows.size());
        if (e >= rows.size()) continue;
        char rank[16];
        std::snprintf(rank, sizeof(rank), "%u", rows[e].uRank);
        const std::string base(path);
        Gui::Ref<Gui::TextItemImpl>(Item((base + ".Rank").c_str())).SetText(PlainText(rank));
        // Another player's name is shown as it came, never read as a format.
        Gui::Ref<Gui::TextItemImpl>(Item((base + ".Name").c_str())).SetText(PlainText(rows[e].name));
        Gui::Ref<Gui::TextItemImpl>(Item((base + ".Time").c_str())).SetText(PlainText(FormatResultTime(rows[e].uTime)));
    }
    // Clears the text of the item that ShowSnapshotError uses for its message, before the item is
    // shown.
    Gui::Ref<Gui::TextItemImpl>(Item("ResultsLeaderboardSnapshot")).SetText(Gui::Text());
    SetShown("ResultsLeaderboardSnapshot", true);
    SetShown("BusyMesh", false);
}

void RoundEndScreenWithTally::ShowSnapshotError() const
{
    // LeaderButton itself is still hidden from the opening; its entries are hidden too, leaving
    // just the error text.
    for (uint32_t e = 0; e < kSnapshotEntries; ++e) {
        char path[32];
        std::snprintf(path, sizeof(path), "LeaderButton.Entry%u", e);
        SetShown(path, false);
    }
    SetTextId("ResultsLeaderboardSnapshot", "Gui.Leaderboard.Error");
    SetShown("ResultsLeaderboardSnapshot", true);
    SetShown("BusyMesh", false);
}
