#pragma once
// A part of a body's motion bytes, [kBegin, kEnd) of its record, copied before a writer runs so that
// the writer can tell the memo of pair tests (PairTestMemo.h) whether it changed them.

#include "Grubs/Physics/PhysicsAvatar.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

template <size_t kBegin, size_t kEnd>
class MotionPart
{
public:
    explicit MotionPart(const PhysicsAvatar& avatar) { std::memcpy(m_uWords, Bytes(avatar), sizeof m_uWords); }
    // Word by word, as the writers store them: a wider load of words just stored would wait for
    // the stores to drain.
    bool IsSame(const PhysicsAvatar& avatar) const
    {
        for (size_t i = 0; i < kWords; ++i) {
            uint32_t uNow = 0;
            std::memcpy(&uNow, Bytes(avatar) + 4 * i, sizeof uNow);
            if (uNow != m_uWords[i]) return false;
        }
        return true;
    }

private:
    static_assert(kBegin % 4 == 0 && kEnd % 4 == 0 && kEnd > kBegin, "a part is whole words");
    static constexpr size_t kWords = (kEnd - kBegin) / 4;
    static const unsigned char* Bytes(const PhysicsAvatar& avatar) { return reinterpret_cast<const unsigned char*>(&avatar) + kBegin; }
    uint32_t m_uWords[kWords];
};

// What an impulse changes (velocity, angle, spin).
using ImpulsePart = MotionPart<offsetof(PhysicsAvatar, m_vVel), offsetof(PhysicsAvatar, m_vRot)>;
