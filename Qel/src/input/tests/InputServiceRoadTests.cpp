/*
 * Drives key and button presses through a backend, the device manager and the input service, and
 * checks the messages that come out at the far end. The fixture runs a task manager, and
 * AddService puts an input service in it with a listener that writes each message as text.
 * Messages for the application arrive by a separate handler and are kept by kind. Input reaches
 * the listeners during Poll, so each step is a press, a Poll and a comparison.
 */
#include "InputTestSupport.h"

#include "app/ApplicationMessages.h"
#include "app/InputMessages.h"
#include "app/InputService.h"
#include "app/TaskManager.h"

#include "port/input/SdlInputBackend.h"

#include <SDL.h>

namespace InputTest {
namespace {

// The engine's input service over the real manager: device, manager, service, its listeners.
class InputServiceRoadTest : public InputDeviceTest
{
protected:
    void SetUp() override
    {
        InputDeviceTest::SetUp();
        tasks = new TaskManager();
        tasks->Initialise();
        RegisterApplicationMessageHandler(&RecordApplication, this);
    }
    // Undoes SetUp in reverse: the tasks are shut down before the base class unregisters the
    // device classes and resets the backend.
    void TearDown() override
    {
        UnregisterApplicationMessageHandler(this);
        tasks->Shutdown();
        tasks = nullptr;
        InputDeviceTest::TearDown();
    }

    // Called by the tests and not by SetUp, so that a test can first choose the backend the
    // service will run on.
    InputService* AddService()
    {
        service = new InputService();
        tasks->CreateTask(service);
        service->AddListener(&listener, reinterpret_cast<uintptr_t>(this), &RecordMessage, 0);
        return service;
    }

    static HRESULT RecordMessage(uintptr_t uTarget, Message* pMsg)
    {
        // AddService passed the fixture's address as an integer, so this cast must name the same
        // type.
        auto* self = reinterpret_cast<InputServiceRoadTest*>(uTarget);
        char text[64] = {};
        if (pMsg->GetKind() == kMsgKeyboard) {
            const auto* pKey = static_cast<KeyboardMessage*>(pMsg);
            std::snprintf(text, sizeof text, "Key %u %s", pKey->GetKeyCode(), pKey->IsPressed() ? "down" : "up");
        } else if (pMsg->GetKind() == kMsgJoystickButton) {
            const auto* pButton = static_cast<JoystickButtonMessage*>(pMsg);
            std::snprintf(text, sizeof text, "Button %u %u %s", pButton->GetDevice(), pButton->GetButton(),
                          pButton->IsPressed() ? "down" : "up");
        } else {
            std::snprintf(text, sizeof text, "Message %x", pMsg->GetKind());
        }
        self->messages.push_back(text);
        return S_OK;
    }
    static HRESULT RecordApplication(void* pContext, Message* pMsg)
    {
        static_cast<InputServiceRoadTest*>(pContext)->applicationKinds.push_back(pMsg->GetKind());
        return S_OK;
    }

    QelPtr<TaskManager> tasks;
    InputService* service = nullptr;
    TaskListener listener;
    Events messages;
    std::vector<uint16_t> applicationKinds;
};

TEST_F(InputServiceRoadTest, AVirtualKeyPressReachesTheServicesListeners)
{
    AddService();
    ASSERT_NE(QelDynamicCast<QelInputDeviceManagerDx>(service->GetInputManager()), nullptr);
    service->Poll();
    messages.clear();
    backend.PressKey(57, true);
    service->Poll();
    EXPECT_EQ(messages, Events{"Key 57 down"});

    // Right Alt + Return goes to the application: the service reads the held key from the device
    // list inside the keyboard's callback.
    messages.clear();
    backend.PressKey(0xB8, true);
    backend.PressKey(28, true);
    service->Poll();
    // Return must not show up here: the service turns it into the application message while right
    // Alt, 0xB8 = 184, is held.
    EXPECT_EQ(messages, Events{"Key 184 down"});
    EXPECT_EQ(applicationKinds, std::vector<uint16_t>{kMsgAppToggleFullScreen});
}

// SDL's own virtual game controller: a pad in slot 0, device 2 without DirectInput controllers.
TEST_F(InputServiceRoadTest, AnSdlGameControllerIsPadTwoAndItsAButtonIsButtonOne)
{
    // Has to come before AddService, so that the service's manager is made over SDL.
    port::input::UseVirtualInput(false);
    ASSERT_TRUE(port::input::SdlInputBackend::Get().IsStarted()) << SDL_GetError();
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // MISC1 comes right after the last direction button in SDL's list, so as a count it covers A
    // up to DPAD_RIGHT.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MISC1;
    const int nIndex = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(nIndex, 0) << SDL_GetError();
    SDL_Joystick* pJoystick = SDL_JoystickOpen(nIndex);

    AddService();
    service->Poll();
    messages.clear();
    SDL_JoystickSetVirtualButton(pJoystick, SDL_CONTROLLER_BUTTON_A, 1);
    service->Poll();
    // SDL counts A as button 0, the engine as button 1.
    EXPECT_EQ(messages, Events{"Button 2 1 down"});

    SDL_JoystickClose(pJoystick);
    SDL_JoystickDetachVirtual(nIndex);
    service->ReleaseInputManager();
    port::input::SdlInputBackend::Get().BeginUpdate();
    // Comes last, once the manager made over SDL is released, and restores the mode that SetUp
    // chose.
    port::input::UseVirtualInput(true);
}

}  // namespace
}  // namespace InputTest
