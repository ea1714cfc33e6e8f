/*
 * Stores the object values of data resources in a details object that each constructor creates,
 * and reports changes through NotifyUpdate. For a container the report is left to the caller or to
 * a ResourceWriteScope, which sends it when it ends. A string-table resource reports by itself:
 * SetValue compares the new table with the held one, stores a copy if they differ and then
 * notifies. The comparison uses one action shared by all string-table resources and kept alive by
 * their count.
 */
#include "XRm/XContainerResource.h"

#include "XRm/XRmObjects.h"

#include "XS/IXCompareGraphsAction.h"
#include "XS/XSClassIds.h"

#include "XBase/QelmoImpl.h"

namespace {

// Shared by every string-table resource while one lives: made by the first, dropped by the last.
QelPtr<IXCompareGraphsAction> g_pStringTableCompare;

// Compares referenced containers by identity: a table's fields are plain arrays.
constexpr uint32_t kStringTableCompareMode = 1;

}  // namespace

void ResourceWriteScope::Attach(IXDataResourceDescriptor* pResource)
{
    // Runs even when the same resource is attached again: it is then notified now and once more at
    // the scope's end.
    End();
    m_pResource = pResource;
}

void ResourceWriteScope::End()
{
    IXDataResourceDescriptor* pResource = m_pResource;
    // Cleared before the call, so a further End, such as the destructor's after an explicit one,
    // finds null and does not notify twice. The scope holds a plain pointer, so the resource must
    // outlive it.
    m_pResource = nullptr;
    if (pResource) pResource->NotifyUpdate();
}

XContainerResource::XContainerResource()
{
    CreateDetails(CLSID_XContainerResourceDetails, "XContainerResourceDetails");
}

XContainerResourceDetails* XContainerResource::DetailsOf() const
{
    // The inner cast takes the plain pointer out of the holder and the outer one goes down to the
    // derived class. Nothing is checked at run time, so it relies on the class id given in the
    // constructor.
    return static_cast<XContainerResourceDetails*>(static_cast<XResourceDetails*>(m_pResource));
}

XContainer* XContainerResource::GetValue() const
{
    return DetailsOf() ? DetailsOf()->GetValue() : nullptr;
}

XContainer* XContainerResource::BeginWrite(ResourceWriteScope& scope)
{
    // Attached before the value is read, so the scope's end notifies even if null is returned or
    // the caller changes nothing.
    scope.Attach(this);
    return GetValue();
}

void XContainerResource::TakeValue(XContainer* pValue)
{
    if (DetailsOf()) DetailsOf()->SetValue(pValue);
}

HRESULT XContainerResource::CreateValue(const GUID& clsid)
{
    IXUnknown* pUnknown = Qelmo::Get()->CreateObject(clsid);
    if (!pUnknown) return E_FAIL;
    // Held at once: an object nobody holds goes with this reference's release.
    QelPtr<IXUnknown> pHeld = pUnknown;
    XContainer* pContainer = nullptr;
    void* pv = nullptr;
    if (XSUCCEEDED(pUnknown->QueryInterface(IID_IXSerializable, &pv))) {
        QelPtr<IXSerializable> pSerializable;
        // QueryInterface has already added a reference. Attach takes it over, where an assignment
        // would add a second one that nobody releases.
        pSerializable.Attach(static_cast<IXSerializable*>(pv));
        pContainer = XRmObjects::ToContainer(pSerializable);
        if (pContainer) TakeValue(pContainer);
    }
    return pContainer ? S_OK : E_FAIL;
}

void XContainerResource::ClearValue()
{
    TakeValue(nullptr);
}

XStringTableResource::XStringTableResource()
{
    CreateDetails(CLSID_XContainerResourceDetails, "XContainerResourceDetails");
    // The old count is tested: of two resources the first sees 0 and makes the action, the second
    // sees 1 and does not. If the making fails, later resources do not try again until the count
    // has gone back to 0.
    if (c_uLiveCount++ == 0) {
        const QelPtr<IXUnknown> pUnknown = XRmObjects::CreateObject(CLSID_XCompareGraphsAction, "XCompareGraphsAction");
        IXCompareGraphsAction* pAction = nullptr;
        if (pUnknown && XSUCCEEDED(pUnknown->QueryInterface(IID_IXCompareGraphsAction, reinterpret_cast<void**>(&pAction)))) {
            g_pStringTableCompare.Attach(pAction);
            pAction->SetCompareMode(kStringTableCompareMode);
        }
    }
}

XStringTableResource::~XStringTableResource()
{
    if (--c_uLiveCount == 0) g_pStringTableCompare = nullptr;
}

XContainerResourceDetails* XStringTableResource::DetailsOf() const
{
    return static_cast<XContainerResourceDetails*>(static_cast<XResourceDetails*>(m_pResource));
}

XStringTable* XStringTableResource::GetValue() const
{
    // A held container that is not a string table reads as null, the same as no value.
    return DetailsOf() ? QelDynamicCast<XStringTable>(DetailsOf()->GetValue()) : nullptr;
}

bool XStringTableResource::IsEqualToCurrent(XStringTable* pTable) const
{
    XStringTable* pCurrent = GetValue();
    // Whatever cannot be compared counts as different, so SetValue then stores a copy rather than
    // skipping the change.
    if (!g_pStringTableCompare || !pCurrent || !pTable) return false;
    g_pStringTableCompare->SetCompareRoot(pTable);
    const HRESULT hr = g_pStringTableCompare->Apply(pCurrent);
    // The action outlives this call, so it must not go on referring to the caller's table.
    g_pStringTableCompare->SetCompareRoot(nullptr);
    // Tests for exactly S_OK. XSUCCEEDED would also accept S_FALSE, which is 1, and take a
    // difference for equality.
    return hr == 0;
}

HRESULT XStringTableResource::SetValue(XStringTable* pTable)
{
    XContainerResourceDetails* pDetails = DetailsOf();
    if (!pDetails) return E_FAIL;
    // Held while the value changes: the argument may be the current table's only holder's.
    const QelPtr<XContainer> pCurrent = pDetails->GetValue();
    // Also catches null given while nothing is held, so clearing an empty resource runs no hooks.
    if (static_cast<XContainer*>(pCurrent) == pTable) return S_FALSE;
    if (pTable && pCurrent && IsEqualToCurrent(pTable)) return S_FALSE;
    if (!pTable) {
        pDetails->SetValue(nullptr);
        return NotifyUpdate();
    }
    // Copied before the old value is touched: if the copy fails, the current table stays and no
    // hooks run.
    const QelPtr<XStringTable> pCopy = XRmObjects::Copy<XStringTable>(pTable);
    if (!pCopy) return E_FAIL;
    pDetails->SetValue(pCopy);
    return NotifyUpdate();
}

HRESULT XStringTableResource::GetString(uint32_t uStringIndex, const uint16_t** ppString, uint16_t* puLength) const
{
    const XStringTable* pTable = GetValue();
    if (!pTable || uStringIndex >= pTable->GetStringCount()) return E_FAIL;
    const uint16_t* pUnits = nullptr;
    uint32_t nLength = 0;
    if (!pTable->GetString(uStringIndex, &pUnits, &nLength)) return E_FAIL;
    *ppString = pUnits;
    *puLength = static_cast<uint16_t>(nLength);
    return S_OK;
}
