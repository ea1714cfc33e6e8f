/*
 * Checks how Gui::ScreenImpl turns normalised pointer positions into GUI units, keeps its stack of
 * screen modes and finds the item under a point. GuiScreenRender puts a fake render manager in
 * place whose layers the test describes; without it the tests run on the headless default. A
 * mapping is worked out when Init, PushMode or RefreshModes runs, so a layer has to be described
 * before one of these. Hit regions come from drawing items, or straight from AddHitRegion, and
 * last until RecycleHitRegions. This state is static, so the order of calls inside a test matters.
 */
#include "Grubs/Gui/tests/GuiItemTestSupport.h"
#include "Grubs/tests/RenderDoubles.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/QelAppServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GuiTest::ItemTest;

// A render manager made current for the test, with the layers the test describes.
class GuiScreenRender
{
public:
    // m_render is declared before m_pPrevious, so the fake already exists when this initialiser
    // hands it over. The call gives back the manager it replaced, which the destructor restores
    // while m_render still holds the fake.
    GuiScreenRender() : m_pPrevious(QelSetRenderManager(m_render)) {}
    ~GuiScreenRender() { QelSetRenderManager(m_pPrevious); }

    // The viewport comes in as x0, x1, y0, y1, not as two corners. A second call with the same
    // name replaces the view, but a mode already on the stack sees it only after a refresh or a
    // new Init.
    void SetLayer(const std::string& name, float x0, float x1, float y0, float y1, float scale, const XMatrix4f& viewProjection)
    {
        XRenderLayerView view{{x0, x1, y0, y1}, scale, viewProjection};
        m_render->layers[name] = view;
    }
    void SetWindow(int32_t nWidth, int32_t nHeight)
    {
        m_render->screenWidth = nWidth;
        m_render->screenHeight = nHeight;
    }

private:
    QelPtr<GrubsTest::FakeRenderManager> m_render = new GrubsTest::FakeRenderManager;
    IXRenderManager* m_pPrevious;
};

XMatrix4f GuiScreenIdentity()
{
    XMatrix4f m;
    m.SetIdentity();
    return m;
}

// A shown and active item of the size, drawn at the point.
Gui::Ref<Gui::BaseItemImpl> GuiScreenDrawnItem(Gui::Vector2 size, Gui::Vector2 at)
{
    // The point becomes the item's centre: 100 x 50 at (200, 100) covers 150..250 by 75..125.
    Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);
    item->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
    item->SetSize(size.x, size.y);
    Gui::ChildLayout transform;
    transform.SetTranslation(at);
    // Drawing is what registers the hit region, so the order in which a test makes its items is
    // the order of their regions.
    item->Draw(0, transform);
    return item;
}

using GuiScreenTest = ItemTest;

TEST_F(GuiScreenTest, StartsWithTheBaseModeAndThePointerOverTheWholeScreen)
{
    // A reference to the live rectangle: the checks after SetPointerRect below read the new values
    // through it.
    const Gui::Rect& pointer = Gui::ScreenImpl::GetPointerRect();
    EXPECT_EQ(pointer.x0, -512.0f);
    EXPECT_EQ(pointer.y0, -288.0f);
    EXPECT_EQ(pointer.x1, 512.0f);
    EXPECT_EQ(pointer.y1, 288.0f);
    EXPECT_EQ(Gui::ScreenImpl::GetScale(), (Gui::Vector2{0.5f, 0.5f}));

    ASSERT_EQ(Gui::ScreenImpl::GetModeCount(), 1);
    const Gui::ScreenMode& base = Gui::ScreenImpl::GetMode();
    EXPECT_STREQ(base.LayerName, "PostProcess:Gui1");
    // The base mode halves GUI units and then shifts them by (256, 144), so x from -512..512 lands
    // on 0..512 of the layer and y from -288..288 on 0..288.
    const float diagonal[3][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(base.Transform.m[r][c], diagonal[r][c]);
    EXPECT_EQ(base.Transform.t.x, 256.0f);
    EXPECT_EQ(base.Transform.t.y, 144.0f);
    EXPECT_EQ(base.Transform.t.z, 0.0f);
    EXPECT_EQ(base.Transform.RotateOrder, 3);

    // The headless layer maps the whole normalised range onto the GUI's.
    EXPECT_EQ(Gui::ScreenImpl::MapPoint({-1.0f, -1.0f}), (Gui::Vector2{-512.0f, -288.0f}));
    // The results fit (p + 1) x scale + offset with a scale of (512, 288) and an offset of (-512,
    // -288): 1.5 x 512 - 512 = 256 and 2 x 288 - 288 = 288.
    EXPECT_EQ(Gui::ScreenImpl::MapPoint({0.5f, 1.0f}), (Gui::Vector2{256.0f, 288.0f}));
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid());

    // Recycling marks the layout valid, so the false expected below has to come from
    // SetPointerRect.
    Gui::ScreenImpl::RecycleHitRegions();
    // The arguments are a centre and a size: 10 - 200 / 2 = -90 and 0 + 100 / 2 = 50.
    Gui::ScreenImpl::SetPointerRect({10.0f, 0.0f}, {200.0f, 100.0f});
    EXPECT_EQ(pointer.x0, -90.0f);
    EXPECT_EQ(pointer.y1, 50.0f);
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid());
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiScreenTest, ModesMapTheirLayerAsTheRenderManagerDescribesIt)
{
    GuiScreenRender render;
    render.SetLayer("PostProcess:Gui1", 10.0f, 810.0f, -20.0f, 460.0f, 2.0f, GuiScreenIdentity());
    // Init runs again now that the layer is described, so that the base mode's mapping is made
    // from it.
    Gui::ScreenImpl::Init(kSize, kHalfSize);
    Gui::ScreenImpl::Mapping map = Gui::ScreenImpl::GetMapping(1);
    // 810 - 10 = 800 pixels at layer scale 2 give 1600 across, and 480 give 960 upwards.
    EXPECT_EQ(map.Scale, (Gui::Vector2{800.0f * 2.0f / (2.0f * 0.5f), 480.0f * 2.0f / (2.0f * 0.5f)}));
    // x starts from the left edge, 10 x 2 / 0.5 = 40, but y from the upper edge with its sign
    // turned, -460 x 2 / 0.5 = -1840.
    EXPECT_EQ(map.Offset, (Gui::Vector2{10.0f * 2.0f / 0.5f, -460.0f * 2.0f / 0.5f}));

    // A layer the render manager does not know is the headless default.
    Gui::ScreenMode cursorMode{"PostProcess:Gui2", Gui::Transform3D::Identity()};
    Gui::ScreenImpl::PushMode(cursorMode);
    // The stack keeps the address of the caller's mode rather than a copy, so a mode has to
    // outlive its place on the stack.
    EXPECT_EQ(&Gui::ScreenImpl::GetMode(), &cursorMode);
    // Mappings count from 1 at the bottom of the stack: 1 is the base mode, 2 the one just pushed.
    EXPECT_EQ(Gui::ScreenImpl::GetMapping(2).Scale, (Gui::Vector2{512.0f, 288.0f}));
    EXPECT_EQ(Gui::ScreenImpl::GetMapping(2).Offset, (Gui::Vector2{-512.0f, -288.0f}));

    // A refresh asks again.
    render.SetLayer("PostProcess:Gui2", 0.0f, 100.0f, 0.0f, 50.0f, 1.0f, GuiScreenIdentity());
    Gui::ScreenImpl::RefreshModes();
    // 100 x 1 / (2 x 0.5) = 100 although this mode's transform is the identity: the 0.5 is the GUI
    // scale, not the mode's own.
    EXPECT_EQ(Gui::ScreenImpl::GetMapping(2).Scale, (Gui::Vector2{100.0f, 50.0f}));
    EXPECT_EQ(Gui::ScreenImpl::GetMapping(1).Scale, map.Scale);
    Gui::ScreenImpl::PopMode();
    EXPECT_EQ(Gui::ScreenImpl::GetModeCount(), 1);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiScreenTest, AWindowsPassViewportLiesInThePointerRectangleAsThePointerCrossesTheWindow)
{
    // The pointer's 0..1 runs across the whole 1000 x 500 window, over -800..800 by -400..400.
    struct Case
    {
        float x0, x1, y0, y1;  // the pass's viewport in pixels, from the window's lower left
        Gui::Vector2 lowerLeft, upperRight;
    } const cases[] = {
        {0.0f, 1000.0f, 0.0f, 500.0f, {-800.0f, -400.0f}, {800.0f, 400.0f}},
        {500.0f, 1000.0f, 250.0f, 500.0f, {0.0f, 0.0f}, {800.0f, 400.0f}},
        {0.0f, 250.0f, 0.0f, 125.0f, {-800.0f, -400.0f}, {-400.0f, -200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << " x " << c.y0 << ".." << c.y1);
        GuiScreenRender render;
        render.SetWindow(1000, 500);
        render.SetLayer("PostProcess:Gui1", c.x0, c.x1, c.y0, c.y1, 1.0f, GuiScreenIdentity());
        Gui::ScreenImpl::Init(kSize, kHalfSize);
        Gui::ScreenImpl::SetPointerRect({0.0f, 0.0f}, {1600.0f, 800.0f});
        // Init ran before the pointer rectangle was set, so the mapping has to be made again with
        // the new one.
        Gui::ScreenImpl::RefreshModes();
        // For the second case, pixel 500 of 1000 is halfway, -800 + 0.5 x 1600 = 0, and pixel 250
        // of 500 gives -400 + 0.5 x 800 = 0.
        EXPECT_EQ(Gui::ScreenImpl::MapPoint({-1.0f, -1.0f}), c.lowerLeft);
        EXPECT_EQ(Gui::ScreenImpl::MapPoint({1.0f, 1.0f}), c.upperRight);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiScreenTest, TheStackNeverLeavesItsBounds)
{
    // Popping the last mode asserts and leaves the base in place, so GetMode has a mode to answer
    // with.
    Gui::ScreenImpl::PopMode();
    EXPECT_EQ(Gui::ScreenImpl::GetModeCount(), 1);
    EXPECT_STREQ(Gui::ScreenImpl::GetMode().LayerName, "PostProcess:Gui1");
    EXPECT_TRUE(m_asserts.Saw("g_ModeCount > 1"));

    // Sized once and not grown afterwards, so the addresses compared below stay the same.
    std::vector<Gui::ScreenMode> modes(8, Gui::ScreenMode{"PostProcess:Gui2", {}});
    for (int i = 0; i < 7; ++i) Gui::ScreenImpl::PushMode(modes[i]);
    EXPECT_EQ(Gui::ScreenImpl::GetModeCount(), 8);
    // The base and seven pushed modes fill the stack of 8. One more asserts and is dropped,
    // leaving modes[6] on top.
    Gui::ScreenImpl::PushMode(modes[7]);
    EXPECT_EQ(Gui::ScreenImpl::GetModeCount(), 8);
    EXPECT_EQ(&Gui::ScreenImpl::GetMode(), &modes[6]);
    EXPECT_TRUE(m_asserts.Saw("g_ModeCount < kMaxModes"));
    EXPECT_EQ(m_asserts.Count(), 2u);
}

TEST_F(GuiScreenTest, HeadlessItemsAreHitWhereTheyAreDrawn)
{
    EXPECT_EQ(Gui::ScreenImpl::HitTest({0.0f, 0.0f}), nullptr);
    const Gui::Ref<Gui::BaseItemImpl> item = GuiScreenDrawnItem({100.0f, 50.0f}, {200.0f, 100.0f});
    struct Probe
    {
        Gui::Vector2 point;
        bool hit;
    };
    // The probes lie one unit inside or outside the edges 150..250 and 75..125.
    for (const Probe& probe : std::vector<Probe>{{{249.0f, 100.0f}, true}, {{151.0f, 76.0f}, true}, {{251.0f, 100.0f}, false}, {{200.0f, 126.0f}, false}})
        EXPECT_EQ(Gui::ScreenImpl::HitTest(probe.point) == item.Get(), probe.hit) << probe.point.x << "," << probe.point.y;

    // The later of two overlapping regions wins; the shared diagonal of a region hits.
    const Gui::Ref<Gui::BaseItemImpl> top = GuiScreenDrawnItem({64.0f, 32.0f}, {220.0f, 100.0f});
    EXPECT_EQ(Gui::ScreenImpl::HitTest({220.0f, 100.0f}), top.Get());
    // The upper item covers 188..252 by 84..116. (236, 92) is on the line from its upper left to
    // its lower right corner: 48 across and 24 down from (188, 116).
    EXPECT_EQ(Gui::ScreenImpl::HitTest({236.0f, 92.0f}), top.Get());
    EXPECT_EQ(Gui::ScreenImpl::HitTest({170.0f, 100.0f}), item.Get());

    // A zero-sized item is hit nowhere.
    const Gui::Ref<Gui::BaseItemImpl> flat = GuiScreenDrawnItem({0.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_EQ(Gui::ScreenImpl::HitTest({0.0f, 0.0f}), nullptr);
    // The flat item still takes a region; it is the test of the point that finds nothing in it.
    EXPECT_EQ(Gui::ScreenImpl::GetHitRegionCount(), 3);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiScreenTest, RegionsGoThroughTheLayersCamera)
{
    GuiScreenRender render;
    // The headless default's projection, with every point at w = 2: the picture shrinks by half.
    XMatrix4f viewProjection = GuiScreenIdentity();
    // Traced for x: the base mode takes 200 to 356, the projection to 356 / 256 - 1 = 0.390625,
    // and dividing by w = 2 gives 0.1953125, which maps to 100. The item therefore covers 75..125
    // by 37.5..62.5, and its undivided centre is hit no longer.
    viewProjection.m[0][0] = 2.0f / 512.0f;
    viewProjection.m[1][1] = 2.0f / 288.0f;
    viewProjection.m[3][0] = -1.0f;
    viewProjection.m[3][1] = -1.0f;
    viewProjection.m[3][3] = 2.0f;
    render.SetLayer("PostProcess:Gui1", -256.0f, 256.0f, -144.0f, 144.0f, 1.0f, viewProjection);
    Gui::ScreenImpl::Init(kSize, kHalfSize);
    const Gui::Ref<Gui::BaseItemImpl> item = GuiScreenDrawnItem({100.0f, 50.0f}, {200.0f, 100.0f});
    EXPECT_EQ(Gui::ScreenImpl::HitTest({100.0f, 50.0f}), item.Get());
    EXPECT_EQ(Gui::ScreenImpl::HitTest({124.0f, 62.0f}), item.Get());
    EXPECT_EQ(Gui::ScreenImpl::HitTest({200.0f, 100.0f}), nullptr);
}

TEST_F(GuiScreenTest, LockedHitsRegisterNothingAndRecyclingKeepsAPoolOf256)
{
    Gui::ScreenImpl::LockHits(true);
    const Gui::Ref<Gui::BaseItemImpl> cursor = GuiScreenDrawnItem({10.0f, 10.0f}, {0.0f, 0.0f});
    EXPECT_EQ(Gui::ScreenImpl::GetHitRegionCount(), 0);
    Gui::ScreenImpl::LockHits(false);
    EXPECT_EQ(m_asserts.Count(), 0u);
    // One unlock too many takes the lock count to -1, which asserts. The lock that follows brings
    // it back to 0, so that regions register again below.
    Gui::ScreenImpl::LockHits(false);
    EXPECT_TRUE(m_asserts.Saw("(0 <= g_Locks) && (g_Locks <= 5)"));
    Gui::ScreenImpl::LockHits(true);

    Gui::BaseItemImpl item;
    for (int i = 0; i < 300; ++i) Gui::ScreenImpl::AddHitRegion(&item, {}, {10.0f, 10.0f});
    EXPECT_EQ(Gui::ScreenImpl::GetHitRegionCount(), 300);
    Gui::ScreenImpl::RecycleHitRegions();
    EXPECT_EQ(Gui::ScreenImpl::GetHitRegionCount(), 0);
    // Of the 300 nodes 256 are kept as spares and 44 let go.
    EXPECT_EQ(Gui::ScreenImpl::GetSpareHitNodeCount(), 256);
    EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid());
    EXPECT_EQ(Gui::ScreenImpl::HitTest({0.0f, 0.0f}), nullptr);

    for (int i = 0; i < 10; ++i) Gui::ScreenImpl::AddHitRegion(&item, {}, {10.0f, 10.0f});
    // New regions draw on the spares first: 256 - 10 = 246.
    EXPECT_EQ(Gui::ScreenImpl::GetSpareHitNodeCount(), 246);
    EXPECT_EQ(Gui::ScreenImpl::HitTest({0.0f, 0.0f}), &item);
    Gui::ScreenImpl::RecycleHitRegions();
    EXPECT_EQ(Gui::ScreenImpl::GetSpareHitNodeCount(), 256);
}

}  // namespace
