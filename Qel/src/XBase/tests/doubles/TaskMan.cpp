/*
 * Saves and restores a tree of tasks as one flat buffer: four bytes of game clock, then the live
 * data of each task, parent before children. The buffer holds no ids or sizes, so a restore needs
 * a tree of the same shape and order as the one saved. Hooks run over the whole tree before a save
 * and on both sides of a restore, and neither may happen during an update.
 */
#include "XBase/tests/doubles/TaskMan.h"

#include "XBase/QelAssert.h"

namespace QelTest {

namespace {

// Walks siblings in a loop and children by recursion, so a task is tested before its descendants
// and the first match wins.
TaskObject* FindInTree(TaskObject* pObj, uint32_t uTaskId)
{
    for (; pObj; pObj = pObj->GetNextSibling()) {
        if (pObj->GetTaskId() == uTaskId) return pObj;
        if (TaskObject* pFound = FindInTree(pObj->GetFirstChild(), uTaskId)) return pFound;
    }
    return nullptr;
}

}  // namespace

TaskObject* TaskMan::FindTask(uint32_t uTaskId) const
{
    // Handle 0 means no task, so it is answered without a search.
    return uTaskId == 0 ? nullptr : FindInTree(m_pRoot, uTaskId);
}

uint32_t TaskMan::GetStateSize() const
{
    return 4 + SizeTree(m_pRoot);
}

uint32_t TaskMan::SaveState(uint8_t* pBuffer)
{
    QELASSERT(!m_InUpdate);
    CallOnTree(m_pRoot, &TaskObject::PreSave);
    // Lowest byte first, whatever the byte order of the machine: 0x01020304 is stored as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) pBuffer[i] = static_cast<uint8_t>(m_uGameClock >> (8 * i));
    return SaveTree(m_pRoot, pBuffer + 4);
}

void TaskMan::RestoreState(const uint8_t* pBuffer)
{
    QELASSERT(!m_InUpdate);
    CallOnTree(m_pRoot, &TaskObject::PreRestore);
    uint32_t uClock = 0;
    for (int i = 0; i < 4; ++i) uClock |= uint32_t{pBuffer[i]} << (8 * i);
    m_uGameClock = uClock;
    // Both clocks get the restored value, so no time appears to have passed between them.
    m_uLastClock = uClock;
    RestoreTree(m_pRoot, pBuffer + 4);
    // Runs only once every task has its data back, because a hook may look up another task by its
    // saved handle.
    CallOnTree(m_pRoot, &TaskObject::PostRestore);
}

void TaskMan::RunUpdate(const std::function<void()>& update)
{
    m_InUpdate = true;
    update();
    m_InUpdate = false;
}

uint32_t TaskMan::SizeTree(const TaskObject* pObj)
{
    if (!pObj) return 0;
    uint32_t uTotal = pObj->GetDataSize();
    for (const TaskObject* pChild = pObj->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        uTotal += SizeTree(pChild);
    return uTotal;
}

uint32_t TaskMan::SaveTree(TaskObject* pObj, uint8_t* pOut)
{
    if (!pObj) return 0;
    const uint32_t uSize = pObj->SaveLiveData(pOut);
    // The returned size places the next task, so a wrong one would shift everything behind it. A
    // parent of 177 bytes puts its first child at offset 177.
    QELASSERT(uSize == pObj->GetDataSize());
    uint32_t uTotal = uSize;
    for (TaskObject* pChild = pObj->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        uTotal += SaveTree(pChild, pOut + uTotal);
    return uTotal;
}

uint32_t TaskMan::RestoreTree(TaskObject* pObj, const uint8_t* pIn)
{
    if (!pObj) return 0;
    // Must visit tasks in the same order as SaveTree, as position alone decides which bytes belong
    // to whom.
    const uint32_t uSize = pObj->RestoreLiveData(pIn);
    QELASSERT(uSize == pObj->GetDataSize());
    uint32_t uTotal = uSize;
    for (TaskObject* pChild = pObj->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        uTotal += RestoreTree(pChild, pIn + uTotal);
    return uTotal;
}

// Calls the hook on a parent before its children; the member pointer still dispatches to a virtual
// override.
void TaskMan::CallOnTree(TaskObject* pObj, void (TaskObject::*pfnHook)())
{
    if (!pObj) return;
    (pObj->*pfnHook)();
    for (TaskObject* pChild = pObj->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        CallOnTree(pChild, pfnHook);
}

}  // namespace QelTest
