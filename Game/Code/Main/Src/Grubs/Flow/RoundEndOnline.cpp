// The online results chain of the round-end screen with tallies (RoundEndScreenWithTally.h): each
// step runs on the screen's pump and queues the next pump before it returns, so the chain moves a
// step a frame and nothing waits inside one. The web services are the game's IOnlineResults;
// the gamer details go to the platform as a request page.

#include "Grubs/Flow/RoundEndScreenWithTally.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOnlineKind_League = 3;

QelPtr<IOnlineResults> FindResults()
{
    return FindGameService<IOnlineResults>(CLSID_OnlineResults, IID_IOnlineResults);
}

// The match session's master reports the battle; without a session this machine is the master.
bool IsSessionMaster()
{
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    return !pPlatform || pPlatform->IsSessionMaster();
}

bool IsLeagueMatch()
{
    return FeOnlineCache::GetGameType() == kOnlineKind_League;
}

XString BattleText()
{
    return MatchSpec::GetCrewBattleId();
}

// The online gamer of the team (a remote team's too), else the gamer who plays it here.
QelPlatform::Gamer TeamGamer(uint32_t uTeam)
{
    if (const QelPlatform::Gamer rival = UserMan::TeamToRival(static_cast<int32_t>(uTeam))) return rival;
    return UserMan::FindGamerByInput(uTeam);
}

QelPlatform::Gamer GamerOfGuiUser(int32_t nGuiUser)
{
    if (const QelPlatform::Gamer rival = UserMan::GuiUserToRival(nGuiUser)) return rival;
    const int32_t nTeam = UserMan::GuiUserToTeam(nGuiUser);
    return nTeam >= 0 ? UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam)) : QelPlatform::Gamer();
}

Gui::Text TextOf(const char* pszKey)
{
    Gui::Text text;
    text.SetFromId(Gui::Hash::Of(pszKey));
    return text;
}

}  // namespace

QelPlatform::Gamer RoundEndScreenWithTally::LocalGamer() const
{
    return GamerOfGuiUser(static_cast<int32_t>(m_uGuiUser));
}

// 1. The local gamer's login: under way, logged in, or asked for.
void RoundEndScreenWithTally::WaitForLogin()
{
    const QelPtr<IOnlineResults> pResults = FindResults();
    const QelPlatform::Gamer gamer = LocalGamer();
    if (!pResults || !gamer) {
        static bool s_bReported = false;
        if (!s_bReported) {
            s_bReported = true;
            QelAssertFailed(__FILE__, __LINE__,
                            pResults ? "Gamer.IsValid()"
                                     : "RoundEndScreenWithTally : no online results service; the round's result is not reported");
        }
        m_pfnPending = nullptr;
        return;
    }
    QueueScreenPump();
    const uint32_t uState = pResults->GetLoginState(gamer);
    if (uState == IOnlineResults::kLogin_LoggingIn) return;
    if (uState != IOnlineResults::kLogin_LoggedIn) {
        pResults->LogIn(gamer);
        return;
    }
    if (m_bCrewMatch) NoteCrewResult();
    AfterLogin();
}

// 2. The crew match's metric: a win or a loss of a lone team or of a team of several, in the
// league or among friends.
void RoundEndScreenWithTally::NoteCrewResult()
{
    const int32_t nTeam = UserMan::GuiUserToTeam(static_cast<int32_t>(m_uGuiUser));
    const uint32_t uAlliance = nTeam >= 0 ? MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) : ~0u;
    const uint32_t uAllianceTeams = uAlliance < MatchSpec::GetNumAlliances() ? MatchSpec::GetNumAllianceTeams(uAlliance) : 0;
    m_LeaderboardGroup = RoundResults::CrewGroupName(uAllianceTeams);
    m_MetricName = RoundResults::CrewMetricName(FeOnlineCache::GetGameType(),
                                                nTeam >= 0 && static_cast<int32_t>(uAlliance) == m_nWinningAlliance);
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Count(LocalGamer().GetGamerCode(), m_MetricName.CStr(), m_LeaderboardGroup.CStr());
}

void RoundEndScreenWithTally::AfterLogin()
{
    if (IsSessionMaster()) m_pfnPending = &RoundEndScreenWithTally::ReportBattle;
    else m_pfnPending = IsLeagueMatch() ? &RoundEndScreenWithTally::QueryCrewBattle : nullptr;
}

// 3. "EndBattle", its body built once and sent again each pump while it is in flight.
void RoundEndScreenWithTally::ReportBattle()
{
    const QelPtr<IOnlineResults> pResults = FindResults();
    if (!pResults) {
        m_pfnPending = nullptr;
        return;
    }
    QueueScreenPump();
    if (m_EndBattleBody.empty()) {
        std::vector<uint64_t> winners;
        for (uint32_t t = 0; m_nWinningAlliance >= 0 && t < MatchSpec::GetNumTeams(); ++t)
            if (static_cast<int32_t>(MatchSpec::GetAllianceOfTeam(t)) == m_nWinningAlliance) winners.push_back(TeamGamer(t).GetGamerCode());
        const int32_t nRowOne = m_Order.rows[0];
        const uint64_t uCrew = nRowOne >= 0 ? TeamGamer(static_cast<uint32_t>(nRowOne)).GetCrewId() : 0;
        m_EndBattleBody = RoundResults::BattleReportBody(m_bCrewMatch, m_nWinningAlliance >= 0, uCrew, winners);
    }
    const int32_t nResult = pResults->EndBattle(LocalGamer(), BattleText().CStr(), m_EndBattleBody);
    if (nResult == IOnlineResults::kPost_Failed || nResult == IOnlineResults::kPost_Refused) {
        if (IsLeagueMatch()) ShowServerError();
        m_EndBattleBody.clear();
        m_pfnPending = nullptr;
        return;
    }
    if (nResult != IOnlineResults::kPost_Done) return;
    m_EndBattleBody.clear();
    m_pfnPending = IsLeagueMatch() ? &RoundEndScreenWithTally::QueryCrewBattle : nullptr;
}

// 4. "QueryCrewBattle": an undecided battle is dropped from the cache and asked again after a
// while (never every frame); a decided one gives the local crew its points, or none.
void RoundEndScreenWithTally::QueryCrewBattle()
{
    const QelPtr<IOnlineResults> pResults = FindResults();
    if (!pResults) {
        m_pfnPending = nullptr;
        return;
    }
    QueueScreenPump();
    if (Now() < m_uNextCrewQuery) return;
    const QelPlatform::Gamer gamer = LocalGamer();
    std::string winningCrew, pointsAwarded;
    const int32_t nResult = pResults->QueryCrewBattle(gamer, BattleText().CStr(), winningCrew, pointsAwarded);
    if (nResult == IOnlineResults::kData_Failed) {
        ShowServerError();
        m_pfnPending = nullptr;
        return;
    }
    if (nResult != IOnlineResults::kData_Ready) return;
    int32_t nPoints = 0;
    if (!RoundResults::ReadCrewBattle(winningCrew.c_str(), pointsAwarded.c_str(), gamer.GetCrewId(), nPoints)) {
        pResults->ForgetCrewBattle(gamer, BattleText().CStr());
        m_uNextCrewQuery = Now() + kCrewQueryRetryMilliseconds;
        return;
    }
    m_iCrewPoints = nPoints;
    m_pfnPending = nullptr;
}

// 5. The crew's points, shown to the screen's user; the screen closes with the dialog or 5 s
// later, whichever comes first.
void RoundEndScreenWithTally::ShowCrewResult()
{
    Gui::Text body;
    if (m_iCrewPoints >= 1) {
        char points[16];
        std::snprintf(points, sizeof(points), "%d", m_iCrewPoints);
        body.SetFromIdReplace(Gui::Hash::Of("Gui.Crews.CrewMatch.Results.Success.Body"), "POINTS", points);
    } else {
        body = TextOf("Gui.Crews.CrewMatch.Results.Fail.Body");
    }
    m_Dialog.Show(FeGetGuiRootGrid(), 1u << m_uGuiUser, TextOf("Gui.Crews.CrewMatch.Results.Header"), body,
                  TextOf("Gui.Common.Okay"), Gui::Text(), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    m_uCloseTime = Now() + kCrewResultMilliseconds;
    m_bCrewResultShown = true;
    m_pfnPending = &RoundEndScreenWithTally::WaitForCrewResult;
    QueueScreenPump();
}

void RoundEndScreenWithTally::WaitForCrewResult()
{
    QueueScreenPump();
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) return;
    m_pfnPending = nullptr;
    QueueScreenKill();
}

// 6.
void RoundEndScreenWithTally::ShowServerError()
{
    m_Dialog.Show(FeGetGuiRootGrid(), 1u << m_uGuiUser, TextOf("Gui.Server.Error.Title"), TextOf("Gui.Server.AccessError.Body"),
                  TextOf("Gui.Common.Okay"), Gui::Text(), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
}

// 7. A player row's gamer details, for the user who chose it: a person's team only, asked of the
// platform without waiting for its answer.
void RoundEndScreenWithTally::ShowGamerDetails(uint32_t uRow, int32_t nUser) const
{
    if (!MatchSpec::GetIsNetworkGame()) return;
    const int32_t nTeam = uRow < m_Order.rows.size() ? m_Order.rows[uRow] : -1;
    if (nTeam < 0) {
        QelAssertFailed(__FILE__, __LINE__, "Team != ~0u");
        return;
    }
    const auto uTeam = static_cast<uint32_t>(nTeam);
    if (!MatchSpec::GetAIName(uTeam).IsEmpty()) return;
    const QelPlatform::Gamer requester = GamerOfGuiUser(std::max(nUser, 0));
    if (!requester) {
        QelAssertFailed(__FILE__, __LINE__, "Gamer.IsValid()");
        return;
    }
    QelPlatform::DataPage request = Platform::CreateRequestPage("GamerDetailsReq");
    request.CheckedSet("RequesterGamerCode", requester.GetGamerCode());
    request.CheckedSet("TargetGamerCode", TeamGamer(uTeam).GetGamerCode());
    request.CheckedSet("ForLeaderBoard", false);
    Platform::SendRequest(request);
}
