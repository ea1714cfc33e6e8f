// Speed of the per-frame actions over a layer of 1000 programmable shapes under 100 transform cores
// and 4 light scopes, shaded by 50 instances: the cull-and-sort action's frame (reset, apply, sort
// and build the display list for two bins, by key and by depth, seen by one camera), which must
// allocate nothing once it has run a frame, and the bound action over the same graph. Then the
// graph tools' actions: per-attribute indices for one indexed set of 4000 positions and 12000
// indices, half the positions repeated (beside the pairwise comparison it stands for, as a
// figure to compare with), flattening 200 shapes under 50 transforms, and a search by a path of
// three names through 1111 nodes.

#include "SceneBenchmarkSupport.h"

#include "XS/XBoundAction.h"
#include "XS/XCamera.h"
#include "XS/XCullSortAction.h"
#include "XS/XFlattenAction.h"
#include "XS/XGroup.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XLightScope.h"
#include "XS/XMatrix.h"
#include "XS/XMultiIndexSetAction.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XSearchAction.h"
#include "XS/XShape.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

template <class T>
QelPtr<T> MakeBenchContainer()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

template <class T>
QelPtr<T> MakeBenchAction()
{
    IXAction* pAction = nullptr;
    Qelmo::Get()->CreateInstance(*T::c_class.GetGuid(), IID_IXAction, reinterpret_cast<void**>(&pAction));
    QelPtr<T> action(static_cast<T*>(pAction));
    pAction->Release();
    return action;
}

// The layer: 4 light-scope groups of 25 transform groups of 10 shapes; every fourth shape is
// transparent. The scopes are let go with the graph.
class BenchLayer
{
public:
    BenchLayer()
    {
        std::vector<QelPtr<XPsShaderInstance>> instances;
        for (int n = 0; n < 50; ++n) {
            QelPtr<XUniformInstance> uniform = MakeBenchContainer<XUniformInstance>();
            uniform->SetContents(MakeBenchContainer<XUniformFloat>());
            QelPtr<XPsShaderInstance> instance = MakeBenchContainer<XPsShaderInstance>();
            instance->AppendUniform(uniform);
            instance->SetShaderFlags(n % 4 == 0 ? 0x2 : 0x0);
            instances.push_back(instance);
        }
        std::vector<QelPtr<XPsGeoSet>> geometry;
        for (int n = 0; n < 10; ++n) {
            const float points[6] = {0.0f, 0.0f, 0.0f, 1.0f + n, 1.0f, 1.0f};
            QelPtr<XPsVertexDataSet> stream = MakeBenchContainer<XPsVertexDataSet>();
            stream->SetUsageType(kPsVertexStreamUsage_Position);
            stream->SetFormat(0x1406);
            stream->SetDimensions(3);
            std::memcpy(stream->EditData(sizeof points), points, sizeof points);
            QelPtr<XPsGeoSet> set = MakeBenchContainer<XPsGeoSet>();
            set->AppendVertexData(stream);
            geometry.push_back(set);
        }
        root = MakeBenchContainer<XGroup>();
        int nShape = 0;
        for (int nScope = 0; nScope < 4; ++nScope) {
            QelPtr<XLightScope> scope = MakeBenchContainer<XLightScope>();
            QelPtr<XGroup> lit = MakeBenchContainer<XGroup>();
            lit->SetCore(scope);
            for (int nCore = 0; nCore < 25; ++nCore) {
                QelPtr<XTransform> transform = MakeBenchContainer<XTransform>();
                transform->SetTranslate({static_cast<float>(nCore), static_cast<float>(nScope), -10.0f - nCore});
                QelPtr<XGroup> moved = MakeBenchContainer<XGroup>();
                moved->SetCore(transform);
                for (int n = 0; n < 10; ++n, ++nShape) {
                    QelPtr<XPsShape> shape = MakeBenchContainer<XPsShape>();
                    shape->SetShader(instances[nShape % 50]);
                    shape->SetGeometry(geometry[n]);
                    moved->AppendChild(shape);
                }
                lit->AppendChild(moved);
            }
            root->AppendChild(lit);
        }
    }

    QelPtr<XGroup> root;
};

// The counter "operator_new" is the allocations per frame after the first: 0.
void BM_CullSortFrame(benchmark::State& state)
{
    EnsureSceneBenchmarkEngine();
    BenchLayer layer;
    MakeBenchAction<XBoundAction>()->Apply(layer.root);
    QelPtr<XCamera> camera = new XCamera;
    camera->SetPosition(0.0f, 5.0f, 10.0f);
    camera->SetTarget(0.0f, 0.0f, -20.0f);
    camera->SetUpDirection(0.0f, 1.0f, 0.0f);
    QelPtr<XCullSortAction> action = MakeBenchAction<XCullSortAction>();
    action->SetBinSortMode(0, IXCullSortAction::kSortByKey);
    action->SetBinSortMode(1, IXCullSortAction::kSortByDepthAscending);
    action->SetBinCamera(0, camera);
    action->SetBinCamera(1, camera);
    const auto frame = [&] {
        action->ResetFrame();
        action->Apply(layer.root);
        return action->SortAndBuildDisplayList();
    };
    frame();
    const uint64_t nNewBefore = SceneBenchmarkAllocations();
    for (auto _ : state) benchmark::DoNotOptimize(frame());
    state.counters["operator_new"] = benchmark::Counter(static_cast<double>(SceneBenchmarkAllocations() - nNewBefore),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CullSortFrame)->Unit(benchmark::kMicrosecond);

void BM_BoundGraph(benchmark::State& state)
{
    EnsureSceneBenchmarkEngine();
    BenchLayer layer;
    QelPtr<XBoundAction> action = MakeBenchAction<XBoundAction>();
    for (auto _ : state) benchmark::DoNotOptimize(action->Apply(layer.root));
}
BENCHMARK(BM_BoundGraph)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kBenchPositions = 4000;
constexpr uint32_t kBenchIndices = 12000;

// Positions 2000 to 3999 repeat 0 to 1999; the indices run over all of them three times.
std::vector<XCoord3f> BenchPositions()
{
    std::vector<XCoord3f> positions(kBenchPositions);
    for (uint32_t n = 0; n < kBenchPositions; ++n) positions[n] = {static_cast<float>(n % 2000), 1.0f, 2.0f};
    return positions;
}

std::vector<uint16_t> BenchIndices()
{
    std::vector<uint16_t> indices(kBenchIndices);
    for (uint32_t n = 0; n < kBenchIndices; ++n) indices[n] = static_cast<uint16_t>((n * 7) % kBenchPositions);
    return indices;
}

QelPtr<XIndexedTriangleSet> BenchIndexedSet()
{
    static const std::vector<XCoord3f> s_positions = BenchPositions();
    static const std::vector<uint16_t> s_indices = BenchIndices();
    QelPtr<XCoord3fSet> coords = MakeBenchContainer<XCoord3fSet>();
    std::memcpy(coords->EditData(kBenchPositions), s_positions.data(), s_positions.size() * sizeof(XCoord3f));
    QelPtr<XIndexSet> indices = MakeBenchContainer<XIndexSet>();
    std::memcpy(indices->EditData(kBenchIndices), s_indices.data(), s_indices.size() * sizeof(uint16_t));
    QelPtr<XIndexedTriangleSet> set = MakeBenchContainer<XIndexedTriangleSet>();
    set->SetCoordSet(coords);
    set->SetIndexSet(indices);
    return set;
}

// Milliseconds per application; each application gets a fresh set (not timed).
void BM_MultiIndexSet(benchmark::State& state)
{
    EnsureSceneBenchmarkEngine();
    QelPtr<XMultiIndexSetAction> action = MakeBenchAction<XMultiIndexSetAction>();
    for (auto _ : state) {
        state.PauseTiming();
        QelPtr<XIndexedTriangleSet> set = BenchIndexedSet();
        state.ResumeTiming();
        benchmark::DoNotOptimize(action->Apply(set));
    }
}
BENCHMARK(BM_MultiIndexSet)->Unit(benchmark::kMillisecond);

// The pairwise comparison of every position with every later one, rewriting the index list for
// each equal pair, on the same data: what the action's grouping replaces.
void BM_MultiIndexSetPairwise(benchmark::State& state)
{
    const std::vector<XCoord3f> positions = BenchPositions();
    const std::vector<uint16_t> source = BenchIndices();
    for (auto _ : state) {
        std::vector<uint16_t> indices = source;
        std::vector<XCoord3f> kept;
        for (uint32_t j = 0; j < kBenchPositions; ++j) {
            bool bReferenced = false;
            const uint16_t u = static_cast<uint16_t>(kept.size());
            for (uint32_t k = j; k < kBenchPositions; ++k) {
                const XCoord3f& a = positions[j];
                const XCoord3f& b = positions[k];
                if (!(a.x == b.x && a.y == b.y && a.z == b.z)) continue;
                for (uint16_t& uIndex : indices)
                    if (uIndex == k) uIndex = u, bReferenced = true;
            }
            if (bReferenced) kept.push_back(positions[j]);
        }
        benchmark::DoNotOptimize(kept.data());
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_MultiIndexSetPairwise)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50 transform groups of 4 shapes, each over three points of its own.
QelPtr<XGroup> BenchFlattenGraph()
{
    QelPtr<XGroup> root = MakeBenchContainer<XGroup>();
    for (int g = 0; g < 50; ++g) {
        QelPtr<XTransform> transform = MakeBenchContainer<XTransform>();
        transform->SetTranslate({static_cast<float>(g), 0.0f, 1.0f});
        QelPtr<XGroup> group = MakeBenchContainer<XGroup>();
        group->SetCore(transform);
        for (int s = 0; s < 4; ++s) {
            QelPtr<XCoord3fSet> coords = MakeBenchContainer<XCoord3fSet>();
            XCoord3f* pPoints = coords->EditData(3);
            pPoints[1] = {1.0f, 0.0f, 0.0f};
            pPoints[2] = {0.0f, 1.0f, 0.0f};
            QelPtr<XTriangleSet> triangles = MakeBenchContainer<XTriangleSet>();
            triangles->SetCoordSet(coords);
            triangles->SetPrimitiveCount(1);
            QelPtr<XShape> shape = MakeBenchContainer<XShape>();
            shape->SetGeometry(triangles);
            group->AppendChild(shape);
        }
        root->AppendChild(group);
    }
    return root;
}

// Microseconds per application with both options; each gets a fresh graph (not timed).
void BM_FlattenGraph(benchmark::State& state)
{
    EnsureSceneBenchmarkEngine();
    QelPtr<XFlattenAction> action = MakeBenchAction<XFlattenAction>();
    action->SetFlattenOptions(IXFlattenAction::kDissolveInteriorNodes | IXFlattenAction::kBakeTransforms);
    for (auto _ : state) {
        state.PauseTiming();
        QelPtr<XGroup> root = BenchFlattenGraph();
        state.ResumeTiming();
        benchmark::DoNotOptimize(action->Apply(root));
    }
}
BENCHMARK(BM_FlattenGraph)->Unit(benchmark::kMicrosecond);

// Root > G0..G9 > H0..H9 > N0..N9, searched for "G9|H9|N9", the last node of the walk.
void BM_SearchByPath(benchmark::State& state)
{
    EnsureSceneBenchmarkEngine();
    const auto named = [](auto pNode, const std::string& name) {
        pNode->SetName(name.c_str());
        return pNode;
    };
    QelPtr<XGroup> root = named(MakeBenchContainer<XGroup>(), "Root");
    for (int g = 0; g < 10; ++g) {
        QelPtr<XGroup> outer = named(MakeBenchContainer<XGroup>(), "G" + std::to_string(g));
        for (int h = 0; h < 10; ++h) {
            QelPtr<XGroup> inner = named(MakeBenchContainer<XGroup>(), "H" + std::to_string(h));
            for (int n = 0; n < 10; ++n) inner->AppendChild(named(MakeBenchContainer<XNode>(), "N" + std::to_string(n)));
            outer->AppendChild(inner);
        }
        root->AppendChild(outer);
    }
    QelPtr<XSearchAction> action = MakeBenchAction<XSearchAction>();
    action->SetSearchString("G9|H9|N9");
    for (auto _ : state) benchmark::DoNotOptimize(action->Apply(root));
    if (!action->GetFoundNode()) state.SkipWithError("the path was not found");
}
BENCHMARK(BM_SearchByPath)->Unit(benchmark::kMicrosecond);

}  // namespace
