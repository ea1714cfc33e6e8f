#pragma once
// The OpenGL render context: it owns the GL context made on the render window's device context,
// its cached fixed-function state (XglApiState; g_pApiState points at it while the context is
// current), one framebuffer object for drawing into canvases, the Cg context (port/cg) with its
// two profiles and compile options, and the render textures, canvases and uniform proxies of
// XContextImpl. The render manager makes one per window, initialises it with the window, makes it
// current and sets the viewport.
//
// The context is a window's: a render-surface target is refused. Initialize fails, keeping
// nothing, when the context cannot be made or made current. Its last Release makes the context
// current, releases every GL object the resource manager tracks, deletes the framebuffer and then
// the GL context; the Cg context goes afterwards, without GL.
//
// Main thread only.

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XContextImpl.h"
#include "xsogl/Xgl.h"

#include "app/IXRenderManager.h"

#include "XBase/QelClass.h"

#include <string>
#include <vector>

class XContainerClass;

// Selects the OpenGL variant of XContextImpl.
class OpenGlContextImpl
{
public:
    using Interface = IXOglRenderContext;
};

class XOglContext final : public XContextImpl<OpenGlContextImpl>
{
    QEL_DECLARE_CLASS()

    XOglContext();
    ~XOglContext() override;

    QEL_BEGIN_INTERFACE_MAP(XOglContext)
        QEL_INTERFACE_ENTRY(IXOglRenderContext)
    QEL_END_INTERFACE_MAP()

    HRESULT Initialize(IXRenderTarget* pTarget) override;
    HRESULT MakeCurrent() override;
    HRESULT ReleaseCurrent() override;
    IXRenderTarget* GetTargetWindow() override { return m_pTargetWindow; }
    HRESULT BeginFrame() override { return S_OK; }
    HRESULT EndFrame() override { return S_OK; }

    HRESULT Clear(uint32_t uFlags) override;
    HRESULT SetClearColour(const float* pRgba) override;
    float* GetClearColour(float* pRgba) override;
    HRESULT SetClearDepth(float fDepth) override;
    float GetClearDepth() override;
    HRESULT SetClearStencil(int32_t nStencil) override;
    int32_t GetClearStencil() override;
    HRESULT SetViewport(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight) override;
    HRESULT GetViewport(int32_t* px, int32_t* py, int32_t* pnWidth, int32_t* pnHeight) override;
    HRESULT SetProjectionMatrix(const float* pMatrix) override;
    float* GetProjectionMatrix(float* pMatrix) override;
    HRESULT SetViewMatrix(const float* pMatrix) override;
    float* GetViewMatrix(float* pMatrix) override;
    HRESULT SetCanvas(XRenderCanvas* pCanvas) override;

    HRESULT InitializeWithContext(port::HGLRC hContext, IXRenderTarget* pTarget) override;
    port::HGLRC GetGlContext() override { return m_hContext; }
    HRESULT SetCompileOptions(const char* const* ppszOptions, uint32_t nCount) override;
    const char* const* GetCompileOptions() override;
    HRESULT CompileProgramText(XContainer* pOwner, CGGLenum eStage, const char* pszText, uint32_t uBoneCount,
                               uint32_t* puHandle) override;
    HRESULT CompileProgram(XPsProg* pProgram) override;

    GLuint GetFramebuffer() override { return m_uFramebuffer; }
    CGcontext GetCgContext() override { return m_CgContext; }
    HRESULT EnableVertexProfile() override;
    HRESULT EnableFragmentProfile() override;
    HRESULT DisableVertexProfile() override;
    HRESULT DisableFragmentProfile() override;
    CGprofile GetVertexProfile() override;
    CGprofile GetFragmentProfile() override;

    HRESULT AddTextureHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveTextureHandle(XContainer* pOwner) override;
    HRESULT AddSlProgramHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveSlProgramHandle(XContainer* pOwner) override;
    HRESULT AddPsProgramHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemovePsProgramHandle(XContainer* pOwner) override;
    HRESULT AddDisplayListHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveDisplayListHandle(XContainer* pOwner) override;
    HRESULT AddFramebufferHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveFramebufferHandle(XContainer* pOwner) override;

    XOglVendor GetVendor() override { return m_eVendor; }

    // This context's cached GL state.
    XglApiState& GetApiState() { return m_ApiState; }

protected:
    void FinalRelease() override;

private:
    // Takes the target as a window (or a render surface, which no operation draws into yet).
    HRESULT SetRenderTarget(IXRenderTarget* pTarget);
    void DropTargets();
    // The window's device context; null without a window target.
    port::HDC GetTargetDC() const;
    // Unit counts and the context's fixed default state.
    void SetDefaultState();
    void ReadVendor();
    // Makes this context current, releases the GL objects of the resource manager and the
    // framebuffer, then deletes the GL context.
    void ReleaseGlContext();
    // Forgets what the render-state manager believes about the attribute class.
    static void InvalidateAttributeState(const XContainerClass& cls);
    void AttachDepth(XTextureMap* pDepth);

    QelPtr<IXOglRenderSurface> m_pTargetSurface;
    QelPtr<IXOglApiResourceManager> m_pResourceManager;
    QelPtr<IXOglWindow> m_pTargetWindow;
    port::HGLRC m_hContext = nullptr;
    XglApiState m_ApiState;
    bool m_bCapabilitiesProbed = false;
    CGcontext m_CgContext = 0;
    CGprofile m_VertexProfile = CG_PROFILE_UNKNOWN;
    CGprofile m_FragmentProfile = CG_PROFILE_UNKNOWN;
    bool m_bVertexProfileEnabled = false;
    bool m_bFragmentProfileEnabled = false;
    // The compile arguments and the null-terminated list of them handed to every compile; the
    // list is empty until SetCompileOptions.
    std::vector<std::string> m_CompileOptions;
    std::vector<const char*> m_CompileOptionList;
    int32_t m_Viewport[4] = {};
    GLuint m_uFramebuffer = 0;
    XOglVendor m_eVendor = kVendor_Unknown;
};
