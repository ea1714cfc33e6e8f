#pragma once
// A zip archive read from a seekable stream: the end record and central directory are read
// once, into a table of entries; each entry opens as an XZipStream (stored or raw-deflated
// bytes) and XZipStorageEnum lists them.
//
// Archives may come from outside (content packs, downloaded user content): every length in the
// directory is checked against the bytes read, and entries are refused rather than misread. No
// two entries, and no entry and the directory, may share bytes: such an archive does not open.
// Names are looked up through a table sorted by case-folded name.
// Supported: a single disk, no Zip64, methods 0 and 8, no encryption; CRC-32 is not checked.

#include "zip/IXZipArchive.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class XZipManager;

class XZipArchive : public QelObject<IXZipArchive, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XZipArchive)
        QEL_INTERFACE_ENTRY(IXZipArchive)
        QEL_INTERFACE_ENTRY(IXStorage)
    QEL_END_INTERFACE_MAP()

    // Holds the manager (made when there is none) and joins its list.
    XZipArchive();

    // The storage operations: an archive only opens its entries for reading and enumerates them.
    HRESULT OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    // Mode kStorageMode_Read (the quiet bit aside); others E_NOTIMPL. E_FAIL for a name not in
    // the table, an entry whose local header is not where the directory says, an unsupported
    // method, an enciphered entry or one larger than the XZip.MaxEntrySize setting.
    HRESULT OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    HRESULT OpenStorageDirect(const char* pszName, uint32_t nMode, IXStorage** ppStorage) override;
    HRESULT OpenStorage(const char* pszName, uint32_t nMode, IXStorage** ppStorage) override;
    HRESULT EnumElements(IXStorageEnum** ppEnum) override;
    HRESULT Reserved9(uintptr_t nArgument) override;
    HRESULT OpenStreamSecondary(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    HRESULT EnableLoadAhead(bool bEnable) override;
    HRESULT SetLoadAheadFile(const char* pszName) override;
    bool Reserved13() override;
    HRESULT MountDrive(const char* pszDrive, const char* pszPath, IXStorage* pStorage) override;
    HRESULT UnmountDrive(const char* pszDrive) override;
    HRESULT ResolvePath(const char* pszName, XString* pPath, IXStorage** ppStorage) override;
    HRESULT SetMissingFileListener(IXMissingFileListener* pListener) override;

    const XZipFileEntry* FindEntry(const char* pszName) override;
    const XZipFileEntry* GetFirstEntry() override;
    const XZipFileEntry* GetNextEntry(const XZipFileEntry* pEntry) override;

    // The stream the archive reads; null drops it.
    void SetStream(IXStream* pStream) { m_pStream = pStream; }
    IXStream* GetStream() const { return m_pStream; }

    // Reads the end record and the central directory into the table; once per archive (a second
    // call answers whether the first made a table). E_FAIL for a stream that holds no end record
    // or whose directory does not hold together.
    HRESULT ReadDirectory();

    uint32_t GetEntryCount() const { return m_nEntries; }

protected:
    ~XZipArchive() override;

private:
    // The end record's account of the directory.
    struct ZipDirectory
    {
        uint32_t nRecords = 0;
        uint32_t nSize = 0;
        uint32_t nOffset = 0;
        uint32_t nStreamSize = 0;
    };
    // Bytes a record's local header and data (or the directory) take; nEntry is the record's
    // index in the table, or ~0u for the directory and for records left out.
    struct ZipExtent
    {
        uint64_t nStart;
        uint64_t nEnd;
        uint32_t nEntry;
    };

    HRESULT StreamSize(uint32_t* pnSize);
    HRESULT ReadAt(uint32_t nOffset, void* pDest, uint32_t nBytes);
    HRESULT FindEndRecord(uint32_t nStreamSize, uint8_t (&record)[22]);
    HRESULT ParseDirectory(const uint8_t* pDirectory, const ZipDirectory& directory);
    // False when two extents overlap; else fills m_dataLimits.
    bool LayOutEntries(std::vector<ZipExtent>& extents, uint32_t nStreamSize);
    void IndexNames();
    // Where the entry's data starts, from its local header.
    HRESULT FindEntryData(const XZipFileEntry& entry, uint32_t* pnDataOffset);

    QelPtr<IXStream> m_pStream;
    QelPtr<XZipManager> m_pManager;
    bool m_bDirectoryRead = false;
    uint32_t m_nEntries = 0;
    XZipFileEntry* m_pFiles = nullptr;
    // Per entry: where the next entry or the directory starts, which its data may not pass.
    std::vector<uint32_t> m_dataLimits;
    // The entries by case-folded name, for lookups in logarithmic time.
    std::vector<uint32_t> m_nameOrder;
};
