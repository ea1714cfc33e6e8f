/*
 * Drives a frame from the clock handed to Update: posted messages go out first, then timed tasks
 * run in due order, a requested pause or resume is applied, and the per-frame lists of services
 * and entities run last. The schedules name tasks by id, and GetTask resolves the id again just
 * before use, so an entry for a destroyed task simply drops out. Destroyed objects wait in a dead
 * list that Update clears at its end. m_uUpdateType records the current activity for the random
 * accessors. Initialise has to build the pool and the table before tasks can be created.
 */
#include "app/TaskManager.h"

#include "app/Entity.h"
#include "app/LogicEntity.h"
#include "app/Message.h"
#include "app/Service.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"
#include "XBase/StandardWrappers.h"
#include "XBase/StaticSettings.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(TaskManager, TaskManager, &CLSID_TaskManager);

namespace {

constexpr uint32_t kMaxTaskSlots = kTaskSlotMask + 1;

// The default is stored before the lookup, so the caller gets it back whenever the lookup leaves
// the value alone.
int32_t ReadSetting(const char* pszName, int32_t iDefault)
{
    int32_t iValue = iDefault;
    GetStaticSetting(pszName, &iValue);
    return iValue;
}

// Tells a task about its birth or death. Without room in the pool the message lives on the
// stack: the task must learn its id either way.
template <class M, class... Args>
void TellTask(BaseTask* pTask, Args... args)
{
    if (M* pMsg = new M(args...)) {
        pTask->HandleMessage(pMsg);
        return;
    }
    M local(args...);
    pTask->HandleMessage(&local);
}

}  // namespace

TaskManager::TaskManager()
{
    QELASSERT(c_pInstance == 0);
    c_pInstance = this;
    MessagePool::SetInstance(&m_messagePool);
    c_nTaskTreeLockCounter = 0;
}

TaskManager::~TaskManager()
{
    // Runs while c_pInstance and the pool registration still stand, because death handlers called
    // from here may ask for either.
    Shutdown();
    if (MessagePool::GetInstance() == &m_messagePool) MessagePool::SetInstance(nullptr);
    if (c_pInstance == this) c_pInstance = nullptr;
}

HRESULT TaskManager::Initialise()
{
    QELASSERT(m_pTable == 0);
    m_messagePool.Init(static_cast<uint32_t>(ReadSetting("Core.MessageBufferSize", 32768)));
    int32_t iMaxTasks = ReadSetting("Core.MaxTasks", 256);
    // The fallback follows the configured total: 256 tasks give 128 logic slots.
    int32_t iMaxLogic = ReadSetting("Core.MaxLogicTasks", iMaxTasks / 2);
    int32_t iMaxService = ReadSetting("Core.MaxServiceTasks", 32);
    // Every category needs at least its self-linked end slot, and slots must fit in 12 bits.
    if (iMaxTasks > static_cast<int32_t>(kMaxTaskSlots) || iMaxLogic < 1 || iMaxService < 1 ||
        int64_t{iMaxService} + iMaxLogic + 1 >= iMaxTasks) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"The task settings leave a category without slots\"");
        iMaxTasks = 256;
        iMaxLogic = 128;
        iMaxService = 32;
    }
    // With the fallback sizes, slot 0 is the root, services end at slot 32, logic entities take 33
    // to 160 and entities 161 to 255. The self-linked last slot of a range is not handed out,
    // which leaves 127 logic entities and 94 entities.
    m_pTable = std::make_unique<TaskTable>(iMaxTasks, iMaxLogic, iMaxService);
    m_bPaused = false;
    m_uGraphicalTime = 0;
    m_uLogicalTime = 0;
    return S_OK;
}

HRESULT TaskManager::Shutdown()
{
    // Makes a second call harmless, such as the destructor's after an explicit shutdown.
    if (!m_pTable) return S_OK;
    // The order matters: death messages are allocated from the pool, and the kept task references
    // are dropped while the pool and the table still exist.
    if (m_pTable->m_blocks[0].m_TaskId == kRootTaskId) DestroyAllTasks();
    m_pTable->m_deadList.Clear();
    m_messagePool.Free();
    m_pTable.reset();
    return S_OK;
}

// The category picks both the slot range and the schedule of a task. An unknown class kind is
// reported and then handled as an entity.
eTaskCategory TaskManager::CategoryOf(BaseTask* pTask)
{
    switch (pTask->GetClass()->GetCategory()) {
    case kClassKindService: return kTaskCategoryService;
    case kClassKindLogicEntity: return kTaskCategoryLogic;
    case kClassKindEntity: return kTaskCategoryEntity;
    default:
        QELASSERT(false && "Unknown task type");
        return kTaskCategoryEntity;
    }
}

// Takes a slot, links it under the root, enters the task in a schedule and sends the birth message
// last, so the handler already finds the task by its id. Null input, a missing table or a full
// category gives kTaskIdInvalid and changes no list.
uint32_t TaskManager::CreateTask(BaseTask* pTask)
{
    QELASSERT(m_pTable != 0 && pTask != 0);
    if (!m_pTable || !pTask) return kTaskIdInvalid;
    TaskControlBlock* pParentTcb = &m_pTable->m_blocks[0];
    const eTaskCategory eCategory = CategoryOf(pTask);
    TaskControlBlock* pTcb = m_pTable->AllocSlot(eCategory);
    if (!pTcb) return kTaskIdInvalid;
    const uint16_t uSlot = m_pTable->SlotOf(*pTcb);
    // New tasks go to the head of the child list: creating A and then B makes the root's list B,
    // A.
    pTcb->m_NextSiblingTaskSlotId = pParentTcb->m_FirstChildSlotId;
    pParentTcb->m_FirstChildSlotId = uSlot;
    pTcb->m_pTask = pTask;
    pTcb->m_ParentSlotId = 0;
    pTask->LinkToClassList();
    // Copied now because the birth handler may destroy the task, and freeing the slot changes the
    // id in the block.
    const uint32_t uTaskId = pTcb->m_TaskId;

    // Tasks can be created from inside a pass or a handler, so the surrounding activity is put
    // back after the birth message.
    const uint32_t uPreviousType = m_uUpdateType;
    if (m_bSplitUpdate) {
        const uint32_t uFlags = pTask->GetUpdateFlags();
        // Due at the current logical time, so a task born during a logical pass can still run in
        // that pass. A task with both flags joins both lists, and one with neither is not
        // scheduled.
        if (uFlags & BaseTask::kUpdateFlagLogical) Schedule(eCategory, uTaskId, m_pTable->m_uLogicalTime);
        if (uFlags & BaseTask::kUpdateFlagGraphical) m_pTable->m_schedules[eCategory].perFrame.push_back(uTaskId);
    } else {
        // In the plain mode entities start in the per-frame list, while services and logic
        // entities start in the timed queue.
        if (eCategory == kTaskCategoryEntity)
            m_pTable->m_schedules[eCategory].perFrame.push_back(uTaskId);
        else
            Schedule(eCategory, uTaskId, m_pTable->m_uLogicalTime);
        QelClass* pClass = pTask->GetClass();
        if (pClass->IsKindOf(&Entity::c_class))
            m_uUpdateType = kUpdateTypeBirthEntity;
        else if (pClass->IsKindOf(&LogicEntity::c_class))
            m_uUpdateType = kUpdateTypeBirthLogicEntity;
        else if (pClass->IsKindOf(&Service::c_class))
            m_uUpdateType = kUpdateTypeBirthService;
        else
            QELASSERT(false);
    }
    TellTask<TaskBirthMessage>(pTask, uTaskId);
    m_uUpdateType = uPreviousType;
    return uTaskId;
}

// Works depth first: the subtree goes before the task itself, then the object moves to the dead
// list, the slot is freed and the death message is sent. Schedules are not searched; their entries
// for this id are dropped when a pass reaches them.
void TaskManager::DestroyTask(uint32_t uTaskId)
{
    if (!m_pTable) return;
    TaskControlBlock* pTcb = m_pTable->FindBlock(uTaskId);
    // The root cannot be destroyed, only emptied through DestroyChildren.
    if (!pTcb || pTcb == &m_pTable->m_blocks[0]) return;
    while (pTcb->m_FirstChildSlotId != 0) {
        const uint32_t uChildId = m_pTable->m_blocks[pTcb->m_FirstChildSlotId].m_TaskId;
        const uint16_t uBefore = pTcb->m_FirstChildSlotId;
        DestroyTask(uChildId);
        if (pTcb->m_FirstChildSlotId == uBefore) break;  // a broken link would loop for ever
    }
    // This reference carries the object through the death message, and the dead list keeps it for
    // the rest of the frame.
    QelPtr<BaseTask> pTask = pTcb->m_pTask;
    if (pTask) m_pTable->m_deadList.Insert(m_pTable->m_deadList.End(), static_cast<IXSerializable*>(pTask));
    pTcb->m_pTask = nullptr;

    // The counter is -1 while the links change, and a nested change would trip the assertion. No
    // handler runs in this stretch.
    QELASSERT(c_nTaskTreeLockCounter == 0);
    c_nTaskTreeLockCounter = -1;
    m_bLockHeld = true;
    // Has to come before FreeSlot, which reuses the sibling link for the free list and would cut
    // off the remaining siblings.
    UnlinkFromParent(*pTcb);
    const uint16_t uSlot = m_pTable->SlotOf(*pTcb);
    m_pTable->FreeSlot(m_pTable->CategoryOfSlot(uSlot), uSlot);
    QELASSERT(m_bLockHeld);
    c_nTaskTreeLockCounter = 0;
    m_bLockHeld = false;

    // Sent after the lock is released, so the handler may create or destroy tasks. By now the
    // task's id no longer resolves, though the object is still alive.
    if (pTask) TellTask<TaskDeathMessage>(pTask);
}

// The child list is singly linked, so the predecessor is found by walking from the first child.
// With children 5, 9, 12, removing 9 makes 5 point at 12; removing 5 makes the parent point at 9.
void TaskManager::UnlinkFromParent(TaskControlBlock& rTcb)
{
    const uint16_t uSlot = m_pTable->SlotOf(rTcb);
    TaskControlBlock& rParent = m_pTable->m_blocks[rTcb.m_ParentSlotId];
    if (rParent.m_FirstChildSlotId == uSlot) {
        rParent.m_FirstChildSlotId = rTcb.m_NextSiblingTaskSlotId;
    } else {
        uint16_t PrevSlotId = rParent.m_FirstChildSlotId;
        while (PrevSlotId != 0 && m_pTable->m_blocks[PrevSlotId].m_NextSiblingTaskSlotId != uSlot)
            PrevSlotId = m_pTable->m_blocks[PrevSlotId].m_NextSiblingTaskSlotId;
        QELASSERT(PrevSlotId != 0);
        if (PrevSlotId != 0) m_pTable->m_blocks[PrevSlotId].m_NextSiblingTaskSlotId = rTcb.m_NextSiblingTaskSlotId;
    }
    rTcb.m_NextSiblingTaskSlotId = 0;
}

// Reads the first child afresh on each round, since destroying it moves the head and death
// handlers may alter the list. Accepts the root, which DestroyTask refuses.
void TaskManager::DestroyChildren(uint32_t uTaskId)
{
    if (!m_pTable) return;
    TaskControlBlock* pTcb = m_pTable->FindBlock(uTaskId);
    while (pTcb && pTcb->m_FirstChildSlotId != 0) {
        const uint16_t uBefore = pTcb->m_FirstChildSlotId;
        DestroyTask(m_pTable->m_blocks[uBefore].m_TaskId);
        if (pTcb->m_FirstChildSlotId == uBefore) break;
    }
}

void TaskManager::DestroyAllTasks()
{
    if (!m_pTable) return;
    DestroyChildren(kRootTaskId);
    // Drops the kept references at once instead of at the end of the frame, so a raw task pointer
    // held across this call may no longer be valid.
    m_pTable->m_deadList.Clear();
}

// A stale id gives null, because freeing a slot changes the id that FindBlock compares.
BaseTask* TaskManager::GetTask(uint32_t uTaskId)
{
    TaskControlBlock* pTcb = m_pTable ? m_pTable->FindBlock(uTaskId) : nullptr;
    return pTcb ? static_cast<BaseTask*>(pTcb->m_pTask) : nullptr;
}

// A link of 0 means no child: slot 0 belongs to the root, which is nobody's child.
uint32_t TaskManager::GetFirstChild(uint32_t uTaskId)
{
    TaskControlBlock* pTcb = m_pTable ? m_pTable->FindBlock(uTaskId) : nullptr;
    if (!pTcb || pTcb->m_FirstChildSlotId == 0) return 0;
    return m_pTable->m_blocks[pTcb->m_FirstChildSlotId].m_TaskId;
}

uint32_t TaskManager::GetNextSibling(uint32_t uTaskId)
{
    TaskControlBlock* pTcb = m_pTable ? m_pTable->FindBlock(uTaskId) : nullptr;
    if (!pTcb || pTcb->m_NextSiblingTaskSlotId == 0) return 0;
    const uint16_t uSibling = pTcb->m_NextSiblingTaskSlotId;
    TaskControlBlock* pSiblingTcb =
        uSibling < m_pTable->m_uTaskControlBlockCapacity ? &m_pTable->m_blocks[uSibling] : nullptr;
    QELASSERT(pSiblingTcb);
    return pSiblingTcb ? pSiblingTcb->m_TaskId : 0;
}

uint32_t TaskManager::GetParent(uint32_t uTaskId)
{
    TaskControlBlock* pTcb = m_pTable ? m_pTable->FindBlock(uTaskId) : nullptr;
    return pTcb ? m_pTable->m_blocks[pTcb->m_ParentSlotId].m_TaskId : 0;
}

// Counts direct children, not the whole subtree. On failure *puCount is left as it was.
HRESULT TaskManager::CountChildren(uint32_t uTaskId, uint32_t* puCount)
{
    TaskControlBlock* pTcb = m_pTable ? m_pTable->FindBlock(uTaskId) : nullptr;
    if (!pTcb || !puCount) return E_FAIL;
    uint32_t uCount = 0;
    for (uint16_t s = pTcb->m_FirstChildSlotId; s != 0; s = m_pTable->m_blocks[s].m_NextSiblingTaskSlotId) ++uCount;
    *puCount = uCount;
    return S_OK;
}

// Copies the ids before delivery because handlers may create or destroy siblings, which would
// upset a walk along the live links. On reaching uMax it reports and keeps the ids gathered so
// far: with a limit of 256, the 257th child gets no message.
void TaskManager::CollectChildren(const TaskControlBlock& rTcb, std::vector<uint32_t>& ids, uint32_t uMax)
{
    for (uint16_t s = rTcb.m_FirstChildSlotId; s != 0; s = m_pTable->m_blocks[s].m_NextSiblingTaskSlotId) {
        if (ids.size() >= uMax) {
            QelAssertFailed(__FILE__, __LINE__, "nTasks < kMaxTaskChildCount");
            return;
        }
        ids.push_back(m_pTable->m_blocks[s].m_TaskId);
    }
}

// Looks up each id again and skips children destroyed by an earlier handler. Gives S_OK when no
// child was left to receive the message.
HRESULT TaskManager::DeliverToChildren(Message* pMsg, const std::vector<uint32_t>& ids)
{
    HRESULT hr = S_OK;
    for (uint32_t uId : ids) {
        BaseTask* pChild = GetTask(uId);
        if (!pChild) continue;
        hr = pChild->HandleMessage(pMsg);
        if (hr < 0) break;
    }
    return hr;
}

// Hands the message to the task and, when bRecursive is set, to its direct children; grandchildren
// are not reached. A negative answer from the task itself keeps the message from the children.
HRESULT TaskManager::SendMessage(Message* pMsg, uint32_t uTaskId, bool bRecursive)
{
    QELASSERT(pMsg != 0);
    TaskControlBlock* pTcb = m_pTable ? m_pTable->FindBlock(uTaskId) : nullptr;
    if (!pMsg || !pTcb || !pTcb->m_pTask) return E_FAIL;
    BaseTask* pTask = pTcb->m_pTask;
    QelClass* pClass = pTask->GetClass();
    if (pClass->IsKindOf(&Service::c_class))
        m_uUpdateType = kUpdateTypeMessageService;
    else if (pClass->IsKindOf(&LogicEntity::c_class))
        m_uUpdateType = kUpdateTypeMessageLogicEntity;
    else if (pClass->IsKindOf(&Entity::c_class))
        m_uUpdateType = kUpdateTypeMessageEntity;
    else
        QELASSERT(false);
    HRESULT hr = pTask->HandleMessage(pMsg);
    if (hr >= 0 && bRecursive) {
        // The handler may have destroyed the task: look its block up again.
        pTcb = m_pTable->FindBlock(uTaskId);
        std::vector<uint32_t> ids;
        if (pTcb) CollectChildren(*pTcb, ids, kMaxTaskChildCount);
        // From here the result is that of the last child reached; without children the task's own
        // result stands.
        if (!ids.empty()) hr = DeliverToChildren(pMsg, ids);
    }
    return hr;
}

// Leaves out the task itself and sets no limit on the number of children, unlike a recursive
// SendMessage. It also works on the root, where it reaches the top-level tasks. A message from
// outside the pool is reported but still delivered.
HRESULT TaskManager::SendMessageToChildren(Message* pMsg, uint32_t uTaskId)
{
    if (!m_messagePool.Contains(pMsg)) QelAssertFailed(__FILE__, __LINE__, "MessagePool::GetInstance()->Contains(pMsg)");
    TaskControlBlock* pTcb = m_pTable ? m_pTable->FindBlock(uTaskId) : nullptr;
    if (!pMsg || !pTcb) return E_FAIL;
    std::vector<uint32_t> ids;
    CollectChildren(*pTcb, ids, UINT32_MAX);
    return DeliverToChildren(pMsg, ids);
}

HRESULT TaskManager::SendMessageToInstances(Message* pMsg, QelClass* pClass)
{
    QELASSERT(pMsg != 0 && pClass != 0);
    // A null argument is a failure, while a class that does not derive from BaseTask counts as
    // success with no receivers.
    if (!pMsg || !pClass || !pClass->IsKindOf(&BaseTask::c_class)) return pMsg && pClass ? S_OK : E_FAIL;
    // Handlers may destroy tasks, but every task stays alive until the end of the frame.
    for (QelObjectBase* pObj = pClass->GetFirstLive(); pObj;) {
        // Fetched before the handler runs, as the handler may change the list.
        QelObjectBase* pNext = pObj->GetNextLive();
        const HRESULT hr = static_cast<BaseTask*>(pObj)->HandleMessage(pMsg);
        if (hr < 0) return hr;
        pObj = pNext;
    }
    return S_OK;
}

// Serves the class itself first, then searches the three class lists for subclasses. Null
// arguments already fail in the first step, so the search can rely on pClass.
HRESULT TaskManager::SendMessageToClass(Message* pMsg, QelClass* pClass, bool bIncludeSubclasses)
{
    HRESULT hr = SendMessageToInstances(pMsg, pClass);
    if (hr < 0 || !bIncludeSubclasses) return hr;
    for (QelClass* pHead : {QelClassManager::GetFirstPending(), QelClassManager::GetFirstRegistered(),
                            QelClassManager::GetFirstInitialised()}) {
        for (QelClass* pOther = pHead; pOther; pOther = pOther->GetNextClass()) {
            // The class has had its delivery above; without this test its instances would get the
            // message twice.
            if (pOther == pClass || !pOther->IsKindOf(pClass)) continue;
            hr = SendMessageToInstances(pMsg, pOther);
            if (hr < 0) return hr;
        }
    }
    return S_OK;
}

// Both callers check m_pTable first, and this method relies on that.
HRESULT TaskManager::Post(Message* pMsg, uintptr_t uFlags, uintptr_t uTarget)
{
    if (!m_messagePool.HoldsBlock(pMsg)) {
        QelAssertFailed(__FILE__, __LINE__, "MessagePool::GetInstance()->Contains(pMsg)");
        return E_FAIL;
    }
    // The queue stores its flags in the low bits of the message address, so those bits must be
    // zero.
    QELASSERT((reinterpret_cast<uintptr_t>(pMsg) & PostedMessageQueue::kPtrFlagMask) == 0);
    if (!m_pTable->m_postedQueues[m_pTable->m_uReceivingQueue].Push(pMsg, uFlags, uTarget)) {
        QelAssertFailed(__FILE__, __LINE__, "m_pNext != m_pEnd");
        return E_FAIL;
    }
    return S_OK;
}

// The id is checked here and resolved again at delivery. If the task is gone by then, SendMessage
// fails and the message is passed over.
HRESULT TaskManager::PostMessage(Message* pMsg, uint32_t uTaskId, bool bRecursive)
{
    if (!m_pTable || !m_pTable->FindBlock(uTaskId)) return E_FAIL;
    return Post(pMsg, bRecursive ? PostedMessageQueue::kPtrFlagRecursive : 0, uTaskId);
}

HRESULT TaskManager::PostMessageToClass(Message* pMsg, QelClass* pClass, bool bIncludeSubclasses)
{
    QELASSERT(pClass != 0);
    if (!m_pTable || !pClass) return E_FAIL;
    const uintptr_t uFlags =
        PostedMessageQueue::kPtrFlagClass | (bIncludeSubclasses ? PostedMessageQueue::kPtrFlagRecursive : 0);
    return Post(pMsg, uFlags, reinterpret_cast<uintptr_t>(pClass));
}

// Switches the receiving queue before delivering, so a message posted by a handler lands in the
// other queue and waits for the next frame. With one queue, a handler that posts again each time
// would keep this loop running. Handler results are ignored, so a failure does not hold back later
// messages.
void TaskManager::DeliverPostedMessages()
{
    PostedMessageQueue& rDelivering = m_pTable->m_postedQueues[m_pTable->m_uReceivingQueue];
    m_pTable->m_uReceivingQueue ^= 1;
    m_pTable->m_postedQueues[m_pTable->m_uReceivingQueue].Clear();
    for (uint32_t i = 0; i < rDelivering.GetCount(); ++i) {
        const PostedMessageQueue::Entry entry = rDelivering[i];
        // Strips the flag bits to recover the real address.
        auto* pMsg = reinterpret_cast<Message*>(entry.uTaggedMessage & ~PostedMessageQueue::kPtrFlagMask);
        const bool bRecursive = (entry.uTaggedMessage & PostedMessageQueue::kPtrFlagRecursive) != 0;
        if (entry.uTaggedMessage & PostedMessageQueue::kPtrFlagClass)
            SendMessageToClass(pMsg, reinterpret_cast<QelClass*>(entry.uTarget), bRecursive);
        else
            SendMessage(pMsg, static_cast<uint32_t>(entry.uTarget), bRecursive);
    }
    rDelivering.Clear();
}

HRESULT TaskManager::Update(uint32_t* puTime)
{
    QELASSERT(m_pTable != 0 && puTime != 0);
    if (!m_pTable || !puTime) return E_FAIL;
    const uint32_t uClock = *puTime;
    DeliverPostedMessages();
    m_messagePool.SetFence();
    LogicalPass(uClock);
    // Applied between the passes, so a pause requested by a logical update holds before the
    // graphical pass of the same frame. If both requests are pending, the pause goes first and the
    // resume waits a frame.
    if (m_pTable->m_bPauseRequested) {
        SetPaused(true);
        m_pTable->m_bPauseRequested = false;
    } else if (m_pTable->m_bResumeRequested) {
        SetPaused(false);
        m_pTable->m_bResumeRequested = false;
    }
    // With timed services or logic entities waiting, logical time stays where the pass left it.
    // Once both queues are empty it catches up with the clock, so new tasks are not scheduled in
    // the past.
    if (m_pTable->m_schedules[kTaskCategoryService].timed.empty() &&
        m_pTable->m_schedules[kTaskCategoryLogic].timed.empty())
        SetLogicalTime(uClock);
    SetGraphicalTime(GraphicalTimeFor(uClock));
    GraphicalPass(kTaskCategoryService, m_uGraphicalTime);
    // Set again because a service that called SetTime has changed the graphical time, and entities
    // should get this frame's value.
    SetGraphicalTime(GraphicalTimeFor(uClock));
    GraphicalPass(kTaskCategoryEntity, m_uGraphicalTime);
    // Logic entities have no graphical update: one that asked for the next frame is a fault.
    if (!m_pTable->m_schedules[kTaskCategoryLogic].perFrame.empty())
        QelAssertFailed(__FILE__, __LINE__, "m_pUpdateOnceList->IsEmpty()");
    // Raw pointers to tasks destroyed during the frame stay usable up to this point.
    m_pTable->m_deadList.Clear();
    return S_OK;
}

// The plain mode rounds up to a multiple of 33: 33 stays 33 and 34 becomes 66. The 64-bit sum
// keeps the added 32 from wrapping near the top of the range.
uint32_t TaskManager::GraphicalTimeFor(uint32_t uClock) const
{
    if (m_bSplitUpdate) return uClock;
    return static_cast<uint32_t>((uint64_t{uClock} + 32) / 33 * 33);
}

// The time is held both here and in the table, and CreateTask reads the table's copy, so the two
// must change together.
void TaskManager::SetLogicalTime(uint32_t uTime)
{
    m_uLogicalTime = uTime;
    m_pTable->m_uLogicalTime = uTime;
}

void TaskManager::SetGraphicalTime(uint32_t uTime)
{
    m_uGraphicalTime = uTime;
    m_pTable->m_uGraphicalTime = uTime;
}

// Looking at the queue fronts is enough because Schedule keeps the queues sorted. With fronts due
// at 120 and 100 and uNow at 110, the second one wins.
eTaskCategory TaskManager::NextDueCategory(uint32_t uNow) const
{
    eTaskCategory eBest = kTaskCategoryCount;
    uint32_t uBestDue = 0;
    for (uint32_t c = 0; c < kTaskCategoryCount; ++c) {
        const std::vector<TaskScheduleEntry>& timed = m_pTable->m_schedules[c].timed;
        if (timed.empty()) continue;
        const uint32_t uDue = timed.front().uDue;
        if (uDue > uNow || uDue == BaseTask::kUpdateNever) continue;
        if (eBest == kTaskCategoryCount || uDue < uBestDue) {
            eBest = static_cast<eTaskCategory>(c);
            uBestDue = uDue;
        }
    }
    return eBest;
}

// Takes one entry at a time and chooses afresh after it, so a task can run several times in a
// frame. An entry due at 100 that keeps returning 10 runs at 100, 110 and 120 when uNow is 125,
// then waits for 130.
void TaskManager::LogicalPass(uint32_t uNow)
{
    m_uUpdateType = kUpdateTypeLogical;
    while (!m_bPaused) {
        const eTaskCategory eCategory = NextDueCategory(uNow);
        if (eCategory == kTaskCategoryCount) break;
        std::vector<TaskScheduleEntry>& timed = m_pTable->m_schedules[eCategory].timed;
        // Copied and removed before the update, which may insert into this vector and invalidate a
        // reference to its front.
        const TaskScheduleEntry entry = timed.front();
        timed.erase(timed.begin());
        RunTimedEntry(eCategory, entry, uNow);
        // Messages sent by the update leave their own type behind.
        m_uUpdateType = kUpdateTypeLogical;
    }
    m_uUpdateType = kUpdateTypeNone;
}

void TaskManager::RunTimedEntry(eTaskCategory eCategory, const TaskScheduleEntry& entry, uint32_t& uNow)
{
    BaseTask* pTask = GetTask(entry.uTaskId);
    if (!pTask) return;
    QelPtr<BaseTask> pHold = pTask;  // the update may destroy its own task
    // The task sees its due time rather than the frame clock, and the next due time is counted
    // from it, so a late frame does not stretch the interval.
    SetLogicalTime(entry.uDue);
    if (m_bSplitUpdate) {
        const uint32_t uResult = pTask->LogicalUpdate(entry.uDue);
        if (uResult == BaseTask::kUpdateNextFrame)
            QELASSERT(false && "Logical update cannot return BaseTask::kUpdateNextFrame");
        else if (uResult != BaseTask::kUpdateNever)
            Schedule(eCategory, entry.uTaskId, entry.uDue + uResult);
        return;
    }
    const uint32_t uResult = pTask->Update(entry.uDue);
    // A task that called SetPaused has ended the pass, and the pass's clock is pulled back to this
    // entry's time.
    if (m_bPaused) {
        uNow = entry.uDue;
        SetGraphicalTime(entry.uDue);
    }
    // Moves the task to the per-frame list. Should it have destroyed itself, the stale id is
    // discarded at the next lookup.
    if (uResult == BaseTask::kUpdateNextFrame)
        m_pTable->m_schedules[eCategory].perFrame.push_back(entry.uTaskId);
    else if (uResult != BaseTask::kUpdateNever)
        Schedule(eCategory, entry.uTaskId, entry.uDue + uResult);
}

// Walks by index because an update may create tasks that are appended to the list; those are still
// visited in this pass.
void TaskManager::GraphicalPass(eTaskCategory eCategory, uint32_t uTime)
{
    m_uUpdateType = kUpdateTypeGraphical;
    std::vector<uint32_t>& perFrame = m_pTable->m_schedules[eCategory].perFrame;
    auto removeAt = [&perFrame](size_t i) {
        // Fills the gap with the last id, so the index must not advance after a removal. Removing
        // A from A, B, C gives C, B, and C runs next.
        perFrame[i] = perFrame.back();
        perFrame.pop_back();
    };
    for (size_t i = 0; i < perFrame.size();) {
        const uint32_t uTaskId = perFrame[i];
        BaseTask* pTask = GetTask(uTaskId);
        if (!pTask) {
            removeAt(i);
            continue;
        }
        QelPtr<BaseTask> pHold = pTask;
        if (m_bSplitUpdate) {
            const uint32_t uReturnValue = pTask->GraphicalUpdate(uTime);
            m_uUpdateType = kUpdateTypeGraphical;
            if (uReturnValue == BaseTask::kUpdateNextFrame) {
                ++i;
                continue;
            }
            QELASSERT((uReturnValue == BaseTask::kUpdateNever) &&
                      "Graphical Updates should not return anything BUT BaseTask::kUpdateNextFrame");
            removeAt(i);
            continue;
        }
        const uint32_t uResult = pTask->Update(uTime);
        m_uUpdateType = kUpdateTypeGraphical;
        if (uResult == BaseTask::kUpdateNextFrame) {
            ++i;
            continue;
        }
        // A numeric result moves the task to the timed queue, so its next update comes from a
        // logical pass.
        removeAt(i);
        if (uResult != BaseTask::kUpdateNever) Schedule(eCategory, uTaskId, uTime + uResult);
    }
    m_uUpdateType = kUpdateTypeNone;
}

// In the plain mode, class name and serial settle ties, so the order does not hang on when entries
// were inserted. In the split mode equal entries compare as neither first, and Schedule then keeps
// them in arrival order.
bool TaskManager::ComesBefore(const TaskScheduleEntry& a, const TaskScheduleEntry& b)
{
    if (a.uDue != b.uDue) return a.uDue < b.uDue;
    if (m_bSplitUpdate) return false;
    BaseTask* pA = GetTask(a.uTaskId);
    BaseTask* pB = GetTask(b.uTaskId);
    if (!pA || !pB) return !pA && pB;
    const int iName = QelStrcmp(pA->GetClass()->GetName(), pB->GetClass()->GetName());
    if (iName != 0) return iName < 0;
    return pA->GetSerial() < pB->GetSerial();
}

// Inserts behind entries that compare equal. Adding 15 to a queue due at 10, 20, 20 puts it
// second.
void TaskManager::Schedule(eTaskCategory eCategory, uint32_t uTaskId, uint32_t uDue)
{
    std::vector<TaskScheduleEntry>& timed = m_pTable->m_schedules[eCategory].timed;
    const TaskScheduleEntry entry{uTaskId, uDue};
    auto it = timed.begin();
    while (it != timed.end() && !ComesBefore(entry, *it)) ++it;
    timed.insert(it, entry);
}

void TaskManager::RescheduleAll(uint32_t uTime)
{
    for (uint32_t c = 0; c < kTaskCategoryCount; ++c) {
        std::vector<TaskScheduleEntry> old;
        // Empties the queue first, so the entries are sorted in again by the tie rules now that
        // their due times are equal. Those marked kUpdateNever keep that mark.
        old.swap(m_pTable->m_schedules[c].timed);
        for (const TaskScheduleEntry& entry : old)
            Schedule(static_cast<eTaskCategory>(c), entry.uTaskId,
                     entry.uDue == BaseTask::kUpdateNever ? BaseTask::kUpdateNever : uTime);
    }
}

HRESULT TaskManager::SetTime(uint32_t uTime)
{
    if (!m_pTable) return E_FAIL;
    RescheduleAll(uTime);
    SetLogicalTime(uTime);
    SetGraphicalTime(uTime);
    return S_OK;
}

HRESULT TaskManager::RequestPause()
{
    if (!m_pTable) return E_FAIL;
    // Taken at the request rather than when the pause is applied; a resume schedules from this
    // time.
    m_uPauseTime = m_uLogicalTime;
    m_pTable->m_bPauseRequested = true;
    return S_OK;
}

HRESULT TaskManager::RequestResume()
{
    if (!m_pTable) return E_FAIL;
    m_pTable->m_bResumeRequested = true;
    return S_OK;
}

// On resuming, tasks due at 310 and 450 both become due at 300 if that was the pause time. Asking
// for the current state changes nothing.
HRESULT TaskManager::SetPaused(bool bPaused)
{
    if (m_bPaused == bPaused) return S_OK;
    m_bPaused = bPaused;
    if (!bPaused && m_pTable) {
        RescheduleAll(m_uPauseTime);
        m_uPauseTime = 0;
    }
    return S_OK;
}

void TaskManager::Dump(XString& out)
{
    out = XString();
    if (!m_pTable) return;
    for (uint32_t c = kTaskCategoryService; c <= kTaskCategoryLogic; ++c) {
        out.AppendFormat("Category = %d\n", static_cast<int>(c));
        for (const TaskScheduleEntry& entry : m_pTable->m_schedules[c].timed)
            if (BaseTask* pTask = GetTask(entry.uTaskId))
                out.AppendFormat("\t%d\t%s\n", static_cast<int>(entry.uDue), pTask->GetClass()->GetName());
    }
}

// The mask admits the values 1 to 8, so the check fails for kUpdateTypeNone but does not tell
// logical from graphical work. A draw advances the saved state, so an extra call shifts the later
// simulation numbers.
uint32_t TaskManager::LogicalRandom()
{
    QELASSERT(TaskManager::GetUpdateType() & g_uLogicalMask);
    return m_logicalRandom.Next();
}

float TaskManager::LogicalRandomFloat()
{
    return ToUnitFloat(LogicalRandom());
}

// Uses up one draw. A unit value of 0.5 with n = 6 gives 3, and n = 0 gives 0.
uint32_t TaskManager::LogicalRandomBelow(uint32_t n)
{
    return ScaleBelow(LogicalRandomFloat(), n);
}

// Has its own generator, so presentation draws leave the logical sequence untouched.
uint32_t TaskManager::GraphicalRandom()
{
    QELASSERT(TaskManager::GetUpdateType() & g_uGraphicalMask);
    return m_graphicalRandom.Next();
}

float TaskManager::GraphicalRandomFloat()
{
    return ToUnitFloat(GraphicalRandom());
}

uint32_t TaskManager::GraphicalRandomBelow(uint32_t n)
{
    return ScaleBelow(GraphicalRandomFloat(), n);
}
