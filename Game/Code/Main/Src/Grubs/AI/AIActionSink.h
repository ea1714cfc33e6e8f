#pragma once
// Where the turn processor's acting commands write the controls of a computer creature: eight
// game actions, axes from -1 to +1 (WalkLeftRight: -1 left, +1 right) and buttons 0 or 1.
//
// It stands in for the AI's own logical input device, which binds these actions of every
// computer team's user to an input source of its own; until that device exists the game has no
// sink and the processor presses nothing. Tests record what is written.

#include <cstdint>

enum eAIAction : uint32_t
{
    kAIAction_WalkLeftRight,
    kAIAction_AimUpDown,
    kAIAction_Fire,
    kAIAction_Jump,
    kAIAction_FuseTime,
    kAIAction_FuseNext,
    kAIAction_Cancel,
    kAIAction_TargetSelect,
    kAIAction_Count,
};

class AIActionSink
{
public:
    virtual void SetAction(uint32_t uAction, float fValue) = 0;
    // Every action back to 0.
    virtual void ReleaseAll() = 0;
    // The values take effect now, not at the next input pass.
    virtual void Flush() = 0;

protected:
    ~AIActionSink() = default;
};
