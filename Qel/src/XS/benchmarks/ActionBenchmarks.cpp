// Speed of the per-frame actions over a layer of 1000 programmable shapes under 100 transform cores
// and 4 light scopes, shaded by 50 instances: the cull-and-sort action's frame (reset, apply, sort
// and build the display list for two bins, by key and by depth, seen by one camera), which must
// allocate nothing once it has run a frame, and the bound action over the same graph.

#include "SceneBenchmarkSupport.h"

#include "XS/XBoundAction.h"
#include "XS/XCamera.h"
#include "XS/XCullSortAction.h"
#include "XS/XGroup.h"
#include "XS/XLightScope.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

}  // namespace
