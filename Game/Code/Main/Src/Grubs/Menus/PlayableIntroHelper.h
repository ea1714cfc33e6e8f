#pragma once
// The playable introduction: the campaign's first mission started straight from the title for the
// player who has not played it yet, without the campaign screens. Start mounts the mission's
// folders, reads its stored specification over the current one, puts the player's team into it,
// gives the mission's other teams peeps of their own and asks for the match.
//
// The peeps given to the other teams wait in a queue until the introduction ends, when
// FeOnIntroEnd signs them out (UserMan::RemoveQueuedPeeps). Main thread only.

#include <cstdint>
#include <vector>

class PlayableIntroHelper
{
public:
    static constexpr const char* kMissionFolder = "common:/Missions/Barrage/Campaign/BarrageCampaign01";
    static constexpr const char* kScriptFolder = "common:/Scripts";
    static constexpr const char* kMissionFile = "level:/BarrageCampaign01";
    // The presence mode of a player in the introduction.
    static constexpr uint32_t kPresenceIntro = 10;

    // True once the match is asked for (the specification locked, g_MatchKind the intro's).
    // Mended: a folder that does not mount, a file that does not read whole or breaks the
    // specification's rules, a state other than open or sync, or a peep without a gamer stops the
    // start: the drives it mounted are unmounted, the specification is the one before, nothing
    // else changes, and the failure is reported once per run.
    static bool Start(uint32_t uPeep);

    // The peeps of the mission's other teams, in team order; kInvalidPeep where none was free.
    static std::vector<uint32_t>& QueuedPeeps();

    // Lets a test see the next failure's report.
    static void ResetReport();
};
