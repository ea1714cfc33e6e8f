#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/IXRenderManager.h"
#include "app/QelAppServices.h"

#include "XBase/QelAssert.h"
#include "XMath/XVector4.h"

namespace {

// One registered region: the item and, per triangle of its quadrilateral, the map from a GUI
// point to its barycentric (u, v).
struct GuiHitNode
{
    GuiHitNode* pNext = nullptr;
    Gui::BaseItemImpl* Item = nullptr;
    Gui::ChildLayout First;
    Gui::ChildLayout Second;
};

// What the screen knows of one stacked mode's layer.
struct GuiModeLayer
{
    Gui::ScreenImpl::Mapping Map;
    XMatrix4f ViewProjection;
};

struct GuiScreenState
{
    Gui::Vector2 Size;
    Gui::Vector2 HalfSize;
    Gui::Vector2 Scale;
    Gui::Rect PointerRect;
    Gui::ScreenMode BaseMode;
    const Gui::ScreenMode* Modes[Gui::ScreenImpl::kMaxModes] = {};
    GuiModeLayer Layers[Gui::ScreenImpl::kMaxModes] = {};
    int32_t ModeCount = 0;
    int32_t Locks = 0;
    GuiHitNode* pActive = nullptr;
    int32_t ActiveCount = 0;
    GuiHitNode* pSpare = nullptr;
    int32_t SpareCount = 0;
    bool bLayoutValid = false;
};

GuiScreenState& GuiScreen()
{
    static GuiScreenState state;
    return state;
}

void GuiScreenFreeList(GuiHitNode*& pHead, int32_t& nCount)
{
    while (GuiHitNode* pNode = pHead) {
        pHead = pNode->pNext;
        delete pNode;
    }
    nCount = 0;
}

// The layer when the render manager cannot describe it: the GUI's own half-size space,
// projected orthographically from [0, hx] x [0, hy] onto -1..1.
XRenderLayerView GuiScreenDefaultLayer(Gui::Vector2 HalfSize)
{
    XRenderLayerView view{};
    view.Viewport[0] = -HalfSize.x * 0.5f;
    view.Viewport[1] = HalfSize.x * 0.5f;
    view.Viewport[2] = -HalfSize.y * 0.5f;
    view.Viewport[3] = HalfSize.y * 0.5f;
    view.Scale = 1.0f;
    view.ViewProjection.SetIdentity();
    view.ViewProjection.m[0][0] = 2.0f / HalfSize.x;
    view.ViewProjection.m[1][1] = 2.0f / HalfSize.y;
    view.ViewProjection.m[3][0] = -1.0f;
    view.ViewProjection.m[3][1] = -1.0f;
    return view;
}

// A viewport in the window's pixels (from its lower left) placed in the GUI's own units. The
// pointer runs across the whole window over the pointer rectangle, so a pixel lies at the same
// fraction of that rectangle; the edges are then scaled by the GUI scale, the vertical pair given
// top first with the sign turned, as the mapping reads a layer.
XRenderLayerView GuiScreenWindowLayer(const XRenderLayerView& Pixels, int32_t nWidth, int32_t nHeight)
{
    const GuiScreenState& screen = GuiScreen();
    const Gui::Rect& area = screen.PointerRect;
    const Gui::Vector2 g = screen.Scale;
    const float fx = area.Width() / static_cast<float>(nWidth);
    const float fy = area.Height() / static_cast<float>(nHeight);
    XRenderLayerView view = Pixels;
    view.Viewport[0] = (area.x0 + Pixels.Viewport[0] * fx) * g.x;
    view.Viewport[1] = (area.x0 + Pixels.Viewport[1] * fx) * g.x;
    view.Viewport[2] = -(area.y0 + Pixels.Viewport[3] * fy) * g.y;
    view.Viewport[3] = -(area.y0 + Pixels.Viewport[2] * fy) * g.y;
    view.Scale = 1.0f;
    return view;
}

// The layer as the render manager describes it. One with a window gives the pass's viewport in
// its pixels; one without (a headless double) gives the layer in the GUI's units already.
XRenderLayerView GuiScreenViewOf(const Gui::ScreenMode& Mode)
{
    XRenderLayerView view{};
    IXRenderManager* pRenderManager = QelGetRenderManager();
    if (!pRenderManager || !Mode.LayerName || XFAILED(pRenderManager->GetLayerView(Mode.LayerName, view)))
        return GuiScreenDefaultLayer(GuiScreen().HalfSize);
    int32_t nWidth = 0, nHeight = 0;
    if (XFAILED(pRenderManager->GetScreenSize(&nWidth, &nHeight)) || nWidth <= 0 || nHeight <= 0) return view;
    return GuiScreenWindowLayer(view, nWidth, nHeight);
}

GuiModeLayer GuiScreenLayerOf(const Gui::ScreenMode& Mode)
{
    GuiScreenState& screen = GuiScreen();
    const XRenderLayerView view = GuiScreenViewOf(Mode);

    const float x0 = view.Viewport[0], x1 = view.Viewport[1], y1 = view.Viewport[3];
    const float y0 = view.Viewport[2];
    const float s = view.Scale;
    const Gui::Vector2 g = screen.Scale;
    GuiModeLayer layer;
    layer.Map.Scale = {(x1 - x0) * s / (2.0f * g.x), (y1 - y0) * s / (2.0f * g.y)};
    layer.Map.Offset = {x0 * s / g.x, -y1 * s / g.y};
    layer.ViewProjection = view.ViewProjection;
    return layer;
}

const GuiModeLayer& GuiScreenCurrentLayer()
{
    GuiScreenState& screen = GuiScreen();
    return screen.Layers[screen.ModeCount - 1];
}

Gui::Vector2 GuiScreenMap(const Gui::ScreenImpl::Mapping& Map, Gui::Vector2 Normalised)
{
    return {(Normalised.x + 1.0f) * Map.Scale.x + Map.Offset.x, (Normalised.y + 1.0f) * Map.Scale.y + Map.Offset.y};
}

// A point of the layer's space through its camera to normalised device coordinates, then to GUI
// coordinates. A point the camera cannot project comes out non-finite.
Gui::Vector2 GuiScreenProject(const GuiModeLayer& Layer, const XVector3f& p)
{
    XVector4f clip;
    Layer.ViewProjection.TransformVector4(XVector4f{p.x, p.y, p.z, 1.0f}, clip);
    return GuiScreenMap(Layer.Map, {clip.x / clip.w, clip.y / clip.w});
}

}  // namespace

namespace Gui {

void ScreenImpl::Init(Vector2 Size, Vector2 HalfSize)
{
    FreeHitRegions();
    GuiScreenState& screen = GuiScreen();
    screen.Locks = 0;
    screen.Size = Size;
    screen.HalfSize = HalfSize;
    screen.Scale = HalfSize / Size;
    screen.PointerRect.Set(-HalfSize.x, -HalfSize.y, HalfSize.x, HalfSize.y);
    screen.BaseMode.LayerName = kBaseLayerName;
    screen.BaseMode.Transform = Transform3D::GuiScale(screen.Scale);
    screen.BaseMode.Transform.SetTranslation(HalfSize * Vector2{0.5f, 0.5f});
    screen.ModeCount = 0;
    PushMode(screen.BaseMode);
    screen.bLayoutValid = false;
}

void ScreenImpl::PushMode(const ScreenMode& Mode)
{
    GuiScreenState& screen = GuiScreen();
    if (screen.ModeCount >= kMaxModes) {
        QelAssertFailed(__FILE__, __LINE__, "g_ModeCount < kMaxModes");
        return;
    }
    screen.Modes[screen.ModeCount] = &Mode;
    screen.Layers[screen.ModeCount] = GuiScreenLayerOf(Mode);
    ++screen.ModeCount;
}

void ScreenImpl::PopMode()
{
    GuiScreenState& screen = GuiScreen();
    if (screen.ModeCount <= 1) {
        QelAssertFailed(__FILE__, __LINE__, "g_ModeCount > 1");
        return;
    }
    --screen.ModeCount;
}

const ScreenMode& ScreenImpl::GetMode()
{
    const GuiScreenState& screen = GuiScreen();
    return screen.ModeCount > 0 ? *screen.Modes[screen.ModeCount - 1] : screen.BaseMode;
}

int32_t ScreenImpl::GetModeCount()
{
    return GuiScreen().ModeCount;
}

void ScreenImpl::RefreshModes()
{
    GuiScreenState& screen = GuiScreen();
    for (int32_t i = 0; i < screen.ModeCount; ++i) screen.Layers[i] = GuiScreenLayerOf(*screen.Modes[i]);
}

ScreenImpl::Mapping ScreenImpl::GetMapping(int32_t Depth)
{
    const GuiScreenState& screen = GuiScreen();
    if (Depth < 1 || Depth > screen.ModeCount) return {};
    return screen.Layers[Depth - 1].Map;
}

Vector2 ScreenImpl::MapPoint(Vector2 Normalised)
{
    if (GuiScreen().ModeCount == 0) return Normalised;
    return GuiScreenMap(GuiScreenCurrentLayer().Map, Normalised);
}

Vector2 ScreenImpl::GetSize()
{
    return GuiScreen().Size;
}

Vector2 ScreenImpl::GetHalfSize()
{
    return GuiScreen().HalfSize;
}

Vector2 ScreenImpl::GetScale()
{
    return GuiScreen().Scale;
}

const Rect& ScreenImpl::GetPointerRect()
{
    return GuiScreen().PointerRect;
}

void ScreenImpl::SetPointerRect(Vector2 Centre, Vector2 Size)
{
    const Vector2 Half = Size / 2.0f;
    GuiScreen().PointerRect.Set(Centre - Half, Centre + Half);
    InvalidateLayout();
}

void ScreenImpl::LockHits(bool bLock)
{
    int32_t& g_Locks = GuiScreen().Locks;
    g_Locks += bLock ? 1 : -1;
    QELASSERT((0 <= g_Locks) && (g_Locks <= 5));
}

int32_t ScreenImpl::GetHitLocks()
{
    return GuiScreen().Locks;
}

void ScreenImpl::AddHitRegion(BaseItemImpl* Item, const ChildLayout& Transform, Vector2 Size)
{
    GuiScreenState& screen = GuiScreen();
    if (screen.Locks > 0 || screen.ModeCount == 0) return;

    GuiHitNode* pNode = screen.pSpare;
    if (pNode) {
        screen.pSpare = pNode->pNext;
        --screen.SpareCount;
    } else {
        pNode = new GuiHitNode;
    }
    pNode->Item = Item;

    const Transform3D World = Transform3D::Compose(GetMode().Transform, Transform);
    const GuiModeLayer& Layer = GuiScreenCurrentLayer();
    const float w = Size.x * 0.5f;
    const float h = Size.y * 0.5f;
    const Vector2 q0 = GuiScreenProject(Layer, World.TransformPoint(Vector2{-w, -h}));
    const Vector2 q1 = GuiScreenProject(Layer, World.TransformPoint(Vector2{w, -h}));
    const Vector2 q2 = GuiScreenProject(Layer, World.TransformPoint(Vector2{-w, h}));
    const Vector2 q3 = GuiScreenProject(Layer, World.TransformPoint(Vector2{w, h}));
    // Both triangles have the diagonal q1-q2 at u + v = 1; the second one holds it.
    pNode->First.SetFromThreePoints(q0, q1, q2);
    pNode->Second.SetFromThreePoints(q3, q2, q1);

    pNode->pNext = screen.pActive;
    screen.pActive = pNode;
    ++screen.ActiveCount;
}

BaseItemImpl* ScreenImpl::HitTest(Vector2 Point)
{
    for (const GuiHitNode* pNode = GuiScreen().pActive; pNode; pNode = pNode->pNext) {
        const Vector2 a = pNode->First.Transform(Point);
        if (a.x >= 0.0f && a.y >= 0.0f && a.x + a.y < 1.0f) return pNode->Item;
        const Vector2 b = pNode->Second.Transform(Point);
        if (b.x >= 0.0f && b.y >= 0.0f && b.x + b.y <= 1.0f) return pNode->Item;
    }
    return nullptr;
}

void ScreenImpl::RecycleHitRegions()
{
    GuiScreenState& screen = GuiScreen();
    while (GuiHitNode* pNode = screen.pActive) {
        screen.pActive = pNode->pNext;
        if (screen.SpareCount < kMaxSpareHitNodes) {
            pNode->Item = nullptr;
            pNode->pNext = screen.pSpare;
            screen.pSpare = pNode;
            ++screen.SpareCount;
        } else {
            delete pNode;
        }
    }
    screen.ActiveCount = 0;
    screen.bLayoutValid = true;
}

void ScreenImpl::FreeHitRegions()
{
    GuiScreenState& screen = GuiScreen();
    GuiScreenFreeList(screen.pActive, screen.ActiveCount);
    GuiScreenFreeList(screen.pSpare, screen.SpareCount);
}

int32_t ScreenImpl::GetHitRegionCount()
{
    return GuiScreen().ActiveCount;
}

int32_t ScreenImpl::GetSpareHitNodeCount()
{
    return GuiScreen().SpareCount;
}

bool ScreenImpl::IsLayoutValid()
{
    return GuiScreen().bLayoutValid;
}

void ScreenImpl::InvalidateLayout()
{
    GuiScreen().bLayoutValid = false;
}

}  // namespace Gui
