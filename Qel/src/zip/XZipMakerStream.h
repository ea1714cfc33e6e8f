#pragma once
// The write-only stream of an entry being made: its bytes go into whatever entry its maker has
// open (after the maker has started another entry, into that one). It keeps the maker alive.

#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

class XZipMaker;

class XZipMakerStream : public QelObject<IXStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XZipMakerStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    XZipMakerStream() = default;

    void SetMaker(XZipMaker* pMaker) { m_pMaker = pMaker; }

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // The whole count or E_FAIL (no entry open, the maker closed, or minizip refused).
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    HRESULT SetSize(uint32_t nSize) override;
    HRESULT Stat(XStreamStats* pStats) override;

private:
    QelPtr<XZipMaker> m_pMaker;
};
