#pragma once
// A HUD element's pulse: a counter that swings between 0 and a period, one step per element
// frame, and gives a smooth value in [0, 1] for blinking or glowing items. Seven 32-bit words,
// embedded by value in the elements.
//
// What the counter does once it has reached its target depends on the state: nothing (idle),
// go idle (settle), turn back once and settle (once), or turn back for ever (loop), or until a
// time of the game clock has passed (timed: the pulse then falls back to 0 and settles). The game
// clock stands still while the game is paused, and so does a timed pulse's deadline.

#include <cstdint>

class HudPulser
{
public:
    enum ePulse : uint32_t
    {
        kPulse_Idle = 0,
        kPulse_Settle = 1,
        kPulse_Once = 2,
        kPulse_Timed = 3,
        kPulse_Loop = 4,
    };

    // Longer than any pulse a setting asks for; seconds beyond it are taken as this.
    static constexpr float kMaxSeconds = 4000000.0f;

    // Period and target become the period; the counter stays where it is, so a restarted pulse
    // goes on from its current point. A timed pulse ends seconds after the game clock's now
    // (seconds clamped to 0 .. kMaxSeconds, not a number: 0). A period below 1 would make no
    // curve: it is reported and taken as 1.
    void Start(int32_t nPeriod, uint32_t uState, float fSeconds);
    // Once per element frame: the deadline, then the counter's step or the state's rule, then
    // the value (exactly 0 at counter 0). A state above kPulse_Loop is reported and does nothing.
    void Update();

    float Value() const { return m_fValue; }
    bool IsAtPeak() const { return m_nCounter == m_nPeriod; }
    bool IsOff() const { return m_nCounter == 0; }
    void TurnOn() { m_nTarget = m_nPeriod; }
    void TurnOff() { m_nTarget = 0; }
    void Stop()
    {
        m_uState = kPulse_Idle;
        m_nTarget = 0;
    }
    void Clear() { *this = HudPulser(); }

    int32_t GetPeriod() const { return m_nPeriod; }
    int32_t GetCounter() const { return m_nCounter; }
    int32_t GetTarget() const { return m_nTarget; }
    uint32_t GetState() const { return m_uState; }
    // Milliseconds of the game clock; 0: none.
    uint32_t GetEndTime() const { return m_uEndTime; }

private:
    void ApplyStateRule();

    int32_t m_nPeriod = 0;
    int32_t m_nCounter = 0;
    int32_t m_nTarget = 0;
    uint32_t m_uState = kPulse_Idle;
    uint32_t m_uEndTime = 0;
    float m_fPhaseStep = 0.0f;
    float m_fValue = 0.0f;
};

static_assert(sizeof(HudPulser) == 28, "a pulser is seven 32-bit words");
