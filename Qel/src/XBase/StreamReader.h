#pragma once
// Raw values of 1, 2, 4 or 8 bytes read from a value stream. The stream starts with a two-byte
// byte-order mark: FF 00 for values stored in this machine's order (low byte first), 00 FF for
// values stored the other way round, which the reader then swaps back.

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"

#include <cstdint>

class StreamReader
{
public:
    StreamReader() = default;
    virtual ~StreamReader() = default;

    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    // Opens the name through the default storage for reading and attaches the stream.
    HRESULT Open(const char* pszName);
    // Holds the stream (one reference) and reads its mark. A short read answers its failure and a
    // mark that is neither FF 00 nor 00 FF answers E_FAIL; either way the reader keeps the stream
    // and its previous byte order.
    HRESULT Attach(IXStream* pStream);
    HRESULT Detach();

    // One value of nSize bytes (1, 2, 4 or 8; another size is reported and read all the same),
    // swapped when the stream's order is not this machine's. A short read answers E_FAIL; the
    // destination may then hold part of the bytes.
    HRESULT ReadValue(uint32_t nSize, void* pDest);

    template <class T>
    HRESULT ReadValue(T& value)
    {
        return ReadValue(sizeof(T), &value);
    }

    // nBytes as they stand; E_FAIL when fewer arrive.
    virtual HRESULT Read(void* pDest, uint32_t nBytes);

    bool IsSwapping() const { return m_bSwap; }
    IXStream* GetStream() const { return m_pStream; }

private:
    bool m_bSwap = false;
    QelPtr<IXStream> m_pStream;
};
