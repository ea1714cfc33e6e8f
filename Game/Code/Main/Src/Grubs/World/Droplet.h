#pragma once
// The records of the dynamic water's droplets: the droplet itself, in simulation space, and the
// query copy of its position and velocity that the main thread reads while the next step runs.

#include <cstdint>

struct Droplet
{
    static constexpr uint8_t kMirrorBit = 0x80;
    static constexpr uint8_t kStuckMask = 0x7F;

    float x, y;              // simulation units
    float vx, vy;            // simulation units per sub-step
    float fPairForceX, fPairForceY;  // the pair pass's pressure forces; multiplied by 0.9 at every sort
    // 1 / density after the density pass; after the integration 0 for a droplet that moved freely
    // and 5.0 for one the landscape stopped.
    float fInverseDensity;
    float fSmoothedDensity;
    float fPressure;
    float fFrontBlend;       // drawn as water front at 19 or more
    uint16_t uIndex;         // position at the last preparation: key into the push array
    uint16_t uSplashFrame;   // 0 .. 15
    int8_t nAgitation;
    uint8_t uFlags;          // kMirrorBit; stuck counter (0 .. 120) in the rest
    uint8_t uFreshness;      // 255 from an add-water request, down by 1 a sub-step
    uint8_t uPad;            // always 0

    uint8_t GetStuck() const { return uFlags & kStuckMask; }
    void SetStuck(uint32_t uCount) { uFlags = static_cast<uint8_t>((uFlags & kMirrorBit) | (uCount & kStuckMask)); }
};

static_assert(sizeof(Droplet) == 48, "a droplet is 47 bytes and one zero byte");

// What the queries read: y is negated for a droplet whose stuck counter is not 0.
struct SortedDroplet
{
    float x, y, vx, vy;
};

static_assert(sizeof(SortedDroplet) == 16);
