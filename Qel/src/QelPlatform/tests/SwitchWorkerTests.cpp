#include "SwitchTestSupport.h"

#include "QelPlatform/Targ/Mswin/SwitchMsWin.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QelPlatform;
using PlatformTest::RecordingTarget;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;
using PlatformTest::WaitUntil;

class SwitchWorkerTest : public ::testing::Test
{
protected:
    Handle<SwitchMsWin> MakeSwitch() const
    {
        const QelPtr<QelScript::Datum> config =
            PlatformTest::TreeOf(std::string("Config { ") + PlatformTest::kTargetOptions + " }");
        return SwitchMsWin::Create(*config, m_Dict);
    }

    // A switch whose worker runs the recording target.
    Handle<SwitchMsWin> MakeRecordingSwitch(RecordingTarget*& pTarget) const
    {
        Handle<SwitchMsWin> sw = MakeSwitch();
        EXPECT_TRUE(sw->SelectTarget("Recording", sw->GetConfig()));
        pTarget = RecordingTarget::Last();
        return sw;
    }

    void Post(const Handle<SwitchMsWin>& sw, const char* pszKind = "Probe") const
    {
        Handle<DataPageImpl> page = m_Dict->CreatePage(pszKind);
        EXPECT_TRUE(sw->PostToWorker(page));
    }

    static void StopAndWait(const Handle<SwitchMsWin>& sw)
    {
        sw->RequestStop();
        EXPECT_TRUE(WaitUntil([&] { return sw->HasStopped(); }));
    }

    const PlatformTest::DatumPools m_Pools;
    const PlatformTest::RecordingTargetRow m_Row;
    const Handle<DataDictImpl> m_Dict = PlatformTest::SwitchDict();
};

TEST_F(SwitchWorkerTest, WithoutATargetTheWorkerDropsWhatItTakes)
{
    const Handle<SwitchMsWin> sw = MakeSwitch();
    for (int i = 0; i < 3; ++i) Post(sw);
    EXPECT_TRUE(WaitUntil([&] { return sw->GetWorkPipe().IsEmpty(); }));
    EXPECT_FALSE(sw->HasStopped()) << "no stop asked for: the deadline is never";
    StopAndWait(sw);
    EXPECT_TRUE(sw->GetMainPipe().IsEmpty());
}

TEST_F(SwitchWorkerTest, TheWorkerPassesWithNobodySignallingAndDeliversARequestInThePassItWakes)
{
    RecordingTarget* pTarget = nullptr;
    const Handle<SwitchMsWin> sw = MakeRecordingSwitch(pTarget);
    ASSERT_TRUE(pTarget);
    // Nobody wakes it: only the wait's time-out moves it on.
    EXPECT_TRUE(WaitUntil([&] { return pTarget->GetPumps() >= 5; }));

    const uint32_t uPumpsAtPost = pTarget->GetPumps();
    Post(sw);
    ASSERT_TRUE(WaitUntil([&] { return pTarget->GetDeliveries().size() == 1; }));
    const RecordingTarget::Delivery delivery = pTarget->GetDeliveries()[0];
    EXPECT_EQ(delivery.uKind, CodeOf("Probe"));
    EXPECT_LE(delivery.uPumpsBefore, uPumpsAtPost + 1) << "handed over before another pass began";
    StopAndWait(sw);
}

TEST_F(SwitchWorkerTest, AStopIsFollowedByOneFullPassAndThenPostsAreDropped)
{
    RecordingTarget* pTarget = nullptr;
    const Handle<SwitchMsWin> sw = MakeRecordingSwitch(pTarget);
    ASSERT_TRUE(pTarget);
    pTarget->CloseGate();
    ASSERT_TRUE(WaitUntil([&] { return pTarget->IsHeldInPump(); }));
    const uint32_t uPumps = pTarget->GetPumps();

    Post(sw);
    sw->RequestStop();
    Handle<DataPageImpl> late = m_Dict->CreatePage("Probe");
    EXPECT_FALSE(sw->PostToWorker(late)) << "no worker pass would take it";
    EXPECT_FALSE(late);
    pTarget->OpenGate();
    ASSERT_TRUE(WaitUntil([&] { return sw->HasStopped(); }));

    EXPECT_EQ(pTarget->GetDeliveries().size(), 1u) << "the request posted before the stop";
    EXPECT_GE(pTarget->GetPumps(), uPumps + 2) << "the held pass, then one whole pass after the stop";
    EXPECT_TRUE(sw->GetWorkPipe().IsEmpty());
}

// The worker is held in its target past the deadline: the switch is kept, never freed under it.
TEST_F(SwitchWorkerTest, AWorkerStuckPastTheDeadlineIsAbandonedAndItsSwitchKept)
{
    const PlatformTest::TestClock clock(1000);
    RecordingTarget* pTarget = nullptr;
    Handle<SwitchMsWin> sw = MakeRecordingSwitch(pTarget);
    ASSERT_TRUE(pTarget);
    pTarget->CloseGate();
    ASSERT_TRUE(WaitUntil([&] { return pTarget->IsHeldInPump(); }));

    const QelAssertCapture capture;
    sw->RequestStop();
    PlatformTest::TestClock::Set(5000);
    sw->RequestStop();  // keeps the first deadline, 11000
    PlatformTest::TestClock::Set(11000);
    EXPECT_FALSE(sw->HasStopped());
    PlatformTest::TestClock::Set(11001);
    EXPECT_TRUE(sw->HasStopped());
    EXPECT_TRUE(sw->HasStopped());
    EXPECT_EQ(ReportsOf(capture), (Reports{{"platform worker did not stop in 10 s; abandoned", "SwitchMsWin"}}));

    SwitchMsWin* pSwitch = sw.Get();
    sw.Release();
    EXPECT_EQ(pSwitch->GetRefCount(), 1u) << "kept for the rest of the process";
    const uint32_t uPumps = pTarget->GetPumps();
    pTarget->OpenGate();
    EXPECT_TRUE(WaitUntil([&] { return pTarget->GetPumps() > uPumps; })) << "its target is still alive";
}

TEST_F(SwitchWorkerTest, ReleasingASwitchWhoseWorkerRunsKeepsIt)
{
    Handle<SwitchMsWin> sw = MakeSwitch();
    const SwitchMsWin* pSwitch = sw.Get();
    const QelAssertCapture capture;
    sw.Release();
    EXPECT_EQ(ReportsOf(capture),
              (Reports{{"platform worker still running as its switch was released; abandoned", "SwitchMsWin"}}));
    EXPECT_EQ(pSwitch->GetRefCount(), 1u);
}

}  // namespace
