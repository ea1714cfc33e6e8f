// The OpenGL render context on the headless window: initialisation and its default state, the
// vendor and compile options, profiles, the compile step and programs, canvases, surfaces,
// uniform proxies, the bindings drawing caches, the shadow pass's depth comparison and the order
// of its end.
#include "OglTestSupport.h"

#include "xsogl/XOglApiResourceManager.h"
#include "xsogl/XOglContext.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"

#include "port/cg/CgCallLog.h"

#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTextureReference.h"
#include "XS/XSlProg.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {


// Creates and opens a 64 x 48 window. Creation and opening are separate steps that can each fail,
// and both failures come back as null, so a caller needs one check, as SetUp makes. A window
// object that was made but never opened is a different case, which
// InitializeRefusesWhatItCannotUse builds for itself.
QelPtr<IXOglWindow> NewContextTestWindow()
{
    QelPtr<IXOglWindow> pWindow = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
    if (pWindow && XFAILED(pWindow->Create(nullptr, "Context", 0, 0, 64, 48, nullptr, false, 0, 0))) return nullptr;
    return pWindow;
}

// An unchecked downcast, valid because the contexts passed here are made from CLSID_XOglContext.
// It reaches members that IXOglRenderContext is not used for in these tests, such as GetApiState
// and GetSurfaceCount.
XOglContext* AsContextClass(IXOglRenderContext* pContext)
{
    return static_cast<XOglContext*>(pContext);
}

// Copies the option list into strings so that it can be compared whole. A null list gives the
// single entry "(null list)", while a list whose first pointer is already the terminator gives an
// empty vector, so tests can tell "no options set yet" from "set to nothing".
std::vector<std::string> CompileOptionTexts(IXOglRenderContext& context)
{
    std::vector<std::string> texts;
    const char* const* ppszOptions = context.GetCompileOptions();
    if (!ppszOptions) return {"(null list)"};
    // The list carries no count: the walk ends at the null pointer that closes it.
    for (; *ppszOptions; ++ppszOptions) texts.emplace_back(*ppszOptions);
    return texts;
}

// Makes a 16 x 16 texture with storage but undefined contents, the size AddTexturedSurface also
// gives its surface. It needs a current GL context and leaves no 2D texture bound. The caller owns
// the name; the fixture puts it in m_Textures.
GLuint NewContextTexture(GLenum eInternalFormat, GLenum eFormat, GLenum eType)
{
    GLuint uTexture = 0;
    glGenTextures(1, &uTexture);
    glBindTexture(GL_TEXTURE_2D, uTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(eInternalFormat), 16, 16, 0, eFormat, eType, nullptr);
    // Only level 0 exists. The default minification filter uses mipmaps, so without this line the
    // texture would count as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return uTexture;
}

// For state with a single value only: glGetIntegerv writes as many values as the name has, and
// there is room here for one. Names with more, such as GL_POLYGON_MODE or GL_VIEWPORT, are read
// into arrays where they are needed.
GLint ContextInteger(GLenum eName)
{
    GLint nValue = 0;
    glGetIntegerv(eName, &nValue);
    return nValue;
}

// The GL name attached at that point of the framebuffer bound right now, or 0 for nothing. The
// caller must have bound the framebuffer it wants to ask about, since the window's own framebuffer
// has no such attachments.
GLint AttachedObject(GLenum eAttachment)
{
    GLint nType = 0;
    port::gl::g_ext.glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, eAttachment,
                                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &nType);
    // The type is asked first because an empty attachment has no name to query; asking anyway can
    // raise a GL error, which a later glGetError check would then blame on the context.
    if (nType == GL_NONE) return 0;
    GLint nName = 0;
    port::gl::g_ext.glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, eAttachment,
                                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &nName);
    return nName;
}

// A render context, initialised on a window of its own, and everything process-wide it touches
// restored afterwards.
class RenderContextTest : public ::testing::Test
{
protected:
    // The context is created but not initialised. Tests choose how to initialise it, and those for
    // surfaces, proxies, options and bindings run without ever doing so, which shows that this
    // bookkeeping needs no GL context.
    void SetUp() override
    {
        m_pWindow = NewContextTestWindow();
        ASSERT_TRUE(m_pWindow);
        m_pContext = NewContext();
        ASSERT_TRUE(m_pContext);
    }

    void TearDown() override
    {
        // Textures go first, because deleting them needs a current GL context and releasing
        // m_pContext may end it. A test that releases the context itself must therefore not have
        // textures in this list.
        for (GLuint uTexture : m_Textures) glDeleteTextures(1, &uTexture);
        m_pContext = nullptr;
        m_pWindow = nullptr;
        g_pApiState = nullptr;
    }

    // Gives a fresh, uninitialised context. Tests that try several ways or targets take a new one
    // for each, because a context that has been initialised refuses a second initialisation.
    static QelPtr<IXOglRenderContext> NewContext()
    {
        return QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
    }

    // The surface of that name, with a GL texture of the format made for it.
    XTextureMap* AddTexturedSurface(const char* pszName, ImageFormat eFormat, GLenum eInternalFormat, GLenum eFormatGl,
                                    GLenum eType)
    {
        // CreateSurface refuses a name that is already taken, and the null returned then is what
        // the tests assert on. The surface itself comes without a GL texture in this fixture's
        // use, so the handle is set by hand below.
        if (XFAILED(m_pContext->CreateSurface(pszName, 16, 16, eFormat))) return nullptr;
        XTextureMap* pMap = m_pContext->FindSurface(pszName);
        m_Textures.push_back(NewContextTexture(eInternalFormat, eFormatGl, eType));
        pMap->SetApiHandle(m_Textures.back());
        return pMap;
    }

    XTextureMap* AddColourSurface(const char* pszName)
    {
        return AddTexturedSurface(pszName, kImageFormat_A8R8G8B8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    }

    // The image format decides the GL format: D24S8 becomes a packed depth and stencil texture,
    // and any other format given here becomes plain 24-bit depth. The two must agree, because a
    // canvas picks its attachments by the image format and not by asking GL.
    XTextureMap* AddDepthSurface(const char* pszName, ImageFormat eFormat = kImageFormat_D24)
    {
        if (eFormat == kImageFormat_D24S8)
            return AddTexturedSurface(pszName, eFormat, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
        return AddTexturedSurface(pszName, eFormat, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    }

    // Declared first, so it is built before SetUp runs and destroyed after the other members are
    // gone; changes made while the context and window are released still fall inside its lifetime.
    OglTest::ProbeStateGuard m_ProbeState;
    QelPtr<IXOglWindow> m_pWindow;
    QelPtr<IXOglRenderContext> m_pContext;
    std::vector<GLuint> m_Textures;
};

// Both ways in give the same default state; the probe runs at the first MakeCurrent only.
TEST_F(RenderContextTest, InitialisingSetsTheDefaultState)
{
    // Each way takes a context that has not been initialised and must leave it current. The first
    // lets the context make its own GL context from the window; the second hands over one created
    // beforehand on that window's device context.
    const std::vector<std::pair<const char*, std::function<void(IXOglRenderContext&)>>> ways = {
        {"Initialize", [&](IXOglRenderContext& context) { EXPECT_EQ(context.Initialize(m_pWindow), S_OK); }},
        {"InitializeWithContext",
         [&](IXOglRenderContext& context) {
             port::HDC hDC = port::GetDC(m_pWindow->GetHwnd());
             EXPECT_EQ(context.InitializeWithContext(port::wglCreateContext(hDC), m_pWindow), S_OK);
         }},
    };
    for (const auto& [pszWay, initialise] : ways) {
        SCOPED_TRACE(pszWay);
        QelPtr<IXOglRenderContext> pContext = NewContext();
        initialise(*pContext);
        ASSERT_EQ(port::wglGetCurrentContext(), pContext->GetGlContext());
        EXPECT_EQ(g_pApiState, &AsContextClass(pContext)->GetApiState());
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        // GL reports the polygon mode as two values, for front and back, so the array must hold
        // both even though only the front one is checked.
        GLint aMode[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, aMode);
        EXPECT_EQ(aMode[0], GL_FILL);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(ContextInteger(GL_DEPTH_FUNC), GL_LEQUAL);
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_EQ(ContextInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
        EXPECT_GT(AsContextClass(pContext)->GetApiState().m_uImageUnitCount, 1);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // A flag the probe would set again stays as it is: no second probe.
        ASSERT_TRUE(g_bTextureCubeMap);
        g_bTextureCubeMap = false;
        EXPECT_EQ(pContext->MakeCurrent(), S_OK);
        EXPECT_FALSE(g_bTextureCubeMap);
        // Set back by hand, so that the next way round the loop starts with the flag as the probe
        // leaves it.
        g_bTextureCubeMap = true;
    }
}

TEST_F(RenderContextTest, InitializeMakesOneFramebuffer)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    ASSERT_NE(m_pContext->GetFramebuffer(), 0u);
    // A name is a framebuffer once bound.
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_pContext->GetFramebuffer());
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_TRUE(port::gl::g_ext.glIsFramebufferEXT(m_pContext->GetFramebuffer()));
    // The window is cast to the interface that GetTargetWindow returns, so that both sides of the
    // comparison point at the same base.
    EXPECT_EQ(m_pContext->GetTargetWindow(), static_cast<IXRenderTarget*>(m_pWindow));
}

// A target it cannot draw into, or a second initialisation, fails and keeps nothing new.
TEST_F(RenderContextTest, InitializeRefusesWhatItCannotUse)
{
    QelPtr<IXOglRenderSurface> pSurface = QelCreateInstance<IXOglRenderSurface>(CLSID_XOglRenderSurface, IID_IXOglRenderSurface);
    QelPtr<IXOglWindow> pUnopened = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
    // Three ways to be unusable: no target at all, a target of the wrong kind, and a window of the
    // right kind that has no system window behind it yet. Each must fail without leaving a GL
    // context or a target behind.
    const std::vector<std::pair<const char*, IXRenderTarget*>> targets = {
        {"null", nullptr}, {"render surface", pSurface}, {"window never opened", pUnopened}};
    for (const auto& [pszTarget, pTarget] : targets) {
        SCOPED_TRACE(pszTarget);
        QelPtr<IXOglRenderContext> pContext = NewContext();
        EXPECT_EQ(pContext->Initialize(pTarget), E_FAIL);
        EXPECT_EQ(pContext->GetGlContext(), nullptr);
        EXPECT_EQ(pContext->GetTargetWindow(), nullptr);
        EXPECT_EQ(pContext->MakeCurrent(), E_FAIL);
        // Nothing is held: a real window can be given afterwards.
        EXPECT_EQ(pContext->Initialize(m_pWindow), S_OK);
    }

    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    const port::HGLRC hFirst = m_pContext->GetGlContext();
    // The second Initialize is expected to trip an assertion. The capture has to exist before that
    // call, so that the report lands in it and can be checked.
    QelAssertCapture reports;
    EXPECT_EQ(m_pContext->Initialize(m_pWindow), E_FAIL);
    EXPECT_TRUE(reports.Saw("m_pTargetWindow == 0 && m_pTargetSurface == 0"));
    // The refusal must come before anything is replaced: the first GL context is still the one
    // held, and it can still be made current.
    EXPECT_EQ(m_pContext->GetGlContext(), hFirst);
    EXPECT_EQ(m_pContext->MakeCurrent(), S_OK);
}

// The GL context is created on the shared device context but handed over together with this
// fixture's window. InitializeWithContext accepts the pair; the mismatch only shows when
// MakeCurrent tries to join the two, and there it has to fail.
TEST_F(RenderContextTest, AContextOfAnotherDeviceContextIsNotMadeCurrent)
{
    const OglTest::SharedGl& shared = OglTest::MakeSharedGlCurrent();
    port::HGLRC hForeign = port::wglCreateContext(shared.hDC);
    EXPECT_EQ(m_pContext->InitializeWithContext(hForeign, m_pWindow), S_OK);
    EXPECT_EQ(m_pContext->MakeCurrent(), E_FAIL);
    // A failed MakeCurrent must not publish this context's state cache, or later xgl calls would
    // be filtered against a cache that does not describe the current GL context.
    EXPECT_NE(g_pApiState, &AsContextClass(m_pContext)->GetApiState());
    // Released here rather than in TearDown, so the end of a context that could not be made
    // current is part of the test.
    m_pContext = nullptr;
}

// The vendor comes from the first letter of GL_VENDOR; its define leads the compile options.
TEST_F(RenderContextTest, VendorAndCompileOptions)
{
    struct VendorCase
    {
        const char* pszVendor;
        XOglVendor eVendor;
        std::vector<std::string> options;
    };
    // The options are expected in order. For "ATI Technologies Inc." the letter A gives "-D_ATI"
    // ahead of the caller's "-DSHADOW_QUALITY=2", while "NVIDIA Corporation" is recognised but
    // adds no define, so its list looks the same as that of an unknown vendor. A null vendor
    // string must count as unknown.
    const std::vector<VendorCase> cases = {
        {"ATI Technologies Inc.", kVendor_Ati, {"-D_ATI", "-DSHADOW_QUALITY=2"}},
        {"Intel", kVendor_Intel, {"-D_INTEL", "-DSHADOW_QUALITY=2"}},
        {"NVIDIA Corporation", kVendor_Nvidia, {"-DSHADOW_QUALITY=2"}},
        {"Mesa/X.org", kVendor_Unknown, {"-DSHADOW_QUALITY=2"}},
        {nullptr, kVendor_Unknown, {"-DSHADOW_QUALITY=2"}},
    };
    const char* const ppszOptions[] = {"-DSHADOW_QUALITY=2"};
    for (const VendorCase& test : cases) {
        SCOPED_TRACE(test.pszVendor ? test.pszVendor : "no vendor string");
        // One per case, with the vendor set before Initialize, since GetVendor is expected to know
        // it right after. Being declared before pContext it also outlives it, so the context's
        // release still runs against the same GL.
        OglTest::RecordingGl gl;
        gl.pszVendor = test.pszVendor;
        QelPtr<IXOglRenderContext> pContext = NewContext();
        ASSERT_EQ(pContext->Initialize(m_pWindow), S_OK);
        EXPECT_EQ(pContext->GetVendor(), test.eVendor);
        // The vendor's define is not there on its own: the list stays null until SetCompileOptions
        // builds it, even for a vendor that has a define.
        EXPECT_EQ(CompileOptionTexts(*pContext), std::vector<std::string>{"(null list)"});
        EXPECT_EQ(pContext->SetCompileOptions(ppszOptions, 1), S_OK);
        EXPECT_EQ(CompileOptionTexts(*pContext), test.options);
        EXPECT_EQ(pContext->GetFragmentProfile(), CG_PROFILE_GLSLF);
        EXPECT_EQ(pContext->GetVertexProfile(), CG_PROFILE_GLSLV);
    }
}

// Options come from configuration: anything but a well-formed define is reported and dropped.
TEST_F(RenderContextTest, MalformedCompileOptionsAreDropped)
{
    // Two of the nine are good: "-DFOO" without a value and "-DLEVEL=3" with one. The others break
    // one rule each: a space in the name, a line break that would smuggle in a second directive, a
    // null entry, no "-D" at all, no name after it, a name starting with a digit, and a tab in the
    // value.
    const char* const ppszOptions[] = {"-DFOO",         "-DA B=1",  "-DX=1\n#define Y 2", nullptr,
                                       "-O3",           "-D",       "-D1X",               "-DLEVEL=3",
                                       "-DTAB=a\tb"};
    QelAssertCapture reports;
    // The count is what bounds the input, not a terminator: the null in fourth place is dropped
    // like any bad entry, and "-DLEVEL=3" after it is still read. Dropping entries does not make
    // the call fail.
    EXPECT_EQ(m_pContext->SetCompileOptions(ppszOptions, 9), S_OK);
    EXPECT_EQ(CompileOptionTexts(*m_pContext), (std::vector<std::string>{"-DFOO", "-DLEVEL=3"}));
    // Nine entries less the two kept gives one report for each one dropped.
    EXPECT_EQ(reports.Count(), 7u);
    // A second call replaces the list.
    EXPECT_EQ(m_pContext->SetCompileOptions(nullptr, 0), S_OK);
    EXPECT_EQ(CompileOptionTexts(*m_pContext), std::vector<std::string>{});
}

TEST_F(RenderContextTest, ProfilesAreEnabledOnceAndHandOverTheVertexArrays)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    // Arrays on, in GL and in the cache, as fixed-function drawing leaves them.
    xglEnableClientState(GL_VERTEX_ARRAY);
    xglEnableClientState(GL_COLOR_ARRAY);
    xglEnableClientState(GL_NORMAL_ARRAY);
    // Units 0 and 2 with unit 1 left off, so that switching the arrays off cannot stop at the
    // first unit whose array is already disabled.
    for (uint32_t uUnit : {0u, 2u}) {
        xglClientActiveTexture(uUnit);
        xglEnableTexCoordArray();
    }
    // The xgl calls go through the state cache. The flush comes before the check below, which asks
    // GL itself and not the cache.
    xglFlush();
    ASSERT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    // The uniform serves only as an owner for the compiled program: the compile step asks for a
    // container to register the handle under, and any will do.
    QelPtr<XUniform> pOwner = NewContextContainer<XUniform>();
    uint32_t uProgram = 0;
    ASSERT_EQ(m_pContext->CompileProgramText(pOwner, CG_GL_VERTEX,
                                             "#version 330 compatibility\nvoid main(){ gl_Position = vec4(0); }\n", 0,
                                             &uProgram),
              S_OK);
    cgGLBindProgram(uProgram);

    // Reset after compiling and binding, so that the count holds only what enabling the profile
    // does. The second enable is then measured by the count staying the same rather than by
    // another reset.
    port::cg::CallLog::Reset();
    EXPECT_EQ(m_pContext->EnableVertexProfile(), S_OK);
    const uint64_t uFirstCalls = port::cg::CallLog::GlCalls();
    EXPECT_GT(uFirstCalls, 0u);
    EXPECT_EQ(m_pContext->EnableVertexProfile(), S_OK);
    EXPECT_EQ(port::cg::CallLog::GlCalls(), uFirstCalls) << "the second enable makes no Cg call";

    const XglApiState& state = AsContextClass(m_pContext)->GetApiState();
    // GL and the cache are checked together, because a cache that still said "on" would swallow
    // the next enable. The cache is indexed by distance from GL_VERTEX_ARRAY (0x8074): the normal
    // array, 0x8075, is entry 1 and the colour array, 0x8076, is entry 2.
    for (GLenum eArray : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
        EXPECT_FALSE(glIsEnabled(eArray)) << eArray;
        EXPECT_EQ(state.m_aCurClientArray[eArray - GL_VERTEX_ARRAY], 0) << eArray;
    }
    for (uint32_t uUnit : {0u, 2u}) {
        // The texture coordinate array is state of the selected client unit, so each unit has to
        // be selected before glIsEnabled can answer for it.
        xglClientActiveTexture(uUnit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << uUnit;
        EXPECT_EQ(state.m_aCurUnit[uUnit] & kXglUnitCoordArray, 0) << uUnit;
    }
    xglClientActiveTexture(0);

    // Both profiles are on at this point and the first pair of disables really switches them off.
    // Only then is the log reset, so the second pair has nothing left to do and must count 0.
    EXPECT_EQ(m_pContext->EnableFragmentProfile(), S_OK);
    EXPECT_EQ(m_pContext->DisableVertexProfile(), S_OK);
    EXPECT_EQ(m_pContext->DisableFragmentProfile(), S_OK);
    port::cg::CallLog::Reset();
    EXPECT_EQ(m_pContext->DisableVertexProfile(), S_OK);
    EXPECT_EQ(m_pContext->DisableFragmentProfile(), S_OK);
    EXPECT_EQ(port::cg::CallLog::GlCalls(), 0u) << "disabling a profile that is off makes no call";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The text does not define QEL_ARRAY_SIZE_skinMatrixs, so it compiles only if the compile step
// supplies the array size. Reading element 23 puts the limit at exactly 24: a smaller size makes
// the constant index out of range.
constexpr const char* kSkinnedVertexText =
    "#version 330 compatibility\n"
    "uniform mat4x3 skinMatrixs[QEL_ARRAY_SIZE_skinMatrixs];\n"
    "layout(location = 0) in vec4 INvert_position;\n"
    "void main(){ gl_Position = vec4(skinMatrixs[23] * INvert_position, 1.0); }\n";

// Tells whether a handle still names a Cg program, compiled or not. The answer of
// cgIsProgramCompiled is ignored; the call is made because a dead handle raises a Cg error.
// cgGetError returns and clears the last error, so one left over from an earlier call would make a
// live program look dead.
bool IsLiveContextProgram(CGprogram program)
{
    cgIsProgramCompiled(program);
    return cgGetError() == CG_NO_ERROR;
}

TEST_F(RenderContextTest, TheCompileStepKeepsOneProgramPerOwner)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    QelPtr<XUniform> pOwner = NewContextContainer<XUniform>();
    auto* pManager = static_cast<XOglApiResourceManager*>(
        Qelmo::Get()->GetInstance(CLSID_XOglApiResourceManager));
    ASSERT_TRUE(pManager);
    uint32_t uHandle = 0;

    // Marked as changed first, so that finding it unchanged after the compile proves that success
    // cleared the mark.
    pOwner->SetChanged();
    ASSERT_EQ(m_pContext->CompileProgramText(pOwner, CG_GL_VERTEX, kSkinnedVertexText, 24, &uHandle), S_OK);
    const uint32_t uFirst = uHandle;
    EXPECT_NE(uFirst, 0u);
    EXPECT_TRUE(cgIsProgramCompiled(uFirst));
    EXPECT_FALSE(pOwner->IsChanged());
    EXPECT_EQ(pManager->GetHandle(pOwner), uFirst);

    // Unsized, the array does not compile: the listing fails the step, the program stays
    // registered and the owner changed, so it is compiled again at its next use.
    pOwner->SetChanged();
    // Same owner and same text with the size left at 0. The call fails, yet uHandle is not 0: a
    // caller must go by the result and not by the handle to know whether the program can be used.
    EXPECT_EQ(m_pContext->CompileProgramText(pOwner, CG_GL_VERTEX, kSkinnedVertexText, 0, &uHandle), E_FAIL);
    EXPECT_FALSE(IsLiveContextProgram(uFirst)) << "a recompile destroys the old program";
    EXPECT_NE(uHandle, 0u);
    EXPECT_EQ(pManager->GetHandle(pOwner), uHandle);
    EXPECT_TRUE(pOwner->IsChanged());

    // No text at all is refused before a program exists: no handle is left.
    EXPECT_EQ(m_pContext->CompileProgramText(pOwner, CG_GL_FRAGMENT, nullptr, 0, &uHandle), E_FAIL);
    EXPECT_EQ(uHandle, 0u);
    EXPECT_EQ(pManager->GetHandle(pOwner), 0u);

    // A good program is compiled once more because the refused call left the owner without one,
    // and the context change below needs a live program to destroy.
    ASSERT_EQ(m_pContext->CompileProgramText(pOwner, CG_GL_FRAGMENT,
                                             "#version 330 compatibility\nvoid main(){ gl_FragColor = vec4(1); }\n", 0,
                                             &uHandle),
              S_OK);
    const uint32_t uLast = uHandle;
    EXPECT_EQ(pManager->OnContextChange(false), S_OK);
    EXPECT_FALSE(IsLiveContextProgram(uLast)) << "ReleaseAll destroys it";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderContextTest, ClearingDepthKeepsTheDepthWriteMask)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    m_pContext->SetClearDepth(0.25f);
    EXPECT_FLOAT_EQ(m_pContext->GetClearDepth(), 0.25f);
    // glClear obeys the depth mask, so with writes off a plain clear would leave the old depth.
    // Clear has to switch writes on for the clear and put the caller's setting back; the mask and
    // the depth read back check both halves.
    glDepthMask(GL_FALSE);
    EXPECT_EQ(m_pContext->Clear(kRenderClearDepth), S_OK);
    GLboolean bMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bMask);
    EXPECT_FALSE(bMask);
    float fDepth = 0.0f;
    glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
    // The depth buffer stores 0.25 in limited precision, so it is compared with a tolerance: one
    // step of a 16-bit buffer is about 0.000015, well inside 0.0001.
    EXPECT_NEAR(fDepth, 0.25f, 1e-4f);
    glDepthMask(GL_TRUE);
    m_pContext->SetClearDepth(1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A shadow pass makes the depth texture of the canvas it draws into comparable when sampled.
TEST_F(RenderContextTest, ShadowPassMakesTheCanvasDepthComparable)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    XTextureMap* pDepth = AddDepthSurface("Depth");
    ASSERT_TRUE(pDepth);
    ASSERT_EQ(m_pContext->CreateCanvas("Shadow", nullptr, false, "Depth", false), S_OK);
    // The canvas must be current before SetShadowPass is called, since the pass finds the depth
    // texture to change through it.
    ASSERT_EQ(m_pContext->SetCanvas(m_pContext->FindCanvas("Shadow")), S_OK);
    QelPtr<IXOglDrawAction> action = QelCreateInstance<IXOglDrawAction>(CLSID_XOglDrawAction, IID_IXOglDrawAction);
    ASSERT_TRUE(action);
    ASSERT_EQ(action->SetRenderContext(m_pContext), S_OK);

    EXPECT_EQ(action->SetShadowPass(true), S_OK);
    glBindTexture(GL_TEXTURE_2D, pDepth->GetApiHandle());
    GLint nCompareMode = 0;
    GLint nMinFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &nCompareMode);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMinFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Both values come from the shadow pass: GL textures start without comparison, and
    // NewContextTexture set this one to GL_NEAREST. The map's own filter setting must follow as
    // well, or applying the map later would undo the change in GL.
    EXPECT_EQ(nCompareMode, GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(nMinFilter, GL_LINEAR);
    EXPECT_EQ(pDepth->GetMinFilter(), kFilterModeLinear);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Leaves the canvas while its depth texture still exists; TearDown deletes the texture
    // afterwards.
    m_pContext->SetCanvas(nullptr);
}

// Which attachments, masks and buffers each kind of canvas sets.
TEST_F(RenderContextTest, CanvasesSetAttachmentsMasksAndBuffers)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    XTextureMap* pColour = AddColourSurface("Colour");
    XTextureMap* pDepth = AddDepthSurface("Depth");
    XTextureMap* pDepthStencil = AddDepthSurface("DepthStencil", kImageFormat_D24S8);
    ASSERT_TRUE(pColour && pDepth && pDepthStencil);
    ASSERT_EQ(m_pContext->CreateCanvas("Both", "Colour", false, "Depth", false), S_OK);
    ASSERT_EQ(m_pContext->CreateCanvas("DepthOnly", nullptr, false, "Depth", false), S_OK);
    ASSERT_EQ(m_pContext->CreateCanvas("ColourOnly", "Colour", false, nullptr, false), S_OK);
    ASSERT_EQ(m_pContext->CreateCanvas("Stencilled", "Colour", false, "DepthStencil", false), S_OK);

    // One row is the full state expected after SetCanvas. An attachment of 0 means that nothing
    // may be attached there, which also catches what the previous row's canvas left behind in the
    // shared framebuffer.
    struct CanvasCase
    {
        const char* pszCanvas;
        GLint nColour, nDepth, nStencil;
        GLboolean bColourWrite, bDepthWrite, bDepthTest;
        GLint eDrawBuffer;
    };
    const GLint nColour = static_cast<GLint>(pColour->GetApiHandle());
    const GLint nDepth = static_cast<GLint>(pDepth->GetApiHandle());
    const GLint nDepthStencil = static_cast<GLint>(pDepthStencil->GetApiHandle());
    // With "DepthOnly" there is no colour to write, so the colour mask is off and the buffers are
    // GL_NONE. With "ColourOnly" depth writes and the depth test are both off. "Stencilled"
    // expects the same texture name at the depth and the stencil attachment, because D24S8 holds
    // both.
    const std::vector<CanvasCase> cases = {
        {"Both", nColour, nDepth, 0, GL_TRUE, GL_TRUE, GL_TRUE, GL_COLOR_ATTACHMENT0_EXT},
        {"DepthOnly", 0, nDepth, 0, GL_FALSE, GL_TRUE, GL_TRUE, GL_NONE},
        {"ColourOnly", nColour, 0, 0, GL_TRUE, GL_FALSE, GL_FALSE, GL_COLOR_ATTACHMENT0_EXT},
        {"Stencilled", nColour, nDepthStencil, nDepthStencil, GL_TRUE, GL_TRUE, GL_TRUE, GL_COLOR_ATTACHMENT0_EXT},
    };
    for (const CanvasCase& test : cases) {
        SCOPED_TRACE(test.pszCanvas);
        // The depth test is switched on before each row, so that off after "ColourOnly" is
        // SetCanvas's doing, and "Stencilled" does not inherit the state of the row before it.
        glEnable(GL_DEPTH_TEST);
        XRenderCanvas* pCanvas = m_pContext->FindCanvas(test.pszCanvas);
        ASSERT_TRUE(pCanvas);
        EXPECT_EQ(m_pContext->SetCanvas(pCanvas), S_OK);
        EXPECT_EQ(m_pContext->GetCanvas(), pCanvas);
        EXPECT_EQ(ContextInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(m_pContext->GetFramebuffer()));
        EXPECT_EQ(AttachedObject(GL_COLOR_ATTACHMENT0_EXT), test.nColour);
        EXPECT_EQ(AttachedObject(GL_DEPTH_ATTACHMENT_EXT), test.nDepth);
        EXPECT_EQ(AttachedObject(GL_STENCIL_ATTACHMENT_EXT), test.nStencil);
        GLboolean aColourMask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, aColourMask);
        EXPECT_EQ(aColourMask[0], test.bColourWrite);
        GLboolean bDepthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
        EXPECT_EQ(bDepthMask, test.bDepthWrite);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), test.bDepthTest);
        EXPECT_EQ(ContextInteger(GL_DRAW_BUFFER), test.eDrawBuffer);
        // The read buffer has to follow the draw buffer: with no colour attached, a read buffer
        // still naming a colour attachment can make the framebuffer incomplete.
        EXPECT_EQ(ContextInteger(GL_READ_BUFFER), test.eDrawBuffer);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Back to the window: its framebuffer, every mask on, nothing left attached to ours.
    GLint nWindowFramebuffer = 0;
    EXPECT_EQ(m_pContext->SetCanvas(nullptr), S_OK);
    // Read after the switch and kept for the end of the test, where binding 0 must give the same
    // number.
    nWindowFramebuffer = ContextInteger(GL_FRAMEBUFFER_BINDING_EXT);
    EXPECT_NE(nWindowFramebuffer, static_cast<GLint>(m_pContext->GetFramebuffer()));
    GLboolean aColourMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, aColourMask);
    EXPECT_TRUE(aColourMask[0] && aColourMask[1] && aColourMask[2] && aColourMask[3]);
    GLboolean bDepthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
    EXPECT_TRUE(bDepthMask);
    EXPECT_EQ(m_pContext->GetCanvas(), nullptr);
    // AttachedObject asks the bound framebuffer, so the context's own one is bound again just to
    // look. The old textures must be detached by then, as a framebuffer that kept them would hold
    // on to them after their deletion.
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_pContext->GetFramebuffer());
    EXPECT_EQ(AttachedObject(GL_COLOR_ATTACHMENT0_EXT), 0);
    EXPECT_EQ(AttachedObject(GL_DEPTH_ATTACHMENT_EXT), 0);
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(ContextInteger(GL_FRAMEBUFFER_BINDING_EXT), nWindowFramebuffer);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderContextTest, ADepthMapWithoutImageIsAttachedAsDepth)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    XTextureMap* pDepth = AddDepthSurface("Loaded", kImageFormat_D24S8);
    ASSERT_TRUE(pDepth);
    ASSERT_EQ(m_pContext->CreateCanvas("Loaded", nullptr, false, "Loaded", false), S_OK);
    XRenderCanvas* pCanvas = m_pContext->FindCanvas("Loaded");
    // As a canvas read from a file leaves it: the map, without its image.
    pDepth->SetTexture(nullptr);
    // The image is what tells the context the surface's format. The canvas was made while it was
    // there; without it the map still goes to the depth attachment but not to stencil, although
    // the GL texture is D24S8. The "Stencilled" canvas, whose map has its image, gets both.
    EXPECT_EQ(m_pContext->SetCanvas(pCanvas), S_OK);
    EXPECT_EQ(AttachedObject(GL_DEPTH_ATTACHMENT_EXT), static_cast<GLint>(pDepth->GetApiHandle()));
    EXPECT_EQ(AttachedObject(GL_STENCIL_ATTACHMENT_EXT), 0);
    m_pContext->SetCanvas(nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderContextTest, AnIncompleteCanvasFailsAndStaysCurrent)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    ASSERT_EQ(m_pContext->CreateSurface("Empty", 16, 16, kImageFormat_A8R8G8B8), S_OK);
    GLuint uTexture = 0;
    glGenTextures(1, &uTexture);
    m_Textures.push_back(uTexture);
    // Binding the name once makes it a texture object, but it gets no storage. Attaching it is
    // possible, and the framebuffer is then incomplete.
    glBindTexture(GL_TEXTURE_2D, uTexture);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_pContext->FindSurface("Empty")->SetApiHandle(uTexture);
    ASSERT_EQ(m_pContext->CreateCanvas("Empty", "Empty", false, nullptr, false), S_OK);
    XRenderCanvas* pCanvas = m_pContext->FindCanvas("Empty");
    EXPECT_EQ(m_pContext->SetCanvas(pCanvas), E_FAIL);
    // Failure does not roll back: the canvas stays set, so the caller has to choose another one,
    // as done here with null.
    EXPECT_EQ(m_pContext->GetCanvas(), pCanvas);
    m_pContext->SetCanvas(nullptr);
    // Takes any error the incomplete framebuffer left behind, so that the next check of glGetError
    // does not report it.
    glGetError();
}

TEST_F(RenderContextTest, SurfacesAreFoundByTheirImageName)
{
    ASSERT_EQ(m_pContext->CreateSurface("Shadow", 256, 128, kImageFormat_D24S8), S_OK);
    ASSERT_EQ(m_pContext->CreateSurface("Scene", 64, 32, kImageFormat_A8R8G8B8), S_OK);
    // The refused duplicate has another size and format, so the 64 x 32 A8R8G8B8 read back below
    // also shows that the first surface was not altered.
    EXPECT_EQ(m_pContext->CreateSurface("Scene", 8, 8, kImageFormat_R8G8B8), E_FAIL);
    EXPECT_EQ(AsContextClass(m_pContext)->GetSurfaceCount(), 2u);

    XTextureMap* pShadow = m_pContext->FindSurface("Shadow");
    XTextureMap* pScene = m_pContext->FindSurface("Scene");
    ASSERT_TRUE(pShadow && pScene);
    // The filters differ by surface: the D24S8 one is read with nearest filtering both ways, the
    // A8R8G8B8 one with linear minification and no mipmaps.
    EXPECT_EQ(pShadow->GetMinFilter(), kFilterModeNearest);
    EXPECT_EQ(pShadow->GetMagFilter(), kFilterModeNearest);
    EXPECT_EQ(pScene->GetMinFilter(), kFilterModeLinear);
    EXPECT_EQ(pScene->GetMipFilter(), kFilterModeNone);
    EXPECT_EQ(pScene->GetAddressModeS(), kAddressModeClamp);
    EXPECT_EQ(pScene->GetAddressModeT(), kAddressModeClamp);
    EXPECT_EQ(pScene->GetTexture()->GetWidth(), 64);
    EXPECT_EQ(pScene->GetTexture()->GetHeight(), 32);
    EXPECT_EQ(pScene->GetTexture()->GetFormat(), kImageFormat_A8R8G8B8);

    // Unknown names: null, then the fallback, with which a canvas can be made.
    EXPECT_EQ(m_pContext->FindSurface("Missing"), nullptr);
    EXPECT_EQ(m_pContext->CreateCanvas("Canvas", "Missing", false, nullptr, false), E_FAIL);
    m_pContext->SetFallbackSurface(pScene);
    EXPECT_EQ(m_pContext->FindSurface("Missing"), pScene);
    EXPECT_EQ(m_pContext->CreateCanvas("Canvas", "Missing", true, nullptr, false), S_OK);
    // Unlike surfaces, a second canvas of the same name is accepted. The lookup returns the first
    // one, which shows in its colour buffer, the fallback pScene that "Missing" resolved to, and
    // in its resolve flag, true there and false in this call.
    EXPECT_EQ(m_pContext->CreateCanvas("Canvas", "Shadow", false, nullptr, false), S_OK);
    XRenderCanvas* pCanvas = m_pContext->FindCanvas("Canvas");
    ASSERT_TRUE(pCanvas);
    EXPECT_EQ(pCanvas->GetColorBuffer(), static_cast<XContainer*>(pScene)) << "the older canvas of the name";
    EXPECT_TRUE(pCanvas->GetResolveColour());

    // AddSurface replaces the map of the same image name.
    QelPtr<XTextureMap> pReplacement = NewContextContainer<XTextureMap>();
    QelPtr<XImage> pImage = NewContextContainer<XImage>();
    pImage->SetImageName("Scene");
    pReplacement->SetTexture(pImage);
    EXPECT_EQ(m_pContext->AddSurface(pReplacement), S_OK);
    EXPECT_EQ(m_pContext->FindSurface("Scene"), static_cast<XTextureMap*>(pReplacement));
    // Still 2: the replacement took the place of the old map rather than joining it. The same
    // count after the two refused maps below shows that they were not added.
    EXPECT_EQ(AsContextClass(m_pContext)->GetSurfaceCount(), 2u);

    QelAssertCapture reports;
    EXPECT_EQ(m_pContext->AddSurface(nullptr), E_INVALIDARG);
    QelPtr<XTextureMap> pNoImage = NewContextContainer<XTextureMap>();
    EXPECT_EQ(m_pContext->AddSurface(pNoImage), E_INVALIDARG);
    EXPECT_TRUE(reports.Saw("false && \"Invalid surface specified\""));
    EXPECT_TRUE(reports.Saw("false && \"Surface has no image\""));
    EXPECT_EQ(AsContextClass(m_pContext)->GetSurfaceCount(), 2u);

    EXPECT_EQ(m_pContext->ClearSurfacesAndCanvases(), S_OK);
    // The fallback was set earlier, and while it stands an unknown name finds pScene. Null here
    // therefore means that clearing drops the fallback along with the surfaces.
    EXPECT_EQ(m_pContext->FindSurface("Scene"), nullptr);
    EXPECT_EQ(m_pContext->FindCanvas("Canvas"), nullptr);
}

TEST_F(RenderContextTest, UniformProxiesAreFoundByName)
{
    QelPtr<XUniform> pUniform = NewContextContainer<XUniform>();
    QelPtr<XUniformProxy> pProxy = NewContextContainer<XUniformProxy>();
    pProxy->SetProxyName("LightTweak");
    pProxy->SetUniform(pUniform);
    // A second proxy of the same name, with the same uniform, so that the two can be told apart
    // only by their pointers. Here the newest wins, where canvases of one name keep the oldest.
    QelPtr<XUniformProxy> pSameName = NewContextContainer<XUniformProxy>();
    pSameName->SetProxyName("LightTweak");
    pSameName->SetUniform(pUniform);

    EXPECT_EQ(m_pContext->AddUniformProxy(pProxy), S_OK);
    EXPECT_EQ(m_pContext->FindUniformProxy("LightTweak"), static_cast<XUniformProxy*>(pProxy));
    EXPECT_EQ(m_pContext->AddUniformProxy(pSameName), S_OK);
    EXPECT_EQ(m_pContext->FindUniformProxy("LightTweak"), static_cast<XUniformProxy*>(pSameName));
    EXPECT_EQ(m_pContext->FindUniformProxy("Other"), nullptr);

    QelAssertCapture reports;
    EXPECT_EQ(m_pContext->AddUniformProxy(nullptr), E_INVALIDARG);
    QelPtr<XUniformProxy> pEmpty = NewContextContainer<XUniformProxy>();
    pEmpty->SetProxyName("Empty");
    EXPECT_EQ(m_pContext->AddUniformProxy(pEmpty), E_INVALIDARG);
    EXPECT_TRUE(reports.Saw("false && \"Invalid uinform specified\""));
    EXPECT_TRUE(reports.Saw("false && \"UniformProxy has no uniform\""));
    EXPECT_EQ(m_pContext->FindUniformProxy("Empty"), nullptr);

    // The fallback proxy is made once and takes each uniform given.
    QelPtr<XUniform> pOther = NewContextContainer<XUniform>();
    // Until now "Other" found nothing; from here on an unknown name gives the fallback proxy.
    // Setting another uniform keeps the proxy object, so pointers already handed out stay good and
    // see the new uniform.
    EXPECT_EQ(m_pContext->SetFallbackUniform(pUniform), S_OK);
    XUniformProxy* pFallback = m_pContext->FindUniformProxy("Other");
    ASSERT_TRUE(pFallback);
    EXPECT_STREQ(pFallback->GetProxyName().CStr(), "FallbackProxy");
    EXPECT_STREQ(pFallback->GetName().CStr(), "FallbackProxy");
    EXPECT_EQ(m_pContext->SetFallbackUniform(pOther), S_OK);
    EXPECT_EQ(m_pContext->FindUniformProxy("Other"), pFallback);
    EXPECT_EQ(pFallback->GetUniform(), static_cast<XUniform*>(pOther));

    // pProxy is no longer what the lookup returns and pEmpty was refused, yet both must be marked:
    // MarkUniformProxiesModified reaches proxies because they exist, not because they are
    // registered with this context.
    for (XUniformProxy* pLive : {static_cast<XUniformProxy*>(pProxy), pFallback, static_cast<XUniformProxy*>(pEmpty)})
        pLive->ClearChanged();
    EXPECT_EQ(m_pContext->MarkUniformProxiesModified(), S_OK);
    for (XUniformProxy* pLive : {static_cast<XUniformProxy*>(pProxy), pFallback, static_cast<XUniformProxy*>(pEmpty)})
        EXPECT_TRUE(pLive->IsChanged());

    EXPECT_EQ(m_pContext->ClearUniformProxies(), S_OK);
    // As with surfaces, null for a name that had a proxy also means that the fallback is gone,
    // since it would otherwise be the answer.
    EXPECT_EQ(m_pContext->FindUniformProxy("LightTweak"), nullptr);
}

TEST_F(RenderContextTest, ViewportAndMatrices)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    EXPECT_EQ(m_pContext->SetViewport(1, 2, 30, 40), S_OK);
    int32_t x = 0, nHeight = 0;
    // Outputs the caller does not want may be null; only x and the height are asked for here.
    EXPECT_EQ(m_pContext->GetViewport(&x, nullptr, nullptr, &nHeight), S_OK);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(nHeight, 40);
    GLint aViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, aViewport);
    EXPECT_EQ(aViewport[2], 30);

    float aMatrix[16] = {};
    // Elements 1 to 16, so that each is different and index 15 reads back as 16. It becomes 99
    // before the view matrix is set, which keeps the two matrices apart.
    for (int i = 0; i < 16; ++i) aMatrix[i] = static_cast<float>(i + 1);
    float aRead[16] = {};
    m_pContext->SetProjectionMatrix(aMatrix);
    // Setting the projection has to switch the matrix mode for a moment; leaving it there would
    // send later modelview calls into the projection.
    EXPECT_EQ(ContextInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(m_pContext->GetProjectionMatrix(aRead)[15], 16.0f);
    aMatrix[15] = 99.0f;
    m_pContext->SetViewMatrix(aMatrix);
    EXPECT_EQ(m_pContext->GetViewMatrix(aRead)[15], 99.0f);
    const float aColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    m_pContext->SetClearColour(aColour);
    float aReadColour[4] = {};
    EXPECT_EQ(m_pContext->GetClearColour(aReadColour)[2], 0.75f);
    m_pContext->SetClearStencil(3);
    EXPECT_EQ(m_pContext->GetClearStencil(), 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The last release runs the resource manager's ReleaseAll with this context current, even when
// another one is, deletes the GL context and then the Cg context, with no GL call.
TEST_F(RenderContextTest, TheLastReleaseEndsInOrder)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    {
        IXUnknown* pAnswer = nullptr;
        EXPECT_EQ(m_pContext->QueryInterface(IID_IXRenderContext, reinterpret_cast<void**>(&pAnswer)), E_NOINTERFACE);
        EXPECT_EQ(m_pContext->QueryInterface(IID_IXOglRenderContext, reinterpret_cast<void**>(&pAnswer)), S_OK);
        // The successful query added a reference. Without giving it back, clearing m_pContext
        // further down would not be the last release and the context would live on.
        pAnswer->Release();
    }
    QelPtr<XUniform> pOwner = NewContextContainer<XUniform>();
    uint32_t uHandle = 0;
    ASSERT_EQ(m_pContext->CompileProgramText(pOwner, CG_GL_FRAGMENT,
                                             "#version 330 compatibility\nvoid main(){ gl_FragColor = vec4(0); }\n", 0,
                                             &uHandle),
              S_OK);
    const OglTest::SharedGl& shared = OglTest::MakeSharedGlCurrent();
    GLuint uSharedFramebuffer = 0;
    // Framebuffer names belong to one GL context, so this one may well have the same number as the
    // framebuffer of m_pContext. If the release deleted its framebuffer while the shared context
    // was current, it would hit this one instead. Binding it once makes it a real object that can
    // be checked.
    port::gl::g_ext.glGenFramebuffersEXT(1, &uSharedFramebuffer);
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, uSharedFramebuffer);
    port::gl::g_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    port::cg::CallLog::Reset();
    // The last release, made while the shared context is current. The context has to make itself
    // current first, or its programs would be deleted in the wrong GL context.
    m_pContext = nullptr;
    EXPECT_FALSE(IsLiveContextProgram(uHandle)) << "destroyed by ReleaseAll";
    EXPECT_GT(port::cg::CallLog::Count("glDeleteProgram"), 0u) << "while its context was current";
    EXPECT_EQ(g_pApiState, nullptr);
    EXPECT_EQ(port::wglGetCurrentContext(), nullptr);

    // The context that was current keeps its own framebuffer of whatever name.
    port::wglMakeCurrent(shared.hDC, shared.hContext);
    EXPECT_TRUE(port::gl::g_ext.glIsFramebufferEXT(uSharedFramebuffer));
    port::gl::g_ext.glDeleteFramebuffersEXT(1, &uSharedFramebuffer);
}

// ---- Programmable-shader programs and the bindings drawing caches --------------------------------

template <class T>
QelPtr<T> NewProgram(const char* pszText)
{
    // Only stores the text. Nothing is compiled here, so it needs no GL context; CompileProgram or
    // the test does the rest.
    QelPtr<T> pProgram = NewContextContainer<T>();
    pProgram->SetShaderProg(pszText);
    return pProgram;
}

// Each text writes an output that exists only in its own stage, gl_FragColor or gl_Position, so
// compiling one for the other stage is certain to fail.
constexpr const char* kFragmentText = "#version 330 compatibility\nvoid main(){ gl_FragColor = vec4(1); }\n";
constexpr const char* kVertexText = "#version 330 compatibility\nvoid main(){ gl_Position = vec4(0); }\n";

// Each kind compiles for its stage; a skinned program's bone count sizes its matrices (the text
// reads matrix 23, so 24 compile and 23 do not).
TEST_F(RenderContextTest, ProgramsCompileByTheirKind)
{
    ASSERT_EQ(m_pContext->Initialize(m_pWindow), S_OK);
    const struct
    {
        const char* name;
        QelPtr<XPsProg> program;
        HRESULT hrExpected;
    } cases[] = {
        {"fragment", QelPtr<XPsProg>(NewProgram<XPsFragProg>(kFragmentText)), S_OK},
        {"vertex", QelPtr<XPsProg>(NewProgram<XPsVertProg>(kVertexText)), S_OK},
        {"fragment text as a vertex program", QelPtr<XPsProg>(NewProgram<XPsVertProg>(kFragmentText)), E_FAIL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_pContext->CompileProgram(c.program), c.hrExpected) << c.name;
        // The compiled flag and the changed mark are opposites after a compile: success sets the
        // one and clears the other, and failure leaves the program marked so that it is tried
        // again. The handle is set either way, so it does not tell whether the program is usable.
        EXPECT_EQ(c.program->IsCompiled(), c.hrExpected == S_OK) << c.name;
        EXPECT_EQ(c.program->IsChanged(), c.hrExpected != S_OK) << c.name;
        EXPECT_NE(c.program->GetApiHandle(), 0u) << c.name;
    }

    QelPtr<XPsSkinnedVertProg> skinned = NewProgram<XPsSkinnedVertProg>(kSkinnedVertexText);
    skinned->SetBoneCount(23);
    EXPECT_EQ(m_pContext->CompileProgram(skinned), E_FAIL);
    // The same program object is tried again after its failure with 23 bones, so the new count
    // must reach the compiler and the earlier failure must not stick.
    skinned->SetBoneCount(24);
    EXPECT_EQ(m_pContext->CompileProgram(skinned), S_OK);
    EXPECT_TRUE(skinned->IsCompiled());
    EXPECT_FALSE(skinned->IsChanged());

    // References and carried kinds are not compiled.
    for (QelPtr<XPsProg> other : {QelPtr<XPsProg>(NewContextContainer<XPsProgReference>()),
                                  QelPtr<XPsProg>(NewContextContainer<XPsPreCompiledFragProg>())}) {
        // One capture per program, so a report from the first cannot satisfy the check for the
        // second.
        QelAssertCapture capture;
        EXPECT_EQ(m_pContext->CompileProgram(other), E_FAIL);
        EXPECT_TRUE(capture.Saw("!\"Unknown XPSProg type!\""));
        EXPECT_EQ(other->GetApiHandle(), 0u);
        EXPECT_TRUE(other->IsChanged());
    }
    EXPECT_EQ(m_pContext->CompileProgram(nullptr), E_INVALIDARG);

    // Whatever releases the programs leaves them to be compiled again.
    auto* pManager = static_cast<XOglApiResourceManager*>(Qelmo::Get()->GetInstance(CLSID_XOglApiResourceManager));
    ASSERT_TRUE(pManager);
    EXPECT_EQ(pManager->OnContextChange(false), S_OK);
    // One plain and one skinned program, both compiled above. Resetting handle, flag and mark
    // together matters: a program that kept only its mark would still offer a handle whose program
    // is gone.
    for (XPsProg* pProgram : {static_cast<XPsProg*>(cases[0].program), static_cast<XPsProg*>(skinned)}) {
        EXPECT_EQ(pProgram->GetApiHandle(), 0u);
        EXPECT_FALSE(pProgram->IsCompiled());
        EXPECT_TRUE(pProgram->IsChanged());
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A shading-language program's handle goes with its record, and only while the program holds it.
TEST_F(RenderContextTest, AnOwnerForgetsOnlyTheProgramThatGoes)
{
    QelPtr<XSlFragProg> program = NewContextContainer<XSlFragProg>();
    QelPtr<XPsFragProg> psProgram = NewContextContainer<XPsFragProg>();
    const CGcontext context = cgCreateContext();
    // With lazy compilation cgCreateProgram only makes the program objects, so the test can use
    // two real handles without initialising the context.
    cgSetAutoCompile(context, CG_COMPILE_LAZY);
    const CGprogram first = cgCreateProgram(context, CG_SOURCE, kFragmentText, CG_PROFILE_GLSLF, "main", nullptr);
    const CGprogram second = cgCreateProgram(context, CG_SOURCE, kFragmentText, CG_PROFILE_GLSLF, "main", nullptr);
    program->SetApiHandle(first);
    ASSERT_EQ(m_pContext->AddSlProgramHandle(program, first), S_OK);
    EXPECT_EQ(m_pContext->RemoveSlProgramHandle(program), S_OK);
    EXPECT_EQ(program->GetApiHandle(), 0u);

    // A newer program is taken before the old record goes.
    psProgram->SetApiHandle(first);
    psProgram->SetCompiled(true);
    ASSERT_EQ(m_pContext->AddPsProgramHandle(psProgram, first), S_OK);
    // The order in which a recompile works: the owner already holds the second handle when the
    // record of the first is replaced. The removal compares the two and finds a different handle,
    // so it must leave the owner's handle and its compiled flag alone.
    psProgram->SetApiHandle(second);
    ASSERT_EQ(m_pContext->AddPsProgramHandle(psProgram, second), S_OK);
    EXPECT_EQ(psProgram->GetApiHandle(), second);
    EXPECT_TRUE(psProgram->IsCompiled());
    // Now the record and the owner hold the same handle, so removing the record clears the handle
    // and the flag.
    EXPECT_EQ(m_pContext->RemovePsProgramHandle(psProgram), S_OK);
    EXPECT_EQ(psProgram->GetApiHandle(), 0u);
    EXPECT_FALSE(psProgram->IsCompiled());
    cgDestroyContext(context);
}

TEST_F(RenderContextTest, BindingsAndMarksReachEveryLiveObjectOfTheKinds)
{
    QelPtr<XPsShaderInstance> instance = NewContextContainer<XPsShaderInstance>();
    QelPtr<XUniformInstance> uniform = NewContextContainer<XUniformInstance>();
    instance->AppendUniform(uniform);
    // The plain, skinned and multi shape are separate classes, so a reset that looked only for
    // plain shapes would miss the other two.
    QelPtr<XPsShape> shapes[] = {NewContextContainer<XPsShape>(), QelPtr<XPsShape>(NewContextContainer<XPsSkinShape>()),
                                 QelPtr<XPsShape>(NewContextContainer<XPsMultiShape>())};
    for (XPsShape* pShape : shapes) {
        pShape->SetShader(instance);
        pShape->SetGeometryParameterHandlesValid(true);
        pShape->SetTextureParameterHandlesValid(true);
    }
    QelPtr<XPsGeoBatch> batch = NewContextContainer<XPsGeoBatch>();
    QelPtr<XUniformInstance> batchUniform = NewContextContainer<XUniformInstance>();
    batch->AppendUniform(batchUniform);
    QelPtr<XPsProxyTexture> proxy = NewContextContainer<XPsProxyTexture>();
    QelPtr<XPsProg> programs[] = {QelPtr<XPsProg>(NewContextContainer<XPsVertProg>()),
                                  QelPtr<XPsProg>(NewContextContainer<XPsSkinnedVertProg>()),
                                  QelPtr<XPsProg>(NewContextContainer<XPsFragProg>())};
    QelPtr<XPsGeoProg> carried = NewContextContainer<XPsGeoProg>();
    // Puts every object into the state that a call is meant to change: non-zero handles and no
    // changed marks. It runs before each step so that a result cannot be left over from the one
    // before. The values 3, 4 and 5 are arbitrary and only need to be non-zero and different.
    const auto settle = [&] {
        uniform->SetParameterHandle(3);
        batchUniform->SetParameterHandle(4);
        batch->SetApiHandle(5);
        proxy->ClearChanged();
        carried->ClearChanged();
        for (XPsProg* pProgram : programs) pProgram->ClearChanged();
    };

    settle();
    EXPECT_EQ(m_pContext->ResetShapeBindings(), S_OK);
    for (XPsShape* pShape : shapes) {
        EXPECT_FALSE(pShape->AreGeometryParameterHandlesValid()) << pShape->GetClass()->GetName();
        EXPECT_FALSE(pShape->AreTextureParameterHandlesValid()) << pShape->GetClass()->GetName();
    }
    EXPECT_EQ(uniform->GetParameterHandle(), 0u);
    EXPECT_EQ(batchUniform->GetParameterHandle(), 0u);
    EXPECT_EQ(batch->GetApiHandle(), 0u);
    // Each call has its own reach: resetting bindings must not mark proxy textures, just as
    // marking programs further down must leave the uniform's handle at 3.
    EXPECT_FALSE(proxy->IsChanged());

    settle();
    EXPECT_EQ(m_pContext->MarkProgramsModified(), S_OK);
    for (XPsProg* pProgram : programs) EXPECT_TRUE(pProgram->IsChanged()) << pProgram->GetClass()->GetName();
    EXPECT_FALSE(carried->IsChanged()) << "only programs the context compiles";
    EXPECT_EQ(uniform->GetParameterHandle(), 3u);

    settle();
    EXPECT_EQ(m_pContext->MarkProxyTexturesModified(), S_OK);
    EXPECT_TRUE(proxy->IsChanged());

    // The context's end does both, without GL.
    settle();
    // The context was not initialised in this test, so its end has to get through this work with
    // no GL context to make current.
    m_pContext = nullptr;
    EXPECT_TRUE(proxy->IsChanged());
    EXPECT_EQ(uniform->GetParameterHandle(), 0u);
    EXPECT_EQ(batch->GetApiHandle(), 0u);
}

}  // namespace
