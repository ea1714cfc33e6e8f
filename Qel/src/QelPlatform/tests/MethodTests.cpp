/*
 * Drives methods through their states, recorded failures, answer ticker and children, calling
 * directly the transitions that StepMethod opens. StepMethod counts the pages offered to it and
 * finishes itself from Update once a kill or a stop has begun, so a test decides how many updates
 * an ending takes. States are compared as whole values, so a stray bit fails a test as surely as a
 * missing one. Where misuse is checked, the assert capture has to exist before the faulty call,
 * because the reports are read back from it afterwards.
 */
#include "SwitchTestSupport.h"

#include "QelPlatform/Impl/MethodImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

// A method that opens the steps' transitions to the test and finishes, once killed, after a
// number of updates; it takes the pages of one kind.
class StepMethod : public MethodImpl
{
public:
    // With uUpdatesToFinish 0 the method finishes at the first update that sees it ending; with
    // uTakes 0 it takes no page by its own choice. The constructor is private, so an instance is
    // in a handle from the start.
    static Handle<StepMethod> Make(uint32_t uUpdatesToFinish = 0, uint32_t uTakes = 0)
    {
        return Handle<StepMethod>(new StepMethod(uUpdatesToFinish, uTakes));
    }

    using MethodImpl::Abort;
    using MethodImpl::BeginStopping;
    using MethodImpl::EnterOpening;
    using MethodImpl::EnterRunning;
    using MethodImpl::Finish;

    bool HandlePage(const Handle<DataPageImpl>& page) override
    {
        // Counted before the decision, so refused pages count as offers too. A page taken here
        // stops here; otherwise the base passes it on to the children.
        ++m_uOffered;
        return (m_uTakes != 0 && page->GetFormCode() == m_uTakes) || MethodImpl::HandlePage(page);
    }
    void Update() override
    {
        // Either bit is enough, because stopping replaces the kill request in the state (0x21
        // becomes 0x41) and the countdown has to go on across that change.
        if (TestState(kState_KillRequested | kState_Stopping) && !TestState(kState_Finished)) {
            // A count of 2 drops to 1 and then 0 in the first two updates, and the third one
            // finishes.
            if (m_uUpdatesToFinish == 0)
                Finish();
            else
                --m_uUpdatesToFinish;
        }
        MethodImpl::Update();
    }
    uint32_t GetOffered() const { return m_uOffered; }

private:
    StepMethod(uint32_t uUpdatesToFinish, uint32_t uTakes) : m_uUpdatesToFinish(uUpdatesToFinish), m_uTakes(uTakes) {}
    uint32_t m_uUpdatesToFinish;
    uint32_t m_uTakes;
    uint32_t m_uOffered = 0;
};

TEST(MethodTest, EachStateReadsAsItsResult)
{
    // One method serves the whole table, so each row starts from the state the row before it left
    // and the order of the rows matters.
    const Handle<StepMethod> method = StepMethod::Make();
    struct Step
    {
        const char* pszName;
        std::function<void()> act;
        // The exact state and the result expected right after act has run.
        uint32_t uState;
        QelResult Result;
    };
    // Repeated steps must change nothing: a second kill stays at 0x21, a kill while stopping does
    // not fall back from 0x41 to 0x21, and a kill after the finish keeps the success.
    const Step aSteps[] = {
        {"made", [] {}, 0x2, kResult_Pending},
        {"start", [&] { method->Start(); }, 0x5, kResult_Pending},
        {"open", [&] { method->EnterOpening(); }, 0x9, kResult_Pending},
        {"run", [&] { method->EnterRunning(); }, 0x10, kResult_Running},
        {"kill", [&] { method->Kill(); }, 0x21, kResult_Pending},
        {"kill again", [&] { method->Kill(); }, 0x21, kResult_Pending},
        {"stop", [&] { EXPECT_TRUE(method->BeginStopping()); }, 0x41, kResult_Pending},
        {"stop again", [&] { EXPECT_FALSE(method->BeginStopping()); }, 0x41, kResult_Pending},
        {"kill while stopping", [&] { method->Kill(); }, 0x41, kResult_Pending},
        {"finish", [&] { method->Finish(); }, 0x80, kResult_Success},
        {"kill when finished", [&] { method->Kill(); }, 0x80, kResult_Success},
    };
    for (const Step& step : aSteps) {
        step.act();
        EXPECT_EQ(method->GetState(), step.uState) << step.pszName;
        EXPECT_EQ(method->GetResult(), step.Result) << step.pszName;
    }

    const Handle<StepMethod> idle = StepMethod::Make();
    // False has two causes: the method is stopping already, as in the table, or it had nothing to
    // stop and is finished, as here. A caller has to look at the state to tell them apart.
    EXPECT_FALSE(idle->BeginStopping());
    EXPECT_EQ(idle->GetState(), 0x80u) << "a method never started finishes at once";
}

TEST(MethodTest, OnlyTheFirstFailureOfAMethodThatIsNotEndingCounts)
{
    const Handle<StepMethod> method = StepMethod::Make();
    method->Start();
    // Fail records the result and asks for the kill in one step, hence the same 0x21 that Kill
    // gives. The second failure is refused and does not overwrite the first.
    EXPECT_TRUE(method->Fail(kResult_Expired));
    EXPECT_EQ(method->GetState(), 0x21u);
    EXPECT_FALSE(method->Fail(kResult_Failure)) << "already ending";
    method->Finish();
    // Written as a number, so a changed value of the expired result shows up here.
    EXPECT_EQ(method->GetResult(), 0x01000005u);

    const Handle<StepMethod> aborted = StepMethod::Make();
    aborted->Start();
    // Abort records its failure as Fail does but skips the kill request, going to 0x41 instead of
    // 0x21.
    EXPECT_TRUE(aborted->Abort(kResult_Aborted));
    EXPECT_EQ(aborted->GetState(), 0x41u) << "straight to stopping";
    EXPECT_FALSE(aborted->Abort(kResult_Failure));

    // No failure at all: reported, and recorded as one, so the finished method does not read busy.
    const QelAssertCapture capture;
    const Handle<StepMethod> odd = StepMethod::Make();
    EXPECT_TRUE(odd->Fail(kResult_Pending));
    odd->Finish();
    EXPECT_EQ(odd->GetResult(), kResult_Failure);
    EXPECT_EQ(ReportsOf(capture),
              (Reports{{"(Retval != kResult_Success) && (Retval != kResult_Running) && (Retval != kResult_Pending)",
                        "MethodImpl"}}));
}

TEST(MethodTest, ATickerExpiresOnlyPastItsMinuteAlsoAcrossTheClocksWrap)
{
    // The second start lies 16 ms before a 32-bit clock wraps, so the later readings are smaller
    // numbers than the start and the elapsed time must still come out right.
    for (const uint32_t uStart : {1000u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(uStart);
        const PlatformTest::TestClock clock(uStart);
        const Handle<StepMethod> method = StepMethod::Make();
        method->StartTicker(CodeOf("OpenReq"));
        EXPECT_EQ(method->GetTickerResult(), kResult_Pending);
        PlatformTest::TestClock::Set(uStart + MethodImpl::kTickerMilliseconds);
        // Exactly at the limit the ticker still holds; one millisecond later it expires.
        EXPECT_TRUE(method->CheckTicker());
        EXPECT_EQ(method->GetTickerExpect(), CodeOf("OpenReq"));
        PlatformTest::TestClock::Set(uStart + MethodImpl::kTickerMilliseconds + 1);
        // The check that finds the expiry also clears the awaited code and stores the result, so
        // an expiry is told once and the next check at the same time passes.
        EXPECT_FALSE(method->CheckTicker());
        EXPECT_EQ(method->GetTickerExpect(), 0u);
        EXPECT_EQ(method->GetTickerResult(), kResult_Expired);
        EXPECT_TRUE(method->CheckTicker()) << "no ticker, nothing to expire";
    }
}

TEST(MethodTest, AnAnswerEndsTheTickerOnlyWhenItAnswersTheAwaitedRequest)
{
    const PlatformTest::DatumPools pools;
    const Handle<DataDictImpl> dict = PlatformTest::SwitchDict();
    const Handle<DataPageImpl> answer = dict->CreatePage("Answer");
    // The ticker's result comes from this field of the answer page.
    answer->Set("Result", kResult_Running);
    const Handle<StepMethod> method = StepMethod::Make();
    method->StartTicker(CodeOf("OpenReq"));
    // A code that does not match leaves the ticker running, still pending and still waiting for
    // OpenReq.
    EXPECT_FALSE(method->EndTickerWithAnswer(CodeOf("KillReq"), answer)) << "a late answer to another request";
    EXPECT_EQ(method->GetTickerResult(), kResult_Pending);
    EXPECT_TRUE(method->EndTickerWithAnswer(CodeOf("OpenReq"), answer));
    EXPECT_EQ(method->GetTickerResult(), kResult_Running);
    EXPECT_FALSE(method->EndTickerWithAnswer(CodeOf("OpenReq"), answer)) << "ended already";
}

TEST(MethodTest, MisusedTickersAreReported)
{
    const QelAssertCapture capture;
    const Handle<StepMethod> method = StepMethod::Make();
    // Three misuses in the order of the expected reports: ending a ticker that was not started,
    // awaiting code 0, which means no ticker, and starting a second ticker while one still waits.
    method->EndTicker(kResult_Success);
    method->StartTicker(0);
    const Handle<StepMethod> waiting = StepMethod::Make();
    waiting->StartTicker(CodeOf("First"));
    waiting->StartTicker(CodeOf("Again"));
    EXPECT_EQ(ReportsOf(capture), (Reports{{"m_TickerExpect != 0", "MethodImpl"},
                                           {"(Code != 0)", "MethodImpl"},
                                           {"(m_TickerExpect == 0)", "MethodImpl"}}));
}

TEST(MethodTest, AStoppingParentKillsItsChildrenAndDropsEachAsItFinishes)
{
    // Once killed, quick and failed finish at their next update, slow two updates later.
    const Handle<StepMethod> parent = StepMethod::Make(100);
    // Children are offered pages in the order they were added, so quick, which takes Probe, comes
    // before the others.
    const Handle<StepMethod> quick = StepMethod::Make(0, CodeOf("Probe"));
    const Handle<StepMethod> slow = StepMethod::Make(2);
    const Handle<StepMethod> failed = StepMethod::Make(0);
    for (const Handle<StepMethod>& child : {quick, slow, failed}) {
        child->Start();
        parent->AddMethod(child);
    }
    // This only asks for the end: failed stays listed, and is still offered pages, until an update
    // finishes it.
    failed->Fail(kResult_Aborted);
    parent->Start();

    const PlatformTest::DatumPools pools;
    const Handle<DataDictImpl> dict = PlatformTest::SwitchDict();
    EXPECT_TRUE(parent->HandlePage(dict->CreatePage("Probe")));
    EXPECT_EQ(quick->GetOffered(), 1u);
    EXPECT_EQ(slow->GetOffered(), 0u) << "the first child that takes it ends the offer";
    EXPECT_FALSE(parent->HandlePage(dict->CreatePage("Answer")));
    EXPECT_EQ(failed->GetOffered(), 1u);

    parent->Update();
    EXPECT_EQ(parent->GetMethodCount(), 2u) << "the failed child finished and left";
    EXPECT_FALSE(slow->TestState(MethodImpl::kState_Ending)) << "a running parent kills nobody";

    // The parent's own count of 100 outlasts the three updates below, so it is still stopping
    // while the children leave.
    EXPECT_TRUE(parent->BeginStopping());
    std::vector<uint32_t> counts;
    // The first update kills quick and slow and finishes quick at once, leaving 1. Slow counts 2
    // to 1 there and 1 to 0 in the second, then finishes in the third, leaving 0.
    for (int i = 0; i < 3; ++i) {
        parent->Update();
        counts.push_back(parent->GetMethodCount());
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 0})) << "each child killed, and dropped as it finishes";
    EXPECT_TRUE(quick->TestState(MethodImpl::kState_Finished));
    EXPECT_TRUE(slow->TestState(MethodImpl::kState_Finished));
}

TEST(MethodTest, AMethodDestroyedWithAChildListedIsReported)
{
    const QelAssertCapture capture;
    {
        // The inner scope destroys the parent, its child never updated and still listed, before
        // the reports are read.
        const Handle<StepMethod> parent = StepMethod::Make();
        parent->AddMethod(StepMethod::Make());
    }
    EXPECT_EQ(ReportsOf(capture), (Reports{{"m_Methods.GetHead() == m_Methods.GetTail()", "MethodImpl"}}));
}

}  // namespace
