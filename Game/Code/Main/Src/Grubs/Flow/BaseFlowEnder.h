#pragma once
// The base of every flow ender: the verdict on one phase of a match (a turn, a round, the whole
// match), held as one eFlowEnderSignal. Anybody may set it and everybody reads it; kSignal_Abort
// is final. Kinds add their own LogicalUpdate, which decides the phase.
//
// Live state: the signal (4 bytes), then the task object's flag.

#include "Grubs/Flow/FlowSignals.h"
#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct BaseFlowEnderLive
{
    int32_t m_Signal;
};

class BaseFlowEnder : public QelLiveLevel<BaseEntity, BaseFlowEnderLive, 4>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BaseFlowEnder() { m_live.m_Signal = kSignal_None; }

    // Stores the verdict unless the ender already holds kSignal_Abort.
    void Signal(int32_t nSignal);
    // For kSignal_Done: the phase is over for any reason (Redo, Done or Abort). For any other
    // value: the ender holds exactly that value.
    bool IsSignalled(int32_t nSignal) const;
    int32_t GetSignal() const { return m_live.m_Signal; }
};
