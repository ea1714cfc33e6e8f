#pragma once
// The match a script asks for, made where the front end would make it: the player at the
// keyboard, then the script's choices (MatchChoices: the scheme by name, two teams from the
// computer team stable's records, played by people or one by the computer at the script's level,
// the creatures per team, the script's seed, round time and crates) built into the validated
// specification; then the InMatch request. Everything is written before the flow takes the
// specification.

#include "Match/MatchScript.h"

#include <array>
#include <cstdint>
#include <string>

class MatchRequest
{
public:
    // Builds and validates the specification; false with the reason when the script does not
    // fit the game (an unknown scheme or team, a specification that does not validate).
    static bool Build(const MatchScript& script, std::string& error);
    // Makes the player at the keyboard (uPeep), builds (or, given a stored specification's file,
    // reads it: MatchStoredSpec.h), then asks the game to go in match.
    static bool Request(const MatchScript& script, const std::string& storedSpec, uint32_t& uPeep, std::string& error);

    // The stored specification of the file made the match's, from its first round; false with the
    // reason when the file is refused.
    static bool StartStored(const std::string& path, std::string& error);

    // The match team of the script's team, by the names the stable gives them; -1 when none.
    static int32_t FindMatchTeam(const std::string& record);
};
