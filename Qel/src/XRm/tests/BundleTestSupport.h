#pragma once
// Bytes in and out of memory streams, for the tests of bundles and bundler projects.

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <string>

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

}  // namespace XRmTest
