#pragma once
// A fixed-size ring of bytes. One byte of the storage always stays empty, so equal read and
// write positions mean an empty ring; a new buffer holds up to kDefaultCapacity bytes.
//
// One writer (Write) and one reader (GetReadRegions, Read, Skip, GetUsed) may use it from two
// threads: each position is written by its own side only, published with release and read with
// acquire, so the reader never sees bytes before they are written nor the writer overwrite
// bytes still unread. SetCapacity is neither side's and needs both to be still.

#include "XBase/IXDataBuffer.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <atomic>
#include <memory>

inline constexpr GUID CLSID_XCircularBuffer = QelMakeGuid("{C9D8C5A1-D0BE-4512-BA5E-AE08DC573445}");

class XCircularBuffer : public QelObject<IXDataBuffer, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kDefaultCapacity = 8192;

    XCircularBuffer();

    QEL_BEGIN_INTERFACE_MAP(XCircularBuffer)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXDataBuffer)
    QEL_END_INTERFACE_MAP()

    // A capacity of 0xFFFFFFFF has no allocated length that fits 32 bits: E_INVALIDARG, unchanged.
    HRESULT SetCapacity(uint32_t nCapacity, uint32_t* pnOldCapacity) override;
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    HRESULT GetReadRegions(const uint8_t** ppFirst, uint32_t* pnFirst, const uint8_t** ppSecond,
                           uint32_t* pnSecond) override;
    HRESULT Skip(uint32_t nBytes, uint32_t* pnSkipped) override;
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead, bool bConsume) override;
    uint32_t GetAllocatedLength() override { return m_nAllocated; }
    uint32_t GetUsed() override;
    uint32_t GetFree() override { return m_nAllocated - GetUsed() - 1; }

private:
    uint32_t UsedBetween(uint32_t nRead, uint32_t nWrite) const;

    std::unique_ptr<uint8_t[]> m_pStorage;
    uint32_t m_nAllocated = 0;
    // Offsets into the storage, each below m_nAllocated: the reader's and the writer's.
    std::atomic<uint32_t> m_nRead{0};
    std::atomic<uint32_t> m_nWrite{0};
};
