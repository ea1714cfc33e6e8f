// The Cg stand-in on llvmpipe: lifetime without GL, compiling, names, binding, values, samplers,
// vertex streams and the flat-colour alias. Every case leaves no GL error behind.
#include "CgTestGl.h"

#include "port/cg/CgCallLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

using namespace CgTest;
using port::cg::CallLog;

// Location 0 also receives glVertex input in the compatibility profile, so this one program serves
// both immediate-mode draws and the vertex-array cases. Positions pass through as clip
// coordinates, and a fixed-function fragment stage shows the green it writes.
const std::string kPassVertex = Glsl(
    "layout(location = 0) in vec4 INvert_position;\n"
    "void main(){ gl_Position = INvert_position; gl_FrontColor = vec4(0,1,0,1); }\n");

// The colour argument is a GLSL expression, not a value. The newline put after the declarations
// matters when they end in a preprocessor line such as #endif, which would otherwise swallow the
// start of main.
std::string FragmentOf(const std::string& declarations, const std::string& colour)
{
    return Glsl(declarations + "\nvoid main(){ gl_FragColor = " + colour + "; }\n");
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int nTolerance = 1)
{
    // The tolerance applies to each channel separately. One step absorbs rounding: 0.5 scales to
    // 127.5, which may read back as 127 or 128.
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > nTolerance)
            return ::testing::AssertionFailure() << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ", " << actual[3] << ") expected (" << expected[0] << ", "
                                                 << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
    return ::testing::AssertionSuccess();
}

// Gives each case a current GL context, a fresh Cg context, identity matrices and a black window.
// It also records the two texture-unit selectors, which TearDown compares to prove that the
// runtime restores what it touches.
class CgRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here ends SetUp and skips the test body. Making the context current each time
        // matters because a case may have released it or switched to another.
        ASSERT_NE(MakeTestGlCurrent().hContext, nullptr);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_nActiveTexture);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &m_nClientActiveTexture);
        m_context = cgCreateContext();
        // With manual compiling, cgCreateProgram only stores the text until cgCompileProgram runs,
        // which leaves a gap in which a case can set array sizes.
        cgSetAutoCompile(m_context, CG_COMPILE_MANUAL);
        // The projection and modelview matrices outlive a test, and the matrix case changes both,
        // so they are reset here. GL_MODELVIEW is left as the current mode.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ClearTo(0, 0, 0);
    }

    void TearDown() override
    {
        // The unbinding below needs a current context, and a case may have ended with none.
        MakeTestGlCurrent();
        cgGLUnbindProgram(CG_PROFILE_GLSLV);
        cgGLUnbindProgram(CG_PROFILE_GLSLF);
        cgGLDisableProfile(CG_PROFILE_GLSLV);
        cgGLDisableProfile(CG_PROFILE_GLSLF);
        cgDestroyContext(m_context);
        glBindProgramPipeline(0);
        GLint nActive = 0;
        GLint nClientActive = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &nActive);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &nClientActive);
        // The expected units are members rather than constants so that a case which selects other
        // units on purpose can update them to match.
        EXPECT_EQ(nActive, m_nActiveTexture) << "the runtime moved the active texture unit";
        EXPECT_EQ(nClientActive, m_nClientActiveTexture) << "the runtime moved the client texture unit";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Reading the Cg error also clears it, so an error provoked by one case is not seen by the
        // next.
        cgGetError();
    }

    // Reports a listing as a non-fatal failure and still returns the handle, so a program that
    // failed to compile can come back non-zero. Cases that expect a compile error call
    // cgCreateProgram and cgCompileProgram themselves. A non-null ppszArgs must end with a null
    // pointer.
    CGprogram Compile(const std::string& text, CGprofile profile, const char** ppszArgs = nullptr)
    {
        const CGprogram program = cgCreateProgram(m_context, CG_SOURCE, text.c_str(), profile, "main", ppszArgs);
        if (program) cgCompileProgram(program);
        if (const char* pszListing = cgGetLastListing(m_context)) ADD_FAILURE() << pszListing;
        return program;
    }

    // Binds and enables the program in its stage.
    static void Use(CGprogram program, CGprofile profile)
    {
        cgGLBindProgram(program);
        cgGLEnableProfile(profile);
    }

    CGcontext m_context = 0;
    GLint m_nActiveTexture = 0;
    GLint m_nClientActiveTexture = 0;
};

TEST_F(CgRuntimeTest, ContextsAndProgramsNeedNoGlUntilTheyCompile)
{
    // No GL context is current from here on, so a GL call made by the create, lookup or destroy
    // steps would have nothing to act on. The call log proves that none is made.
    port::wglMakeCurrent(nullptr, nullptr);
    CallLog::Reset();
    const CGcontext context = cgCreateContext();
    cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_VERTEX), CG_PROFILE_GLSLV);
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_FRAGMENT), CG_PROFILE_GLSLF);
    const CGprogram program = cgCreateProgram(context, CG_SOURCE, kPassVertex.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
    EXPECT_NE(program, 0u);
    EXPECT_NE(cgGetNamedParameter(program, "skinMatrixs"), 0u) << "an uncompiled program answers pending ids";
    cgDestroyContext(context);
    EXPECT_EQ(CallLog::GlCalls(), 0u);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

TEST_F(CgRuntimeTest, DestroyingAContextAfterItsGlContextIsGoneCallsNoGl)
{
    const TestGl& gl = MakeTestGlCurrent();
    // GL object names belong to the context that made them. The program is therefore created under
    // a second GL context, which is deleted before the Cg context that holds the program.
    port::HGLRC hOther = port::wglCreateContext(gl.hDC);
    ASSERT_TRUE(port::wglMakeCurrent(gl.hDC, hOther));
    const CGcontext context = cgCreateContext();
    const CGprogram program = cgCreateProgram(context, CG_SOURCE, kPassVertex.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
    ASSERT_NE(program, 0u) << cgGetLastListing(context);
    const CGparameter position = cgGetNamedParameter(program, "INvert.position");
    ASSERT_NE(position, 0u);
    port::wglDeleteContext(hOther);
    // Another GL context is current again when the Cg context is destroyed. A delete call issued
    // now would reach this context, where the same object name could belong to something else, so
    // the expected number of GL calls is zero.
    MakeTestGlCurrent();

    CallLog::Reset();
    cgDestroyContext(context);
    EXPECT_EQ(CallLog::GlCalls(), 0u);
    // A stale handle is treated differently from handle 0: it raises an error, while 0 is ignored
    // silently. Neither reaches GL.
    cgGLEnableClientState(position);
    EXPECT_EQ(cgGetError(), CG_INVALID_PARAM_HANDLE_ERROR) << "a destroyed program's parameters are refused";
    EXPECT_EQ(CallLog::GlCalls(), 0u);
}

TEST_F(CgRuntimeTest, IdsAreNeverZeroNeverAllOnesAndNeverRepeat)
{
    // One set holds the context, program and parameter ids together, so an id shared between two
    // kinds counts as a repeat too. With 10,000 rounds of three ids, the set must end up with
    // 30,000 entries.
    std::set<uint32_t> ids;
    size_t nIds = 0;
    for (int i = 0; i < 10000; ++i) {
        const CGcontext context = cgCreateContext();
        // Lazy mode keeps the loop free of compiles at creation. The name looked up below is not
        // declared in kPassVertex, yet it must get a non-zero id, because the program has not been
        // compiled and the name cannot be checked yet.
        cgSetAutoCompile(context, CG_COMPILE_LAZY);
        const CGprogram program = cgCreateProgram(context, CG_SOURCE, kPassVertex.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
        const CGparameter parameter = cgGetNamedParameter(program, "A");
        for (uint32_t id : {context, program, parameter}) {
            ASSERT_NE(id, 0u);
            ASSERT_NE(id, 0xFFFFFFFFu);
            ids.insert(id);
            ++nIds;
        }
        // Destroying the objects in every round gives the runtime the chance to hand out a
        // released id again, which the final count would reveal.
        cgDestroyProgram(program);
        cgDestroyContext(context);
    }
    EXPECT_EQ(ids.size(), nIds);
}

TEST_F(CgRuntimeTest, HandleZeroIsQuietlyIgnoredByEverySetter)
{
    const float afValues[16] = {};
    int iData = 0;
    CallLog::Reset();
    cgSetParameter3f(0, 1, 2, 3);
    cgSetParameterValuefc(0, 16, afValues);
    cgSetMatrixParameterfc(0, afValues);
    cgGLSetParameter1f(0, 1);
    cgGLSetParameter2fv(0, afValues);
    cgGLSetParameter3fv(0, afValues);
    cgGLSetParameter4fv(0, afValues);
    cgGLSetMatrixParameterfc(0, afValues);
    cgGLSetStateMatrixParameter(0, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
    cgGLSetParameterPointer(0, 1, GL_FLOAT, 0, &iData);
    cgGLEnableClientState(0);
    cgGLDisableClientState(0);
    cgGLSetTextureParameter(0, 1);
    cgGLEnableTextureParameter(0);
    cgGLDisableTextureParameter(0);
    // This getter has to return something, so it answers GL_INVALID_OPERATION as its value, but
    // for handle 0 it records no Cg error.
    EXPECT_EQ(cgGLGetTextureEnum(0), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    EXPECT_EQ(CallLog::GlCalls(), 0u);
}

TEST_F(CgRuntimeTest, CompilingAnswersANullListingOrOneThatNamesTheOriginalLine)
{
    const CGprogram good = Compile(kPassVertex, CG_PROFILE_GLSLV);
    EXPECT_NE(good, 0u);
    EXPECT_TRUE(cgIsProgramCompiled(good));
    EXPECT_EQ(cgGetLastListing(m_context), nullptr);

    const std::string bad = "// a comment\n\n#version 330 compatibility\nvoid main(){\n  gl_Position = nonsense;\n}\n";
    const CGprogram program = cgCreateProgram(m_context, CG_SOURCE, bad.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
    ASSERT_NE(program, 0u);
    CallLog::Reset();
    cgCompileProgram(program);
    EXPECT_FALSE(cgIsProgramCompiled(program));
    ASSERT_NE(cgGetLastListing(m_context), nullptr);
    // The listing is copied because the pointer belongs to the runtime and the second compile
    // below may replace what it points to.
    const std::string listing = cgGetLastListing(m_context);
    EXPECT_NE(listing.find("vertex program \"vs\""), std::string::npos) << listing;
    EXPECT_NE(listing.find("0:5("), std::string::npos) << listing;
    EXPECT_EQ(CallLog::Count("glCreateProgram"), 0u) << "a failed compile leaves no GL object";

    // The same failing text again is answered from the failure cache.
    const CGprogram again = cgCreateProgram(m_context, CG_SOURCE, bad.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
    cgCompileProgram(again);
    // The log was last reset before the first compile, so a count of 1 covers both attempts: the
    // second one never reached the GL compiler, yet it must still answer the same listing.
    EXPECT_EQ(CallLog::Count("glCompileShader"), 1u);
    ASSERT_NE(cgGetLastListing(m_context), nullptr);
    EXPECT_EQ(cgGetLastListing(m_context), listing);
    cgGetError();
}

TEST_F(CgRuntimeTest, BadArgumentsAnswerNoProgramAndAListing)
{
    // Each row spoils one argument and keeps the others valid, so the listing and the error code
    // can be traced to that argument.
    struct Case
    {
        const char* pszText;
        CGprofile profile;
        const char* pszEntry;
        const char* pszListing;
        CGerror eError;
    };
    const Case cases[] = {
        {kPassVertex.c_str(), CG_PROFILE_UNKNOWN, "vs", "port/cg: the profile is neither vertex nor fragment", CG_INVALID_PROFILE_ERROR},
        {kPassVertex.c_str(), CG_PROFILE_GLSLV, nullptr, "port/cg: no entry point", CG_INVALID_PARAMETER_ERROR},
        {nullptr, CG_PROFILE_GLSLV, "vs", "port/cg: no program text", CG_INVALID_PARAMETER_ERROR},
        {"void main(){}", CG_PROFILE_GLSLV, "vs", "port/cg: program text must be GLSL (#version …)", CG_COMPILER_ERROR},
    };
    // Immediate mode makes cgCreateProgram responsible for compiling as well, so it must answer 0
    // itself instead of a handle that fails later.
    cgSetAutoCompile(m_context, CG_COMPILE_IMMEDIATE);
    for (const Case& c : cases) {
        EXPECT_EQ(cgCreateProgram(m_context, CG_SOURCE, c.pszText, c.profile, c.pszEntry, nullptr), 0u);
        ASSERT_NE(cgGetLastListing(m_context), nullptr);
        EXPECT_STREQ(cgGetLastListing(m_context), c.pszListing);
        EXPECT_EQ(cgGetError(), c.eError) << c.pszListing;
    }
    // The offset turns a live id into one that names no context. There is no context to hold a
    // listing in this case, so only the error code is checked.
    EXPECT_EQ(cgCreateProgram(m_context + 1000000, CG_SOURCE, kPassVertex.c_str(), CG_PROFILE_GLSLV, "vs", nullptr), 0u);
    EXPECT_EQ(cgGetError(), CG_INVALID_CONTEXT_HANDLE_ERROR);
}

TEST_F(CgRuntimeTest, DefinesReachTheProgram)
{
    // The colour is green only if every condition holds; one lost define selects the red branch,
    // and the pixel would read (255, 0, 0, 255).
    const std::string fragment = FragmentOf(
        "#if SHADOW_QUALITY == 3 && defined(_ATI) && defined(FOO) && LEVEL == 2\n"
        "const vec4 kColour = vec4(0,1,0,1);\n#else\nconst vec4 kColour = vec4(1,0,0,1);\n#endif",
        "kColour");
    // Covers a define with a value, defines without one, and an option that is not a define and
    // must do no harm. LEVEL is given twice and the later value has to win, since the shader tests
    // for 2.
    const char* args[] = {"-DSHADOW_QUALITY=3", "-D_ATI", "-O3", "-DFOO", "-DLEVEL=1", "-DLEVEL=2", nullptr};
    const CGprogram program = Compile(fragment, CG_PROFILE_GLSLF, args);
    ASSERT_NE(program, 0u);
    Use(program, CG_PROFILE_GLSLF);
    DrawFullWindowQuad();
    EXPECT_TRUE(Near(ReadPixel(32, 24), {0, 255, 0, 255}));
}

TEST_F(CgRuntimeTest, SkinMatricesAreSizedBeforeTheCompileAndMoveAVertex)
{
    const std::string vertex = Glsl(
        "uniform mat4x3 skinMatrixs[QEL_ARRAY_SIZE_skinMatrixs];\n"
        "layout(location = 0) in vec4 INvert_position;\n"
        "void main(){ gl_Position = vec4(skinMatrixs[23] * INvert_position, 1.0); gl_FrontColor = vec4(0,1,0,1); }\n");
    // QEL_ARRAY_SIZE_skinMatrixs gets its value from cgSetArraySize. Without that call the name
    // stays undefined and the compile has to fail.
    const CGprogram unsized = cgCreateProgram(m_context, CG_SOURCE, vertex.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
    cgCompileProgram(unsized);
    EXPECT_FALSE(cgIsProgramCompiled(unsized)) << "the array has no size";
    cgGetError();

    const CGprogram program = cgCreateProgram(m_context, CG_SOURCE, vertex.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
    // The handle is taken before the compile and has to stay valid after it, because the size can
    // only be set through a handle and callers go on using the same one to upload values.
    const CGparameter pending = cgGetNamedParameter(program, "skinMatrixs");
    ASSERT_NE(pending, 0u);
    cgSetArraySize(pending, 24);
    cgCompileProgram(program);
    ASSERT_TRUE(cgIsProgramCompiled(program)) << cgGetLastListing(m_context);
    EXPECT_EQ(cgGetNamedParameter(program, "skinMatrixs"), pending);

    // Engine bones are 4 x 3 matrices for row vectors: bone 23 moves by (0.5, -0.5).
    std::vector<float> bones(24 * 12, 0.0f);
    // Read in memory order, these are four groups of three floats, which is how GLSL lays out the
    // columns of a mat4x3. The last group is the translation, so no transpose is needed.
    const float kBone23[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, -0.5f, 0};
    std::memcpy(&bones[23 * 12], kBone23, sizeof kBone23);
    // The vector holds 24 * 12 = 288 floats but the call announces 300. The setter must stop at
    // the declared array size, or it would read 12 floats past the end of the buffer.
    cgSetParameterValuefc(pending, static_cast<int>(bones.size()) + 12, bones.data());  // clamped to 24 bones
    Use(program, CG_PROFILE_GLSLV);
    DrawPoint(0, 0);
    // The origin moves to (0.5, -0.5), which in the 64 x 48 window is x = 1.5 / 2 * 64 = 48 and y
    // = 0.5 / 2 * 48 = 12. The centre pixel checked next must stay black, which shows that the
    // point moved.
    EXPECT_TRUE(Near(ReadPixel(48, 12), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(32, 24), {0, 0, 0, 255}));
}

TEST_F(CgRuntimeTest, NamesResolveAsTheProgramUsesThem)
{
    const std::string vertex = Glsl(
        "struct Light { vec4 diffuseColour, specColour, position; vec3 spotDirection, halfDirection;\n"
        "  float constantExponent, linearExponent, quadraticExponent, spotExponent, spotCosCutoff, doShadow; };\n"
        "uniform Light Lights[4];\n"
        "uniform vec4 LightTweak[2];\n"
        "uniform mat4x3 skinMatrixs[QEL_ARRAY_SIZE_skinMatrixs];\n"
        "uniform vec4 Unused;\n"
        "layout(location = 0) in vec4 INvert_position;\n"
        "void main(){ gl_Position = vec4(skinMatrixs[1] * INvert_position, 1.0);\n"
        "  gl_FrontColor = Lights[2].diffuseColour + LightTweak[1]; }\n");
    const CGprogram program = cgCreateProgram(m_context, CG_SOURCE, vertex.c_str(), CG_PROFILE_GLSLV, "vs", nullptr);
    // Two bones are the minimum here, because main reads skinMatrixs[1].
    cgSetArraySize(cgGetNamedParameter(program, "skinMatrixs"), 2);
    cgCompileProgram(program);
    ASSERT_TRUE(cgIsProgramCompiled(program)) << cgGetLastListing(m_context);

    // Covers the forms of a name: a dotted vertex input that GLSL spells with an underscore, a
    // struct member inside an array, a single array element, and an array with and without its
    // [0]. Asking twice must give the same handle.
    for (const char* pszName : {"INvert.position", "Lights[2].diffuseColour", "LightTweak[1]", "skinMatrixs", "skinMatrixs[0]"}) {
        const CGparameter parameter = cgGetNamedParameter(program, pszName);
        EXPECT_NE(parameter, 0u) << pszName;
        EXPECT_EQ(cgGetNamedParameter(program, pszName), parameter) << pszName;
        EXPECT_TRUE(cgIsParameterReferenced(parameter)) << pszName;
        EXPECT_TRUE(cgIsParameterUsed(parameter, program)) << pszName;
        // A parameter counts as used only by its own program, so a program id that names nothing
        // answers false.
        EXPECT_FALSE(cgIsParameterUsed(parameter, program + 1000000)) << pszName;
    }
    // The first name is declared but never read, so it is not active in the linked program; the
    // other two are not declared at all. After a compile all three answer 0, unlike the pending
    // ids given before it, and none of them raises an error.
    for (const char* pszName : {"Unused", "Nothing", "INvert.normal"}) EXPECT_EQ(cgGetNamedParameter(program, pszName), 0u) << pszName;
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

TEST_F(CgRuntimeTest, EachStageRunsItsProgramOnlyWhileItsProfileIsEnabled)
{
    const CGprogram vertex = Compile(kPassVertex, CG_PROFILE_GLSLV);
    const CGprogram fragment = Compile(FragmentOf("uniform vec4 Colour;", "Colour"), CG_PROFILE_GLSLF);
    const float kBlue[4] = {0, 0, 1, 1};
    // The value is set before the program is bound, so setters must not depend on the current
    // binding.
    cgGLSetParameter4fv(cgGetNamedParameter(fragment, "Colour"), kBlue);

    Use(vertex, CG_PROFILE_GLSLV);
    Use(fragment, CG_PROFILE_GLSLF);
    DrawFullWindowQuad();
    EXPECT_TRUE(Near(ReadPixel(32, 24), {0, 0, 255, 255})) << "the pair draws";

    // Only the profile is switched off and the program stays bound. Enabling the profile again
    // below must bring it back without another bind.
    cgGLDisableProfile(CG_PROFILE_GLSLF);
    DrawFullWindowQuad();
    EXPECT_TRUE(Near(ReadPixel(32, 24), {0, 255, 0, 255})) << "fixed-function fragments show gl_FrontColor";

    cgGLEnableProfile(CG_PROFILE_GLSLF);
    cgGLDisableProfile(CG_PROFILE_GLSLV);
    ClearTo(0, 0, 0);
    // White is a colour that neither program produces, so blue in the result can only come from
    // the fragment program and not from a fixed-function fragment stage.
    glColor4f(1, 1, 1, 1);
    DrawFullWindowQuad();
    EXPECT_TRUE(Near(ReadPixel(32, 24), {0, 0, 255, 255})) << "immediate mode feeds the fragment program";

    // Another vertex program with the same fragment program: its uniform stays set.
    const CGprogram other = Compile(Glsl("layout(location = 0) in vec4 INvert_position;\n"
                                         "void main(){ gl_Position = INvert_position * vec4(0.5, 0.5, 1, 1); }\n"),
                                    CG_PROFILE_GLSLV);
    Use(other, CG_PROFILE_GLSLV);
    ClearTo(0, 0, 0);
    DrawFullWindowQuad();
    EXPECT_TRUE(Near(ReadPixel(32, 24), {0, 0, 255, 255}));
    // Halving x and y leaves the quad covering pixels 16 to 47 across and 12 to 35 up. Pixel (2,
    // 2) is outside it and keeps the clear colour, which proves that the new vertex program ran.
    EXPECT_TRUE(Near(ReadPixel(2, 2), {0, 0, 0, 255}));
}

TEST_F(CgRuntimeTest, SettersWriteTheComponentsTheUniformHas)
{
    // The setters are captureless lambdas, so they convert to plain function pointers and each row
    // can choose its own call.
    struct Case
    {
        const char* pszType;
        void (*set)(CGparameter);
        Pixel expected;
    };
    const Case cases[] = {
        {"float", [](CGparameter p) { cgGLSetParameter1f(p, 0.5f); }, {128, 0, 0, 255}},
        {"vec2", [](CGparameter p) { const float v[2] = {0.25f, 0.75f}; cgGLSetParameter2fv(p, v); }, {64, 191, 0, 255}},
        {"vec3", [](CGparameter p) { const float v[3] = {1, 0.5f, 0.25f}; cgGLSetParameter3fv(p, v); }, {255, 128, 64, 255}},
        {"vec3", [](CGparameter p) { cgSetParameter3f(p, 0.25f, 0.5f, 1); }, {64, 128, 255, 255}},
        {"vec3", [](CGparameter p) { const float v[4] = {0.25f, 0.5f, 0.75f, 0}; cgGLSetParameter4fv(p, v); }, {64, 128, 191, 255}},
        {"vec4", [](CGparameter p) { const float v[4] = {0.25f, 0.5f, 0.75f, 0.5f}; cgGLSetParameter4fv(p, v); }, {64, 128, 191, 128}},
        {"vec4",
         [](CGparameter p) {
             // The second call supplies three components to a vec4. Alpha must still read 0.5 *
             // 255, about 128, from the first call, while red, green and blue go from 0 to 255.
             const float v[4] = {0, 0, 0, 0.5f};
             cgGLSetParameter4fv(p, v);
             const float rgb[3] = {1, 1, 1};
             cgGLSetParameter3fv(p, rgb);  // keeps w
         },
         {255, 255, 255, 128}},
    };
    for (const Case& c : cases) {
        const std::string type = c.pszType;
        // Widens each type to a full colour. Colour channels the uniform lacks are 0 and a missing
        // alpha is 1, which explains the zeros and 255s in the expected pixels.
        const std::string colour = type == "float"  ? "vec4(u, 0, 0, 1)"
                                   : type == "vec2" ? "vec4(u, 0, 1)"
                                   : type == "vec3" ? "vec4(u, 1)"
                                                    : "u";
        const CGprogram program = Compile(FragmentOf("uniform " + type + " u;", colour), CG_PROFILE_GLSLF);
        c.set(cgGetNamedParameter(program, "u"));
        Use(program, CG_PROFILE_GLSLF);
        DrawFullWindowQuad();
        EXPECT_TRUE(Near(ReadPixel(32, 24), c.expected)) << type;
        EXPECT_EQ(cgGetError(), CG_NO_ERROR) << type;
        cgDestroyProgram(program);
    }
}

TEST_F(CgRuntimeTest, EngineAndStateMatricesTransformAsTheEngineMeansThem)
{
    const CGprogram fragment = Compile(FragmentOf("", "vec4(0,1,0,1)"), CG_PROFILE_GLSLF);
    Use(fragment, CG_PROFILE_GLSLF);

    // An engine matrix for row vectors, translation in its last row.
    const CGprogram engine = Compile(Glsl("uniform mat4 M;\nlayout(location = 0) in vec4 INvert_position;\n"
                                          "void main(){ gl_Position = M * INvert_position; }\n"),
                                     CG_PROFILE_GLSLV);
    // The translation sits in elements 12 to 14. That is the last row for row vectors and also the
    // last column in GLSL's column order, so the same 16 floats work untransposed in M * v.
    const float kTranslate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -0.5f, 0, 1};
    cgSetMatrixParameterfc(cgGetNamedParameter(engine, "M"), kTranslate);
    Use(engine, CG_PROFILE_GLSLV);
    DrawPoint(0, 0);
    EXPECT_TRUE(Near(ReadPixel(48, 12), {0, 255, 0, 255}));

    // The state model-view projection places a point where fixed function does.
    glMatrixMode(GL_PROJECTION);
    // This projection makes one unit equal one pixel, so window positions can be read straight
    // from the coordinates.
    glOrtho(0, 64, 0, 48, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(10, 20, 0);
    const CGprogram state = Compile(Glsl("uniform mat4 MVP;\nlayout(location = 0) in vec4 INvert_position;\n"
                                         "void main(){ gl_Position = MVP * INvert_position; }\n"),
                                    CG_PROFILE_GLSLV);
    // The call comes after both GL matrices are in place, since it takes the model-view projection
    // from GL state.
    cgGLSetStateMatrixParameter(cgGetNamedParameter(state, "MVP"), CG_GL_MODELVIEW_PROJECTION_MATRIX, CG_GL_MATRIX_IDENTITY);
    ClearTo(0, 0, 0);
    Use(state, CG_PROFILE_GLSLV);
    // Translated by (10, 20), the point lands at (15.5, 23.5), the centre of pixel (15, 23). The
    // fixed-function point below goes from 30.5 to 40.5 in the same way, hence pixel (40, 23).
    DrawPoint(5.5f, 3.5f);
    cgGLDisableProfile(CG_PROFILE_GLSLV);
    glColor4f(1, 0, 0, 1);
    // The fragment profile must be off as well, or its program would paint this point green
    // instead of the red set by glColor4f.
    cgGLDisableProfile(CG_PROFILE_GLSLF);
    DrawPoint(30.5f, 3.5f);
    EXPECT_TRUE(Near(ReadPixel(15, 23), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(40, 23), {255, 0, 0, 255}));
}

TEST_F(CgRuntimeTest, SamplersGetUnitsByNameAndBindTheirTextures)
{
    // Units other than the ones the samplers use are selected on purpose: if the runtime switched
    // units to bind a texture and did not switch back, TearDown would notice.
    glActiveTexture(GL_TEXTURE3);
    glClientActiveTexture(GL_TEXTURE2);
    m_nActiveTexture = GL_TEXTURE3;
    m_nClientActiveTexture = GL_TEXTURE2;

    GLuint auTextures[2];
    glGenTextures(2, auTextures);
    glBindTexture(GL_TEXTURE_2D, auTextures[0]);
    const GLubyte kRed[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kRed);
    // The default minification filter needs mipmaps. With only level 0 uploaded, the texture would
    // be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, auTextures[1]);
    const float kDepth = 0.5f;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &kDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    // zShadow is declared first but must get unit 1 while aColour gets unit 0, so units follow the
    // order of the names and not of the declarations.
    const CGprogram program = Compile(
        FragmentOf("uniform sampler2DShadow zShadow;\nuniform sampler2D aColour;\nuniform float reference;",
                   "vec4(texture(aColour, vec2(0.5)).r, texture(zShadow, vec3(0.5, 0.5, reference)), 0, 1)"),
        CG_PROFILE_GLSLF);
    const CGparameter colour = cgGetNamedParameter(program, "aColour");
    const CGparameter shadow = cgGetNamedParameter(program, "zShadow");
    const CGparameter reference = cgGetNamedParameter(program, "reference");
    EXPECT_EQ(cgGLGetTextureEnum(colour), static_cast<GLenum>(GL_TEXTURE0));
    EXPECT_EQ(cgGLGetTextureEnum(shadow), static_cast<GLenum>(GL_TEXTURE1));
    // The float parameter is a valid handle but not a sampler, so this time the
    // GL_INVALID_OPERATION answer comes with a Cg error.
    EXPECT_EQ(cgGLGetTextureEnum(reference), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR);

    cgGLSetTextureParameter(colour, auTextures[0]);
    cgGLEnableTextureParameter(colour);
    cgGLSetTextureParameter(shadow, auTextures[1]);
    cgGLEnableTextureParameter(shadow);
    Use(program, CG_PROFILE_GLSLF);
    // The stored depth is 0.5 and the comparison passes when the reference is less than or equal
    // to it: 0.25 gives 1 and a green of 255, 0.75 gives 0.
    for (auto [fReference, nExpected] : {std::pair{0.25f, 255}, std::pair{0.75f, 0}}) {
        cgGLSetParameter1f(reference, fReference);
        DrawFullWindowQuad();
        EXPECT_TRUE(Near(ReadPixel(32, 24), {255, nExpected, 0, 255})) << fReference;
    }
    // Both samplers are set to texture 0 and enabled again before the textures are deleted, so
    // neither parameter keeps a deleted name.
    cgGLSetTextureParameter(colour, 0);
    cgGLEnableTextureParameter(colour);
    cgGLDisableTextureParameter(colour);
    cgGLSetTextureParameter(shadow, 0);
    cgGLEnableTextureParameter(shadow);
    glDeleteTextures(2, auTextures);
}

TEST_F(CgRuntimeTest, StreamsArriveAsTheirTypesSay)
{
    const CGprogram vertex = Compile(Glsl("layout(location = 0) in vec4 INvert_position;\nin vec4 INvert_value;\n"
                                          "void main(){ gl_Position = INvert_position;\n"
                                          "  gl_FrontColor = vec4(INvert_value.x / 32768.0, INvert_value.y, 0, 1); }\n"),
                                     CG_PROFILE_GLSLV);
    const CGparameter position = cgGetNamedParameter(vertex, "INvert.position");
    const CGparameter value = cgGetNamedParameter(vertex, "INvert.value");
    ASSERT_NE(value, 0u);
    const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const int16_t anShorts[8] = {16384, 0, 16384, 0, 16384, 0, 16384, 0};
    const uint8_t auBytes[8] = {0, 128, 0, 128, 0, 128, 0, 128};
    Use(vertex, CG_PROFILE_GLSLV);
    cgGLSetParameterPointer(position, 2, GL_FLOAT, 0, kCorners);
    cgGLEnableClientState(position);
    cgGLEnableClientState(value);

    // One short is read every 4 bytes, which skips the zero beside it; y falls back to 0.
    // Unscaled, 16384 / 32768 gives 0.5 and a red of 128, whereas a normalised short would come
    // out almost black.
    cgGLSetParameterPointer(value, 1, GL_SHORT, 4, anShorts);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_TRUE(Near(ReadPixel(32, 24), {128, 0, 0, 255})) << "a short arrives unscaled";
    // Bytes must be divided by 255: 128 becomes about 0.5 and a green of 128. An unscaled 128
    // would saturate to 255.
    cgGLSetParameterPointer(value, 2, GL_UNSIGNED_BYTE, 2, auBytes);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_TRUE(Near(ReadPixel(32, 24), {0, 128, 0, 255})) << "a byte arrives normalised";

    cgGLDisableClientState(value);
    cgGLDisableClientState(position);
    // Starts at 1 so that the check cannot pass if the query writes nothing.
    GLint nEnabled = 1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &nEnabled);
    EXPECT_EQ(nEnabled, 0);
}

TEST_F(CgRuntimeTest, ParticleCornersComeAsAStreamAndPerParticleValuesAsTextureCoordinates)
{
    const CGprogram vertex = Compile(Glsl("in vec4 INvert_quadPositions;\n"
                                          "void main(){ gl_Position = INvert_quadPositions;\n"
                                          "  gl_FrontColor = vec4(gl_MultiTexCoord1.x, gl_MultiTexCoord2.y, gl_MultiTexCoord3.z, 1); }\n"),
                                     CG_PROFILE_GLSLV);
    const CGparameter corners = cgGetNamedParameter(vertex, "INvert.quadPositions");
    ASSERT_TRUE(cgIsParameterUsed(corners, vertex));
    const float kCorners[16] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
    const float kOne[4] = {1, 0, 0, 0};
    const float kTwo[4] = {0, 0.5f, 0, 0};
    const float kThree[4] = {0, 0, 0.25f, 0};
    // These set current values, not arrays, so all four corners of the quad see the same three
    // coordinates. Each vector fills one component and the shader reads that component from its
    // own unit, so a mixed-up unit would show as a wrong channel.
    glMultiTexCoord4fv(GL_TEXTURE1, kOne);
    glMultiTexCoord4fv(GL_TEXTURE2, kTwo);
    glMultiTexCoord4fv(GL_TEXTURE3, kThree);
    Use(vertex, CG_PROFILE_GLSLV);
    cgGLSetParameterPointer(corners, 4, GL_FLOAT, 0, kCorners);
    cgGLEnableClientState(corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    cgGLDisableClientState(corners);
    EXPECT_TRUE(Near(ReadPixel(32, 24), {255, 128, 64, 255}));
}

TEST_F(CgRuntimeTest, TheFlatColourCgTextDrawsItsConstantColour)
{
    // This text has no #version line and is not GLSL, yet it must be accepted, unlike the plain
    // text refused in the bad-arguments case. Its default colour is magenta, so the (64, 64, 255)
    // read back proves that the value set below took effect.
    const char* kCgText =
        "struct v2p {\tfloat4 Position     : POSITION;};struct p2f{\tfloat4 Color : COLOR;};uniform float4 "
        "ConstantColor =float4(1,0,1,1);void main(in v2p IN , out p2f OUT ){\tfloat4 fragColour = "
        "ConstantColor;\tOUT.Color = fragColour;}";
    const CGprogram program = Compile(kCgText, CG_PROFILE_GLSLF);
    ASSERT_NE(program, 0u);
    const float kColour[4] = {0.25f, 0.25f, 1, 1};
    cgGLSetParameter4fv(cgGetNamedParameter(program, "ConstantColor"), kColour);
    Use(program, CG_PROFILE_GLSLF);
    DrawFullWindowQuad();
    EXPECT_TRUE(Near(ReadPixel(32, 24), {64, 64, 255, 255}));
}

}  // namespace
