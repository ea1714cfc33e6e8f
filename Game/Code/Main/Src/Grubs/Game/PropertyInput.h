#pragma once
// The logical input record of an input node: N inputs, each a float value and a state byte,
// behind a focus byte and a mask byte with one listen bit per input. Gadgets, helpers, payloads
// and the creature placer keep one in their live runs and feed it the input messages of their
// node; their updates then read and consume the latched presses and releases.
//
// The record is raw bytes inside a live run: the focus byte and three zero bytes, the N floats,
// the N state bytes, the mask byte, then zero bytes up to a multiple of four (12, 16, 20, 32, 40,
// 48 and 72 bytes for N = 1, 2, 3, 5, 7, 8, 13). Every byte is set by Reset, so records compare and
// hash alike on every peer. The mask byte's bits listen to the first eight inputs; a record of
// more (the camera's 13) always listens to the others.
//
// A state byte holds three levels (bits 0-2) and five latches (bits 3-7): message kind 15 sets
// level 0 with latch 5, kind 14 level 1 with latch 6, kind 13 level 2 with latch 7, each
// clearing the other levels it excludes; kinds 16 and 17 set latches 4 and 3; kind 12 stores the
// value alone. Kinds -1 and 8 strip the latches (8 also drops the focus), -2 resets the record,
// 7 gives it the focus. An input index outside N is reported ("Input < size") and neither read
// nor written.

#include "XBase/QelAssert.h"

#include <cstdint>

// Message kinds of the logical input routing that act on the whole record; kinds 12 to 17 carry
// an input's value.
enum eInputMessage : int32_t
{
    kInputMessage_Reset = -2,
    kInputMessage_Strip = -1,
    kInputMessage_Focus = 7,
    kInputMessage_Unfocus = 8,
};

template <uint32_t N>
class PropertyInput
{
    static_assert(N >= 1 && N <= 16, "the state bytes and the mask byte fit the record's tail");

public:
    // How readers test a state byte: held (bit 0 or 2), pressed (latch 5 or 7), released (latch 6).
    static constexpr uint8_t kState_Held = 0x05;
    static constexpr uint8_t kState_Pressed = 0xA0;
    static constexpr uint8_t kState_Released = 0x40;
    static constexpr uint8_t kState_Levels = 0x07;

    PropertyInput() { Reset(); }

    static constexpr uint32_t GetSize() { return N; }

    // Focus off, values and states 0, every input listened to.
    void Reset()
    {
        m_Focus = 0;
        for (uint8_t& b : m_Pad) b = 0;
        for (float& f : m_Values) f = 0.0f;
        for (uint8_t& b : m_Tail) b = 0;
        m_Tail[N] = 0xFF;
    }

    // Keeps the levels of every state and drops the latches.
    void Strip()
    {
        for (uint32_t i = 0; i < N; ++i) m_Tail[i] &= kState_Levels;
    }

    // Losing the focus strips the states first.
    void SetFocus(bool bFocus)
    {
        if (!bFocus) Strip();
        m_Focus = bFocus ? 1 : 0;
    }
    bool HasFocus() const { return m_Focus != 0; }

    uint8_t GetMask() const { return m_Tail[N]; }
    void SetMask(uint8_t uMask) { m_Tail[N] = uMask; }
    // Bits of inputs from eight up do not exist: they change nothing.
    void SetMaskBit(uint32_t uBit, bool bOn)
    {
        if (uBit >= 8) return;
        const uint8_t uValue = static_cast<uint8_t>(1u << uBit);
        m_Tail[N] = bOn ? static_cast<uint8_t>(m_Tail[N] | uValue) : static_cast<uint8_t>(m_Tail[N] & ~uValue);
    }

    // One message of the routing; uInput matters only to kinds 12 to 17. Other kinds are ignored.
    void Apply(int32_t nKind, uint32_t uInput, float fValue)
    {
        switch (nKind) {
        case kInputMessage_Reset: Reset(); return;
        case kInputMessage_Strip: Strip(); return;
        case kInputMessage_Focus: m_Focus = 1; return;
        case kInputMessage_Unfocus: SetFocus(false); return;
        default: break;
        }
        if (nKind < 12 || nKind > 17 || !IsInput(uInput)) return;
        m_Values[uInput] = fValue;
        uint8_t& s = m_Tail[uInput];
        switch (nKind) {
        case 13: s = static_cast<uint8_t>((s & 0xFC) | 0x84); break;
        case 14: s = static_cast<uint8_t>((s & 0xFA) | 0x42); break;
        case 15: s = static_cast<uint8_t>((s & 0xF9) | 0x21); break;
        case 16: s |= 0x10; break;
        case 17: s |= 0x08; break;
        default: break;  // 12: the value alone
        }
    }

    // An input whose listen bit is clear, or any input while the record has no focus and the
    // reader asks for it, reads state 0 and value 0.
    uint8_t GetState(uint32_t uInput, bool bNeedFocus = false) const
    {
        return IsReadable(uInput, bNeedFocus) ? m_Tail[uInput] : 0;
    }
    float GetValue(uint32_t uInput, bool bNeedFocus = false) const
    {
        return IsReadable(uInput, bNeedFocus) ? m_Values[uInput] : 0.0f;
    }
    // The state with the given bits cleared (a reader consuming its latches).
    void ClearStateBits(uint32_t uInput, uint8_t uBits)
    {
        if (IsInput(uInput)) m_Tail[uInput] = static_cast<uint8_t>(m_Tail[uInput] & ~uBits);
    }

private:
    static constexpr uint32_t kTailBytes = (N + 1 + 3) / 4 * 4;

    static bool IsInput(uint32_t Input)
    {
        const uint32_t size = N;
        if (Input < size) return true;
        QELASSERT(Input < size);
        return false;
    }
    bool IsReadable(uint32_t uInput, bool bNeedFocus) const
    {
        if (!IsInput(uInput)) return false;
        if (uInput < 8 && (m_Tail[N] & (1u << uInput)) == 0) return false;
        return !bNeedFocus || m_Focus != 0;
    }

    uint8_t m_Focus;
    uint8_t m_Pad[3];
    float m_Values[N];
    // The N states, the mask byte, and zero bytes to the next multiple of four.
    uint8_t m_Tail[kTailBytes];
};
