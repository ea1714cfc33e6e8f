#include "InputTestSupport.h"

#include "Grubs/Gui/tests/GuiCoreTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"

#include "Grubs/Users/RawInputTranslator.h"

#include "app/InputMessages.h"
#include "app/InputService.h"
#include "app/TaskManager.h"
#include "input/QelInputDeviceManagerDx.h"
#include "input/QelInputLibrary.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"

#include "port/input/VirtualInputBackend.h"

#include <vector>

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

struct RoadEvent
{
    int32_t nKind;
    int32_t nUser;
    int32_t nChannel;
    float fValue;
    bool operator==(const RoadEvent&) const = default;
};

std::vector<RoadEvent>& RoadEvents()
{
    static std::vector<RoadEvent> s_events;
    return s_events;
}

// Keeps the input events of channel 23 it hears and lets every event climb on.
bool RoadHandler(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    if (auto* pInput = dynamic_cast<Gui::InputEventImpl*>(pEvent); pInput && pInput->GetChannel() == 23)
        RoadEvents().push_back({pInput->GetKind(), pInput->GetUser(), pInput->GetChannel(), pInput->GetValue()});
    return false;
}

// From a key message to a gameplay handler: the translator's keyboard source, a peep's default
// controls, the GUI core's digital states and focus, and the linker's node items, pass by pass as
// the logical frame runs them.
class InputRoadGuiTest : public GuiTest::CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        GuiTest::RegisterListFactories();
        Gui::DataFileWriter writer(std::endian::native);
        writer.AddRecord(Gui::Hash::Of("BlankScreen"))
            .U32(Gui::GridItemImpl::g_TypeId)
            .U32(Gui::Hash::kSeed)
            .U32(0)
            .U32(static_cast<uint32_t>(Gui::kBaseFlag_Shown) | Gui::kListFlag_FocusChildren)
            .Byte(255)
            .Byte(0)
            .Float(10.0f)
            .Float(10.0f)
            .U32(Gui::Hash::kSeed)
            .U32(0)
            .U32(0);
        ASSERT_TRUE(GuiTest::LoadGuiFile(writer));
        InputSystem::Initialise();
        GrubsTest::LocalUsers::LoadDefaultControls();
        translator = new RawInputTranslator();
        UserMan::SetCounterSource([] { return int64_t{0}; });
        UserMan::Initialise();
        RoadEvents().clear();
        Linker::Setup(root.Get());
    }
    void TearDown() override
    {
        target = nullptr;
        Linker::Clear();
        UserMan::Shutdown();
        UserMan::SetCounterSource(nullptr);
        translator = nullptr;
        InputSystem::Shutdown();
        CoreTest::TearDown();
    }

    // One logical pass: the key message, the translator, the user manager, the GUI's input steps.
    void Pass(bool bSpaceDown)
    {
        KeyboardMessage key(57, bSpaceDown);
        translator->HandleMessage(&key);
        translator->LogicalUpdate(uTime += 33);
        UserMan::Update();
        Frame();
    }

    // A PC peep whose GUI user's focus is on the gadget node, where "Road" is linked, and a target
    // recording "Fire" (channel 23).
    void StartRoad()
    {
        const uint32_t uPeep = UserMan::CreatePcPeep();
        ASSERT_NE(uPeep, kInvalidPeep);
        nUser = UserMan::MapUserToGui(uPeep);
        Linker::Register("Road", 0, &RoadHandler, 0);
        Linker::Link("Road", LogicalGuiInput::kNode_Gadget, 0);
        ASSERT_EQ(InputSystem::FindChannel("Fire"), 23u);
        UserMan::Update();
        Frame();  // the GUI user's focus comes to the gadget node
        ASSERT_EQ(Gui::CoreImpl::GetFocusItem(nUser).Get(), Linker::GetNodeItem(LogicalGuiInput::kNode_Gadget).Get());
        target = new GrubsTest::RecordingInputTarget(23);
        UserMan::AddTarget(target, uPeep);
    }

    QelPtr<RawInputTranslator> translator;
    QelPtr<GrubsTest::RecordingInputTarget> target;
    int32_t nUser = -1;
    uint32_t uTime = 0;
};

TEST_F(InputRoadGuiTest, SpaceReachesTheGadgetNodeAsFireForThePeepsGuiUser)
{
    ASSERT_NO_FATAL_FAILURE(StartRoad());

    Pass(true);
    EXPECT_EQ(RoadEvents(), (std::vector<RoadEvent>{{13, nUser, 23, 1.0f}}));
    Pass(false);
    EXPECT_EQ(RoadEvents(), (std::vector<RoadEvent>{{13, nUser, 23, 1.0f}, {14, nUser, 23, 0.0f}, {16, nUser, 23, 0.0f}}));
    EXPECT_EQ(target->values, (std::vector<std::pair<uint32_t, float>>{{23, 1.0f}, {23, 0.0f}}));
}

// At a low frame rate a short tap's press and release both arrive before the frame's passes run:
// the first pass still sees Fire pressed and the next one released, as for a held key.
TEST_F(InputRoadGuiTest, ATapInsideOneFrameStillReachesTheGadgetNode)
{
    ASSERT_NO_FATAL_FAILURE(StartRoad());

    for (const bool bDown : {true, false}) {
        KeyboardMessage key(57, bDown);
        translator->HandleMessage(&key);
    }
    for (int nPass = 0; nPass < 2; ++nPass) {
        translator->LogicalUpdate(uTime += 33);
        UserMan::Update();
        Frame();
    }
    EXPECT_EQ(RoadEvents(), (std::vector<RoadEvent>{{13, nUser, 23, 1.0f}, {14, nUser, 23, 0.0f}, {16, nUser, 23, 0.0f}}));
    EXPECT_EQ(target->values, (std::vector<std::pair<uint32_t, float>>{{23, 1.0f}, {23, 0.0f}}));
}

}  // namespace
