#pragma once
// The steps every ResourceGroupMan reader shares: the count check with the kind's report, the
// group and its block, the lookup by name and the single-key getters. Used by the reader source
// files only.
//
// A required key that is missing is reported by the tree's typed readers and leaves its field as
// it was; a "?" key is optional and silent. Numbers and vectors that have a default are optional:
// a missing one leaves the default. A missing block is reported "Child != 0" by the tree.

#include "Grubs/Game/ResourceGroupMan.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/XString.h"

namespace ResourceGroupReading {

using QelScript::Datum;

// The named block of a group (null for a null group).
inline const Datum* TakeBlock(const Datum* pGroup, const char* pszBlock)
{
    return pGroup ? pGroup->GetChild(pszBlock) : nullptr;
}

// The first steps of reading the record at an index: the record at its defaults, the kind's
// report (from the kind's source file) when the index is not below the count, then the group and
// its block (the group itself when pszBlock is null). Null when the read cannot go on.
template <class Info>
const Datum* BeginRecord(uint32_t uType, uint32_t uIndex, const char* pszBlock, Info& info, const char* pszFile,
                         int nLine, const char* pszTooHigh, const Datum** ppGroup = nullptr)
{
    info = Info();
    if (uIndex >= ResourceGroupMan::GetGroupCount(uType)) {
        QelAssertFailed(pszFile, nLine, pszTooHigh);
        return nullptr;
    }
    const Datum* pGroup = ResourceGroupMan::GetGroup(uType, uIndex);
    if (ppGroup) *ppGroup = pGroup;
    return pszBlock ? TakeBlock(pGroup, pszBlock) : pGroup;
}

// The index of the group of that name (any case); E_FAIL quietly for an unknown name.
inline HRESULT IndexOfName(uint32_t uType, const char* pszName, uint32_t& uIndex)
{
    return ResourceGroupMan::FindEntry(uType, QelScript::HashName(pszName), &uIndex);
}

// The named block of the group of that name; null for an unknown name or a missing block.
inline const Datum* NamedBlock(uint32_t uType, const char* pszName, const char* pszBlock)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(uType, pszName, uIndex))) return nullptr;
    return TakeBlock(ResourceGroupMan::GetGroup(uType, uIndex), pszBlock);
}

// One key of a named group's block, copied; the output is emptied first.
inline HRESULT CopyNamedKey(uint32_t uType, const char* pszName, const char* pszBlock, const char* pszKey,
                            XString& out)
{
    out = "";
    const Datum* pBlock = NamedBlock(uType, pszName, pszBlock);
    return pBlock ? QelScript::ToString(pszKey, pBlock, out) : E_FAIL;
}

// One key of a named group's block, as a pointer into the tree.
inline HRESULT PointNamedKey(uint32_t uType, const char* pszName, const char* pszBlock, const char* pszKey,
                             const char*& pszOut)
{
    const Datum* pBlock = NamedBlock(uType, pszName, pszBlock);
    return pBlock ? QelScript::AsText(pszKey, pBlock, pszOut) : E_FAIL;
}

inline void ReadText(const char* pszKey, const Datum* pBlock, const char*& pszField)
{
    QelScript::AsText(pszKey, pBlock, pszField);
}

template <class T>
void ReadNumber(const char* pszKey, const Datum* pBlock, T& field)
{
    QelScript::ToNumber(pszKey, pBlock, field);
}

}  // namespace ResourceGroupReading
