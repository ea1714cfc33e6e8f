#pragma once
// The GUI's screen: the stack of screen modes, the mapping of each mode's render layer back into
// GUI coordinates, the hit regions items register while they draw, and the layout-valid flag.
//
// Items are laid out in one flat GUI space but drawn into render layers, possibly through a
// perspective camera. Each drawn item that is shown and active registers the quadrilateral its
// rectangle covers on screen, in GUI coordinates; the pointer is tested against these regions,
// the latest first, which picks the right item whatever its 3-D placement.
//
// A mode's layer is asked of the render manager (its viewport x0, x1, y0, y1, its scale and its
// camera's view-projection) when the mode is pushed or the modes are refreshed. Without a render
// manager, or when it does not know the layer, the layer is the identity default: viewport
// (-hx/2, hx/2, -hy/2, hy/2), scale 1, and an orthographic projection of [0, hx] x [0, hy] onto
// -1..1 (h the half size). Under the base mode that maps every GUI point onto itself, so headless
// runs hit items where they are drawn.
//
// Hit regions hold plain item pointers; they stay valid until the next recycle, which every
// relayout does first. Whatever takes an item out of the tree therefore clears the layout-valid
// flag. Module state, main thread only.

#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiScreenMode.h"

#include <cstdint>

namespace Gui {

class BaseItemImpl;

class ScreenImpl
{
public:
    static constexpr int32_t kMaxModes = 8;
    static constexpr int32_t kMaxHitLocks = 5;
    static constexpr int32_t kMaxSpareHitNodes = 256;
    static constexpr const char* kBaseLayerName = "PostProcess:Gui1";

    // From the normalised device coordinates of a mode's layer to GUI coordinates:
    // gui = (ndc + 1) * Scale + Offset per axis.
    struct Mapping
    {
        Vector2 Scale;
        Vector2 Offset;
    };

    // Frees the hit regions, stores the sizes and the scale (half size / size), sets the pointer
    // rectangle to -half..half, pushes the base mode (layer "PostProcess:Gui1", diag(gx, gy, 1),
    // translation (half size / 2, 0), order 3) and marks the layout not valid.
    static void Init(Vector2 Size, Vector2 HalfSize);

    // Keeps the record by address. A ninth mode is reported ("g_ModeCount < kMaxModes") and
    // refused.
    static void PushMode(const ScreenMode& Mode);
    // Only the base mode left is reported ("g_ModeCount > 1") and nothing changes.
    static void PopMode();
    // The top record (the base mode before Init).
    static const ScreenMode& GetMode();
    static int32_t GetModeCount();
    // Asks for every stacked mode's layer again (after a display or camera change).
    static void RefreshModes();
    // Depth 1 is the base mode.
    static Mapping GetMapping(int32_t Depth);
    // The GUI point of a layer point under the current mode.
    static Vector2 MapPoint(Vector2 Normalised);

    static Vector2 GetSize();
    static Vector2 GetHalfSize();
    static Vector2 GetScale();
    // Where the pointer can go, in GUI coordinates.
    static const Rect& GetPointerRect();
    // Centre -/+ size / 2 per axis; the layout is redone at the next pump.
    static void SetPointerRect(Vector2 Centre, Vector2 Size);

    // While locked (above 0) no hit region is registered: the cursor items draw so, never hitting
    // themselves. A count outside 0..5 is reported ("(0 <= g_Locks) && (g_Locks <= 5)").
    static void LockHits(bool bLock);
    static int32_t GetHitLocks();
    // The item's rectangle of that size, centred on its origin, through the item's transform, the
    // current mode and its layer's camera, split along a diagonal into two triangles.
    static void AddHitRegion(BaseItemImpl* Item, const ChildLayout& Transform, Vector2 Size);
    // The item of the latest region holding the point, or null.
    static BaseItemImpl* HitTest(Vector2 Point);
    // Every region's node goes back to the pool (up to 256 kept, the rest freed); then the
    // layout is valid.
    static void RecycleHitRegions();
    // Frees the regions and the pool (shut-down).
    static void FreeHitRegions();
    static int32_t GetHitRegionCount();
    static int32_t GetSpareHitNodeCount();

    // Cleared by the changes that redo the layout; set by the recycle that starts a relayout.
    static bool IsLayoutValid();
    static void InvalidateLayout();
};

}  // namespace Gui
