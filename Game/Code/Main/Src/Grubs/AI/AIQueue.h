#pragma once
// The fixed first-in-first-out ring of 32-bit values that the movement graph keeps its pending
// move tests in, a pair of values (node, move) an entry. It allocates nothing and is a plain
// member of its owner, so a snapshot of the owner saves and restores it as it is.
//
// Misuse is reported and refused, so the ring never overwrites an item still queued nor hands out
// a stale one: a push onto a full ring reports "m_Length < kMaxItems && \"AI queue overflow\"" and
// stores nothing; a peek outside the queued items reports
// "(offset >= 0) && (offset < m_Length) && \"AI queue underflow\"" and answers 0; a pop of more
// items than are queued reports "m_Length - n >= 0 && \"AI Queue underflow\"" and takes nothing.

#include <cstdint>

class AIQueue
{
public:
    static constexpr int32_t kMaxItems = 256;

    void Clear()
    {
        m_Head = 0;
        m_Length = 0;
    }
    bool IsEmpty() const { return m_Length <= 0; }
    int32_t GetLength() const { return m_Length; }

    void Push(int32_t nValue);
    // The item nOffset after the oldest, which stays queued.
    int32_t Peek(int32_t nOffset) const;
    // The n oldest items go.
    void Pop(int32_t n);

private:
    int32_t m_Items[kMaxItems] = {};
    int32_t m_Head = 0;
    int32_t m_Length = 0;
};
