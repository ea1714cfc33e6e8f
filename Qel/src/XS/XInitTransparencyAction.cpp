/*
 * Sorts shaders met on a graph walk by a class held in two flag bits and edits their attribute
 * lists to match. The constructor prepares five attributes; the two static methods, bound to their
 * shader classes in the table at the end, read the class from the flags and pass it to ApplyClass,
 * which works on both shader kinds through small accessor helpers. A simple shader has the
 * resulting class written back into its flags, while a programmable-shader instance only has its
 * attributes changed.
 */
#include "XS/XInitTransparencyAction.h"

#include "XS/IXResourceManager.h"
#include "XS/StdActionMethods.h"
#include "XS/XCore.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSClassIds.h"
#include "XS/XShader.h"

#include "app/IXResourceManagers.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelmoImpl.h"

XACTION_IMPLEMENT_CLASS(XInitTransparencyAction, XAction, &CLSID_XInitTransparencyAction);

namespace {

// Binary 110: bits 1 and 2 hold the class, the other flag bits belong to other uses and have to
// survive a write.
constexpr uint32_t kClassBits = 0x6;

// Masks before shifting, so bit 0 and the bits above 2 drop out: flags 0x5 give (0x5 & 0x6) >> 1 =
// 2. The answer lies in 0 to 3; ApplyClass has no branch of its own for 0 or 3.
int32_t ClassOfFlags(uint32_t uFlags)
{
    return static_cast<int32_t>((uFlags & kClassBits) >> 1);
}

// A new attribute of class T made by its class id, set up by fSetUp, then replaced by the equal
// attribute of the scene resource cache's pool when it holds one (else it joins the pool).
template <class T, class SetUp>
QelPtr<T> MakeShared(SetUp fSetUp)
{
    QelPtr<IXUnknown> pNew(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    // The casts are unchecked and step down through IXSerializable, so the class id of T has to
    // create a T.
    QelPtr<T> pAttribute(pNew ? static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pNew))) : nullptr);
    if (!pAttribute) return nullptr;
    fSetUp(*pAttribute);
    QelPtr<IXUnknown> pCache(Qelmo::Get()->GetInstance(CLSID_XResourceManager));
    IXResourceManager* pManager = nullptr;
    // Without a cache the new attribute is still usable, just not shared with other actions.
    if (!pCache || XFAILED(pCache->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pManager))))
        return pAttribute;
    // The pooled object may differ from pAttribute, so callers keep the returned pointer and not
    // the one they set up.
    XAttribute* pShared = pManager->ShareContainer(pAttribute);
    pManager->Release();
    return QelPtr<T>(static_cast<T*>(pShared));
}

// bSimple picks an unchecked cast, so it has to agree with the real class of the shader.
XAttribute* AttributeAt(XShader* pShader, bool bSimple, uint32_t n)
{
    return bSimple ? static_cast<XSimpleShader*>(pShader)->GetAttribute(n)
                   : static_cast<XPsShaderInstance*>(pShader)->GetShaderAttribute(n);
}

uint32_t AttributeCount(XShader* pShader, bool bSimple)
{
    return bSimple ? static_cast<XSimpleShader*>(pShader)->GetAttributeCount()
                   : static_cast<XPsShaderInstance*>(pShader)->GetShaderAttributeCount();
}

// The first attribute of the list that is a T or derives from it; null without one.
template <class T>
T* FirstOfKind(XShader* pShader, bool bSimple)
{
    for (uint32_t i = 0; i < AttributeCount(pShader, bSimple); ++i) {
        XAttribute* pAttribute = AttributeAt(pShader, bSimple, i);
        if (pAttribute && pAttribute->GetClass()->IsKindOf(&T::c_class)) return static_cast<T*>(pAttribute);
    }
    return nullptr;
}

// Accepts null as "not additive", which lets callers pass the answer of FirstOfKind straight in.
bool IsAdditive(const XBlendModeGL* pBlend)
{
    return pBlend && pBlend->GetSourceFactor() == kBlendFactorSrcAlpha && pBlend->GetDestFactor() == kBlendFactorOne;
}

}  // namespace

// Each set-up runs before the attribute is offered to the pool, because the pool matches by
// content. A member stays null when its object cannot be created.
XInitTransparencyAction::XInitTransparencyAction() : QelGraphFilterActionImpl(c_class)
{
    m_pTransparentBlend = MakeShared<XBlendModeGL>([](XBlendModeGL& blend) {
        blend.SetSourceFactor(kBlendFactorSrcAlpha);
        blend.SetDestFactor(kBlendFactorOneMinusSrcAlpha);
    });
    m_pOpaqueBlend = MakeShared<XBlendModeGL>([](XBlendModeGL& blend) {
        blend.SetSourceFactor(kBlendFactorOne);
        blend.SetDestFactor(kBlendFactorZero);
        // Ors the flag in so that the attribute's other flags are kept.
        blend.SetFlags(static_cast<uint8_t>(blend.GetFlags() | XAttribute::kFlagInactive));
    });
    m_pDepthWriteOff = MakeShared<XZBufferWriteEnable>([](XZBufferWriteEnable& write) { write.SetEnable(false); });
    m_pAdditiveAlphaTest = MakeShared<XAlphaTest>([](XAlphaTest& test) {
        test.SetEnable(true);
        // With a strict "greater", alpha 0.1 is dropped and 0.2 is drawn, so faint texels are
        // skipped while soft ones still add light.
        test.SetRefValue(0.1f);
        test.SetCompareFunction(kCompareFunctionGreater);
    });
    m_pOpaqueAlphaTest = MakeShared<XAlphaTest>([](XAlphaTest& test) {
        test.SetEnable(true);
        // Only full alpha passes. The comparison has to include equality: with a strict "greater"
        // an alpha of 1.0 would fail as well.
        test.SetRefValue(1.0f);
        test.SetCompareFunction(kCompareFunctionGreaterEqual);
    });
}

// Defined here because the header only forward-declares the attribute types the smart pointers
// release.
XInitTransparencyAction::~XInitTransparencyAction() = default;

int32_t XInitTransparencyAction::ApplyClass(XShader* pShader, int32_t nClass, bool bSimple)
{
    // A blend the shader already has is kept, but depth writes are turned off either way.
    if (nClass == 1) {
        if (!FirstOfKind<XBlendModeGL>(pShader, bSimple)) XShader::SetAttribute(pShader, m_pTransparentBlend);
        XShader::SetAttribute(pShader, m_pDepthWriteOff);
    } else if (nClass == 2 && !FirstOfKind<XAlphaTest>(pShader, bSimple)) {
        // A cut-out shader with its own blend keeps it and gets only an alpha test, the looser one
        // if the blend is additive.
        if (XBlendModeGL* pBlend = FirstOfKind<XBlendModeGL>(pShader, bSimple)) {
            XShader::SetAttribute(pShader, IsAdditive(pBlend) ? m_pAdditiveAlphaTest : m_pOpaqueAlphaTest);
        } else {
            XShader::SetAttribute(pShader, m_pOpaqueAlphaTest);
            XShader::SetAttribute(pShader, m_pOpaqueBlend);
        }
    }
    // Runs for every class, so a class 0 shader with an additive blend loses its depth writes too.
    // The blends added above are not additive and cannot trigger it. A simple shader of class 2
    // with an additive blend and no alpha test ends with the 0.1 test, no depth writes and class
    // 1.
    if (IsAdditive(FirstOfKind<XBlendModeGL>(pShader, bSimple))) {
        XShader::SetAttribute(pShader, m_pDepthWriteOff);
        if (bSimple) nClass = 1;
    }
    return nClass;
}

HRESULT XInitTransparencyAction::SimpleShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShader = static_cast<XSimpleShader*>(pContainer);
    const int32_t nFlagged = ClassOfFlags(pShader->GetShaderFlags());
    if (nFlagged == 0) {
        // The shader's stages and attributes are visited first; nothing in them changes the class.
        const HRESULT hr = StdSimpleShaderMethod(pAction, pContainer);
        if (XFAILED(hr)) return hr;
    }
    const int32_t nClass = static_cast<XInitTransparencyAction*>(pAction)->ApplyClass(pShader, nFlagged, true);
    // Clears both class bits before setting the new ones: flags 0x15 with class 1 become 0x11 |
    // 0x2 = 0x13.
    pShader->SetShaderFlags((pShader->GetShaderFlags() & ~kClassBits) | (static_cast<uint32_t>(nClass) << 1));
    return S_OK;
}

HRESULT XInitTransparencyAction::PsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShader = static_cast<XPsShaderInstance*>(pContainer);
    // The answered class is dropped, so the instance's flags stay as they were.
    static_cast<XInitTransparencyAction*>(pAction)->ApplyClass(pShader, ClassOfFlags(pShader->GetShaderFlags()), false);
    return S_OK;
}

void RegisterInitTransparencyMethods()
{
    // Groups and shapes keep their standard walks; images below texture stages are not entered.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XCore, &StdCoreMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSimpleShader, &XInitTransparencyAction::SimpleShaderMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsShaderInstance, &XInitTransparencyAction::PsShaderInstanceMethod, kActionBindIndex_Own, 0},
        {&CLSID_XImage, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    // Table and list are static since the registry is handed their address and uses it after this
    // function returns.
    static XActionMethodList s_methods(&CLSID_XInitTransparencyAction, "XInitTransparencyAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
