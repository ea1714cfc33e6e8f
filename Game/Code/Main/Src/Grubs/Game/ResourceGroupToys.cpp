// Front-end and in-game toys (kinds FeToy and GameToy, block "Toy"). The readers follow the toy
// classes: base, positioned, then a cursor or a moody toy, and after moody a creature, camera,
// particle or mesh toy; each fills its part and the parts before it.

#include "Grubs/Game/ResourceGroupReading.h"

#include <cstring>

using namespace ResourceGroupReading;

namespace {

// Reads toy records from whichever of the two toy kinds is currently selected. That selection is
// file-wide state: the toy count, lookups and readers here go through it, so it must be set before
// an index is obtained and left alone while that index is in use. The detailed readers form a
// chain in which each calls the one for the more general part first and then adds its own
// sub-block to the same ToyInfo. A failure anywhere stops the chain with E_FAIL, and fields filled
// by earlier steps stay filled.
uint32_t g_uCurrentToyGroup = kResourceType_FeToys;

// The index check every toy reader starts with; the text is the same for game toys.
bool IsToyIndexValid(uint32_t uIndex)
{
    // The limit follows the selected kind: with 12 toys, index 11 passes and 12 is reported, and
    // with no toys even index 0 is refused.
    if (uIndex < ResourceGroupMan::GetToyCount()) return true;
    QelAssertFailed(__FILE__, __LINE__, "FeToy index is too high");
    return false;
}

const Datum* FindToyBlock(uint32_t uIndex)
{
    // The group pointer is used without a null test, so callers must have passed the index through
    // IsToyIndexValid first.
    return ResourceGroupMan::GetGroup(g_uCurrentToyGroup, uIndex)->FindPath("Toy");
}

// A sub-block of the toy block ("Toy" / pszPart); null after the tree's "Child != 0".
const Datum* TakeToyPart(uint32_t uIndex, const char* pszPart)
{
    return TakeBlock(TakeBlock(ResourceGroupMan::GetGroup(g_uCurrentToyGroup, uIndex), "Toy"), pszPart);
}

}  // namespace

void ResourceGroupMan::ResetToyGroup()
{
    g_uCurrentToyGroup = kResourceType_FeToys;
}

void ResourceGroupMan::SetToyGroup(uint32_t uType)
{
    // A refused type leaves the earlier selection in force, so g_uCurrentToyGroup only ever holds
    // one of the two toy kinds.
    if (uType != kResourceType_FeToys && uType != kResourceType_GameToys) {
        QelAssertFailed(__FILE__, __LINE__, "Must be one of the toy groups");
        return;
    }
    g_uCurrentToyGroup = uType;
}

uint32_t ResourceGroupMan::GetToyGroup()
{
    return g_uCurrentToyGroup;
}

uint32_t ResourceGroupMan::GetToyCount()
{
    return GetGroupCount(g_uCurrentToyGroup);
}

HRESULT ResourceGroupMan::GetToyName(uint32_t uIndex, const char*& pszOut)
{
    const Datum* pGroup = GetGroup(g_uCurrentToyGroup, uIndex);
    // On failure pszOut is not written, so the caller must look at the result before using the
    // text.
    if (!pGroup) return E_FAIL;
    pszOut = pGroup->GetName().CStr();
    return S_OK;
}

HRESULT ResourceGroupMan::GetToyType(uint32_t uIndex, const char*& pszOut)
{
    const Datum* pToy = TakeBlock(GetGroup(g_uCurrentToyGroup, uIndex), "Toy");
    return pToy ? QelScript::AsText("ToyType", pToy, pszOut) : E_FAIL;
}

HRESULT ResourceGroupMan::GetToyBackground(uint32_t uIndex, const char*& pszOut)
{
    const Datum* pToy = TakeBlock(GetGroup(g_uCurrentToyGroup, uIndex), "Toy");
    return pToy ? QelScript::AsText("Background", pToy, pszOut) : E_FAIL;
}

HRESULT ResourceGroupMan::GetToyTypeByName(const char* pszName, const char*& pszOut)
{
    uint32_t uIndex = 0;
    // An unknown name fails without a report here, unlike in ReadToyGrubByGID.
    if (XFAILED(IndexOfName(g_uCurrentToyGroup, pszName, uIndex))) return E_FAIL;
    return GetToyType(uIndex, pszOut);
}

uint32_t ResourceGroupMan::CountToysOfType(const char* pszType)
{
    if (!pszType) return 0;
    uint32_t uMatches = 0;
    const uint32_t uCount = GetToyCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        // The dotted key reaches through the Toy block from the group, and the "?" keeps a toy
        // without a type silent; it is just not counted. The comparison is exact, case included:
        // for toys typed "Mesh", "mesh" and "Mesh", asking for "Mesh" gives 2.
        const char* pszToyType = QelScript::AsText("?Toy.ToyType", GetGroup(g_uCurrentToyGroup, i));
        if (pszToyType && std::strcmp(pszToyType, pszType) == 0) ++uMatches;
    }
    return uMatches;
}

HRESULT ResourceGroupMan::ReadToyBase(uint32_t uIndex, ToyInfo& info)
{
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    const Datum* pToy = FindToyBlock(uIndex);
    if (!pToy) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find FETop within data group");
        return E_FAIL;
    }
    // The record is not reset first, so a missing key keeps whatever the caller's ToyInfo held.
    // Pass a fresh one for each toy, or texts from the previous toy can remain.
    info.GroupName = GetGroup(g_uCurrentToyGroup, uIndex)->GetName().CStr();
    ReadText("ToyType", pToy, info.ToyType);
    ReadText("Background", pToy, info.Background);
    ReadText("?ProgressRequired", pToy, info.ProgressRequired);
    ReadText("Tag", pToy, info.Tag);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyPositioned(uint32_t uIndex, ToyInfo& info)
{
    // ReadToyBase checks the index again, but testing it here first means a too high index gives
    // one report instead of a further one from each level of the chain.
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    // Each level adds its own report on the way out. A mesh toy without a ToyPosition block gives
    // three: one from this method, then one from ReadToyMoody and one from ReadToyMesh.
    if (XFAILED(ReadToyBase(uIndex, info))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find base data");
        return E_FAIL;
    }
    const Datum* pToy = FindToyBlock(uIndex);
    if (!pToy) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find FeToy within data group");
        return E_FAIL;
    }
    const Datum* pPosition = pToy->FindPath("ToyPosition");
    if (!pPosition) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find ToyPosition within data group");
        return E_FAIL;
    }
    ReadText("AttachTo", pPosition, info.AttachTo);
    ReadText("Locator", pPosition, info.Locator);
    QelScript::ToVector("Position", pPosition, info.Position);
    QelScript::ToVector("Scale", pPosition, info.Scale);
    QelScript::ToBool("Movable", pPosition, info.Movable);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyCursor(uint32_t uIndex, ToyInfo& info)
{
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    if (XFAILED(ReadToyPositioned(uIndex, info))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find position data");
        return E_FAIL;
    }
    const Datum* pCursor = TakeToyPart(uIndex, "CursorInfo");
    if (!pCursor) return E_FAIL;
    // Both flags start false, so a missing key counts as not set. Mouse is tested first and wins:
    // Mouse and Highlight both true gives kind 0, Highlight alone gives 1.
    bool bMouse = false;
    bool bHighlight = false;
    QelScript::ToBool("Mouse", pCursor, bMouse);
    QelScript::ToBool("Highlight", pCursor, bHighlight);
    if (bMouse)
        info.CursorKind = 0;
    else if (bHighlight)
        info.CursorKind = 1;
    else
        QelAssertFailed(__FILE__, __LINE__, "Should be mouse or highlight");
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyMoody(uint32_t uIndex, ToyInfo& info)
{
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    if (XFAILED(ReadToyPositioned(uIndex, info))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find position data");
        return E_FAIL;
    }
    const Datum* pMood = TakeToyPart(uIndex, "MoodInfo");
    if (!pMood) return E_FAIL;
    // Mood shares its storage with CursorKind, so a record filled here must not be read as a
    // cursor, nor one filled by ReadToyCursor as a moody toy. The optional LinkedGID stays null
    // only if the record came in at its defaults.
    ReadText("DefaultMoodGID", pMood, info.Mood.DefaultMoodGID);
    ReadText("?LinkedGID", pMood, info.Mood.LinkedGID);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyGrub(uint32_t uIndex, ToyInfo& info)
{
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    // The moody step must succeed before the creature's own block is looked up, so a missing
    // MoodInfo fails the whole read even when the Grub block is there.
    if (XFAILED(ReadToyMoody(uIndex, info))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find position data");
        return E_FAIL;
    }
    const Datum* pGrub = TakeToyPart(uIndex, "Grub");
    if (!pGrub) return E_FAIL;
    ReadText("GrubGID", pGrub, info.GrubGID);
    ReadText("HeadGID", pGrub, info.HeadGID);
    ReadText("EyesGID", pGrub, info.EyesGID);
    ReadText("MouthGID", pGrub, info.MouthGID);
    ReadText("TrinketGID", pGrub, info.TrinketGID);
    QelScript::ToBool("UseLighting", pGrub, info.UseLighting);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyCamera(uint32_t uIndex, ToyInfo& info)
{
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    if (XFAILED(ReadToyMoody(uIndex, info))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find position data");
        return E_FAIL;
    }
    const Datum* pCamera = TakeToyPart(uIndex, "CameraInfo");
    if (!pCamera) return E_FAIL;
    QelScript::ToBool("IntroCamera", pCamera, info.IntroCamera);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyParticle(uint32_t uIndex, ToyInfo& info)
{
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    if (XFAILED(ReadToyMoody(uIndex, info))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find mood data");
        return E_FAIL;
    }
    const Datum* pParticle = TakeToyPart(uIndex, "ParticleInfo");
    if (!pParticle) return E_FAIL;
    ReadText("ParticleResource", pParticle, info.ParticleResource);
    // UseLighting is one field shared by the creature, particle and mesh readers, each taking it
    // from its own sub-block.
    QelScript::ToBool("UseLighting", pParticle, info.UseLighting);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyMesh(uint32_t uIndex, ToyInfo& info)
{
    if (!IsToyIndexValid(uIndex)) return E_FAIL;
    if (XFAILED(ReadToyMoody(uIndex, info))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find position data");
        return E_FAIL;
    }
    const Datum* pMesh = TakeToyPart(uIndex, "MeshInfo");
    if (!pMesh) return E_FAIL;
    ReadText("MeshResource", pMesh, info.MeshResource);
    QelScript::ToBool("UseLighting", pMesh, info.UseLighting);
    // These last three keys are optional: without them DrawLast, LayerName and MappedPath keep
    // their incoming values and the read still succeeds.
    QelScript::ToBool("?DrawLast", pMesh, info.DrawLast);
    ReadText("?LayerName", pMesh, info.LayerName);
    ReadText("?MappedPath", pMesh, info.MappedPath);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadToyGrubByGID(const char* pszName, ToyInfo& info)
{
    uint32_t uIndex = 0;
    // The name is looked up in the selected kind only, so a creature toy of the other kind is
    // reported as not found.
    if (XFAILED(IndexOfName(g_uCurrentToyGroup, pszName, uIndex))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find the GID, it should be somewhere in CommonData/FeToys.txt");
        return E_FAIL;
    }
    return ReadToyGrub(uIndex, info);
}
