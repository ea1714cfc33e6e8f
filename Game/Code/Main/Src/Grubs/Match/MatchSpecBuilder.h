#pragma once
// Turns the players' choices (the match slots and values of UserMatchParameters) and the rules of
// the current scheme into the global match specification, and copies the player's own team into
// campaign missions read from level files. Called from the set-up, lobby and campaign screens on
// the main thread, outside the logical pass: random numbers come from the graphical generator's
// unchecked draws.
//
// Every write goes through the accessors of MatchSpec, so every count stays within its array.
// Reports go through the assertion handler and the build goes on.

#include <cstdint>

namespace MatchSpecBuilder {

// Reseeds the graphical generator from the engine clock and builds the whole specification,
// leaving it locked (kState_Match_Lock). The versus set-up passes (false, false); the host of an
// online lobby passes (true, the lobby's rival flag).
void BuildMatchSpec(bool Networked, bool IsRivalMatch);
// The same with a given seed: two builds with one seed and the same choices are identical.
void BuildMatchSpecWithSeed(uint32_t uSeed, bool Networked, bool IsRivalMatch);

// After a specification was read from a stream: recounts the alliances and re-applies the teams.
void ApplyTeamsToLoadedSpec();
// Copies slot 0's team into match team 0 of an open mission specification, creature by creature.
void ApplyPlayerTeamToMission();
// As ApplyPlayerTeamToMission, but names the mission's creatures after the peep's own creatures
// of the same class (then "Soldier", then a generated name); the mission's classes stay.
void ApplyPlayerTeamToMissionByClass(uint32_t uPeepIndex);

// ---- The steps of BuildMatchSpec, in its order ---------------------------------------------------
// The number of rounds that lets every alliance win one round short of the target before one
// wins the deciding round; at least 1 and at most the specification's 17.
uint32_t ComputeNumRounds();
void ResetMatchFields(bool IsRivalMatch);
void BuildRounds(bool Networked, bool IsRivalMatch);
void BuildRound(uint32_t uRound, bool IsRivalMatch);
void BuildTeams(bool Loaded);
void BuildAlliances();

}  // namespace MatchSpecBuilder
