#pragma once
// A match named by what a player chooses in the versus set-up: a list scheme by its group name,
// teams by the records of the computer team stable (each played by people, or by the computer at
// a level), the creatures a team and the seed. Build makes the locked match specification from
// them as the set-up does. The match tool's scripts and the developer start's level files both
// come down to these.
//
// Called on the main thread, outside the logical pass.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QelScript {
class Datum;
}

struct MatchChoices
{
    struct Team
    {
        std::string record;
        // Empty when people play the team.
        std::string computerLevel;
    };

    std::string scheme;
    std::vector<Team> teams;
    // 0 keeps the scheme's count.
    uint32_t grubs = 0;
    // None: the set-up's seed from the engine clock.
    std::optional<uint32_t> seed;
    std::optional<uint32_t> roundMinutes;
    // Every round's crate drops per turn in place of the scheme's.
    std::optional<uint32_t> cratesPerTurn;

    // A level file's match: "Scheme", a "Teams" block of "Team" records, "?Grubs", "?Seed". False
    // with the reason when a key is missing or does not read.
    static bool Read(const QelScript::Datum& level, MatchChoices& out, std::string& error);

    // Whether the scheme is in the scheme list and every team is a record of the stable; false
    // with the reason when one is not.
    bool Check(std::string& error) const;

    // The user match parameters, then the specification built, the generator screen's round flag
    // cleared (no front end asks for a new landscape) and the specification validated. False with
    // the reason when the choices do not fit the game (an unknown scheme or team, a specification
    // that does not validate).
    bool Build(std::string& error) const;

    // The index of a record of the stable, by its name; -1 when none has it.
    static int32_t FindStableRecord(const char* pszRecord);
};
