/*
 * Tests the service that copies a message, queues the copy and delivers it once its due time has
 * passed. The fixture starts the registry and then the relay, registers one kind and gives a
 * listening task an interest in it. Tests queue numbered messages, call the relay's Update
 * directly with a chosen time, and read the delivered numbers from the task log. Each queued copy
 * has a handle that combines a slot with a generation count, and zero means refusal.
 */
#include "app/MessageRegistrationService.h"
#include "app/XMessageRelayService.h"
#include "app/tests/TaskProbes.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace QelTest {
namespace {

using Log = std::vector<std::string>;

// A user message that carries a number, to tell the relayed copies apart.
class NumberMessage : public Message
{
public:
    NumberMessage(uint16_t uKind, int iNumber) : Message(uKind), m_iNumber(iNumber) {}
    int GetNumber() const { return m_iNumber; }

private:
    // Lies in the derived part, so it survives only if the relay copies the whole message and not
    // just the Message base.
    int m_iNumber;
};

class Listener : public Probe<Service>
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    HRESULT HandleMessage(Message* pMsg) override
    {
        // The cast below holds because the user messages in these tests are all NumberMessages;
        // other kinds, such as task births, go straight to the base class.
        if (pMsg->GetKind() & kMsgBaseUser) {
            TaskLog().push_back("#" + std::to_string(static_cast<NumberMessage*>(pMsg)->GetNumber()));
            // Runs after the entry is logged, so whatever the callback sends appears later in the
            // log.
            if (onMessage) onMessage();
        }
        return Service::HandleMessage(pMsg);
    }

    std::function<void()> onMessage;
};

QEL_IMPLEMENT_TASK_CLASS(Listener, Service, XServiceClass, nullptr);

class MessageRelayTest : public TaskManagerTest
{
protected:
    void SetUp() override
    {
        TaskManagerTest::SetUp();
        // The registry has to exist before the name and the interest are registered through it.
        registry = new MessageRegistrationService();
        manager->CreateTask(registry);
        relay = new XMessageRelayService();
        manager->CreateTask(relay);
        MessageRegistrationService::RegisterMessage("Relayed");
        MessageRegistrationService::GetMessageId("Relayed", &kind);
        listener = Add(new Listener());
        MessageRegistrationService::RegisterInterest(listener, kind, interest);
    }
    void TearDown() override
    {
        // The interest and both services are let go before the manager is torn down.
        interest = nullptr;
        relay = nullptr;
        registry = nullptr;
        TaskManagerTest::TearDown();
    }

    uint32_t Relay(int iNumber, uint32_t uDue) { return XMessageRelayService::Relay(new NumberMessage(kind, iNumber), uDue); }

    void RelayFourAndDeliverThem()
    {
        // The generation sits above an 8-bit slot number: generation 1 in slot 255 makes 256 + 255
        // = 511.
        EXPECT_EQ(Relay(1, 50), (1u << 8) + 255);
        Relay(2, 20);
        Relay(3, 50);
        Relay(4, 20);
        {
            QelAssertCapture capture;
            // Moving the fence gives up the protection of the four source messages, so the loop
            // can overwrite them. Right numbers afterwards prove that the relay kept copies.
            manager->GetMessagePool().SetFence();
            while (new NumberMessage(kind, 99)) {  // the ring comes round over the originals
            }
        }
        // A message due at 20 is not sent at 20, only at a later time.
        EXPECT_EQ(relay->Update(20), XMessageRelayService::kUpdateIntervalMs);
        EXPECT_TRUE(TaskLog().empty());
        relay->Update(21);
        // Equal due times keep the order of queuing: 2 before 4, and later 1 before 3.
        EXPECT_EQ(TaskLog(), (Log{"#2", "#4"}));
        relay->Update(51);
        EXPECT_EQ(TaskLog(), (Log{"#2", "#4", "#1", "#3"}));
        EXPECT_EQ(XMessageRelayService::GetQueuedCount(), 0u);
    }

    QelPtr<MessageRegistrationService> registry;
    QelPtr<XMessageRelayService> relay;
    Listener* listener = nullptr;
    QelPtr<MessageInterest> interest;
    uint16_t kind = 0;
};

// The slots' generations count on for the whole process, so the first handle is known only in a
// fresh one: the test runs in a child process that starts the program anew.
TEST_F(MessageRelayTest, CopiesGoOutInDueOrderStrictlyAfterTheirDueTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child process do not reach the parent, so they are turned into
    // its exit code.
    EXPECT_EXIT(
        {
            RelayFourAndDeliverThem();
            std::exit(HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MessageRelayTest, CancelMatchesOnlyTheCurrentHandleOfASlot)
{
    const uint32_t uFirst = Relay(1, 10);
    EXPECT_EQ(XMessageRelayService::Cancel(uFirst), S_OK);
    EXPECT_EQ(XMessageRelayService::Cancel(uFirst), E_FAIL);
    const uint32_t uSecond = Relay(2, 10);  // the same slot, one generation on
    EXPECT_EQ(uSecond, uFirst + 0x100);
    // The outdated handle names the right slot but the wrong generation, and must not take out
    // message 2.
    EXPECT_EQ(XMessageRelayService::Cancel(uFirst), E_FAIL);
    relay->Update(11);
    EXPECT_EQ(TaskLog(), (Log{"#2"}));
}

TEST_F(MessageRelayTest, AReceiverMayRelayAgainWithinTheSameUpdate)
{
    bool bOnce = false;
    listener->onMessage = [&] {
        // Due at 5 while the update runs at 11, so the new message goes out in the same call.
        // Without the flag each delivery would queue another due message and the update would not
        // end.
        if (!bOnce) Relay(2, 5);
        bOnce = true;
    };
    Relay(1, 10);
    relay->Update(11);
    EXPECT_EQ(TaskLog(), (Log{"#1", "#2"}));
}

TEST_F(MessageRelayTest, MessagesNotFromThePoolOrBeyondTheSlotsAreRefused)
{
    QelAssertCapture capture;
    NumberMessage onStack(kind, 1);
    EXPECT_EQ(XMessageRelayService::Relay(&onStack, 10), 0u);
    EXPECT_TRUE(capture.Saw("MessagePool::GetInstance()->Contains(pMsg)"));
    // Occupies every slot, so the refusal that follows comes from the slot limit.
    for (uint32_t i = 0; i < XMessageRelayService::kMaxRelayMessages; ++i) ASSERT_NE(Relay(static_cast<int>(i), 10), 0u);
    EXPECT_EQ(Relay(999, 10), 0u);
    EXPECT_TRUE(capture.Saw("uMessageIndex<kMaxRelayMessages"));
    EXPECT_EQ(XMessageRelayService::GetQueuedCount(), XMessageRelayService::kMaxRelayMessages);
}

TEST_F(MessageRelayTest, DestroyingTheServiceDropsQueuedCopiesUnsent)
{
    Relay(1, 10);
    Relay(2, 20);
    manager->DestroyTask(relay->GetTaskId());
    relay = nullptr;
    // Later than both due times, so an empty log means the copies were dropped and not merely
    // waiting.
    uint32_t uClock = 100;
    manager->Update(&uClock);
    EXPECT_EQ(XMessageRelayService::GetInstance(), nullptr);
    EXPECT_EQ(XMessageRelayService::GetQueuedCount(), 0u);
    EXPECT_TRUE(std::none_of(TaskLog().begin(), TaskLog().end(), [](const std::string& e) { return e[0] == '#'; }));
}

}  // namespace
}  // namespace QelTest
