#pragma once
// Where the text form of a configuration tree goes: a file, a hash, a text in memory. The tree
// writers know only this interface, so any byte target can stand behind it.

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

}  // namespace QelScript
