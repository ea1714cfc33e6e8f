#pragma once
// The few tree edits the save keys share: the copy-change-put-back of MainData and the list
// protocol of every list in a save. Only the save keys include it.

#include "Grubs/Users/SaveGame.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <cstdint>
#include <cstring>

namespace SaveDataEdit {

// Copies MainData, lets the change work on the copy and puts the copy back only when the change
// says it succeeded: a node a caller still holds keeps what it had, and a change to the value
// already there leaves the hash as it was.
template <class Change>
void ChangeMainData(const QelPlatform::Gamer& gamer, Change change)
{
    const QelPtr<QelScript::Datum> pCopy = SaveGame::CloneMainData(gamer);
    if (!pCopy) return;
    if (change(static_cast<QelScript::Datum*>(pCopy))) SaveGame::SetMainData(gamer, pCopy);
}

// The child of the name directly below the node, created empty when missing.
inline QelScript::Datum* FindOrAdd(QelScript::Datum* pNode, const char* pszName)
{
    QelScript::Datum* pChild = pNode->FindNext(pszName);
    return pChild ? pChild : pNode->InsertChild(pszName, "");
}

// The first child whose name is exactly the name (criterion names keep their case).
template <class D>
D* FindChildExact(D* pNode, const char* pszName)
{
    for (uint32_t i = 0; i < pNode->GetCount(); ++i) {
        D* pChild = pNode->GetAt(i);
        if (std::strcmp(pChild->GetName().CStr(), pszName) == 0) return pChild;
    }
    return nullptr;
}

// The number directly below the node, created as a bare word when missing.
inline bool SetCreatedNumber(QelScript::Datum* pNode, const char* pszName, uint32_t uValue)
{
    QelScript::Datum* pEntry = FindOrAdd(pNode, pszName);
    pEntry->SetKind(QelScript::TokenKind::Word);
    return XSUCCEEDED(QelScript::SetNumber("", pEntry, uValue));
}

// The list protocol: the count is the number of children; a new count removes entries from the
// end or appends placeholders; entry i is the first child of the entry name at or after i, and a
// set entry takes the entry name so counts and lookups stay consistent.
inline void SetListCount(QelScript::Datum* pList, const char* pszEntryName, uint32_t uCount)
{
    while (pList->GetCount() > uCount) pList->RemoveChild(pList->GetAt(uCount));
    while (pList->GetCount() < uCount) pList->InsertChild(pszEntryName, "asdf");
}

inline bool SetListEntry(QelScript::Datum* pList, const char* pszEntryName, uint32_t uIndex,
                         const QelScript::Datum* pEntry)
{
    if (uIndex >= pList->GetCount()) return false;
    uint32_t uCursor = uIndex;
    QelScript::Datum* pOld = pList->FindNext(pszEntryName, &uCursor);
    if (!pOld) return false;
    QelPtr<QelScript::Datum> pCopy = pEntry->Clone();
    pCopy->SetName(pszEntryName);
    pList->ReplaceChild(pOld, pCopy);
    return true;
}

inline QelPtr<QelScript::Datum> GetListEntry(const QelScript::Datum* pList, uint32_t uIndex)
{
    if (!pList || uIndex >= pList->GetCount()) {
        QelAssertFailed(__FILE__, __LINE__, "uIndex < List->GetCount()");
        return QelPtr<QelScript::Datum>();
    }
    return pList->GetAt(uIndex)->Clone();
}

}  // namespace SaveDataEdit
