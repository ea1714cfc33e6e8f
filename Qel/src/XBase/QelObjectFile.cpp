/*
 * Loads a root object from a file, a memory block or an open stream. The first two turn their
 * source into a stream and pass it to QelReadObjectStream, which creates the reader, configures it
 * and runs it. Smart pointers hold the streams and the reader, so every return path gives their
 * references back.
 */
#include "XBase/QelObjectFile.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"
#include "XBase/XBufferedStream.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"

HRESULT QelReadObjectStream(IXStream* pStream, bool bBuffered, IXSerializable** ppRoot,
                            QelObjectReadCallback pfnCallback)
{
    QelPtr<IXStream> pSource = pStream;
    if (bBuffered) {
        XBufferedStream* pBuffered = XBufferedStream::Create();
        // This gives back the local reference on pStream, so the caller's own must keep it alive
        // for SetStream.
        pSource = pBuffered;
        pBuffered->SetStream(pStream);
    }

    IXObjectInputStream* pReaderRaw = nullptr;
    HRESULT hr = Qelmo::Get()->CreateInstance(CLSID_XBinaryObjectIn, IID_IXObjectInputStream,
                                              reinterpret_cast<void**>(&pReaderRaw));
    if (XFAILED(hr)) return hr;
    QelPtr<IXObjectInputStream> pReader;
    pReader.Attach(pReaderRaw);

    hr = pReader->SetStream(pSource);
    // The callback must be in place before ReadObject starts; the first failing step skips the
    // rest and its code is returned.
    if (XSUCCEEDED(hr)) hr = pReader->SetObjectCallback(pfnCallback);
    if (XSUCCEEDED(hr)) hr = pReader->ReadObject(ppRoot, nullptr, 0);
    return hr;
}

HRESULT QelReadObjectFile(const char* pszName, IXSerializable** ppRoot, QelObjectReadCallback pfnCallback)
{
    IXStream* pFileRaw = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(pszName, kStorageMode_Read, &pFileRaw);
    QelPtr<IXStream> pFile;
    // Attached before the result is tested, so the early return also releases any stream handed
    // out.
    pFile.Attach(pFileRaw);
    if (XFAILED(hr)) return hr;

    // A setting that cannot be read leaves buffering on.
    int32_t nBuffering = 1;
    GetStaticSetting("QEL.FileBuffering", &nBuffering);
    return QelReadObjectStream(pFile, nBuffering != 0, ppRoot, pfnCallback);
}

HRESULT QelReadObjectFromMemory(const void* pData, uint32_t nLength, IXSerializable** ppRoot)
{
    QelPtr<XMemoryStream> pCopy = XMemoryStream::Create();
    const HRESULT hr = pCopy->SetData(pData, nLength);
    if (XFAILED(hr)) return hr;
    return QelReadObjectStream(pCopy, true, ppRoot, nullptr);
}
