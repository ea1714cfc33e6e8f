#pragma once
// The search path's disc record: the drive table that turns "drive:rest" names into a storage
// and a path, and the load-ahead records that can stand in for read opens.
//
// Drives: "data" mounted on "DataPC/" makes "data:/FrontEnd.gui" the host path
// "DataPC/FrontEnd.gui". A drive may also have a storage of its own (a data pack), which is then
// asked first with the path inside it. A resolved name never leaves the folder its drive is
// mounted on: a ".." component or a drive-letter root in the part behind the colon is refused,
// and the search path opens host files beneath the drive's folder, so that no link below it
// leads out either. A drive's own path is trusted as given; one that starts with "/" is an
// absolute host folder. The table keeps it with exactly one trailing "/" (an empty one stays
// empty), so a name is always joined below the folder: "video" on "DataPC/Movies" makes
// "video:x.wmv" "DataPC/Movies/x.wmv", never a sibling "DataPC/Moviesx.wmv".
//
// Load-ahead: a file of records, each the bytes of one file in the order a run reads them, so
// that the run's data can come sequentially from one file. While load-ahead is enabled, every
// read open takes the next record whatever name it asks for. Record file layout, a sequence of:
//     u32 little-endian   absolute file offset at which this record's data ends
//     bytes               the data, from the record's offset + 4 to that end
//
// No locks: the table is changed by the main thread; resolution runs on the opening thread.

#include "XBase/IXStorage.h"
#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

// The stream over the current record of a load-ahead file. It reads forwards only: a seek that
// would move it is reported and ignored. It has no class record.
class XLafStream : public QelObject<IXStream, QEL::OnHeap>
{
public:
    explicit XLafStream(IXStream* pSource);

    QEL_BEGIN_INTERFACE_MAP(XLafStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    // Cut to the rest of the current record.
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // Reported; E_NOTIMPL.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // Stores the position in the whole file. Moves nothing: kSeekSet expects the offset into the
    // record that is the position already, kSeekEnd the distance back from the record's end,
    // kSeekCurrent 0; any other offset is reported. S_OK in every case, other origins included.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    // Reported; E_NOTIMPL.
    HRESULT SetSize(uint32_t nSize) override;
    // The current record's size, no name.
    HRESULT Stat(XStreamStats* pStats) override;

    // Moves to the next record. A record that was not read to its end is reported and skipped.
    // A header that cannot be read, or one whose end lies before its data or beyond the file,
    // is reported and answers E_FAIL.
    HRESULT NextRecord();

private:
    QelPtr<IXStream> m_pSource;
    uint32_t m_nHead;        // end of the current record's data in the file
    uint32_t m_nTail;        // start of the current record's data
    uint32_t m_nCurr;        // read position in the file
    uint32_t m_nSourceSize;  // bytes in the file
};

class XDiscHelp
{
public:
    XDiscHelp();

    // ---- Drive table ----------------------------------------------------------------------------
    // A known name (exact case) gets the new path and storage in place; a new one is appended.
    // The path is kept ending in one "/"; a null path is empty; the storage may be null.
    void MountDrive(const char* pszDrive, const char* pszPath, IXStorage* pStorage);
    // The last entry moves into the freed place. An unknown name changes nothing.
    void UnmountDrive(const char* pszDrive);
    // E_FAIL for a name without a colon, a drive that is not mounted (names compare exactly, the
    // latest mount first), or a rest that would leave the drive's folder or make a name longer
    // than the host accepts (both reported). On success the path is normalised: backslashes
    // made slashes, runs of separators joined, leading separators dropped except the one of a
    // drive mounted on an absolute host folder. With ppStorage and a drive that has a storage,
    // the path lies inside that storage (the drive's path behind its "./", else behind its
    // colon, plus the rest; leading separators dropped) and the storage is stored without a
    // reference; otherwise the path is the drive's path plus the rest and the storage, when
    // asked for, is null. For a host path, *pnInnerStart (when asked for) is where the name
    // below the drive's folder starts: the path's text before it is the mount's own, the text
    // from it on must resolve beneath that folder (XFileSystemStorage's OpenStreamBeneath).
    HRESULT ResolvePath(const char* pszName, XString* pPath, IXStorage** ppStorage,
                        uint32_t* pnInnerStart = nullptr) const;

    struct Drive
    {
        XString name;  // without the colon
        XString path;  // host folder, ending in one "/", or empty
        QelPtr<IXStorage> storage;
    };
    const std::vector<Drive>& GetDrives() const { return m_Drives; }

    // ---- Load-ahead -----------------------------------------------------------------------------
    // Calls nest: load-ahead is active while the enables outnumber the disables by one (it starts
    // disabled once).
    void EnableLoadAhead(bool bEnable) { m_nLoadAheadDisable += bEnable ? -1 : 1; }
    // A new load-ahead stream over the file (referenced), or none for null.
    void SetLoadAheadSource(IXStream* pSource);
    // S_FALSE when load-ahead is not active. Otherwise the next record, with a reference for the
    // caller, and S_OK; E_FAIL for a broken record, after which load-ahead is dropped.
    HRESULT TakeLoadAheadStream(IXStream** ppStream);

private:
    int32_t m_nLoadAheadDisable;
    QelPtr<XLafStream> m_pLaf;
    std::vector<Drive> m_Drives;
};
