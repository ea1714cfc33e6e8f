#pragma once
// The stored form of one remote-storage file of the Steam stand-in: the payload the game wrote,
// then a trailer of our own that lets a damaged file be told from a good one (the game never
// sees it):
//
//   payload | "QELR" | payload length (u32 LE) | check (u64 LE)
//
// The check is the first 8 bytes of the payload's TigerHash digest, read little-endian. It finds
// a file cut short or changed by accident; it is no defence against a deliberate change.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace port::steam {

inline constexpr char kRemoteFileMagic[4] = {'Q', 'E', 'L', 'R'};
inline constexpr size_t kRemoteFileTrailerSize = 16;

// The payload followed by its trailer.
std::vector<uint8_t> EncodeRemoteFile(std::span<const uint8_t> payload);

// The payload of a stored file, or why the file is refused.
struct RemoteFileView
{
    bool bGood = false;
    // Within the stored bytes; empty when refused.
    std::span<const uint8_t> payload;
    // Empty when good, e.g. "length 1204 of 307216".
    std::string reason;
};
RemoteFileView DecodeRemoteFile(std::span<const uint8_t> stored);

}  // namespace port::steam
