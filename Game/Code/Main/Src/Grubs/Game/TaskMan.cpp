#include "Grubs/Game/TaskMan.h"

#include "Grubs/AI/AIGrubMan.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Flow/DataSnapshot.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/ReplayPopUp.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Runtime.h"

#include "app/Message.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(TaskMan, Service, XServiceClass, &CLSID_TaskMan);

namespace {

// Visits the object and then its subtree, pre-order, disabled objects included. Each object is
// held while it is visited and its next sibling is read afterwards.
template <class Fn>
void ForEachTaskObject(TaskObject* pObject, Fn& fn)
{
    if (!pObject) return;
    fn(pObject);
    QelPtr<TaskObject> pChild = pObject->GetFirstChild();
    while (pChild) {
        ForEachTaskObject(pChild, fn);
        pChild = pChild->GetNextSibling();
    }
}

}  // namespace

TaskMan::TaskMan()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

TaskMan::~TaskMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

HRESULT TaskMan::HandleMessage(Message* pMsg)
{
    const HRESULT hr = Service::HandleMessage(pMsg);
    if (pMsg->GetKind() != kMsgTaskBirth) return hr;
    if (XFAILED(hr)) return E_FAIL;
    ResetFields();
    return S_OK;
}

void TaskMan::ResetFields()
{
    TaskObject::NoteShapeChange();
    m_pRoot = nullptr;
    m_RunClock = m_GameClock = m_StoppedClock = 0;
    m_LastGraphicalTime = m_GraphicalClock = 0;
    m_UpdateCount = 0;
}

uint32_t TaskMan::LogicalUpdate(uint32_t)
{
    GameHooks& hooks = GetGameHooks();
    m_InUpdate = true;
    Property::SetMode(Property::kMode_Logical);

    Platform::Pump();
    ReplayMan* pReplay = ReplayMan::GetInstance();
    if (pReplay) pReplay->PlayFrame();
    GameHook::Call(hooks.pfnNetGamePump);
    UserMan::Update();
    Linker::Tick(m_GameClock);
    pReplay = ReplayMan::GetInstance();
    if (pReplay) pReplay->MarkFrame();
    GameHook::Call(hooks.pfnNetGameSendInput);
    FeScreenManagerUpdate();
    Gui::CoreImpl::Pump();

    // While the replay pop-up holds the clock the pass neither advances the clocks nor walks.
    if (ReplayPopUpPump()) {
        m_UpdateCount = 0;
        // A paused match keeps its game clock; the stopped clock counts the time it stands.
        if (InGameTime::IsPaused())
            m_StoppedClock += kLogicalStepMs;
        else
            m_GameClock += kLogicalStepMs;
        m_RunClock += kLogicalStepMs;
        if (QelScript::HasFibres()) QelScript::UpdateFibres();
        UpdateTree(m_pRoot);
    }

    // The state walks of the snapshot service refuse to run inside the update.
    m_InUpdate = false;
    DataSnapshot::ProcessToDos();
    Property::SetMode(Property::kMode_Outside);
    return kLogicalStepMs;
}

void TaskMan::UpdateTree(TaskObject* pObject)
{
    if (!pObject || pObject->IsDisabled()) return;
    pObject->LogicalUpdate(m_GameClock);
    ++m_UpdateCount;
    if (pObject->GetFirstChild()) WalkChildren(pObject, &TaskMan::UpdateTree);
}

uint32_t TaskMan::GraphicalUpdate(uint32_t uTime)
{
    Property::SetMode(Property::kMode_Graphical);
    Platform::Pump();
    m_GraphicalClock += uTime - m_LastGraphicalTime;
    if (m_bGraphicalListKept && m_GraphicalListShape == TaskObject::GetShapeGeneration())
        WalkGraphicalList();
    else
        RecordGraphicalList();
    m_LastGraphicalTime = uTime;
    Property::SetMode(Property::kMode_Outside);
    return kUpdateNextFrame;
}

// Most of the tree's objects (sounds, meshes, disabled subtrees) have no graphical update, and
// reaching each of them was most of the graphical pass's cost: a pass over an unchanged tree
// calls only the listed ones, each with the walk's levels it would be called in.
void TaskMan::RecordGraphicalList()
{
    const uint32_t uShape = TaskObject::GetShapeGeneration();
    m_GraphicalList.clear();
    m_GraphicalPaths.clear();
    m_bRecordingGraphical = true;
    GraphicalTree(m_pRoot);
    m_bRecordingGraphical = false;
    // A list recorded while the tree changed is not the tree's.
    m_bGraphicalListKept = TaskObject::GetShapeGeneration() == uShape;
    m_GraphicalListShape = uShape;
}

void TaskMan::WalkGraphicalList()
{
    const uint32_t uShape = m_GraphicalListShape;
    for (const GraphicalEntry& entry : m_GraphicalList) {
        const auto path = m_GraphicalPaths.begin() + entry.uPathStart;
        m_WalkPath.assign(path, path + entry.uDepth);
        TaskObject* pObject = entry.pObject;
        pObject->GraphicalUpdate(m_GraphicalClock);
        if (TaskObject::GetShapeGeneration() != uShape) {
            m_bGraphicalListKept = false;
            ResumeGraphicalWalk(pObject);
            return;
        }
    }
    m_WalkPath.clear();
}

// The tree changed in the update of pObject, the innermost level's child (the root when no level
// is open): the walk goes on from there as GraphicalTree and WalkChildren would have, and the
// change reaches the rest of the pass as it would.
void TaskMan::ResumeGraphicalWalk(TaskObject* pObject)
{
    if (pObject->GetFirstChild()) WalkChildren(pObject, &TaskMan::GraphicalTree);
    for (size_t uLevel = m_WalkPath.size(); uLevel-- > 0;) {
        StepLevel(uLevel);
        WalkLevel(uLevel, &TaskMan::GraphicalTree);
    }
}

void TaskMan::GraphicalTree(TaskObject* pObject)
{
    if (!pObject || pObject->IsDisabled()) return;
    if (pObject->HasGraphicalUpdate()) {
        if (m_bRecordingGraphical) {
            m_GraphicalList.push_back({pObject, static_cast<uint32_t>(m_GraphicalPaths.size()),
                                       static_cast<uint32_t>(m_WalkPath.size())});
            m_GraphicalPaths.insert(m_GraphicalPaths.end(), m_WalkPath.begin(), m_WalkPath.end());
        }
        pObject->GraphicalUpdate(m_GraphicalClock);
    }
    if (pObject->GetFirstChild()) WalkChildren(pObject, &TaskMan::GraphicalTree);
}

// A reference taken and dropped on each child in each pass was a third of the walks' cost in a
// sanitized match, and the tree changes in few passes. The level is read again after each visit:
// a change in the visit may have held it.
void TaskMan::WalkChildren(const TaskObject* pObject, void (TaskMan::*pfnVisit)(TaskObject*))
{
    const size_t uLevel = m_WalkPath.size();
    m_WalkPath.push_back(pObject->GetFirstChild());
    WalkLevel(uLevel, pfnVisit);
}

// The step to the next child is StepLevel's, written out: the sanitized build does not inline
// the call, which made the logical walk a third dearer.
void TaskMan::WalkLevel(size_t uLevel, void (TaskMan::*pfnVisit)(TaskObject*))
{
    while (TaskObject* pChild = m_WalkPath[uLevel]) {
        (this->*pfnVisit)(pChild);
        TaskObject* pNext = pChild->GetNextSibling();
        m_WalkPath[uLevel] = pNext;
        if (uLevel < m_WalkHeld.size()) m_WalkHeld[uLevel] = pNext;
    }
    m_WalkPath.pop_back();
    if (m_WalkHeld.size() > uLevel) m_WalkHeld.pop_back();
}

// The next child is held before the last one is let go, whose end may change the tree.
void TaskMan::StepLevel(size_t uLevel)
{
    TaskObject* pNext = m_WalkPath[uLevel]->GetNextSibling();
    m_WalkPath[uLevel] = pNext;
    if (uLevel < m_WalkHeld.size()) m_WalkHeld[uLevel] = pNext;
}

void TaskMan::HoldWalk()
{
    while (m_WalkHeld.size() < m_WalkPath.size()) m_WalkHeld.emplace_back(m_WalkPath[m_WalkHeld.size()]);
}

void TaskMan::CheckUnlocked() const
{
    QELASSERT(!m_bLocked);
}

void TaskMan::SetRoot(TaskObject* pObject)
{
    CheckUnlocked();
    if (pObject) pObject->Start();
    HoldWalk();
    TaskObject::NoteShapeChange();
    m_pRoot = pObject;
}

void TaskMan::AddChild(TaskObject* pParent, TaskObject* pChild)
{
    QELASSERT(pParent && "Invalid Parent");
    QELASSERT(pChild && "Invalid Child");
    CheckUnlocked();
    if (!pParent || !pChild) return;
    TaskObject::NoteShapeChange();
    QelPtr<TaskObject>* pLink = &pParent->m_pFirstChild;
    while (*pLink) pLink = &(*pLink)->m_pNextSibling;
    *pLink = pChild;
}

void TaskMan::MoveChildToEnd(TaskObject* pParent, TaskObject* pChild)
{
    QELASSERT(pParent && "Invalid Parent");
    QELASSERT(pChild && "Invalid Child");
    CheckUnlocked();
    if (!pParent || !pChild) return;
    HoldWalk();
    QelPtr<TaskObject> pHold = pChild;
    if (!Unlink(pParent, pChild)) return;
    QelPtr<TaskObject>* pLink = &pParent->m_pFirstChild;
    while (*pLink) pLink = &(*pLink)->m_pNextSibling;
    *pLink = pChild;
}

bool TaskMan::Unlink(TaskObject* pParent, TaskObject* pObject)
{
    QelPtr<TaskObject>* pLink = &pParent->m_pFirstChild;
    while (*pLink && *pLink != pObject) pLink = &(*pLink)->m_pNextSibling;
    if (!*pLink) return false;
    TaskObject::NoteShapeChange();
    // The caller holds the object: the link may drop its reference.
    *pLink = pObject->m_pNextSibling;
    pObject->m_pNextSibling = nullptr;
    return true;
}

void TaskMan::KillChildren(TaskObject* pObject)
{
    CheckUnlocked();
    HoldWalk();
    KillSubtree(pObject);
}

// The lock was checked once by the operation: a subtree of thousands of objects is one report.
void TaskMan::KillSubtree(TaskObject* pObject)
{
    if (!pObject) return;
    TaskObject::NoteShapeChange();
    QelPtr<TaskObject> pChild = pObject->m_pFirstChild;
    while (pChild) {
        QelPtr<TaskObject> pNext = pChild->m_pNextSibling;
        KillSubtree(pChild);
        pChild->OnKill();
        pChild->m_pNextSibling = nullptr;
        pChild = pNext;
    }
    pObject->m_pFirstChild = nullptr;
}

void TaskMan::Kill(TaskObject* pObject, TaskObject* pParent)
{
    CheckUnlocked();
    if (!pObject) return;
    HoldWalk();
    QelPtr<TaskObject> pHold = pObject;
    KillSubtree(pObject);
    pObject->OnKill();
    if (pParent) Unlink(pParent, pObject);
}

void TaskMan::Kill(TaskObject* pObject)
{
    Kill(pObject, FindParent(pObject));
}

void TaskMan::Detach(TaskObject* pObject)
{
    CheckUnlocked();
    TaskObject* pParent = FindParent(pObject);
    if (!pParent) return;
    HoldWalk();
    QelPtr<TaskObject> pHold = pObject;
    Unlink(pParent, pObject);
}

void TaskMan::ClearRoot()
{
    CheckUnlocked();
    if (!m_pRoot) return;
    HoldWalk();
    KillSubtree(m_pRoot);
    TaskObject::NoteShapeChange();
    m_pRoot = nullptr;
}

TaskObject* TaskMan::FindParent(const TaskObject* pObject) const
{
    TaskObject* pFound = nullptr;
    auto findParent = [&](TaskObject* pCandidate) {
        if (pFound) return;
        for (TaskObject* pChild = pCandidate->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (pChild == pObject) pFound = pCandidate;
    };
    if (pObject) ForEachTaskObject(m_pRoot, findParent);
    return pFound;
}

void TaskMan::SetTime(uint32_t uTime)
{
    m_GameClock = uTime;
    m_GraphicalClock = uTime;
}

uint32_t TaskMan::GetStateSize() const
{
    uint32_t uSize = 4;
    auto add = [&](TaskObject* pObject) { uSize += pObject->GetDataSize(); };
    ForEachTaskObject(m_pRoot, add);
    return uSize;
}

uint32_t TaskMan::SaveState(uint8_t* pBuffer)
{
    QELASSERT(!m_InUpdate);
    auto preSave = [](TaskObject* pObject) { pObject->OnPreSave(); };
    ForEachTaskObject(m_pRoot, preSave);

    pBuffer[0] = static_cast<uint8_t>(m_GameClock);
    pBuffer[1] = static_cast<uint8_t>(m_GameClock >> 8);
    pBuffer[2] = static_cast<uint8_t>(m_GameClock >> 16);
    pBuffer[3] = static_cast<uint8_t>(m_GameClock >> 24);
    uint32_t uTotal = 0;
    auto save = [&](TaskObject* pObject) {
        const uint32_t uSize = pObject->SaveLiveData(pBuffer + 4 + uTotal);
        QELASSERT(uSize == pObject->GetDataSize());
        uTotal += uSize;
    };
    ForEachTaskObject(m_pRoot, save);
    return uTotal;
}

bool TaskMan::RestoreState(const uint8_t* pBuffer, uint32_t uLength)
{
    QELASSERT(!m_InUpdate);
    if (!pBuffer || uLength < GetStateSize()) return false;

    auto preRestore = [](TaskObject* pObject) { pObject->OnPreRestore(); };
    ForEachTaskObject(m_pRoot, preRestore);
    const uint32_t uClock = static_cast<uint32_t>(pBuffer[0]) | static_cast<uint32_t>(pBuffer[1]) << 8 |
                            static_cast<uint32_t>(pBuffer[2]) << 16 | static_cast<uint32_t>(pBuffer[3]) << 24;
    SetTime(uClock);
    uint32_t uTotal = 0;
    auto restore = [&](TaskObject* pObject) {
        const uint32_t uSize = pObject->RestoreLiveData(pBuffer + 4 + uTotal);
        QELASSERT(uSize == pObject->GetDataSize());
        uTotal += uSize;
    };
    ForEachTaskObject(m_pRoot, restore);
    auto postRestore = [](TaskObject* pObject) { pObject->OnPostRestore(); };
    ForEachTaskObject(m_pRoot, postRestore);
    return true;
}

uint32_t GameClock()
{
    const GameHooks& hooks = GetGameHooks();
    if (IsSimulating())
        if (const AIGrubMan* pDevice = AIGrubMan::GetInstance()) return pDevice->GetTestClock();
    if (GameHook::Ask(hooks.pfnIsNetClockRunning) && hooks.pfnGetNetClock) return hooks.pfnGetNetClock();
    const TaskMan* pTaskMan = TaskMan::GetInstance();
    return pTaskMan ? pTaskMan->GetGameClock() : 0;
}
