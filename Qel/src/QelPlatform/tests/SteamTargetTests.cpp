// The Steam target over the local stand-in, driven as the worker drives it: requests handed to
// the target, its answers taken from the switch's pipe to the game.

#include "SteamTargetTestSupport.h"

#include "QelPlatform/Bridge.h"
#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Portal.h"
#include "QelPlatform/Targ/Mswin/Steam/OnlineSteam.h"
#include "QelPlatform/Targ/Mswin/Steam/TargetSteam.h"
#include "QelPlatform/Targ/Mswin/SwitchMsWin.h"

#include "port/steam/Backend.h"
#include "port/steam/LocalBackend.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::ReportsOf;

// Adds nothing to the shared fixture; it only gives the tests here a suite name of their own.
class SteamTargetTest : public PlatformTest::SteamTargetFixture
{
};

using PlatformTest::kPlayerId;
using PlatformTest::SteamSettings;

// Overlay names are accepted in any letter case, quoted or not. A missing or unknown name is
// reported, but the bridge still opens and logs the player in, so a bad setting does not keep the
// player out.
TEST_F(SteamTargetTest, OpeningTheBridgeLogsThePlayerInAndSetsTheOverlayCorner)
{
    struct Case
    {
        const char* pszOverlay;
        int nPosition;
        bool bReported;
    };
    const Case aCases[] = {
        {"overlay = \"Bottom_Left\";", k_EPositionBottomLeft, false},
        {"overlay = top_right;", k_EPositionTopRight, false},
        {"", port::steam::LocalBackend::kNoOverlayPosition, true},
        {"overlay = middle;", port::steam::LocalBackend::kNoOverlayPosition, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszOverlay);
        // A client outlives the target that started it, so the one from the previous case is
        // stopped here and the new target starts it afresh.
        m_Backend.Stop();
        m_Backend.SetOverlayNotificationPosition(static_cast<ENotificationPosition>(c.nPosition));
        Make(c.pszOverlay);
        ASSERT_TRUE(Online().IsSteamRunning());

        // Capturing begins after the target is made, so bReported speaks only of what the open
        // request raises.
        const QelAssertCapture capture;
        EXPECT_TRUE(Deliver("BridgeOpenReq"));
        EXPECT_EQ(m_Backend.GetOverlayPosition(), c.nPosition);
        const bool bReported = !ReportsOf(capture).empty();
        EXPECT_EQ(bReported, c.bReported);
        if (bReported) {
            // Only the first report's condition is pinned down; the case does not limit how many
            // follow.
            EXPECT_EQ(ReportsOf(capture)[0].first, "XSUCCEEDED(Qelres)");
        }

        const std::vector<Handle<DataPageImpl>> answers = Answers();
        // The login comes ahead of the acknowledgement, and the indices 0 and 1 used below rely on
        // that order. ASSERT stops the test here if a page is missing, before either is read.
        ASSERT_EQ(KindsOf(answers), (std::vector<uint32_t>{CodeOf("BridgeInsertLogin"), CodeOf("BridgeOpenAck")}));
        EXPECT_EQ(Text(answers[0], "LoginName"), "Sandy");
        EXPECT_EQ(Field<uint64_t>(answers[0], "LoginCode"), kPlayerId);
        EXPECT_EQ(Field<uint32_t>(answers[1], "Result"), kResult_Running);
        EXPECT_EQ(Online().GetRivalId(), kPlayerId);
        EXPECT_TRUE(Online().GetMatchDataBuffer());
    }
}

TEST_F(SteamTargetTest, WithoutAClientTheBridgeIsRefusedWithADialogUntilANewTargetFindsOne)
{
    // Has to come before Make, because the target looks for the client while it is being made and
    // not when a request arrives.
    m_Backend.SetClientRunning(false);
    Make();
    EXPECT_FALSE(Online().IsSteamRunning());
    EXPECT_TRUE(Deliver("BridgeOpenReq"));
    std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(KindsOf(answers), std::vector<uint32_t>{CodeOf("BridgeOpenAck")});
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), 0x0700002Eu);
    // The refusal carries a whole dialog page inside its acknowledgement. Its title comes from the
    // SteamNotRunning entry in the fixture's settings.
    const Handle<DataPageImpl> dialog = Field<Handle<DataPageImpl>>(answers[0], "Dialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(dialog, "TitleIdent"), "T.Steam");

    // A client that starts later is not seen by this target: nothing starts Steam again here.
    m_Backend.SetClientRunning(true);
    EXPECT_TRUE(Deliver("BridgeOpenReq"));
    EXPECT_EQ(Field<uint32_t>(Answers().at(0), "Result"), 0x0700002Eu);

    // A recovery makes a new target, which finds the client.
    Make();
    EXPECT_TRUE(Online().IsSteamRunning());
    EXPECT_TRUE(Deliver("BridgeOpenReq"));
    // Index 1 and not 0: an accepted open posts the login first, while the refusals above posted
    // nothing but the acknowledgement.
    EXPECT_EQ(Field<uint32_t>(Answers().at(1), "Result"), kResult_Running);
}

TEST_F(SteamTargetTest, OnlyClosingTheBridgeShutsTheClientDownAndAClosedBridgeCannotReopen)
{
    Make();
    m_Target.Release();
    EXPECT_TRUE(m_Backend.IsStarted()) << "the target's end leaves the client running";

    // The client is still started from the first target, and a second target over it opens the
    // bridge as usual.
    Make();
    EXPECT_TRUE(Deliver("BridgeOpenReq"));
    EXPECT_TRUE(Deliver("BridgeKillReq"));
    EXPECT_FALSE(m_Backend.IsStarted());
    EXPECT_TRUE(Deliver("BridgeOpenReq"));
    const std::vector<Handle<DataPageImpl>> answers = Answers();
    // Four pages in order: the login and the acknowledgement of the first open, the kill's
    // acknowledgement, and the refusal of the second open. A reopen that worked would have posted
    // another login and made it five.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[2]->GetFormCode(), CodeOf("BridgeKillAck"));
    EXPECT_EQ(Field<uint32_t>(answers[2], "Result"), kResult_Success);
    EXPECT_EQ(Field<uint32_t>(answers[3], "Result"), kResult_Steam_ClientNotRunning);
}

TEST_F(SteamTargetTest, OpeningThePortalInsertsAGamerAndAPadBindingPerLogin)
{
    Make();
    struct Case
    {
        // The second case's codes use the upper 32 bits as well. Cut down to 32 bits,
        // 0xFFFFFFFF00000001 would come back as 1 and fail the comparison.
        std::vector<uint64_t> logins;
        std::vector<uint32_t> kinds;
    };
    const uint32_t uGamer = CodeOf("PortalInsertGamer"), uPad = CodeOf("PadBinding"), uAck = CodeOf("PortalOpenAck");
    // An empty login list still gets its acknowledgement. Otherwise the pages are a gamer and a
    // pad binding per login and one acknowledgement at the end, so two logins give 2 * 2 + 1 = 5.
    const Case aCases[] = {
        {{}, {uAck}},
        {{kPlayerId, 0xFFFFFFFF00000001ull}, {uGamer, uPad, uGamer, uPad, uAck}},
    };
    for (const Case& c : aCases) {
        EXPECT_TRUE(Deliver("PortalOpenReq", [&](DataPageImpl& page) {
            PageVector logins;
            for (const uint64_t uCode : c.logins) logins.PushBack(Login(m_Dict, uCode, "Name"));
            // The docket functions take a handle, so the borrowed page is wrapped in a temporary
            // one. Deliver holds its own handle meanwhile, which keeps the page alive when the
            // temporary goes.
            Docket::Write(Handle<DataPageImpl>(&page), "LoginList", logins);
        }));
        const std::vector<Handle<DataPageImpl>> answers = Answers();
        ASSERT_EQ(KindsOf(answers), c.kinds);
        for (size_t i = 0; i < c.logins.size(); ++i) {
            // Login i has its gamer at 2 * i with the pad binding right behind it: login 1 is read
            // from pages 2 and 3, and page 4 is the acknowledgement.
            const Handle<DataPageImpl>& gamer = answers[2 * i];
            const Handle<DataPageImpl>& pad = answers[2 * i + 1];
            EXPECT_EQ(Field<uint32_t>(gamer, "Result"), kResult_Running);
            EXPECT_EQ(Field<uint64_t>(gamer, "GamerCode"), c.logins[i]) << "all 64 bits";
            EXPECT_EQ(Field<uint64_t>(gamer, "LoginCode"), c.logins[i]);
            EXPECT_EQ(Text(gamer, "GamerName"), "Name");
            const Handle<DataPageImpl> data = Field<Handle<DataPageImpl>>(gamer, "TargetGamerData");
            ASSERT_TRUE(data);
            EXPECT_EQ(data->GetFormCode(), CodeOf("TargetGamerData"));
            EXPECT_EQ(Field<uint64_t>(pad, "GamerCode"), c.logins[i]);
            EXPECT_EQ(Text(pad, "Operation"), "Insert");
            EXPECT_EQ(Field<int32_t>(pad, "PadIndex"), -1);
        }
        EXPECT_EQ(Field<uint32_t>(answers.back(), "Result"), kResult_Running);
    }
}

TEST_F(SteamTargetTest, AccessChecksNeedTheLogOnAndEveryTextPasses)
{
    Make();
    struct Case
    {
        const char* pszKind;
        bool bLoggedOn;
        QelResult Result;
    };
    const Case aCases[] = {
        {"PortalOnlineAccessReq", true, kResult_Success},
        {"PortalOnlineMultiAccessReq", true, kResult_Success},
        {"PortalOnlineAccessReq", false, kResult_Failure},
        {"PortalOnlineMultiAccessReq", false, kResult_Failure},
    };
    // Raised before each request, so the cases use 41 to 44. An answer carrying the number of an
    // earlier request would be caught.
    uint32_t uGophid = 40;
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::string(c.pszKind) + (c.bLoggedOn ? " logged on" : " logged off"));
        m_Backend.SetLoggedOn(c.bLoggedOn);
        ++uGophid;
        EXPECT_TRUE(Deliver(c.pszKind, [&](DataPageImpl& page) { page.Set("Gophid", uGophid); }));
        const std::vector<Handle<DataPageImpl>> answers = Answers();
        // Logged off, a dialog page comes ahead of the answer. That is why the answer is read with
        // back() below, which fits both cases.
        ASSERT_EQ(answers.size(), c.bLoggedOn ? 1u : 2u);
        if (!c.bLoggedOn) {
            EXPECT_EQ(Text(answers[0], "TitleIdent"), "T.Steam");
        }
        EXPECT_EQ(answers.back()->GetFormCode(), CodeOf("GopherAnswer"));
        EXPECT_EQ(Field<uint32_t>(answers.back(), "Gophid"), uGophid);
        EXPECT_EQ(Field<uint32_t>(answers.back(), "Result"), c.Result);
    }

    // The last access case left the backend logged off, so this also shows that the text check
    // does not depend on the log-on.
    EXPECT_TRUE(Deliver("PortalTextVerify", [&](DataPageImpl& page) {
        page.Set("Gophid", uint32_t{77});
        PageVector texts;
        for (const char* pszText : {"Rude", "Nice"}) {
            Handle<DataPageImpl> text = m_Dict->CreatePage("TextVerify");
            text->Set("Text", XString(pszText));
            // Starts as false, so a true value read back below can only have been set on the way
            // through the target.
            text->Set("Pass", false);
            texts.PushBack(text);
        }
        Docket::Write(Handle<DataPageImpl>(&page), "TextList", texts);
    }));
    const std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Gophid"), 77u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Success);
    PageVector texts;
    ASSERT_TRUE(Docket::Read(answers[0], "Answer", texts));
    ASSERT_EQ(texts.GetTailSize(), 2u);
    for (uint32_t i = 0; i < texts.GetTailSize(); ++i) EXPECT_TRUE(Field<bool>(texts.At(i), "Pass"));
}

TEST_F(SteamTargetTest, TheDispatchConsumesItsRowsAndPassesTheRestOn)
{
    Make();
    struct Case
    {
        const char* pszKind;
        bool bConsumed;
        // Null when the request must post nothing. The loop then expects an empty answer list and
        // does not look at Result.
        const char* pszAnswer;
        QelResult Result;
    };
    // The rows run in this order on one target, with no bridge or portal opened first.
    // PortalKillReq is acknowledged with success all the same, so a kill needs no earlier open.
    const Case aCases[] = {
        {"PortalKillReq", true, "PortalKillAck", kResult_Success},
        {"UmpireOpenReq", true, "UmpireOpenAck", kResult_Running},
        {"UmpireKillReq", true, "UmpireKillAck", kResult_Success},
        {"UmpireEnterPlay", true, nullptr, kResult_Success},
        {"PortalSetOnlinePresence", true, nullptr, kResult_Success},
        // The system part's.
        {"TargetUpdateInvolved", true, nullptr, kResult_Success},
        // Handled by parts this target does not have yet, or by none: on to the others.
        {"DialogAck", false, nullptr, kResult_Success},
        {"FinderDiscoverReq", false, nullptr, kResult_Success},
        {"RankedDiscoverReq", false, nullptr, kResult_Success},
        // The leaderboards': a read without a filter is refused at once.
        {"PortalReadLeaderboard", true, "GopherAnswer", kResult_Failure},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszKind);
        EXPECT_EQ(Deliver(c.pszKind, [](DataPageImpl& page) { page.Set("PresenceMode", XString("Idle")); }),
                  c.bConsumed);
        const std::vector<Handle<DataPageImpl>> answers = Answers();
        ASSERT_EQ(answers.size(), c.pszAnswer ? 1u : 0u);
        if (!c.pszAnswer) continue;
        EXPECT_EQ(answers[0]->GetFormCode(), CodeOf(c.pszAnswer));
        EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), c.Result);
    }
}

TEST_F(SteamTargetTest, APresenceModeWithContextsMakesThePlayerJoinable)
{
    Make();
    // In the fixture's settings Idle has no contexts, Unknown is not listed at all, and Lobby has
    // one. Only a mode of the last sort may turn join readiness on.
    for (const char* pszMode : {"Idle", "Unknown"}) {
        Deliver("PortalSetOnlinePresence", [&](DataPageImpl& page) { page.Set("PresenceMode", XString(pszMode)); });
        EXPECT_FALSE(Online().IsJoinReady()) << pszMode;
    }
    Deliver("PortalSetOnlinePresence", [](DataPageImpl& page) { page.Set("PresenceMode", XString("Lobby")); });
    EXPECT_TRUE(Online().IsJoinReady());
    Deliver("PortalSetOnlinePresence", [](DataPageImpl& page) { page.Set("PresenceMode", XString("Idle")); });
    EXPECT_TRUE(Online().IsJoinReady()) << "never cleared";
}

TEST_F(SteamTargetTest, AClientShutdownStopsTheMatronAtTheNextPumpOnly)
{
    Make();
    m_Backend.Raise(SteamShutdown_t{});
    EXPECT_TRUE(Answers().empty()) << "delivered inside the pump only";
    // Delivers the shutdown raised above. The target turns it into a single stop page for the
    // matron, with the result checked below.
    m_Target->Pump();
    const std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(KindsOf(answers), std::vector<uint32_t>{CodeOf("MatronStopRst")});
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), 0x07000030u);

    // A target gone hears nothing more.
    m_Target.Release();
    m_Backend.Raise(SteamShutdown_t{});
    // Run by hand, as there is no target left to pump. A callback registration that had outlived
    // the target would show up here as a posted page.
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(Answers().empty());
}

// The whole road on the game thread: the matron's bridge opens the Steam target by name, logs the
// stand-in's player in, the portal brings that player online, and the bridge's end shuts the
// client down.
TEST(SteamPlatformTest, TheBridgeAndPortalBringTheStandInsPlayerOnline)
{
    // Declared first so that it is destroyed last, after the matron and the handles that work over
    // it.
    port::steam::LocalBackend backend(port::steam::LocalIdentity{kPlayerId, "Sandy"});
    port::steam::Backend* const pPrevious = port::steam::SetBackendForTests(&backend);
    const PlatformTest::DatumPools pools;
    PlatformTest::PlatformFileScope files;
    PlatformTest::PlatformFiles served;
    // The key Steam in the targets list is the name Bridge::Open asks for further down, so the two
    // have to agree.
    served.switcher = R"(SwitchMsWin { auto_bridge = true; targets { Steam = "QelPlatformscripts:/Recording.txt"; } })";
    served.target = SteamSettings("overlay = bottom_left;");
    files.Serve(served);

    const Handle<MatronImpl> matron = MatronImpl::Create();
    matron->SetFileName(PlatformTest::kAppletConfigName);
    matron->Start();
    const Bridge bridge = Bridge::Open(Matron(matron), "Steam");
    // The game side moves on when the matron is updated. Each wait therefore keeps updating it
    // until the condition holds, which gives the worker's answers a chance to be taken in.
    EXPECT_TRUE(PlatformTest::UpdateUntil(*matron, [&] { return bridge.GetResult() == kResult_Running; }));
    EXPECT_EQ(bridge.GetImpl()->GetState(), MethodImpl::kState_Running);
    ASSERT_EQ(bridge.GetLoginCount(), 1u);
    EXPECT_EQ(bridge.GetLogin(0).GetCode(), kPlayerId);
    EXPECT_EQ(std::string(bridge.GetLogin(0).GetName().CStr()), "Sandy");
    EXPECT_EQ(backend.GetOverlayPosition(), k_EPositionBottomLeft);

    // No logins are named here, yet the one login the bridge holds is the player who turns up as a
    // gamer.
    const Portal portal = Portal::Open(bridge, {});
    // The gamer is waited for ahead of the portal's own result because the target posts in that
    // order: the gamer and pad pages first, the portal's acknowledgement last.
    EXPECT_TRUE(PlatformTest::UpdateUntil(*matron, [&] { return portal.FindGamer(kPlayerId).IsValid(); }));
    EXPECT_TRUE(PlatformTest::UpdateUntil(*matron, [&] { return portal.GetResult() == kResult_Running; }));
    const Gamer gamer = portal.FindGamer(kPlayerId);
    EXPECT_EQ(gamer.GetResult(), kResult_Running);
    EXPECT_EQ(std::string(gamer.GetName().CStr()), "Sandy");

    // Killing the matron ends the bridge and the portal with it, and closing the bridge is what
    // shuts the client down. All of this takes further updates, so the results are checked once
    // the matron has finished.
    matron->Kill();
    EXPECT_TRUE(PlatformTest::UpdateUntil(*matron, [&] { return matron->TestState(MethodImpl::kState_Finished); }));
    EXPECT_EQ(bridge.GetResult(), kResult_Success);
    // Holds if the gamer was detached or merely lost its portal. IsAttached is tested first
    // because the portal is reached through the implementation, which a detached handle may not
    // have.
    EXPECT_FALSE(gamer.IsAttached() && gamer.GetImpl()->GetPortal()) << "its portal ended";
    EXPECT_FALSE(backend.IsStarted());
    // The current portal and the global bridge are kept outside this test and would outlast it.
    // They are dropped before the previous backend is put back, since the local one ends with this
    // function.
    Portal::ReleaseCurrent();
    Bridge::ReleaseGlobal();
    port::steam::SetBackendForTests(pPrevious);
}

}  // namespace
