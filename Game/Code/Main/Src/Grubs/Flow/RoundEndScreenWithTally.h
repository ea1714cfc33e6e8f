#pragma once
// The round break's results screen: the flow logic the round logic makes as its round-end screen
// (state 19), wakes in state 26 and waits on until it is dead. It opens "ScreenMissionResults" (or
// "ScreenCrewResults" in a crew match) over the front end's screen stack, shows up to four player
// rows ordered by the round's and the match's result (RoundResults.h), a scrolling panel of the
// round's tallies with a page per team and one for the round, and the Retry and Continue buttons.
// Continue, Retry, back, the close time of an online match or a lost portal close the screen, and
// the screen's destruction makes the logic dead. A Grub Ops mission opens its own results
// (RoundEndScreens.h) on the same object.
//
// Nothing here is simulation state: the screen reads the statistics and tallies and changes only
// the match statistics' retry flags. A screen whose record cannot be made is reported once and
// the logic is dead at once, so the round goes on (the match tool, a build without the records).
//
// Live state: that of BaseBriefLogic.

#include "Grubs/Flow/BaseBriefLogic.h"
#include "Grubs/Flow/RoundResults.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Online/IOnlineResults.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gopher.h"

#include "XBase/XString.h"

#include <array>
#include <cstdint>

class RoundEndScreenWithTally : public BaseBriefLogic
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    using PendingAction = void (RoundEndScreenWithTally::*)();
    using Clock = uint32_t (*)();

    static constexpr uint32_t kNever = 0xFFFFFFFFu;
    static constexpr uint32_t kOnlineCloseMilliseconds = 30000;
    static constexpr uint32_t kCrewResultMilliseconds = 5000;
    // An undecided crew battle is asked again after this long.
    static constexpr uint32_t kCrewQueryRetryMilliseconds = 2000;
    static constexpr uint32_t kPlayMode_Mission = 2;
    static constexpr uint32_t kPlayMode_GrubOps = 6;

    RoundEndScreenWithTally() = default;
    ~RoundEndScreenWithTally() override;

    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override;
    // Called at the end of opening; the puzzle and campaign screens set their headers.
    virtual void ShowHeader() {}

    // The screen's GUI handler: the object is the item's handler data.
    static bool OnScreenEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool OnScrollPump(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    const Gui::Ref<Gui::GridItemImpl>& GetScreen() const { return m_Screen; }
    uint32_t GetGuiUser() const { return m_uGuiUser; }
    const RoundResults::TeamOrder& GetTeamOrder() const { return m_Order; }
    const RoundResults::TallyLists& GetTallyLists() const { return m_Lists; }
    bool AreTalliesBuilt() const { return m_bTalliesBuilt; }
    uint32_t GetPage() const { return m_uPage; }
    uint32_t GetTeamCount() const { return m_uTeamCount; }
    uint32_t GetCloseTime() const { return m_uCloseTime; }
    bool IsMatchOver() const { return m_bMatchOver; }
    bool IsCheckpointRetry() const { return m_bCheckpointRetry; }
    const RoundResults::PanelScroll& GetScroll() const { return m_Scroll; }
    PendingAction GetPendingAction() const { return m_pfnPending; }
    // The crew's points from the server (-1 before an answer) and whether their dialog was shown.
    int32_t GetCrewPoints() const { return m_iCrewPoints; }
    bool IsCrewResultShown() const { return m_bCrewResultShown; }
    FeStandardDialog& GetDialog() { return m_Dialog; }

    // The real-time clock of the close times (GetElapsedMilliseconds); tests set their own. Null
    // puts the engine's back.
    static void SetClock(Clock pfnClock);
    static uint32_t Now();
    // Forgets that a missing record was reported (tests).
    static void ResetReports();

protected:
    // A screen from the record, under the GUI root, with this object's handler, pushed on the
    // front end's stack; false (reported once a process) when the record cannot be made.
    bool CreateScreen(const char* pszRecord);
    // A text shown as it is (a player's name is never read as a format).
    static Gui::Text PlainText(const XString& value);
    // The item of the screen at the path; empty without one.
    Gui::Ref<Gui::BaseItemImpl> Item(const char* pszPath) const;
    void SetShown(const char* pszPath, bool bShown) const;
    void SetTextId(const char* pszPath, const char* pszKey) const;
    // Shows creature 0 of the team's first slot in the item as a winner or a loser.
    void ShowGrub(const char* pszPath, int32_t nTeam, bool bWinner) const;
    void QueueScreenKill();
    void QueueScreenPump() const;
    bool IsMissionScreen() const { return m_bMissionScreen; }

    Gui::Ref<Gui::GridItemImpl> m_Screen;
    uint32_t m_uGuiUser = 0;
    PendingAction m_pfnPending = nullptr;
    QelPlatform::Gopher m_PlatformCall;
    QelPlatform::DataPage m_LeaderboardAnswer;

private:
    void Open();
    void ReadButtonRests();
    void SetUpRetry();
    void OrderRows();
    void ShowRow(uint32_t uRow) const;
    bool BuildTallies();
    void DrawPanel();
    void ShowPanelHeader() const;
    void ShowPanelLine(uint32_t uButton, const RoundResults::PanelButton& button, const RoundResults::TallyLine* pLine) const;
    void MoveUsersOffArrow(const char* pszHidden, const char* pszOther) const;
    void FillNavigation();
    void TurnPage(bool bForward);
    void Scroll(bool bDown);
    void StepScroll();
    bool OnEvent(Gui::BaseEventImpl* pEvent);
    bool OnActivated(const Gui::BaseItemImpl* pItem, int32_t nUser);
    void Retry();
    // Online (at the end of RoundEndScreenWithTally.cpp): the results chain, one step a pump: the
    // login wait, the crew match's analytics, the battle report of the session's master, the crew
    // battle's query; then the crew result dialog and its wait, the server error dialog, and a
    // player row's gamer details.
    void WaitForLogin();
    void NoteCrewResult();
    void AfterLogin();
    void ReportBattle();
    void QueryCrewBattle();
    void ShowCrewResult();
    void WaitForCrewResult();
    void ShowServerError();
    void ShowGamerDetails(uint32_t uRow, int32_t nUser) const;
    // The gamer of the screen's GUI user; null without one.
    QelPlatform::Gamer LocalGamer() const;
    // Continue and the close time: the crew result comes first once its points are in.
    bool WantsCrewResult() const { return m_bCrewMatch && m_iCrewPoints >= 0 && !m_bCrewResultShown; }

    // Grub Ops results (RoundEndScreens.cpp).
    void OpenGrubOpsResults();
    void ShowGrubOpsMedals() const;
    void ReadLeaderboard();
    void WaitForLeaderboard();
    void FillSnapshot();
    void ShowSnapshotError() const;

    bool m_bMatchOver = false;
    RoundResults::TallyLists m_Lists;
    RoundResults::TeamOrder m_Order;
    uint32_t m_uPage = 0;
    uint32_t m_uCloseTime = kNever;
    int32_t m_nWinningAlliance = -1;
    uint32_t m_uTeamCount = RoundResults::kMaxTeams;
    bool m_bMissionScreen = false;
    bool m_bTalliesBuilt = false;
    bool m_bCheckpointRetry = false;
    bool m_bCrewMatch = false;
    FeNavigationTable m_NavTable;
    RoundResults::PanelScroll m_Scroll;
    std::array<RoundResults::PanelRect, RoundResults::kPanelButtons> m_ButtonRest{};
    std::array<bool, RoundResults::kPanelButtons> m_bButtonFound{};
    Gui::Ref<Gui::BaseItemImpl> m_ScrollPump;
    FeStandardDialog m_Dialog;
    int32_t m_iCrewPoints = -1;
    bool m_bCrewResultShown = false;
    XString m_LeaderboardGroup;
    XString m_MetricName;
    // The battle report's body, kept while the report is under way.
    IOnlineResults::Body m_EndBattleBody;
    // The real time from which an undecided crew battle is asked again.
    uint32_t m_uNextCrewQuery = 0;
};
