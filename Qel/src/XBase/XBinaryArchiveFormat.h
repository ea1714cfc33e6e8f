#pragma once
// The byte layout of binary object archives ("MOIK"), shared by the writer and the reader.
//
// An archive is, with no padding between the sections: a 64-byte header, one 64-byte entry per
// class (sorted by name, base classes included with count 0), a GUID section (version 0x02000000
// and above), a schema section, the string table, then every object's fields in ascending id.
// Ids start at 1 (0 is a null reference) and are given class by class in type-table order.
// All numbers are little-endian; references, string indices and counts are variable-length
// integers of 7-bit groups, least significant first, at most five bytes.

#include "XBase/QelTypes.h"

#include <cstdint>

namespace XBinaryArchive {

constexpr uint32_t kMagic = 0x4B494F4D;         // "MOIK"
constexpr uint32_t kVersion = 0x02000000;       // the newest version; also the first with a GUID section
constexpr uint32_t kTypeMagic = 0x45505954;     // "TYPE"
constexpr uint32_t kGuidMagic = 0x44495547;     // "GUID"
constexpr uint32_t kSchemaMagic = 0x4D484353;   // "SCHM"
constexpr uint32_t kStringMagic = 0x53525453;   // "STRS"
constexpr uint16_t kSchemaVersion = 1;

constexpr uint32_t kHeaderSize = 64;
constexpr uint32_t kTypeEntrySize = 64;
constexpr uint32_t kGuidHeaderSize = 16;
constexpr uint32_t kSchemaHeaderSize = 16;
constexpr uint32_t kStringHeaderSize = 12;
constexpr uint32_t kGuidSize = 16;
constexpr uint32_t kMaxNameLength = 31;
constexpr uint32_t kMaxVarUintSize = 5;

// The most objects one archive may hold. The game's largest archives (resource bundles and
// exported levels) hold some tens of thousands of objects; this leaves a margin of more than
// ten times over them, and keeps what a hostile archive can make to a few hundred megabytes.
constexpr uint32_t kMaxObjectCount = 1u << 20;

// Header offsets.
constexpr uint32_t kHeaderMagic = 0;
constexpr uint32_t kHeaderVersion = 4;
constexpr uint32_t kHeaderTypeCount = 24;
constexpr uint32_t kHeaderObjectCount = 28;
constexpr uint32_t kHeaderRootId = 32;

// Type-entry offsets.
constexpr uint32_t kEntryMagic = 0;
constexpr uint32_t kEntryVersion = 4;
constexpr uint32_t kEntryInstanceCount = 8;
constexpr uint32_t kEntryClassId = 16;
constexpr uint32_t kEntryName = 32;

inline void PutUint16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutUint32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint16_t GetUint16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetUint32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Data1, Data2 and Data3 little-endian, then the 8 bytes.
inline void PutGuid(uint8_t* p, const GUID& g)
{
    PutUint32(p, g.Data1);
    PutUint16(p + 4, g.Data2);
    PutUint16(p + 6, g.Data3);
    for (int i = 0; i < 8; ++i) p[8 + i] = g.Data4[i];
}

inline GUID GetGuid(const uint8_t* p)
{
    GUID g{};
    g.Data1 = GetUint32(p);
    g.Data2 = GetUint16(p + 4);
    g.Data3 = GetUint16(p + 6);
    for (int i = 0; i < 8; ++i) g.Data4[i] = p[8 + i];
    return g;
}

// Encodes v into pOut (at least kMaxVarUintSize bytes); answers the byte count.
inline uint32_t EncodeVarUint(uint32_t v, uint8_t* pOut)
{
    uint32_t n = 0;
    do {
        uint8_t b = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
        if (v != 0) b |= 0x80;
        pOut[n++] = b;
    } while (v != 0);
    return n;
}

}  // namespace XBinaryArchive
