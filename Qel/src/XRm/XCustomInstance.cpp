/*
 * Builds and tears down the scene graph of one placed custom resource. Initialise runs the base
 * class first, takes the graph node from the descriptor, wraps it in a new group and transform,
 * and then enters the instance into its layers. Recycle undoes this and gives the instance back to
 * its descriptor. GetChild and SetChild work on the group that Initialise made, so without that
 * group they answer null and E_FAIL.
 */
#include "XRm/XCustomInstance.h"

#include "XRm/XCustomDescriptor.h"

#include "XS/XCloneAction.h"
#include "XS/XGroup.h"
#include "XS/XShader.h"
#include "XS/XTransform.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

QEL_IMPLEMENT_CLASS_EX(XCustomInstance, "XCustomInstance", XGraphBasedInstance, nullptr, 0, nullptr, nullptr);

namespace {

template <class T>
QelPtr<T> NewCustomNode()
{
    // Creates the node through the object factory by class id. The static casts step from the
    // unknown to the container base, which is valid for node classes derived from XContainer; a
    // failed creation passes null on to the final cast.
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    XContainer* pContainer =
        pUnknown ? static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))) : nullptr;
    return QelDynamicCast<T>(pContainer);
}

// A deep copy of the node with its shaders shared; null when the clone action is missing.
QelPtr<XNode> DeepCopyOfCustomGraph(XNode* pNode)
{
    IXCloneAction* pRaw = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(CLSID_XCloneAction, IID_IXCloneAction, reinterpret_cast<void**>(&pRaw))))
        return nullptr;
    QelPtr<IXCloneAction> pClone;
    pClone.Attach(pRaw);
    pClone->SetCloneMode(2);
    // Shared classes have to be registered before Apply, which does the copying.
    pClone->AddSharedClass(&XShader::c_class);
    if (XFAILED(pClone->Apply(pNode))) return nullptr;
    return QelDynamicCast<XNode>(pClone->GetClone());
}

}  // namespace

XCustomInstance::XCustomInstance()
{
    // Counts constructed objects, whereas c_uLiveCount counts instances that were initialised and
    // not yet recycled.
    ++c_uObjectCount;
}

XCustomInstance::~XCustomInstance()
{
    // The mask picks the reference count out of m_uRefs, so other bits in that word do not trigger
    // the report.
    if ((m_uRefs & kCountMask) != 0) QelAssertFailed(__FILE__, __LINE__, "m_uRefs == 0");
    --c_uObjectCount;
}

HRESULT XCustomInstance::QueryInterface(const GUID& iid, void** ppv)
{
    return XRmPlacement::QueryFace(*this, &m_Face, IID_IXPlacedInstance, iid, ppv);
}

uint8_t XCustomInstance::GetSectionId()
{
    return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0;
}

HRESULT XCustomInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    const HRESULT hr = XGraphBasedInstance::Initialise(pDescriptor, layers, bUserFlag);
    if (XFAILED(hr)) return hr;
    if (!pDescriptor) QelAssertFailed(__FILE__, __LINE__, "pDescriptor != 0");
    if (pDescriptor && pDescriptor->GetType() != kRDT_Custom)
        QelAssertFailed(__FILE__, __LINE__, "pDescriptor->GetType() == kRDT_Custom");
    if (pDescriptor && !pDescriptor->IsLoaded()) QelAssertFailed(__FILE__, __LINE__, "pDescriptor->IsLoaded()");
    auto* pCustom = QelDynamicCast<XCustomDescriptor>(pDescriptor);
    // The checks above report and carry on; this cast is what turns a descriptor of another class
    // into a failure.
    if (!pCustom) return E_FAIL;

    QelPtr<XNode> pNode = pCustom->GetGraphNode();
    m_bOwnCopy = false;
    if (pNode && (pCustom->GetFlags() & XCustomDescriptor::kCustomFlagsOwnCopy)) {
        pNode = DeepCopyOfCustomGraph(pNode);
        m_bOwnCopy = true;
    }

    m_pGraphRoot = NewCustomNode<XGroup>();
    QelPtr<XTransform> pTransform = NewCustomNode<XTransform>();
    // From here on a failure leaves the instance uncounted and without layers, because both come
    // after the graph is complete.
    if (!m_pGraphRoot || !pTransform) return E_FAIL;
    XString name("Instance-C-");
    name.Append(pCustom->GetName());
    m_pGraphRoot->SetName(name);
    pTransform->SetTranslate(m_Position);
    pTransform->SetRotate(m_Rotation);
    pTransform->SetScale(m_Scale);
    m_pGraphRoot->SetCore(pTransform);
    // A descriptor without a graph node still gives a working instance: the root keeps its
    // transform and has no child.
    if (pNode) m_pGraphRoot->AppendChild(pNode);

    // The list ends at the first -1 or at kMaxLayers. With {3, 7, -1, 5} the instance joins layers
    // 3 and 7, and 5 is not reached.
    for (uint32_t i = 0; i < kMaxLayers && m_aLayers[i] != -1; ++i) AddToLayerById(m_aLayers[i]);
    m_uFlags |= kFlagVisible;
    ++c_uLiveCount;
    // Remembers that this instance was counted, so that Recycle takes it off the live count once
    // even when called again or after a failed Initialise.
    m_bCounted = true;
    m_pParent = nullptr;
    return S_OK;
}

void XCustomInstance::Recycle()
{
    RecycleGraph();
    // The descriptor must hear of the instance's return before ReleaseDescriptor drops the pointer
    // to it.
    if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    ReleaseDescriptor();
    if (m_bCounted) --c_uLiveCount;
    m_bCounted = false;
}

XNode* XCustomInstance::GetChild()
{
    const uint32_t uNumChildren = m_pGraphRoot ? m_pGraphRoot->GetChildCount() : 0;
    if (uNumChildren == 0) return nullptr;
    if (uNumChildren != 1) QelAssertFailed(__FILE__, __LINE__, "uNumChildren == 1");
    return m_pGraphRoot->GetChild(0);
}

HRESULT XCustomInstance::SetChild(XNode* pNode)
{
    if (!m_pGraphRoot) return E_FAIL;
    while (m_pGraphRoot->GetChildCount() > 0) m_pGraphRoot->RemoveChild(m_pGraphRoot->GetChildCount() - 1);
    // A null node is accepted and leaves the root empty.
    if (pNode) m_pGraphRoot->AppendChild(pNode);
    return S_OK;
}
