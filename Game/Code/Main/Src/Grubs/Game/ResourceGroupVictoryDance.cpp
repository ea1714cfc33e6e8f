// Victory dances (kind VictoryDance, block "VictoryDance").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

// Fills victory dance records by index, with the name reader resolving its name to an index and
// joining the same path. Only the animation name has a getter of its own, which copies the text
// instead of pointing into the tree.
uint32_t ResourceGroupMan::GetVictoryDanceCount()
{
    return GetGroupCount(kResourceType_VictoryDance);
}

HRESULT ResourceGroupMan::ReadVictoryDance(uint32_t uIndex, VictoryDanceInfo& info)
{
    const Datum* pGroup = nullptr;
    const Datum* pBlock = BeginRecord(kResourceType_VictoryDance, uIndex, "VictoryDance", info, __FILE__, __LINE__,
                                      "Victory dance index it too high", &pGroup);
    if (!pBlock) return E_FAIL;
    info.GroupName = pGroup->GetName().CStr();
    ReadText("Name", pBlock, info.Name);
    ReadText("Desc", pBlock, info.Desc);
    ReadText("AnimName", pBlock, info.AnimName);
    ReadText("MappedPath", pBlock, info.MappedPath);
    ReadText("FrontendResource", pBlock, info.FrontendResource);
    ReadText("?ProgressRequired", pBlock, info.ProgressRequired);
    // Without these keys the scale of 1.0 and the zero offset set by BeginRecord remain.
    ReadNumber("?FEScaleMultiplier", pBlock, info.FEScaleMultiplier);
    QelScript::ToVector("?FEOffset", pBlock, info.FEOffset);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadVictoryDanceByName(const char* pszName, VictoryDanceInfo& info)
{
    uint32_t uIndex = 0;
    // An unknown name returns before the record is touched, whereas a too high index fails with
    // the record already reset.
    if (XFAILED(IndexOfName(kResourceType_VictoryDance, pszName, uIndex))) return E_FAIL;
    return ReadVictoryDance(uIndex, info);
}

HRESULT ResourceGroupMan::GetVictoryDanceAnimName(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_VictoryDance, pszName, "VictoryDance", "AnimName", out);
}
