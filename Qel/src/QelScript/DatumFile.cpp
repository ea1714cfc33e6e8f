// Configuration trees as files of the engine storage.

#include "QelScript/Datum.h"

#include "QelScript/QelScript.h"
#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/XFile.h"

#include <string>

namespace QelScript {

// Sizing, reading and parsing are left to the stream overload, which finishes before the local
// XFile goes away. A null name becomes the empty text because the report prints it with %s.
QelPtr<Datum> Datum::Load(const char* pszFileName)
{
    const char* pszName = pszFileName ? pszFileName : "";
    XFile file;
    if (XFAILED(file.Open(pszName, kStorageMode_Read))) {
        ReportFailure("QelScript::Datum::Load : *** FAILURE ***\n\t...couldn't open file '%s'\n", pszName);
        return nullptr;
    }
    return Load(&file, pszName);
}

QelPtr<Datum> Datum::Load(IXStream* pStream, const char* pszSourceName)
{
    const char* pszName = pszSourceName ? pszSourceName : "";
    XStreamStats stats = {};
    uint32_t uPosition = 0;
    // The null test comes first so that the calls after it have a stream. The position test keeps
    // the subtraction below from wrapping: with 100 bytes and position 30, 70 are read.
    if (!pStream || XFAILED(pStream->Stat(&stats)) || XFAILED(pStream->Seek(0, kSeekCurrent, &uPosition)) ||
        uPosition > stats.nSize) {
        ReportFailure("QelScript::Datum::Load : *** FAILURE ***\n\t...couldn't stat stream '%s'\n", pszName);
        return nullptr;
    }
    std::string text(stats.nSize - uPosition, '\0');
    const uint32_t uSize = static_cast<uint32_t>(text.size());
    uint32_t uTotal = 0;
    while (uTotal < uSize) {
        uint32_t uRead = 0;
        // A read may deliver fewer bytes than asked for, so the loop goes on from uTotal. A
        // successful read of 0 bytes ends it as well, or a stream that stops early would loop
        // forever.
        if (XFAILED(pStream->Read(text.data() + uTotal, uSize - uTotal, &uRead)) || uRead == 0) break;
        uTotal += uRead;
    }
    if (uTotal < uSize) {
        ReportFailure("QelScript::Datum::Load : *** FAILURE ***\n\t...couldn't read stream '%s'\n", pszName);
        return nullptr;
    }
    return Parse(text.data(), uSize, pszName);
}

HRESULT Datum::Dump(const Datum* pDatum, const char* pszFileName)
{
    QELASSERT(pDatum != 0);
    // Tested before the file is opened for writing, so a null tree leaves an existing file alone.
    if (!pDatum) return E_FAIL;
    const char* pszName = pszFileName ? pszFileName : "";
    XFile file;
    HRESULT hr = file.Open(pszName, kStorageMode_Write);
    if (XFAILED(hr)) {
        ReportFailure("QelScript::Datum::Dump : *** FAILURE ***\n\t...couldn't open file '%s'\n", pszName);
        return hr;
    }
    hr = pDatum->WriteTo(&file);
    if (XFAILED(hr))
        ReportFailure("QelScript::Datum::Dump : *** FAILURE ***\n\t...couldn't write file '%s'\n", pszName);
    return hr;
}

}  // namespace QelScript
