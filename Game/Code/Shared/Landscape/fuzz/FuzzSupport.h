#pragma once
// What the landscape fuzz targets share: bytes as a stream, and check reports kept quiet (the
// targets look for crashes and undefined behaviour, and bad input is reported by design).

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <cstddef>
#include <cstdint>

inline void QuietLandscapeFuzzReports()
{
    static const bool s_quiet = (QelSetAssertSink([](const QelAssertReport&) {}), true);
    (void)s_quiet;
}

inline QelPtr<XMemoryStream> LandscapeFuzzStream(const uint8_t* pData, size_t size)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(pData, static_cast<uint32_t>(size));
    return pStream;
}
