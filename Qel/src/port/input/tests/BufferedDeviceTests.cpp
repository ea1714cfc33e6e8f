/*
 * Drives the virtual input backend and reads the result back through the buffered devices it
 * creates. Each test injects input with calls such as PressKey or SetJoystickAxis, then checks two
 * views of it: the queued change records and the current state. The backend is one shared object,
 * so the fixture resets it around every test. Acquisition decides which changes are queued, so the
 * order of injecting, acquiring and reading matters throughout.
 */
#include "port/input/BufferedDevice.h"
#include "port/input/VirtualInputBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace port::input;

class BufferedDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { backend.Reset(); }
    void TearDown() override { backend.Reset(); }

    std::vector<DeviceRecord> Read(BufferedDevice& device, HRESULT* pResult = nullptr)
    {
        DeviceRecord records[kRecordBufferSize];
        // The count goes in as the capacity of the array and comes back as the number of records
        // filled in, which bounds the vector below.
        uint32_t uCount = kRecordBufferSize;
        const HRESULT hr = device.GetRecords(records, &uCount);
        if (pResult) *pResult = hr;
        return std::vector<DeviceRecord>(records, records + uCount);
    }

    VirtualInputBackend& backend = VirtualInputBackend::Get();
};

TEST_F(BufferedDeviceTest, RecordsWaitForAnAcquiredDeviceAndABufferHoldsFifty)
{
    const auto pKeyboard = backend.CreateDevice({DeviceKind::kKeyboard, 0});
    ASSERT_NE(pKeyboard, nullptr);
    backend.PressKey(30, true);  // before the acquisition: only the state sees it
    ASSERT_EQ(pKeyboard->Acquire(), S_OK);
    uint8_t keys[kKeyCount] = {};
    ASSERT_EQ(pKeyboard->GetState(keys, sizeof keys), S_OK);
    EXPECT_EQ(keys[30], kKeyDown);
    EXPECT_TRUE(Read(*pKeyboard).empty());

    backend.PressKey(30, false);
    backend.PressKey(30, false);  // no change, no record
    // The release of key 30 is already queued, so these 50 presses make 51 changes for 50 places.
    // The release and keys 1 to 49 fit; key 50 is the one dropped, so the last record is key 49.
    for (uint8_t k = 1; k <= 50; ++k) backend.PressKey(k, true);
    HRESULT hr = S_OK;
    const std::vector<DeviceRecord> records = Read(*pKeyboard, &hr);
    EXPECT_EQ(hr, kBufferOverflow);
    ASSERT_EQ(records.size(), kRecordBufferSize);
    EXPECT_EQ(records.front(), (DeviceRecord{30, 0}));
    EXPECT_EQ(records.back(), (DeviceRecord{49, kKeyDown}));
    // One read both empties the buffer and clears the overflow, so the next reports plain success.
    EXPECT_TRUE(Read(*pKeyboard, &hr).empty());
    EXPECT_EQ(hr, S_OK);
}

TEST_F(BufferedDeviceTest, WithoutTheFocusInputIsLostUntilTheDeviceIsAcquiredAgain)
{
    const auto pMouse = backend.CreateDevice({DeviceKind::kMouse, 0});
    ASSERT_EQ(pMouse->Acquire(), S_OK);
    // Queued while acquired, yet never delivered: the loss of focus discards it, and the next read
    // is empty.
    backend.MoveMouse(3, 0);
    backend.SetFocus(DeviceKind::kMouse, false);
    HRESULT hr = S_OK;
    EXPECT_TRUE(Read(*pMouse, &hr).empty());
    EXPECT_EQ(hr, kInputLost);
    // The loss is reported once; after that the device counts as simply not acquired.
    Read(*pMouse, &hr);
    EXPECT_EQ(hr, kNotAcquired);
    EXPECT_EQ(pMouse->Acquire(), kNotAcquired);
    backend.PressMouseButton(0, true);  // not acquired: dropped

    backend.SetFocus(DeviceKind::kMouse, true);
    ASSERT_EQ(pMouse->Acquire(), S_OK);
    backend.TurnWheel(-kWheelDelta);
    // The wheel sits at offset 8, and its negative turn is stored as the unsigned value that wraps
    // round to it. It is the sole record, so neither the earlier move nor the unacquired button
    // press was kept.
    EXPECT_EQ(Read(*pMouse, &hr), (std::vector<DeviceRecord>{{8, static_cast<uint32_t>(-kWheelDelta)}}));
    EXPECT_EQ(hr, S_OK);
    MouseState state;
    ASSERT_EQ(pMouse->GetState(&state, sizeof state), S_OK);
    // The press made no record but still reached the state, which follows the button even while
    // the device is not acquired.
    EXPECT_EQ(state.auButtons[0], kKeyDown);
}

TEST_F(BufferedDeviceTest, AControllerQueuesWhatChangedSinceItWasLastPolled)
{
    JoystickInfo info;
    info.name = "Stick";
    info.uAxes = 2;
    // Axis 1 is given no usable range, so asking for it at offset 4 (four bytes an axis) finds
    // nothing, although its movement is still recorded below.
    info.aRanges[1] = {0, 0, false};
    const uint32_t uStick = backend.DeclareJoystick(info);
    ASSERT_EQ(backend.EnumerateJoysticks().size(), 1u);
    const auto pStick = backend.CreateDevice({DeviceKind::kJoystick, uStick});
    ASSERT_NE(pStick, nullptr);
    EXPECT_EQ(pStick->GetInstanceName(), "Stick");
    EXPECT_TRUE(pStick->GetCaps().bPolled);
    int32_t nMin = 1, nMax = 1;
    EXPECT_EQ(pStick->GetAxisRange(0, &nMin, &nMax), S_OK);
    EXPECT_EQ(nMin, -32768);
    EXPECT_EQ(pStick->GetAxisRange(4, &nMin, &nMax), kObjectNotFound);
    EXPECT_EQ(pStick->GetAxisRange(8, &nMin, &nMax), kObjectNotFound) << "beyond the controller's axes";

    ASSERT_EQ(pStick->Acquire(), S_OK);
    backend.SetJoystickAxis(uStick, 1, 100);
    backend.SetJoystickHat(uStick, 0, 9000);
    backend.PressJoystickButton(uStick, 2, true);
    backend.PressJoystickButton(uStick, 2, false);  // pressed and released between polls: unseen
    backend.PressJoystickButton(uStick, 31, true);
    ASSERT_EQ(pStick->Poll(), S_OK);
    // Axis 1 is at offset 4, the first hat at 32, and buttons start at 48, so button 31 gives 48 +
    // 31 = 79.
    EXPECT_EQ(Read(*pStick), (std::vector<DeviceRecord>{{4, 100}, {32, 9000}, {79, kKeyDown}}));

    backend.PlugJoystick(uStick, false);
    EXPECT_EQ(backend.GetDeviceStatus({DeviceKind::kJoystick, uStick}), kNotAttached);
    EXPECT_EQ(pStick->Poll(), kInputLost);
    EXPECT_EQ(pStick->Acquire(), kNotAcquired);
    EXPECT_EQ(pStick->SendConstantForce(5000), kNotAcquired);
    backend.PlugJoystick(uStick, true);
    // The same device object works again once the stick is back, but only after a new Acquire.
    ASSERT_EQ(pStick->Acquire(), S_OK);
    EXPECT_EQ(pStick->SendConstantForce(5000), S_OK);
    EXPECT_EQ(backend.GetJoystickForce(uStick), 5000u);
}

TEST_F(BufferedDeviceTest, ScheduledEventsTakeEffectWhenTheClockReachesThem)
{
    // The events are listed out of time order on purpose: the button at 0 ms is applied first,
    // while the pad is still unplugged, and shows once the pad is plugged in at 66 ms.
    backend.Schedule({{66, VirtualEvent::Kind::kPadPlugged, 1, 0, 1},
                      {0, VirtualEvent::Kind::kPadButtons, 1, PadButton::kA, 1},
                      {66, VirtualEvent::Kind::kPadThumb, 1, 1, 32767}});
    PadState state;
    backend.BeginUpdate();  // 0 ms
    EXPECT_EQ(backend.GetPadState(1, &state), kPadNotConnected);
    backend.BeginUpdate();  // 33 ms
    EXPECT_EQ(backend.GetPendingEventCount(), 2u);
    backend.BeginUpdate();  // 66 ms
    ASSERT_EQ(backend.GetPadState(1, &state), 0u);
    EXPECT_EQ(state.uButtons, PadButton::kA);
    EXPECT_EQ(state.nThumbLY, 32767);
    EXPECT_EQ(state.uPacketNumber, 2u);

    uint32_t uNow = 500;
    backend.SetClock([&uNow] { return uNow; });
    // The clock jumps from 66 to 500 ms, past the event's 400, so one update applies it late
    // rather than skipping it.
    backend.Schedule({{400, VirtualEvent::Kind::kPadButtons, 1, PadButton::kA, 0}});
    backend.BeginUpdate();
    EXPECT_EQ(backend.GetLastTime(), 500u);
    backend.GetPadState(1, &state);
    EXPECT_EQ(state.uButtons, 0u);
}

}  // namespace
