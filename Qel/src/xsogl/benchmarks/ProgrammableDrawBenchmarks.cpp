// Programmable drawing on llvmpipe with the shipped programs: frames of N shapes under the unlit
// pair, each with its own colour uniform and an indexed set of 100 triangles (PsShapeFrame/N), and
// one emitter of 1,000 live sprite particles, one draw call each (ParticleFrame). A frame ends
// with glFinish, so the time includes the driver's work; the GL calls counted per shape are those
// the program run time makes (uniforms, streams, samplers) plus the draw calls.
#include "BenchmarkGl.h"

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"

#include "port/cg/CgCallLog.h"
#include "port/gl/GL.h"

#include "media/XPfxEmitter.h"

#include "XS/XDisplayList.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// As the casts are static, T must be the class that its GUID creates; a failed creation gives
// null.
template <class T>
QelPtr<T> NewPsBenchObject()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// Reads a program by its name without the extension, from the directory the build defines. A file
// that cannot be opened is not reported here: the text is then empty and goes to the program as
// such.
template <class T>
QelPtr<T> ShippedPsBenchProgram(const char* pszName)
{
    std::ifstream file(std::string(QEL_SHADER_PROGRAM_DIR) + "/" + pszName + ".glsl");
    std::stringstream text;
    text << file.rdbuf();
    QelPtr<T> program = NewPsBenchObject<T>();
    // The string is a temporary, so the pointer is valid only for the duration of this call.
    program->SetShaderProg(text.str().c_str());
    return program;
}

// The name ties the value to a program parameter, so it must be spelled as in the shader text. The
// caller may go on using the uniform, since the pointer is counted.
template <class T>
QelPtr<XUniformInstance> PsBenchUniform(const char* pszName, QelPtr<T> pUniform)
{
    pUniform->SetName(pszName);
    QelPtr<XUniformInstance> instance = NewPsBenchObject<XUniformInstance>();
    instance->SetContents(pUniform);
    return instance;
}

// A window with a render context and a draw action on it, made once per benchmark.
struct PsBenchContext
{
    // Members are destroyed from last to first: the action lets go before the context, and the
    // context before the window it was initialised on.
    QelPtr<IXOglWindow> window;
    QelPtr<IXOglRenderContext> context;
    QelPtr<XOglDrawAction> action;

    // True only if every step succeeded; && stops at the first failure. The order is needed: the
    // window must exist before the context is initialised on it, and the action gets the context
    // once it is ready.
    bool Make()
    {
        StartBenchmarkEngine();
        IXOglWindow* pWindow = nullptr;
        IXOglRenderContext* pContext = nullptr;
        IXOglDrawAction* pAction = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOglWindow, IID_IXOglWindow, reinterpret_cast<void**>(&pWindow));
        Qelmo::Get()->CreateInstance(CLSID_XOglContext, IID_IXOglRenderContext, reinterpret_cast<void**>(&pContext));
        Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
        window.Attach(pWindow);
        context.Attach(pContext);
        // Attach above takes over the reference that CreateInstance returned. Assignment adds
        // another one, so here the first has to be released.
        action = static_cast<XOglDrawAction*>(pAction);
        if (pAction) pAction->Release();
        return window && context && action && XSUCCEEDED(window->Create(nullptr, "Bench", 0, 0, 64, 48, nullptr, false, 0, 0)) &&
               XSUCCEEDED(context->Initialize(window)) && XSUCCEEDED(action->SetRenderContext(context)) &&
               XSUCCEEDED(context->MakeCurrent());
    }

    // Plays the scene once between BeginApply and EndApply. The glFinish needs the context that
    // Make left current.
    void Frame(XContainer* pScene)
    {
        action->BeginApply(pScene);
        action->Apply(pScene);
        action->EndApply(pScene);
        glFinish();
    }
};

// Holds what all shapes have in common: the program pair, one texture and the matrix uniform. The
// colour is left out because each shape brings its own.
QelPtr<XPsShaderInstance> UnlitPsBenchInstance()
{
    QelPtr<XPsShaderPrototype> prototype = NewPsBenchObject<XPsShaderPrototype>();
    prototype->AppendProgram(ShippedPsBenchProgram<XPsVertProg>("Root.Unlit.Vert"));
    prototype->AppendProgram(ShippedPsBenchProgram<XPsFragProg>("Root.Unlit.Frag"));
    QelPtr<XPsShaderInstance> instance = NewPsBenchObject<XPsShaderInstance>();
    instance->SetPrototype(prototype);
    QelPtr<XImage> image = NewPsBenchObject<XImage>();
    // Format, size and level count are set before Allocate. The texels are not filled in, as only
    // the cost of binding and sampling matters.
    image->SetFormat(kImageFormat_A8R8G8B8);
    image->SetWidth(4);
    image->SetHeight(4);
    image->SetMipLevels(1);
    image->Allocate();
    QelPtr<XOglTextureMap> map = NewPsBenchObject<XOglTextureMap>();
    map->SetTexture(image);
    QelPtr<XPsTextureReference> texture = NewPsBenchObject<XPsTextureReference>();
    texture->SetPsParameterName("texture0");
    texture->SetTextureMap(map);
    instance->AppendTexture(texture);
    instance->AppendUniform(PsBenchUniform("ModelViewProj", NewPsBenchObject<XUniformWorldViewProjectionMatrix>()));
    return instance;
}

QelPtr<XPsGeoSet> HundredPsTriangles()
{
    // Makes one float stream of 102 vertices. EditData is given bytes here: three dimensions take
    // 102 x 3 x 4 = 1224 bytes, two take 816.
    const auto stream = [](const char* pszName, int32_t nDimensions) {
        QelPtr<XPsVertexDataSet> set = NewPsBenchObject<XPsVertexDataSet>();
        set->SetPsParameterName(pszName);
        set->SetFormat(GL_FLOAT);
        set->SetDimensions(nDimensions);
        auto* p = reinterpret_cast<float*>(set->EditData(102 * nDimensions * sizeof(float)));
        // The values cycle from 0 to 0.06, which keeps the triangles small, so that filling pixels
        // weighs little against the draw calls.
        for (int32_t i = 0; i < 102 * nDimensions; ++i) p[i] = static_cast<float>(i % 7) * 0.01f;
        return set;
    };
    QelPtr<XIndexSet> indices = NewPsBenchObject<XIndexSet>();
    uint16_t* pIndex = indices->EditData(300);
    // Triangle t takes vertices t to t + 2, so index 101 is the highest and 102 vertices are
    // enough.
    for (uint16_t t = 0; t < 100; ++t) pIndex[3 * t] = t, pIndex[3 * t + 1] = uint16_t(t + 1), pIndex[3 * t + 2] = uint16_t(t + 2);
    QelPtr<XPsGeoSet> set = NewPsBenchObject<XPsGeoSet>();
    set->SetType(XPsGeoSet::kPsGeoType_IndexedTriangles);
    set->SetPrimitiveCount(100);
    set->AppendVertexData(stream("INvert.position", 3));
    set->AppendVertexData(stream("INvert.texCoord", 2));
    set->SetIndexSet(indices);
    return set;
}

void BM_PsShapeFrame(benchmark::State& state)
{
    // Declared before the scene, so it is destroyed after it: shapes, geometry and shader go while
    // the context still exists.
    PsBenchContext bench;
    if (!bench.Make()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto nShapes = static_cast<uint32_t>(state.range(0));
    // One shader instance and one geometry serve all shapes, so the colour is the only thing that
    // differs from draw to draw.
    QelPtr<XPsShaderInstance> instance = UnlitPsBenchInstance();
    QelPtr<XPsGeoSet> geometry = HundredPsTriangles();
    QelPtr<XDisplayList> list = NewPsBenchObject<XDisplayList>();
    std::vector<QelPtr<XPsShape>> shapes;
    for (uint32_t i = 0; i < nShapes; ++i) {
        QelPtr<XPsShape> shape = NewPsBenchObject<XPsShape>();
        shape->SetShader(instance);
        // The qualified name calls XShape's own SetGeometry, whatever XPsShape declares under that
        // name.
        shape->XShape::SetGeometry(geometry);
        QelPtr<XUniformVector4f> colour = NewPsBenchObject<XUniformVector4f>();
        // Red cycles through 0, 0.5 and 1, so two neighbouring shapes never have the same colour
        // and the uniform changes at every draw.
        colour->SetValue({static_cast<float>(i % 3) * 0.5f, 0.5f, 1.0f, 1.0f});
        shape->AppendUniform(PsBenchUniform("colour0", colour));
        shapes.push_back(shape);
        list->AppendChild(shape);
    }
    // The first frame is not timed, since it carries the work done on first use. The call log is
    // cleared after it, so the count covers only the measured frames.
    bench.Frame(list);
    port::cg::CallLog::Reset();
    for (auto _ : state) bench.Frame(list);
    const double fShapes = static_cast<double>(state.iterations()) * nShapes;
    // Time per shape: a frame of 2 ms with 100 shapes shows as 20 microseconds.
    state.counters["s_per_shape"] = benchmark::Counter(static_cast<double>(nShapes), benchmark::Counter::kIsIterationInvariantRate |
                                                                                          benchmark::Counter::kInvert);
    // The log covers the program run time's calls only, and 1.0 adds the shape's draw call. With
    // 1000 shapes, 10 frames and 50,000 logged calls the result is 5 + 1 = 6.
    state.counters["cg_gl_calls_per_shape"] = static_cast<double>(port::cg::CallLog::GlCalls()) / fShapes + 1.0;
}
BENCHMARK(BM_PsShapeFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ParticleFrame(benchmark::State& state)
{
    PsBenchContext bench;
    if (!bench.Make()) {
        state.SkipWithError("no GL context");
        return;
    }
    const uint32_t n = 1000;
    QelPtr<XPsShaderPrototype> prototype = NewPsBenchObject<XPsShaderPrototype>();
    prototype->AppendProgram(ShippedPsBenchProgram<XPsVertProg>("Root.Particle.Vert"));
    prototype->AppendProgram(ShippedPsBenchProgram<XPsFragProg>("Root.Particle.Frag"));
    QelPtr<XPsShaderInstance> instance = NewPsBenchObject<XPsShaderInstance>();
    instance->SetPrototype(prototype);
    instance->AppendUniform(PsBenchUniform("ModelViewProj", NewPsBenchObject<XUniformWorldViewProjectionMatrix>()));
    QelPtr<XPsShape> mesh = NewPsBenchObject<XPsShape>();
    mesh->SetShader(instance);
    QelPtr<XPfxEmitter> emitter = NewPsBenchObject<XPfxEmitter>();
    // The state is set by hand, because no simulation step runs here that would bring particles to
    // life.
    emitter->SetEnabled(true);
    emitter->SetVisible(true);
    emitter->SetIsInitialized(true);
    emitter->SetMaxParticles(n);
    emitter->SetCapacity(n);
    emitter->SetMeshShape(mesh);
    XCoord4f* pPositions = emitter->EditPositions(n);
    // A grid of 40 columns and 25 rows: x runs from -1 to 0.95 and y from -1 to 0.92. Particle 41,
    // for example, lies at x = -0.95, y = -0.92.
    for (uint32_t i = 0; i < n; ++i)
        pPositions[i] = {static_cast<float>(i % 40) * 0.05f - 1.0f, static_cast<float>(i / 40) * 0.08f - 1.0f, 0.0f, 0.5f};
    // All-zero bytes read as 0.0f, so every rotation is zero.
    std::memset(emitter->EditRotations(n), 0, n * sizeof(XCoord4f));
    for (uint32_t i = 0; i < n; ++i) emitter->EditScales(n)[i] = {0.02f, 0.02f, 0.0f, 0.0f};
    // The four corners of one sprite. The copy takes 4 x 2 = 8 bytes, which matches the four
    // indices requested.
    const uint16_t corners[] = {0, 1, 2, 3};
    std::memcpy(emitter->EditIndexs(4), corners, sizeof corners);
    // An index and not a count: 999 stands for 1000 live particles.
    emitter->SetLastActive(static_cast<int32_t>(n) - 1);
    // Again one frame ahead of the timing, for the work done on first use.
    bench.Frame(emitter);
    for (auto _ : state) bench.Frame(emitter);
    // Time per particle: a frame of 3 ms shows as 3 microseconds.
    state.counters["s_per_particle"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
