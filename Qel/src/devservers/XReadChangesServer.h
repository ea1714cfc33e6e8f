#pragma once
// The directory watcher's inside: one server thread that owns an inotify descriptor and takes
// commands (add a folder, terminate) through a queue woken by an eventfd, and one request per
// watched folder with its own pending table, lock and "FileInfo Watcher" thread, so that every
// folder records and reports its own changes.

#include "XBase/XString.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

class XReadDirectoryChanges;

class XReadChangesRequest
{
public:
    static constexpr uint32_t kSettleMs = 200;

    // Starts the request's watcher thread, which reports every uPeriodMs. The folder path ends
    // with "/".
    XReadChangesRequest(XReadDirectoryChanges& owner, std::string folder, uint32_t uPeriodMs);
    // Stops the watcher thread (it ends within one period).
    ~XReadChangesRequest();

    const std::string& GetFolder() const { return m_folder; }
    // The path is the full path; bWriting marks a write that has not been closed yet, bClosed the
    // close of a write.
    void RecordChange(const std::string& path, uint32_t uAction, bool bWriting, bool bClosed);

private:
    struct Pending
    {
        uint32_t uTime;  // engine clock milliseconds; differences survive its wrap
        uint32_t uAction;
        bool bWriting;
    };

    void WatcherThread();
    void ReportSettled();

    XReadDirectoryChanges& m_owner;
    const std::string m_folder;
    const uint32_t m_uPeriodMs;
    std::mutex m_tableLock;
    std::unordered_map<std::string, Pending> m_pending;
    std::condition_variable m_stopChanged;
    bool m_bStop = false;
    std::thread m_watcher;
};

class XReadChangesServer
{
public:
    // Its requests report every uPeriodMs.
    XReadChangesServer(XReadDirectoryChanges& owner, uint32_t uPeriodMs);
    // Terminates.
    ~XReadChangesServer();

    // False when the descriptors or the thread cannot be made.
    bool Start();
    void QueueAdd(const std::string& folder);
    // Ends every request and the server thread.
    void Terminate();

private:
    struct Command
    {
        bool bTerminate;
        std::string folder;
    };
    struct Watch
    {
        XReadChangesRequest* pRequest;
        std::string relative;  // below the request's folder, ending with "/" (empty for the folder)
    };

    void ServerThread();
    void RunCommands(bool& bTerminate);
    void AddRequest(const std::string& folder);
    void WatchTree(XReadChangesRequest& request, const std::string& relative);
    void ReadEvents();

    XReadDirectoryChanges& m_owner;
    const uint32_t m_uPeriodMs;
    int m_inotifyFd = -1;
    int m_commandFd = -1;
    std::mutex m_commandLock;
    std::deque<Command> m_commands;
    std::thread m_thread;
    // Server thread only.
    std::map<int, Watch> m_watches;
    std::deque<std::unique_ptr<XReadChangesRequest>> m_requests;
    bool m_bLimitReported = false;
};
