/*
 * Checks how the device manager numbers its devices, tracks which are connected, and delivers
 * their events to listeners, callbacks and bindings. Tests set up the virtual backend first, then
 * make the manager, and call Update to turn backend changes into events. Controllers must be
 * declared before the manager exists, whereas a pad has a device from the start and joins or
 * leaves the connected list as it is plugged. Expected events are texts of class, type, device,
 * control and value, so most checks compare whole lists and also catch extra or misplaced events.
 */
#include "InputTestSupport.h"

#include "input/IXDeviceState.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XString.h"

namespace InputTest {
namespace {

using port::input::JoystickInfo;

class DeviceManagerTest : public InputDeviceTest
{
};

// Entry i belongs to device i. The cast result is used unchecked, so every device of the manager
// has to derive from QelInputDeviceBase.
std::vector<uint32_t> ListenerCounts(QelInputDeviceManagerDx& manager)
{
    std::vector<uint32_t> counts;
    for (uint32_t i = 0; i < manager.GetDeviceCount(); ++i) {
        const auto* pDevice = dynamic_cast<QelInputDeviceBase*>(manager.GetDevice(i));
        counts.push_back(static_cast<uint32_t>(pDevice->GetListenerCount()));
    }
    return counts;
}

TEST_F(DeviceManagerTest, DevicesAreNumberedKeyboardMouseControllersThenPads)
{
    const struct
    {
        uint32_t joysticks;
        std::vector<uint32_t> classes;
    } cases[] = {
        {0, {0, 1, 2, 2, 2, 2}},
        {2, {0, 1, 2, 2, 2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joysticks);
        // Forgets the controllers of the case before; without it the declarations would add up.
        backend.Reset();
        for (uint32_t j = 0; j < c.joysticks; ++j) backend.DeclareJoystick(JoystickInfo());
        MakeManager();
        std::vector<uint32_t> classes;
        for (uint32_t i = 0; i < manager->GetDeviceCount(); ++i) {
            classes.push_back(manager->GetDevice(i)->GetDeviceClass());
            EXPECT_EQ(dynamic_cast<QelInputDeviceBase*>(manager->GetDevice(i))->GetDeviceNumber(), i);
        }
        EXPECT_EQ(classes, c.classes);
        auto* pFirstPad = Device<XXInputDevice>(c.joysticks + 2);
        ASSERT_NE(pFirstPad, nullptr);
        EXPECT_EQ(pFirstPad->GetUserIndex(), 0u);
        // Within class 2 the index runs over controllers first and then pads. With 2 controllers,
        // index 5 is the last pad, device 2 + 5 = 7, and index 6 is past the end. For class 5 the
        // index is the device number itself, so 7 stays 7.
        EXPECT_EQ(manager->ResolveDevice(2, c.joysticks + 3), static_cast<int32_t>(c.joysticks + 5));
        EXPECT_EQ(manager->ResolveDevice(2, c.joysticks + 4), -1);
        EXPECT_EQ(manager->ResolveDevice(5, c.joysticks + 5), static_cast<int32_t>(c.joysticks + 5));
        EXPECT_EQ(manager->ResolveDevice(3, 0), -1);

        // Class 2 reaches every controller and pad, connected or not.
        EXPECT_EQ(manager->AddListener(recorder.Listener(), 2), S_OK);
        std::vector<uint32_t> expected(c.classes.size(), 1);
        // Keyboard and mouse are not of class 2, so they must have gained no listener.
        expected[0] = expected[1] = 0;
        EXPECT_EQ(ListenerCounts(*manager), expected);
        EXPECT_EQ(manager->AddListener(recorder.Listener(), 7), E_FAIL);
        EXPECT_EQ(manager->AddListener(recorder.Listener(), 5), S_OK);
        // The keyboard goes from 0 to 1 by the class 5 listener alone, which also shows that the
        // refused class 7 added nothing.
        EXPECT_EQ(ListenerCounts(*manager)[0], 1u);
    }
}

TEST_F(DeviceManagerTest, APadPluggedLaterJoinsThroughTheIncrementalCheck)
{
    backend.PlugPad(1, true);
    MakeManager();
    // The connected list keeps a place for each device, with null where nothing is connected, so
    // an index means the same device in both lists.
    EXPECT_EQ(manager->GetConnectedDevice(2), nullptr) << "slot 0 is empty";
    EXPECT_EQ(manager->GetConnectedDevice(3), manager->GetDevice(3));
    // The listener is added while pad 0 is still missing, and its later arrival is heard all the
    // same.
    manager->AddListener(recorder.Listener(), 2);
    manager->Update();
    EXPECT_EQ(recorder.Take(), Events{"2 6 3 0 -1"});

    backend.PlugPad(0, true);
    // A single Update need not notice a new pad, because the check takes the devices in turn.
    UpdateThroughEveryCheck();
    EXPECT_EQ(manager->GetConnectedDevice(2), manager->GetDevice(2));
    EXPECT_EQ(recorder.Take(), Events{"2 6 2 0 -1"});

    backend.PlugPad(1, false);
    manager->Update();
    // Unplugging is heard at the very next Update, unlike plugging, because a connected pad is
    // polled each time. Status control 0 reports a connection and 2 a loss.
    EXPECT_EQ(recorder.Take(), Events{"2 6 3 2 -1"}) << "polled until the check takes it out";
    UpdateThroughEveryCheck();
    EXPECT_EQ(manager->GetConnectedDevice(3), nullptr);
}

TEST_F(DeviceManagerTest, TheHighestContiguousUserCountsFromUserZero)
{
    // Both pads are plugged before the manager is made, so the four devices given users below are
    // all connected.
    backend.PlugPad(0, true);
    backend.PlugPad(1, true);
    MakeManager();
    const struct
    {
        std::vector<int32_t> users;  // of the keyboard, the mouse and pads 0 and 1
        // The last user of the unbroken run 0, 1, 2 and so on, or -1 when user 0 is missing. Users
        // 0, 1 and 3 give 1, as 2 is absent; user 2 alone gives -1. Negative users count for
        // nothing.
        int32_t highest;
    } cases[] = {
        {{0, 1, -1, 3}, 1},
        {{-1, -1, 2, -1}, -1},
        {{-2, 0, -1, -1}, 0},
        {{-1, -1, -1, -1}, -1},
        {{33, 1, 0, -1}, 1},  // users count modulo 32
    };
    const uint32_t numbers[] = {0, 1, 2, 3};
    for (const auto& c : cases) {
        // Sets all four devices in each case, so no user is left over from the case before.
        for (size_t i = 0; i < std::size(numbers); ++i) manager->GetDevice(numbers[i])->SetUser(c.users[i]);
        EXPECT_EQ(manager->GetHighestContiguousUser(), c.highest);
    }
    QelPtr<QelNullInputDeviceManager> pNull = new QelNullInputDeviceManager();
    EXPECT_EQ(pNull->GetHighestContiguousUser(), -1);
}

TEST_F(DeviceManagerTest, ClassesAndControllerNumbersNameTheDevices)
{
    MakeManager();
    IXDeviceState* pState = nullptr;
    {
        // There is one keyboard, so controller number 1 raises an assertion, yet the call goes on
        // and returns the keyboard's state. The capture lives in its own block to cover this call
        // alone.
        QelAssertCapture capture;
        EXPECT_EQ(manager->GetDeviceState(0, 1, &pState), S_OK);
        EXPECT_TRUE(capture.Saw("uControllerIndex == 0"));
    }
    EXPECT_EQ(pState, manager->GetDevice(0)->GetState());
    // Without controllers, number 3 of class 2 is the last pad, device 5. Success with a null
    // state differs from number 4, which names no device and fails.
    EXPECT_EQ(manager->GetDeviceState(2, 3, &pState), S_OK);
    EXPECT_EQ(pState, nullptr) << "pads have no snapshot";
    EXPECT_EQ(manager->GetDeviceState(2, 4, &pState), E_FAIL);

    XString name;
    EXPECT_EQ(manager->GetControlName(0, 0, 0, 57, name), S_OK);
    EXPECT_STREQ(name.CStr(), "Space");
    EXPECT_EQ(manager->GetDeviceName(1, 0, name), S_OK);
    EXPECT_STREQ(name.CStr(), "Mouse");
    // Type 1 is an axis. The pad exists but has no names for its controls, hence E_NOTIMPL and not
    // E_FAIL.
    EXPECT_EQ(manager->GetControlName(2, 0, 1, 3, name), E_NOTIMPL);
    EXPECT_EQ(manager->GetDeviceName(2, 9, name), E_FAIL);

    QelAssertCapture capture;
    // The six devices are 0 to 5, so 6 is the first index out of range: it asserts and gives null.
    EXPECT_EQ(manager->GetConnectedDevice(6), nullptr);
    EXPECT_TRUE(capture.Saw("uDeviceIndex<m_connectedDeviceList.size()"));
}

TEST_F(DeviceManagerTest, ListenersAreCalledOncePerAdditionAndRemovedOneAtATime)
{
    MakeManager();
    EXPECT_EQ(manager->AddListener(recorder.Listener(), 0), S_OK);
    // Adding the same listener again makes a second entry, so each event comes twice until one
    // entry is removed.
    EXPECT_EQ(manager->AddListener(recorder.Listener(), 0), S_OK);
    manager->Update();
    EXPECT_EQ(recorder.Take(), (Events{"0 6 0 0 -1", "0 6 0 0 -1"}));
    backend.PressKey(57, true);
    manager->Update();
    EXPECT_EQ(recorder.Take(), (Events{"0 0 0 57 1", "0 0 0 57 1"}));
    EXPECT_EQ(manager->RemoveListener(recorder.Listener(), 0), S_OK);
    backend.PressKey(57, false);
    manager->Update();
    EXPECT_EQ(recorder.Take(), Events{"0 0 0 57 0"});
    EXPECT_EQ(manager->RemoveListener(recorder.Listener(), 0), S_OK);
    // Both entries are gone by now, so a third removal finds nothing.
    EXPECT_EQ(manager->RemoveListener(recorder.Listener(), 0), E_FAIL);

    // The callback of a class replaces the one set before for it.
    EventRecorder other;
    EXPECT_EQ(manager->SetEventCallback(&EventRecorder::Record, &recorder, 0), S_OK);
    EXPECT_EQ(manager->SetEventCallback(&EventRecorder::Record, &other, 0), S_OK);
    EXPECT_EQ(manager->SetEventCallback(&EventRecorder::Record, &other, 3), E_FAIL);
    backend.PressKey(30, true);
    manager->Update();
    // With no listeners left, events can arrive only through the callback, so an empty recorder
    // proves that it was replaced.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(other.Take(), Events{"0 0 0 30 1"});
}

// The device list of the input service: records of the connected entries, the keyboard's keys
// held while their state is not 0 (0x80 from the first read, 1 after a change).
TEST_F(DeviceManagerTest, TheDeviceListFollowsTheConnectedList)
{
    // Key 42 is held from the first read and 57 arrives later as a change, so the two raw values
    // for a held key both occur and must both come out as kKeyDown.
    backend.PressKey(42, true);
    backend.PlugPad(2, true);
    MakeManager();
    manager->Update();
    backend.PressKey(57, true);
    manager->Update();
    uint32_t uCount = 0;
    QelInputDevice* const* apRecords = manager->GetDeviceList(&uCount);
    ASSERT_EQ(uCount, 6u);
    // Pad 2 is device 4. The count covers all six places, and a device that is not connected has a
    // null record.
    const bool connected[] = {true, true, false, false, true, false};
    for (uint32_t i = 0; i < uCount; ++i) {
        ASSERT_EQ(apRecords[i] != nullptr, connected[i]) << i;
        if (apRecords[i]) {
            EXPECT_TRUE(apRecords[i]->bConnected);
        }
    }
    EXPECT_EQ(apRecords[4]->uType, kInputDeviceGameController);
    EXPECT_EQ(apRecords[0]->auKeyState[42], QelInputDevice::kKeyDown);
    EXPECT_EQ(apRecords[0]->auKeyState[57], QelInputDevice::kKeyDown);
    EXPECT_EQ(apRecords[0]->auKeyState[30], 0);
    QelPtr<QelNullInputDeviceManager> pNull = new QelNullInputDeviceManager();
    EXPECT_EQ(pNull->GetDeviceList(&uCount), nullptr);
    EXPECT_EQ(uCount, 0u);
}

// Bindings hear one control, before the listeners; descriptors of class 5 take the device's
// class; a type the device cannot serve is refused when it is added.
TEST_F(DeviceManagerTest, BindingsHearTheirControlBeforeTheListeners)
{
    backend.DeclareJoystick(JoystickInfo());
    backend.PlugPad(0, true);
    MakeManager();
    EventRecorder binding{{}, "binding "};
    const struct
    {
        uint32_t deviceClass;
        uint32_t controller;
        // The event types the device accepts: 0 buttons, 1 axes, 2 relative movement, 3 hats.
        std::vector<uint32_t> served;
    } cases[] = {
        {0, 0, {0}},
        {1, 0, {0, 2}},
        {2, 0, {0, 1, 3}},  // the controller
        {2, 1, {0, 1}},     // pad 0
    };
    for (const auto& c : cases) {
        for (uint32_t uType = 0; uType < 4; ++uType) {
            QelInputDeviceEvent descriptor;
            descriptor.uClass = c.deviceClass;
            descriptor.uType = uType;
            descriptor.uDevice = c.controller;
            // No device here is pressed at control 99; adding succeeds all the same, so the type
            // is checked and the control number is not.
            descriptor.uControl = 99;
            const bool bServed = std::find(c.served.begin(), c.served.end(), uType) != c.served.end();
            EXPECT_EQ(manager->AddBinding(binding.Listener(), descriptor), bServed ? S_OK : E_FAIL)
                << c.deviceClass << " " << c.controller << " " << uType;
            if (bServed) {
                // Takes the binding out again, so the event lists below hold only the two bindings
                // added there.
                EXPECT_EQ(manager->RemoveBinding(binding.Listener(), descriptor), S_OK);
            }
        }
    }
    QelInputDeviceEvent keyboardOnPad;
    keyboardOnPad.uClass = 0;
    // Device 3 is pad 0. Asked directly, a device refuses a descriptor of another class.
    EXPECT_EQ(manager->GetDevice(3)->AddBinding(binding.Listener(), keyboardOnPad), E_FAIL);

    QelInputDeviceEvent space;
    // With this class uDevice is a plain device number, so 0 is the keyboard. The type is left at
    // its default, a button.
    space.uClass = kInputDeviceAnyClass;
    space.uDevice = 0;
    space.uControl = 57;
    ASSERT_EQ(manager->AddBinding(binding.Listener(), space), S_OK);
    QelInputDeviceEvent padA;
    padA.uClass = 2;
    // Number 1 within class 2 is pad 0, after the one controller, and its events carry device
    // number 3.
    padA.uDevice = 1;
    padA.uControl = 1;
    ASSERT_EQ(manager->AddBinding(binding.Listener(), padA), S_OK);
    // One recorder serves as binding and as listener, so a bound control is written twice and key
    // 58, which has no binding, once.
    manager->AddListener(binding.Listener(), 5);
    manager->Update();
    EXPECT_EQ(binding.Take(), (Events{"binding 0 6 0 0 -1", "binding 1 6 1 0 -1", "binding 2 6 2 0 -1",
                                      "binding 2 6 3 0 -1"}))
        << "status events reach listeners only";
    backend.PressKey(57, true);
    backend.PressKey(58, true);
    backend.PressPadButtons(0, port::input::PadButton::kA, true);
    manager->Update();
    EXPECT_EQ(binding.Take(), (Events{"binding 0 0 0 57 1", "binding 0 0 0 57 1", "binding 0 0 0 58 1",
                                      "binding 2 0 3 1 1", "binding 2 0 3 1 1"}));
    EXPECT_EQ(manager->RemoveBinding(binding.Listener(), space), S_OK);
    EXPECT_EQ(manager->RemoveBinding(binding.Listener(), space), E_FAIL);
}

// A listener may make the service let the manager go (right Alt + Return makes the window again):
// the pass ends after the device it was polling, and the manager goes when the pass is over.
TEST_F(DeviceManagerTest, AManagerLetGoInsideItsUpdateFinishesThePassSafely)
{
    MakeManager();
    struct Dropper
    {
        QelPtr<QelInputDeviceManagerDx>* pHolder;
        Events heard;
        static HRESULT Drop(void* pContext, const QelInputDeviceEvent& event)
        {
            auto* self = static_cast<Dropper*>(pContext);
            // Written before the manager is let go, so each event is kept, including the first,
            // which drops the test's reference.
            self->heard.push_back(DescribeDeviceEvent(event));
            *self->pHolder = nullptr;
            return S_OK;
        }
    } dropper{&manager, {}};
    manager->AddListener({&Dropper::Drop, &dropper}, 5);
    // The holder is null after the first event, so the call needs a plain pointer. Update itself
    // has to keep the manager alive until it returns.
    QelInputDeviceManagerDx* pManager = manager;
    backend.PressKey(57, true);
    backend.PressKey(58, true);
    backend.MoveMouse(5, 0);
    EXPECT_EQ(pManager->Update(), S_OK);
    EXPECT_EQ(dropper.heard, (Events{"0 6 0 0 -1", "0 0 0 57 1", "0 0 0 58 1"}))
        << "the keyboard finishes its records; the mouse is not polled";
    EXPECT_EQ(manager, nullptr);
}

TEST_F(DeviceManagerTest, ADeactivationReleasesWhatTheDevicesHold)
{
    backend.PlugPad(0, true);
    MakeManager();
    manager->AddListener(recorder.Listener(), 5);
    manager->Update();
    recorder.Take();
    backend.PressKey(57, true);
    backend.PressMouseButton(1, true);
    backend.SetPadThumb(0, 0, 20000);
    manager->Update();
    recorder.Take();
    manager->RequestDeactivation();
    // Polling is suspended before the Update that serves the request, and the releases must still
    // be reported.
    manager->SuspendPolling(true);
    manager->Update();
    // Nothing was let go in the backend, yet key 57 and mouse button 1 are reported as released.
    // Status control 1 marks the deactivation and comes before a device's releases.
    EXPECT_EQ(recorder.Take(), (Events{"0 6 0 1 -1", "0 0 0 57 0", "1 6 1 1 -1", "1 0 1 1 0", "2 6 2 1 -1"}))
        << "a pad reports what its state says; its thumb is still pushed";
    manager->Update();
    EXPECT_TRUE(recorder.events.empty()) << "the request is used up";
    EXPECT_EQ(manager->StopAllRumble(), S_OK);
    EXPECT_EQ(backend.GetPadVibration(0), port::input::PadVibration());
}

}  // namespace
}  // namespace InputTest
