/*
 * Drives the input devices through a simulated backend and compares the events they send, written
 * as text, with expected lists. A typical test sets up the backend, calls Start to build the
 * manager and drop the first events, changes the backend, and calls Poll for one update and the
 * events it caused. In an event's text the second number is the type, the fourth the control and
 * the last the value; a status event has type 6 and its status in fourth place. The dead-zone and
 * null-device tests call their classes directly, without a manager.
 */
#include "InputTestSupport.h"

#include "input/IXDeviceState.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XString.h"

#include <cmath>
#include <limits>

namespace InputTest {
namespace {

using port::input::DeviceKind;
using port::input::JoystickInfo;
namespace PadButton = port::input::PadButton;

class InputDevicesTest : public InputDeviceTest
{
protected:
    // The manager made, listening to every device, past the status events of the first update.
    void Start()
    {
        MakeManager();
        manager->AddListener(recorder.Listener(), 5);
        manager->Update();
        recorder.Take();
    }
    // Taking the events also empties the recorder, so each list holds only what came since the
    // previous take.
    Events Poll()
    {
        manager->Update();
        return recorder.Take();
    }
    // The count is dropped, so callers must know their index is in range. It cannot be used for a
    // pad, whose GetState returns null.
    const uint8_t* Buttons(uint32_t uNumber)
    {
        uint32_t uCount = 0;
        return manager->GetDevice(uNumber)->GetState()->GetButtons(&uCount);
    }
};

TEST_F(InputDevicesTest, KeysReportEachRecordAndAKeyHeldAtStartReadsItsOwnValue)
{
    // Pressed before Start, so the key arrives with the whole-state read and not as a record.
    backend.PressKey(42, true);
    Start();
    EXPECT_EQ(Buttons(0)[42], 0x80) << "held when the keyboard was read whole";
    backend.PressKey(57, true);
    backend.PressKey(57, false);
    // Keys are buffered, so a press and release between two updates both arrive; a pad would show
    // neither.
    EXPECT_EQ(Poll(), (Events{"0 0 0 57 1", "0 0 0 57 0"}));
    EXPECT_EQ(Buttons(0)[57], 0);
    EXPECT_EQ(Buttons(0)[42], 0x80);
    backend.PressKey(42, false);
    backend.PressKey(42, true);
    Poll();
    // The release and new press replace the 0x80 from the first read with the record's 1, so
    // "held" means not 0 rather than one fixed value.
    EXPECT_EQ(Buttons(0)[42], 1);
}

TEST_F(InputDevicesTest, FocusLossReportsStatusOnceAndAFullBufferDropsTheRest)
{
    Start();
    backend.SetFocus(DeviceKind::kKeyboard, false);
    backend.SetFocus(DeviceKind::kMouse, false);
    EXPECT_EQ(Poll(), (Events{"0 6 0 1 -1", "1 6 1 1 -1"}));
    backend.PressKey(57, true);
    EXPECT_EQ(Poll(), Events{}) << "reads fail quietly until the focus returns";
    // No event is sent, but the failure still shows in the manager's return value.
    EXPECT_EQ(manager->Update(), port::input::kNotAcquired);
    backend.SetFocus(DeviceKind::kKeyboard, true);
    // Only the status arrives: the press of key 57 made without focus is not delivered afterwards.
    // The mouse stays without focus and does not repeat its status.
    EXPECT_EQ(Poll(), Events{"0 6 0 0 -1"});

    // Keys 2 to 52 make 51 records, one more than the 50 that arrive, so the last key delivered is
    // 51.
    for (uint8_t uKey = 2; uKey <= 52; ++uKey) backend.PressKey(uKey, true);
    const Events events = Poll();
    ASSERT_EQ(events.size(), 50u);
    EXPECT_EQ(events.back(), "0 0 0 51 1");
    EXPECT_EQ(Buttons(0)[52], 0) << "the 51st record was dropped";

    // A failure other than lost input makes the keyboard acquire and read again at once.
    backend.FailReads({DeviceKind::kKeyboard, 0}, E_FAIL, 1);
    backend.PressKey(60, true);
    // One failed read gives lost, active again and then the key, all within a single update.
    EXPECT_EQ(Poll(), (Events{"0 6 0 1 -1", "0 6 0 0 -1", "0 0 0 60 1"}));
}

TEST_F(InputDevicesTest, MouseAxesKeepTheirDeltaUntilAFrameWithoutInput)
{
    Start();
    backend.MoveMouse(5, -3);
    backend.TurnWheel(port::input::kWheelDelta);
    backend.PressMouseButton(2, true);
    EXPECT_EQ(Poll(), (Events{"1 2 1 0 5", "1 2 1 1 -3", "1 2 1 2 120", "1 0 1 2 1"}));
    // No record was read, so each of the three deltas returns to 0 with one event. Button 2 is
    // still held and sends nothing.
    EXPECT_EQ(Poll(), (Events{"1 2 1 0 0", "1 2 1 1 0", "1 2 1 2 0"}));
    // Deltas already at 0 are skipped, so a resting mouse stays silent.
    EXPECT_EQ(Poll(), Events{});
}

// A mouse that reports three buttons meets a record for its fifth: reported and skipped.
TEST_F(InputDevicesTest, AMouseRecordBeyondItsButtonsIsSkipped)
{
    backend.SetMouseButtonCount(3);
    Start();
    uint32_t uButtons = 0;
    manager->GetDevice(1)->GetState()->GetButtons(&uButtons);
    EXPECT_EQ(uButtons, 3u);
    // Must exist before the poll, because the failed check is raised inside the update.
    QelAssertCapture capture;
    backend.PressMouseButton(4, true);
    // Queued behind the record that cannot be stored, to show that skipping one record does not
    // end the batch.
    backend.PressMouseButton(0, true);
    EXPECT_EQ(Poll(), Events{"1 0 1 0 1"});
    EXPECT_TRUE(capture.Saw("(int32) m_buttonStates.size() > iButtonIndex"));
}

TEST_F(InputDevicesTest, HatDirectionsArriveAsButtonsOfTheirSector)
{
    JoystickInfo info;
    info.uHats = 1;
    backend.DeclareJoystick(info);
    Start();
    // Angles are in hundredths of a degree. The steps run in order on one hat, so each list holds
    // only the difference from the step before: 4500 adds button 33 while 32 stays pressed, and
    // 9000 releases 32. The last step brings no event because 0xFFFF counts as centred too.
    const struct
    {
        uint32_t angle;
        Events events;
    } steps[] = {
        {0, {"2 0 2 32 1"}},
        {4500, {"2 0 2 33 1"}},  // up stays pressed
        {9000, {"2 0 2 32 0"}},
        {13500, {"2 0 2 33 0", "2 0 2 34 1"}},  // just past 135 degrees: down only
        {22500, {"2 0 2 35 1"}},
        {port::input::kHatCentred, {"2 0 2 34 0", "2 0 2 35 0"}},
        {0xFFFF, {}},
    };
    for (const auto& step : steps) {
        backend.SetJoystickHat(0, 0, step.angle);
        EXPECT_EQ(Poll(), step.events) << step.angle;
    }
    uint32_t uPovs = 0;
    const float* pPovs = manager->GetDevice(2)->GetState()->GetPovs(&uPovs);
    // Four entries although the joystick declares one hat, so this count does not tell how many
    // hats exist.
    EXPECT_EQ(uPovs, 4u);
    EXPECT_EQ(pPovs[0], 0.0f) << "the hat entries are never written";
}

TEST_F(InputDevicesTest, ControllerAxesAreNormalisedOverTheirRange)
{
    JoystickInfo info;
    info.uAxes = 3;
    info.aRanges[0] = {0, 1000, true};
    info.aRanges[1] = {5, 5, true};
    info.aRanges[2] = {0, 0, false};  // unreadable: keeps axis 1's range
    backend.DeclareJoystick(info);
    // Set before Start, so the value is part of the starting state and causes no event in the
    // later poll.
    backend.SetJoystickAxis(0, 0, 250);
    Start();
    uint32_t uAxes = 0;
    const float* pAxes = manager->GetDevice(2)->GetState()->GetAxes(&uAxes);
    // The range 0 to 1000 maps onto -1 to 1: 250 * 2 / 1000 - 1 = -0.5.
    EXPECT_EQ(pAxes[0], -0.5f);
    backend.SetJoystickAxis(0, 0, 1000);
    backend.SetJoystickAxis(0, 1, 77);
    backend.SetJoystickAxis(0, 2, 12);
    // Axis 1 runs from 5 to 5, a width of 0 that cannot be divided by. Axis 2 takes over that
    // range, so its 12 is silent as well.
    EXPECT_EQ(Poll(), Events{"2 1 2 0 1"}) << "an axis over an empty range stays 0";
    backend.PressJoystickButton(0, 3, true);
    EXPECT_EQ(Poll(), Events{"2 0 2 3 1"});

    XString name;
    auto* pStick = Device<XJoystickDeviceDx>(2);
    // The three axes are 0 to 2, so axis 3 is not found, yet a fallback name is still written;
    // failure does not mean an empty name.
    EXPECT_EQ(pStick->GetControlName(1, 3, name), port::input::kObjectNotFound);
    EXPECT_STREQ(name.CStr(), "Axis 3");
    EXPECT_EQ(pStick->GetControlName(0, 3, name), S_OK);
    EXPECT_STREQ(name.CStr(), "Button 3");
    QelAssertCapture capture;
    // Type 6 is a status, which has no control to name, so this fails a check besides returning an
    // error.
    EXPECT_EQ(pStick->GetControlName(6, 0, name), E_FAIL);
    EXPECT_TRUE(capture.Saw("false"));
}

TEST_F(InputDevicesTest, ControllerRumbleIsAConstantForceWithinItsRange)
{
    backend.DeclareJoystick(JoystickInfo());
    Start();
    auto* pStick = Device<XJoystickDeviceDx>(2);
    // Comparisons with NaN are false, so a simple cap could let it through; the last case demands
    // a force of 0.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // The results fit (low + (high - low) * (A / 2 + B)) * 10000, with A and B as fractions of 255
    // and the result held within 0 to 10000. For the fourth case, 51 / 255 = 0.2 and 0.5 + 0.5 *
    // 0.2 = 0.6, hence 6000.
    const struct
    {
        float low, high;
        uint8_t a, b;
        uint32_t magnitude;
    } cases[] = {
        {0.0f, 1.0f, 255, 255, 10000},  // 15000, capped
        {0.0f, 1.0f, 255, 0, 5000},
        {0.0f, 1.0f, 0, 0, 0},
        {0.5f, 1.0f, 0, 51, 6000},
        {-1.0f, -1.0f, 255, 255, 0},  // no negative strength
        {fNaN, 1.0f, 255, 255, 0},
    };
    for (const auto& c : cases) {
        pStick->SetRumbleRange(c.low, c.high);
        EXPECT_EQ(pStick->SetRumble(c.a, c.b), S_OK);
        EXPECT_EQ(backend.GetJoystickForce(0), c.magnitude) << c.low << " " << int{c.a} << " " << int{c.b};
    }
    EXPECT_EQ(Device<XKeyboardDeviceDx>(0)->SetRumble(255, 255), S_OK);
}

TEST_F(InputDevicesTest, PadSticksAndTriggersKeepTheirDeadZones)
{
    // Pairs of values on either side of a limit pin down which side the limit belongs to; fields
    // not named stay at rest.
    const struct
    {
        port::input::PadState state;
        uint32_t axis;
        float value;
    } cases[] = {
        {{.nThumbLX = 7848}, 0, 0.0f},
        {{.nThumbLX = 7849}, 0, 7849 / 32767.0f},
        {{.nThumbLX = -32768}, 0, -1.0f},
        {{.nThumbLY = 32767}, 1, -1.0f},
        {{.nThumbRX = 8688}, 3, 0.0f},
        {{.nThumbRY = -8689}, 4, 8689 / 32767.0f},
        {{.uLeftTrigger = 30}, 6, 0.0f},
        {{.uLeftTrigger = 31}, 6, 31 / 255.0f},
        {{.uRightTrigger = 255}, 7, 1.0f},
    };
    // Exact comparison works because the expected values use the same float division as the code.
    for (const auto& c : cases) EXPECT_EQ(XXInputDevice::Decode(c.state).afAxes[c.axis], c.value) << c.axis;
    // Buttons 0, 8 and 35 sit at the start, middle and end of the bit table, so an entry added or
    // dropped between them would show.
    const XXInputDevice::Decoded buttons =
        XXInputDevice::Decode({.uButtons = PadButton::kX | PadButton::kBack | PadButton::kDpadLeft});
    EXPECT_EQ(buttons.auButtons[0], 1);
    EXPECT_EQ(buttons.auButtons[8], 1);
    EXPECT_EQ(buttons.auButtons[35], 1);
    EXPECT_EQ(buttons.auButtons[1], 0);
}

TEST_F(InputDevicesTest, PadsReportChangedButtonsThenAxesAndRestWhenUnplugged)
{
    backend.PlugPad(0, true);
    Start();
    backend.PressPadButtons(0, PadButton::kA, true);
    backend.PressPadButtons(0, PadButton::kA, false);
    // Pads are compared state against state, so nothing differs by the time of the read.
    EXPECT_EQ(Poll(), Events{}) << "pressed and released between two reads";

    EventRecorder second{{}, "second "};
    manager->AddListener(second.Listener(), 2);
    backend.SetPadTrigger(0, 1, 200);
    backend.PressPadButtons(0, PadButton::kY | PadButton::kDpadUp, true);
    backend.SetPadThumb(0, 1, -32768);
    manager->Update();
    // Buttons come before axes, each in ascending order, whatever order they were set in. Thumb 1
    // at -32768 is -1, negated to 1 on axis 1, and the trigger gives 200 / 255 = 0.784314.
    const Events both = {"2 0 2 3 1", "2 0 2 32 1", "2 1 2 1 1", "2 1 2 7 0.784314"};
    EXPECT_EQ(recorder.Take(), both);
    Events tagged;
    for (const std::string& event : both) tagged.push_back("second " + event);
    EXPECT_EQ(second.Take(), tagged);
    // The second recorder is local to this test while the manager belongs to the fixture, so its
    // listener must go before the recorder does.
    manager->RemoveListener(second.Listener(), 2);

    backend.PlugPad(0, false);
    // Status 2 comes first, then each control that was not at rest goes back to 0.
    EXPECT_EQ(Poll(), (Events{"2 6 2 2 -1", "2 0 2 3 0", "2 0 2 32 0", "2 1 2 1 0", "2 1 2 7 0"}));

    auto* pPad = Device<XXInputDevice>(2);
    EXPECT_EQ(pPad->SetRumble(255, 0), S_OK);
    // The amount still reaches slot 0 after unplugging. A drives the second field, with 255 * 256
    // = 65280.
    EXPECT_EQ(backend.GetPadVibration(0), (port::input::PadVibration{0, 65280}));
    pPad->SetRumble(0, 255);
    EXPECT_EQ(backend.GetPadVibration(0), (port::input::PadVibration{65280, 0}));
    XString name;
    EXPECT_EQ(pPad->GetControlName(0, 0, name), E_NOTIMPL);
    EXPECT_EQ(pPad->GetState(), nullptr);
}

TEST_F(InputDevicesTest, TheNullDeviceDoesNothingButKeepsItsUser)
{
    QelPtr<QelNullInputDevice> pNull = new QelNullInputDevice();
    // A pointer that is not null, and is never followed, shows that Update clears its output even
    // though it returns an error.
    IXDeviceState* pState = reinterpret_cast<IXDeviceState*>(1);
    EXPECT_EQ(pNull->Update(&pState), E_NOTIMPL);
    EXPECT_EQ(pState, nullptr);
    EXPECT_EQ(pNull->AddListener(recorder.Listener()), E_NOTIMPL);
    EXPECT_EQ(pNull->Deactivate(), E_NOTIMPL);
    EXPECT_EQ(pNull->Reserved4(), E_NOTIMPL);
    EXPECT_EQ(pNull->GetDeviceClass(), 5u);
    EXPECT_FALSE(pNull->IsConnected());
    EXPECT_TRUE(pNull->IsUserFree());
    pNull->SetOwnerAndUser(7, 2);
    EXPECT_EQ(pNull->GetOwner(), 7);
    EXPECT_TRUE(pNull->IsUserAssigned());
    pNull->MarkUserPending();
    // Pending is a third state with its own value, so "not assigned" must not be read as "free".
    EXPECT_EQ(pNull->GetUser(), -2);
    EXPECT_FALSE(pNull->IsUserAssigned() || pNull->IsUserFree());
    pNull->ClearUser();
    EXPECT_TRUE(pNull->IsUserFree());
}

}  // namespace
}  // namespace InputTest
