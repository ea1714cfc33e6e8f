// Crew badges (kind CrewBadge, block "CrewBadge").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

uint32_t ResourceGroupMan::GetCrewBadgeCount()
{
    return GetGroupCount(kResourceType_CrewBadge);
}

HRESULT ResourceGroupMan::ReadCrewBadge(uint32_t uIndex, CrewBadgeInfo& info)
{
    const Datum* pGroup = nullptr;
    const Datum* pBlock = BeginRecord(kResourceType_CrewBadge, uIndex, "CrewBadge", info, __FILE__, __LINE__,
                                      "CrewBadge index it too high", &pGroup);
    if (!pBlock) return E_FAIL;
    // pGroup is filled in by BeginRecord, so it is read only after the block test above has
    // passed.
    info.GroupName = pGroup->GetName().CStr();
    ReadText("Resource", pBlock, info.Resource);
    ReadText("MappedPath", pBlock, info.MappedPath);
    ReadText("?ProgressRequired", pBlock, info.ProgressRequired);
    return S_OK;
}

// With an unknown name info stays as the caller passed it, because the record is touched only once
// ReadCrewBadge runs. Check the result before using info.
HRESULT ResourceGroupMan::ReadCrewBadgeByName(const char* pszName, CrewBadgeInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_CrewBadge, pszName, uIndex))) return E_FAIL;
    return ReadCrewBadge(uIndex, info);
}

// Fetches one key by badge name without filling a CrewBadgeInfo; the lookup's result is passed on
// unchanged.
HRESULT ResourceGroupMan::GetCrewBadgeMappedPath(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_CrewBadge, pszName, "CrewBadge", "MappedPath", out);
}

HRESULT ResourceGroupMan::GetCrewBadgeResource(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_CrewBadge, pszName, "CrewBadge", "Resource", out);
}

// The first group serves as the default, and out receives that group's name, not its resource or
// path. out is emptied first, so it stays empty when there are no badges or the block test fails.
void ResourceGroupMan::GetDefaultCrewBadge(XString& out)
{
    out = "";
    if (GetCrewBadgeCount() == 0) return;
    const Datum* pGroup = GetGroup(kResourceType_CrewBadge, 0);
    // The first badge is checked for the plural block, unlike the badge readers.
    if (TakeBlock(pGroup, "CrewBadges")) out = pGroup->GetName().GetString();
}
