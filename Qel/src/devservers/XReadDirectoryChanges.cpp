/*
 * Carries settled file changes from the watcher threads to the owner that polls for them. The
 * server is made by the first AddDirectory and destroyed by Terminate. PushChange, PopChange and
 * CheckOverflow share one lock over the queue, its count and the overflow flag.
 */
#include "devservers/XReadDirectoryChanges.h"

#include "devservers/DevServerSettings.h"
#include "devservers/XReadChangesServer.h"

#include <string>

XReadDirectoryChanges::XReadDirectoryChanges(uint32_t uPeriodMs) : m_uPeriodMs(uPeriodMs) {}

XReadDirectoryChanges::~XReadDirectoryChanges()
{
    // Members are destroyed in reverse order, so without this the queue and its lock would go
    // while watcher threads could still push.
    Terminate();
}

void XReadDirectoryChanges::AddDirectory(const char* pszFolder)
{
    if (!pszFolder || !*pszFolder) return;
    if (!m_pServer) {
        auto pServer = std::make_unique<XReadChangesServer>(*this, m_uPeriodMs);
        if (!pServer->Start()) {
            DevServers::ReportWarning("Directory watcher", "cannot start its server thread");
            return;
        }
        m_pServer = std::move(pServer);
    }
    std::string folder = pszFolder;
    if (folder.back() != '/') folder += '/';
    m_pServer->QueueAdd(folder);
}

bool XReadDirectoryChanges::PopChange(XString& path, uint32_t& uAction)
{
    std::lock_guard lock(m_queueLock);
    if (m_queue.empty()) {
        // Popping alone frees no room: after 1000 pushes and 400 pops the next push is still
        // dropped.
        m_uPushedSinceEmpty = 0;
        return false;
    }
    path = m_queue.front().path;
    uAction = m_queue.front().uAction;
    m_queue.pop_front();
    return true;
}

bool XReadDirectoryChanges::CheckOverflow()
{
    std::lock_guard lock(m_queueLock);
    if (!m_bOverflow) return false;
    m_bOverflow = false;
    m_queue.clear();
    m_uPushedSinceEmpty = 0;
    return true;
}

void XReadDirectoryChanges::Terminate()
{
    m_pServer.reset();
}

void XReadDirectoryChanges::PushChange(uint32_t uAction, const XString& path)
{
    std::lock_guard lock(m_queueLock);
    if (m_uPushedSinceEmpty >= kMaxQueued) {
        m_bOverflow = true;
        return;
    }
    ++m_uPushedSinceEmpty;
    m_queue.push_back({uAction, path});
}
