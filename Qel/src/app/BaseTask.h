#pragma once
// The base of every object that the task manager schedules and sends messages to, and the
// listener nodes through which a task passes messages on to other objects.
//
// A task has no id until TaskManager::CreateTask gives it one (through its birth message) and
// loses it again when the manager destroys it (death message). Its category comes from its class
// kind: derive from Service, LogicEntity or Entity, never from BaseTask directly.

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <cstdint>

class BaseTask;
class Message;

inline constexpr uint32_t kTaskIdInvalid = 0xFFFFFFFF;
inline constexpr GUID CLSID_BaseTask = QelMakeGuid("{E649A864-5DDF-4238-943D-9079B27E2AA6}");

// Called for every message passed along a listener list, with the node's target plus context.
using TaskListenerCallback = HRESULT (*)(uintptr_t uTarget, Message* pMsg);

// A node embedded in a listening object. The listener disconnects it before it goes; a node that
// is destroyed while connected disconnects itself.
struct TaskListener
{
    TaskListener() = default;
    ~TaskListener() { Disconnect(); }
    TaskListener(const TaskListener&) = delete;
    TaskListener& operator=(const TaskListener&) = delete;

    // Takes the node out of its owner's list, if it has an owner.
    void Disconnect();
    bool IsConnected() const { return m_pOwner != nullptr; }

    TaskListener* m_pNext = nullptr;
    TaskListener* m_pPrev = nullptr;
    BaseTask* m_pOwner = nullptr;
    uintptr_t m_uTarget = 0;
    uint32_t m_uSpare = 0;
    TaskListenerCallback m_pfnCallback = nullptr;
    uintptr_t m_uContext = 0;
};

class BaseTask : public QelObject<IXSerializable, QEL::OnHeapWithID>
{
    QEL_DECLARE_CLASS()

    // Results of the update operations: run again in the next graphical pass, stop updating, or
    // any other value N: run again N ms after this update's time.
    static constexpr uint32_t kUpdateNextFrame = 0;
    static constexpr uint32_t kUpdateNever = 0xFFFFFFFF;
    // Bits of GetUpdateFlags (split update mode): join the logical passes, the graphical passes.
    static constexpr uint32_t kUpdateFlagLogical = 1;
    static constexpr uint32_t kUpdateFlagGraphical = 2;

    BaseTask();
    ~BaseTask() override;

    QEL_BEGIN_INTERFACE_MAP(BaseTask)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    // The plain update mode's one update, and the split mode's two.
    virtual uint32_t Update(uint32_t uTime);
    virtual uint32_t LogicalUpdate(uint32_t uTime);
    virtual uint32_t GraphicalUpdate(uint32_t uTime);
    virtual uint32_t GetUpdateFlags();
    // Handles the task manager's own kinds (birth, check, death); always 0.
    virtual HRESULT HandleMessage(Message* pMsg);

    uint32_t GetTaskId() const { return m_TaskId; }
    uint32_t GetSerial() const { return m_uSerial; }

    // Shortcuts to the task manager for this task.
    void Destroy();
    HRESULT SendMessage(uint32_t uTaskId, Message* pMsg);
    HRESULT SendMessageToParent(Message* pMsg);
    HRESULT SendMessageToChildren(Message* pMsg);

    // Connects an unconnected node at the front of this task's list; a null callback calls the
    // target task's HandleMessage.
    HRESULT AddListener(TaskListener* pNode, uintptr_t uTarget, TaskListenerCallback pfnCallback, uintptr_t uContext);
    HRESULT RemoveListener(TaskListener* pNode);
    // Calls every node from the head; stops at and answers the first negative result, else the
    // last result (0 without listeners).
    HRESULT NotifyListeners(Message* pMsg);

    // The task manager files the task in its class's live list when the task enters it; the
    // task leaves the list when it is deleted.
    void LinkToClassList();

protected:
    void FinalRelease() override;

private:
    friend struct TaskListener;

    void UnlinkListener(TaskListener* pNode);

    static inline uint32_t c_uNextSerial = 0;

    uint32_t m_TaskId;
    uint32_t m_uSerial;
    uint32_t m_uSpareValue;
    TaskListener* m_pListeners;
    QelClass* m_pLiveClass = nullptr;
};
