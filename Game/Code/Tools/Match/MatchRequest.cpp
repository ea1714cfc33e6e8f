#include "Match/MatchRequest.h"

#include "Match/MatchStoredSpec.h"

#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Match/MatchChoices.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/RandomLandObjectMan.h"

int32_t MatchRequest::FindMatchTeam(const std::string& record)
{
    const int32_t nRecord = MatchChoices::FindStableRecord(record.c_str());
    const UserTeamData* pTeam = nRecord < 0 ? nullptr : UserDataCache::FindTeam(UserDataCache::MakeAIToken(nRecord));
    if (!pTeam) return -1;
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t)
        if (QelStrcmp(MatchSpec::GetName(t).CStr(), pTeam->GetName().CStr()) == 0) return static_cast<int32_t>(t);
    return -1;
}

bool MatchRequest::Build(const MatchScript& script, std::string& error)
{
    MatchChoices choices;
    choices.scheme = script.scheme;
    for (const std::string& record : script.teams) {
        const MatchComputer* pComputer = script.FindComputer(record);
        choices.teams.push_back({record, pComputer ? pComputer->level : std::string()});
    }
    choices.grubs = script.grubs;
    choices.seed = script.seed;
    choices.roundMinutes = script.roundMinutes;
    choices.cratesPerTurn = script.cratesPerTurn;
    return choices.Build(error);
}

bool MatchRequest::StartStored(const std::string& path, std::string& error)
{
    if (!MatchStoredSpec::Read(path, error)) return false;
    // A match stored in play starts again from its first round. A round made on the landscape
    // screen keeps its flag, but the tool shows no screen: the round plays the land the screen
    // shows for what the specification holds, which is the land chosen there.
    MatchSpec::RestartRounds();
    BaseRoundLogic::SetShowsGeneratorScreen(false);
    // Its first round's objects are in it too, decided where it was stored: the round keeps them.
    RandomLandObjectMan::SetSkipSpawn(true);
    return true;
}

bool MatchRequest::Request(const MatchScript& script, const std::string& storedSpec, uint32_t& uPeep, std::string& error)
{
    uPeep = UserMan::CreatePcPeep();
    if (uPeep == kInvalidPeep) {
        error = "no player could be made at the keyboard";
        return false;
    }
    // The keyboard's player is the one the game answers to, as the title screen makes the player
    // who pressed start (the results screen opens on that player's GUI user).
    UserMan::SetPrincipal(uPeep);
    if (storedSpec.empty() ? !Build(script, error) : !StartStored(storedSpec, error)) return false;
    GameState* pState = GameState::Get();
    if (!pState) {
        error = "the game has no state to request the match with";
        return false;
    }
    pState->Set(GameState::kGameState_InMatch);
    return true;
}
