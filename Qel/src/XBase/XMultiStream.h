#pragma once
// A fan-out: every write goes to each of its streams in the order they were added. The log
// channels deliver each severity level to its targets through one.

#include "XBase/IXStream.h"
#include "XBase/QelClass.h"
#include "xtl/vector"

#include <cstdint>

inline constexpr GUID CLSID_XMultiStream = QelMakeGuid("{2109D20E-991B-435E-9DC4-115EAACE5290}");

class XMultiStream : public QelObject<IXStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    XMultiStream() = default;

    QEL_BEGIN_INTERFACE_MAP(XMultiStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
        QEL_INTERFACE_ENTRY(IXStream)
    QEL_END_INTERFACE_MAP()

    // Appends the stream with one reference; null or the fan-out itself gives E_FAIL.
    HRESULT AddStream(IXSequentialStream* pStream);
    // E_FAIL when the stream is not listed; otherwise it is taken out and released.
    HRESULT RemoveStream(IXSequentialStream* pStream);
    void RemoveAll();
    uint32_t GetStreamCount() const { return m_Streams.size(); }

    // The first failing stream ends the write with its failure; the streams behind it get
    // nothing. The count is the one the last stream written stored.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // The rest: E_NOTIMPL.
    HRESULT Read(void*, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT Seek(int32_t, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT SetSize(uint32_t) override { return E_NOTIMPL; }
    HRESULT Stat(XStreamStats*) override { return E_NOTIMPL; }

protected:
    ~XMultiStream() override { RemoveAll(); }

private:
    xtl::vector<IXSequentialStream*> m_Streams;
};
