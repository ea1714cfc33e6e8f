#include "Grubs/Users/SaveGameHelper.h"

#include "Grubs/Users/SaveGame.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

using QelScript::Datum;

// Copies MainData, lets the change work on the copy and puts the copy back: a node a caller still
// holds keeps what it had, and a change to the value already there leaves the hash as it was.
template <class Change>
void ChangeMainData(const QelPlatform::Gamer& gamer, Change change)
{
    const QelPtr<Datum> pCopy = SaveGame::CloneMainData(gamer);
    if (!pCopy) return;
    if (change(static_cast<Datum*>(pCopy))) SaveGame::SetMainData(gamer, pCopy);
}

// The child of the name directly below the node, created empty when missing.
Datum* FindOrAdd(Datum* pNode, const char* pszName)
{
    Datum* pChild = pNode->FindNext(pszName);
    return pChild ? pChild : pNode->InsertChild(pszName, "");
}

void SetRequiredFloat(const QelPlatform::Gamer& gamer, const char* pszPath, float fValue)
{
    ChangeMainData(gamer, [&](Datum* pMain) { return XSUCCEEDED(QelScript::SetNumber(pszPath, pMain, fValue)); });
}

HRESULT GetClampedFloat(const QelPlatform::Gamer& gamer, const char* pszPath, float fMin, float fMax, float& fOut)
{
    float fValue = 0.0f;
    const Datum* pMain = SaveGame::GetMainData(gamer);
    if (!pMain || XFAILED(QelScript::ToNumber(pszPath, pMain, fValue)) || std::isnan(fValue)) return E_FAIL;
    fOut = std::clamp(fValue, fMin, fMax);
    return S_OK;
}

// The number directly below MainData, created as a word when missing.
bool SetCreatedNumber(Datum* pMain, const char* pszName, uint32_t uValue)
{
    Datum* pEntry = FindOrAdd(pMain, pszName);
    pEntry->SetKind(QelScript::TokenKind::Word);
    return XSUCCEEDED(QelScript::SetNumber("", pEntry, uValue));
}

// The list protocol shared by every list of the save: the count is the number of children; a
// new count removes entries from the end or appends placeholders; entry i is the first child of
// the entry name at or after i.
void SetListCount(Datum* pList, const char* pszEntryName, uint32_t uCount)
{
    while (pList->GetCount() > uCount) pList->RemoveChild(pList->GetAt(uCount));
    while (pList->GetCount() < uCount) pList->InsertChild(pszEntryName, "asdf");
}

bool SetListEntry(Datum* pList, const char* pszEntryName, uint32_t uIndex, const Datum* pEntry)
{
    if (uIndex >= pList->GetCount()) return false;
    uint32_t uCursor = uIndex;
    Datum* pOld = pList->FindNext(pszEntryName, &uCursor);
    if (!pOld) return false;
    QelPtr<Datum> pCopy = pEntry->Clone();
    pCopy->SetName(pszEntryName);
    pList->ReplaceChild(pOld, pCopy);
    return true;
}

QelPtr<Datum> GetListEntry(const Datum* pList, uint32_t uIndex)
{
    if (!pList || uIndex >= pList->GetCount()) {
        QelAssertFailed(__FILE__, __LINE__, "uIndex < List->GetCount()");
        return QelPtr<Datum>();
    }
    return pList->GetAt(uIndex)->Clone();
}

}  // namespace

void SaveGameHelper::SetSoundVolume(const QelPlatform::Gamer& gamer, float fVolume)
{
    SetRequiredFloat(gamer, "+SoundVolume", std::clamp(fVolume, 0.0f, 1.0f));
}

void SaveGameHelper::SetMusicVolume(const QelPlatform::Gamer& gamer, float fVolume)
{
    SetRequiredFloat(gamer, "+MusicVolume", std::clamp(fVolume, 0.0f, 1.0f));
}

void SaveGameHelper::SetNarrationVolume(const QelPlatform::Gamer& gamer, float fVolume)
{
    SetRequiredFloat(gamer, "+NarrationVolume", std::clamp(fVolume, 0.0f, 1.0f));
}

void SaveGameHelper::SetMouseSensitivity(const QelPlatform::Gamer& gamer, float fSensitivity)
{
    SetRequiredFloat(gamer, "+MouseSensitivity", std::clamp(fSensitivity, kMinMouseSensitivity, kMaxMouseSensitivity));
}

HRESULT SaveGameHelper::GetSoundVolume(const QelPlatform::Gamer& gamer, float& fVolume)
{
    return GetClampedFloat(gamer, "+SoundVolume", 0.0f, 1.0f, fVolume);
}

HRESULT SaveGameHelper::GetMusicVolume(const QelPlatform::Gamer& gamer, float& fVolume)
{
    return GetClampedFloat(gamer, "+MusicVolume", 0.0f, 1.0f, fVolume);
}

HRESULT SaveGameHelper::GetNarrationVolume(const QelPlatform::Gamer& gamer, float& fVolume)
{
    return GetClampedFloat(gamer, "+NarrationVolume", 0.0f, 1.0f, fVolume);
}

HRESULT SaveGameHelper::GetMouseSensitivity(const QelPlatform::Gamer& gamer, float& fSensitivity)
{
    return GetClampedFloat(gamer, "+MouseSensitivity", kMinMouseSensitivity, kMaxMouseSensitivity, fSensitivity);
}

void SaveGameHelper::SetMicMode(const QelPlatform::Gamer& gamer, uint32_t uMode)
{
    ChangeMainData(gamer, [&](Datum* pMain) { return XSUCCEEDED(QelScript::SetNumber("+MicMode", pMain, uMode)); });
}

void SaveGameHelper::SetNumReconfigControls(const QelPlatform::Gamer& gamer, uint32_t uCount)
{
    ChangeMainData(gamer, [&](Datum* pMain) { return SetCreatedNumber(pMain, "NumReconfigControls", uCount); });
}

void SaveGameHelper::SetIntroCompleted(const QelPlatform::Gamer& gamer)
{
    ChangeMainData(gamer, [](Datum* pMain) {
        const HRESULT Result = QelScript::SetNumber("+IntroCompleted", pMain, 1u);
        QELASSERT(XSUCCEEDED(Result));
        return XSUCCEEDED(Result);
    });
}

bool SaveGameHelper::GetIntroCompleted(const QelPlatform::Gamer& gamer)
{
    uint32_t uValue = 0;
    const HRESULT Result = QelScript::ToNumber("+IntroCompleted", SaveGame::GetMainData(gamer), uValue);
    QELASSERT(XSUCCEEDED(Result));
    return XSUCCEEDED(Result) && uValue != 0;
}

XString SaveGameHelper::ReadSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pSpecs = pMain ? pMain->FindNext("SystemSpecs") : nullptr;
    const Datum* pEntry = pSpecs && pszName ? pSpecs->FindNext(pszName) : nullptr;
    return pEntry ? XString(pEntry->GetValue().CStr()) : XString();
}

void SaveGameHelper::WriteSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszText)
{
    if (!pszName) return;
    ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pSpecs = FindOrAdd(pMain, "SystemSpecs");
        if (!pSpecs->FindNext(pszName)) pSpecs->InsertChild(pszName, pszText);
        return true;
    });
}

HRESULT SaveGameHelper::ReadStatistic(const QelPlatform::Gamer& gamer, const char* pszName, uint32_t& uValue)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pEntry = pMain && pszName ? pMain->FindNext(pszName) : nullptr;
    if (!pEntry) return E_FAIL;
    return QelScript::ToNumber("", pEntry, uValue);
}

HRESULT SaveGameHelper::WriteStatistic(const QelPlatform::Gamer& gamer, const char* pszName, uint32_t uValue)
{
    if (!SaveGame::GetMainData(gamer) || !pszName || !*pszName) return E_FAIL;
    HRESULT hr = E_FAIL;
    ChangeMainData(gamer, [&](Datum* pMain) {
        hr = SetCreatedNumber(pMain, pszName, uValue) ? S_OK : E_FAIL;
        return XSUCCEEDED(hr);
    });
    return hr;
}

HRESULT SaveGameHelper::ReadCrewId(const QelPlatform::Gamer& gamer, uint32_t* pCrewId)
{
    QELASSERT(pCrewId != 0);
    if (!pCrewId) return E_FAIL;
    const Datum* pMain = SaveGame::GetMainData(gamer);
    if (!pMain) return E_FAIL;
    if (!pMain->FindNext("CrewId")) {
        *pCrewId = 0;
        return S_OK;
    }
    return QelScript::ToNumber("CrewId", pMain, *pCrewId);
}

void SaveGameHelper::WriteCrewId(const QelPlatform::Gamer& gamer, uint32_t uCrewId)
{
    ChangeMainData(gamer, [&](Datum* pMain) { return SetCreatedNumber(pMain, "CrewId", uCrewId); });
}

uint32_t SaveGameHelper::GetSchemeCount(const QelPlatform::Gamer& gamer)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pList = pMain ? pMain->FindNext("SchemeList") : nullptr;
    return pList ? pList->GetCount() : 0;
}

void SaveGameHelper::SetSchemeCount(const QelPlatform::Gamer& gamer, uint32_t uCount)
{
    ChangeMainData(gamer, [&](Datum* pMain) {
        SetListCount(FindOrAdd(pMain, "SchemeList"), "Scheme", uCount);
        return true;
    });
}

QelPtr<QelScript::Datum> SaveGameHelper::GetScheme(const QelPlatform::Gamer& gamer, uint32_t uIndex)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    QELASSERT(pMain && "UserData");
    if (!pMain) return QelPtr<Datum>();
    return GetListEntry(pMain->FindNext("SchemeList"), uIndex);
}

void SaveGameHelper::SetScheme(const QelPlatform::Gamer& gamer, uint32_t uIndex, const QelScript::Datum* pScheme)
{
    QELASSERT(pScheme != 0);
    if (!pScheme) return;
    ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pList = pMain->FindNext("SchemeList");
        return pList && SetListEntry(pList, "Scheme", uIndex, pScheme);
    });
}
