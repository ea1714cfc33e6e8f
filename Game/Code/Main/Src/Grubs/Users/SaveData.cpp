/*
 * Keeps each gamer's save as a datum tree in memory and moves it to and from the MainFile text.
 * One GamerInfo per gamer, found by gamer code in a B+ tree, points at the same node that hangs in
 * the gamer list. Loading parses, checks and upgrades a separate tree first, then copies it into
 * the gamer's node and records its hash; the dirty test later compares a fresh hash with that one.
 * Initialise must run before gamers or upgrades can be added.
 */
#include "Grubs/Users/SaveData.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XBptree.h"
#include "XBase/XMemStorage.h"
#include "XBase/XString.h"
#include "XBase/XTextStream.h"

#include <climits>
#include <cstring>

namespace SaveData {

namespace {

using QelScript::Datum;

// Tree searches hand out a copy of this. Edits through pNode reach the shared node, but a new
// MainHash counts only after Replace has put the entry back.
struct GamerInfo
{
    // The gamer's "Gamer" node in the gamer list.
    QelPtr<Datum> pNode;
    // The hash recorded when the data was last loaded or written; empty: never.
    XString MainHash;
};

using GamerTree = XBptree<uint64_t, GamerInfo, 4>;

struct Upgrade
{
    XString m_SourceVersion;
    XString m_TargetVersion;
    UpgradeFunction pfnUpgrade = nullptr;
};

struct State
{
    QelPtr<Datum> pRoot;
    Datum* pGamerList = nullptr;
    GamerTree tree;
    std::vector<Upgrade> upgrades;
};

State* g_pState = nullptr;

QelPtr<Datum> MakeNode(const char* pszName)
{
    QelPtr<Datum> pNode = Datum::AllocNode();
    pNode->SetName(pszName);
    return pNode;
}

// The gamer's node, or null for an unregistered gamer (or before Initialise).
Datum* FindGamerNode(const QelPlatform::Gamer& gamer)
{
    GamerInfo info;
    if (!g_pState || !gamer || g_pState->tree.Search(gamer.GetGamerCode(), &info) != GamerTree::kResult_Success) {
        return nullptr;
    }
    // The local reference ends here, but the gamer tree holds its own, so the raw pointer stays
    // good until the gamer is removed or the state is shut down.
    return info.pNode;
}

Datum* FindSection(const QelPlatform::Gamer& gamer, const char* pszName)
{
    Datum* pNode = FindGamerNode(gamer);
    return pNode ? pNode->FindNext(pszName) : nullptr;
}

void ReplaceSection(const QelPlatform::Gamer& gamer, const char* pszName, const Datum* pDatum)
{
    QELASSERT(pDatum != 0);
    Datum* pNode = FindGamerNode(gamer);
    if (!pNode || !pDatum) return;
    // The copy is renamed, not the caller's datum, and the name is forced because FindSection
    // looks sections up by it.
    QelPtr<Datum> pCopy = pDatum->Clone();
    pCopy->SetName(pszName);
    pNode->ReplaceChild(pNode->FindNext(pszName), pCopy);
}

// The transient MainFile node over the gamer's own MainData and SlotList (shared, not copied).
QelPtr<Datum> BuildMainFile(Datum* pGamerNode)
{
    QelPtr<Datum> pFile = MakeNode("MainFile");
    pFile->InsertChild("VersionName", kVersionName);
    // ClipData is left out, so changes to it are neither written nor noticed by the dirty test.
    // The two lookups rely on AddGamer having made both sections.
    pFile->AppendChild(pGamerNode->FindNext("MainData"));
    pFile->AppendChild(pGamerNode->FindNext("SlotList"));
    return pFile;
}

// The hash never leaves memory: the digest of the MainFile form covers MainData and the slots.
XString HashOf(Datum* pGamerNode)
{
    return BuildMainFile(pGamerNode)->GetDigest();
}

// Needs g_pState, which is set by the time LoadMainFile gets here, as it has already found the
// gamer in it.
const Upgrade* FindUpgradeFrom(const char* pszVersion)
{
    for (const Upgrade& upgrade : g_pState->upgrades) {
        if (QelStricmp(upgrade.m_SourceVersion.CStr(), pszVersion) == 0) return &upgrade;
    }
    return nullptr;
}

// Brings the section from the file's version up to the current one. A chain is at most as long
// as the list, so steps that lead round in a circle end as a refusal.
HRESULT UpgradeData(const char* pszFileVersion, uint32_t uSection, Datum* pDatum)
{
    if (QelStricmp(pszFileVersion, kVersionName) == 0) return S_OK;
    std::vector<const Upgrade*> chain;
    const char* pszVersion = pszFileVersion;
    // The whole chain is found before a step runs, so an unknown version leaves the datum as it
    // was. Say A to B and B to A are the two steps registered: a file of version A collects both,
    // comes back to A, and the chain's size of 2 then equals the list's, which ends in E_FAIL.
    while (QelStricmp(pszVersion, kVersionName) != 0) {
        const Upgrade* pStep = FindUpgradeFrom(pszVersion);
        if (!pStep || chain.size() == g_pState->upgrades.size()) return E_FAIL;
        chain.push_back(pStep);
        pszVersion = pStep->m_TargetVersion.CStr();
    }
    HRESULT hr = S_OK;
    for (const Upgrade* pStep : chain) {
        hr = pStep->pfnUpgrade(uSection, pDatum);
        if (hr < 0) return hr;
    }
    return hr;
}

// Everything of a parsed text checked and upgraded before the gamer's data is touched.
HRESULT PrepareMainFile(Datum* pFile, Datum*& pMainData, Datum*& pSlotList)
{
    if (QelStricmp(pFile->GetName().CStr(), "MainFile") != 0) return E_FAIL;
    const Datum* pVersion = pFile->FindNext("VersionName");
    pMainData = pFile->FindNext("MainData");
    pSlotList = pFile->FindNext("SlotList");
    if (!pVersion || !pMainData || !pSlotList) return E_FAIL;
    const char* pszVersion = pVersion->GetValue().CStr();
    HRESULT hr = UpgradeData(pszVersion, kSection_MainData, pMainData);
    // Each slot runs the full chain from the file's version on its own; the first failure ends the
    // loop and refuses the whole file.
    for (uint32_t i = 0; XSUCCEEDED(hr) && i < pSlotList->GetCount(); ++i) {
        hr = UpgradeData(pszVersion, kSection_Slot, pSlotList->GetAt(i));
    }
    return hr < 0 ? hr : S_OK;
}

void ReadSlots(const QelPlatform::Gamer& gamer, Datum* pGamerNode, const Datum* pSlotList)
{
    // Starting from an empty list lets the loaded slots take indices from 0 in file order.
    // pSlotList is the parsed file's list, so the replacement does not touch the one being walked.
    const QelPtr<Datum> pEmpty = MakeNode("SlotList");
    pGamerNode->ReplaceChild(pGamerNode->FindNext("SlotList"), pEmpty);
    for (uint32_t i = 0; i < pSlotList->GetCount(); ++i) {
        const Datum* pSlot = pSlotList->GetAt(i);
        // AddSlot makes an entry with just the value; SetSlot then swaps in a deep copy, which
        // brings the slot's children along.
        const int32_t nIndex = AddSlot(gamer, pSlot->GetValue().CStr());
        SetSlot(gamer, static_cast<uint32_t>(nIndex), pSlot);
    }
}

}  // namespace

void Initialise()
{
    // Drops an earlier state with its pool reference, so that repeated calls hold one reference
    // and start with no gamers or upgrades.
    Shutdown();
    Datum::AddPoolRef();
    g_pState = new State;
    g_pState->pRoot = MakeNode("Root");
    Datum* pVersion = g_pState->pRoot->InsertChild("VersionName", kVersionName);
    pVersion->AppendChild(MakeNode("GameData"));
    pVersion->AppendChild(MakeNode("GamerList"));
    g_pState->pGamerList = pVersion->FindNext("GamerList");
}

void Shutdown()
{
    if (!g_pState) return;
    // The trees must go before the pool reference they were made under is given back.
    delete g_pState;
    g_pState = nullptr;
    Datum::ReleasePoolRef();
}

void AddGamer(const QelPlatform::Gamer& gamer)
{
    QELASSERT(g_pState != 0);
    QELASSERT(gamer);
    if (!g_pState || !gamer) return;
    const uint64_t uCode = gamer.GetGamerCode();
    // A null result pointer asks just whether the key exists. Any answer but not-found, a search
    // error too, is reported and adds nothing.
    if (g_pState->tree.Search(uCode, nullptr) != GamerTree::kResult_KeyNotFound) {
        QelAssertFailed(__FILE__, __LINE__,
                        "g_Tree.Search(GamerCode, 0) == GamerTree::kResult_KeyNotFound && \"Gamer already in SaveData tree\"");
        return;
    }
    GamerInfo info;
    info.pNode = MakeNode("Gamer");
    info.pNode->AppendChild(MakeNode("ClipData"));
    info.pNode->AppendChild(MakeNode("MainData"));
    info.pNode->AppendChild(MakeNode("SlotList"));
    // The tree comes first: if the insert fails, the new node is dropped and the gamer list has
    // not gained an entry that no lookup could find.
    if (g_pState->tree.Insert(uCode, info) != GamerTree::kResult_Success) return;
    g_pState->pGamerList->AppendChild(info.pNode);
}

void RemoveGamer(const QelPlatform::Gamer& gamer)
{
    GamerInfo info;
    if (!g_pState || !gamer || g_pState->tree.Remove(gamer.GetGamerCode(), &info) != GamerTree::kResult_Success) {
        return;
    }
    // Remove has handed the entry back through info, whose reference keeps the node alive until
    // the list has let go of it.
    g_pState->pGamerList->RemoveChild(info.pNode);
}

QelScript::Datum* GetMainData(const QelPlatform::Gamer& gamer)
{
    return FindSection(gamer, "MainData");
}

void SetMainData(const QelPlatform::Gamer& gamer, const QelScript::Datum* pDatum)
{
    ReplaceSection(gamer, "MainData", pDatum);
}

QelScript::Datum* GetClipData(const QelPlatform::Gamer& gamer)
{
    return FindSection(gamer, "ClipData");
}

void SetClipData(const QelPlatform::Gamer& gamer, const QelScript::Datum* pDatum)
{
    ReplaceSection(gamer, "ClipData", pDatum);
}

int32_t AddSlot(const QelPlatform::Gamer& gamer, const char* pszValue)
{
    Datum* pSlots = FindSection(gamer, "SlotList");
    if (!pSlots) return -1;
    pSlots->InsertChild("Slot", pszValue);
    return static_cast<int32_t>(pSlots->GetCount()) - 1;
}

void SetSlot(const QelPlatform::Gamer& gamer, uint32_t uIndex, const QelScript::Datum* pDatum)
{
    Datum* pSlots = FindSection(gamer, "SlotList");
    if (!pSlots) return;
    if (uIndex >= pSlots->GetCount()) {
        QelAssertFailed(__FILE__, __LINE__, "(Pos >= m_Head) && (Pos < m_Tail)");
        return;
    }
    QELASSERT(pDatum != 0);
    if (!pDatum) return;
    pSlots->ReplaceChild(pSlots->GetAt(uIndex), pDatum->Clone());
}

bool IsMainDataDirty(const QelPlatform::Gamer& gamer)
{
    GamerInfo info;
    if (!g_pState || !gamer || g_pState->tree.Search(gamer.GetGamerCode(), &info) != GamerTree::kResult_Success) {
        return false;
    }
    // Contents are compared, not changes counted: a value altered and set back reads as clean
    // again. Once a hash is recorded, the digest is computed anew on each call.
    return info.MainHash.IsEmpty() || info.MainHash.Compare(HashOf(info.pNode).CStr()) != 0;
}

void MarkMainDataSaved(const QelPlatform::Gamer& gamer, bool bReal)
{
    GamerInfo info;
    if (!g_pState || !gamer || g_pState->tree.Search(gamer.GetGamerCode(), &info) != GamerTree::kResult_Success) {
        return;
    }
    // "not" is no hexadecimal text, so a forced hash never matches a real one.
    info.MainHash = bReal ? HashOf(info.pNode) : HashOf(info.pNode) + "not";
    g_pState->tree.Replace(gamer.GetGamerCode(), info);
}

HRESULT SerialiseMainFile(const QelPlatform::Gamer& gamer, std::vector<uint8_t>& bytes)
{
    Datum* pGamerNode = FindGamerNode(gamer);
    if (!pGamerNode) return E_FAIL;
    const QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    {
        XTextStream text(pStream);
        text.SetEscape(false);
        BuildMainFile(pGamerNode)->WriteText(text);
    }
    XStreamMapping mapping{};
    XStreamStats stats{};
    if (XFAILED(pStream->GetMapping(&mapping)) || XFAILED(pStream->Stat(&stats))) return E_FAIL;
    // The mapping belongs to the stream, which is released on return, so the bytes are copied out.
    // The failure returns all come earlier and leave the caller's vector as it was.
    bytes.assign(mapping.pData, mapping.pData + stats.nSize);
    return S_OK;
}

HRESULT LoadMainFile(const uint8_t* pBytes, uint32_t uCount, const QelPlatform::Gamer& gamer)
{
    Datum* pGamerNode = FindGamerNode(gamer);
    if (!pGamerNode) return E_FAIL;
    const QelPtr<Datum> pFile = Datum::Parse(reinterpret_cast<const char*>(pBytes), uCount, "SaveData");
    if (!pFile) return E_FAIL;
    Datum* pMainData = nullptr;
    Datum* pSlotList = nullptr;
    const HRESULT hr = PrepareMainFile(pFile, pMainData, pSlotList);
    if (XFAILED(hr)) return hr;
    // Nothing of the gamer's has changed up to here, and no step below returns an error. The hash
    // is taken last because it must cover the new MainData and slots; an upgraded save thus counts
    // as saved as well.
    SetMainData(gamer, pMainData);
    ReadSlots(gamer, pGamerNode, pSlotList);
    MarkMainDataSaved(gamer, true);
    return S_OK;
}

Sibling GetDefaultSibling(const QelPlatform::Gamer& gamer)
{
    int32_t nCode = -1;
    QelScript::ToNumber("?DefaultSibling", GetMainData(gamer), nCode);
    return Sibling(gamer, nCode < 0 ? -1 : nCode);
}

Sibling GetSibling(const QelPlatform::Gamer& gamer, uint32_t uIndex)
{
    const Datum* pList = GetMainData(gamer) ? GetMainData(gamer)->FindNext("SiblingList") : nullptr;
    if (!pList) return Sibling();
    if (uIndex >= pList->GetCount()) {
        QelAssertFailed(__FILE__, __LINE__, "Index < GetCount()");
        return Sibling();
    }
    uint32_t uCode = 0;
    // The code is read unsigned but handed on signed: 2147483648 would no longer fit, so it gives
    // an invalid profile instead.
    if (XFAILED(QelScript::ToNumber("?SiblingCode", pList->GetAt(uIndex), uCode)) || uCode > INT32_MAX) {
        return Sibling();
    }
    return Sibling(gamer, static_cast<int32_t>(uCode));
}

uint32_t GetSiblingCount(const QelPlatform::Gamer& gamer)
{
    const Datum* pList = GetMainData(gamer) ? GetMainData(gamer)->FindNext("SiblingList") : nullptr;
    // An unregistered gamer ends here as well, since its MainData is null; GetSibling answers the
    // same case without a report.
    if (!pList) {
        QELASSERT(false && "trying to get sibling count from save with no siblings");
        return 0;
    }
    return pList->GetCount();
}

void RegisterUpgrade(const char* pszSourceVersion, const char* pszTargetVersion, UpgradeFunction pfnUpgrade)
{
    QELASSERT(g_pState != 0);
    QELASSERT(pszSourceVersion && pszTargetVersion && pfnUpgrade);
    if (!g_pState || !pszSourceVersion || !pszTargetVersion || !pfnUpgrade) return;
    QELASSERT(QelStricmp(pszSourceVersion, pszTargetVersion) != 0);
    QELASSERT(QelStricmp(pszSourceVersion, kVersionName) != 0);
    for (const Upgrade& upgrade : g_pState->upgrades) {
        QELASSERT(QelStricmp(upgrade.m_SourceVersion.CStr(), pszSourceVersion) != 0);
    }
    // UpgradeData holds pointers into this vector while it runs a chain, and push_back may move
    // the elements, so an upgrade function must not register further steps.
    g_pState->upgrades.push_back({XString(pszSourceVersion), XString(pszTargetVersion), pfnUpgrade});
}

}  // namespace SaveData
