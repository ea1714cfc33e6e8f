/*
 * Turns mode, area and status numbers into the names the platform knows and sends them. Only the
 * mode is stored: changing it reaches no gamer until SetPresence is called. The front-end area,
 * the multiplayer status and the single-player category go straight out as named values.
 */
#include "Grubs/Online/PresenceHelper.h"

#include "Grubs/Online/PlatformRequests.h"

#include "XBase/QelAssert.h"

#include <iterator>
#include <string>

namespace {

// The position is the mode's number, so mode 5 is "CampaignBoss". The assertion below catches a
// changed count, not a changed order.
constexpr const char* kPresenceTexts[] = {"Idle",           "FrontEnd",        "PuzzleMission",     "CampaignMission",
                                          "TrainingMission", "CampaignBoss",   "LocalDeathmatch",   "LocalFortMatch",
                                          "OnlinePlayerMatch", "OnlineRankedMatch", "PlayableIntro", "DLCMissionPuzzle"};
static_assert(std::size(kPresenceTexts) == PresenceHelper::kPresenceModeMax);

constexpr const char* kFrontEndAreas[] = {"FrontEndGeneral",       "FrontEndCustomiseTeam",    "FrontEndTeamUniform",
                                          "FrontEndLandscapeEditor", "FrontEndLeaderboards",   "FrontEndVersusMenu",
                                          "FrontEndMultiplayerLobby", "FrontEndReplayMenu",    "FrontEndCredits"};
static_assert(std::size(kFrontEndAreas) == PresenceHelper::kFrontEndAreaMax);

constexpr const char* kMultiplayerStatuses[] = {"StatusWinning", "StatusDrawing", "StatusLosing"};
static_assert(std::size(kMultiplayerStatuses) == PresenceHelper::kMultiplayerStatusMax);

// Hands out a reference, so the setter and the getter share the one variable.
uint32_t& Mode()
{
    static uint32_t s_uMode = PresenceHelper::kPresenceModeMax;
    return s_uMode;
}

}  // namespace

namespace PresenceHelper {

void SetPresenceMode(uint32_t uMode)
{
    if (uMode >= kPresenceModeMax) QelAssertFailed(__FILE__, __LINE__, "Mode < kPresenceModeMax");
    Mode() = uMode;
}

uint32_t GetPresenceMode()
{
    return Mode();
}

const char* GetPresenceText(uint32_t uMode)
{
    return uMode < kPresenceModeMax ? kPresenceTexts[uMode] : nullptr;
}

void SetPresence(const QelPlatform::Gamer& gamer)
{
    if (!gamer.IsValid()) {
        QelAssertFailed(__FILE__, __LINE__, "Gamer.IsValid()");
        return;
    }
    // The range check sits in GetPresenceText: a stored mode of 12 gives null here instead of an
    // index past the table.
    if (const char* pszText = GetPresenceText(Mode())) gamer.SetPresence(pszText);
}

void SetFrontEndArea(uint32_t uArea)
{
    if (uArea >= kFrontEndAreaMax) {
        QelAssertFailed(__FILE__, __LINE__, "Area < kFrontEndAreaMax");
        // Must leave here, since the index would read past the table; unlike a mode, a bad area is
        // not kept.
        return;
    }
    Platform::SetNamedValue("FrontEndArea", kFrontEndAreas[uArea]);
}

void SetMultiplayerStatus(uint32_t uStatus)
{
    if (uStatus >= kMultiplayerStatusMax) {
        QelAssertFailed(__FILE__, __LINE__, "Status < kMultiplayerStatusMax");
        return;
    }
    Platform::SetNamedValue("MultiplayerStatus", kMultiplayerStatuses[uStatus]);
}

void SetSinglePlayerCategory(const char* pszCategory)
{
    // "Boss" gives "CategoryBoss" and a null name just "Category"; building a string from null
    // would be undefined.
    const std::string value = std::string("Category") + (pszCategory ? pszCategory : "");
    Platform::SetNamedValue("SinglePlayerCategory", value.c_str());
}

}  // namespace PresenceHelper
