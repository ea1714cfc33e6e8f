#pragma once
// Shows knocked-out creatures waking up when their team's turn begins. The turn logic sets state
// 1 (timer and count 0) at the start of a team's turn and runs the helper every update while it
// is in its knock-out state: the team's creatures are walked in turn order from the current one;
// a knocked-out creature that is alive and may play is shown to the camera for three seconds,
// wakes and loses this turn; the first creature that can play becomes the turn's creature
// (state 4), or nobody can (state 5). The turn logic acts on states 4 and 5.
//
// A singleton entity; its live state is the 16-byte run, then the task object's flag.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct KnockOutHelperLive
{
    uint32_t m_State;
    uint32_t m_uTimer;     // ms spent in state 3
    uint32_t m_uShown;     // knocked-out creatures shown this turn
    int32_t m_tCamReqId;   // the zoom request of state 3, -1 when none
};

class KnockOutHelper : public QelLiveLevel<BaseEntity, KnockOutHelperLive, 16>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kState_Idle = 0,
        kState_Examine = 1,
        kState_ChooseNext = 2,
        kState_Show = 3,
        kState_Play = 4,
        kState_Nobody = 5,
    };
    static constexpr uint32_t kShowTime = 3000;
    static constexpr uint32_t kStep = 33;

    KnockOutHelper();
    ~KnockOutHelper() override;

    static KnockOutHelper* GetInstance() { return c_pTheInstance; }

    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // The turn logic's start of a team's turn: state 1, timer and count 0.
    void BeginTeamTurn();
    uint32_t GetState() const { return m_live.m_State; }
    uint32_t GetTimer() const { return m_live.m_uTimer; }
    uint32_t GetShown() const { return m_live.m_uShown; }
    int32_t GetCamReqId() const { return m_live.m_tCamReqId; }

private:
    void Examine(int32_t nTeam, int32_t nUnit);
    void ChooseNext(int32_t nTeam, int32_t nUnit);
    void Show(int32_t nTeam, int32_t nUnit);

    static inline KnockOutHelper* c_pTheInstance = nullptr;
};
