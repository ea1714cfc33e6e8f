/*
 * Reads little-endian numbers and raw bytes from a stream and remembers the first failure. The
 * reads all end in ReadBytes, which no longer touches the stream once the reader has failed.
 */
#include "Landscape/LandscapeFileReader.h"

#include "XBase/IXStorage.h"
#include "XBase/XBufferedStream.h"
#include "XBase/XFileSystemStorage.h"

HRESULT LandscapeFileReader::Open(const char* pszName)
{
    IXStream* pFileRaw = nullptr;
    const HRESULT hRes = GetDefaultFileSystemStorage()->OpenStream(pszName, kStorageMode_Read, &pFileRaw);
    QelPtr<IXStream> pFile;
    pFile.Attach(pFileRaw);
    // An open that reports success but yields no stream counts as failed too, and returns E_FAIL.
    if (XFAILED(hRes) || !pFile) {
        m_bOk = false;
        return XFAILED(hRes) ? hRes : E_FAIL;
    }
    XBufferedStream* pBuffered = XBufferedStream::Create();
    m_pStream = pBuffered;
    pBuffered->SetStream(pFile);
    m_bOk = true;
    return hRes;
}

bool LandscapeFileReader::ReadBytes(void* pDest, uint32_t nBytes)
{
    if (!m_bOk || !m_pStream) return m_bOk = false;
    uint32_t nRead = 0;
    const HRESULT hRes = m_pStream->Read(pDest, nBytes, &nRead);
    // A short read is a failure: one byte got where two were asked fails the reader.
    m_bOk = XSUCCEEDED(hRes) && nRead == nBytes;
    return m_bOk;
}

bool LandscapeFileReader::ReadU8(uint8_t& value)
{
    return ReadBytes(&value, 1);
}

bool LandscapeFileReader::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(bytes, sizeof bytes)) return false;
    // Bytes 0x34 0x12 give 0x1234; a failed read leaves value as it was.
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool LandscapeFileReader::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, sizeof bytes)) return false;
    value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}
