#pragma once
// Storages: folder-like engine objects that hand out streams by name. The host file system, zip
// archives and the application's search path (which resolves drive-prefixed names such as
// "data:/FrontEnd.gui") are storages; every file is opened through the process default storage
// (XFileSystemStorage.h).
//
// The order of the operations is part of the interface: storages of other libraries implement
// it slot for slot, including the two operations that no storage gives a meaning yet.
//
// An open operation stores an object that carries one reference for the caller, or null.

#include "XBase/IXSerializable.h"
#include "XBase/IXStream.h"

#include <cstdint>

class XString;

inline constexpr GUID IID_IXStorage = QelMakeGuid("{607E2901-5924-42FA-8B93-511940032BE2}");
inline constexpr GUID IID_IXStorageEnum = QelMakeGuid("{86DA6DFF-7F2E-4885-B2C5-9F880657B93D}");
inline constexpr GUID IID_IXMissingFileListener = QelMakeGuid("{0AD41366-2367-4BD1-BF03-DFCF09C795C5}");

// Open modes: a bit set. Read is tested first, then append, then write; the engine itself opens
// with kStorageMode_Read, kStorageMode_Write and kStorageMode_Write | kStorageMode_Flag4.
constexpr uint32_t kStorageMode_Read = 0x01;
constexpr uint32_t kStorageMode_Write = 0x02;   // create or truncate
constexpr uint32_t kStorageMode_Flag4 = 0x04;   // passed by some writers with Write; no effect on host files
constexpr uint32_t kStorageMode_Append = 0x08;  // write at the end
constexpr uint32_t kStorageMode_Quiet = 0x10;   // the search path does not report a missing file

// An enumerator over a storage's elements (zip archives hand one out). A cursor walks the
// elements in the storage's order and wraps round to before the first after the last.
class IXStorageEnum : public IXUnknown
{
public:
    // Fills up to nCount records with the next elements; *pnFetched (when not null) receives the
    // number filled. S_FALSE when the elements ran out first. Names stay valid while the storage
    // lives.
    virtual HRESULT Next(XStreamStats* pElements, uint32_t nCount, uint32_t* pnFetched) = 0;
    // Steps over nCount elements without reporting them.
    virtual HRESULT Skip(uint32_t nCount) = 0;
    // Back to before the first element.
    virtual HRESULT Reset() = 0;
};

// Told by the search path about each file that no storage could open.
class IXMissingFileListener : public IXTypedObject
{
public:
    // The name exactly as the caller of the open gave it.
    virtual void OnMissingFile(const char* pszName) = 0;
};

class IXStorage : public IXUnknown
{
public:
    // Opens a name the storage understands itself, without drive lookup.
    virtual HRESULT OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream) = 0;
    // The open every caller uses: the search path resolves drive prefixes here; the other
    // storages treat it as OpenStreamDirect.
    virtual HRESULT OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream) = 0;
    virtual HRESULT OpenStorageDirect(const char* pszName, uint32_t nMode, IXStorage** ppStorage) = 0;
    // A sub-storage (sub-folder).
    virtual HRESULT OpenStorage(const char* pszName, uint32_t nMode, IXStorage** ppStorage) = 0;
    virtual HRESULT EnumElements(IXStorageEnum** ppEnum) = 0;
    // No meaning yet: the host file system and the zip reader answer S_OK, the others E_NOTIMPL.
    virtual HRESULT Reserved9(uintptr_t nArgument) = 0;
    // Every storage answers S_OK without a stream; the search path forwards it to its storages.
    virtual HRESULT OpenStreamSecondary(const char* pszName, uint32_t nMode, IXStream** ppStream) = 0;
    // The load-ahead operations, the drive table and the listener belong to the search path;
    // the other storages answer E_NOTIMPL.
    virtual HRESULT EnableLoadAhead(bool bEnable) = 0;
    virtual HRESULT SetLoadAheadFile(const char* pszName) = 0;
    // No meaning yet: false in every storage.
    virtual bool Reserved13() = 0;
    virtual HRESULT MountDrive(const char* pszDrive, const char* pszPath, IXStorage* pStorage) = 0;
    virtual HRESULT UnmountDrive(const char* pszDrive) = 0;
    // On success fills the path and, when ppStorage is not null, the drive's storage (no reference
    // added; null when the drive has none).
    virtual HRESULT ResolvePath(const char* pszName, XString* pPath, IXStorage** ppStorage) = 0;
    virtual HRESULT SetMissingFileListener(IXMissingFileListener* pListener) = 0;
};
