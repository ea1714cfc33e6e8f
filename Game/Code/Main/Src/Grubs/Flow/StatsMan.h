#pragma once
// Counters of what happens in a turn (shots, turn time used, strategy and boredom points, crates,
// trips off the landscape), gathered in a turn record and added into the record of the creature
// that played the turn when the turn ends.
//
// A singleton manager of the round (GetInstance answers null while there is none). Its live
// state is the turn record and the 16 creature records (1224 bytes), then the task object's flag;
// the turn's activity flag is not saved.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstdint>

// Counters 0 to 17. Those with producers: see the constants.
struct GrubStatRecord
{
    static constexpr uint32_t kCounters = 18;
    static constexpr uint32_t kBullets = 0;          // one per bullet of a gadget's burst
    static constexpr uint32_t kShots = 2;            // one per projectile, one per reset-delay gadget use
    static constexpr uint32_t kTimeUsed = 4;         // seconds of turn time used
    static constexpr uint32_t kStrategy = 5;         // teleport +1, girder +10
    static constexpr uint32_t kBoredom = 6;          // turn logic +5, skip +7, girder +3
    static constexpr uint32_t kCrateA = 8;           // crate contents, as the crate handler passes them
    static constexpr uint32_t kCrateB = 13;
    static constexpr uint32_t kAboveLandscape = 14;  // how far above the landscape's top
    static constexpr uint32_t kBeyondEdge = 15;      // how far beyond its left or right edge

    PropertyArray<uint32_t, kCounters> m_Counters;
};

struct StatsManLive
{
    static constexpr uint32_t kGrubs = 16;

    GrubStatRecord m_Turn;
    PropertyArray<GrubStatRecord, kGrubs> m_Grubs;
};

class StatsMan : public QelLiveLevel<BaseManager, StatsManLive, 1224>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    StatsMan();
    ~StatsMan() override;

    static StatsMan* GetInstance() { return c_pTheInstance; }

    // Clears the turn record and every creature record.
    void Start() override;
    // Clears the turn record and the activity flag (a new turn).
    void ResetTurn();

    void SetTurnActivity() { m_bTurnActivity = 1; }
    bool HasTurnActivity() const { return m_bTurnActivity != 0; }

    void AddToTurn(uint32_t uCounter, uint32_t uAmount) { m_live.m_Turn.m_Counters[uCounter] += uAmount; }
    void SetTurnCounter(uint32_t uCounter, uint32_t uValue) { m_live.m_Turn.m_Counters[uCounter] = uValue; }
    // Adds the turn record, counter by counter, into the current creature's record (the turn
    // statistics' creature); nothing without one below 16.
    void MergeTurnIntoGrub();
    // The operations on a creature do nothing for an id of 16 or more.
    // Adds the turn record's time used into the creature's.
    void AddTimeUsed(uint32_t uGrubId);
    // A creature's trip off the landscape: how far it is left of 0 or right of the landscape's
    // width, and how far above its height.
    void RecordOffLandscape(uint32_t uGrubId, const XVector2f& position);

    const GrubStatRecord& GetTurnRecord() const { return m_live.m_Turn; }
    const GrubStatRecord& GetGrubRecord(uint32_t uGrubId) const { return m_live.m_Grubs[uGrubId]; }

private:
    static inline StatsMan* c_pTheInstance = nullptr;

    uint8_t m_bTurnActivity = 0;
};
