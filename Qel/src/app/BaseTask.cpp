/*
 * Implements the default behaviour of a task: it takes its id from the birth message, gives it up
 * on the death message and asks for no updates. Sending and destroying go through the one
 * TaskManager instance, with m_TaskId naming this task. Listeners form a doubly linked list
 * threaded through nodes that the listening objects own, so connecting allocates nothing. The list
 * head here and the owner pointer in each node must change together, which is why removal goes
 * through UnlinkListener.
 */
#include "app/BaseTask.h"

#include "app/Message.h"
#include "app/TaskManager.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(BaseTask, BaseTask, &CLSID_BaseTask);

namespace {

// The default listener callback: the target is a task.
HRESULT PassToTask(uintptr_t uTarget, Message* pMsg)
{
    // The integer must have been made from a BaseTask*. The cast back cannot adjust a pointer to
    // some other base or derived type.
    return reinterpret_cast<BaseTask*>(uTarget)->HandleMessage(pMsg);
}

// The assertion reports a missing manager, yet null is still passed on, so callers test the
// result.
TaskManager* Manager()
{
    TaskManager* pManager = TaskManager::GetInstance();
    QELASSERT(pManager != 0);
    return pManager;
}

}  // namespace

void TaskListener::Disconnect()
{
    if (m_pOwner) m_pOwner->UnlinkListener(this);
    m_pOwner = nullptr;
}

BaseTask::BaseTask() : m_TaskId(kTaskIdInvalid), m_uSerial(c_uNextSerial++), m_uSpareValue(40), m_pListeners(nullptr)
{
}

// Each Disconnect moves the head to the next node, so the loop ends with an empty list and no node
// keeps a pointer to this task.
BaseTask::~BaseTask()
{
    while (m_pListeners) m_pListeners->Disconnect();
    QELASSERT(m_TaskId == (uint32_t)kTaskIdInvalid);
}

void BaseTask::FinalRelease()
{
    // Uses the class remembered at linking, which is null for a task that was never linked.
    if (m_pLiveClass) m_pLiveClass->UnlinkLive(*this);
    m_pLiveClass = nullptr;
}

void BaseTask::LinkToClassList()
{
    if (m_pLiveClass) return;
    m_pLiveClass = GetClass();
    m_pLiveClass->LinkLive(*this);
}

uint32_t BaseTask::Update(uint32_t)
{
    return kUpdateNever;
}

uint32_t BaseTask::LogicalUpdate(uint32_t)
{
    return kUpdateNever;
}

uint32_t BaseTask::GraphicalUpdate(uint32_t)
{
    return kUpdateNever;
}

uint32_t BaseTask::GetUpdateFlags()
{
    return kUpdateFlagLogical;
}

HRESULT BaseTask::HandleMessage(Message* pMsg)
{
    switch (pMsg->GetKind()) {
    case kMsgTaskBirth:
        m_TaskId = static_cast<TaskBirthMessage*>(pMsg)->GetTaskID() & 0x7FFFFFFF;
        // Clearing the top bit keeps a live id from ever equalling kTaskIdInvalid: 0x80000005 is
        // stored as 5.
        break;
    case kMsgTaskCheck: {
        auto* pCheckMsg = static_cast<TaskCheckMessage*>(pMsg);
        QELASSERT(m_TaskId == pCheckMsg->GetTaskID());
        pCheckMsg->SetChecked();
        break;
    }
    case kMsgTaskDeath:
        m_TaskId = kTaskIdInvalid;
        break;
    default:
        break;
    }
    return S_OK;
}

void BaseTask::Destroy()
{
    if (TaskManager* pManager = Manager()) pManager->DestroyTask(m_TaskId);
}

HRESULT BaseTask::SendMessage(uint32_t uTaskId, Message* pMsg)
{
    TaskManager* pManager = Manager();
    return pManager ? pManager->SendMessage(pMsg, uTaskId, false) : E_FAIL;
}

HRESULT BaseTask::SendMessageToParent(Message* pMsg)
{
    TaskManager* pManager = Manager();
    return pManager ? pManager->SendMessage(pMsg, pManager->GetParent(m_TaskId), false) : E_FAIL;
}

HRESULT BaseTask::SendMessageToChildren(Message* pMsg)
{
    TaskManager* pManager = Manager();
    return pManager ? pManager->SendMessageToChildren(pMsg, m_TaskId) : E_FAIL;
}

HRESULT BaseTask::AddListener(TaskListener* pNode, uintptr_t uTarget, TaskListenerCallback pfnCallback,
                              uintptr_t uContext)
{
    QELASSERT(pNode->m_pNext == 0 && pNode->m_pPrev == 0);
    // The only node of a list has null links as well and passes the assertion, so it is still
    // taken out of its old list here.
    pNode->Disconnect();
    pNode->m_pPrev = nullptr;
    pNode->m_pNext = m_pListeners;
    if (m_pListeners) m_pListeners->m_pPrev = pNode;
    m_pListeners = pNode;
    pNode->m_pOwner = this;
    pNode->m_uTarget = uTarget;
    pNode->m_uSpare = 0;
    pNode->m_pfnCallback = pfnCallback ? pfnCallback : &PassToTask;
    // The target and context are added together for the call. The default callback needs the bare
    // task pointer, so its context has to be 0.
    pNode->m_uContext = pfnCallback ? uContext : 0;
    return S_OK;
}

HRESULT BaseTask::RemoveListener(TaskListener* pNode)
{
    QELASSERT(pNode->m_pOwner == this);
    if (pNode->m_pOwner == this) pNode->Disconnect();
    return S_OK;
}

HRESULT BaseTask::NotifyListeners(Message* pMsg)
{
    HRESULT hr = S_OK;
    for (TaskListener* pNode = m_pListeners; pNode; pNode = pNode->m_pNext) {
        hr = pNode->m_pfnCallback(pNode->m_uTarget + pNode->m_uContext, pMsg);
        if (hr < 0) return hr;
    }
    return hr;
}

void BaseTask::UnlinkListener(TaskListener* pNode)
{
    if (pNode == m_pListeners) {
        QELASSERT(pNode->m_pPrev == 0);
        m_pListeners = pNode->m_pNext;
        if (m_pListeners) m_pListeners->m_pPrev = nullptr;
    } else {
        QELASSERT(pNode->m_pPrev != 0);
        if (pNode->m_pPrev) pNode->m_pPrev->m_pNext = pNode->m_pNext;
        if (pNode->m_pNext) pNode->m_pNext->m_pPrev = pNode->m_pPrev;
    }
    pNode->m_pNext = nullptr;
    pNode->m_pPrev = nullptr;
    // With the owner cleared, a second Disconnect does nothing.
    pNode->m_pOwner = nullptr;
    pNode->m_uTarget = 0;
}
