#pragma once
// Doubles and fixtures for the stream, storage and search-path tests: a working folder of its
// own, memory streams and storages, a missing-file listener, and the drive mounts that the game
// makes at start-up.

#include "XBase/IXStorage.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace QelTest {

// Runs a test in a fresh, empty working folder (relative names, and drives without a storage,
// resolve against it) and puts back the folder and the default storage afterwards.
class WorkingFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "qelstorageXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
        m_pDefault = GetDefaultFileSystemStorage();
    }

    void TearDown() override
    {
        SetDefaultStorage(m_pDefault);
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }

    static void WriteHostFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path(name);
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(name, std::ios::binary) << bytes;
    }

    static std::string ReadHostFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    QelPtr<IXStorage> m_pDefault;
};

// A readable, writable stream over bytes in memory, without a flush.
class MemoryStream : public QelObject<IXStream, QEL::OnHeap>
{
public:
    explicit MemoryStream(std::string bytes = {}) : m_bytes(std::move(bytes)) {}

    QEL_BEGIN_INTERFACE_MAP(MemoryStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override
    {
        const uint32_t nSize = static_cast<uint32_t>(m_bytes.size());
        const uint32_t n = m_nPosition >= nSize ? 0 : std::min(nBytes, nSize - m_nPosition);
        std::copy_n(m_bytes.data() + m_nPosition, n, static_cast<char*>(pDest));
        m_nPosition += n;
        if (pnRead) *pnRead = n;
        return S_OK;
    }
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override
    {
        m_bytes.replace(m_nPosition, nBytes, static_cast<const char*>(pSource), nBytes);
        m_nPosition += nBytes;
        if (pnWritten) *pnWritten = nBytes;
        return S_OK;
    }
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override
    {
        if (pnOldPosition) *pnOldPosition = m_nPosition;
        if (nMode > kSeekEnd) return kStreamError_BadSeekOrigin;
        const int64_t base = nMode == kSeekSet ? 0 : nMode == kSeekCurrent ? m_nPosition : static_cast<int64_t>(m_bytes.size());
        if (base + nPosition < 0 || base + nPosition > static_cast<int64_t>(m_bytes.size())) return kStreamError_SeekOutOfRange;
        m_nPosition = static_cast<uint32_t>(base + nPosition);
        return S_OK;
    }
    HRESULT SetSize(uint32_t nSize) override
    {
        m_bytes.resize(nSize);
        return S_OK;
    }
    HRESULT Stat(XStreamStats* pStats) override
    {
        *pStats = {static_cast<uint32_t>(m_bytes.size()), "memory", kStreamKind};
        return S_OK;
    }

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    uint32_t m_nPosition = 0;
};

// Accepts a fixed number of bytes, then fails like a full disc.
class FullDiscStream : public MemoryStream
{
public:
    explicit FullDiscStream(size_t nRoom) : m_nRoom(nRoom) {}

    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override
    {
        if (Bytes().size() + nBytes > m_nRoom) {
            if (pnWritten) *pnWritten = 0;
            return static_cast<HRESULT>(0x80070070);
        }
        return MemoryStream::Write(pSource, nBytes, pnWritten);
    }

private:
    size_t m_nRoom;
};

// A storage of named files in memory (a data pack, say) that logs every open it is asked for.
// Reads of unknown names fail with kStreamError_OpenFailed; writes store what is written.
class MemoryStorage : public QelObject<IXStorage, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(MemoryStorage)
        QEL_INTERFACE_ENTRY(IXStorage)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream) override
    {
        return Open(pszName, nMode, ppStream);
    }
    HRESULT OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream) override
    {
        return Open(pszName, nMode, ppStream);
    }
    HRESULT OpenStorageDirect(const char*, uint32_t, IXStorage** ppStorage) override { return Nothing(ppStorage); }
    HRESULT OpenStorage(const char*, uint32_t, IXStorage** ppStorage) override { return Nothing(ppStorage); }
    HRESULT EnumElements(IXStorageEnum** ppEnum) override { return Nothing(ppEnum); }
    HRESULT Reserved9(uintptr_t) override { return E_NOTIMPL; }
    HRESULT OpenStreamSecondary(const char* pszName, uint32_t, IXStream**) override
    {
        opened.push_back(std::string("secondary ") + pszName);
        return S_OK;
    }
    HRESULT EnableLoadAhead(bool) override { return E_NOTIMPL; }
    HRESULT SetLoadAheadFile(const char*) override { return E_NOTIMPL; }
    bool Reserved13() override { return false; }
    HRESULT MountDrive(const char*, const char*, IXStorage*) override { return E_NOTIMPL; }
    HRESULT UnmountDrive(const char*) override { return E_NOTIMPL; }
    HRESULT ResolvePath(const char*, XString*, IXStorage**) override { return E_NOTIMPL; }
    HRESULT SetMissingFileListener(IXMissingFileListener*) override { return E_NOTIMPL; }

    std::map<std::string, std::string> files;
    std::vector<std::string> opened;  // the names asked for, in order
    std::map<std::string, QelPtr<MemoryStream>> written;

private:
    template <class T>
    static HRESULT Nothing(T** ppOut)
    {
        *ppOut = nullptr;
        return E_NOTIMPL;
    }

    HRESULT Open(const char* pszName, uint32_t nMode, IXStream** ppStream)
    {
        opened.push_back(pszName);
        *ppStream = nullptr;
        if (nMode & (kStorageMode_Write | kStorageMode_Append)) {
            MemoryStream* pStream = new MemoryStream;
            written[pszName] = pStream;
            pStream->AddRef();
            *ppStream = pStream;
            return S_OK;
        }
        const auto it = files.find(pszName);
        if (it == files.end()) return kStreamError_OpenFailed;
        MemoryStream* pStream = new MemoryStream(it->second);
        pStream->AddRef();
        *ppStream = pStream;
        return S_OK;
    }
};

class MissingFileLog : public QelObject<IXMissingFileListener, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(MissingFileLog)
        QEL_INTERFACE_ENTRY(IXMissingFileListener)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    void OnMissingFile(const char* pszName) override { names.push_back(pszName); }

    std::vector<std::string> names;
};

// Reads the whole stream from where it stands.
inline std::string ReadAll(IXSequentialStream* pStream)
{
    std::string bytes;
    char buffer[4096];
    uint32_t n = 0;
    while (XSUCCEEDED(pStream->Read(buffer, sizeof(buffer), &n)) && n > 0) bytes.append(buffer, n);
    return bytes;
}

// The drives that the game's start-up mounts on the search path, each on a host folder.
inline void MountGameDrives(IXStorage* pSearchPath)
{
    const char* const drives[][2] = {
        {"root", "./"},
        {"zips", "DataPC/"},
        {"data", "DataPC/"},
        {"video", "DataPC/Movies"},
        {"audio", "./Audio"},
        {"speech1", "./AudioExtra/Speech1"},
        {"speech2", "./AudioExtra/Speech2"},
        {"speech3", "./AudioExtra/Speech3"},
        {"speech4", "./AudioExtra/Speech4"},
        {"userContent", "./WorkshopContent"},
        {"userSpeechBank", "./UserSB"},
        {"onlineUserContent", "./OnlineContent"},
    };
    for (const auto& drive : drives) pSearchPath->MountDrive(drive[0], drive[1], nullptr);
}

// The game's data pack: its drives look into the pack first and fall back to their host folders.
inline void MountDataPack(IXStorage* pSearchPath, IXStorage* pPack)
{
    const char* const drives[][2] = {
        {"data", "DataPC/"},
        {"bundles", "DataPC/Bundles"},
        {"objects", "DataPC/Objects"},
        {"argot", "./commondata/scripts"},
        {"common", "./commondata"},
    };
    for (const auto& drive : drives) pSearchPath->MountDrive(drive[0], drive[1], pPack);
}

}  // namespace QelTest
