/*
 * Gives the renderer's tests an engine and two ways to run GL code. Drawing tests use a real
 * context, either the shared one, whose probe results are put back on every request, or a rig with
 * its own window. Call-counting tests create a RecordingGl, which swaps the GL call table for free
 * functions that find the live recorder through a static pointer and append text to its list. The
 * extension entry points and flags are process-wide, so they are saved before a recorder changes
 * them and put back after its table is gone.
 */
#include "OglTestSupport.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/XSOglLibrary.h"
#include "xsogl/Xgl.h"

#include "port/window/VideoBackend.h"
#include "port/window/Win32Display.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"
#include "XS/XSLibrary.h"
#include "XRm/XRmLibrary.h"

#include "media/XPfxLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace OglTest {

namespace {

// The renderer's libraries register in the program's order and the engine starts once for all
// tests, on the headless backend whatever the machine has.
class OglEngine : public ::testing::Environment
{
public:
    // The backend has to be chosen before the engine starts. If that fails, the assertion returns
    // and the engine is not started.
    void SetUp() override
    {
        ASSERT_TRUE(port::SelectVideoBackend(port::VideoBackendKind::kHeadless));
        StartEngine();
    }

    void TearDown() override { StopEngine(); }
};

// Initialised before main, so the environment is registered by the time the tests run. GoogleTest
// owns and deletes the object; the pointer exists just to make the registration happen.
[[maybe_unused]] const ::testing::Environment* const g_pOglEngine =
    ::testing::AddGlobalTestEnvironment(new OglEngine);

port::LRESULT SharedGlProcedure(port::HWND, uint32_t, port::WPARAM, port::LPARAM)
{
    return 0;
}

// Builds the text that tests compare, such as "glEnable 0xde1". The longest argument, a space,
// "0x" and 16 digits, takes 20 characters with its terminator and fits the buffer.
std::string HexCall(const char* pszName, std::initializer_list<unsigned long long> args)
{
    std::string call = pszName;
    char text[24];
    for (unsigned long long arg : args) {
        std::snprintf(text, sizeof text, " 0x%llx", arg);
        call += text;
    }
    return call;
}

// Does nothing when no recorder is alive.
void RecordCall(const char* pszName, std::initializer_list<unsigned long long> args)
{
    if (RecordingGl* pGl = RecordingGl::Current()) pGl->Record(HexCall(pszName, args));
}

// Needs a live recorder. The answers point into its strings, so they hold until the string is
// changed or the recorder destroyed. Queries made here leave no entry among the calls.
const GLubyte* RecordingGetString(GLenum eName)
{
    const RecordingGl* pGl = RecordingGl::Current();
    if (eName == GL_EXTENSIONS)
        return pGl->bHasExtensionString ? reinterpret_cast<const GLubyte*>(pGl->extensions.c_str()) : nullptr;
    if (eName == GL_VERSION) return reinterpret_cast<const GLubyte*>(pGl->version.c_str());
    if (eName == GL_VENDOR) return reinterpret_cast<const GLubyte*>(pGl->pszVendor);
    return nullptr;
}

// A name missing from the map answers 0. One value is written whatever the name, and the query is
// not recorded.
void RecordingGetIntegerv(GLenum eName, GLint* pnValues)
{
    const auto& integers = RecordingGl::Current()->integers;
    const auto it = integers.find(eName);
    *pnValues = it == integers.end() ? 0 : it->second;
}

void RecordingEnable(GLenum eCap)
{
    RecordCall("glEnable", {eCap});
}

void RecordingDisable(GLenum eCap)
{
    RecordCall("glDisable", {eCap});
}

void RecordingEnableClientState(GLenum eArray)
{
    RecordCall("glEnableClientState", {eArray});
}

void RecordingDisableClientState(GLenum eArray)
{
    RecordCall("glDisableClientState", {eArray});
}

// The colour is dropped, so the entry is the bare name.
void RecordingColor4f(GLfloat, GLfloat, GLfloat, GLfloat)
{
    RecordCall("glColor4f", {});
}

void RecordingMatrixMode(GLenum eMode)
{
    RecordCall("glMatrixMode", {eMode});
}

void RecordingLoadIdentity()
{
    RecordCall("glLoadIdentity", {});
}

void RecordingLoadMatrixf(const GLfloat*)
{
    RecordCall("glLoadMatrixf", {});
}

void RecordingPolygonMode(GLenum eFace, GLenum eMode)
{
    RecordCall("glPolygonMode", {eFace, eMode});
}

void RecordingBindTexture(GLenum eTarget, GLuint uTexture)
{
    RecordCall("glBindTexture", {eTarget, uTexture});
}

// A negative value is widened to 64 bits here: -1 is recorded as 0xffffffffffffffff, whereas
// AppendArg keeps the argument's own width and gives 0xffffffff.
void RecordingTexParameteri(GLenum eTarget, GLenum eName, GLint nValue)
{
    RecordCall("glTexParameteri", {eTarget, eName, static_cast<unsigned long long>(nValue)});
}

// The table's own version; the one behind glClientActiveTextureARB records the same name, so a
// count covers both routes.
void RecordingClientActiveTextureDirect(GLenum eUnit)
{
    RecordCall("glClientActiveTexture", {eUnit});
}

void RecordingDrawArrays(GLenum eMode, GLint nFirst, GLsizei nCount)
{
    RecordCall("glDrawArrays", {eMode, static_cast<unsigned long long>(nFirst), static_cast<unsigned long long>(nCount)});
}

// The index pointer is left out. Six 16-bit indices drawn as triangles give "glDrawElements 0x4
// 0x6 0x1403".
void RecordingDrawElements(GLenum eMode, GLsizei nCount, GLenum eType, const void*)
{
    RecordCall("glDrawElements", {eMode, static_cast<unsigned long long>(nCount), eType});
}

void RecordingActiveTexture(GLenum eUnit)
{
    RecordCall("glActiveTexture", {eUnit});
}

void RecordingClientActiveTexture(GLenum eUnit)
{
    RecordCall("glClientActiveTexture", {eUnit});
}

// Shared by every resolved name without a function of its own, so such calls can be counted but
// not told apart.
void RecordingEntryPoint()
{
    RecordCall("entry point", {});
}

const char* RecordingWglExtensionsString(port::HDC)
{
    return RecordingGl::Current()->wglExtensions.c_str();
}

// The names taken away are looked up first, so even the three special ones below can be made to
// fail. Any other name resolves, known to GL or not.
port::PROC RecordingGetProcAddress(const char* pszName)
{
    const std::string name(pszName);
    const auto& unresolvable = RecordingGl::Current()->unresolvable;
    if (std::find(unresolvable.begin(), unresolvable.end(), name) != unresolvable.end()) return nullptr;
    if (name == "wglGetExtensionsStringARB") return reinterpret_cast<port::PROC>(&RecordingWglExtensionsString);
    if (name == "glActiveTextureARB") return reinterpret_cast<port::PROC>(&RecordingActiveTexture);
    if (name == "glClientActiveTextureARB") return reinterpret_cast<port::PROC>(&RecordingClientActiveTexture);
    return &RecordingEntryPoint;
}

// One argument of a recorded call: integers and enumerations in hexadecimal, floats as they print,
// pointers left out.
template <class T>
void AppendArg(std::string& call, T value)
{
    char text[40] = "";
    // A pointer adds nothing to the text, as addresses would differ between runs and spoil
    // comparisons.
    if constexpr (std::is_pointer_v<T>)
        return;
    else if constexpr (std::is_floating_point_v<T>)
        std::snprintf(text, sizeof text, " %g", static_cast<double>(value));
    else
        std::snprintf(text, sizeof text, " 0x%llx", static_cast<unsigned long long>(static_cast<std::make_unsigned_t<T>>(value)));
    call += text;
}

// The arguments are appended from left to right; with a name and the values 1.0f and 0.5f the text
// ends in " 1 0.5".
template <class... T>
void RecordArgs(const char* pszName, T... args)
{
    RecordingGl* pGl = RecordingGl::Current();
    if (!pGl) return;
    std::string call = pszName;
    (AppendArg(call, args), ...);
    pGl->Record(std::move(call));
}

// Records a call under its name: Recorder{"glEnd"}().
struct Recorder
{
    const char* pszName;
    template <class... T>
    void operator()(T... args) const
    {
        RecordArgs(pszName, args...);
    }
};

// The args parameter brings its own parentheses, so placing it after Recorder{#name} forms the
// call. The expression ret() yields zero for a value type and is also valid for void, so one body
// serves both.
#define RECORDING_CALL(ret, name, params, args) \
    ret Recording_##name params                 \
    {                                           \
        Recorder{#name} args;                   \
        return ret();                           \
    }
// Calls that must hand back data get no generated body; those in PORT_GL_ANSWERING_CALLS need a
// Recording_ function written out below, or the table does not compile.
PORT_GL_DRAW_CALLS(RECORDING_CALL)
#undef RECORDING_CALL

void Recording_glGenTextures(GLsizei n, GLuint* pNames)
{
    RecordArgs("glGenTextures", n);
    // Starting from 1, two textures get 1 and 2, and the counter stands at 3.
    for (GLsizei i = 0; i < n; ++i) pNames[i] = RecordingGl::Current()->uNextName++;
}

// Returns the first of n consecutive names from the counter that textures also use: at 3, a
// request for three lists returns 3 and moves the counter to 6.
GLuint Recording_glGenLists(GLsizei n)
{
    RecordArgs("glGenLists", n);
    const GLuint uFirst = RecordingGl::Current()->uNextName;
    RecordingGl::Current()->uNextName += static_cast<GLuint>(n);
    return uFirst;
}

// Recorded, unlike the integer query. For any name but the modelview matrix the caller's values
// stay untouched.
void Recording_glGetFloatv(GLenum eName, GLfloat* pValues)
{
    RecordArgs("glGetFloatv", eName);
    const auto& matrix = RecordingGl::Current()->modelview;
    if (eName == GL_MODELVIEW_MATRIX) std::copy(matrix.begin(), matrix.end(), pValues);
}

// Installed as glBlendEquationEXT but recorded without the suffix, so counts must ask for
// "glBlendEquation". The compressed and 3D texture uploads below follow the same rule.
void Recording_glBlendEquation(GLenum eMode)
{
    RecordArgs("glBlendEquation", eMode);
}

void Recording_glCompressedTexImage2D(GLenum eTarget, GLint nLevel, GLenum eInternal, GLsizei nWidth, GLsizei nHeight,
                                      GLint nBorder, GLsizei nBytes, const void*)
{
    RecordArgs("glCompressedTexImage2D", eTarget, nLevel, eInternal, nWidth, nHeight, nBorder, nBytes);
}

void Recording_glTexImage3D(GLenum eTarget, GLint nLevel, GLenum nInternal, GLsizei nWidth, GLsizei nHeight,
                            GLsizei nDepth, GLint nBorder, GLenum eFormat, GLenum eType, const void*)
{
    RecordArgs("glTexImage3D", eTarget, nLevel, nInternal, nWidth, nHeight, nDepth, nBorder, eFormat, eType);
}

// Filled by position, so the order must be that of the members of GlFunctions. Several entries
// share a signature, glEnable and glDisable for instance, and swapping them would compile
// unnoticed.
const port::gl::GlFunctions kRecordingTable = {
    &RecordingGetString,   &RecordingGetIntegerv,        &RecordingEnable,     &RecordingDisable,
    &RecordingEnableClientState, &RecordingDisableClientState, &RecordingColor4f, &RecordingMatrixMode,
    &RecordingLoadIdentity, &RecordingLoadMatrixf, &RecordingPolygonMode, &RecordingBindTexture,
    &RecordingTexParameteri, &RecordingClientActiveTextureDirect, &RecordingDrawArrays,        &RecordingDrawElements, &RecordingGetProcAddress,
#define RECORDING_ENTRY(ret, name, params, args) &Recording_##name,
    PORT_GL_DRAW_CALLS(RECORDING_ENTRY) PORT_GL_ANSWERING_CALLS(RECORDING_ENTRY)
#undef RECORDING_ENTRY
};

}  // namespace

// All units are registered before the first classes, and the engine starts last, when everything
// is in place.
void StartEngine()
{
    RegisterXBaseUnit();
    XMathUnit();
    RegisterXCtrUnit();
    RegisterXSUnit();
    RegisterXrmUnit();
    RegisterXPfxUnit();
    RegisterXSOglUnit();
    RegisterXBaseClasses();
    RegisterXCtrClasses();
    RegisterSceneGraphClasses();
    RegisterXrmClasses();
    RegisterXPfxClasses();
    RegisterOglClasses();
    QelEngineStart();
}

void StopEngine()
{
    QelEngineStop();
    // Asks for the first unit again after each removal instead of stepping on from one just
    // unregistered; the loop ends when none is left.
    for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
        XAutoInit::UnregisterUnit(pUnit);
}

ProbeState ProbeState::Current()
{
    ProbeState state;
    state.m_entryPoints = port::gl::g_ext;
    size_t nCount = 0;
    const XOglProbedExtension* pExtensions = GetProbedExtensions(&nCount);
    for (size_t i = 0; i < nCount; ++i) state.m_flags.push_back(*pExtensions[i].pbFlag);
    // Stored behind the probed flags, so the vector has one entry more than the probe's list;
    // Reinstate takes it from the back.
    state.m_flags.push_back(g_bTextureCompressionS3TC);
    return state;
}

// Flags are matched by position alone, which relies on the probe's list keeping its order and
// length. The state must come from Current(): a default-constructed one has no flags to read.
void ProbeState::Reinstate() const
{
    port::gl::g_ext = m_entryPoints;
    size_t nCount = 0;
    const XOglProbedExtension* pExtensions = GetProbedExtensions(&nCount);
    for (size_t i = 0; i < nCount; ++i) *pExtensions[i].pbFlag = m_flags[i];
    g_bTextureCompressionS3TC = m_flags.back();
}

const SharedGl& MakeSharedGlCurrent()
{
    // The lambda runs once, on the first call. The pixel format has to be set before the context
    // is created, and the context made current before the probe can ask it anything; the results
    // are captured right after.
    static const SharedGl s_gl = [] {
        SharedGl gl;
        const port::WNDCLASSW windowClass = {port::CS_OWNDC, &SharedGlProcedure, u"OglTestWindow"};
        port::RegisterClassW(&windowClass);
        gl.hWnd = port::CreateWindowExW(0, u"OglTestWindow", u"", 0, 0, 0, 64, 48);
        gl.hDC = port::GetDC(gl.hWnd);
        port::SetPixelFormat(gl.hDC, 1, nullptr);
        gl.hContext = port::wglCreateContext(gl.hDC);
        port::wglMakeCurrent(gl.hDC, gl.hContext);
        ProbeExtensions();
        gl.probe = ProbeState::Current();
        return gl;
    }();
    // Another context may have been made current since the last call, so this is repeated every
    // time.
    port::wglMakeCurrent(s_gl.hDC, s_gl.hContext);
    s_gl.probe.Reinstate();
    return s_gl;
}

ProbeStateGuard::ProbeStateGuard() : m_saved(ProbeState::Current())
{
    port::gl::FreeLoaderStrings();
}

// The saved values go back first, then the loader's strings are freed again, so none obtained
// during the guard's life remain.
ProbeStateGuard::~ProbeStateGuard()
{
    m_saved.Reinstate();
    port::gl::FreeLoaderStrings();
}

RecordingGl* RecordingGl::s_pCurrent = nullptr;

// Members initialise in declaration order: the previous table is kept, then m_probeState saves the
// entry points, and just then does the body overwrite them. Saving later would preserve the
// recording functions instead of the originals.
RecordingGl::RecordingGl() : m_pPreviousTable(port::gl::SetGlFunctions(&kRecordingTable))
{
    s_pCurrent = this;
    port::gl::g_ext.glActiveTextureARB = &RecordingActiveTexture;
    port::gl::g_ext.glClientActiveTextureARB = &RecordingClientActiveTexture;
    port::gl::g_ext.glBlendEquationEXT = &Recording_glBlendEquation;
    port::gl::g_ext.glCompressedTexImage2DARB = &Recording_glCompressedTexImage2D;
    port::gl::g_ext.glTexImage3DEXT = &Recording_glTexImage3D;
}

// The old table returns before the current pointer is cleared, so table calls no longer reach
// functions that need a recorder. The entry points follow when m_probeState is destroyed after
// this body.
RecordingGl::~RecordingGl()
{
    port::gl::SetGlFunctions(m_pPreviousTable);
    s_pCurrent = nullptr;
}

// Matches a whole call or its beginning up to a space: "glEnable" counts "glEnable 0xde1" but not
// "glEnableClientState 0x8074". A name with leading arguments works too, so "glBindTexture 0xde1"
// counts the binds to that target.
size_t RecordingGl::Count(const std::string& name) const
{
    return static_cast<size_t>(std::count_if(m_calls.begin(), m_calls.end(), [&name](const std::string& call) {
        return call == name || call.rfind(name + " ", 0) == 0;
    }));
}

// A failed assertion returns from this function alone, leaving the later out-parameters unset, so
// callers should check HasFatalFailure() before using them.
void OpenDrawRig(const char* pszTitle, QelPtr<IXOglWindow>& window, QelPtr<IXOglRenderContext>& context,
                 QelPtr<XOglDrawAction>& action)
{
    window = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Create(nullptr, pszTitle, 0, 0, 64, 48, nullptr, false, 0, 0), S_OK);
    context = QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->Initialize(window), S_OK);
    IXOglDrawAction* pAction = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
    ASSERT_NE(pAction, nullptr);
    // The smart pointer takes its own reference before the one from CreateInstance is released;
    // the other way round the object could be gone before it is held.
    action = static_cast<XOglDrawAction*>(pAction);
    pAction->Release();
    ASSERT_EQ(action->SetRenderContext(context), S_OK);
    ASSERT_EQ(context->MakeCurrent(), S_OK);
    XMatrix4f identity;
    identity.SetIdentity();
    action->SetViewMatrix(identity);
    action->SetWorldMatrix(identity);
    // GL keeps its own matrices beside those of the draw action, so both are reset. This needs the
    // context made current above, and leaves modelview as the selected matrix.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
}

}  // namespace OglTest
