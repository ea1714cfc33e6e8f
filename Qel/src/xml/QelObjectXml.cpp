/*
 * Loads and saves one object graph by opening the file through the default storage and giving its
 * stream to an archive reader or writer made by class id. Both ways run open, create, set the
 * stream, then one call that handles the whole archive. Loading also puts a buffer between the
 * file and the reader. A step that fails ends the function, and the smart pointers drop what was
 * made so far.
 */
#include "xml/QelObjectXml.h"

#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBufferedStream.h"
#include "XBase/XFileSystemStorage.h"

namespace {

QelPtr<IXStream> OpenXmlArchiveFile(const char* pszPath, uint32_t nMode, HRESULT* phr)
{
    IXStream* pFile = nullptr;
    *phr = GetDefaultFileSystemStorage()->OpenStream(pszPath, nMode, &pFile);
    // Attach takes over the reference that came with the open instead of adding a second one.
    QelPtr<IXStream> pStream;
    pStream.Attach(pFile);
    return pStream;
}

}  // namespace

HRESULT QelLoadObjectXml(const char* pszPath, IXSerializable** ppObj)
{
    HRESULT hr = S_OK;
    QelPtr<IXStream> pFile = OpenXmlArchiveFile(pszPath, kStorageMode_Read, &hr);
    if (XFAILED(hr)) return hr;

    QelPtr<Qelmo> pQelmo = Qelmo::Get();
    QelPtr<IXUnknown> pBufferUnknown(pQelmo->CreateObject(CLSID_XBufferedStream));
    // SetStream is called on the buffer's own class, hence the cast; a null result is caught
    // below, together with a missing reader.
    auto* pBuffer = dynamic_cast<XBufferedStream*>(static_cast<IXUnknown*>(pBufferUnknown));
    IXObjectInputStream* pReaderRaw = nullptr;
    hr = pQelmo->CreateInstance(CLSID_XXmlObjectIn, IID_IXObjectInputStream, reinterpret_cast<void**>(&pReaderRaw));
    QelPtr<IXObjectInputStream> pReader;
    pReader.Attach(pReaderRaw);
    if (XFAILED(hr)) return hr;
    if (!pBuffer || !pReader) return E_FAIL;

    // The reader reads the file twice: the buffer serves its pieces and its seek back.
    pBuffer->SetStream(pFile);
    hr = pReader->SetStream(pBuffer);
    // The reader is idle here, so this one call reads the whole archive and does not look at the
    // null name.
    if (XSUCCEEDED(hr)) hr = pReader->ReadObject(ppObj, nullptr, 0);
    return hr;
}

HRESULT QelSaveObjectXml(IXSerializable* pObj, const char* pszPath)
{
    HRESULT hr = S_OK;
    QelPtr<IXStream> pFile = OpenXmlArchiveFile(pszPath, kStorageMode_Write, &hr);
    if (XFAILED(hr)) return hr;

    IXXmlObjectOutputStream* pWriterRaw = nullptr;
    hr = Qelmo::Get()->CreateInstance(CLSID_XXmlObjectOut, IID_IXXmlObjectOutputStream,
                                      reinterpret_cast<void**>(&pWriterRaw));
    QelPtr<IXXmlObjectOutputStream> pWriter;
    pWriter.Attach(pWriterRaw);
    if (XFAILED(hr)) return hr;
    if (!pWriter) return E_FAIL;

    hr = pWriter->SetStream(pFile);
    if (XSUCCEEDED(hr)) hr = pWriter->WriteObject(pObj, pszPath);
    return hr;
}
