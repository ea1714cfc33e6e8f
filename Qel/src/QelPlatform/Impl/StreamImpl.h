#pragma once
// The abstract platform stream through which objects write and read the page encoding: bytes in
// and out, and whole objects (a tag, then the object). All multi-byte values are little-endian,
// written byte by byte, never as a copy of memory.
//
// Every length a reader takes from outside is checked against GetReadable before anything is
// allocated for it, so hostile bytes cannot ask for more memory than they bring.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include <cstdint>

namespace QelPlatform {

class StreamImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Stream;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    virtual bool WriteBytes(const void* pSource, uint32_t uLength) = 0;
    virtual bool ReadBytes(void* pDestination, uint32_t uLength) = 0;
    virtual bool WriteObject(const Handle<ObjectImpl>& object) = 0;
    // On success the handle holds the object read (null for a null object); on failure it is
    // left as it was.
    virtual bool ReadObject(Handle<ObjectImpl>& object) = 0;
    // The number of bytes a read can still take.
    virtual uint32_t GetReadable() const = 0;

    // The low uWidth bytes of the bits (1 to 8), least significant first.
    bool WriteBits(uint64_t uBits, uint32_t uWidth);
    // uWidth bytes, least significant first, into the low bytes of uBits (the rest zero).
    bool ReadBits(uint64_t& uBits, uint32_t uWidth);

    bool WriteUint32(uint32_t uValue) { return WriteBits(uValue, 4); }
    bool ReadUint32(uint32_t& uValue);
};

}  // namespace QelPlatform
