/*
 * Keeps one shared set of tuning trees, counted by Load and Release, and looks them up by
 * identifier or name. Load reads each file over a single defaults tree and files the result with
 * the tweak cache; Get and GetPayloadList then read from that set until the last Release empties
 * it. MergeDefaults does the filling in of values a tree lacks.
 */
#include "Grubs/Payloads/PayloadData.h"

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipFiles.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <string>

using QelScript::Datum;

namespace {

struct StandalonePayloadState
{
    int32_t nLoads = 0;
    QelPtr<Datum> apData[kSP_Max];
};

StandalonePayloadState& StandalonePayloads()
{
    // Being local to the function, the state is built at first use and does not depend on the
    // order in which static objects are initialised.
    static StandalonePayloadState s_state;
    return s_state;
}

bool IsStandalonePayloadId(int32_t PayloadID)
{
    if (PayloadID >= 0 && PayloadID < kSP_Max) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= PayloadID) && (PayloadID < kSP_Max)");
    return false;
}

}  // namespace

void PayloadData::Load()
{
    StandalonePayloadState& state = StandalonePayloads();
    // The count rises even if some files then fail to load, so each Load still needs its own
    // Release.
    if (state.nLoads++ > 0) return;

    Datum::AddPoolRef();
    const QelPtr<Datum> pDefaults = LoadEquipDefaults();
    for (int32_t id = 0; id < kSP_Max; ++id) {
        const char* pszName = EquipTable::GetStandalonePayloadName(static_cast<uint32_t>(id));
        state.apData[id] = LoadEquipTree(pszName, pDefaults, "g_Data[PayloadID] != 0");
        if (state.apData[id]) TweakCache::Add(state.apData[id]);
    }
}

void PayloadData::Release()
{
    StandalonePayloadState& state = StandalonePayloads();
    if (state.nLoads == 0 || --state.nLoads > 0) return;
    for (QelPtr<Datum>& pData : state.apData) {
        if (pData) TweakCache::Remove(pData);
        pData = nullptr;
    }
    // The pool reference taken before the first tree was loaded is given back only after the last
    // tree has been let go.
    Datum::ReleasePoolRef();
}

uint32_t PayloadData::GetLoadCount()
{
    return static_cast<uint32_t>(StandalonePayloads().nLoads);
}

QelPtr<const Datum> PayloadData::Get(int32_t PayloadID)
{
    if (!IsStandalonePayloadId(PayloadID)) return nullptr;
    return QelPtr<const Datum>(static_cast<Datum*>(StandalonePayloads().apData[PayloadID]));
}

// An identifier that loaded but has no "Payload" children yields an empty list, not null.
QelPtr<Datum> PayloadData::GetPayloadList(int32_t PayloadID)
{
    if (!IsStandalonePayloadId(PayloadID)) return nullptr;
    Datum* pData = StandalonePayloads().apData[PayloadID];
    if (!pData) return nullptr;
    QelPtr<Datum> pList = Datum::AllocNode();
    uint32_t uCursor = 0;
    while (Datum* pPayload = pData->FindNext("Payload", &uCursor)) pList->AppendChild(pPayload);
    return pList;
}

// Values already in the target win. If the target has two "Payload" children and the defaults one,
// both are filled from it; if it has none, the default node itself is appended.
void MergeDefaults(Datum* pTarget, Datum* pDefaults)
{
    if (!pTarget || !pDefaults) return;
    // The defaults' children are counted first: merging into a target that is the defaults
    // themselves (a tree merged twice) must not walk what it appends.
    const uint32_t uCount = pDefaults->GetCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        Datum* pDefault = pDefaults->GetAt(i);
        const char* pszName = pDefault->GetName().CStr();
        const uint32_t uTargets = pTarget->GetCount();
        uint32_t uCursor = 0;
        bool bFound = false;
        while (Datum* pMatch = pTarget->FindNextIn(pszName, &uCursor, uTargets)) {
            bFound = true;
            // A node appended by an earlier merge is the default itself, and merging it into
            // itself would be pointless.
            if (pMatch != pDefault) MergeDefaults(pMatch, pDefault);
        }
        if (!bFound) pTarget->AppendChild(pDefault);
    }
}

int32_t StandalonePayloadIdFromName(const char* pszName)
{
    if (!pszName) return kSP_Max;
    for (int32_t id = 0; id < kSP_Max; ++id) {
        if (QelStricmp(pszName, EquipTable::GetStandalonePayloadName(static_cast<uint32_t>(id))) == 0) return id;
    }
    return kSP_Max;
}
