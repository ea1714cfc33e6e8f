// Downloaded user content (kind UGC): the keys lie on the group itself.

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

// Reads user content records by index, or by a name first resolved to an index.
HRESULT ResourceGroupMan::ReadUgc(uint32_t uIndex, UgcInfo& info)
{
    // With a null block name BeginRecord returns the group itself, so this one pointer serves both
    // the record's name and its keys.
    const Datum* pGroup =
        BeginRecord(kResourceType_UGC, uIndex, nullptr, info, __FILE__, __LINE__, "UGC index is too high");
    if (!pGroup) return E_FAIL;
    info.GroupName = pGroup->GetName().CStr();
    ReadText("Title", pGroup, info.Title);
    ReadText("Description", pGroup, info.Description);
    ReadText("Author", pGroup, info.Author);
    ReadText("UGCHandle_t", pGroup, info.UGCHandle_t);
    ReadText("PFileID_t", pGroup, info.PFileID_t);
    // The key must match the data's spelling; without it the version stays 0.
    ReadNumber("UGCVerion_t", pGroup, info.UGCVerion_t);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadUgcByName(const char* pszName, UgcInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_UGC, pszName, uIndex))) return E_FAIL;
    return ReadUgc(uIndex, info);
}
