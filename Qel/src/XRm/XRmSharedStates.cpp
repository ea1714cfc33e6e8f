/*
 * Builds the render attributes and actions picked out by a bit mask and shares them among counted
 * holders. The first Acquire runs CreateAll, which asks NewSharedState for each state whose bit is
 * set and stores the object under the state's own number; the last Release empties the array.
 * GetAttribute gives an entry back as an attribute, so it answers null before the first Acquire
 * and after the last Release.
 */
#include "XRm/XRmSharedStates.h"

#include "XRm/XRmObjects.h"

#include "XS/XAttribute.h"
#include "XS/XRenderAttributes.h"
#include "XS/XInitTransparencyAction.h"
#include "XS/XUpdateTransparencyAction.h"
#include "XS/XVerifyAction.h"

namespace {

template <class T>
QelPtr<IXUnknown> SharedAttribute(QelPtr<T>& rpAttribute)
{
    // The casts fix the base path by which an attribute becomes an IXUnknown. A null attribute
    // gives null, so a failed creation ends as an empty entry.
    return rpAttribute ? QelPtr<IXUnknown>(static_cast<IXSerializable*>(static_cast<XContainer*>(rpAttribute))) : nullptr;
}

QelPtr<IXUnknown> NewDepthTest(CompareFunction eFunction)
{
    QelPtr<XDepthTest> p = XRmObjects::Create<XDepthTest>();
    if (p) {
        p->SetCompareFunction(eFunction);
        p->SetEnable(true);
    }
    return SharedAttribute(p);
}

QelPtr<IXUnknown> NewAlphaTest(CompareFunction eFunction, float fRef)
{
    QelPtr<XAlphaTest> p = XRmObjects::Create<XAlphaTest>();
    if (p) {
        p->SetCompareFunction(eFunction);
        p->SetRefValue(fRef);
        p->SetEnable(true);
    }
    return SharedAttribute(p);
}

// The source factor is fixed and only the destination varies: at source alpha 0.25,
// kBlendFactorOne adds a quarter of the source to the whole destination.
QelPtr<IXUnknown> NewBlend(BlendFactor eDest)
{
    QelPtr<XBlendModeGL> p = XRmObjects::Create<XBlendModeGL>();
    if (p) {
        p->SetSourceFactor(kBlendFactorSrcAlpha);
        p->SetDestFactor(eDest);
    }
    return SharedAttribute(p);
}

QelPtr<IXUnknown> NewDepthWrite(bool bEnable)
{
    QelPtr<XZBufferWriteEnable> p = XRmObjects::Create<XZBufferWriteEnable>();
    if (p) p->SetEnable(bEnable);
    return SharedAttribute(p);
}

QelPtr<IXUnknown> NewSharedState(XRmSharedStates::State eState)
{
    switch (eState) {
    case XRmSharedStates::kDepthLessEqual: return NewDepthTest(kCompareFunctionLessEqual);
    case XRmSharedStates::kDepthAlways: return NewDepthTest(kCompareFunctionAlways);
    case XRmSharedStates::kLightingOff: {
        QelPtr<XLightingEnable> p = XRmObjects::Create<XLightingEnable>();
        if (p) p->SetEnable(false);
        return SharedAttribute(p);
    }
    case XRmSharedStates::kAlphaGreaterZero: return NewAlphaTest(kCompareFunctionGreater, 0.0f);
    case XRmSharedStates::kAlphaGreaterEqualOne: return NewAlphaTest(kCompareFunctionGreaterEqual, 1.0f);
    case XRmSharedStates::kBlendAlpha: return NewBlend(kBlendFactorOneMinusSrcAlpha);
    case XRmSharedStates::kBlendAdditive: return NewBlend(kBlendFactorOne);
    case XRmSharedStates::kCullOff: {
        QelPtr<XCullFace> p = XRmObjects::Create<XCullFace>();
        if (p) p->SetCullMode(kCullModeOff);
        return SharedAttribute(p);
    }
    case XRmSharedStates::kDepthWriteOff: return NewDepthWrite(false);
    case XRmSharedStates::kDepthWriteOn: return NewDepthWrite(true);
    case XRmSharedStates::kUpdateTransparency:
        return XRmObjects::CreateObject(CLSID_XUpdateTransparencyAction, "XUpdateTransparencyAction");
    case XRmSharedStates::kInitTransparency:
        return XRmObjects::CreateObject(CLSID_XInitTransparencyAction, "XInitTransparencyAction");
    case XRmSharedStates::kVerify: return XRmObjects::CreateObject(CLSID_XVerifyAction, "XVerifyAction");
    case XRmSharedStates::kStateCount: break;
    }
    return nullptr;
}

}  // namespace

void XRmSharedStates::Acquire()
{
    if (m_uHolders++ == 0) CreateAll();
}

void XRmSharedStates::Release()
{
    // The zero test keeps an unmatched Release from wrapping the unsigned count.
    if (m_uHolders == 0 || --m_uHolders != 0) return;
    for (QelPtr<IXUnknown>& pObject : m_apObjects) pObject = nullptr;
}

void XRmSharedStates::CreateAll()
{
    // Mask 0x3EF has bit 4 clear, for instance, so kAlphaGreaterEqualOne stays null while the
    // other states below 10 are created.
    for (uint32_t i = 0; i < kStateCount; ++i)
        if (m_uMask & (1u << i)) m_apObjects[i] = NewSharedState(static_cast<State>(i));
}

XAttribute* XRmSharedStates::GetAttribute(State eState) const
{
    // This relies on the enum order: attributes come before kUpdateTransparency, actions from
    // there on. Inserting a state also shifts the mask bits of those after it.
    return eState < kUpdateTransparency ? QelDynamicCast<XAttribute>(XRmObjects::AsContainer(m_apObjects[eState])) : nullptr;
}
