/*
 * Builds the integer calls on the abstract WriteBytes and ReadBytes, shifting byte by byte so that
 * the processor's own byte order does not matter.
 */
#include "QelPlatform/Impl/StreamImpl.h"

namespace QelPlatform {

bool StreamImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum StreamImpl::GetClassId() const
{
    return kClassId;
}

bool StreamImpl::WriteBits(uint64_t uBits, uint32_t uWidth)
{
    QELASSERT(uWidth >= 1 && uWidth <= 8);
    uint8_t bytes[8];
    for (uint32_t i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(uBits >> (8 * i));
    return WriteBytes(bytes, uWidth <= 8 ? uWidth : 8);
}

bool StreamImpl::ReadBits(uint64_t& uBits, uint32_t uWidth)
{
    QELASSERT(uWidth >= 1 && uWidth <= 8);
    uint8_t bytes[8] = {};
    if (!ReadBytes(bytes, uWidth <= 8 ? uWidth : 8)) return false;
    // Written only after a successful read. Bytes past uWidth are still 0, so joining all eight is
    // right: width 2 with 0x34, 0x12 gives 0x1234.
    uBits = 0;
    for (uint32_t i = 0; i < 8; ++i) uBits |= uint64_t{bytes[i]} << (8 * i);
    return true;
}

bool StreamImpl::ReadUint32(uint32_t& uValue)
{
    uint64_t uBits = 0;
    if (!ReadBits(uBits, 4)) return false;
    uValue = static_cast<uint32_t>(uBits);
    return true;
}

}  // namespace QelPlatform
