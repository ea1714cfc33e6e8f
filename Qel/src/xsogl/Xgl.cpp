/*
 * Keeps a cached copy of the fixed-function GL state for client arrays, texture targets and
 * colour, so that GL is called mainly for what has changed. The enable and disable calls only
 * record what is wanted; xglFlush compares that with what is recorded as current, issues the GL
 * calls and updates the record. The draw calls flush first, so state set before them takes effect.
 * Everything works on the one state g_pApiState points to, and the record holds only while GL's
 * own state is not changed behind it.
 */
#include "xsogl/Xgl.h"

#include "xsogl/XOglExtensions.h"

#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <iterator>

// Must point to the state of the GL context in use before the functions below are called. While it
// is null, the state functions report it and change nothing.
XglApiState* g_pApiState = nullptr;

namespace {

XglApiState* CurrentXglState()
{
    if (!g_pApiState) QelAssertFailed(__FILE__, __LINE__, "g_pApiState");
    return g_pApiState;
}

// The client array's slot, or -1 (reported) for an enum outside the cached arrays.
int ClientArraySlot(GLenum eArray)
{
    if (eArray < kMinRenderState || eArray > kMaxRenderState) {
        QelAssertFailed(__FILE__, __LINE__, "array >= kMinRenderState && array <= kMaxRenderState");
        return -1;
    }
    // The slot is the distance from kMinRenderState, which itself has slot 0. The range test above
    // keeps the index inside the cached arrays.
    return static_cast<int>(eArray - kMinRenderState);
}

// Guards the per-unit arrays. Units count from 0, so with 4 image units the last valid one is 3.
bool IsXglUnitInRange(const XglApiState& state, uint32_t uUnit)
{
    if (uUnit < state.m_uImageUnitCount) return true;
    QelAssertFailed(__FILE__, __LINE__, "n < g_pApiState->m_uImageUnitCount");
    return false;
}

void SetXglBit(uint8_t& uFlags, uint8_t uBit, bool bSet)
{
    uFlags = static_cast<uint8_t>(bSet ? (uFlags | uBit) : (uFlags & ~uBit));
}

void XglSwitchClientArray(GLenum eArray, bool bEnable)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    if (bEnable)
        gl.glEnableClientState(eArray);
    else
        gl.glDisableClientState(eArray);
}

// glEnable or glDisable of the targets among uBits, in the order 1-D, 2-D, 3-D, cube map.
void XglSwitchTargets(uint8_t uBits, bool bEnable)
{
    static constexpr struct
    {
        uint8_t uBit;
        GLenum eTarget;
    } kTargets[] = {{kXglUnitTexture1D, GL_TEXTURE_1D},
                    {kXglUnitTexture2D, GL_TEXTURE_2D},
                    {kXglUnitTexture3D, GL_TEXTURE_3D},
                    {kXglUnitTextureCubeMap, GL_TEXTURE_CUBE_MAP}};
    const port::gl::GlFunctions& gl = port::gl::Gl();
    for (const auto& target : kTargets) {
        if (!(uBits & target.uBit)) continue;
        if (bEnable)
            gl.glEnable(target.eTarget);
        else
            gl.glDisable(target.eTarget);
    }
}

}  // namespace

// Records the wish only; GL hears of it in xglApplyClientArrays. Enabling and disabling again
// before a draw therefore costs no GL call.
void xglEnableClientState(GLenum eArray)
{
    XglApiState* pState = CurrentXglState();
    const int nSlot = ClientArraySlot(eArray);
    if (pState && nSlot >= 0) pState->m_aWantedClientArray[nSlot] = 1;
}

void xglDisableClientState(GLenum eArray)
{
    XglApiState* pState = CurrentXglState();
    const int nSlot = ClientArraySlot(eArray);
    if (pState && nSlot >= 0) pState->m_aWantedClientArray[nSlot] = 0;
}

// Marks the array as off on both sides without calling GL. This is right only when GL really has
// it off, because the next flush sees no difference and will not disable it.
void xglResetClientState(GLenum eArray)
{
    XglApiState* pState = CurrentXglState();
    const int nSlot = ClientArraySlot(eArray);
    if (!pState || nSlot < 0) return;
    pState->m_aWantedClientArray[nSlot] = 0;
    pState->m_aCurClientArray[nSlot] = 0;
}

// Coordinate arrays follow the client-active unit set by xglClientActiveTexture, not the active
// unit that texture targets use.
void xglEnableTexCoordArray()
{
    if (XglApiState* pState = CurrentXglState())
        SetXglBit(pState->m_aWantedUnit[pState->m_uClientActiveUnit], kXglUnitCoordArray, true);
}

void xglDisableTexCoordArray()
{
    if (XglApiState* pState = CurrentXglState())
        SetXglBit(pState->m_aWantedUnit[pState->m_uClientActiveUnit], kXglUnitCoordArray, false);
}

// Like xglResetClientState, this clears the wanted and the current bit with no GL call, so GL must
// already have the array off for this unit.
void xglResetTexCoordArray()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    SetXglBit(pState->m_aWantedUnit[pState->m_uClientActiveUnit], kXglUnitCoordArray, false);
    SetXglBit(pState->m_aCurUnit[pState->m_uClientActiveUnit], kXglUnitCoordArray, false);
}

void xglEnableTexture(GLenum eTarget)
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    uint8_t uTarget = 0;
    switch (eTarget) {
    case GL_TEXTURE_1D: uTarget = kXglUnitTexture1D; break;
    case GL_TEXTURE_2D: uTarget = kXglUnitTexture2D; break;
    case GL_TEXTURE_CUBE_MAP: uTarget = kXglUnitTextureCubeMap; break;
    default: QelAssertFailed(__FILE__, __LINE__, "false"); return;
    }
    // Other target bits are cleared first, so a unit wants at most one target. The coordinate
    // array bit shares the same byte and is kept.
    uint8_t& uWanted = pState->m_aWantedUnit[pState->m_uActiveUnit];
    uWanted = static_cast<uint8_t>((uWanted & ~kXglUnitTargets) | uTarget);
}

// Removes the wanted targets only. The unit's coordinate array stays wanted, and GL is changed at
// the next flush.
void xglDisableTextures(uint32_t uUnit)
{
    XglApiState* pState = CurrentXglState();
    if (!pState || !IsXglUnitInRange(*pState, uUnit)) return;
    pState->m_aWantedUnit[uUnit] &= static_cast<uint8_t>(~kXglUnitTargets);
}

void xglDisableTextures()
{
    if (XglApiState* pState = CurrentXglState()) xglDisableTextures(pState->m_uActiveUnit);
}

// The colour is stored here and sent by each xglFlush without a comparison.
void xglSetColor(float r, float g, float b, float a)
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    pState->m_Color[0] = r;
    pState->m_Color[1] = g;
    pState->m_Color[2] = b;
    pState->m_Color[3] = a;
}

// Units from this count upwards lose their wanted targets and coordinate arrays at the next flush.
// With 4 image units and a count of 2, units 2 and 3 are switched off, so a caller need not clean
// up after an earlier draw that used more.
void xglSetUsedUnitCount(uint32_t uCount)
{
    if (XglApiState* pState = CurrentXglState())
        pState->m_uUsedUnitCount = static_cast<uint8_t>(std::min(uCount, kXglMaxTextureUnits));
}

// Records all arrays and targets as off while the wanted state stays, so the next flush enables
// again whatever is wanted. It suits a context where they are off, such as a newly created one.
// The active units and the colour are not touched.
void xglForgetCurrentState()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    std::fill(std::begin(pState->m_aCurClientArray), std::end(pState->m_aCurClientArray), 0);
    std::fill(std::begin(pState->m_aCurUnit), std::end(pState->m_aCurUnit), 0);
}

// Needs a current GL context. The counts are kept between 1 and kXglMaxTextureUnits, so the loops
// over units stay inside the cached arrays and unit 0 is usable even if a query leaves its zero in
// place.
void xglQueryUnitCounts()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    const auto clamp = [](GLint nUnits) {
        return static_cast<uint8_t>(std::clamp<GLint>(nUnits, 1, kXglMaxTextureUnits));
    };
    GLint nTextureUnits = 0;
    GLint nImageUnits = 0;
    port::gl::Gl().glGetIntegerv(GL_MAX_TEXTURE_UNITS, &nTextureUnits);
    port::gl::Gl().glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &nImageUnits);
    pState->m_uTextureUnitCount = clamp(nTextureUnits);
    pState->m_uImageUnitCount = clamp(nImageUnits);
}

// Selecting the unit that is already active makes no GL call. This relies on the active unit being
// changed only through here, or the cached number and GL would part.
void xglActiveTexture(uint32_t uUnit)
{
    XglApiState* pState = CurrentXglState();
    if (!pState || !IsXglUnitInRange(*pState, uUnit) || uUnit == pState->m_uActiveUnit) return;
    pState->m_uActiveUnit = static_cast<uint8_t>(uUnit);
    if (port::gl::g_ext.glActiveTextureARB) port::gl::g_ext.glActiveTextureARB(GL_TEXTURE0 + uUnit);
}

// GL keeps this selector apart from the active texture unit: it chooses the unit for coordinate
// arrays, the other the unit for texture targets.
void xglClientActiveTexture(uint32_t uUnit)
{
    XglApiState* pState = CurrentXglState();
    if (!pState || !IsXglUnitInRange(*pState, uUnit) || uUnit == pState->m_uClientActiveUnit) return;
    pState->m_uClientActiveUnit = static_cast<uint8_t>(uUnit);
    if (port::gl::g_ext.glClientActiveTextureARB) port::gl::g_ext.glClientActiveTextureARB(GL_TEXTURE0 + uUnit);
}

// Only arrays whose wanted and current values differ reach GL, and the current value is updated
// along with the call.
void xglApplyClientArrays()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    for (uint32_t uSlot = 0; uSlot < kXglClientArrayCount; ++uSlot) {
        // Coordinate arrays are per unit (xglApplyTexCoordArrays).
        if (kMinRenderState + uSlot == GL_TEXTURE_COORD_ARRAY) continue;
        const uint8_t uWanted = pState->m_aWantedClientArray[uSlot];
        if (uWanted == pState->m_aCurClientArray[uSlot]) continue;
        pState->m_aCurClientArray[uSlot] = uWanted;
        XglSwitchClientArray(kMinRenderState + uSlot, uWanted != 0);
    }
}

void xglApplyTexCoordArrays()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    for (uint32_t uUnit = 0; uUnit < pState->m_uImageUnitCount; ++uUnit) {
        uint8_t& uWanted = pState->m_aWantedUnit[uUnit];
        uint8_t& uCurrent = pState->m_aCurUnit[uUnit];
        // A wish left over from a draw with more units is dropped here, so that the comparison
        // below turns the array off if it is on.
        if (uUnit >= pState->m_uUsedUnitCount && (uWanted & kXglUnitCoordArray)) {
            xglClientActiveTexture(uUnit);
            SetXglBit(uWanted, kXglUnitCoordArray, false);
        }
        // The exclusive or leaves the bit set only when wanted and current differ. If both are on
        // or both off, neither the unit nor the array is switched.
        if ((uWanted ^ uCurrent) & kXglUnitCoordArray) {
            xglClientActiveTexture(uUnit);
            const bool bEnable = (uWanted & kXglUnitCoordArray) != 0;
            SetXglBit(uCurrent, kXglUnitCoordArray, bEnable);
            XglSwitchClientArray(GL_TEXTURE_COORD_ARRAY, bEnable);
        }
    }
    // The client-active unit is 0 after this, so a caller that wants another unit's array must
    // select that unit again after each flush.
    xglClientActiveTexture(0);
}

// Turns off the arrays recorded as on but leaves the wanted bits, so the next flush turns them on
// again for the units in use.
void xglDisableAllTexCoordArrays()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    for (uint32_t uUnit = 0; uUnit < pState->m_uImageUnitCount; ++uUnit) {
        uint8_t& uCurrent = pState->m_aCurUnit[uUnit];
        if (!(uCurrent & kXglUnitCoordArray)) continue;
        SetXglBit(uCurrent, kXglUnitCoordArray, false);
        xglClientActiveTexture(uUnit);
        XglSwitchClientArray(GL_TEXTURE_COORD_ARRAY, false);
    }
    xglClientActiveTexture(0);
}

// glEnable and glDisable act on the active unit, so the caller must have made uUnit active first,
// as xglApplyAllTextureTargets does.
void xglApplyTextureTargets(uint32_t uUnit)
{
    XglApiState* pState = CurrentXglState();
    if (!pState || !IsXglUnitInRange(*pState, uUnit)) return;
    uint8_t& uCurrent = pState->m_aCurUnit[uUnit];
    const uint8_t uOn = uCurrent & kXglUnitTargets;
    const uint8_t uWanted = pState->m_aWantedUnit[uUnit] & kXglUnitTargets;
    if (uOn == uWanted) return;

    // The wanted target is enabled; the targets above it that are on are disabled. Lower ones stay
    // on: GL's own precedence (cube map over 3-D over 2-D over 1-D) makes the wanted one win.
    if (uWanted & kXglUnitTextureCubeMap) {
        if (!(uOn & kXglUnitTextureCubeMap)) {
            if (!g_bTextureCubeMap) QelAssertFailed(__FILE__, __LINE__, "g_bTextureCubeMap");
            XglSwitchTargets(kXglUnitTextureCubeMap, true);
        }
        XglSwitchTargets(uOn & (kXglUnitTexture1D | kXglUnitTexture2D | kXglUnitTexture3D), false);
    } else if (uWanted & kXglUnitTexture3D) {
        if (!(uOn & kXglUnitTexture3D)) XglSwitchTargets(kXglUnitTexture3D, true);
        XglSwitchTargets(uOn & kXglUnitTextureCubeMap, false);
    } else if (uWanted & kXglUnitTexture2D) {
        if (!(uOn & kXglUnitTexture2D)) XglSwitchTargets(kXglUnitTexture2D, true);
        XglSwitchTargets(uOn & (kXglUnitTexture3D | kXglUnitTextureCubeMap), false);
    } else if (uWanted & kXglUnitTexture1D) {
        if (!(uOn & kXglUnitTexture1D)) XglSwitchTargets(kXglUnitTexture1D, true);
        XglSwitchTargets(uOn & (kXglUnitTexture2D | kXglUnitTexture3D | kXglUnitTextureCubeMap), false);
    } else {
        XglSwitchTargets(uOn, false);
    }
    uCurrent = static_cast<uint8_t>((uCurrent & ~kXglUnitTargets) | uWanted);
}

void xglApplyAllTextureTargets()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    // Each unit is made active before its targets are applied, and targets of units beyond the
    // used count are dropped first. Unit 0 is active afterwards, so a later xglEnableTexture
    // applies to it unless another unit is selected.
    for (uint32_t uUnit = 0; uUnit < pState->m_uImageUnitCount; ++uUnit) {
        xglActiveTexture(uUnit);
        if (uUnit >= pState->m_uUsedUnitCount)
            pState->m_aWantedUnit[uUnit] &= static_cast<uint8_t>(~kXglUnitTargets);
        xglApplyTextureTargets(uUnit);
    }
    xglActiveTexture(0);
}

void xglResetTextureUnit()
{
    XglApiState* pState = CurrentXglState();
    // Texture generation and the texture matrix belong to the fixed-function units, whose number
    // can be smaller than that of the image units. An active unit beyond them has nothing to
    // reset.
    if (!pState || pState->m_uActiveUnit >= pState->m_uTextureUnitCount) return;
    const port::gl::GlFunctions& gl = port::gl::Gl();
    gl.glDisable(GL_TEXTURE_GEN_S);
    gl.glDisable(GL_TEXTURE_GEN_T);
    gl.glMatrixMode(GL_TEXTURE);
    gl.glLoadIdentity();
    // Leaves the modelview matrix selected, whatever mode was current before, so that later matrix
    // calls do not change the texture matrix.
    gl.glMatrixMode(GL_MODELVIEW);
}

void xglFlush()
{
    XglApiState* pState = CurrentXglState();
    if (!pState) return;
    xglApplyAllTextureTargets();
    // Sent on each flush because GL's current colour is undefined after a draw that used a colour
    // array, so a cached value could not be relied on.
    port::gl::Gl().glColor4f(pState->m_Color[0], pState->m_Color[1], pState->m_Color[2], pState->m_Color[3]);
    xglApplyClientArrays();
    xglApplyTexCoordArrays();
}

void xglDrawArrays(GLenum eMode, GLint nFirst, GLsizei nCount)
{
    xglFlush();
    port::gl::Gl().glDrawArrays(eMode, nFirst, nCount);
}

void xglDrawElements(GLenum eMode, GLsizei nCount, GLenum eType, const void* pIndices)
{
    // The flush stands directly before the draw so that no wanted change is missed. With an
    // element buffer bound, GL reads pIndices as a byte offset into it and not as an address.
    xglFlush();
    port::gl::Gl().glDrawElements(eMode, nCount, eType, pIndices);
}
