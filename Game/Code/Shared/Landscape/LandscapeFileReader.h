#pragma once
// Little-endian fields read one by one from a landscape file (span, edge span, alpha and height
// files). Open goes through the default storage behind a read buffer. A read past the end fails
// and leaves the reader failed, so a caller reads its fields and tests Ok() once.

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class LandscapeFileReader
{
public:
    LandscapeFileReader() = default;
    // Reads from an open stream (one reference held).
    explicit LandscapeFileReader(IXStream* pStream) : m_pStream(pStream) {}

    // Opens the name for reading; the result of the open.
    HRESULT Open(const char* pszName);

    IXStream* GetStream() const { return m_pStream; }
    bool Ok() const { return m_bOk; }

    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadBytes(void* pDest, uint32_t nBytes);

private:
    QelPtr<IXStream> m_pStream;
    bool m_bOk = true;
};
