#pragma once
// The value stack of one fibre, and the frame through which a native function sees its call.
//
// Every fibre has its own stack of fixed capacity: a slot keeps its address while the fibre
// lives, so a reference to a slot stays good for as long as the call that holds it, and a native
// that runs other fibres (by raising an event) never meets their frames on its own stack.
//
// A native call's frame is the arguments the call pushed: the last GetCount() slots below the
// top. A native attaches the list of its argument names (hashes, in frame order); name i of a
// list of n names designates slot (top - n + i). A name whose slot would lie below the frame is
// absent, so a script that passes fewer arguments than the native names never exposes its own
// locals.

#include "QelScript/Value.h"

#include <cstdint>
#include <memory>

namespace QelScript {

class Stack
{
public:
    static constexpr uint32_t kDefaultCapacity = 1024;

    explicit Stack(uint32_t uCapacity = kDefaultCapacity);

    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // ---- The frame of a native call ---------------------------------------------------------
    // Attaching a list while one is attached reports "(m_Names == 0) || (Names == 0)" and
    // replaces it. Null detaches.
    void AttachNames(const uint32_t* Names, uint32_t Count);
    void DetachNames() { AttachNames(nullptr, 0); }
    const uint32_t* GetNames() const { return m_Names; }
    uint32_t GetNameCount() const { return m_NameCount; }

    // The slot bound to the name, references followed. A name that is not in the list, or whose
    // slot lies outside the frame, reports "QelScript::Stack::operator [] : *** FAILURE ***\n\t
    // ...the value '0x<hash>' is not in the stack frame\n" and gives an uninitialised value
    // (writing into it changes nothing).
    Value& operator[](uint32_t NameHash);
    // The frame's slot at a position (0 the first argument), references followed. A position
    // beyond the frame reports "Index < GetCount()" and gives an uninitialised value.
    Value& At(uint32_t Index);
    // The arguments of the current call.
    uint32_t GetCount() const { return m_uFrameCount; }

    // Brackets the native call that takes the top uArgCount slots as its frame.
    void BeginCall(uint32_t uArgCount) { m_uFrameCount = uArgCount; }
    void EndCall() { m_uFrameCount = 0; }

    // ---- The slots ----------------------------------------------------------------------------
    // Slots at and above the top are always uninitialised.
    uint32_t GetTop() const { return m_uTop; }
    uint32_t GetCapacity() const { return m_uCapacity; }
    Value* GetSlots() { return m_pSlots.get(); }
    const Value* GetSlots() const { return m_pSlots.get(); }
    // False when the stack is full.
    bool Push(const Value& value);
    // Raises the top over uninitialised slots, or clears the slots above the new top.
    void SetTop(uint32_t uTop);

private:
    friend class Interpreter;  // keeps the top in a register while it runs

    Value& Absent();

    std::unique_ptr<Value[]> m_pSlots;
    uint32_t m_uCapacity;
    uint32_t m_uTop = 0;
    uint32_t m_uFrameCount = 0;
    const uint32_t* m_Names = nullptr;
    uint32_t m_NameCount = 0;
    Value m_Absent;
};

}  // namespace QelScript
