#pragma once
// A file read (or written) through the engine's counter mode, as the enciphered packages are
// stored: no header, no initialisation vector, no integrity check; the file is exactly as long
// as its plain content. Every Read and Write transforms from the offset of its own byte count,
// so a package must be read whole in one call (as its callers do).
//
// Not a class of the object model: its user makes it directly (and holds the first reference).

#include "crypt/IXCrypt.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

class XCryptSymKeyFile : public QelObject<IXExtendedStream, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(XCryptSymKeyFile)
        QEL_INTERFACE_ENTRY(IXExtendedStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    XCryptSymKeyFile() = default;

    // Opens the path for reading through the default storage and keys a new XCryptSymKey with
    // the first 32 bytes of pKeyMaterial (used as they are). Whatever was open before is
    // released first; the storage's error is returned when the path does not open.
    HRESULT Open(const char* pszPath, const uint8_t* pKeyMaterial);
    // E_FAIL when not open. The key stays.
    HRESULT Close();

    // Deciphers only the bytes the file delivered; the rest of the buffer is left alone.
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // Passed to the file; E_FAIL when not open. Moving does not change the key stream.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    HRESULT SetSize(uint32_t nSize) override;
    HRESULT Stat(XStreamStats* pStats) override;
    // E_NOTIMPL when not open or the file has no Flush.
    HRESULT Flush() override;

private:
    QelPtr<IXStream> m_pStream;
    QelPtr<IXCryptSymKey> m_pKey;
};
