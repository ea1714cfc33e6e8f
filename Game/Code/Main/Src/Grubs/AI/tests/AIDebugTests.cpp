// The computer players' debug overlay: made only when asked for, its dots and labels reused
// round robin, and the influence map's darkside search drawn on it only while it exists.

#include "Grubs/AI/AIDebug.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Headless there is no graphical resource manager: the overlay makes no sprites or texts and says
// so once, and keeps its counts all the same.
TEST(AIDebugTest, TheOverlayIsMadeOnlyWhenAskedForAndReusesItsSlotsRoundRobin)
{
    EXPECT_EQ(AIDebug::GetInstance(), nullptr) << "nothing makes it";
    QelAssertCapture asserts;
    {
        AIDebug overlay;
        EXPECT_EQ(AIDebug::GetInstance(), &overlay);
        EXPECT_TRUE(asserts.Saw("No debug sprite resource!"));
        asserts.Clear();
        for (uint32_t n = 0; n < AIDebug::kMaxDots; ++n) overlay.AddDot(1.0f, 2.0f, 255, 0, 0, 3.0f);
        EXPECT_EQ(overlay.GetDotCount(), 0u) << "the 1001st dot takes slot 0";
        overlay.AddDot(1.0f, 2.0f, 255, 0, 0, 3.0f);
        EXPECT_EQ(overlay.GetDotCount(), 1u);
        for (uint32_t n = 0; n < AIDebug::kMaxLabels + 2; ++n) overlay.AddLabel("cell", 1.0f, 2.0f, 4.0f, 4.0f);
        EXPECT_EQ(overlay.GetLabelCount(), 2u) << "the 1051st label takes slot 0";
        overlay.ClearDots();
        overlay.ClearLabels();
        EXPECT_EQ(overlay.GetDotCount(), 0u);
        EXPECT_EQ(overlay.GetLabelCount(), 0u);

        AIDebug second;
        EXPECT_TRUE(asserts.Saw("c_pTheInstance == 0"));
    }
    EXPECT_EQ(AIDebug::GetInstance(), nullptr);
}

}  // namespace
