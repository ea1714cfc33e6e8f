#pragma once
// The creatures of the running round. At its start the manager makes one creature for every
// creature the match specification lists for the round, numbered team by team in unit order (the
// numbering TeamLogic::GetGrubId gives), parks them out of sight above the water and adds them to
// the task tree. Each logical frame it refreshes the per-team tallies, runs every creature's
// update in pose-slot order and then steps the creatures' mesh animations on two threads: slots
// 0-7 here, slots 8-15 on the pose worker, and Update returns only once the worker has signalled.
// A frame in which no creature of the worker's half has a mesh to step (none ship yet, or the AI
// simulates) poses here without waking the worker.
//
// Creation fills the pose slots 0, 8, 1, 9, 2, 10 ...; the worker touches only the mesh instances
// of its half, nothing the logic or a hash reads, so results never depend on thread timing; while
// the AI simulates nothing is posed. When the worker or its events cannot be made, the main
// thread poses every slot itself.
//
// Live state: the creature count and the current creature index (8 bytes), then the task
// object's flag. The creature pointers, the slots, the tracker, the death plunger and the worker
// stay outside. A count above 16 (a restored block) is reported and read as 16; an index at or
// above the count names no creature.

#include "Grubs/Game/BaseManager.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class BaseMesh;
class Grub;
class GrubTracker;

namespace QelScript {
class Stack;
}
struct GrubClassRecord;

inline constexpr GUID CLSID_GrubMan = QelMakeGuid("{3A9E4C61-8B27-4F0D-A5D3-7C12E9B84F06}");

struct GrubManLive
{
    uint32_t m_NumGrubs;
    int32_t m_CurrentGrub;
};

class GrubMan : public QelLiveLevel<BaseManager, GrubManLive, 8>
{
    using LiveLevel = QelLiveLevel<BaseManager, GrubManLive, 8>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxGrubsPerRound = 16;
    static constexpr uint32_t kSlotsPerRow = 8;
    static constexpr uint32_t kMaxTeams = 4;
    static constexpr uint32_t kStepMs = 33;
    // The GUI user group whose input mask follows the turn's team.
    static constexpr uint32_t kTurnInputGroup = 3;
    // The Scout looks at no more crates than this, and at most kScoutCratesPerPool of each pool.
    static constexpr uint32_t kMaxScoutCrates = 64;
    static constexpr uint32_t kScoutCratesPerPool = 16;

    // A second manager reports "c_pTheInstance == 0" and does not become the instance.
    GrubMan();
    // Ends and joins the worker (also one that never posed), then lets the creatures go.
    ~GrubMan() override;

    static QelPtr<GrubMan> Create();
    static GrubMan* GetInstance() { return c_pTheInstance.load(std::memory_order_acquire); }

    // ---- Task object.

    // The worker, the creature data, the tracker, the creatures, the round-start perk, the
    // tallies and the death plunger.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override { return Update(uGameClock); }
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    // The creature data let go; the creatures leave the task tree and their slots.
    void OnKill() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The turn team's input mask.
    void OnPostRestore() override;

    // Tallies, every creature's update in slot order, then the pose hand-off; answers 33.
    uint32_t Update(uint32_t uTime);

    // ---- Look-ups.

    uint32_t GetNumGrubs() const;
    // Null (reported) at or above the count.
    Grub* GetGrubByIndex(uint32_t uGrub) const;
    Grub* GetCurrentGrub() const;
    int32_t GetCurrentGrubIndex() const { return m_live.m_CurrentGrub; }
    // Requires a current creature; null without one.
    const GrubClassRecord* GetCurrentGrubStats() const;
    // Does nothing (reported) at or above the count.
    void ClearHatedGrub(uint32_t uGrub);
    Grub* GetSlot(uint32_t uSlot) const;
    GrubTracker* GetTracker() const { return m_pTracker; }
    BaseMesh* GetDeathPlunger() const { return m_pDeathPlunger; }
    // Whether the worker runs (false when it could not be made: the main thread poses all).
    bool HasPoseWorker() const { return m_PoseThread.joinable(); }

    bool IsAllianceDamagePending(uint32_t uAlliance) const;
    int32_t FindGrubAboutToDie() const;
    bool FindLeaderPosition(XVector2f& vOut) const;

    // ---- Turns and play.

    // The turn statistics' creature becomes the active one. bTakesTurn false: its team is still
    // to choose the turn's creature, and a shield stays on it until the chosen one is selected.
    void SelectTurnGrub(bool bTakesTurn = true);
    void BeginTurn(bool bTeamChooses = false);
    void HideGrub(uint32_t uGrub);
    void ShowGrub(uint32_t uGrub, int32_t nFacing, float x, float y, bool bParticles);
    void ReleaseCurrentInterest();

    // ---- Script hooks (GrubManScriptHooks.cpp). Arguments and results are named slots of the
    // calling frame; a hook answers 0, the failed accessor's result, or E_FAIL after reporting
    // through QelScript::ReportFailure. Each thunk reports its own name when there is no manager.

    // "team_index", "unit_index": the creature and its index; E_FAIL (reported) for a pair
    // outside the round's teams and creatures, or without team logic.
    HRESULT GetGrub(QelScript::Stack& stack, Grub*& pGrub, uint32_t& uGrubIndex);
    HRESULT ScriptDistanceBetweenGrubsHook(QelScript::Stack& stack);
    HRESULT IsTeamGrubInRect(QelScript::Stack& stack);
    HRESULT IsGrubInRect(QelScript::Stack& stack);
    HRESULT ScriptPlayAnimHook(QelScript::Stack& stack);
    HRESULT ScriptSetEmoteHook(QelScript::Stack& stack);
    HRESULT ScriptForceEquipHook(QelScript::Stack& stack);
    HRESULT ScriptSetGrubHealthHook(QelScript::Stack& stack);
    HRESULT ScriptGetGrubHealthHook(QelScript::Stack& stack);
    HRESULT ScriptSetGrubHasTurnHook(QelScript::Stack& stack);
    HRESULT ScriptGetGrubPosHook(QelScript::Stack& stack);
    HRESULT ScriptShowGrubHook(QelScript::Stack& stack);
    static HRESULT ScriptDistanceBetweenGrubsHookThunk(QelScript::Stack& stack);
    static HRESULT IsTeamGrubInRectThunk(QelScript::Stack& stack);
    static HRESULT IsGrubInRectThunk(QelScript::Stack& stack);
    static HRESULT ScriptPlayAnimHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetEmoteHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptForceEquipHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetGrubHealthHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetGrubHealthHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetGrubHasTurnHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetGrubPosHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptShowGrubHookThunk(QelScript::Stack& stack);

    // ---- Whole-table passes.

    void UpdateTeamTallies();
    void SuddenDeathHealth();
    void ApplyAllPendingDamage();
    void ApplyAllCharm();
    void ApplyAllPoison();
    void ApplyAllDrowning();

    // ---- Class perks.

    void ApplyScoutPerk();
    void ApplyScientistPerk();
    // Non-owning copies of the crate bodies a Scout of the team may look into: the in-play crates
    // of the weapon, utility and health pools (the first 16 entries of each) that are not
    // restricted to another team, then the team's coin crates; at most 64.
    static std::vector<AvatarHandle> CollectScoutCrates(int32_t nTeam);
    // The collected crates strictly closer to the point than fDistance, in collection order.
    static std::vector<AvatarHandle> FindCratesNear(int32_t nTeam, const XVector2f& vAt, float fDistance);
    // The round-start health bonus of a team's Scientists.
    uint32_t ScientistStartBuff(uint32_t uTeam) const;

    // The creature's class is the named one (case-insensitive).
    static bool IsClass(const Grub& grub, const char* pszClass);

private:
    void CreatePoseWorker();
    void StopPoseWorker();
    static void PoseWorker();
    void PoseRow(uint32_t uRow) const;
    bool RowHasPoses(uint32_t uRow) const;
    void CreateGrubs();
    void ApplyRoundStartPerk();
    void CreateDeathPlunger();
    // The turn's team's peep gets the creature input: mask 1 << (its input id mod 32); without
    // one, the id given.
    static void RouteTurnInput(uint32_t uNoPeepId);
    // Whether two teams are one side: one team, or two of one owner in a crew game.
    static bool IsSameSide(int32_t nTeamA, int32_t nTeamB);
    uint32_t UsableCount() const;

    static inline std::atomic<GrubMan*> c_pTheInstance{nullptr};

    Grub* m_Grubs[kMaxGrubsPerRound] = {};
    QelPtr<Grub> m_Slots[2][kSlotsPerRow];
    QelPtr<GrubTracker> m_pTracker;
    QelPtr<BaseMesh> m_pDeathPlunger;
    std::thread m_PoseThread;
};
