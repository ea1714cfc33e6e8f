#pragma once
// The particle random generator: a lagged additive generator of 55 30-bit values. Each emitter
// family draws from its own (Geometry, Node), seeded once, when the family's first emitter is
// initialised, from the engine's millisecond clock. Particles are drawing only, so nothing here
// is match state; tests and golden images replace the clock to make the draws repeatable.

#include <cstdint>

class XPfxRandom
{
public:
    using SeedClock = uint32_t (*)();

    static XPfxRandom& Geometry();
    static XPfxRandom& Node();

    // Null puts the engine's millisecond clock back. Both generators are seeded again from the
    // new clock when their family next initialises an emitter.
    static void SetSeedClock(SeedClock pfnClock);

    // Seeds from the seed clock unless already seeded.
    void EnsureSeeded();
    void Seed(uint32_t uClock);
    bool IsSeeded() const { return m_bSeeded; }

    // The next 24-bit value.
    uint32_t Next();
    // Next() / 16777215: in [0, 1].
    float Unit();
    // Next() / 8388607 - 1: in [-1, 1].
    float Signed();

private:
    static constexpr int kCount = 55;
    static constexpr uint32_t kMask = 0x3FFFFFFFu;

    uint32_t m_x[kCount] = {};
    int m_a = 0;
    int m_b = 31;
    bool m_bSeeded = false;
};
