#include "app/TimerService.h"
#include "app/tests/TaskProbes.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace QelTest {
namespace {

TEST(BaseTaskTest, NewTasksHaveNoIdAndTheNextSerial)
{
    QelPtr<ProbeService> pFirst = new ProbeService();
    QelPtr<ProbeEntity> pSecond = new ProbeEntity();
    EXPECT_EQ(pFirst->GetTaskId(), kTaskIdInvalid);
    EXPECT_EQ(pSecond->GetSerial(), pFirst->GetSerial() + 1);
}

TEST(BaseTaskTest, TheManagersMessagesSetCheckAndClearTheId)
{
    QelAssertCapture capture;
    QelPtr<ProbeService> pTask = new ProbeService();
    TaskBirthMessage birth(0x80001005u);
    pTask->HandleMessage(&birth);
    EXPECT_EQ(pTask->GetTaskId(), 0x1005u);
    TaskCheckMessage good(0x1005u), bad(0x2005u);
    pTask->HandleMessage(&good);
    pTask->HandleMessage(&bad);
    EXPECT_TRUE(good.IsChecked());
    EXPECT_TRUE(bad.IsChecked());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Saw("m_TaskId == pCheckMsg->GetTaskID()"));
    TaskDeathMessage death;
    pTask->HandleMessage(&death);
    EXPECT_EQ(pTask->GetTaskId(), kTaskIdInvalid);
}

TEST(BaseTaskTest, ADeletedTaskThatStillHasAnIdIsReported)
{
    QelAssertCapture capture;
    {
        QelPtr<ProbeService> pTask = new ProbeService();
        TaskBirthMessage birth(7);
        pTask->HandleMessage(&birth);
    }
    EXPECT_TRUE(capture.Saw("m_TaskId == (uint32_t)kTaskIdInvalid"));
}

HRESULT Record(uintptr_t uTarget, Message*)
{
    TaskLog().push_back("cb" + std::to_string(uTarget));
    return uTarget == 13 ? E_FAIL : S_OK;
}

TEST(BaseTaskTest, ListenersAreCalledNewestFirstAndStopAtAFailure)
{
    TaskLog().clear();
    QelPtr<ProbeService> pOwner = new ProbeService("owner");
    QelPtr<ProbeService> pTarget = new ProbeService("target");
    Message msg(300);
    EXPECT_EQ(pOwner->NotifyListeners(&msg), S_OK);
    TaskListener a, b, c, d;
    pOwner->AddListener(&a, 10, &Record, 1);
    pOwner->AddListener(&b, reinterpret_cast<uintptr_t>(static_cast<BaseTask*>(pTarget)), nullptr, 99);
    pOwner->AddListener(&c, 12, &Record, 0);
    EXPECT_EQ(pOwner->NotifyListeners(&msg), S_OK);
    EXPECT_EQ(TaskLog(), (std::vector<std::string>{"cb12", "target M300", "cb11"}));
    TaskLog().clear();
    pOwner->AddListener(&d, 12, &Record, 1);  // its callback fails
    EXPECT_EQ(pOwner->NotifyListeners(&msg), E_FAIL);
    EXPECT_EQ(TaskLog(), (std::vector<std::string>{"cb13"}));
}

TEST(BaseTaskTest, ListenerNodesAndOwnersMayGoInEitherOrder)
{
    TaskLog().clear();
    TaskListener a, b;
    {
        QelPtr<ProbeService> pOwner = new ProbeService("owner");
        pOwner->AddListener(&a, 1, &Record, 0);
        {
            TaskListener gone;
            pOwner->AddListener(&gone, 5, &Record, 0);
            pOwner->AddListener(&b, 2, &Record, 0);
        }
        Message msg(300);
        pOwner->NotifyListeners(&msg);
        EXPECT_EQ(TaskLog(), (std::vector<std::string>{"cb2", "cb1"}));
    }
    EXPECT_FALSE(a.IsConnected());
    EXPECT_FALSE(b.IsConnected());
    EXPECT_EQ(a.m_pNext, nullptr);
}

TEST_F(TaskManagerTest, TimerServiceKeepsTheTaskTimeEveryTenMilliseconds)
{
    manager->SetSplitUpdate(true);
    QelPtr<TimerService> pTimer = new TimerService();
    manager->CreateTask(pTimer);
    Frame(25);
    EXPECT_EQ(TimerService::GetTime(), 20u);
    EXPECT_EQ(pTimer->GetUpdateFlags(), 3u);
    EXPECT_EQ(pTimer->GraphicalUpdate(25), BaseTask::kUpdateNever);
}

}  // namespace
}  // namespace QelTest
