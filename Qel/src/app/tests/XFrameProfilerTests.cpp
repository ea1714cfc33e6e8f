/*
 * Checks the frame profiler: its single instance, the counted switch for recording, nested
 * brackets and the one marker of a frame, and also the numbering of profile scopes. A stepping
 * counter stands in for the clock, so later events get strictly later times and nesting can be
 * checked by comparing them. Assertions are captured, which lets the tests tell reported misuse
 * from silent handling.
 */
#include "app/XFrameProfiler.h"

#include "SteppingCounter.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QelTest::g_uSteppingTicks;
using QelTest::SteppingCounter;

class XFrameProfilerTest : public ::testing::Test
{
protected:
    XFrameProfilerTest() { g_uSteppingTicks = 1000; }

    QelAssertCapture asserts;
    XFrameProfiler profiler{&SteppingCounter};
};

TEST_F(XFrameProfilerTest, IsTheOneInstanceAndASecondIsReported)
{
    EXPECT_EQ(XFrameProfiler::GetInstance(), &profiler);
    {
        // The second profiler takes over as the instance in spite of the report. Its destruction
        // clears the pointer, which does not go back to the first.
        XFrameProfiler second(&SteppingCounter);
        EXPECT_TRUE(asserts.Saw("c_pTheInstance == 0 && \"There should only ever be one frame profiler\""));
        EXPECT_EQ(asserts.Entries()[0].file, "XFrameProfiler");
        EXPECT_EQ(XFrameProfiler::GetInstance(), &second);
    }
    EXPECT_EQ(XFrameProfiler::GetInstance(), nullptr);
}

TEST_F(XFrameProfilerTest, EnableProfilingCountsDisablesAndNeverGoesBelowZero)
{
    EXPECT_TRUE(profiler.EnableProfiling(true));
    EXPECT_TRUE(asserts.Saw(
        "m_uProfilingDisabledCount > 0 && \"Attempted to enable profiling when it wasn't disabled\""));
    asserts.Clear();

    // The count of disables runs 1, 2, 1, 0, 1, 0, and recording is on only at 0. The enable
    // reported above must have left the count at 0, or the first steps would not fit.
    struct Step
    {
        bool bEnable;
        bool bEnabledAfter;
    } steps[] = {{false, false}, {false, false}, {true, false}, {true, true}, {false, false}, {true, true}};
    for (const Step& step : steps) EXPECT_EQ(profiler.EnableProfiling(step.bEnable), step.bEnabledAfter);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(XFrameProfilerTest, BracketsNestUpTo256DeepAndAllCloseAgain)
{
    profiler.BeginFrame();
    // The 257th bracket is neither recorded nor counted in the depth, yet its close must be
    // matched: 257 closes end at depth 0 without a report.
    for (int i = 0; i < 257; ++i) profiler.OpenBracket("Nest");
    EXPECT_EQ(profiler.GetBracketCount(), 256u);
    EXPECT_EQ(profiler.GetDepth(), 256u);
    for (int i = 0; i < 257; ++i) profiler.CloseBracket("Nest");
    EXPECT_EQ(profiler.GetDepth(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);

    for (uint32_t i = 0; i < 256; ++i) {
        const XFrameProfiler::Bracket& bracket = profiler.GetBracket(i);
        EXPECT_EQ(bracket.m_uDepth, i);
        EXPECT_LT(bracket.m_uStart, bracket.m_uEnd);
        if (i > 0) {
            // Each bracket lies inside the one that holds it.
            EXPECT_LT(profiler.GetBracket(i - 1).m_uStart, bracket.m_uStart);
            EXPECT_LT(bracket.m_uEnd, profiler.GetBracket(i - 1).m_uEnd);
        }
    }
}

TEST_F(XFrameProfilerTest, ClosingByAnotherNameIsReportedButCloses)
{
    // The same text at another address, so the close below passes by comparing characters and not
    // pointers.
    const std::string sameText = "Update";
    profiler.OpenBracket("Update");
    profiler.OpenBracket("Draw");
    // Closes Draw, the innermost bracket, under the wrong name. Had it stayed open, the next close
    // would meet Draw instead of Update and report a second time.
    profiler.CloseBracket("Render");
    profiler.CloseBracket(sameText.c_str());

    EXPECT_EQ(profiler.GetDepth(), 0u);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Entries()[0].condition,
              "rBracket.m_pszName == pszName || QelStrcmp( rBracket.m_pszName, pszName ) == 0");
    EXPECT_NE(profiler.GetBracket(1).m_uEnd, 0u);
}

TEST_F(XFrameProfilerTest, DisabledRecordingKeepsNothingAndBeginFrameStartsAfresh)
{
    profiler.BeginFrame();
    profiler.OpenBracket("A");
    profiler.AddMarker("M");
    profiler.AddMarker("Second marker");  // one marker a frame
    profiler.EndFrame();
    EXPECT_EQ(profiler.GetMarkerCount(), 1u);
    EXPECT_STREQ(profiler.GetMarker(0).m_pszName, "M");
    EXPECT_LT(profiler.GetFrameStart(), profiler.GetFrameEnd());

    profiler.EnableProfiling(false);
    profiler.BeginFrame();
    EXPECT_EQ(profiler.GetBracketCount(), 0u);
    EXPECT_EQ(profiler.GetMarkerCount(), 0u);
    EXPECT_EQ(profiler.GetDepth(), 0u);
    // The end stays 0 until EndFrame sets it.
    EXPECT_EQ(profiler.GetFrameEnd(), 0u);
    profiler.OpenBracket("A");
    profiler.AddMarker("M");
    // No bracket was recorded to compare with, so even a name that was never opened raises no
    // report.
    profiler.CloseBracket("B");
    EXPECT_EQ(profiler.GetBracketCount(), 0u);
    EXPECT_EQ(profiler.GetMarkerCount(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(XProfileScopeTest, ScopesAreNumberedInTheOrderOfTheirFirstUse)
{
    static XProfileScope s_first("Render.Update");
    static XProfileScope s_second("Task.Update");
    const uint32_t uFirst = s_first.GetNumber();
    // Compared with the first number and not with a fixed one, because scopes used earlier in the
    // same process may have taken numbers already. Asking again must not give a new number.
    EXPECT_EQ(s_second.GetNumber(), uFirst + 1);
    EXPECT_EQ(s_first.GetNumber(), uFirst);
    EXPECT_STREQ(s_second.GetName(), "Task.Update");
}

}  // namespace
