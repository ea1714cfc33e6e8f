/*
 * Finds and stores ids through hashed chains that link entries by 1-based index, leaving 0 to mean
 * none. Indices stay valid when the entry array grows and moves, which pointers would not.
 */
#include "XCtr/XNameIdDictionary.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

XNameIdDictionary::XNameIdDictionary() : m_buckets{}
{
    m_entries.reserve(8);
}

uint32_t XNameIdDictionary::Hash(const char* pszName)
{
    uint32_t h = 5381;
    // Bytes are read unsigned so the hash does not depend on the signedness of char. "a" gives
    // 177573 XOR 97 = 177604, which the mask 15 puts in bucket 4.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName); *p; ++p) h = (h * 33) ^ *p;
    return h;
}

uint16_t XNameIdDictionary::Locate(const char* pszName) const
{
    if (!pszName) return 0;
    uint16_t uIndex = m_buckets[Hash(pszName) & (kBucketCount - 1)];
    while (uIndex != 0) {
        const Entry& entry = m_entries[uIndex - 1];
        if (QelStrcmp(entry.name.CStr(), pszName) == 0) return uIndex;
        uIndex = entry.uNext;
    }
    return 0;
}

HRESULT XNameIdDictionary::Find(const char* pszName, uint16_t* pId) const
{
    const uint16_t uIndex = Locate(pszName);
    // On failure *pId is left untouched; a null name also ends here.
    if (uIndex == 0) return E_FAIL;
    *pId = m_entries[uIndex - 1].uId;
    return S_OK;
}

HRESULT XNameIdDictionary::Find(const XString& name, uint16_t* pId) const
{
    return Find(name.CStr(), pId);
}

bool XNameIdDictionary::Set(const XString& name, uint16_t uId)
{
    if (const uint16_t uIndex = Locate(name.CStr())) {
        m_entries[uIndex - 1].uId = uId;
        return false;
    }
    // Chain links are 16-bit: a full table takes no more names.
    QELASSERT(m_entries.size() < 0xFFFF);
    if (m_entries.size() >= 0xFFFF) return false;
    m_entries.push_back(Entry{name, uId, 0});
    // The size after appending is the new entry's 1-based index.
    const uint16_t uNew = static_cast<uint16_t>(m_entries.size());

    // Taken only after push_back, since growth could move the entries that pLink may point into.
    // The new entry joins the chain's end.
    uint16_t* pLink = &m_buckets[Hash(name.CStr()) & (kBucketCount - 1)];
    while (*pLink != 0) pLink = &m_entries[*pLink - 1].uNext;
    *pLink = uNew;
    return true;
}
