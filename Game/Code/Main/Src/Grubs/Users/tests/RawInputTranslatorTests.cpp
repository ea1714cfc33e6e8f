/*
 * Checks how input messages become named action values on the sources that RawInputTranslator
 * registers, from keys, pads and mouse to the HUD pointer. The first fixture feeds messages
 * straight to HandleMessage and reads the values back through InputSystem by source and action
 * name. Timing is under test as much as mapping: SourcesRead ends a pass of reading,
 * GraphicalUpdate brings out the wheel, and LogicalUpdate brings out the pointer deltas and starts
 * new sums. The last fixture runs an InputService over a scripted device manager instead, so that
 * subscription and delivery are covered too.
 */
#include "InputTestSupport.h"

#include "Grubs/Users/RawInputTranslator.h"

#include "app/InputMessages.h"
#include "app/InputService.h"
#include "app/Qel3dAppBase.h"
#include "app/TaskManager.h"
#include "app/tests/FakeInputDeviceManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace InputTest;

// The translator here is built without a task manager, so it sees just what a test sends it. On
// the 1280 x 720 screen one mouse count is worth 0.375 HUD units on both axes, as 480 / 1280 and
// 270 / 720 are equal; the expected pointer positions below rest on that.
class RawInputTranslatorTest : public InputSystemTest
{
protected:
    void SetUp() override
    {
        InputSystemTest::SetUp();
        SetScreen(1280, 720);
        translator = new RawInputTranslator();
    }
    void TearDown() override
    {
        // Dropping the translator takes its sources out of InputSystem, so it has to happen before
        // the base class tears down.
        translator = nullptr;
        app.reset();
        InputSystemTest::TearDown();
    }

    // The running application's screen; 0 x 0 with no application at all.
    void SetScreen(uint32_t uWidth, uint32_t uHeight)
    {
        // The old application goes first: assigning the new one straight over it would construct
        // the second while the first still existed.
        app.reset();
        // Both sizes must be zero to leave no application; 1280 x 0 still makes one, with a
        // display mode that has no height.
        if (uWidth == 0 && uHeight == 0) return;
        app = std::make_unique<QelHelp::Qel3dAppBase>();
        app->SetDisplayMode(false, 32, uWidth, uHeight, 60, 0);
    }

    // Calls the handler directly, so the message has been handled when this returns, with no
    // service or poll in between.
    void Send(Message&& msg) { translator->HandleMessage(&msg); }

    void Mouse(uint32_t uEvent, uint32_t uButton, int16_t nX = 0, int16_t nY = 0, float fWheel = 0.0f)
    {
        MouseEventMessage msg;
        // The message takes its offsets as unsigned 16-bit values, so a move of -1 travels as
        // 0xFFFF and the translator has to read the sign back.
        msg.Set(uEvent, uButton, static_cast<uint16_t>(nX), static_cast<uint16_t>(nY), 0, 0.0f, 0.0f, fWheel);
        Send(std::move(msg));
    }
    void Move(int16_t nX, int16_t nY) { Mouse(MouseEventMessage::kMove, MouseEventMessage::kNoButton, nX, nY); }

    static float Value(const char* pszSource, const char* pszAction)
    {
        return ValueOf(InputSystem::FindSource(pszSource), pszAction);
    }
    // The action on all eight pointer sources, which always agree.
    static float PointerValue(const char* pszAction)
    {
        // The first pointer is the reference for the other seven; one that differs is reported
        // without ending the test.
        const float fFirst = Value("Pointer0", pszAction);
        for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(Value(("Pointer" + std::to_string(i)).c_str(), pszAction), fFirst);
        return fFirst;
    }

    std::unique_ptr<QelHelp::Qel3dAppBase> app;
    QelPtr<RawInputTranslator> translator;
};

TEST_F(RawInputTranslatorTest, ConstructionRegistersItsSourcesWithThePointersCentred)
{
    std::vector<std::string> names;
    // The order is checked as well as the names, since a lookup by index such as GetSource(0)
    // depends on it.
    for (uint32_t i = 0; i < InputSystem::GetSourceCount(); ++i) names.emplace_back(InputSystem::GetSource(i)->GetNameText());
    EXPECT_EQ(names, (std::vector<std::string>{"Keyboard", "Mouse", "GamePad0", "GamePad1", "GamePad2", "GamePad3",
                                               "GamePad4", "GamePad5", "GamePad6", "GamePad7", "Pointer0", "Pointer1",
                                               "Pointer2", "Pointer3", "Pointer4", "Pointer5", "Pointer6", "Pointer7"}));
    // The centre of a HUD that is 480 x 270 units.
    EXPECT_EQ(PointerValue("HudPosX"), 240.0f);
    EXPECT_EQ(PointerValue("HudPosY"), 135.0f);
    EXPECT_EQ(InputSystem::FindSource("Pointer3")->GetDevice()->GetActionCount(), 8u);
    EXPECT_EQ(InputSystem::FindDevice("Pointer"), nullptr) << "the pointer device is the translator's own";
    EXPECT_EQ(RawInputTranslator::GetInstance(), translator);
    EXPECT_EQ(translator->GetMouseSensitivity(), 1.0f);

    // Destruction must undo both registrations, the sources and the instance, or the next
    // translator would meet stale ones.
    translator = nullptr;
    EXPECT_EQ(InputSystem::GetSourceCount(), 0u);
    EXPECT_EQ(RawInputTranslator::GetInstance(), nullptr);
}

TEST_F(RawInputTranslatorTest, ASecondTranslatorLeavesTheInstanceToTheFirst)
{
    // The second construction asserts, so the capture has to be in place before it.
    QelAssertCapture capture;
    QelPtr<RawInputTranslator> pSecond = new RawInputTranslator();
    EXPECT_TRUE(capture.Saw("c_pTheInstance == 0"));
    EXPECT_EQ(RawInputTranslator::GetInstance(), translator);
    // The second translator must not clear an instance it never became, nor take the first one's
    // sources along: 18 are left, one keyboard, one mouse, eight pads and eight pointers.
    pSecond = nullptr;
    EXPECT_EQ(RawInputTranslator::GetInstance(), translator);
    EXPECT_EQ(InputSystem::GetSourceCount(), 18u);
    EXPECT_EQ(InputSystem::FindSource("Keyboard"), InputSystem::GetSource(0));
}

TEST_F(RawInputTranslatorTest, MissingDevicesGetNoSourcesAndTheirMessagesChangeNothing)
{
    // The old translator goes before the system that holds its sources, and the devices are
    // removed before the new one is built, because it makes its sources on construction for the
    // devices it finds.
    translator = nullptr;
    InputSystem::Shutdown();
    InputSystem::Initialise();
    InputSystem::RemoveDevice(InputSystem::FindDevice("GamePad"));
    InputSystem::RemoveDevice(InputSystem::FindDevice("Mouse"));
    translator = new RawInputTranslator();
    EXPECT_EQ(InputSystem::GetSourceCount(), 9u);  // the keyboard and the pointers
    // No source stands behind these messages, nor behind the wheel value of the graphical update,
    // so each has to be dropped without reaching for a missing one.
    Send(JoystickButtonMessage(0, 1, true));
    Send(JoystickPovMessage(0, 0, 0.0f));
    Mouse(MouseEventMessage::kButtonDown, 0);
    Mouse(MouseEventMessage::kWheel, MouseEventMessage::kNoButton, 0, 0, 1.0f);
    translator->GraphicalUpdate(0);
    // 10 counts x 0.375 = 3.75, added to the centre at 240.
    Move(10, 0);
    EXPECT_EQ(PointerValue("HudPosX"), 243.75f) << "the pointer follows the mouse all the same";
}

TEST_F(RawInputTranslatorTest, KeysAndPadControlsSetTheirActions)
{
    Send(KeyboardMessage(57, true));
    Send(KeyboardMessage(250, true));  // no key has this code
    EXPECT_EQ(Value("Keyboard", "Space"), 1.0f);
    // Without this read the release would be held back and Space would still show 1.
    translator->SourcesRead();
    Send(KeyboardMessage(57, false));
    EXPECT_EQ(Value("Keyboard", "Space"), 0.0f);

    // Button 1 is A, button 9 is Start, and axis 1 passes its signed value on as it is.
    Send(JoystickButtonMessage(3, 1, true));
    Send(JoystickButtonMessage(3, 9, true));
    Send(JoystickAxisMessage(3, 1, -0.6f));
    Send(JoystickButtonMessage(3, 20, true));  // no action has this button
    EXPECT_EQ(Value("GamePad3", "A"), 1.0f);
    EXPECT_EQ(Value("GamePad3", "Start"), 1.0f);
    EXPECT_EQ(Value("GamePad3", "LeftY"), -0.6f);
    EXPECT_EQ(Value("GamePad2", "A"), 0.0f);
    // No read is needed here: a pad button drops at once even though its press was never read,
    // unlike a key.
    Send(JoystickButtonMessage(3, 1, false));
    EXPECT_EQ(Value("GamePad3", "A"), 0.0f);

    // One action for each kind of pad message, on all eight pads, gathered in the same order as
    // the loop below compares them.
    const std::vector<float> before = [] {
        std::vector<float> values;
        for (uint32_t i = 0; i < 8; ++i)
            for (const char* pszAction : {"A", "LeftX", "DpadUp"})
                values.push_back(Value(("GamePad" + std::to_string(i)).c_str(), pszAction));
        return values;
    }();
    // Pads run from 0 to 7, so index 9 must neither be stored past the end nor wrap round to
    // another pad.
    Send(JoystickButtonMessage(9, 1, true));
    Send(JoystickAxisMessage(9, 0, 1.0f));
    Send(JoystickPovMessage(9, 0, 0.0f));
    for (uint32_t i = 0, n = 0; i < 8; ++i)
        for (const char* pszAction : {"A", "LeftX", "DpadUp"})
            EXPECT_EQ(Value(("GamePad" + std::to_string(i)).c_str(), pszAction), before[n++]);
}

// Every message of a frame arrives before the frame's passes read the sources: a tap whose press
// and release share a frame must still read as pressed once, and no longer.
TEST_F(RawInputTranslatorTest, ATapReleasedBeforeItWasReadStaysUpForOneRead)
{
    struct Case
    {
        const char* pszName;
        std::vector<bool> events;  // true press, false release; then one read
        float fBeforeRead;
        float fAfterRead;
    };
    // A release that follows an unread press is put off until SourcesRead, and a new press cancels
    // a release that was put off. So press, release, press shows 1 and stays at 1 after the read,
    // while two full taps show 1 until the read and then 0: taps are not counted.
    const Case kCases[] = {
        {"tap", {true, false}, 1.0f, 0.0f},
        {"two taps", {true, false, true, false}, 1.0f, 0.0f},
        {"held", {true}, 1.0f, 1.0f},
        {"tap then held", {true, false, true}, 1.0f, 1.0f},
    };
    for (const Case& c : kCases) {
        for (const bool bPressed : c.events) {
            // Key 28 and mouse button 0 go through the same sequence, as keys and mouse buttons
            // share the rule.
            Send(KeyboardMessage(28, bPressed));
            Mouse(bPressed ? MouseEventMessage::kButtonDown : MouseEventMessage::kButtonUp, 0);
        }
        EXPECT_EQ(Value("Keyboard", "Return"), c.fBeforeRead) << c.pszName;
        EXPECT_EQ(Value("Mouse", "MouseLeft"), c.fBeforeRead) << c.pszName;
        translator->SourcesRead();
        EXPECT_EQ(Value("Keyboard", "Return"), c.fAfterRead) << c.pszName;
        EXPECT_EQ(Value("Mouse", "MouseLeft"), c.fAfterRead) << c.pszName;
        translator->SourcesRead();
        EXPECT_EQ(Value("Keyboard", "Return"), c.fAfterRead) << c.pszName << ": a second read changes nothing";
        // Also brings the held cases back to 0, so that the next case starts with both up.
        Send(KeyboardMessage(28, false));
        Mouse(MouseEventMessage::kButtonUp, 0);
        EXPECT_EQ(Value("Keyboard", "Return"), 0.0f) << c.pszName << ": a release after a read is at once";
    }
}

// Angles are in radians clockwise from up, and a negative one means the hat is centred. A diagonal
// presses both of its neighbours: 7/4 pi gives up and left.
TEST_F(RawInputTranslatorTest, TheHatPressesTheDpadDirectionsOfItsSector)
{
    const float kPi = 3.14159265f;
    const struct
    {
        float angle;
        bool up, right, down, left;
    } cases[] = {
        {kPi / 4, true, true, false, false},  {-1.0f, false, false, false, false},
        {0.0f, true, false, false, false},    {kPi, false, false, true, false},
        {kPi * 1.5f, false, false, false, true}, {kPi * 1.75f, true, false, false, true},
        {kPi * 0.75f, false, true, true, false}, {kPi * 1.25f, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // The pad keeps its state between cases, so each message must also release what the one
        // before it pressed. The centred case comes right after a diagonal and has two directions
        // to let go.
        Send(JoystickPovMessage(5, 0, c.angle));
        EXPECT_EQ(Value("GamePad5", "DpadUp"), c.up ? 1.0f : 0.0f);
        EXPECT_EQ(Value("GamePad5", "DpadRight"), c.right ? 1.0f : 0.0f);
        EXPECT_EQ(Value("GamePad5", "DpadDown"), c.down ? 1.0f : 0.0f);
        EXPECT_EQ(Value("GamePad5", "DpadLeft"), c.left ? 1.0f : 0.0f);
    }
}

TEST_F(RawInputTranslatorTest, AStatusRaisesAnEventOnlyWhenItChanges)
{
    InputSource* pKeyboard = InputSystem::FindSource("Keyboard");
    // The source already counts as not connected, so hearing it again raises no event and the
    // generation stays at 1.
    Send(StatusMessage(kMsgKeyboardStatus, 0, kInputDeviceNotConnected, kInputStatusNoExtra));
    EXPECT_FALSE(pKeyboard->IsEventPending());
    EXPECT_EQ(pKeyboard->GetGeneration(), 1);
    Send(StatusMessage(kMsgKeyboardStatus, 0, kInputDeviceConnected, kInputStatusNoExtra));
    EXPECT_TRUE(pKeyboard->IsEventPending());
    EXPECT_EQ(pKeyboard->GetStatus(), 0);

    // Index 1 still reaches the one Mouse source, whereas for pads the index picks the source.
    Send(StatusMessage(kMsgMouseStatus, 1, kInputDeviceConnected, kInputStatusNoExtra));
    EXPECT_EQ(InputSystem::FindSource("Mouse")->GetStatus(), 0);

    InputSource* pPad = InputSystem::FindSource("GamePad6");
    // The last value of the message comes out as the event's argument.
    Send(StatusMessage(kMsgJoystickStatus, 6, 3, 2));
    EXPECT_TRUE(pPad->IsReassigned());
    EXPECT_EQ(pPad->GetArgument(), 2);
    // Pad 9 has no source. The loop passes over pad 6 because that one was given an event just
    // above.
    Send(StatusMessage(kMsgJoystickStatus, 9, kInputDeviceConnected, kInputStatusNoExtra));
    for (uint32_t i = 0; i < 8; ++i) {
        if (i == 6) continue;
        EXPECT_FALSE(InputSystem::FindSource(("GamePad" + std::to_string(i)).c_str())->IsEventPending());
    }
}

TEST_F(RawInputTranslatorTest, MouseButtonsSetTheirActionsAndOtherButtonsAreIgnored)
{
    const char* const kActions[] = {"MouseLeft", "MouseMiddle", "MouseRight"};
    for (uint32_t uButton = 0; uButton < 3; ++uButton) {
        Mouse(MouseEventMessage::kButtonDown, uButton);
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Value("Mouse", kActions[i]), i == uButton ? 1.0f : 0.0f);
        // Lets the release below take effect at once, so that this button no longer shows when the
        // next one is pressed.
        translator->SourcesRead();
        Mouse(MouseEventMessage::kButtonUp, uButton);
        EXPECT_EQ(Value("Mouse", kActions[uButton]), 0.0f);
    }
    // Button 3 has no action, and a double click does not count as a press even for button 0,
    // which has one.
    Mouse(MouseEventMessage::kButtonDown, 3);
    Mouse(MouseEventMessage::kDoubleClick, 0);
    for (const char* pszAction : kActions) EXPECT_EQ(Value("Mouse", pszAction), 0.0f);
}

TEST_F(RawInputTranslatorTest, MouseMovesThePointerInHudUnitsAndGathersItsMovement)
{
    // Sensitivity scales the counts first: 10 x 2 = 20, which MouseX shows, and 20 x 0.375 = 7.5
    // HUD units. A positive Y move lowers HudPosY, so the same step takes X from 240 to 247.5 and
    // Y from 135 to 127.5. The Gui values are these positions divided by 480 and 270.
    translator->SetMouseSensitivity(2.0f);
    Move(10, 10);
    EXPECT_EQ(PointerValue("HudPosX"), 247.5f);
    EXPECT_EQ(PointerValue("HudPosY"), 127.5f);
    EXPECT_EQ(PointerValue("GuiPosX"), 0.515625f);
    EXPECT_EQ(PointerValue("GuiPosY"), 127.5f / 270.0f);
    EXPECT_EQ(Value("Mouse", "MouseX"), 20.0f);
    EXPECT_EQ(Value("Mouse", "MouseY"), 20.0f);
    EXPECT_EQ(PointerValue("DeltaX"), 0.0f) << "deltas wait for the logical update";

    // MouseX holds the last move alone, while the deltas sum up the moves since the last logical
    // update: 20 - 8 = 12.
    Move(-4, 0);
    EXPECT_EQ(Value("Mouse", "MouseX"), -8.0f);
    EXPECT_EQ(Value("Mouse", "MouseY"), 0.0f);
    EXPECT_EQ(translator->LogicalUpdate(0), 33u);
    EXPECT_EQ(PointerValue("DeltaX"), 12.0f);
    EXPECT_EQ(PointerValue("DeltaY"), 20.0f);
    EXPECT_EQ(Value("Mouse", "MouseX"), -8.0f) << "the last move's values stay until the next move";
    // No move has come since the last logical update, so the sums are back at zero.
    translator->LogicalUpdate(33);
    EXPECT_EQ(PointerValue("DeltaX"), 0.0f);
    EXPECT_EQ(PointerValue("DeltaY"), 0.0f);

    translator->SetMouseSensitivity(1.0f);
    const float fBefore = PointerValue("HudPosX");
    // Read as unsigned this would be 65535 counts and throw the pointer to the right edge.
    Move(-1, 0);  // the service's 0xFFFF
    EXPECT_EQ(PointerValue("HudPosX"), fBefore - 0.375f);

    // Far past the edge on both axes: X stops at 0, and Y, which rises on a negative count, stops
    // at 270.
    Move(-32768, -32768);
    EXPECT_EQ(PointerValue("HudPosX"), 0.0f);
    EXPECT_EQ(PointerValue("GuiPosX"), 0.0f);
    EXPECT_EQ(PointerValue("HudPosY"), 270.0f);
    EXPECT_EQ(PointerValue("GuiPosY"), 1.0f);
    EXPECT_EQ(translator->GetPointerX(0), 0.0f);
    EXPECT_EQ(translator->GetPointerX(1), 240.0f) << "only the first stored position moves";
}

TEST_F(RawInputTranslatorTest, WithoutAScreenSizeThePointerWaits)
{
    const struct
    {
        uint32_t width, height;
    } screens[] = {{0, 0}, {1280, 0}, {0, 720}};
    // HUD units depend on the screen size, so a zero in either dimension must hold both axes
    // still, even the one whose size is usable.
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        SetScreen(s.width, s.height);
        Move(10, 10);
        EXPECT_EQ(PointerValue("HudPosX"), 240.0f);
        EXPECT_EQ(PointerValue("HudPosY"), 135.0f);
        // The counts themselves need no screen and still reach MouseX and the deltas.
        // LogicalUpdate starts a new sum, so each case finds 10 and not 20 or 30.
        EXPECT_EQ(Value("Mouse", "MouseX"), 10.0f);
        translator->LogicalUpdate(0);
        EXPECT_EQ(PointerValue("DeltaX"), 10.0f);
    }
    SetScreen(1280, 720);
    // The pointer sets out from the centre: moves made while there was no screen size are not made
    // up for later.
    Move(10, 0);
    EXPECT_EQ(PointerValue("HudPosX"), 243.75f);
    EXPECT_FALSE(std::isnan(PointerValue("GuiPosY")));
}

TEST_F(RawInputTranslatorTest, TheWheelShowsAtGraphicalUpdatesUntilTheLogicalUpdate)
{
    // Two turns of 1.2 are gathered into 2.4, which stays out of the action until a graphical
    // update writes it there.
    Mouse(MouseEventMessage::kWheel, MouseEventMessage::kNoButton, 0, 0, 1.2f);
    Mouse(MouseEventMessage::kWheel, MouseEventMessage::kNoButton, 0, 0, 1.2f);
    EXPECT_EQ(Value("Mouse", "MouseWheel"), 0.0f);
    EXPECT_EQ(translator->GraphicalUpdate(0), 0u);
    EXPECT_FLOAT_EQ(Value("Mouse", "MouseWheel"), 2.4f);
    // A graphical update does not use the sum up, so several frames between two logical updates
    // see the same 2.4.
    translator->GraphicalUpdate(0);
    EXPECT_FLOAT_EQ(Value("Mouse", "MouseWheel"), 2.4f);
    // The logical update clears the sum but leaves the action alone, which drops to 0 at the next
    // graphical update.
    translator->LogicalUpdate(0);
    EXPECT_FLOAT_EQ(Value("Mouse", "MouseWheel"), 2.4f);
    translator->GraphicalUpdate(0);
    EXPECT_EQ(Value("Mouse", "MouseWheel"), 0.0f);
    EXPECT_EQ(translator->GetUpdateFlags(), 3u);
}

// The whole road from a device event: the engine's input service with a scripted device manager
// passes a key press to the translator that subscribed when it was born.
class TranslatorServiceTest : public InputSystemTest
{
protected:
    void SetUp() override
    {
        InputSystemTest::SetUp();
        // The script is static and outlives a test, so leftovers have to be cleared first.
        QelTest::FakeInputDeviceManager::ResetScript();
        qelmo = Qelmo::Get();
        // Registered before any task is created, so that the class is known when the input service
        // starts.
        ASSERT_EQ(qelmo->RegisterClass(&QelTest::FakeInputDeviceManager::c_class), S_OK);
        manager = new TaskManager();
        manager->Initialise();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the tasks end while the device manager's class is still
        // registered.
        manager->Shutdown();
        manager = nullptr;
        qelmo->UnregisterClass(&QelTest::FakeInputDeviceManager::c_class);
        qelmo = nullptr;
        InputSystemTest::TearDown();
    }

    QelPtr<Qelmo> qelmo;
    QelPtr<TaskManager> manager;
};

TEST_F(TranslatorServiceTest, AKeyPressTravelsFromTheDeviceToTheKeyboardSource)
{
    // The service is created first so that it is there to be subscribed to. Constructing a
    // translator does not subscribe it; CreateTask does.
    InputService* pService = new InputService();
    manager->CreateTask(pService);
    RawInputTranslator* pTranslator = new RawInputTranslator();
    EXPECT_FALSE(pTranslator->IsSubscribed());
    manager->CreateTask(pTranslator);
    EXPECT_TRUE(pTranslator->IsSubscribed());

    // The device is added after both tasks are in place, and a single poll must take it up and
    // carry its key event all the way to the source, with no task update in between.
    const uint32_t uKeyboard = QelTest::FakeInputDeviceManager::AddDevice(0, true);
    QelTest::FakeInputDeviceManager::Queue(QelTest::ButtonEvent(uKeyboard, 57, true));
    pService->Poll();
    EXPECT_EQ(ValueOf(InputSystem::FindSource("Keyboard"), "Space"), 1.0f);
}

}  // namespace
