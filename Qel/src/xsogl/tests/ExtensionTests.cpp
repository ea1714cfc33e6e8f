// The extension probe: whole-token matching in the GL and WGL strings, flags set only for what
// is advertised and loaded, on a recording table and on llvmpipe.
#include "OglTestSupport.h"

#include "xsogl/XOglExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OglTest::RecordingGl;

// The GL string holds GL_ARB_multitexture_x, so a plain substring search would find
// GL_ARB_multitexture in it and answer wrongly. A name has to match a token from its first
// character to the space or the end of the string.
TEST(ExtensionTest, OnlyWholeTokensAreAdvertised)
{
    RecordingGl gl;
    gl.extensions = "GL_ARB_multitexture_x GL_EXT_a GL_ARB_texture_cube_map";
    gl.wglExtensions = "WGL_ARB_pbuffer";
    // GL_EXT is a prefix of GL_EXT_a, and the row with two names joined by a space is a true
    // substring of the GL string, yet neither is one token. The empty and the null name must both
    // answer false rather than match or crash.
    const struct
    {
        const char* pszName;
        bool bAdvertised;
    } cases[] = {
        {"GL_ARB_multitexture", false}, {"GL_EXT_a", true},         {"GL_EXT", false},
        {"GL_ARB_texture_cube_map", true}, {"WGL_ARB_pbuffer", true}, {"", false},
        {"GL_EXT_a GL_ARB_texture_cube_map", false},                 {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsExtensionAdvertised(c.pszName), c.bAdvertised) << (c.pszName ? c.pszName : "(null)");
}

TEST(ExtensionTest, AContextWithoutAnExtensionStringAdvertisesNothing)
{
    RecordingGl gl;
    gl.bHasExtensionString = false;
    EXPECT_FALSE(IsExtensionAdvertised("GL_ARB_multitexture"));
    // The probe has to get through with no string to search and leave these flags false.
    ProbeExtensions();
    EXPECT_FALSE(g_bMultitexture);
    EXPECT_FALSE(g_bTextureCompressionS3TC);
}

TEST(ExtensionTest, FlagsNeedTheExtensionAdvertisedAndLoaded)
{
    RecordingGl gl;
    gl.extensions = "GL_ARB_texture_compression GL_ARB_multitexture GL_EXT_stencil_wrap";
    gl.wglExtensions = "WGL_ARB_pixel_format";
    // One entry point that cannot be resolved fails the load of GL_ARB_texture_compression while
    // its name stays advertised. That splits the two flags of the same extension: S3TC comes out
    // true, plain compression false.
    gl.unresolvable = {"glGetCompressedTexImageARB"};
    ProbeExtensions();

    EXPECT_TRUE(g_bTextureCompressionS3TC) << "advertised is enough for the S3TC flag";
    EXPECT_FALSE(g_bTextureCompression) << "one entry point missing";
    EXPECT_TRUE(g_bMultitexture);
    EXPECT_TRUE(g_bStencilWrap) << "an extension without entry points";
    EXPECT_TRUE(g_bPixelFormat) << "named only in the WGL string";
    EXPECT_FALSE(g_bPbuffer);
    EXPECT_NE(port::gl::g_ext.glActiveTextureARB, nullptr);
    // The searched text ends in a space because a failed name is listed with a space after it.
    EXPECT_NE(std::string(port::gl::GetLoadFailures()).find("GL_ARB_texture_compression "), std::string::npos);
}

TEST(ExtensionTest, VersionNamesAreAnsweredFromTheVersionString)
{
    RecordingGl gl;
    const struct
    {
        const char* pszVersion;
        const char* pszName;
        bool bLoaded;
    } cases[] = {
        {"4.5 (Compatibility Profile) Mesa", "GL_VERSION_1_3", true},
        {"1.2.1", "GL_VERSION_1_3", false},
        {"1.4", "GL_VERSION_1_4", true},
        {"1.4", "GL_VERSION_1_5", false},
    };
    // The one recording table gets a new version string per row, so the answer has to follow the
    // current string. The test is "at least", not "equal": 4.5 satisfies GL_VERSION_1_3, while 1.4
    // does not reach GL_VERSION_1_5. Text after the number does not disturb it.
    for (const auto& c : cases) {
        gl.version = c.pszVersion;
        EXPECT_EQ(port::gl::LoadExtensions(c.pszName), c.bLoaded) << c.pszVersion << " " << c.pszName;
    }
    EXPECT_FALSE(port::gl::LoadExtensions("GL_NOT_KNOWN")) << "a name without a table loads nothing";
}

// llvmpipe advertises all six extensions that steer drawing and none of the ten vendor and
// window-system ones.
TEST(ExtensionOnDriverTest, LlvmpipeFlags)
{
    OglTest::MakeSharedGlCurrent();
    OglTest::ProbeStateGuard guard;
    ProbeExtensions();
    // The rows copy the flags as they stand, so the probe must have run before this table is
    // built.
    const struct
    {
        const char* pszName;
        bool bFlag;
        bool bExpected;
    } cases[] = {
        {"GL_EXT_texture_filter_anisotropic", g_bTextureFilterAnisotropic, true},
        {"GL_EXT_blend_minmax", g_bBlendMinMax, true},
        {"GL_EXT_blend_subtract", g_bBlendSubtract, true},
        {"GL_ARB_texture_cube_map", g_bTextureCubeMap, true},
        {"GL_ARB_texture_compression", g_bTextureCompression, true},
        {"GL_ARB_texture_compression (S3TC)", g_bTextureCompressionS3TC, true},
        {"GL_ARB_multitexture", g_bMultitexture, true},
        {"GL_EXT_framebuffer_object", g_bFramebufferObject, true},
        {"WGL_ARB_pbuffer", g_bPbuffer, false},
        {"WGL_ARB_pixel_format", g_bPixelFormat, false},
        {"WGL_ARB_render_texture", g_bRenderTexture, false},
        {"GL_NV_fence", g_bFence, false},
        {"GL_NV_vertex_array_range", g_bVertexArrayRange, false},
        {"GL_NV_pixel_data_range", g_bPixelDataRange, false},
        {"GL_EXT_paletted_texture", g_bPalettedTexture, false},
        {"GL_NV_register_combiners", g_bRegisterCombiners, false},
        {"GL_NV_occlusion_query", g_bOcclusionQuery, false},
        {"GL_NV_vertex_program", g_bVertexProgramNV, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bFlag, c.bExpected) << c.pszName;
    EXPECT_TRUE(port::gl::LoadExtensions("GL_VERSION_1_3"));
    EXPECT_FALSE(IsExtensionAdvertised("WGL_EXT_swap_control"));
}

}  // namespace
