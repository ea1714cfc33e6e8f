/*
 * Checks the two data files behind a player's progress, the initial save and the progress locks,
 * by running them through the game's own save, resource and tracking code. The save check opens
 * the file as a test gamer's new save, reads its settings, and then examines the default profile
 * with its fort and creatures. The lock check gathers the names defined and required, compares
 * them with each other and with the built-in criteria, and then walks every requirement with a
 * tracker. Both start shared services, such as SaveData, and shut them down again, so the order of
 * these calls matters, and both run inside a pool reference taken by their entry points.
 */
#include "Content/SaveContentCheckers.h"

#include "Content/ContentCheckers.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Users/ProgressTrackerImpl.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include <set>
#include <string>
#include <strings.h>

namespace {

using QelScript::Datum;

void ReportSave(const char* pszWhat, const char* pszName)
{
    QelScript::ReportFailure("ContentCheck::InitSave : *** FAILURE ***\n\t...%s%s\n", pszWhat, pszName);
}

void ReportLocks(const char* pszWhat, const char* pszName)
{
    QelScript::ReportFailure("ContentCheck::ProgressLocks : *** FAILURE ***\n\t...%s%s\n", pszWhat, pszName);
}

// The number of top-level entries of a text file (the game reads only the first); 0 when it
// cannot be read.
uint32_t CountTopLevelEntries(const char* pszName)
{
    std::string text;
    if (!ReadCheckedText(pszName, text)) return 0;
    // Wrapping the text in one entry turns its top-level entries into children that can be
    // counted: "A { } B { }" gives 2. The newline before the closing brace keeps a comment on the
    // text's last line from swallowing it.
    const std::string wrapped = "File {\n" + text + "\n}\n";
    const QelPtr<Datum> pFile = Datum::Parse(wrapped.data(), static_cast<uint32_t>(wrapped.size()), pszName);
    return pFile ? pFile->GetCount() : 0;
}

void CheckTemplateProfile(const Sibling& profile)
{
    const Datum* pEntry = SaveGameHelper::GetSiblingData(profile);
    if (!pEntry) return ReportSave("the default profile is missing", "");
    // The texts are read and dropped; the point is to run the game's own reader over each of them.
    for (uint32_t i = 0; i < SaveGameHelper::kText_Count; ++i)
        SaveGameHelper::GetProfileText(profile, SaveGameHelper::ProfileText(i));
    if (!pEntry->FindNext("CampaignList")) ReportSave("the template profile has no ", "CampaignList");

    // The lookups of forts and classes below are static calls that name no object, yet they depend
    // on the libraries loaded through this one, so it has to live until the last of them.
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("scripts:/Scripts/", "GrubClasses.txt");
    // Every new team starts from this profile: a fort round's set-up shows its fort.
    pGroups->LoadScriptLibrary("scripts:/Scripts/", "Vuzoz.txt");
    FortInfo fort;
    const XString fortName = SaveGameHelper::GetFortGID(profile);
    if (XFAILED(ResourceGroupMan::ReadFortByName(fortName.CStr(), fort)))
        ReportSave("the template profile's fort is in no fort list: ", fortName.IsEmpty() ? "(none)" : fortName.CStr());
    const Datum* pGrubs = pEntry->FindNext("GrubList");
    // A missing list and a list of the wrong length get the same report, and the creatures are
    // then not looked at one by one.
    if (!pGrubs || pGrubs->GetCount() != kMaxVersusGameGrubs)
        return ReportSave("the template profile does not hold eight creatures in ", "GrubList");
    for (uint32_t i = 0; i < pGrubs->GetCount(); ++i) {
        XString name;
        XString className;
        QelScript::ToString("+Name", pGrubs->GetAt(i), name);
        QelScript::ToString("+Class", pGrubs->GetAt(i), className);
        GrubClassInfo info;
        if (XFAILED(ResourceGroupMan::ReadGrubClassByName(className.CStr(), info)))
            ReportSave("a creature is of no shipped class: ", className.CStr());
    }
}

// The names the file defines ("Objective" and "Quest" entries) and those its quests require.
void CollectLockNames(std::set<std::string>& defined, std::set<std::string>& required)
{
    // The groups come from static calls, so the file must already be loaded and its
    // ResourceGroupMan still alive.
    for (uint32_t g = 0; g < ResourceGroupMan::GetGroupCount(kResourceType_ProgressLocks); ++g) {
        const Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_ProgressLocks, g);
        for (uint32_t i = 0; pGroup && i < pGroup->GetCount(); ++i) {
            const Datum* pEntry = pGroup->GetAt(i);
            // Entry names are compared without regard to case, and entries that are neither quests
            // nor objectives are passed over.
            const bool bQuest = strcasecmp(pEntry->GetName().CStr(), "Quest") == 0;
            if (!bQuest && strcasecmp(pEntry->GetName().CStr(), "Objective") != 0) continue;
            // Quests are filed with the objectives, so one quest may require another by name.
            if (const char* pszName = QelScript::AsText("+Name", pEntry)) defined.insert(pszName);
            const Datum* pCriteria = bQuest ? pEntry->FindNext("Criteria") : nullptr;
            if (bQuest && !pCriteria) ReportLocks("a quest requires nothing: ", QelScript::AsText("?Name", pEntry));
            for (uint32_t c = 0; pCriteria && c < pCriteria->GetCount(); ++c) required.insert(pCriteria->GetAt(c)->GetValue().CStr());
        }
    }
}

// The file's keys, read as a new gamer's save; the trees go before the caller lets the pools go.
void CheckInitialSaveKeys(const char* pszName)
{
    // A file that cannot be read counts as 0 entries, so it is reported here too.
    if (CountTopLevelEntries(pszName) != 1) ReportSave("the initial save is not one entry: ", pszName);
    const QelPtr<Datum> pInitSave = Datum::Load(pszName);
    if (pInitSave && (!pInitSave->FindNext("ClipData") || !pInitSave->FindNext("MainData")))
        ReportSave("the initial save lacks ClipData or MainData: ", pszName);

    // SaveData has to be running before the gamer is added, and all reads through SaveGame and its
    // helper have to come before the Shutdown at the end.
    SaveData::Initialise();
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(1, "Lint");
    SaveGame::AddGamer(gamer);
    // The values read are not compared with anything; each getter is called so that it looks its
    // key up in the new save.
    float fValue = 0.0f;
    SaveGameHelper::GetSoundVolume(gamer, fValue);
    SaveGameHelper::GetMusicVolume(gamer, fValue);
    SaveGameHelper::GetNarrationVolume(gamer, fValue);
    SaveGameHelper::GetMouseSensitivity(gamer, fValue);
    SaveGameHelper::GetIntroCompleted(gamer);
    uint32_t uValue = 0;
    QelScript::ToNumber("+MicMode", SaveGame::GetMainData(gamer), uValue);
    SaveGameHelper::ReadProgressState(gamer, "NO_LOCK", uValue);
    const Sibling profile = SaveGameHelper::GetDefaultSibling(gamer);
    if (profile.IsValid())
        CheckTemplateProfile(profile);
    else
        ReportSave("the initial save names no default profile: ", pszName);
    if (const Datum* pMain = SaveGame::GetMainData(gamer)) {
        // The first profile's code must equal the default profile's index: code 1 with index 1
        // passes, while code 1 with index 2 is reported. The code is read unsigned and cast,
        // because the index is signed.
        const Datum* pFirst = pMain->FindPath("SiblingList.Sibling");
        uint32_t uCode = 0;
        if (!pFirst || XFAILED(QelScript::ToNumber("+SiblingCode", pFirst, uCode)) ||
            static_cast<int32_t>(uCode) != profile.GetIndex())
            ReportSave("the default profile is not the template, the first profile, in ", pszName);
    }
    SaveData::Shutdown();
}

// The data filed as the game files it, then a tracker over it.
void CheckProgressLockData(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);
    std::set<std::string> defined;
    std::set<std::string> required;
    CollectLockNames(defined, required);
    // Only this direction is checked: a name that is defined but required by no quest is fine.
    for (const std::string& name : required)
        if (!defined.count(name)) ReportLocks("a quest requires a criterion never defined: ", name.c_str());

    // Every built-in criterion but the three fixed ones belongs to the game's own content.
    ProgressTracking::Shutdown();
    ProgressTracking::Initialise();
    for (const std::string& name : defined) ProgressTracking::GetCriteriaIndex(name.c_str());
    // Both ends are left out: if the never-unlocked index were 2 and the first free one 5, indices
    // 3 and 4 would be looked for. Each must be the index of some name the file defines.
    for (ProgressTracking::CriteriaId id = ProgressTracking::kCriteria_NeverUnlocked + 1; id < ProgressTracking::kCriteria_FirstFree;
         ++id) {
        bool bFound = false;
        for (const std::string& name : defined) bFound = bFound || ProgressTracking::GetCriteriaIndex(name.c_str()) == id;
        if (!bFound) ReportLocks("a built-in criterion is not defined, index ", std::to_string(id).c_str());
    }

    // A tracker over an empty save asks and forces every criterion, so every requirement is
    // walked: a cycle is reported as it is met.
    SaveData::Initialise();
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(1, "Lint");
    SaveData::AddGamer(gamer);
    // The main data must be in place before the tracker is made over it. The size given to Parse
    // leaves out the text's closing zero.
    const char kMain[] = "MainData { ProgressLocks; }";
    SaveData::SetMainData(gamer, Datum::Parse(kMain, sizeof kMain - 1, "lint"));
    const QelPtr<ProgressTracking::ProgressTrackerImpl> pTracker = new ProgressTracking::ProgressTrackerImpl(gamer);
    for (const std::string& name : defined) pTracker->IsComplete(ProgressTracking::GetCriteriaIndex(name.c_str()));
    for (const std::string& name : defined) pTracker->ForceComplete(ProgressTracking::GetCriteriaIndex(name.c_str()));
    // Asked only after both loops, since a cycle is noted while they walk the requirements.
    if (pTracker->HasMetCycle()) ReportLocks("requirements lead round in a circle in ", pszName);
    ProgressTracking::Shutdown();
    SaveData::Shutdown();
}

}  // namespace

void CheckInitialSave(const char* pszName)
{
    Datum::AddPoolRef();
    CheckInitialSaveKeys(pszName);
    Datum::ReleasePoolRef();
}

void CheckProgressLocks(const char* pszName)
{
    // The check is a function of its own so that its groups, tracker and trees are destroyed on
    // its return, before the pool reference is released.
    Datum::AddPoolRef();
    CheckProgressLockData(pszName);
    Datum::ReleasePoolRef();
}
