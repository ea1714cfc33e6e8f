/*
 * Writes descriptors, string tables and library folders as binary object archives. Every stream
 * form ends in WriteBundleArchive, which writes a single root object; bundles and string tables
 * are first gathered into a graph set that serves as that root. The file forms open a stream
 * through WriteBundleFileWith and hand it to the matching stream form. The first failing result
 * ends the work and is returned.
 */
#include "XRm/XBundleWriter.h"

#include "XRm/XBundleStringTables.h"

#include "XS/XGraphSet.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShaderProgLibrary.h"

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XFileSystemStorage.h"

namespace {

// A null root is refused here, which covers WriteResource and both library forms, since they pass
// their argument straight on.
HRESULT WriteBundleArchive(IXStream* pStream, IXSerializable* pRoot)
{
    if (!pStream || !pRoot) return E_INVALIDARG;
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    HRESULT hr = pWriter->SetStream(pStream);
    if (XSUCCEEDED(hr)) hr = pWriter->WriteObject(pRoot, "root");
    return hr;
}

template <class Write>
HRESULT WriteBundleFileWith(const char* pszPath, Write write)
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    if (!pszPath || !pStorage) return E_INVALIDARG;
    IXStream* pStreamRaw = nullptr;
    HRESULT hr = pStorage->OpenStream(pszPath, kStorageMode_Write, &pStreamRaw);
    QelPtr<IXStream> pStream;
    // The raw pointer is attached before hr is looked at, so a stream handed back together with a
    // failure is still released.
    pStream.Attach(pStreamRaw);
    if (XFAILED(hr)) return hr;
    // Covers an open that reports success but yields no stream.
    if (!pStream) return E_FAIL;
    return write(static_cast<IXStream*>(pStream));
}

}  // namespace

namespace XBundleWriter {

// The set is built completely before the stream is used, so a null descriptor or a failed AddItem
// returns with nothing written. An empty list still writes an archive, whose graph set has no
// items added.
HRESULT WriteBundle(IXStream* pStream, const std::vector<IXBaseResourceDescriptor*>& descriptors)
{
    QelPtr<XGraphSet> pSet = new XGraphSet;
    for (IXBaseResourceDescriptor* pDescriptor : descriptors) {
        if (!pDescriptor) return E_INVALIDARG;
        const HRESULT hr = pSet->AddItem(GUID_GraphicalResource, pDescriptor, pDescriptor->GetResourceId().CStr());
        if (XFAILED(hr)) return hr;
    }
    return WriteBundleArchive(pStream, static_cast<IXGraphSet*>(pSet));
}

HRESULT WriteBundleFile(const char* pszPath, const std::vector<IXBaseResourceDescriptor*>& descriptors)
{
    return WriteBundleFileWith(pszPath, [&](IXStream* pStream) { return WriteBundle(pStream, descriptors); });
}

HRESULT WriteResource(IXStream* pStream, IXBaseResourceDescriptor* pDescriptor)
{
    return WriteBundleArchive(pStream, pDescriptor);
}

HRESULT WriteResourceFile(const char* pszPath, IXBaseResourceDescriptor* pDescriptor)
{
    return WriteBundleFileWith(pszPath, [&](IXStream* pStream) { return WriteResource(pStream, pDescriptor); });
}

HRESULT WriteBundleStrings(IXStream* pStream, XBundleStringTables* pTables)
{
    // Checked here because WriteBundleArchive sees only the graph set, which is never null at that
    // point.
    if (!pTables) return E_INVALIDARG;
    QelPtr<XGraphSet> pSet = new XGraphSet;
    const HRESULT hr = pSet->AddItem(GUID_PrimaryGraph, pTables, "BundleStrings");
    if (XFAILED(hr)) return hr;
    return WriteBundleArchive(pStream, static_cast<IXGraphSet*>(pSet));
}

HRESULT WriteBundleStringsFile(const char* pszPath, XBundleStringTables* pTables)
{
    return WriteBundleFileWith(pszPath, [&](IXStream* pStream) { return WriteBundleStrings(pStream, pTables); });
}

HRESULT WriteShaderProgLibrary(IXStream* pStream, XShaderProgLibraryFolder* pLibrary)
{
    return WriteBundleArchive(pStream, pLibrary);
}

HRESULT WriteShaderLibrary(IXStream* pStream, XShaderLibraryFolder* pLibrary)
{
    return WriteBundleArchive(pStream, pLibrary);
}

}  // namespace XBundleWriter
