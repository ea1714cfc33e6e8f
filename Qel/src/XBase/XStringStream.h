#pragma once
// A stream over a string that its caller owns, so that code written against the stream interface
// (text writers, state dumps) can produce a string instead of a file. A write first cuts the
// string at the position: writing replaces everything after it.

#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <cstdint>

class XString;

class XStringStream : public QelObject<IXStream, QEL::OnHeap>
{
public:
    // Without a target every operation reports the missing target and answers E_POINTER.
    XStringStream() = default;
    // The string must outlive the stream.
    explicit XStringStream(XString* pTarget) : m_pTargetString(pTarget) {}

    QEL_BEGIN_INTERFACE_MAP(XStringStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
        QEL_INTERFACE_ENTRY(IXStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // A target beyond the string's length answers kStreamError_SeekOutOfRange without moving.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    // Only ever shortens the string.
    HRESULT SetSize(uint32_t nSize) override;
    // The string's length, named "XStringStream".
    HRESULT Stat(XStreamStats* pStats) override;

private:
    bool HasTarget() const;
    // The string may have been shortened (by SetSize or by its owner) since the position was set:
    // the position never lies beyond its end.
    uint32_t ClampedPosition();

    XString* m_pTargetString = nullptr;
    uint32_t m_nPosition = 0;
};
