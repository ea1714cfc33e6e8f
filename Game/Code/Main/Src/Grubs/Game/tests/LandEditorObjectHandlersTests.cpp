// The landscape editor's object-placement handlers driven frame by frame, as the editor runs them:
// the action step with the button states, then the tool update with the cursor.

#include "Grubs/Game/LandEditorObjectHandlers.h"

#include "Landscape/BaseLandscape.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace LandEditorTest {

// Records the calls the handlers make of the editor and its tool.
class RecordingObjectHost final : public ILandEditorObjectHost
{
public:
    bool IsToolActive() const override { return bActive; }
    void SetToolChanged(bool bChanged) override { calls.push_back(bChanged ? "changed" : "unchanged"); }
    void SetToolCursor(const XVector2f& cursor) override
    {
        calls.push_back("cursor " + std::to_string(cursor.x) + " " + std::to_string(cursor.y));
    }
    void Update() override { calls.push_back("update"); }
    void PlaceObject() override { calls.push_back("place"); }
    void RemoveObject() override { calls.push_back("remove"); }
    void NextVariant() override { calls.push_back("next variant"); }
    void PreviousVariant() override { calls.push_back("previous variant"); }
    void NextObjectMode() override { calls.push_back("next kind"); }
    void SetRotationSpeed(float target) override
    {
        char text[32];
        // Prints the bits of the float, so the comparison is exact and does not hang on decimal
        // rounding. The two turning speeds expected below differ only in their first digit, B
        // against 3, which is the sign bit: one speed, two directions.
        std::snprintf(text, sizeof text, "turn %08X", std::bit_cast<uint32_t>(target));
        calls.push_back(text);
    }
    // Answers what the test has set. PlaceObject and RemoveObject above do not change it, so a
    // test decides by itself whether objects count as placed.
    uint32_t GetNumObjectsPlaced(uint32_t kind) const override { return placed[kind]; }
    void PushUndoSnapshot() override { calls.push_back("undo"); }
    void SetObjectsPlaced(bool bPlaced) override { calls.push_back(bPlaced ? "placed" : "none placed"); }

    bool bActive = true;
    uint32_t placed[kNumObjectKinds] = {};
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

}  // namespace LandEditorTest

using LandEditorTest::Calls;

class LandEditorObjectHandlersTest : public ::testing::Test
{
protected:
    // One frame's action step; the calls it made.
    Calls Frame(const LandEditorButtons& buttons)
    {
        // Empties the log first, so the result holds the calls of this frame and none from earlier
        // ones.
        host.calls.clear();
        handlers.RunActionStep(buttons);
        return host.calls;
    }

    // Holds the buttons for n frames, then releases them: the calls of the release frame.
    Calls HoldThenRelease(LandEditorButtons held, int n)
    {
        // The first held frame chooses the action and the others wait, so calls from any of them
        // are gathered here and must come to none. The action itself runs in the frame where the
        // button is up.
        Calls whileHeld;
        for (int i = 0; i < n; ++i) {
            const Calls calls = Frame(held);
            whileHeld.insert(whileHeld.end(), calls.begin(), calls.end());
        }
        EXPECT_EQ(whileHeld, Calls{}) << "nothing happens while the button is held";
        return Frame({});
    }

    LandEditorTest::RecordingObjectHost host;
    LandEditorObjectHandlers handlers{host};
};

TEST_F(LandEditorObjectHandlersTest, EachPressActsOnceAtItsRelease)
{
    // One object of a single kind is enough for the handlers to report "placed" after a draw or an
    // erase. With this count back at 0, the erase at the end reports "none placed".
    host.placed[12] = 1;
    const struct
    {
        LandEditorButtons held;
        Calls atRelease;
    } cases[] = {
        {{.Draw = true}, {"place", "undo", "placed"}},
        {{.Erase = true}, {"remove", "undo", "placed"}},
        {{.Plus = true}, {"next variant"}},
        {{.Minus = true}, {"previous variant"}},
        {{.Toggle = true}, {"next kind"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HoldThenRelease(c.held, 30), c.atRelease);
        EXPECT_FALSE(handlers.HasPendingAction());
        EXPECT_EQ(Frame({}), Calls{}) << "one action per press";
    }
    host.placed[12] = 0;
    // One held frame is enough for a press; the 30 above show that a longer hold does not repeat
    // it.
    EXPECT_EQ(HoldThenRelease({.Erase = true}, 1), (Calls{"remove", "undo", "none placed"}));
}

TEST_F(LandEditorObjectHandlersTest, DrawWinsOverEraseAndEraseFollowsOnlyIfStillHeld)
{
    // With both buttons down the draw is chosen, and it stays pending until Draw itself is up.
    Frame({.Draw = true, .Erase = true});
    EXPECT_EQ(Frame({.Draw = true, .Erase = true}), Calls{});
    // Erase is still held, but this frame is spent on finishing the draw. The erase is chosen a
    // frame later and runs at its own release, so the two take separate frames and each pushes its
    // own undo.
    EXPECT_EQ(Frame({.Erase = true}), (Calls{"place", "undo", "none placed"}));
    EXPECT_EQ(Frame({.Erase = true}), Calls{}) << "the chooser picks the erase";
    EXPECT_EQ(Frame({}), (Calls{"remove", "undo", "none placed"}));

    Frame({.Draw = true, .Erase = true});
    // Both buttons go up together. The place uses up this frame, and the next finds no button down
    // to choose from.
    EXPECT_EQ(Frame({}), (Calls{"place", "undo", "none placed"}));
    EXPECT_EQ(Frame({}), Calls{}) << "an erase released with the draw is forgotten";
    EXPECT_FALSE(handlers.HasPendingAction());
}

TEST_F(LandEditorObjectHandlersTest, TurningGoesOnWhileHeldAndStopsAtTheRelease)
{
    const struct
    {
        LandEditorButtons held;
        const char* turn;
    } cases[] = {
        {{.RotateCW = true}, "turn BDC2F81A"},
        {{.RotateCCW = true}, "turn 3DC2F81A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Frame(c.held), Calls{}) << "the first frame only chooses";
        // Unlike the other actions, a turn acts in each held frame after the choosing one. Its
        // release sends a speed of zero once and ends it.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(c.held), Calls{c.turn});
        EXPECT_EQ(Frame({}), Calls{"turn 00000000"});
        EXPECT_EQ(Frame({}), Calls{});
    }
}

TEST_F(LandEditorObjectHandlersTest, OtherButtonsWaitForThePendingTurn)
{
    Frame({.RotateCW = true});
    EXPECT_EQ(Frame({.Toggle = true, .RotateCW = true}), Calls{"turn BDC2F81A"});
    EXPECT_EQ(Frame({.Draw = true, .Toggle = true, .RotateCW = true}), Calls{"turn BDC2F81A"});
    // The release frame only stops the turn, although Toggle is down. Toggle then needs one frame
    // to be chosen and another, with the button up, to run: three frames in all.
    EXPECT_EQ(Frame({.Toggle = true}), Calls{"turn 00000000"});
    EXPECT_EQ(Frame({.Toggle = true}), Calls{}) << "the toggle is chosen only now";
    EXPECT_EQ(Frame({}), Calls{"next kind"});
}

TEST_F(LandEditorObjectHandlersTest, EnteringObjectPlacementForgetsThePendingAction)
{
    // The variant is chosen here but not yet run. Without the clearing, the next frame would see
    // the button up and step the variant.
    Frame({.Plus = true});
    handlers.ClearPendingAction();
    EXPECT_EQ(Frame({}), Calls{});
}

TEST_F(LandEditorObjectHandlersTest, TheToolFollowsTheCursorOnlyWhileActive)
{
    handlers.RunToolUpdate({12.5f, 40.0f});
    // The cursor is handed over before the update, so the tool works with this frame's position
    // and not the last one's.
    EXPECT_EQ(host.calls, (Calls{"cursor 12.500000 40.000000", "changed", "update"}));

    host.calls.clear();
    host.bActive = false;
    handlers.RunToolUpdate({1.0f, 2.0f});
    EXPECT_EQ(host.calls, Calls{});
}

TEST(LandEditorMirrorPoint, MirrorsAcrossTheLandscapesCentreLine)
{
    const auto landscape = std::make_unique<BaseLandscape>();
    // The landscape is 2048 * 0.5 = 1024 units wide, so a point at x mirrors to 1024 - x: 1000
    // gives 24, and 512 on the centre line stays put. The height passes through unchanged, even
    // below zero.
    landscape->SetScale(0.5f);
    ASSERT_TRUE(landscape->SetSize(2048, 1024));
    const struct
    {
        XVector2f in, out;
    } cases[] = {
        {{0.0f, 7.0f}, {1024.0f, 7.0f}},
        {{512.0f, 300.0f}, {512.0f, 300.0f}},
        {{1000.0f, -5.0f}, {24.0f, -5.0f}},
    };
    for (const auto& c : cases) {
        const XVector2f mirrored = MirrorPoint(c.in.x, c.in.y);
        EXPECT_EQ(mirrored.x, c.out.x);
        EXPECT_EQ(mirrored.y, c.out.y);
    }
}
