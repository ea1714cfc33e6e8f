#pragma once
// Watches folder trees for files that are created, written or renamed, and hands their paths to
// the owner, which polls for them (the graphical resource manager reloads from them). A change is
// reported once the file has been quiet for more than 200 ms, is no longer being written and can
// be opened for reading; changes to one path before then are one report with the newest action.
// Paths are the watched folder's path followed by the name below it, in lower case (files are
// found again ignoring case). Files that are gone by then are never reported.
//
// A server thread ("XReadChangesServer") reads inotify for every watched folder and its
// sub-folders; each folder has a "FileInfo Watcher" thread that reports settled changes every
// period (500 ms unless the owner asks for another). At most 1000 changes wait in the queue between two polls that find it empty; more are
// dropped and CheckOverflow says so once.

#include "XBase/XString.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class XReadChangesServer;

class XReadDirectoryChanges
{
public:
    // The system's file-action codes.
    enum : uint32_t
    {
        kActionAdded = 1,
        kActionRemoved = 2,
        kActionModified = 3,
        kActionRenamedOldName = 4,
        kActionRenamedNewName = 5,
    };
    static constexpr uint32_t kMaxQueued = 1000;
    static constexpr uint32_t kReportPeriodMs = 500;

    // The watcher threads look for settled changes every uPeriodMs; a change settles 200 ms after
    // its last event whatever the period.
    explicit XReadDirectoryChanges(uint32_t uPeriodMs = kReportPeriodMs);
    ~XReadDirectoryChanges();
    XReadDirectoryChanges(const XReadDirectoryChanges&) = delete;
    XReadDirectoryChanges& operator=(const XReadDirectoryChanges&) = delete;

    // Starts the server thread when needed and watches the folder and everything below it
    // (symbolic links to folders are not followed). A folder that cannot be watched is reported
    // in the log and dropped.
    void AddDirectory(const char* pszFolder);
    // The oldest change; false when none waits.
    bool PopChange(XString& path, uint32_t& uAction);
    // True once after changes were dropped; the queue is then emptied.
    bool CheckOverflow();
    // Stops watching every folder and ends the threads; safe to call again.
    void Terminate();

    // Called by the watcher threads.
    void PushChange(uint32_t uAction, const XString& path);

private:
    struct Change
    {
        uint32_t uAction;
        XString path;
    };

    const uint32_t m_uPeriodMs;
    std::unique_ptr<XReadChangesServer> m_pServer;
    std::mutex m_queueLock;
    std::deque<Change> m_queue;
    uint32_t m_uPushedSinceEmpty = 0;
    bool m_bOverflow = false;
};
