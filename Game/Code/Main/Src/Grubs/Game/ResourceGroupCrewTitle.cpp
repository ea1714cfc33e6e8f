// Crew titles (kind CrewTitle, block "CrewTitle").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

uint32_t ResourceGroupMan::GetCrewTitleCount()
{
    return GetGroupCount(kResourceType_CrewTitle);
}

HRESULT ResourceGroupMan::ReadCrewTitle(uint32_t uIndex, CrewTitleInfo& info)
{
    const Datum* pGroup = nullptr;
    const Datum* pBlock = BeginRecord(kResourceType_CrewTitle, uIndex, "CrewTitle", info, __FILE__, __LINE__,
                                      "Crew Title index is too high", &pGroup);
    if (!pBlock) return E_FAIL;
    info.GroupName = pGroup->GetName().CStr();
    ReadText("TitleString", pBlock, info.TitleString);
    return S_OK;
}

// An unknown name fails before info is touched, so its old contents remain.
HRESULT ResourceGroupMan::ReadCrewTitleByName(const char* pszName, CrewTitleInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_CrewTitle, pszName, uIndex))) return E_FAIL;
    return ReadCrewTitle(uIndex, info);
}

void ResourceGroupMan::GetCrewTitleString(XString& out, const char* pszName)
{
    // Emptied first so that a null name, an unknown title or a title without text all give an
    // empty string. As this happens before the lookup, pszName should not point into out's own
    // text.
    out = "";
    CrewTitleInfo info;
    // The null test comes first so that the lookup is never given a null name.
    if (!pszName || XFAILED(ReadCrewTitleByName(pszName, info)) || !info.TitleString) return;
    out = info.TitleString;
}
