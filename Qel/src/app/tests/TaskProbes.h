#pragma once
// Tasks for the task manager tests: each records what it is asked to do in a shared log and
// answers its updates from a script.

#include "app/Entity.h"
#include "app/LogicEntity.h"
#include "app/Message.h"
#include "app/Service.h"
#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QelTest {

inline std::vector<std::string>& TaskLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}

template <class Base>
class Probe : public Base
{
public:
    explicit Probe(std::string name = "") : m_name(std::move(name)) { ++Live(); }
    ~Probe() override { --Live(); }

    uint32_t Update(uint32_t uTime) override { return Run("U", uTime, onUpdate); }
    uint32_t LogicalUpdate(uint32_t uTime) override { return Run("L", uTime, onLogical); }
    uint32_t GraphicalUpdate(uint32_t uTime) override { return Run("G", uTime, onGraphical); }
    uint32_t GetUpdateFlags() override { return flags; }
    HRESULT HandleMessage(Message* pMsg) override
    {
        if (pMsg->GetKind() != kMsgTaskBirth && pMsg->GetKind() != kMsgTaskDeath)
            TaskLog().push_back(m_name + " M" + std::to_string(pMsg->GetKind()));
        Base::HandleMessage(pMsg);
        return result;
    }

    static int& Live()
    {
        static int s_live = 0;
        return s_live;
    }

    std::function<uint32_t(uint32_t)> onUpdate, onLogical, onGraphical;
    uint32_t flags = BaseTask::kUpdateFlagLogical;
    HRESULT result = S_OK;

private:
    uint32_t Run(const char* pszPass, uint32_t uTime, const std::function<uint32_t(uint32_t)>& fn)
    {
        TaskLog().push_back(m_name + " " + pszPass + std::to_string(uTime));
        return fn ? fn(uTime) : BaseTask::kUpdateNever;
    }

    std::string m_name;
};

class ProbeService : public Probe<Service>
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)
    using Probe::Probe;
};

class ProbeLogic : public Probe<LogicEntity>
{
    QEL_DECLARE_TASK_CLASS(XLogicEntityClass)
    using Probe::Probe;
};

class ProbeEntity : public Probe<Entity>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
    using Probe::Probe;
};

// A second service class, named to sort before ProbeService.
class AProbeService : public Probe<Service>
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)
    using Probe::Probe;
};

// A task of no task kind.
class StrayTask : public Probe<BaseTask>
{
    QEL_DECLARE_CLASS()
    using Probe::Probe;
};

// A task manager made and initialised for one test, with an empty log.
class TaskManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TaskLog().clear();
        manager = new TaskManager();
        manager->Initialise();
    }
    void TearDown() override
    {
        manager->Shutdown();
        manager = nullptr;
    }

    template <class T>
    T* Add(T* pTask)
    {
        manager->CreateTask(pTask);
        return pTask;
    }
    void Frame(uint32_t uClock) { manager->Update(&uClock); }

    QelPtr<TaskManager> manager;
};

}  // namespace QelTest
