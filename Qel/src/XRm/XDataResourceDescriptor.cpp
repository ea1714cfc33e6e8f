/*
 * Implements reference counting, hooks and value setting for the data resources. The name, flags
 * and value live in the details object, while the descriptor itself keeps the section, the hook
 * list and the count. A SetValue compares with the held value, stores the new one and then calls
 * NotifyUpdate, which walks the hooks in the order they were added. The hook list is linked
 * through the records themselves, so a record can be in one list at a time.
 */
#include "XRm/XDataResourceDescriptor.h"

#include "XRm/UpdateHookInfo.h"
#include "XRm/XRmObjects.h"

#include <cmath>

namespace {

// Indexed by type code, so the order must match the kDRT codes.
constexpr const char* kDataResourceTypeNames[] = {"Int32",     "Uint32",      "Float32", "Vector",   "String",
                                                  "Container", "StringTable", "Color",   "Undefined"};

}  // namespace

const char* XDataResourceDescriptor::TypeName(uint32_t uType)
{
    // Codes at or above kDRT_Undefined are clamped to it, so 200 gives "Undefined" instead of
    // reading past the table.
    return kDataResourceTypeNames[uType < kDRT_Undefined ? uType : kDRT_Undefined];
}

XDataResourceDescriptor::~XDataResourceDescriptor()
{
    QELASSERT(m_pHookList == 0);
    QELASSERT(m_uRefCount == 0);
}

void XDataResourceDescriptor::CreateDetails(const GUID& clsid, const char* pszClass)
{
    const QelPtr<IXUnknown> pUnknown = XRmObjects::CreateObject(clsid, pszClass);
    // Null when creation failed or the object is of another class; the accessors below therefore
    // test m_pResource before use.
    m_pResource = QelDynamicCast<XResourceDetails>(XRmObjects::AsContainer(pUnknown));
}

HRESULT XDataResourceDescriptor::QueryInterface(const GUID&, void** ppv)
{
    *ppv = nullptr;
    return E_FAIL;
}

uint32_t XDataResourceDescriptor::AddRef()
{
    QELASSERT(m_uRefCount != 0xffffffff);
    // Answers the new count, which the manager uses to find out how many holders a resource has.
    return ++m_uRefCount;
}

uint32_t XDataResourceDescriptor::Release()
{
    QELASSERT(m_uRefCount != 0);
    // An extra release stops here, before the count could wrap round to 0xffffffff.
    if (m_uRefCount == 0) return 0;
    if (--m_uRefCount == 0) {
        Destroy();
        // The object is deleted by now, so a literal is answered instead of the member.
        return 0;
    }
    return m_uRefCount;
}

void XDataResourceDescriptor::Destroy()
{
    delete this;
}

const char* XDataResourceDescriptor::GetResourceTypeName()
{
    return TypeName(GetResourceType());
}

const char* XDataResourceDescriptor::GetName()
{
    QELASSERT(m_pResource);
    return m_pResource ? m_pResource->GetDetailsName().CStr() : "";
}

uint32_t XDataResourceDescriptor::GetFlags()
{
    QELASSERT(m_pResource);
    return m_pResource ? m_pResource->GetDetailsFlags() : 0;
}

HRESULT XDataResourceDescriptor::SetName(const XString& name)
{
    // A copy of the text of its own (every byte): the caller's string may share its buffer.
    if (m_pResource) m_pResource->SetDetailsName(XString(name.CStr(), name.GetLength()));
    return S_OK;
}

HRESULT XDataResourceDescriptor::SetSection(uint8_t uSection)
{
    m_uSection = uSection;
    return S_OK;
}

HRESULT XDataResourceDescriptor::SetFlags(uint32_t uFlags)
{
    QELASSERT(m_pResource);
    if (m_pResource) m_pResource->SetDetailsFlags(uFlags);
    return S_OK;
}

HRESULT XDataResourceDescriptor::AddHook(UpdateHookInfo* pHook)
{
    // The record must be unlinked, because its m_pNext becomes the end of this list.
    QELASSERT(pHook && pHook->m_pNext == nullptr);
    if (!pHook) return E_FAIL;
    // Walks the links, not the records, so an empty list and a filled one are handled by the same
    // store at the tail.
    UpdateHookInfo** ppLink = &m_pHookList;
    while (*ppLink) ppLink = &(*ppLink)->m_pNext;
    *ppLink = pHook;
    return S_OK;
}

HRESULT XDataResourceDescriptor::RemoveHook(UpdateHookInfo* pHook)
{
    // ppLink points at whichever pointer leads to the record, the list head or a predecessor's
    // m_pNext, so removing the first record needs no special case.
    for (UpdateHookInfo** ppLink = &m_pHookList; *ppLink; ppLink = &(*ppLink)->m_pNext) {
        if (*ppLink != pHook) continue;
        *ppLink = pHook->m_pNext;
        // Clearing the link lets the record pass AddHook's check when it is used again.
        pHook->m_pNext = nullptr;
        return S_OK;
    }
    QELASSERT(false);
    return E_FAIL;
}

HRESULT XDataResourceDescriptor::NotifyUpdate()
{
    HRESULT hrResult = S_OK;
    for (UpdateHookInfo* pHook = m_pHookList; pHook; pHook = pHook->m_pNext) {
        if (!pHook->IsEnabled() || !pHook->m_pfnCallback) continue;
        const HRESULT hr = pHook->m_pfnCallback(this, pHook->m_pUserData);
        // A failing hook does not stop the others, and the last failure is answered: S_OK, E_FAIL,
        // S_OK gives E_FAIL.
        if (XFAILED(hr)) hrResult = hr;
    }
    return hrResult;
}

HRESULT XIntResource::SetValue(int32_t nValue)
{
    return Store(nValue, [](int32_t a, int32_t b) { return a == b; });
}

HRESULT XUintResource::SetValue(uint32_t uValue)
{
    return Store(uValue, [](uint32_t a, uint32_t b) { return a == b; });
}

HRESULT XFloatResource::SetValue(float fValue)
{
    // 0.0 and -0.0 compare equal, so changing just the sign of a zero stores nothing.
    return Store(fValue, [](float a, float b) { return a == b; });
}

HRESULT XVectorResource::SetValue(const float* pfValue)
{
    if (!pfValue) return E_FAIL;
    XVector3f value;
    value.x = pfValue[0];
    value.y = pfValue[1];
    value.z = pfValue[2];
    // All three components must match. A NaN in one of them makes the vector unequal to itself, so
    // it is stored and announced each time.
    return Store(value, [](const XVector3f& a, const XVector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; });
}

HRESULT XStringResource::SetValue(const char* pszValue)
{
    const char* pszText = pszValue ? pszValue : "";
    XStringResourceDetails* pDetails = DetailsOf();
    if (!pDetails) return E_FAIL;
    // Byte-equal: a text read from a bank may hold a NUL before its end.
    const XString& current = pDetails->GetValue();
    const size_t nLength = std::strlen(pszText);
    // A held text of the four bytes "ab\0c" differs from a new "ab" by length, 4 against 2, where
    // a plain string comparison would call them equal.
    if (current.GetLength() == nLength && std::memcmp(current.CStr(), pszText, nLength) == 0) return S_FALSE;
    pDetails->SetValue(XString(pszText));
    NotifyUpdate();
    return S_OK;
}

HRESULT XColorResource::SetValue(const uint8_t* pColor)
{
    if (!pColor) return E_FAIL;
    XColor4ub value;
    // Copied bytewise, since a byte pointer promises no alignment for a wider read.
    std::memcpy(&value, pColor, sizeof(value));
    return Store(value, [](const XColor4ub& a, const XColor4ub& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; });
}
