/*
 * Turns typed values into entries of a gamer's MainData tree and back. Getters look straight into
 * the tree from SaveGame::GetMainData, while setters hand a lambda to ChangeMainData, which runs
 * it on a clone and stores that clone only if the lambda returns true. A failed edit therefore
 * leaves the save untouched as a whole. The lambdas may capture locals by reference because they
 * run before ChangeMainData returns. Lists and created entries go through the SaveDataEdit
 * helpers, so counts, names and token kinds stay uniform.
 */
#include "Grubs/Users/SaveGameHelper.h"

#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Users/SaveDataEdit.h"
#include "Grubs/Users/SaveGame.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using QelScript::Datum;
using SaveDataEdit::ChangeMainData;
using SaveDataEdit::FindOrAdd;

// The success of SetNumber is the lambda's result, so a value that cannot be written throws the
// copy away instead of storing a half-made change.
void SetRequiredFloat(const QelPlatform::Gamer& gamer, const char* pszPath, float fValue)
{
    ChangeMainData(gamer, [&](Datum* pMain) { return XSUCCEEDED(QelScript::SetNumber(pszPath, pMain, fValue)); });
}

// Parses into a local first, so fOut changes only on success. The NaN test must come before the
// clamp: std::clamp compares with less-than, which is false for NaN, and would hand the NaN on.
// With limits 0 and 1, a stored 1.7 comes back as 1.0 and a stored -0.2 as 0.0.
HRESULT GetClampedFloat(const QelPlatform::Gamer& gamer, const char* pszPath, float fMin, float fMax, float& fOut)
{
    float fValue = 0.0f;
    const Datum* pMain = SaveGame::GetMainData(gamer);
    if (!pMain || XFAILED(QelScript::ToNumber(pszPath, pMain, fValue)) || std::isnan(fValue)) return E_FAIL;
    fOut = std::clamp(fValue, fMin, fMax);
    return S_OK;
}

// The node of a game mode's last settings; null (reported) for a mode that has none.
const char* LastSchemeNode(uint32_t uGameMode)
{
    // ReadLastScheme and WriteLastScheme both take their node from here, so a mode is read back
    // from where it was written. A new mode needs its own node name, or its settings would be
    // neither kept nor found.
    if (uGameMode == kRoundType_Deathmatch) return "LastDeathMatchScheme";
    if (uGameMode == kRoundType_Vuzoz) return "LastVuzozScheme";
    QelAssertFailed(__FILE__, __LINE__, "false && \"shouldn't get here with any other round type\"");
    return nullptr;
}

// The first built-in scheme of the mode, and the one of the name (invalid when none).
Scheme FindBuiltInScheme(uint32_t uGameMode, const char* pszName)
{
    for (uint32_t i = 0; i < SchemeMan::GetNumSchemes(uGameMode); ++i) {
        // Entries that are not list schemes are skipped before the name is compared, so a saved
        // name can never select one of them.
        if (!SchemeMan::IsListScheme(uGameMode, i)) continue;
        Scheme scheme = SchemeMan::CloneScheme(uGameMode, i);
        // A null name accepts the first list scheme, which is how ReadLastScheme asks for the
        // mode's default. A given name must match exactly, including case.
        if (!pszName || std::strcmp(scheme.GetName().CStr(), pszName) == 0) return scheme;
    }
    return Scheme();
}

// The "ProgressLocks" node of MainData; reported when the save has none.
template <class D>
D* FindLockList(D* pMain)
{
    D* pLockList = pMain ? pMain->FindNext("ProgressLocks") : nullptr;
    if (pMain) QELASSERT(pLockList && "ProgressLocks not found in save main data");
    return pLockList;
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
    // The lower limit is above zero, so a request for 0 is stored as 0.01 and one for 250 as 100.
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

HRESULT SaveGameHelper::GetMicMode(const QelPlatform::Gamer& gamer, uint32_t& uMode)
{
    // The local keeps the caller's uMode unchanged when the parse fails.
    uint32_t uValue = 0;
    const Datum* pMain = SaveGame::GetMainData(gamer);
    if (!pMain || XFAILED(QelScript::ToNumber("?MicMode", pMain, uValue))) return E_FAIL;
    uMode = uValue;
    return S_OK;
}

void SaveGameHelper::SetNumReconfigControls(const QelPlatform::Gamer& gamer, uint32_t uCount)
{
    ChangeMainData(gamer, [&](Datum* pMain) { return SaveDataEdit::SetCreatedNumber(pMain, "NumReconfigControls", uCount); });
}

void SaveGameHelper::SetIntroCompleted(const QelPlatform::Gamer& gamer)
{
    ChangeMainData(gamer, [](Datum* pMain) {
        const HRESULT Result = QelScript::SetNumber("+IntroCompleted", pMain, 1u);
        QELASSERT(XSUCCEEDED(Result));
        // A failed write is both reported and refused, so the copy is dropped.
        return XSUCCEEDED(Result);
    });
}

bool SaveGameHelper::GetIntroCompleted(const QelPlatform::Gamer& gamer)
{
    uint32_t uValue = 0;
    const HRESULT Result = QelScript::ToNumber("+IntroCompleted", SaveGame::GetMainData(gamer), uValue);
    QELASSERT(XSUCCEEDED(Result));
    // Any nonzero number counts as completed; a failed read is reported and counts as not
    // completed.
    return XSUCCEEDED(Result) && uValue != 0;
}

XString SaveGameHelper::ReadSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pSpecs = pMain ? pMain->FindNext("SystemSpecs") : nullptr;
    const Datum* pEntry = pSpecs && pszName ? pSpecs->FindNext(pszName) : nullptr;
    // A stored empty text and a missing entry give the caller the same result.
    return pEntry ? XString(pEntry->GetValue().CStr()) : XString();
}

void SaveGameHelper::WriteSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszText)
{
    if (!pszName) return;
    ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pSpecs = FindOrAdd(pMain, "SystemSpecs");
        // The first text wins: later calls with the same name change nothing, unlike
        // ReplaceSystemSpec.
        if (!pSpecs->FindNext(pszName)) pSpecs->InsertChild(pszName, pszText);
        return true;
    });
}

void SaveGameHelper::ReplaceSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszText)
{
    if (!pszName) return;
    ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pSpecs = FindOrAdd(pMain, "SystemSpecs");
        if (Datum* pEntry = pSpecs->FindNext(pszName)) pEntry->SetValue(pszText);
        else pSpecs->InsertChild(pszName, pszText);
        return true;
    });
}

HRESULT SaveGameHelper::ReadStatistic(const QelPlatform::Gamer& gamer, const char* pszName, uint32_t& uValue)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pEntry = pMain && pszName ? pMain->FindNext(pszName) : nullptr;
    if (!pEntry) return E_FAIL;
    // The empty path makes the accessor work on pEntry itself, which the lookup above has already
    // found.
    return QelScript::ToNumber("", pEntry, uValue);
}

HRESULT SaveGameHelper::WriteStatistic(const QelPlatform::Gamer& gamer, const char* pszName, uint32_t uValue)
{
    // Checked up front so that a gamer without save data, or a null or empty name, fails before
    // anything is copied.
    if (!SaveGame::GetMainData(gamer) || !pszName || !*pszName) return E_FAIL;
    // Starts as a failure because ChangeMainData skips the lambda when there is no copy to work
    // on; hr then still tells the caller that nothing was written.
    HRESULT hr = E_FAIL;
    ChangeMainData(gamer, [&](Datum* pMain) {
        hr = SaveDataEdit::SetCreatedNumber(pMain, pszName, uValue) ? S_OK : E_FAIL;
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
    // An absent entry is a normal state and succeeds with 0, while missing save data fails, so
    // callers can tell the two apart. An entry that is present but does not parse returns the
    // accessor's own result.
    if (!pMain->FindNext("CrewId")) {
        *pCrewId = 0;
        return S_OK;
    }
    return QelScript::ToNumber("CrewId", pMain, *pCrewId);
}

void SaveGameHelper::WriteCrewId(const QelPlatform::Gamer& gamer, uint32_t uCrewId)
{
    ChangeMainData(gamer, [&](Datum* pMain) { return SaveDataEdit::SetCreatedNumber(pMain, "CrewId", uCrewId); });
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
        // Shrinking from 5 to 3 removes the child at index 3 twice, so entries 0 to 2 survive.
        // Growing appends placeholder entries that are meant to be filled through SetScheme.
        SaveDataEdit::SetListCount(FindOrAdd(pMain, "SchemeList"), "Scheme", uCount);
        return true;
    });
}

QelPtr<QelScript::Datum> SaveGameHelper::GetScheme(const QelPlatform::Gamer& gamer, uint32_t uIndex)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    QELASSERT(pMain && "UserData");
    if (!pMain) return QelPtr<Datum>();
    // A save without "SchemeList" passes null here, which GetListEntry treats like an index out of
    // range: reported, with a null result.
    return SaveDataEdit::GetListEntry(pMain->FindNext("SchemeList"), uIndex);
}

void SaveGameHelper::SetScheme(const QelPlatform::Gamer& gamer, uint32_t uIndex, const QelScript::Datum* pScheme)
{
    QELASSERT(pScheme != 0);
    if (!pScheme) return;
    ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pList = pMain->FindNext("SchemeList");
        // Unlike SetSchemeCount, this does not create the list. A missing list or an index at or
        // past the count returns false, and the copy is discarded.
        return pList && SaveDataEdit::SetListEntry(pList, "Scheme", uIndex, pScheme);
    });
}

Scheme SaveGameHelper::ReadLastScheme(uint32_t uGameMode, const QelPlatform::Gamer& gamer)
{
    const char* pszNode = LastSchemeNode(uGameMode);
    if (!pszNode) return Scheme();
    const Datum* pMain = SaveGame::GetMainData(gamer);
    QELASSERT(pMain);
    const Datum* pLast = pMain ? pMain->FindNext(pszNode) : nullptr;
    XString name;
    uint32_t uRoundTime = 0, uTurnTime = 0, uRoundsToWin = 0, uTeleportIn = 0;
    // The times and counts are bytes of a scheme: a saved value beyond them is no sane setting.
    const bool bComplete = pLast && XSUCCEEDED(QelScript::ToString("?Name", pLast, name)) &&
                           XSUCCEEDED(QelScript::ToNumber("?RoundTime", pLast, uRoundTime)) &&
                           XSUCCEEDED(QelScript::ToNumber("?TurnTime", pLast, uTurnTime)) &&
                           XSUCCEEDED(QelScript::ToNumber("?RoundsToWin", pLast, uRoundsToWin)) &&
                           XSUCCEEDED(QelScript::ToNumber("?TeleportIn", pLast, uTeleportIn)) && uRoundTime <= 0xFF &&
                           uTurnTime <= 0xFF && uRoundsToWin <= 0xFF;
    // The saved settings are taken all together or not at all, so a damaged entry never mixes with
    // defaults. The range checks protect the casts below: a saved round time of 300 would
    // otherwise wrap to 44 in a uint8_t. TeleportIn needs no limit because only zero or nonzero
    // matters.
    if (bComplete) {
        Scheme scheme = FindBuiltInScheme(uGameMode, name.CStr());
        // A saved name that no longer matches a list scheme gives an invalid scheme, and control
        // falls through to the mode's default.
        if (scheme.IsValid()) {
            scheme.SetRoundTime(static_cast<uint8_t>(uRoundTime));
            scheme.SetTurnTime(static_cast<uint8_t>(uTurnTime));
            scheme.SetRoundsToWin(static_cast<uint8_t>(uRoundsToWin));
            scheme.SetTeleportIn(uTeleportIn != 0);
            return scheme;
        }
    }
    // The result can still be invalid if the mode has no list scheme at all.
    return FindBuiltInScheme(uGameMode, nullptr);
}

void SaveGameHelper::WriteLastScheme(uint32_t uGameMode, const QelPlatform::Gamer& gamer, const Scheme& scheme)
{
    const char* pszNode = LastSchemeNode(uGameMode);
    if (!pszNode) return;
    ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pLast = FindOrAdd(pMain, pszNode);
        const XString name = scheme.GetName();
        Datum* pName = FindOrAdd(pLast, "Name");
        // The kind is set on every write, so the name is held as a string token even when
        // FindOrAdd has just created the entry; the numbers below are made bare words by
        // SetCreatedNumber.
        pName->SetKind(QelScript::TokenKind::String);
        pName->SetValue(name.CStr());
        SaveDataEdit::SetCreatedNumber(pLast, "RoundTime", scheme.GetRoundTime());
        SaveDataEdit::SetCreatedNumber(pLast, "TurnTime", scheme.GetTurnTime());
        SaveDataEdit::SetCreatedNumber(pLast, "RoundsToWin", scheme.GetRoundsToWin());
        // Stored as 1 or 0, matching the nonzero test in ReadLastScheme.
        SaveDataEdit::SetCreatedNumber(pLast, "TeleportIn", scheme.GetTeleportIn() ? 1u : 0u);
        return true;
    });
}

bool SaveGameHelper::IsAchievementUnlocked(const QelPlatform::Gamer& gamer, const char* pszName)
{
    const Datum* pMain = SaveGame::GetMainData(gamer);
    const Datum* pList = pMain && pszName ? pMain->FindNext("Achievements") : nullptr;
    // Presence alone decides; the stored value is not looked at.
    return pList && pList->FindNext(pszName);
}

void SaveGameHelper::SetAchievementUnlocked(const QelPlatform::Gamer& gamer, const char* pszName)
{
    if (!pszName || !*pszName) return;
    ChangeMainData(gamer, [&](Datum* pMain) {
        // The inner call creates the list if needed and the outer one the entry, so the first
        // unlock works on a save without either, and a repeated unlock rewrites the same text
        // without adding a second entry.
        Datum* pEntry = FindOrAdd(FindOrAdd(pMain, "Achievements"), pszName);
        pEntry->SetKind(QelScript::TokenKind::String);
        pEntry->SetValue("Unlocked");
        return true;
    });
}

HRESULT SaveGameHelper::ReadProgressState(const QelPlatform::Gamer& gamer, const char* pszCriterion, uint32_t& uState)
{
    const Datum* pLockList = FindLockList(SaveGame::GetMainData(gamer));
    if (!pLockList || !pszCriterion) return E_FAIL;
    const Datum* pEntry = SaveDataEdit::FindChildExact(pLockList, pszCriterion);
    // A criterion without an entry reads as state 0, so new criteria need no entry in existing
    // saves.
    if (!pEntry) {
        uState = 0;
        return S_OK;
    }
    return QelScript::ToNumber("", pEntry, uState);
}

HRESULT SaveGameHelper::WriteProgressState(const QelPlatform::Gamer& gamer, const char* pszCriterion, uint32_t uState)
{
    if (!pszCriterion || !*pszCriterion) return E_FAIL;
    HRESULT hr = E_FAIL;
    ChangeMainData(gamer, [&](Datum* pMain) {
        Datum* pLockList = FindLockList(pMain);
        // The lock list itself is never created here, only entries in it. Returning false drops
        // the copy, and hr keeps its initial E_FAIL.
        if (!pLockList) return false;
        Datum* pEntry = SaveDataEdit::FindChildExact(pLockList, pszCriterion);
        // The exact lookup has to fail before inserting, so names differing only in case get
        // separate entries and rewriting a state does not duplicate its entry.
        if (!pEntry) pEntry = pLockList->InsertChild(pszCriterion, "");
        pEntry->SetKind(QelScript::TokenKind::Word);
        hr = QelScript::SetNumber("", pEntry, uState);
        return XSUCCEEDED(hr);
    });
    return hr;
}
