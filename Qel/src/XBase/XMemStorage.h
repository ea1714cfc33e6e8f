#pragma once
// Streams over memory: XMemoryStream owns a growable block on the C library's heap (also used to
// load a whole file into one block); XStaticStream works in a fixed block that its caller owns and
// that must outlive it. Neither has a class record; both are made directly.

#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <cstdint>

class XMemoryStream : public QelObject<IXMemoryMappedStream, QEL::OnHeap>
{
public:
    // An empty stream with no references.
    static XMemoryStream* Create() { return new XMemoryStream; }

    QEL_BEGIN_INTERFACE_MAP(XMemoryStream)
        QEL_INTERFACE_ENTRY(IXMemoryMappedStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // Grows the stream when the bytes reach past its end.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // kSeekEnd counts forwards from the end; a target outside 0..size is kStreamError_SeekOutOfRange.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    // Growing allocates in 16 KB steps, always more than asked (0x4000 bytes take 0x8000) and at
    // least half as much again as the room before, and zeroes the bytes between the old and the
    // new end; shrinking keeps the block.
    HRESULT SetSize(uint32_t nSize) override;
    HRESULT Stat(XStreamStats* pStats) override;
    HRESULT GetMapping(XStreamMapping* pMapping) override;

    // Replaces the content with a copy of the bytes and moves to the start.
    HRESULT SetData(const void* pData, uint32_t nLength);

    // A stream that is meant to be sized once (a whole file loaded into it) says so right after
    // creation: growing it a second time is then reported, though the content is still kept.
    void SetSingleAllocation(bool bSingle) { m_bSingleAllocation = bSingle; }

    uint32_t GetCapacity() const { return m_nCapacity; }

protected:
    XMemoryStream() = default;
    ~XMemoryStream() override;

private:
    uint8_t* m_pBuffer = nullptr;
    uint32_t m_nCapacity = 0;
    uint32_t m_nPosition = 0;
    uint32_t m_nDataSize = 0;
    bool m_bSingleAllocation = false;
};

class XStaticStream : public QelObject<IXMemoryMappedStream, QEL::OnHeap>
{
public:
    // A stream over nSize bytes at pBlock, all of them data; no references.
    static XStaticStream* Create(void* pBlock, uint32_t nSize) { return new XStaticStream(pBlock, nSize); }

    QEL_BEGIN_INTERFACE_MAP(XStaticStream)
        QEL_INTERFACE_ENTRY(IXMemoryMappedStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // The block cannot grow: bytes that would reach past its end are reported ("Cannot resize
    // static streams"), only those that fit are written and the write answers E_FAIL with the
    // count written.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // kSeekEnd counts backwards from the end: an offset of 4 on 10 bytes goes to 6.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    // Reported ("Cannot resize static streams"); changes nothing and answers S_OK.
    HRESULT SetSize(uint32_t nSize) override;
    HRESULT Stat(XStreamStats* pStats) override;
    HRESULT GetMapping(XStreamMapping* pMapping) override;

protected:
    XStaticStream(void* pBlock, uint32_t nSize);
    ~XStaticStream() override = default;

private:
    uint8_t* m_pBuffer;
    uint32_t m_nCapacity;
    uint32_t m_nPosition = 0;
    uint32_t m_nDataSize;
};
