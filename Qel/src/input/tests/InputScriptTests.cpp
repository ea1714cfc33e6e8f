/*
 * Parses input scripts and checks either the events they turn into or what a device manager
 * reports once the virtual backend plays them. Tests that play a text call ApplyTo before
 * MakeManager, because the script declares the controllers the manager finds when it is made.
 * Updates of the manager then move the script along while the recorder collects what listeners
 * hear. Faulty texts must leave the script empty and one report in QelScript's failure list. The
 * last test has an environment variable load the script instead.
 */
#include "InputTestSupport.h"

#include "input/InputScript.h"

#include "QelScript/QelScript.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <cstdlib>
#include <cstring>

namespace InputTest {
namespace {

using port::input::VirtualEvent;
using Kind = VirtualEvent::Kind;

class InputScriptTest : public InputDeviceTest
{
protected:
    // The name test.txt is what a failure report carries in front of the line number, as in
    // test.txt(3).
    bool Read(const std::string& text)
    {
        return script.Parse(text.data(), static_cast<uint32_t>(text.size()), "test.txt");
    }

    InputScript script;
};

TEST_F(InputScriptTest, AScriptPlaysThroughTheDevicesAtItsTimes)
{
    ASSERT_TRUE(Read(R"(Script
{
    Joystick { Name = "Wheel"; Buttons = 4; Axes = 2; Hats = 1; Min = 0; Max = 100; }
    Event { At = 0; Device = Pad1; Plugged = 1; }
    Event { At = 33; Device = keyboard; Key = Space; Value = 1; }
    Event { At = 33; Device = Pad1; Button = A; Value = 1; }
    Event { At = 66; Device = Keyboard; Key = space; Value = 0; }
    Event { At = 66; Device = Mouse; Move { x = 4; y = -2; } }
    Event { At = 66; Device = Joystick0; Axis = LeftY; Value = 1; }
    Event { At = 99; Device = Mouse; Axis = MouseWheel; Value = -1; }
    Event { At = 99; Device = Joystick0; Hat = 0; Value = 9000; }
}
)"));
    // The Joystick block has to reach the backend before the manager is made. It becomes device 2
    // and the four pad slots follow as 3 to 6, so Pad1 is device 4 below.
    script.ApplyTo(backend);
    MakeManager();
    EXPECT_EQ(manager->GetDevice(2)->GetDeviceClass(), 2u);
    XString name;
    manager->GetDeviceName(2, 0, name);
    EXPECT_STREQ(name.CStr(), "Wheel");
    manager->AddListener(recorder.Listener(), 5);
    manager->Update();  // 0 ms
    // Drops the status events of the devices connected from the start, so the next list holds just
    // the script's effects and the late pad.
    recorder.Take();
    UpdateThroughEveryCheck();  // the plugged pad joins
    // The wheel's -1 arrives as -120, and hat 9000 as a press of control 33. Mouse movement is
    // followed by events of value 0 once it stops. Pad1 is plugged at 0 and its A pressed at 33,
    // yet both are heard last, because the pad is not polled until the check takes it in.
    EXPECT_EQ(recorder.Take(), (Events{"0 0 0 57 1", "0 0 0 57 0", "1 2 1 0 4", "1 2 1 1 -2", "2 1 2 1 1",
                                       "1 2 1 2 -120", "2 0 2 33 1", "1 2 1 0 0", "1 2 1 1 0", "1 2 1 2 0",
                                       "2 6 4 0 -1", "2 0 4 1 1"}));
    EXPECT_EQ(backend.GetPendingEventCount(), 0u);
}

TEST_F(InputScriptTest, ValuesAreScaledToTheRawUnitsOfTheirControl)
{
    // The Joystick block gives no Buttons or Hats, yet button X and hat 0 are accepted, so a
    // controller has at least one of each by default.
    ASSERT_TRUE(Read(R"(Script
{
    Joystick { Axes = 1; Min = -100; Max = 100; }
    Event { At = 0; Device = Pad0; Axis = LeftX; Value = 1; }
    Event { At = 0; Device = Pad0; Axis = LeftY; Value = -1; }
    Event { At = 0; Device = Pad0; Axis = 4; Raw = -32768; }
    Event { At = 0; Device = Pad0; Axis = Ltrigger; Value = 0.5; }
    Event { At = 0; Device = Pad0; Axis = Rtrigger; Raw = 31; }
    Event { At = 0; Device = Pad0; Button = DpadLeft; Value = 1; }
    Event { At = 0; Device = Mouse; Button = MouseRight; Value = 1; }
    Event { At = 0; Device = Mouse; Axis = MouseWheel; Raw = 30; }
    Event { At = 0; Device = Joystick0; Axis = 0; Value = 0.5; }
    Event { At = 0; Device = Joystick0; Button = X; Value = 1; }
    Event { At = 0; Device = Joystick0; Hat = 0; Value = -1; }
    Event { At = 0; Device = Keyboard; Key = 1; Value = 1; }
    Event { At = 0; Device = Keyboard; Key = 200; Value = 1; }
    Event { At = 7; Device = Keyboard; Focus = 0; }
}
)"));
    // Value is a fraction of the control's top, cut to a whole number: 0.5 of a trigger's 255
    // gives 127 and 0.5 of Max 100 gives 50. Raw is stored as written, which is how a thumb gets
    // to -32768 when Value = -1 stops at -32767.
    const struct
    {
        Kind kind;
        // The backend's numbering, not the script's: pad axis 4 is thumb 3, and Key = 1 means the
        // key labelled 1, whose code is 2, while Key = 200 is already a code.
        uint32_t control;
        int32_t value;
    } expected[] = {
        {Kind::kPadThumb, 0, 32767},   {Kind::kPadThumb, 1, -32767},
        {Kind::kPadThumb, 3, -32768},  {Kind::kPadTrigger, 0, 127},
        {Kind::kPadTrigger, 1, 31},    {Kind::kPadButtons, port::input::PadButton::kDpadLeft, 1},
        {Kind::kMouseButton, 1, 1},    {Kind::kMouseAxis, 2, 30},
        {Kind::kJoystickAxis, 0, 50},  {Kind::kJoystickButton, 0, 1},
        {Kind::kJoystickHat, 0, -1},   {Kind::kKey, 2, 1},
        {Kind::kKey, 200, 1},          {Kind::kFocus, 0, 0},
    };
    // Stops the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(script.GetEvents().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const VirtualEvent& event = script.GetEvents()[i];
        EXPECT_EQ(event.eKind, expected[i].kind) << i;
        EXPECT_EQ(event.uControl, expected[i].control) << i;
        EXPECT_EQ(event.nValue, expected[i].value) << i;
    }
    EXPECT_EQ(script.GetEvents().back().uAt, 7u);
}

// Found by the fuzzer: a raw value beyond the declared range stays within it, as a controller's
// would, so the axis never reads beyond 1.
TEST_F(InputScriptTest, ARawAxisBeyondItsRangeReadsAtItsEnd)
{
    ASSERT_TRUE(Read(R"(Scpt
{
    Joystick { Name = "Wheel"; Buttons = 12; Axes = 4; Hats = 3; Min = 0; Max = 7; }
    Event { At = 0; Device = Joystick0; Axis = LeftX; Value = 0.5; }
    Event { At = 58; Device = Joystick0; Axis = 0; Raw = 99; }
}
)"));
    script.ApplyTo(backend);
    MakeManager();
    manager->AddListener(recorder.Listener(), 2);
    for (int i = 0; i < 4; ++i) manager->Update();
    // Half of Max 7 is 3.5, cut to 3, and the axis reads 3 / 7 = 0.428571. The raw 99 is held at 7
    // and reads 7 / 7 = 1.
    EXPECT_EQ(recorder.Take(), (Events{"2 6 2 0 -1", "2 1 2 0 0.428571", "2 1 2 0 1"}));
}

// A script with any fault is refused whole, with one report that names where.
TEST_F(InputScriptTest, AFaultyScriptIsRefusedWholeWithOneReport)
{
    const struct
    {
        const char* entries;
        const char* where;
    } cases[] = {
        {"Event { At = 0; Device = Keyboard; Key = a; Value = 1; }\n    Macro { }", "test.txt(4)"},
        {"Event { At = 9; Device = Keyboard; Key = a; Value = 1; }\n    Event { At = 8; Device = Keyboard; Key = a; "
         "Value = 0; }",
         "test.txt(4)"},
        {"Event { At = 0; Device = Pad4; Plugged = 1; }", "test.txt(3)"},
        {"Event { At = 0; Device = Joystick0; Plugged = 1; }", "test.txt(3)"},
        {"Event { At = 0; Device = Keyboard; Key = Shift; Value = 1; }", "test.txt(3)"},
        {"Event { At = 0; Device = Keyboard; Key = a; Value = 2; }", "test.txt(3)"},
        {"Event { At = 0; Device = Keyboard; Key = a; }", "test.txt(3)"},
        {"Event { At = 0; Device = Pad0; Axis = LeftX; Value = 1.5; }", "test.txt(3)"},
        {"Event { At = 0; Device = Pad0; Axis = LeftX; Value = 1; Raw = 5; }", "test.txt(3)"},
        {"Event { At = 0; Device = Pad0; Button = Button7; Value = 1; }", "test.txt(3)"},
        {"Event { At = 0; Device = Pad0; Axis = ZAxis; Value = 0; }", "test.txt(3)"},
        {"Event { At = 0; Device = Pad0; Key = a; Value = 1; }", "test.txt(3)"},
        {"Event { At = -1; Device = Keyboard; Focus = 1; }", "test.txt(3)"},
        {"Event { Device = Keyboard; Focus = 1; }", "test.txt(3)"},
        {"Event { At = 0; Device = Keyboard; Focus = 1; Focus = 0; }", "test.txt(3)"},
        {"Event { At = 0; Device = Mouse; Move { z = 1; } }", "test.txt(3)"},
        {"Joystick { Axes = 9; }", "test.txt(3)"},
        {"Joystick { Min = 5; Max = 4; }", "test.txt(3)"},
        {"Joystick { Hats = 1; }\n    Event { At = 0; Device = Joystick0; Hat = 1; Value = 0; }", "test.txt(4)"},
        {"Joystick { Hats = 1; }\n    Event { At = 0; Device = Joystick0; Hat = 0; Value = 36000; }", "test.txt(4)"},
    };
    for (const auto& c : cases) {
        // The failure list outlives a parse, so it is emptied for each case; otherwise the count
        // of 1 would include earlier reports.
        QelScript::ClearFailures();
        EXPECT_FALSE(Read(std::string("Script\n{\n    ") + c.entries + "\n}\n")) << c.entries;
        EXPECT_TRUE(script.GetEvents().empty() && script.GetJoysticks().empty()) << c.entries;
        ASSERT_EQ(QelScript::GetFailureCount(), 1u) << c.entries;
        EXPECT_NE(std::strstr(QelScript::GetFailure(0).CStr(), c.where), nullptr) << QelScript::GetFailure(0).CStr();
    }
    QelScript::ClearFailures();
}

// QEL_INPUT_SCRIPT switches virtual input on and plays its script, once per process: the test
// runs in a process of its own.
TEST_F(InputScriptTest, TheScriptNamedByTheEnvironmentPlaysOnTheFirstManager)
{
    // This style runs the test program afresh for the child, so its once-per-process state is
    // unused even if earlier tests here have made managers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child answers through its exit code. It never calls Update, so the event stays pending
    // and the count shows how often the script was applied: 1 after the first manager and still 1
    // after the second, where playing it again would give 2.
    EXPECT_EXIT(
        {
            QelTest::MemoryStorage* pStorage = new QelTest::MemoryStorage;
            pStorage->files["scripts:/Input.txt"] =
                "Script { Event { At = 0; Device = Keyboard; Key = a; Value = 1; } }";
            SetDefaultStorage(pStorage);
            setenv("QEL_INPUT_SCRIPT", "scripts:/Input.txt", 1);
            port::input::UseVirtualInput(false);
            backend.Reset();
            QelPtr<QelInputDeviceManagerDx> pFirst = new QelInputDeviceManagerDx();
            const bool bVirtual = port::input::IsVirtualInputOn() && backend.GetPendingEventCount() == 1;
            pFirst = nullptr;
            QelPtr<QelInputDeviceManagerDx> pSecond = new QelInputDeviceManagerDx();
            std::exit(bVirtual && backend.GetPendingEventCount() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace InputTest
