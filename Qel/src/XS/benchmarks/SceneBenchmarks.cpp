// Speed of what traversals and loads do per node and per byte: walking a graph with the standard
// methods, rebuilding a transform's matrix from its components, reading geometry data from a
// binary archive in memory, applying a shader's attribute list through the render-state
// manager (which must allocate nothing: the program counts every operator new), and the pixel
// scans run over every loaded image (alpha classes, colour keys), and the lookups by name of
// uniforms and library shaders.

#include "SceneBenchmarkSupport.h"

#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XJointTransform.h"
#include "XS/XLineAttributes.h"
#include "XS/XPivotTransform.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSClassSetup.h"
#include "XS/XSLibrary.h"
#include "XS/XShader.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShape.h"
#include "XS/XStateManager.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XCtr/XAction.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<uint64_t> g_nOperatorNewCalls{0};

void* CountedAllocation(std::size_t nBytes)
{
    g_nOperatorNewCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(nBytes ? nBytes : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t nBytes)
{
    return CountedAllocation(nBytes);
}

void* operator new[](std::size_t nBytes)
{
    return CountedAllocation(nBytes);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

// Render attributes of six more kinds, so that a list can hold eight of different indices.
template <int N>
class BenchAttribute : public XAttribute
{
public:
    static const XBase::TypeDescription c_info;
    static XContainerClass c_class;
    QelClass* GetClass() override { return &c_class; }

    explicit BenchAttribute(XContainerClass& cls = c_class) : XAttribute(cls) {}

protected:
    ~BenchAttribute() override = default;
};

template <int N>
const XBase::TypeDescription BenchAttribute<N>::c_info =
    XBase::MakeClassDescription("BenchAttribute", sizeof(BenchAttribute<N>), nullptr);

template <int N>
XContainerClass BenchAttribute<N>::c_class(BenchAttribute<N>::c_info, &XAttribute::c_class,
                                           &QelFactory<BenchAttribute<N>>, &XS::SetupWithoutFields<BenchAttribute<N>>,
                                           XAttribute::kCategory);

namespace {

// The engine runs once for the whole program, as in the game: the archive reader makes objects by
// class id through the object manager.
class SceneGraphEngineForBenchmarks
{
public:
    SceneGraphEngineForBenchmarks()
    {
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        QelEngineStart();
    }
    ~SceneGraphEngineForBenchmarks() { QelEngineStop(); }
};

}  // namespace

void EnsureSceneBenchmarkEngine()
{
    static SceneGraphEngineForBenchmarks s_engine;
}

uint64_t SceneBenchmarkAllocations()
{
    return g_nOperatorNewCalls.load();
}

namespace {

void EnsureEngine()
{
    EnsureSceneBenchmarkEngine();
}

template <class T>
QelPtr<T> MakeCore()
{
    EnsureEngine();
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

template <class T>
void RebuildLoop(benchmark::State& state, T* pTransform)
{
    pTransform->SetRotate({0.3f, -1.2f, 2.1f});
    pTransform->SetScale({1.5f, 0.5f, 2.0f});
    pTransform->SetTranslate({4.0f, -2.0f, 7.5f});
    pTransform->SetRotateOrder(kRotateOrderZXY);
    for (auto _ : state) {
        pTransform->RebuildMatrix();
        benchmark::DoNotOptimize(pTransform->GetMatrix());
        benchmark::ClobberMemory();
    }
}

// Nanoseconds per rebuild; argument 0 the plain rule, 1 the pivot rule, 2 the joint rule.
void BM_RebuildTransform(benchmark::State& state)
{
    switch (state.range(0)) {
    case 0:
        state.SetLabel("XTransform");
        RebuildLoop(state, static_cast<XTransform*>(MakeCore<XTransform>()));
        break;
    case 1: {
        QelPtr<XPivotTransform> pivot = MakeCore<XPivotTransform>();
        pivot->SetRotatePivot({1.0f, 2.0f, 3.0f});
        state.SetLabel("XPivotTransform");
        RebuildLoop(state, static_cast<XPivotTransform*>(pivot));
        break;
    }
    default: {
        QelPtr<XJointTransform> joint = MakeCore<XJointTransform>();
        joint->SetRotateAxis({0.1f, 0.2f, 0.3f});
        joint->SetJointOrientation({-0.4f, 0.5f, -0.6f});
        state.SetLabel("XJointTransform");
        RebuildLoop(state, static_cast<XJointTransform*>(joint));
        break;
    }
    }
}
BENCHMARK(BM_RebuildTransform)->DenseRange(0, 2);

// 10,000 nodes: a root group over 2,000 groups with transform cores, each over four shapes. Every
// shape has its own simple shader with two shared attributes and its own indexed triangle set
// over positions, normals and indices.
struct TraversalGraph
{
    static constexpr uint32_t kGroups = 2000;
    static constexpr uint32_t kShapesPerGroup = 4;
    // Root; group and core; shape, shader, two attributes, geometry, index, position and normal sets.
    static constexpr uint32_t kVisited = 1 + kGroups * 2 + kGroups * kShapesPerGroup * 8;

    QelPtr<XGroup> root = MakeCore<XGroup>();

    TraversalGraph()
    {
        QelPtr<XBlendModeGL> blend = MakeCore<XBlendModeGL>();
        QelPtr<XDepthTest> depth = MakeCore<XDepthTest>();
        for (uint32_t g = 0; g < kGroups; ++g) {
            QelPtr<XGroup> group = MakeCore<XGroup>();
            QelPtr<XTransform> transform = MakeCore<XTransform>();
            transform->SetTranslate({static_cast<float>(g), 0.0f, 0.0f});
            group->SetCore(transform);
            for (uint32_t n = 0; n < kShapesPerGroup; ++n) {
                QelPtr<XSimpleShader> shader = MakeCore<XSimpleShader>();
                XShader::SetAttribute(shader, blend);
                XShader::SetAttribute(shader, depth);
                QelPtr<XIndexedTriangleSet> triangles = MakeCore<XIndexedTriangleSet>();
                triangles->SetCoordSet(MakeCore<XCoord3fSet>());
                triangles->SetNormalSet(MakeCore<XNormal3fSet>());
                triangles->SetIndexSet(MakeCore<XIndexSet>());
                QelPtr<XShape> shape = MakeCore<XShape>();
                shape->SetShader(shader);
                shape->SetGeometry(triangles);
                group->AppendChild(shape);
            }
            root->AppendChild(group);
        }
    }
};

// The root action over the graph, transforms rebuilt on the first pass only. The counter
// "per_container" is the time per visited container.
void BM_TraverseGraph(benchmark::State& state)
{
    EnsureEngine();
    XAction::c_class.EnsureInitialised();
    TraversalGraph graph;
    QelPtr<IXUnknown> pObject(XAction::Create());
    auto* pAction = static_cast<IXAction*>(static_cast<IXUnknown*>(pObject));
    pAction->Apply(graph.root);
    for (auto _ : state) benchmark::DoNotOptimize(pAction->Apply(graph.root));
    state.counters["per_container"] = benchmark::Counter(
        TraversalGraph::kVisited, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TraverseGraph)->Unit(benchmark::kMicrosecond);

// A 65536-vertex position set with three indices per vertex, under an indexed triangle set.
std::vector<uint8_t> MakeGeometryArchive()
{
    constexpr uint32_t kVertices = 65536;
    QelPtr<XIndexedTriangleSet> triangles = MakeCore<XIndexedTriangleSet>();
    QelPtr<XCoord3fSet> coords = MakeCore<XCoord3fSet>();
    QelPtr<XIndexSet> indices = MakeCore<XIndexSet>();
    XCoord3f* pCoords = coords->EditData(kVertices);
    for (uint32_t i = 0; i < kVertices; ++i)
        pCoords[i] = {static_cast<float>(i % 256), static_cast<float>(i / 256), static_cast<float>(i) * 0.25f};
    uint16_t* pIndices = indices->EditData(3 * kVertices);
    for (uint32_t i = 0; i < 3 * kVertices; ++i) pIndices[i] = static_cast<uint16_t>((i * 7) % kVertices);
    triangles->SetCoordSet(coords);
    triangles->SetIndexSet(indices);
    triangles->SetPrimitiveCount(kVertices);

    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    writer->SetStream(stream);
    writer->WriteObject(triangles, "root");
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    const uint8_t* pData = static_cast<const uint8_t*>(mapping.pData);
    return std::vector<uint8_t>(pData, pData + stats.nSize);
}

// Archive bytes read per second.
void BM_ReadGeometryArchive(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = MakeGeometryArchive();
    std::vector<uint8_t> block = bytes;
    for (auto _ : state) {
        QelPtr<XStaticStream> stream = XStaticStream::Create(block.data(), static_cast<uint32_t>(block.size()));
        QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
        reader->SetStream(stream);
        IXSerializable* pRoot = nullptr;
        if (XFAILED(reader->ReadObject(&pRoot, "root", 0)) || !pRoot) {
            state.SkipWithError("the archive did not read");
            break;
        }
        benchmark::DoNotOptimize(pRoot);
        pRoot->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadGeometryArchive)->Unit(benchmark::kMicrosecond);

// A draw action whose attribute handler only counts.
class CountingDrawAction : public XAction
{
public:
    CountingDrawAction() : XAction(XAction::c_class)
    {
        GetDispatchTable()->AddMethod(&XAttribute::c_class, &Count, kActionBind_Inherit);
    }

    static HRESULT Count(XActionBase* pAction, XContainer*)
    {
        ++static_cast<CountingDrawAction*>(pAction)->nSent;
        return S_OK;
    }

    uint64_t nSent = 0;
};

template <class T>
XAttribute* MakeAttribute(std::vector<QelPtr<XAttribute>>& keep)
{
    QelPtr<IXUnknown> pObject(T::c_class.CreateInstance());
    keep.push_back(static_cast<XAttribute*>(static_cast<XContainer*>(static_cast<IXSerializable*>(
        static_cast<IXUnknown*>(pObject)))));
    return keep.back();
}

// One attribute of each of eight kinds.
std::vector<XAttribute*> MakeEightAttributes(std::vector<QelPtr<XAttribute>>& keep)
{
    return {MakeAttribute<XLineWidth>(keep),        MakeAttribute<XLineStipple>(keep),
            MakeAttribute<BenchAttribute<0>>(keep), MakeAttribute<BenchAttribute<1>>(keep),
            MakeAttribute<BenchAttribute<2>>(keep), MakeAttribute<BenchAttribute<3>>(keep),
            MakeAttribute<BenchAttribute<4>>(keep), MakeAttribute<BenchAttribute<5>>(keep)};
}

// Nanoseconds per ApplyAttributes of an eight-attribute list; argument 0 applies one list
// unchanged, 1 alternates two lists of other objects of the same kinds (every call sends eight).
// The counter "operator_new" is the allocations made while applying: 0.
void BM_ApplyAttributes(benchmark::State& state)
{
    EnsureEngine();
    XAction::c_class.EnsureInitialised();
    std::vector<QelPtr<XAttribute>> keep;
    const std::vector<XAttribute*> first = MakeEightAttributes(keep);
    const std::vector<XAttribute*> second = MakeEightAttributes(keep);
    QelPtr<CountingDrawAction> action = new CountingDrawAction;
    QelPtr<XStateManager> manager = new XStateManager;
    manager->Init(action, action);
    manager->ApplyAttributes(first.data(), 8);
    manager->ApplyAttributes(second.data(), 8);
    action->nSent = 0;

    const bool bAlternate = state.range(0) != 0;
    state.SetLabel(bAlternate ? "two lists alternating" : "one list unchanged");
    bool bSecond = false;
    const uint64_t nNewBefore = g_nOperatorNewCalls.load();
    for (auto _ : state) {
        const std::vector<XAttribute*>& list = bAlternate && bSecond ? second : first;
        manager->ApplyAttributes(list.data(), 8);
        bSecond = !bSecond;
    }
    state.counters["operator_new"] = static_cast<double>(g_nOperatorNewCalls.load() - nNewBefore);
    state.counters["sent_per_call"] =
        benchmark::Counter(static_cast<double>(action->nSent), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ApplyAttributes)->Arg(0)->Arg(1);

// ---- Image scans ------------------------------------------------------------------------------------

// An image of the size and format with every byte set to uFill.
QelPtr<XImage> MakeFilledImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight, uint8_t uFill)
{
    QelPtr<XImage> image = MakeCore<XImage>();
    image->SetFormat(eFormat);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->Allocate();
    uint32_t nBytes = 0;
    image->GetData(&nBytes);
    std::memset(image->GetWritableData(), uFill, nBytes);
    return image;
}

// Megabytes of opaque 32-bit pixels classified per second (every pixel is read).
void BM_ClassifyAlpha32(benchmark::State& state)
{
    const std::vector<uint8_t> pixels(1024 * 1024 * 4, 255);
    for (auto _ : state) benchmark::DoNotOptimize(ClassifyAlpha32(1024, 1024, pixels.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_ClassifyAlpha32)->Unit(benchmark::kMicrosecond);

// Megabytes of 8-bit indices classified per second through an opaque 256-entry palette.
void BM_UpdateAlphaClassP8(benchmark::State& state)
{
    QelPtr<XImage> image = MakeFilledImage(kImageFormat_P8, 1024, 1024, 0);
    uint8_t* pIndices = image->GetWritableData();
    for (uint32_t n = 0; n < 1024 * 1024; ++n) pIndices[n] = static_cast<uint8_t>(n);
    QelPtr<XPalette> palette = MakeCore<XPalette>();
    palette->SetIndexSize(8);
    std::memset(palette->EditData(256 * 4), 255, 256 * 4);
    image->SetPalette(palette);
    for (auto _ : state) {
        image->UpdateAlphaClass();
        benchmark::DoNotOptimize(image->GetAlphaClass());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_UpdateAlphaClassP8)->Unit(benchmark::kMicrosecond);

// Megabytes of 24-bit pixels keyed per second: the key is the last pixel, so the whole image is
// scanned, then converted to 32 bits.
void BM_ApplyColorKey(benchmark::State& state)
{
    constexpr uint32_t kBytes = 512 * 512 * 3;
    std::vector<uint8_t> source(kBytes, 200);
    source[kBytes - 3] = source[kBytes - 2] = source[kBytes - 1] = 255;
    for (auto _ : state) {
        state.PauseTiming();
        QelPtr<XImage> image = MakeFilledImage(kImageFormat_R8G8B8, 512, 512, 0);
        std::memcpy(image->GetWritableData(), source.data(), kBytes);
        state.ResumeTiming();
        image->ApplyColorKey({1.0f, 1.0f, 1.0f, 1.0f});
        benchmark::DoNotOptimize(image->GetFormat());
        state.PauseTiming();
        image = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_ApplyColorKey)->Unit(benchmark::kMicrosecond);

// Nanoseconds to find the last of 16 uniforms by name (the game looks uniforms up by name when it
// changes a material's look).
void BM_FindUniform(benchmark::State& state)
{
    QelPtr<XPsShaderInstance> instance = MakeCore<XPsShaderInstance>();
    for (int n = 0; n < 16; ++n) {
        QelPtr<XUniformFloat> contents = MakeCore<XUniformFloat>();
        contents->SetName(XString("Uniform") + std::to_string(n).c_str());
        QelPtr<XUniformInstance> uniform = MakeCore<XUniformInstance>();
        uniform->SetContents(contents);
        instance->AppendUniform(uniform);
    }
    for (auto _ : state) benchmark::DoNotOptimize(XPsShaderInstance::FindUniform(instance, "Uniform15"));
}
BENCHMARK(BM_FindUniform);

// Nanoseconds to find the last shader of a three-level library (a root of 4 folders of 4 folders
// of 8 shaders) by its path.
void BM_FindLibraryShader(benchmark::State& state)
{
    QelPtr<XShaderLibraryFolder> root = MakeCore<XShaderLibraryFolder>();
    root->SetName("Root");
    for (int i = 0; i < 4; ++i) {
        QelPtr<XShaderLibraryFolder> middle = MakeCore<XShaderLibraryFolder>();
        middle->SetName(XString("Group") + std::to_string(i).c_str());
        root->AppendNode(middle);
        for (int j = 0; j < 4; ++j) {
            QelPtr<XShaderLibraryFolder> leaf = MakeCore<XShaderLibraryFolder>();
            leaf->SetName(XString("Set") + std::to_string(j).c_str());
            middle->AppendNode(leaf);
            for (int k = 0; k < 8; ++k) {
                QelPtr<XPsShaderInstance> instance = MakeCore<XPsShaderInstance>();
                instance->SetName(XString("Shader") + std::to_string(k).c_str());
                QelPtr<XPsShaderLibraryShader> node = MakeCore<XPsShaderLibraryShader>();
                node->SetShaderInstance(instance);
                leaf->AppendNode(node);
            }
        }
    }
    const XString wanted = "Root|Group3|Set3|Shader7";
    for (auto _ : state) benchmark::DoNotOptimize(XShaderLibraryFolder::Find(root, wanted, ""));
}
BENCHMARK(BM_FindLibraryShader);

}  // namespace
