#pragma once
// The campaign missions' stored match specifications, made from their readable recipes
// ("common/Missions/Missions.txt"), and the lint of the campaign groups that name them.
//
// A recipe is a level file's match (MatchChoices: "Scheme", "Teams", "?Grubs", "?Seed") with the
// mission's own keys: "Level", the file's path below "common/Missions/" ("Barrage/Campaign/
// BarrageCampaign01/BarrageCampaign01"), "Campaign" and "Mission" (the specification's campaign
// and mission names), "?Computer", a block naming the teams the computer plays with their levels
// ("MudLarks = Burrower;"), and "?Leaderboard", the board a win's time is posted to. The first
// team stands in for the player's, whose team the mission's start puts in its place. The
// specification is built as the versus set-up builds a match from the seed, left open (as stored
// levels are: their start puts the player's team in and locks it) and written in the native byte
// order.

#include <string>
#include <vector>

// One file per recipe, at its "Level" below the source's folder.
bool ProduceMissions(const std::string& source, const std::string& folder, std::string& error,
                     std::vector<std::string>& inputs);
std::vector<std::string> ListMissionOutputs(const std::string& source);

// Every mission of every campaign group reads whole, and the stored specification of every
// mission of a "BarrageCampaign" or "GrubOps" group ("<MappedPath>/<mission>/<mission>") reads,
// validates, is open and has one team for the player and at least one more.
void CheckCampaigns(const char* pszName);
