#pragma once
// Test double of the game's task manager: snapshots of the whole task tree, the game clock ahead
// of the objects' blocks, and the lookup that turns task handles back into objects.

#include "XBase/tests/doubles/TaskObject.h"

#include <cstdint>
#include <functional>

namespace QelTest {

class TaskMan
{
public:
    void SetRoot(TaskObject* pRoot) { m_pRoot = pRoot; }
    void SetGameClock(uint32_t uClock) { m_uGameClock = uClock; }
    uint32_t GetGameClock() const { return m_uGameClock; }
    uint32_t GetLastClock() const { return m_uLastClock; }

    // The object of the tree with this id; null for 0 and for an id that no object has.
    TaskObject* FindTask(uint32_t uTaskId) const;

    // 4 for the clock plus every block of the tree.
    uint32_t GetStateSize() const;
    // Writes the clock, then the blocks in pre-order; returns the bytes of the blocks.
    uint32_t SaveState(uint8_t* pBuffer);
    void RestoreState(const uint8_t* pBuffer);

    // Runs the function as the update pass, when no snapshot may be taken.
    void RunUpdate(const std::function<void()>& update);

private:
    static uint32_t SizeTree(const TaskObject* pObj);
    static uint32_t SaveTree(TaskObject* pObj, uint8_t* pOut);
    static uint32_t RestoreTree(TaskObject* pObj, const uint8_t* pIn);
    // Calls a hook on the object and on every descendant, in pre-order.
    static void CallOnTree(TaskObject* pObj, void (TaskObject::*pfnHook)());

    TaskObject* m_pRoot = nullptr;
    uint32_t m_uGameClock = 0;
    uint32_t m_uLastClock = 0;
    bool m_InUpdate = false;
};

}  // namespace QelTest
