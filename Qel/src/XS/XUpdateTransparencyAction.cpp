/*
 * Works out a transparency class for the shaders, geometry sets, fonts and shapes of a graph and
 * stores it in their flags. The methods talk through one shared value, m_uResult: images, colour
 * sets and blend modes leave a class there, and the method of the object that owns the flags
 * resets it, visits what lies below, then reads it back. ShapeMethod joins the results of shader
 * and geometry and, when a plain shader's class differs from the shape's, swaps in a copy from
 * VariantFor. Those copies live in m_Variants for one application, between BeginApply and
 * EndApply.
 */
#include "XS/XUpdateTransparencyAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XCustomShaders.h"
#include "XS/XGeoSet.h"
#include "XS/XImage.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSlShader.h"
#include "XS/XTexFont.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/ComponentRegistry.h"

#include <algorithm>

XACTION_IMPLEMENT_CLASS(XUpdateTransparencyAction, XAction, &CLSID_XUpdateTransparencyAction);

namespace {

// Bits 1 and 2, so a class is shifted by one when stored or read; bit 0 and the bits from 3 up
// belong to others and must survive.
constexpr uint32_t kTransparencyClassBits = 0x6;
constexpr uint32_t kOpaque = 0;
constexpr uint32_t kBlended = 1;
constexpr uint32_t kCutOut = 2;

// Flags of 0x5 give (0x5 & 0x6) >> 1 = 2, cut-out. Both bits set give 3, which is none of the
// classes above.
uint32_t ClassOfFlags(uint32_t uFlags)
{
    return (uFlags & kTransparencyClassBits) >> 1;
}

// The variant lists hold the classes 0, 2 and 1 in this order.
uint32_t VariantListOf(uint32_t uClass)
{
    // Whatever is neither 0 nor 2 lands in list 2, a class of 3 included, so callers must turn 3
    // away first.
    return uClass == kOpaque ? 0 : uClass == kCutOut ? 1 : 2;
}

// The inverse of VariantListOf; the two must change together.
constexpr uint32_t kClassOfVariantList[3] = {kOpaque, kCutOut, kBlended};

bool IsTransparencyKind(const XContainer* pObject, const QelClass& cls)
{
    return const_cast<XContainer*>(pObject)->GetClass()->IsKindOf(&cls);
}

// A missing container counts as success and leaves m_uResult as the caller set it.
HRESULT DispatchTransparency(XActionBase* pAction, XContainer* pContainer)
{
    return pContainer ? Dispatch(pAction, pContainer) : S_OK;
}

// The colours of an interleaved set that lie whole inside its vertex block: at most NumVertices
// records of Stride bytes, each colour nBytes wide at ColorOffset.
uint32_t InterleavedColourCount(const XInterleavedGeoSet* pSet, uint32_t nBytes)
{
    const uint32_t nSize = pSet->GetVertexDataSize();
    const uint32_t nOffset = pSet->GetColorOffset();
    // The size test comes before the subtraction below, which is unsigned and would wrap for a
    // block too short to hold one colour.
    if (pSet->GetNumVertices() == 0 || nSize < nOffset + nBytes) return 0;
    const uint32_t nStride = pSet->GetStride();
    // With 100 bytes, offset 12, 4-byte colours and stride 16 this is 84 / 16 + 1 = 6: the sixth
    // colour ends at byte 96, a seventh would start at 108. A stride of 0 would divide by zero and
    // puts all colours in one place, so one is counted.
    const uint32_t nWhole = nStride == 0 ? 1 : (nSize - nOffset - nBytes) / nStride + 1;
    return std::min(nWhole, pSet->GetNumVertices());
}

// Colours are little-endian words: 32-bit ARGB (alpha in the top byte) or 16-bit 4444 (alpha in
// the top nibble).
bool HasTranslucentColour(const XInterleavedGeoSet* pSet)
{
    const uint8_t* pData = pSet->GetVertexData();
    const uint32_t nStride = pSet->GetStride();
    switch (pSet->GetColorFormat()) {
    case XInterleavedGeoSet::kColor4ub: {
        const uint32_t nColours = InterleavedColourCount(pSet, 4);
        for (uint32_t n = 0; n < nColours; ++n) {
            const uint8_t* p = pData + n * nStride + pSet->GetColorOffset();
            // Built byte by byte, so the colour need not be aligned. The cast on the last byte
            // keeps a value of 128 or more from being shifted into the sign bit of an int.
            const uint32_t uColour = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
            // Comparing the whole word tests alpha alone: it is below 0xFF000000 exactly when the
            // top byte is under 255, whatever the colour bits hold.
            if (uColour < 0xFF000000u) return true;
        }
        return false;
    }
    case XInterleavedGeoSet::kColor4444: {
        const uint32_t nColours = InterleavedColourCount(pSet, 2);
        for (uint32_t n = 0; n < nColours; ++n) {
            const uint8_t* p = pData + n * nStride + pSet->GetColorOffset();
            // The same test for four bits of alpha: 0xEFFF is translucent, 0xF000 is not.
            if ((p[0] | p[1] << 8) < 0xF000) return true;
        }
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

XUpdateTransparencyAction::XUpdateTransparencyAction()
    : QelGraphFilterActionImpl(c_class), m_uResult(kOpaque), m_bForceTransparent(false)
{
}

XUpdateTransparencyAction::~XUpdateTransparencyAction() = default;

// Starts from empty lists, so copies made for an earlier application are not handed out again.
HRESULT XUpdateTransparencyAction::BeginApply(XContainer*)
{
    ForgetVariants();
    return S_OK;
}

HRESULT XUpdateTransparencyAction::EndApply(XContainer*)
{
    ForgetVariants();
    return S_OK;
}

// Only stores the setting; flags already written keep their class until the action is applied
// again.
HRESULT XUpdateTransparencyAction::SetForceTransparent(bool bForce)
{
    m_bForceTransparent = bForce;
    return S_OK;
}

// The three lists are emptied together, because one index must mean the same shader in all of
// them.
void XUpdateTransparencyAction::ForgetVariants()
{
    for (auto& list : m_Variants) list.clear();
}

// Flags of 0xD with class 1 become 0x9 | 0x2 = 0xB. Under force transparent the class passed in is
// ignored.
uint32_t XUpdateTransparencyAction::WithClass(uint32_t uFlags, uint32_t uClass) const
{
    return (uFlags & ~kTransparencyClassBits) | ((m_bForceTransparent ? kBlended : uClass) << 1);
}

// Looks the shader up in the list of its own current class and answers the entry at the same index
// in the list of the shape's class. As a copy sits in the lists beside its source, a shape that
// already carries a copy can be led back to the source instead of to a copy of the copy.
XSimpleShader* XUpdateTransparencyAction::VariantFor(XSimpleShader* pShader, uint32_t uShapeClass)
{
    const uint32_t uShaderClass = ClassOfFlags(pShader->GetShaderFlags());
    // Tested before VariantListOf is called, which would treat 3 as blended. ShapeMethod turns the
    // null into E_FAIL.
    if (uShaderClass == 3 || uShapeClass == 3) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return nullptr;
    }
    auto& own = m_Variants[VariantListOf(uShaderClass)];
    const auto it = std::find(own.begin(), own.end(), pShader);
    // Taken as a number because appending may invalidate the iterator. For a shader not found it
    // equals the list's size, which is the place the new entry is about to fill.
    const size_t nIndex = it - own.begin();
    if (it == own.end()) {
        // Copies of the shader's class (a font stays a font) in the two other classes.
        for (uint32_t nList = 0; nList < 3; ++nList) {
            // The shader itself stands for its own class, so two copies are made, not three, and
            // the lists stay equally long.
            if (&m_Variants[nList] == &own) {
                own.emplace_back(pShader);
                continue;
            }
            auto* pCopy = static_cast<XSimpleShader*>(pShader->Clone());
            // WithClass is not used here: under force transparent it would give all the copies
            // class 1 and the lists would no longer differ.
            pCopy->SetShaderFlags((pCopy->GetShaderFlags() & ~kTransparencyClassBits) | kClassOfVariantList[nList] << 1);
            m_Variants[nList].emplace_back(pCopy);
        }
    }
    // For the first shader met, opaque and used by a blended shape, this is entry 0 of list 2.
    return m_Variants[VariantListOf(uShapeClass)][nIndex];
}

// The standard method runs the shader's attributes and stages, which leave their class in
// m_uResult. If it fails, the flags keep their former class.
HRESULT XUpdateTransparencyAction::SimpleShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pShader = static_cast<XSimpleShader*>(pContainer);
    // Without the reset, a class left by the object visited before would be taken for this
    // shader's.
    pThis->m_uResult = kOpaque;
    const HRESULT hr = StdSimpleShaderMethod(pAction, pContainer);
    if (XSUCCEEDED(hr)) pShader->SetShaderFlags(pThis->WithClass(pShader->GetShaderFlags(), pThis->m_uResult));
    return hr;
}

HRESULT XUpdateTransparencyAction::ImageMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    // An image cannot lower a blended result, so once one stands the image is not examined at all.
    if (pThis->m_uResult == kBlended) return S_OK;
    auto* pImage = static_cast<XImage*>(pContainer);
    pImage->UpdateAlphaClass();
    // The image's alpha class is taken over as a number, so its values must agree with the three
    // class constants above.
    pThis->m_uResult = static_cast<uint32_t>(pImage->GetAlphaClass());
    return S_OK;
}

// The flags are written whatever the standard method answers, and the answer is S_OK; a set whose
// attributes leave no class is opaque.
HRESULT XUpdateTransparencyAction::GeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pSet = static_cast<XGeoSet*>(pContainer);
    pThis->m_uResult = kOpaque;
    StdGeoSetMethod(pAction, pContainer);
    pSet->SetGeoFlags(pThis->WithClass(pSet->GetGeoFlags(), pThis->m_uResult));
    return S_OK;
}

HRESULT XUpdateTransparencyAction::InterleavedGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pSet = static_cast<XInterleavedGeoSet*>(pContainer);
    // This is a starting value in place of the plain reset in GeoSetMethod. A translucent block
    // begins as blended, but an attached float colour set whose alphas are all 1 turns the result
    // back to opaque.
    pThis->m_uResult = HasTranslucentColour(pSet) ? kBlended : kOpaque;
    // The attribute sets come after the vertex block and have the last word.
    StdGeoSetMethod(pAction, pContainer);
    pSet->SetGeoFlags(pThis->WithClass(pSet->GetGeoFlags(), pThis->m_uResult));
    return S_OK;
}

// Assigns the result in both cases, replacing what was there. The test is for inequality, so an
// alpha above 1 counts as translucent too; an empty set is opaque unless forced.
HRESULT XUpdateTransparencyAction::Color4fSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pSet = static_cast<XColor4fSet*>(pContainer);
    const XColor4f* pColours = pSet->GetData();
    const bool bTranslucent = std::any_of(pColours, pColours + pSet->GetCount(), [](const XColor4f& c) { return c.a != 1.0f; });
    pThis->m_uResult = pThis->m_bForceTransparent || bTranslucent ? kBlended : kOpaque;
    return S_OK;
}

// Replaces the earlier result just as the float set does, and an empty set is again opaque unless
// forced.
HRESULT XUpdateTransparencyAction::Color4ubSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pSet = static_cast<XColor4ubSet*>(pContainer);
    const XColor4ub* pColours = pSet->GetData();
    // 254 and 255 both count as opaque.
    const bool bTranslucent = std::any_of(pColours, pColours + pSet->GetCount(), [](const XColor4ub& c) { return c.a <= 253; });
    pThis->m_uResult = pThis->m_bForceTransparent || bTranslucent ? kBlended : kOpaque;
    return S_OK;
}

// Can raise the result but not lower it: with other factors the class found by images or colours
// stands.
HRESULT XUpdateTransparencyAction::BlendModeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pBlend = static_cast<XBlendModeGL*>(pContainer);
    if (pThis->m_bForceTransparent || pBlend->GetSourceFactor() == kBlendFactorOne ||
        pBlend->GetDestFactor() == kBlendFactorOne)
        pThis->m_uResult = kBlended;
    return S_OK;
}

// Follows the same steps as SimpleShaderMethod around the font's own standard method, and likewise
// leaves the flags alone on failure.
HRESULT XUpdateTransparencyAction::MultiTexFontMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pFont = static_cast<XMultiTexFont*>(pContainer);
    pThis->m_uResult = kOpaque;
    const HRESULT hr = StdMultiTexFontMethod(pAction, pContainer);
    if (XSUCCEEDED(hr)) pFont->SetShaderFlags(pThis->WithClass(pFont->GetShaderFlags(), pThis->m_uResult));
    return hr;
}

// A page is classed by its texture alone; one without a texture becomes opaque, or blended when
// forced.
HRESULT XUpdateTransparencyAction::MultiTexFontPageMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pPage = static_cast<XMultiTexFontPage*>(pContainer);
    pThis->m_uResult = kOpaque;
    const HRESULT hr = DispatchTransparency(pAction, pPage->GetTexture());
    if (XSUCCEEDED(hr)) pPage->SetShaderFlags(pThis->WithClass(pPage->GetShaderFlags(), pThis->m_uResult));
    return hr;
}

// Visits shader and geometry separately, joins their classes, stores the result and then fits the
// shader to it. A shape without a shader keeps its flags, and its geometry is not visited from
// here.
HRESULT XUpdateTransparencyAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateTransparencyAction*>(pAction);
    auto* pShape = static_cast<XShape*>(pContainer);
    XShader* pShader = pShape->GetShader();
    if (!pShader) return S_OK;

    // An environment map is classed by the geometry alone, a multi-texture shader by itself alone.
    pThis->m_uResult = kOpaque;
    if (!IsTransparencyKind(pShader, XEnvironmentMapShader::c_class)) Dispatch(pAction, pShader);
    // Saved now, since the visit to the geometry reuses m_uResult.
    const uint32_t uShader = pThis->m_uResult;
    uint32_t uGeometry = kOpaque;
    if (!IsTransparencyKind(pShader, XMultiTexShader::c_class)) {
        pThis->m_uResult = kOpaque;
        DispatchTransparency(pAction, pShape->GetGeometry());
        uGeometry = pThis->m_uResult;
    }

    // Instances carry their own class.
    if (!IsTransparencyKind(pShader, XSlShaderInstance::c_class) &&
        !IsTransparencyKind(pShader, XPsShaderInstance::c_class)) {
        // Blended beats cut-out and cut-out beats opaque, so a plain maximum of the numbers would
        // be wrong: a cut-out texture (2) with translucent vertex colours (1) makes the shape
        // blended (1).
        const uint32_t uClass = uShader == kBlended || uGeometry == kBlended   ? kBlended
                                : uShader == kCutOut || uGeometry == kCutOut ? kCutOut
                                                                             : kOpaque;
        pShape->SetShapeFlags(pThis->WithClass(pShape->GetShapeFlags(), uClass));
    }

    auto* pSimple = QelDynamicCast<XSimpleShader>(pShader);
    // Read back from the flags rather than from uClass, because WithClass may have forced 1 and
    // shapes with instances were not written above.
    const uint32_t uShapeClass = ClassOfFlags(pShape->GetShapeFlags());
    // Shaders that are not simple shaders are left as they are, and a shader whose class already
    // fits stays shared without a copy.
    if (!pSimple || ClassOfFlags(pSimple->GetShaderFlags()) == uShapeClass) return S_OK;
    XSimpleShader* pVariant = pThis->VariantFor(pSimple, uShapeClass);
    if (!pVariant) return E_FAIL;
    // Only this shape's reference changes; the flags of the old shader are untouched, so other
    // shapes using it keep their class.
    pShape->SetShader(pVariant);
    return S_OK;
}

void RegisterUpdateTransparencyMethods()
{
    // Every other class keeps the standard methods: groups and cores visit their children,
    // shaders their attributes and stages, stages their maps and images.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XSimpleShader, &XUpdateTransparencyAction::SimpleShaderMethod, kActionBindIndex_Own, 0},
        {&CLSID_XImage, &XUpdateTransparencyAction::ImageMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGeoSet, &XUpdateTransparencyAction::GeoSetMethod, kActionBindIndex_Own, 0},
        {&CLSID_XInterleavedGeoSet, &XUpdateTransparencyAction::InterleavedGeoSetMethod, kActionBindIndex_Own, 0},
        {&CLSID_XColor4fSet, &XUpdateTransparencyAction::Color4fSetMethod, kActionBindIndex_Own, 0},
        {&CLSID_XColor4ubSet, &XUpdateTransparencyAction::Color4ubSetMethod, kActionBindIndex_Own, 0},
        {&CLSID_XBlendModeGL, &XUpdateTransparencyAction::BlendModeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XMultiTexFont, &XUpdateTransparencyAction::MultiTexFontMethod, kActionBindIndex_Own, 0},
        {&CLSID_XMultiTexFontPage, &XUpdateTransparencyAction::MultiTexFontPageMethod, kActionBindIndex_Own, 0},
        {&CLSID_XShape, &XUpdateTransparencyAction::ShapeMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    // The registry is given a pointer, so the list and its rows are static and outlive this call.
    // The row of nulls ends the table.
    static XActionMethodList s_methods(&CLSID_XUpdateTransparencyAction, "XUpdateTransparencyAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
