#pragma once
// The application's search path: a storage of storages that resolves drive-prefixed names.
//
// The application base makes one at start-up, lists the host file system in it as its primary
// storage and installs it as the process default storage (SetDefaultStorage); the game then
// mounts its drives on it. A read open by name then goes:
//   1. a load-ahead record, when load-ahead is active and the mode is exactly kStorageMode_Read;
//   2. the drive's own storage, when it has one, with the path inside it;
//   3. the host path (drive path + rest): for writes and appends the primary storage first, then
//      every listed storage in order; the first success wins. The host file system (a storage
//      that answers IXHostStorage) opens the rest beneath the drive's folder, so that a link
//      inside the folder cannot lead out of it.
// A name that does not resolve, or that no storage opens, is told to the missing-file listener
// unless the mode has kStorageMode_Quiet or reports are suppressed (SuppressMissingFileReports).
// The search itself suppresses reports while it runs, so that a search path listed inside
// another reports nothing the outer one may still find.

#include "XBase/IXStorage.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XDiscHelp.h"

#include <vector>

inline constexpr GUID CLSID_XMultiStorage = QelMakeGuid("{41278E55-9D21-4E74-BEF8-02DA954A772F}");
inline constexpr GUID IID_IXMultiStorage = QelMakeGuid("{156F2265-807D-4BE1-9F59-ABE44EEEB8A3}");

// The search list of a storage of storages, for code that made it by class identifier.
class IXMultiStorage : public IXStorage
{
public:
    // Appends a storage to the search order; E_FAIL when it is listed already.
    virtual HRESULT AddStorage(IXStorage* pStorage) = 0;
    // Puts a storage first in the search order; E_FAIL when it is listed already.
    virtual HRESULT InsertStorage(IXStorage* pStorage) = 0;
    // The storage asked first for writes and appends: a listed storage, or null for none.
    // E_FAIL for a storage that is not listed.
    virtual HRESULT SetPrimaryStorage(IXStorage* pStorage) = 0;
    virtual uint32_t GetStorageCount() = 0;
    // No reference added; beyond the count a report and null.
    virtual IXStorage* GetStorage(uint32_t nIndex) = 0;
    // Later storages move up; removing the primary leaves none. E_FAIL when it is not listed.
    virtual HRESULT RemoveStorage(IXStorage* pStorage) = 0;
    virtual QelClass* GetClass() = 0;
};

class XMultiStorage : public QelObject<IXMultiStorage, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    XMultiStorage() = default;

    QEL_BEGIN_INTERFACE_MAP(XMultiStorage)
        QEL_INTERFACE_ENTRY(IXStorage)
        QEL_INTERFACE_ENTRY(IXMultiStorage)
    QEL_END_INTERFACE_MAP()


    // Without drive lookup: the primary first for writes and appends, then the listed storages.
    // The name reaches the host file system as a host path: never one from outside.
    HRESULT OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    // The search described above.
    HRESULT OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    // Forwarded as OpenStreamDirect is, host paths included.
    HRESULT OpenStorageDirect(const char* pszName, uint32_t nMode, IXStorage** ppStorage) override;
    HRESULT OpenStorage(const char* pszName, uint32_t nMode, IXStorage** ppStorage) override;
    // E_NOTIMPL.
    HRESULT EnumElements(IXStorageEnum** ppEnum) override;
    HRESULT Reserved9(uintptr_t nArgument) override;
    // Resolves the name and asks the listed storages in order; a name that does not resolve
    // answers the drive table's refusal and reaches no storage.
    HRESULT OpenStreamSecondary(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    // Calls nest: true undoes one false. Load-ahead starts disabled once.
    HRESULT EnableLoadAhead(bool bEnable) override;
    // Opens the record file through OpenStream for reading; null drops load-ahead. S_OK always.
    HRESULT SetLoadAheadFile(const char* pszName) override;
    bool Reserved13() override;
    HRESULT MountDrive(const char* pszDrive, const char* pszPath, IXStorage* pStorage) override;
    HRESULT UnmountDrive(const char* pszDrive) override;
    HRESULT ResolvePath(const char* pszName, XString* pPath, IXStorage** ppStorage) override;
    HRESULT SetMissingFileListener(IXMissingFileListener* pListener) override;

    HRESULT AddStorage(IXStorage* pStorage) override;
    HRESULT InsertStorage(IXStorage* pStorage) override;
    HRESULT SetPrimaryStorage(IXStorage* pStorage) override;
    uint32_t GetStorageCount() override { return static_cast<uint32_t>(m_Storages.size()); }
    IXStorage* GetStorage(uint32_t nIndex) override;
    HRESULT RemoveStorage(IXStorage* pStorage) override;

    const XDiscHelp& GetDiscHelp() const { return m_Disc; }

private:
    // Asks the primary (for writes and appends) and then every listed storage until one succeeds.
    template <class Out, class Open>
    HRESULT Search(uint32_t nMode, Out** ppOut, Open open);
    bool IsListed(IXStorage* pStorage) const;
    void TellMissing(const char* pszName, uint32_t nMode);

    XDiscHelp m_Disc;
    std::vector<QelPtr<IXStorage>> m_Storages;
    QelPtr<IXStorage> m_pPrimary;
    QelPtr<IXMissingFileListener> m_pListener;
};
