#pragma once
// A read buffer in front of another stream: reads fetch whole aligned blocks (64 KB unless set
// otherwise) from the inner stream, which is seeked only when it is not already at the block, so
// a sequential read of an object file costs one host read per block. Seeking moves only the
// buffered stream's own position; the next read fetches the right block.
//
// Writes are passed to the inner stream at the buffered stream's position and drop the block.

#include "XBase/IXStream.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID CLSID_XBufferedStream = QelMakeGuid("{11B5B7AD-7476-422B-BDFB-7638E165781E}");

class XBufferedStream : public QelObject<IXStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kDefaultBufferSize = 0x10000;

    // A stream with no references, no inner stream and no buffer yet.
    static XBufferedStream* Create() { return new XBufferedStream; }

    XBufferedStream() = default;

    QEL_BEGIN_INTERFACE_MAP(XBufferedStream)
        QEL_INTERFACE_ENTRY(IXStream)
    QEL_END_INTERFACE_MAP()

    // The stream read from (one reference). Replacing one that is set is reported ("m_pOutput == 0")
    // and done all the same.
    void SetStream(IXStream* pStream);
    IXStream* GetStream() const { return m_pOutput; }
    // A power of two, set before the first read. Once the buffer exists, or for any other size,
    // the call is reported and changes nothing.
    void SetBufferSize(uint32_t nSize);

    // Short at the end of the inner stream, and still S_OK.
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // No range check; kSeekEnd asks the inner stream for its size. An unknown origin is reported
    // ("Internal error") and answered E_INVALIDARG.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    HRESULT SetSize(uint32_t nSize) override;
    HRESULT Stat(XStreamStats* pStats) override;

protected:
    ~XBufferedStream() override;

private:
    // Makes the block that holds the current position the buffered one.
    HRESULT FillBlock();
    // A call made before an inner stream was set: reported, E_FAIL.
    HRESULT NoStream() const;

    QelPtr<IXStream> m_pOutput;
    uint32_t m_nBufferSize = kDefaultBufferSize;
    uint8_t* m_pBuffer = nullptr;
    uint32_t m_nBlockStart = 0;
    uint32_t m_nBlockLength = 0;
    uint32_t m_nPosition = 0;
};
