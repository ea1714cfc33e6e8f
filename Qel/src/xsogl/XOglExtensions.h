#pragma once
// OpenGL capabilities: once per render context, while it is current, the probe asks the driver
// which of the renderer's extensions it advertises, loads the entry points of each one found
// (port/gl/GlExtensions.h) and records one flag per extension: advertised and loaded. The flags
// and the entry points are process-wide and stay until the program ends; a second context probes
// again and writes the same values. Six flags steer drawing; the rest are recorded only.
//
// The probe reaches the driver through the GL call table (port/gl/GlFunctions.h).

#include <cstddef>

// Steering flags.
extern bool g_bTextureFilterAnisotropic;
extern bool g_bBlendMinMax;
extern bool g_bBlendSubtract;
extern bool g_bTextureCubeMap;
extern bool g_bTextureCompression;
// "GL_ARB_texture_compression" advertised, whether or not its entry points loaded.
extern bool g_bTextureCompressionS3TC;

// Recorded only.
extern bool g_bPbuffer;
extern bool g_bPixelFormat;
extern bool g_bRenderTexture;
extern bool g_bMultisample;
extern bool g_bFence;
extern bool g_bVertexArrayRange;
extern bool g_bPixelDataRange;
extern bool g_bStencilWrap;
extern bool g_bTransposeMatrix;
extern bool g_bCompiledVertexArray;
extern bool g_bTexture3D;
extern bool g_bPalettedTexture;
extern bool g_bPointParameters;
extern bool g_bFogCoord;
extern bool g_bRegisterCombiners;
extern bool g_bOcclusionQuery;
extern bool g_bTextureBorderClamp;
extern bool g_bVertexProgramNV;
extern bool g_bMultitexture;
extern bool g_bShaderObjects;
extern bool g_bVertexProgram;
extern bool g_bVertexShader;
extern bool g_bFramebufferObject;
extern bool g_bVertexBufferObject;

// One probed extension and its flag, in probe order.
struct XOglProbedExtension
{
    const char* pszName;
    bool* pbFlag;
};
const XOglProbedExtension* GetProbedExtensions(size_t* pnCount);

// Whether the driver lists the extension as a whole token: in GL_EXTENSIONS (read again on every
// call; a context without that string lists nothing), else in the WGL extension string of the
// current device context. A name that is empty or holds a space is never listed.
bool IsExtensionAdvertised(const char* pszName);

// Sets every flag, in the table's order: advertised and, only then, loaded.
void ProbeExtensions();
