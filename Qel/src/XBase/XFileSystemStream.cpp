/*
 * Carries reads, writes and seeks to one host file through the C library, while m_nPosition
 * mirrors where the handle stands. Both opens end in one routine that drops the previous file and
 * installs the new handle only once its length is accepted. Full transfers then advance the mirror
 * by arithmetic, and short ones ask the handle again. m_eLastOperation remembers the last
 * direction, so a change between reading and writing costs one seek.
 */
#include "XBase/XFileSystemStream.h"

#include "XBase/EntropyPool.h"
#include "XBase/StandardWrappers.h"
#include "port/win32/HostFiles.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// The C library's access text for the mode, or null for a combination that has none. Building
// the text letter by letter would turn read and append into "rab", which no library accepts.
const char* AccessText(uint32_t nMode)
{
    // The mask drops the other mode bits, so read plus kStorageMode_Quiet still gives "rb". With
    // no access bit set, the default answers null.
    switch (nMode & (kStorageMode_Read | kStorageMode_Write | kStorageMode_Append)) {
    case kStorageMode_Read:
        return "rb";
    case kStorageMode_Write:
        return "wb";
    case kStorageMode_Append:
    case kStorageMode_Append | kStorageMode_Write:
        return "ab";
    case kStorageMode_Read | kStorageMode_Write:
        return "r+b";
    default:
        return nullptr;
    }
}

void StoreCount(uint32_t* pnCount, uint32_t nCount)
{
    if (pnCount) *pnCount = nCount;
}

}  // namespace

XFileSystemStream::XFileSystemStream()
    : m_pFile(nullptr), m_nPosition(0), m_eLastOperation(kLastNone), m_bBorrowed(false)
{
}

XFileSystemStream::XFileSystemStream(FILE* pBorrowed)
    : m_pFile(pBorrowed), m_nPosition(0), m_eLastOperation(kLastNone), m_bBorrowed(true)
{
    // The owner may have used the handle already, so counting starts where it stands.
    if (m_pFile) ReadBackPosition();
}

XFileSystemStream::~XFileSystemStream()
{
    Close();
}

void XFileSystemStream::Close()
{
    if (m_pFile && !m_bBorrowed) QelFclose(m_pFile);
    m_pFile = nullptr;
}

HRESULT XFileSystemStream::Open(const char* pszName, uint32_t nMode)
{
    return OpenHost(nullptr, pszName, nMode);
}

HRESULT XFileSystemStream::OpenBeneath(const char* pszFolder, const char* pszInner, uint32_t nMode)
{
    QELASSERT(pszFolder && pszInner);
    if (!pszFolder || !pszInner) return E_INVALIDARG;
    return OpenHost(pszFolder, pszInner, nMode);
}

HRESULT XFileSystemStream::OpenHost(const char* pszFolder, const char* pszName, uint32_t nMode)
{
    Close();
    // Cleared only after Close, which reads the flag to decide whether the old handle may be
    // closed.
    m_bBorrowed = false;

    const char* pszAccess = AccessText(nMode);
    QELASSERT(pszName != NULL && "a host file needs a name");
    port::HostOpen eResult = port::HostOpen::kFailed;
    FILE* pFile = nullptr;
    if (pszAccess && pszName) {
        pFile = pszFolder ? port::OpenHostFileBeneath(pszFolder, pszName, pszAccess, &eResult)
                          : port::OpenHostFile(pszName, pszAccess, &eResult);
    }
    EntropyPool::AddTimerSamples();
    if (!pszAccess) return E_INVALIDARG;
    // A folder would fail every read after a successful open, and a FIFO or a device is no file
    // of the game's: neither is a stream.
    QELASSERT(eResult != port::HostOpen::kNotAFile && "only a regular file opens as a stream");
    if (eResult == port::HostOpen::kNotAFile) return E_FAIL;
    if (!pFile) return kStreamError_OpenFailed;

    // pFile stays local until the length is accepted, so a refusal must close it here and leaves
    // the stream closed. 2147483647 bytes still open; one more is refused.
    const int64_t nLength = port::FileLength(pFile);
    QELASSERT(nLength >= 0 && nLength <= INT32_MAX);
    if (nLength < 0 || nLength > INT32_MAX) {
        QelFclose(pFile);
        return kStreamError_OpenFailed;
    }

    m_pFile = pFile;
    // The C library need not place a fresh append handle at the end. Without this seek the
    // position read back could be 0 for a 500-byte file instead of 500.
    if (nMode & kStorageMode_Append) QelFseek(m_pFile, 0, SEEK_END);
    ReadBackPosition();
    m_eLastOperation = kLastNone;
    m_Name = pszFolder ? XString(pszFolder) + pszName : XString(pszName);
    return S_OK;
}

void XFileSystemStream::ReadBackPosition()
{
    // A handle without a position (a pipe behind the console) counts from 0.
    const int32_t nPosition = QelFtell(m_pFile);
    m_nPosition = nPosition < 0 ? 0 : static_cast<uint32_t>(nPosition);
}

bool XFileSystemStream::SwitchDirection(LastOperation next)
{
    // kLastNone means no transfer since the last open or seek, so either direction may follow.
    if (m_eLastOperation == kLastNone || m_eLastOperation == next) return true;
    return QelFseek(m_pFile, 0, SEEK_CUR) == 0;
}

HRESULT XFileSystemStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    QELASSERT(m_pFile);
    if (!m_pFile || !SwitchDirection(kLastRead)) {
        StoreCount(pnRead, 0);
        return E_FAIL;
    }

    // Signed: a position beyond the end (after a seek there) leaves nothing to read.
    const int64_t nLeft = port::FileLength(m_pFile) - int64_t{m_nPosition};
    // At length 100 and position 90, a request for 20 becomes 10. At the end it becomes 0 and the
    // read succeeds with a count of 0.
    const uint32_t nAsked = nLeft <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(nBytes, nLeft));
    const uint32_t nRead = nAsked ? static_cast<uint32_t>(QelFread(pDest, nAsked, m_pFile)) : 0;
    if (nRead < nAsked)
        ReadBackPosition();
    else
        m_nPosition += nRead;

    StoreCount(pnRead, nRead);
    m_eLastOperation = kLastRead;
    return (nRead == 0 && nAsked > 0) ? kStreamError_ReadFailed : S_OK;
}

HRESULT XFileSystemStream::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    QELASSERT(m_pFile);
    QELASSERT(int64_t{m_nPosition} + nBytes <= INT32_MAX);
    // The sum is made in 64 bits because a 32-bit one could wrap to a small value. At position
    // 2147483600, a write of 100 bytes is refused whole.
    if (!m_pFile || int64_t{m_nPosition} + nBytes > INT32_MAX || !SwitchDirection(kLastWrite)) {
        StoreCount(pnWritten, 0);
        return E_FAIL;
    }

    const uint32_t nWritten = nBytes ? static_cast<uint32_t>(QelFwrite(pSource, nBytes, m_pFile)) : 0;
    if (nWritten < nBytes)
        ReadBackPosition();
    else
        m_nPosition += nWritten;

    StoreCount(pnWritten, nWritten);
    m_eLastOperation = kLastWrite;
    // A short write (a full disc) is a failure: callers that test only the result lose no data
    // unnoticed.
    return nWritten < nBytes ? E_FAIL : S_OK;
}

HRESULT XFileSystemStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    // Stored ahead of the checks, so the caller gets the position even when the seek is refused.
    StoreCount(pnOldPosition, m_nPosition);
    if (nMode > kSeekEnd) return kStreamError_BadSeekOrigin;
    QELASSERT(m_pFile);
    if (!m_pFile) return E_FAIL;

    // Asking for the position must not touch the handle: every seek flushes the C library's buffer.
    if (nMode == kSeekSet && int64_t{nPosition} == int64_t{m_nPosition}) return S_OK;
    if (nMode == kSeekCurrent && nPosition == 0) return S_OK;

    // The seek below also satisfies the rule for changing direction. The early returns above make
    // no seek and so must leave the last direction standing.
    m_eLastOperation = kLastNone;
    const int nOrigin = nMode == kSeekSet ? SEEK_SET : nMode == kSeekCurrent ? SEEK_CUR : SEEK_END;
    if (QelFseek(m_pFile, nPosition, nOrigin) != 0) {
        ReadBackPosition();
        return kStreamError_SeekOutOfRange;
    }
    // Only the handle knows where the end lies. Otherwise the unsigned sum is enough even
    // backwards: from 100, an offset of -30 wraps round to 70.
    if (nMode == kSeekEnd)
        ReadBackPosition();
    else
        m_nPosition = (nMode == kSeekSet ? 0 : m_nPosition) + static_cast<uint32_t>(nPosition);
    return S_OK;
}

HRESULT XFileSystemStream::SetSize(uint32_t)
{
    return S_OK;
}

HRESULT XFileSystemStream::Stat(XStreamStats* pStats)
{
    QELASSERT(pStats != nullptr);
    if (!pStats) return E_POINTER;

    pStats->pszName = m_Name.CStr();
    pStats->nKind = kStreamKind;
    pStats->nSize = 0;
    if (m_pFile) {
        // The size is found by going to the end and back, so the handle finishes where it began
        // and m_nPosition needs no change.
        const int32_t nHere = QelFtell(m_pFile);
        QelFseek(m_pFile, 0, SEEK_END);
        const int32_t nEnd = QelFtell(m_pFile);
        QelFseek(m_pFile, nHere, SEEK_SET);
        pStats->nSize = nEnd < 0 ? 0 : static_cast<uint32_t>(nEnd);
    }
    m_eLastOperation = kLastNone;
    return S_OK;
}

HRESULT XFileSystemStream::Flush()
{
    QELASSERT(m_pFile);
    if (!m_pFile) return E_FAIL;
    std::fflush(m_pFile);
    return S_OK;
}
