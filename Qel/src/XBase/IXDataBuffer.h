#pragma once
// A queue of bytes between a producer and a consumer: the producer appends, the consumer peeks at,
// copies out and discards bytes in arrival order.

#include "XBase/IXSerializable.h"

#include <cstdint>

inline constexpr GUID IID_IXDataBuffer = QelMakeGuid("{0E62BD69-6F58-4777-BD06-256678CE7310}");

class IXDataBuffer : public IXTypedObject
{
public:
    // Empties the buffer and makes room for nCapacity bytes; reports the capacity it had.
    virtual HRESULT SetCapacity(uint32_t nCapacity, uint32_t* pnOldCapacity) = 0;
    // Appends what fits; E_OUTOFMEMORY when not everything did (the part that fitted is written).
    virtual HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) = 0;
    // The queued bytes as at most two runs, oldest first; an unneeded run is null with size 0.
    virtual HRESULT GetReadRegions(const uint8_t** ppFirst, uint32_t* pnFirst, const uint8_t** ppSecond,
                                   uint32_t* pnSecond) = 0;
    // Discards up to nBytes; S_FALSE when fewer were queued.
    virtual HRESULT Skip(uint32_t nBytes, uint32_t* pnSkipped) = 0;
    // Copies up to nBytes out, discarding them when bConsume is set; S_FALSE when fewer were queued.
    virtual HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead, bool bConsume) = 0;
    // Capacity + 1: one byte always stays empty.
    virtual uint32_t GetAllocatedLength() = 0;
    virtual uint32_t GetUsed() = 0;
    virtual uint32_t GetFree() = 0;
};
