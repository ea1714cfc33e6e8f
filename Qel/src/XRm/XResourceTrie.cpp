/*
 * Finds a descriptor in two stages: FindByToken walks the trie along the name, then SearchBelow
 * recurses through the subtree it reached, testing each item's name for the token. An empty name
 * skips the walk, so the whole trie is searched.
 */
#include "XRm/XResourceTrie.h"

#include "XBase/QelAssert.h"

#include <cstring>

HRESULT XResourceTrie::FindByToken(const char* pszName, const char* pszToken, XBaseResourceDescriptor*& rpItem) const
{
    rpItem = nullptr;
    QELASSERT(pszToken!=0);
    QELASSERT(pszName!=0);
    if (!pszName || !pszToken) return E_INVALIDARG;
    QELASSERT(std::strlen(pszToken)>0);
    if (!*pszToken) return E_INVALIDARG;

    const size_t nPrefix = std::strlen(pszName);
    // The whole name is checked before the walk because each code serves there as an index into a
    // node's children.
    for (size_t i = 0; i < nPrefix; ++i) {
        if (xtl::trie_alphabet::Code(pszName[i]) == xtl::trie_alphabet::kNotInAlphabet) {
            QELASSERT(false);
            return E_INVALIDARG;
        }
    }

    uint32_t uHandle = GetRootHandle();
    for (size_t i = 0; i < nPrefix; ++i) {
        const Node* pNode = GetNode(uHandle);
        const uint32_t uChild = pNode->children[xtl::trie_alphabet::Code(pszName[i])];
        if (uChild == kNoChild) {
            if (!pNode->pItem) return S_FALSE;
            break;
        }
        uHandle = uChild;
    }

    rpItem = SearchBelow(uHandle, nPrefix, pszToken);
    return rpItem ? S_OK : S_FALSE;
}

XBaseResourceDescriptor* XResourceTrie::SearchBelow(uint32_t uHandle, size_t nPrefix, const char* pszToken) const
{
    const Node* pNode = GetNode(uHandle);
    if (!pNode) return nullptr;
    if (XBaseResourceDescriptor* pItem = pNode->pItem) {
        const char* pszItemName = xtl::GetName<XBaseResourceDescriptor>(pItem);
        // The length test comes first so that the offset stays inside the string: with prefix
        // "wall", "wall" itself is skipped, while "wall_red" is searched from "_red".
        if (std::strlen(pszItemName) > nPrefix && std::strstr(pszItemName + nPrefix, pszToken)) return pItem;
    }
    for (uint32_t uChild : pNode->children) {
        if (uChild == kNoChild) continue;
        if (XBaseResourceDescriptor* pFound = SearchBelow(uChild, nPrefix, pszToken)) return pFound;
    }
    return nullptr;
}
