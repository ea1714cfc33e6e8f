#pragma once
// Test double of the game's task object: the disabled flag, the first-child / next-sibling tree
// and the live-state family in its table order, with the task object's own level (the flag).

#include "XBase/QelLiveLevel.h"

#include <cstdint>

namespace QelTest {

class TaskMan;

class TaskObject
{
public:
    explicit TaskObject(uint32_t uTaskId = 0, const TaskMan* pTaskMan = nullptr)
        : m_uTaskId(uTaskId), m_pTaskMan(pTaskMan)
    {
    }
    virtual ~TaskObject() = default;
    TaskObject(const TaskObject&) = delete;
    TaskObject& operator=(const TaskObject&) = delete;

    virtual uint32_t GetDataSize() const { return 1; }
    virtual void PreSave() {}
    virtual void PreRestore() {}
    virtual uint32_t SaveLiveData(uint8_t* pOut) const { return QelSaveLiveRun(pOut, &m_bDisabled, 1) ? 1 : 0; }
    virtual uint32_t RestoreLiveData(const uint8_t* pIn) { return QelRestoreLiveRun(&m_bDisabled, pIn, 1) ? 1 : 0; }
    virtual void PostRestore() {}
    virtual void RegisterLiveData() {}

    // Appends the child behind the last one.
    void AddChild(TaskObject* pChild)
    {
        TaskObject** ppLink = &m_pFirstChild;
        while (*ppLink) ppLink = &(*ppLink)->m_pNextSibling;
        *ppLink = pChild;
    }

    TaskObject* GetFirstChild() const { return m_pFirstChild; }
    TaskObject* GetNextSibling() const { return m_pNextSibling; }
    uint32_t GetTaskId() const { return m_uTaskId; }
    bool IsDisabled() const { return m_bDisabled != 0; }
    void SetDisabled(bool bDisabled) { m_bDisabled = bDisabled ? 1 : 0; }

protected:
    const uint32_t m_uTaskId;
    const TaskMan* const m_pTaskMan;

private:
    uint8_t m_bDisabled = 0;
    TaskObject* m_pFirstChild = nullptr;
    TaskObject* m_pNextSibling = nullptr;
};

}  // namespace QelTest
