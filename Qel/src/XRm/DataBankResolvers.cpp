/*
 * Ties the loading of data banks to the resource manager. Class lookups go to an inner resolver
 * and then through Allow, which passes on just the classes the manager permits; the field hooks
 * turn unplaced and missing values into load reports. The id generator depends on the order of
 * calls, because each details object sets the prefix for the objects after it.
 */
#include "XRm/DataBankResolvers.h"

#include "XRm/XDataResourceManager.h"
#include "XRm/XResourceDetails.h"

#include "XCtr/XContainer.h"

#include "XBase/QelClass.h"
#include "XBase/QelmoImpl.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// BankNameIn walks these lists up to the nullptr, so it must stay the last entry.
constexpr const char* kBankUnreportedMissing[] = {"InternalFlags", "UserFlags", "DxFieldCount", nullptr};
constexpr const char* kBankUnreportedUnread[] = {"id", nullptr};

// A null name matches nothing, so such a field is still reported, with an empty name.
bool BankNameIn(const char* const* ppszNames, const char* pszName)
{
    for (; *ppszNames; ++ppszNames)
        if (pszName && std::strcmp(*ppszNames, pszName) == 0) return true;
    return false;
}

const char* BankClassName(IXSerializable* pObj)
{
    QelClass* pClass = pObj ? pObj->GetClass() : nullptr;
    return pClass ? pClass->GetName() : "(unknown class)";
}

}  // namespace

ErrorHookClassResolver::ErrorHookClassResolver(XDataResourceManager* pManager) : m_pManager(pManager)
{
    IXTypeResolver* pInner = nullptr;
    // If the query fails, m_pInner is not attached, and the finders then pass Allow a null class.
    if (XSUCCEEDED(Qelmo::Get()->QueryInterface(IID_IXTypeResolver, reinterpret_cast<void**>(&pInner))))
        m_pInner.Attach(pInner);
}

HRESULT ErrorHookClassResolver::QueryInterface(const GUID&, void** ppv)
{
    *ppv = nullptr;
    return E_NOTIMPL;
}

uint32_t ErrorHookClassResolver::AddRef()
{
    return ++m_uRefCount;
}

uint32_t ErrorHookClassResolver::Release()
{
    // Tested before the decrement, so the last release deletes the object and returns a literal 0
    // without touching the member again.
    if (m_uRefCount <= 1) {
        delete this;
        return 0;
    }
    return --m_uRefCount;
}

// Both refusals return null and report with code 3; just the text tells an unknown class from a
// forbidden one. pszWhat is appended to a string and must not be null.
QelClass* ErrorHookClassResolver::Allow(QelClass* pClass, const char* pszWhat)
{
    if (pClass && m_pManager->IsBankClassAllowed(pClass)) return pClass;
    const std::string message = std::string(pClass ? "Class not allowed in a data bank: " : "Unknown class: ") + pszWhat;
    m_pManager->ReportLoadError(3, message.c_str());
    return nullptr;
}

QelClass* ErrorHookClassResolver::FindClass(const GUID& clsid)
{
    // The text form takes 38 characters and a terminator.
    char szId[64];
    std::snprintf(szId, sizeof(szId), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", clsid.Data1, clsid.Data2,
                  clsid.Data3, clsid.Data4[0], clsid.Data4[1], clsid.Data4[2], clsid.Data4[3], clsid.Data4[4],
                  clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return Allow(m_pInner ? m_pInner->FindClass(clsid) : nullptr, szId);
}

QelClass* ErrorHookClassResolver::FindClassByName(const char* pszName)
{
    return Allow(m_pInner && pszName ? m_pInner->FindClassByName(pszName) : nullptr, pszName ? pszName : "");
}

void ErrorHookFieldResolver::OnObjectRead(uint32_t, IXSerializable*) {}

void ErrorHookFieldResolver::OnUnreadValue(IXSerializable* pObj, const char* pszName, const char* pszValue)
{
    if (BankNameIn(kBankUnreportedUnread, pszName)) return;
    const std::string message = std::string("Value not placed: ") + BankClassName(pObj) + "::" +
                                (pszName ? pszName : "") + " = '" + (pszValue ? pszValue : "") + "'";
    m_pManager->ReportLoadError(5, message.c_str());
}

void ErrorHookFieldResolver::OnMissingValue(IXSerializable* pObj, const char* pszName)
{
    if (BankNameIn(kBankUnreportedMissing, pszName)) return;
    const std::string message =
        std::string("Field missing from the data: ") + BankClassName(pObj) + "::" + (pszName ? pszName : "");
    m_pManager->ReportLoadError(4, message.c_str());
}

HRESULT XrmObjectIdGenerator::GenerateId(XString& id, IXSerializable* pObj)
{
    QelClass* pClass = pObj ? pObj->GetClass() : nullptr;
    std::string candidate;
    if (pClass && pClass->IsKindOf(&XResourceDetails::c_class)) {
        // The IsKindOf test above is what makes these static casts valid; they go down through
        // XContainer.
        m_Prefix = static_cast<XResourceDetails*>(static_cast<XContainer*>(pObj))->GetDetailsName();
        m_uCounter = 0;
        candidate.assign(m_Prefix.CStr(), m_Prefix.GetLength());
    }
    // Ids tie references to objects, so each is handed out once: a name met again (a details
    // object that is another one's value, or a resource named like a counted id) takes the
    // counted form instead.
    const std::string prefix(m_Prefix.CStr(), m_Prefix.GetLength());
    // After details "rock", the next objects become "rock-0" and "rock-1". A second "rock" resets
    // the counter, finds all three taken and gets "rock-2". An empty details name also ends up
    // here and starts at "-0".
    while (candidate.empty() || m_Used.count(candidate) != 0) {
        char szCounter[16];
        const auto result = std::to_chars(szCounter, szCounter + sizeof(szCounter), m_uCounter++);
        // to_chars writes no terminator, so the length comes from the end pointer.
        candidate = prefix + "-" + std::string(szCounter, static_cast<size_t>(result.ptr - szCounter));
    }
    m_Used.insert(candidate);
    id = XString(candidate.c_str(), static_cast<uint32_t>(candidate.size()));
    return S_OK;
}
