/*
 * Supplies the landscape tests with span arrays built from lists or pixel tests, and with a
 * renderer that records calls in place of drawing. LandscapeScope installs FakeLandscape3D::Make
 * as the renderer factory, so a landscape that asks for a renderer gets the double, and a test
 * reaches it through Last(). The scope puts the process-wide state back at its end, which keeps
 * one test from affecting the next. The PutU functions append the little-endian fields from which
 * tests build their files.
 */
#pragma once
// Builders, readers and a renderer double for the landscape tests.

#include "Landscape/BaseLandscape.h"
#include "Landscape/ILandscape3D.h"
#include "Landscape/SpanArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace LandscapeTest {

// One span as the tests write it.
struct SpanRun
{
    int start;
    // Inclusive: start 2 and end 4 make three rows.
    int end;
    int kind = 1;
    bool operator==(const SpanRun&) const = default;
};

// Lets GoogleTest print a run in readable form when a comparison of columns fails.
inline std::ostream& operator<<(std::ostream& os, const SpanRun& run)
{
    return os << run.start << ".." << run.end << " kind " << run.kind;
}

using Column = std::vector<SpanRun>;

inline Column SpansOf(const SpanArray& spans, uint32_t x)
{
    Column column;
    for (const SpanNode& node : spans.GetSpans(x)) column.push_back({node.GetStart(), node.GetEnd(), node.GetKind()});
    return column;
}

// Builds `columns.size()` columns of `height` rows from the listed runs. The builder makes land
// only: the kinds go in through a packed image of the result.
inline void BuildColumns(SpanArray& spans, uint16_t height, const std::vector<Column>& columns)
{
    spans.Reset(height);
    for (uint32_t x = 0; x < columns.size(); ++x) {
        spans.StartLine(x);
        for (const SpanRun& run : columns[x]) {
            ASSERT_TRUE(spans.StartSpan(static_cast<uint16_t>(run.start)));
            spans.EndSpan(static_cast<uint16_t>(run.end));
        }
    }
    std::vector<uint8_t> image(spans.GetPackedSize());
    ASSERT_EQ(spans.Pack(image.data(), static_cast<uint32_t>(image.size())), image.size());
    // A 4-byte header and 4 bytes a column come before the spans, each of which is a start word
    // and an end word. With two columns the first such byte is at 4 + 8 + 3 = 15, and the next is
    // 4 bytes on.
    size_t offset = 4 + 4 * columns.size() + 3;  // high byte of the first end word
    // The walk relies on one packed span for each listed run, in the listed order; an empty column
    // does not move the offset.
    for (const Column& column : columns) {
        for (const SpanRun& run : column) {
            // The kind takes the top five bits, and the low three belong to the end row. An end of
            // 600 (0x258) has the high byte 0x02, and kind 2 makes it 0x12. Kinds above 31 do not
            // fit.
            image[offset] = static_cast<uint8_t>((image[offset] & 0x07) | (run.kind << 3));
            offset += 4;
        }
    }
    ASSERT_TRUE(spans.Unpack(image.data(), static_cast<uint32_t>(image.size())));
}

// Builds width x height pixels from a test of each pixel (column, row from the top). The test is
// any callable, called directly: through a std::function each of a quarter of a million pixels
// cost five unoptimised calls under the sanitizers, a twentieth of the game's tests' time.
template <typename IsLand>
void BuildPixels(SpanArray& spans, int width, int height, const IsLand& isLand)
{
    spans.Reset(static_cast<uint16_t>(height));
    for (int x = 0; x < width; ++x) {
        spans.StartLine(static_cast<uint32_t>(x));
        // True while the row above was land, so spans start and end only where the answer changes.
        // Land in rows 2 to 4 starts a span at 2 and ends it at 4, once row 5 turns out empty.
        bool open = false;
        for (int y = 0; y < height; ++y) {
            const bool land = isLand(x, y);
            if (land && !open) {
                ASSERT_TRUE(spans.StartSpan(static_cast<uint16_t>(y)));
            } else if (!land && open) {
                spans.EndSpan(static_cast<uint16_t>(y - 1));
            }
            open = land;
        }
        // Land that reaches the bottom row meets no empty row that would end its span.
        if (open) spans.EndSpan(static_cast<uint16_t>(height - 1));
    }
}

// A renderer that keeps real height maps (one sample per landscape pixel, row 0 at the bottom)
// and records what it is asked to do; it claims nothing about drawing.
class FakeLandscape3D : public ILandscape3D
{
public:
    // Numbers and flags are kept as double, which holds 32-bit integers and floats exactly. The
    // span array is kept by pointer only, so a test sees its contents at the time it looks, and
    // the array must still exist then.
    struct Call
    {
        std::string name;
        std::vector<double> args;
        const SpanArray* pSpans = nullptr;
    };

    static constexpr float kFrontLayer = 31673.8f;
    static constexpr float kBackLayer = 26212.8f;

    // Gives a reference to the pointer so that Make and the destructor can set it. It is null
    // before the first renderer is made and after the latest one is destroyed.
    static FakeLandscape3D*& Last()
    {
        static FakeLandscape3D* s_pLast = nullptr;
        return s_pLast;
    }
    static int& LiveCount()
    {
        static int s_live = 0;
        return s_live;
    }
    static ILandscape3D* Make()
    {
        Last() = new FakeLandscape3D;
        ++LiveCount();
        return Last();
    }

    ~FakeLandscape3D() override
    {
        --LiveCount();
        // An older renderer destroyed after a newer one was made must leave Last() pointing at the
        // newer one.
        if (Last() == this) Last() = nullptr;
    }

    void Init(float extentX, float extentY, float extentZ, int32_t resX, int32_t resY, uint32_t mode,
              bool obstructionMap, bool shadowMap, bool fastShader) override
    {
        // Integers and flags need double() because a braced list refuses to narrow them
        // implicitly; floats widen without it.
        Record("Init", {extentX, extentY, extentZ, double(resX), double(resY), double(mode), double(obstructionMap),
                        double(shadowMap), double(fastShader)});
        fast = fastShader;
        // The maps hold two samples for each unit of resolution: resX 100 gives 200 columns, and
        // GetMeshWidth halves that again. Filling the vectors can move them, so map pointers
        // fetched before an Init must be fetched again.
        width = static_cast<uint32_t>(resX) * 2;
        height = static_cast<uint32_t>(resY) * 2;
        front.assign(size_t(width) * height, 0);
        back.assign(size_t(width) * height, 0);
    }
    void SetCraterScale(float scale) override { Record("SetCraterScale", {scale}); }
    void AddCrater(float x, float y, float radius, const SpanArray* pSpans) override
    {
        Record("AddCrater", {x, y, radius}, pSpans);
    }
    void AddDent(float x, float y, float radius) override { Record("AddDent", {x, y, radius}); }
    void RaiseRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SpanArray* pSpans) override
    {
        Record("RaiseRegion", {double(x0), double(y0), double(x1), double(y1)}, pSpans);
    }
    void PunchColumn(int32_t x, int32_t y0, int32_t y1) override { Record("PunchColumn", {double(x), double(y0), double(y1)}); }
    void RebuildVertices(uint32_t map, bool smooth) override { Record("RebuildVertices", {double(map), double(smooth)}); }
    void UpdateTextureRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SpanArray* pSpans) override
    {
        Record("UpdateTextureRegion", {double(x0), double(y0), double(x1), double(y1)}, pSpans);
    }
    // Two bytes a sample for the front map only; the back map is neither saved nor restored.
    uint32_t GetSnapshotSize() const override { return width * height * 2; }
    void Snapshot(uint8_t* pBuffer, uint32_t size) const override
    {
        // Low byte first on any machine: 0x1234 is stored as 34 12, and Restore joins the bytes
        // again. `size` must not exceed GetSnapshotSize(), as it alone bounds the loop.
        for (uint32_t i = 0; i < size / 2; ++i) {
            pBuffer[2 * i] = static_cast<uint8_t>(front[i]);
            pBuffer[2 * i + 1] = static_cast<uint8_t>(front[i] >> 8);
        }
    }
    void Restore(const uint8_t* pBuffer, uint32_t size) override
    {
        Record("Restore", {double(size)});
        for (uint32_t i = 0; i < size / 2; ++i) front[i] = static_cast<uint16_t>(pBuffer[2 * i] | (pBuffer[2 * i + 1] << 8));
    }
    void SetIsCavern(float value) override { isCavern = value; }
    uint16_t* GetFrontHeightMap() override { return front.data(); }
    uint16_t* GetBackHeightMap() override { return back.data(); }
    uint32_t GetHeightMapWidth() const override { return width; }
    uint32_t GetHeightMapHeight() const override { return height; }
    float GetDepthLayer(uint32_t index) const override
    {
        return index == kDepthLayer_FrontHeight ? kFrontLayer : index == kDepthLayer_BackHeight ? kBackLayer : 0.0f;
    }

    int32_t GetMeshWidth() const override { return static_cast<int32_t>(width / 2); }
    int32_t GetMeshHeight() const override { return static_cast<int32_t>(height / 2); }
    void SetVisible(bool value) override { visible = value; }
    bool IsVisible() const override { return visible; }
    void SetLODDistanceValues(float first, float second, float third) override { lod = {first, second, third}; }
    bool UsesFastShader() const override { return fast; }
    void SetColourScale(float scale) override { Record("SetColourScale", {scale}); }
    void SetShadowIntensity(float intensity) override { Record("SetShadowIntensity", {intensity}); }
    void SetLightDirection(const XVector3f& direction) override
    {
        Record("SetLightDirection", {direction.x, direction.y, direction.z});
    }
    void Update(IXCamera* pView, IXCamera* pLightView, float waterLevel) override
    {
        // Kept apart from `calls`, whose arguments are numbers and cannot hold the cameras;
        // Names() therefore does not list updates.
        updates.push_back({pView, pLightView, waterLevel});
    }
    void SetHeightMaps(const BaseLandscape*, const uint16_t* pFront, const uint16_t* pBack, uint32_t mapWidth,
                       uint32_t mapHeight, bool smooth) override
    {
        Record("SetHeightMaps", {double(mapWidth), double(mapHeight), double(smooth)});
        const size_t count = size_t(mapWidth) * mapHeight;
        // Copied, so a test can look at the maps after the caller's buffers are gone. `front` and
        // `back` stay as they were.
        handedFront.assign(pFront, pFront + count);
        handedBack.assign(pBack, pBack + count);
    }
    void LoadPreviewTextures(const char* pszPrefix) override { previewTextures.push_back(pszPrefix); }
    void LoadLevelHeightMap(const uint16_t* pSamples) override
    {
        Record("LoadLevelHeightMap", {});
        // The count comes from the size set by Init, so a load before Init copies nothing.
        loaded.assign(pSamples, pSamples + size_t(width) * height);
    }
    void LoadFortHeightMap(const uint16_t* pSamples, uint32_t halfWidth, uint32_t rows, uint32_t columnOffset) override
    {
        Record("LoadFortHeightMap", {double(halfWidth), double(rows), double(columnOffset)});
        loaded.assign(pSamples, pSamples + size_t(halfWidth) * rows);
    }

    void BuildFromLandscape(const BaseLandscape*) override { Record("BuildFromLandscape", {}); }
    void UpdateWholeTexture() override { Record("UpdateWholeTexture", {}); }
    void MarkIndestructibleColumn(int32_t x, const SpanArray* pSpans) override
    {
        Record("MarkIndestructibleColumn", {double(x)}, pSpans);
    }
    void Clear() override { Record("Clear", {}); }
    void DrawColumn(int32_t yEnd, int32_t yStart, int32_t x, uint32_t mode, bool erase) override
    {
        Record("DrawColumn", {double(yEnd), double(yStart), double(x), double(mode), double(erase)});
    }
    void DrawRect(float x, float y, float rectWidth, float rectHeight, uint32_t mode, bool erase) override
    {
        Record("DrawRect", {x, y, rectWidth, rectHeight, double(mode), double(erase)});
    }
    void LoadLandTextures() override { Record("LoadLandTextures", {}); }
    void LoadFortTextures() override { Record("LoadFortTextures", {}); }

    // The front sample of pixel (column, span row).
    uint16_t& FrontAt(int column, int row) { return front[column + (height - row - 1) * width]; }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Call& call : calls) names.push_back(call.name);
        return names;
    }

    std::vector<Call> calls;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> front;
    std::vector<uint16_t> back;
    float isCavern = 0.0f;
    bool fast = false;
    bool visible = true;
    std::vector<float> lod;
    struct UpdateCall
    {
        IXCamera* pView;
        IXCamera* pLightView;
        float waterLevel;
    };
    std::vector<UpdateCall> updates;
    // The samples of the last height-map load.
    std::vector<uint16_t> loaded;
    // The maps of the last SetHeightMaps, and the prefixes of the preview-texture loads.
    std::vector<uint16_t> handedFront;
    std::vector<uint16_t> handedBack;
    std::vector<std::string> previewTextures;

private:
    void Record(const char* name, std::vector<double> args, const SpanArray* pSpans = nullptr)
    {
        calls.push_back({name, std::move(args), pSpans});
    }
};

// A landscape on the heap with the renderer double's factory installed, put back afterwards
// together with the process-wide landscape state.
class LandscapeScope
{
public:
    LandscapeScope() : m_previousFactory(SetLandscape3DFactory(&FakeLandscape3D::Make))
    {
        g_bLandscapeChanged = false;
        landscape = std::make_unique<BaseLandscape>();
        landscape->SetScale(0.5f);
    }

    ~LandscapeScope()
    {
        // Reset by hand and first, because members are destroyed only after this body, when the
        // previous factory is already back. The landscape so goes while the double is still
        // installed.
        landscape.reset();
        delete g_pLodLand;
        g_pLodLand = nullptr;
        SetLandscape3DFactory(m_previousFactory);
        g_bLandscapeChanged = false;
    }

    LandscapeScope(const LandscapeScope&) = delete;
    LandscapeScope& operator=(const LandscapeScope&) = delete;

    std::unique_ptr<BaseLandscape> landscape;

private:
    Landscape3DFactory m_previousFactory;
};

class LandscapeFixture : public ::testing::Test
{
protected:
    // Creates a landscape of the size with the pixels the test gives.
    void Make(int width, int height, const std::function<bool(int, int)>& isLand)
    {
        landscape->CreateLandscape(0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), false, false, false);
        // BuildPixels resets the span array, so the pixels replace whatever spans CreateLandscape
        // left there.
        BuildPixels(landscape->GetSpanArray(), width, height, isLand);
    }

    // Needs a living renderer: Last() is null until the factory has made one.
    FakeLandscape3D& Renderer() { return *FakeLandscape3D::Last(); }

    LandscapeScope m_scope;
    // Refers into m_scope and so must stay declared after it, as members are initialised in the
    // order of their declaration.
    std::unique_ptr<BaseLandscape>& landscape = m_scope.landscape;
};

// Little-endian fields of the byte forms, appended to a byte string.
inline void PutU8(std::string& bytes, uint32_t value)
{
    // The cast keeps the low 8 bits, on which the wider functions rely: PutU16 sends 0x0403 out as
    // 03 and then 04, and drops whatever lies above 16 bits.
    bytes.push_back(static_cast<char>(value));
}

inline void PutU16(std::string& bytes, uint32_t value)
{
    PutU8(bytes, value);
    PutU8(bytes, value >> 8);
}

inline void PutU32(std::string& bytes, uint32_t value)
{
    PutU16(bytes, value);
    PutU16(bytes, value >> 16);
}

}  // namespace LandscapeTest
