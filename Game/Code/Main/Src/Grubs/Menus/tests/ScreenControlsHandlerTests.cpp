// The controls screen's list, capture, conflict marking and reset on the shipped GUI records and
// texts, over binder trees written as fixtures and the shipped default controls: rows skip what the
// page does not remap, conflicts clear or mark the other binding, a stick's halves conflict only
// with what covers the same half, the reset restores only the page's device, and the edited tree
// imports back into a binder.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Menus/ScreenControlsHandler.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputDevice.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/UserMan.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace ControlsScreenTest {

using QelScript::Datum;

constexpr const char* kRules = R"(ControlRemap
{
    KeyboardNotRemappableList { Entry = Hidden; Entry = PointerPosHudX; }
    GamePadNotRemappableList { Entry = Hidden; }
    ControlActionShareable { Fire; targetselect; }
})";

// Eleven entries, "Hidden" not remapped on either page.
constexpr const char* kKeyboardBinder = R"(Binder
{
    Jump = Get { Source = Keyboard; Action = Return; }
    Fire = Get { Source = Keyboard; Action = Space; }
    Hidden = Get { Source = Keyboard; Action = Space; }
    TargetSelect = Get { Source = Keyboard; Action = Space; }
    WalkLeftRight = Xor
    {
        MapperA = Map { Imin = 0; Imax = 1; Omin = 0; Omax = -1; Mapper = Get { Source = Keyboard; Action = Left; } }
        MapperB = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = Keyboard; Action = Right; } }
    }
    Ready = Get { Source = Keyboard; Action = Tab; }
    CameraUp = Get { Source = Keyboard; Action = Up; }
    CameraDown = Get { Source = Keyboard; Action = Down; }
    CameraLeft = Get { Source = Keyboard; Action = NumPad4; }
    CameraRight = Get { Source = Keyboard; Action = NumPad6; }
    AltFire = Get { Source = Keyboard; Action = ""; }
})";

constexpr const char* kPadBinder = R"(Binder
{
    Jump = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = A; } }
    Fire = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = B; } }
    TargetSelect = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = B; } }
    Hidden = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = X; } }
    WalkLeftRight = Xor
    {
        MapperA = Map { Imin = -1; Imax = 1; Omin = -1; Omax = 1; Mapper = Get { Source = GamePad0; Action = LeftX; } }
        MapperB = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = Keyboard; Action = Right; } }
    }
    CameraRight = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = RightX; } }
    CameraLeft = Map { Imin = -1; Imax = 0; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = RightX; } }
    Ready = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = Y; } }
})";

QelPtr<Datum> Tree(const char* pszText)
{
    QelPtr<Datum> root = Datum::Parse(pszText, static_cast<uint32_t>(std::strlen(pszText)), "fixture");
    EXPECT_TRUE(root);
    return root;
}

// The tree as one line: name = value { children }.
std::string Flat(const Datum* pNode)
{
    if (!pNode) return "-";
    std::string text = std::string(pNode->GetName().CStr()) + "=" + pNode->GetValue().CStr();
    if (pNode->GetCount() == 0) return text;
    text += "{";
    for (uint32_t i = 0; i < pNode->GetCount(); ++i) text += (i ? " " : "") + Flat(pNode->GetAt(i));
    return text + "}";
}

class ScreenControlsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        InputSystem::Initialise();
        GrubsTest::LocalUsers::LoadDefaultControls();
        translator = new RawInputTranslator();
        for (const char* pszSource : {"Keyboard", "GamePad0"})
            InputSystem::FindSource(pszSource)->SetStatus(InputSource::kStatusConnected, 0);
        UserMan::Initialise();
        // A PC player: the keyboard and the third pad.
        peep = UserMan::CreatePcPeep();
        nGuiUser = UserMan::MapUserToGui(peep);
        scripts.Write("scripts/ControlRemap.txt", kRules);
        asserts.Clear();
    }

    void TearDown() override
    {
        screen = nullptr;
        FrontEndTest::TearDown();
        UserMan::Shutdown();
        translator = nullptr;
        InputSystem::Shutdown();
    }

    ScreenControlsHandler& Open(const char* pszScreen, const char* pszBinder)
    {
        PushScreens({"BlankScreen"});
        screen = static_cast<ScreenControlsHandler*>(FeGoToScreen(H(pszScreen), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(screen, nullptr);
        FinishChange();
        Gui::CoreImpl::Pump();
        if (pszBinder) screen->SetWorkingBinder(Tree(pszBinder));
        asserts.Clear();
        return *screen;
    }

    Datum* Entry(const char* pszName) const { return const_cast<Datum*>(screen->GetWorkingBinder())->FindNext(pszName); }
    std::string ActionOf(const char* pszEntry, const char* pszDevice) const
    {
        const Datum* pAction = ScreenControlsHandler::FindActionForDevice(Entry(pszEntry), pszDevice);
        return pAction ? pAction->GetValue().CStr() : "-";
    }
    Gui::TextItemImpl* Text(const std::string& path) const
    {
        return static_cast<Gui::TextItemImpl*>(screen->GetScreen().FindPath(path.c_str()).Get());
    }
    std::string RowName(int r) const
    {
        char sz[32];
        std::snprintf(sz, sizeof(sz), "TextPCName%.2d", r);
        return Text(sz)->GetText().GetChars();
    }
    Gui::TextItemImpl* Binding(int r) const
    {
        char sz[64];
        std::snprintf(sz, sizeof(sz), "PCMapped%.2dLeft.TextPCMapped%.2dLeft", r, r);
        return Text(sz);
    }
    bool Shown(const char* pszItem) const { return screen->GetScreen().FindPath(pszItem)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    std::vector<int32_t> Slots() const
    {
        std::vector<int32_t> slots;
        for (uint32_t r = 0; r < ScreenControlsHandler::kNumVisibleSlots; ++r) slots.push_back(screen->GetSlotEntry(r));
        return slots;
    }
    // The input pushed and let go while the remap dialog listens, then the capture's update.
    void Capture(const char* pszSource, const char* pszAction, float fValue)
    {
        ASSERT_TRUE(screen->GetRemapDialog().IsOpen());
        InputSource* pSource = InputSystem::FindSource(pszSource);
        uint32_t uIndex = 0;
        ASSERT_EQ(pSource->GetDevice()->FindAction(pszAction, uIndex), S_OK) << pszAction;
        Gui::CoreImpl::Pump();
        pSource->SetValue(uIndex, fValue);
        Gui::CoreImpl::Pump();
        pSource->SetValue(uIndex, 0.0f);
        Gui::CoreImpl::Pump();
        screen->OnRemapCaptured();
    }

    bool Press(const char* pszItem) const
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, screen->GetScreen()->FindById(H(pszItem)), nGuiUser);
        return screen->GetScreen()->HandleEvent(&event);
    }
    bool Back() const
    {
        Gui::UserEventImpl event(kGuiEvent_BackActivated, nullptr, nGuiUser);
        return screen->GetScreen()->HandleEvent(&event);
    }
    // The live binding of the player's channel, as the input system exports it.
    std::string Live(const char* pszEntry) const
    {
        const QelPtr<Datum> live = InputSystem::ExportBinders(UserMan::GetBinder(peep));
        return Flat(live ? live->FindNext(pszEntry) : nullptr);
    }
    bool LeftScreen()
    {
        for (int i = 0; i < 10 && FeGetTopScreenId() != H("BlankScreen"); ++i) {
            Gui::CoreImpl::Pump();
            FinishChange();
        }
        return FeGetTopScreenId() == H("BlankScreen");
    }
    void UseShippedRules()
    {
        std::ifstream shipped(QEL_CONTENT_DIR "/scripts/Scripts/ControlRemap.txt", std::ios::binary);
        scripts.Write("scripts/ControlRemap.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));
    }

    QelPtr<RawInputTranslator> translator;
    uint32_t peep = 0;
    int32_t nGuiUser = 0;
    ScreenControlsHandler* screen = nullptr;
};

// Rows skip the entries the page does not remap, the arrows follow the list, a scroll that cannot
// move answers false, and a list shorter than the rows hides the spare ones.
TEST_F(ScreenControlsTest, TheRowsShowTheRemappableEntriesAndScroll)
{
    ScreenControlsHandler& controls = Open("ScreenControls", kKeyboardBinder);
    EXPECT_EQ(controls.GetRemappableCount(), 10u);
    EXPECT_EQ(controls.GetLastRemappable(), 10u);
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(RowName(0), "Jump");
    EXPECT_EQ(RowName(2), "Choose Target");
    EXPECT_STREQ(Binding(0)->GetText().GetChars(), "Enter");
    EXPECT_STREQ(Binding(3)->GetText().GetChars(), "Left Arrow  Right Arrow");
    EXPECT_EQ(Binding(0)->GetColour().GetValue(), ScreenControlsHandler::kNormalColour);
    EXPECT_TRUE(controls.IsMoreBelow());
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_TRUE(Shown("ArrowDown"));

    EXPECT_FALSE(controls.ScrollUp()) << "at the top";
    EXPECT_TRUE(controls.ScrollDown());
    EXPECT_EQ(Slots(), (std::vector<int32_t>{1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(controls.ScrollDown());
    EXPECT_EQ(controls.GetTopIndex(), 3u) << "the entry the page does not remap is stepped over";
    EXPECT_EQ(Slots(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_STREQ(Binding(7)->GetText().GetChars(), "(none)");
    EXPECT_EQ(Binding(7)->GetColour().GetValue(), ScreenControlsHandler::kConflictColour);
    EXPECT_FALSE(controls.IsMoreBelow());
    EXPECT_FALSE(controls.ScrollDown()) << "at the end";
    controls.UpdateArrows();
    EXPECT_TRUE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));
    controls.ScrollToEntry(0);
    EXPECT_EQ(controls.GetTopIndex(), 0u);
    controls.ScrollToEntry(10);
    EXPECT_EQ(controls.GetTopIndex(), 2u) << "the last row is filled";
    EXPECT_EQ(controls.GetSlotEntry(7), 10);

    controls.SetWorkingBinder(Tree("Binder { Jump = Get { Source = Keyboard; Action = Return; } Hidden = Get { Source = Keyboard; "
                                   "Action = Space; } Fire = Get { Source = Keyboard; Action = Space; } }"));
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 2, -1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(Shown("PCMapped02Left")) << "a row without an entry is hidden";
    EXPECT_FALSE(Shown("TextPCName07"));
    EXPECT_FALSE(controls.IsMoreBelow());
    EXPECT_FALSE(Shown("ArrowDown"));
    EXPECT_FALSE(controls.ScrollDown());
    controls.ScrollToEntry(2);
    EXPECT_EQ(controls.GetTopIndex(), 0u);
    EXPECT_TRUE(TakeConditions().empty());
}

// A key another remappable control uses is cleared there (that row then shows the missing binding
// in the conflict colour); a control the page does not remap keeps it, and so does a control of
// the same shareable group. A two-key control takes no stick and not the same key twice.
TEST_F(ScreenControlsTest, AKeyTakenFromAnotherControlIsClearedThere)
{
    ScreenControlsHandler& controls = Open("ScreenControls", kKeyboardBinder);
    controls.StartCapture(ScreenControlsHandler::kStage_Single, 0, ScreenControlsHandler::FindActionForDevice(Entry("Jump"), "Keyboard"),
                          nullptr, nullptr, false);
    ASSERT_TRUE(controls.IsCapturePending());
    Capture("Keyboard", "Space", 1.0f);
    EXPECT_FALSE(controls.IsCapturePending());
    EXPECT_FALSE(controls.GetRemapDialog().IsOpen());
    EXPECT_EQ(ActionOf("Jump", "Keyboard"), "Space");
    EXPECT_EQ(ActionOf("Fire", "Keyboard"), "");
    EXPECT_EQ(ActionOf("TargetSelect", "Keyboard"), "");
    EXPECT_EQ(ActionOf("Hidden", "Keyboard"), "Space") << "not remapped here, never changed";
    EXPECT_STREQ(Binding(1)->GetText().GetChars(), "(none)");
    EXPECT_EQ(Binding(1)->GetColour().GetValue(), ScreenControlsHandler::kConflictColour);
    EXPECT_TRUE(controls.IsEntryInvalid(Entry("Fire"), "Keyboard"));
    EXPECT_FALSE(controls.IsEntryInvalid(Entry("Jump"), "Keyboard"));

    // Fire and TargetSelect share (the group names them in any case): Tab taken for Fire stays on
    // TargetSelect and leaves Ready.
    controls.StartCapture(ScreenControlsHandler::kStage_Single, 1, ScreenControlsHandler::FindActionForDevice(Entry("Fire"), "Keyboard"),
                          nullptr, nullptr, false);
    Entry("TargetSelect")->FindPath("Action")->SetValue("Tab");
    Capture("Keyboard", "Tab", 1.0f);
    EXPECT_EQ(ActionOf("Fire", "Keyboard"), "Tab");
    EXPECT_EQ(ActionOf("TargetSelect", "Keyboard"), "Tab") << "the group shares";
    EXPECT_EQ(ActionOf("Ready", "Keyboard"), "") << "outside the group it conflicts";

    Datum* pWalk = Entry("WalkLeftRight");
    controls.StartCapture(ScreenControlsHandler::kStage_KeyboardTwoKeys, 4,
                          ScreenControlsHandler::FindActionForDevice(pWalk->FindPath("MapperB"), "Keyboard"),
                          ScreenControlsHandler::FindActionForDevice(pWalk->FindPath("MapperA"), "Keyboard"), nullptr, false);
    controls.ApplyCapture("LeftX", 1.0f);
    EXPECT_EQ(controls.GetStage(), ScreenControlsHandler::kStage_KeyboardTwoKeys) << "a stick is refused";
    EXPECT_TRUE(controls.GetRemapDialog().IsOpen()) << "and the dialog opens again";
    Capture("Keyboard", "Home", 1.0f);
    EXPECT_EQ(controls.GetStage(), ScreenControlsHandler::kStage_Single);
    controls.ApplyCapture("Home", 1.0f);
    EXPECT_EQ(controls.GetStage(), ScreenControlsHandler::kStage_Single) << "the same key twice is refused";
    Capture("Keyboard", "Insert", 1.0f);
    EXPECT_EQ(controls.GetStage(), ScreenControlsHandler::kStage_Idle);
    EXPECT_EQ(Flat(pWalk), "WalkLeftRight=Xor{MapperA=Map{Imin=0 Imax=1 Omin=0 Omax=-1 Mapper=Get{Source=Keyboard Action=Home}} "
                           "MapperB=Map{Imin=0 Imax=1 Omin=0 Omax=1 Mapper=Get{Source=Keyboard Action=Insert}}}");
    EXPECT_TRUE(TakeConditions().empty());
}

// A pad button another control uses marks it "DUPLICATE" (its group partner keeps it); a full-range
// control takes only a stick; a stick's positive half conflicts with what uses that half or the
// whole stick, never the negative half.
TEST_F(ScreenControlsTest, PadConflictsAreMarkedByTheHalfOfTheStick)
{
    ScreenControlsHandler& controls = Open("ScreenControlsGamePad", kPadBinder);
    controls.StartCapture(ScreenControlsHandler::kStage_PadPositive, 0, Entry("Jump"), nullptr, nullptr, false);
    Capture("GamePad0", "B", 1.0f);
    EXPECT_EQ(ActionOf("Jump", "GamePad"), "B");
    EXPECT_EQ(ActionOf("Fire", "GamePad"), "DUPLICATE");
    EXPECT_EQ(ActionOf("TargetSelect", "GamePad"), "DUPLICATE");
    EXPECT_TRUE(controls.IsEntryInvalid(Entry("Fire"), "GamePad"));
    EXPECT_EQ(Binding(1)->GetColour().GetValue(), ScreenControlsHandler::kConflictColour);

    controls.StartCapture(ScreenControlsHandler::kStage_PadPositive, 1, Entry("Fire"), nullptr, nullptr, false);
    Capture("GamePad0", "Y", 1.0f);
    EXPECT_EQ(ActionOf("Ready", "GamePad"), "DUPLICATE");
    controls.StartCapture(ScreenControlsHandler::kStage_PadPositive, 1, Entry("Fire"), nullptr, nullptr, false);
    Entry("TargetSelect")->FindPath("Mapper.Action")->SetValue("X");
    Capture("GamePad0", "X", 1.0f);
    EXPECT_EQ(ActionOf("TargetSelect", "GamePad"), "X") << "the group shares";
    EXPECT_EQ(ActionOf("Hidden", "GamePad"), "X") << "not remapped here";

    // Stage 1 takes only a stick, for the full range, its direction (inverted) the output's.
    Datum* pFull = Entry("WalkLeftRight")->FindPath("MapperA");
    controls.StartCapture(ScreenControlsHandler::kStage_PadFullRange, 4, nullptr, nullptr, pFull, true);
    controls.ApplyCapture("A", 1.0f);
    EXPECT_EQ(controls.GetStage(), ScreenControlsHandler::kStage_PadFullRange) << "a button is refused";
    EXPECT_EQ(Flat(pFull), "MapperA=Map{Imin=-1 Imax=1 Omin=-1 Omax=1 Mapper=Get{Source=GamePad0 Action=LeftX}}");
    Capture("GamePad0", "LeftY", 0.9f);
    EXPECT_EQ(Flat(pFull), "MapperA=Map{Imin=-1 Imax=1 Omin=-1.000000 Omax=1.000000 Mapper=Get{Source=GamePad0 Action=LeftY}}");

    // The positive half of the right stick for Jump: CameraRight (positive) and a whole-stick user
    // conflict, CameraLeft (negative) does not.
    Entry("WalkLeftRight")->FindPath("MapperA.Mapper.Action")->SetValue("RightX");
    controls.StartCapture(ScreenControlsHandler::kStage_PadPositive, 0, Entry("Jump"), nullptr, nullptr, false);
    Capture("GamePad0", "RightX", 0.8f);
    EXPECT_EQ(Flat(Entry("Jump")), "Jump=Map{Imin=0.000000 Imax=1.000000 Omin=0 Omax=1 Mapper=Get{Source=GamePad0 Action=RightX}}");
    EXPECT_EQ(ActionOf("CameraRight", "GamePad"), "DUPLICATE");
    EXPECT_EQ(ActionOf("WalkLeftRight", "GamePad"), "DUPLICATE");
    EXPECT_EQ(ActionOf("CameraLeft", "GamePad"), "RightX");
    EXPECT_STREQ(Binding(0)->GetText().GetChars(), "Right Stick Right");
    EXPECT_TRUE(TakeConditions().empty());
}

// The reset takes the defaults of the player's slot for the page's device only (with their
// ranges), leaves the other device and what the page does not remap; the tree imports again.
TEST_F(ScreenControlsTest, ResetRestoresThePagesDeviceAndTheTreeImportsAgain)
{
    std::ifstream shipped(QEL_CONTENT_DIR "/scripts/Scripts/ControlRemap.txt", std::ios::binary);
    scripts.Write("scripts/ControlRemap.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));
    ScreenControlsHandler& controls = Open("ScreenControlsGamePad", nullptr);
    ASSERT_TRUE(controls.GetWorkingBinder());
    const QelPtr<Datum> defaults = controls.GetWorkingBinder()->Clone();
    ASSERT_GT(defaults->GetCount(), 20u) << "the shipped defaults of the player's slot";
    for (uint32_t r = 0; r < ScreenControlsHandler::kNumVisibleSlots; ++r) {
        const std::string name = defaults->GetAt(static_cast<uint32_t>(controls.GetSlotEntry(r)))->GetName().CStr();
        EXPECT_TRUE(name.find("Pointer") == std::string::npos && name != "AnyInput" && name != "UserMenu") << name;
    }

    Datum* pWalk = Entry("WalkLeftRight");
    Datum* pPadHalf = ScreenControlsHandler::FindMapByInput(pWalk, -1.0f, 1.0f);
    ASSERT_NE(pPadHalf, nullptr);
    pPadHalf->GetAt(0)->SetValue("0");
    pPadHalf->FindPath("Mapper.Action")->SetValue("RightX");
    Datum* pKey = ScreenControlsHandler::FindActionForDevice(pWalk, "Keyboard");
    ASSERT_NE(pKey, nullptr);
    pKey->SetValue("Home");
    std::vector<XString> changed;
    ScreenControlsHandler::CollectChangedActions("GamePad", pWalk, defaults->FindNext("WalkLeftRight"), changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_STREQ(changed[0].CStr(), "RightX");

    controls.ResetToDefaults();
    EXPECT_EQ(ScreenControlsHandler::FindMapByInput(pWalk, -1.0f, 1.0f), pPadHalf) << "the range is back";
    EXPECT_EQ(ActionOf("WalkLeftRight", "GamePad"), "LeftX");
    EXPECT_STREQ(pKey->GetValue().CStr(), "Home") << "the keyboard's binding stays";

    // The user's own source is in no registry: the rest of the tree imports and exports the same.
    const QelPtr<Datum> edited = controls.GetWorkingBinder()->Clone();
    edited->RemoveChild(edited->FindNext("AnyInput"));
    QelPtr<InputBinder> binder = new InputBinder();
    EXPECT_EQ(InputSystem::ImportBinders(binder, edited), S_OK);
    EXPECT_EQ(Flat(InputSystem::ExportBinders(binder)), Flat(edited));
}

TEST_F(ScreenControlsTest, TheTreeOperationsFindBindingsByRangeAndDevice)
{
    const QelPtr<Datum> walk = Tree(R"(WalkLeftRight = Xor
    {
        MapperA = Map { Imin = -1; Imax = 1; Omin = -1; Omax = 1; Mapper = Get { Source = GamePad0; Action = LeftX; } }
        MapperB = Xor
        {
            MapperA = Map { Imin = 0; Imax = 1; Omin = 0; Omax = -1; Mapper = Get { Source = GamePad0; Action = DpadLeft; } }
            MapperB = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = Keyboard; Action = Right; } }
        }
    })");
    std::string path;
    EXPECT_TRUE(ScreenControlsHandler::FindMapPathByInput(walk, 0.0f, 1.0f, path));
    EXPECT_EQ(path, "MapperB.MapperA");
    EXPECT_TRUE(ScreenControlsHandler::FindMapPathByOutput(walk, 0.0f, 1.0f, path));
    EXPECT_EQ(path, "MapperB.MapperB");
    EXPECT_TRUE(ScreenControlsHandler::FindAnalogMapPath(walk, "GamePad", path));
    EXPECT_EQ(path, "MapperA");
    EXPECT_FALSE(ScreenControlsHandler::FindAnalogMapPath(walk, "Keyboard", path));
    EXPECT_FALSE(ScreenControlsHandler::FindMapPathByInput(walk, -1.0f, 0.0f, path));
    EXPECT_TRUE(ScreenControlsHandler::HasMapForDevice(walk, "Keyboard"));
    EXPECT_TRUE(ScreenControlsHandler::HasAnalogAxis(walk, "GamePad"));
    EXPECT_FALSE(ScreenControlsHandler::HasAnalogAxis(walk, "Keyboard"));
    const Datum* pDpad = ScreenControlsHandler::FindActionByOutput(walk, "GamePad", 0.0f, -1.0f);
    ASSERT_NE(pDpad, nullptr);
    EXPECT_STREQ(pDpad->GetValue().CStr(), "DpadLeft");
    EXPECT_EQ(ScreenControlsHandler::FindActionByOutput(walk, "GamePad", 0.0f, 1.0f), nullptr);

    // A saved binding nested past the depth limit is not walked beyond it, reported.
    std::string deep = "Map { Imin = 0; Imax = 1; Omin = 0; Omax = -1; Mapper = Get { Source = GamePad0; Action = A; } }";
    for (int i = 0; i < 40; ++i) deep = "Xor { MapperA = " + deep + " }";
    const QelPtr<Datum> nested = Tree(("Jump = " + deep).c_str());
    {
        QelAssertCapture capture;
        EXPECT_EQ(ScreenControlsHandler::FindActionByOutput(nested, "GamePad", 0.0f, -1.0f), nullptr);
        EXPECT_TRUE(capture.Saw("Controls screen: a binding nests beyond the depth limit"));
    }

    // A broken type matches nothing, reported.
    const QelPtr<Datum> broken = Tree("Jump = Gett { Source = GamePad0; Action = A; }");
    QelAssertCapture capture;
    EXPECT_EQ(ScreenControlsHandler::FindActionForDevice(broken, "GamePad"), nullptr);
    EXPECT_TRUE(capture.Saw("Controls screen failure, invalid mapper type"));
}

// The stage of a capture follows the control's defaults: the pad page by the ranges and inputs of
// the default's Maps, the keyboard page two keys for a control of two Maps, else one.
// A path is looked up child by child as the first of each name: the searches that answer one skip
// a Map it could not lead back to (after a sibling of the same name, or behind a dotted name).
TEST_F(ScreenControlsTest, APathSearchAnswersOnlyAMapItsPathLeadsBackTo)
{
    constexpr const char* kRight = "Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = RightX; } }";
    const struct {
        std::string tree;
        const char* pszPath;
    } kCases[] = {
        {std::string("Walk = Xor { M = Get { Source = GamePad0; Action = A; } M = ") + kRight + " N = " + kRight + " }", "N"},
        {std::string("Walk = Xor { M = Get { Source = GamePad0; Action = A; } M = ") + kRight + " }", nullptr},
        {std::string("Walk = Xor { A.B = ") + kRight + " A = Xor { B = Get { Source = GamePad0; Action = A; } } C = " + kRight + " }", "C"},
        {std::string("Walk = Xor { X = Xor { M = Get { Source = GamePad0; Action = A; } M = ") + kRight + " } Y = Xor { M = " + kRight + " } }", "Y.M"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.tree);
        const QelPtr<Datum> walk = Tree(c.tree.c_str());
        std::string byInput, byOutput, analog;
        const bool bFound = c.pszPath != nullptr;
        EXPECT_EQ(ScreenControlsHandler::FindMapPathByInput(walk, 0.0f, 1.0f, byInput), bFound);
        EXPECT_EQ(ScreenControlsHandler::FindMapPathByOutput(walk, 0.0f, 1.0f, byOutput), bFound);
        EXPECT_EQ(ScreenControlsHandler::FindAnalogMapPath(walk, "GamePad", analog), bFound);
        if (!bFound) continue;
        EXPECT_EQ(byInput, c.pszPath);
        EXPECT_EQ(byOutput, c.pszPath);
        EXPECT_EQ(analog, c.pszPath);
        const Datum* pMap = walk->FindPath(c.pszPath);
        ASSERT_NE(pMap, nullptr);
        EXPECT_STREQ(pMap->GetValue().CStr(), "Map");
    }
}

TEST_F(ScreenControlsTest, ARowsPressStartsTheCaptureTheDefaultsCallFor)
{
    UseShippedRules();
    const struct
    {
        const char* pszScreen;
        const char* pszEntry;
        int32_t nStage;
        bool bInvert;
    } cases[] = {
        {"ScreenControlsGamePad", "Jump", ScreenControlsHandler::kStage_PadPositive, false},
        {"ScreenControlsGamePad", "AimUpDown", ScreenControlsHandler::kStage_PadRangeAndHalves, true},
        {"ScreenControlsGamePad", "WalkLeftRight", ScreenControlsHandler::kStage_PadRangeAndHalves, false},
        {"ScreenControls", "WalkLeftRight", ScreenControlsHandler::kStage_KeyboardTwoKeys, false},
        {"ScreenControls", "Jump", ScreenControlsHandler::kStage_Single, false},
    };
    for (const auto& c : cases) {
        ScreenControlsHandler& controls = Open(c.pszScreen, nullptr);
        const int32_t nEntry = static_cast<int32_t>(controls.GetWorkingBinder()->IndexOfChild(c.pszEntry));
        controls.SelectAction(static_cast<uint32_t>(nEntry));
        int32_t nRow = -1;
        for (uint32_t r = 0; r < ScreenControlsHandler::kNumVisibleSlots; ++r)
            if (controls.GetSlotEntry(r) == nEntry) nRow = static_cast<int32_t>(r);
        ASSERT_GE(nRow, 0) << c.pszEntry;
        char szRow[32];
        std::snprintf(szRow, sizeof(szRow), "PCMapped%.2dLeft", nRow);
        EXPECT_TRUE(Press(szRow));
        EXPECT_EQ(controls.GetStage(), c.nStage) << c.pszScreen << " " << c.pszEntry;
        EXPECT_TRUE(controls.GetRemapDialog().IsOpen()) << c.pszEntry;
        EXPECT_TRUE(Press(szRow)) << "a second press while capturing";
        EXPECT_EQ(controls.GetStage(), c.nStage);
        // The pump runs the capture; a dialog closed without an input changes nothing.
        const std::string before = Flat(Entry(c.pszEntry));
        const_cast<FeControlRemapDialog&>(controls.GetRemapDialog()).Close();
        Gui::CoreImpl::Pump();
        EXPECT_FALSE(controls.IsCapturePending());
        EXPECT_EQ(Flat(Entry(c.pszEntry)), before);
    }
    EXPECT_TRUE(TakeConditions().empty());
    static_assert(ScreenControlsHandler::kNumVisibleSlots == 8);
    for (const char* pszAxis : {"LeftY", "RightX", "RightY", "ZAxis", "RZAxis"}) EXPECT_TRUE(ScreenControlsHandler::IsSecondaryAxis(pszAxis));
    for (const char* pszOther : {"LeftX", "lefty", "A", ""}) EXPECT_FALSE(ScreenControlsHandler::IsSecondaryAxis(pszOther));
}

// A row without an entry starts nothing; the arrows scroll or refuse with the reject cue.
TEST_F(ScreenControlsTest, AnEmptyRowStartsNothingAndAnArrowAtTheEndRejects)
{
    ScreenControlsHandler& controls = Open("ScreenControls", R"(Binder { Jump = Get { Source = Keyboard; Action = Return; } })");
    EXPECT_TRUE(Press("PCMapped03Left"));
    EXPECT_FALSE(controls.IsCapturePending());
    Sounds();
    EXPECT_TRUE(Press("ArrowUp"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Reject"});
}

// Back on the keyboard page with a control left without a key shows the message and stays; once
// it has a key, Back applies the bindings to the player's slot and goes back. The pad page leaves
// with a duplicate, and the duplicate costs the channel none of its other bindings.
TEST_F(ScreenControlsTest, BackRefusesAMissingKeyThenAppliesTheBindings)
{
    ScreenControlsHandler& controls = Open("ScreenControls", nullptr);
    ScreenControlsHandler::FindActionForDevice(Entry("Fire"), "Keyboard")->SetValue("");
    EXPECT_TRUE(Back());
    EXPECT_FALSE(controls.IsExitPending());
    EXPECT_TRUE(controls.GetDialog().IsActive());
    const_cast<FeStandardDialog&>(controls.GetDialog()).Close(true);
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::Pump();
    EXPECT_FALSE(controls.IsCapturePending()) << "the message's wait ended";

    ScreenControlsHandler::FindActionForDevice(Entry("Fire"), "Keyboard")->SetValue("Home");
    EXPECT_TRUE(Back());
    EXPECT_TRUE(controls.IsExitPending());
    EXPECT_NE(Live("Fire").find("Source=Keyboard Action=Home"), std::string::npos) << Live("Fire");
    EXPECT_TRUE(LeftScreen());

    // The pad page: Fire's pad button lost to a duplicate, its key changed.
    ScreenControlsHandler& pad = Open("ScreenControlsGamePad", nullptr);
    ScreenControlsHandler::FindActionForDevice(Entry("Fire"), "GamePad")->SetValue("DUPLICATE");
    ScreenControlsHandler::FindActionForDevice(Entry("Fire"), "Keyboard")->SetValue("End");
    EXPECT_TRUE(Back());
    EXPECT_TRUE(pad.IsExitPending());
    EXPECT_EQ(Live("Fire"), "Fire=Get{Source=Keyboard Action=End}") << "the lost button is left out, the key kept";
    EXPECT_TRUE(LeftScreen());
    EXPECT_TRUE(TakeConditions().empty());
}

// A tree the input system refuses (an input range of no width) is kept out: the player's
// bindings stay, the message shows and the screen stays.
TEST_F(ScreenControlsTest, ARefusedTreeKeepsTheOldBindingsAndTheScreen)
{
    ScreenControlsHandler& controls = Open("ScreenControlsGamePad", nullptr);
    const std::string before = Live("WalkLeftRight");
    Datum* pFull = ScreenControlsHandler::FindMapByInput(Entry("WalkLeftRight"), -1.0f, 1.0f);
    ASSERT_NE(pFull, nullptr);
    pFull->GetAt(0)->SetValue("1");
    EXPECT_TRUE(Back());
    EXPECT_FALSE(controls.IsExitPending());
    EXPECT_TRUE(controls.GetDialog().IsActive());
    EXPECT_EQ(Live("WalkLeftRight"), before);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"Controls screen: the input system refused the edited bindings"});
}

// One input: one statistic; sticks each their own, the other inputs in pairs (a third added to the
// pair's text and sent again); names are cut, never formats.
TEST(ControlsStatistics, ChangedControlsNameTheirNewInputs)
{
    const auto stats = [](const char* pszAction, std::vector<XString> inputs) {
        return ScreenControlsHandler::RemapStatistics(pszAction, inputs);
    };
    EXPECT_EQ(stats("Jump", {"Home"}), std::vector<std::string>{"Jump_remapped_to_Home"});
    EXPECT_EQ(stats("Jump", {}), std::vector<std::string>{});
    EXPECT_EQ(stats("WalkLeftRight", {"RightX", "DpadUp", "DpadDown", "A"}),
              (std::vector<std::string>{"WalkLeftRight_remapped_to_RightX", "WalkLeftRight_remapped_to_DpadUp_and_DpadDown",
                                        "WalkLeftRight_remapped_to_DpadUp_and_DpadDownA"}));
    EXPECT_EQ(stats("Aim%s%n", {"LeftX"}), std::vector<std::string>{"Aim%s%n_remapped_to_LeftX"});
    const std::string longName(200, 'k');
    EXPECT_EQ(stats("Fire", {longName.c_str()})[0].size(), std::string("Fire_remapped_to_").size() + ScreenControlsHandler::kMaxStatName);
}

}  // namespace ControlsScreenTest
}  // namespace FeTest
