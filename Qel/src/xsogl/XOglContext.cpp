/*
 * Runs one GL context on a window together with the Cg context that compiles its shader programs.
 * Initialize stores the target, creates the GL context, makes it current, and then sets the
 * default state and reads the vendor, which later steers compile options and the fragment profile.
 * While the context is current, g_pApiState points at its own state cache. Clear, matrix and
 * canvas calls go straight to GL and so need it current, while the handle calls pass to the shared
 * resource manager. Teardown happens in FinalRelease, before the destructor drops the Cg context.
 */
#include "xsogl/XOglContext.h"

#include "xsogl/XOglExtensions.h"
#include "xsogl/XSOglClassIds.h"

#include "port/cg/CgProgramText.h"
#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include "XS/XPsProg.h"
#include "XS/XRenderAttributes.h"
#include "XS/XStateManager.h"

#include <cstdio>

QEL_IMPLEMENT_CLASS(XOglContext, XOglContext, &CLSID_XOglContext);

namespace {

// The object's interface by query, or null; the caller's pointer takes the query's reference.
template <class I>
QelPtr<I> QueryContextPart(IXUnknown* pObject, const GUID& iid)
{
    QelPtr<I> pResult;
    I* pInterface = nullptr;
    if (pObject && XSUCCEEDED(pObject->QueryInterface(iid, reinterpret_cast<void**>(&pInterface))))
        pResult.Attach(pInterface);
    return pResult;
}

}  // namespace

XOglContext::XOglContext()
{
    m_CgContext = cgCreateContext();
    // Programs are sized ("skinMatrixs") before they compile.
    cgSetAutoCompile(m_CgContext, CG_COMPILE_MANUAL);
    // The context holds a reference to the manager for its whole life, so the manager is still
    // there when ReleaseGlContext needs it to release the owners' records.
    IXOglApiResourceManager* pManager = nullptr;
    if (XSUCCEEDED(Qelmo::Get()->CreateInstance(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager,
                                                reinterpret_cast<void**>(&pManager))))
        m_pResourceManager.Attach(pManager);
}

XOglContext::~XOglContext()
{
    // ReleaseGlContext has run: nothing here calls GL.
    cgDestroyContext(m_CgContext);
}

void XOglContext::FinalRelease()
{
    // Runs before the destructor, so the manager destroys the Cg programs while the Cg context
    // they were created in still exists.
    ReleaseGlContext();
}

HRESULT XOglContext::SetRenderTarget(IXRenderTarget* pTarget)
{
    // A target is set once; DropTargets has to run before another can be taken.
    QELASSERT(m_pTargetWindow == 0 && m_pTargetSurface == 0);
    if (!pTarget) return E_FAIL;
    m_pTargetWindow = QueryContextPart<IXOglWindow>(pTarget, IID_IXOglWindow);
    if (m_pTargetWindow) return S_OK;
    m_pTargetSurface = QueryContextPart<IXOglRenderSurface>(pTarget, IID_IXOglRenderSurface);
    return m_pTargetSurface ? S_OK : E_FAIL;
}

void XOglContext::DropTargets()
{
    m_pTargetWindow = nullptr;
    m_pTargetSurface = nullptr;
}

port::HDC XOglContext::GetTargetDC() const
{
    // A surface target has no window and gives null here, so MakeCurrent answers E_FAIL for it.
    port::HWND hWnd = m_pTargetWindow ? m_pTargetWindow->GetHwnd() : nullptr;
    return hWnd ? port::GetDC(hWnd) : nullptr;
}

HRESULT XOglContext::Initialize(IXRenderTarget* pTarget)
{
    if (m_hContext || m_pTargetWindow || m_pTargetSurface) {
        // A second initialisation would lose the first context.
        QelAssertFailed(__FILE__, __LINE__, "m_pTargetWindow == 0 && m_pTargetSurface == 0");
        return E_FAIL;
    }
    const HRESULT hr = SetRenderTarget(pTarget);
    if (XFAILED(hr)) {
        std::printf("XOglContext::Initialize(IXRenderTarget* pRenderTarget) SetRenderTarget fail\n");
        // Each failure path clears the targets again, because a leftover one would make the check
        // at the top refuse the next Initialize.
        DropTargets();
        return hr;
    }
    // Only a window has a device context to make the GL context on.
    port::HDC hDC = GetTargetDC();
    m_hContext = hDC ? port::wglCreateContext(hDC) : nullptr;
    if (!m_hContext) {
        DropTargets();
        return E_FAIL;
    }
    // The new GL context is deleted here and the member set back to null, so a failed attempt
    // leaves nothing for ReleaseGlContext to undo.
    if (XFAILED(MakeCurrent())) {
        port::wglDeleteContext(m_hContext);
        m_hContext = nullptr;
        DropTargets();
        return E_FAIL;
    }
    SetDefaultState();
    // One framebuffer object serves all canvases; SetCanvas only swaps its attachments. The name
    // stays 0 when the extension is not there.
    if (g_bFramebufferObject && port::gl::g_ext.glGenFramebuffersEXT)
        port::gl::g_ext.glGenFramebuffersEXT(1, &m_uFramebuffer);
    ReadVendor();
    return S_OK;
}

HRESULT XOglContext::InitializeWithContext(port::HGLRC hContext, IXRenderTarget* pTarget)
{
    // Takes ownership of the given context: ReleaseGlContext deletes it just like one made by
    // Initialize.
    m_hContext = hContext;
    SetRenderTarget(pTarget);
    if (XSUCCEEDED(MakeCurrent())) SetDefaultState();
    return S_OK;
}

HRESULT XOglContext::MakeCurrent()
{
    port::HDC hDC = GetTargetDC();
    if (!hDC || !m_hContext || !port::wglMakeCurrent(hDC, m_hContext)) return E_FAIL;
    // GL state belongs to a context, so the cache is switched along with it. This happens only
    // after success; a failed call leaves the previous cache in place.
    g_pApiState = &m_ApiState;
    // Probing needs a current context, so it waits for the first successful call and is not
    // repeated later.
    if (!m_bCapabilitiesProbed) {
        ProbeExtensions();
        m_bCapabilitiesProbed = true;
    }
    return S_OK;
}

HRESULT XOglContext::ReleaseCurrent()
{
    // Dropped only if it is this context's cache; another context may have become current since
    // and still need its own. It happens before the device context is fetched, so the pointer is
    // gone even when E_FAIL is answered.
    if (g_pApiState == &m_ApiState) g_pApiState = nullptr;
    port::HDC hDC = GetTargetDC();
    if (!hDC) return E_FAIL;
    const port::BOOL bSuccess = port::wglMakeCurrent(hDC, nullptr);
    QELASSERT(bSuccess);
    return S_OK;
}

void XOglContext::SetDefaultState()
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    xglQueryUnitCounts();
    gl.glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glEnable(GL_DEPTH_TEST);
    // Lets a fragment at equal depth pass, so the same geometry can be drawn again in a second
    // pass; GL's default, GL_LESS, would reject it.
    glDepthFunc(GL_LEQUAL);
    gl.glDisable(GL_ALPHA_TEST);
    // Adds the specular colour after texturing, so a dark texture does not dim the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
}

void XOglContext::ReadVendor()
{
    // A driver without a vendor string is one we do not know.
    const GLubyte* pszVendor = port::gl::Gl().glGetString(GL_VENDOR);
    // Only the first letter counts, so every vendor string that starts with 'N' is taken as
    // kVendor_Nvidia. GetFragmentProfile keeps its answer, so this has to run before its first
    // call.
    switch (pszVendor ? pszVendor[0] : 0) {
    case 'A': m_eVendor = kVendor_Ati; break;
    case 'N': m_eVendor = kVendor_Nvidia; break;
    case 'I': m_eVendor = kVendor_Intel; break;
    default: m_eVendor = kVendor_Unknown; break;
    }
}

void XOglContext::ReleaseGlContext()
{
    // Makes a second call harmless, and covers an Initialize that never got a context.
    if (!m_hContext) return;
    // Everything below belongs to this context: make sure it is the one the calls reach. When it
    // cannot be made current, no context may be: the objects then go with it, uncalled.
    const bool bCurrent = XSUCCEEDED(MakeCurrent());
    // DestroyHandle only asks whether some context is current. If a different one stayed current,
    // deleting texture 5 of this context could delete the other context's texture 5.
    if (!bCurrent) port::wglMakeCurrent(nullptr, nullptr);
    // Has to come before wglDeleteContext, since the records' GL names can only be deleted while
    // the context exists.
    if (m_pResourceManager) m_pResourceManager->OnContextChange(false);
    if (bCurrent && m_uFramebuffer && port::gl::g_ext.glDeleteFramebuffersEXT)
        port::gl::g_ext.glDeleteFramebuffersEXT(1, &m_uFramebuffer);
    m_uFramebuffer = 0;
    port::wglDeleteContext(m_hContext);
    m_hContext = nullptr;
    // MakeCurrent above may have set this pointer, and the cache it points to dies with this
    // object.
    if (g_pApiState == &m_ApiState) g_pApiState = nullptr;
    port::gl::FreeLoaderStrings();
}

HRESULT XOglContext::Clear(uint32_t uFlags)
{
    GLbitfield uMask = 0;
    if (uFlags & kRenderClearColour) uMask |= GL_COLOR_BUFFER_BIT;
    if (uFlags & kRenderClearDepth) uMask |= GL_DEPTH_BUFFER_BIT;
    if (uFlags & kRenderClearStencil) uMask |= GL_STENCIL_BUFFER_BIT;
    GLboolean bDepthWrite = GL_TRUE;
    if (uMask & GL_DEPTH_BUFFER_BIT) {
        glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthWrite);
        // glClear obeys the depth write mask: with writes off, the depth buffer would keep its old
        // values. The mask is saved, forced on for the clear and then put back; a clear of colour
        // alone leaves it untouched.
        glDepthMask(GL_TRUE);
    }
    glClear(uMask);
    if (uMask & GL_DEPTH_BUFFER_BIT) glDepthMask(bDepthWrite);
    // GL keeps an error until it is read, so one left by an earlier call is reported here too. The
    // method answers S_OK either way.
    if (glGetError() != GL_NO_ERROR)
        QelAssertFailed(__FILE__, __LINE__,
                        "glGetError() == 0 &&\" OGL Clear failed. Please update your graphics card drivers \"");
    return S_OK;
}

HRESULT XOglContext::SetClearColour(const float* pRgba)
{
    glClearColor(pRgba[0], pRgba[1], pRgba[2], pRgba[3]);
    return S_OK;
}

float* XOglContext::GetClearColour(float* pRgba)
{
    // Read back from GL, not from a member, so the answer is that of whichever context is current.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, pRgba);
    return pRgba;
}

HRESULT XOglContext::SetClearDepth(float fDepth)
{
    glClearDepth(fDepth);
    return S_OK;
}

float XOglContext::GetClearDepth()
{
    float fDepth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &fDepth);
    return fDepth;
}

HRESULT XOglContext::SetClearStencil(int32_t nStencil)
{
    glClearStencil(nStencil);
    return S_OK;
}

int32_t XOglContext::GetClearStencil()
{
    GLint nStencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &nStencil);
    return nStencil;
}

HRESULT XOglContext::SetViewport(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
    // The copy lets GetViewport answer without asking GL, but it does not see a glViewport call
    // made elsewhere.
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = nWidth;
    m_Viewport[3] = nHeight;
    glViewport(x, y, nWidth, nHeight);
    return S_OK;
}

HRESULT XOglContext::GetViewport(int32_t* px, int32_t* py, int32_t* pnWidth, int32_t* pnHeight)
{
    // Each output may be null, so a caller can ask for the size alone.
    if (px) *px = m_Viewport[0];
    if (py) *py = m_Viewport[1];
    if (pnWidth) *pnWidth = m_Viewport[2];
    if (pnHeight) *pnHeight = m_Viewport[3];
    return S_OK;
}

HRESULT XOglContext::SetProjectionMatrix(const float* pMatrix)
{
    port::gl::Gl().glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(pMatrix);
    // Back to the modelview matrix, so that matrix calls which do not set a mode of their own do
    // not land on the projection.
    port::gl::Gl().glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

float* XOglContext::GetProjectionMatrix(float* pMatrix)
{
    glGetFloatv(GL_PROJECTION_MATRIX, pMatrix);
    return pMatrix;
}

HRESULT XOglContext::SetViewMatrix(const float* pMatrix)
{
    port::gl::Gl().glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(pMatrix);
    return S_OK;
}

float* XOglContext::GetViewMatrix(float* pMatrix)
{
    glGetFloatv(GL_MODELVIEW_MATRIX, pMatrix);
    return pMatrix;
}

void XOglContext::InvalidateAttributeState(const XContainerClass& cls)
{
    // SetCanvas changes GL directly, so what the state manager remembers for this attribute may no
    // longer be true. Without a manager nothing is remembered and nothing needs doing.
    if (XStateManager* pManager = XStateManager::GetInstance()) pManager->InvalidateAttribute(cls);
}

void XOglContext::AttachDepth(XTextureMap* pDepth)
{
    const auto& ext = port::gl::g_ext;
    const GLuint uTexture = pDepth ? pDepth->GetApiHandle() : 0;
    if (pDepth)
        QELASSERT(uTexture && "The depth image for this canvas must have been created before it can be used!");
    const XImage* pImage = pDepth ? pDepth->GetTexture() : nullptr;
    // A map loaded without its image is a plain depth map.
    if (uTexture && pImage && pImage->GetFormat() == kImageFormat_D24S8) {
        // D24S8 packs depth and stencil into one image, so the same texture is attached at both
        // points.
        ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, uTexture, 0);
        ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, uTexture, 0);
    } else if (uTexture) {
        ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, uTexture, 0);
        // The framebuffer object is shared, so a stencil attachment from the previous canvas would
        // remain if it were not removed here.
        ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
    } else {
        ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
        ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
    }
}

HRESULT XOglContext::SetCanvas(XRenderCanvas* pCanvas)
{
    // Stored before the checks, so the canvas counts as current even when E_FAIL is answered
    // below.
    m_pCurrentCanvas = pCanvas;
    const auto& ext = port::gl::g_ext;
    // Without framebuffer objects the back buffer is the only target, so going back to it succeeds
    // and any real canvas fails.
    if (!ext.glBindFramebufferEXT || !ext.glFramebufferTexture2DEXT || !ext.glCheckFramebufferStatusEXT)
        return pCanvas ? E_FAIL : S_OK;
    XTextureMap* pColour = pCanvas ? static_cast<XTextureMap*>(pCanvas->GetColorBuffer()) : nullptr;
    XTextureMap* pDepth = pCanvas ? static_cast<XTextureMap*>(pCanvas->GetDepthBuffer()) : nullptr;
    // A canvas with neither buffer is handled like a null one and draws to the back buffer.
    if (!pColour && !pDepth) {
        // The shared object is bound once more to take the last canvas's textures off it, before
        // framebuffer 0 becomes the target.
        ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_uFramebuffer);
        ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        AttachDepth(nullptr);
        // Framebuffer 0 is the target's back buffer (on a headless target, the stand-in's own).
        ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // A canvas without colour or depth switched these masks off, so both are opened again for
        // the back buffer.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        InvalidateAttributeState(XZBufferWriteEnable::c_class);
        return S_OK;
    }
    ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_uFramebuffer);
    const GLuint uColour = pColour ? pColour->GetApiHandle() : 0;
    if (pColour)
        QELASSERT(uColour && "The colour image for this canvas must have been created before it can be used!");
    // A texture name of 0 detaches whatever the previous canvas left here.
    ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, uColour, 0);
    AttachDepth(pDepth);
    const GLboolean bColour = uColour ? GL_TRUE : GL_FALSE;
    const GLboolean bDepth = pDepth && pDepth->GetApiHandle() ? GL_TRUE : GL_FALSE;
    glColorMask(bColour, bColour, bColour, bColour);
    glDepthMask(bDepth);
    // For a canvas with depth only, uColour is 0, so colour writes are masked and both buffers
    // become GL_NONE. A draw or read buffer that names an empty attachment would make the
    // framebuffer incomplete.
    glDrawBuffer(bColour ? GL_COLOR_ATTACHMENT0_EXT : GL_NONE);
    glReadBuffer(bColour ? GL_COLOR_ATTACHMENT0_EXT : GL_NONE);
    InvalidateAttributeState(XZBufferWriteEnable::c_class);
    // With no depth image there is nothing to test against. SetCanvas does not turn the test on
    // again for the next canvas, so XDepthTest is marked stale for the state manager.
    if (!bDepth) {
        port::gl::Gl().glDisable(GL_DEPTH_TEST);
        InvalidateAttributeState(XDepthTest::c_class);
    }
    // Checked last, because the attachments as well as the draw and read buffers decide whether
    // the framebuffer is complete.
    return ext.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT ? S_OK : E_FAIL;
}

HRESULT XOglContext::SetCompileOptions(const char* const* ppszOptions, uint32_t nCount)
{
    // Each call replaces the earlier options, and the vendor's define comes first. On kVendor_Ati
    // a single "-DFOO" gives the list "-D_ATI", "-DFOO", null.
    m_CompileOptions.clear();
    if (m_eVendor == kVendor_Ati) m_CompileOptions.emplace_back("-D_ATI");
    if (m_eVendor == kVendor_Intel) m_CompileOptions.emplace_back("-D_INTEL");
    for (uint32_t i = 0; ppszOptions && i < nCount; ++i) {
        // Options come from configuration and each one becomes a line of every program's text:
        // only a well-formed define gets through.
        if (ppszOptions[i] && port::cg::ParseDefineArgument(ppszOptions[i]))
            m_CompileOptions.emplace_back(ppszOptions[i]);
        else
            QelAssertFailed(__FILE__, __LINE__, "false && \"Compile option dropped: not -D<identifier>[=<value>]\"");
    }
    m_CompileOptionList.clear();
    // The pointers are taken only when all strings are in place: a growing vector moves its
    // strings, which can leave earlier c_str pointers dangling.
    for (const std::string& option : m_CompileOptions) m_CompileOptionList.push_back(option.c_str());
    // Cg finds the end of the arguments by this null entry.
    m_CompileOptionList.push_back(nullptr);
    return S_OK;
}

const char* const* XOglContext::GetCompileOptions()
{
    // The list is empty only before the first SetCompileOptions, as it then holds at least the
    // closing null. A null answer passes no arguments to cgCreateProgram.
    return m_CompileOptionList.empty() ? nullptr : m_CompileOptionList.data();
}

HRESULT XOglContext::CompileProgramText(XContainer* pOwner, CGGLenum eStage, const char* pszText,
                                        uint32_t uBoneCount, uint32_t* puHandle)
{
    if (!pOwner || !puHandle || !m_pResourceManager) return E_INVALIDARG;
    if (*puHandle) {
        // The manager destroys the old program once; the owner no longer holds it.
        m_pResourceManager->RemovePsProgramHandle(pOwner);
        *puHandle = 0;
    }
    const bool bFragment = eStage == CG_GL_FRAGMENT;
    const CGprofile profile = bFragment ? GetFragmentProfile() : GetVertexProfile();
    // The entry point follows from the stage: a fragment program starts at "main", a vertex
    // program at "vs".
    const CGprogram program = cgCreateProgram(m_CgContext, CG_SOURCE, pszText, profile, bFragment ? "main" : "vs",
                                              const_cast<const char**>(GetCompileOptions()));
    if (!program) {
        cgGetLastListing(m_CgContext);
        return E_FAIL;
    }
    *puHandle = program;
    // Recorded before compiling, so that a program which fails below still has a record that
    // destroys it later.
    m_pResourceManager->AddPsProgramHandle(pOwner, program);
    if (!cgIsProgramCompiled(program)) {
        // The array size is part of what gets compiled, so it is set first. A count of 0, as for
        // programs without skinning, leaves the parameter alone.
        if (uBoneCount) cgSetArraySize(cgGetNamedParameter(program, "skinMatrixs"), static_cast<int>(uBoneCount));
        cgCompileProgram(program);
        // Any listing counts as a failure, not only a missing program. The handle stays with the
        // owner, and the next call removes it through the branch at the top.
        if (cgGetLastListing(m_CgContext)) return E_FAIL;
    }
    cgGLLoadProgram(program);
    // Reached only on success, so after a failure the owner's changed mark stays as it was.
    pOwner->ClearChanged();
    return S_OK;
}

HRESULT XOglContext::CompileProgram(XPsProg* pProgram)
{
    if (!pProgram) return E_INVALIDARG;
    const QelClass* pClass = pProgram->GetClass();
    // A plain XPsVertProg keeps these defaults. The last branch below only turns away classes that
    // are neither fragment nor vertex programs.
    CGGLenum eStage = CG_GL_VERTEX;
    uint32_t uBoneCount = 0;
    if (pClass->IsKindOf(&XPsFragProg::c_class)) {
        eStage = CG_GL_FRAGMENT;
    } else if (pClass->IsKindOf(&XPsSkinnedVertProg::c_class)) {
        uBoneCount = static_cast<XPsSkinnedVertProg*>(pProgram)->GetBoneCount();
    } else if (!pClass->IsKindOf(&XPsVertProg::c_class)) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Unknown XPSProg type!\"");
        return E_FAIL;
    }
    const HRESULT hr = CompileProgramText(pProgram, eStage, pProgram->GetShaderProg().CStr(), uBoneCount,
                                          pProgram->GetApiHandleSlot());
    // Recorded for failure too, so a program that compiled before and fails now no longer counts
    // as compiled.
    pProgram->SetCompiled(XSUCCEEDED(hr));
    return hr;
}

CGprofile XOglContext::GetVertexProfile()
{
    // Asked for once and then kept. The choice depends on the GL context, so the first call needs
    // it current.
    if (m_VertexProfile == CG_PROFILE_UNKNOWN) {
        m_VertexProfile = cgGLGetLatestProfile(CG_GL_VERTEX);
        cgGLSetOptimalOptions(m_VertexProfile);
    }
    return m_VertexProfile;
}

CGprofile XOglContext::GetFragmentProfile()
{
    if (m_FragmentProfile == CG_PROFILE_UNKNOWN) {
        m_FragmentProfile = cgGLGetLatestProfile(CG_GL_FRAGMENT);
        cgGLSetOptimalOptions(m_FragmentProfile);
        // Replaces the queried profile on this vendor. The result is kept, so a vendor read later
        // would not change it.
        if (m_eVendor == kVendor_Ati) m_FragmentProfile = CG_PROFILE_GLSLF;
    }
    return m_FragmentProfile;
}

HRESULT XOglContext::EnableVertexProfile()
{
    const CGprofile profile = GetVertexProfile();
    if (m_bVertexProfileEnabled) return S_OK;
    cgGLEnableProfile(profile);
    m_bVertexProfileEnabled = true;
    // The vertex program reads its streams itself: the fixed-function arrays go off, in GL and in
    // the cache.
    for (GLenum eArray : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
        m_ApiState.m_aWantedClientArray[eArray - kMinRenderState] = 0;
    // Takes only the coordinate-array bit out of each unit and leaves the unit's other wanted bits
    // as they were.
    for (uint8_t& uUnit : m_ApiState.m_aWantedUnit) uUnit = static_cast<uint8_t>(uUnit & ~kXglUnitCoordArray);
    // Flushed only while this context's cache is the current one; otherwise the wanted values just
    // stay in it.
    if (g_pApiState == &m_ApiState) xglFlush();
    return S_OK;
}

HRESULT XOglContext::EnableFragmentProfile()
{
    const CGprofile profile = GetFragmentProfile();
    if (m_bFragmentProfileEnabled) return S_OK;
    cgGLEnableProfile(profile);
    m_bFragmentProfileEnabled = true;
    return S_OK;
}

HRESULT XOglContext::DisableVertexProfile()
{
    if (!m_bVertexProfileEnabled) return S_OK;
    // m_VertexProfile is known here, since the flag is set only after EnableVertexProfile has
    // fetched it. Unbinding comes first, while the profile is still enabled.
    cgGLUnbindProgram(m_VertexProfile);
    cgGLDisableProfile(m_VertexProfile);
    m_bVertexProfileEnabled = false;
    return S_OK;
}

HRESULT XOglContext::DisableFragmentProfile()
{
    if (!m_bFragmentProfileEnabled) return S_OK;
    cgGLUnbindProgram(m_FragmentProfile);
    cgGLDisableProfile(m_FragmentProfile);
    m_bFragmentProfileEnabled = false;
    return S_OK;
}

HRESULT XOglContext::AddTextureHandle(XContainer* pOwner, uint32_t uHandle)
{
    // E_FAIL here can mean that the constructor got no manager; nothing is recorded then, and the
    // handle stays with the caller.
    return m_pResourceManager ? m_pResourceManager->AddTextureHandle(pOwner, uHandle) : E_FAIL;
}

HRESULT XOglContext::RemoveTextureHandle(XContainer* pOwner)
{
    return m_pResourceManager ? m_pResourceManager->RemoveTextureHandle(pOwner) : E_FAIL;
}

HRESULT XOglContext::AddSlProgramHandle(XContainer* pOwner, uint32_t uHandle)
{
    return m_pResourceManager ? m_pResourceManager->AddSlProgramHandle(pOwner, uHandle) : E_FAIL;
}

HRESULT XOglContext::RemoveSlProgramHandle(XContainer* pOwner)
{
    return m_pResourceManager ? m_pResourceManager->RemoveSlProgramHandle(pOwner) : E_FAIL;
}

HRESULT XOglContext::AddPsProgramHandle(XContainer* pOwner, uint32_t uHandle)
{
    return m_pResourceManager ? m_pResourceManager->AddPsProgramHandle(pOwner, uHandle) : E_FAIL;
}

HRESULT XOglContext::RemovePsProgramHandle(XContainer* pOwner)
{
    return m_pResourceManager ? m_pResourceManager->RemovePsProgramHandle(pOwner) : E_FAIL;
}

HRESULT XOglContext::AddDisplayListHandle(XContainer* pOwner, uint32_t uHandle)
{
    return m_pResourceManager ? m_pResourceManager->AddDisplayListHandle(pOwner, uHandle) : E_FAIL;
}

HRESULT XOglContext::RemoveDisplayListHandle(XContainer* pOwner)
{
    return m_pResourceManager ? m_pResourceManager->RemoveDisplayListHandle(pOwner) : E_FAIL;
}

HRESULT XOglContext::AddFramebufferHandle(XContainer* pOwner, uint32_t uHandle)
{
    // For framebuffers that belong to engine objects. The context's own m_uFramebuffer is not
    // recorded with the manager; ReleaseGlContext deletes it directly.
    return m_pResourceManager ? m_pResourceManager->AddFramebufferHandle(pOwner, uHandle) : E_FAIL;
}

HRESULT XOglContext::RemoveFramebufferHandle(XContainer* pOwner)
{
    return m_pResourceManager ? m_pResourceManager->RemoveFramebufferHandle(pOwner) : E_FAIL;
}
