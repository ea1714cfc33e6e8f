#include "app/tests/InputFixture.h"

#include "app/WindowSystemEvent.h"

#include <cstdio>

namespace QelTest {

QEL_IMPLEMENT_TASK_CLASS(RecordingInputService, InputService, XServiceClass, nullptr);

HRESULT RecordingInputService::HandleMessage(Message* pMsg)
{
    if (pMsg && pMsg->GetKind() == kMsgMouseEvent) received.push_back(*static_cast<MouseEventMessage*>(pMsg));
    return InputService::HandleMessage(pMsg);
}

std::string DescribeInputMessage(const Message& msg)
{
    char text[160];
    switch (msg.GetKind()) {
    case kMsgKeyboard: {
        const auto& m = static_cast<const KeyboardMessage&>(msg);
        std::snprintf(text, sizeof text, "Key %u %s", m.GetKeyCode(), m.IsPressed() ? "down" : "up");
        break;
    }
    case kMsgKeyboardStatus:
    case kMsgJoystickStatus:
    case kMsgMouseStatus: {
        const auto& m = static_cast<const StatusMessage&>(msg);
        std::snprintf(text, sizeof text, "Status %x %u %u %x", msg.GetKind(), m.GetDevice(), m.GetState(),
                      m.GetExtra());
        break;
    }
    case kMsgJoystickButton: {
        const auto& m = static_cast<const JoystickButtonMessage&>(msg);
        std::snprintf(text, sizeof text, "Button %u %u %s", m.GetDevice(), m.GetButton(),
                      m.IsPressed() ? "down" : "up");
        break;
    }
    case kMsgJoystickAxis: {
        const auto& m = static_cast<const JoystickAxisMessage&>(msg);
        std::snprintf(text, sizeof text, "Axis %u %u %g", m.GetDevice(), m.GetAxis(), m.GetValue());
        break;
    }
    case kMsgMouseEvent: {
        const auto& m = static_cast<const MouseEventMessage&>(msg);
        std::snprintf(text, sizeof text, "Mouse %u %u %u %u %g %g %g", m.GetEvent(), m.GetButton(), m.GetX(),
                      m.GetY(), m.GetPositionX(), m.GetPositionY(), m.GetWheel());
        break;
    }
    case kMsgJoystickPov: {
        const auto& m = static_cast<const JoystickPovMessage&>(msg);
        std::snprintf(text, sizeof text, "Pov %u %u %g", m.GetDevice(), m.GetHat(), m.GetAngle());
        break;
    }
    default: std::snprintf(text, sizeof text, "Message %u", msg.GetKind()); break;
    }
    return text;
}

void InputFixture::SetUp()
{
    FakeInputDeviceManager::ResetScript();
    qelmo = Qelmo::Get();
    ASSERT_EQ(qelmo->RegisterClass(&FakeInputDeviceManager::c_class), S_OK);
    manager = new TaskManager();
    manager->Initialise();
    RegisterApplicationMessageHandler(&RecordApplicationMessage, this);
}

void InputFixture::TearDown()
{
    UnregisterApplicationMessageHandler(this);
    // A test may have used up this frame's room; the death messages start a frame of their own.
    manager->GetMessagePool().SetFence();
    manager->Shutdown();
    manager = nullptr;
    service = nullptr;
    qelmo->UnregisterClass(&FakeInputDeviceManager::c_class);
    qelmo = nullptr;
    EXPECT_EQ(FakeInputDeviceManager::GetScript().nLive, 0) << "every device manager is released";
}

RecordingInputService* InputFixture::AddService()
{
    service = new RecordingInputService();
    manager->CreateTask(service);
    service->AddListener(&m_listener, reinterpret_cast<uintptr_t>(this), &RecordInputMessage, 0);
    return service;
}

void InputFixture::ExhaustPool()
{
    QelAssertCapture capture;
    while (manager->GetMessagePool().Alloc(16)) {
    }
}

HRESULT InputFixture::RecordApplicationMessage(void* pContext, Message* pMsg)
{
    auto* self = static_cast<InputFixture*>(pContext);
    self->appKinds.push_back(pMsg->GetKind());
    const bool bWindowEvent = pMsg->GetKind() >= kMsgAppClose && pMsg->GetKind() <= kMsgAppActivated;
    self->appContexts.push_back(bWindowEvent ? static_cast<WindowSystemEvent*>(pMsg)->GetContext() : nullptr);
    if (self->onAppMessage) self->onAppMessage(*pMsg);
    return self->appResult;
}

HRESULT InputFixture::RecordInputMessage(uintptr_t uTarget, Message* pMsg)
{
    auto* self = reinterpret_cast<InputFixture*>(uTarget);
    self->inputs.push_back(DescribeInputMessage(*pMsg));
    if (pMsg->GetKind() == kMsgJoystickAxis)
        self->axisValues.push_back(static_cast<JoystickAxisMessage*>(pMsg)->GetValue());
    return S_OK;
}

}  // namespace QelTest
