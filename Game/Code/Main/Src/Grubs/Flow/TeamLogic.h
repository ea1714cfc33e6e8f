#pragma once
// The per-team state of the round being played: which creatures each team has and which of them
// are alive, may take turns or are knocked out; each team's ammunition, delays and coins (in crew
// matches those of the team's crew); whether a team has surrendered; and the rotation cursors that
// choose the alliance, team and creature of the next turn. It keeps the HUD's equipment panel
// model current for the team whose turn it is.
//
// A singleton entity of the round (GetInstance answers null while there is none). Everything but
// the panel model is one plain 1568-byte run of live state, then the task object's flag. Every
// table is a checked array, and every index read from the run (a restored block may hold any
// value) is bounded before it is used.
//
// Teams are 0 to 3, creature ids (numbered team by team at round start) 0 to 15, equipment ids
// 0 to 70. An ammunition or delay of 255 means unlimited.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Match/EquipTable.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelTypes.h"

#include <cstddef>
#include <cstdint>

namespace QelScript {
class Stack;
class Text;
}

inline constexpr uint32_t kMaxCrewsPerRound = 2;
inline constexpr uint32_t kAmmoUnlimited = 255;
inline constexpr uint32_t kMaxAmmo = 9;
inline constexpr uint32_t kDelayNever = 255;

// The HUD's equipment panel model, owned by the HUD: a change counter and one entry per
// equipment. Each write of the team logic rewrites a whole entry and then raises the counter.
struct EquipPanelCell
{
    struct Entry
    {
        uint8_t m_Allowed;    // the equipment may be held here (caverns)
        int32_t m_StartAmmo;  // the round team's starting ammunition
        int32_t m_Ammo;
        int32_t m_Delay;
        uint8_t m_Locked;     // not usable now: what it launches is all in play
    };

    uint32_t m_ChangeCount;
    Entry m_Entries[kEquip_Max];
};

// One team of the round.
struct GrubTeam
{
    static constexpr uint32_t kGrubs = 16;

    uint32_t m_Count;
    PropertyArray<int32_t, kGrubs> m_Ids;         // -1: none
    PropertyArray<uint8_t, kGrubs> m_Alive;       // alive and the team has not surrendered
    PropertyArray<uint8_t, kGrubs> m_HasTurn;     // may be chosen to play a turn
    PropertyArray<uint8_t, kGrubs> m_KnockedOut;
    int32_t m_Reserved;                           // -1 cleared, 16 once the round starts
    uint8_t m_Surrendered;
    uint8_t m_Pad121[3];                          // always 0
    uint32_t uCrewIndex;                          // ~0u: none
    PropertyArray<uint8_t, kEquip_Max> m_Ammo;
    PropertyArray<uint8_t, kEquip_Max> m_Delay;   // turns before usable; 0 usable, 255 never
    uint8_t m_Pad270[2];                          // always 0
    int32_t m_Coins;
    int32_t EquipPanelType;                       // an eEquipPanelType
};

static_assert(sizeof(GrubTeam) == 280);
static_assert(offsetof(GrubTeam, m_Pad121) == 121);
static_assert(offsetof(GrubTeam, uCrewIndex) == 124);
static_assert(offsetof(GrubTeam, m_Pad270) == 270);

// One crew of a crew match: the ammunition, delays and coins its teams share.
struct CrewSlot
{
    PropertyArray<uint32_t, 2> m_CrewCode;  // low word, high word; 0: the slot is free
    int32_t m_Coins;
    PropertyArray<uint8_t, kEquip_Max> m_Ammo;
    PropertyArray<uint8_t, kEquip_Max> m_Delay;
    uint8_t m_Pad154[6];                    // always 0
};

static_assert(sizeof(CrewSlot) == 160);

struct TeamLogicLive
{
    static constexpr uint32_t kTeams = 4;

    uint32_t m_CurrentAlliance;
    PropertyArray<uint32_t, kTeams> m_AllianceTeamCursor;  // by alliance: position in its team list
    PropertyArray<uint32_t, kTeams> m_TeamGrubCursor;      // by team: index of its last creature
    PropertyArray<GrubTeam, kTeams> m_GrubTeams;
    PropertyArray<uint32_t, GrubTeam::kGrubs> m_GrubTeam;  // by creature id: its team
    PropertyArray<uint32_t, kTeams> m_AllianceOrder;
    uint8_t m_Pad1236[4];                                  // always 0
    PropertyArray<CrewSlot, kMaxCrewsPerRound> m_Crews;
    uint32_t m_TurnStartTime;
    uint8_t m_Filler1564[4];                               // always 0
};

static_assert(offsetof(TeamLogicLive, m_GrubTeams) == 36);
static_assert(offsetof(TeamLogicLive, m_Pad1236) == 1236);
static_assert(offsetof(TeamLogicLive, m_Crews) == 1240);
static_assert(offsetof(TeamLogicLive, m_Filler1564) == 1564);

class TeamLogic : public QelLiveLevel<BaseEntity, TeamLogicLive, 1568>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    TeamLogic();
    ~TeamLogic() override;

    static TeamLogic* GetInstance() { return c_pTheInstance; }

    // Fills the tables for the match specification's current round.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override {}

    // The HUD's panel model (not owned); null for none, and then no entry is written.
    void SetEquipListener(EquipPanelCell* pModel) { m_pEquipModel = pModel; }

    // ---- Creatures and teams ----------------------------------------------------------------
    // -1 when the team or the index is -1; the index is not compared with the count.
    int32_t GetGrubId(int32_t nTeam, int32_t nIndex) const;
    // The index within its team, and the team, of a creature; -1 when no team lists it.
    int32_t FindGrubIndex(int32_t nGrubId) const;
    int32_t FindGrubTeam(int32_t nGrubId) const;
    bool IsGrubAlive(int32_t nTeam, int32_t nIndex) const;
    void SetGrubAlive(int32_t nTeam, int32_t nIndex, bool bAlive);
    bool GetGrubHasTurn(int32_t nTeam, int32_t nIndex) const;
    void SetGrubHasTurn(int32_t nTeam, int32_t nIndex, bool bHasTurn);
    bool IsGrubKnockedOut(int32_t nTeam, int32_t nIndex) const;
    void SetGrubKnockedOut(int32_t nTeam, int32_t nIndex, bool bKnockedOut);
    // 1 when alive and with a turn.
    uint32_t CanGrubTakeTurn(int32_t nTeam, int32_t nIndex) const;
    uint32_t CountLiveGrubs(int32_t nTeam) const;
    uint32_t CountDeadGrubs(int32_t nTeam) const;
    uint32_t CountTurnGrubs(int32_t nTeam) const;
    uint32_t CountGrubsWithoutTurn(int32_t nTeam) const;
    void SurrenderTeam(int32_t nTeam);
    bool HasTeamSurrendered(int32_t nTeam) const;
    // Not surrendered, and a live creature.
    uint32_t IsTeamInPlay(int32_t nTeam) const;
    // In play, and a creature that can take a turn.
    uint32_t CanTeamTakeTurn(int32_t nTeam) const;
    void SetEquipPanelType(int32_t nTeam, int32_t nType);
    // The run's type, or the one chosen during the round when there is one.
    int32_t GetEquipPanelType(int32_t nTeam) const;
    // The panel a player chose during the round (the game settings screen). It is presentation:
    // held outside the live run, it changes no state hash, no snapshot and no other peer's state.
    // A team past the match's is reported and changes nothing.
    void SetChosenEquipPanelType(int32_t nTeam, int32_t nType);
    // Over the match specification's teams.
    uint32_t CountLiveTeams() const;
    uint32_t CountDeadTeams() const;
    uint32_t CountTeamsWithTurnGrubs() const;
    uint32_t CountTeamsWithoutTurnGrubs() const;
    // Over the match specification's alliances and their teams.
    bool IsAllianceInPlay(uint32_t uAlliance) const;
    bool CanAllianceTakeTurn(uint32_t uAlliance) const;
    uint32_t CountAlliancesInPlay() const;
    uint32_t CountAlliancesOut() const;
    uint32_t CountAlliancesWithTurns() const;
    uint32_t CountAlliancesWithoutTurns() const;
    // The lowest team of another alliance that is in play; -1 when none.
    int32_t FindOpposingTeamInPlay(int32_t nTeam) const;
    // The first live creature of that team for the creature's team; -1 when none.
    int32_t FindOpponentGrub(int32_t nGrubId) const;
    // The next creature after the index that can take a turn, cycling through the team; -1 when
    // none can.
    int32_t NextTurnGrubOfTeam(int32_t nTeam, int32_t nIndex) const;

    // ---- Crews ----------------------------------------------------------------------------------
    // A network match of the crew game types.
    static bool IsCrewGame();
    // Both teams' players carry the same crew code; false unless the match is a rival match.
    static bool AreTeamsOfOneCrew(int32_t nTeamA, int32_t nTeamB);
    // The crew code of the primary local user's gamer; 0 without one.
    static uint64_t GetPrimaryCrewCode();

    // ---- Equipment and coins (crew games: the team's crew's) ------------------------------------
    uint8_t GetAmmo(int32_t nTeam, uint32_t uEquip) const;
    // 255 stays 255, anything else at most 9.
    void SetAmmo(int32_t nTeam, uint32_t uEquip, uint32_t uValue);
    // Nothing on 255; otherwise 255 for a delta of 255, else at most 9.
    void AddAmmo(int32_t nTeam, uint32_t uEquip, uint32_t uDelta);
    // Nothing on 255; otherwise never below 0.
    void SubtractAmmo(int32_t nTeam, uint32_t uEquip, uint32_t uDelta);
    uint8_t GetDelay(int32_t nTeam, uint32_t uEquip) const;
    void SetDelay(int32_t nTeam, uint32_t uEquip, uint8_t uValue);
    int32_t GetCoins(int32_t nTeam) const;
    void SetCoins(int32_t nTeam, int32_t nCoins);
    void AddCoins(int32_t nTeam, int32_t nDelta);
    // The same for the team of the current turn (the turn statistics').
    uint8_t GetCurrentAmmo(uint32_t uEquip) const;
    void SetCurrentAmmo(uint32_t uEquip, uint32_t uValue);
    uint8_t GetCurrentDelay(uint32_t uEquip) const;
    void SetCurrentDelay(uint32_t uEquip, uint8_t uValue);
    void UseCurrentAmmo(uint32_t uEquip);
    void AddCurrentAmmo(uint32_t uEquip);

    // ---- Rotation ---------------------------------------------------------------------------
    uint32_t GetCurrentAlliance() const { return m_live.m_CurrentAlliance; }
    // A value above the alliance count is ignored.
    void SetCurrentAlliance(uint32_t uAlliance);
    // The next creature that can take a turn: alliances in turn order after the current one (the
    // current one last), each alliance's teams after the one that played last, each team's
    // creatures after the one that played last. False when none can; the cursors stay.
    bool FindNextGrub(uint32_t& uAlliance, uint32_t& uTeam, int32_t& nGrubId, uint32_t& uIndex) const;
    // Moves the cursors and the turn statistics to the next creature; nothing when none can play.
    void AdvanceToNextGrub();
    // The current team's turn begins: counted, stamped, delays lowered, panel rewritten.
    void BeginTeamTurn();
    uint32_t GetTurnStartTime() const { return m_live.m_TurnStartTime; }

    const TeamLogicLive& GetLive() const { return m_live; }

    // ---- Script hooks (frames with their names attached) and their thunks --------------------
    // Each reads "team_index" first (a team of the match, else E_FAIL), then its other values;
    // an equipment is a name (EquipIdFromName). A failure before the change changes nothing.
    HRESULT ScriptSetDelayHook(QelScript::Stack& stack);        // "team_index", "equipment", "delay"
    HRESULT ScriptGetDelayHook(QelScript::Stack& stack);        // "team_index", "equipment" -> "delay"
    HRESULT ScriptSurrenderTeamHook(QelScript::Stack& stack);   // "team_index"
    HRESULT ScriptGetAmmoHook(QelScript::Stack& stack);         // "team_index", "equipment" -> "ammo"
    HRESULT ScriptSetAmmoHook(QelScript::Stack& stack);         // "team_index", "equipment", "ammo"
    HRESULT ScriptSetCoinsHook(QelScript::Stack& stack);        // "team_index", "coins"
    HRESULT ScriptSubtractAmmoHook(QelScript::Stack& stack);    // ..., "delta_ammo" -> "ammo"
    HRESULT ScriptAddAmmoHook(QelScript::Stack& stack);         // ..., "delta_ammo" -> "ammo"
    static HRESULT ScriptSetDelayHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetDelayHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSurrenderTeamHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetAmmoHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetAmmoHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetCoinsHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSubtractAmmoHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptAddAmmoHookThunk(QelScript::Stack& stack);

private:
    // The hooks' shared steps: the team index, and an equipment name turned into an id.
    static HRESULT ReadHookTeam(QelScript::Stack& stack, const char* pszHook, uint32_t& uTeam);
    static HRESULT ToHookEquip(const QelScript::Text& name, const char* pszHook, uint32_t& uEquip);

    // The record that holds a team's equipment and coins: its crew in a crew game, else the team
    // itself. A crew game team without a crew is reported: it answers its own values and stores
    // nothing.
    struct EquipStore
    {
        PropertyArray<uint8_t, kEquip_Max>* pAmmo;
        PropertyArray<uint8_t, kEquip_Max>* pDelay;
        int32_t* pCoins;
        bool bCanStore;
    };
    EquipStore FindEquipStore(int32_t nTeam);
    EquipStore FindEquipStore(int32_t nTeam) const { return const_cast<TeamLogic*>(this)->FindEquipStore(nTeam); }

    void StoreAmmo(int32_t nTeam, uint32_t uEquip, uint8_t uValue);
    void StoreDelay(int32_t nTeam, uint32_t uEquip, uint8_t uValue);
    // The panel model's entry of the equipment, for the team of the current turn only.
    EquipPanelCell::Entry* FindPanelEntry(int32_t nTeam, uint32_t uEquip);
    void RaisePanelCount();

    const GrubTeam& Team(int32_t nTeam) const { return m_live.m_GrubTeams[nTeam]; }
    GrubTeam& Team(int32_t nTeam) { return m_live.m_GrubTeams[nTeam]; }
    // A team's creature count, bounded by its table.
    uint32_t CountOf(int32_t nTeam) const;
    // The match specification's teams and alliances, bounded by the tables.
    static uint32_t NumTeams();
    static uint32_t NumAlliances();

    void ClearTeamsAndCrews();
    void SetUpCrews();
    void SetUpTeam(uint32_t uTeam, uint32_t& uNextGrubId);
    void SetUpCrewEquipment();

    static inline TeamLogic* c_pTheInstance = nullptr;

    EquipPanelCell* m_pEquipModel = nullptr;
    // By team: the panel chosen during the round, -1 for none.
    int32_t m_ChosenPanelType[TeamLogicLive::kTeams] = {-1, -1, -1, -1};
};
