/*
 * Keeps GL and Cg handles tied to their owners through one record per owner, held in a dynamic
 * field. The typed Add and Remove calls all end in AddHandle and RemoveHandle, which set or empty
 * that field; releasing the old record then does the real destruction and calls back into Untrack.
 * The list of tracked owners exists so that ReleaseAll can find every record before the GL context
 * goes.
 */
#include "xsogl/XOglApiResourceManager.h"

#include "XCtr/XContainer.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XDxFieldManager.h"

#include <algorithm>

QEL_IMPLEMENT_SINGLETON_CLASS(XOglApiResourceManager, XOglApiResourceManager, &CLSID_XOglApiResourceManager);

namespace {

// The highest type is 5, so the table has 6 slots; slot 2 has no enumerator and is simply a spare.
constexpr int kHandleTypeCount = kApiResource_Framebuffer + 1;

// Gives a reference, so the setter can write through it. The index is not checked here: both
// callers ask IsHandleType first. The table is static, not part of a manager, so records that
// outlive their manager can still clear their owners.
XOglApiResourceManager::ClearOwnerFn& ClearOwnerStepOfHandleType(XOglApiResourceType eType)
{
    static XOglApiResourceManager::ClearOwnerFn s_steps[kHandleTypeCount] = {};
    return s_steps[eType];
}

bool IsHandleType(XOglApiResourceType eType)
{
    return eType >= 0 && eType < kHandleTypeCount;
}

}  // namespace

XOglApiResourceManager::XOglApiResourceManager()
{
    QelPtr<IXUnknown> pInstance = Qelmo::Get() ? Qelmo::Get()->GetInstance(CLSID_XDxFieldManager) : nullptr;
    IXDxFieldManager* pFieldManager = nullptr;
    if (pInstance) pInstance->QueryInterface(IID_IXDxFieldManager, reinterpret_cast<void**>(&pFieldManager));
    m_pFieldManager.Attach(pFieldManager);
    // Without the field manager m_pHandleField stays null: AddHandle then answers E_FAIL and
    // GetHandle answers 0.
    if (!m_pFieldManager) {
        QelAssertFailed(__FILE__, __LINE__, "m_pFieldManager");
        return;
    }
    // Looked up before it is created, so a field that already exists under this name is used
    // again.
    IXDxFieldDescriptor* pField = m_pFieldManager->FindDescriptor(kHandleFieldName);
    if (!pField) pField = m_pFieldManager->CreateRefField(kHandleFieldName);
    IXDxRefDescriptor* pRefField = nullptr;
    if (pField) pField->QueryInterface(IID_IXDxRefDescriptor, reinterpret_cast<void**>(&pRefField));
    m_pHandleField.Attach(pRefField);
}

XOglApiResourceManager::~XOglApiResourceManager()
{
    // Records still carried by their owners keep their handles but must not call back.
    for (XContainer* pOwner : m_TrackedOwners)
        if (XOglApiResource* pRecord = FindRecord(*pOwner)) pRecord->DetachManager();
}

XOglApiResource* XOglApiResourceManager::FindRecord(XContainer& owner)
{
    if (!m_pHandleField) return nullptr;
    // The cast holds because AddHandle puts nothing but XOglApiResource records into this field.
    // Other code that stored a different object under the same name would break it.
    return static_cast<XOglApiResource*>(m_pHandleField->Get(owner));
}

HRESULT XOglApiResourceManager::AddHandle(XOglApiResourceType eType, XContainer* pOwner, uint32_t uHandle)
{
    if (!pOwner) {
        QelAssertFailed(__FILE__, __LINE__, "pCtr != 0");
        return E_POINTER;
    }
    if (!m_pHandleField) return E_FAIL;
    // This pointer keeps the new record alive until the field has taken its own reference.
    QelPtr<XOglApiResource> pRecord = new XOglApiResource(eType, uHandle, pOwner, this);
    // The record the owner had goes first: its handle is destroyed and the owner untracked.
    m_pHandleField->Set(*pOwner, static_cast<IXUnknown*>(pRecord));
    // Releasing an old record took one entry out and this puts one in, so with owner A the list
    // goes from [A] to [] and back to [A].
    Track(pOwner);
    return S_OK;
}

HRESULT XOglApiResourceManager::RemoveHandle(XContainer* pOwner)
{
    if (!pOwner) {
        QelAssertFailed(__FILE__, __LINE__, "pCtr != 0");
        return E_POINTER;
    }
    if (m_pHandleField) m_pHandleField->Set(*pOwner, nullptr);
    // Usually finds nothing, since the record's release has already untracked the owner. It
    // matters for an owner that was tracked without a record.
    Untrack(pOwner);
    return S_OK;
}

HRESULT XOglApiResourceManager::AddTextureHandle(XContainer* pOwner, uint32_t uHandle)
{
    return AddHandle(kApiResource_Texture, pOwner, uHandle);
}

HRESULT XOglApiResourceManager::RemoveTextureHandle(XContainer* pOwner)
{
    // The type is not checked: an owner has a single record, and each of the Remove calls drops
    // whichever handle it carries.
    return RemoveHandle(pOwner);
}

HRESULT XOglApiResourceManager::AddSlProgramHandle(XContainer* pOwner, uint32_t uHandle)
{
    return AddHandle(kApiResource_SlProgram, pOwner, uHandle);
}

HRESULT XOglApiResourceManager::RemoveSlProgramHandle(XContainer* pOwner)
{
    return RemoveHandle(pOwner);
}

HRESULT XOglApiResourceManager::AddPsProgramHandle(XContainer* pOwner, uint32_t uHandle)
{
    return AddHandle(kApiResource_PsProgram, pOwner, uHandle);
}

HRESULT XOglApiResourceManager::RemovePsProgramHandle(XContainer* pOwner)
{
    return RemoveHandle(pOwner);
}

HRESULT XOglApiResourceManager::AddDisplayListHandle(XContainer* pOwner, uint32_t uHandle)
{
    return AddHandle(kApiResource_DisplayList, pOwner, uHandle);
}

HRESULT XOglApiResourceManager::RemoveDisplayListHandle(XContainer* pOwner)
{
    return RemoveHandle(pOwner);
}

HRESULT XOglApiResourceManager::AddFramebufferHandle(XContainer* pOwner, uint32_t uHandle)
{
    return AddHandle(kApiResource_Framebuffer, pOwner, uHandle);
}

HRESULT XOglApiResourceManager::RemoveFramebufferHandle(XContainer* pOwner)
{
    return RemoveHandle(pOwner);
}

HRESULT XOglApiResourceManager::Track(XContainer* pOwner)
{
    if (!pOwner) {
        QelAssertFailed(__FILE__, __LINE__, "pCtr != 0");
        return E_POINTER;
    }
    m_TrackedOwners.push_back(pOwner);
    return S_OK;
}

bool XOglApiResourceManager::Untrack(XContainer* pOwner)
{
    const auto it = std::find(m_TrackedOwners.begin(), m_TrackedOwners.end(), pOwner);
    if (it == m_TrackedOwners.end()) return false;
    *it = m_TrackedOwners.back();
    m_TrackedOwners.pop_back();
    return true;
}

void XOglApiResourceManager::ReleaseAll()
{
    while (!m_TrackedOwners.empty()) {
        XContainer* pOwner = m_TrackedOwners.back();
        if (m_pHandleField) m_pHandleField->Set(*pOwner, nullptr);
        // Guarantees that the loop ends: an owner without a record, or one listed twice, would
        // otherwise stay at the back of the list.
        Untrack(pOwner);
    }
}

HRESULT XOglApiResourceManager::OnContextChange(bool bRestored)
{
    // A restored context needs no work here, because the loss has already emptied the list.
    if (!bRestored) ReleaseAll();
    return S_OK;
}

uint32_t XOglApiResourceManager::GetHandle(XContainer* pOwner)
{
    // 0 means that there is no handle, both for a null owner and for one without a record.
    if (!pOwner) return 0;
    const XOglApiResource* pRecord = FindRecord(*pOwner);
    return pRecord ? pRecord->GetHandle() : 0;
}

void XOglApiResourceManager::SetClearOwnerStep(XOglApiResourceType eType, ClearOwnerFn pfnClearOwner)
{
    if (IsHandleType(eType)) ClearOwnerStepOfHandleType(eType) = pfnClearOwner;
}

XOglApiResourceManager::ClearOwnerFn XOglApiResourceManager::GetClearOwnerStep(XOglApiResourceType eType)
{
    return IsHandleType(eType) ? ClearOwnerStepOfHandleType(eType) : nullptr;
}
