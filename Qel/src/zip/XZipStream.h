#pragma once
// One entry of a zip archive, read front to back: stored bytes straight from the archive's
// stream, deflated ones through zlib's raw inflater into the caller's buffer. Every entry stream
// of an archive shares the archive's stream and positions it before each read, so they may be
// read in turn; the archive stays alive while one of its entries is open.
//
// An entry stream never moves except by reading, never delivers more than the size the
// directory states, and after a failed read answers E_FAIL to every further read.

#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <zlib.h>

#include <cstdint>
#include <memory>

class XZipArchive;

class XZipStream : public QelObject<IXStream, QEL::OnHeap>
{
public:
    static constexpr uint32_t kInputChunk = 0x8000;

    QEL_BEGIN_INTERFACE_MAP(XZipStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    XZipStream() = default;

    // Takes the archive and its stream; the data starts at nOffset. A deflated entry gets its
    // inflater here: E_FAIL when zlib cannot make one.
    HRESULT Init(XZipArchive* pParent, uint32_t nOffset, uint32_t nCompressedSize, uint32_t nUncompressedSize,
                 bool bStored);

    // S_OK with the bytes delivered; kStreamError_ReadFailed with none at the end of the entry;
    // E_FAIL for data that is truncated or corrupt, or a failing archive stream.
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // Only "stay where you are" succeeds: origin kSeekSet to the current position, or
    // kSeekCurrent by 0. Other moves from the start or the end: E_NOTIMPL.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    HRESULT SetSize(uint32_t nSize) override;
    // The uncompressed size, no name.
    HRESULT Stat(XStreamStats* pStats) override;

protected:
    ~XZipStream() override;

private:
    HRESULT ReadStored(uint8_t* pDest, uint32_t nBytes, uint32_t* pnRead);
    HRESULT ReadDeflated(uint8_t* pDest, uint32_t nBytes, uint32_t* pnRead);
    HRESULT FetchInput();
    HRESULT Fail();
    void EndInflater();

    QelPtr<XZipArchive> m_pParent;
    QelPtr<IXStream> m_pStream;
    uint32_t m_nOffset = 0;
    uint32_t m_nCompressedSize = 0;
    uint32_t m_nUncompressedSize = 0;
    uint32_t m_nPosition = 0;
    bool m_bStored = true;
    bool m_bInflating = false;
    bool m_bFailed = false;
    z_stream m_zstream{};
    std::unique_ptr<uint8_t[]> m_pInput;
};
