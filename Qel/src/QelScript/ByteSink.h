#pragma once
// Where the text form of a configuration tree goes: a file, a hash, a text in memory. The tree
// writers know only this interface, so any byte target can stand behind it.

#include "XBase/IXStream.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

namespace QelScript {

class ByteSink
{
public:
    // Takes all uCount bytes or answers a failure.
    virtual HRESULT Write(const void* pBytes, uint32_t uCount) = 0;

protected:
    ~ByteSink() = default;
};

// Collects the bytes in a string.
class StringSink final : public ByteSink
{
public:
    HRESULT Write(const void* pBytes, uint32_t uCount) override
    {
        m_text.Append(static_cast<const char*>(pBytes), uCount);
        return S_OK;
    }

    const XString& GetText() const { return m_text; }

private:
    XString m_text;
};

// Hands the bytes to an engine stream; a short write fails.
class StreamSink final : public ByteSink
{
public:
    explicit StreamSink(IXSequentialStream* pStream) : m_pStream(pStream) {}

    HRESULT Write(const void* pBytes, uint32_t uCount) override
    {
        uint32_t uWritten = uCount;  // some sinks leave the count alone
        const HRESULT hr = m_pStream->Write(pBytes, uCount, &uWritten);
        if (XFAILED(hr)) return hr;
        return uWritten == uCount ? S_OK : E_FAIL;
    }

private:
    IXSequentialStream* m_pStream;
};

}  // namespace QelScript
