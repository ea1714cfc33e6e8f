// The OpenGL draw action's own cost, on a GL call table that does nothing (no GPU): a display
// list of 1000 elements (200 world entries, each before four shapes with empty shaders) played
// through it, in ns per element; and one stream-buffer allocation.
#include "BenchmarkGl.h"

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XBase/QelmoImpl.h"
#include "XS/XDisplayList.h"
#include "XS/XMatrixEntry.h"
#include "XS/XShader.h"
#include "XS/XShape.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Creates the object by the GUID in T's class record, then casts down in steps from IXUnknown. The
// casts are static and check nothing at run time, so T has to be the very class that its GUID
// creates. A failed creation gives null.
template <class T>
QelPtr<T> New()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

QelPtr<XOglDrawAction> NewDrawAction()
{
    IXOglDrawAction* pAction = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
    QelPtr<XOglDrawAction> action(static_cast<XOglDrawAction*>(pAction));
    // CreateInstance handed over a reference and the smart pointer took its own; dropping the
    // first leaves the pointer as the only owner.
    if (pAction) pAction->Release();
    return action;
}

void BM_DrawActionTraversal(benchmark::State& state)
{
    StartBenchmarkEngine();
    // The call table and the cache block are process-wide, so both earlier values are kept and put
    // back at the end for the other benchmarks.
    const port::gl::GlFunctions* pPrevious = port::gl::SetGlFunctions(&port::gl::SilentGlFunctions());
    XglApiState apiState;
    XglApiState* pPreviousState = std::exchange(g_pApiState, &apiState);
    {
        // The inner scope destroys the action and the scene while the silent table and the local
        // cache block are still installed.
        QelPtr<XOglDrawAction> action = NewDrawAction();
        QelPtr<XDisplayList> list = New<XDisplayList>();
        QelPtr<XSimpleShader> shader = New<XSimpleShader>();
        // Holds the references that keep the elements alive while the list is played.
        std::vector<QelPtr<XContainer>> items;
        for (int i = 0; i < 200; ++i) {
            QelPtr<XMatrixEntry> entry = New<XMatrixEntry>();
            XMatrix4f matrix;
            matrix.SetIdentity();
            // Row 3 holds the translation, so entry i moves its four shapes to x = i and no two
            // entries are alike.
            matrix.m[3][0] = static_cast<float>(i);
            entry->SetMatrix(matrix);
            items.emplace_back(entry);
            for (int j = 0; j < 4; ++j) {
                QelPtr<XShape> shape = New<XShape>();
                shape->SetShader(shader);
                items.emplace_back(shape);
            }
        }
        for (const QelPtr<XContainer>& item : items) list->AppendChild(item);
        for (auto _ : state) benchmark::DoNotOptimize(action->Apply(list));
        // The two flags turn the count into time per element: a traversal of 50 microseconds over
        // 1000 elements shows as 50 ns.
        state.counters["per_element"] = benchmark::Counter(
            static_cast<double>(items.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    g_pApiState = pPreviousState;
    port::gl::SetGlFunctions(pPrevious);
}
BENCHMARK(BM_DrawActionTraversal);

void BM_AllocStreamBuffer(benchmark::State& state)
{
    StartBenchmarkEngine();
    XglApiState apiState;
    XglApiState* pPreviousState = std::exchange(g_pApiState, &apiState);
    {
        QelPtr<XOglDrawAction> action = NewDrawAction();
        // AllocStreamBuffer is called directly here, with no traversal around it, so the action is
        // begun by hand.
        action->BeginApply(nullptr);
        // Handed back well before the end, as the handlers do after each draw.
        uint32_t nTaken = 0;
        for (auto _ : state) {
            // The count goes up before the test, so the first reset comes after 1999 allocations
            // and later ones after 2000, which is at most 2000 x 48 = 96,000 between two resets.
            if (++nTaken == 2000) {
                action->ResetStreamBuffer();
                nTaken = 0;
            }
            benchmark::DoNotOptimize(action->AllocStreamBuffer(48));
        }
    }
    g_pApiState = pPreviousState;
}
BENCHMARK(BM_AllocStreamBuffer);

}  // namespace
