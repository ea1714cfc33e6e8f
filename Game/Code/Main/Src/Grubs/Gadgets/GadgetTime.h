#pragma once
// Gadget tweaks give delays in seconds; gadgets count in milliseconds of game time. Every kind
// turns a seconds tweak into milliseconds here, so a tweak that is not a number, not positive or
// too large for a timer gives a defined value on every peer.

#include <cstdint>

// The product with 1000 in single precision, truncated towards zero; NaN and values not above 0
// give 0, products of 2^32 ms and more give 0xFFFFFFFE (0xFFFFFFFF stays free for "no time").
constexpr uint32_t SecondsToMs(float fSeconds)
{
    if (!(fSeconds > 0.0f)) return 0;
    const float fMs = fSeconds * 1000.0f;
    if (fMs >= 4294967296.0f) return 0xFFFFFFFEu;
    return static_cast<uint32_t>(fMs);
}

// The game time uMs after uTime, held at 0xFFFFFFFE: a deadline never wraps round to one that has
// passed already.
constexpr uint32_t MsAfter(uint32_t uTime, uint32_t uMs)
{
    return uTime >= 0xFFFFFFFEu || uMs >= 0xFFFFFFFEu - uTime ? 0xFFFFFFFEu : uTime + uMs;
}

// A tweak that gives milliseconds as a number: truncated towards zero; NaN and values not above 0
// give 0, values of 2^32 - 2 and more 0xFFFFFFFE.
constexpr uint32_t MsFromTweak(float fMs)
{
    if (!(fMs > 0.0f)) return 0;
    if (fMs >= 4294967294.0f) return 0xFFFFFFFEu;
    return static_cast<uint32_t>(fMs);
}
