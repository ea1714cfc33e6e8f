// Creature classes (kind GrubClass, block "GrubClass").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

// Fills the record for one creature class. BeginRecord checks the index and finds the "GrubClass"
// block, so everything below it can rely on a valid block. The texts put into info point into the
// group's tree and must not be kept once GetGeneration has moved.
HRESULT ResourceGroupMan::ReadGrubClass(uint32_t uIndex, GrubClassInfo& info)
{
    const Datum* pBlock = BeginRecord(kResourceType_GrubClass, uIndex, "GrubClass", info, __FILE__, __LINE__,
                                      "Grub class index it too high");
    if (!pBlock) return E_FAIL;
    ReadText("Name", pBlock, info.Name);
    ReadText("Desc", pBlock, info.Desc);
    ReadText("MeshResource", pBlock, info.MeshResource);
    ReadText("ElectrocutedMeshResource", pBlock, info.ElectrocutedMeshResource);
    ReadText("ShortName", pBlock, info.ShortName);
    // The keys from here on start with "?" and may be absent; the record then keeps the default it
    // already holds.
    ReadNumber("?DefaultCoyness", pBlock, info.DefaultCoyness);
    ReadNumber("?DefaultEyeZone", pBlock, info.DefaultEyeZone);
    ReadNumber("?DefaultBlendRate", pBlock, info.DefaultBlendRate);
    ReadNumber("?DefaultNeckInertia", pBlock, info.DefaultNeckInertia);
    ReadNumber("?DefaultNeckBlend", pBlock, info.DefaultNeckBlend);
    ReadNumber("?EyeLevel", pBlock, info.EyeLevel);
    ReadNumber("?SpeechPitch", pBlock, info.SpeechPitch);
    return S_OK;
}

// An unknown name returns before info is touched, so the caller's old contents stay, unlike a
// failed read by index, which leaves the defaults.
HRESULT ResourceGroupMan::ReadGrubClassByName(const char* pszName, GrubClassInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_GrubClass, pszName, uIndex))) return E_FAIL;
    return ReadGrubClass(uIndex, info);
}

HRESULT ResourceGroupMan::GetGrubClassShortName(const char* pszName, const char*& pszOut)
{
    return PointNamedKey(kResourceType_GrubClass, pszName, "GrubClass", "ShortName", pszOut);
}

HRESULT ResourceGroupMan::GetGrubClassMeshResource(const char* pszName, const char*& pszOut)
{
    return PointNamedKey(kResourceType_GrubClass, pszName, "GrubClass", "MeshResource", pszOut);
}
