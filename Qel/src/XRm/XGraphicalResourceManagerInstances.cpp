/*
 * Creates resource instances from descriptors found by name or token, and drives the update of
 * those that ask for it. An instance is placed on the normal, the paused or the real-time list,
 * either directly or through a locked queue that Update empties at its start. Update then runs the
 * lists, and removals asked for meanwhile wait until the walk is over. Changed bundle files are
 * handled last, when no list is being walked. Lists and queue hold plain pointers, so an instance
 * must be taken off both before it is destroyed.
 */
#include "XRm/XGraphicalResourceManager.h"

#include "XBase/Logging.h"
#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <algorithm>
#include <string>

HRESULT XGraphicalResourceManager::CreateInstance(const char* pszName, QelPtr<IXResourceInstance>& rpInstance,
                                                  const XString& layers, bool bUserFlag)
{
    QELASSERT(m_bInitialised);
    XBaseResourceDescriptor* pDescriptor = nullptr;
    // The null test comes first so that the trie is not searched without a name. The descriptor
    // found does the actual creating and its result is passed on unchanged.
    if (!pszName || m_Trie.Find(pszName, pDescriptor) != S_OK) return E_FAIL;
    return pDescriptor->CreateInstance(rpInstance, layers, bUserFlag);
}

HRESULT XGraphicalResourceManager::CreateInstanceByToken(const char* pszPrefix, const char* pszToken,
                                                         QelPtr<IXResourceInstance>& rpInstance, const XString& layers,
                                                         bool bUserFlag)
{
    QELASSERT(m_bInitialised);
    XBaseResourceDescriptor* pDescriptor = nullptr;
    if (m_Trie.FindByToken(pszPrefix, pszToken, pDescriptor) != S_OK) return E_FAIL;
    return pDescriptor->CreateInstance(rpInstance, layers, bUserFlag);
}

// Plain-pointer form of CreateInstance. Null layers become an empty string, and any nonzero
// uFlags, 4 as well as 1, sets the user flag. The caller receives a reference of its own, because
// the local smart pointer gives up its one on return.
HRESULT XGraphicalResourceManager::CreateResourceInstance(const char* pszName, IXUnknown** ppInstance,
                                                          const char* pszLayers, uint32_t uFlags)
{
    if (!ppInstance) return E_POINTER;
    *ppInstance = nullptr;
    QelPtr<IXResourceInstance> pInstance;
    const HRESULT hr = CreateInstance(pszName, pInstance, XString(pszLayers ? pszLayers : ""), uFlags != 0);
    // A caller that looks only at the pointer on failure would lose the pool slot for good.
    if (XFAILED(hr) || !pInstance) return XFAILED(hr) ? hr : E_FAIL;
    *ppInstance = static_cast<IXUnknown*>(static_cast<IXResourceInstance*>(pInstance));
    (*ppInstance)->AddRef();
    return hr;
}

// ---- Update lists ---------------------------------------------------------------------------------

namespace {

// Runs the entries present when the walk starts: an Update that adds to the list (reported) may
// move its storage, so entries are read by index.
HRESULT RunUpdateList(const std::vector<IXResourceInstance*>& list, float fSeconds)
{
    HRESULT hr = S_OK;
    const size_t nCount = list.size();
    // Two limits apply: nCount leaves entries appended during the walk for the next update, and
    // the current size stops the walk early should the list shrink. A failing instance does not
    // hold up the rest; the latest failure is returned.
    for (size_t i = 0; i < nCount && i < list.size(); ++i) {
        const HRESULT hrInstance = list[i]->Update(fSeconds);
        if (XFAILED(hrInstance)) hr = hrInstance;
    }
    return hr;
}

bool RemoveFirst(std::vector<IXResourceInstance*>& list, IXResourceInstance* pInstance)
{
    // Fills the gap with the last entry instead of shifting the rest, so order is not kept: taking
    // B from A, B, C, D leaves A, D, C. A pointer listed twice loses one entry per call.
    const auto it = std::find(list.begin(), list.end(), pInstance);
    if (it == list.end()) return false;
    *it = list.back();
    list.pop_back();
    return true;
}

}  // namespace

// Returns the clock in use, naming the Win32 timer when none was set, so the result is not null
// and can be passed back to restore it.
XGraphicalResourceManager::RealTimeClock XGraphicalResourceManager::SetRealTimeClock(RealTimeClock pfnClock)
{
    const RealTimeClock pfnOld = c_pfnRealTimeClock ? c_pfnRealTimeClock : &Win32Timer::GetElapsedMilliseconds;
    c_pfnRealTimeClock = pfnClock;
    // Readings of two clocks cannot be compared. With this cleared, the next Update takes its
    // first reading as the starting point and a step of zero.
    c_bRealTimeStarted = false;
    return pfnOld;
}

HRESULT XGraphicalResourceManager::AddToUpdateList(IXResourceInstance* pInstance)
{
    QELASSERT(!m_bUpdating);
    if (!pInstance) return E_POINTER;
    // The user flag outranks the pause: such instances run on the real-time clock whether or not
    // the manager is paused. The others join the paused list during a pause, where they go on
    // being updated while the normal list stands still.
    if (pInstance->GetUserFlag()) {
        m_RealtimeUpdateList.push_back(pInstance);
    } else if (m_bPaused) {
        m_PausedUpdateList.push_back(pInstance);
    } else {
        m_UpdateList.push_back(pInstance);
    }
    return S_OK;
}

HRESULT XGraphicalResourceManager::RemoveFromUpdateList(IXResourceInstance* pInstance)
{
    // Taking an entry out now would move the last one into its place, and the running walk could
    // miss it. The removal is noted instead, and S_OK means only that it was accepted.
    if (m_bUpdating) {
        m_DeferredRemovals.push_back(pInstance);
        return S_OK;
    }
    if (RemoveFirst(m_UpdateList, pInstance) || RemoveFirst(m_PausedUpdateList, pInstance) ||
        RemoveFirst(m_RealtimeUpdateList, pInstance))
        return S_OK;
    QELASSERT(false);
    return E_FAIL;
}

bool XGraphicalResourceManager::IsOnManagerThread() const
{
    return std::this_thread::get_id() == m_ManagerThread;
}

// Changes no list itself: the request waits under the lock until the next Update, and requests are
// carried out in the order they came.
void XGraphicalResourceManager::RequestUpdateListChange(IXResourceInstance* pInstance, bool bAdd)
{
    std::lock_guard lock(m_RequestLock);
    m_UpdateListRequests.emplace_back(pInstance, bAdd);
}

// Drops additions and removals alike. It has to be called before the instance is destroyed, or the
// next Update would use a dead pointer.
void XGraphicalResourceManager::ForgetUpdateListRequests(IXResourceInstance* pInstance)
{
    std::lock_guard lock(m_RequestLock);
    std::erase_if(m_UpdateListRequests, [&](const auto& request) { return request.first == pInstance; });
}

// An instance whose removal is still waiting counts as no longer listed, even though its entry is
// there until the walk ends.
bool XGraphicalResourceManager::IsOnUpdateList(IXResourceInstance* pInstance) const
{
    for (const auto* pList : {&m_UpdateList, &m_PausedUpdateList, &m_RealtimeUpdateList})
        if (std::find(pList->begin(), pList->end(), pInstance) != pList->end())
            return std::find(m_DeferredRemovals.begin(), m_DeferredRemovals.end(), pInstance) ==
                   m_DeferredRemovals.end();
    return false;
}

HRESULT XGraphicalResourceManager::Update(float fSeconds)
{
    QELASSERT(!m_bUpdating);
    if (!m_bInitialised) return S_OK;

    std::vector<std::pair<IXResourceInstance*, bool>> requests;
    {
        std::lock_guard lock(m_RequestLock);
        // Swapped out so that the lock is held just for a moment. Requests that arrive while these
        // are handled go into the emptied queue and wait for the next Update.
        requests.swap(m_UpdateListRequests);
    }
    for (const auto& [pInstance, bAdd] : requests) {
        // Skips requests that would change nothing: adding an instance already listed, which would
        // update it twice a frame, or removing one that is absent, which would assert.
        if (bAdd == IsOnUpdateList(pInstance)) continue;
        if (bAdd)
            AddToUpdateList(pInstance);
        else
            RemoveFromUpdateList(pInstance);
    }

    m_bUpdating = true;
    PurgeSections();

    const uint32_t uNow = c_pfnRealTimeClock ? c_pfnRealTimeClock() : Win32Timer::GetElapsedMilliseconds();
    if (!c_bRealTimeStarted) {
        c_bRealTimeStarted = true;
        c_uPreviousRealTime = uNow;
    }
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32. A long gap is cut to 100 ms, so after 350 ms the real-time instances advance by
    // 0.1 seconds.
    const uint32_t uDelta = std::min<uint32_t>(uNow - c_uPreviousRealTime, 100);
    c_uPreviousRealTime = uNow;
    RunUpdateList(m_RealtimeUpdateList, static_cast<float>(uDelta / 1000.0));

    // During a pause only instances added since it began are run with the frame time. Once it is
    // over they move into the normal list and are updated there in this same call.
    if (m_bPaused) {
        RunUpdateList(m_PausedUpdateList, fSeconds);
    } else {
        m_UpdateList.insert(m_UpdateList.end(), m_PausedUpdateList.begin(), m_PausedUpdateList.end());
        m_PausedUpdateList.clear();
        RunUpdateList(m_UpdateList, fSeconds);
    }
    // Must be cleared before the removals below. Otherwise RemoveFromUpdateList would defer them
    // again, adding to the very vector that is being walked.
    m_bUpdating = false;

    for (IXResourceInstance* pInstance : m_DeferredRemovals) RemoveFromUpdateList(pInstance);
    m_DeferredRemovals.clear();
    ProcessBundleFileChanges();
    return S_OK;
}

bool XGraphicalResourceManager::HasAllocatedInstances()
{
    for (uint32_t uKind = 0; uKind < kRDT_NumTypes; ++uKind) {
        // A kind may have no pool, which counts as having no instances. The search ends at the
        // first pool with something allocated.
        const DescriptorPool* pPool = PoolOf(uKind);
        if (pPool && pPool->pfnGetNumAllocated() != 0) return true;
    }
    return false;
}

HRESULT XGraphicalResourceManager::ReportLiveInstances()
{
    QELASSERT(m_bInitialised);
    for (uint32_t i = 0; i < kMaxResources; ++i) {
        IXBaseResourceDescriptor* pDescriptor = m_ResourceTable[i];
        // Empty slots, null descriptors and those without instances are passed over, so the log
        // shows only what is still in use.
        if (!pDescriptor || pDescriptor->GetType() == kRDT_Null || pDescriptor->GetNumInstances() == 0) continue;
        const std::string line = std::string("Live instances of ") + pDescriptor->GetResourceId().CStr() + ": " +
                                 std::to_string(pDescriptor->GetNumInstances());
        WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, line.c_str());
    }
    return S_OK;
}
