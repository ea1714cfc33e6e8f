#pragma once
// Shared pieces of the game library's tests: a task object that records its calls, a fixture
// with a fresh game task manager and an empty hook table, and hook recorders.

#include "CallLog.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/TaskObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

// Logs "<name> L<clock>", "<name> G<clock>", "<name> kill" and the state hooks.
class Recorder : public TaskObject
{
public:
    explicit Recorder(std::string name = "") : m_name(std::move(name)) { ++Live(); }
    ~Recorder() override { --Live(); }

    uint32_t LogicalUpdate(uint32_t uClock) override
    {
        LogCall(m_name + " L" + std::to_string(uClock));
        if (onLogical) onLogical();
        return 1;
    }
    uint32_t GraphicalUpdate(uint32_t uClock) override
    {
        LogCall(m_name + " G" + std::to_string(uClock));
        if (onGraphical) onGraphical();
        return 1;
    }
    void OnKill() override { LogCall(m_name + " kill"); }
    void OnPreSave() override { LogCall(m_name + " presave"); }
    void OnPreRestore() override { LogCall(m_name + " prerestore"); }
    void OnPostRestore() override { LogCall(m_name + " postrestore"); }

    static int& Live()
    {
        static int s_live = 0;
        return s_live;
    }

    std::function<void()> onLogical;
    std::function<void()> onGraphical;

private:
    std::string m_name;
};

// A fresh task manager, an empty hook table and an empty call log; the tree is emptied and the
// hooks, the update mode and object creation restored afterwards.
class TaskTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CallLog().clear();
        GetGameHooks() = GameHooks();
        taskMan = new TaskMan();
    }

    void TearDown() override
    {
        taskMan->SetLocked(false);
        taskMan->ClearRoot();
        taskMan = nullptr;
        GetGameHooks() = GameHooks();
        TaskObject::SetCreationEnabled(true);
        Property::g_Mode = Property::kMode_Outside;
        EXPECT_EQ(Recorder::Live(), 0);
    }

    // A root and its children, each a recorder named by its text.
    QelPtr<Recorder> MakeRoot(const char* pszName = "root")
    {
        QelPtr<Recorder> pRoot = new Recorder(pszName);
        taskMan->SetRoot(pRoot);
        return pRoot;
    }
    QelPtr<Recorder> AddChild(TaskObject* pParent, const char* pszName)
    {
        QelPtr<Recorder> pChild = new Recorder(pszName);
        taskMan->AddChild(pParent, pChild);
        return pChild;
    }

    QelPtr<TaskMan> taskMan;
};

}  // namespace GrubsTest
