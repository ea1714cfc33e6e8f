/*
 * Keeps a task object's disabled flag and its place in its class's live list. A flag that really
 * changes, whether set or restored, counts as a shape change, which tells TaskMan that its kept
 * graphical list is out of date.
 */
#include "Grubs/Game/TaskObject.h"

#include "XBase/QelAssert.h"
#include "XBase/QelLiveLevel.h"

QEL_IMPLEMENT_CLASS_EX(TaskObject, "TaskObject", TaskObject, &CLSID_TaskObject, 0, &TaskObject::Create<TaskObject>,
                       nullptr);

TaskObject::TaskObject()
{
    QELASSERT(g_CreationEnabled);
}

// The members release the next sibling, then the first child.
TaskObject::~TaskObject() = default;

uint32_t TaskObject::LogicalUpdate(uint32_t)
{
    return 1;
}

uint32_t TaskObject::GraphicalUpdate(uint32_t)
{
    return 1;
}

uint32_t TaskObject::SaveLiveData(uint8_t* pOut) const
{
    return QelSaveLiveRun(pOut, &m_bDisabled, 1) ? 1 : 0;
}

uint32_t TaskObject::RestoreLiveData(const uint8_t* pIn)
{
    // Taken before the read, so that a restore which leaves the flag as it was counts no shape
    // change.
    const uint8_t bWasDisabled = m_bDisabled;
    const bool bRestored = QelRestoreLiveRun(&m_bDisabled, pIn, 1);
    if (m_bDisabled != bWasDisabled) NoteShapeChange();
    return bRestored ? 1 : 0;
}

void TaskObject::SetDisabled(uint8_t bDisabled)
{
    if (m_bDisabled == bDisabled) return;
    m_bDisabled = bDisabled;
    NoteShapeChange();
}

void TaskObject::LinkToClassList()
{
    if (m_pLiveClass) return;
    m_pLiveClass = GetClass();
    m_pLiveClass->LinkLive(*this);
}

void TaskObject::FinalRelease()
{
    // An object made without the factory may never have been filed, and then has no list to leave.
    if (m_pLiveClass) m_pLiveClass->UnlinkLive(*this);
    m_pLiveClass = nullptr;
}
