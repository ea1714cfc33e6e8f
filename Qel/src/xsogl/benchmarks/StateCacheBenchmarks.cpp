// The GL state cache's flush: with nothing changed, and with one unit's target switched each
// time, on a counting call table (the cache's own cost) and on llvmpipe (with the driver's).
// The counter "gl_calls" is the GL calls one flush issues.
#include "BenchmarkGl.h"

#include "xsogl/Xgl.h"

#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Grows for the whole run and is not reset; RunFlushes works with the difference between two
// readings.
uint64_t g_uCountedCalls = 0;

const GLubyte* CountingGetString(GLenum)
{
    return nullptr;
}
// Answers 16 to any integer query, which leaves room for the two units RunFlushes uses. Queries
// are not counted.
void CountingGetIntegerv(GLenum, GLint* pnValues)
{
    *pnValues = 16;
}
void CountingEnum(GLenum)
{
    ++g_uCountedCalls;
}
void CountingColor4f(GLfloat, GLfloat, GLfloat, GLfloat)
{
    ++g_uCountedCalls;
}
void CountingLoadIdentity()
{
    ++g_uCountedCalls;
}
void CountingLoadMatrixf(const GLfloat*)
{
    ++g_uCountedCalls;
}
void CountingTwoEnums(GLenum, GLenum)
{
    ++g_uCountedCalls;
}
void CountingBindTexture(GLenum, GLuint)
{
    ++g_uCountedCalls;
}
void CountingTexParameteri(GLenum, GLenum, GLint)
{
    ++g_uCountedCalls;
}
void CountingDrawArrays(GLenum, GLint, GLsizei)
{
    ++g_uCountedCalls;
}
void CountingDrawElements(GLenum, GLsizei, GLenum, const void*)
{
    ++g_uCountedCalls;
}
port::PROC CountingGetProcAddress(const char*)
{
    return nullptr;
}

// Filled by position, so the order must match the members of GlFunctions; swapping two entries of
// the same signature would still compile. The macro entries return a default value and count
// nothing, so "gl_calls" covers just the counting functions.
const port::gl::GlFunctions kCountingTable = {
    &CountingGetString, &CountingGetIntegerv, &CountingEnum,       &CountingEnum,
    &CountingEnum,      &CountingEnum,        &CountingColor4f,    &CountingEnum,
    &CountingLoadIdentity, &CountingLoadMatrixf, &CountingTwoEnums, &CountingBindTexture,
    &CountingTexParameteri, &CountingEnum, &CountingDrawArrays, &CountingDrawElements, &CountingGetProcAddress,
#define SILENT_CALL(ret, name, params, args) [](auto...) -> ret { return ret(); },
    PORT_GL_DRAW_CALLS(SILENT_CALL) PORT_GL_ANSWERING_CALLS(SILENT_CALL)
#undef SILENT_CALL
};

// Flushes; with bSwitch, unit 1 wants 2-D and nothing in turn before each flush.
void RunFlushes(benchmark::State& state, bool bSwitch, const uint64_t* puCalls)
{
    // Lives on this stack frame while the global points at it, which is why the pointer is cleared
    // before returning.
    XglApiState apiState;
    g_pApiState = &apiState;
    xglQueryUnitCounts();
    xglSetUsedUnitCount(2);
    // Settles the initial state before the loop, so that this work is neither timed nor counted.
    xglFlush();
    bool bOn = false;
    const uint64_t uCallsBefore = puCalls ? *puCalls : 0;
    for (auto _ : state) {
        if (bSwitch) {
            xglActiveTexture(1);
            // Flips on each pass, so every flush meets a target that differs from the previous
            // one: 2-D on the first, nothing on the second.
            bOn = !bOn;
            if (bOn)
                xglEnableTexture(GL_TEXTURE_2D);
            else
                xglDisableTextures();
        }
        xglFlush();
    }
    // An average per iteration: 2000 further calls in 1000 iterations give 2.
    if (puCalls)
        state.counters["gl_calls"] = static_cast<double>(*puCalls - uCallsBefore) / static_cast<double>(state.iterations());
    g_pApiState = nullptr;
}

void BM_FlushCounting(benchmark::State& state)
{
    const port::gl::GlFunctions* pPrevious = port::gl::SetGlFunctions(&kCountingTable);
    // A copy by value. It and the previous table are put back at the end, because the table and
    // entry points are shared with the other benchmarks in the program.
    const port::gl::ExtensionEntryPoints savedEntryPoints = port::gl::g_ext;
    port::gl::g_ext.glActiveTextureARB = &CountingEnum;
    port::gl::g_ext.glClientActiveTextureARB = &CountingEnum;
    RunFlushes(state, state.range(0) != 0, &g_uCountedCalls);
    port::gl::g_ext = savedEntryPoints;
    port::gl::SetGlFunctions(pPrevious);
}
BENCHMARK(BM_FlushCounting)->ArgName("switch")->Arg(0)->Arg(1);

void BM_FlushLlvmpipe(benchmark::State& state)
{
    if (!MakeDriverContextCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // No counter is passed, so "gl_calls" is not reported here.
    RunFlushes(state, state.range(0) != 0, nullptr);
    // Waits for the queued GL work after timing has ended, so that it does not run on into the
    // next benchmark.
    glFinish();
}
BENCHMARK(BM_FlushLlvmpipe)->ArgName("switch")->Arg(0)->Arg(1);

}  // namespace
