#include "app/tests/InputFixture.h"

#include <cmath>

namespace QelTest {
namespace {

using Strings = std::vector<std::string>;
using Fake = FakeInputDeviceManager;

constexpr uint32_t kEscape = 0x01;
constexpr uint32_t kReturn = 0x1C;
constexpr uint32_t kRightAlt = 0xB8;

class InputServiceTest : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        keyboard = Fake::AddDevice(kInputDeviceKeyboard, true);
        mouse = Fake::AddDevice(kInputDeviceMouse, true);
        pad = Fake::AddDevice(kInputDeviceGameController, true);
        AddService();
    }

    Strings Deliver(std::initializer_list<QelInputDeviceEvent> events)
    {
        inputs.clear();
        for (const QelInputDeviceEvent& event : events) Fake::Queue(event);
        Poll();
        return inputs;
    }

    uint32_t keyboard = 0, mouse = 0, pad = 0;
};

TEST_F(InputServiceTest, BirthMakesAStartedManagerWithTheThreeConverters)
{
    ASSERT_NE(service->GetInputManager(), nullptr);
    EXPECT_EQ(Fake::GetScript().calls, (Strings{"Start(0)", "Callback(0)", "Callback(1)", "Callback(2)"}));
    EXPECT_EQ(InputService::GetInstance(), service);

    // The task manager's frames poll the manager.
    Fake::Queue(ButtonEvent(keyboard, kReturn, true));
    uint32_t uClock = 16;
    manager->Update(&uClock);
    EXPECT_EQ(inputs, Strings{"Key 28 down"});
}

TEST_F(InputServiceTest, AManagerThatCannotBeMadeIsReportedAndNothingIsPolled)
{
    qelmo->UnregisterClass(&Fake::c_class);
    QelAssertCapture capture;
    EXPECT_EQ(service->CreateInputManager(), E_FAIL);
    EXPECT_TRUE(capture.Saw("m_pInputManager"));
    EXPECT_EQ(service->GetInputManager(), nullptr);
    EXPECT_EQ(Fake::GetScript().nLive, 0) << "the old manager is released";
    Fake::Queue(ButtonEvent(keyboard, kReturn, true));
    Poll();
    service->BroadcastDeviceStatus();
    EXPECT_TRUE(inputs.empty());
    ASSERT_EQ(qelmo->RegisterClass(&Fake::c_class), S_OK);
}

TEST_F(InputServiceTest, KeyboardEventsBecomeKeyMessagesExceptTheRightAltShortcuts)
{
    EXPECT_EQ(Deliver({ButtonEvent(keyboard, kReturn, true), ButtonEvent(keyboard, kReturn, false),
                       ButtonEvent(keyboard, kEscape, true), StatusEvent(keyboard, 2, 5)}),
              (Strings{"Key 28 down", "Key 28 up", "Key 1 down", "Status 1002 0 2 ffffffff"}));
    EXPECT_TRUE(appKinds.empty());

    Fake::Device(keyboard).auKeyState[kRightAlt] = QelInputDevice::kKeyDown;
    EXPECT_EQ(Deliver({ButtonEvent(keyboard, kReturn, true), ButtonEvent(keyboard, kEscape, true),
                       ButtonEvent(keyboard, kReturn, false), ButtonEvent(keyboard, 0x39, true)}),
              (Strings{"Key 28 up", "Key 57 down"}));
    EXPECT_EQ(appKinds, (std::vector<uint16_t>{kMsgAppToggleFullScreen, kMsgAppQuit}));
}

TEST_F(InputServiceTest, GameControllerAxesHaveADeadZoneAndStretchTheRest)
{
    const std::vector<std::pair<float, float>> cases = {
        {0.2f, 0.0f}, {0.25f, 0.0f}, {-0.2499f, 0.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {-0.625f, -0.5f}, {0.625f, 0.5f},
    };
    for (const auto& [fIn, fOut] : cases) Fake::Queue(AxisEvent(kInputEventAxis, pad, 3, fIn));
    Poll();
    ASSERT_EQ(axisValues.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(axisValues[i], cases[i].second) << "axis value " << cases[i].first;

    EXPECT_EQ(Deliver({ButtonEvent(pad, 4, true), ButtonEvent(pad, 4, false), AxisEvent(kInputEventHat, pad, 1, 1.5f),
                       StatusEvent(pad, 0, 77), MotionEvent(pad, 0, 5)}),
              (Strings{"Button 2 4 down", "Button 2 4 up", "Pov 2 1 1.5", "Status 1003 2 0 4d"}));
}

TEST_F(InputServiceTest, MouseButtonsSwapTheSecondAndThird)
{
    const uint32_t expected[] = {0, 2, 1, 3, 4, 5, 6, 7};
    for (uint32_t uButton = 0; uButton < 8; ++uButton) {
        const Strings got = Deliver({ButtonEvent(mouse, uButton, true), ButtonEvent(mouse, uButton, false)});
        const std::string button = std::to_string(expected[uButton]);
        EXPECT_EQ(got, (Strings{"Mouse 2 " + button + " 0 0 0 0 0", "Mouse 3 " + button + " 0 0 0 0 0"}));
    }
}

TEST_F(InputServiceTest, RelativeMotionMovesAClampedCursorAndTheWheelIsScaled)
{
    for (int i = 0; i < 10; ++i) Fake::Queue(MotionEvent(mouse, 0, 64));
    Poll();
    EXPECT_EQ(service->GetCursorX(), 1.0f) << "clamped, not 2.0";
    ASSERT_EQ(inputs.size(), 10u);
    EXPECT_EQ(inputs.front(), "Mouse 0 8 64 0 0.2 0 0");
    EXPECT_EQ(inputs.back(), "Mouse 0 8 64 0 1 0 0");

    // Y grows downwards on the device and upwards on the cursor; motion travels in 16 bits.
    EXPECT_EQ(Deliver({MotionEvent(mouse, 1, 120), MotionEvent(mouse, 0, -640), MotionEvent(mouse, 1, -1000)}),
              (Strings{"Mouse 0 8 0 120 1 -0.5 0", "Mouse 0 8 64896 0 -1 -0.5 0", "Mouse 0 8 0 64536 -1 1 0"}));
    EXPECT_EQ(Deliver({MotionEvent(mouse, 2, 120), MotionEvent(mouse, 2, -60)}),
              (Strings{"Mouse 4 8 0 0 -1 1 1.2", "Mouse 4 8 0 0 -1 1 -0.6"}));
    EXPECT_EQ(Deliver({PositionEvent(mouse, 0.25f, -0.75f), ButtonEvent(mouse, 0, true), StatusEvent(mouse, 2, 9)}),
              (Strings{"Mouse 5 8 0 0 0.25 -0.75 0", "Mouse 2 0 0 0 0.25 -0.75 0", "Status 1004 1 2 ffffffff"}));
}

TEST_F(InputServiceTest, BroadcastReportsEveryListedDeviceByType)
{
    Fake::AddGap();
    Fake::AddDevice(7, true);
    Fake::AddDevice(kInputDeviceMouse, false);
    Fake::Device(pad).bConnected = false;
    service->BroadcastDeviceStatus();
    EXPECT_EQ(inputs, (Strings{"Status 1002 0 0 ffffffff", "Status 1004 1 0 ffffffff", "Status 1003 2 2 ffffffff",
                               "Status 1004 5 2 ffffffff"}));
}

TEST_F(InputServiceTest, WithoutRoomInThePoolNothingIsDelivered)
{
    Fake::Device(keyboard).auKeyState[kRightAlt] = QelInputDevice::kKeyDown;
    ExhaustPool();
    QelAssertCapture capture;
    EXPECT_EQ(Deliver({ButtonEvent(keyboard, kReturn, true), ButtonEvent(keyboard, 0x39, true), MotionEvent(mouse, 0, 64),
                       AxisEvent(kInputEventAxis, pad, 0, 1.0f)}),
              Strings{});
    EXPECT_TRUE(appKinds.empty());
    EXPECT_EQ(service->GetCursorX(), 0.2f) << "the cursor still follows the mouse";
    service->BroadcastDeviceStatus();
    EXPECT_TRUE(inputs.empty());
}

TEST_F(InputServiceTest, ReleasingAndRemakingTheManagerSwapsInstances)
{
    service->ReleaseInputManager();
    EXPECT_EQ(service->GetInputManager(), nullptr);
    EXPECT_EQ(Fake::GetScript().nLive, 0);
    ASSERT_EQ(service->CreateInputManager(), S_OK);
    ASSERT_EQ(service->CreateInputManager(), S_OK);
    EXPECT_EQ(Fake::GetScript().nCreated, 3);
    EXPECT_EQ(Fake::GetScript().nLive, 1);
    EXPECT_EQ(Deliver({ButtonEvent(keyboard, kReturn, true)}), Strings{"Key 28 down"});
}

TEST(InputServiceLifeTest, AServiceThatGoesIsNoLongerTheInstance)
{
    QelPtr<InputService> pFirst = new InputService();
    {
        QelPtr<InputService> pSecond = new InputService();
        EXPECT_EQ(InputService::GetInstance(), pSecond);
    }
    EXPECT_EQ(InputService::GetInstance(), nullptr);
}

TEST(JoystickPovTest, TheAngleFallsInEightSectorsCentredOnTheQuarterTurns)
{
    const std::pair<float, uint32_t> cases[] = {
        {-1.0f, 0},      {0.0f, 1},        {0.39269906f, 1}, {0.39269909f, 2}, {1.5707964f, 3}, {3.1415927f, 5},
        {4.712389f, 7},  {5.8904858f, 8},  {5.8904862f, 1},  {6.2f, 1},
    };
    for (const auto& [fAngle, uDirection] : cases)
        EXPECT_EQ(JoystickPovMessage(0, 0, fAngle).GetDirection(), uDirection) << "angle " << fAngle;
}

}  // namespace
}  // namespace QelTest
