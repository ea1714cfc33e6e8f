#pragma once
// The OpenGL render context as drawing code sees it: the API-neutral render context, the GL and
// Cg parts (the GL context, the framebuffer object for canvases, the Cg context and its two
// profiles, the compile options and the compile step), the forwarding of GL-object handles to the
// GL resource manager, and the driver's vendor. Drawing code never needs the class itself.

#include "XS/IXRenderContext.h"

#include "port/cg/cgGL.h"
#include "port/gl/Wgl.h"

class XContainer;
class XPsProg;

inline constexpr GUID IID_IXOglRenderContext = QelMakeGuid("{100118C9-4D53-4C5D-B79E-E9A4D2DAAB93}");

// The driver's vendor, from the first letter of GL_VENDOR.
enum XOglVendor : int32_t
{
    kVendor_Unknown = 0,
    kVendor_Nvidia = 1,
    kVendor_Ati = 2,
    kVendor_Intel = 3,
};

class IXOglRenderContext : public IXRenderContext
{
public:
    // Forgets every binding drawing has cached for the programs of this context: the parameter
    // handles of every live programmable-shader shape (and its instance's uniforms) and every live
    // batch's handles. Calls no GL.
    virtual HRESULT ResetShapeBindings() = 0;
    // Sets the changed bit of every live proxy texture, so its canvas buffer is looked up again.
    virtual HRESULT MarkProxyTexturesModified() = 0;
    // Sets the changed bit of every live vertex, skinned vertex and fragment program; each is
    // compiled again at its next use, the old program destroyed then.
    virtual HRESULT MarkProgramsModified() = 0;

    // Adopts a GL context made elsewhere on the target window; 0.
    virtual HRESULT InitializeWithContext(port::HGLRC hContext, IXRenderTarget* pTarget) = 0;
    virtual port::HGLRC GetGlContext() = 0;
    // Arguments of every later compile: the vendor's define ("-D_ATI", "-D_INTEL") first, then
    // each well-formed "-D<identifier>[=<value>]" in order; other options are reported and dropped.
    // Null-terminated; the list is null until the first call.
    virtual HRESULT SetCompileOptions(const char* const* ppszOptions, uint32_t nCount) = 0;
    virtual const char* const* GetCompileOptions() = 0;
    // Compiles program text for the owner whose handle member is *puHandle: an old program is
    // destroyed first (through the resource manager), the new one is registered with it as the
    // owner's shader program, a non-zero bone count sizes "skinMatrixs" before the compile, and
    // success clears the owner's changed bit. Any compiler listing answers E_FAIL; the owner then
    // stays changed (and the program registered), so it is compiled again at its next use.
    virtual HRESULT CompileProgramText(XContainer* pOwner, CGGLenum eStage, const char* pszText, uint32_t uBoneCount,
                                       uint32_t* puHandle) = 0;
    // Compiles a programmable-shader program's text into its ApiHandle by its kind: a fragment
    // program for the fragment stage, a vertex program for the vertex stage, a skinned one there
    // too with its BoneCount as the size of "skinMatrixs". Compiled tells whether it compiled.
    // Any other kind is reported ("!\"Unknown XPSProg type!\"") and answers E_FAIL, changing
    // nothing; a null program answers E_INVALIDARG.
    virtual HRESULT CompileProgram(XPsProg* pProgram) = 0;

    // 0 when the framebuffer-object extension is missing.
    virtual GLuint GetFramebuffer() = 0;
    virtual CGcontext GetCgContext() = 0;
    // Hands the vertex stage to the bound vertex program; the fixed-function vertex, colour,
    // normal and texture-coordinate arrays are switched off. Repeated calls do nothing.
    virtual HRESULT EnableVertexProfile() = 0;
    virtual HRESULT EnableFragmentProfile() = 0;
    virtual HRESULT DisableVertexProfile() = 0;
    virtual HRESULT DisableFragmentProfile() = 0;
    virtual CGprofile GetVertexProfile() = 0;
    // 7008 on ATI drivers.
    virtual CGprofile GetFragmentProfile() = 0;

    // Forwarded to the GL resource manager (app/IXRenderManager.h).
    virtual HRESULT AddTextureHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveTextureHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddSlProgramHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveSlProgramHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddPsProgramHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemovePsProgramHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddDisplayListHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveDisplayListHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddFramebufferHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveFramebufferHandle(XContainer* pOwner) = 0;

    virtual XOglVendor GetVendor() = 0;
};
