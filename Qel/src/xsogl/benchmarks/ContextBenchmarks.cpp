// The render context's profile switch, which programmable drawing makes around every draw that
// changes between fixed-function and program drawing: an EnableVertexProfile/DisableVertexProfile
// pair with a vertex program bound, on llvmpipe.
#include "BenchmarkGl.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XSOglClassIds.h"

#include "XBase/QelmoImpl.h"
#include "XS/XUniform.h"

#include <benchmark/benchmark.h>

namespace {

// The engine and one initialised context on a window of its own, for the whole program.
struct ContextBenchmarkRig
{
    ContextBenchmarkRig()
    {
        StartBenchmarkEngine();
        Qelmo::Get()->CreateInstance(CLSID_XOglWindow, IID_IXOglWindow, reinterpret_cast<void**>(&pWindow));
        Qelmo::Get()->CreateInstance(CLSID_XOglContext, IID_IXOglRenderContext, reinterpret_cast<void**>(&pContext));
        bReady = pWindow && pContext &&
                 XSUCCEEDED(pWindow->Create(nullptr, "Benchmark", 0, 0, 64, 48, nullptr, false, 0, 0)) &&
                 XSUCCEEDED(pContext->Initialize(pWindow));
        if (!bReady) return;
        pOwner = static_cast<XUniform*>(static_cast<IXSerializable*>(Qelmo::Get()->CreateObject(*XUniform::c_class.GetGuid())));
        pOwner->AddRef();
        bReady = XSUCCEEDED(pContext->CompileProgramText(
            pOwner, CG_GL_VERTEX, "#version 330 compatibility\nvoid main(){ gl_Position = gl_Vertex; }\n", 0,
            &uProgram));
    }

    IXOglWindow* pWindow = nullptr;
    IXOglRenderContext* pContext = nullptr;
    XUniform* pOwner = nullptr;
    uint32_t uProgram = 0;
    bool bReady = false;
};

void BM_ContextVertexProfilePair(benchmark::State& state)
{
    // The other benchmarks' context stays theirs.
    if (!MakeDriverContextCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const port::HDC hPreviousDC = port::wglGetCurrentDC();
    const port::HGLRC hPrevious = port::wglGetCurrentContext();
    static ContextBenchmarkRig s_rig;
    if (!s_rig.bReady || XFAILED(s_rig.pContext->MakeCurrent())) {
        state.SkipWithError("no render context");
        return;
    }
    cgGLBindProgram(s_rig.uProgram);
    for (auto _ : state) {
        s_rig.pContext->EnableVertexProfile();
        s_rig.pContext->DisableVertexProfile();
    }
    s_rig.pContext->ReleaseCurrent();
    port::wglMakeCurrent(hPreviousDC, hPrevious);
}
BENCHMARK(BM_ContextVertexProfilePair);

}  // namespace
