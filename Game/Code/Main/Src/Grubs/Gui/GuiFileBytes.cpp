/*
 * Reads a file in one go, sizing the buffer from the stream's reported size.
 */
#include "Grubs/Gui/GuiFileBytes.h"

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"

namespace Gui {

HRESULT ReadFileBytes(const char* pszPath, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    IXStream* pRaw = nullptr;
    const HRESULT hOpen = GetDefaultFileSystemStorage()->OpenStream(pszPath, kStorageMode_Read, &pRaw);
    QelPtr<IXStream> pStream;
    // Attached before the result is checked, so every return below leaves the stream to the
    // pointer.
    pStream.Attach(pRaw);
    if (XFAILED(hOpen)) return hOpen;
    if (!pStream) return E_FAIL;

    XStreamStats stats = {};
    HRESULT hResult = pStream->Stat(&stats);
    if (XFAILED(hResult)) return hResult;
    bytes.resize(stats.nSize);
    uint32_t nRead = 0;
    hResult = stats.nSize ? pStream->Read(bytes.data(), stats.nSize, &nRead) : S_OK;
    // A read can succeed yet stop short: 60 of 100 bytes counts as a failure. An empty file skips
    // the read and succeeds.
    if (XSUCCEEDED(hResult) && nRead != stats.nSize) hResult = kStreamError_ReadFailed;
    if (XFAILED(hResult)) bytes.clear();
    return hResult;
}

}  // namespace Gui
