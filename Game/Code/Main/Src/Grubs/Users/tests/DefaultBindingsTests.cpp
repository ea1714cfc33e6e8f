// The shipped default controls, read from the source tree's content folder as the game reads
// them from its "scripts" drive.

#include "InputTestSupport.h"

#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/RawInputTranslator.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace InputTest;
using QelScript::Datum;

// Sets up the real default tree with the channels it names, the translator's sources and one
// source private to the user. Tests then apply the bindings to a binder and read channel values
// through Value.
class DefaultBindingsTest : public InputSystemTest
{
protected:
    void SetUp() override
    {
        // The old default storage is kept to be put back, and also serves as the primary storage
        // behind the new one. The "scripts" drive must be mounted and the new storage made the
        // default before GetTree is called below.
        previous = GetDefaultFileSystemStorage();
        IXStorage* pHost = previous;
        ASSERT_EQ(search->AddStorage(pHost), S_OK);
        ASSERT_EQ(search->SetPrimaryStorage(pHost), S_OK);
        ASSERT_EQ(search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr), S_OK);
        SetDefaultStorage(search);

        InputSystemTest::SetUp();
        const Datum* pTree = DefaultBindings::GetTree();
        ASSERT_NE(pTree, nullptr);
        // The channel names are taken from the tree itself, so every shipped row has a registered
        // channel, and a row added to the file is registered without a change here.
        for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
            channels.emplace_back(pTree->GetAt(i)->GetName().CStr());
            InputSystem::RegisterChannel(LastingName(channels.back()));
        }
        translator = new RawInputTranslator();
        anyInputDevice = MakeDevice("AnyInput { AnyInput = 0; }");
        // Built directly and not added to InputSystem, so a lookup by name cannot find it. It
        // reaches the bindings only as an argument to Apply.
        anyInput = new InputSource("AnyInput", anyInputDevice);
        binder = new InputBinder();
    }
    void TearDown() override
    {
        // The translator goes before the base class takes the input system down, and the storage
        // is restored last.
        translator = nullptr;
        InputSystemTest::TearDown();
        SetDefaultStorage(previous);
    }

    float Value(const char* pszChannel) const
    {
        // A start value that no binding in these tests gives, so a failed read cannot pass for a
        // channel at rest.
        float fValue = -99.0f;
        EXPECT_EQ(binder->GetValueByName(pszChannel, fValue), S_OK) << pszChannel;
        return fValue;
    }

    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> search = new XMultiStorage;
    std::vector<std::string> channels;
    QelPtr<RawInputTranslator> translator;
    QelPtr<InputDevice> anyInputDevice;
    QelPtr<InputSource> anyInput;
    QelPtr<InputBinder> binder;
};

TEST_F(DefaultBindingsTest, EveryRowBindsOnTheUsersOwnPadAndPointer)
{
    EXPECT_EQ(channels.size(), 86u);
    // A set drops duplicates, so equal sizes prove the names distinct.
    EXPECT_EQ(std::set<std::string>(channels.begin(), channels.end()).size(), 86u) << "each channel once";
    QelAssertCapture capture;
    // With pad number 2 the per-user sources must be GamePad2 and Pointer2, while Keyboard and
    // Mouse have no number.
    ASSERT_EQ(DefaultBindings::Apply(2, anyInput, binder), S_OK);
    EXPECT_EQ(capture.Count(), 0u);
    for (const std::string& channel : channels) EXPECT_NE(binder->GetMapperByName(channel.c_str()), nullptr) << channel;

    InputSourceList sources;
    binder->CollectSources(sources);
    std::set<std::string> names;
    for (const QelPtr<InputSource>& pSource : sources) names.insert(pSource->GetNameText());
    EXPECT_EQ(names, (std::set<std::string>{"Pointer2", "AnyInput", "Keyboard", "GamePad2", "Mouse"}));
    // The set above ignores order, but this line depends on it: the private source has to be the
    // second one collected.
    EXPECT_EQ(sources[1], anyInput) << "the user's own source, which no registry holds";

    // Each user gets trees of its own.
    const QelPtr<InputBinder> pOther = new InputBinder();
    // The same arguments with another binder must give a different mapper object for the same
    // channel.
    ASSERT_EQ(DefaultBindings::Apply(2, anyInput, pOther), S_OK);
    EXPECT_NE(pOther->GetMapperByName("Fire"), binder->GetMapperByName("Fire"));
}

TEST_F(DefaultBindingsTest, TheTreesGiveTheDefaultControlsTheirValues)
{
    ASSERT_EQ(DefaultBindings::Apply(2, anyInput, binder), S_OK);
    // Opposite inputs add up: Left and Right give 0, and a stick at -0.5 with Right also gives 0,
    // not 0.5. NavigateScrollUp is 0 at 0.3 and full at 1, so 0.65 gives (0.65 - 0.3) / 0.7 = 0.5,
    // and 2 is held to 1. The camera zoom passes 45 through and holds 120 to 90. Space with the
    // pad's A gives Fire 0, though Space alone gives 1. GamePad0 moves nothing, as the binder was
    // made for pad 2.
    const struct
    {
        const char* channel;
        std::vector<std::tuple<const char*, const char*, float>> presses;
        float expected;
    } cases[] = {
        {"WalkLeftRight", {{"Keyboard", "Left", 1}}, -1.0f},
        {"WalkLeftRight", {{"Keyboard", "Right", 1}}, 1.0f},
        {"WalkLeftRight", {{"Keyboard", "Left", 1}, {"Keyboard", "Right", 1}}, 0.0f},
        {"WalkLeftRight", {{"GamePad2", "LeftX", 0.4f}}, 0.4f},
        {"WalkLeftRight", {{"GamePad2", "LeftX", -0.5f}, {"Keyboard", "Right", 1}}, 0.0f},
        {"WalkLeftRight", {{"GamePad0", "LeftX", 0.4f}}, 0.0f},
        {"AimUpDown", {{"GamePad2", "LeftY", 1}}, -1.0f},
        {"AimUpDown", {{"Keyboard", "Up", 1}}, 1.0f},
        {"AimUpDown", {{"GamePad2", "DpadDown", 1}}, -1.0f},
        {"NavigateLeft", {{"GamePad2", "LeftX", -0.5f}}, 0.5f},
        {"NavigateLeft", {{"GamePad2", "LeftX", 0.7f}}, 0.0f},
        {"NavigateRight", {{"GamePad2", "LeftX", 0.7f}}, 0.7f},
        {"NavigateScrollUp", {{"Mouse", "MouseWheel", 0.3f}}, 0.0f},
        {"NavigateScrollUp", {{"Mouse", "MouseWheel", 0.65f}}, 0.5f},
        {"NavigateScrollUp", {{"Mouse", "MouseWheel", 1.0f}}, 1.0f},
        {"NavigateScrollUp", {{"Mouse", "MouseWheel", 2.0f}}, 1.0f},
        {"NavigateScrollDown", {{"Mouse", "MouseWheel", -1.0f}}, 1.0f},
        {"CameraMouseZoomIn", {{"Mouse", "MouseWheel", 120.0f}}, 90.0f},
        {"CameraMouseZoomOut", {{"Mouse", "MouseWheel", -90.0f}}, 90.0f},
        {"CameraMouseZoomOut", {{"Mouse", "MouseWheel", -45.0f}}, 45.0f},
        {"Fire", {{"Keyboard", "Space", 1}}, 1.0f},
        {"Fire", {{"Keyboard", "Space", 1}, {"GamePad2", "A", 1}}, 0.0f},
        {"FusePrev", {{"Keyboard", "e", 1}}, 1.0f},
        {"UserMenu", {{"GamePad2", "Start", 1}}, 1.0f},
        {"ToggleTextChat", {{"Keyboard", "~", 1}}, 1.0f},
        {"PointerDeltaX", {{"Pointer2", "DeltaX", 5}}, 5.0f},
        {"TargetDeltaX", {{"Pointer2", "DeltaX", 5}}, 5.0f},
        {"AnyInput", {}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + std::to_string(c.presses.size()));
        // The rows share one binder and one set of sources, so presses from the row before must be
        // cleared or they would add to this one.
        for (uint32_t i = 0; i < InputSystem::GetSourceCount(); ++i)
            InputSystem::GetSource(i)->SetStatus(InputSource::kStatusConnected, -1);  // clears every value
        for (const auto& [pszSource, pszAction, fValue] : c.presses) Press(pszSource, pszAction, fValue);
        EXPECT_FLOAT_EQ(Value(c.channel), c.expected);
    }
    // Neither the clearing loop nor a lookup by name reaches this source, so its single action is
    // set directly by index.
    anyInput->SetValue(0, 1.0f);
    EXPECT_EQ(Value("AnyInput"), 1.0f);
}

TEST_F(DefaultBindingsTest, APadOrSourceMissingBindsNothing)
{
    // Each row takes away one thing that the bindings need. Pads 8 and 0xFFFFFFFF have no source
    // to bind, and the last row passes a null source of the user's own.
    const struct
    {
        const char* name;
        uint32_t pad;
        const char* removed;  // a registered source taken away first, or none
        bool withAnyInput;
    } cases[] = {
        {"pad 8", 8, nullptr, true},
        {"no pad slot", 0xFFFFFFFF, nullptr, true},
        {"no mouse", 2, "Mouse", true},
        {"no pointer", 2, "Pointer2", true},
        {"no own source", 2, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This reference keeps the source alive while it is out of the registry, so that it can be
        // added back for the next row.
        QelPtr<InputSource> pRemoved = c.removed ? InputSystem::FindSource(c.removed) : nullptr;
        if (pRemoved) InputSystem::RemoveSource(pRemoved);
        const QelPtr<InputBinder> pBinder = new InputBinder();
        QelAssertCapture capture;
        EXPECT_EQ(DefaultBindings::Apply(c.pad, c.withAnyInput ? static_cast<InputSource*>(anyInput) : nullptr, pBinder),
                  E_FAIL);
        // One report and no mappers show that a missing source stops Apply before it binds any
        // row, rather than once for every row that uses the source.
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_EQ(pBinder->GetMapperCount(), 0u);
        if (pRemoved) InputSystem::AddSource(pRemoved);
    }
}

TEST_F(DefaultBindingsTest, ARowWhoseChannelIsNotRegisteredIsReportedAndSkipped)
{
    // The input system is started again to get an empty channel list. The old translator is
    // dropped first and a new one made afterwards, so that its sources belong to the new start.
    translator = nullptr;
    InputSystem::Initialise();
    translator = new RawInputTranslator();
    for (const std::string& channel : channels)
        if (channel != "Fire") InputSystem::RegisterChannel(LastingName(channel));
    QelAssertCapture capture;
    // Failure here does not mean that nothing was bound: the other rows are kept, which makes 86 -
    // 1 = 85 mappers. A missing source, in contrast, binds none.
    EXPECT_EQ(DefaultBindings::Apply(5, anyInput, binder), E_FAIL);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Saw("uIndex != ~0u&&\"Input channel not created\""));
    EXPECT_NE(binder->GetMapperByName("Jump"), nullptr);
    EXPECT_EQ(binder->GetMapperCount(), 85u);
}

}  // namespace
