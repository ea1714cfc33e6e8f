#pragma once
// A script thread: its own stack and call frames, and what it waits on. The machine owns fibres;
// the interpreter runs them.

#include "QelScript/Script.h"
#include "QelScript/Stack.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QelScript {

// The numbers are part of the machine state.
enum class WaitKind : uint8_t
{
    None = 0,   // running, or about to run
    Time = 1,   // milliseconds left
    Event = 2,  // the event's name hash
};

struct CallFrame
{
    uint32_t uFunction;
    uint32_t uPc;    // the next instruction (the return address while the frame is a caller)
    uint32_t uBase;  // the frame's first slot: its parameters, then its locals, then operands
};

struct Fibre
{
    // Deeper calls are a stack overflow.
    static constexpr uint32_t kMaxFrames = Stack::kDefaultCapacity;

    Fibre(uint32_t uId, std::shared_ptr<Script> pScript) : uId(uId), pScript(std::move(pScript)) {}

    // The function as the only frame, its parameters and locals uninitialised. The loader made
    // sure that the frame and its operands fit the stack.
    void Start(uint32_t uFunction);

    bool IsLive() const { return !bDead && !bEnding; }

    const uint32_t uId;
    const std::shared_ptr<Script> pScript;
    Stack stack;
    std::vector<CallFrame> frames;

    WaitKind eWait = WaitKind::None;
    uint32_t uWaitValue = 0;
    // The serial of the latest pass begun when the wait began: only later passes look at it.
    uint64_t uWaitStamp = 0;

    bool bRunning = false;
    bool bEnding = false;  // killed while running: ends when it is back in the interpreter
    bool bDead = false;    // ended; the machine drops it when no pass walks the fibres
};

}  // namespace QelScript
