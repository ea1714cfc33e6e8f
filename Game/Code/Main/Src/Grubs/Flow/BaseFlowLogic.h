#pragma once
// The base of every flow logic: the object that plays one phase of a match (the whole match, a
// round, the turns of a round, a briefing or round-end screen). Its parent creates it with its
// ender (FlowObjects.h), hands it the ender through Prepare and lets it play through Play; the
// logic moves on by itself through Init, Playing, Leave and Dead (FlowSignals.h), and the parent
// watches its signal and the ender's verdict.
//
// Live state: the signal, the game time of its last change and the updates since (4 bytes
// each), then the task object's flag. The ender is not owned and not saved.

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/FlowSignals.h"
#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct BaseFlowLogicLive
{
    int32_t m_Signal;
    uint32_t m_SignalTime;
    uint32_t m_SignalUpdates;
};

class BaseFlowLogic : public QelLiveLevel<BaseEntity, BaseFlowLogicLive, 12>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BaseFlowLogic() { m_live.m_Signal = kSignal_Born; }

    // Counts the update since the last change of signal; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // Expects kSignal_Born (reported otherwise, and done all the same): keeps the ender and
    // signals kSignal_Prepare.
    virtual void Prepare(BaseFlowEnder* pEnder);
    // Expects kSignal_Init (reported otherwise, and done all the same): signals kSignal_Play.
    virtual void Play();
    // Whether the flow is loading what it plays, which may take any number of passes: nothing
    // simulated advances meanwhile. A plain flow never loads.
    virtual bool IsLoading() const { return false; }
    // Whether the flow shows the results of what it played, which wait for the player for any
    // number of passes. A plain flow shows none.
    virtual bool IsShowingResults() const { return false; }

    // A dead logic stays dead: nothing changes, not even the time. Otherwise the signal, its time
    // (the game clock) and a fresh update count.
    void SetSignal(int32_t nSignal);
    bool IsSignalled(int32_t nSignal) const { return GetSignal() == nSignal; }

    int32_t GetSignal() const { return FlowLive().m_Signal; }
    uint32_t GetSignalTime() const { return FlowLive().m_SignalTime; }
    uint32_t GetSignalUpdates() const { return FlowLive().m_SignalUpdates; }
    BaseFlowEnder* GetEnder() const { return m_Ender; }

protected:
    // For the kinds that count their updates in their own LogicalUpdate.
    void CountSignalUpdate() { ++FlowLive().m_SignalUpdates; }

    // This level's run, whatever run a kind adds in front of it.
    BaseFlowLogicLive& FlowLive() { return m_live; }
    const BaseFlowLogicLive& FlowLive() const { return m_live; }

private:
    BaseFlowEnder* m_Ender = nullptr;
};
