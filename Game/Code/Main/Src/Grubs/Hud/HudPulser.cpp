/*
 * Turns a whole-number counter into a smooth blink: Start sets period, state and deadline, and
 * each Update moves the counter one step or, at the target, lets the state choose the next target.
 */
#include "Grubs/Hud/HudPulser.h"

#include "Grubs/Game/TaskMan.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <numbers>

void HudPulser::Start(int32_t nPeriod, uint32_t uState, float fSeconds)
{
    if (nPeriod < 1) {
        QelAssertFailed(__FILE__, __LINE__, "nPeriod >= 1");
        nPeriod = 1;
    }
    m_nPeriod = nPeriod;
    m_nTarget = nPeriod;
    m_uState = uState;
    // The counter's way from 0 to the period covers half a cosine wave: with period 10, counter 5
    // gives 0.5 and counter 10 gives 1.
    m_fPhaseStep = static_cast<float>(std::numbers::pi / nPeriod);
    m_uEndTime = 0;
    if (uState == kPulse_Timed) {
        // Not a number fails both comparisons and gives 0.
        const float fClamped = fSeconds > 0.0f ? (fSeconds < kMaxSeconds ? fSeconds : kMaxSeconds) : 0.0f;
        m_uEndTime = GameClock() + static_cast<uint32_t>(fClamped * 1000.0f);
    }
}

void HudPulser::Update()
{
    if (m_uEndTime != 0 && m_uEndTime < GameClock()) {
        m_uEndTime = 0;
        m_nTarget = 0;
        m_uState = kPulse_Settle;
    }
    // The rule takes a frame of its own, so the counter rests one extra frame at each end: a loop
    // of period 2 repeats after 6 updates, not 4.
    if (m_nCounter > m_nTarget) --m_nCounter;
    else if (m_nCounter < m_nTarget) ++m_nCounter;
    else ApplyStateRule();
    m_fValue = m_nCounter == 0 ? 0.0f : (1.0f - std::cos(m_fPhaseStep * static_cast<float>(m_nCounter))) * 0.5f;
}

void HudPulser::ApplyStateRule()
{
    switch (m_uState) {
    case kPulse_Idle: break;
    case kPulse_Settle: m_uState = kPulse_Idle; break;
    case kPulse_Once:
        m_nTarget = m_nCounter == m_nPeriod ? 0 : m_nPeriod;
        m_uState = kPulse_Settle;
        break;
    case kPulse_Timed:
    case kPulse_Loop: m_nTarget = m_nTarget != 0 ? 0 : m_nPeriod; break;
    default: QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled state in HudPulser\""); break;
    }
}
