#pragma once
// A sink that stores nothing and only counts: written through, it measures the size a writer
// would produce.

#include "XBase/IXStream.h"
#include "XBase/QelClass.h"

#include <cstdint>

inline constexpr GUID CLSID_XFakeStream = QelMakeGuid("{C44D5342-79CE-4A2D-B8D5-FD373FBA10B2}");

class XFakeStream : public QelObject<IXStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XFakeStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
        QEL_INTERFACE_ENTRY(IXStream)
    QEL_END_INTERFACE_MAP()

    // E_NOTIMPL with a count of 0.
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // Moves the position on; the size is the furthest position reached.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // kSeekEnd counts from the size; no range check.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    HRESULT SetSize(uint32_t nSize) override;
    // Named "fake".
    HRESULT Stat(XStreamStats* pStats) override;

private:
    uint32_t m_nSize = 0;
    uint32_t m_nPosition = 0;
};
