#include "XBase/XDiscHelp.h"

#include "XBase/StandardWrappers.h"
#include "port/win32/HostFiles.h"

#include <algorithm>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// True when the rest stays inside the folder it is joined to: no component of it is "..", and it
// does not start at a drive-letter root ("C:"), which a Windows host would take as absolute.
// Components of the drive's own path are the mount's and are trusted.
bool StaysInsideDrive(const char* pszRest)
{
    const char* pszStart = pszRest;
    while (IsSeparator(*pszStart)) ++pszStart;
    if (IsAsciiLetter(pszStart[0]) && pszStart[1] == ':') return false;
    size_t nLength = 0;
    bool bAllDots = true;
    for (const char* p = pszRest;; ++p) {
        if (*p == '\0' || IsSeparator(*p)) {
            if (nLength == 2 && bAllDots) return false;
            if (*p == '\0') return true;
            nLength = 0;
            bAllDots = true;
        } else {
            ++nLength;
            bAllDots = bAllDots && *p == '.';
        }
    }
}

// A drive's path as the table keeps it: ending in exactly one "/" (a trailing run of separators
// becomes one), so that a name is joined to the folder and never runs on into its last
// component ("Glue" and "file" make "Glue/file"). An empty path stays empty: the working folder.
XString MountFolder(const char* pszPath)
{
    if (!pszPath || !*pszPath) return XString();
    size_t nKept = QelStrlen(pszPath);
    while (nKept > 0 && IsSeparator(pszPath[nKept - 1])) --nKept;
    // A path of separators only keeps one: the host's root.
    XString folder(pszPath, static_cast<uint32_t>(nKept));
    folder.Append("/");
    return folder;
}

// prefix + rest with backslashes made slashes and runs of separators joined into one. Leading
// separators are dropped, except the one that makes a host folder's path absolute
// (bKeepRoot). The prefix is empty or ends in a separator; *pnInnerStart receives where the name
// below the drive's folder starts, behind the prefix.
XString JoinNormalised(const char* pszPrefix, const char* pszRest, size_t nLength, bool bKeepRoot,
                       uint32_t* pnInnerStart)
{
    XString path;
    char* pOut = nullptr;
    path.GetBufferSetLength(static_cast<uint32_t>(nLength), &pOut);
    uint32_t n = 0;
    auto append = [&](const char* pszPart, bool bMayStartAtRoot) {
        for (const char* p = pszPart; *p; ++p) {
            const char c = *p == '\\' ? '/' : *p;
            const bool bRoot = bMayStartAtRoot && p == pszPart;
            if (c == '/' && !bRoot && (n == 0 || pOut[n - 1] == '/')) continue;
            pOut[n++] = c;
        }
    };
    append(pszPrefix, bKeepRoot);
    *pnInnerStart = n;
    append(pszRest, false);
    path.Truncate(n);
    return path;
}

uint32_t ReadU32LE(const uint8_t (&bytes)[4])
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

// ---- XLafStream -------------------------------------------------------------------------------

XLafStream::XLafStream(IXStream* pSource)
    : m_pSource(pSource), m_nHead(0), m_nTail(0), m_nCurr(0), m_nSourceSize(0)
{
    XStreamStats stats{};
    if (m_pSource && XSUCCEEDED(m_pSource->Stat(&stats))) m_nSourceSize = stats.nSize;
}

HRESULT XLafStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    const uint32_t nCut = std::min(nBytes, m_nHead - m_nCurr);
    m_nCurr += nCut;
    return m_pSource->Read(pDest, nCut, pnRead);
}

HRESULT XLafStream::Write(const void*, uint32_t, uint32_t*)
{
    QELASSERT(false);
    return E_NOTIMPL;
}

HRESULT XLafStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    if (pnOldPosition) *pnOldPosition = m_nCurr;
    QELASSERT((nMode != kSeekSet) || (m_nCurr == m_nTail + nPosition));
    QELASSERT((nMode != kSeekEnd) || (m_nCurr == m_nHead - nPosition));
    QELASSERT((nMode != kSeekCurrent) || (nPosition == 0));
    return S_OK;
}

HRESULT XLafStream::SetSize(uint32_t)
{
    QELASSERT(false);
    return E_NOTIMPL;
}

HRESULT XLafStream::Stat(XStreamStats* pStats)
{
    QELASSERT(pStats != nullptr);
    if (!pStats) return E_POINTER;
    pStats->nSize = m_nHead - m_nTail;
    pStats->pszName = nullptr;
    pStats->nKind = kStreamKind;
    return S_OK;
}

HRESULT XLafStream::NextRecord()
{
    QELASSERT(m_nCurr == m_nHead);
    // The next header lies at the end of the current record, which a reader that stopped early
    // has left the source short of.
    if (m_nCurr != m_nHead) m_pSource->Seek(static_cast<int32_t>(m_nHead), kSeekSet, nullptr);

    m_nTail = m_nCurr = m_nHead + 4;
    uint8_t header[4];
    uint32_t nRead = 0;
    HRESULT hResult = m_pSource->Read(header, sizeof(header), &nRead);
    if (XSUCCEEDED(hResult) && nRead != sizeof(header)) hResult = E_FAIL;
    QELASSERT(XSUCCEEDED(hResult));
    if (XSUCCEEDED(hResult)) {
        m_nHead = ReadU32LE(header);
        QELASSERT(m_nTail <= m_nHead && m_nHead <= m_nSourceSize);
        if (m_nTail <= m_nHead && m_nHead <= m_nSourceSize) return S_OK;
        hResult = E_FAIL;
    }
    // Holders of earlier records see an empty record rather than bytes from beyond the file.
    m_nHead = m_nTail;
    return hResult;
}

// ---- XDiscHelp --------------------------------------------------------------------------------

XDiscHelp::XDiscHelp() : m_nLoadAheadDisable(1)
{
}

void XDiscHelp::MountDrive(const char* pszDrive, const char* pszPath, IXStorage* pStorage)
{
    for (auto it = m_Drives.rbegin(); it != m_Drives.rend(); ++it) {
        if (it->name.Compare(pszDrive ? pszDrive : "") == 0) {
            it->path = MountFolder(pszPath);
            it->storage = pStorage;
            return;
        }
    }
    m_Drives.push_back({XString(pszDrive), MountFolder(pszPath), QelPtr<IXStorage>(pStorage)});
}

void XDiscHelp::UnmountDrive(const char* pszDrive)
{
    for (size_t i = m_Drives.size(); i-- > 0;) {
        if (m_Drives[i].name.Compare(pszDrive ? pszDrive : "") == 0) {
            m_Drives[i] = m_Drives.back();
            m_Drives.pop_back();
            return;
        }
    }
}

HRESULT XDiscHelp::ResolvePath(const char* pszName, XString* pPath, IXStorage** ppStorage,
                               uint32_t* pnInnerStart) const
{
    const char* pszColon = pszName ? QelStrchr(pszName, ':') : nullptr;
    if (!pszColon) return E_FAIL;
    const uint32_t nDriveLength = static_cast<uint32_t>(pszColon - pszName);

    // The latest mount first; "dat:" must not find "data", nor "data:" a shorter drive.
    const Drive* pDrive = nullptr;
    for (auto it = m_Drives.rbegin(); it != m_Drives.rend() && !pDrive; ++it)
        if (it->name.GetLength() == nDriveLength && it->name.CompareN(pszName, nDriveLength) == 0) pDrive = &*it;
    if (!pDrive) return E_FAIL;

    const char* pszRest = pszColon + 1;
    const char* pszPrefix = pDrive->path.CStr();
    const bool bInStorage = ppStorage && pDrive->storage;
    if (bInStorage) {
        // Inside the storage the drive's path counts from behind its "./", else its colon.
        if (const char* pszDot = QelStrstr(pszPrefix, "./"))
            pszPrefix = pszDot + 2;
        else if (const char* pszDriveColon = QelStrchr(pszPrefix, ':'))
            pszPrefix = pszDriveColon + 1;
    }

    // Lengths add in size_t: no joined name is cut to 32 bits, and none longer than the host
    // accepts is joined at all.
    const size_t nLength = QelStrlen(pszPrefix) + QelStrlen(pszRest);
    const bool bShort = nLength <= port::kMaxHostPath;
    QELASSERT(bShort && "a drive name may not be longer than the host allows");
    if (!bShort) return E_FAIL;

    const bool bInside = StaysInsideDrive(pszRest);
    QELASSERT(bInside && "a drive name may not leave its drive's folder");
    if (!bInside) return E_FAIL;

    uint32_t nInnerStart = 0;
    *pPath = JoinNormalised(pszPrefix, pszRest, nLength, !bInStorage, &nInnerStart);
    if (ppStorage) *ppStorage = bInStorage ? static_cast<IXStorage*>(pDrive->storage) : nullptr;
    if (pnInnerStart) *pnInnerStart = bInStorage ? 0 : nInnerStart;
    return S_OK;
}

void XDiscHelp::SetLoadAheadSource(IXStream* pSource)
{
    m_pLaf = pSource ? new XLafStream(pSource) : nullptr;
}

HRESULT XDiscHelp::TakeLoadAheadStream(IXStream** ppStream)
{
    if (m_nLoadAheadDisable != 0 || !m_pLaf) return S_FALSE;
    const HRESULT hr = m_pLaf->NextRecord();
    if (XFAILED(hr)) {
        // A broken record file cannot be trusted for the records behind it either: later opens
        // go by their names again.
        m_pLaf = nullptr;
        return hr;
    }
    m_pLaf->AddRef();
    *ppStream = m_pLaf;
    return S_OK;
}
