#include "port/steam/LocalRemoteStorage.h"

#include "port/steam/RemoteFile.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace port::steam {

namespace {

constexpr const char kTempSuffix[] = ".tmp";
constexpr const char kPreviousSuffix[] = ".prev";

bool EndsWith(const std::string& text, const char* pszEnd)
{
    const size_t nEnd = std::strlen(pszEnd);
    return text.size() >= nEnd && text.compare(text.size() - nEnd, nEnd, pszEnd) == 0;
}

bool IsStorableName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && !EndsWith(name, kTempSuffix) && !EndsWith(name, kPreviousSuffix);
}

void Report(const std::string& text)
{
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
}

std::string ErrorText()
{
    return std::strerror(errno);
}

// A descriptor closed when it goes.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    int Get() const { return m_fd; }
    // Closes now; false when the close reports a failure (a delayed write error).
    bool Close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

enum class StoredRead
{
    kMissing,
    kRead,
    kUnreadable,
};

StoredRead ReadStoredFile(const std::string& path, std::vector<uint8_t>& out)
{
    out.clear();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return errno == ENOENT ? StoredRead::kMissing : StoredRead::kUnreadable;
    struct stat info = {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > LocalRemoteStorage::kMaxStoredSize)
        return StoredRead::kUnreadable;
    out.resize(static_cast<size_t>(info.st_size));
    size_t nDone = 0;
    while (nDone < out.size()) {
        const ssize_t nRead = ::read(file.Get(), out.data() + nDone, out.size() - nDone);
        if (nRead < 0 && errno == EINTR) continue;
        if (nRead <= 0) break;
        nDone += static_cast<size_t>(nRead);
    }
    // A file that shrank while it was read is read as it now is.
    out.resize(nDone);
    return StoredRead::kRead;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t nWritten = ::write(fd, bytes.data() + nDone, bytes.size() - nDone);
        if (nWritten < 0 && errno == EINTR) continue;
        if (nWritten <= 0) return false;
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

// One stored file: read and checked.
struct StoredCopy
{
    StoredRead eRead = StoredRead::kMissing;
    RemoteFileView view;
    std::vector<uint8_t> bytes;
};

StoredCopy ReadCopy(const std::string& path)
{
    StoredCopy copy;
    copy.eRead = ReadStoredFile(path, copy.bytes);
    if (copy.eRead == StoredRead::kRead)
        copy.view = DecodeRemoteFile(copy.bytes);
    else if (copy.eRead == StoredRead::kUnreadable)
        copy.view.reason = "unreadable or too large";
    return copy;
}

bool IsGood(const StoredCopy& copy)
{
    return copy.eRead == StoredRead::kRead && copy.view.bGood;
}

}  // namespace

LocalRemoteStorage::LocalRemoteStorage(std::string folder) : m_Folder(std::move(folder)) {}

void LocalRemoteStorage::SetFaultForTests(Fault eFault)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_eFault = eFault;
}

bool LocalRemoteStorage::Write(const std::string& name, std::span<const uint8_t> payload)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (!IsStorableName(name)) {
        Report("remote storage: the name '" + name + "' is not a file name; nothing is written");
        return false;
    }
    if (payload.size() + kRemoteFileTrailerSize > kMaxStoredSize) {
        Report("remote storage: '" + name + "' is too large to store; nothing is written");
        return false;
    }
    const bool bWritten = WriteLocked(name, payload);
    if (bWritten) std::erase(m_Reported, name);
    return bWritten;
}

bool LocalRemoteStorage::WriteLocked(const std::string& name, std::span<const uint8_t> payload)
{
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    FileDescriptor folder(::open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        Report("remote storage: cannot open the folder '" + m_Folder + "' (" + ErrorText() + "); '" + name +
               "' is not written");
        return false;
    }

    const std::string tempName = name + kTempSuffix;
    const std::string previousName = name + kPreviousSuffix;
    const std::vector<uint8_t> stored = EncodeRemoteFile(payload);
    {
        FileDescriptor temp(::openat(folder.Get(), tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        const bool bWritten = temp.Get() >= 0 && m_eFault != Fault::kFailWrite && WriteAll(temp.Get(), stored) &&
                              ::fsync(temp.Get()) == 0 && temp.Close();
        if (!bWritten) {
            Report("remote storage: writing '" + name + "' failed (" +
                   (m_eFault == Fault::kFailWrite ? std::string("test fault") : ErrorText()) +
                   "); the stored copy is kept");
            ::unlinkat(folder.Get(), tempName.c_str(), 0);
            return false;
        }
    }
    if (m_eFault == Fault::kStopBeforeKeepingPrevious) return false;

    // Only a good copy becomes the previous one: a damaged current file must not push out a
    // good previous copy.
    if (IsGood(ReadCopy(PathOf(name))) &&
        ::renameat(folder.Get(), name.c_str(), folder.Get(), previousName.c_str()) != 0) {
        Report("remote storage: keeping the previous copy of '" + name + "' failed (" + ErrorText() +
               "); the stored copy is kept");
        ::unlinkat(folder.Get(), tempName.c_str(), 0);
        return false;
    }
    if (m_eFault == Fault::kStopBeforeReplacing) return false;

    if (::renameat(folder.Get(), tempName.c_str(), folder.Get(), name.c_str()) != 0) {
        Report("remote storage: replacing '" + name + "' failed (" + ErrorText() + "); its previous copy is kept");
        return false;
    }
    if (::fsync(folder.Get()) != 0) {
        Report("remote storage: flushing the folder of '" + name + "' failed (" + ErrorText() + ")");
        return false;
    }
    return true;
}

LocalRemoteStorage::Contents LocalRemoteStorage::Read(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    Contents contents;
    if (!IsStorableName(name)) return contents;

    StoredCopy current = ReadCopy(PathOf(name));
    if (IsGood(current)) {
        contents.eState = State::kGood;
        contents.payload.assign(current.view.payload.begin(), current.view.payload.end());
        return contents;
    }
    StoredCopy previous = ReadCopy(PathOf(name + kPreviousSuffix));
    const bool bCurrentStored = current.eRead != StoredRead::kMissing;
    if (IsGood(previous)) {
        // A current copy missing is a save stopped between its renames: no report.
        if (bCurrentStored)
            ReportOnce(name, "remote storage: '" + name + "' is damaged (" + current.view.reason +
                                 "); the previous copy is used");
        contents.eState = State::kGood;
        contents.payload.assign(previous.view.payload.begin(), previous.view.payload.end());
        return contents;
    }
    if (bCurrentStored)
        ReportOnce(name, "remote storage: '" + name + "' is damaged (" + current.view.reason +
                             "); no good copy is left");
    else if (previous.eRead != StoredRead::kMissing)
        ReportOnce(name, "remote storage: the previous copy of '" + name + "' is damaged (" + previous.view.reason +
                             ") and there is no current one");
    contents.eState = (bCurrentStored || previous.eRead != StoredRead::kMissing) ? State::kDamaged : State::kMissing;
    return contents;
}

bool LocalRemoteStorage::Exists(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (!IsStorableName(name)) return false;
    struct stat info = {};
    return ::stat(PathOf(name).c_str(), &info) == 0 || ::stat(PathOf(name + kPreviousSuffix).c_str(), &info) == 0;
}

bool LocalRemoteStorage::Delete(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (!IsStorableName(name)) return false;
    const bool bCurrent = ::unlink(PathOf(name).c_str()) == 0;
    const bool bPrevious = ::unlink(PathOf(name + kPreviousSuffix).c_str()) == 0;
    ::unlink(PathOf(name + kTempSuffix).c_str());
    std::erase(m_Reported, name);
    return bCurrent || bPrevious;
}

void LocalRemoteStorage::ReportOnce(const std::string& name, const std::string& text)
{
    if (std::find(m_Reported.begin(), m_Reported.end(), name) != m_Reported.end()) return;
    m_Reported.push_back(name);
    Report(text);
}

}  // namespace port::steam
