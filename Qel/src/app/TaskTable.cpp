/*
 * Stores the task blocks in an array sized once and split into one slot range per category, with a
 * free list threaded through the sibling links. An id joins a slot number with a count of reuses,
 * which lets FindBlock reject ids of tasks that are gone. Also holds the queue of posted messages,
 * which refuses entries when full.
 */
#include "app/TaskTable.h"

#include "XBase/QelAssert.h"

bool PostedMessageQueue::Push(Message* pMsg, uintptr_t uFlags, uintptr_t uTarget)
{
    if (m_uCount == kCapacity) return false;
    // The flags share a word with the address, whose low bits must be zero.
    m_entries[m_uCount++] = Entry{reinterpret_cast<uintptr_t>(pMsg) | uFlags, uTarget};
    return true;
}

TaskTable::TaskTable(uint32_t uMaxTasks, uint32_t uMaxLogic, uint32_t uMaxService)
    : m_blocks(uMaxTasks),
      m_uFirstLogicSlot(static_cast<uint16_t>(uMaxService + 1)),
      m_uFirstEntitySlot(static_cast<uint16_t>(uMaxService + 1 + uMaxLogic)),
      m_uTaskControlBlockCapacity(static_cast<uint16_t>(uMaxTasks))
{
    m_blocks[0].m_TaskId = kRootTaskId;
    BuildFreeList(kTaskCategoryService, m_uFirstServiceSlot, m_uFirstLogicSlot);
    BuildFreeList(kTaskCategoryLogic, m_uFirstLogicSlot, m_uFirstEntitySlot);
    BuildFreeList(kTaskCategoryEntity, m_uFirstEntitySlot, m_uTaskControlBlockCapacity);
}

// Links the slots of a half-open range in order and the last one to itself as the end mark: 33 to
// 161 gives 33, 34 and so on to 160, which points at 160.
void TaskTable::BuildFreeList(eTaskCategory eCategory, uint16_t uFirst, uint16_t uEnd)
{
    m_uFirstFreeTaskControlBlock[eCategory] = uFirst;
    for (uint16_t s = uFirst; s < uEnd; ++s) {
        TaskControlBlock& rTcb = m_blocks[s];
        rTcb.m_bFree = 1;
        rTcb.m_TaskId = s;
        rTcb.m_NextSiblingTaskSlotId = static_cast<uint16_t>(s + 1 < uEnd ? s + 1 : uEnd - 1);
    }
}

TaskControlBlock* TaskTable::FindBlock(uint32_t uTaskId)
{
    if (uTaskId == kTaskIdInvalid) return nullptr;
    const uint32_t uSlotId = TaskIdToSlotId(uTaskId);
    QELASSERT(uSlotId < m_uTaskControlBlockCapacity);
    if (uSlotId >= m_uTaskControlBlockCapacity) return nullptr;
    TaskControlBlock& rTcb = m_blocks[uSlotId];
    // A reused slot carries a newer id, so an old id fails here.
    return rTcb.m_TaskId == uTaskId && !rTcb.m_bFree ? &rTcb : nullptr;
}

TaskControlBlock* TaskTable::AllocSlot(eTaskCategory eCategory)
{
    const uint16_t SlotID = m_uFirstFreeTaskControlBlock[eCategory];
    QELASSERT(SlotID < m_uTaskControlBlockCapacity);
    TaskControlBlock& rTcb = m_blocks[SlotID];
    QELASSERT(rTcb.m_NextSiblingTaskSlotId < m_uTaskControlBlockCapacity);
    // The self-linked end slot stays in the list: handing it out would give it out twice.
    if (m_uFirstFreeTaskControlBlock[eCategory] == rTcb.m_NextSiblingTaskSlotId) {
        QelAssertFailed(__FILE__, __LINE__,
                        "m_uFirstFreeTaskControlBlock[eTaskCategory] != rTcb.m_NextSiblingTaskSlotId");
        return nullptr;
    }
    m_uFirstFreeTaskControlBlock[eCategory] = rTcb.m_NextSiblingTaskSlotId;
    rTcb.m_FirstChildSlotId = 0;
    rTcb.m_bFree = 0;
    rTcb.m_NextSiblingTaskSlotId = 0;
    rTcb.m_pTask = nullptr;
    rTcb.m_ParentSlotId = 0;
    QELASSERT(TaskIdToSlotId(rTcb.m_TaskId) == SlotID);
    return &rTcb;
}

// Puts the slot at the front, so it is the next to be reused. Adding 0x1000 leaves the slot bits
// alone: slot 5 goes from 0x0005 to 0x1005, and the mask wraps 0x7FFFF005 back to 0x0005.
void TaskTable::FreeSlot(eTaskCategory eCategory, uint16_t uSlotId)
{
    TaskControlBlock& rTcb = m_blocks[uSlotId];
    rTcb.m_NextSiblingTaskSlotId = m_uFirstFreeTaskControlBlock[eCategory];
    m_uFirstFreeTaskControlBlock[eCategory] = uSlotId;
    rTcb.m_bFree = 1;
    rTcb.m_TaskId = (rTcb.m_TaskId + 0x1000) & 0x7FFFFFFF;
}

eTaskCategory TaskTable::CategoryOfSlot(uint16_t uSlotId) const
{
    if (uSlotId < m_uFirstLogicSlot) return kTaskCategoryService;
    if (uSlotId < m_uFirstEntitySlot) return kTaskCategoryLogic;
    return kTaskCategoryEntity;
}
