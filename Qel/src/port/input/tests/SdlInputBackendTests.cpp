/*
 * Runs the real SDL backend without a window, first with no device and then with a controller that
 * SDL simulates. Press and Move change the simulated device, BeginUpdate lets the backend take the
 * change in, and GetPadState reports it. The backend is shared by both tests, so the controller is
 * detached again when its object goes.
 */
#include "port/input/SdlInputBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace port::input;

// A game controller made by SDL itself (no device file): fifteen buttons and six axes.
class VirtualSdlController
{
public:
    VirtualSdlController()
    {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        // SDL numbers buttons from 0, so using MISC1 (15) as the count gives buttons 0 to 14 and
        // leaves MISC1 itself out.
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MISC1;
        desc.name = "Virtual pad";
        m_nIndex = SDL_JoystickAttachVirtualEx(&desc);
        // When attaching or opening fails the pointer stays null, which is what IsAttached
        // reports; Press and Move need it set.
        if (m_nIndex >= 0) m_pJoystick = SDL_JoystickOpen(m_nIndex);
    }
    ~VirtualSdlController() { Detach(); }

    bool IsAttached() const { return m_pJoystick != nullptr; }
    void Press(SDL_GameControllerButton eButton, bool bDown)
    {
        SDL_JoystickSetVirtualButton(m_pJoystick, eButton, bDown ? 1 : 0);
    }
    void Move(SDL_GameControllerAxis eAxis, int16_t nValue) { SDL_JoystickSetVirtualAxis(m_pJoystick, eAxis, nValue); }
    void Detach()
    {
        // The test detaches by hand and the destructor calls this again, so the second call must
        // do nothing.
        if (!m_pJoystick) return;
        SDL_JoystickClose(m_pJoystick);
        SDL_JoystickDetachVirtual(m_nIndex);
        m_pJoystick = nullptr;
    }

private:
    int m_nIndex = -1;
    SDL_Joystick* m_pJoystick = nullptr;
};

TEST(SdlInputBackendTest, ControllersStartHeadlessWithNoDevice)
{
    SdlInputBackend& backend = SdlInputBackend::Get();
    ASSERT_TRUE(backend.IsStarted()) << SDL_GetError();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    backend.BeginUpdate();
    EXPECT_TRUE(backend.EnumerateJoysticks().empty());
    EXPECT_EQ(backend.CreateDevice({DeviceKind::kKeyboard, 0}), nullptr) << "no keyboard without video";
    EXPECT_EQ(backend.GetDeviceStatus({DeviceKind::kMouse, 0}), kNotAttached);
    EXPECT_FALSE(backend.IsCapsLockOn());
    PadState state;
    // Every slot has to be empty here, since the next test expects its controller in slot 0.
    for (uint32_t uSlot = 0; uSlot < kPadSlots; ++uSlot) {
        EXPECT_EQ(backend.GetPadState(uSlot, &state), kPadNotConnected);
    }
}

TEST(SdlInputBackendTest, AGameControllerTakesTheFirstFreePadSlot)
{
    SdlInputBackend& backend = SdlInputBackend::Get();
    VirtualSdlController controller;
    ASSERT_TRUE(controller.IsAttached()) << SDL_GetError();
    backend.BeginUpdate();
    const std::vector<JoystickInstance> joysticks = backend.EnumerateJoysticks();
    ASSERT_EQ(joysticks.size(), 1u);
    EXPECT_TRUE(joysticks[0].bXInput) << "a game controller is a pad, not a DirectInput controller";

    PadState first;
    ASSERT_EQ(backend.GetPadState(0, &first), 0u);
    controller.Press(SDL_CONTROLLER_BUTTON_A, true);
    // SDL's Y axis grows downwards, so this is fully up. Plain negation would give 32768, one more
    // than int16_t holds, hence the 32767 expected below.
    controller.Move(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    controller.Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    backend.BeginUpdate();
    PadState pressed;
    ASSERT_EQ(backend.GetPadState(0, &pressed), 0u);
    EXPECT_EQ(pressed.uButtons, PadButton::kA);
    EXPECT_EQ(pressed.nThumbLY, 32767) << "up is positive on a pad";
    // The full trigger travel of 32767 is scaled to a single byte, whose top is 255.
    EXPECT_EQ(pressed.uRightTrigger, 255);
    EXPECT_NE(pressed.uPacketNumber, first.uPacketNumber);
    PadState again;
    // No update or input lies between the two reads, so the packet number must stand still.
    backend.GetPadState(0, &again);
    EXPECT_EQ(again.uPacketNumber, pressed.uPacketNumber);
    backend.SetPadVibration(0, {256, 65280});

    controller.Detach();
    backend.BeginUpdate();
    EXPECT_EQ(backend.GetPadState(0, &again), kPadNotConnected);
}

}  // namespace
