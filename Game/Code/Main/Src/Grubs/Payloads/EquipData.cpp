/*
 * Holds one tuning tree per equipment id in a single reference-counted state and answers questions
 * about items. The first Load fills the table and the tweak cache, and the last Release empties
 * both. CanHoldInCave reads a tree through the range-checked Get, while the name lookups, the
 * category tests and IsEquipEnabled do not touch the trees. IsEquipExhausted asks the girder or
 * payload manager instead.
 */
#include "Grubs/Payloads/EquipData.h"

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipFiles.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/World/GirderMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include "xtl/XTrie"

using QelScript::Datum;

// An equipment name and its id, as the name index holds them.
struct EquipNameMapping
{
    // Points at the equipment table's own text, which has to outlive the index.
    const char* pszName;
    int32_t nEquipId;
};

// Supplies the key text of a mapping to the trie. The specialization has to be declared before
// anything instantiates GetName for this type.
template <>
inline const char* xtl::GetName(const EquipNameMapping* pItem)
{
    return pItem->pszName;
}

namespace {

struct EquipDataState
{
    int32_t nLoads = 0;
    QelPtr<Datum> apData[kEquip_Max];
};

EquipDataState& EquipTrees()
{
    static EquipDataState s_state;
    return s_state;
}

// The tree and each of its "Poser" children, into or out of the tweak cache.
void AddEquipTweaks(Datum* pTree)
{
    TweakCache::Add(pTree);
    uint32_t uCursor = 0;
    while (const Datum* pPoser = pTree->FindNext("Poser", &uCursor)) TweakCache::Add(pPoser);
}

void RemoveEquipTweaks(Datum* pTree)
{
    TweakCache::Remove(pTree);
    uint32_t uCursor = 0;
    while (const Datum* pPoser = pTree->FindNext("Poser", &uCursor)) TweakCache::Remove(pPoser);
}

class EquipNameIndex
{
public:
    EquipNameIndex()
    {
        for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
            // Filled in before Insert, which needs the name. The trie hands back this same address
            // in Find, so the mappings sit in a member array that lives as long as the trie.
            m_Mappings[id] = {EquipTable::GetName(id), id};
            m_Trie.Insert(&m_Mappings[id]);
        }
    }

    int32_t Find(const char* pszName) const
    {
        EquipNameMapping* pMapping = nullptr;
        if (!pszName || m_Trie.Find(pszName, pMapping) != S_OK || !pMapping) return kEquip_Max;
        return pMapping->nEquipId;
    }

private:
    EquipNameMapping m_Mappings[kEquip_Max];
    xtl::XTrie<EquipNameMapping> m_Trie;
};

}  // namespace

void EquipData::Load()
{
    EquipDataState& state = EquipTrees();
    // The old count decides: the first call sees 0 and loads, a second sees 1 and returns, leaving
    // the count at 2.
    if (state.nLoads++ > 0) return;

    Datum::AddPoolRef();
    const QelPtr<Datum> pDefaults = LoadEquipDefaults();
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
        state.apData[id] = LoadEquipTree(EquipTable::GetName(id), pDefaults, "g_Data[EquipID] != 0");
        // An entry that did not load stays null and is not filed; Release skips the same entries,
        // so additions and removals match.
        if (state.apData[id]) AddEquipTweaks(state.apData[id]);
    }
}

void EquipData::Release()
{
    EquipDataState& state = EquipTrees();
    // A Release without a Load stops at the first test, so the count cannot go negative. After two
    // loads the first Release takes 2 to 1 and returns, and the second frees the trees.
    if (state.nLoads == 0 || --state.nLoads > 0) return;
    for (QelPtr<Datum>& pData : state.apData) {
        if (pData) RemoveEquipTweaks(pData);
        pData = nullptr;
    }
    // Given back last, once the table has let go of its trees, in the reverse order of Load.
    Datum::ReleasePoolRef();
}

uint32_t EquipData::GetLoadCount()
{
    return static_cast<uint32_t>(EquipTrees().nLoads);
}

QelPtr<const Datum> EquipData::Get(int32_t EquipID)
{
    if (EquipID < 0 || EquipID >= static_cast<int32_t>(kEquip_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return nullptr;
    }
    return QelPtr<const Datum>(static_cast<Datum*>(EquipTrees().apData[EquipID]));
}

HRESULT EquipData::CanHoldInCave(int32_t EquipID, bool& bCanHold)
{
    const QelPtr<const Datum> pTree = Get(EquipID);
    if (!pTree) return E_FAIL;
    return QelScript::ToBool("CanHoldInCave", pTree, bCanHold);
}

bool EquipData::IsEquipEnabled(const char* pszName)
{
    if (!pszName) return false;
    uint32_t uIndex = 0;
    if (XFAILED(ResourceGroupMan::FindEntry(kResourceType_EquipEnabled, QelScript::HashName(pszName), &uIndex)))
        return false;
    const Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_EquipEnabled, uIndex);
    bool bEnabled = false;
    const HRESULT Result = QelScript::ToBool("Enabled", pGroup, bEnabled);
    QELASSERT(XSUCCEEDED(Result));
    return XSUCCEEDED(Result) && bEnabled;
}

int32_t EquipIdFromName(const char* pszName)
{
    static const EquipNameIndex s_index;
    return s_index.Find(pszName);
}

int32_t GadgetIdFromName(const char* pszName)
{
    if (!pszName) return kGadget_Max;
    for (uint32_t kind = 0; kind < kGadget_Max; ++kind) {
        if (QelStricmp(pszName, EquipTable::GetGadgetKindName(kind)) == 0) return static_cast<int32_t>(kind);
    }
    return kGadget_Max;
}

bool IsWeapon(int32_t EquipID)
{
    // The categories are bits and not exclusive: an item with category 3 is both a weapon and a
    // utility.
    return (EquipTable::GetCategory(EquipID) & 1u) != 0;
}

bool IsUtility(int32_t EquipID)
{
    return (EquipTable::GetCategory(EquipID) & 2u) != 0;
}

bool IsEquipExhausted(int32_t EquipID)
{
    // Girders are not payloads: the girder manager keeps them.
    if (EquipID == kEquip_Girder) {
        const GirderMan* pGirders = GirderMan::GetInstance();
        return pGirders && pGirders->FindFreeGirder() < 0;
    }
    const PayloadMan* pMan = PayloadMan::GetInstance();
    const kPayload Kind = EquipTable::GetPayloadKind(EquipID);
    // The bounds are tested before IsRecycling, so the manager is asked only about a real kind.
    if (!pMan || Kind == kPayload_None || Kind >= kPayload_Max || pMan->IsRecycling(Kind)) return false;
    return !pMan->HasFreePayload(Kind);
}
