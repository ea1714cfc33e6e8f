/*
 * Turns inotify events below requested folders into change reports for the owner, holding each one
 * back until its file has settled. One server thread polls an eventfd that announces queued
 * commands and the inotify descriptor that delivers events. It maps an event's watch descriptor to
 * a request and a relative folder, and records the change in that request's table. Each request
 * runs a thread of its own that looks through the table once per period and pushes settled entries
 * to the owner. Start must succeed before folders are queued, and Terminate joins the server
 * thread before the descriptors close.
 */
#include "devservers/XReadChangesServer.h"

#include "devservers/DevServerSettings.h"
#include "devservers/XReadDirectoryChanges.h"

#include "XBase/Logging.h"
#include "XBase/Win32Timer.h"
#include "XCtr/ThreadName.h"
#include "port/win32/HostFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const char* const kWatcherName = "Directory watcher";
// IN_ONLYDIR makes the watch fail when the path has meanwhile become something other than a
// folder.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
// A read fails unless the next event fits. The longest takes 16 + 256 = 272 bytes, so at least 60
// fit here.
constexpr size_t kChangeBufferBytes = 16384;

// Changes only the ASCII letters, so the bytes of UTF-8 names stay as they are whatever the
// locale.
std::string LowerCasePath(const std::string& path)
{
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Readable reports the change, Gone drops it unreported, and Busy keeps it for the next period.
enum class FileCheck { Readable, Gone, Busy };

// Opened for reading and closed at once, through the host names that ignore case. Non-blocking,
// so that a FIFO cannot hold the watcher.
FileCheck CheckChangedFile(const std::string& path)
{
    const std::string host = port::FindHostPath(path.c_str());
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        close(fd);
        return FileCheck::Readable;
    }
    // Any other failure, such as EACCES, counts as Busy.
    return errno == ENOENT || errno == ENOTDIR ? FileCheck::Gone : FileCheck::Busy;
}

}  // namespace

// The thread starts inside the initializer list, so m_watcher has to be declared after the members
// that thread uses.
XReadChangesRequest::XReadChangesRequest(XReadDirectoryChanges& owner, std::string folder, uint32_t uPeriodMs)
    : m_owner(owner), m_folder(std::move(folder)), m_uPeriodMs(uPeriodMs), m_watcher(&XReadChangesRequest::WatcherThread, this)
{
}

XReadChangesRequest::~XReadChangesRequest()
{
    {
        // Setting the flag under the lock keeps the notification from falling between the
        // watcher's test of m_bStop and its wait.
        std::lock_guard lock(m_tableLock);
        m_bStop = true;
    }
    m_stopChanged.notify_all();
    m_watcher.join();
}

// Merges events by lower-cased path, the latest action winning. A file created, modified and
// closed at 0, 5 and 9 ms leaves one entry: modified, time 9, no longer being written.
void XReadChangesRequest::RecordChange(const std::string& path, uint32_t uAction, bool bWriting, bool bClosed)
{
    const std::string key = LowerCasePath(path);
    std::lock_guard lock(m_tableLock);
    Pending& entry = m_pending[key];
    entry.uTime = Win32Timer::GetElapsedMilliseconds();
    entry.uAction = uAction;
    if (bWriting) entry.bWriting = true;
    if (bClosed) entry.bWriting = false;
}

void XReadChangesRequest::WatcherThread()
{
    SetThreadNameForDebugger("FileInfo Watcher");
    std::unique_lock lock(m_tableLock);
    // The wait releases the table lock, so RecordChange gets in between passes; ReportSettled runs
    // with it held. Entries still pending at the stop are discarded.
    while (!m_stopChanged.wait_for(lock, std::chrono::milliseconds(m_uPeriodMs), [this] { return m_bStop; }))
        ReportSettled();
}

void XReadChangesRequest::ReportSettled()
{
    // Read under the lock that RecordChange also stamps entries under, so no entry is newer than
    // this time.
    const uint32_t uNow = Win32Timer::GetElapsedMilliseconds();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const Pending& entry = it->second;
        if (uNow - entry.uTime <= kSettleMs || entry.bWriting) {
            ++it;
            continue;
        }
        const FileCheck check = CheckChangedFile(it->first);
        if (check == FileCheck::Busy) {
            ++it;
            continue;
        }
        // The owner gets the lower-cased path. It is called with the table lock held, so
        // PushChange must not lead back into RecordChange.
        if (check == FileCheck::Readable) m_owner.PushChange(entry.uAction, XString(it->first.c_str()));
        it = m_pending.erase(it);
    }
}

XReadChangesServer::XReadChangesServer(XReadDirectoryChanges& owner, uint32_t uPeriodMs) : m_owner(owner), m_uPeriodMs(uPeriodMs) {}

XReadChangesServer::~XReadChangesServer()
{
    Terminate();
}

// Must not be called while the thread runs: assigning to a joinable std::thread ends the process.
// On failure, whichever descriptor did open is closed again.
bool XReadChangesServer::Start()
{
    m_inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_commandFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_inotifyFd >= 0 && m_commandFd >= 0) {
        try {
            m_thread = std::thread(&XReadChangesServer::ServerThread, this);
            return true;
        } catch (const std::system_error&) {
        }
    }
    if (m_inotifyFd >= 0) close(m_inotifyFd);
    if (m_commandFd >= 0) close(m_commandFd);
    m_inotifyFd = m_commandFd = -1;
    return false;
}

void XReadChangesServer::QueueAdd(const std::string& folder)
{
    {
        std::lock_guard lock(m_commandLock);
        m_commands.push_back({false, folder});
    }
    // Written after the push, so the woken server finds the command in the queue.
    const uint64_t uOne = 1;
    [[maybe_unused]] const ssize_t n = write(m_commandFd, &uOne, sizeof uOne);
}

void XReadChangesServer::Terminate()
{
    // Covers a server that never started and a second call, such as the destructor's after an
    // explicit one.
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_commandLock);
        m_commands.push_back({true, {}});
    }
    const uint64_t uOne = 1;
    [[maybe_unused]] const ssize_t n = write(m_commandFd, &uOne, sizeof uOne);
    // The server ends its requests, whose watchers end within one period.
    m_thread.join();
    // Closed only after the join, because the server thread uses both descriptors to its end.
    close(m_inotifyFd);
    close(m_commandFd);
    m_inotifyFd = m_commandFd = -1;
}

void XReadChangesServer::ServerThread()
{
    SetThreadNameForDebugger("XReadChangesServer");
    bool bTerminate = false;
    while (!bTerminate) {
        pollfd entries[2] = {{m_commandFd, POLLIN, 0}, {m_inotifyFd, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0 && errno != EINTR) break;
        if (entries[1].revents & POLLIN) ReadEvents();
        if (entries[0].revents & POLLIN) RunCommands(bTerminate);
    }
    for (const auto& [wd, watch] : m_watches) inotify_rm_watch(m_inotifyFd, wd);
    // Watches hold plain pointers to requests, so they go first.
    m_watches.clear();
    m_requests.clear();
}

void XReadChangesServer::RunCommands(bool& bTerminate)
{
    uint64_t uCount = 0;
    // Resets the counter before the queue is taken. In the opposite order, a command pushed
    // between the two steps would lose its wake-up and lie there until the next write.
    [[maybe_unused]] const ssize_t n = read(m_commandFd, &uCount, sizeof uCount);
    std::deque<Command> commands;
    {
        std::lock_guard lock(m_commandLock);
        // Taking the whole queue frees the lock, so QueueAdd does not wait while folder trees are
        // walked.
        commands.swap(m_commands);
    }
    for (const Command& command : commands) {
        if (command.bTerminate) {
            bTerminate = true;
            // Folders queued ahead of the terminate command have been added by now; those behind
            // it are dropped.
            return;
        }
        AddRequest(command.folder);
    }
}

void XReadChangesServer::AddRequest(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        DevServers::ReportWarning(kWatcherName, ("cannot watch " + folder).c_str());
        return;
    }
    // Held by pointer, so the address kept in m_watches stays valid as m_requests grows.
    m_requests.push_back(std::make_unique<XReadChangesRequest>(m_owner, folder, m_uPeriodMs));
    WatchTree(*m_requests.back(), "");
}

// Watches the folder and, one by one, the folders below it; links to folders are not followed.
void XReadChangesServer::WatchTree(XReadChangesRequest& request, const std::string& relative)
{
    // Joined without a separator, so the request's folder must end in "/": "/data/" and "sub/"
    // give "/data/sub/".
    const std::string path = request.GetFolder() + relative;
    // The watched folder itself may be reached through a link; the folders below it are not.
    const int wd = inotify_add_watch(m_inotifyFd, path.c_str(), kWatchedEvents | (relative.empty() ? 0 : IN_DONT_FOLLOW));
    if (wd < 0) {
        if (errno == ENOSPC && !m_bLimitReported) {
            m_bLimitReported = true;
            DevServers::ReportWarning(kWatcherName, "the system's limit of inotify watches is reached");
        }
        return;
    }
    // A folder renamed within the tree keeps its descriptor, so watching it again replaces the old
    // relative path with the new one.
    m_watches[wd] = {&request, relative};

    // Listed only after the watch is in place: a subfolder made in between shows up in the listing
    // or as an event, or both.
    DIR* pFolder = opendir(path.c_str());
    if (!pFolder) return;
    std::vector<std::string> subfolders;
    while (const dirent* pEntry = readdir(pFolder)) {
        if (pEntry->d_name[0] == '.' && (pEntry->d_name[1] == '\0' || std::strcmp(pEntry->d_name, "..") == 0)) continue;
        struct stat info;
        if (lstat((path + pEntry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            subfolders.push_back(relative + pEntry->d_name + "/");
    }
    // Closed before descending, so only one folder is open at a time however deep the tree is.
    closedir(pFolder);
    for (const std::string& subfolder : subfolders) WatchTree(request, subfolder);
}

void XReadChangesServer::ReadEvents()
{
    alignas(inotify_event) char buffer[kChangeBufferBytes];
    for (;;) {
        const ssize_t nRead = read(m_inotifyFd, buffer, sizeof buffer);
        // The descriptor is non-blocking, so this ends the loop once the queue is drained.
        if (nRead <= 0) return;
        for (ssize_t at = 0; at < nRead;) {
            const inotify_event* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
            // Advanced before the tests below, so each continue moves on to the next event. A
            // 16-byte header with len 16 steps 32 bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            // An overflow of the system's queue loses changes; they are not reported.
            if (pEvent->mask & IN_Q_OVERFLOW) continue;
            if (pEvent->mask & IN_IGNORED) {
                // The system has ended this watch, for instance because the folder was deleted.
                m_watches.erase(pEvent->wd);
                continue;
            }
            const auto found = m_watches.find(pEvent->wd);
            // An event without a name concerns the watched folder itself.
            if (found == m_watches.end() || pEvent->len == 0) continue;
            // A copy, because WatchTree writes to the same map.
            const Watch watch = found->second;
            const std::string relative = watch.relative + pEvent->name;
            if (pEvent->mask & IN_ISDIR) {
                // A folder that appears is watched with everything below it; folder events
                // themselves are not recorded.
                if (pEvent->mask & (IN_CREATE | IN_MOVED_TO)) WatchTree(*watch.pRequest, relative + "/");
                continue;
            }
            uint32_t uAction = XReadDirectoryChanges::kActionModified;
            if (pEvent->mask & IN_CREATE) uAction = XReadDirectoryChanges::kActionAdded;
            if (pEvent->mask & IN_DELETE) uAction = XReadDirectoryChanges::kActionRemoved;
            if (pEvent->mask & IN_MOVED_FROM) uAction = XReadDirectoryChanges::kActionRenamedOldName;
            if (pEvent->mask & IN_MOVED_TO) uAction = XReadDirectoryChanges::kActionRenamedNewName;
            watch.pRequest->RecordChange(watch.pRequest->GetFolder() + relative, uAction, pEvent->mask & IN_MODIFY,
                                         pEvent->mask & IN_CLOSE_WRITE);
        }
    }
}
