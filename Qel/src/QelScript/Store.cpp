/*
 * Keeps each entry twice, in a hash index for lookup and in a list for insertion order, so Insert
 * and Remove must change both together.
 */
#include "QelScript/Store.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"

#include <algorithm>

namespace QelScript {

HRESULT Store::Insert(uint32_t uHash, Value* pValue)
{
    QELASSERT(pValue != 0);
    if (!pValue) return E_POINTER;
    // The index decides on duplicates, so a refused hash never reaches the list.
    if (!m_index.emplace(uHash, pValue).second) {
        ReportFailure("QelScript::Store::Insert : *** FAILURE ***\n\t...the value '0x%.8X' is already in the data segment\n",
                      uHash);
        return E_FAIL;
    }
    m_entries.push_back({uHash, pValue});
    return S_OK;
}

HRESULT Store::Remove(uint32_t uHash)
{
    const auto found = m_index.find(uHash);
    if (found == m_index.end()) {
        ReportFailure("QelScript::Store::Remove : *** FAILURE ***\n\t...the value '0x%.8X' is not in the data segment\n",
                      uHash);
        return E_FAIL;
    }
    if (m_pfnRemoval) m_pfnRemoval(found->second);
    m_index.erase(found);
    // Erased by shifting rather than swapping with the last entry, which would break the insertion
    // order.
    m_entries.erase(std::find_if(m_entries.begin(), m_entries.end(), [uHash](const Entry& e) { return e.uHash == uHash; }));
    return S_OK;
}

Value* Store::Find(uint32_t uHash) const
{
    const auto found = m_index.find(uHash);
    return found == m_index.end() ? nullptr : found->second;
}

}  // namespace QelScript
