// The achievement queue over a running portal on the recording target: awards, reads and their
// answers as the target would give them.

#include "PortalTestSupport.h"

#include "QelPlatform/Impl/AchievementQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::kLoginA;
using PlatformTest::TestClock;

// Checks what the achievement queue sends, and when, as awards, answers and clock steps reach it.
// A test opens a portal with one online gamer, notes the delivery count, awards, then updates the
// matron and compares the requests recorded since that count. Answers are posted by hand and the
// tests step the clock themselves, so retry delays are checked to the millisecond. The queue is
// one shared object, emptied after each test.
class AchievementQueueTest : public PlatformTest::PortalFixture
{
protected:
    ~AchievementQueueTest() override { AchievementQueue::Get().Clear(); }

    void Open(const char* pszTargetOptions = PlatformTest::kTargetOptions)
    {
        StartMatron(pszTargetOptions);
        OpenBridge({kLoginA});
        OpenPortal();
        m_Gamer = InsertGamer(kLoginA);
        // The read request must be out before a test takes its count, or it would turn up among
        // the award messages and spoil the exact comparison. A failure here leaves only Open, not
        // the test calling it.
        ASSERT_TRUE(WaitForDelivery("PortalReadAchievements")) << "asked when the gamer comes online";
    }

    // The gopher request's answer, naming the achievements.
    void AnswerWith(const Handle<DataPageImpl>& request, QelResult Result, const std::vector<const char*>& names)
    {
        AnswerWithNamedItems(request, Result, "AchievementsDataItem", "AchievementName", names);
        m_Matron->Update();
    }

    // The names of the award request sent since the count, or none.
    std::vector<std::string> AwardSentSince(size_t uBefore)
    {
        m_Matron->Update();
        // Names come back only if exactly one message, an award request, was sent. An empty result
        // therefore also covers two requests or an added message of another kind; only an empty
        // KindsFrom proves that nothing was sent.
        if (KindsFrom(uBefore) != std::vector<uint32_t>{CodeOf("PortalAwardAchievements")}) return {};
        return NamesIn(LastOf("PortalAwardAchievements"), "AchievementsData", "AchievementName");
    }

    Gamer m_Gamer;
};

TEST_F(AchievementQueueTest, AnAwardGoesOutOnceAndNothingMoreOnceHeld)
{
    Open();
    size_t uBefore = DeliveryCount();
    m_Gamer.AwardAchievement("FirstSortie");
    m_Gamer.AwardAchievement("FirstSortie");
    m_Gamer.AwardAchievement("TenFoes");
    EXPECT_EQ(AwardSentSince(uBefore), (std::vector<std::string>{"FirstSortie", "TenFoes"}));
    uint64_t uCode = 0;
    LastOf("PortalAwardAchievements")->Get("GamerCode", uCode);
    EXPECT_EQ(uCode, kLoginA);

    // Only what the answer names is held; the rest goes out again after the delay (250 ms).
    AnswerWith(LastOf("PortalAwardAchievements"), kResult_Success, {"TenFoes"});
    uBefore = DeliveryCount();
    // At exactly 250 ms the award still waits; the step to 251 lets it go, so the delay must be
    // exceeded and not just reached.
    TestClock::Advance(250);
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{});
    TestClock::Advance(1);
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{"FirstSortie"});
    AnswerWith(LastOf("PortalAwardAchievements"), kResult_Success, {"FirstSortie"});

    uBefore = DeliveryCount();
    TestClock::Advance(10000);
    m_Gamer.AwardAchievement("TenFoes");
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{}) << "held";
    EXPECT_EQ(KindsFrom(uBefore), std::vector<uint32_t>{});
}

TEST_F(AchievementQueueTest, WhatTheServiceHoldsIsNeverSentAndAResendSendsEverything)
{
    Open();
    size_t uBefore = DeliveryCount();
    m_Gamer.AwardAchievement("FirstSortie");
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{"FirstSortie"}) << "sent before the read answers";
    AnswerWith(LastOf("PortalReadAchievements"), kResult_Success, {"FirstSortie", "ShowTime"});
    uBefore = DeliveryCount();
    m_Gamer.AwardAchievement("ShowTime");
    // This refusal would otherwise put FirstSortie up for a retry, but the read answer has already
    // marked it held, so 10 seconds later it is still not sent.
    AnswerWith(LastOf("PortalAwardAchievements"), kResult_Failure, {});
    TestClock::Advance(10000);
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{}) << "both held by the read";

    FromWorker("PortalResendAchievements");
    EXPECT_EQ(AwardSentSince(uBefore), (std::vector<std::string>{"FirstSortie", "ShowTime"}));
}

TEST_F(AchievementQueueTest, WithoutARetryDelayARefusalGoesOutOnceTheClockMovesOn)
{
    Open("auto_bridge = true; auto_portal = true; portal_return_to_title_on_logout = false; auto_confab = true;");
    size_t uBefore = DeliveryCount();
    m_Gamer.AwardAchievement("KindWords");
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{"KindWords"});
    // The answer names the award but carries a failure, so being named is not enough to make it
    // held.
    AnswerWith(LastOf("PortalAwardAchievements"), kResult_Failure, {"KindWords"});
    uBefore = DeliveryCount();
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{}) << "the same millisecond";
    TestClock::Advance(1);
    EXPECT_EQ(AwardSentSince(uBefore), std::vector<std::string>{"KindWords"});
}

TEST_F(AchievementQueueTest, APortalThatBeginsStoppingEmptiesTheQueue)
{
    Open();
    m_Gamer.AwardAchievement("FirstSortie");
    m_Matron->Update();
    // Sending does not remove an entry; it is still listed while unanswered, so the empty list
    // after the kill is a real change.
    ASSERT_EQ(AchievementQueue::Get().GetEntries().size(), 1u);
    m_Portal.Kill();
    m_Matron->Update();
    EXPECT_TRUE(AchievementQueue::Get().GetEntries().empty()) << "unconfirmed awards are lost";
    EXPECT_EQ(AchievementQueue::Get().GetPortal(), nullptr);

    // A gamer no longer attached awards nothing.
    const Gamer detached = MakeTestGamer(9);
    detached.GetImpl()->SetResult(kResult_Failure);
    detached.AwardAchievement("FirstSortie");
    EXPECT_TRUE(AchievementQueue::Get().GetEntries().empty());
}

}  // namespace
