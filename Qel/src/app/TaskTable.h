#pragma once
// The task manager's tables: one control block per slot (slot 0 is the root of the task tree),
// a free list per category, the schedules and the posted-message queues.
//
// A task id holds its slot in bits 0-11 and a generation in bits 12-30. Freeing a slot moves its
// generation on, so the id of a destroyed task never finds the slot's next task. Each free list
// ends in a slot that links to itself; that slot is never handed out, so a category holds at
// most its slot count minus one live tasks.

#include "app/BaseTask.h"

#include "XBase/QelPtr.h"
#include "XBase/QelRefArray.h"

#include <array>
#include <cstdint>
#include <vector>

class Message;

enum eTaskCategory : uint32_t
{
    kTaskCategoryService = 0,
    kTaskCategoryLogic = 1,
    kTaskCategoryEntity = 2,
    kTaskCategoryCount = 3,
};

inline constexpr uint32_t kTaskSlotMask = 0xFFF;
inline constexpr uint32_t kRootTaskId = 0x0BABE000;

inline uint32_t TaskIdToSlotId(uint32_t uTaskId)
{
    return uTaskId & kTaskSlotMask;
}

struct TaskControlBlock
{
    uint16_t m_FirstChildSlotId = 0;
    uint16_t m_bFree = 0;
    uint16_t m_NextSiblingTaskSlotId = 0;  // the next free slot while free
    QelPtr<BaseTask> m_pTask;
    uint16_t m_ParentSlotId = 0;
    uint32_t m_TaskId = 0;  // while free: the id of the slot's next task
};

// One timed-queue entry.
struct TaskScheduleEntry
{
    uint32_t uTaskId;
    uint32_t uDue;
};

struct TaskSchedule
{
    std::vector<TaskScheduleEntry> timed;  // in schedule order; the front is due next
    std::vector<uint32_t> perFrame;        // task ids updated in every graphical pass
};

// Messages posted in one frame for the start of the next.
class PostedMessageQueue
{
public:
    static constexpr uint32_t kCapacity = 256;
    // Bits of the message pointer: the target is a class record; deliver to children/subclasses.
    static constexpr uintptr_t kPtrFlagClass = 1;
    static constexpr uintptr_t kPtrFlagRecursive = 2;
    static constexpr uintptr_t kPtrFlagMask = 3;

    struct Entry
    {
        uintptr_t uTaggedMessage;
        uintptr_t uTarget;  // a task id or a class record
    };

    // False when the queue is full.
    bool Push(Message* pMsg, uintptr_t uFlags, uintptr_t uTarget);
    void Clear() { m_uCount = 0; }
    uint32_t GetCount() const { return m_uCount; }
    const Entry& operator[](uint32_t uIndex) const { return m_entries[uIndex]; }

private:
    std::array<Entry, kCapacity> m_entries{};
    uint32_t m_uCount = 0;
};

struct TaskTable
{
    // Slot ranges: services [1, MaxService + 1), logic entities the next MaxLogic slots, entities
    // the rest up to uMaxTasks.
    TaskTable(uint32_t uMaxTasks, uint32_t uMaxLogic, uint32_t uMaxService);

    // The block of a live task with exactly this id; null for any other id.
    TaskControlBlock* FindBlock(uint32_t uTaskId);
    // The head of the category's free list, taken; null (reported) when only the self-linked
    // end slot is left.
    TaskControlBlock* AllocSlot(eTaskCategory eCategory);
    void FreeSlot(eTaskCategory eCategory, uint16_t uSlotId);
    uint16_t SlotOf(const TaskControlBlock& rTcb) const { return static_cast<uint16_t>(&rTcb - m_blocks.data()); }
    eTaskCategory CategoryOfSlot(uint16_t uSlotId) const;

    std::vector<TaskControlBlock> m_blocks;
    uint16_t m_uFirstFreeTaskControlBlock[kTaskCategoryCount] = {};
    uint16_t m_uFirstLogicSlot;
    uint16_t m_uFirstEntitySlot;
    uint16_t m_uFirstServiceSlot = 1;
    uint16_t m_uTaskControlBlockCapacity;
    bool m_bPauseRequested = false;
    bool m_bResumeRequested = false;
    PostedMessageQueue m_postedQueues[2];
    uint32_t m_uReceivingQueue = 0;
    uint32_t m_uGraphicalTime = 0;
    uint32_t m_uLogicalTime = 0;
    TaskSchedule m_schedules[kTaskCategoryCount];
    QelRefArray m_deadList;

private:
    void BuildFreeList(eTaskCategory eCategory, uint16_t uFirst, uint16_t uEnd);
};
