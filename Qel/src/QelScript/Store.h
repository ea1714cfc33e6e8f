#pragma once
// The script store (the data segment shared by every script): name hashes mapped to values that
// the store does not own. The game enters its native functions and its script globals here;
// scripts read and write them by name, and natives find them by name.
//
// The store keeps pointers: a value must stay at its address while it is entered and be removed
// before it goes. Entries keep their insertion order, which the machine state follows.

#include "QelScript/Value.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace QelScript {

class Store
{
public:
    struct Entry
    {
        uint32_t uHash;
        Value* pValue;
    };

    // A present hash reports "QelScript::Store::Insert : *** FAILURE ***\n\t...the value
    // '0x<hash>' is already in the data segment\n" and answers E_FAIL.
    HRESULT Insert(uint32_t uHash, Value* pValue);
    // An absent hash reports "QelScript::Store::Remove : *** FAILURE ***\n\t...the value
    // '0x<hash>' is not in the data segment\n" and answers E_FAIL.
    HRESULT Remove(uint32_t uHash);
    // The entered value, or null.
    Value* Find(uint32_t uHash) const;

    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    // In insertion order.
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // Told of every removal before the entry goes, so that no reference outlives the value.
    using RemovalListener = void (*)(const Value* pValue);
    void SetRemovalListener(RemovalListener pfnListener) { m_pfnRemoval = pfnListener; }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<uint32_t, Value*> m_index;
    RemovalListener m_pfnRemoval = nullptr;
};

}  // namespace QelScript
