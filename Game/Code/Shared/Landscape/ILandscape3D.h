#pragma once
// What the landscape base needs of the 3-D landscape renderer. The renderer's own library
// implements it and installs a factory with SetLandscape3DFactory; BaseLandscape::CreateLandscape
// makes the one renderer through it and keeps it in g_pLodLand. Without a factory there is no
// renderer: g_pLodLand stays null and every caller skips it.
//
// Height maps hold one unsigned 16-bit sample per landscape pixel, row 0 at the bottom: pixel
// (column c, span row r) of a landscape H rows high is sample c + (H - r - 1) x width. Bit 15 of
// a front sample marks a carved sample; every reader of depths masks it off.

#include "XMath/XVector3.h"

#include <cstdint>

class BaseLandscape;
class IXCamera;
class SpanArray;

class ILandscape3D
{
public:
    // The depth-layer values that the landscape base reads (GetDepthLayer).
    static constexpr uint32_t kDepthLayer_FrontHeight = 5;
    static constexpr uint32_t kDepthLayer_BackHeight = 7;
    // Bit 15 of a front sample: carved by a crater or dent.
    static constexpr uint16_t kCarvedSampleBit = 0x8000;

    virtual ~ILandscape3D() = default;

    // Sets the renderer up for a mesh of resX x resY cells spanning the world extents; mode
    // selects the fort textures.
    virtual void Init(float extentX, float extentY, float extentZ, int32_t resX, int32_t resY, uint32_t mode,
                      bool obstructionMap, bool shadowMap, bool fastShader) = 0;
    virtual void SetCraterScale(float scale) = 0;

    // A gouge's crater at height-map position (x, y) with its world radius; the span array has
    // had the disc erased already.
    virtual void AddCrater(float x, float y, float radius, const SpanArray* pSpans) = 0;
    // The same bowl for every sample, for the gouge that also removes indestructible land.
    virtual void AddDent(float x, float y, float radius) = 0;
    // Adds a mound of land in the span rectangle of columns x0 .. x1 and rows y0 .. y1 (top-down,
    // inclusive), into the height map and into the span array.
    virtual void RaiseRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SpanArray* pSpans) = 0;
    // Span rows y0 .. y1 (top-down, inclusive) of column x were erased.
    virtual void PunchColumn(int32_t x, int32_t y0, int32_t y1) = 0;

    // Recomputes the vertex depths from the front (map 0) or back (map 1) height map.
    virtual void RebuildVertices(uint32_t map, bool smooth) = 0;
    // Recomputes the texels of the mesh rectangle x0 .. x1 - 1, y0 .. y1 - 1, with the span
    // array's indestructible land or (null) without.
    virtual void UpdateTextureRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SpanArray* pSpans) = 0;

    // The renderer's part of a state snapshot: exactly GetSnapshotSize() bytes.
    virtual uint32_t GetSnapshotSize() const = 0;
    virtual void Snapshot(uint8_t* pBuffer, uint32_t size) const = 0;
    virtual void Restore(const uint8_t* pBuffer, uint32_t size) = 0;

    // The shader's "IsCavern" value: 1.0 while the outside of the landscape counts as land.
    virtual void SetIsCavern(float value) = 0;

    virtual uint16_t* GetFrontHeightMap() = 0;
    virtual uint16_t* GetBackHeightMap() = 0;
    virtual uint32_t GetHeightMapWidth() const = 0;
    virtual uint32_t GetHeightMapHeight() const = 0;
    // Depth-layer value `index` (0 to 13): 5 is the front-layer height value, 7 the back-layer one.
    virtual float GetDepthLayer(uint32_t index) const = 0;
    // The mesh's size in cells: the rectangle UpdateTextureRegion takes for the whole landscape.
    virtual int32_t GetMeshWidth() const = 0;
    virtual int32_t GetMeshHeight() const = 0;

    // ---- What the landscape manager drives.

    // A hidden renderer draws nothing; a new one is visible until the manager hides it.
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // The three distances at which the mesh switches to a coarser level of detail, stored as given.
    virtual void SetLODDistanceValues(float first, float second, float third) = 0;
    // Whether the renderer draws with its fast shader, and that shader's "ColourScale" value.
    virtual bool UsesFastShader() const = 0;
    virtual void SetColourScale(float scale) = 0;
    virtual void SetShadowIntensity(float intensity) = 0;
    // The sun's direction (unit length), for the shading and the smoke passes.
    virtual void SetLightDirection(const XVector3f& direction) = 0;
    // The per-frame update with the view, the shadow view (null: none) and the water level.
    virtual void Update(IXCamera* pView, IXCamera* pLightView, float waterLevel) = 0;
    // Both height maps of a generated landscape, width x height samples each (the renderer's own
    // size; any other is reported and changes nothing): the back map as it is; the front map with
    // the landscape's indestructible land (and, where the outside counts as land, the land outside
    // the spans) raised to the indestructible height; then the vertex depths, the front ones
    // smoothed when asked.
    virtual void SetHeightMaps(const BaseLandscape* pLandscape, const uint16_t* pFront, const uint16_t* pBack,
                               uint32_t width, uint32_t height, bool smooth) = 0;
    // Binds a theme's preview textures ("<prefix>PreviewLand_D", "_N" and "_Mat").
    virtual void LoadPreviewTextures(const char* pszPrefix) = 0;
    // Height maps as stored in a level file: W x H samples for the whole landscape, or a fort
    // half of halfWidth x height samples placed from column columnOffset on; rows in file order.
    virtual void LoadLevelHeightMap(const uint16_t* pSamples) = 0;
    virtual void LoadFortHeightMap(const uint16_t* pSamples, uint32_t halfWidth, uint32_t height,
                                   uint32_t columnOffset) = 0;

    // ---- Whole-landscape builds, texels and the landscape editor's strokes.

    // Both maps from the landscape's spans: back at 27766; front 0 outside land, 32466 on
    // indestructible land and 32766 elsewhere; then the whole texture and the vertex depths.
    virtual void BuildFromLandscape(const BaseLandscape* pLandscape) = 0;
    // UpdateTextureRegion over the whole mesh without span data.
    virtual void UpdateWholeTexture() = 0;
    // Marks the indestructible land of span column x in the texels (x outside the landscape: nothing).
    virtual void MarkIndestructibleColumn(int32_t x, const SpanArray* pSpans) = 0;
    // Every front sample 0, every back sample 19789, every section queued for rebuilding.
    virtual void Clear() = 0;
    // The editor's brush: span rows yStart .. yEnd of column x raised to (or, erasing, lowered
    // from) the height of draw mode 0 to 3.
    virtual void DrawColumn(int32_t yEnd, int32_t yStart, int32_t x, uint32_t mode, bool erase) = 0;
    // The editor's rectangle (span position, size) grown by 3 samples, set to the layer of the
    // mode or, erasing, to nothing.
    virtual void DrawRect(float x, float y, float width, float height, uint32_t mode, bool erase) = 0;
    // Binds the theme's land textures, or the fort's.
    virtual void LoadLandTextures() = 0;
    virtual void LoadFortTextures() = 0;
};

// The one renderer, null when there is none.
extern ILandscape3D* g_pLodLand;

// Makes a renderer (constructed, not yet initialised).
using Landscape3DFactory = ILandscape3D* (*)();
// Installs the factory that BaseLandscape::CreateLandscape uses (null: no renderer) and answers
// the previous one.
Landscape3DFactory SetLandscape3DFactory(Landscape3DFactory factory);
Landscape3DFactory GetLandscape3DFactory();
