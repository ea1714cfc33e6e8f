/*
 * Turns a resource name into a loaded image or graph set for the caller to own. Both loaders clear
 * the output and pass the name through CheckName before any file is opened. LoadImage tries an
 * object file and falls back to LoadImageFile, which reads the bytes into memory and has a TGA
 * loader fill a new image. LoadGraphSet reads one object file and asks its root for the graph set
 * interface. The image class is looked up by id at each use, so one registered later is picked up.
 */
#include "XS/XResourceRequestHandler.h"

#include "XS/IXGraphSet.h"
#include "XS/IXImageReader.h"
#include "XS/XSClassIds.h"

#include "XCtr/XContainer.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/QelAssert.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"

QEL_IMPLEMENT_CLASS(XResourceRequestHandler, XResourceRequestHandler, &CLSID_XResourceRequestHandler);

namespace {

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The text after the last '.', or null when there is none.
const char* RequestExtension(const char* pszName)
{
    const char* pszDot = QelStrRchr(pszName, '.');
    return pszDot ? pszDot + 1 : nullptr;
}

// The file name and its extension: what follows the drive and the folders.
const char* RequestFilePart(const char* pszName)
{
    const char* pszPart = pszName;
    // A colon counts as well, so "data:Rock.tga" gives "Rock.tga". A name that ends in a separator
    // gives an empty string.
    for (const char* p = pszName; *p; ++p)
        if (IsPathSeparator(*p) || *p == ':') pszPart = p + 1;
    return pszPart;
}

// Names the image through its class's "Name" field; an image class without one keeps its name.
void SetImageName(XContainer* pImage, const char* pszName)
{
    XFieldDescriptor* pField = XContainerClass::FindFieldByName(pImage->GetContainerClass(), "Name");
    // The single-value and string type checks are what make the descriptor cast below valid.
    if (!pField || pField->IsMField() || pField->GetType() != &XBase::StringTypeInfo::c_type) return;
    static_cast<XSFStringDescriptor*>(pField)->Set(pImage, XString(pszName));
}

// The container behind an object of a container class.
XContainer* AsContainer(IXSerializable* pObject)
{
    // Unchecked cast: callers must already know that the object's class derives from XContainer.
    return static_cast<XContainer*>(pObject);
}

}  // namespace

// The name must not be null, as its first character is read at once. An empty name passes.
HRESULT XResourceRequestHandler::CheckName(const char* pszName)
{
    bool bInside = !IsPathSeparator(pszName[0]);
    // Components end at separators and at a drive's colon.
    size_t nLength = 0;
    bool bAllDots = true;
    for (const char* p = pszName; bInside; ++p) {
        if (*p == '\0' || IsPathSeparator(*p) || *p == ':') {
            // Only a component of exactly two dots is refused. In "data:../x" the colon resets the
            // count, the two dots make it 2, and the slash triggers the refusal; "a..b" counts 4
            // with other characters in it and passes.
            if (nLength == 2 && bAllDots) bInside = false;
            if (*p == '\0') break;
            nLength = 0;
            bAllDots = true;
        } else {
            ++nLength;
            bAllDots = bAllDots && *p == '.';
        }
    }
    if (bInside) return S_OK;
    QelAssertFailed(__FILE__, __LINE__, "bInside && \"a resource name may not leave the engine's folders\"");
    return E_INVALIDARG;
}

QelClass* XResourceRequestHandler::FindImageClass()
{
    QelClass* pClass = Qelmo::Get()->FindClass(CLSID_XImage);
    return pClass && pClass->IsKindOf(&XContainer::c_class) ? pClass : nullptr;
}

bool XResourceRequestHandler::IsImage(IXTypedObject* pObject)
{
    QelClass* pImageClass = FindImageClass();
    QelClass* pClass = pObject ? pObject->GetClass() : nullptr;
    return pImageClass && pClass && pClass->IsKindOf(pImageClass);
}

IXStorage* XResourceRequestHandler::GetStorage()
{
    if (!m_pStorage) m_pStorage = GetDefaultFileSystemStorage();
    // The pointer carries no reference for the caller; the member keeps the storage alive.
    return m_pStorage;
}

HRESULT XResourceRequestHandler::LoadImage(const char* pszName, XContainer** ppImage)
{
    QELASSERT(pszName);
    QELASSERT(ppImage);
    if (!pszName || !ppImage) return E_INVALIDARG;
    *ppImage = nullptr;
    const HRESULT hr = CheckName(pszName);
    if (XFAILED(hr)) return hr;

    // The longest name tried has 250 characters, which makes a path of 254 with the suffix. Longer
    // names go straight to the plain file.
    if (QelStrlen(pszName) < kMaxObjectFileName) {
        const XString path = XString(pszName) + ".qel";
        IXSerializable* pRoot = nullptr;
        // Most images have no object file of their own: its absence is no error.
        SuppressMissingFileReports(true);
        const HRESULT hrRead = QelReadObjectFile(path.CStr(), &pRoot, nullptr);
        // Switched back directly after the read, before any return, so that the silence covers
        // this one read.
        SuppressMissingFileReports(false);
        if (XSUCCEEDED(hrRead) && IsImage(pRoot)) {
            *ppImage = AsContainer(pRoot);
            SetImageName(*ppImage, pszName);
            return S_OK;
        }
        // Reached when the read failed or the root is not an image. The root is given back and the
        // plain file is tried.
        if (pRoot) pRoot->Release();
    }
    return LoadImageFile(pszName, ppImage);
}

HRESULT XResourceRequestHandler::LoadImageFile(const char* pszName, XContainer** ppImage)
{
    const QelPtr<IXStorage> pStorage = GetStorage();
    IXStream* pFileRaw = nullptr;
    HRESULT hr = pStorage->OpenStream(pszName, kStorageMode_Read, &pFileRaw);
    QelPtr<IXStream> pFile;
    pFile.Attach(pFileRaw);
    if (XFAILED(hr)) return hr;

    XStreamStats stats{};
    hr = pFile->Stat(&stats);
    if (XFAILED(hr)) return hr;
    QelPtr<XMemoryStream> pMemory = XMemoryStream::Create();
    // The read below fills the whole stream through one mapped pointer, so the memory has to be
    // one block.
    pMemory->SetSingleAllocation(true);
    hr = pMemory->SetSize(stats.nSize);
    if (XFAILED(hr)) return hr;
    // An empty file skips the mapping and the read and goes on to the loader with an empty stream.
    if (stats.nSize > 0) {
        XStreamMapping mapping{};
        pMemory->GetMapping(&mapping);
        uint32_t nRead = 0;
        hr = pFile->Read(mapping.pData, stats.nSize, &nRead);
        if (XFAILED(hr)) return hr;
        if (nRead != stats.nSize) return E_FAIL;
    }
    pFile = nullptr;

    const char* pszExtension = RequestExtension(pszName);
    // Tested after the file has been read, so a missing file returns the storage's error and an
    // existing file of another type returns E_FAIL.
    if (!pszExtension || QelStricmp(pszExtension, "tga") != 0) return E_FAIL;

    QelPtr<IXUnknown> pLoaderObject(Qelmo::Get()->CreateObject(CLSID_XTgaLoader));
    IXImageReader* pLoaderRaw = nullptr;
    if (!pLoaderObject || XFAILED(pLoaderObject->QueryInterface(IID_IXImageReader, reinterpret_cast<void**>(&pLoaderRaw))))
        return E_FAIL;
    QelPtr<IXImageReader> pLoader;
    pLoader.Attach(pLoaderRaw);

    QelClass* pImageClass = FindImageClass();
    IXUnknown* pNew = pImageClass ? pImageClass->CreateInstance() : nullptr;
    if (!pNew) return E_FAIL;
    QelPtr<XContainer> pImage = AsContainer(static_cast<IXSerializable*>(pNew));

    // Detach hands the stream's reference to pData, which the loader receives by address. If the
    // pointer is not null afterwards, the reference is still ours and is released here.
    IXStream* pData = pMemory.Detach();
    hr = pLoader->ReadAndRelease(&pData, pImage);
    if (pData) pData->Release();
    if (XFAILED(hr)) return E_FAIL;

    SetImageName(pImage, RequestFilePart(pszName));
    *ppImage = pImage.Detach();
    return S_OK;
}

HRESULT XResourceRequestHandler::LoadGraphSet(const char* pszName, IXGraphSet** ppGraphSet)
{
    QELASSERT(pszName);
    QELASSERT(ppGraphSet);
    if (!pszName || !ppGraphSet) return E_INVALIDARG;
    *ppGraphSet = nullptr;
    HRESULT hr = CheckName(pszName);
    if (XFAILED(hr)) return hr;

    IXSerializable* pRoot = nullptr;
    hr = QelReadObjectFile(pszName, &pRoot, nullptr);
    if (XFAILED(hr)) {
        if (pRoot) pRoot->Release();
        return hr;
    }
    if (!pRoot) return E_FAIL;
    // The query adds the caller's reference before the root's own is released, so a root held once
    // goes to 2 and back to 1. If the interface is missing, that release gives the root up.
    hr = pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(ppGraphSet));
    pRoot->Release();
    return XSUCCEEDED(hr) ? S_OK : E_FAIL;
}

HRESULT XResourceRequestHandler::LoadContainer(const char*, XContainer** ppContainer)
{
    if (ppContainer) *ppContainer = nullptr;
    return E_NOTIMPL;
}
