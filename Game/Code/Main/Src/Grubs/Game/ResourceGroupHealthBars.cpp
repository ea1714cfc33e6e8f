// Health bars (kind HealthBar, block "HealthBar").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

uint32_t ResourceGroupMan::GetHealthBarCount()
{
    return GetGroupCount(kResourceType_HealthBar);
}

// The record's texts point into the group's tree, so they last only as long as that tree stays in
// the table.
HRESULT ResourceGroupMan::ReadHealthBar(uint32_t uIndex, HealthBarInfo& info)
{
    const Datum* pBlock = BeginRecord(kResourceType_HealthBar, uIndex, "HealthBar", info, __FILE__, __LINE__,
                                      "Health bar index it too high");
    // Null stands both for an index that is too high and for a group without a "HealthBar" block.
    if (!pBlock) return E_FAIL;
    ReadText("Name", pBlock, info.Name);
    ReadText("Desc", pBlock, info.Desc);
    ReadText("GameFile", pBlock, info.GameFile);
    ReadText("FrontendResource", pBlock, info.FrontendResource);
    return S_OK;
}

// Turns the name into an index and leaves the rest to ReadHealthBar; info is not touched when the
// name is unknown.
HRESULT ResourceGroupMan::ReadHealthBarByName(const char* pszName, HealthBarInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_HealthBar, pszName, uIndex))) return E_FAIL;
    return ReadHealthBar(uIndex, info);
}

HRESULT ResourceGroupMan::GetHealthBarGameResource(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_HealthBar, pszName, "HealthBar", "GameResource", out);
}
