#pragma once
// Helpers of the renderer's tests: the engine started once with the renderer's classes on the
// headless video backend, one window with a current GL context shared by the tests that draw, and
// a recording GL call table for the tests that count calls without a context.

#include "xsogl/XOglExtensions.h"

#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"
#include "port/gl/Wgl.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class IXOglRenderContext;
class IXOglWindow;
class XOglDrawAction;

namespace OglTest {

// The engine with the renderer's libraries, as the test environment starts and stops it.
void StartEngine();
void StopEngine();

// The process-wide values the extension probe writes: the entry points and the extension flags.
class ProbeState
{
public:
    static ProbeState Current();
    void Reinstate() const;

private:
    port::gl::ExtensionEntryPoints m_entryPoints{};
    std::vector<bool> m_flags;
};

// A 64 x 48 window with pixel format 1 and a GL context, made on first use and kept for the
// process; MakeCurrent makes the context current (and probes the extensions the first time), as
// the render context does at its first use. Every later call brings that probe's results back: a
// guard open at the first call undoes them, and nothing would probe again.
struct SharedGl
{
    port::HWND hWnd = nullptr;
    port::HDC hDC = nullptr;
    port::HGLRC hContext = nullptr;
    ProbeState probe;
};
const SharedGl& MakeSharedGlCurrent();

// Every process-wide value the probe and the loader write, restored on destruction.
class ProbeStateGuard
{
public:
    ProbeStateGuard();
    ~ProbeStateGuard();
    ProbeStateGuard(const ProbeStateGuard&) = delete;
    ProbeStateGuard& operator=(const ProbeStateGuard&) = delete;

private:
    ProbeState m_saved;
};

// Installs a GL call table that records every call instead of making it, answers the unit counts
// and strings set on it, and resolves every entry-point name to a recording function except the
// names taken away; glActiveTextureARB and glClientActiveTextureARB are its own while it is
// installed. One at a time; the driver's table and the process-wide state come back on destruction.
class RecordingGl
{
public:
    RecordingGl();
    ~RecordingGl();
    RecordingGl(const RecordingGl&) = delete;
    RecordingGl& operator=(const RecordingGl&) = delete;

    // Calls so far, each as its name and its arguments in hexadecimal, e.g. "glEnable 0xde1".
    const std::vector<std::string>& Calls() const { return m_calls; }
    size_t Count(const std::string& name) const;
    void ClearCalls() { m_calls.clear(); }

    std::map<GLenum, GLint> integers = {{GL_MAX_TEXTURE_UNITS, 8}, {GL_MAX_TEXTURE_IMAGE_UNITS, 16}};
    std::string extensions;
    std::string version = "4.5 (Compatibility Profile)";
    // False: glGetString(GL_EXTENSIONS) answers null, as without a context.
    bool bHasExtensionString = true;
    std::string wglExtensions;
    // What glGetString(GL_VENDOR) answers; null as without a context.
    const char* pszVendor = nullptr;
    std::vector<std::string> unresolvable;
    // Texture and display-list names handed out, counting up from here.
    GLuint uNextName = 1;
    // What glGetFloatv(GL_MODELVIEW_MATRIX) answers.
    std::array<GLfloat, 16> modelview = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static RecordingGl* Current() { return s_pCurrent; }
    void Record(std::string call) { m_calls.push_back(std::move(call)); }

private:
    static RecordingGl* s_pCurrent;
    const port::gl::GlFunctions* m_pPreviousTable;
    ProbeStateGuard m_probeState;
    std::vector<std::string> m_calls;
};

// A render context on a 64 x 48 window of its own, current, with a draw action on it; identity
// matrices and no depth test, culling or lighting. A failed step fails the calling test.
void OpenDrawRig(const char* pszTitle, QelPtr<IXOglWindow>& window, QelPtr<IXOglRenderContext>& context,
                 QelPtr<XOglDrawAction>& action);

}  // namespace OglTest
