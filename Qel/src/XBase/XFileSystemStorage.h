#pragma once
// The storage over the host file system, its process-wide instance, and the process default
// storage through which every file is opened.
//
// The default storage starts as the host file system (made on first use) and is replaced at
// start-up by the application's search path (XMultiStorage), after which every open by name goes
// through the drive table. Names reach the host unchanged: relative names are relative to the
// working folder. The default storage and the suppression count below belong to the main thread
// while they are set up and are otherwise read without locks.

#include "XBase/IXStorage.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID IID_IXHostStorage = QelMakeGuid("{8042CA2E-CD25-4477-A960-7B6F04BBA2B2}");

// The host file system's confined open, which the search path uses for the names of its drives:
// the drive's folder is the mount's own, the name inside it comes from outside.
class IXHostStorage : public IXUnknown
{
public:
    // Opens pszInner beneath the folder pszFolder (taken as given, links included); a name
    // whose resolution would leave the folder fails. Modes as OpenStream.
    virtual HRESULT OpenStreamBeneath(const char* pszFolder, const char* pszInner, uint32_t nMode,
                                      IXStream** ppStream) = 0;
};

class XFileSystemStorage : public QelObject<IXStorage, QEL::OnHeap>, public IXHostStorage
{
public:
    // An empty root stands for the working folder; a sub-storage's root ends with a separator.
    explicit XFileSystemStorage(const char* pszRoot = nullptr);

    QEL_BEGIN_INTERFACE_MAP(XFileSystemStorage)
        QEL_INTERFACE_ENTRY(IXStorage)
        QEL_INTERFACE_ENTRY(IXHostStorage)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return QelObject::AddRef(); }
    uint32_t Release() override { return QelObject::Release(); }
    QelClass* GetClass() override { return nullptr; }

    // Opens the host file pszName as XFileSystemStream::Open does. The name is not joined to
    // the root: the engine opens files through the default storage only, whose root is empty.
    // Host names reach the host as they stand, confined to no folder: they must never come
    // from outside (a data file, a peer); such names go through a drive of the search path.
    HRESULT OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    // OpenStreamDirect without kStorageMode_Flag4.
    HRESULT OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    // As XFileSystemStream::OpenBeneath, without kStorageMode_Flag4.
    HRESULT OpenStreamBeneath(const char* pszFolder, const char* pszInner, uint32_t nMode,
                              IXStream** ppStream) override;
    // S_OK without a storage.
    HRESULT OpenStorageDirect(const char* pszName, uint32_t nMode, IXStorage** ppStorage) override;
    // A storage for the existing folder root + name (found ignoring letter case like files);
    // E_FAIL when there is no such folder. A host name like OpenStreamDirect's: never one from
    // outside.
    HRESULT OpenStorage(const char* pszName, uint32_t nMode, IXStorage** ppStorage) override;
    // S_OK without an enumerator.
    HRESULT EnumElements(IXStorageEnum** ppEnum) override;
    HRESULT Reserved9(uintptr_t nArgument) override;
    // S_OK, the out pointer untouched.
    HRESULT OpenStreamSecondary(const char* pszName, uint32_t nMode, IXStream** ppStream) override;
    HRESULT EnableLoadAhead(bool bEnable) override;
    HRESULT SetLoadAheadFile(const char* pszName) override;
    bool Reserved13() override;
    HRESULT MountDrive(const char* pszDrive, const char* pszPath, IXStorage* pStorage) override;
    HRESULT UnmountDrive(const char* pszDrive) override;
    HRESULT ResolvePath(const char* pszName, XString* pPath, IXStorage** ppStorage) override;
    HRESULT SetMissingFileListener(IXMissingFileListener* pListener) override;

    const XString& GetRoot() const { return m_Root; }

private:
    XString m_Root;
};

// The host file system as the process's one registered instance.
class XDefaultFileSystemStorage : public XFileSystemStorage
{
public:
    // Registers itself; a second instance is reported and takes over the registration.
    XDefaultFileSystemStorage();
    ~XDefaultFileSystemStorage() override;

    // A new instance with no references.
    static XDefaultFileSystemStorage* Create() { return new XDefaultFileSystemStorage; }
    // The registered instance (no reference added), or null.
    static XDefaultFileSystemStorage* GetInstance() { return c_pInstance; }

private:
    static XDefaultFileSystemStorage* c_pInstance;
};

// The process default storage (no reference added for the caller): the one installed with
// SetDefaultStorage, else the registered host file system, made on first use.
IXStorage* GetDefaultFileSystemStorage();

// Installs the default storage (the new one is referenced before the old one is released).
// Null empties the cache; the engine's shut-down does so.
void SetDefaultStorage(IXStorage* pStorage);

// While the count is above 0 the search path tells its listener about no missing file. Callers
// pair true and false around opens whose failures are expected.
void SuppressMissingFileReports(bool bSuppress);
int32_t GetMissingFileReportSuppression();
