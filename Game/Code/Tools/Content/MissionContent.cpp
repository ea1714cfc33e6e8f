/*
 * Builds the stored match specifications of the missions from their recipes, and checks the
 * campaigns' stored missions by reading them back. ProduceMissions mounts the content tree as
 * drives, loads what the match builder reads, then takes each recipe through build, creature names
 * and writing. The specification is a single live one behind MatchSpec and g_State, so missions
 * are handled one after another and each is written before the next is built. ListMissionOutputs
 * names the outputs from the same level paths without building anything. CheckCampaigns swaps the
 * live specification aside while it reads a stored one, and reports failures instead of returning
 * them.
 */
#include "Content/MissionContent.h"

#include "Content/ContentSourceFile.h"
#include "Grubs/Cameras/DirectorService.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchChoices.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"
#include "XBase/XMultiStorage.h"

#include "app/TaskManager.h"

#include <cstring>
#include <filesystem>

using QelScript::Datum;

namespace {

// Relative to the content root. ProduceMissions requires its source path to end in this text, and
// ContentRootOf counts on its three components.
constexpr const char* kMissionsSource = "common/Missions/Missions.txt";
constexpr const char* kMissionsFolder = "common/Missions/";
constexpr const char* kSchemeListSource = "scripts/Scripts/Schemes/SchemeList.txt";
constexpr const char* kEnglishTexts = "data/language/AllTextEng.txt";

// The game's drives over the content tree's own folders, as the default storage while it lives:
// the recipes build from the data files as they are staged (copied unchanged).
class ContentSourceDrives
{
public:
    explicit ContentSourceDrives(const std::filesystem::path& root)
        : m_pPrevious(GetDefaultFileSystemStorage()), m_pSearch(new XMultiStorage)
    {
        // The storage in place before stays reachable through the combined one, as its primary.
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        // Each drive is the folder of the same name under the root, so "scripts:/Scripts/" reads
        // from scripts/Scripts/ there.
        for (const char* pszDrive : {"scripts", "common", "data", "root"})
            m_pSearch->MountDrive(pszDrive, ((root / pszDrive).string() + "/").c_str(), nullptr);
        // Made the default only once all four drives are mounted.
        SetDefaultStorage(m_pSearch);
    }
    // Puts the earlier default back, so objects that read through the drives have to be gone
    // first.
    ~ContentSourceDrives() { SetDefaultStorage(m_pPrevious); }
    ContentSourceDrives(const ContentSourceDrives&) = delete;
    ContentSourceDrives& operator=(const ContentSourceDrives&) = delete;

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch;
};

// What the match builder reads, loaded as the game loads it, and let go again; the task manager's
// generator is the one the builder draws the rounds' and the land's seeds from (without it every
// draw is 0, whatever the recipe's seed).
class MatchBuildServices
{
public:
    MatchBuildServices() : m_pTasks(new TaskManager()), m_pGroups(new ResourceGroupMan())
    {
        // Taken before any script library is loaded and given back last in the destructor, so the
        // pool reference spans all the loading and releasing between.
        Datum::AddPoolRef();
        // These paths resolve through the drives of ContentSourceDrives, which must already be the
        // default storage.
        m_pGroups->LoadScriptLibrary("scripts:/Scripts/", "Themes.txt");
        m_pGroups->LoadScriptLibrary("scripts:/Scripts/Equip/", "EquipEnabled.txt");
        SchemeMan::LoadSchemeList();
        UserDataCache::LoadAIStables();
    }
    ~MatchBuildServices()
    {
        MatchSpec::Kill();
        UserMatchParameters::Reset();
        UserDataCache::ReleaseAIStables();
        UserDataCache::RemoveAllUsers();
        SchemeMan::Shutdown();
        // Cleared by hand because the members' own destructors run after this body, which would be
        // after the pool reference is released.
        m_pGroups = nullptr;
        m_pTasks = nullptr;
        Datum::ReleasePoolRef();
    }
    MatchBuildServices(const MatchBuildServices&) = delete;
    MatchBuildServices& operator=(const MatchBuildServices&) = delete;

private:
    QelPtr<TaskManager> m_pTasks;
    QelPtr<ResourceGroupMan> m_pGroups;
};

// The files the builds read besides the recipe: a change of any of them makes the missions again.
std::vector<std::string> BuildInputs(const std::filesystem::path& root)
{
    std::vector<std::string> inputs;
    // The sort below skips these entries by their count, so a file added here needs the 3 there
    // changed as well.
    for (const char* pszFile : {"scripts/AIStables.txt", "scripts/Scripts/Themes.txt", "scripts/Scripts/equip/EquipEnabled.txt"})
        inputs.push_back((root / pszFile).string());
    std::error_code failure;
    // The error code makes a missing folder an empty listing instead of an exception. Folders
    // inside it are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(root / "scripts/Scripts/Schemes", failure))
        if (entry.is_regular_file()) inputs.push_back(entry.path().string());
    // A directory is listed in no fixed order; sorting gives the same list for the same files.
    std::sort(inputs.begin() + 3, inputs.end());
    return inputs;
}

// A key that is missing, does not read as text or is null gives an empty string, so callers test
// for empty only.
std::string TextOf(const Datum& mission, const char* pszKey)
{
    const char* pszText = nullptr;
    return XSUCCEEDED(QelScript::AsText(pszKey, &mission, pszText)) && pszText ? pszText : "";
}

// The recipe's level path; empty when it is missing or leaves the missions' folder.
std::string LevelOf(const Datum& mission)
{
    const std::string level = TextOf(mission, "?Level");
    // "Story/One" passes, while "/One", "../One" and a path with a backslash are refused. Two dots
    // are refused anywhere, even inside a name such as "a..b".
    if (level.empty() || level.front() == '/' || level.find("..") != std::string::npos || level.find('\\') != std::string::npos)
        return {};
    return level;
}

// The recipe built into the live specification, named and left open.
bool BuildMission(const Datum& mission, std::string& error)
{
    MatchChoices choices;
    if (!MatchChoices::Read(mission, choices, error)) return false;
    // Optional: each entry pairs a team's name with the computer level that plays it. The levels
    // go into the choices before Build takes them.
    if (const Datum* pComputer = mission.FindPath("Computer")) {
        for (uint32_t i = 0; i < pComputer->GetCount(); ++i) {
            const Datum* pTeam = pComputer->GetAt(i);
            bool bFound = false;
            // There is no break, so teams that share a record name all receive the level.
            for (MatchChoices::Team& team : choices.teams) {
                if (team.record != pTeam->GetName().CStr()) continue;
                team.computerLevel = pTeam->GetValue().CStr();
                bFound = true;
            }
            // A misspelt team name fails the mission, where ignoring it would leave that team
            // without its computer player.
            if (!bFound) {
                error = std::string("'Computer' names '") + pTeam->GetName().CStr() + "', which is none of its teams";
                return false;
            }
        }
    }
    // Tested after the 'Computer' entries, which are able to give the first team a level.
    if (!choices.teams.front().computerLevel.empty()) {
        error = "its first team, the player's, is played by the computer";
        return false;
    }
    // Refused before Build, so a recipe without a seed never reaches the live specification.
    if (!choices.seed) {
        error = "it has no 'Seed': a stored mission is the same match every time";
        return false;
    }
    if (!choices.Build(error)) return false;
    // A name missing from the recipe is stored as empty text and does not fail the mission.
    MatchSpec::SetCampaignName(TextOf(mission, "?Campaign").c_str());
    MatchSpec::SetMissionName(TextOf(mission, "?Mission").c_str());
    MatchSpec::SetLeaderboardName(TextOf(mission, "?Leaderboard").c_str());
    // CheckStoredMission expects this state once it has read the mission back, and reports any
    // other.
    g_State = kState_Match_Open;
    return true;
}

bool WriteSpecification(const std::string& folder, const std::string& name, std::string& error)
{
    const QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    StreamWriter writer;
    // Each step runs only if the ones before succeeded, so hr keeps the first failure and a single
    // test covers them all.
    HRESULT hr = writer.Attach(pStream, false);
    if (XSUCCEEDED(hr)) hr = MatchSpec::WriteBinary(writer);
    XStreamMapping mapping{};
    XStreamStats stats{};
    if (XSUCCEEDED(hr)) hr = pStream->GetMapping(&mapping);
    if (XSUCCEEDED(hr)) hr = pStream->Stat(&stats);
    if (XFAILED(hr)) {
        error = name + ": the specification cannot be written";
        return false;
    }
    // The length is passed explicitly because the data is binary, and a zero byte would otherwise
    // end the string.
    return WriteContentOutput(folder, name, std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize), error);
}

// The stable's creature names are text keys that the game reads through its text table; the
// stored specification holds the English names, as a match built in the game does.
void NameCreatures(const Datum& texts)
{
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t) {
        for (uint32_t c = 0; c < MatchSpec::GetNumGrubs(t); ++c) {
            // A key holds dots: it is an entry's name, never a path of entries.
            const XString key = MatchSpec::GetGrubName(t, c);
            // Compares the whole key with each entry's name and stops at the first match. An empty
            // name is skipped, and a name without an entry stays as it is.
            for (uint32_t i = 0; !key.IsEmpty() && i < texts.GetCount(); ++i) {
                const Datum* pText = texts.GetAt(i);
                if (key.Compare(pText->GetName().CStr()) != 0) continue;
                MatchSpec::SetGrubName(t, c, pText->GetValue().CStr());
                break;
            }
        }
    }
}

// Takes off the file name and two folders: "tree/common/Missions/Missions.txt" gives "tree".
std::filesystem::path ContentRootOf(const std::string& source)
{
    return std::filesystem::path(source).parent_path().parent_path().parent_path();
}

void Report(const char* pszName, const std::string& reason)
{
    QelScript::ReportFailure("ContentCheck::Campaigns : *** FAILURE ***\n\t...%s: %s\n", pszName, reason.c_str());
}

// The stored specification of the mission, read as the map screen reads it.
void CheckStoredMission(const CampaignInfo& mission)
{
    // The mission's name is both the folder and the file: path P and name M give P/M/M.
    const std::string path = std::string(mission.MappedPath ? mission.MappedPath : "") + "/" + mission.MissionName + "/" + mission.MissionName;
    const char* pszMission = mission.MissionName;
    MatchSpecImage previous;
    // Sets the live specification aside, because ReadBinary fills the live one. The second swap at
    // the end brings it back whatever the checks found.
    MatchSpec::Swap(previous);
    StreamReader reader;
    HRESULT hr = reader.Open(path.c_str());
    if (XSUCCEEDED(hr)) hr = MatchSpec::ReadBinary(reader);
    reader.Detach();
    // Only the first failure is reported, and the later tests are reached only when the file has
    // read. All of them look at the live state, so they must come before the swap back.
    if (XFAILED(hr)) Report(pszMission, path + " does not read");
    else if (XFAILED(MatchSpec::Validate())) Report(pszMission, path + " breaks the specification's rules");
    else if (g_State != kState_Match_Open) Report(pszMission, path + " is not open");
    else if (MatchSpec::GetNumTeams() < 2) Report(pszMission, path + " has no team beside the player's");
    MatchSpec::Swap(previous);
}

// The director of the mission's match loads its scenes from the path the record names, held to
// the director's text.
void CheckSceneLibrary(const CampaignInfo& mission)
{
    const std::string path = mission.MappedSceneLibraryPath ? mission.MappedSceneLibraryPath : "";
    if (path.empty()) Report(mission.MissionName, "names no scene library");
    else if (path.size() > DirectorService::kMaxLibraryPath)
        Report(mission.MissionName, "the scene library path '" + path + "' is longer than " +
                                        std::to_string(DirectorService::kMaxLibraryPath) + " characters");
}

}  // namespace

std::vector<std::string> ListMissionOutputs(const std::string& source)
{
    std::vector<std::string> outputs;
    std::string error;
    // The error text is dropped here, so a source that cannot be read raises no message from this
    // function. A mission with a refused level is left out of the list, while ProduceMissions
    // fails on it.
    ReadContentSourceTree(
        source,
        [&](const Datum& root) {
            for (uint32_t i = 0; i < root.GetCount(); ++i)
                if (const std::string level = LevelOf(*root.GetAt(i)); !level.empty()) outputs.push_back(kMissionsFolder + level);
            return true;
        },
        error);
    return outputs;
}

bool ProduceMissions(const std::string& source, const std::string& folder, std::string& error, std::vector<std::string>& inputs)
{
    // The length is compared first, since the subtraction would wrap round for a source shorter
    // than the suffix.
    if (source.size() < std::strlen(kMissionsSource) || source.compare(source.size() - std::strlen(kMissionsSource), std::string::npos, kMissionsSource) != 0) {
        error = source + ": missions are read from " + kMissionsSource;
        return false;
    }
    const std::filesystem::path root = ContentRootOf(source);
    // Filled before the steps that load and build, so the caller has the list of inputs even when
    // one of those fails.
    inputs = BuildInputs(root);
    const std::string textSource = (root / kEnglishTexts).string();
    inputs.push_back(textSource);
    // Declared before the services, which load through these drives; destruction runs in reverse,
    // so the services let go while the drives are still mounted.
    const ContentSourceDrives drives(root);
    const MatchBuildServices services;
    // Every mission is built on a scheme of the list: a list that loads none is the list's fault,
    // and the report names it rather than the first mission.
    if (!SchemeMan::CloneDefaultScheme().IsValid()) {
        error = (root / kSchemeListSource).string() + ": no scheme of the list loads, and the missions are built on its schemes";
        return false;
    }
    std::string textFile;
    if (!ReadContentFile(textSource, textFile)) {
        error = textSource + ": cannot be read";
        return false;
    }
    // Parsed once and kept for the whole run, as each mission's creature names are looked up in
    // it.
    const ContentSourceTree texts(textFile, textSource.c_str());
    if (!texts.Get()) {
        error = texts.GetError();
        return false;
    }
    return ReadContentSourceTree(
        source,
        [&](const Datum& missions) {
            for (uint32_t i = 0; i < missions.GetCount(); ++i) {
                const Datum& mission = *missions.GetAt(i);
                const std::string level = LevelOf(mission);
                std::string reason;
                // Each step fills reason when it fails, and only a completed write reaches the
                // continue. Falling out of this chain therefore means failure, and the first
                // failing mission ends the run with earlier ones already written.
                if (level.empty()) reason = "its 'Level' is missing or leaves the missions' folder";
                else if (BuildMission(mission, reason)) {
                    // After the build, which puts the keys in the specification, and before the
                    // write, so the stored file holds the names.
                    NameCreatures(*texts.Get());
                    // Only the last component of the level names the file inside folder:
                    // "Story/One" is written as "One".
                    if (WriteSpecification(folder, std::filesystem::path(level).filename().string(), reason)) continue;
                }
                error = source + ": mission '" + mission.GetName().CStr() + "': " + reason;
                return false;
            }
            return true;
        },
        error);
}

void CheckCampaigns(const char* pszName)
{
    // The block below ends the life of pGroups before the pool reference is released.
    Datum::AddPoolRef();
    {
        const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
        std::string folder(pszName);
        // Splits at the last slash, which stays with the folder: "a/b/c.txt" gives "a/b/" and
        // "c.txt". Without a slash, npos + 1 wraps to 0 and the whole text is the file name.
        const std::string file = folder.substr(folder.rfind('/') + 1);
        folder.resize(folder.size() - file.size());
        if (XFAILED(pGroups->LoadScriptLibrary(folder.c_str(), file.c_str()))) Report(pszName, "does not load");
        for (uint32_t g = 0; g < ResourceGroupMan::GetCampaignCount(); ++g) {
            for (uint32_t m = 0; m < ResourceGroupMan::GetMissionCount(g); ++m) {
                CampaignInfo mission;
                if (XFAILED(ResourceGroupMan::ReadCampaignInfo(g, m, mission)) || !mission.Valid) {
                    // One unreadable mission does not stop the check; the loop goes on to the
                    // next.
                    Report(pszName, "mission " + std::to_string(m) + " of group " + std::to_string(g) + " does not read");
                    continue;
                }
                // Type may be null and is tested before strcmp. Missions of any other type are
                // passed over without a report.
                if (mission.Type && (std::strcmp(mission.Type, "BarrageCampaign") == 0 || std::strcmp(mission.Type, "GrubOps") == 0)) {
                    CheckStoredMission(mission);
                    CheckSceneLibrary(mission);
                }
            }
        }
    }
    Datum::ReleasePoolRef();
}
