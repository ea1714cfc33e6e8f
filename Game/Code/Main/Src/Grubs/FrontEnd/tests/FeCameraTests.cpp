// The front-end camera: the two GUI cameras and the GUI's view rectangle for a display's shape.

#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssertCapture.h"
#include "XS/XCamera.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Unpacks the vector so that EXPECT_EQ compares the three components exactly and prints them when
// they differ.
std::array<float, 3> Components(const XVector3f& v)
{
    return {v.x, v.y, v.z};
}

class FeCameraTest : public ::testing::Test
{
protected:
    // The settings get the half size first, then the size: 640 x 360 and 1280 x 720 for the usual
    // GUI.
    void StartGui(Gui::Vector2 Size) { Gui::Init(Gui::CoreSettings{Size / 2.0f, Size}); }
    // Runs after each test, so a test has to end with the GUI started.
    void TearDown() override { Gui::Done(); }

    QelAssertCapture asserts;
    // One pair of cameras serves every case of a test, so each Update must overwrite what the last
    // one set.
    QelPtr<XCamera> first = new XCamera;
    QelPtr<XCamera> second = new XCamera;
};

TEST_F(FeCameraTest, BothGuiCamerasAndTheViewRectangleFollowTheDisplaysShape)
{
    struct Case
    {
        Gui::Vector2 gui;
        uint32_t uWidth, uHeight;
        // The half sizes are half the GUI over the 750 to the target, brought to the near plane at
        // 1: 360 / 750 = 0.48 and 640 / 750 = 0.8533. A narrower display keeps the height and
        // loses width: 0.48 x 1.3333 = 0.64 for 1024 x 768.
        float fRight, fTop;  // the frustum's half sizes (its left holds +fRight)
        float fAspect;       // of the frustum, which the view rectangle takes
        // The GUI itself is narrower than the code handles, as 900 / 720 = 1.25. The assert is
        // expected then, and the frustum still takes that aspect.
        bool bNarrowGui;
    } const cases[] = {
        {{1280.0f, 720.0f}, 1920, 1080, 0.8533f, 0.48f, 1.7778f, false},
        // A wider display shows the GUI's width only.
        {{1280.0f, 720.0f}, 2560, 1080, 0.8533f, 0.48f, 1.7778f, false},
        {{1280.0f, 720.0f}, 1024, 768, 0.64f, 0.48f, 1.3333f, false},
        // At or below the narrowest aspect handled.
        {{1280.0f, 720.0f}, 1280, 1024, 0.6402f, 0.48f, 1.3337f, false},
        {{1024.0f, 576.0f}, 1920, 1080, 0.6827f, 0.384f, 1.7778f, false},
        {{900.0f, 720.0f}, 1920, 1080, 0.6f, 0.48f, 1.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gui.x << "x" << c.gui.y << " on " << c.uWidth << "x" << c.uHeight);
        StartGui(c.gui);
        FeCamera::Update(c.uWidth, c.uHeight, first, second);
        EXPECT_EQ(asserts.Saw("(fGuiAspect > fMinAspect) && \"this case isn't handled below - someone needs to "
                              "implement it\""),
                  c.bNarrowGui);
        // Drops what this case reported, so that the next one sees its own asserts only.
        asserts.Clear();
        for (XCamera* pCamera : {static_cast<XCamera*>(first), static_cast<XCamera*>(second)}) {
            const XCameraFrustum& f = pCamera->GetFrustum();
            // Mirrored across: the right-handed view along +Z would show the plane mirrored.
            EXPECT_NEAR(f.fLeft, c.fRight, 1e-4f);
            EXPECT_EQ(f.fRight, -f.fLeft);
            EXPECT_NEAR(f.fTop, c.fTop, 1e-6f);
            EXPECT_EQ(f.fBottom, -f.fTop);
            EXPECT_EQ(f.fNear, 1.0f);
            EXPECT_EQ(f.fFar, 12500.0f);
            EXPECT_FALSE(f.bProjectionOption);
            EXPECT_EQ(Components(pCamera->GetPosition()), (std::array<float, 3>{c.gui.x / 2.0f, c.gui.y / 2.0f, 0.0f}));
            EXPECT_EQ(Components(pCamera->GetTarget()), (std::array<float, 3>{c.gui.x / 2.0f, c.gui.y / 2.0f, 750.0f}));
            EXPECT_EQ(Components(pCamera->GetUp()), (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
        }
        const Gui::Rect& view = Gui::ScreenImpl::GetPointerRect();
        // The view is twice the GUI's height and centred on zero: 2 x 1.7778 x 720 = 2560 wide by
        // 1440 high.
        EXPECT_NEAR(view.Width(), 2.0f * c.fAspect * c.gui.y, 0.5f);
        EXPECT_FLOAT_EQ(view.Height(), 2.0f * c.gui.y);
        EXPECT_EQ(view.Centre(), (Gui::Vector2{0.0f, 0.0f}));
        EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid()) << "the GUI lays out again";
        Gui::Done();
    }
    // The loop closed the GUI after its last case; this gives TearDown one to close.
    StartGui({1280.0f, 720.0f});
}

TEST_F(FeCameraTest, AMinimisedDisplayKeepsTheLastSetUpAndHeadlessOnlyTheViewChanges)
{
    StartGui({1280.0f, 720.0f});
    FeCamera::Update(1920, 1080, first, second);
    // Leaves the layout valid, so the checks below would notice an Update that invalidated it.
    Gui::ScreenImpl::RecycleHitRegions();
    // Either side being zero is enough to make Update leave the cameras, the view and the layout
    // alone.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{0, 1080}, {1920, 0}, {0, 0}}) {
        FeCamera::Update(size.first, size.second, first, second);
        EXPECT_NEAR(first->GetFrustum().fLeft, 0.8533f, 1e-4f);
        EXPECT_NEAR(Gui::ScreenImpl::GetPointerRect().Width(), 2560.0f, 0.5f);
        EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid());
    }
    EXPECT_TRUE(asserts.Entries().empty());

    // No application: the display is taken to be of the GUI's shape.
    Gui::Done();
    StartGui({1280.0f, 720.0f});
    // Without a size or cameras only the view rectangle can be checked: 2 x 1280 by 2 x 720.
    FeCamera::Update();
    EXPECT_NEAR(Gui::ScreenImpl::GetPointerRect().Width(), 2560.0f, 0.5f);
    EXPECT_FLOAT_EQ(Gui::ScreenImpl::GetPointerRect().Height(), 1440.0f);
}

}  // namespace
