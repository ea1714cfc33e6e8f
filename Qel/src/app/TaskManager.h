#pragma once
// The engine's scheduler. It owns every task: gives each a slot and an id, keeps the tasks in a
// tree under one root, runs a logical and a graphical pass every frame at the times the tasks
// asked for, delivers messages at once or at the start of the next frame, handles a pause, and
// owns the logical and graphical random generators.
//
// One instance (GetInstance), made by the application, initialised once and updated once per
// frame with the application clock. Everything runs on the main thread.
//
// Update modes: plain (one BaseTask::Update for both passes; the category decides where a task
// starts) and split (LogicalUpdate and GraphicalUpdate; the task's update flags decide which
// passes it joins). The application chooses the mode before it creates any task.

#include "app/BaseTask.h"
#include "app/MessagePool.h"
#include "app/TaskTable.h"

#include "XBase/RandomGenerator.h"
#include "XBase/XString.h"

#include <memory>

inline constexpr GUID CLSID_TaskManager = QelMakeGuid("{5A6E6562-6D68-4001-BB0A-D80E480AE8E2}");

// What the task manager is doing (GetUpdateType).
enum eUpdateType : uint32_t
{
    kUpdateTypeNone = 0,
    kUpdateTypeLogical = 1,
    kUpdateTypeGraphical = 2,
    kUpdateTypeBirthLogicEntity = 3,
    kUpdateTypeBirthEntity = 4,
    kUpdateTypeBirthService = 5,
    kUpdateTypeMessageLogicEntity = 6,
    kUpdateTypeMessageEntity = 7,
    kUpdateTypeMessageService = 8,
};

// The random accessors accept any update type whose low four bits are not all zero.
inline constexpr uint32_t g_uLogicalMask = 0x0F;
inline constexpr uint32_t g_uGraphicalMask = 0x0F;

class TaskManager : public QelObject<IXTypedObject, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    static constexpr uint32_t kMaxTaskChildCount = 256;

    TaskManager();
    ~TaskManager() override;

    QEL_BEGIN_INTERFACE_MAP(TaskManager)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    static TaskManager* GetInstance() { return c_pInstance; }

    // Reads the task and pool sizes from the settings table, makes the pool and the table.
    virtual HRESULT Initialise();
    // Destroys every task and frees the pool and the table.
    virtual HRESULT Shutdown();
    // One frame at the application clock *puTime.
    virtual HRESULT Update(uint32_t* puTime);
    // Every timed entry becomes due at uTime (entries due never stay so); both times = uTime.
    virtual HRESULT SetTime(uint32_t uTime);
    // Applied after the next logical pass.
    virtual HRESULT RequestPause();
    virtual HRESULT RequestResume();
    // Applies a pause, or a resume that makes every timed task due at the pause time.
    virtual HRESULT SetPaused(bool bPaused);

    // The new task's id, or kTaskIdInvalid (reported) when its category has no free slot.
    uint32_t CreateTask(BaseTask* pTask);
    // Destroys the task and its subtree, children first; nothing for an unknown id. The objects
    // stay alive until the end of the frame.
    void DestroyTask(uint32_t uTaskId);
    void DestroyChildren(uint32_t uTaskId);
    void DestroyAllTasks();

    BaseTask* GetTask(uint32_t uTaskId);
    uint32_t GetFirstChild(uint32_t uTaskId);
    uint32_t GetNextSibling(uint32_t uTaskId);
    uint32_t GetParent(uint32_t uTaskId);
    HRESULT CountChildren(uint32_t uTaskId, uint32_t* puCount);

    // Immediate delivery; each answers the last handler result (E_FAIL for an unknown target or
    // a null message). A negative result stops a delivery to several receivers.
    HRESULT SendMessage(Message* pMsg, uint32_t uTaskId, bool bRecursive);
    HRESULT SendMessageToChildren(Message* pMsg, uint32_t uTaskId);
    HRESULT SendMessageToInstances(Message* pMsg, QelClass* pClass);
    HRESULT SendMessageToClass(Message* pMsg, QelClass* pClass, bool bIncludeSubclasses);
    // Delivery at the start of the next frame, in posting order. Only pool messages may be
    // posted; E_FAIL for any other, for an unknown task and for a full queue (256 a frame).
    HRESULT PostMessage(Message* pMsg, uint32_t uTaskId, bool bRecursive);
    HRESULT PostMessageToClass(Message* pMsg, QelClass* pClass, bool bIncludeSubclasses);

    uint32_t GetUpdateType() const { return m_uUpdateType; }
    void SetUpdateType(uint32_t uType) { m_uUpdateType = uType; }
    bool IsPaused() const { return m_bPaused; }
    bool IsSplitUpdate() const { return m_bSplitUpdate; }
    void SetSplitUpdate(bool bSplit) { m_bSplitUpdate = bSplit; }
    uint32_t GetLogicalTime() const { return m_uLogicalTime; }
    uint32_t GetGraphicalTime() const { return m_uGraphicalTime; }
    MessagePool& GetMessagePool() { return m_messagePool; }

    // Lists the timed queues of categories 0 and 1: "Category = %d\n", then "\t%d\t%s\n" with
    // the due time and class name of every entry whose task exists.
    void Dump(XString& out);

    // The logical generator is for simulation code (saved with game snapshots), the graphical
    // one for presentation. Each accessor checks that a pass or a delivery is running.
    uint32_t LogicalRandom();
    float LogicalRandomFloat();
    uint32_t LogicalRandomBelow(uint32_t n);
    RandomGenerator GetLogicalRandomState() const { return m_logicalRandom; }
    void SetLogicalRandomState(const RandomGenerator& state) { m_logicalRandom = state; }
    void SeedLogicalRandom(uint32_t uSeed) { m_logicalRandom.Seed(uSeed); }
    uint32_t GraphicalRandom();
    float GraphicalRandomFloat();
    uint32_t GraphicalRandomBelow(uint32_t n);
    uint32_t GraphicalRandomUnchecked() { return m_graphicalRandom.Next(); }
    float GraphicalRandomFloatUnchecked() { return ToUnitFloat(m_graphicalRandom.Next()); }
    uint32_t GraphicalRandomBelowUnchecked(uint32_t n) { return ScaleBelow(GraphicalRandomFloatUnchecked(), n); }
    RandomGenerator GetGraphicalRandomState() const { return m_graphicalRandom; }
    void SetGraphicalRandomState(const RandomGenerator& state) { m_graphicalRandom = state; }
    void SeedGraphicalRandom(uint32_t uSeed) { m_graphicalRandom.Seed(uSeed); }

    // (raw & 0xFFFFFE) / 16777215.0 as a float: 0 <= r < 1.
    static float ToUnitFloat(uint32_t uRaw) { return static_cast<float>((uRaw & 0xFFFFFE) / 16777215.0); }
    static uint32_t ScaleBelow(float r, uint32_t n) { return static_cast<uint32_t>(r * static_cast<float>(n)); }

private:
    static eTaskCategory CategoryOf(BaseTask* pTask);
    // The schedule order of the timed queues: due time; in the plain mode equal due times go by
    // gone tasks first, then class name, then creation serial.
    bool ComesBefore(const TaskScheduleEntry& a, const TaskScheduleEntry& b);
    void Schedule(eTaskCategory eCategory, uint32_t uTaskId, uint32_t uDue);
    void RescheduleAll(uint32_t uTime);
    void SetLogicalTime(uint32_t uTime);
    void SetGraphicalTime(uint32_t uTime);

    void DeliverPostedMessages();
    void LogicalPass(uint32_t uNow);
    // The category whose timed-queue front is due first (ties to the lower category), or
    // kTaskCategoryCount when none is due by uNow.
    eTaskCategory NextDueCategory(uint32_t uNow) const;
    void RunTimedEntry(eTaskCategory eCategory, const TaskScheduleEntry& entry, uint32_t& uNow);
    void GraphicalPass(eTaskCategory eCategory, uint32_t uTime);
    uint32_t GraphicalTimeFor(uint32_t uClock) const;
    void UnlinkFromParent(TaskControlBlock& rTcb);
    void CollectChildren(const TaskControlBlock& rTcb, std::vector<uint32_t>& ids, uint32_t uMax);
    HRESULT DeliverToChildren(Message* pMsg, const std::vector<uint32_t>& ids);
    HRESULT Post(Message* pMsg, uintptr_t uFlags, uintptr_t uTarget);

    static inline TaskManager* c_pInstance = nullptr;
    static inline int c_nTaskTreeLockCounter = 0;

    std::unique_ptr<TaskTable> m_pTable;
    MessagePool m_messagePool;
    uint32_t m_uGraphicalTime = 0;
    uint32_t m_uLogicalTime = 0;
    uint32_t m_uPauseTime = 0;
    bool m_bPaused = false;
    bool m_bSplitUpdate = false;
    uint32_t m_uUpdateType = kUpdateTypeNone;
    bool m_bLockHeld = false;
    RandomGenerator m_logicalRandom;
    RandomGenerator m_graphicalRandom;
};
