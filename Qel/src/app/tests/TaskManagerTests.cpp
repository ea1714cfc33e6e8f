/*
 * Exercises the task manager with probe tasks that write their updates and messages to a shared
 * log, so one comparison checks both who ran and in what order. A log entry holds the probe's
 * name, then U, L or G for a plain, logical or graphical update with its time, or M with a message
 * kind. Tests add tasks below the root, advance the clock with Frame and compare the log. In split
 * mode logical and graphical updates are separate; in plain mode a task has a single update.
 */
#include "app/tests/TaskProbes.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace QelTest {
namespace {

using Log = std::vector<std::string>;

// What an update returns is the number of milliseconds until it is due again, apart from the
// special kUpdate values; this wrapper makes such a return readable.
uint32_t Every(uint32_t uMs)
{
    return uMs;
}

TEST_F(TaskManagerTest, CategoriesTakeTheirSlotRangesAndRefuseWhenFull)
{
    struct Case
    {
        std::function<BaseTask*()> make;
        uint32_t uFirstSlot;
        uint32_t uLastSlot;
    } cases[] = {
        {[] { return new ProbeService(); }, 1, 31},
        {[] { return new ProbeLogic(); }, 33, 95},
        {[] { return new ProbeEntity(); }, 97, 126},
    };
    uint32_t uTotal = 0;
    for (const Case& c : cases) {
        // Lives for one category only, so each category has to report its own refusal.
        QelAssertCapture capture;
        std::vector<uint32_t> ids;
        for (;;) {
            // An accepted task is kept alive by the manager; the refused one dies with this
            // pointer when the loop ends.
            QelPtr<BaseTask> pTask = c.make();
            const uint32_t uId = manager->CreateTask(pTask);
            if (uId == kTaskIdInvalid) {
                EXPECT_EQ(pTask->GetTaskId(), kTaskIdInvalid);
                break;
            }
            ids.push_back(uId);
        }
        ASSERT_FALSE(ids.empty());
        // Slots used for the first time have generation 0, so the id equals the slot number.
        EXPECT_EQ(ids.front(), c.uFirstSlot);
        EXPECT_EQ(ids.back(), c.uLastSlot);
        EXPECT_EQ(ids.size(), c.uLastSlot - c.uFirstSlot + 1);
        EXPECT_TRUE(capture.Saw("m_uFirstFreeTaskControlBlock[eTaskCategory] != rTcb.m_NextSiblingTaskSlotId"));
        uTotal += static_cast<uint32_t>(ids.size());
        for (uint32_t uId : ids) EXPECT_EQ(manager->GetTask(uId)->GetTaskId(), uId);
    }
    uint32_t uChildren = 0;
    EXPECT_EQ(manager->CountChildren(kRootTaskId, &uChildren), S_OK);
    // 31 services, 63 logic entities and 30 entities make 124 children of the root.
    EXPECT_EQ(uChildren, uTotal);
}

TEST_F(TaskManagerTest, ASlotReusedGivesANewGenerationAndTheOldIdFindsNothing)
{
    auto* pFirst = Add(new ProbeService());
    // Read before the destruction, which resets the task's own id to the invalid value.
    const uint32_t uOld = pFirst->GetTaskId();
    EXPECT_EQ(manager->GetParent(uOld), kRootTaskId);
    manager->DestroyTask(uOld);
    // The pointer can still be read here because a destroyed task is not released before the end
    // of a frame.
    EXPECT_EQ(pFirst->GetTaskId(), kTaskIdInvalid);
    auto* pSecond = Add(new ProbeService());
    // The slot occupies the low 12 bits and the generation lies above: slot 1 has id 1 at first
    // and 0x1001 when it is used again. That is how an old id is told from the new occupant's.
    EXPECT_EQ(pSecond->GetTaskId(), uOld + 0x1000);
    EXPECT_EQ(manager->GetTask(uOld), nullptr);
    EXPECT_EQ(manager->GetParent(uOld), 0u);
    uint32_t uCount = 0;
    EXPECT_EQ(manager->CountChildren(uOld, &uCount), E_FAIL);
}

TEST_F(TaskManagerTest, TreeQueriesWalkTheRootsChildrenNewestFirst)
{
    auto* pA = Add(new ProbeService());
    auto* pB = Add(new ProbeLogic());
    // New children are linked in at the front, so B comes before A, and a sibling id of 0 ends the
    // list.
    EXPECT_EQ(manager->GetFirstChild(kRootTaskId), pB->GetTaskId());
    EXPECT_EQ(manager->GetNextSibling(pB->GetTaskId()), pA->GetTaskId());
    EXPECT_EQ(manager->GetNextSibling(pA->GetTaskId()), 0u);
    manager->DestroyTask(pB->GetTaskId());
    EXPECT_EQ(manager->GetFirstChild(kRootTaskId), pA->GetTaskId());
}

TEST_F(TaskManagerTest, ShortIntervalsRunSeveralTimesInOnePassEachAtItsOwnDueTime)
{
    manager->SetSplitUpdate(true);
    manager->SetTime(100);
    auto* pTask = Add(new ProbeLogic("t"));
    pTask->onLogical = [](uint32_t) { return Every(10); };
    // Runs at 100, 110, 120 and 130 within one frame; the next run at 140 lies beyond 135 and
    // waits.
    Frame(135);
    EXPECT_EQ(TaskLog(), (Log{"t L100", "t L110", "t L120", "t L130"}));
    // Logical time is the due time of the last run and not the clock value given to the frame.
    EXPECT_EQ(manager->GetLogicalTime(), 130u);
}

TEST_F(TaskManagerTest, EqualDueTimesGoToTheLowerCategoryThenByClassNameThenCreation)
{
    auto* pLogic = Add(new ProbeLogic("logic"));
    auto* pLate = Add(new ProbeService("late"));
    auto* pFirstA = Add(new AProbeService("a1"));
    auto* pSecondA = Add(new AProbeService("a2"));
    // The probes have different types, and a braced list needs a single one, hence the casts to
    // the common base.
    for (auto* p : {static_cast<Probe<Service>*>(pLate), static_cast<Probe<Service>*>(pFirstA),
                    static_cast<Probe<Service>*>(pSecondA)})
        p->onUpdate = [](uint32_t) { return BaseTask::kUpdateNever; };
    pLogic->onUpdate = [](uint32_t) { return BaseTask::kUpdateNever; };
    Frame(0);
    // The logic entity was created first but has the higher category. AProbeService sorts before
    // ProbeService although "late" is older, and a1 and a2 share a class, so creation decides.
    EXPECT_EQ(TaskLog(), (Log{"a1 U0", "a2 U0", "late U0", "logic U0"}));
}

TEST_F(TaskManagerTest, SplitModeReportsWrongUpdateResultsAndDropsTheTask)
{
    QelAssertCapture capture;
    manager->SetSplitUpdate(true);
    auto* pLogic = new ProbeLogic("l");
    // Asking for the next frame is only for graphical updates; a logical update has to name an
    // interval or never.
    pLogic->onLogical = [](uint32_t) { return BaseTask::kUpdateNextFrame; };
    auto* pGraphic = new ProbeService("g");
    pGraphic->flags = BaseTask::kUpdateFlagGraphical;
    // The reverse mistake: a graphical update may not return an interval.
    pGraphic->onGraphical = [](uint32_t) { return 5u; };
    auto* pIdle = new ProbeService("idle");
    pIdle->flags = 0;
    for (BaseTask* p : {static_cast<BaseTask*>(pLogic), static_cast<BaseTask*>(pGraphic), static_cast<BaseTask*>(pIdle)})
        Add(p);
    Frame(10);
    // The second frame shows that both offenders were dropped, as neither adds another entry.
    Frame(20);
    EXPECT_EQ(TaskLog(), (Log{"l L0", "g G10"}));
    EXPECT_NE(pIdle->GetTaskId(), kTaskIdInvalid);  // born, never updated
    EXPECT_TRUE(capture.Saw("false && \"Logical update cannot return BaseTask::kUpdateNextFrame\""));
    EXPECT_TRUE(capture.Saw("(uReturnValue == BaseTask::kUpdateNever) && \"Graphical Updates should not return "
                            "anything BUT BaseTask::kUpdateNextFrame\""));
}

TEST_F(TaskManagerTest, PlainModeServicesJoinThePerFrameListAfterTheirFirstUpdate)
{
    auto* pService = Add(new ProbeService("s"));
    pService->onUpdate = [](uint32_t) { return BaseTask::kUpdateNextFrame; };
    // The first update comes from the timed queue at 0. Its result moves the service to the
    // per-frame list, which runs in the same frame at 33, since 10 rounds up to 33; clock 40 then
    // gives 66.
    Frame(10);
    Frame(40);
    // The graphical time is the clock rounded up to 33 ms.
    EXPECT_EQ(TaskLog(), (Log{"s U0", "s U33", "s U66"}));
}

TEST_F(TaskManagerTest, APlainLogicEntityAskingForTheNextFrameIsReportedAtTheFrameEnd)
{
    QelAssertCapture capture;
    auto* pLogic = Add(new ProbeLogic("l"));
    pLogic->onUpdate = [](uint32_t) { return BaseTask::kUpdateNextFrame; };
    Frame(0);
    // A logic entity does not move on to the per-frame list as a service does. Its request leaves
    // an entry in the update-once list, which has to be empty when the frame ends.
    EXPECT_TRUE(capture.Saw("m_pUpdateOnceList->IsEmpty()"));
}

TEST_F(TaskManagerTest, PerFrameRemovalMovesTheLastEntryIntoThePlace)
{
    manager->SetSplitUpdate(true);
    std::vector<Probe<Entity>*> tasks;
    for (const char* name : {"a", "b", "c"}) {
        auto* p = new ProbeEntity(name);
        p->flags = BaseTask::kUpdateFlagGraphical;
        p->onGraphical = [](uint32_t) { return BaseTask::kUpdateNextFrame; };
        tasks.push_back(Add(p));
    }
    tasks[0]->onGraphical = [](uint32_t) { return BaseTask::kUpdateNever; };
    Frame(1);
    Frame(2);
    // The list starts as a, b, c. When a leaves, c moves into its place and runs next, before b,
    // and that order stays for the second frame.
    EXPECT_EQ(TaskLog(), (Log{"a G1", "c G1", "b G1", "c G2", "b G2"}));
}

TEST_F(TaskManagerTest, PostedMessagesArriveAtTheStartOfTheNextFrameInPostingOrder)
{
    auto* pA = Add(new ProbeService("a"));
    auto* pB = Add(new ProbeService("b"));
    pA->onUpdate = [](uint32_t) { return 10u; };
    Frame(0);
    // Drops the entries of the first updates, so that only the effects of posting remain.
    TaskLog().clear();
    EXPECT_EQ(manager->PostMessage(new Message(300), pB->GetTaskId(), false), S_OK);
    EXPECT_EQ(manager->PostMessage(new Message(301), pA->GetTaskId(), false), S_OK);
    EXPECT_EQ(manager->PostMessageToClass(new Message(302), &ProbeService::c_class, false), S_OK);
    EXPECT_TRUE(TaskLog().empty());
    Frame(10);
    // Messages come before the frame's updates. The class message reaches b before a, because the
    // newest child comes first.
    EXPECT_EQ(TaskLog(), (Log{"b M300", "a M301", "b M302", "a M302", "a U10"}));
}

TEST_F(TaskManagerTest, ImmediateDeliveryNamesTheReceiversKindAndReachesSubclassesThroughTheRegistry)
{
    auto* pService = Add(new ProbeService("s"));
    auto* pOther = Add(new AProbeService("a"));
    Message msg(300);
    // The right slot with a later generation names no existing task.
    EXPECT_EQ(manager->SendMessage(&msg, pService->GetTaskId() + 0x1000, false), E_FAIL);
    EXPECT_EQ(manager->SendMessage(nullptr, pService->GetTaskId(), false), E_FAIL);
    pService->result = 7;
    // The receiver's own result is passed back to the sender.
    EXPECT_EQ(manager->SendMessage(&msg, pService->GetTaskId(), false), 7);
    EXPECT_EQ(manager->GetUpdateType(), static_cast<uint32_t>(kUpdateTypeMessageService));
    TaskLog().clear();
    // Finding no receiver counts as success; subclasses are looked up in the class registry, which
    // does not know the probe classes yet.
    EXPECT_EQ(manager->SendMessageToClass(&msg, &Service::c_class, true), S_OK);
    EXPECT_TRUE(TaskLog().empty());  // neither probe class is registered
    QelClassManager::RegisterClass(&ProbeService::c_class);
    QelClassManager::RegisterClass(&AProbeService::c_class);
    EXPECT_EQ(manager->SendMessageToClass(&msg, &Service::c_class, true), S_OK);
    EXPECT_EQ(TaskLog(), (Log{"a M300", "s M300"}));
    TaskLog().clear();
    pOther->result = E_FAIL;
    EXPECT_EQ(manager->SendMessageToClass(&msg, &Service::c_class, true), E_FAIL);
    // The first failing receiver ends the delivery, so s gets nothing.
    EXPECT_EQ(TaskLog(), (Log{"a M300"}));
    // The registry outlives this test, so both classes are taken out again.
    QelClassManager::UnregisterClass(&ProbeService::c_class);
    QelClassManager::UnregisterClass(&AProbeService::c_class);
}

TEST_F(TaskManagerTest, PostingRefusesForeignMessagesUnknownTasksAndAFullQueue)
{
    QelAssertCapture capture;
    auto* pA = Add(new ProbeService("a"));
    Message onStack(300);
    // Posted messages are read in a later frame, so one on the stack is refused; immediate
    // delivery accepts it.
    EXPECT_EQ(manager->PostMessage(&onStack, pA->GetTaskId(), false), E_FAIL);
    EXPECT_TRUE(capture.Saw("MessagePool::GetInstance()->Contains(pMsg)"));
    EXPECT_EQ(manager->PostMessage(new Message(300), pA->GetTaskId() + 0x1000, false), E_FAIL);
    // One message is posted again and again, so the queue fills up without using up the message
    // pool.
    Message* pMsg = new Message(300);
    for (uint32_t i = 0; i < PostedMessageQueue::kCapacity; ++i)
        ASSERT_EQ(manager->PostMessage(pMsg, pA->GetTaskId(), false), S_OK);
    EXPECT_EQ(manager->PostMessage(pMsg, pA->GetTaskId(), false), E_FAIL);
    EXPECT_TRUE(capture.Saw("m_pNext != m_pEnd"));
    Frame(0);
    // The refused post leaves no trace: exactly as many deliveries as the queue holds.
    EXPECT_EQ(std::count(TaskLog().begin(), TaskLog().end(), "a M300"), PostedMessageQueue::kCapacity);
}

TEST_F(TaskManagerTest, APauseLetsThePassFinishAndTheResumeMakesEveryTaskDueAtThePauseTime)
{
    manager->SetSplitUpdate(true);
    auto* pA = Add(new ProbeLogic("a"));
    auto* pB = Add(new ProbeLogic("b"));
    pA->onLogical = [this](uint32_t uTime) {
        // The request comes in the middle of the pass, yet b still runs at 30 afterwards; the
        // pause takes effect once the pass is over.
        if (uTime == 20) manager->RequestPause();
        return Every(20);
    };
    pB->onLogical = [](uint32_t) { return Every(30); };
    Frame(30);
    EXPECT_EQ(TaskLog(), (Log{"a L0", "b L0", "a L20", "b L30"}));
    EXPECT_TRUE(manager->IsPaused());
    TaskLog().clear();
    Frame(500);
    manager->RequestResume();
    Frame(600);  // the resume applies after this frame's pass, which the pause skips
    EXPECT_TRUE(TaskLog().empty());
    Frame(700);
    // Catching up from 20 to 700 produces many more entries, so only the first two are compared.
    ASSERT_GE(TaskLog().size(), 2u);
    EXPECT_EQ(TaskLog()[0], "a L20");
    // Without the pause b would be due at 60. The resume sets it to 20, which is even before its
    // last run at 30.
    EXPECT_EQ(TaskLog()[1], "b L20");
}

TEST_F(TaskManagerTest, DestroyedTasksLiveToTheEndOfTheFrame)
{
    // The count of live probes is shared by all tests, so the expectations are relative to this
    // value.
    const int nLiveBefore = Probe<Service>::Live();
    auto* pVictim = Add(new ProbeService("victim"));
    auto* pKiller = Add(new ProbeService("killer"));
    const uint32_t uVictim = pVictim->GetTaskId();
    int nLiveDuringFrame = 0;
    pKiller->onUpdate = [&](uint32_t) {
        manager->DestroyTask(uVictim);
        nLiveDuringFrame = Probe<Service>::Live();
        return BaseTask::kUpdateNever;
    };
    Frame(0);
    // The victim has been destroyed but still exists while the frame runs; only the killer remains
    // after it.
    EXPECT_EQ(nLiveDuringFrame, nLiveBefore + 2);
    EXPECT_EQ(Probe<Service>::Live(), nLiveBefore + 1);
}

TEST_F(TaskManagerTest, AnUnknownTaskKindIsReportedAndTreatedAsAnEntity)
{
    QelAssertCapture capture;
    const uint32_t uId = manager->CreateTask(new StrayTask());
    EXPECT_TRUE(capture.Saw("false && \"Unknown task type\""));
    // In a new manager the id is the slot number, so this checks that the task landed in the
    // entity range.
    EXPECT_GE(uId, 97u);
    EXPECT_LE(uId, 127u);
}

TEST_F(TaskManagerTest, RandomAccessorsAreForPassesAndFollowTheirFormulas)
{
    {
        // Outside a pass the update type matches neither mask, so both accessors must report the
        // call.
        QelAssertCapture capture;
        manager->LogicalRandom();
        manager->GraphicalRandomFloat();
        EXPECT_TRUE(capture.Saw("TaskManager::GetUpdateType() & g_uLogicalMask"));
        EXPECT_TRUE(capture.Saw("TaskManager::GetUpdateType() & g_uGraphicalMask"));
    }
    struct Case
    {
        uint32_t raw;
        float unit;
        uint32_t below10;
    } cases[] = {
        {0, 0.0f, 0},
        {0xFFFFFFFF, static_cast<float>(0xFFFFFE / 16777215.0), 9},
        {0x00800001, static_cast<float>(0x800000 / 16777215.0), 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskManager::ToUnitFloat(c.raw), c.unit);
        EXPECT_LT(TaskManager::ToUnitFloat(c.raw), 1.0f);
        EXPECT_EQ(TaskManager::ScaleBelow(TaskManager::ToUnitFloat(c.raw), 10), c.below10);
    }
    manager->SeedLogicalRandom(1234);
    RandomGenerator expected;
    expected.Seed(1234);
    // Pretends that a logical pass is running, so that the accessor may be called; it is set back
    // at the end.
    manager->SetUpdateType(kUpdateTypeLogical);
    EXPECT_EQ(manager->LogicalRandom(), expected.Next());
    const RandomGenerator saved = manager->GetLogicalRandomState();
    const uint32_t uNext = manager->LogicalRandom();
    // Restoring the saved state makes the generator repeat the draw that followed the save.
    manager->SetLogicalRandomState(saved);
    EXPECT_EQ(manager->LogicalRandom(), uNext);
    manager->SetUpdateType(kUpdateTypeNone);
}

TEST_F(TaskManagerTest, DumpListsTheTimedQueuesOfServicesAndLogicEntities)
{
    // Set before the tasks are added, so their first due time is the 7 seen in the dump.
    manager->SetTime(7);
    Add(new ProbeService());
    Add(new ProbeLogic());
    Add(new ProbeEntity());
    XString out;
    manager->Dump(out);
    // The entity is missing on purpose: only categories 0 and 1 are listed, each task with its due
    // time and class name.
    EXPECT_STREQ(out.CStr(), "Category = 0\n\t7\tProbeService\nCategory = 1\n\t7\tProbeLogic\n");
}

}  // namespace
}  // namespace QelTest
