// One frame of the input road: every device's messages through the raw input translator, its
// graphical and logical updates, then the default controls of seven users evaluated channel by
// channel, as the user manager pulls them each frame.

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/UserMan.h"

#include "app/InputMessages.h"
#include "app/Qel3dAppBase.h"

#include "QelScript/Datum.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBenchUsers = 7;

// The shipped controls for seven users on pads 0 to 6, with the translator's sources, on a
// 1280 x 720 screen.
struct InputBench
{
    InputBench()
    {
        previous = GetDefaultFileSystemStorage();
        search->AddStorage(previous);
        search->SetPrimaryStorage(previous);
        search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
        SetDefaultStorage(search);
        app->SetDisplayMode(false, 32, 1280, 720, 60, 0);

        InputSystem::Initialise();
        if (const QelScript::Datum* pTree = DefaultBindings::GetTree()) {
            for (uint32_t i = 0; i < pTree->GetCount(); ++i) channels.emplace_back(pTree->GetAt(i)->GetName().CStr());
            for (const std::string& channel : channels) InputSystem::RegisterChannel(channel.c_str());
        }
        translator = new RawInputTranslator();
        static constexpr char kOwnDevice[] = "AnyInput { AnyInput = 0; }";
        ownDevice = new InputDevice(QelScript::Datum::Parse(kOwnDevice, sizeof kOwnDevice - 1, "AnyInput"));
        for (uint32_t i = 0; i < kBenchUsers; ++i) {
            ownSources.push_back(new InputSource("AnyInput", ownDevice));
            binders.push_back(new InputBinder());
            DefaultBindings::Apply(i, ownSources.back(), binders.back());
        }
    }
    ~InputBench()
    {
        binders.clear();
        ownSources.clear();
        ownDevice = nullptr;
        translator = nullptr;
        InputSystem::Shutdown();
        SetDefaultStorage(previous);
    }

    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> search = new XMultiStorage;
    std::unique_ptr<QelHelp::Qel3dAppBase> app = std::make_unique<QelHelp::Qel3dAppBase>();
    std::vector<std::string> channels;  // registered names live as long as the registry uses them
    QelPtr<RawInputTranslator> translator;
    QelPtr<InputDevice> ownDevice;
    std::vector<QelPtr<InputSource>> ownSources;
    std::vector<QelPtr<InputBinder>> binders;
};

void SendMouse(RawInputTranslator& translator, uint32_t uEvent, int16_t nX, int16_t nY, float fWheel)
{
    MouseEventMessage msg;
    msg.Set(uEvent, MouseEventMessage::kNoButton, static_cast<uint16_t>(nX), static_cast<uint16_t>(nY), 0, 0, 0, fWheel);
    translator.HandleMessage(&msg);
}

// Ten key changes, three mouse moves and a wheel notch, two axes and a hat on each of the eight pads.
void SendFrameMessages(RawInputTranslator& translator, uint32_t uFrame)
{
    static constexpr uint32_t kKeys[] = {57, 203, 205, 200, 208, 42, 28, 1, 15, 18};
    const bool bPressed = (uFrame & 1) == 0;
    for (const uint32_t uKey : kKeys) {
        KeyboardMessage msg(uKey, bPressed);
        translator.HandleMessage(&msg);
    }
    SendMouse(translator, MouseEventMessage::kMove, 3, -2, 0.0f);
    SendMouse(translator, MouseEventMessage::kMove, -1, 4, 0.0f);
    SendMouse(translator, MouseEventMessage::kMove, 2, 1, 0.0f);
    SendMouse(translator, MouseEventMessage::kWheel, 0, 0, bPressed ? 1.0f : -1.0f);
    for (uint32_t uPad = 0; uPad < RawInputTranslator::kPadCount; ++uPad) {
        JoystickAxisMessage x(uPad, 0, bPressed ? 0.5f : -0.25f);
        JoystickAxisMessage y(uPad, 1, bPressed ? -0.75f : 0.0f);
        JoystickPovMessage hat(uPad, 0, bPressed ? 0.785398f : -1.0f);
        translator.HandleMessage(&x);
        translator.HandleMessage(&y);
        translator.HandleMessage(&hat);
    }
}

void InputTranslateBind(benchmark::State& state)
{
    InputBench bench;
    uint32_t uFrame = 0;
    for (auto _ : state) {
        SendFrameMessages(*bench.translator, uFrame);
        bench.translator->GraphicalUpdate(uFrame * 16);
        bench.translator->LogicalUpdate(uFrame * 33);
        float fSum = 0.0f;
        for (const QelPtr<InputBinder>& pBinder : bench.binders) {
            for (uint32_t i = 0; i < InputSystem::GetChannelCount(); ++i) {
                float fValue = 0.0f;
                pBinder->GetValue(i, fValue);
                fSum += fValue;
            }
        }
        benchmark::DoNotOptimize(fSum);
        ++uFrame;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["channels"] = static_cast<double>(InputSystem::GetChannelCount() * kBenchUsers);
}
BENCHMARK(InputTranslateBind)->Unit(benchmark::kMicrosecond);

// Counts the values it is handed, as the replay recorder's target takes them.
class BenchInputTarget : public InputTarget
{
public:
    void SetValue(uint32_t, float fValue) override { fSum += fValue; }
    float fSum = 0.0f;
};

bool BenchLinkHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl*)
{
    return pItem->GetHandlerData() == 3;
}

// A logical frame of the local users and the input linker: the translator's frame, then
// UserMan::Update for the most peeps that can be active (one per GUI user, 86 channels each, one
// target each) and a linker tick through four links.
void InputUserManUpdate(benchmark::State& state)
{
    InputBench bench;
    bench.translator = nullptr;
    bench.binders.clear();
    InputSystem::Shutdown();
    InputSystem::Initialise();
    bench.translator = new RawInputTranslator();
    Gui::CoreImpl::Init(Gui::CoreSettings(), nullptr);
    UserMan::Initialise();
    std::vector<QelPtr<BenchInputTarget>> targets;
    for (int32_t i = 0; i < Gui::kMaxUsers; ++i) {
        targets.push_back(new BenchInputTarget);
        UserMan::AddTarget(targets.back(), UserMan::CreatePcPeep());
    }
    const Gui::Ref<Gui::BaseItemImpl> nodeItem(new Gui::BaseItemImpl);
    for (uint32_t uNode : {LogicalGuiInput::kNode_Game, LogicalGuiInput::kNode_Turn, LogicalGuiInput::kNode_Grub,
                           LogicalGuiInput::kNode_Payload})
        Linker::AttachNodeItem(uNode, nodeItem.Get());
    for (uint32_t uKey = 0; uKey < 4; ++uKey) {
        static constexpr uint32_t kNodes[] = {LogicalGuiInput::kNode_Game, LogicalGuiInput::kNode_Turn,
                                              LogicalGuiInput::kNode_Grub, LogicalGuiInput::kNode_Payload};
        Linker::Register("Bench", uKey, &BenchLinkHandler, uKey);
        Linker::Link("Bench", kNodes[uKey], uKey);
    }
    uint32_t uFrame = 0;
    for (auto _ : state) {
        SendFrameMessages(*bench.translator, uFrame);
        bench.translator->LogicalUpdate(uFrame * 33);
        UserMan::Update();
        Linker::Tick(uFrame * 33);
        Gui::CoreImpl::FlipInput();
        ++uFrame;
    }
    benchmark::DoNotOptimize(targets[0]->fSum);
    state.counters["peeps"] = static_cast<double>(Gui::kMaxUsers);
    for (uint32_t uNode = 0; uNode < LogicalGuiInput::kNode_Count; ++uNode) Linker::AttachNodeItem(uNode, nullptr);
    Linker::Clear();
    UserMan::Shutdown();
    Gui::CoreImpl::Done();
}
BENCHMARK(InputUserManUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
