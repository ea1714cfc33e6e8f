/*
 * Keeps the one live match specification in module data: the record g_Ms, its stage g_State and
 * HeaderWord. The state functions move the stage from match to rounds to final, each asserting the
 * stage it may start from, apart from the few that jump. Setters reach their element through
 * helpers that give null when it does not exist, and then do nothing. A binary read fills a
 * separate image and swaps it in only when every field was read. Reading does not check
 * consistency; Validate does that on the live record, as a step of its own.
 */
#include "Grubs/Match/MatchSpec.h"

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpecIO.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <initializer_list>
#include <utility>

// m_Match holds the whole match with all its rounds, while m_Round holds the landscape of a single
// round. CurrentRound is -1 until the first OpenRound and after that an index into m_Match.Rounds.
MatchSpecTypes::MatchSpecRecord g_Ms;
// Starts dead because Begin accepts no other state. Besides the state functions, a successful
// ReadBinary replaces it with the state from the stream.
uint32_t g_State = kState_Dead;
// Travels with g_State in front of the binary form. ReadBody and WriteBody leave both out.
uint32_t MatchSpec::HeaderWord = 0;

namespace {

// What a read fills before it is taken live.
MatchSpecImage& MatchSpecStage()
{
    // There is a single stage, reused by each read, so reads must not overlap. After a successful
    // read it holds the former live values, and the next read overwrites them first.
    static MatchSpecImage s_stage;
    return s_stage;
}

// The equipment table's names, made once, so that preparing the rounds shares their blocks
// rather than copying each name thousands of times.
const XString* EquipTableNames()
{
    // The lambda runs once, on the first call, so the equipment table must be able to give its
    // names by then. Names that change later are not picked up.
    static const auto s_names = [] {
        std::array<XString, kEquip_Max> names;
        for (uint32_t k = 0; k < kEquip_Max; ++k) names[k] = EquipTable::GetName(static_cast<int32_t>(k));
        return names;
    }();
    return s_names.data();
}

// The round's entry for the kind, by name and ignoring case, or -1.
int32_t FindEquipEntryIndex(const MatchSpecTypes::RoundTeam& Team, uint32_t EquipKind)
{
    // A kind out of range is searched under a placeholder name instead of indexing past the names,
    // which normally ends in -1.
    const char* pszName = EquipKind < kEquip_Max ? EquipTableNames()[EquipKind].CStr() : "[unknown equip]";
    int32_t nIndex = 0;
    // Entries are found by name because a specification that was read in may list them in another
    // order: Validate checks how many there are, not their order. If a name occurs twice, the
    // first entry counts.
    for (const MatchSpecTypes::EquipEntry& entry : Team.Equipment) {
        if (QelStricmp(entry.Name.CStr(), pszName) == 0) return nIndex;
        ++nIndex;
    }
    return -1;
}

// Walks the alliance's teams from the last to the first and answers whether one of them is
// played by the computer (bAI) or by a person (!bAI).
bool AllianceHasTeamOfKind(uint32_t AllianceIndex, bool bAI)
{
    // The count is tested before it is lowered, so the unsigned index never wraps inside the body:
    // three teams visit slots 2, 1 and 0. An alliance without teams answers false for both kinds.
    for (uint32_t nSlot = MatchSpec::GetNumAllianceTeams(AllianceIndex); nSlot-- > 0;) {
        if (MatchSpec::GetIsAI(MatchSpec::GetAllianceTeam(AllianceIndex, nSlot)) == bAI) return true;
    }
    return false;
}

// Round indices move in 32-bit two's complement: a stored index read from outside may sit at
// either end of the range.
int32_t AddToRoundIndex(int32_t nIndex, int32_t nDelta)
{
    // The sum is made unsigned because signed overflow is undefined in C++. 0 plus -1 gives -1,
    // and 2147483647 plus 1 wraps to -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(nIndex) + static_cast<uint32_t>(nDelta));
}

// Whether a stored flow class identifier names one of the classes its role allows. The roles'
// classes are fixed here, never taken from what is registered, so that every peer accepts the
// same specifications, and no other registered class (a manager, a service) is ever driven as a
// flow object.
bool IsFlowClassFor(const GUID& Class, std::initializer_list<GUID> Allowed)
{
    for (const GUID& allowed : Allowed)
        if (QelIsEqualGUID(Class, allowed)) return true;
    return false;
}

// Checks the seven flow roles of a round and returns the first failed condition as text, or null
// when all hold. A new flow class must be added to its role's list here, or Validate refuses every
// round that uses it.
const char* FirstBrokenFlowClassRule(const MatchSpecTypes::RoundSpec& Round)
{
    if (!IsFlowClassFor(Round.RoundLogicClass, {CLSID_BaseRoundLogic}))
        return "IsRoundLogicClass(g_Ms.m_Match.Rounds[RoundIndex].RoundLogicClass)";
    if (!IsFlowClassFor(Round.RoundEnderClass, {CLSID_BaseRoundEnder, CLSID_RoundEnderFastest, CLSID_RoundEnderCrates}))
        return "IsRoundEnderClass(g_Ms.m_Match.Rounds[RoundIndex].RoundEnderClass)";
    if (!IsFlowClassFor(Round.TurnLogicClass, {CLSID_TurnLogic}))
        return "IsTurnLogicClass(g_Ms.m_Match.Rounds[RoundIndex].TurnLogicClass)";
    if (!IsFlowClassFor(Round.TurnEnderClass, {CLSID_BaseTurnEnder}))
        return "IsTurnEnderClass(g_Ms.m_Match.Rounds[RoundIndex].TurnEnderClass)";
    if (!IsFlowClassFor(Round.BriefLogicClass, {CLSID_BaseBriefLogic}))
        return "IsBriefLogicClass(g_Ms.m_Match.Rounds[RoundIndex].BriefLogicClass)";
    // This role accepts the plain brief logic as well as the round end screens, so a round may
    // close with the same class that briefs it.
    if (!IsFlowClassFor(Round.RoundEndScreenClass, {CLSID_BaseBriefLogic, CLSID_RoundEndScreen, CLSID_RoundEndScreenWithTally,
                                                    CLSID_PuzzleRoundEndScreen, CLSID_CampaignRoundEndScreen}))
        return "IsRoundEndScreenClass(g_Ms.m_Match.Rounds[RoundIndex].RoundEndScreenClass)";
    if (!IsFlowClassFor(Round.PlacerLogicClass, {CLSID_BaseGrubPlacerLogic}))
        return "IsPlacerLogicClass(g_Ms.m_Match.Rounds[RoundIndex].PlacerLogicClass)";
    return nullptr;
}

// The first rule of a consistent specification that the record breaks, or null.
const char* FirstBrokenMatchSpecRule(const MatchSpecTypes::MatchSpecRecord& Ms, uint32_t State)
{
    // The state may come straight from a stream, where it is taken as read; this is where its
    // range is checked. It is unsigned, so one comparison covers both ends.
    if (State > kState_Final_Sync) return "g_State <= kState_Final_Sync";

    const MatchSpecTypes::MatchRecord& match = Ms.m_Match;
    if (!IsFlowClassFor(match.FlowLogicClass, {CLSID_BaseMatchLogic}))
        return "IsMatchLogicClass(g_Ms.m_Match.FlowLogicClass)";
    if (!IsFlowClassFor(match.FlowEnderClass, {CLSID_BaseMatchEnder}))
        return "IsMatchEnderClass(g_Ms.m_Match.FlowEnderClass)";
    const uint32_t nTeams = match.Teams.GetCount();
    for (const MatchSpecTypes::MatchTeam& team : match.Teams) {
        // The colour index is what the colour getters hand to TeamColours, so it must lie inside
        // that table.
        if (team.ColourIndex >= kTeamColourCount)
            return "g_Ms.m_Match.Teams[TeamIndex].ColourIndex < kTeamColourCount";
    }

    uint32_t aAllianceOfTeam[kMaxTeamsPerRound];
    // kMaxAlliances marks a team that no alliance has claimed so far.
    for (uint32_t& nAlliance : aAllianceOfTeam) nAlliance = kMaxAlliances;
    for (uint32_t nAlliance = 0; nAlliance < match.Alliances.GetCount(); ++nAlliance) {
        for (uint32_t nTeam : match.Alliances.Get(nAlliance).Teams) {
            // Checked before nTeam is used as an index into aAllianceOfTeam just below.
            if (nTeam >= nTeams)
                return "g_Ms.m_Match.Alliances[AllianceIndex].Teams[Slot] < g_Ms.m_Match.Teams.GetCount()";
            // A team may not belong to two alliances. With alliances {0, 1} and {1}, team 1 is
            // claimed by alliance 0 and then fails at alliance 1. A team listed twice within one
            // alliance passes.
            if (aAllianceOfTeam[nTeam] != kMaxAlliances && aAllianceOfTeam[nTeam] != nAlliance)
                return "MatchSpec::GetAllianceOfTeam(TeamIndex) == AllianceIndex";
            aAllianceOfTeam[nTeam] = nAlliance;
        }
    }

    const uint32_t nRounds = match.Rounds.GetCount();
    // The sign is tested before the cast, which would turn -1 into 4294967295. With three rounds,
    // -1 to 2 pass and 3 fails; with none, only -1 passes.
    if (Ms.CurrentRound < -1 || (Ms.CurrentRound >= 0 && static_cast<uint32_t>(Ms.CurrentRound) >= nRounds))
        return "(-1 <= g_Ms.CurrentRound) && (g_Ms.CurrentRound < g_Ms.m_Match.Rounds.GetCount())";

    for (const MatchSpecTypes::RoundSpec& round : match.Rounds) {
        if (const char* pszRule = FirstBrokenFlowClassRule(round)) return pszRule;
        // Round teams and match teams are paired by index. The loop below reads round.Teams with
        // an index that runs to the match's team count, so this test has to come first.
        if (round.Teams.GetCount() != nTeams)
            return "g_Ms.m_Match.Rounds[RoundIndex].Teams.GetCount() == g_Ms.m_Match.Teams.GetCount()";
        // Retreat times are stored by equipment kind, so the list needs a slot for each kind.
        if (round.RetreatTimes.GetCount() != kEquip_Max)
            return "g_Ms.m_Match.Rounds[RoundIndex].RetreatTimes.GetCount() == kEquip_Max";
        uint32_t nRoundGrubs = 0;
        for (uint32_t nTeam = 0; nTeam < nTeams; ++nTeam) {
            const MatchSpecTypes::RoundTeam& team = round.Teams.Get(nTeam);
            if (team.Equipment.GetCount() != kEquip_Max)
                return "g_Ms.m_Match.Rounds[RoundIndex].Teams[TeamIndex].Equipment.GetCount() == kEquip_Max";
            // A round may field fewer creatures than the team owns but not more: a team of four
            // may enter a round with up to four.
            if (team.Grubs.GetCount() > match.Teams.Get(nTeam).Grubs.GetCount())
                return "NumGrubs <= g_Ms.m_Match.Teams[TeamIndex].Grubs.GetCount()";
            nRoundGrubs += team.Grubs.GetCount();
        }
        // The limit applies to all the teams of one round together, and the sum starts again at
        // zero for each round.
        if (nRoundGrubs > kMaxGrubsPerRound) return "NumRoundGrubs <= kMaxGrubsPerRound";
    }

    const MatchSpecTypes::RoundLandscape& land = Ms.m_Round;
    // A magnet is spread over two lists that share one index, so their lengths must agree. Sentry
    // guns follow the same rule with three lists.
    if (land.MagnetPolarities.GetCount() != land.MagnetPositions.GetCount())
        return "g_Ms.m_Round.MagnetPolarities.GetCount() == g_Ms.m_Round.MagnetPositions.GetCount()";
    if (land.SentryGunFacings.GetCount() != land.SentryGunPositions.GetCount()
        || land.SentryGunAlliances.GetCount() != land.SentryGunPositions.GetCount())
        return "(g_Ms.m_Round.SentryGunFacings.GetCount() == NumSentryGuns) && "
               "(g_Ms.m_Round.SentryGunAlliances.GetCount() == NumSentryGuns)";
    for (const MatchSpecTypes::PhysicsLink& link : land.PhysicsLinks) {
        // A link names its two ends by index into PhysicsObjects: with four objects, 0 to 3 are
        // valid. Without links there is nothing to check.
        if (link.Object1 >= land.PhysicsObjects.GetCount() || link.Object2 >= land.PhysicsObjects.GetCount())
            return "(Link.Object1 < g_Ms.m_Round.PhysicsObjects.GetCount()) && "
                   "(Link.Object2 < g_Ms.m_Round.PhysicsObjects.GetCount())";
    }
    return nullptr;
}

}  // namespace

// ---- States ---------------------------------------------------------------------------------

void MatchSpec::Begin()
{
    QELASSERT(g_State == kState_Dead);
    g_State = kState_Init;
    // The rest of the record keeps what it held before; only the round index starts afresh.
    g_Ms.CurrentRound = -1;
}

void MatchSpec::OpenMatch()
{
    QELASSERT(g_State == kState_Init);
    g_State = kState_Match_Open;
    g_Ms.m_Match.ByteList.SetCount(11);
}

void MatchSpec::SyncMatch()
{
    QELASSERT(g_State == kState_Match_Open);
    g_State = kState_Match_Sync;
}

void MatchSpec::LockMatch()
{
    // The sync stage is optional, so a match may be locked straight from open.
    QELASSERT((g_State == kState_Match_Open) || (g_State == kState_Match_Sync));
    g_State = kState_Match_Lock;
}

void MatchSpec::OpenRound()
{
    // The first round opens from the locked match, each later one from the round locked before it.
    QELASSERT((g_State == kState_Match_Lock) || (g_State == kState_Round_Lock));
    g_State = kState_Round_Open;
    // OpenRound is what moves the index forward: -1 becomes 0, 0 becomes 1. It does not compare
    // the index with the number of rounds; Validate does.
    g_Ms.CurrentRound = g_Ms.CurrentRound == -1 ? 0 : AddToRoundIndex(g_Ms.CurrentRound, 1);
}

void MatchSpec::SyncRound()
{
    QELASSERT(g_State == kState_Round_Open);
    g_State = kState_Round_Sync;
}

void MatchSpec::LockRound()
{
    // As with the match, a round may be locked with or without its sync stage.
    QELASSERT((g_State == kState_Round_Open) || (g_State == kState_Round_Sync));
    g_State = kState_Round_Lock;
}

void MatchSpec::OpenFinal()
{
    // The final stage follows a locked round, never a match that is merely locked, so a match
    // needs at least one round to get here.
    QELASSERT(g_State == kState_Round_Lock);
    g_State = kState_Final_Open;
}

void MatchSpec::SyncFinal()
{
    QELASSERT(g_State == kState_Final_Open);
    g_State = kState_Final_Sync;
}

void MatchSpec::End()
{
    QELASSERT((g_State == kState_Final_Open) || (g_State == kState_Final_Sync));
    g_State = kState_Dead;
}

// Drops to the dead state from any stage, without End's assertion, so that Begin can be called
// again. The record's contents stay in place.
void MatchSpec::Kill()
{
    g_State = kState_Dead;
}

// Undoes the step OpenRound made, so that the next OpenRound opens the same round again: from 2
// back to 1, then 2. From round 0 it returns to -1, which OpenRound turns into 0. The state is
// left alone.
void MatchSpec::StepBackRound()
{
    g_Ms.CurrentRound = AddToRoundIndex(g_Ms.CurrentRound, -1);
}

// Goes back to the locked match from whatever state it finds, keeping the teams and rounds, so the
// next OpenRound starts at round 0.
void MatchSpec::RestartRounds()
{
    g_State = kState_Match_Lock;
    g_Ms.CurrentRound = -1;
}

// ---- Binary form ----------------------------------------------------------------------------

HRESULT MatchSpec::ReadBinary(StreamReader& Reader)
{
    return ReadStaged(Reader, true);
}

// Reads the form WriteBody writes. The stage begins as a copy of the live values, so the header
// word and state come through the final swap unchanged.
HRESULT MatchSpec::ReadBody(StreamReader& Reader)
{
    return ReadStaged(Reader, false);
}

// Reads in the order WriteBinary and WriteBody write: header word and state if asked for, match,
// landscape, round index. A change to the order or the fields must be made on both sides.
HRESULT MatchSpec::ReadStaged(StreamReader& Reader, bool bHeaderWords)
{
    MatchSpecImage& stage = MatchSpecStage();
    // Start from the live specification, so that elements beyond the counts read hold what they
    // held, as if the form had been read in place.
    stage.HeaderWord = HeaderWord;
    stage.State = g_State;
    stage.Ms = g_Ms;

    HRESULT hr = S_OK;
    if (bHeaderWords) {
        hr = MatchSpecIO::ReadU32(Reader, stage.HeaderWord);
        if (XSUCCEEDED(hr)) hr = MatchSpecIO::ReadU32(Reader, stage.State);  // taken unchecked
    }
    // Each step runs only while the earlier ones succeeded, so hr keeps the first failure.
    if (XSUCCEEDED(hr)) hr = ReadMatchFields(Reader, stage.Ms.m_Match);
    if (XSUCCEEDED(hr)) hr = ReadRoundLandscape(Reader, stage.Ms.m_Round);
    if (XSUCCEEDED(hr)) hr = MatchSpecIO::ReadU32(Reader, stage.Ms.CurrentRound);
    // The only point where the live specification changes. A stream that ends early returns its
    // error and leaves the live values untouched.
    if (XSUCCEEDED(hr)) Swap(stage);
    return hr;
}

HRESULT MatchSpec::ReadMatchFields(StreamReader& Reader, MatchSpecTypes::MatchRecord& Match)
{
    return MatchSpecIO::ReadRecord(Reader, Match);
}

HRESULT MatchSpec::ReadRoundLandscape(StreamReader& Reader, MatchSpecTypes::RoundLandscape& Land)
{
    return MatchSpecIO::ReadRecord(Reader, Land);
}

HRESULT MatchSpec::WriteBinary(StreamWriter& Writer)
{
    HRESULT hr = MatchSpecIO::WriteU32(Writer, HeaderWord);
    if (XSUCCEEDED(hr)) hr = MatchSpecIO::WriteU32(Writer, g_State);
    // The body follows the two header words, so the full form is the body form with those words in
    // front.
    if (XSUCCEEDED(hr)) hr = WriteBody(Writer);
    return hr;
}

HRESULT MatchSpec::WriteBody(StreamWriter& Writer)
{
    HRESULT hr = WriteMatchFields(Writer, g_Ms.m_Match);
    if (XSUCCEEDED(hr)) hr = WriteRoundLandscape(Writer, g_Ms.m_Round);
    if (XSUCCEEDED(hr)) hr = MatchSpecIO::WriteU32(Writer, g_Ms.CurrentRound);
    return hr;
}

HRESULT MatchSpec::WriteMatchFields(StreamWriter& Writer, const MatchSpecTypes::MatchRecord& Match)
{
    return MatchSpecIO::WriteRecord(Writer, Match);
}

HRESULT MatchSpec::WriteRoundLandscape(StreamWriter& Writer, const MatchSpecTypes::RoundLandscape& Land)
{
    return MatchSpecIO::WriteRecord(Writer, Land);
}

// Exchanges all three parts of the live specification with the image. Other ends up with the
// former live values, so a second swap with the same image restores them.
void MatchSpec::Swap(MatchSpecImage& Other)
{
    std::swap(HeaderWord, Other.HeaderWord);
    std::swap(g_State, Other.State);
    MatchSpecTypes::SwapMatchSpecValues(g_Ms, Other.Ms);
}

HRESULT MatchSpec::Validate()
{
    const char* pszBrokenRule = FirstBrokenMatchSpecRule(g_Ms, g_State);
    if (!pszBrokenRule) return S_OK;
    // Passes on the text of the broken rule, so the report names the condition that failed and not
    // just this function. Callers must still act on the returned E_FAIL.
    QelAssertFailed(__FILE__, __LINE__, pszBrokenRule);
    return E_FAIL;
}

// ---- Match-level lists ----------------------------------------------------------------------

void MatchSpec::SetStringListEntry(uint32_t Index, const char* Value)
{
    if (XString* pEntry = g_Ms.m_Match.StringList.GetWritable(Index)) *pEntry = Value;
}

// ---- Teams and their creatures --------------------------------------------------------------

void MatchSpec::SetName(uint32_t TeamIndex, const char* Value)
{
    if (auto* pTeam = WritableTeam(TeamIndex)) {
        pTeam->Name = Value;
        // With HasName set, GetTeamDisplayName treats the name as a key and looks it up in the
        // text library. Without it the name is shown as it stands.
        pTeam->HasName = true;
    }
}

XString MatchSpec::GetTeamDisplayName(uint32_t TeamIndex)
{
    const MatchSpecTypes::MatchTeam& team = TeamAt(TeamIndex);
    return team.HasName ? XString(Gui::TextLibImpl::Lookup(team.Name.CStr())) : team.Name;
}

void MatchSpec::SetNumGrubs(uint32_t TeamIndex, uint32_t Count)
{
    // The rounds' own creature lists are not resized. Going below the number a round fields breaks
    // a rule of Validate, so shrink the rounds as well.
    if (auto* pTeam = WritableTeam(TeamIndex)) pTeam->Grubs.SetCount(Count);
}

// Gives null when either the team or the creature does not exist, which lets the setters below
// ignore a bad index with one test.
MatchSpecTypes::MatchGrub* MatchSpec::WritableGrub(uint32_t TeamIndex, uint32_t UnitIndex)
{
    auto* pTeam = WritableTeam(TeamIndex);
    return pTeam ? pTeam->Grubs.GetWritable(UnitIndex) : nullptr;
}

void MatchSpec::SetGrubName(uint32_t TeamIndex, uint32_t UnitIndex, const char* Value)
{
    if (auto* pGrub = WritableGrub(TeamIndex, UnitIndex)) {
        pGrub->Name = Value;
        // Clears the flag that sends the name through the text library, so a name set here is
        // displayed literally, unlike a team name from SetName.
        pGrub->NameFlag = false;
    }
}

XString MatchSpec::GetGrubDisplayName(uint32_t TeamIndex, uint32_t UnitIndex)
{
    const MatchSpecTypes::MatchGrub& grub = GrubAt(TeamIndex, UnitIndex);
    return grub.NameFlag ? XString(Gui::TextLibImpl::Lookup(grub.Name.CStr())) : grub.Name;
}

uint32_t MatchSpec::GetNumGrubExtraStrings(uint32_t TeamIndex, uint32_t UnitIndex)
{
    return GrubAt(TeamIndex, UnitIndex).ExtraStrings.GetCount();
}

void MatchSpec::SetNumGrubExtraStrings(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Count)
{
    if (auto* pGrub = WritableGrub(TeamIndex, UnitIndex)) pGrub->ExtraStrings.SetCount(Count);
}

XString MatchSpec::GetGrubExtraString(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Index)
{
    return GrubAt(TeamIndex, UnitIndex).ExtraStrings.Get(Index);
}

void MatchSpec::SetGrubExtraString(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Index, const char* Value)
{
    auto* pGrub = WritableGrub(TeamIndex, UnitIndex);
    XString* pEntry = pGrub ? pGrub->ExtraStrings.GetWritable(Index) : nullptr;
    if (pEntry) *pEntry = Value;
}

void MatchSpec::SetGrubClass(uint32_t TeamIndex, uint32_t UnitIndex, const char* Value)
{
    if (auto* pGrub = WritableGrub(TeamIndex, UnitIndex)) pGrub->Class = Value;
}

void MatchSpec::GetTeamGrubClasses(TeamGrubClasses& List)
{
    // Only the first team is listed. Entries of List.Classes past NumGrubs keep their old
    // contents, so readers must go by the count.
    const MatchSpecTypes::MatchTeam& team = TeamAt(0);
    List.NumGrubs = team.Grubs.GetCount();
    uint32_t nGrub = 0;
    for (const MatchSpecTypes::MatchGrub& grub : team.Grubs) List.Classes[nGrub++] = grub.Class;
}

// ---- Colours --------------------------------------------------------------------------------

uint32_t MatchSpec::GetTeamColour(uint32_t TeamIndex)
{
    return TeamColours::GetColour(TeamAt(TeamIndex).ColourIndex);
}

uint32_t MatchSpec::GetTeamColourDark(uint32_t TeamIndex)
{
    return TeamColours::GetDarkColour(TeamAt(TeamIndex).ColourIndex);
}

uint32_t MatchSpec::GetTeamColourLight(uint32_t TeamIndex)
{
    return TeamColours::GetLightColour(TeamAt(TeamIndex).ColourIndex);
}

uint32_t MatchSpec::GetTeamNumber(uint32_t TeamIndex)
{
    // The number follows from the team's colour, not from its place in the team list.
    return TeamColours::GetTeamNumber(TeamAt(TeamIndex).ColourIndex);
}

// Returns the lowest team index with the colour, or 0xFFFFFFFF when no team has it. Test for that
// value before using the result as an index.
uint32_t MatchSpec::FindTeamByColour(uint32_t ColourIndex)
{
    for (uint32_t nTeam = 0; nTeam < GetNumTeams(); ++nTeam) {
        if (TeamAt(nTeam).ColourIndex == ColourIndex) return nTeam;
    }
    return 0xFFFFFFFF;
}

bool MatchSpec::IsColourInUse(uint32_t ColourIndex)
{
    return FindTeamByColour(ColourIndex) != 0xFFFFFFFF;
}

// ---- Alliances ------------------------------------------------------------------------------

void MatchSpec::SetAllianceName(uint32_t AllianceIndex, const char* Value)
{
    if (auto* pAlliance = g_Ms.m_Match.Alliances.GetWritable(AllianceIndex))
        pAlliance->Name = Value;
}

void MatchSpec::SetNumAllianceTeams(uint32_t AllianceIndex, uint32_t Count)
{
    if (auto* pAlliance = g_Ms.m_Match.Alliances.GetWritable(AllianceIndex))
        pAlliance->Teams.SetCount(Count);
}

void MatchSpec::SetAllianceTeam(uint32_t AllianceIndex, uint32_t Slot, uint32_t TeamIndex)
{
    if (auto* pAlliance = g_Ms.m_Match.Alliances.GetWritable(AllianceIndex))
        pAlliance->Teams.Set(Slot, TeamIndex);
}

// Searches the alliances' team lists, since a team does not store its alliance here. The team must
// be in one: otherwise the assertion fires and the result is 0xFFFFFFFF.
uint32_t MatchSpec::GetAllianceOfTeam(uint32_t TeamIndex)
{
    for (uint32_t nAlliance = 0; nAlliance < GetNumAlliances(); ++nAlliance) {
        for (uint32_t nSlot = 0; nSlot < GetNumAllianceTeams(nAlliance); ++nSlot) {
            if (GetAllianceTeam(nAlliance, nSlot) == TeamIndex) return nAlliance;
        }
    }
    QELASSERT(false);
    return 0xFFFFFFFF;
}

bool MatchSpec::AreTeamsAllied(uint32_t TeamIndexA, uint32_t TeamIndexB)
{
    // Turns away indices such as the 0xFFFFFFFF of FindTeamByColour before the lookup, which would
    // assert on them.
    if (TeamIndexA >= kMaxTeamsPerRound || TeamIndexB >= kMaxTeamsPerRound) return false;
    return GetAllianceOfTeam(TeamIndexA) == GetAllianceOfTeam(TeamIndexB);
}

bool MatchSpec::AllianceHasHuman(uint32_t AllianceIndex)
{
    return AllianceHasTeamOfKind(AllianceIndex, false);
}

// Means that no team is played by the computer. An alliance without teams therefore answers true
// here but false in AllianceHasHuman.
bool MatchSpec::IsAllianceAllHuman(uint32_t AllianceIndex)
{
    return !AllianceHasTeamOfKind(AllianceIndex, true);
}

bool MatchSpec::AllianceHasAI(uint32_t AllianceIndex)
{
    return AllianceHasTeamOfKind(AllianceIndex, true);
}

// The mirror case: no team is played by a person, which is also true of an alliance without teams.
bool MatchSpec::IsAllianceAllAI(uint32_t AllianceIndex)
{
    return !AllianceHasTeamOfKind(AllianceIndex, false);
}

// ---- Rounds ---------------------------------------------------------------------------------

void MatchSpec::SetNumRounds(uint32_t Count)
{
    MatchSpecTypes::MatchRecord& match = g_Ms.m_Match;
    match.Rounds.SetCount(Count);
    // The rounds are sized from the teams present now, so the match's teams must be set up first.
    // Adding a team later leaves the rounds one short, and Validate refuses them.
    const uint32_t nTeams = match.Teams.GetCount();
    const XString* pNames = EquipTableNames();
    for (MatchSpecTypes::RoundSpec& round : match.Rounds) {
        round.Teams.SetCount(nTeams);
        round.RetreatTimes.SetCount(kEquip_Max);
        for (MatchSpecTypes::RoundTeam& team : round.Teams) {
            team.Equipment.SetCount(kEquip_Max);
            uint32_t nKind = 0;
            // Equipment is found by name, so SetEquipment has nothing to write to until the names
            // are in. They are written again for rounds that existed before the call too.
            for (MatchSpecTypes::EquipEntry& entry : team.Equipment) entry.Name = pNames[nKind++];
        }
    }
}

void MatchSpec::ClearRoundStringList(uint32_t RoundIndex)
{
    if (auto* pRound = WritableRound(RoundIndex)) pRound->RoundStringList.SetCount(0);
}

XString MatchSpec::GetRoundStringListEntry(uint32_t RoundIndex, uint32_t Index)
{
    return RoundAt(RoundIndex).RoundStringList.Get(Index);
}

void MatchSpec::SetRoundStringListEntry(uint32_t RoundIndex, uint32_t Index, const char* Value)
{
    // Both the round and the list slot must exist already; otherwise the text is dropped without a
    // report.
    auto* pRound = WritableRound(RoundIndex);
    XString* pEntry = pRound ? pRound->RoundStringList.GetWritable(Index) : nullptr;
    if (pEntry) *pEntry = Value;
}

void MatchSpec::ClearRoundStringList2(uint32_t RoundIndex)
{
    if (auto* pRound = WritableRound(RoundIndex)) pRound->RoundStringList2.SetCount(0);
}

XString MatchSpec::GetRoundStringList2Entry(uint32_t RoundIndex, uint32_t Index)
{
    return RoundAt(RoundIndex).RoundStringList2.Get(Index);
}

void MatchSpec::SetRoundStringList2Entry(uint32_t RoundIndex, uint32_t Index, const char* Value)
{
    auto* pRound = WritableRound(RoundIndex);
    XString* pEntry = pRound ? pRound->RoundStringList2.GetWritable(Index) : nullptr;
    if (pEntry) *pEntry = Value;
}

void MatchSpec::SetRetreatTime(uint32_t RoundIndex, uint32_t EquipKind, uint8_t Value)
{
    // Indexed directly by kind, unlike the equipment entries, which are searched by name.
    if (auto* pRound = WritableRound(RoundIndex)) pRound->RetreatTimes.Set(EquipKind, Value);
}

void MatchSpec::SetNumRopeSwings(uint32_t RoundIndex, uint8_t NumRopeSwings)
{
    QELASSERT((NumRopeSwings > 0)
              && "Number of rope swings is decremented each usage so must be greater then 0 to start");
    if (auto* pRound = WritableRound(RoundIndex)) pRound->NumRopeSwings = NumRopeSwings;
}

void MatchSpec::SetNumTeleSwings(uint32_t RoundIndex, uint8_t NumSwings)
{
    QELASSERT((NumSwings > 0)
              && "Number of tele swings is decremented each usage so must be greater then 0 to start");
    if (auto* pRound = WritableRound(RoundIndex)) pRound->NumTeleSwings = NumSwings;
}

void MatchSpec::SetTimeOfDay(uint32_t RoundIndex, float fTime)
{
    // The time is a fraction with both ends allowed, so 0 and 1 are valid.
    QELASSERT(fTime>=0.0f && fTime<=1.0f);
    if (auto* pRound = WritableRound(RoundIndex)) pRound->TimeOfDay = fTime;
}

void MatchSpec::SetDayNightDuration(uint32_t RoundIndex, float fDuration)
{
    QELASSERT(fDuration>=0.0f);
    if (auto* pRound = WritableRound(RoundIndex)) pRound->DayNightDuration = fDuration;
}

// ---- Round teams and their creatures --------------------------------------------------------

MatchSpecTypes::RoundTeam* MatchSpec::WritableRoundTeam(uint32_t RoundIndex, uint32_t TeamIndex)
{
    auto* pRound = WritableRound(RoundIndex);
    // Goes through the round first, so a missing round and a missing team both give null.
    return pRound ? pRound->Teams.GetWritable(TeamIndex) : nullptr;
}

MatchSpecTypes::RoundGrub* MatchSpec::WritableRoundGrub(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
{
    auto* pTeam = WritableRoundTeam(RoundIndex, TeamIndex);
    return pTeam ? pTeam->Grubs.GetWritable(UnitIndex) : nullptr;
}

void MatchSpec::SetNumRoundTeamGrubs(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t NumGrubs)
{
    // The same limit Validate checks, caught where the count is set. The team's own creatures must
    // therefore be counted before those of its rounds.
    if (!(NumGrubs <= TeamAt(TeamIndex).Grubs.GetCount()))
        QelAssertFailed(__FILE__, __LINE__, "NumGrubs <= g_Ms.m_Match.Teams[TeamIndex].Grubs.GetCount()");
    if (auto* pTeam = WritableRoundTeam(RoundIndex, TeamIndex)) pTeam->Grubs.SetCount(NumGrubs);
}

// Sums the health the specification gives the creatures fielded in this round. A team that fields
// none gives 0.
uint32_t MatchSpec::GetTotalGrubHealth(uint32_t RoundIndex, uint32_t TeamIndex)
{
    const MatchSpecTypes::RoundTeam& team = RoundTeamAt(RoundIndex, TeamIndex);
    uint32_t nTotal = 0;
    for (uint32_t nUnit = 0; nUnit < team.Grubs.GetCount(); ++nUnit) nTotal += team.Grubs.Get(nUnit).Health;
    return nTotal;
}

const XVector2f& MatchSpec::GetGrubPosition(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
{
    const MatchSpecTypes::RoundGrub& grub = RoundGrubAt(RoundIndex, TeamIndex, UnitIndex);
    // HasPosition, not the value, tells whether a position was set: a cleared position is a zero
    // vector, which could also be a real place. Callers must know that one was set.
    if (!grub.HasPosition)
        QelAssertFailed(__FILE__, __LINE__,
                        "g_Ms.m_Match.Rounds[RoundIndex].Teams[TeamIndex].Grubs[UnitIndex].HasPosition.Get()");
    return grub.Position;
}

void MatchSpec::SetGrubPosition(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex, const XVector2f& Position)
{
    if (auto* pGrub = WritableRoundGrub(RoundIndex, TeamIndex, UnitIndex)) {
        // Flag and position change together; GetGrubPosition depends on the flag.
        pGrub->HasPosition = true;
        pGrub->Position = Position;
    }
}

void MatchSpec::ClearGrubPosition(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
{
    if (auto* pGrub = WritableRoundGrub(RoundIndex, TeamIndex, UnitIndex)) {
        pGrub->HasPosition = false;
        pGrub->Position = XVector2f{};
    }
}

// ---- Equipment ------------------------------------------------------------------------------

uint8_t MatchSpec::GetEquipAmmo(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t EquipKind)
{
    const MatchSpecTypes::RoundTeam& team = RoundTeamAt(RoundIndex, TeamIndex);
    const int32_t nEntry = FindEquipEntryIndex(team, EquipKind);
    // A kind without an entry reads as 0, which callers cannot tell from an entry whose ammunition
    // is 0.
    return nEntry < 0 ? 0 : team.Equipment.Get(static_cast<uint32_t>(nEntry)).Ammo;
}

uint8_t MatchSpec::GetEquipDelay(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t EquipKind)
{
    const MatchSpecTypes::RoundTeam& team = RoundTeamAt(RoundIndex, TeamIndex);
    const int32_t nEntry = FindEquipEntryIndex(team, EquipKind);
    return nEntry < 0 ? 0 : team.Equipment.Get(static_cast<uint32_t>(nEntry)).Delay;
}

uint8_t MatchSpec::GetEquipFlagA(uint32_t RoundIndex, uint32_t EquipKind)
{
    // The flags are stored with each team, but only team 0's copy is read. A change made with
    // SetEquipment for another team alone does not show here.
    const MatchSpecTypes::RoundTeam& team = RoundTeamAt(RoundIndex, 0);
    const int32_t nEntry = FindEquipEntryIndex(team, EquipKind);
    return nEntry < 0 ? 0 : team.Equipment.Get(static_cast<uint32_t>(nEntry)).EquipFlagA;
}

uint8_t MatchSpec::GetEquipFlagB(uint32_t RoundIndex, uint32_t EquipKind)
{
    const MatchSpecTypes::RoundTeam& team = RoundTeamAt(RoundIndex, 0);
    const int32_t nEntry = FindEquipEntryIndex(team, EquipKind);
    return nEntry < 0 ? 0 : team.Equipment.Get(static_cast<uint32_t>(nEntry)).EquipFlagB;
}

void MatchSpec::SetEquipment(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t EquipKind, uint8_t Ammo,
                             uint8_t Delay, uint8_t FlagA, uint8_t FlagB)
{
    auto* pTeam = WritableRoundTeam(RoundIndex, TeamIndex);
    if (!pTeam) return;
    // Only an entry already in the list is overwritten. A kind that is not found is ignored, never
    // added, so the list keeps the length Validate asks for.
    const int32_t nEntry = FindEquipEntryIndex(*pTeam, EquipKind);
    if (nEntry < 0) return;
    // Needs no null test, because the index was just found by walking this same list.
    MatchSpecTypes::EquipEntry& entry = *pTeam->Equipment.GetWritable(static_cast<uint32_t>(nEntry));
    entry.Ammo = Ammo;
    entry.Delay = Delay;
    entry.EquipFlagA = FlagA;
    entry.EquipFlagB = FlagB;
}

// ---- The landscape of the round being played ------------------------------------------------

void MatchSpec::SetNumMagnets(uint32_t Count)
{
    // Positions and polarities share an index and are resized together, as Validate requires equal
    // counts.
    g_Ms.m_Round.MagnetPositions.SetCount(Count);
    g_Ms.m_Round.MagnetPolarities.SetCount(Count);
}

void MatchSpec::SetNumSentryGuns(uint32_t Count)
{
    // All three lists must keep one length, so a sentry gun count is changed here and not on a
    // single list.
    g_Ms.m_Round.SentryGunPositions.SetCount(Count);
    g_Ms.m_Round.SentryGunFacings.SetCount(Count);
    g_Ms.m_Round.SentryGunAlliances.SetCount(Count);
}

void MatchSpec::SetNumPlacedGrubs(uint32_t TeamIndex, uint32_t Count)
{
    if (auto* pTeam = g_Ms.m_Round.Teams.GetWritable(TeamIndex)) pTeam->Grubs.SetCount(Count);
}

// Reaches the creatures in the landscape of the round being played, which are separate from those
// WritableRoundGrub finds in the match's list of rounds.
MatchSpecTypes::PlacedGrub* MatchSpec::WritablePlacedGrub(uint32_t TeamIndex, uint32_t UnitIndex)
{
    MatchSpecTypes::PlacedTeam* pTeam = g_Ms.m_Round.Teams.GetWritable(TeamIndex);
    return pTeam ? pTeam->Grubs.GetWritable(UnitIndex) : nullptr;
}

const XVector2f& MatchSpec::GetPlacedGrubPosition(uint32_t TeamIndex, uint32_t UnitIndex)
{
    const MatchSpecTypes::PlacedGrub& grub = PlacedGrubAt(TeamIndex, UnitIndex);
    // The flag must be set, as in GetGrubPosition; choosing a non-zero placement mode clears it.
    if (!grub.HasPosition)
        QelAssertFailed(__FILE__, __LINE__, "g_Ms.m_Round.Teams[TeamIndex].Grubs[UnitIndex].HasPosition.Get()");
    return grub.Position;
}

void MatchSpec::SetPlacedGrubPosition(uint32_t TeamIndex, uint32_t UnitIndex, const XVector2f& Position)
{
    // The placement mode is not changed here, so a creature may have both a mode and a position.
    if (auto* pGrub = WritablePlacedGrub(TeamIndex, UnitIndex)) {
        pGrub->HasPosition = true;
        pGrub->Position = Position;
    }
}

void MatchSpec::SetGrubPlacementMode(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Value)
{
    auto* pGrub = WritablePlacedGrub(TeamIndex, UnitIndex);
    if (!pGrub) return;
    // A non-zero mode discards the stored position, while 0 keeps it. To have both, set the mode
    // first and then the position: the other way round, the position is lost.
    if (Value != 0) {
        pGrub->HasPosition = false;
        pGrub->Position = XVector2f{};
    }
    pGrub->PlacementMode = Value;
}
