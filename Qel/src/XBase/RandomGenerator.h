#pragma once
// The engine's deterministic pseudo-random generator. Every random stream of the game is one;
// the match's logical stream must give the same draws on every peer and in every replay, so the
// arithmetic is fixed to the bit and the state is a plain 20-byte value that may be copied to
// fork a stream or saved with its owner's live state.
//
// The generator has no seed of its own: call Seed before drawing.

#include <cstdint>

class RandomGenerator;

// Stirs the state with one block of the MD5 compression function; every 65th draw runs it.
void Md5Transform(RandomGenerator& generator);

class RandomGenerator
{
public:
    void Seed(uint32_t uSeed);
    uint32_t Next();
    // (Next() & 0xFFFFFE) / 16777215.0 as a float: 0 <= r < 1, never 1, since bit 0 is dropped.
    float NextFloat();

    int16_t GetIndex() const { return m_iIndex; }
    int16_t GetStirCountdown() const { return m_iStirCountdown; }
    uint32_t GetWord(int i) const { return m_w[i & 3]; }

    // The state as kStateBytes bytes, field by field, little-endian: the index, the stir
    // countdown, then the four words. LoadBytes takes back what SaveBytes wrote.
    static constexpr uint32_t kStateBytes = 20;
    void SaveBytes(uint8_t* pOut) const;
    void LoadBytes(const uint8_t* pIn);

private:
    friend void Md5Transform(RandomGenerator& generator);

    int16_t m_iIndex = 0;           // words still to hand out before the next mix
    int16_t m_iStirCountdown = 0;   // draws left before the next stir
    uint32_t m_w[4] = {};
};

static_assert(sizeof(RandomGenerator) == 20, "the generator state is saved as 20 bytes");
