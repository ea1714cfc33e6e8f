// Sprite, glyph and particle sets as textured quads built on the processor into the action's
// stream buffer and drawn with glDrawArrays(GL_QUADS), one call per set (per font page for
// glyphs) or per buffer-full when a set is larger than the buffer. A sprite's picture is a cell
// of the current font, which the set's shader bound.
//
// The arrays come from files: only sprites whose frame lies inside the font are drawn, over the
// fewest entries the per-sprite arrays hold; a rotation wraps into the sine table (non-finite:
// none); nothing is drawn without a font. A programmable instance with a fragment program keeps
// it bound while the quads draw.
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XS/XLightScope.h"
#include "XS/XParticleSet.h"
#include "XS/XPsLight.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTexFont.h"
#include "XS/XScreenText.h"
#include "XS/XSpriteSets.h"
#include "XS/XTexFont.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

const std::array<float, 256>& SpriteSineTable()
{
    static const std::array<float, 256> s_table = [] {
        std::array<float, 256> table{};
        for (size_t k = 0; k < table.size(); ++k)
            table[k] = static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(k) / 256.0));
        return table;
    }();
    return s_table;
}

}  // namespace

uint32_t SpriteAngleStep(float fRadians)
{
    const double dSteps = static_cast<double>(fRadians) * 40.743664;
    if (!std::isfinite(dSteps)) return 0;
    const double dWrapped = std::fmod(std::trunc(dSteps), 256.0);
    return static_cast<uint32_t>(dWrapped < 0.0 ? dWrapped + 256.0 : dWrapped) & 0xFF;
}

namespace {

struct SpriteCorner
{
    float x, y, z;
};

// Quads of one draw: positions, texture coordinates and (when used) a colour per corner.
class SpriteBatch
{
public:
    SpriteBatch(XOglDrawAction* pDraw, bool bColours) : m_pDraw(pDraw), m_bColours(bColours) { Begin(); }

    bool IsReady() const { return m_pPositions != nullptr; }

    // Room for one more quad (drawing the batch when full); false without a stream buffer.
    bool MakeRoom()
    {
        if (m_nQuads < m_nCapacity) return true;
        Draw();
        Begin();
        return IsReady();
    }

    void Add(const std::array<SpriteCorner, 4>& corners, const XFontRect& cell, const std::array<XColor4ub, 4>* pColours)
    {
        const float tex[8] = {cell.u0, cell.v0, cell.u1, cell.v0, cell.u1, cell.v1, cell.u0, cell.v1};
        std::copy(std::begin(tex), std::end(tex), m_pTexCoords + size_t{m_nQuads} * 8);
        std::copy(corners.begin(), corners.end(), m_pPositions + size_t{m_nQuads} * 4);
        if (m_bColours && pColours) std::copy(pColours->begin(), pColours->end(), m_pColours + size_t{m_nQuads} * 4);
        ++m_nQuads;
    }

    // Draws what was added: colour from the corners, or one colour through glColor.
    void Draw(const XColor4f* pSingle = nullptr)
    {
        if (m_nQuads) {
            const port::gl::GlFunctions& gl = port::gl::Gl();
            xglDisableClientState(GL_NORMAL_ARRAY);
            xglEnableTexCoordArray();
            xglEnableClientState(GL_VERTEX_ARRAY);
            if (m_bColours) {
                xglEnableClientState(GL_COLOR_ARRAY);
                gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_pColours);
            } else {
                xglDisableClientState(GL_COLOR_ARRAY);
                const XColor4f white = {1.0f, 1.0f, 1.0f, 1.0f};
                const XColor4f& colour = pSingle ? *pSingle : white;
                xglSetColor(colour.r, colour.g, colour.b, colour.a);
            }
            gl.glTexCoordPointer(2, GL_FLOAT, 0, m_pTexCoords);
            gl.glVertexPointer(3, GL_FLOAT, 0, m_pPositions);
            SpriteFragmentProfile();
            xglDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_nQuads * 4));
            xglDisableClientState(GL_VERTEX_ARRAY);
            xglDisableTexCoordArray();
            xglSetColor(1.0f, 1.0f, 1.0f, 1.0f);
            m_pDraw->AddPrimitives(2 * m_nQuads);
        }
        m_pDraw->ResetStreamBuffer();
        m_nQuads = 0;
        m_pPositions = nullptr;
    }

    void SetSingleColour(const XColor4f& colour) { m_single = colour; m_bSingle = true; }
    void Finish() { Draw(m_bSingle ? &m_single : nullptr); }

private:
    // Without a fragment program of the shape's instance, quads draw with the fixed function.
    void SpriteFragmentProfile()
    {
        XPsShaderInstance* pInstance = m_pDraw->GetCurrentPsInstance();
        if (pInstance && XPsShaderPrototype::GetFragProg(pInstance->GetPrototype())) return;
        if (IXOglRenderContext* pContext = m_pDraw->GetContext()) pContext->DisableFragmentProfile();
    }

    void Begin()
    {
        m_pDraw->ResetStreamBuffer();
        constexpr uint32_t kQuadBytes = sizeof(SpriteCorner) * 4 + sizeof(float) * 8 + sizeof(XColor4ub) * 4;
        // Three allocations, each rounded up to 16 bytes; one byte stays free at the end.
        const uint32_t uSize = m_pDraw->GetStreamBufferSize();
        m_nCapacity = uSize > 64 ? (uSize - 64) / kQuadBytes : 0;
        if (m_nCapacity == 0) return;
        m_pPositions = static_cast<SpriteCorner*>(m_pDraw->AllocStreamBuffer(m_nCapacity * sizeof(SpriteCorner) * 4));
        m_pTexCoords = static_cast<float*>(m_pDraw->AllocStreamBuffer(m_nCapacity * sizeof(float) * 8));
        m_pColours = static_cast<XColor4ub*>(m_pDraw->AllocStreamBuffer(m_nCapacity * sizeof(XColor4ub) * 4));
        if (!m_pPositions || !m_pTexCoords || !m_pColours) m_pPositions = nullptr;
    }

    XOglDrawAction* m_pDraw;
    bool m_bColours;
    bool m_bSingle = false;
    XColor4f m_single = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_nCapacity = 0;
    uint32_t m_nQuads = 0;
    SpriteCorner* m_pPositions = nullptr;
    float* m_pTexCoords = nullptr;
    XColor4ub* m_pColours = nullptr;
};

// The four corners of a sprite centred on p; offsets in x and y, mapped by the plane axes when
// given.
std::array<SpriteCorner, 4> SpriteCorners(const XVector3f& p, float sx, float sy, float fRotation, bool bRotated,
                                          const XVector3f* pAxisX = nullptr, const XVector3f* pAxisY = nullptr)
{
    float s = 0.0f;
    float c = 1.0f;
    if (bRotated) {
        const uint32_t k = SpriteAngleStep(fRotation);
        s = SpriteSineTable()[k];
        c = SpriteSineTable()[(k + 64) & 0xFF];
    }
    const float ux = c * sx, uy = -s * sx;
    const float vx = s * sy, vy = c * sy;
    const float offsets[4][2] = {{-ux - vx, -uy - vy}, {ux - vx, uy - vy}, {ux + vx, uy + vy}, {-ux + vx, -uy + vy}};
    std::array<SpriteCorner, 4> corners{};
    for (size_t i = 0; i < 4; ++i) {
        const float ox = offsets[i][0];
        const float oy = offsets[i][1];
        if (pAxisX)
            corners[i] = {p.x + ox * pAxisX->x + oy * pAxisY->x, p.y + ox * pAxisX->y + oy * pAxisY->y,
                          p.z + ox * pAxisX->z + oy * pAxisY->z};
        else
            corners[i] = {p.x + ox, p.y + oy, p.z};
    }
    return corners;
}

// The cell rectangle of the current font (a texture font of either kind); false, quietly, for a
// frame outside its table.
bool SpriteCell(XContainer* pFont, uint32_t uFrame, XFontRect* pRect)
{
    if (auto* pTexFont = QelDynamicCast<XTexFont>(pFont))
        return uFrame < pTexFont->GetCellCount() && pTexFont->GetCellRect(uFrame, pRect);
    if (auto* pPsFont = QelDynamicCast<XPsTexFont>(pFont))
        return uFrame < pPsFont->GetCellCount() && pPsFont->GetCellRect(uFrame, pRect);
    return false;
}

void SpriteReport(XOglDrawAction* pDraw, bool bHolds, const char* pszCondition)
{
    if (!bHolds && pDraw->FirstReport(XOglDrawAction::kReportSpriteArrays)) QelAssertFailed(__FILE__, __LINE__, pszCondition);
}

// The sprites every per-sprite array covers, after reporting the arrays that do not match.
template <class Set>
uint32_t SpriteDrawableCount(XOglDrawAction* pDraw, const Set& set)
{
    const uint32_t n = set.GetSpriteCount();
    const uint32_t nRot = set.GetRotationCount(), nSize = set.GetSizeCount(), nColour = set.GetColorCount(),
                   nEnable = set.GetEnableCount();
    SpriteReport(pDraw, set.GetPositionCount() == n, "nDummy == nCount");
    SpriteReport(pDraw, nRot == 0 || nRot == n, "nRotCount == 0 || nRotCount == nCount");
    SpriteReport(pDraw, nSize == 0 || nSize == 1 || nSize == n, "nSizeCount == 0 || nSizeCount == 1 || nSizeCount == nCount");
    SpriteReport(pDraw, nColour == 0 || nColour == 1 || nColour == n,
                 "nColorCount == 0 || nColorCount == 1 || nColorCount == nCount");
    SpriteReport(pDraw, nEnable == 0 || nEnable == n, "nEnableCount == 0 || nEnableCount == nCount");
    uint32_t nDrawable = std::min(n, set.GetPositionCount());
    if (nRot) nDrawable = std::min(nDrawable, nRot);
    if (nSize > 1) nDrawable = std::min(nDrawable, nSize);
    if (nColour > 1) nDrawable = std::min(nDrawable, nColour);
    if (nEnable) nDrawable = std::min(nDrawable, nEnable);
    return nDrawable;
}

// Eye space for billboards and particles: the model-view read and replaced by the identity for
// the visit, put back at the end.
class SpriteEyeSpace
{
public:
    SpriteEyeSpace()
    {
        port::gl::Gl().glGetFloatv(GL_MODELVIEW_MATRIX, &m_modelView.m[0][0]);
        port::gl::Gl().glLoadIdentity();
    }
    ~SpriteEyeSpace() { port::gl::Gl().glLoadMatrixf(&m_modelView.m[0][0]); }
    SpriteEyeSpace(const SpriteEyeSpace&) = delete;
    SpriteEyeSpace& operator=(const SpriteEyeSpace&) = delete;

    XVector3f ToEye(const XVector3f& p) const
    {
        XVector3f out;
        m_modelView.TransformPoint(p, out);
        return out;
    }

private:
    XMatrix4f m_modelView;
};

enum class SpriteSpace
{
    kSet,
    kEye,
    kPlane,
};

HRESULT SpriteDrawSet(XActionBase* pAction, XSpriteSet* pSet, SpriteSpace eSpace)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    const uint32_t n = SpriteDrawableCount(pDraw, *pSet);
    XContainer* pFont = pDraw->GetCurrentFont();
    if (n == 0 || !pFont) return S_OK;
    const uint8_t* pFrames = pSet->GetFrameNumbers();
    const XCoord3f* pPositions = pSet->GetPositions();
    const float* pRotations = pSet->GetRotationCount() ? pSet->GetRotations() : nullptr;
    const XVector2f* pSizes = pSet->GetSizeCount() ? pSet->GetSizes() : nullptr;
    const bool bOneSize = pSet->GetSizeCount() == 1;
    const XColor4ub* pColours = pSet->GetColorCount() ? pSet->GetColors() : nullptr;
    const bool bPerSprite = pSet->GetColorCount() > 1;
    const uint8_t* pEnables = pSet->GetEnableCount() ? pSet->GetEnables() : nullptr;
    const XVector3f* pAxisX = nullptr;
    const XVector3f* pAxisY = nullptr;
    if (eSpace == SpriteSpace::kPlane) {
        auto* pPlane = static_cast<XPlaneAlignedSpriteSet*>(pSet);
        pAxisX = &pPlane->GetPlaneXAxis();
        pAxisY = &pPlane->GetPlaneYAxis();
    }
    // A set whose sprites are all off changes nothing.
    bool bAny = false;
    for (uint32_t i = 0; i < n && !bAny; ++i) bAny = !pEnables || pEnables[i];
    if (!bAny) return S_OK;

    std::optional<SpriteEyeSpace> eye;
    if (eSpace == SpriteSpace::kEye) eye.emplace();
    SpriteBatch batch(pDraw, bPerSprite);
    if (pColours && !bPerSprite)
        batch.SetSingleColour({pColours[0].r / 255.0f, pColours[0].g / 255.0f, pColours[0].b / 255.0f, pColours[0].a / 255.0f});
    bool bReportedFrame = false;
    for (uint32_t i = 0; i < n; ++i) {
        if (pEnables && !pEnables[i]) continue;
        XFontRect cell;
        if (!SpriteCell(pFont, pFrames[i], &cell)) {
            if (!bReportedFrame) SpriteReport(pDraw, false, "nFrameNum < nCharCount");
            bReportedFrame = true;
            continue;
        }
        if (!batch.MakeRoom()) break;
        const XVector2f size = pSizes ? pSizes[bOneSize ? 0 : i] : XVector2f{1.0f, 1.0f};
        XVector3f p = {pPositions[i].x, pPositions[i].y, pPositions[i].z};
        if (eye) p = eye->ToEye(p);
        const auto corners = SpriteCorners(p, size.x, size.y, pRotations ? pRotations[i] : 0.0f, pRotations != nullptr,
                                           pAxisX, pAxisY);
        const std::array<XColor4ub, 4> colours = bPerSprite ? std::array<XColor4ub, 4>{pColours[i], pColours[i], pColours[i], pColours[i]}
                                                            : std::array<XColor4ub, 4>{};
        batch.Add(corners, cell, &colours);
    }
    batch.Finish();
    return S_OK;
}

HRESULT SpriteSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    return SpriteDrawSet(pAction, static_cast<XSpriteSet*>(pContainer), SpriteSpace::kSet);
}

HRESULT BillboardSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    return SpriteDrawSet(pAction, static_cast<XSpriteSet*>(pContainer), SpriteSpace::kEye);
}

HRESULT PlaneAlignedSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    return SpriteDrawSet(pAction, static_cast<XSpriteSet*>(pContainer), SpriteSpace::kPlane);
}

// ---- Glyphs -------------------------------------------------------------------------------------

struct GlyphFont
{
    XMultiTexFont* pFixed = nullptr;
    XPsMultiTexFont* pProgrammable = nullptr;

    uint32_t PageCount() const { return pFixed ? pFixed->GetPageCount() : pProgrammable ? pProgrammable->GetPageCount() : 0; }
    bool GlyphRect(uint32_t uPage, uint32_t uGlyph, XFontRect* pRect) const
    {
        if (pFixed) {
            const XMultiTexFontPage* pPage = pFixed->GetPage(uPage);
            return pPage && pPage->GetGlyphRect(uGlyph, pRect);
        }
        const XPsMultiTexFontPage* pPage = pProgrammable ? pProgrammable->GetPage(uPage) : nullptr;
        return pPage && pPage->GetGlyphRect(uGlyph, pRect);
    }
};

// The corner colours of glyph i; false when the glyph has none of its own.
bool GlyphColours(const XMultiPageSpriteSet& set, uint32_t i, bool bForce, std::array<XColor4ub, 4>* pColours)
{
    const XColor4ub white = {255, 255, 255, 255};
    const uint32_t nColours = set.GetColorCount();
    const XColor4ub glyph = nColours > 1 ? set.GetColors()[i] : nColours == 1 ? set.GetColors()[0] : white;
    const uint32_t eGradient = i < set.GetFirstGradientCharacter() ? kGradientNone : set.GetGradientSettings();
    XColor4ub lower = glyph;
    XColor4ub upper = glyph;
    switch (eGradient) {
    case kGradientNone:
        if (nColours <= 1 && !bForce) return false;
        break;
    case kGradientTop: upper = set.GetTopColor(); break;
    case kGradientBottom: lower = set.GetBottomColor(); break;
    case kGradientBoth:
        lower = set.GetBottomColor();
        upper = set.GetTopColor();
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "false && \"Unknown gradient setting\""); return false;
    }
    *pColours = {lower, lower, upper, upper};
    return true;
}

HRESULT GlyphSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XMultiPageSpriteSet*>(pContainer);
    const uint32_t n = SpriteDrawableCount(pDraw, *pSet);
    if (pSet->GetSpriteCount() == 0) return S_OK;
    GlyphFont font;
    font.pFixed = QelDynamicCast<XMultiTexFont>(pDraw->GetCurrentFont());
    font.pProgrammable = QelDynamicCast<XPsMultiTexFont>(pDraw->GetCurrentFont());
    if (!font.pFixed && !font.pProgrammable) {
        QelAssertFailed(__FILE__, __LINE__, "pAction->GetFont() && \"There is no active font!\"");
        return S_OK;
    }
    const uint16_t* pFrames = pSet->GetFrameNumbers();
    const XCoord3f* pPositions = pSet->GetPositions();
    const float* pRotations = pSet->GetRotationCount() ? pSet->GetRotations() : nullptr;
    const XVector2f* pSizes = pSet->GetSizeCount() ? pSet->GetSizes() : nullptr;
    const bool bOneSize = pSet->GetSizeCount() == 1;
    const uint8_t* pEnables = pSet->GetEnableCount() ? pSet->GetEnables() : nullptr;
    // Glyphs before the first gradient character force colours on the whole set.
    const bool bForce = pSet->GetFirstGradientCharacter() > 0;
    const uint32_t nPages = font.PageCount();
    for (uint32_t uPage = 0; uPage < nPages; ++uPage) {
        // The colour array is used for the page once any of its glyphs has colours of its own.
        bool bColours = false;
        std::array<XColor4ub, 4> colours{};
        for (uint32_t i = 0; i < n && !bColours; ++i)
            if ((pFrames[i] >> 8) == uPage && (!pEnables || pEnables[i])) bColours = GlyphColours(*pSet, i, bForce, &colours);
        SpriteBatch batch(pDraw, bColours);
        if (!bColours && pSet->GetColorCount() == 1) {
            const XColor4ub c = pSet->GetColors()[0];
            batch.SetSingleColour({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
        }
        for (uint32_t i = 0; i < n; ++i) {
            if ((pFrames[i] >> 8) != uPage || (pEnables && !pEnables[i])) continue;
            XFontRect cell;
            if (!font.GlyphRect(uPage, pFrames[i] & 0xFF, &cell)) continue;
            if (!batch.MakeRoom()) break;
            const XVector2f size = pSizes ? pSizes[bOneSize ? 0 : i] : XVector2f{1.0f, 1.0f};
            const XVector3f p = {pPositions[i].x, pPositions[i].y, pPositions[i].z};
            const auto corners = SpriteCorners(p, size.x, size.y, pRotations ? pRotations[i] : 0.0f, pRotations != nullptr);
            if (bColours && !GlyphColours(*pSet, i, true, &colours)) colours.fill({255, 255, 255, 255});
            batch.Add(corners, cell, &colours);
        }
        batch.Finish();
        // The next page is bound by the font itself.
        pDraw->SetCurrentPageIndex(static_cast<uint8_t>(uPage + 1));
        if (uPage + 1 < nPages) Dispatch(pAction, pDraw->GetCurrentFont());
    }
    pDraw->SetCurrentPageIndex(0);
    return S_OK;
}

// ---- Particles ----------------------------------------------------------------------------------

uint8_t ParticleByte(float f)
{
    const float fScaled = 255.0f * f;
    return fScaled >= 255.0f ? 255 : fScaled > 0.0f ? static_cast<uint8_t>(fScaled) : 0;
}

HRESULT ParticleSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XParticleSet*>(pContainer);
    auto* pFont = QelDynamicCast<XTexFont>(pDraw->GetCurrentFont());
    uint32_t n = pSet->GetParticleCount();
    const uint32_t nAlpha = pSet->GetAlphaCount(), nColour = pSet->GetColorCount(), nFrame = pSet->GetFrameCount(),
                   nRot = pSet->GetRotationCount();
    SpriteReport(pDraw, nAlpha == 0 || nAlpha == n, "uAlphaCount == 0 || uAlphaCount == uCount");
    SpriteReport(pDraw, nColour == 0 || nColour == n, "uColorCount == 0 || uColorCount == uCount");
    SpriteReport(pDraw, nFrame == 0 || nFrame == n, "uFrameCount == 0 || uFrameCount == uCount");
    SpriteReport(pDraw, nRot == 0 || nRot == n, "uRotCount == 0 || uRotCount == uCount");
    for (uint32_t nCount : {nAlpha > 1 ? nAlpha : n, nColour > 1 ? nColour : n, nFrame ? nFrame : n, nRot ? nRot : n})
        n = std::min(n, nCount);
    if (n == 0 || !pFont) return S_OK;
    const XCoord4f* pPositionSize = pSet->GetPositionSize();
    const bool bPerParticle = nColour > 1 || nAlpha > 1;
    SpriteEyeSpace eye;
    SpriteBatch batch(pDraw, bPerParticle);
    if (!bPerParticle) {
        if (nColour == 1)
            batch.SetSingleColour(pSet->GetColor()[0]);
        else if (nAlpha == 1)
            batch.SetSingleColour({1.0f, 1.0f, 1.0f, pSet->GetAlpha()[0]});
    }
    for (uint32_t i = 0; i < n; ++i) {
        const float fFrame = nFrame ? pSet->GetFrame()[i] : 0.0f;
        const uint32_t uFrame = fFrame >= 0.0f && fFrame < 4294967040.0f ? static_cast<uint32_t>(fFrame) : UINT32_MAX;
        XFontRect cell;
        if (!pFont->GetCellRect(uFrame, &cell)) continue;
        if (!batch.MakeRoom()) break;
        const XCoord4f& ps = pPositionSize[i];
        const auto corners = SpriteCorners(eye.ToEye({ps.x, ps.y, ps.z}), ps.w, ps.w, nRot ? pSet->GetRotation()[i] : 0.0f, nRot != 0);
        std::array<XColor4ub, 4> colours{};
        if (bPerParticle) {
            XColor4ub c = {255, 255, 255, 255};
            if (nColour > 1) {
                const XColor4f& f = pSet->GetColor()[i];
                c = {ParticleByte(f.r), ParticleByte(f.g), ParticleByte(f.b), ParticleByte(f.a)};
            }
            if (nAlpha > 1) c.a = ParticleByte(pSet->GetAlpha()[i]);
            colours.fill(c);
        }
        batch.Add(corners, cell, &colours);
    }
    batch.Finish();
    return S_OK;
}

// ---- Light scopes -------------------------------------------------------------------------------

HRESULT LightScopeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    static std::vector<XPsLight*> s_lights;
    s_lights.clear();
    for (uint32_t n = 0; const XLightRecord* pRecord = pDraw->GetLight(n); ++n) s_lights.push_back(pRecord->pLight);
    static_cast<XLightScope*>(pContainer)->MarkInScope(s_lights.data(), static_cast<uint32_t>(s_lights.size()));
    return S_OK;
}

// A texture font becomes the current font and draws as the simple shader it is.
HRESULT SpriteTexFontMethod(XActionBase* pAction, XContainer* pContainer)
{
    OglDrawAction(pAction)->SetCurrentFont(pContainer);
    return CallBaseClassMethod(&XTexFont::c_class, pAction, pContainer);
}

// ---- Screen text --------------------------------------------------------------------------------

void ReportScreenTextCount(uint32_t nCount, uint32_t nOther, const char* pszCondition)
{
    if (nOther != nCount) QelAssertFailed(__FILE__, __LINE__, pszCondition);
}

void ScreenTextLine(const XTexFont& font, const XString& text, const XCoord2f& position, uint16_t uSize)
{
    const port::gl::GlFunctions& gl = port::gl::Gl();
    auto x = static_cast<GLint>(position.x);
    const auto y = static_cast<GLint>(position.y);
    const auto s = static_cast<GLint>(uSize);
    const auto* pBytes = reinterpret_cast<const uint8_t*>(text.CStr());
    const uint32_t uCells = font.GetCellCount();
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        const uint8_t c = pBytes[i];
        XFontRect cell;
        // A code the font has no cell for keeps its place, like a space.
        if (c != ' ' && c < uCells && font.GetCellRect(c, &cell)) {
            gl.glTexCoord2f(cell.u0, cell.v0);
            gl.glVertex2i(x, y + s);
            gl.glTexCoord2f(cell.u1, cell.v0);
            gl.glVertex2i(x + s, y + s);
            gl.glTexCoord2f(cell.u1, cell.v1);
            gl.glVertex2i(x + s, y);
            gl.glTexCoord2f(cell.u0, cell.v1);
            gl.glVertex2i(x, y);
        }
        x += s;
    }
}

// Lines in pixels from the viewport's top-left corner, each character a square of its line's size.
HRESULT ScreenTextMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pText = static_cast<XScreenText*>(pContainer);
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    const uint32_t nCount = pText->GetTextCount();
    ReportScreenTextCount(nCount, pText->GetPositionCount(), "nCount == nPositionCount");
    ReportScreenTextCount(nCount, pText->GetFontSizeCount(), "nCount == nSizeCount");
    ReportScreenTextCount(nCount, pText->GetColorCount(), "nCount == nColorCount");
    auto* pFont = QelDynamicCast<XTexFont>(pDraw->GetCurrentFont());
    if (!pFont || !pText->IsValid() || nCount == 0) return S_OK;

    const port::gl::GlFunctions& gl = port::gl::Gl();
    GLint anViewport[4] = {};
    gl.glGetIntegerv(GL_VIEWPORT, anViewport);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glOrtho(0.0, anViewport[2], anViewport[3], 0.0, -1.0, 1.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    xglFlush();
    gl.glBegin(GL_QUADS);
    for (uint32_t i = 0; i < nCount; ++i) {
        const XColor4f& colour = pText->GetColor()[i];
        gl.glColor4fv(&colour.r);
        ScreenTextLine(*pFont, pText->GetText()[i], pText->GetPosition()[i], pText->GetFontSize()[i]);
    }
    gl.glEnd();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
    return S_OK;
}

const XActionMethodBinding kSpriteRows[] = {
    {&CLSID_XSpriteSet, &SpriteSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XBillboardSpriteSet, &BillboardSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPlaneAlignedSpriteSet, &PlaneAlignedSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XMultiPageSpriteSet, &GlyphSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XParticleSet, &ParticleSetMethod, kActionBindIndex_Own, 0},
    {&CLSID_XLightScope, &LightScopeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XTexFont, &SpriteTexFontMethod, kActionBindIndex_Own, 0},
    {&CLSID_XScreenText, &ScreenTextMethod, kActionBindIndex_Own, 0},
};

}  // namespace

std::span<const XActionMethodBinding> OglSpriteRows()
{
    return kSpriteRows;
}
