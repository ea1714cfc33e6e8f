#pragma once
// The engine's 192-bit hash over byte streams, built on the Tiger compression function. Save
// games store its text form of their data trees and compare it on loading, and the configuration
// trees and the script machine hash their contents with it.
//
// The padding differs from published Tiger (the length field holds the padded length), so no
// digest equals the published value, and every stored hash depends on the rule staying as it is.
// One consequence is kept for that reason: for inputs of 64k + 63 bytes the last 63 bytes take
// no part in the digest. The hash therefore detects neither all corruption nor any deliberate
// change: never rely on it for integrity against an adversary or for secrets.
//
// Reset (or construct), Update any number of times, Final; Reset again before reuse.

#include "XBase/XString.h"

#include <array>
#include <cstdint>

class TigerHash
{
public:
    static constexpr uint32_t kDigestSize = 24;
    using Digest = std::array<uint8_t, kDigestSize>;

    TigerHash() { Reset(); }

    void Reset();
    void Update(const void* pBytes, uint32_t uCount);

    // Pads, compresses the last block and answers the digest: the chaining words a, b and c,
    // each least significant byte first.
    Digest Final();

    // The digest of a finished hash as 48 upper-case hexadecimal characters, two per byte in
    // digest order.
    XString ToHex() const;

private:
    static constexpr uint32_t kBlockSize = 64;
    static constexpr uint32_t kLengthOffset = 56;

    void Compress();
    void Put(uint8_t byte) { m_block[m_uByteCount++ % kBlockSize] = byte; }
    Digest GetDigest() const;

    uint8_t m_block[kBlockSize];
    uint32_t m_uByteCount;
    uint64_t m_abc[3];
};
