#pragma once
// Bytes in and out of memory streams, scene nodes made as bundles make them, and bundles written
// from descriptors and loaded from memory: for the tests of bundles and of what they hold.

#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XCtr/XContainer.h"

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <string>
#include <vector>

namespace XRmTest {

inline std::string StreamBytes(XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

inline QelPtr<XMemoryStream> StreamOf(const std::string& bytes)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return pStream;
}

// A scene node of class T made through the object manager, as bundles make them.
template <class T>
QelPtr<T> MakeSceneNode()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

// Writes the descriptors as one bundle and loads it into the manager under the name.
inline HRESULT LoadBundleOf(XGraphicalResourceManager* pManager, const char* pszName,
                            const std::vector<IXBaseResourceDescriptor*>& descriptors)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    const HRESULT hr = XBundleWriter::WriteBundle(pStream, descriptors);
    if (hr != S_OK) return hr;
    XStreamStats stats{};
    pStream->Stat(&stats);
    pStream->Seek(0, kSeekSet, nullptr);
    return pManager->LoadBundleByName(pszName, pStream, static_cast<uint32_t>(stats.nSize));
}

}  // namespace XRmTest
