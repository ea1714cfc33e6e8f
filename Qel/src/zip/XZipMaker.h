#pragma once
// Writes a new zip file through minizip, as a write-only storage: each stream opened for writing
// starts a new entry, stored without compression, with no extra fields, no time stamp and no
// comments (what XZipArchive reads). One entry is open at a time; opening the next one, Close
// and the maker's end close it. The file has its directory only once the maker is closed.
//
// The path is a host path opened with the C library, not an engine drive path: the maker is a
// tool-side facility (the content build packs its archives with it).

#include "zip/IXZipArchive.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <minizip/zip.h>

class XZipMaker : public QelObject<IXStorage, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XZipMaker)
        QEL_INTERFACE_ENTRY(IXStorage)
    QEL_END_INTERFACE_MAP()

    XZipMaker() = default;

    HRESULT OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    // Closes the open entry, then starts the named one (null names it "-") for mode
    // kStorageMode_Write (the create and quiet bits aside); other modes E_NOTIMPL. E_FAIL when the
    // maker has no file or minizip refuses.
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

    // Creates the file (replacing one already there); E_FAIL when it cannot be created.
    HRESULT Open(const char* pszHostPath);
    // Writes the directory and closes the file; E_FAIL when minizip reports an error. The maker
    // holds no file afterwards, either way.
    HRESULT Close();

    // Appends to the open entry: E_FAIL when no entry is open.
    HRESULT WriteEntryBytes(const void* pSource, uint32_t nBytes);

protected:
    ~XZipMaker() override;

private:
    void CloseEntry();

    zipFile m_hZip = nullptr;
    bool m_bEntryOpen = false;
};
