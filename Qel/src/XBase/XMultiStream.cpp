/*
 * Repeats each write to a list of raw stream pointers, each entry owning one reference: AddStream
 * takes it, RemoveStream and RemoveAll give it back.
 */
#include "XBase/XMultiStream.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XMultiStream, XMultiStream, &CLSID_XMultiStream);

HRESULT XMultiStream::AddStream(IXSequentialStream* pStream)
{
    // Listing itself would make Write call itself without end.
    if (!pStream || pStream == static_cast<IXSequentialStream*>(this)) return E_FAIL;
    pStream->AddRef();
    m_Streams.PushBack(pStream);
    return S_OK;
}

HRESULT XMultiStream::RemoveStream(IXSequentialStream* pStream)
{
    // A stream added twice has two entries; one call removes the first.
    IXSequentialStream** pFound = std::find(m_Streams.begin(), m_Streams.end(), pStream);
    if (pFound == m_Streams.end()) return E_FAIL;
    m_Streams.Erase(pFound, pFound + 1);
    pStream->Release();
    return S_OK;
}

void XMultiStream::RemoveAll()
{
    for (IXSequentialStream* pStream : m_Streams) pStream->Release();
    m_Streams.Clear();
}

HRESULT XMultiStream::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    for (IXSequentialStream* pStream : m_Streams) {
        const HRESULT hr = pStream->Write(pSource, nBytes, pnWritten);
        if (XFAILED(hr)) return hr;
    }
    // With no streams listed, pnWritten stays untouched.
    return S_OK;
}
