#include "Match/MatchRequest.h"

#include "Grubs/Game/GameState.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

namespace {

constexpr const char* c_pszStableFile = "scripts:/AIStables.txt";

// The visible list scheme whose group is named so; the invalid scheme when none is.
Scheme FindListScheme(const std::string& name)
{
    if (SchemeMan::GetNumVisibleSchemes() == 0) SchemeMan::LoadSchemeList();
    const uint32_t uKey = QelScript::HashName(name.c_str());
    for (uint32_t i = 0; i < SchemeMan::GetNumVisibleSchemes(); ++i) {
        Scheme scheme = SchemeMan::CloneVisibleScheme(i);
        if (scheme.GetNameKey() == uKey) return scheme;
    }
    return Scheme();
}

const UserTeamData* FindStableTeam(const std::string& record)
{
    const int32_t nRecord = MatchRequest::FindStableRecord(record.c_str());
    if (nRecord < 0) return nullptr;
    return UserDataCache::FindTeam(UserDataCache::MakeAIToken(nRecord));
}

}  // namespace

int32_t MatchRequest::FindStableRecord(const char* pszRecord)
{
    QelScript::Datum::AddPoolRef();
    int32_t nFound = -1;
    if (const QelPtr<QelScript::Datum> pStable = QelScript::Datum::Load(c_pszStableFile)) {
        for (uint32_t i = 0; i < pStable->GetCount() && nFound < 0; ++i)
            if (QelStrcmp(pStable->GetAt(i)->GetName().CStr(), pszRecord) == 0) nFound = static_cast<int32_t>(i);
    }
    QelScript::Datum::ReleasePoolRef();
    return nFound;
}

int32_t MatchRequest::FindMatchTeam(const std::string& record)
{
    const UserTeamData* pTeam = FindStableTeam(record);
    if (!pTeam) return -1;
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t)
        if (QelStrcmp(MatchSpec::GetName(t).CStr(), pTeam->GetName().CStr()) == 0) return static_cast<int32_t>(t);
    return -1;
}

bool MatchRequest::Build(const MatchScript& script, std::string& error)
{
    UserDataCache::LoadAIStables();
    const Scheme scheme = FindListScheme(script.scheme);
    if (!scheme.IsValid()) {
        error = "the scheme '" + script.scheme + "' is not in the scheme list";
        return false;
    }
    UserMatchParameters::Reset();
    UserMatchParameters::SetScheme(scheme);
    for (uint8_t uSlot = 0; uSlot < script.teams.size(); ++uSlot) {
        const UserTeamData* pTeam = FindStableTeam(script.teams[uSlot]);
        if (!pTeam) {
            error = "the team '" + script.teams[uSlot] + "' is not a record of " + c_pszStableFile;
            return false;
        }
        if (const MatchComputer* pComputer = script.FindComputer(script.teams[uSlot])) {
            const int32_t nRecord = FindStableRecord(script.teams[uSlot].c_str());
            UserMatchParameters::AddAITeam(*pTeam, pComputer->level.c_str(), UserDataCache::MakeAIToken(nRecord));
        } else {
            UserMatchParameters::AddTeam(*pTeam);
        }
        UserMatchParameters::SetSlotNumGrubs(uSlot, static_cast<uint8_t>(script.grubs));
    }

    MatchSpec::Kill();
    MatchSpecBuilder::BuildMatchSpecWithSeed(script.seed, false, false);
    // The random landscape's generator screen belongs to the front end; the round generates
    // from the seed without it.
    for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
        MatchSpec::SetRoundFlag3(r, false);
        if (script.roundMinutes) MatchSpec::SetRoundTime(r, static_cast<uint8_t>(*script.roundMinutes));
        if (script.cratesPerTurn) MatchSpec::SetNumCratesPerTurn(r, static_cast<uint8_t>(*script.cratesPerTurn));
    }
    if (XFAILED(MatchSpec::Validate())) {
        error = "the match specification does not validate";
        return false;
    }
    return true;
}

bool MatchRequest::Request(const MatchScript& script, uint32_t& uPeep, std::string& error)
{
    uPeep = UserMan::CreatePcPeep();
    if (uPeep == kInvalidPeep) {
        error = "no player could be made at the keyboard";
        return false;
    }
    if (!Build(script, error)) return false;
    GameState* pState = GameState::Get();
    if (!pState) {
        error = "the game has no state to request the match with";
        return false;
    }
    pState->Set(GameState::kGameState_InMatch);
    return true;
}
