/*
 * Shows the results screen at the end of a round and keeps the flow waiting until that screen is
 * gone. LogicalUpdate opens it on the play signal, then polls for finished tallies, an expired
 * close time and the end of the portal. GUI events come back through OnEvent, which turns pages,
 * scrolls, retries or leaves. Leaving queues a kill of the screen, and its KillFinal event then
 * sets the dead signal. In network games m_pfnPending holds the current step of an online chain
 * that runs on the screen's pump events; a null pointer means the chain has ended.
 */
#include "Grubs/Flow/RoundEndScreenWithTally.h"

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/CheckpointStore.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Menus/ScreenLeaderboardsHandler.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PlatformRequests.h"

#include "QelPlatform/Portal.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(RoundEndScreenWithTally, BaseBriefLogic, XEntityClass, &CLSID_RoundEndScreenWithTally);

namespace {

using namespace RoundResults;

// Sent on the ScreenManagement chat when the final kill event arrives, as the counterpart of the
// kEvent_ScreenShown that Open sends.
constexpr int32_t kEvent_ScreenHidden = 53;
constexpr int32_t kOnlineKind_Credits = 1;
// A colour value, whatever the name suggests: ShowPanelHeader passes it to Colour::FromValue for
// the title of the overall page.
constexpr uint32_t kRoundPageLayout = 0xF4DEFFFF;
// The index is shared with m_ButtonRest, m_bButtonFound and the buttons of the panel layout, so
// the order here must match theirs and there must be a name for each of the kPanelButtons entries.
constexpr const char* kPanelButtonNames[] = {"Button0", "Button1", "Button2", "Button3",
                                             "Button4", "Button5", "Button6", "Button7"};

// Null selects the Win32 timer in Now(). Being a file-level variable, a clock set through SetClock
// applies to every screen object at once.
RoundEndScreenWithTally::Clock g_pfnClock = nullptr;
// Shared by all screen objects, so a screen that cannot be made is reported once and then silently
// skipped until ResetReports clears the flag.
bool g_bMissingRecordReported = false;

uint32_t HashOf(const char* pszKey)
{
    return Gui::Hash::Of(pszKey);
}

// Looks the hash up into a throwaway text just to learn whether SetFromId succeeds. BuildTallies
// hands this function to the list builder as its hasText callback.
bool HasText(uint32_t uHash)
{
    Gui::Text text;
    return text.SetFromId(uHash);
}

// A word of the team colour tables, red in its lowest byte and alpha in its highest, as the GUI's
// colour (whose own word orders its bytes otherwise).
Gui::Colour FromTeamColourWord(uint32_t uWord)
{
    // For example the word 0xFF3366CC splits into alpha 0xFF, red 0xCC, green 0x66 and blue 0x33.
    return Gui::Colour::FromArgb(static_cast<uint8_t>(uWord >> 24), static_cast<uint8_t>(uWord),
                                 static_cast<uint8_t>(uWord >> 8), static_cast<uint8_t>(uWord >> 16));
}

// The team's colours, text then outline.
Gui::Colour TeamTextColour(int32_t nTeam)
{
    return nTeam < 0 ? Gui::Colour() : FromTeamColourWord(MatchSpec::GetTeamColourLight(static_cast<uint32_t>(nTeam)));
}

// Like the text colour, this accepts a negative team, which overall lines may carry, and answers a
// fixed colour rather than index the team tables with it.
Gui::Colour TeamOutlineColour(int32_t nTeam)
{
    return nTeam < 0 ? Gui::Colour::FromValue(0x000000FFu)
                     : FromTeamColourWord(MatchSpec::GetTeamColourDark(static_cast<uint32_t>(nTeam)));
}

Gui::Text LineText(const TallyLine& line)
{
    Gui::Text text;
    // An empty second token selects the overload with one replacement; otherwise both token and
    // value pairs are filled in.
    if (line.token2.IsEmpty()) text.SetFromIdReplace(line.uTextHash, line.token1.CStr(), line.value1.CStr());
    else text.SetFromIdReplace(line.uTextHash, line.token1.CStr(), line.value1.CStr(), line.token2.CStr(), line.value2.CStr());
    return text;
}

int32_t UserOf(const Gui::BaseEventImpl* pEvent)
{
    // The kind check has to come before the cast, since not every event carries a user. Null
    // events and events of other kinds count as user 0.
    return pEvent && pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(pEvent)->GetUser() : 0;
}

uint32_t OnlineKind()
{
    return FeOnlineCache::GetGameType();
}

}  // namespace

// ---- The object -------------------------------------------------------------------------------

RoundEndScreenWithTally::~RoundEndScreenWithTally()
{
    m_Dialog.Close(true);
    if (m_ScrollPump) {
        // The pump's handler data is this object's raw address, so the handler is removed first
        // and the kill that follows cannot call back into an object being destroyed.
        m_ScrollPump.SetHandler(nullptr);
        m_ScrollPump.Kill();
    }
    m_Screen.Kill();
}

void RoundEndScreenWithTally::SetClock(Clock pfnClock)
{
    g_pfnClock = pfnClock;
}

uint32_t RoundEndScreenWithTally::Now()
{
    return g_pfnClock ? g_pfnClock() : Win32Timer::GetElapsedMilliseconds();
}

void RoundEndScreenWithTally::ResetReports()
{
    g_bMissingRecordReported = false;
}

void RoundEndScreenWithTally::Start()
{
    // Scrolling has a pump item of its own, so the list can animate independently of the online
    // steps, which run on the screen's pump.
    Gui::BaseItem::Create(&OnScrollPump, m_ScrollPump, HashOf("Pump"), reinterpret_cast<uintptr_t>(this));
    FillNavigation();
    const uint32_t uKind = OnlineKind();
    // Kind 3 is the league and runs the whole online chain. Kind 4 is a crew match too, but as it
    // fails IsLeagueMatch its chain ends without QueryCrewBattle, so it gets no crew points.
    m_bCrewMatch = MatchSpec::GetIsNetworkGame() && (uKind == 3 || uKind == 4);
}

void RoundEndScreenWithTally::OnKill()
{
    if (!m_Screen) return;
    // With the handler gone, OnEvent does not see this kill: neither the hidden notice nor the
    // dead signal follows from it. That is why the reference is dropped here by hand, after the
    // kill has been queued through it.
    m_Screen.SetHandler(nullptr);
    QueueScreenKill();
    m_Screen = Gui::Ref<Gui::GridItemImpl>();
}

uint32_t RoundEndScreenWithTally::LogicalUpdate(uint32_t)
{
    switch (GetSignal()) {
        case kSignal_Prepare:
            // The first step stores the signal as it is, whatever a dead logic would refuse.
            FlowLive().m_Signal = kSignal_Init;
            FlowLive().m_SignalUpdates = 0;
            return 33;
        // For the results screen, Open finishes by setting kSignal_Playing, or kSignal_Dead when
        // no screen can be made, so this case is not taken again for the same opening.
        case kSignal_Play: Open(); return 33;
        default: break;
    }
    // TallyMan may need more updates than the opening did, so this is tried on each update until
    // it succeeds once. Open has by then drawn the panel from empty lists, and it is drawn again
    // here with the real ones.
    if (!m_bTalliesBuilt && BuildTallies()) {
        m_bTalliesBuilt = true;
        if (m_Screen) {
            DrawPanel();
            FeSetupNavigation(m_NavTable, Gui::Ref<Gui::FormItemImpl>(m_Screen));
        }
    }
    if (Now() > m_uCloseTime) {
        // Crew points still to be shown get their dialog first. ShowCrewResult moves m_uCloseTime
        // on by kCrewResultMilliseconds, so the screen itself closes at a later expiry.
        if (WantsCrewResult()) {
            ShowCrewResult();
        } else {
            // The kill is only queued and updates go on until it is carried out; resetting the
            // time keeps them from handling the same expiry again.
            m_uCloseTime = kNever;
            QueueScreenKill();
        }
    }
    // A portal that is not running (none counts as done) ends the break: the match tool, which
    // has no platform layer, passes the screen at once.
    if (Platform::GetPortal().GetResult() != kResult_Running) QueueScreenKill();
    return 33;
}

// ---- Helpers for the screens ------------------------------------------------------------------

bool RoundEndScreenWithTally::CreateScreen(const char* pszRecord)
{
    // The match tool runs without the front end: there is no screen stack to stand on.
    const Gui::Ref<Gui::GridItemImpl> root = FeIsFrontEndRunning() ? FeGetGuiRootGrid() : Gui::Ref<Gui::GridItemImpl>();
    if (root) Gui::BaseItem::Create(&OnScreenEvent, m_Screen, HashOf(pszRecord), reinterpret_cast<uintptr_t>(this));
    if (!root || !m_Screen) {
        if (!g_bMissingRecordReported) {
            g_bMissingRecordReported = true;
            QelAssertFailed(__FILE__, __LINE__, "RoundEndScreenWithTally : the round-end screen cannot be made; the round goes on");
        }
        m_Screen = Gui::Ref<Gui::GridItemImpl>();
        // Without a screen no KillFinal event will come to end this logic, so it is ended here;
        // otherwise the round would wait for a screen that does not exist.
        SetSignal(kSignal_Dead);
        return false;
    }
    root.AddChild(m_Screen);
    // The id pushed here is taken off the stack again by the Kill case of OnEvent.
    FePushScreenItem(root, m_Screen.GetId(), nullptr);
    return true;
}

Gui::Text RoundEndScreenWithTally::PlainText(const XString& value)
{
    Gui::Text text;
    text.FromString(value.CStr());
    return text;
}

// Parts of a path are joined by dots, as in "Trophies1.Win2". The result is empty while there is
// no screen, so callers test it before they use the item's own methods.
Gui::Ref<Gui::BaseItemImpl> RoundEndScreenWithTally::Item(const char* pszPath) const
{
    return m_Screen ? m_Screen.FindPath(pszPath) : Gui::Ref<Gui::BaseItemImpl>();
}

void RoundEndScreenWithTally::SetShown(const char* pszPath, bool bShown) const
{
    // SetFlags takes the flags to set, then the flags to clear: showing passes (Shown, 0) and
    // hiding passes (0, Shown). A path without an item is ignored, as the screen records need not
    // contain every item.
    if (const Gui::Ref<Gui::BaseItemImpl> item = Item(pszPath)) item->SetFlags(bShown ? uint32_t(Gui::kBaseFlag_Shown) : 0u, bShown ? 0u : uint32_t(Gui::kBaseFlag_Shown));
}

void RoundEndScreenWithTally::SetTextId(const char* pszPath, const char* pszKey) const
{
    Gui::Ref<Gui::TextItemImpl>(Item(pszPath)).SetTextId(HashOf(pszKey));
}

void RoundEndScreenWithTally::ShowGrub(const char* pszPath, int32_t nTeam, bool bWinner) const
{
    const Gui::Ref<Gui::BaseItemImpl> item = Item(pszPath);
    // The cast below is valid only for a grub item, so a path that leads to anything else is left
    // alone.
    if (!item || !item->IsKindOf(FeGrubItemImpl::g_TypeId)) return;
    auto* pGrub = static_cast<FeGrubItemImpl*>(item.Get());
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    // The team's grub at index 0 stands for the whole team. Without team logic or with a negative
    // team the item keeps the grub it has, while the mood is still set.
    if (pTeams && nTeam >= 0) pGrub->SetGrubByIndex(pTeams->GetGrubId(nTeam, 0), kFeGrubDamage_None);
    // A winner dances when the item has a mood text, else looks pleased; a loser looks glum.
    if (!bWinner) pGrub->SetMoodKind(kFeGrubMood_Negative);
    else pGrub->SetMoodKind(pGrub->GetText().IsEmpty() ? kFeGrubMood_Positive : kFeGrubMood_Victory);
    pGrub->UpdateMood();
}

void RoundEndScreenWithTally::QueueScreenKill()
{
    // This is only a request. The Kill event later pops the screen from the stack, and KillFinal
    // drops m_Screen and ends the logic, so code that runs after this call can still use the
    // screen.
    m_Screen.QueueKill();
}

void RoundEndScreenWithTally::QueueScreenPump() const
{
    // The flag test keeps a single pump in the queue however often a step asks for one; otherwise
    // the online chain could run several steps where one is meant.
    if (m_Screen && !m_Screen.AreAnyFlags(Gui::kBaseFlag_PumpPending)) m_Screen.QueuePump();
}

// ---- Opening ----------------------------------------------------------------------------------

void RoundEndScreenWithTally::Open()
{
    const uint32_t uPeep = UserMan::GetPrincipal();
    // An index out of range is reported but does not stop the opening: it is never used for the
    // mapping, and GuiUserOfPeep receives -1 in its place.
    if (uPeep >= kMaxPeeps) QelAssertFailed(__FILE__, __LINE__, "uPeepIndex < kMaxPeeps");
    m_uGuiUser = GuiUserOfPeep(uPeep, uPeep < kMaxPeeps ? UserMan::MapUserToGui(uPeep) : -1);

    const uint32_t uPlayMode = MatchSpec::GetCurrentRoundPlayMode();
    m_bMissionScreen = uPlayMode == kPlayMode_GrubOps || uPlayMode == kPlayMode_Mission;
    if (uPlayMode == kPlayMode_GrubOps) {
        OpenGrubOpsResults();
        return;
    }
    // A play signal that arrives while a screen is up keeps that screen and its state instead of
    // stacking a second one on top.
    if (m_Screen) return;
    if (!CreateScreen(m_bCrewMatch ? "ScreenCrewResults" : "ScreenMissionResults")) return;
    Gui::ItemEventImpl shown(InGameMenu::kEvent_ScreenShown, m_Screen.Get());
    Gui::ChatImpl::Send(HashOf("ScreenManagement"), &shown);

    ReadButtonRests();
    SetUpRetry();
    const BaseMatchStats* pMatch = BaseMatchStats::GetInstance();
    m_bMatchOver = false;
    // One alliance with enough round wins ends the match: with 2 rounds to win, wins of 1 and 2
    // set the flag, while 1 and 1 leave it clear. Without match statistics the screen is titled as
    // the end of a round.
    for (uint32_t a = 0; pMatch && a < MatchSpec::GetNumAlliances(); ++a)
        if (pMatch->GetAllianceRoundWins(a) >= MatchSpec::GetRoundsToWin()) m_bMatchOver = true;
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // A negative value means that nobody won. It equals no team's alliance, so ShowRow then gives
    // all grubs the loser's mood.
    m_nWinningAlliance = pRound ? pRound->GetWinningAlliance() : -1;
    m_uTeamCount = std::min(MatchSpec::GetNumTeams(), kMaxTeams);
    // The match-over flag, the winning alliance and the team count must be set before this call,
    // which copies them into its input. The rows can be shown only afterwards, as ShowRow reads
    // the order made here.
    OrderRows();
    for (uint32_t uRow = 0; uRow < kMaxTeams; ++uRow) ShowRow(uRow);

    const bool bOnline = MatchSpec::GetIsNetworkGame();
    // A network game closes the screen by itself after a while, so one idle player cannot hold up
    // the others; a local game has no such limit.
    m_uCloseTime = bOnline ? Now() + kOnlineCloseMilliseconds : kNever;
    // Choosing a name leads to ShowGamerDetails, which does nothing outside network games, so the
    // names can take the focus only when online.
    for (uint32_t k = 1; k <= kMaxTeams; ++k) {
        char path[24];
        std::snprintf(path, sizeof(path), "PlayerName%u", k);
        if (const Gui::Ref<Gui::BaseItemImpl> name = Item(path))
            name->SetFlags(bOnline ? uint32_t(Gui::kBaseFlag_Focusable) : 0u, bOnline ? 0u : uint32_t(Gui::kBaseFlag_Focusable));
    }
    m_Scroll = PanelScroll();
    // Pages below the team count belong to the teams, and the page equal to it is the overall one.
    // With 3 teams, pages 0 to 2 are team pages and page 3, chosen here, is the overall page.
    m_uPage = m_uTeamCount;
    DrawPanel();
    SetTextId("TextHeader", m_bMatchOver ? "Gui.EndOfMatch.Title" : "Gui.EndOfRound.Title");
    // One bit per GUI user: user 2 gives the mask 4, which leaves the screen to that user alone.
    m_Screen.SetUserMask(1u << m_uGuiUser);
    // -1 stands until QueryCrewBattle stores a decided battle's points, so a result of 0 points
    // can be told from having no result.
    m_iCrewPoints = -1;
    m_bCrewResultShown = false;
    if (bOnline) {
        // Only the first step is set here. Each later step is chosen by the one before it, and the
        // pump queued next starts the chain.
        m_pfnPending = &RoundEndScreenWithTally::WaitForLogin;
        QueueScreenPump();
    }
    ShowHeader();
    SetSignal(kSignal_Playing);
}

// Must run before the first DrawPanel. Drawing moves the buttons, and LayoutPanel computes each
// new position from the places stored here; places read after a scroll would already contain an
// offset.
void RoundEndScreenWithTally::ReadButtonRests()
{
    for (uint32_t b = 0; b < kPanelButtons; ++b) {
        const Gui::Ref<Gui::BaseItemImpl> button = Item(kPanelButtonNames[b]);
        m_bButtonFound[b] = static_cast<bool>(button);
        if (!button) {
            QelAssertFailed(__FILE__, __LINE__, "Item.IsValid()");
            // The empty rectangle keeps the indices of the other buttons in line, and the cleared
            // m_bButtonFound entry makes ShowPanelLine pass this one over.
            m_ButtonRest[b] = PanelRect();
            continue;
        }
        const Gui::Ref<Gui::GridItemImpl> parent(button.GetParent());
        // The position is known to the parent grid and not to the button, so a button without a
        // parent grid rests at 0, 0.
        const Gui::Vector2 at = parent ? parent.GetChildLayout(button) : Gui::Vector2{};
        m_ButtonRest[b] = {at.x, at.y, button->GetWidth(), button->GetHeight()};
    }
}

void RoundEndScreenWithTally::SetUpRetry()
{
    const uint32_t uPlayMode = MatchSpec::GetCurrentRoundPlayMode();
    const bool bWon = BaseRoundLogic::GetRoundVictory();
    // Holds only for a lost mission with a valid checkpoint; GrubOps is excluded. The flag also
    // decides later which of the two match flags Retry() sets.
    m_bCheckpointRetry = uPlayMode == kPlayMode_Mission && CheckpointStore::AnyValid() && !bWon;
    const Gui::Ref<Gui::BaseItemImpl> retry = Item("Retry");
    if (!retry) return;
    if (!m_bMissionScreen) {
        SetShown("Retry", false);
        return;
    }
    if (m_bCheckpointRetry) SetTextId("Retry.TextDescriptive", "Gui.GameMenu.CheckPoint");
    // The focus starts on the likelier choice: Continue after a victory, Retry after a defeat. On
    // screens that are not mission screens the function has returned by now and leaves the focus
    // alone.
    const Gui::Ref<Gui::BaseItemImpl> focus = bWon ? Item("Continue") : retry;
    if (focus) Gui::CoreImpl::SetFocus(static_cast<int32_t>(m_uGuiUser), focus.Get());
}

void RoundEndScreenWithTally::OrderRows()
{
    // Everything the ordering depends on is copied into one plain structure, so OrderTeams needs
    // neither the statistics objects nor the match specification.
    TeamOrderInput in;
    const BaseMatchStats* pMatch = BaseMatchStats::GetInstance();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    in.uTeamCount = m_uTeamCount;
    in.bHasMatchStats = pMatch != nullptr;
    in.bMatchOver = m_bMatchOver;
    in.bMissionScreen = m_bMissionScreen;
    in.bCrewMatch = m_bCrewMatch;
    in.nWinningAlliance = m_nWinningAlliance;
    // The per-alliance arrays are filled up to this count, so it is capped like the team count.
    in.uAllianceCount = std::min(MatchSpec::GetNumAlliances(), kMaxTeams);
    for (uint32_t a = 0; a < in.uAllianceCount; ++a) {
        in.allianceWins[a] = pMatch ? pMatch->GetAllianceRoundWins(a) : 0;
        in.allianceTeams[a] = MatchSpec::GetNumAllianceTeams(a);
    }
    for (uint32_t t = 0; t < m_uTeamCount; ++t) {
        in.teamAlliance[t] = MatchSpec::GetAllianceOfTeam(t);
        // Without round statistics all teams get the same highest value, so the elimination turn
        // cannot tell them apart.
        in.eliminationTurn[t] = pRound ? pRound->GetEliminationTurn(t) : 0xFFFFFFFFu;
        in.teamColour[t] = MatchSpec::GetColourIndex(t);
    }
    m_Order = OrderTeams(in);
}

void RoundEndScreenWithTally::ShowRow(uint32_t uRow) const
{
    const int32_t nTeam = m_Order.rows[uRow];
    // Rows count from 0 and the screen's items from 1: row 0 fills PlayerName1, GrubMesh1, Medal1
    // and Trophies1.
    const uint32_t k = uRow + 1;
    char name[24], grub[24], medal[24], trophies[24];
    std::snprintf(name, sizeof(name), "PlayerName%u", k);
    std::snprintf(grub, sizeof(grub), "GrubMesh%u", k);
    std::snprintf(medal, sizeof(medal), "Medal%u", k);
    std::snprintf(trophies, sizeof(trophies), "Trophies%u", k);
    // A row is empty when the ordering put no team there. On mission screens a team in the scenery
    // colour is hidden as well, except team 0, which is exempt from the colour test.
    const bool bHidden = nTeam < 0 || (m_bMissionScreen && nTeam > 0 && MatchSpec::GetColourIndex(static_cast<uint32_t>(nTeam)) == kSceneryColour);
    if (bHidden) {
        for (const char* pszItem : {name, grub, medal, trophies}) SetShown(pszItem, false);
        return;
    }
    const uint32_t uTeam = static_cast<uint32_t>(nTeam);
    SetShown(name, true);
    const std::string textPath = std::string(name) + ".TextName";
    const Gui::Ref<Gui::TextItemImpl> text(Item(textPath.c_str()));
    // A player's name is shown as it came, never read as a format.
    text.SetText(PlainText(MatchSpec::GetName(uTeam)));
    if (text) text->SetColours(TeamTextColour(nTeam), TeamOutlineColour(nTeam));

    const uint32_t uAlliance = MatchSpec::GetAllianceOfTeam(uTeam);
    SetShown(grub, true);
    ShowGrub(grub, nTeam, static_cast<int32_t>(uAlliance) == m_nWinningAlliance);

    // The rank is looked up by team and not by row. A null name means the rank earns no medal, and
    // the item is hidden.
    const char* pszMedal = MedalMeshOfRank(m_Order.rank[uTeam]);
    SetShown(medal, pszMedal != nullptr);
    if (pszMedal) Gui::Ref<Gui::MeshItemImpl>(Item(medal)).SetMeshName(PlainText(pszMedal));

    if (MatchSpec::GetCurrentRoundPlayMode() == kPlayMode_Mission) {
        SetShown(trophies, false);
        return;
    }
    const BaseMatchStats* pMatch = BaseMatchStats::GetInstance();
    const uint32_t uWins = pMatch && uAlliance < MatchSpec::GetNumAlliances() ? pMatch->GetAllianceRoundWins(uAlliance) : 0;
    // Wins belong to the alliance, so allied teams show the same trophies. With 2 wins, Win1 and
    // Win2 are shown and Win3 is hidden; more than 3 wins still show three.
    for (uint32_t w = 1; w <= 3; ++w) {
        char win[40];
        std::snprintf(win, sizeof(win), "%s.Win%u", trophies, w);
        SetShown(win, w <= uWins);
        if (w <= uWins) Gui::Ref<Gui::MeshItemImpl>(Item(win)).SetMeshName(PlainText("FEMatchResultTrophy01"));
    }
}

// ---- Tallies and the panel --------------------------------------------------------------------

bool RoundEndScreenWithTally::BuildTallies()
{
    const TallyMan* pTallies = TallyMan::GetInstance();
    // False means "not yet": LogicalUpdate leaves m_bTalliesBuilt clear and tries again on its
    // next pass.
    if (!pTallies || !pTallies->ReadyForExtract()) return false;
    TallyInput in;
    in.uTeamCount = m_uTeamCount;
    in.bestTeam = [pTallies](uint32_t k, int32_t& v, uint32_t& m) { return pTallies->BestTeamForRoundStat(k, v, m); };
    in.bestGrub = [pTallies](uint32_t t, uint32_t k, int32_t& v, int32_t& g) {
        return pTallies->BestGrubInTeamForRoundStat(static_cast<int32_t>(t), k, v, g);
    };
    in.teamName = [](uint32_t t) { return MatchSpec::GetName(t); };
    // A negative grub index means the line names no grub. It has to be caught before the cast,
    // which would turn -1 into 4294967295.
    in.grubName = [](uint32_t t, int32_t g) { return g < 0 ? XString() : MatchSpec::GetGrubName(t, static_cast<uint32_t>(g)); };
    in.hasText = &HasText;
    // Credits are read in this one online kind, and only for teams with a valid gamer by input;
    // the other teams keep the entry's initial value.
    if (MatchSpec::GetIsNetworkGame() && OnlineKind() == kOnlineKind_Credits) {
        const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
        for (uint32_t t = 0; t < m_uTeamCount && pRound; ++t)
            if (const QelPlatform::Gamer gamer = UserMan::FindGamerByInput(t)) in.credits[t] = pRound->GetCredits(gamer.GetGamerCode());
    }
    m_Lists = BuildTallyLists(in);
    return true;
}

void RoundEndScreenWithTally::DrawPanel()
{
    if (!m_Screen) return;
    ShowPanelHeader();
    // The same choice as in Scroll: the line count that limits scrolling must come from the list
    // that is drawn.
    const std::vector<TallyLine>& lines = m_uPage < m_uTeamCount ? m_Lists.teams[m_uPage] : m_Lists.overall;
    const PanelLayout layout = LayoutPanel(m_Scroll.fPos, static_cast<uint32_t>(lines.size()), m_ButtonRest);
    for (uint32_t b = 0; b < kPanelButtons; ++b) {
        const PanelButton& button = layout.buttons[b];
        // The line index is read only for a visible button. A hidden one gets a null pointer,
        // which ShowPanelLine takes as the order to hide it.
        ShowPanelLine(b, button, button.bVisible ? &lines[button.uLine] : nullptr);
    }
    SetShown("ArrowUp", layout.bArrowUp);
    SetShown("ArrowDown", layout.bArrowDown);
    if (!layout.bArrowUp) MoveUsersOffArrow("ArrowUp", "ArrowDown");
    if (!layout.bArrowDown) MoveUsersOffArrow("ArrowDown", "ArrowUp");
}

void RoundEndScreenWithTally::ShowPanelHeader() const
{
    const Gui::Ref<Gui::TextItemImpl> header(Item("TextHeaderCentre"));
    if (!header) return;
    // One text item serves all pages, so both branches set text and colour; otherwise a team's
    // colours would remain when the user turns to the overall page.
    if (m_uPage < m_uTeamCount) {
        header.SetText(PlainText(MatchSpec::GetName(m_uPage)));
        header->SetColours(TeamTextColour(static_cast<int32_t>(m_uPage)), TeamOutlineColour(static_cast<int32_t>(m_uPage)));
        return;
    }
    header.SetTextId(HashOf("Gui.Results.Overall"));
    header->SetColour(Gui::Colour::FromValue(kRoundPageLayout));
}

void RoundEndScreenWithTally::ShowPanelLine(uint32_t uButton, const PanelButton& button, const TallyLine* pLine) const
{
    // A button the screen lacks was reported as it opened and is never drawn.
    if (!m_bButtonFound[uButton]) return;
    const Gui::Ref<Gui::BaseItemImpl> item = Item(kPanelButtonNames[uButton]);
    if (!pLine) {
        item->SetFlags(0, Gui::kBaseFlag_Shown);
        return;
    }
    item->SetFlags(Gui::kBaseFlag_Shown, 0);
    // The parent grid owns the position, so the move goes through it. The coordinates come from
    // the layout and already include the scroll offset.
    if (const Gui::Ref<Gui::GridItemImpl> parent(item.GetParent()); parent) parent.SetChildPosition(item, {button.x, button.y});
    if (item->IsKindOf(FeButtonItemImpl::g_TypeId)) static_cast<FeButtonItemImpl*>(item.Get())->SetFadeFactors(1.0f, button.fOpacity);

    const bool bTeamPage = m_uPage < m_uTeamCount;
    const std::string entryPath = std::string(kPanelButtonNames[uButton]) + ".StatEntry0";
    const Gui::Ref<Gui::TextItemImpl> entry(Item(entryPath.c_str()));
    entry.SetText(LineText(*pLine));
    // On a team page all lines take that team's colours. On the overall page each line brings its
    // own team, and a negative one falls back to the colours for no team.
    const int32_t nColours = bTeamPage ? static_cast<int32_t>(m_uPage) : pLine->nTeam;
    if (entry) entry->SetColours(TeamTextColour(nColours), TeamOutlineColour(nColours));

    const std::string valuePath = std::string(kPanelButtonNames[uButton]) + ".Value0";
    // The value column belongs to the overall page. It is hidden explicitly because the same
    // button may have shown a value on the page before.
    const bool bValue = !bTeamPage && !pLine->valueText.IsEmpty();
    SetShown(valuePath.c_str(), bValue);
    if (!bValue) return;
    const Gui::Ref<Gui::TextItemImpl> value(Item(valuePath.c_str()));
    value.SetText(PlainText(pLine->valueText));
    if (value) value->SetColour(TeamTextColour(nColours));
}

void RoundEndScreenWithTally::MoveUsersOffArrow(const char* pszHidden, const char* pszOther) const
{
    const Gui::Ref<Gui::BaseItemImpl> hidden = Item(pszHidden);
    const Gui::Ref<Gui::BaseItemImpl> other = Item(pszOther);
    if (!hidden || !other) return;
    // Each GUI user has a focus of their own, so all are checked, and those who are elsewhere on
    // the screen keep their place.
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u)
        if (Gui::CoreImpl::GetFocusItem(u).Get() == hidden.Get()) Gui::CoreImpl::SetFocus(u, other.Get());
}

void RoundEndScreenWithTally::FillNavigation()
{
    struct Links
    {
        const char* pszItem;
        std::vector<const char*> up, down, left, right;
    };
    // Each row gives an item and its neighbours up, down, left and right. The lists name more than
    // the nearest neighbour because ShowRow can hide player rows and SetUpRetry can hide Retry.
    const Links table[] = {
        {"PlayerName1", {"Continue"}, {"PlayerName2", "PlayerName3", "Retry", "Continue"}, {"ArrowRight"}, {}},
        {"PlayerName2", {"PlayerName1"}, {"PlayerName3", "Retry", "Continue"}, {"ArrowRight"}, {}},
        {"PlayerName3", {"PlayerName2", "PlayerName1"}, {"PlayerName4", "Retry", "Continue"}, {"ArrowRight"}, {}},
        {"PlayerName4", {"PlayerName3"}, {"Retry", "Continue"}, {"ArrowRight"}, {}},
        {"Retry", {"PlayerName4", "PlayerName3", "PlayerName2"}, {"Continue"}, {"ArrowRight", "PlayerName1"}, {}},
        {"Continue", {"Retry", "PlayerName4", "PlayerName3", "PlayerName2", "PlayerName1"}, {}, {"ArrowRight"}, {}},
        {"ArrowLeft", {}, {"ArrowUp", "ArrowDown"}, {}, {"ArrowRight"}},
        {"ArrowRight", {}, {"ArrowUp", "ArrowDown"}, {"ArrowLeft"}, {"PlayerName1"}},
        {"ArrowUp", {"ArrowLeft", "ArrowRight"}, {"ArrowDown"}, {}, {"PlayerName1"}},
        {"ArrowDown", {"ArrowUp", "ArrowLeft", "ArrowRight"}, {}, {}, {"Continue"}},
    };
    // Clearing first lets the table be filled again without doubling its links. It takes effect on
    // the screen when LogicalUpdate passes it to FeSetupNavigation.
    m_NavTable.Clear();
    for (const Links& links : table) {
        const uint32_t uItem = HashOf(links.pszItem);
        m_NavTable.FindOrAdd(uItem);
        for (const char* psz : links.up) m_NavTable.AddUp(uItem, HashOf(psz));
        for (const char* psz : links.down) m_NavTable.AddDown(uItem, HashOf(psz));
        for (const char* psz : links.left) m_NavTable.AddLeft(uItem, HashOf(psz));
        for (const char* psz : links.right) m_NavTable.AddRight(uItem, HashOf(psz));
    }
}

void RoundEndScreenWithTally::TurnPage(bool bForward)
{
    std::array<uint32_t, kMaxTeams> colours{};
    for (uint32_t t = 0; t < m_uTeamCount; ++t) colours[t] = MatchSpec::GetColourIndex(t);
    // The qualified name reaches the free function that this method would otherwise hide. It picks
    // the new page from the team count, and gets the mission flag and colours along with it.
    m_uPage = RoundResults::TurnPage(m_uPage, m_uTeamCount, bForward, m_bMissionScreen, colours);
    FePlaySoundCue(kFeCue_HighlightShift);
    // Each page has its own number of lines, so a position kept from a long list could lie past
    // the end of a shorter one.
    m_Scroll = PanelScroll();
    DrawPanel();
}

void RoundEndScreenWithTally::Scroll(bool bDown)
{
    const std::vector<TallyLine>& lines = m_uPage < m_uTeamCount ? m_Lists.teams[m_uPage] : m_Lists.overall;
    const bool bMoved = bDown ? ScrollDown(m_Scroll, static_cast<uint32_t>(lines.size())) : ScrollUp(m_Scroll);
    // At the end of the list nothing moves, so there is no sound, no redraw and no pump.
    if (!bMoved) return;
    FePlaySoundCue(kFeCue_HighlightShift);
    DrawPanel();
    // The first pump starts the animation and StepScroll queues the following ones. The flag test
    // prevents a second pump when the user scrolls again during the movement.
    if (m_ScrollPump && !m_ScrollPump.AreAnyFlags(Gui::kBaseFlag_PumpPending)) m_ScrollPump.QueuePump();
}

void RoundEndScreenWithTally::StepScroll()
{
    const bool bMoving = RoundResults::StepScroll(m_Scroll);
    if (bMoving && m_ScrollPump && !m_ScrollPump.AreAnyFlags(Gui::kBaseFlag_PumpPending)) m_ScrollPump.QueuePump();
    // Drawn also when the movement has just ended, so that the panel comes to rest on the final
    // position and not one step before it.
    DrawPanel();
}

// ---- Events -----------------------------------------------------------------------------------

bool RoundEndScreenWithTally::OnScreenEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The handler is a static function, so the object is recovered from the address that
    // CreateScreen stored as handler data.
    auto* pScreen = pItem ? reinterpret_cast<RoundEndScreenWithTally*>(pItem->GetHandlerData()) : nullptr;
    return pScreen && pEvent && pScreen->OnEvent(pEvent);
}

bool RoundEndScreenWithTally::OnScrollPump(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pScreen = pItem ? reinterpret_cast<RoundEndScreenWithTally*>(pItem->GetHandlerData()) : nullptr;
    if (!pScreen || !pEvent || pEvent->GetKind() != Gui::kEvent_Pump) return false;
    pScreen->StepScroll();
    return true;
}

bool RoundEndScreenWithTally::OnEvent(Gui::BaseEventImpl* pEvent)
{
    switch (pEvent->GetKind()) {
        case Gui::kEvent_Pump:
            // A step may replace m_pfnPending while it runs; the new step is then called by the
            // next pump, not by this one.
            if (m_pfnPending) (this->*m_pfnPending)();
            return false;
        case Gui::kEvent_KillFinal: {
            // The notice carries the screen item, so it is sent before the reference is dropped.
            // Clearing the pending step ends the online chain wherever it stood.
            Gui::ItemEventImpl hidden(kEvent_ScreenHidden, m_Screen.Get());
            Gui::ChatImpl::Send(HashOf("ScreenManagement"), &hidden);
            m_Screen = Gui::Ref<Gui::GridItemImpl>();
            m_pfnPending = nullptr;
            SetSignal(kSignal_Dead);
            return true;
        }
        case Gui::kEvent_Kill:
            // Popped only while it is on top, since another screen, such as the leaderboards, may
            // have been opened over it.
            if (m_Screen && FeGetTopScreenId() == m_Screen.GetId()) FePopTopScreen(m_Screen.GetId());
            return false;
        // Back leaves at once, whereas Continue shows outstanding crew points first.
        case InGameMenu::kEvent_Back: QueueScreenKill(); return true;
        case InGameMenu::kEvent_ButtonPressed: {
            if (!pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return false;
            return OnActivated(static_cast<Gui::ItemEventImpl*>(pEvent)->GetItem(), UserOf(pEvent));
        }
        case Gui::kEvent_InputPressed: {
            if (!pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
            const auto uChannel = static_cast<uint32_t>(static_cast<Gui::InputEventImpl*>(pEvent)->GetChannel());
            // The mouse zoom channels do nothing here but still answer true like the scroll
            // channels; other channels answer false and are left to others.
            if (uChannel == InputSystem::FindChannel("NavigateScrollUp")) Scroll(false);
            else if (uChannel == InputSystem::FindChannel("NavigateScrollDown")) Scroll(true);
            else if (uChannel != InputSystem::FindChannel("CameraMouseZoomIn") && uChannel != InputSystem::FindChannel("CameraMouseZoomOut"))
                return false;
            return true;
        }
        default: return false;
    }
}

bool RoundEndScreenWithTally::OnActivated(const Gui::BaseItemImpl* pItem, int32_t nUser)
{
    const uint32_t uId = pItem ? pItem->GetId() : 0;
    if (uId == HashOf("Continue")) {
        // When there are points to show, this press opens their dialog instead of closing the
        // screen. WaitForCrewResult closes the screen once the dialog has been answered.
        if (WantsCrewResult()) ShowCrewResult();
        else QueueScreenKill();
    }
    else if (uId == HashOf("Retry")) Retry();
    else if (uId == HashOf("ArrowLeft")) TurnPage(false);
    else if (uId == HashOf("ArrowRight")) TurnPage(true);
    else if (uId == HashOf("ArrowUp")) Scroll(false);
    else if (uId == HashOf("ArrowDown")) Scroll(true);
    else if (uId == HashOf("LeaderButton")) {
        // The mission's board is a campaign board. Not consumed: the screen change carries on from here.
        ScreenLeaderboardsHandler::SetCategory(ScreenLeaderboardsHandler::kCategory_Campaign);
        FeGoToScreen(HashOf("ScreenLeaderboardsALT"), 0.3f, static_cast<uint32_t>(std::max(nUser, 0)));
        return false;
    } else {
        // The names count from 1 and the rows from 0, so PlayerName3 asks for the details of row
        // 2.
        for (uint32_t k = 1; k <= kMaxTeams; ++k) {
            char name[24];
            std::snprintf(name, sizeof(name), "PlayerName%u", k);
            if (uId != HashOf(name)) continue;
            ShowGamerDetails(k - 1, nUser);
            return true;
        }
        return false;
    }
    return true;
}

void RoundEndScreenWithTally::Retry()
{
    if (BaseMatchStats* pMatch = BaseMatchStats::GetInstance()) {
        // Exactly one of the two flags ends up set: B for a retry from the checkpoint, A for any
        // other retry. This screen only records the choice and closes.
        pMatch->SetScreenFlagB(m_bCheckpointRetry ? 1 : 0);
        pMatch->SetScreenFlagA(m_bCheckpointRetry ? 0 : 1);
    }
    QueueScreenKill();
}

// ---- The online results chain -------------------------------------------------------------------
// Each step runs on the screen's pump and queues the next pump before it returns, so the chain
// moves a step a frame and nothing waits inside one. The web services are the game's
// IOnlineResults; the gamer details go to the platform as a request page.

namespace {

constexpr uint32_t kOnlineKind_League = 3;

QelPtr<IOnlineResults> FindResults()
{
    // Each step looks the service up again and checks the result, so the chain ends quietly if the
    // service is not there any more.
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
    // Remote gamers are tried first, then the gamer who plays the user's team on this machine. A
    // user without a team yields an empty gamer, which callers have to test for.
    if (const QelPlatform::Gamer rival = UserMan::GuiUserToRival(nGuiUser)) return rival;
    const int32_t nTeam = UserMan::GuiUserToTeam(nGuiUser);
    return nTeam >= 0 ? UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam)) : QelPlatform::Gamer();
}

// The dialog takes its texts by key.
Gui::Text ResultsKey(const char* pszKey)
{
    Gui::Text text;
    text.FromString(pszKey);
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
        // Without a service or a gamer nothing later in the chain can work. It stops here, and the
        // screen stays usable without an online result.
        m_pfnPending = nullptr;
        return;
    }
    // Queued ahead of the state checks, so the early returns below poll again on the next pump.
    QueueScreenPump();
    const uint32_t uState = pResults->GetLoginState(gamer);
    if (uState == IOnlineResults::kLogin_LoggingIn) return;
    if (uState != IOnlineResults::kLogin_LoggedIn) {
        // Reached in any state other than under way or logged in, so a login that falls back to
        // such a state is asked for again.
        pResults->LogIn(gamer);
        return;
    }
    // Counted once per screen, because AfterLogin replaces this step in the same call.
    if (m_bCrewMatch) NoteCrewResult();
    AfterLogin();
}

// 2. The crew match's metric: a win or a loss of a lone team or of a team of several, in the
// league or among friends.
void RoundEndScreenWithTally::NoteCrewResult()
{
    const int32_t nTeam = UserMan::GuiUserToTeam(static_cast<int32_t>(m_uGuiUser));
    // A user without a team gets an alliance number that fails the range test below, which gives a
    // team count of 0.
    const uint32_t uAlliance = nTeam >= 0 ? MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) : ~0u;
    const uint32_t uAllianceTeams = uAlliance < MatchSpec::GetNumAlliances() ? MatchSpec::GetNumAllianceTeams(uAlliance) : 0;
    m_LeaderboardGroup = RoundResults::CrewGroupName(uAllianceTeams);
    // The team test matters when nobody won: the missing alliance ~0u casts to -1, which would
    // equal a winning alliance of -1 and count as a win.
    m_MetricName = RoundResults::CrewMetricName(FeOnlineCache::GetGameType(),
                                                nTeam >= 0 && static_cast<int32_t>(uAlliance) == m_nWinningAlliance);
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Count(LocalGamer().GetGamerCode(), m_MetricName.CStr(), m_LeaderboardGroup.CStr());
}

void RoundEndScreenWithTally::AfterLogin()
{
    // The master reports before it queries. Other machines in a league go straight to the query,
    // which repeats until the battle is decided; outside the league they have nothing left to do.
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
    // An empty body means it has not been built yet. Keeping it makes each repeated call pass
    // identical content until the post is finished.
    if (m_EndBattleBody.empty()) {
        std::vector<uint64_t> winners;
        // Without a winning alliance the loop does not run and the list of winners stays empty.
        for (uint32_t t = 0; m_nWinningAlliance >= 0 && t < MatchSpec::GetNumTeams(); ++t)
            if (static_cast<int32_t>(MatchSpec::GetAllianceOfTeam(t)) == m_nWinningAlliance) winners.push_back(TeamGamer(t).GetGamerCode());
        // The crew named in the report is that of the team in the top row, or 0 when that row is
        // empty.
        const int32_t nRowOne = m_Order.rows[0];
        const uint64_t uCrew = nRowOne >= 0 ? TeamGamer(static_cast<uint32_t>(nRowOne)).GetCrewId() : 0;
        m_EndBattleBody = RoundResults::BattleReportBody(m_bCrewMatch, m_nWinningAlliance >= 0, uCrew, winners);
    }
    const int32_t nResult = pResults->EndBattle(LocalGamer(), BattleText().CStr(), m_EndBattleBody);
    if (nResult == IOnlineResults::kPost_Failed || nResult == IOnlineResults::kPost_Refused) {
        // A failed report also ends the chain for the league, so no points are queried. Outside
        // the league the failure passes without a message.
        if (IsLeagueMatch()) ShowServerError();
        m_EndBattleBody.clear();
        m_pfnPending = nullptr;
        return;
    }
    // Any other result means the post is still in flight: the step stays current and the pump
    // queued above calls it again.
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
    // The pump is already queued, so the step keeps ticking through the waiting time without
    // calling the service.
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
    // False means the battle is undecided. Without the call to forget it, the next query could be
    // answered from the same cached data.
    if (!RoundResults::ReadCrewBattle(winningCrew.c_str(), pointsAwarded.c_str(), gamer.GetCrewId(), nPoints)) {
        pResults->ForgetCrewBattle(gamer, BattleText().CStr());
        m_uNextCrewQuery = Now() + kCrewQueryRetryMilliseconds;
        return;
    }
    // Storing the points opens nothing by itself; Continue or the close time brings up the dialog
    // through ShowCrewResult.
    m_iCrewPoints = nPoints;
    m_pfnPending = nullptr;
}

// 5. The crew's points, shown to the screen's user; the screen closes with the dialog or 5 s
// later, whichever comes first.
void RoundEndScreenWithTally::ShowCrewResult()
{
    const bool bPoints = m_iCrewPoints >= 1;
    const char* pszBody = bPoints ? "Gui.Crews.CrewMatch.Results.Success.Body" : "Gui.Crews.CrewMatch.Results.Fail.Body";
    m_Dialog.Show(FeGetGuiRootGrid(), 1u << m_uGuiUser, ResultsKey("Gui.Crews.CrewMatch.Results.Header"), ResultsKey(pszBody),
                  ResultsKey("Gui.Common.Okay"), Gui::Text(), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    // The number goes in after Show, because the replacement is made on the Body item of the
    // dialog's own screen. With 25 points the token POINTS becomes "25". The buffer of 16 holds
    // any 32-bit number with its sign and terminator.
    if (bPoints) {
        char points[16];
        std::snprintf(points, sizeof(points), "%d", m_iCrewPoints);
        Gui::Ref<Gui::FlowItemImpl>(m_Dialog.GetScreen().FindPath("Body")).SetTextId(HashOf(pszBody), "POINTS", points);
    }
    m_uCloseTime = Now() + kCrewResultMilliseconds;
    m_bCrewResultShown = true;
    // The query left the pending step null, so the chain is started again here to watch the
    // dialog.
    m_pfnPending = &RoundEndScreenWithTally::WaitForCrewResult;
    QueueScreenPump();
}

void RoundEndScreenWithTally::WaitForCrewResult()
{
    QueueScreenPump();
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) return;
    // Cleared before the kill is queued, so that pumps still to come do not ask for it again.
    m_pfnPending = nullptr;
    QueueScreenKill();
}

// 6.
void RoundEndScreenWithTally::ShowServerError()
{
    // The pending step is left as it is; the callers end the chain themselves, and the results
    // screen stays open under the message.
    m_Dialog.Show(FeGetGuiRootGrid(), 1u << m_uGuiUser, ResultsKey("Gui.Server.Error.Title"),
                  ResultsKey("Gui.Server.AccessError.Body"), ResultsKey("Gui.Common.Okay"), Gui::Text(), Gui::Text(), true,
                  FeStandardDialog::kHighlight_Default);
}

// 7. A player row's gamer details, for the user who chose it: a person's team only, asked of the
// platform without waiting for its answer.
void RoundEndScreenWithTally::ShowGamerDetails(uint32_t uRow, int32_t nUser) const
{
    if (!MatchSpec::GetIsNetworkGame()) return;
    // The row comes from an item name, so it is checked against the size of the order before use;
    // a row outside it is treated like an empty one.
    const int32_t nTeam = uRow < m_Order.rows.size() ? m_Order.rows[uRow] : -1;
    if (nTeam < 0) {
        QelAssertFailed(__FILE__, __LINE__, "Team != ~0u");
        return;
    }
    const auto uTeam = static_cast<uint32_t>(nTeam);
    // A team with an AI name has no gamer behind it, so there are no details to ask for.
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
