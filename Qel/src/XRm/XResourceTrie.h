#pragma once
// The graphical resource manager's names: every filed descriptor under its resource id, matched
// without letter case and with the alphabet's punctuation alike (xtl/XTrie). Items are plain
// pointers; the manager keeps a filed descriptor alive until it has removed it.

#include "XRm/XBaseResourceDescriptor.h"

#include "xtl/XTrie"

class XResourceTrie : public xtl::XTrie<XBaseResourceDescriptor>
{
public:
    // The first descriptor, depth first in symbol order below the node that pszName leads to,
    // whose name is longer than pszName and holds pszToken (case kept) after pszName's length.
    // Where the name's path ends early at a node that holds an item, the search starts there.
    // S_OK and the item; S_FALSE and null when none matches; E_INVALIDARG (reported) for a name
    // outside the alphabet or a missing name or token. Any name length works.
    HRESULT FindByToken(const char* pszName, const char* pszToken, XBaseResourceDescriptor*& rpItem) const;

private:
    XBaseResourceDescriptor* SearchBelow(uint32_t uHandle, size_t nPrefix, const char* pszToken) const;
};
