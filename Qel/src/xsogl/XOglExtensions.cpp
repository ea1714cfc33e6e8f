/*
 * Turns the driver's extension strings into process-wide flags that say which OpenGL and WGL
 * features can be used. A constant table pairs extension names with the addresses of their flags,
 * and ProbeExtensions walks it, asking IsExtensionAdvertised first and loading entry points
 * second. Both strings are read through the current context, so one must be current before the
 * probe runs. Until then the flags are false and the features look absent.
 */
#include "xsogl/XOglExtensions.h"

#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include <iterator>
#include <string_view>

// The flags are plain globals with constant initial values, so they read false even from code that
// runs during static start-up.
bool g_bTextureFilterAnisotropic = false;
bool g_bBlendMinMax = false;
bool g_bBlendSubtract = false;
bool g_bTextureCubeMap = false;
bool g_bTextureCompression = false;
bool g_bTextureCompressionS3TC = false;
bool g_bPbuffer = false;
bool g_bPixelFormat = false;
bool g_bRenderTexture = false;
bool g_bMultisample = false;
bool g_bFence = false;
bool g_bVertexArrayRange = false;
bool g_bPixelDataRange = false;
bool g_bStencilWrap = false;
bool g_bTransposeMatrix = false;
bool g_bCompiledVertexArray = false;
bool g_bTexture3D = false;
bool g_bPalettedTexture = false;
bool g_bPointParameters = false;
bool g_bFogCoord = false;
bool g_bRegisterCombiners = false;
bool g_bOcclusionQuery = false;
bool g_bTextureBorderClamp = false;
bool g_bVertexProgramNV = false;
bool g_bMultitexture = false;
bool g_bShaderObjects = false;
bool g_bVertexProgram = false;
bool g_bVertexShader = false;
bool g_bFramebufferObject = false;
bool g_bVertexBufferObject = false;

namespace {

// A new extension needs its flag defined above and one row here. The name is searched for in the
// driver's own list, so its spelling must be exact.
const XOglProbedExtension kProbedExtensions[] = {
    {"WGL_ARB_pbuffer", &g_bPbuffer},
    {"WGL_ARB_pixel_format", &g_bPixelFormat},
    {"WGL_ARB_render_texture", &g_bRenderTexture},
    {"GL_ARB_multisample", &g_bMultisample},
    {"GL_NV_fence", &g_bFence},
    {"GL_NV_vertex_array_range", &g_bVertexArrayRange},
    {"GL_NV_pixel_data_range", &g_bPixelDataRange},
    {"GL_EXT_stencil_wrap", &g_bStencilWrap},
    {"GL_ARB_transpose_matrix", &g_bTransposeMatrix},
    {"GL_EXT_compiled_vertex_array", &g_bCompiledVertexArray},
    {"GL_EXT_texture_filter_anisotropic", &g_bTextureFilterAnisotropic},
    {"GL_EXT_blend_minmax", &g_bBlendMinMax},
    {"GL_EXT_blend_subtract", &g_bBlendSubtract},
    {"GL_ARB_texture_cube_map", &g_bTextureCubeMap},
    {"GL_ARB_texture_compression", &g_bTextureCompression},
    {"GL_EXT_texture3D", &g_bTexture3D},
    {"GL_EXT_paletted_texture", &g_bPalettedTexture},
    {"GL_EXT_point_parameters", &g_bPointParameters},
    {"GL_EXT_fog_coord", &g_bFogCoord},
    {"GL_NV_register_combiners", &g_bRegisterCombiners},
    {"GL_NV_occlusion_query", &g_bOcclusionQuery},
    {"GL_ARB_texture_border_clamp", &g_bTextureBorderClamp},
    {"GL_NV_vertex_program", &g_bVertexProgramNV},
    {"GL_ARB_multitexture", &g_bMultitexture},
    {"GL_ARB_shader_objects", &g_bShaderObjects},
    {"GL_ARB_vertex_program", &g_bVertexProgram},
    {"GL_ARB_vertex_shader", &g_bVertexShader},
    {"GL_EXT_framebuffer_object", &g_bFramebufferObject},
    {"GL_ARB_vertex_buffer_object", &g_bVertexBufferObject},
};

}  // namespace

const XOglProbedExtension* GetProbedExtensions(size_t* pnCount)
{
    // The table has no end marker, so a caller that passes null for the count cannot tell where it
    // stops.
    if (pnCount) *pnCount = std::size(kProbedExtensions);
    return kProbedExtensions;
}

bool IsExtensionAdvertised(const char* pszName)
{
    if (!pszName) return false;
    const std::string_view name(pszName);
    // Both lists separate names with spaces, so a name that holds one can never be a single token.
    if (name.empty() || name.find(' ') != std::string_view::npos) return false;

    // A context without the string (none current, or a core profile) lists nothing.
    const auto listHolds = [&name](const char* pszList) {
        return pszList && port::gl::ExtensionListHasToken(pszList, name);
    };
    const port::gl::GlFunctions& gl = port::gl::Gl();
    if (listHolds(reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS)))) return true;
    using GetExtensionsString = const char* (*)(port::HDC);
    // The lookup gives null when the driver lacks this function, and the answer is then false.
    auto pfnWgl = reinterpret_cast<GetExtensionsString>(gl.wglGetProcAddress("wglGetExtensionsStringARB"));
    return pfnWgl && listHolds(pfnWgl(port::wglGetCurrentDC()));
}

void ProbeExtensions()
{
    // Names are loaded one at a time, so a failure clears only its own flag: with GL_NV_fence
    // listed but not loaded, g_bFence ends false and the loop goes on. Each probe overwrites the
    // old value, true or false.
    for (const XOglProbedExtension& extension : kProbedExtensions)
        *extension.pbFlag = IsExtensionAdvertised(extension.pszName) && port::gl::LoadExtensions(extension.pszName);
    g_bTextureCompressionS3TC = IsExtensionAdvertised("GL_ARB_texture_compression");
}
