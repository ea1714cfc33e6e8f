/*
 * Maps names to counted objects and values in one ordered map, which each method reads or changes
 * directly.
 */
#include "XS/XGraphFilterContext.h"

QEL_IMPLEMENT_CLASS(XGraphFilterContext, XGraphFilterContext, &CLSID_XGraphFilterContext);

HRESULT XGraphFilterContext::SetEntry(const char* pszName, IXUnknown* pObject, int32_t nValue)
{
    if (!pszName) return E_POINTER;
    // Indexing creates a missing entry, so adding and replacing share one path.
    Entry& entry = m_Entries[pszName];
    entry.pObject = pObject;
    entry.nValue = nValue;
    return S_OK;
}

IXUnknown* XGraphFilterContext::GetEntryObject(const char* pszName)
{
    if (!pszName) return nullptr;
    const auto found = m_Entries.find(pszName);
    return found == m_Entries.end() ? nullptr : static_cast<IXUnknown*>(found->second.pObject);
}

HRESULT XGraphFilterContext::ClearEntries()
{
    m_Entries.clear();
    return S_OK;
}

HRESULT XGraphFilterContext::RemoveEntry(const char* pszName)
{
    // A null name answers like a name not found.
    if (!pszName) return E_FAIL;
    return m_Entries.erase(pszName) != 0 ? S_OK : E_FAIL;
}

int32_t XGraphFilterContext::SumEntryValues()
{
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 plus 1 comes
    // back as -2147483648.
    uint32_t uSum = 0;
    for (const auto& [name, entry] : m_Entries) uSum += static_cast<uint32_t>(entry.nValue);
    return static_cast<int32_t>(uSum);
}
