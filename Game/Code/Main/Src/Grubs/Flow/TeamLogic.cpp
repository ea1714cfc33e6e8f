/*
 * Keeps the round's rosters, equipment and turn rotation in the m_live block, sized from the match
 * specification. Start lays out the alliance order, the teams, their creatures and, in an online
 * crew game, the equipment each crew shares. During play AdvanceToNextGrub picks the next creature
 * and writes it to the turn stats; BeginTeamTurn then reads the team back from there, so it has to
 * run second. Ammo, delays and coins go through one lookup that chooses the team's own store or
 * its crew's, and changes for the team on turn are copied to the equipment panel model when one is
 * attached.
 */
#include "Grubs/Flow/TeamLogic.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <utility>

GRUBS_IMPLEMENT_TASK_CLASS(TeamLogic, BaseEntity, XEntityClass, &CLSID_TeamLogic);

namespace {

// Value-initialising zeroes the whole entry, so the fields whose empty state is not zero are set
// afterwards. Ids of -1 mark unused creature slots, and a crew index of ~0u means that no crew
// slot has been assigned.
void ClearGrubTeam(GrubTeam& team)
{
    team = GrubTeam{};
    team.m_Ids.Fill(-1);
    team.m_Reserved = -1;
    team.uCrewIndex = ~0u;
    team.EquipPanelType = 2;
}

// Joins the two stored words, low word first: words {2, 1} give 0x100000002. Each word is widened
// before the shift, since shifting a 32-bit value by 32 is undefined. A code of 0 marks a free
// crew slot.
uint64_t TeamLogicCrewCode(const CrewSlot& crew)
{
    return uint64_t{crew.m_CrewCode[0]} | (uint64_t{crew.m_CrewCode[1]} << 32);
}

void TeamLogicSetCrewCode(CrewSlot& crew, uint64_t uCode)
{
    crew.m_CrewCode[0] = static_cast<uint32_t>(uCode);
    crew.m_CrewCode[1] = static_cast<uint32_t>(uCode >> 32);
}

// The gamer of the local user who plays the team (a team's index is its players' input id).
QelPlatform::Gamer TeamLogicRivalOf(int32_t nTeam)
{
    // A negative team, as TeamLogicTurnTeam answers without turn stats, gives an empty gamer
    // instead of being cast to a huge input id.
    return nTeam >= 0 ? UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam)) : QelPlatform::Gamer();
}

uint32_t TeamLogicRoundIndex()
{
    return static_cast<uint32_t>(MatchSpec::GetCurrentRoundIndex());
}

// The stored delay of a scheme delay: one more, so that an equipment with delay n first becomes
// usable on the team's (n + 1)-th turn. 255 never counts down, and nothing else becomes it.
uint8_t TeamDelayOf(uint8_t uSchemeDelay)
{
    if (uSchemeDelay == kDelayNever) return kDelayNever;
    // Scheme delay 0 is stored as 1, which BeginTeamTurn counts down to 0 at the team's first
    // turn; 2 is stored as 3 and reaches 0 on the third. The cap matters for 254: the sum 255
    // would read as never, so it stays 254.
    return static_cast<uint8_t>(std::min<uint32_t>(uSchemeDelay + 1u, kDelayNever - 1));
}

// The team on turn according to the turn stats, or -1 while there are none. Callers that compare a
// team with this must rule out -1 themselves, as FindPanelEntry does.
int32_t TeamLogicTurnTeam()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn ? static_cast<int32_t>(pTurn->GetCurrentTeam()) : -1;
}

}  // namespace

TeamLogic::TeamLogic()
{
    ClearTeamsAndCrews();
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

TeamLogic::~TeamLogic()
{
    // Only the registered instance clears the pointer, so destroying an older object does not
    // unhook a newer one that has taken its place.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t TeamLogic::LogicalUpdate(uint32_t)
{
    return 33;
}

uint32_t TeamLogic::NumTeams()
{
    // Clamped to the size of the live tables, because the result bounds the loops that index
    // m_GrubTeams.
    return std::min(MatchSpec::GetNumTeams(), TeamLogicLive::kTeams);
}

uint32_t TeamLogic::NumAlliances()
{
    return std::min(MatchSpec::GetNumAlliances(), TeamLogicLive::kTeams);
}

uint32_t TeamLogic::CountOf(int32_t nTeam) const
{
    return std::min(Team(nTeam).m_Count, GrubTeam::kGrubs);
}

// ---- Round start ----------------------------------------------------------------------------------

void TeamLogic::ClearTeamsAndCrews()
{
    for (uint32_t c = 0; c < kMaxCrewsPerRound; ++c) m_live.m_Crews[c] = CrewSlot{};
    for (uint32_t t = 0; t < TeamLogicLive::kTeams; ++t) ClearGrubTeam(m_live.m_GrubTeams[t]);
}

// Prepares a round in an order that matters: the clear must come before the crews are assigned,
// since it resets every crew index, and the crew equipment comes last because it looks teams up by
// that index. SetUpTeam leaves the crew index alone, so it can run in between.
void TeamLogic::Start()
{
    const uint32_t nAlliances = NumAlliances();
    for (uint32_t j = 0; j < nAlliances; ++j) m_live.m_AllianceOrder[j] = j;

    if (!MatchSpec::GetMissionName().IsEmpty() || !MatchSpec::GetCampaignName().IsEmpty()) {
        // The first turn goes to the alliance after this one: the first in the order.
        m_live.m_CurrentAlliance = MatchSpec::GetNumTeams() - 1;
    } else {
        TaskManager* pTasks = TaskManager::GetInstance();
        QELASSERT(pTasks != 0);
        // Shuffles by up to eight random swaps. Both draws are made on each pass even when they
        // turn out equal, so the number of random values taken does not depend on their results.
        for (uint32_t uAttempt = 0; uAttempt < 8 && pTasks; ++uAttempt) {
            const uint32_t i = pTasks->LogicalRandomBelow(nAlliances);
            const uint32_t j = pTasks->LogicalRandomBelow(nAlliances);
            if (i != j) std::swap(m_live.m_AllianceOrder[i], m_live.m_AllianceOrder[j]);
        }
        // FindNextGrub starts with the entry after the current alliance, so the alliance placed
        // first here is tried last in the opening search. With the order {1, 0}, alliance 0 is
        // tried first.
        m_live.m_CurrentAlliance = m_live.m_AllianceOrder[0];
    }
    // Each cursor names the slot used last, so starting on the last slot makes the first step wrap
    // to slot 0. An alliance without teams gets a wrapped value here, which FindNextGrub never
    // uses because it skips empty alliances.
    for (uint32_t j = 0; j < nAlliances; ++j) m_live.m_AllianceTeamCursor[j] = MatchSpec::GetNumAllianceTeams(j) - 1;

    ClearTeamsAndCrews();
    const bool bCrewGame = IsCrewGame();
    if (bCrewGame) SetUpCrews();
    uint32_t uNextGrubId = 0;
    for (uint32_t t = 0; t < NumTeams(); ++t) SetUpTeam(t, uNextGrubId);
    if (bCrewGame) SetUpCrewEquipment();
}

// Gives each team the crew slot of its gamer's crew, so that teams of one crew end up with the
// same index and thus share equipment and coins.
void TeamLogic::SetUpCrews()
{
    for (uint32_t t = 0; t < NumTeams(); ++t) {
        GrubTeam& team = m_live.m_GrubTeams[t];
        const QelPlatform::Gamer pRival = TeamLogicRivalOf(static_cast<int32_t>(t));
        const uint64_t uCode = pRival ? pRival.GetCrewId() : 0;
        if (uCode == 0) {
            team.uCrewIndex = 0;
            continue;
        }
        for (uint32_t c = 0; c < kMaxCrewsPerRound; ++c) {
            CrewSlot& crew = m_live.m_Crews[c];
            // Passes over slots held by another crew and stops at the first that is free or
            // already carries this code. Teams with crew codes A, B, A get slots 0, 1, 0. If every
            // slot belongs to other crews, the index stays ~0u, which FindEquipStore handles.
            if (TeamLogicCrewCode(crew) != 0 && TeamLogicCrewCode(crew) != uCode) continue;
            TeamLogicSetCrewCode(crew, uCode);
            team.uCrewIndex = c;
            break;
        }
    }
}

// Numbers the team's creatures from the running id, which carries on from team to team: two teams
// of four get ids 0 to 3 and 4 to 7. The id doubles as the index into m_GrubTeam, so ids must stay
// dense and below kMaxGrubsPerRound.
void TeamLogic::SetUpTeam(uint32_t uTeam, uint32_t& uNextGrubId)
{
    const uint32_t uRound = TeamLogicRoundIndex();
    const uint32_t nGrubs = std::min(MatchSpec::GetNumTeamGrubs(uTeam), GrubTeam::kGrubs);
    GrubTeam& team = m_live.m_GrubTeams[uTeam];

    // Creature ids index 16-entry tables: a round that brings more creatures (a stored level, a
    // peer) keeps the first 16.
    uint32_t nNumbered = 0;
    for (; nNumbered < nGrubs; ++nNumbered) {
        if (uNextGrubId >= kMaxGrubsPerRound) {
            QelAssertFailed(__FILE__, __LINE__, "uGrubId < kMaxGrubsPerRound");
            break;
        }
        m_live.m_GrubTeam[uNextGrubId] = uTeam;
        team.m_Ids[nNumbered] = static_cast<int32_t>(uNextGrubId);
        team.m_Alive[nNumbered] = 1;
        // The turn flag is separate from being alive: a creature without it stays in the roster
        // and keeps its team in play, but the rotation passes it by.
        team.m_HasTurn[nNumbered] = MatchSpec::GetGrubFlag1(uRound, uTeam, nNumbered) ? 1 : 0;
        team.m_KnockedOut[nNumbered] = 0;
        ++uNextGrubId;
    }
    // Counts the creatures that really got an id, not the number asked for, so loops up to m_Count
    // never meet a slot still holding -1.
    team.m_Count = nNumbered;
    team.m_Reserved = 16;
    team.m_Surrendered = 0;
    team.m_Coins = 0;
    team.EquipPanelType = 1;
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        team.m_Ammo[e] = MatchSpec::GetEquipAmmo(uRound, uTeam, e);
        team.m_Delay[e] = TeamDelayOf(MatchSpec::GetEquipDelay(uRound, uTeam, e));
    }
    // The last creature counts as the one that moved last, so the first search wraps to index 0.
    // For an empty team the value wraps, but FindNextGrub skips such a team before using it.
    m_live.m_TeamGrubCursor[uTeam] = nNumbered - 1;
}

// Fills each occupied crew slot from the scheme of the lowest-numbered team that points at it; the
// schemes of the crew's other teams are not read. Needs the indices that SetUpCrews assigned.
void TeamLogic::SetUpCrewEquipment()
{
    const uint32_t uRound = TeamLogicRoundIndex();
    for (uint32_t c = 0; c < kMaxCrewsPerRound; ++c) {
        CrewSlot& crew = m_live.m_Crews[c];
        if (TeamLogicCrewCode(crew) == 0) continue;
        uint32_t uTeamIndex = 0;
        for (; uTeamIndex < NumTeams(); ++uTeamIndex) {
            const uint32_t uCrewIndex = m_live.m_GrubTeams[uTeamIndex].uCrewIndex;
            if (uCrewIndex == ~0u)
                QelAssertFailed(__FILE__, __LINE__, "m_Ld.GrubTeams.Get(uTeamIndex).uCrewIndex != ~0u");
            if (uCrewIndex == c) break;
        }
        if (uTeamIndex == NumTeams()) {
            QelAssertFailed(__FILE__, __LINE__, "uTeamIndex < MatchSpec::GetNumTeams()");
            continue;
        }
        // The crew keeps the scheme's delays as they stand.
        for (uint32_t e = 0; e < kEquip_Max; ++e) {
            crew.m_Ammo[e] = MatchSpec::GetEquipAmmo(uRound, uTeamIndex, e);
            // Without the extra one of TeamDelayOf, a delay of 2 reaches 0 on the crew's second
            // turn, where a single team's would take three. Every team of the crew counts the same
            // value down on its own turn.
            crew.m_Delay[e] = MatchSpec::GetEquipDelay(uRound, uTeamIndex, e);
        }
    }
}

// ---- Creatures and teams ------------------------------------------------------------------------

int32_t TeamLogic::GetGrubId(int32_t nTeam, int32_t nIndex) const
{
    // Passes the -1 of a failed search straight through, so results of FindGrubTeam and
    // FindGrubIndex can be handed in unchecked.
    if (nTeam == -1 || nIndex == -1) return -1;
    return Team(nTeam).m_Ids[nIndex];
}

// Scans only the counted slots, so the -1 that fills unused ones is not taken for a match. The
// answer is the position within the team; FindGrubTeam gives the team that goes with it.
int32_t TeamLogic::FindGrubIndex(int32_t nGrubId) const
{
    for (uint32_t t = 0; t < NumTeams(); ++t) {
        for (uint32_t i = 0; i < CountOf(static_cast<int32_t>(t)); ++i)
            if (m_live.m_GrubTeams[t].m_Ids[i] == nGrubId) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TeamLogic::FindGrubTeam(int32_t nGrubId) const
{
    for (uint32_t t = 0; t < NumTeams(); ++t) {
        for (uint32_t i = 0; i < CountOf(static_cast<int32_t>(t)); ++i)
            if (m_live.m_GrubTeams[t].m_Ids[i] == nGrubId) return static_cast<int32_t>(t);
    }
    return -1;
}

bool TeamLogic::IsGrubAlive(int32_t nTeam, int32_t nIndex) const
{
    return Team(nTeam).m_Alive[nIndex] != 0;
}

void TeamLogic::SetGrubAlive(int32_t nTeam, int32_t nIndex, bool bAlive)
{
    Team(nTeam).m_Alive[nIndex] = bAlive ? 1 : 0;
}

bool TeamLogic::GetGrubHasTurn(int32_t nTeam, int32_t nIndex) const
{
    return Team(nTeam).m_HasTurn[nIndex] != 0;
}

void TeamLogic::SetGrubHasTurn(int32_t nTeam, int32_t nIndex, bool bHasTurn)
{
    Team(nTeam).m_HasTurn[nIndex] = bHasTurn ? 1 : 0;
}

bool TeamLogic::IsGrubKnockedOut(int32_t nTeam, int32_t nIndex) const
{
    return Team(nTeam).m_KnockedOut[nIndex] != 0;
}

void TeamLogic::SetGrubKnockedOut(int32_t nTeam, int32_t nIndex, bool bKnockedOut)
{
    Team(nTeam).m_KnockedOut[nIndex] = bKnockedOut ? 1 : 0;
}

// Answers 1 or 0 rather than a bool so that CountTurnGrubs can add the results up. Being knocked
// out plays no part in it.
uint32_t TeamLogic::CanGrubTakeTurn(int32_t nTeam, int32_t nIndex) const
{
    const GrubTeam& team = Team(nTeam);
    return team.m_Alive[nIndex] != 0 && team.m_HasTurn[nIndex] != 0 ? 1 : 0;
}

uint32_t TeamLogic::CountLiveGrubs(int32_t nTeam) const
{
    uint32_t nLive = 0;
    for (uint32_t i = 0; i < CountOf(nTeam); ++i) nLive += Team(nTeam).m_Alive[i] != 0 ? 1 : 0;
    return nLive;
}

uint32_t TeamLogic::CountDeadGrubs(int32_t nTeam) const
{
    return CountOf(nTeam) - CountLiveGrubs(nTeam);
}

uint32_t TeamLogic::CountTurnGrubs(int32_t nTeam) const
{
    uint32_t nTurn = 0;
    for (uint32_t i = 0; i < CountOf(nTeam); ++i) nTurn += CanGrubTakeTurn(nTeam, static_cast<int32_t>(i));
    return nTurn;
}

uint32_t TeamLogic::CountGrubsWithoutTurn(int32_t nTeam) const
{
    return CountOf(nTeam) - CountTurnGrubs(nTeam);
}

// Sets only the flag and leaves the creatures alive, so a surrendered team is out of play for
// IsTeamInPlay while CountLiveGrubs still counts its living creatures.
void TeamLogic::SurrenderTeam(int32_t nTeam)
{
    Team(nTeam).m_Surrendered = 1;
}

bool TeamLogic::HasTeamSurrendered(int32_t nTeam) const
{
    return Team(nTeam).m_Surrendered != 0;
}

uint32_t TeamLogic::IsTeamInPlay(int32_t nTeam) const
{
    return !HasTeamSurrendered(nTeam) && CountLiveGrubs(nTeam) > 0 ? 1 : 0;
}

// Stricter than IsTeamInPlay: a team whose living creatures all lack the turn flag is still in
// play, yet cannot take a turn.
uint32_t TeamLogic::CanTeamTakeTurn(int32_t nTeam) const
{
    return IsTeamInPlay(nTeam) && CountTurnGrubs(nTeam) > 0 ? 1 : 0;
}

void TeamLogic::SetEquipPanelType(int32_t nTeam, int32_t nType)
{
    Team(nTeam).EquipPanelType = nType;
}

int32_t TeamLogic::GetEquipPanelType(int32_t nTeam) const
{
    // A chosen type of 0 or more overrides the one in the live block. The choice lies outside
    // m_live, so ClearTeamsAndCrews does not touch it; choosing a negative type brings the live
    // value back.
    if (nTeam >= 0 && static_cast<uint32_t>(nTeam) < TeamLogicLive::kTeams && m_ChosenPanelType[nTeam] >= 0)
        return m_ChosenPanelType[nTeam];
    return Team(nTeam).EquipPanelType;
}

void TeamLogic::SetChosenEquipPanelType(int32_t nTeam, int32_t nType)
{
    if (nTeam < 0 || static_cast<uint32_t>(nTeam) >= NumTeams()) {
        QelAssertFailed(__FILE__, __LINE__, "nTeam < NumTeams()");
        return;
    }
    m_ChosenPanelType[nTeam] = nType;
}

// Looks at living creatures only, not at surrender: a team that gave up with two creatures alive
// counts here, though IsTeamInPlay answers 0 for it.
uint32_t TeamLogic::CountLiveTeams() const
{
    uint32_t nLive = 0;
    for (uint32_t t = 0; t < NumTeams(); ++t) nLive += CountLiveGrubs(static_cast<int32_t>(t)) > 0 ? 1 : 0;
    return nLive;
}

uint32_t TeamLogic::CountDeadTeams() const
{
    return NumTeams() - CountLiveTeams();
}

uint32_t TeamLogic::CountTeamsWithTurnGrubs() const
{
    uint32_t nTeams = 0;
    for (uint32_t t = 0; t < NumTeams(); ++t) nTeams += CountTurnGrubs(static_cast<int32_t>(t)) > 0 ? 1 : 0;
    return nTeams;
}

uint32_t TeamLogic::CountTeamsWithoutTurnGrubs() const
{
    return NumTeams() - CountTeamsWithTurnGrubs();
}

bool TeamLogic::IsAllianceInPlay(uint32_t uAlliance) const
{
    for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(uAlliance); ++uSlot) {
        if (IsTeamInPlay(static_cast<int32_t>(MatchSpec::GetAllianceTeam(uAlliance, uSlot)))) return true;
    }
    return false;
}

bool TeamLogic::CanAllianceTakeTurn(uint32_t uAlliance) const
{
    for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(uAlliance); ++uSlot) {
        if (CanTeamTakeTurn(static_cast<int32_t>(MatchSpec::GetAllianceTeam(uAlliance, uSlot)))) return true;
    }
    return false;
}

uint32_t TeamLogic::CountAlliancesInPlay() const
{
    uint32_t nAlliances = 0;
    for (uint32_t a = 0; a < NumAlliances(); ++a) nAlliances += IsAllianceInPlay(a) ? 1 : 0;
    return nAlliances;
}

uint32_t TeamLogic::CountAlliancesOut() const
{
    return NumAlliances() - CountAlliancesInPlay();
}

uint32_t TeamLogic::CountAlliancesWithTurns() const
{
    uint32_t nAlliances = 0;
    for (uint32_t a = 0; a < NumAlliances(); ++a) nAlliances += CanAllianceTakeTurn(a) ? 1 : 0;
    return nAlliances;
}

uint32_t TeamLogic::CountAlliancesWithoutTurns() const
{
    return NumAlliances() - CountAlliancesWithTurns();
}

// Picks the lowest-numbered team of another alliance that is in play, so the answer does not
// depend on the rotation; -1 when no opponent is left.
int32_t TeamLogic::FindOpposingTeamInPlay(int32_t nTeam) const
{
    const uint32_t uAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam));
    for (uint32_t t = 0; t < NumTeams(); ++t) {
        if (MatchSpec::GetAllianceOfTeam(t) != uAlliance && IsTeamInPlay(static_cast<int32_t>(t)))
            return static_cast<int32_t>(t);
    }
    return -1;
}

int32_t TeamLogic::FindOpponentGrub(int32_t nGrubId) const
{
    const int32_t nTeam = FindGrubTeam(nGrubId);
    const int32_t nOpponent = nTeam < 0 ? -1 : FindOpposingTeamInPlay(nTeam);
    if (nOpponent < 0) return -1;
    for (uint32_t i = 0; i < CountOf(nOpponent); ++i)
        if (IsGrubAlive(nOpponent, static_cast<int32_t>(i))) return GetGrubId(nOpponent, static_cast<int32_t>(i));
    return -1;
}

// Searches cyclically from the position after nIndex and answers a creature id, not a position.
// With four creatures and nIndex 2 it tries 3, 0, 1, 2, so the starting creature comes last and is
// found again if it alone can move. An nIndex of -1 starts at 0, and an empty team gives -1.
int32_t TeamLogic::NextTurnGrubOfTeam(int32_t nTeam, int32_t nIndex) const
{
    const int64_t nCount = CountOf(nTeam);
    int64_t i = nIndex;
    for (int64_t nStep = 0; nStep < nCount; ++nStep) {
        i = (i >= nCount - 1 || i < -1) ? 0 : i + 1;
        if (CanGrubTakeTurn(nTeam, static_cast<int32_t>(i))) return Team(nTeam).m_Ids[i];
    }
    return -1;
}

// ---- Crews ------------------------------------------------------------------------------------------

bool TeamLogic::IsCrewGame()
{
    const uint32_t uType = FeOnlineCache::GetGameType();
    return MatchSpec::GetIsNetworkGame() && (uType == FeOnlineCache::kNetGame_CrewRanked || uType == FeOnlineCache::kNetGame_CrewUnranked);
}

bool TeamLogic::AreTeamsOfOneCrew(int32_t nTeamA, int32_t nTeamB)
{
    if (!MatchSpec::GetIsRivalMatch()) return false;
    const QelPlatform::Gamer Rival1 = TeamLogicRivalOf(nTeamA);
    const QelPlatform::Gamer Rival2 = TeamLogicRivalOf(nTeamB);
    if (!Rival1) QelAssertFailed(__FILE__, __LINE__, "Rival1.IsValid()");
    if (!Rival2) QelAssertFailed(__FILE__, __LINE__, "Rival2.IsValid()");
    return Rival1 && Rival2 && Rival1.GetCrewId() == Rival2.GetCrewId();
}

uint64_t TeamLogic::GetPrimaryCrewCode()
{
    const uint32_t uPeep = UserMan::GetPrincipal();
    const QelPlatform::Gamer pGamer = uPeep < kMaxPeeps ? UserMan::GetPeepGamer(uPeep) : QelPlatform::Gamer();
    return pGamer ? pGamer.GetCrewId() : 0;
}

// ---- Equipment and coins ------------------------------------------------------------------------

TeamLogic::EquipStore TeamLogic::FindEquipStore(int32_t nTeam)
{
    GrubTeam& team = Team(nTeam);
    EquipStore store{&team.m_Ammo, &team.m_Delay, &team.m_Coins, true};
    if (!IsCrewGame()) return store;
    if (team.uCrewIndex == ~0u || team.uCrewIndex >= kMaxCrewsPerRound) {
        QelAssertFailed(__FILE__, __LINE__, "team.uCrewIndex != ~0u && team.uCrewIndex < kMaxCrewsPerRound");
        // The pointers still lead to the team's own entry, so the getters can read through them
        // without a check, while bCanStore keeps the setters from writing there.
        store.bCanStore = false;
        return store;
    }
    CrewSlot& crew = m_live.m_Crews[team.uCrewIndex];
    return {&crew.m_Ammo, &crew.m_Delay, &crew.m_Coins, true};
}

EquipPanelCell::Entry* TeamLogic::FindPanelEntry(int32_t nTeam, uint32_t uEquip)
{
    // The model shows one team at a time, so only the team on turn has entries to update. The test
    // for a negative team is needed because TeamLogicTurnTeam is -1 without turn stats, and a team
    // of -1 would otherwise match it.
    if (!m_pEquipModel || uEquip >= kEquip_Max || nTeam < 0 || nTeam != TeamLogicTurnTeam()) return nullptr;
    return &m_pEquipModel->m_Entries[uEquip];
}

void TeamLogic::RaisePanelCount()
{
    // Does not test the model pointer: callers must have got an entry from FindPanelEntry or
    // checked the pointer first.
    ++m_pEquipModel->m_ChangeCount;
}

void TeamLogic::StoreAmmo(int32_t nTeam, uint32_t uEquip, uint8_t uValue)
{
    const EquipStore store = FindEquipStore(nTeam);
    if (store.bCanStore) (*store.pAmmo)[uEquip] = uValue;
    if (EquipPanelCell::Entry* pEntry = FindPanelEntry(nTeam, uEquip)) {
        pEntry->m_Ammo = uValue;
        RaisePanelCount();
    }
}

// Unlike StoreAmmo, leaves the panel alone: BeginTeamTurn fills the whole entry itself afterwards,
// and SetDelay adds the panel update for changes made during a turn.
void TeamLogic::StoreDelay(int32_t nTeam, uint32_t uEquip, uint8_t uValue)
{
    const EquipStore store = FindEquipStore(nTeam);
    if (store.bCanStore) (*store.pDelay)[uEquip] = uValue;
}

uint8_t TeamLogic::GetAmmo(int32_t nTeam, uint32_t uEquip) const
{
    return (*FindEquipStore(nTeam).pAmmo)[uEquip];
}

void TeamLogic::SetAmmo(int32_t nTeam, uint32_t uEquip, uint32_t uValue)
{
    // The unlimited value is let through before the cap, which applies to every other amount. The
    // result then fits the stored byte.
    StoreAmmo(nTeam, uEquip, static_cast<uint8_t>(uValue == kAmmoUnlimited ? kAmmoUnlimited : std::min(uValue, kMaxAmmo)));
}

void TeamLogic::AddAmmo(int32_t nTeam, uint32_t uEquip, uint32_t uDelta)
{
    const uint32_t uCurrent = GetAmmo(nTeam, uEquip);
    if (uCurrent == kAmmoUnlimited) return;
    // Summed in 64 bits so that a huge delta reaches the cap instead of wrapping: 3 + 4294967294
    // would come out as 1 in 32 bits. Unlimited ammo has already returned above, and adding the
    // unlimited value makes the ammo unlimited.
    const uint64_t uSum = uint64_t{uCurrent} + uDelta;
    StoreAmmo(nTeam, uEquip, static_cast<uint8_t>(uDelta == kAmmoUnlimited ? kAmmoUnlimited : std::min<uint64_t>(uSum, kMaxAmmo)));
}

void TeamLogic::SubtractAmmo(int32_t nTeam, uint32_t uEquip, uint32_t uDelta)
{
    const uint32_t uCurrent = GetAmmo(nTeam, uEquip);
    if (uCurrent == kAmmoUnlimited) return;
    // Stops at 0 where the unsigned difference would wrap: taking 3 from 1 leaves 0.
    StoreAmmo(nTeam, uEquip, static_cast<uint8_t>(uDelta > uCurrent ? 0 : uCurrent - uDelta));
}

uint8_t TeamLogic::GetDelay(int32_t nTeam, uint32_t uEquip) const
{
    return (*FindEquipStore(nTeam).pDelay)[uEquip];
}

void TeamLogic::SetDelay(int32_t nTeam, uint32_t uEquip, uint8_t uValue)
{
    StoreDelay(nTeam, uEquip, uValue);
    if (EquipPanelCell::Entry* pEntry = FindPanelEntry(nTeam, uEquip)) {
        pEntry->m_Delay = uValue;
        RaisePanelCount();
    }
}

int32_t TeamLogic::GetCoins(int32_t nTeam) const
{
    return *FindEquipStore(nTeam).pCoins;
}

void TeamLogic::SetCoins(int32_t nTeam, int32_t nCoins)
{
    const EquipStore store = FindEquipStore(nTeam);
    if (store.bCanStore) *store.pCoins = nCoins;
}

void TeamLogic::AddCoins(int32_t nTeam, int32_t nDelta)
{
    // Wraps as the 32-bit sum would, never overflowing a signed value.
    const uint32_t uSum = static_cast<uint32_t>(GetCoins(nTeam)) + static_cast<uint32_t>(nDelta);
    // A negative delta works through the same unsigned sum: 100 plus -150 gives 0xFFFFFFCE, which
    // reads back as -50. Nothing stops the balance from going below zero.
    SetCoins(nTeam, static_cast<int32_t>(uSum));
}

uint8_t TeamLogic::GetCurrentAmmo(uint32_t uEquip) const
{
    return GetAmmo(TeamLogicTurnTeam(), uEquip);
}

void TeamLogic::SetCurrentAmmo(uint32_t uEquip, uint32_t uValue)
{
    SetAmmo(TeamLogicTurnTeam(), uEquip, uValue);
}

uint8_t TeamLogic::GetCurrentDelay(uint32_t uEquip) const
{
    return GetDelay(TeamLogicTurnTeam(), uEquip);
}

void TeamLogic::SetCurrentDelay(uint32_t uEquip, uint8_t uValue)
{
    SetDelay(TeamLogicTurnTeam(), uEquip, uValue);
}

// Unlimited ammo is not used up and ammo of 0 stays 0, both by way of SubtractAmmo.
void TeamLogic::UseCurrentAmmo(uint32_t uEquip)
{
    SubtractAmmo(TeamLogicTurnTeam(), uEquip, 1);
}

void TeamLogic::AddCurrentAmmo(uint32_t uEquip)
{
    AddAmmo(TeamLogicTurnTeam(), uEquip, 1);
}

// ---- Rotation -------------------------------------------------------------------------------------

void TeamLogic::SetCurrentAlliance(uint32_t uAlliance)
{
    if (uAlliance > MatchSpec::GetNumAlliances()) return;
    m_live.m_CurrentAlliance = uAlliance;
}

// Finds who moves next without changing anything: alliances in their shuffled order, then the
// alliance's teams, then the team's creatures, each starting after the one used last and ending
// with it. With the order {1, 0, 2} and alliance 0 current, it tries 2, 1, 0. The outputs are
// written for each candidate before it is tested, so they mean something only when the answer is
// true.
bool TeamLogic::FindNextGrub(uint32_t& uAlliance, uint32_t& uTeam, int32_t& nGrubId, uint32_t& uIndex) const
{
    // Every count and cursor is bounded, so that a restored block cannot make the search endless:
    // each alliance, team and creature is visited at most once.
    const uint32_t nAlliances = NumAlliances();
    // Without alliances this wraps, but the loops below then do not run, so there is no division
    // by zero either.
    uint32_t uStart = nAlliances - 1;  // an alliance not in the order: start with the first entry
    for (uint32_t j = 0; j < nAlliances; ++j)
        if (m_live.m_AllianceOrder[j] == m_live.m_CurrentAlliance) uStart = j;

    for (uint32_t uStep = 1; uStep <= nAlliances; ++uStep) {
        const uint32_t a = m_live.m_AllianceOrder[(uStart + uStep) % nAlliances];
        if (a >= nAlliances) {
            QELASSERT(a < MatchSpec::GetNumAlliances());
            continue;
        }
        const uint32_t nSlots = std::min(MatchSpec::GetNumAllianceTeams(a), TeamLogicLive::kTeams);
        if (nSlots == 0) continue;
        // The remainder brings a cursor beyond the slot count back into range before it is
        // stepped.
        const uint32_t c = m_live.m_AllianceTeamCursor[a] % nSlots;
        for (uint32_t uSlotStep = 1; uSlotStep <= nSlots; ++uSlotStep) {
            const uint32_t t = MatchSpec::GetAllianceTeam(a, (c + uSlotStep) % nSlots);
            // The team number comes from the match specification, so it is checked against the
            // table size before it indexes any live table; one out of range counts as empty and is
            // skipped.
            const uint32_t nGrubs = t < TeamLogicLive::kTeams ? CountOf(static_cast<int32_t>(t)) : 0;
            if (nGrubs == 0) continue;
            const uint32_t g0 = m_live.m_TeamGrubCursor[t] % nGrubs;
            for (uint32_t uGrubStep = 1; uGrubStep <= nGrubs; ++uGrubStep) {
                const uint32_t g = (g0 + uGrubStep) % nGrubs;
                uAlliance = a;
                uTeam = t;
                nGrubId = m_live.m_GrubTeams[t].m_Ids[g];
                uIndex = g;
                if (CanGrubTakeTurn(static_cast<int32_t>(t), static_cast<int32_t>(g))) return true;
            }
        }
    }
    return false;
}

// Carries out what FindNextGrub found: moves the three rotation cursors and names the creature in
// the turn stats. When nobody can move, it returns before any write, so the cursors and the turn
// stats keep the previous creature.
void TeamLogic::AdvanceToNextGrub()
{
    uint32_t uAlliance = 0, uTeam = 0, uIndex = 0;
    int32_t nGrubId = -1;
    if (!FindNextGrub(uAlliance, uTeam, nGrubId, uIndex)) return;

    SetCurrentAlliance(uAlliance);
    for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(uAlliance); ++uSlot) {
        // The search answers a team number, but the cursor holds the team's slot within its
        // alliance, so the slot is looked up again.
        if (MatchSpec::GetAllianceTeam(uAlliance, uSlot) == uTeam) m_live.m_AllianceTeamCursor[uAlliance] = uSlot;
    }
    m_live.m_TeamGrubCursor[uTeam] = uIndex;
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetCurrentTeam(uTeam);
        pTurn->SetCurrentGrub(static_cast<uint32_t>(nGrubId));
        pTurn->SetCurrentUnit(uIndex);
    }
}

// Opens the turn of the team named in the turn stats: counts the turn, stamps its start, takes one
// off each running delay and refills the panel model. Each call counts the delays down once more,
// so it must run once per turn.
void TeamLogic::BeginTeamTurn()
{
    QELASSERT(BaseTurnStats::GetInstance() != 0);
    if (!BaseTurnStats::GetInstance()) return;
    const int32_t nTeam = TeamLogicTurnTeam();
    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance()) {
        pRound->AddGameTurn();
        pRound->AddTeamTurn(static_cast<uint32_t>(nTeam));
    }
    // The AI's simulated turns stamp the game clock too until the AI brings its own clock.
    m_live.m_TurnStartTime = GameClock();

    const bool bCavern = g_LandData && g_LandData->IsCavern();
    const uint32_t uRound = TeamLogicRoundIndex();
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        const uint8_t uAmmo = GetAmmo(nTeam, e);
        uint8_t uDelay = GetDelay(nTeam, e);
        // Zero is left out because one less would wrap the byte to 255, the never value, and lock
        // equipment that is ready for use.
        if (uDelay != 0 && uDelay != kDelayNever) --uDelay;
        StoreDelay(nTeam, e, uDelay);
        // The delay is already stored at this point, so the countdown goes on even when no panel
        // model is attached.
        if (!m_pEquipModel) continue;

        bool bAllowed = true;
        if (bCavern) {
            bool bCanHold = true;
            const HRESULT Result = EquipData::CanHoldInCave(static_cast<int32_t>(e), bCanHold);
            QELASSERT(XSUCCEEDED(Result));
            // If the lookup fails, the equipment stays allowed; only a successful answer can bar
            // it in a cavern.
            if (XSUCCEEDED(Result)) bAllowed = bCanHold;
        }
        EquipPanelCell::Entry& entry = m_pEquipModel->m_Entries[e];
        entry.m_Allowed = bAllowed ? 1 : 0;
        // The starting ammo is read afresh from the scheme, while m_Ammo holds what the team or
        // its crew has left at this moment.
        entry.m_StartAmmo = MatchSpec::GetEquipAmmo(uRound, static_cast<uint32_t>(nTeam), e);
        entry.m_Ammo = uAmmo;
        entry.m_Delay = uDelay;
        // Locked is "all it launches is in play", which only payload pools can be; there are none yet.
        entry.m_Locked = 0;
        RaisePanelCount();
    }
}
