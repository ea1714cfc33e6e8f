/*
 * Starts the introduction match for one player. Start mounts two drives, reads the mission from
 * the first of them into the live specification, and only then changes teams, peeps and presence.
 * Each check that can fail comes before those changes, so a failure has only the drives and the
 * specification to undo. Failures go through Fail, which shares one flag between calls to report
 * just the first.
 */
#include "Grubs/Menus/PlayableIntroHelper.h"

#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/PlatformEnums.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/XFileSystemStorage.h"

#include <string>

namespace {

bool g_bReported = false;

// Returns false in every case, so that a caller can report and leave in one statement.
bool Fail(const std::string& reason)
{
    if (!g_bReported) {
        g_bReported = true;
        QelAssertFailed(__FILE__, __LINE__, ("PlayableIntroHelper: the playable intro does not start: " + reason).c_str());
    }
    return false;
}

// Mounts the drive on the folder the path resolves to.
bool Mount(IXStorage& Storage, const char* pszDrive, const char* pszPath)
{
    XString folder;
    return XSUCCEEDED(Storage.ResolvePath(pszPath, &folder, nullptr)) &&
           XSUCCEEDED(Storage.MountDrive(pszDrive, folder.CStr(), nullptr));
}

// The stored specification read over the live one, which stays as it was unless the file reads
// whole into an open specification that keeps the builders' rules.
bool ReadMission(std::string& reason)
{
    MatchSpecImage previous;
    // Sets the live specification aside in the local image; the second swap below puts it back.
    MatchSpec::Swap(previous);
    StreamReader reader;
    HRESULT hr = reader.Open(PlayableIntroHelper::kMissionFile);
    if (XSUCCEEDED(hr)) hr = MatchSpec::ReadBinary(reader);
    // Done before the result is looked at, so the reader is detached whether or not the read
    // succeeded.
    reader.Detach();
    if (XFAILED(hr)) reason = std::string(PlayableIntroHelper::kMissionFile) + " does not read";
    else if (XFAILED(MatchSpec::Validate())) reason = std::string(PlayableIntroHelper::kMissionFile) + " breaks the specification's rules";
    else if (g_State != kState_Match_Open && g_State != kState_Match_Sync) reason = "its specification is not open";
    else return true;
    MatchSpec::Swap(previous);
    return false;
}

}  // namespace

std::vector<uint32_t>& PlayableIntroHelper::QueuedPeeps()
{
    static std::vector<uint32_t> s_Queue;
    return s_Queue;
}

void PlayableIntroHelper::ResetReport()
{
    g_bReported = false;
}

bool PlayableIntroHelper::Start(uint32_t uPeep)
{
    const QelPlatform::Gamer gamer = UserMan::GetPeep(uPeep).GetGamer();
    if (!gamer) return Fail("the player has no gamer");
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    if (!pStorage) return Fail("there is no storage");
    // Can return at once, as nothing is mounted yet; later failures have to reach the unmounting
    // at the end. This drive must stand before ReadMission, whose file path begins with "level:".
    if (!Mount(*pStorage, "level", kMissionFolder)) return Fail(std::string(kMissionFolder) + " does not mount");
    std::string reason;
    if (!Mount(*pStorage, "mission_scripts", kScriptFolder)) reason = std::string(kScriptFolder) + " does not mount";
    // The mission is read only if both drives mounted; a failed read fills in the reason reported
    // at the end.
    if (reason.empty() && ReadMission(reason)) {
        // The player's team, named after the gamer, is the mission's first team.
        const TeamToken token = UserDataCache::MakePersonToken(uPeep);
        UserDataCache::LockUser(token);
        UserMatchParameters::ClearSlots();
        if (UserTeamData* pTeam = UserDataCache::FindTeam(token)) {
            pTeam->SetName(gamer.GetName().CStr());
            UserMatchParameters::AddPersonTeam(UserMan::GetPeep(uPeep), *pTeam);
        }
        MatchSpecBuilder::ApplyPlayerTeamToMission();
        MatchSpec::LockMatch();

        UserMan::SetTeam(uPeep, 0);
        std::vector<uint32_t>& queue = QueuedPeeps();
        // Drops entries left by an earlier start, which would shift the team order.
        queue.clear();
        for (uint32_t uTeam = 1; uTeam < MatchSpec::GetNumTeams(); ++uTeam) {
            const uint32_t uOther = UserMan::CreatePeep();
            if (uOther != kInvalidPeep) UserMan::SetTeam(uOther, static_cast<int32_t>(uTeam));
            // Pushed even when no peep was free, so that entry i stays with team i + 1: a mission
            // of four teams gives three entries, for teams 1 to 3.
            queue.push_back(uOther);
        }
        g_MatchKind = kMatchKind_PlayableIntro;
        gamer.SetInvolved(QelPlatform::kInvolvedType_SinglePlayer_Match);
        PresenceHelper::SetPresenceMode(kPresenceIntro);
        PresenceHelper::SetPresence(gamer);
        return true;
    }
    // Reached with one or both drives mounted; both names are unmounted either way.
    pStorage->UnmountDrive("mission_scripts");
    pStorage->UnmountDrive("level");
    return Fail(reason);
}
