#pragma once
// The GL state cache: a copy of the fixed-function state the drawing code switches most often
// (client vertex arrays, the texture target and coordinate array of each texture unit, the
// current colour, the active and client-active units). Drawing code marks the state it wants;
// just before each draw call xglFlush issues only the GL calls that turn the state GL is known to
// be in into the wanted one. Code that changes these states without the cache either restores
// them or tells the cache (the reset operations).
//
// Each render context holds one XglApiState; g_pApiState designates the block of the context that
// is current, and every operation works on it. Calls go through the GL call table
// (port/gl/GlFunctions.h) and the loaded glActiveTextureARB / glClientActiveTextureARB.
//
// Misuse (a unit at or above the image-unit count, a client array outside GL_VERTEX_ARRAY to
// GL_EDGE_FLAG_ARRAY, a target other than 1-D, 2-D or cube map) is reported and the operation is
// ignored: nothing is written and no GL call is made. So is any operation without a current block.

#include "port/gl/GL.h"

#include <cstdint>

inline constexpr uint32_t kXglMaxTextureUnits = 16;
inline constexpr uint32_t kXglClientArrayCount = 6;
inline constexpr GLenum kMinRenderState = GL_VERTEX_ARRAY;
inline constexpr GLenum kMaxRenderState = GL_EDGE_FLAG_ARRAY;

// Unit flags: the enabled target (at most one is wanted) and the unit's coordinate array.
inline constexpr uint8_t kXglUnitTexture1D = 0x01;
inline constexpr uint8_t kXglUnitTexture2D = 0x02;
inline constexpr uint8_t kXglUnitTexture3D = 0x04;
inline constexpr uint8_t kXglUnitTextureCubeMap = 0x08;
inline constexpr uint8_t kXglUnitTargets = 0x0F;
inline constexpr uint8_t kXglUnitCoordArray = 0x10;

struct XglApiState
{
    // What GL is in, per client array (slot = array - GL_VERTEX_ARRAY) and per unit.
    uint8_t m_aCurClientArray[kXglClientArrayCount] = {};
    uint8_t m_aCurUnit[kXglMaxTextureUnits] = {};
    // What the drawing code wants.
    uint8_t m_aWantedClientArray[kXglClientArrayCount] = {};
    uint8_t m_aWantedUnit[kXglMaxTextureUnits] = {};
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t m_uActiveUnit = 0;
    uint8_t m_uClientActiveUnit = 0;
    // 1 to 16, from xglQueryUnitCounts.
    uint8_t m_uImageUnitCount = 1;
    uint8_t m_uTextureUnitCount = 1;
    // Units at or above it are switched off at the next flush.
    uint8_t m_uUsedUnitCount = 0;
};

extern XglApiState* g_pApiState;

// Marking (no GL call).
void xglEnableClientState(GLenum eArray);
void xglDisableClientState(GLenum eArray);
// Wanted and current off: code outside the cache switched the array off.
void xglResetClientState(GLenum eArray);
// The client-active unit's coordinate array.
void xglEnableTexCoordArray();
void xglDisableTexCoordArray();
void xglResetTexCoordArray();
// The active unit wants exactly this target (GL_TEXTURE_1D, GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP).
void xglEnableTexture(GLenum eTarget);
void xglDisableTextures(uint32_t uUnit);
void xglDisableTextures();
void xglSetColor(float r, float g, float b, float a);
void xglSetUsedUnitCount(uint32_t uCount);
// Current client-array and unit flags to 0, without GL calls.
void xglForgetCurrentState();

// Immediate (GL calls).
void xglQueryUnitCounts();
void xglActiveTexture(uint32_t uUnit);
void xglClientActiveTexture(uint32_t uUnit);
void xglApplyClientArrays();
void xglApplyTexCoordArrays();
void xglDisableAllTexCoordArrays();
// The caller has made the unit active.
void xglApplyTextureTargets(uint32_t uUnit);
void xglApplyAllTextureTargets();
void xglResetTextureUnit();
void xglFlush();
void xglDrawArrays(GLenum eMode, GLint nFirst, GLsizei nCount);
void xglDrawElements(GLenum eMode, GLsizei nCount, GLenum eType, const void* pIndices);
