#include "InputTestSupport.h"

#include "Grubs/Users/RawInputTranslator.h"

#include "app/InputService.h"
#include "app/TaskManager.h"
#include "input/QelInputDeviceManagerDx.h"
#include "input/QelInputLibrary.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"

#include "port/input/VirtualInputBackend.h"

#include "XBase/QelmoImpl.h"

namespace {

using namespace InputTest;

// The whole road from virtual hardware: the engine's device manager over virtual input, the input
// service, the raw input translator and its sources.
class InputRoadTest : public InputSystemTest
{
protected:
    void SetUp() override
    {
        InputSystemTest::SetUp();
        port::input::UseVirtualInput(true);
        backend.Reset();
        qelmo = Qelmo::Get();
        for (QelClass* pClass : kClasses) ASSERT_EQ(qelmo->RegisterClass(pClass), S_OK);
        tasks = new TaskManager();
        tasks->Initialise();
    }
    void TearDown() override
    {
        tasks->Shutdown();
        tasks = nullptr;
        for (QelClass* pClass : kClasses) qelmo->UnregisterClass(pClass);
        qelmo = nullptr;
        backend.Reset();
        InputSystemTest::TearDown();
    }

    inline static QelClass* const kClasses[] = {&QelInputDeviceManagerDx::c_class, &XKeyboardDeviceDx::c_class,
                                                &XMouseDeviceDx::c_class, &XXInputDevice::c_class};
    port::input::VirtualInputBackend& backend = port::input::VirtualInputBackend::Get();
    QelPtr<Qelmo> qelmo;
    QelPtr<TaskManager> tasks;
};

// Without DirectInput controllers the pads are devices 2 to 5, so the first pad is "GamePad2".
TEST_F(InputRoadTest, AScriptedPressReachesTheKeyboardAndPadSources)
{
    backend.PlugPad(0, true);
    InputService* pService = new InputService();
    tasks->CreateTask(pService);
    tasks->CreateTask(new RawInputTranslator());
    pService->Poll();

    backend.Schedule({{0, port::input::VirtualEvent::Kind::kKey, 0, 57, 1},
                      {0, port::input::VirtualEvent::Kind::kPadButtons, 0, port::input::PadButton::kA, 1}});
    pService->Poll();
    EXPECT_EQ(ValueOf(InputSystem::FindSource("Keyboard"), "Space"), 1.0f);
    EXPECT_EQ(ValueOf(InputSystem::FindSource("GamePad2"), "A"), 1.0f);
    EXPECT_EQ(ValueOf(InputSystem::FindSource("GamePad0"), "A"), 0.0f);
    EXPECT_EQ(InputSystem::FindSource("GamePad2")->GetStatus(), InputSource::kStatusConnected);
}

}  // namespace
