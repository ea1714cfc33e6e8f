#pragma once
// Maps names to 16-bit ids: a fixed table of 16 buckets whose chains run through one growable
// array of entries. Names compare exactly (byte by byte). The bucket table never grows, so chains
// lengthen as names are added; the container classes keep a few dozen field names in one.

#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

class XNameIdDictionary
{
public:
    static constexpr uint32_t kBucketCount = 16;

    XNameIdDictionary();

    // S_OK with the id in *pId when the name is present, else E_FAIL.
    HRESULT Find(const XString& name, uint16_t* pId) const;
    HRESULT Find(const char* pszName, uint16_t* pId) const;
    // True when the name was added; false when it was present and only its id changed (or, with
    // a report, when the table already holds 65535 names).
    bool Set(const XString& name, uint16_t uId);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }

    // h = 5381, then h = h * 33 XOR byte for every byte of the name.
    static uint32_t Hash(const char* pszName);

private:
    struct Entry
    {
        XString name;
        uint16_t uId;
        uint16_t uNext;  // 1-based index of the next entry of the chain, 0 at its end
    };

    // 1-based index of the entry holding the name, 0 when absent.
    uint16_t Locate(const char* pszName) const;

    uint16_t m_buckets[kBucketCount];  // 1-based index of each chain's first entry, 0 = empty
    std::vector<Entry> m_entries;
};
