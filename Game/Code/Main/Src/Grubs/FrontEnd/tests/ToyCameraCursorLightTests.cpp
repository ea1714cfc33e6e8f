// The camera toy's shake of the front-end camera, the cursor toy's pointer and highlight, and the
// light toy.

#include "Grubs/FrontEnd/tests/ToyTestFixture.h"

#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/FrontEnd/ToyCamera.h"
#include "Grubs/FrontEnd/ToyCursor.h"
#include "Grubs/FrontEnd/ToyLight.h"

#include <cmath>
#include <string>
#include <vector>

namespace ToyTest {
namespace {

using Strings = std::vector<std::string>;

// Puts one camera toy into the active group "Menu" and gives the front-end camera a known rest,
// position (10, 20, 30) with angles (0.1, 0.2, 0). The tests then play two parts in turn:
// FinishMove runs the camera's blend, and Frame lets the toy notice that the blend is over and
// take its next step.
class ToyCameraTest : public ToyFixture
{
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        Make(ToyEntry({.name = "Cam", .type = "Camera", .background = "ALL", .more = " CameraInfo { IntroCamera = false; }"}),
             MoodEntry({.name = "Idle", .start = {"Do = Exit"}}));
        Toys().SelectToyGroup("Menu");
        FeBackground::Placement& placement = FeBackground::GetPlacement();
        // Shown and wanted position are set alike, so a shake starts from a camera that already
        // stands at its target. Predict has these same numbers written into it, so a change here
        // must be made there as well.
        placement.DisplayedPosition = placement.TargetPosition = {10.0f, 20.0f, 30.0f};
        placement.TargetRotation = {0.1f, 0.2f, 0.0f};
        Frame();
    }
    ToyCamera& Cam() const { return *Find<ToyCamera>("Cam"); }
    static const FeBackground::Placement& Camera() { return FeBackground::GetPlacement(); }

    // The offset a step of the amplitude will draw from the logical stream as it stands.
    XVector3f Predict(float fAmplitude) const
    {
        // The generator is copied, so the two draws below leave the real stream untouched and the
        // toy later gets the same numbers. Predict must therefore be called before the command or
        // frame that makes the step.
        RandomGenerator stream = taskManager->GetLogicalRandomState();
        const float r1 = stream.NextFloat();
        const float r2 = stream.NextFloat();
        // The first draw shifts x and the second y, while z stays at 30. With amplitude 1.5, a
        // draw of 0 gives x = 8.5, 0.5 gives 10 and 1 would give 11.5.
        return {10.0f - fAmplitude + r1 * 2.0f * fAmplitude, 20.0f - fAmplitude + r2 * 2.0f * fAmplitude, 30.0f};
    }
    // The front-end camera's blend runs to its end.
    static void FinishMove()
    {
        while (Camera().bMovePending) FeEffectUpdate(33.0f);
    }
};

TEST_F(ToyCameraTest, AShakeStepsDownItsAmplitudeWaitingForEachMoveAndEndsWhereItBegan)
{
    // A count of 3 makes three shaken moves and a fourth one home; a count of 1 makes a single
    // shaken move and then the one home.
    const struct
    {
        const char* pszSteps;
        std::vector<float> amplitudes;  // then back to where it began
    } cases[] = {{"3", {1.5f, 1.5f, 1.0f}}, {"1", {0.5f}}};
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.amplitudes.size(); ++i) {
            // Predicted before anything else happens in this round. For the later steps that
            // includes the waiting frame below, so a frame that drew random numbers while the move
            // was still running would make the comparison fail.
            const XVector3f expected = Predict(c.amplitudes[i]);
            if (i == 0) {
                EXPECT_EQ(Cam().CustomCommand("ShakeCamera", c.pszSteps), S_OK);
                // The target checked below is the one predicted for the first command, so a second
                // shake that took over would be seen there, even though the command answers S_OK.
                EXPECT_EQ(Cam().CustomCommand("ShakeCamera", "5"), S_OK) << "a second shake does nothing";
            } else {
                const XVector3f previous = Camera().TargetPosition;
                Frame();
                EXPECT_EQ(V(Camera().TargetPosition), V(previous)) << "the step waits for the move";
                // Finishing the blend does not itself start a step; the toy reacts in the frame
                // that follows.
                FinishMove();
                Frame();
            }
            EXPECT_EQ(V(Camera().TargetPosition), V(expected)) << c.pszSteps << " step " << i;
            EXPECT_EQ(V(Camera().TargetRotation), V({0.1f, 0.2f, 0.0f})) << "the angles stay";
            EXPECT_FALSE(Cam().IsReadyForScript());
        }
        FinishMove();
        // The frame after the last shaken move aims the camera home, and the toy is ready for its
        // script in that same frame.
        Frame();
        EXPECT_EQ(V(Camera().TargetPosition), V({10.0f, 20.0f, 30.0f})) << c.pszSteps;
        EXPECT_TRUE(Cam().IsReadyForScript());
        // Runs out whatever is left of the move home, so the next case begins at rest at (10, 20,
        // 30).
        FinishMove();
    }
    EXPECT_TRUE(Conditions().empty());
}

TEST_F(ToyCameraTest, ACountOfNothingStartsNoShakeAndAnEmptyOneIsRefused)
{
    // Text that is no number counts as zero steps. Both are accepted with S_OK, so the step count
    // and the absent move are what show that no shake began.
    for (const char* pszSteps : {"0", "abc"}) {
        EXPECT_EQ(Cam().CustomCommand("ShakeCamera", pszSteps), S_OK) << pszSteps;
        EXPECT_EQ(Cam().GetCameraLive().m_ShakeSteps, 0u) << pszSteps;
        EXPECT_FALSE(Camera().bMovePending) << pszSteps;
    }
    EXPECT_EQ(Cam().CustomCommand("ShakeCamera", ""), E_FAIL);
    // A command in the wrong case fails without a report: the list below holds just the one
    // message from the empty parameter.
    EXPECT_EQ(Cam().CustomCommand("shakecamera", "3"), E_FAIL) << "the command is exact";
    EXPECT_EQ(Conditions(), Strings{"pszParam!=0 && pszParam[0]!=0 && \"Must have a param\""});
}

TEST_F(ToyCameraTest, AForeignMoveOrADeactivationEndsTheShakeWhereTheCameraIs)
{
    Cam().CustomCommand("ShakeCamera", "3");
    FinishMove();
    // Something other than the toy moves the camera between two steps. At its next frame the toy
    // drops the remaining steps and does not send the camera back to (10, 20, 30).
    FeBlendBackground({0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, 10.0f);
    FinishMove();
    Frame();
    EXPECT_EQ(Cam().GetCameraLive().m_ShakeSteps, 0u);
    EXPECT_EQ(V(Camera().TargetPosition), V({50.0f, 50.0f, 50.0f})) << "no return";

    Cam().CustomCommand("ShakeCamera", "3");
    // This shake starts from (50, 50, 50), which Predict does not know, so the shaken position is
    // read back from the target instead.
    const XVector3f shaken = Camera().TargetPosition;
    FinishMove();
    Cam().Deactivate(false);
    EXPECT_EQ(Cam().GetCameraLive().m_ShakeSteps, 0u);
    Frame();
    EXPECT_EQ(V(Camera().DisplayedPosition), V(shaken)) << "left where the last step put it";
}

TEST_F(ToyCameraTest, TheScriptsShakeDefaultsToThreeStepsAndWaitsForTheShake)
{
    // Replaces the toy made in SetUp, whose mood exits at once, with one whose mood has an action.
    // New toys start inactive, so the group has to be selected again.
    Make(ToyEntry({.name = "Cam", .type = "Camera", .background = "ALL", .more = " CameraInfo { IntroCamera = false; }"}),
         MoodEntry({.name = "Idle", .actions = {{1, {"Do = ShakeCamera", "Do = \"CreateVar Shook yes\""}}}}));
    Toys().SelectToyGroup("Menu");
    Frame();
    EXPECT_EQ(Cam().GetCameraLive().m_ShakeSteps, 3u);
    // The second command of the action ran in the same frame as the shake it follows: a shake
    // holds back the next action, not the rest of the current one.
    EXPECT_EQ(Toys().FindVariable("Shook"), std::string("yes"));
    // Overwrites the variable so that another run of the action can be seen by the value turning
    // back to "yes".
    Toys().CreateVariable("Shook", "again?");
    for (int i = 0; i < 2; ++i) {
        FinishMove();
        Frame();
        EXPECT_STREQ(Toys().FindVariable("Shook"), "again?") << "no script while shaking, step " << i;
    }
    FinishMove();
    Frame();
    EXPECT_EQ(Cam().GetCameraLive().m_ShakeSteps, 0u);
    EXPECT_STREQ(Toys().FindVariable("Shook"), "yes") << "the next action in the update that ends the shake";
}

TEST_F(ToyCameraTest, AnIntroCameraWithoutATitleScreenNeverShakes)
{
    Make(ToyEntry({.name = "Cam", .type = "Camera", .background = "ALL", .more = " CameraInfo { IntroCamera = true; }"}));
    EXPECT_TRUE(Cam().IsIntroCamera());
    // The answer is S_OK here too, so a caller cannot tell from the result that no shake was
    // started.
    EXPECT_EQ(Cam().CustomCommand("ShakeCamera", "3"), S_OK);
    EXPECT_EQ(Cam().GetCameraLive().m_ShakeSteps, 0u);
    EXPECT_FALSE(Camera().bMovePending);
}

class ToyCursorTest : public ToyFixture
{
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        // The screen is 1024 by 576 with its origin in the middle, which is why PointAt adds 512
        // and 288 before dividing.
        Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
        guiRoot = GuiTest::MakeNamed<Gui::GridItemImpl>("GuiRoot", GuiTest::kShownActive, 0.0f, 0.0f);
        Gui::CoreImpl::Init(GuiTest::CoreTestSettings(), guiRoot.Get());
        Gui::CoreImpl::MarkAnalog(GuiTest::kChannelPointerX);
        Gui::CoreImpl::MarkAnalog(GuiTest::kChannelPointerY);
        Gui::CoreImpl::Enable(0, true);
    }
    void TearDown() override
    {
        // The core was given a bare pointer to the root item, so it is shut down before the
        // reference that keeps the root is released.
        Gui::CoreImpl::Done();
        guiRoot.Release();
        Gui::ScreenImpl::FreeHitRegions();
        ToyFixture::TearDown();
    }
    static void PointAt(Gui::Vector2 at)
    {
        // Turns a screen position into the 0 to 1 range of an analog channel: x = 10 becomes 522 /
        // 1024, about 0.51, and x = 0 becomes 0.5.
        Gui::CoreImpl::SetInput(0, GuiTest::kChannelPointerX, (at.x + 512.0f) / 1024.0f);
        Gui::CoreImpl::SetInput(0, GuiTest::kChannelPointerY, (at.y + 288.0f) / 576.0f);
        Gui::CoreImpl::DigitiseInput();
        Gui::CoreImpl::UpdatePointer();
        Gui::CoreImpl::FlipInput();
    }

    Gui::Ref<Gui::GridItemImpl> guiRoot;
};

TEST_F(ToyCursorTest, AMovableMouseCursorStandsAboveThePointerAndAHighlightCursorOnTheHighlight)
{
    Make(ToyEntry({.name = "Mouse", .type = "Cursor", .background = "ALL", .movable = true,
                   .more = " CursorInfo { Mouse = true; }"}) +
         ToyEntry({.name = "Still", .type = "Cursor", .background = "ALL", .movable = false,
                   .more = " CursorInfo { Mouse = true; }"}) +
         ToyEntry({.name = "Glow", .type = "Cursor", .background = "ALL", .movable = true,
                   .more = " CursorInfo { Mouse = false; Highlight = true; }"}));
    Toys().SelectToyGroup("Menu");
    EXPECT_EQ(Find<ToyCursor>("Glow")->GetCursorKind(), ToyCursor::kCursor_Highlight);
    // The expected places fit 20 toy units for each pointer unit, added to the offset (1, 2, 3):
    // 10 * 20 + 1 = 201 and -5 * 20 + 2 = -98. The depth is 100 + 3 in both rows.
    const struct
    {
        Gui::Vector2 pointer;
        XVector3f mouse;
    } steps[] = {{{0.0f, 0.0f}, {1.0f, 2.0f, 103.0f}}, {{10.0f, -5.0f}, {201.0f, -98.0f, 103.0f}}};
    for (const auto& step : steps) {
        PointAt(step.pointer);
        // Makes sure the pointer input itself arrived before the toy is judged by it.
        ASSERT_EQ(Gui::CoreImpl::GetCursorPosition(0), step.pointer);
        Frame();
        EXPECT_EQ(V(Find<ToyCursor>("Mouse")->GetCurrentPosition()), V(step.mouse));
        EXPECT_FALSE(Find<ToyCursor>("Still")->IsPositionSet()) << "a fixed cursor never follows";
    }
    Toys().SetHighlightPosition(100.0f, 50.0f, -1.0f);
    Frame();
    // The highlight is taken without the pointer's scale or extra depth; just the offset (1, 2, 3)
    // is added to (100, 50, -1).
    EXPECT_EQ(V(Find<ToyCursor>("Glow")->GetCurrentPosition()), V({101.0f, 52.0f, 2.0f}));
}

TEST_F(ToyFixture, ALightNeverActivatesAndUpdateLookPutsItAtItsPosition)
{
    // The light is built by hand and never handed to the toy manager, so Start and ReadDefinition
    // are called here in that order.
    const QelPtr<ToyLight> light = new ToyLight;
    light->Start();
    light->ReadDefinition([] {
        ToyInfo info{};
        info.GroupName = "Sun";
        info.Position = {4.0f, 5.0f, 6.0f};
        return info;
    }());
    light->Activate(true);
    EXPECT_FALSE(light->IsToyActive());
    EXPECT_TRUE(light->IsDisabled());
    // The command works although the light is inactive and disabled, and it is what brings the
    // position from the definition into effect.
    EXPECT_EQ(light->CustomCommand("UpdateLook", nullptr), S_OK);
    EXPECT_EQ(V(light->GetCurrentPosition()), V({4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(light->CustomCommand("Other", nullptr), E_FAIL);
    EXPECT_EQ(light->SetVisible(false), S_OK);
    EXPECT_FALSE(light->IsVisible());
    light->Deactivate(true);
    EXPECT_FALSE(light->IsToyActive());
}

}  // namespace
}  // namespace ToyTest
