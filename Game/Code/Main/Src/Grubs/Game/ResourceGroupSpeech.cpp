// Speech banks (kind Speech, block "Speech").

#include "Grubs/Game/ResourceGroupReading.h"

using namespace ResourceGroupReading;

// Fills speech bank records from the Speech groups, by index or by name. The name reader turns the
// name into an index and then takes the index path. Record texts point into the loaded tree, while
// GetSpeechBankName hands out a copy.
uint32_t ResourceGroupMan::GetSpeechBankCount()
{
    return GetGroupCount(kResourceType_Speech);
}

HRESULT ResourceGroupMan::ReadSpeechBank(uint32_t uIndex, SpeechBankInfo& info)
{
    const Datum* pGroup = nullptr;
    const Datum* pBlock = BeginRecord(kResourceType_Speech, uIndex, "Speech", info, __FILE__, __LINE__,
                                      "Speechbank index it too high", &pGroup);
    if (!pBlock) return E_FAIL;
    // A non-null block implies a non-null group, because TakeBlock gives null for a null group, so
    // pGroup needs no test of its own.
    info.GroupName = pGroup->GetName().CStr();
    ReadText("Name", pBlock, info.Name);
    ReadText("?FileName", pBlock, info.FileName);
    ReadText("Desc", pBlock, info.Desc);
    ReadText("SpeechBankName", pBlock, info.SpeechBankName);
    ReadText("?ProgressRequired", pBlock, info.ProgressRequired);
    return S_OK;
}

HRESULT ResourceGroupMan::ReadSpeechBankByName(const char* pszName, SpeechBankInfo& info)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Speech, pszName, uIndex))) return E_FAIL;
    return ReadSpeechBank(uIndex, info);
}

HRESULT ResourceGroupMan::GetSpeechBankName(const char* pszName, XString& out)
{
    return CopyNamedKey(kResourceType_Speech, pszName, "Speech", "SpeechBankName", out);
}
