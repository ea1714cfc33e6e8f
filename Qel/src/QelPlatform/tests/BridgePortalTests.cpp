// The bridge, the portal, their gamers and the awarders on the game thread, over a matron whose
// worker runs the recording target: what they send is what the target was handed, and the
// target's answers are posted to the game's pipe by the test.

#include "PortalTestSupport.h"

#include "QelPlatform/Bridge.h"
#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/PlatformEnums.h"
#include "QelPlatform/Portal.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::RecordingTarget;
using PlatformTest::ReportsOf;
using PlatformTest::TestClock;
using PlatformTest::UpdateUntil;

// Drives the bridge, portal, gamers and awarders through whole exchanges with the platform side
// and checks both directions. Each fixture test starts the matron, opens the bridge and, where
// needed, the portal, in that order, and then inserts gamers by login code. Outgoing traffic is
// judged by taking DeliveryCount and comparing the kinds recorded since; incoming traffic is
// posted with FromWorker or Answer. Change counts show whether a message altered a gamer or the
// portal.
class BridgePortalTest : public PlatformTest::PortalFixture
{
};

using PlatformTest::kLoginA;
using PlatformTest::kLoginB;

TEST_F(BridgePortalTest, TheBridgeOpensTheFirstTargetAndKeepsOneLoginPerCode)
{
    StartMatron();
    // The first login is listed twice and must be kept once, leaving two entries in the order of
    // their first appearance.
    OpenBridge({kLoginA, kLoginA, kLoginB});
    EXPECT_EQ(std::string(m_Bridge.GetName().CStr()), "Recording");
    EXPECT_EQ(m_Bridge.GetImpl()->GetState(), MethodImpl::kState_Running);
    ASSERT_EQ(m_Bridge.GetLoginCount(), 2u);
    EXPECT_EQ(m_Bridge.GetLogin(0).GetCode(), kLoginA);
    EXPECT_EQ(m_Bridge.GetLogin(1).GetCode(), kLoginB) << "all 64 bits of the code";

    // Code 7 belongs to no login, so removing it must leave the list alone; removing the first
    // real one then moves the second down to index 0.
    FromWorker("BridgeRemoveLogin", [](DataPageImpl& page) { page.Set("LoginCode", uint64_t{7}); });
    EXPECT_EQ(m_Bridge.GetLoginCount(), 2u);
    FromWorker("BridgeRemoveLogin", [](DataPageImpl& page) { page.Set("LoginCode", kLoginA); });
    ASSERT_EQ(m_Bridge.GetLoginCount(), 1u);
    EXPECT_EQ(m_Bridge.GetLogin(0).GetCode(), kLoginB);
}

TEST_F(BridgePortalTest, AnOrderlyStopFromTheTargetFinishesTheBridgeWithoutAKillRequest)
{
    StartMatron();
    OpenBridge();
    const size_t uBefore = DeliveryCount();
    // The stop arrives with no Kill before it, and the bridge must finish without sending anything
    // back, as the empty list of kinds confirms.
    Answer("BridgeStopRst", kResult_Success);
    EXPECT_TRUE(UpdateUntil(*m_Matron, [&] { return m_Bridge.GetImpl()->TestState(MethodImpl::kState_Finished); }));
    EXPECT_EQ(m_Bridge.GetResult(), kResult_Success);
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
}

TEST_F(BridgePortalTest, ThePortalAsksForTheBridgesLoginsOrTheGivenOnes)
{
    struct Case
    {
        bool bAutoPortal;
        bool bGiveOne;
        std::vector<uint64_t> sent;
    };
    // With auto portal on and nothing given, the request carries the bridge's two logins. With it
    // off, only what the caller gives is sent, so giving nothing sends an empty list.
    const Case aCases[] = {
        {true, false, {kLoginA, kLoginB}},
        {false, true, {kLoginB}},
        {false, false, {}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.bAutoPortal ? "auto portal" : c.bGiveOne ? "one given" : "none given");
        // Every case needs its own target options, so whatever the fixture or the previous case
        // has running is shut down before a new matron starts.
        Shutdown();
        const std::string options = std::string("auto_portal = ") + (c.bAutoPortal ? "true" : "false") +
                                    "; portal_return_to_title_on_logout = false; auto_confab = false;";
        StartMatron(options.c_str());
        OpenBridge();
        std::vector<Login> given;
        if (c.bGiveOne) given.push_back(m_Bridge.GetLogin(1));
        OpenPortal(given);
        PageVector sent;
        ASSERT_TRUE(Docket::Read(LastOf("PortalOpenReq"), "LoginList", sent));
        ASSERT_EQ(sent.GetTailSize(), c.sent.size());
        for (uint32_t i = 0; i < sent.GetTailSize(); ++i) {
            uint64_t uCode = 0;
            sent.At(i)->Get("LoginCode", uCode);
            EXPECT_EQ(uCode, c.sent[i]);
            EXPECT_EQ(sent.At(i)->GetFormCode(), CodeOf("PortalLoginData"));
        }
    }
}

TEST_F(BridgePortalTest, InsertingAGamerTellsTheTargetInOrderAndAnUnknownLoginMakesNone)
{
    StartMatron();
    OpenBridge();
    OpenPortal();
    // Change count 1 right after opening is the base; a gamer that joins adds one, and the failed
    // insertion below adds none.
    EXPECT_EQ(m_Portal.GetChangeCount(), 1u);

    size_t uBefore = DeliveryCount();
    const Gamer gamer = InsertGamer(kLoginB);
    ASSERT_TRUE(gamer);
    EXPECT_EQ(gamer.GetResult(), kResult_Running);
    EXPECT_EQ(gamer.GetLogin().GetCode(), kLoginB);
    EXPECT_EQ(m_Portal.GetChangeCount(), 2u);
    EXPECT_EQ(KindsFrom(uBefore), (std::vector<uint32_t>{CodeOf("TargetUpdateInvolved"), CodeOf("PortalSetOnlinePresence"),
                                                         CodeOf("PortalReadAchievements"), CodeOf("PartyMembersReq")}));
    // Starts at 99 so that the 0 compared next can only come from the page.
    uint32_t uInvolved = 99;
    LastOf("TargetUpdateInvolved")->Get("Involved", uInvolved);
    EXPECT_EQ(uInvolved, 0u);
    XString mode;
    LastOf("PortalSetOnlinePresence")->Get("PresenceMode", mode);
    EXPECT_EQ(std::string(mode.CStr()), "Idle");

    uBefore = DeliveryCount();
    // The failed insertion is announced on standard output, so the stream is captured around the
    // call and the exact text searched for.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(InsertGamer(12345));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("  ******  Despatch_InsertGamer    ERROR   \n"),
              std::string::npos);
    EXPECT_EQ(m_Portal.GetChangeCount(), 2u);
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
}

TEST_F(BridgePortalTest, AGamerKeepsItsFinalResultAndSendsNothingOnceDetached)
{
    StartMatron();
    OpenBridge();
    OpenPortal();
    const Gamer gamer = InsertGamer(kLoginA);
    ASSERT_TRUE(gamer);

    // An involvement already set, or one not set cleared, sends nothing and changes nothing.
    size_t uBefore = DeliveryCount();
    // Of the three calls that follow only the first changes the set: the second repeats it and the
    // third clears a flag that was not set. Hence one step in the count and one message.
    const uint32_t uCount = gamer.GetChangeCount();
    gamer.SetInvolved(kInvolvedType_OnlineMenus);
    gamer.SetInvolved(kInvolvedType_OnlineMenus);
    gamer.ClearInvolved(kInvolvedType_OnlineMatch);
    EXPECT_EQ(gamer.GetChangeCount(), uCount + 1);
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{CodeOf("TargetUpdateInvolved")});

    const auto Update = [&](QelResult Result) {
        FromWorker("PortalUpdateGamer", [&](DataPageImpl& page) {
            page.Set("Result", uint32_t{Result});
            page.Set("GamerCode", kLoginA);
            page.Set("GamerName", XString("Renamed"));
        });
    };
    // The logout result is final: the Running that follows must not replace it or attach the gamer
    // again.
    Update(kResult_GamerLoggedOut);
    Update(kResult_Running);
    EXPECT_EQ(gamer.GetResult(), 0x04000012u);
    EXPECT_FALSE(gamer.IsAttached());
    EXPECT_EQ(std::string(gamer.GetName().CStr()), "Renamed");

    uBefore = DeliveryCount();
    EXPECT_FALSE(gamer.SetPresence("Lobby"));
    gamer.SetCrew(XString("Crew"), 9);
    gamer.SetInvolved(kInvolvedType_Active);
    gamer.GetAwarder().AddAward("Medal");
    // Awards go out during updates, so a few are run to give a wrongly queued one its chance to
    // show.
    for (int i = 0; i < 3; ++i) m_Matron->Update();
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
    EXPECT_EQ(gamer.GetCrewId(), 0u);
    EXPECT_TRUE(gamer.IsInvolved(kInvolvedType_Active)) << "the local set still changes";
}

TEST_F(BridgePortalTest, BansPartiesAndCapabilitiesFromTheTarget)
{
    StartMatron();
    OpenBridge();
    OpenPortal();
    const Gamer a = InsertGamer(kLoginA), b = InsertGamer(kLoginB);
    ASSERT_TRUE(a && b);

    struct BanCase
    {
        const char* pszKind;
        int32_t nBanType;
        bool bBanned;
        uint32_t uGamerCountRise, uPortalCountRise;
        bool bReported;
    };
    // The rises are differences from the counts taken just before each message, and the rows run
    // in order on the same gamer. Banning type 3 twice therefore raises the gamer's count only the
    // first time, though the portal's rises both times. Types 7 and 8 mark the edge: 7 is
    // accepted, 8 is reported and changes neither count.
    const BanCase aBans[] = {
        {"PortalInsertBan", 3, true, 1, 1, false},
        {"PortalInsertBan", 3, true, 0, 1, false},  // already banned
        {"PortalInsertBan", 7, true, 1, 1, false},
        {"PortalInsertBan", 8, false, 0, 0, true},  // no such type: ignored
        {"PortalInsertBan", -1, false, 0, 0, true},
        {"PortalRemoveBan", 3, false, 1, 1, false},
    };
    for (const BanCase& c : aBans) {
        SCOPED_TRACE(std::string(c.pszKind) + " " + std::to_string(c.nBanType));
        const uint32_t uGamerCount = a.GetChangeCount(), uPortalCount = m_Portal.GetChangeCount();
        const QelAssertCapture capture;
        FromWorker(c.pszKind, [&](DataPageImpl& page) {
            page.Set("GamerCode", kLoginA);
            page.Set("BanType", c.nBanType);
        });
        // IsBanned is asked with an unsigned type, where -1 would become 4294967295, so the
        // negative row is checked by its counts and report only.
        if (c.nBanType >= 0) {
            EXPECT_EQ(a.IsBanned(static_cast<uint32_t>(c.nBanType)), c.bBanned);
        }
        EXPECT_EQ(a.GetChangeCount(), uGamerCount + c.uGamerCountRise);
        EXPECT_EQ(m_Portal.GetChangeCount(), uPortalCount + c.uPortalCountRise);
        EXPECT_EQ(!ReportsOf(capture).empty(), c.bReported);
    }
    EXPECT_FALSE(a.IsBanned(8));
    EXPECT_FALSE(a.IsBanned(31));

    const auto Party = [&](const std::vector<uint64_t>& members) {
        FromWorker("PortalPartyMembers", [&](DataPageImpl& page) {
            PageVector list;
            for (const uint64_t uCode : members) {
                Handle<DataPageImpl> member = m_Matron->CreatePage("PortalRemoveGamer");
                member->Set("GamerCode", uCode);
                list.PushBack(member);
            }
            Docket::Write(Handle<DataPageImpl>(&page), "Members", list);
        });
    };
    const uint32_t uPortalCount = m_Portal.GetChangeCount();
    // No gamer was inserted for 77, yet it counts as a member: two entries make a party, and the
    // listed gamer is in it while the other is not.
    Party({kLoginA, 77});
    EXPECT_TRUE(a.IsInParty());
    EXPECT_FALSE(b.IsInParty());
    Party({kLoginA});  // a party of one is no party, the member's own flag included
    EXPECT_FALSE(a.IsInParty());
    EXPECT_EQ(m_Portal.GetChangeCount(), uPortalCount);

    // All 32 bits are sent, but of the three asked about only capabilities 0 and 1 may read as
    // set; 2 must come back false although its bit was sent.
    FromWorker("PortalSocialNetworkCaps", [](DataPageImpl& page) { page.Set("SocialNetworkCaps", 0xFFFFFFFFu); });
    EXPECT_TRUE(m_Portal.HasSocialNetworkCap(0));
    EXPECT_TRUE(m_Portal.HasSocialNetworkCap(1));
    EXPECT_FALSE(m_Portal.HasSocialNetworkCap(2));
    EXPECT_EQ(m_Portal.GetChangeCount(), uPortalCount);
}

TEST_F(BridgePortalTest, APortalThatEndsDetachesTheGamersItLists)
{
    StartMatron();
    OpenBridge();
    OpenPortal();
    const Gamer gamer = InsertGamer(kLoginA);
    // The gamer must point at its portal here, or the null check after the kill would prove
    // nothing.
    ASSERT_TRUE(gamer && gamer.GetImpl()->GetPortal());
    const uint32_t uCount = m_Portal.GetChangeCount();

    m_Portal.GetImpl()->Kill();
    // The acknowledgement is posted only once the kill request has reached the target, which keeps
    // the order of the exchange: request, answer, finished.
    ASSERT_TRUE(WaitForDelivery("PortalKillReq"));
    Answer("PortalKillAck", kResult_Success);
    EXPECT_TRUE(UpdateUntil(*m_Matron, [&] { return m_Portal.GetImpl()->TestState(MethodImpl::kState_Finished); }));
    EXPECT_EQ(m_Portal.GetResult(), kResult_Success);
    EXPECT_EQ(m_Portal.GetChangeCount(), uCount + 1);
    EXPECT_EQ(gamer.GetImpl()->GetPortal(), nullptr);

    // Held past its portal, the gamer sends nothing, even once the portal is gone.
    m_Portal.Release();
    Portal::ReleaseCurrent();
    const size_t uBefore = DeliveryCount();
    EXPECT_FALSE(gamer.SetPresence("Idle"));
    gamer.SetInvolved(kInvolvedType_OnlineMatch);
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
}

TEST_F(BridgePortalTest, AwardsAreSentOnceAndRefusedOnesRetriedBehindTheOthersAfterTheDelay)
{
    StartMatron();
    OpenBridge();
    OpenPortal();
    const Gamer gamer = InsertGamer(kLoginA);
    const Awarder awarder = gamer.GetAwarder();
    awarder.AddAward("Sharpshooter");
    awarder.AddAward("Sharpshooter");
    awarder.AddAward("Survivor");
    ASSERT_TRUE(WaitForDelivery("PortalGivePlayerAwards"));
    Handle<DataPageImpl> request = LastOf("PortalGivePlayerAwards");
    EXPECT_EQ(NamesIn(request, "AwardsList", "AwardName"), (std::vector<std::string>{"Sharpshooter", "Survivor"}));
    uint64_t uCode = 0;
    request->Get("GamerCode", uCode);
    EXPECT_EQ(uCode, kLoginA);

    // Refused: nothing goes out before the delay (250 ms here), then the refused one goes last.
    AnswerAwards(request, kResult_Failure, {"Sharpshooter"});
    size_t uBefore = DeliveryCount();
    // 250 ms is not yet enough; the request leaves at 251, once the delay has been passed.
    TestClock::Advance(250);
    m_Matron->Update();
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
    TestClock::Advance(1);
    // The count must have risen as well, so that the first request, which has the same kind,
    // cannot pass for the retry.
    ASSERT_TRUE(WaitForDelivery("PortalGivePlayerAwards") && DeliveryCount() > uBefore);
    request = LastOf("PortalGivePlayerAwards");
    EXPECT_EQ(NamesIn(request, "AwardsList", "AwardName"), (std::vector<std::string>{"Survivor", "Sharpshooter"}));

    // All given: nothing more until a new award.
    AnswerAwards(request, kResult_Success, {"Survivor", "Sharpshooter"});
    uBefore = DeliveryCount();
    TestClock::Advance(10000);
    for (int i = 0; i < 3; ++i) m_Matron->Update();
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
    awarder.AddAward("Survivor");
    m_Matron->Update();
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{}) << "already given";
}

TEST(GamerHandleTest, ANullGamerAnswersTheDefaultsAndEqualsNoGamer)
{
    const Gamer none;
    EXPECT_EQ(std::string(none.GetName().CStr()), "[Invalid Gamer]");
    EXPECT_EQ(std::string(none.GetCrewName().CStr()), "[Invalid Gamer]");
    EXPECT_EQ(none.GetResult(), 0x00000004u);
    EXPECT_EQ(none.GetGamerCode(), 0u);
    EXPECT_EQ(none.GetChangeCount(), 0u);
    EXPECT_FALSE(none.SetPresence("Idle"));
    // A null gamer equals nothing, itself included, much as NaN does, and != stays the exact
    // opposite.
    EXPECT_FALSE(none == none);
    EXPECT_TRUE(none != none);

    // Equality looks at the code alone: two gamers with code 5 are equal whatever their names, and
    // one with code 6 differs.
    const Gamer a = MakeTestGamer(5), alsoA = MakeTestGamer(5, "Other"), b = MakeTestGamer(6);
    EXPECT_TRUE(a == alsoA) << "the code names the gamer";
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == none);
    EXPECT_EQ(std::string(Login().GetName().CStr()), "[Invalid Login]");
}

}  // namespace
