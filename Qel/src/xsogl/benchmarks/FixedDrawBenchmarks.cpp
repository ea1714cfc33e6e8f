// The fixed-function drawing's own cost on a GL table that only counts its calls (no GPU): a
// display list of 1000 shapes (50 textured simple shaders, indexed triangle sets of 100 triangles,
// 100 world entries) per traversal with the GL calls per shape; palette skinning of 1000 vertices
// with 4 weights; a set of 1000 sprites.
#include "BenchmarkGl.h"

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include "XBase/QelmoImpl.h"
#include "XS/XBone.h"
#include "XS/XDisplayList.h"
#include "XS/XGeoSet.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XMatrixEntry.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XWeightSet.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// A global because the table holds plain function pointers: only lambdas without captures convert
// to them, and those can reach no local counter. It is never set back, so users take differences.
uint64_t g_uFixedDrawCalls = 0;
// Starts at 1 because GL reserves texture name 0 for the default texture.
GLuint g_uFixedDrawNames = 1;

// Builds a table whose entries mostly just count. The initialiser goes by position, so its order
// must follow the members of GlFunctions; swapping two entries with the same signature would still
// compile. Integer queries are answered with 8, written to the first value only, and are not
// counted.
port::gl::GlFunctions MakeFixedDrawCountingTable()
{
    port::gl::GlFunctions table = {
        [](GLenum) -> const GLubyte* { return nullptr; },
        [](GLenum, GLint* pnValues) { *pnValues = 8; },
#define FIXED_COUNTED(...) [](__VA_ARGS__) { ++g_uFixedDrawCalls; }
        FIXED_COUNTED(GLenum), FIXED_COUNTED(GLenum), FIXED_COUNTED(GLenum), FIXED_COUNTED(GLenum),
        FIXED_COUNTED(GLfloat, GLfloat, GLfloat, GLfloat), FIXED_COUNTED(GLenum), FIXED_COUNTED(),
        FIXED_COUNTED(const GLfloat*), FIXED_COUNTED(GLenum, GLenum), FIXED_COUNTED(GLenum, GLuint),
        FIXED_COUNTED(GLenum, GLenum, GLint), FIXED_COUNTED(GLenum), FIXED_COUNTED(GLenum, GLint, GLsizei),
        FIXED_COUNTED(GLenum, GLsizei, GLenum, const void*),
#undef FIXED_COUNTED
        [](const char*) -> port::PROC { return nullptr; },
#define FIXED_COUNTED_CALL(ret, name, params, args) [](auto...) -> ret { ++g_uFixedDrawCalls; return ret(); },
        PORT_GL_DRAW_CALLS(FIXED_COUNTED_CALL) PORT_GL_ANSWERING_CALLS(FIXED_COUNTED_CALL)
#undef FIXED_COUNTED_CALL
    };
    // The generic entry would count the call but leave p unwritten, and the caller would read
    // names that were never set. This one hands out fresh names and does not count.
    table.glGenTextures = [](GLsizei n, GLuint* p) {
        for (GLsizei i = 0; i < n; ++i) p[i] = g_uFixedDrawNames++;
    };
    return table;
}

// Serves both unit-switching entry points, which live in g_ext and not in the table, so that unit
// switches count as GL calls too.
void FixedDrawCountUnit(GLenum)
{
    ++g_uFixedDrawCalls;
}

// The static casts check nothing: T must be the class that its own GUID creates. Null if the
// creation fails.
template <class T>
QelPtr<T> NewFixedDrawObject()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// The counting table, a cache block of eight units and a draw action whose traversal has begun.
class FixedDrawBench
{
public:
    // Each initialiser saves the old global, and two of them install the new one in the same step.
    // Members are initialised in declaration order, so m_state is already constructed when its
    // address goes into g_pApiState.
    FixedDrawBench()
        : m_pPreviousTable(port::gl::SetGlFunctions(&Table())), m_savedEntryPoints(port::gl::g_ext),
          m_pPreviousState(std::exchange(g_pApiState, &m_state))
    {
        port::gl::g_ext.glActiveTextureARB = &FixedDrawCountUnit;
        port::gl::g_ext.glClientActiveTextureARB = &FixedDrawCountUnit;
        // Has to follow the three installations: it asks the new table and stores the counts in
        // the new block. With the default count of 1, cache operations on units above 0 would be
        // ignored.
        xglQueryUnitCounts();
        IXOglDrawAction* pAction = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
        action = static_cast<XOglDrawAction*>(pAction);
        if (pAction) pAction->Release();
    }
    ~FixedDrawBench()
    {
        // The action goes first, while the counting table and the block are still there for
        // whatever its destruction calls. Then the globals are restored in the reverse order of
        // their installation.
        action = nullptr;
        g_pApiState = m_pPreviousState;
        port::gl::g_ext = m_savedEntryPoints;
        port::gl::SetGlFunctions(m_pPreviousTable);
    }
    // A copy would restore the globals a second time, and g_pApiState would still point into the
    // first object.
    FixedDrawBench(const FixedDrawBench&) = delete;
    FixedDrawBench& operator=(const FixedDrawBench&) = delete;

    // Dispatches one element to the action without the traversal that Apply makes. The callers
    // therefore run BeginApply and RefreshMethods once before their loops.
    HRESULT Play(XContainer* pElement)
    {
        return Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), pElement);
    }

    QelPtr<XOglDrawAction> action;

private:
    static const port::gl::GlFunctions& Table()
    {
        // Static because SetGlFunctions keeps the address, so the table must outlive every bench
        // that installs it.
        static const port::gl::GlFunctions s_table = MakeFixedDrawCountingTable();
        return s_table;
    }

    const port::gl::GlFunctions* m_pPreviousTable;
    port::gl::ExtensionEntryPoints m_savedEntryPoints;
    XglApiState m_state;
    XglApiState* m_pPreviousState;
};

// A strip written as separate triangles: triangle t uses vertices t, t+1 and t+2. The last one
// uses 99, 100 and 101, hence 102 vertices and 300 indices for 100 triangles.
QelPtr<XIndexedTriangleSet> HundredTriangles()
{
    QelPtr<XIndexedTriangleSet> set = NewFixedDrawObject<XIndexedTriangleSet>();
    QelPtr<XCoord3fSet> coords = NewFixedDrawObject<XCoord3fSet>();
    XCoord3f* p = coords->EditData(102);
    // y alternates between 0 and 1, so the points zigzag, (0,0), (1,1), (2,0), and no triangle
    // collapses to a line.
    for (uint32_t i = 0; i < 102; ++i) p[i] = {static_cast<float>(i), static_cast<float>(i % 2), 0.0f};
    QelPtr<XTexCoord2fSet> tex = NewFixedDrawObject<XTexCoord2fSet>();
    // Only the size matters here: the indices address both sets, so there must be as many texture
    // coordinates as positions.
    tex->EditData(102);
    QelPtr<XIndexSet> indices = NewFixedDrawObject<XIndexSet>();
    uint16_t* pIndex = indices->EditData(300);
    for (uint32_t t = 0; t < 100; ++t) pIndex[3 * t] = uint16_t(t), pIndex[3 * t + 1] = uint16_t(t + 1), pIndex[3 * t + 2] = uint16_t(t + 2);
    set->SetCoordSet(coords);
    set->SetTexCoordSet(tex);
    set->SetIndexSet(indices);
    set->SetPrimitiveCount(100);
    return set;
}

void BM_DrawTraversal(benchmark::State& state)
{
    StartBenchmarkEngine();
    QelPtr<XDisplayList> list = NewFixedDrawObject<XDisplayList>();
    std::vector<QelPtr<XSimpleShader>> shaders;
    for (int i = 0; i < 50; ++i) {
        QelPtr<XImage> image = NewFixedDrawObject<XImage>();
        // Size and level count are set before Allocate, which takes no arguments of its own. Each
        // shader gets its own image, so a change of shader is also a change of texture.
        image->SetWidth(4);
        image->SetHeight(4);
        image->SetMipLevels(1);
        image->Allocate();
        QelPtr<XOglTextureMap> map = NewFixedDrawObject<XOglTextureMap>();
        map->SetTexture(image);
        shaders.push_back(NewFixedDrawObject<XSimpleShader>());
        shaders.back()->AppendTextureStage(map);
    }
    QelPtr<XIndexedTriangleSet> geometry = HundredTriangles();
    // The list does not hold its items.
    std::vector<QelPtr<XContainer>> items;
    for (int i = 0; i < 1000; ++i) {
        // Entries come at i = 0, 10, ... 990, each ahead of the shape with the same i, so the list
        // has 1100 children.
        if (i % 10 == 0) {
            QelPtr<XMatrixEntry> entry = NewFixedDrawObject<XMatrixEntry>();
            XMatrix4f matrix;
            matrix.SetTranslation(static_cast<float>(i), 0.0f, 0.0f);
            entry->SetMatrix(matrix);
            items.emplace_back(entry);
        }
        QelPtr<XShape> shape = NewFixedDrawObject<XShape>();
        // Neighbouring shapes never share a shader; the same one returns only after 50 shapes.
        // This makes every shape pay for a texture change.
        shape->SetShader(shaders[i % 50]);
        shape->SetGeometry(geometry);
        items.emplace_back(shape);
    }
    for (const QelPtr<XContainer>& item : items) list->AppendChild(item);
    // The action is made once the classes the scene uses are set up.
    FixedDrawBench bench;
    // An untimed traversal takes the work that only the first one does, such as creating textures,
    // out of both the time and the call count.
    bench.action->Apply(list);
    const uint64_t uCallsBefore = g_uFixedDrawCalls;
    for (auto _ : state) benchmark::DoNotOptimize(bench.action->Apply(list));
    // Divided by the 1000 shapes and not by the 1100 children, so the entries' calls are spread
    // over the shapes: 12,000 calls per traversal would give 12.
    state.counters["gl_calls_per_shape"] =
        static_cast<double>(g_uFixedDrawCalls - uCallsBefore) / static_cast<double>(state.iterations()) / 1000.0;
}
BENCHMARK(BM_DrawTraversal)->Unit(benchmark::kMicrosecond);

void BM_SkinPalette(benchmark::State& state)
{
    StartBenchmarkEngine();
    const uint32_t n = 1000;
    QelPtr<XTriangleSet> set = NewFixedDrawObject<XTriangleSet>();
    QelPtr<XCoord3fSet> coords = NewFixedDrawObject<XCoord3fSet>();
    XCoord3f* p = coords->EditData(n);
    for (uint32_t i = 0; i < n; ++i) p[i] = {static_cast<float>(i), 1.0f, 2.0f};
    QelPtr<XNormal3fSet> normals = NewFixedDrawObject<XNormal3fSet>();
    XNormal3f* pNormals = normals->EditData(n);
    for (uint32_t i = 0; i < n; ++i) pNormals[i] = {0.0f, 1.0f, 0.0f};
    QelPtr<XPaletteWeightSet> weights = NewFixedDrawObject<XPaletteWeightSet>();
    weights->SetWeightCount(4);
    float* w = weights->EditWeights(4 * n);
    uint8_t* idx = weights->EditIndices(4 * n);
    // Four weights of 0.25 add up to 1 for each vertex. Vertex 0 uses bones 0 to 3, vertex 1 bones
    // 4 to 7, vertex 2 again 0 to 3. The indices must stay below the eight bones appended further
    // down.
    for (uint32_t i = 0; i < 4 * n; ++i) w[i] = 0.25f, idx[i] = static_cast<uint8_t>(i % 8);
    set->SetCoordSet(coords);
    set->SetNormalSet(normals);
    set->SetWeightSet(weights);
    // 1000 / 3 rounds down to 333 triangles, which use 999 vertices; the arrays still hold 1000.
    set->SetPrimitiveCount(n / 3);
    QelPtr<XSkinShape> skin = NewFixedDrawObject<XSkinShape>();
    for (int b = 0; b < 8; ++b) {
        QelPtr<XBone> bone = NewFixedDrawObject<XBone>();
        XMatrix4f matrix;
        // Angles from 0 to 0.7 about the z axis, so the blended matrices really differ from bone
        // to bone.
        matrix.SetAxisAngle(0.0f, 0.0f, 1.0f, 0.1f * static_cast<float>(b));
        bone->SetTransform(matrix);
        skin->AppendBone(bone);
    }
    skin->SetGeometry(set);
    FixedDrawBench bench;
    bench.action->BeginApply(nullptr);
    bench.action->RefreshMethods();
    for (auto _ : state) benchmark::DoNotOptimize(bench.Play(skin));
}
BENCHMARK(BM_SkinPalette)->Unit(benchmark::kMicrosecond);

void BM_SpriteSet(benchmark::State& state)
{
    StartBenchmarkEngine();
    const uint32_t n = 1000;
    QelPtr<XTexFont> font = NewFixedDrawObject<XTexFont>();
    // Four entries in each font array, to match the frame numbers i % 4, which run from 0 to 3.
    font->EditCharCoords(4);
    font->EditCharSizes(4);
    QelPtr<XSpriteSet> sprites = NewFixedDrawObject<XSpriteSet>();
    uint8_t* pFrames = sprites->EditFrameNumbers(n);
    XCoord3f* pPositions = sprites->EditPositions(n);
    float* pRotations = sprites->EditRotations(n);
    XColor4ub* pColours = sprites->EditColors(n);
    for (uint32_t i = 0; i < n; ++i) {
        pFrames[i] = static_cast<uint8_t>(i % 4);
        pPositions[i] = {static_cast<float>(i), 0.0f, 0.0f};
        pRotations[i] = 0.01f * static_cast<float>(i);
        pColours[i] = {255, 128, 0, 200};
    }
    // A single size for the whole set, whereas frames, positions, rotations and colours have one
    // value per sprite.
    sprites->EditSizes(1)[0] = {1.0f, 1.0f};
    FixedDrawBench bench;
    bench.action->BeginApply(nullptr);
    bench.action->RefreshMethods();
    // Only the sprite set is played, so no element of the scene sets a font and it is given to the
    // action directly.
    bench.action->SetCurrentFont(font);
    for (auto _ : state) benchmark::DoNotOptimize(bench.Play(sprites));
}
BENCHMARK(BM_SpriteSet)->Unit(benchmark::kMicrosecond);

}  // namespace
