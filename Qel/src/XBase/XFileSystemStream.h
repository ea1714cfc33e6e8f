#pragma once
// The stream over one host file, through the C library's buffered file calls.
//
// Positions are 32-bit: a file of 2 GB or more is refused when it is opened, and a write that
// would carry a file to that size is refused. The stream keeps its own idea of the position and
// reads it back from the handle after any short transfer or failed seek. Between a write and a
// read (either way round) the C library needs a seek, which the stream makes itself.
//
// Opened by XFileSystemStorage (the owner, which lives at least as long as the stream), or made
// around a handle that belongs to someone else (the console), which is then never closed.
// The last Release closes an owned file. It has no class record.

#include "XBase/IXStorage.h"
#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdio>

class XFileSystemStream : public QelObject<IXExtendedStream, QEL::OnHeap>
{
public:
    XFileSystemStream();
    // Wraps a handle that stays its owner's: never closed here, position taken from the handle.
    explicit XFileSystemStream(FILE* pBorrowed);
    ~XFileSystemStream() override;

    QEL_BEGIN_INTERFACE_MAP(XFileSystemStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
        QEL_INTERFACE_ENTRY(IXExtendedStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    // Accepted without effect.
    HRESULT SetSize(uint32_t nSize) override;
    HRESULT Stat(XStreamStats* pStats) override;
    HRESULT Flush() override;

    // Opens the host file, closing one that is open. Of the mode bits, read, write and append
    // choose the access: read "rb", write "wb", append "ab" (also with write), read and write
    // "r+b" (no truncation); any other combination is E_INVALIDARG. kStorageMode_Flag4 and
    // kStorageMode_Quiet do not change the access. A name not found as written is looked up
    // ignoring letter case. Only a regular file opens: a folder, FIFO, device or socket is
    // reported and answers E_FAIL, and the open never waits. Other failures:
    // kStreamError_OpenFailed (also for a file of 2 GB or more). Every open, whatever its
    // outcome, feeds the entropy pool.
    HRESULT Open(const char* pszName, uint32_t nMode);
    // As Open for pszInner inside the folder pszFolder, which is taken as given (links
    // included): pszInner resolves only beneath it, and a name whose resolution would leave the
    // folder (a "..", an absolute link or a link leading out) fails with kStreamError_OpenFailed.
    // The stream's name is the folder's text followed by pszInner.
    HRESULT OpenBeneath(const char* pszFolder, const char* pszInner, uint32_t nMode);

    // The storage kept alive while the stream lives (one reference; a previous one is released).
    void SetOwner(IXStorage* pOwner) { m_pOwner = pOwner; }

private:
    enum LastOperation : int32_t
    {
        kLastRead = -1,
        kLastNone = 0,
        kLastWrite = 1,
    };

    // Open and OpenBeneath; pszFolder null opens pszName as a host path.
    HRESULT OpenHost(const char* pszFolder, const char* pszName, uint32_t nMode);
    void Close();
    // The seek the C library needs between writing and reading.
    bool SwitchDirection(LastOperation next);
    void ReadBackPosition();

    FILE* m_pFile;
    uint32_t m_nPosition;
    LastOperation m_eLastOperation;
    QelPtr<IXStorage> m_pOwner;
    bool m_bBorrowed;
    XString m_Name;
};
