/*
 * Checks the registry of memory ranges kept during a pass: SetMode opens a pass and empties the
 * list, and Register adds a head and tail to it. Broken rules are reported as assertions, which a
 * QelAssertCapture collects so that the tests can look for their text.
 */
#include "Grubs/Flow/Property.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

class PropertyTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Mode and list are static and would otherwise carry over into the next test.
        Property::g_Mode = Property::kMode_Outside;
        Property::SetMode(Property::kMode_Outside);
    }
};

TEST_F(PropertyTest, RangesAreRecordedOnceAndOverlapsReportedButTouchingIsNot)
{
    QelAssertCapture capture;
    Property::SetMode(Property::kMode_Simulation);
    Property::Register(100, 200);
    Property::Register(100, 200);
    Property::Register(200, 300);
    Property::Register(50, 100);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(Property::GetItemCount(), 3u);
    // Crosses both 100-200 and 200-300; it is reported but still recorded, hence 4.
    Property::Register(150, 250);
    EXPECT_TRUE(capture.Saw("(Tail < g_ItemArray[i].m_Head) || (Head >= g_ItemArray[i].m_Tail)"));
    EXPECT_EQ(Property::GetItemCount(), 4u);
}

TEST_F(PropertyTest, TheRegistryHoldsAPassAndAtMost256Blocks)
{
    QelAssertCapture capture;
    Property::SetMode(Property::kMode_Simulation);
    // Blocks of 8 bytes every 16 never overlap, so only the limit can be reported.
    for (uintptr_t i = 0; i < Property::g_ItemLimit; ++i) Property::Register(i * 16, i * 16 + 8);
    EXPECT_EQ(capture.Count(), 0u);
    Property::Register(1 << 20, (1 << 20) + 4);
    EXPECT_TRUE(capture.Saw("g_ItemCount != g_ItemLimit"));
    EXPECT_EQ(Property::GetItemCount(), Property::g_ItemLimit);

    // A pass inside another is reported and set all the same; any mode change empties the list.
    capture.Clear();
    Property::SetMode(Property::kMode_Logical);
    EXPECT_TRUE(capture.Saw("(g_Mode == kMode_Outside) || (Mode == kMode_Outside)"));
    EXPECT_EQ(Property::g_Mode, Property::kMode_Logical);
    EXPECT_EQ(Property::GetItemCount(), 0u);
    Property::Register(0, 4);
    EXPECT_TRUE(capture.Saw("g_Mode == kMode_Simulation"));
    EXPECT_EQ(Property::GetItemCount(), 1u);
}

}  // namespace
