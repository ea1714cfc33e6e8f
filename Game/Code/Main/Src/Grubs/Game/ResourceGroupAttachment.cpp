// Creature accessories (kind GrubAttachment, block "Attachment").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

uint32_t ResourceGroupMan::GetAttachmentCount()
{
    return GetGroupCount(kResourceType_GrubAttachment);
}

HRESULT ResourceGroupMan::ReadAttachment(uint32_t uIndex, const char* pszVariant, GrubAttachmentInfo& info)
{
    const Datum* pGroup = nullptr;
    const Datum* pBlock = BeginRecord(kResourceType_GrubAttachment, uIndex, "Attachment", info, __FILE__, __LINE__,
                                      "false && \"Attachment index it too high\"", &pGroup);
    if (!pBlock) return E_FAIL;
    info.GroupName = pGroup->GetName().CStr();
    // The outcome of these reads is not checked, so S_OK says that the block was found, not that
    // each key in it was present.
    ReadText("Name", pBlock, info.Name);
    ReadText("Desc", pBlock, info.Desc);
    ReadText("Resource", pBlock, info.Resource);
    // A variant "Red" tries the key "?MappedPath_Red" first, and plain "?MappedPath" is read if
    // that fails. A null or empty variant goes straight to the plain key: the tests before AsText
    // stop a lookup of the bare prefix "?MappedPath_".
    XString variantKey("?MappedPath_");
    if (pszVariant) variantKey.Append(pszVariant);
    if (!pszVariant || !*pszVariant || XFAILED(QelScript::AsText(variantKey.CStr(), pBlock, info.MappedPath)))
        ReadText("?MappedPath", pBlock, info.MappedPath);
    ReadText("Locator", pBlock, info.Locator);
    QelScript::ToBool("CoversHead", pBlock, info.CoversHead);
    QelScript::ToBool("CoversEyes", pBlock, info.CoversEyes);
    QelScript::ToBool("CoversMouth", pBlock, info.CoversMouth);
    ReadNumber("?FEScaleMultiplier", pBlock, info.FEScaleMultiplier);
    QelScript::ToVector("?FEOffset", pBlock, info.FEOffset);
    QelScript::ToVector("?FERotation", pBlock, info.FERotation);
    ReadText("FEToyLocator", pBlock, info.FEToyLocator);
    ReadText("?ProgressRequired", pBlock, info.ProgressRequired);
    return S_OK;
}

// Turns the name into an index and reads that record, passing the variant through. A null or
// unknown name sets info back to its defaults, so nothing from an earlier read survives in it.
HRESULT ResourceGroupMan::FindEntryByName(const char* pszName, const char* pszVariant, GrubAttachmentInfo& info)
{
    uint32_t uIndex = 0;
    if (!pszName || XFAILED(IndexOfName(kResourceType_GrubAttachment, pszName, uIndex))) {
        info = GrubAttachmentInfo();
        return E_FAIL;
    }
    return ReadAttachment(uIndex, pszVariant, info);
}
