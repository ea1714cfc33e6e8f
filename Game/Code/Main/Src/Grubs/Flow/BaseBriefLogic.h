#pragma once
// The base of the briefing and round-end screens that a round shows: a flow logic that, with
// nothing to show, walks through its signals one step an update as soon as its parent allows
// (Prepare -> Init, Play -> Playing -> Leave -> Dead). Its kinds show their screens in between.
//
// Live state: the low byte of the kinds' 32-bit state word, then the flow logic's block (14 bytes
// in all).

#include "Grubs/Flow/BaseFlowLogic.h"

#include <cstdint>

class BaseBriefLogic : public BaseFlowLogic
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Start() override {}
    void OnKill() override {}
    uint32_t GetUpdateMask() override { return 1; }
    // One step along the signals; answers 33. It does not count its updates.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    uint32_t GetDataSize() const override { return 1 + BaseFlowLogic::GetDataSize(); }
    uint32_t SaveLiveData(uint8_t* pOut) const override;
    // Restores the low byte of the state word; its upper bytes stay.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    uint32_t GetBriefState() const { return m_BriefState; }
    void SetBriefState(uint32_t uState) { m_BriefState = uState; }

private:
    uint32_t m_BriefState = 0;
};
