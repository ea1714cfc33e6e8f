#pragma once
// The fixed stack of 32-bit values on which the turn processor keeps the commands of its plan
// and their parameters (AICommands.h): the top entry runs, and a command finishes by popping
// itself, usually after pushing the commands that carry out its decision.
//
// Misuse is reported and refused, so the stack never writes past its 256 slots nor reads below
// them: a push onto a full stack reports "AI stack overflow" and stores nothing; a pop of more
// entries than it holds, and a peek above the top or below the bottom, report "AI stack
// underflow"; the pop then leaves the stack empty and the peek answers 0.

#include <cstdint>

class AIStack
{
public:
    static constexpr int32_t kMaxSize = 256;

    // Empty: the top index is -1.
    void Clear() { m_Sp = -1; }
    void Push(uint32_t uValue);
    void Pop(uint32_t uCount);
    // The entry nOffset from the top: 0 the top, negative below it.
    uint32_t Peek(int32_t nOffset) const;

    // The index of the top entry; -1 when empty.
    int32_t GetTop() const { return m_Sp; }
    int32_t GetCount() const { return m_Sp + 1; }
    bool IsEmpty() const { return m_Sp < 0; }

private:
    int32_t m_Sp = -1;
    uint32_t m_Entries[kMaxSize] = {};
};
