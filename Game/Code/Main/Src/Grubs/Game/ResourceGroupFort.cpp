// Fort halves (kind Fort, block "Fort").

#include "Grubs/Game/ResourceGroupReading.h"

#include "app/TaskManager.h"

#include <cstring>

using namespace ResourceGroupReading;

uint32_t ResourceGroupMan::GetFortCount()
{
    return GetGroupCount(kResourceType_Fort);
}

HRESULT ResourceGroupMan::ReadFort(uint32_t uIndex, FortInfo& info)
{
    const Datum* pGroup = nullptr;
    const Datum* pBlock =
        BeginRecord(kResourceType_Fort, uIndex, "Fort", info, __FILE__, __LINE__, "Fort index it too high", &pGroup);
    if (!pBlock) return E_FAIL;
    info.GroupName = pGroup->GetName().CStr();
    ReadText("Name", pBlock, info.Name);
    ReadText("Desc", pBlock, info.Desc);
    ReadText("GameName", pBlock, info.GameName);
    ReadText("FrontendResource", pBlock, info.FrontendResource);
    ReadText("MappedPath", pBlock, info.MappedPath);
    ReadNumber("?FEScaleMultiplier", pBlock, info.FEScaleMultiplier);
    QelScript::ToVector("?FEOffset", pBlock, info.FEOffset);
    ReadText("?ProgressRequired", pBlock, info.ProgressRequired);
    return S_OK;
}

// An unknown name returns before ReadFort is called and leaves info as it was.
HRESULT ResourceGroupMan::ReadFortByName(const char* pszName, FortInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Fort, pszName, uIndex))) return E_FAIL;
    return ReadFort(uIndex, info);
}

// Leads from a fort's group name to its GameName, the value that PickRandomFort returns and
// compares with pszExclude.
HRESULT ResourceGroupMan::GetFortGameName(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_Fort, pszName, "Fort", "GameName", out);
}

// Draws fort indices until one has a game name other than pszExclude; a null pszExclude accepts
// the first draw. out stays empty when there are no forts, no task manager or nothing to pick.
void ResourceGroupMan::PickRandomFort(XString& out, const char* pszExclude)
{
    out = "";
    const uint32_t uCount = GetFortCount();
    TaskManager* pTaskManager = TaskManager::GetInstance();
    if (uCount == 0 || !pTaskManager) return;

    // Draws are retried until the name differs from the excluded one, so they only start when
    // some fort can end them.
    bool bCanPick = false;
    for (uint32_t i = 0; i < uCount && !bCanPick; ++i) {
        const Datum* pGroup = GetGroup(kResourceType_Fort, i);
        const char* pszGameName = QelScript::AsText("?Fort.GameName", pGroup);
        // A fort counts if its game name is non-empty and not the excluded one. Excluding "Keep",
        // the names "Keep" and "Tower" allow the draw, while "Keep" twice does not: the method
        // then returns with out empty and no random number taken.
        bCanPick = pszGameName && *pszGameName && !(pszExclude && std::strcmp(pszGameName, pszExclude) == 0);
    }
    if (!bCanPick) return;

    const char* pszGameName = nullptr;
    for (;;) {
        // Each retry takes another number from the task manager's logical random source, so the
        // number of draws varies with the forts hit. With 3 forts the index is 0, 1 or 2.
        const uint32_t uIndex = pTaskManager->LogicalRandomBelow(uCount);
        pszGameName = QelScript::AsText("GameName", TakeBlock(GetGroup(kResourceType_Fort, uIndex), "Fort"));
        // strcmp and the assignment to out need a real string, so a missing name is treated as an
        // empty one.
        if (!pszGameName) pszGameName = "";
        if (!pszExclude || std::strcmp(pszGameName, pszExclude) != 0) break;
    }
    out = pszGameName;
}
