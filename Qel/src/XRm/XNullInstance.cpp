/*
 * Gives a null resource a place in the scene: a named group whose core is a transform, hung under
 * a layer's root. Initialise builds that graph and counts the instance as live; Recycle takes it
 * down, returns the object to its descriptor's pool and undoes the count. The object count follows
 * construction instead, so pooled instances stay in it.
 */
#include "XRm/XNullInstance.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XGroup.h"
#include "XS/XTransform.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

QEL_IMPLEMENT_CLASS_EX(XNullInstance, "XNullInstance", XGraphBasedInstance, nullptr, 0, nullptr, nullptr);

namespace {

// Creates a node by its class GUID and steps down from IXUnknown through IXSerializable to
// XContainer, where the dynamic cast can check the type. A failed creation or a wrong type should
// reach the caller as null, which Initialise tests.
template <class T>
QelPtr<T> NewNullNode()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    XContainer* pContainer =
        pUnknown ? static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))) : nullptr;
    return QelDynamicCast<T>(pContainer);
}

}  // namespace

XNullInstance::XNullInstance()
{
    ++c_uObjectCount;
}

XNullInstance::~XNullInstance()
{
    // Only the bits under kCountMask are the count; other bits of m_uRefs may still be set.
    if ((m_uRefs & kCountMask) != 0) QelAssertFailed(__FILE__, __LINE__, "m_uRefs == 0");
    --c_uObjectCount;
}

uint8_t XNullInstance::GetSectionId()
{
    if (!m_pDescriptor) QelAssertFailed(__FILE__, __LINE__, "m_pDescriptor != 0");
    return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0;
}

HRESULT XNullInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    const HRESULT hr = XGraphBasedInstance::Initialise(pDescriptor, layers, bUserFlag);
    if (XFAILED(hr)) return hr;
    if (!pDescriptor) QelAssertFailed(__FILE__, __LINE__, "pDescriptor != 0");
    if (pDescriptor && pDescriptor->GetType() != kRDT_Null)
        QelAssertFailed(__FILE__, __LINE__, "pDescriptor->GetType() == kRDT_Null");
    if (pDescriptor && !pDescriptor->IsLoaded()) QelAssertFailed(__FILE__, __LINE__, "pDescriptor->IsLoaded()");

    m_pGraphRoot = NewNullNode<XGroup>();
    QelPtr<XTransform> pTransform = NewNullNode<XTransform>();
    if (!m_pGraphRoot || !pTransform) return E_FAIL;
    XString name("Instance-N-");
    if (pDescriptor) name.Append(pDescriptor->GetName());
    m_pGraphRoot->SetName(name);
    // A reused object may carry an old placement, so the members are reset and then copied to the
    // new transform, keeping both in step.
    m_Position = {0.0f, 0.0f, 0.0f};
    m_Rotation = {0.0f, 0.0f, 0.0f};
    m_Scale = {1.0f, 1.0f, 1.0f};
    pTransform->SetScale(m_Scale);
    pTransform->SetTranslate(m_Position);
    pTransform->SetRotate(m_Rotation);
    m_pGraphRoot->SetCore(pTransform);

    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    XInteriorNode* pLayerRoot = pManager ? pManager->GetLayerRoot(layers.CStr()) : nullptr;
    if (!pLayerRoot) return E_FAIL;
    pLayerRoot->AppendChild(m_pGraphRoot);

    m_uFlags |= kFlagVisible;
    ++c_uLiveCount;
    // Remembers that this instance was counted, so Recycle lowers the live count once and not
    // again on a second call.
    m_bCounted = true;
    m_pParent = nullptr;
    m_bChanged = true;
    return S_OK;
}

void XNullInstance::ClearTransformChanged()
{
    m_bChanged = false;
    if (XTransform* pTransform = GetTransformNode()) pTransform->ClearChanged();
}

void XNullInstance::Recycle()
{
    RecycleGraph();
    // The pool is reached through m_pDescriptor, so this must come before ReleaseDescriptor.
    if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    ReleaseDescriptor();
    if (m_bCounted) --c_uLiveCount;
    m_bCounted = false;
}
