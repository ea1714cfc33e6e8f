#pragma once
// 32-bit values of the GUI file and the text tables, read and written at any byte position in
// either byte order. bSwap means the file's order is the opposite of the machine's.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace Gui {

constexpr uint32_t SwapBytes32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

inline uint32_t LoadU32(const uint8_t* p, bool bSwap)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return bSwap ? SwapBytes32(v) : v;
}

inline void StoreU32(uint8_t* p, uint32_t v, bool bSwap)
{
    if (bSwap) v = SwapBytes32(v);
    std::memcpy(p, &v, sizeof(v));
}

// Appends one value to bytes being written.
inline void AppendU32(std::string& bytes, uint32_t v, bool bSwap)
{
    uint8_t word[4];
    StoreU32(word, v, bSwap);
    bytes.append(reinterpret_cast<const char*>(word), sizeof(word));
}

// Whether a file written in this order reads reversed on this machine.
constexpr bool IsOtherByteOrder(std::endian order)
{
    return order != std::endian::native;
}

// The marker both files begin their header with: 1 in the file's own order.
inline bool MarkerSaysSwap(const uint8_t* p)
{
    return LoadU32(p, false) != 1;
}

}  // namespace Gui
