// Render attributes as fixed-function GL state, called directly (not through the state cache):
// the render-state manager sends an attribute here only when it differs from the one applied.
//
// Enumerations come from files: a value outside its table is reported once and that state is left
// alone (a bad blend factor switches blending off), so no call carries a value GL rejects.
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XOglExtensions.h"

#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include "XS/XLineAttributes.h"
#include "XS/XRenderAttributes.h"

#include "XBase/QelAssert.h"

#include <array>
#include <optional>

namespace {

// The GL value of an enumeration by its table, or none (reported once) when it lies outside.
void AttrReportBadValue(XOglDrawAction* pDraw)
{
    // FirstReport answers true once for this kind of fault, so a file full of bad values raises
    // one assertion. The kind is shared by the enumerations looked up here: after a bad compare
    // function, a bad fill mode is skipped silently.
    if (pDraw->FirstReport(XOglDrawAction::kReportEnumeration))
        QELASSERT(false && "A render attribute holds a value GL has no state for; that state is left alone");
}

// Table entries GL has no state for (GL_ZERO is a value).
constexpr GLenum kAttrNone = 0xFFFFFFFFu;

// Turns a stored enumeration into its GL value by using it as an index. The range test must come
// before the read, since uValue comes straight from the attribute. An entry of kAttrNone counts as
// outside too: shade mode 3 is below the table size of 4 but is still reported and gives nullopt.
// Callers must test the result before they change any state.
template <size_t N>
std::optional<GLenum> AttrLookup(XOglDrawAction* pDraw, const std::array<GLenum, N>& table, uint32_t uValue)
{
    if (uValue < N && table[uValue] != kAttrNone) return table[uValue];
    AttrReportBadValue(pDraw);
    return std::nullopt;
}

// The position is the stored value, so entries can't be reordered: 3 gives GL_LEQUAL. Alpha,
// stencil and depth tests share this table.
constexpr std::array<GLenum, 8> kAttrCompare = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// GL_ZERO, whose value is 0, is a real operation here, which is why an unusable entry needs a
// marker other than 0.
constexpr std::array<GLenum, 8> kAttrStencilOps = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// Only 1 (flat) and 2 (smooth) are usable; 0 and 3 are reported and leave the shade model as it
// was.
constexpr std::array<GLenum, 4> kAttrShadeModes = {kAttrNone, GL_FLAT, GL_SMOOTH, kAttrNone};
constexpr std::array<GLenum, 4> kAttrFillModes = {kAttrNone, GL_POINT, GL_LINE, GL_FILL};
// Both source and destination factors are looked up here. kBlendFactorMinusOne is no GL factor, so
// AttrBlendMode handles it before it looks anything up.
constexpr std::array<GLenum, 11> kAttrBlendFactors = {
    GL_ZERO,      GL_ONE,           GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_COLOR,         GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};

// Sends the material for both faces, then picks which of its colours follow the vertex colour.
// Passing the address of r makes GL read four floats from there, so the colour type must keep r,
// g, b and a next to each other in that order.
HRESULT AttrMaterial(XActionBase*, XContainer* pContainer)
{
    auto* pMaterial = static_cast<XMaterial*>(pContainer);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, pMaterial->GetPower());
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &pMaterial->GetDiffuse().r);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &pMaterial->GetAmbient().r);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &pMaterial->GetSpecular().r);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &pMaterial->GetEmissive().r);
    // GL tracks the vertex colour with one mode at a time, so the first matching source wins:
    // ambient (with diffuse if both are set), then diffuse, specular, emissive. With diffuse and
    // specular both set, the mode is GL_DIFFUSE and specular keeps the material's own colour. 0
    // means that no source is set.
    GLenum eMode = 0;
    if (pMaterial->GetAmbientSource())
        eMode = pMaterial->GetDiffuseSource() ? GL_AMBIENT_AND_DIFFUSE : GL_AMBIENT;
    else if (pMaterial->GetDiffuseSource())
        eMode = GL_DIFFUSE;
    else if (pMaterial->GetSpecularSource())
        eMode = GL_SPECULAR;
    else if (pMaterial->GetEmissiveSource())
        eMode = GL_EMISSION;
    if (eMode == 0) {
        gl.glDisable(GL_COLOR_MATERIAL);
        return S_OK;
    }
    // The mode is set before the enable because enabling copies the current colour into the
    // tracked parameters at once; the other order would overwrite those of the previous mode.
    gl.glColorMaterial(GL_FRONT_AND_BACK, eMode);
    gl.glEnable(GL_COLOR_MATERIAL);
    return S_OK;
}

HRESULT AttrAlphaTest(XActionBase* pAction, XContainer* pContainer)
{
    auto* pTest = static_cast<XAlphaTest*>(pContainer);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    if (!pTest->GetEnable()) {
        gl.glDisable(GL_ALPHA_TEST);
        return S_OK;
    }
    // The lookup precedes the enable, so a bad function leaves both the switch and the function of
    // the last applied test.
    const auto eFunc = AttrLookup(OglDrawAction(pAction), kAttrCompare, pTest->GetCompareFunction());
    if (!eFunc) return S_OK;
    gl.glEnable(GL_ALPHA_TEST);
    gl.glAlphaFunc(*eFunc, pTest->GetRefValue());
    return S_OK;
}

HRESULT AttrStencilTest(XActionBase* pAction, XContainer* pContainer)
{
    auto* pTest = static_cast<XStencilTest*>(pContainer);
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    if (!pTest->GetEnable()) {
        gl.glDisable(GL_STENCIL_TEST);
        return S_OK;
    }
    // All four values are looked up before any GL call. One bad value therefore leaves the whole
    // stencil state as it was, instead of mixing new operations with an old function.
    const auto eFunc = AttrLookup(pDraw, kAttrCompare, pTest->GetCompareFunction());
    const auto eFail = AttrLookup(pDraw, kAttrStencilOps, pTest->GetFailOp());
    const auto ePass = AttrLookup(pDraw, kAttrStencilOps, pTest->GetDepthPassOp());
    const auto eDepthFail = AttrLookup(pDraw, kAttrStencilOps, pTest->GetDepthFailOp());
    if (!eFunc || !eFail || !ePass || !eDepthFail) return S_OK;
    gl.glEnable(GL_STENCIL_TEST);
    // GL applies the mask to both the reference and the stored value before it compares them: with
    // mask 0x0F, a reference of 0x13 compares as 3.
    gl.glStencilFunc(*eFunc, pTest->GetRefValue(), pTest->GetTestMask());
    // Stored content names GL's second operand (depth test fails) DepthPassOp and its third
    // (both tests pass) DepthFailOp.
    gl.glStencilOp(*eFail, *ePass, *eDepthFail);
    return S_OK;
}

HRESULT AttrDepthTest(XActionBase* pAction, XContainer* pContainer)
{
    auto* pTest = static_cast<XDepthTest*>(pContainer);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    // With the depth test off GL doesn't write depth either, whatever AttrDepthWrite has set. The
    // depth function and range keep their last values until an enabled test arrives.
    if (!pTest->GetEnable()) {
        gl.glDisable(GL_DEPTH_TEST);
        return S_OK;
    }
    const auto eFunc = AttrLookup(OglDrawAction(pAction), kAttrCompare, pTest->GetCompareFunction());
    if (!eFunc) return S_OK;
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(*eFunc);
    gl.glDepthRange(pTest->GetNearZ(), pTest->GetFarZ());
    return S_OK;
}

HRESULT AttrDepthWrite(XActionBase*, XContainer* pContainer)
{
    // The mask also governs depth clears: while it is GL_FALSE, glClear leaves the depth buffer
    // unchanged.
    port::gl::Gl().glDepthMask(static_cast<XZBufferWriteEnable*>(pContainer)->GetEnable() ? GL_TRUE : GL_FALSE);
    return S_OK;
}

HRESULT AttrShadeMode(XActionBase* pAction, XContainer* pContainer)
{
    const auto eMode = AttrLookup(OglDrawAction(pAction), kAttrShadeModes, static_cast<XShadeMode*>(pContainer)->GetShadeMode());
    if (eMode) port::gl::Gl().glShadeModel(*eMode);
    return S_OK;
}

HRESULT AttrCullFace(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    const uint32_t eMode = static_cast<XCullFace*>(pContainer)->GetCullMode();
    // The action's own switch is tested before the mode is examined, so it overrides the forced
    // modes as well, and a bad mode goes unreported while it is on.
    if (eMode == kCullModeOff || pDraw->IsCullingDisabled()) {
        gl.glDisable(GL_CULL_FACE);
        return S_OK;
    }
    // The forced modes act as their plain ones.
    bool bFront;
    if (eMode == kCullModeFront || eMode == kCullModeForceFront)
        bFront = true;
    else if (eMode == kCullModeBack || eMode == kCullModeForceBack)
        bFront = false;
    else {
        AttrReportBadValue(pDraw);
        return S_OK;
    }
    // A shadow map is drawn from the other side.
    if (pDraw->GetShadowPass()) bFront = !bFront;
    // Example: kCullModeBack gives bFront = false and culls GL_BACK; in a shadow pass it is
    // flipped to true and culls GL_FRONT.
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(bFront ? GL_FRONT : GL_BACK);
    return S_OK;
}

HRESULT AttrFillMode(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    // Wireframe drawing overrides the attribute without reading it, so its fill mode is neither
    // applied nor checked here.
    if (pDraw->IsWireframe()) {
        port::gl::Gl().glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        return S_OK;
    }
    const auto eMode = AttrLookup(pDraw, kAttrFillModes, static_cast<XFillMode*>(pContainer)->GetFillMode());
    if (eMode) port::gl::Gl().glPolygonMode(GL_FRONT_AND_BACK, *eMode);
    return S_OK;
}

HRESULT AttrLineWidth(XActionBase*, XContainer* pContainer)
{
    port::gl::Gl().glLineWidth(static_cast<XLineWidth*>(pContainer)->GetLineWidth());
    return S_OK;
}

HRESULT AttrLineStipple(XActionBase*, XContainer* pContainer)
{
    auto* pStipple = static_cast<XLineStipple*>(pContainer);
    // GL uses the pattern from its lowest bit up and repeats each bit by the factor: factor 2 with
    // 0x00FF draws 16 pixels, then skips 16.
    port::gl::Gl().glLineStipple(pStipple->GetRepeatFactor(), pStipple->GetPattern());
    return S_OK;
}

HRESULT AttrLighting(XActionBase*, XContainer* pContainer)
{
    auto* pLighting = static_cast<XLightingEnable*>(pContainer);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    // With lighting off, the light model and GL_NORMALIZE are left as they were. With it on, a
    // normalize setting other than never or always also leaves GL_NORMALIZE alone.
    if (!pLighting->GetEnable()) {
        gl.glDisable(GL_LIGHTING);
        return S_OK;
    }
    gl.glEnable(GL_LIGHTING);
    gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, pLighting->GetTwoSided() ? 1 : 0);
    gl.glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, pLighting->GetLocalViewer() ? 1 : 0);
    gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, &pLighting->GetAmbientColor().r);
    if (pLighting->GetNormalize() == kNormalizeNever)
        gl.glDisable(GL_NORMALIZE);
    else if (pLighting->GetNormalize() == kNormalizeAlways)
        gl.glEnable(GL_NORMALIZE);
    return S_OK;
}

// Sets how GL combines the two scaled colours. Where the entry point is absent nothing happens,
// and GL stays at its default, addition.
void AttrBlendEquation(GLenum eMode)
{
    if (port::gl::g_ext.glBlendEquationEXT) port::gl::g_ext.glBlendEquationEXT(eMode);
}

// Chooses among three cases: a factor of minus one subtracts, one/zero switches blending off, and
// the rest is ordinary additive blending. A bad factor ends with blending off, because half of a
// factor pair can't be applied.
HRESULT AttrBlendMode(XActionBase* pAction, XContainer* pContainer)
{
    auto* pBlend = static_cast<XBlendModeGL*>(pContainer);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    const uint32_t eSource = pBlend->GetSourceFactor();
    const uint32_t eDest = pBlend->GetDestFactor();
    if (eSource == kBlendFactorMinusOne || eDest == kBlendFactorMinusOne) {
        // Subtractive blending: the other factor scales the term subtracted from.
        const uint32_t eOther = eSource == kBlendFactorMinusOne ? eDest : eSource;
        // When both factors are minus one, the other factor is itself minus one and becomes
        // GL_ONE; the source branch below then gives destination minus source.
        const auto eFactor = eOther == kBlendFactorMinusOne ? std::optional<GLenum>(GL_ONE)
                                                            : AttrLookup(OglDrawAction(pAction), kAttrBlendFactors, eOther);
        // Subtraction can't be imitated with plain factors, so without the needed equations the
        // geometry is drawn unblended.
        if (!g_bBlendMinMax || !g_bBlendSubtract || !eFactor) {
            gl.glDisable(GL_BLEND);
            return S_OK;
        }
        gl.glEnable(GL_BLEND);
        // Reverse subtract computes destination x factor - source: with GL_ONE, a destination of
        // 0.75 and a source of 0.25 give 0.5. In the other branch the destination is subtracted
        // from the scaled source.
        if (eSource == kBlendFactorMinusOne) {
            gl.glBlendFunc(GL_ONE, *eFactor);
            AttrBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        } else {
            gl.glBlendFunc(*eFactor, GL_ONE);
            AttrBlendEquation(GL_FUNC_SUBTRACT);
        }
        return S_OK;
    }
    // One/zero just replaces the destination, which is what GL does with blending off. The blend
    // equation may stay subtractive here, as it has no effect until blending is enabled again.
    if (eSource == kBlendFactorOne && eDest == kBlendFactorZero) {
        gl.glDisable(GL_BLEND);
        return S_OK;
    }
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    // The assertions only report. The lookups below decide what happens to a factor outside the
    // table.
    if (eSource > kBlendFactorSrcAlphaSaturate) QelAssertFailed(__FILE__, __LINE__, "int(eSrc) <= int(kBlendFactorSrcAlphaSaturate)");
    if (eDest > kBlendFactorSrcAlphaSaturate) QelAssertFailed(__FILE__, __LINE__, "int(eDest) <= int(kBlendFactorSrcAlphaSaturate)");
    const auto eSourceFactor = AttrLookup(pDraw, kAttrBlendFactors, eSource);
    const auto eDestFactor = AttrLookup(pDraw, kAttrBlendFactors, eDest);
    if (!eSourceFactor || !eDestFactor) {
        gl.glDisable(GL_BLEND);
        return S_OK;
    }
    gl.glEnable(GL_BLEND);
    // A subtractive blend leaves its equation set in GL, so ordinary blending must restore
    // addition or it would go on subtracting.
    if (g_bBlendMinMax) AttrBlendEquation(GL_FUNC_ADD);
    gl.glBlendFunc(*eSourceFactor, *eDestFactor);
    return S_OK;
}

HRESULT AttrPolygonOffset(XActionBase*, XContainer* pContainer)
{
    auto* pOffset = static_cast<XPolygonOffset*>(pContainer);
    // The offset is always enabled and applies to filled polygons only. There is no off case: a
    // slope scale and offset of 0 move nothing, which has the same effect.
    port::gl::Gl().glEnable(GL_POLYGON_OFFSET_FILL);
    port::gl::Gl().glPolygonOffset(pOffset->GetZSlopeScale(), pOffset->GetZOffset());
    return S_OK;
}

// Pairs each attribute class with its handler. Handlers cast their container without a check, so a
// row must name the class that its handler casts to.
const XActionMethodBinding kAttributeRows[] = {
    {&CLSID_XLineWidth, &AttrLineWidth, kActionBindIndex_Own, 0},
    {&CLSID_XLineStipple, &AttrLineStipple, kActionBindIndex_Own, 0},
    {&CLSID_XShadeMode, &AttrShadeMode, kActionBindIndex_Own, 0},
    {&CLSID_XCullFace, &AttrCullFace, kActionBindIndex_Own, 0},
    {&CLSID_XFillMode, &AttrFillMode, kActionBindIndex_Own, 0},
    {&CLSID_XMaterial, &AttrMaterial, kActionBindIndex_Own, 0},
    {&CLSID_XAlphaTest, &AttrAlphaTest, kActionBindIndex_Own, 0},
    {&CLSID_XStencilTest, &AttrStencilTest, kActionBindIndex_Own, 0},
    {&CLSID_XDepthTest, &AttrDepthTest, kActionBindIndex_Own, 0},
    {&CLSID_XZBufferWriteEnable, &AttrDepthWrite, kActionBindIndex_Own, 0},
    {&CLSID_XLightingEnable, &AttrLighting, kActionBindIndex_Own, 0},
    {&CLSID_XBlendModeGL, &AttrBlendMode, kActionBindIndex_Own, 0},
    {&CLSID_XPolygonOffset, &AttrPolygonOffset, kActionBindIndex_Own, 0},
};

}  // namespace

std::span<const XActionMethodBinding> OglAttributeRows()
{
    // The span refers to the static table, so it stays valid and callers don't own it.
    return kAttributeRows;
}
