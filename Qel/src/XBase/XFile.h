#pragma once
// A named file: opens the name through the process default storage (which resolves drive
// prefixes such as "data:/FrontEnd.gui") and forwards every stream operation to the stream it
// got. Lives on the heap or on the stack; destruction closes the file.
//
//     XFile file;
//     if (XSUCCEEDED(file.Open("root:/Default.cfg", kStorageMode_Read))) file.Read(...);
//
// Its queries answer IXStream and IXSequentialStream only: callers that want a flush call Flush
// on the XFile itself. It has no class record.

#include "XBase/IXStorage.h"
#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

class XFile : public QelObject<IXExtendedStream, QEL::OnHeap>
{
public:
    XFile() = default;
    ~XFile() override = default;

    QEL_BEGIN_INTERFACE_MAP(XFile)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    // Forwarded unchanged to the open stream. A closed file has none: the check "m_pStream" is
    // reported and the call fails with E_FAIL (and a count of 0).
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    HRESULT SetSize(uint32_t nSize) override;
    HRESULT Stat(XStreamStats* pStats) override;
    // The stream's own flush; E_NOTIMPL when closed or when the stream has none.
    HRESULT Flush() override;
    // The default storage's OpenStreamSecondary. No storage hands out a stream there yet; one that
    // does replaces the open stream. Failures come back unchanged, anything else is S_OK.
    virtual HRESULT OpenSecondary(const char* pszName, uint32_t nMode);

    // Closes the file that is open, then opens the name (modes as in IXStorage.h). The storage's
    // failure comes back unchanged and leaves the file closed.
    HRESULT Open(const char* pszName, uint32_t nMode);
    // E_FAIL when the file is not open.
    HRESULT Close();

    bool IsOpen() const { return m_pStream != nullptr; }

private:
    QelPtr<IXStream> m_pStream;
};
