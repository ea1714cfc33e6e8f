#pragma once
// The game's task manager: the one engine service that owns the tree of game objects
// (TaskObject.h). The engine schedules only this service: its logical update every 33 ms of
// engine time (several in one slow frame) and its graphical update every frame.
//
// The logical pass pumps the game-wide systems (GameHooks.h) and runs the replay pop-up's step
// (Grubs/Flow/ReplayPopUp.h); unless the pop-up holds the clock it then advances the clocks by
// exactly 33 ms (while the match is paused, in-game time (Grubs/Flow/InGameTime.h), the stopped
// clock moves in place of the game clock), resumes the
// script fibres whose wait has run out, and walks the tree calling every enabled object's
// LogicalUpdate with the game clock. The graphical pass walks it calling GraphicalUpdate with the
// graphical clock, of the objects whose class has one; while the tree keeps its shape
// (TaskObject::GetShapeGeneration) it calls them from the list its last whole walk made, as the
// walk would. Both walks are depth-first, pre-order, and read an object's next sibling only
// after its subtree, so an object may kill itself or its siblings during its update (a killed
// object's later siblings are skipped in that pass). The objects the walk is in stay alive until
// it leaves them: an operation that may drop a link first takes a reference on each of them
// (HoldWalk), so a pass in which the tree does not change counts no references.
//
// The same tree is measured, saved and restored for snapshots, replays and the network's repair:
// the block is the game clock (4 bytes, little-endian), then each object's live state in
// pre-order, disabled objects included. It carries no tags, so a block restores only onto a tree
// of the same shape; the match flow locks the tree (SetLocked, TaskObject::SetCreationEnabled)
// while that shape must hold.

#include "Grubs/Game/TaskObject.h"

#include "app/Service.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_TaskMan = QelMakeGuid("{29BCC281-3EEC-4120-85FC-F9CBB12FCBF5}");

class TaskMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    static constexpr uint32_t kLogicalStepMs = 33;

    TaskMan();
    ~TaskMan() override;

    static TaskMan* GetInstance() { return c_pTheInstance; }

    // Engine service: both passes.
    uint32_t GetUpdateFlags() override { return kUpdateFlagLogical | kUpdateFlagGraphical; }
    // The logical pass; answers 33, so the engine calls it again 33 ms after it was due.
    uint32_t LogicalUpdate(uint32_t uDueTime) override;
    // The graphical pass; answers kUpdateNextFrame.
    uint32_t GraphicalUpdate(uint32_t uTime) override;
    // Birth resets the clocks, the update count and the root once the base has taken the id.
    HRESULT HandleMessage(Message* pMsg) override;

    // Tree operations. Each that changes the tree reports "!m_bLocked" once while the tree is
    // locked, however many objects it reaches, and is carried out all the same.
    // Starts the object, then makes it the root (the old root is released, not killed).
    void SetRoot(TaskObject* pObject);
    TaskObject* GetRoot() const { return m_pRoot; }
    // Appends the child at the end of the parent's child list. An object is added once.
    void AddChild(TaskObject* pParent, TaskObject* pChild);
    // Moves a child of the parent to the end of its list; anything else changes nothing.
    void MoveChildToEnd(TaskObject* pParent, TaskObject* pChild);
    // Removes the object's whole subtree, grandchildren first, each with its OnKill; the object
    // stays.
    void KillChildren(TaskObject* pObject);
    // KillChildren, OnKill, then unlinks the object from the parent's list (an object that is not
    // in the list stays linked as it was).
    void Kill(TaskObject* pObject, TaskObject* pParent);
    // As above, with the parent found by a pre-order search from the root.
    void Kill(TaskObject* pObject);
    void RemoveChild(TaskObject* pParent, TaskObject* pChild) { Kill(pChild, pParent); }
    // Unlinks the object, with its subtree, from its parent's list; no OnKill.
    void Detach(TaskObject* pObject);
    // Kills the root's subtree and drops the root (the root gets no OnKill).
    void ClearRoot();
    // The object's parent in the tree, or null (the root, or an object not in the tree).
    TaskObject* FindParent(const TaskObject* pObject) const;

    void SetLocked(bool bLocked) { m_bLocked = bLocked; }
    bool IsLocked() const { return m_bLocked; }
    // Sets the game clock and the graphical clock.
    void SetTime(uint32_t uTime);

    // 4 + the live-state size of every object of the tree, disabled ones included.
    uint32_t GetStateSize() const;
    // Writes the tree's block into pBuffer (GetStateSize bytes); answers the bytes written after
    // the 4-byte clock.
    uint32_t SaveState(uint8_t* pBuffer);
    // Reads a block back. A null buffer or one shorter than GetStateSize answers false and
    // changes nothing (blocks come from replays and peers).
    bool RestoreState(const uint8_t* pBuffer, uint32_t uLength);

    uint32_t GetGameClock() const { return m_GameClock; }
    uint32_t GetRunClock() const { return m_RunClock; }
    uint32_t GetStoppedClock() const { return m_StoppedClock; }
    uint32_t GetGraphicalClock() const { return m_GraphicalClock; }
    uint32_t GetUpdateCount() const { return m_UpdateCount; }
    bool IsInUpdate() const { return m_InUpdate; }

private:
    void UpdateTree(TaskObject* pObject);
    void GraphicalTree(TaskObject* pObject);
    // The graphical pass over the whole tree, listing the objects it calls.
    void RecordGraphicalList();
    // The graphical pass over the listed objects, while the tree keeps the shape it had.
    void WalkGraphicalList();
    void ResumeGraphicalWalk(TaskObject* pObject);
    // Visits each child of the object in turn with the pass's member function.
    void WalkChildren(const TaskObject* pObject, void (TaskMan::*pfnVisit)(TaskObject*));
    // The rest of an open level: its child, its later siblings, then the level closes.
    void WalkLevel(size_t uLevel, void (TaskMan::*pfnVisit)(TaskObject*));
    // Moves the level on to its child's next sibling.
    void StepLevel(size_t uLevel);
    // Takes a reference on every object the walks are in that holds none yet; called by each
    // operation that may drop a link, before it does.
    void HoldWalk();
    // KillChildren without the lock's check.
    void KillSubtree(TaskObject* pObject);
    void ResetFields();
    void CheckUnlocked() const;
    // Takes the object out of the parent's child list; false when it is not in it.
    static bool Unlink(TaskObject* pParent, TaskObject* pObject);

    static inline TaskMan* c_pTheInstance = nullptr;

    QelPtr<TaskObject> m_pRoot;
    // The child each level of the walks is in, outermost first, and the references HoldWalk took
    // on the outermost of them (a level once held stays held until the walk leaves it).
    std::vector<TaskObject*> m_WalkPath;
    std::vector<QelPtr<TaskObject>> m_WalkHeld;
    // The objects the graphical pass calls, in its order, each with the levels it is called in
    // (m_GraphicalPaths[uPathStart, uPathStart + uDepth)); kept while the tree has the shape
    // m_GraphicalListShape.
    struct GraphicalEntry
    {
        TaskObject* pObject;
        uint32_t uPathStart;
        uint32_t uDepth;
    };
    std::vector<GraphicalEntry> m_GraphicalList;
    std::vector<TaskObject*> m_GraphicalPaths;
    uint32_t m_GraphicalListShape = 0;
    bool m_bGraphicalListKept = false;
    bool m_bRecordingGraphical = false;
    uint32_t m_RunClock = 0;
    uint32_t m_GameClock = 0;
    uint32_t m_StoppedClock = 0;
    uint32_t m_LastGraphicalTime = 0;
    uint32_t m_GraphicalClock = 0;
    uint32_t m_UpdateCount = 0;
    bool m_InUpdate = false;
    bool m_bLocked = false;
};

// The clock game code times with: the AI input device's test clock while the AI simulates (and
// the hook table has it), else the network game's shared clock while it runs, else the task
// manager's game clock (0 without a task manager).
uint32_t GameClock();
