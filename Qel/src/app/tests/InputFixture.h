#pragma once
// The set-up shared by the input service and window callback tests: a task manager, the fake
// device manager registered under the real class id, an application handler that records what
// it is sent, and an input service whose listener records every input message as text.

#include "app/tests/FakeInputDeviceManager.h"

#include "app/ApplicationMessages.h"
#include "app/InputMessages.h"
#include "app/InputService.h"
#include "app/TaskManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QelTest {

// An input service that also keeps a copy of every mouse message sent to its task.
class RecordingInputService : public InputService
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    HRESULT HandleMessage(Message* pMsg) override;

    std::vector<MouseEventMessage> received;
};

// "Key 28 down", "Status 1002 0 2 ffffffff", "Mouse 0 8 64 0 0.2 0 0", "Axis 1 3 -0.5" ...
std::string DescribeInputMessage(const Message& msg);

class InputFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the service a task of the manager (which makes its device manager) and listens.
    RecordingInputService* AddService();
    // Hands the queued events to the service's converters.
    void Poll() { service->Poll(); }
    // Uses up the message pool's room for this frame.
    void ExhaustPool();

    QelPtr<Qelmo> qelmo;
    QelPtr<TaskManager> manager;
    RecordingInputService* service = nullptr;

    // What the application was sent, and what it answers.
    std::vector<uint16_t> appKinds;
    std::vector<void*> appContexts;
    HRESULT appResult = 7;
    std::function<void(Message&)> onAppMessage;

    // What the service passed to its listeners.
    std::vector<std::string> inputs;
    std::vector<float> axisValues;

private:
    static HRESULT RecordApplicationMessage(void* pContext, Message* pMsg);
    static HRESULT RecordInputMessage(uintptr_t uTarget, Message* pMsg);

    TaskListener m_listener;
};

}  // namespace QelTest
