#pragma once
// The one place where game code reads and writes the values of a gamer's save data: options,
// statistics, the system specification texts, the "Crew" identifier and the gamer's scheme list.
// Setters never write a file and never change MainData in place: each copies MainData, changes
// the copy and puts it back, so writing a value that is already there leaves the save clean.
// The caller then asks the save game manager to write.
//
// Keys written with "+" must exist (the initial save holds them; a missing one is the datum
// accessor's report); "?" keys are optional and read as the default named here. Values read from
// a save are not trusted: volumes read within 0 to 1, the mouse sensitivity within
// kMinMouseSensitivity to kMaxMouseSensitivity, and a value that is no number reads as missing.
// An unregistered gamer reads as missing and its setters do nothing.

#include "QelPlatform/Gamer.h"
#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

class SaveGameHelper
{
public:
    static constexpr float kMinMouseSensitivity = 0.01f;
    static constexpr float kMaxMouseSensitivity = 100.0f;

    static void SetSoundVolume(const QelPlatform::Gamer& gamer, float fVolume);
    static void SetMusicVolume(const QelPlatform::Gamer& gamer, float fVolume);
    static void SetNarrationVolume(const QelPlatform::Gamer& gamer, float fVolume);
    static void SetMouseSensitivity(const QelPlatform::Gamer& gamer, float fSensitivity);
    // The stored values, clamped; E_FAIL (and the output left alone) when missing.
    static HRESULT GetSoundVolume(const QelPlatform::Gamer& gamer, float& fVolume);
    static HRESULT GetMusicVolume(const QelPlatform::Gamer& gamer, float& fVolume);
    static HRESULT GetNarrationVolume(const QelPlatform::Gamer& gamer, float& fVolume);
    static HRESULT GetMouseSensitivity(const QelPlatform::Gamer& gamer, float& fSensitivity);

    static void SetMicMode(const QelPlatform::Gamer& gamer, uint32_t uMode);
    // Created when missing.
    static void SetNumReconfigControls(const QelPlatform::Gamer& gamer, uint32_t uCount);
    // Stores 1.
    static void SetIntroCompleted(const QelPlatform::Gamer& gamer);
    static bool GetIntroCompleted(const QelPlatform::Gamer& gamer);

    // A text of "SystemSpecs"; empty when missing.
    static XString ReadSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName);
    // Adds the text when the name is missing; a text already stored stays.
    static void WriteSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszText);

    // A statistic kept directly below MainData: E_FAIL (the output left alone) when missing.
    static HRESULT ReadStatistic(const QelPlatform::Gamer& gamer, const char* pszName, uint32_t& uValue);
    // Creates the entry when missing; E_FAIL when the gamer has no save data.
    static HRESULT WriteStatistic(const QelPlatform::Gamer& gamer, const char* pszName, uint32_t uValue);

    // 0 with success when the save has no "CrewId".
    static HRESULT ReadCrewId(const QelPlatform::Gamer& gamer, uint32_t* pCrewId);
    static void WriteCrewId(const QelPlatform::Gamer& gamer, uint32_t uCrewId);

    // The gamer's own schemes, "SchemeList" of "Scheme" entries. Set the count first: SetScheme
    // replaces the first "Scheme" at or after the index and changes nothing when there is none.
    static uint32_t GetSchemeCount(const QelPlatform::Gamer& gamer);
    static void SetSchemeCount(const QelPlatform::Gamer& gamer, uint32_t uCount);
    // A deep copy of entry i; null (reported "uIndex < List->GetCount()") out of range.
    static QelPtr<QelScript::Datum> GetScheme(const QelPlatform::Gamer& gamer, uint32_t uIndex);
    static void SetScheme(const QelPlatform::Gamer& gamer, uint32_t uIndex, const QelScript::Datum* pScheme);
};
