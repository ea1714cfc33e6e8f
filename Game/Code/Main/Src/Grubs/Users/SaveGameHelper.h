#pragma once
// The one place where game code reads and writes the values of a gamer's save data: options,
// statistics, unlocked achievements, progress states, the system specification texts, the "Crew"
// identifier, the gamer's scheme list and last match settings, and the team profiles ("Sibling"
// entries of "SiblingList", each named by its "SiblingCode") with their own keys and lists.
// Setters never write a file and never change MainData in place: each copies MainData, changes
// the copy and puts it back, so writing a value that is already there leaves the save clean.
// The caller then asks the save game manager to write.
//
// Keys written with "+" must exist (the initial save holds them; a missing one is the datum
// accessor's report); "?" keys are optional and read as the default named here. Values read from
// a save are not trusted: volumes read within 0 to 1, the mouse sensitivity within
// kMinMouseSensitivity to kMaxMouseSensitivity, and a value that is no number reads as missing.
// An unregistered gamer reads as missing and its setters do nothing.

#include "Grubs/Match/Scheme.h"
#include "Grubs/Users/Sibling.h"

#include "QelPlatform/Gamer.h"
#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

class UserTeamData;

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
    // E_FAIL (the output left alone) when missing.
    static HRESULT GetMicMode(const QelPlatform::Gamer& gamer, uint32_t& uMode);
    // Created when missing.
    static void SetNumReconfigControls(const QelPlatform::Gamer& gamer, uint32_t uCount);
    // Stores 1.
    static void SetIntroCompleted(const QelPlatform::Gamer& gamer);
    static bool GetIntroCompleted(const QelPlatform::Gamer& gamer);

    // A text of "SystemSpecs"; empty when missing.
    static XString ReadSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName);
    // Adds the text when the name is missing; a text already stored stays.
    static void WriteSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszText);
    // The text stored under the name, replacing one already there (the title screen keeps the
    // last value it reported).
    static void ReplaceSystemSpec(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszText);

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

    // The last settings of a game mode (0 death match, 1 vuzoz): the built-in scheme of the saved
    // name with the saved round time, turn time, rounds to win and teleport-in; the mode's first
    // built-in scheme when the save has no complete, sane entry or the scheme is gone.
    static Scheme ReadLastScheme(uint32_t uGameMode, const QelPlatform::Gamer& gamer);
    static void WriteLastScheme(uint32_t uGameMode, const QelPlatform::Gamer& gamer, const Scheme& scheme);
    static void StoreLastScheme(uint32_t uGameMode, const QelPlatform::Gamer& gamer, const Scheme& scheme)
    {
        WriteLastScheme(uGameMode, gamer, scheme);
    }

    // An achievement is unlocked while "Achievements" holds a child of its name.
    static bool IsAchievementUnlocked(const QelPlatform::Gamer& gamer, const char* pszName);
    static void SetAchievementUnlocked(const QelPlatform::Gamer& gamer, const char* pszName);

    // The state of a criterion inside "ProgressLocks", looked up by its exact name: 0 with success
    // when never written. A save without "ProgressLocks" is reported and answers E_FAIL; so does a
    // write of an empty name.
    static HRESULT ReadProgressState(const QelPlatform::Gamer& gamer, const char* pszCriterion, uint32_t& uState);
    static HRESULT WriteProgressState(const QelPlatform::Gamer& gamer, const char* pszCriterion, uint32_t uState);

    // ---- Team profiles ----------------------------------------------------------------------
    // The profile named by "DefaultSibling" (index -1 when none), and the setters of it.
    static Sibling GetDefaultSibling(const QelPlatform::Gamer& gamer);
    static void SetDefaultSibling(const QelPlatform::Gamer& gamer, uint32_t uCode);
    static void SetDefaultSibling(const Sibling& sibling);
    static uint32_t GetNumSiblings(const QelPlatform::Gamer& gamer);
    static Sibling GetSibling(const QelPlatform::Gamer& gamer, uint32_t uIndex);

    // The profile's entry, read-only; null (reported "sibling not found") when no entry has the
    // code, and null without a report for a gamer without save data.
    static const QelScript::Datum* GetSiblingData(const Sibling& sibling);
    // A deep copy of MainData in pMainCopy and the profile's entry inside it; null as above.
    static QelScript::Datum* GetSiblingDataForWrite(const Sibling& sibling, QelPtr<QelScript::Datum>& pMainCopy);
    // Puts a copy of the entry, named "Sibling", in the place of the profile's entry.
    static void SetSiblingData(const Sibling& sibling, const QelScript::Datum* pEntry);

    // A new profile from the initial save's template, or a copy of the source profile, named by
    // "Gui.Stables.NewStableName" with the first free number and given the smallest free code.
    // Invalid when the save cannot take it.
    static Sibling CreateSibling(const QelPlatform::Gamer& gamer);
    static Sibling CopySibling(const Sibling& source);
    // Refused (reported) for the default profile and for the last one.
    static void DeleteSibling(const Sibling& sibling);
    static uint32_t FindFreeSiblingCode(const QelPlatform::Gamer& gamer);
    // Exact comparison.
    static bool IsSiblingNameUsed(const QelPlatform::Gamer& gamer, const char* pszName);
    // An empty name reads as the gamer's display name, which is then stored.
    static XString GetSiblingName(const Sibling& sibling);
    static void SetSiblingName(const Sibling& sibling, const char* pszName);
    static XString ReadTeamName(const Sibling& sibling) { return GetSiblingName(sibling); }
    static void SetTeamName(const Sibling& sibling, const char* pszName) { SetSiblingName(sibling, pszName); }
    static bool IsTeamNameInUse(const QelPlatform::Gamer& gamer, const char* pszName)
    {
        return IsSiblingNameUsed(gamer, pszName);
    }

    // The team record of a profile: at most kMaxVersusGameGrubs creatures are read; a write never
    // grows "GrubList", so creatures beyond its entries are not written. E_FAIL without the entry.
    static HRESULT ReadTeamData(UserTeamData* pTeamData, const Sibling& sibling);
    static HRESULT WriteTeamData(const UserTeamData* pTeamData, const Sibling& sibling);
    // Fresh names from the creature name generator; without one the names stay.
    static void NameGrubs(const Sibling& sibling);

    // Campaign missions by exact name; 0 when never completed.
    static void RecordCampaignTime(uint32_t uTimeMilliS, const char* pszMission, const Sibling& sibling);
    static uint32_t GetCampaignTime(const char* pszMission, const Sibling& sibling);

    // Profile switches, true when the profile does not say.
    static bool GetTutorialBoxesOn(const Sibling& sibling);
    static void SetTutorialBoxesOn(const Sibling& sibling, bool bOn);
    static bool GetSteamDownloadOn(const Sibling& sibling);
    static void SetSteamDownloadOn(const Sibling& sibling, bool bOn);
    static bool GetSubtitlesOn(const Sibling& sibling);
    static void SetSubtitlesOn(const Sibling& sibling, bool bOn);
    static bool ReadTutorialBoxesOn(const Sibling& sibling) { return GetTutorialBoxesOn(sibling); }
    static bool ReadSteamDownloadOn(const Sibling& sibling) { return GetSteamDownloadOn(sibling); }
    static bool ReadSubtitlesOn(const Sibling& sibling) { return GetSubtitlesOn(sibling); }
    // 0 when the profile does not say.
    static uint32_t GetEquipPanelType(const Sibling& sibling);
    static void SetEquipPanelType(const Sibling& sibling, uint32_t uType);

    // A deep copy of the profile's "Binder" tree; null when it has none.
    static QelPtr<QelScript::Datum> GetBinderData(const Sibling& sibling);
    static void SetBinderData(const Sibling& sibling, const QelScript::Datum* pBinder);
    static QelPtr<QelScript::Datum> GetBinder(const Sibling& sibling) { return GetBinderData(sibling); }
    static void SetBinder(const Sibling& sibling, const QelScript::Datum* pBinder) { SetBinderData(sibling, pBinder); }

    static HRESULT GetCrewId(const QelPlatform::Gamer& gamer, uint32_t* pCrewId) { return ReadCrewId(gamer, pCrewId); }
    static void SetCrewId(const QelPlatform::Gamer& gamer, uint32_t uCrewId) { WriteCrewId(gamer, uCrewId); }

    // The profile's customisation texts: the "+" keys must exist, the crew keys are optional;
    // a missing one reads empty.
    enum ProfileText : uint32_t
    {
        kText_Fort,
        kText_SpeechBank,
        kText_Gravestone,
        kText_HealthBar,
        kText_HeadAttachment,
        kText_EyesAttachment,
        kText_MouthAttachment,
        kText_TrinketAttachment,
        kText_VictoryDanceAnim,
        kText_CrewName,
        kText_CrewTitle,
        kText_CrewInsignia,
        kText_Count,
    };
    // An insignia text longer than an insignia holds (kMaxInsigniaText bytes) is reported and
    // reads empty, the reset insignia.
    static constexpr uint32_t kMaxInsigniaText = 127;
    static XString GetProfileText(const Sibling& sibling, ProfileText eText);
    static void SetProfileText(const Sibling& sibling, ProfileText eText, const char* pszText);
    static XString GetFortGID(const Sibling& s) { return GetProfileText(s, kText_Fort); }
    static void SetFortGID(const Sibling& s, const char* t) { SetProfileText(s, kText_Fort, t); }
    static XString GetSpeechBankGID(const Sibling& s) { return GetProfileText(s, kText_SpeechBank); }
    static void SetSpeechBankGID(const Sibling& s, const char* t) { SetProfileText(s, kText_SpeechBank, t); }
    static XString GetGravestoneGID(const Sibling& s) { return GetProfileText(s, kText_Gravestone); }
    static void SetGravestoneGID(const Sibling& s, const char* t) { SetProfileText(s, kText_Gravestone, t); }
    static XString GetHealthBarGID(const Sibling& s) { return GetProfileText(s, kText_HealthBar); }
    static void SetHealthBarGID(const Sibling& s, const char* t) { SetProfileText(s, kText_HealthBar, t); }
    static XString GetHeadAttachmentGID(const Sibling& s) { return GetProfileText(s, kText_HeadAttachment); }
    static void SetHeadAttachmentGID(const Sibling& s, const char* t) { SetProfileText(s, kText_HeadAttachment, t); }
    static XString GetEyesAttachmentGID(const Sibling& s) { return GetProfileText(s, kText_EyesAttachment); }
    static void SetEyesAttachmentGID(const Sibling& s, const char* t) { SetProfileText(s, kText_EyesAttachment, t); }
    static XString GetMouthAttachmentGID(const Sibling& s) { return GetProfileText(s, kText_MouthAttachment); }
    static void SetMouthAttachmentGID(const Sibling& s, const char* t) { SetProfileText(s, kText_MouthAttachment, t); }
    static XString GetTrinketAttachmentGID(const Sibling& s) { return GetProfileText(s, kText_TrinketAttachment); }
    static void SetTrinketAttachmentGID(const Sibling& s, const char* t) { SetProfileText(s, kText_TrinketAttachment, t); }
    static XString GetVictoryDanceAnimGID(const Sibling& s) { return GetProfileText(s, kText_VictoryDanceAnim); }
    static void SetVictoryDanceAnimGID(const Sibling& s, const char* t) { SetProfileText(s, kText_VictoryDanceAnim, t); }
    static XString GetCrewName(const Sibling& s) { return GetProfileText(s, kText_CrewName); }
    static void SetCrewName(const Sibling& s, const char* t) { SetProfileText(s, kText_CrewName, t); }
    static XString GetCrewTitleGID(const Sibling& s) { return GetProfileText(s, kText_CrewTitle); }
    static void SetCrewTitleGID(const Sibling& s, const char* t) { SetProfileText(s, kText_CrewTitle, t); }
    static XString GetCrewInsigniaGID(const Sibling& s) { return GetProfileText(s, kText_CrewInsignia); }
    static void SetCrewInsigniaGID(const Sibling& s, const char* t) { SetProfileText(s, kText_CrewInsignia, t); }
};
