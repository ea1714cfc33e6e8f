/*
 * Checks how a list of fuse times is read from tweaks, stepped through by keys, shown, remembered
 * and saved. Key releases are sent to the helper first and take effect together in its next
 * Update, after which the tests read the index and the time. The index has to stay inside the list
 * whatever the start, the key or the restored block says. A change of option also reaches the
 * shared settings, the HUD and the turn's input mark.
 */
#include "HelperTestSupport.h"

#include "Grubs/Gadgets/FuseTimeHelper.h"

namespace {

using namespace GadgetTest;

class FuseTimeHelperTest : public HelperTestBase
{
protected:
    // The times are not in ascending order, so an index can't be mistaken for a number key: 1000
    // ms is at index 3 and 3000 ms at index 0.
    static constexpr const char* kFiveOptions = "FuseTimeHelper { T = 3000; T = 4000; T = 5000; T = 1000; T = 2000; }";

    // Builds a new helper from the list; uStart is the index it begins at, brought down to the
    // last option if it is too high.
    FuseTimeHelper& Load(const std::string& list, uint32_t uStart)
    {
        FuseTimeHelper& fuse = MakeHelper<FuseTimeHelper>();
        fuse.LoadTweaks(Parse("Gadget { " + list + " }"), uStart);
        return fuse;
    }
};

TEST_F(FuseTimeHelperTest, KeysActOnTheirReleaseInTheTableOrder)
{
    const struct
    {
        uint32_t start;
        std::vector<const char*> released;  // in one frame
        uint32_t index;
    } cases[] = {
        {4, {"FuseNext"}, 0},
        {0, {"FusePrev"}, 4},
        {0, {"FuseTime1"}, 3},  // 1000 ms
        {0, {"FuseTime3"}, 0},  // 3000 ms
        {1, {"FuseTime5"}, 2},
        {0, {"FuseNext", "FuseTime5"}, 2},  // the number key comes after the step
        {9, {}, 4},                         // a start beyond the list: the last option
    };
    for (const auto& c : cases) {
        FuseTimeHelper& fuse = Load(kFiveOptions, c.start);
        // Nothing is updated between the releases, so they all fall in one frame. With FuseNext
        // and FuseTime5 from 0, the step gives 1 and the number key then sets 2; the other way
        // round it would end at 3.
        for (const char* pszKey : c.released) Release(fuse, pszKey);
        GadgetUpdateRecord record;
        fuse.Update(record);
        EXPECT_EQ(fuse.GetIndex(), c.index) << c.start << " " << c.released.size();
        helpers.clear();
    }

    FuseTimeHelper& fuse = Load(kFiveOptions, 0);
    // Cleared so that the mark found later must come from the release.
    turn->SetActionFlag(0, 0);
    Send(fuse, "FuseNext", 13, 1.0f);
    GadgetUpdateRecord record;
    fuse.Update(record);
    EXPECT_EQ(fuse.GetIndex(), 0u) << "a press alone does nothing";
    EXPECT_EQ(turn->GetActionFlag(0), 0u);
    Send(fuse, "FuseNext", 16);
    fuse.Update(record);
    EXPECT_EQ(fuse.GetIndex(), 1u);
    EXPECT_EQ(turn->GetActionFlag(0), 1u) << "the input-used mark";
    EXPECT_EQ(fuse.GetFuseTime(), 4000u);

    // 2500 is 500 away from both 3000 at index 0 and 2000 at index 4.
    fuse.SelectNearest(2500);
    EXPECT_EQ(fuse.GetIndex(), 0u) << "3000 and 2000 are as near: the earlier option";
    // 5000 is the closest to the largest value. With wrapped subtraction 1000, at index 3, would
    // seem nearest.
    fuse.SelectNearest(0xFFFFFFFFu);
    EXPECT_EQ(fuse.GetIndex(), 2u) << "a true distance, not a wrapped one";
}

// A number key stands for a fixed index and not for a time to look up, so in a shorter list it may
// point past the end; the index then stays where it was.
TEST_F(FuseTimeHelperTest, ShortListsKeepTheIndexInsideThem)
{
    const struct
    {
        std::string list;
        const char* key;
        // Nine times are given in the last case, but the list holds eight and drops the rest.
        uint32_t count, index;
    } cases[] = {
        {"FuseTimeHelper { }", "FuseNext", 1, 0},  // no option: the constructed one stays
        {"FuseTimeHelper { T = 3000; T = 4000; T = 5000; }", "FuseTime1", 3, 1},  // option 3 is not there
        {"FuseTimeHelper { T = 3000; T = 4000; T = 5000; }", "FuseTime5", 3, 2},
        {"FuseTimeHelper { T = 1; T = 2; T = 3; T = 4; T = 5; T = 6; T = 7; T = 8; T = 9; }", "FusePrev", 8, 0},
    };
    for (const auto& c : cases) {
        // Starts at 1 each time, which the empty list brings down to 0, the place of its one
        // option.
        FuseTimeHelper& fuse = Load(c.list, 1);
        Release(fuse, c.key);
        GadgetUpdateRecord record;
        fuse.Update(record);
        EXPECT_EQ(fuse.GetCount(), c.count) << c.list;
        EXPECT_EQ(fuse.GetIndex(), c.index) << c.list << " " << c.key;
        EXPECT_NE(fuse.GetFuseTime(), 0u);
        helpers.clear();
    }
}

TEST_F(FuseTimeHelperTest, AChangeIsShownAndRememberedAndTheBlockRoundTrips)
{
    const HudMan& hud = UseHud();
    FuseTimeHelper& fuse = Load(kFiveOptions, 0);
    GadgetUpdateRecord record;
    record.m_Facing = 1;
    fuse.Update(record);
    EXPECT_EQ(settings->GetValue2(), 1u) << "the facing is stored every frame";
    EXPECT_FALSE(hud.IsComponentEnabled(kHudComponent_FuseTime)) << "no change, nothing shown";
    Release(fuse, "FuseTime2");
    fuse.Update(record);
    // FuseTime2 picks 2000 ms, and it is the time that is stored, not the index 4.
    EXPECT_EQ(settings->GetValue1(), 2000u);
    // Commentary and subtitle are masked out, so the fuse display must be the one other component
    // that is on.
    EXPECT_EQ(hud.GetEnabledComponents() & ~(1u << kHudComponent_Commentary | 1u << kHudComponent_Subtitle),
              1u << kHudComponent_FuseTime);

    const std::vector<uint8_t> block = Block(fuse);
    ASSERT_EQ(block.size(), 81u);
    // This helper has read no tweaks, so its options must come from the block.
    FuseTimeHelper& copy = MakeHelper<FuseTimeHelper>();
    ExpectRoundTrip(copy, block, asserts);

    std::vector<uint8_t> bad = block;
    // Five options have the indices 0 to 4, so 5 is the first one outside.
    bad[offsetof(FuseTimeHelperLive, m_Index)] = 5;
    asserts.Clear();
    copy.RestoreLiveData(bad.data());
    copy.OnPostRestore();
    EXPECT_EQ(asserts.Count(), 1u);
    // A bad index costs the restored list as well: the helper goes back to its one constructed
    // option.
    EXPECT_EQ(copy.GetCount(), 1u);
    EXPECT_EQ(copy.GetIndex(), 0u);
}

}  // namespace
