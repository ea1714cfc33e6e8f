/*
 * Turns a match described by names into the live match specification. Read parses a level record
 * into a MatchChoices, and Check and Build both go through Resolve, which finds the scheme by name
 * and each team's record index in the stable. Build resolves before it resets the user match
 * parameters, so an unknown name leaves them as they were. It then fills those parameters, has the
 * builder make the specification, adjusts its rounds and validates the result. Failures come back
 * as false with a readable reason in error.
 */
#include "Grubs/Match/MatchChoices.h"

#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include "XBase/StandardWrappers.h"

#include <vector>

namespace {

constexpr const char* c_pszStableFile = "scripts:/AIStables.txt";

// The list scheme whose group is named so, visible or hidden; the invalid scheme when none is.
Scheme FindListScheme(const std::string& name)
{
    // A count of zero is taken as "not loaded yet", so the list is loaded on first use.
    if (SchemeMan::GetNumVisibleSchemes() == 0) SchemeMan::LoadSchemeList();
    // Schemes are matched by the hash of their name, not by its text, and the first match in list
    // order wins.
    const uint32_t uKey = QelScript::HashName(name.c_str());
    for (uint32_t i = 0; i < SchemeMan::GetNumVisibleSchemes(); ++i) {
        Scheme scheme = SchemeMan::CloneVisibleScheme(i);
        if (scheme.GetNameKey() == uKey) return scheme;
    }
    // A hidden scheme (one no list shows, such as the match tool's arsenal) is found by its name.
    return SchemeMan::IsHiddenScheme(uKey) ? SchemeMan::CloneNamedScheme(uKey) : Scheme();
}

// The stable's record index of each name, in order, from one read of the stable; -1 for a name
// it does not have.
std::vector<int32_t> FindStableRecords(const std::vector<MatchChoices::Team>& teams)
{
    std::vector<int32_t> records(teams.size(), -1);
    // The pool reference brackets the whole use of the datum: pStable lives only inside the if, so
    // it is released before the reference is dropped.
    QelScript::Datum::AddPoolRef();
    if (const QelPtr<QelScript::Datum> pStable = QelScript::Datum::Load(c_pszStableFile)) {
        // The search for a name stops once its record is set, so a duplicate takes the lowest
        // index: with records A, B, A the name A gives 0.
        for (size_t t = 0; t < teams.size(); ++t)
            for (uint32_t i = 0; i < pStable->GetCount() && records[t] < 0; ++i)
                if (QelStrcmp(pStable->GetAt(i)->GetName().CStr(), teams[t].record.c_str()) == 0)
                    records[t] = static_cast<int32_t>(i);
    }
    QelScript::Datum::ReleasePoolRef();
    return records;
}

// The list scheme and each team's stable record; false with the reason at the first the game
// does not have.
bool Resolve(const MatchChoices& choices, Scheme& listScheme, std::vector<int32_t>& records, std::string& error)
{
    // The stables have to be in the user data cache before FindTeam below can look up a token.
    UserDataCache::LoadAIStables();
    listScheme = FindListScheme(choices.scheme);
    if (!listScheme.IsValid()) {
        error = "the scheme '" + choices.scheme + "' is not in the scheme list";
        return false;
    }
    records = FindStableRecords(choices.teams);
    for (size_t t = 0; t < records.size(); ++t) {
        // A name must be in the stable file and its index must also lead to a cached team. Build
        // dereferences FindTeam's result on the strength of this check.
        if (records[t] < 0 || !UserDataCache::FindTeam(UserDataCache::MakeAIToken(records[t]))) {
            error = "the team '" + choices.teams[t].record + "' is not a record of " + c_pszStableFile;
            return false;
        }
    }
    return true;
}

// An optional count: absent leaves it unset; present, it must read as a number.
bool ReadOptionalCount(const QelScript::Datum& level, const char* pszKey, std::optional<uint32_t>& out,
                       std::string& error)
{
    if (!level.FindPath(pszKey)) return true;
    uint32_t uValue = 0;
    if (XFAILED(QelScript::ToNumber(pszKey, &level, uValue))) {
        error = std::string("'") + pszKey + "' is not a number";
        return false;
    }
    out = uValue;
    return true;
}

}  // namespace

int32_t MatchChoices::FindStableRecord(const char* pszRecord)
{
    // The result has one element for each name passed, so front() exists even when the record is
    // not found.
    return FindStableRecords({{pszRecord, {}}}).front();
}

bool MatchChoices::Read(const QelScript::Datum& level, MatchChoices& out, std::string& error)
{
    // Everything is read into a local, so a failure leaves the caller's out unchanged.
    MatchChoices read;
    const char* pszScheme = nullptr;
    if (XFAILED(QelScript::AsText("?Scheme", &level, pszScheme)) || !*pszScheme) {
        error = "it names no 'Scheme'";
        return false;
    }
    read.scheme = pszScheme;
    const QelScript::Datum* pTeams = level.FindPath("Teams");
    // A missing "Teams" block skips the loop and is reported below as fewer than two teams.
    for (uint32_t i = 0; pTeams && i < pTeams->GetCount(); ++i) {
        const QelScript::Datum* pTeam = pTeams->GetAt(i);
        if (QelStrcmp(pTeam->GetName().CStr(), "Team") != 0 || pTeam->GetValue().IsEmpty()) {
            error = "its 'Teams' hold an entry that is not a 'Team' record";
            return false;
        }
        // The computer level stays empty, so Build adds teams read from a level file as played by
        // people.
        read.teams.push_back({pTeam->GetValue().CStr(), {}});
    }
    if (read.teams.size() < 2) {
        error = "its 'Teams' name fewer than two teams";
        return false;
    }
    std::optional<uint32_t> grubs;
    if (!ReadOptionalCount(level, "Grubs", grubs, error) || !ReadOptionalCount(level, "Seed", read.seed, error))
        return false;
    // An absent count and a written 0 mean the same: keep the scheme's count.
    read.grubs = grubs.value_or(0);
    out = std::move(read);
    return true;
}

bool MatchChoices::Check(std::string& error) const
{
    Scheme listScheme;
    std::vector<int32_t> records;
    return Resolve(*this, listScheme, records, error);
}

bool MatchChoices::Build(std::string& error) const
{
    Scheme listScheme;
    std::vector<int32_t> records;
    if (!Resolve(*this, listScheme, records, error)) return false;
    UserMatchParameters::Reset();
    UserMatchParameters::SetScheme(listScheme);
    for (uint8_t uSlot = 0; uSlot < teams.size(); ++uSlot) {
        const TeamToken token = UserDataCache::MakeAIToken(records[uSlot]);
        const UserTeamData& stableTeam = *UserDataCache::FindTeam(token);
        if (!teams[uSlot].computerLevel.empty())
            UserMatchParameters::AddAITeam(stableTeam, teams[uSlot].computerLevel.c_str(), token);
        else
            UserMatchParameters::AddTeam(stableTeam);
        // The slot is the team's position in the list, so it is set right after that team is
        // added.
        if (grubs) UserMatchParameters::SetSlotNumGrubs(uSlot, static_cast<uint8_t>(grubs));
    }

    // MatchSpec::Begin asserts the dead state, so a specification still open is dropped to it
    // before a new one is built.
    MatchSpec::Kill();
    if (seed)
        MatchSpecBuilder::BuildMatchSpecWithSeed(*seed, false, false);
    else
        MatchSpecBuilder::BuildMatchSpec(false, false);
    // The rounds are changed after the build and before Validate, so the check covers the values
    // put in here. An unset option keeps what the builder wrote.
    for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
        MatchSpec::SetRoundFlag3(r, false);
        if (roundMinutes) MatchSpec::SetRoundTime(r, static_cast<uint8_t>(*roundMinutes));
        if (cratesPerTurn) MatchSpec::SetNumCratesPerTurn(r, static_cast<uint8_t>(*cratesPerTurn));
    }
    if (XFAILED(MatchSpec::Validate())) {
        error = "the match specification does not validate";
        return false;
    }
    return true;
}
