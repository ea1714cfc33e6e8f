#pragma once
// Raw values of 1, 2, 4 or 8 bytes written to a value stream behind a two-byte byte-order mark
// (see StreamReader.h). A swapping writer stores every value in the other byte order than this
// machine's and marks the stream 00 FF; otherwise the mark is FF 00.

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"

#include <cstdint>

class StreamWriter
{
public:
    StreamWriter() = default;
    virtual ~StreamWriter() = default;

    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    // Opens the name through the default storage for writing and attaches the stream.
    HRESULT Open(const char* pszName, bool bSwap);
    // Holds the stream (one reference), keeps the byte order and writes the mark.
    HRESULT Attach(IXStream* pStream, bool bSwap);
    HRESULT Detach();
    // The mark again, for a writer that starts a new part of its stream.
    HRESULT WriteMark();

    // One value of nSize bytes (1, 2, 4 or 8; another size is reported and written all the
    // same), reversed when swapping.
    HRESULT WriteValue(uint32_t nSize, const void* pSource);

    template <class T>
    HRESULT WriteValue(const T& value)
    {
        return WriteValue(sizeof(T), &value);
    }

    // nBytes as they stand. A short write (a full disc) answers E_FAIL.
    virtual HRESULT Write(const void* pSource, uint32_t nBytes);

    bool IsSwapping() const { return m_bSwap; }
    IXStream* GetStream() const { return m_pStream; }

private:
    bool m_bSwap = false;
    QelPtr<IXStream> m_pStream;
};
