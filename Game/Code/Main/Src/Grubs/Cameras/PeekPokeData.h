#pragma once
// One query to an entity and its answer: a peek asks an entity for a value by four-character
// code, a poke hands it one (Trackable.h). The record holds the value in the slot of its type,
// the type, and whether the query was recognised.

#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

// A trackable handle: registry index in bits 0-15, the registry's generation in bits 16-23, and a
// sub-identifier in bits 24-31 that the entity interprets (0 for the entity itself).
using TrackableHandle = uint32_t;

// The handle that names no entity: index 0xFFFF, generation 0, extra byte 1. Code that means "no
// entity" copies it; every handle whose index lies beyond the registry finds nothing.
inline constexpr TrackableHandle g_NullTrackable = 0x0100FFFF;

// A four-character code: its characters as a little-endian 32-bit value, first character in the
// low byte, so the bytes in memory spell the code.
constexpr uint32_t MakeFourCC(const char (&code)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

struct PeekPokeData
{
    enum eType : uint32_t
    {
        kt_Unset = 0,
        kt_Vector3 = 1,
        kt_Vector2 = 2,
        kt_Float32 = 3,
        kt_Int32 = 4,
        kt_Uint32 = 5,
        kt_Bool = 6,
        kt_TrackableHandle = 7,
        kt_NoComment = 8,
    };

    static constexpr uint8_t kFlag_Complete = 1 << 0;   // the query was recognised and handled
    static constexpr uint8_t kFlag_NoComment = 1 << 1;  // recognised, but the entity has no answer

    bool IsComplete() const { return (m_uFlags & kFlag_Complete) != 0; }
    bool IsNoComment() const { return (m_uFlags & kFlag_NoComment) != 0; }

    XVector3f m_Vector3{};
    XVector2f m_Vector2{};
    uint32_t m_Scalar = 0;  // Float32, Int32, Uint32 or Bool (first byte), by type
    TrackableHandle m_Handle = g_NullTrackable;
    uint32_t m_eType = kt_Unset;
    uint8_t m_uFlags = 0;
};
