/*
 * Exercises the registry that turns message names into numeric kinds and broadcasts messages to
 * the tasks that hold an interest in a kind. The fixture runs the service as a task of the
 * manager, while the tests talk to it through static calls. Names are registered first, then
 * interests, then messages are broadcast and the shared task log shows who received them and in
 * what order. An interest lasts as long as its holder keeps the pointer, even beyond the service
 * itself.
 */
#include "app/MessageRegistrationService.h"
#include "app/tests/TaskProbes.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace QelTest {
namespace {

using Log = std::vector<std::string>;

// Distinct short names whose last characters cover every hash slot.
std::string NameOf(int i)
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name = "M";
    // Writes i + 1 in base 52 with the lowest digit first, so different indexes give different
    // names: 0 gives "Mb" and 51 gives "Mab". Counting from 1 makes the loop add at least one
    // letter.
    for (int n = i + 1; n > 0; n /= 52) name += kAlphabet[n % 52];
    return name;
}

class MessageRegistrationTest : public TaskManagerTest
{
protected:
    void SetUp() override
    {
        TaskManagerTest::SetUp();
        service = new MessageRegistrationService();
        manager->CreateTask(service);
    }
    void TearDown() override
    {
        // Lets go of the service before the base class tears down the manager it runs in.
        service = nullptr;
        TaskManagerTest::TearDown();
    }

    // Names that stay valid for the whole test, as the registry requires.
    const char* Keep(std::string name)
    {
        // Each string has its own heap object, because a growing vector would otherwise move the
        // strings, and short ones keep their characters inside the object, which would leave
        // earlier c_str() pointers dangling.
        names.push_back(std::make_unique<std::string>(std::move(name)));
        return names.back()->c_str();
    }
    // Two distinct names whose hashes share a slot, the first hashing to uSlot when given.
    std::pair<const char*, const char*> Colliding(int iSlot = -1)
    {
        // Remembers the first name seen for each slot; the second name to land on a remembered
        // slot completes the pair. The search has no upper bound and relies on the generated names
        // reaching the wanted slot twice.
        std::map<uint32_t, const char*> seen;
        for (int i = 0;; ++i) {
            const char* pName = Keep(NameOf(i));
            const uint32_t uSlot = MessageRegistrationService::HashName(pName);
            if (iSlot >= 0 && uSlot != static_cast<uint32_t>(iSlot)) continue;
            auto it = seen.find(uSlot);
            if (it != seen.end()) return {it->second, pName};
            seen[uSlot] = pName;
        }
    }
    uint16_t Register(const char* pName)
    {
        // Registration reports only a status, so the kind is read back by name.
        EXPECT_EQ(MessageRegistrationService::RegisterMessage(pName), S_OK);
        uint16_t uId = 0;
        MessageRegistrationService::GetMessageId(pName, &uId);
        return uId;
    }

    QelPtr<MessageRegistrationService> service;
    std::vector<std::unique_ptr<std::string>> names;
};

TEST_F(MessageRegistrationTest, NamesGetUserKindsAndDuplicatesKeepTheFirst)
{
    QelAssertCapture capture;
    const uint16_t uId = Register("Game.Start");
    // In an empty table nothing is displaced, so the kind is the user base combined with the plain
    // hash of the name.
    EXPECT_EQ(uId, kMsgBaseUser | MessageRegistrationService::HashName("Game.Start"));
    // The same text at another address: duplicates are recognised by content and not by pointer.
    EXPECT_EQ(MessageRegistrationService::RegisterMessage(Keep("Game.Start")), E_FAIL);
    uint16_t uAgain = 0;
    EXPECT_EQ(MessageRegistrationService::GetMessageId("Game.Start", &uAgain), S_OK);
    EXPECT_EQ(uAgain, uId);
    const char* pName = nullptr;
    EXPECT_EQ(MessageRegistrationService::GetMessageName(uId, &pName), S_OK);
    EXPECT_STREQ(pName, "Game.Start");
    EXPECT_EQ(MessageRegistrationService::GetMessageId("Game.Stop", &uAgain), E_FAIL);
    // A failed lookup overwrites the caller's variable, which still held the valid kind from
    // before.
    EXPECT_EQ(uAgain, MessageRegistrationService::kNoMessage);
}

TEST_F(MessageRegistrationTest, CollidingNamesTakeTheNextSlotsWrappingAtTheEnd)
{
    const uint32_t uLast = MessageRegistrationService::GetMaxMessages() - 1;
    // With 128 slots, the pair for 5 takes 5 and 6, and the pair for 127 takes 127 and (127 + 1) %
    // 128 = 0. The two runs share one table without touching each other's slots.
    for (int iSlot : {5, static_cast<int>(uLast)}) {
        auto [pFirst, pSecond] = Colliding(iSlot);
        const uint16_t uFirst = Register(pFirst);
        const uint16_t uSecond = Register(pSecond);
        EXPECT_EQ(uFirst & 0x7FFFu, static_cast<uint32_t>(iSlot));
        EXPECT_EQ(uSecond & 0x7FFFu, (static_cast<uint32_t>(iSlot) + 1) % (uLast + 1));
    }
}

TEST_F(MessageRegistrationTest, AFullTableRefusesTheNextName)
{
    QelAssertCapture capture;
    const uint32_t uMax = MessageRegistrationService::GetMaxMessages();
    EXPECT_EQ(uMax, 128u);
    // Fills every slot whatever the names hash to, since a displaced name moves on to a free one.
    for (uint32_t i = 0; i < uMax; ++i) ASSERT_EQ(MessageRegistrationService::RegisterMessage(Keep("N" + std::to_string(i))), S_OK);
    EXPECT_EQ(MessageRegistrationService::RegisterMessage(Keep("OneTooMany")), E_FAIL);
    uint16_t uId = 0;
    // With no free slot to stop at, the search for an absent name still has to end.
    EXPECT_EQ(MessageRegistrationService::GetMessageId("OneTooMany", &uId), E_FAIL);
}

TEST_F(MessageRegistrationTest, BroadcastsReachLogicEntitiesThenServicesThenEntities)
{
    const uint16_t uKind = Register("Round.End");
    std::vector<QelPtr<MessageInterest>> interests(5);
    // Added and registered with the entity first and the logic entities last, so the order in the
    // log must come from the category and not from registration.
    BaseTask* apTasks[] = {Add(new ProbeEntity("e")), Add(new ProbeService("s")), Add(new ProbeLogic("l1")),
                           Add(new ProbeLogic("l2"))};
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(MessageRegistrationService::RegisterInterest(apTasks[i], uKind, interests[i]), S_OK);
    ASSERT_EQ(MessageRegistrationService::RegisterInterest(apTasks[1], uKind, interests[4]), S_OK);  // twice
    // Enabling an interest that is already enabled must not link it a second time; the entity
    // still gets one copy below.
    interests[0]->Enable(true);
    EXPECT_EQ(MessageRegistrationService::GetInterestsInUse(), 5u);
    const std::string kind = std::to_string(uKind);
    EXPECT_EQ(MessageRegistrationService::Broadcast(new Message(uKind)), S_OK);
    // The service appears twice because delivery goes by interest and not by task.
    EXPECT_EQ(TaskLog(), (Log{"l1 M" + kind, "l2 M" + kind, "s M" + kind, "s M" + kind, "e M" + kind}));
    TaskLog().clear();
    // Disabling an interest and releasing it both end delivery, here for l1 and l2 in turn.
    interests[2]->Enable(false);
    interests[3] = nullptr;
    EXPECT_EQ(MessageRegistrationService::Broadcast(new Message(uKind)), S_OK);
    EXPECT_EQ(TaskLog(), (Log{"s M" + kind, "s M" + kind, "e M" + kind}));
}

TEST_F(MessageRegistrationTest, ARecycledInterestReceivesOnlyItsNewKind)
{
    const uint16_t uOld = Register("Old");
    const uint16_t uNew = Register("New");
    auto* pA = Add(new ProbeService("a"));
    auto* pB = Add(new ProbeService("b"));
    QelPtr<MessageInterest> first, second, reused;
    MessageRegistrationService::RegisterInterest(pA, uOld, first);
    MessageRegistrationService::RegisterInterest(pA, uOld, second);
    second = nullptr;  // the later of a task's two interests in one kind
    // May take over the entry just released. If that entry were still linked under the old kind,
    // the broadcast below would reach b as well.
    MessageRegistrationService::RegisterInterest(pB, uNew, reused);
    MessageRegistrationService::Broadcast(new Message(uOld));
    EXPECT_EQ(TaskLog(), (Log{"a M" + std::to_string(uOld)}));
}

TEST_F(MessageRegistrationTest, RegisteringInterestsFailsCleanly)
{
    QelAssertCapture capture;
    auto* pTask = Add(new ProbeService("t"));
    QelPtr<MessageInterest> outOfRange;
    // 0x7000 lies far beyond the 128 slots, so no such kind can exist.
    EXPECT_EQ(MessageRegistrationService::RegisterInterest(pTask, kMsgBaseUser | 0x7000, outOfRange), E_FAIL);
    EXPECT_EQ(outOfRange, nullptr);
    std::vector<QelPtr<MessageInterest>> all(MessageRegistrationService::GetMaxInterests());
    // Uses up every interest on a kind that has no registered name; only the range of the kind
    // matters here.
    for (QelPtr<MessageInterest>& p : all)
        ASSERT_EQ(MessageRegistrationService::RegisterInterest(pTask, kMsgBaseUser | 1, p), S_OK);
    QelPtr<MessageInterest> none;
    EXPECT_EQ(MessageRegistrationService::RegisterInterest(pTask, kMsgBaseUser | 1, none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(MessageRegistrationTest, HeldInterestsKeepThePoolAfterTheServiceHasGone)
{
    auto* pTask = Add(new ProbeService("t"));
    QelPtr<MessageInterest> held;
    ASSERT_EQ(MessageRegistrationService::RegisterInterest(pTask, kMsgBaseUser | 3, held), S_OK);
    manager->DestroyTask(service->GetTaskId());
    uint32_t uClock = 0;
    // A frame has to pass before the destroyed task is let go; the fixture's own pointer is the
    // other thing keeping the service alive.
    manager->Update(&uClock);
    service = nullptr;
    EXPECT_EQ(MessageRegistrationService::GetInstance(), nullptr);
    EXPECT_TRUE(held->IsEnabled());
    EXPECT_EQ(MessageRegistrationService::GetInterestsInUse(), 1u);
    QelAssertCapture capture;
    EXPECT_EQ(MessageRegistrationService::Broadcast(new Message(kMsgBaseUser | 3)), E_FAIL);
    // The last interest goes back to the pool with no service present, and the count must still
    // drop to zero.
    held = nullptr;
    EXPECT_EQ(MessageRegistrationService::GetInterestsInUse(), 0u);
}

}  // namespace
}  // namespace QelTest
