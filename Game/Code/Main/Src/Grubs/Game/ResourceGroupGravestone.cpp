// Gravestones (kind GraveStone, block "Gravestone").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

uint32_t ResourceGroupMan::GetGravestoneCount()
{
    return GetGroupCount(kResourceType_GraveStone);
}

HRESULT ResourceGroupMan::ReadGravestone(uint32_t uIndex, GravestoneInfo& info)
{
    const Datum* pGroup = nullptr;
    const Datum* pBlock = BeginRecord(kResourceType_GraveStone, uIndex, "Gravestone", info, __FILE__, __LINE__,
                                      "gravestone index it too high", &pGroup);
    if (!pBlock) return E_FAIL;
    // BeginRecord supplies pGroup along with the block, so it is used only after the null test.
    // GroupName comes from the group itself, whereas Name is a key inside the block.
    info.GroupName = pGroup->GetName().CStr();
    ReadText("Name", pBlock, info.Name);
    ReadText("Desc", pBlock, info.Desc);
    ReadText("Resource", pBlock, info.Resource);
    ReadText("MappedPath", pBlock, info.MappedPath);
    ReadNumber("?FEScaleMultiplier", pBlock, info.FEScaleMultiplier);
    QelScript::ToVector("?FEOffset", pBlock, info.FEOffset);
    ReadText("?ProgressRequired", pBlock, info.ProgressRequired);
    return S_OK;
}

// Finds the index for the name and leaves the reading to ReadGravestone. An unknown name fails
// without touching info, so old contents stay in place.
HRESULT ResourceGroupMan::ReadGravestoneByName(const char* pszName, GravestoneInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_GraveStone, pszName, uIndex))) return E_FAIL;
    return ReadGravestone(uIndex, info);
}

// Copies a single key into the caller's string, sparing callers that need only the path a full
// GravestoneInfo.
HRESULT ResourceGroupMan::GetGravestoneMappedPath(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_GraveStone, pszName, "Gravestone", "MappedPath", out);
}

HRESULT ResourceGroupMan::GetGravestoneResource(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_GraveStone, pszName, "Gravestone", "Resource", out);
}

void ResourceGroupMan::GetDefaultGravestone(XString& out)
{
    // Emptied before the count is tested, so the caller gets an empty string when there are no
    // gravestones.
    out = "";
    if (GetGravestoneCount() == 0) return;
    const Datum* pGroup = GetGroup(kResourceType_GraveStone, 0);
    // The name is handed out only if the first group has the block that ReadGravestone reads. out
    // gets the group's name, the same value that ReadGravestone stores as GroupName.
    if (TakeBlock(pGroup, "Gravestone")) out = pGroup->GetName().GetString();
}
