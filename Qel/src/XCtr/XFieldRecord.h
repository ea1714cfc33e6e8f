#pragma once
// The static declaration of one reflected field of a container class. Each class declares one
// record per field, in field order; its set-up makes a field descriptor from each.

#include "XBase/TypeInfo.h"

#include <bit>
#include <cstddef>
#include <cstdint>

class XContainer;

// Reads the field's value through the owning object into *pValue, or stores *pValue into it.
using XFieldGetFn = void (*)(const XContainer* pCtr, void* pValue);
using XFieldSetFn = void (*)(XContainer* pCtr, const void* pValue);

// Field flags, the top byte of the layout word.
enum : uint8_t
{
    kFieldMulti = 0x01,      // the field holds a reference to a value array
    kFieldTransient = 0x04,  // never written to or read from an archive
    kFieldDeclared = 0x08,   // set on every declared field
    kFieldObsolete = 0x20,   // never written; read and dropped from archives older than its "Obsolete" version
    kFieldVertexData = 0x40, // vertex and index data arrays; carried as data, tested by nothing
};

// Bits 0-15 byte offset of the value (or of the array reference), bits 16-23 field index,
// bits 24-31 field flags.
constexpr uint32_t MakeFieldLayout(uint16_t uOffset, uint8_t uFieldIndex, uint8_t uFlags)
{
    return uint32_t{uOffset} | uint32_t{uFieldIndex} << 16 | uint32_t{uFlags} << 24;
}

// Enumerations: the enumeration's name and its value names (null-terminated, in value order).
// Container references: the referenced class's name, no value names.
struct XFieldTypeParams
{
    const char* pszTypeName;
    uint32_t uReserved;
    const char* const* ppszNames;
};

// An archive version rule ("Schema" or "Obsolete") with its properties ({value, key} pairs ended
// by a null value), which carry the key "FromVersion". A list of attributes ends with a null name.
struct XFieldAttribute
{
    const char* pszName;
    const XBase::FieldAttribute* pProperties;
};

struct XFieldRecord
{
    const char* pszName;
    uint32_t uLayout;
    XBase::TypeInfo* pType;  // for a multi-valued field, the element type
    const XFieldTypeParams* pTypeParams;
    const XFieldAttribute* pAttributes;
    uint32_t uReserved;
    // Single-valued fields; null accessors reach the value at its offset directly.
    XFieldGetFn pfnGet;
    XFieldSetFn pfnSet;
    // The default's bytes from the lowest, for the primitive kinds that have one.
    uint64_t uDefault;

    uint16_t GetOffset() const { return static_cast<uint16_t>(uLayout & 0xFFFF); }
    uint8_t GetFieldIndex() const { return static_cast<uint8_t>(uLayout >> 16); }
    uint8_t GetFlags() const { return static_cast<uint8_t>(uLayout >> 24); }
};

// The byte offset of a field inside its container class. Containers are not standard-layout
// (they have virtual functions), for which offsetof is conditionally supported; g++ supports it
// for classes without virtual bases, which containers never have. Offsets are 16-bit: a field
// beyond 64 KiB from the start of its object cannot be described and fails to compile.
#define XCTR_FIELD_OFFSET(Class, member)                                                          \
    ([]() constexpr {                                                                             \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
        constexpr size_t uFieldOffset = offsetof(Class, member);                                  \
        _Pragma("GCC diagnostic pop")                                                             \
        static_assert(uFieldOffset <= 0xFFFF, "field offsets are 16-bit");                        \
        return static_cast<uint16_t>(uFieldOffset);                                               \
    }())

// The default bits of a float field.
constexpr uint64_t MakeFieldDefault(float f)
{
    return std::bit_cast<uint32_t>(f);
}
