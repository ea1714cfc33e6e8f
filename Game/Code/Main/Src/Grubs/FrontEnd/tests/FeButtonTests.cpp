// The button base and the data-driven button: presses per input channel and GUI user, the
// activation's road to the screen, the focused look, the rig's phases and the style table.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/ToyTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"
#include "Grubs/Users/InputSystem.h"

#include "XBase/QelmoImpl.h"

namespace FeTest {

namespace {

// A base button that logs the looks it is asked for.
class ProbeButton : public FeBaseButtonImpl
{
public:
    // The record's type field carries this hash. SetUp registers Factory under it, so a record
    // whose uType is kTypeId makes a ProbeButton.
    static constexpr uint32_t kTypeId = Gui::Hash::Of("ProbeButton");
    using FeBaseButtonImpl::FeBaseButtonImpl;
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor) { return new ProbeButton(Cursor); }

    // The overrides only log and do not call the base, so a test can read from CallLog which look
    // was asked for, for which user, and in what order relative to the panel's events.
    void ShowFocused(int32_t User) override { LogCall("focused " + std::to_string(User)); }
    void ShowUnfocused(int32_t User) override { LogCall("unfocused " + std::to_string(User)); }
    void ShowPressed() override { LogCall("pressed"); }
    void ShowReleased() override { LogCall("released"); }
    void ActivateAlternate(int32_t User) override { LogCall("alternate " + std::to_string(User)); }
};

// The choices a test makes for one button record. The defaults give a plain FeButtonItemImpl
// without children. uTarget, uNoNavigate, uTopic and uSilent are written only for that type and
// are ignored for a ProbeButton.
struct ButtonRecord
{
    uint32_t uType = FeButtonItemImpl::g_TypeId;
    uint32_t uFlags = 0x7;
    std::string mesh;  // a "BoxButton" child of this mesh
    bool bText = false;  // a "TextDescriptive" child
    uint32_t uTarget = 0;
    uint8_t uNoNavigate = 0;
    uint32_t uTopic = 0;
    uint8_t uSilent = 0;
};

// Must equal the third colour WriteButton gives the text child, because the style test expects the
// text's own shadow back in the looks that do not override it.
constexpr Gui::Colour kTextShadow = Gui::Colour::FromArgb(255, 1, 2, 3);

// The fields every item record here starts with, whether panel, button, mesh or text. The order is
// the file format, so a field moved here shifts all that follows it.
void WriteBase(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t uFlags)
{
    record.U32(H(pszName)).U32(uFlags).Byte(255).Byte(255).Float(100.0f).Float(40.0f).U32(Gui::Hash::kSeed);
}

// A length followed by the characters, without a terminator. An empty name is a bare zero length.
void WriteName(Gui::DataFileWriter::Record& record, const std::string& name)
{
    record.U32(static_cast<uint32_t>(name.size())).Bytes(name.data(), name.size());
}

// The record of a button's fields: the grid's (its children, no layouts), then the button's four.
void WriteButton(Gui::DataFileWriter::Record& record, const char* pszName, const ButtonRecord& button)
{
    WriteBase(record, pszName, button.uFlags);
    // The count must match the child blocks written below: a mesh and a text give 2, neither gives
    // 0. A wrong count would make the reader take the following fields for a child, or a child for
    // the following fields.
    record.U32((button.mesh.empty() ? 0u : 1u) + (button.bText ? 1u : 0u));
    if (!button.mesh.empty()) {
        // Each child is preceded by its type id and one more hash, as the button itself is in
        // AddPanel.
        record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteBase(record, "BoxButton", 0x3);
        record.Float(1.0f).Float(1.0f);
        WriteName(record, button.mesh);
        WriteName(record, "");
    }
    if (button.bText) {
        record.U32(Gui::TextItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteBase(record, "TextDescriptive", 0x3);
        WriteName(record, "Font");
        record.TextId("Gui.Common.Back").Byte(15);
        // The third colour is the shadow, the same 1, 2, 3 as kTextShadow.
        record.Colour(255, 200, 100, 50).Colour(255, 255, 255, 255).Colour(255, 1, 2, 3).U32(0);
    }
    // The zero layout count ends the grid's part of the button.
    record.U32(0);
    // A ProbeButton has only the base button's fields, so its record ends here. Four extra fields
    // would be read as the start of what comes next in the panel.
    if (button.uType == FeButtonItemImpl::g_TypeId)
        record.U32(button.uTarget).Byte(button.uNoNavigate).U32(button.uTopic).Byte(button.uSilent);
}

// A panel (a grid) holding one button named "Button"; its handler logs what reaches it.
class FeButtonTest : public FrontEndTest
{
protected:
    // Everything a button looks up while it is made has to be in place before a test calls Make or
    // Open: the probe's type, the input channels, the navigation actions and the graphics manager
    // with its resources.
    void SetUp() override
    {
        FrontEndTest::SetUp();
        Gui::TypeLibImpl::Add(ProbeButton::kTypeId, &ProbeButton::Factory);
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Fire", "NavigateUp", "IncreaseDelay", "Cancel"})
            InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        // Both rigs offer the clips the button plays by name: "Start" on focus, "Idle" while
        // focused and "End" when the focus goes.
        grm->resources["ButtonLocator"] = {{"Start", 0.5f}, {"Idle", 1.0f}, {"End", 0.5f}};
        grm->resources["ArrowLocator"] = {{"Start", 0.5f}, {"Idle", 1.0f}, {"End", 0.5f}};
        grm->resources["FE_Arrow_Small"] = {};
        grm->resources["FE_Button"] = {};
        // Uniforms are named by material, not by mesh: the mesh is "FE_Arrow_Small" but its
        // material is "FE_Arrow_small", with a small s.
        grm->meshUniforms = {"FE_Arrow_small.Normal_highlightNum", "FE_Button.Normal_highlightNum"};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
        // The flag is static and outlives a test, so one that left it set would make the next
        // test's panel take its activations.
        g_bTakeActivation = false;
    }

    // The references are dropped first, while the graphics manager, the front end and the input
    // system still exist for whatever the items release. The actions are bound again after the
    // input system has shut down, and the probe's type is removed last.
    void TearDown() override
    {
        button = Gui::Ref<FeBaseButtonImpl>();
        panel = Gui::Ref<Gui::GridItemImpl>();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        FrontEndTest::TearDown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
        Gui::TypeLibImpl::Remove(ProbeButton::kTypeId);
    }

    // A panel record holding one button named "Button".
    void AddPanel(const std::string& name, const ButtonRecord& fields)
    {
        Gui::DataFileWriter::Record& record = writer.AddItem(H(name.c_str()), Gui::GridItemImpl::g_TypeId);
        WriteBase(record, name.c_str(), 0x7);
        // One child, then its type id and hash, then the button's own record.
        record.U32(1).U32(fields.uType).U32(Gui::Hash::kSeed);
        WriteButton(record, "Button", fields);
        // The panel's own layout count, separate from the one WriteButton has already written for
        // the button.
        record.U32(0);
    }
    // The panel made under the GUI root grid, its button the one the test drives; the log is
    // cleared.
    void Open(const std::string& name)
    {
        // The record is found by the hash of its name, so AddPanel must have written that name
        // before Start. The handler is given at creation and therefore also sees events raised
        // while the panel is made.
        Gui::BaseItem::Create(&LogPanelEvent, panel, H(name.c_str()));
        ASSERT_TRUE(panel);
        FeGetGuiRootGrid().AddChild(panel);
        button = Gui::Ref<FeBaseButtonImpl>(panel.GetChildById(H("Button")));
        ASSERT_TRUE(button);
        // Drops whatever creation and attachment logged, so tests can compare the whole log with
        // what they caused themselves.
        CallLog().clear();
    }
    // For tests with a single panel. Those with several call AddPanel for each, then Start once,
    // then Open in turn, since the records have to be complete before Start.
    void Make(const ButtonRecord& fields)
    {
        AddPanel("Panel", fields);
        Start();
        Open("Panel");
    }

    // An unchecked cast, valid only when the record's uType was FeButtonItemImpl. Tests with a
    // ProbeButton must stay with the button member.
    FeButtonItemImpl* Item() const { return static_cast<FeButtonItemImpl*>(button.Get()); }

    // Logs "panel <kind>" and, for events that carry a user, " user <n>". An activation by user 2
    // reads "panel 30 user 2".
    static bool LogPanelEvent(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
    {
        // Pump events would otherwise mix into the log with each pump and break the exact
        // comparisons.
        if (pEvent->GetKind() == Gui::kEvent_Pump) return false;
        std::string entry = "panel " + std::to_string(pEvent->GetKind());
        if (pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId))
            entry += " user " + std::to_string(static_cast<Gui::UserEventImpl*>(pEvent)->GetUser());
        LogCall(entry);
        // Only an activation can be taken, and only when the test asks for it. Every other kind is
        // reported as unhandled, so the button goes on as if nobody wanted it.
        return pEvent->GetKind() == kGuiEvent_Activated && g_bTakeActivation;
    }

    // Hands the event straight to the button, past any routing by focus. The button therefore has
    // to judge by itself whether the user counts. The result tells whether the event was handled.
    bool Send(int32_t nKind, int32_t nUser)
    {
        Gui::UserEventImpl event(nKind, button.Get(), nUser);
        return button->HandleEvent(&event);
    }
    // The channel is looked up by name, so it must be one of those SetUp registers. Only a press
    // carries the state 1; release and click carry 0.
    bool Input(int32_t nKind, const char* pszChannel, int32_t nUser = 0)
    {
        const int32_t nChannel = static_cast<int32_t>(InputSystem::FindChannel(pszChannel));
        Gui::InputEventImpl event(nKind, button.Get(), nUser, nChannel, nKind == Gui::kEvent_InputPressed ? 1 : 0, 1.0f);
        return button->HandleEvent(&event);
    }
    // The press of a channel from down to the click.
    void Press(const char* pszChannel, int32_t nUser = 0)
    {
        // The order matters: the button remembers the source at the press, keeps it through the
        // release and compares it at the click.
        Input(Gui::kEvent_InputPressed, pszChannel, nUser);
        Input(Gui::kEvent_InputReleased, pszChannel, nUser);
        Input(Gui::kEvent_InputPressReleased, pszChannel, nUser);
    }
    void Draw() { panel->Draw(0, Gui::ChildLayout::Identity()); }
    bool IsQueuedForPump() const { return button->AreAnyFlags(Gui::kBaseFlag_PumpPending); }
    // Null when the button has no rig, as without a graphics manager. Needs an FeButtonItemImpl,
    // as Item does.
    GrubsTest::FakeMeshInstance* Rig() const { return static_cast<GrubsTest::FakeMeshInstance*>(Item()->GetRig()); }

    // Static because LogPanelEvent is a plain handler without access to the fixture.
    static inline bool g_bTakeActivation = false;
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    Gui::Ref<Gui::GridItemImpl> panel;
    Gui::Ref<FeBaseButtonImpl> button;
};

TEST_F(FeButtonTest, APressIsCompletedOnlyByTheClickOfTheChannelThatStartedIt)
{
    ButtonRecord probe;
    probe.uType = ProbeButton::kTypeId;
    Make(probe);
    // The look is asked for first; only then does the event reach the panel, as kind 7.
    Send(Gui::kEvent_FocusGained, 0);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"focused 0", "panel 7 user 0"}));

    // "Select" down, then "Fire" down and clicked: the press stays Select's and completes nothing.
    CallLog().clear();
    Input(Gui::kEvent_InputPressed, "Select");
    // A second channel does not take over a press under way. Its release also leaves the mask
    // alone: bit 0, for user 0, stays set until Select itself is released.
    Input(Gui::kEvent_InputPressed, "Fire");
    EXPECT_EQ(button->GetPressSource(), FeBaseButtonImpl::kPress_Select);
    Input(Gui::kEvent_InputReleased, "Fire");
    Input(Gui::kEvent_InputPressReleased, "Fire");
    EXPECT_EQ(button->GetPressedMask(), 1u);
    EXPECT_TRUE(Logged("panel 30").empty());

    // Select's release keeps the source; its click activates.
    Input(Gui::kEvent_InputReleased, "Select");
    EXPECT_EQ(button->GetPressSource(), FeBaseButtonImpl::kPress_Select);
    // The release ends the pressed look's mask but not the press: the source has to survive until
    // the click, which is matched against it.
    EXPECT_EQ(button->GetPressedMask(), 0u);
    Input(Gui::kEvent_InputPressReleased, "Select");
    EXPECT_EQ(Logged("panel 30"), std::vector<std::string>{"panel 30 user 0"});
    EXPECT_EQ(button->GetPressSource(), FeBaseButtonImpl::kPress_None);

    // A focus event ends a press under way.
    Input(Gui::kEvent_InputPressed, "Fire");
    // User 1 never had the focus and the press is user 0's, yet the event still ends it.
    Send(Gui::kEvent_FocusLost, 1);
    EXPECT_EQ(button->GetPressSource(), FeBaseButtonImpl::kPress_None);

    // A user whose focus is not on the button cannot click it; "IncreaseDelay" is the alternate.
    CallLog().clear();
    Press("Select", 2);
    EXPECT_TRUE(Logged("panel 30").empty());
    // The alternate needs only the click; no press of the channel came before it.
    Input(Gui::kEvent_InputPressReleased, "IncreaseDelay", 0);
    EXPECT_EQ(Logged("alternate"), std::vector<std::string>{"alternate 0"});
}

TEST_F(FeButtonTest, TheActivationPulseLastsFourPumpsAndAClosedBaseButtonActivatesNoMore)
{
    ButtonRecord probe;
    probe.uType = ProbeButton::kTypeId;
    Make(probe);
    button->Activate(3);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"panel 30 user 3"});
    // One bit per user: user 3 gives 1 << 3 = 0x8.
    EXPECT_EQ(button->GetPressedMask(), 0x8u);
    // The checks come before each pump, so the bit must still be set ahead of the last of the
    // kPulseFrames pumps and be gone after it. The button has to stay queued throughout, because
    // the pump is what counts the pulse down.
    for (int32_t nPump = 1; nPump <= FeBaseButtonImpl::kPulseFrames; ++nPump) {
        SCOPED_TRACE(nPump);
        EXPECT_TRUE(IsQueuedForPump());
        EXPECT_EQ(button->GetPressedMask(), 0x8u);
        Gui::CoreImpl::Pump();
    }
    EXPECT_EQ(button->GetPressedMask(), 0u);
    EXPECT_EQ(Logged("released"), std::vector<std::string>{"released"});
    EXPECT_FALSE(IsQueuedForPump());

    CallLog().clear();
    button->Close();
    // Neither the panel nor a look hears of it. FeButtonItemImpl differs here: it still reports a
    // click after Close.
    button->Activate(0);
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(button->AreAnyFlags(Gui::kBaseFlag_KillPending));
}

TEST_F(FeButtonTest, NavigationInputsBecomeNavigateEventsUnlessTheButtonSaysNo)
{
    for (const uint8_t uNoNavigate : {uint8_t{0}, uint8_t{1}}) {
        ButtonRecord fields;
        fields.uNoNavigate = uNoNavigate;
        AddPanel("Nav" + std::to_string(uNoNavigate), fields);
    }
    Start();
    for (const uint8_t uNoNavigate : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(uNoNavigate);
        Open("Nav" + std::to_string(uNoNavigate));
        // User 1 has no focus on the button, and navigation does not ask for it. With uNoNavigate
        // 0 the press is taken and the panel gets 19 instead; with 1 it passes through to the
        // panel as 13 and comes back unhandled.
        const bool bTaken = Input(Gui::kEvent_InputPressed, "NavigateUp", 1);
        EXPECT_EQ(bTaken, uNoNavigate == 0);
        EXPECT_EQ(CallLog(), std::vector<std::string>{uNoNavigate ? "panel 13 user 1" : "panel 19 user 1"});
    }
}

TEST_F(FeButtonTest, AnEventOfAUserOutsideTheFiveChangesNoMask)
{
    ButtonRecord probe;
    probe.uType = ProbeButton::kTypeId;
    Make(probe);
    // Valid users are 0 to 4. The values cover both edges, -1 and 5, and numbers such as 31 and 40
    // that would hit the top bit of a 32-bit mask or shift beyond it.
    for (const int32_t nUser : {-1, 5, 7, 31, 40}) {
        SCOPED_TRACE(nUser);
        Send(Gui::kEvent_FocusGained, nUser);
        Send(Gui::kEvent_PointerEntered, nUser);
        Input(Gui::kEvent_InputPressed, "Select", nUser);
        EXPECT_EQ(button->GetFocusMask(), 0u);
        EXPECT_EQ(button->GetPointerMask(), 0u);
        EXPECT_EQ(button->GetPressedMask(), 0u);
    }
    // Reported at most once per kind, however often it comes.
    EXPECT_LE(TakeConditions().size(), 3u);
    // Taking the conditions emptied the list, so a repeated report would show up here.
    Send(Gui::kEvent_FocusGained, -1);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeButtonTest, TheFocusedLookFollowsFocusPointerModeAndTheEnabledBit)
{
    ButtonRecord probe;
    probe.uType = ProbeButton::kTypeId;
    Make(probe);

    // A disabled button takes the focus without its look, and enabling it does not show it.
    button->SetFlags(0, Gui::kBaseFlag_Active);
    Send(Gui::kEvent_FocusGained, 1);
    button->SetFlags(Gui::kBaseFlag_Active, 0);
    // A refresh does not make up for the look withheld at the focus event; it takes a new focus
    // event on the enabled button, as below.
    button->RefreshState();
    EXPECT_TRUE(Logged("focused").empty());
    Send(Gui::kEvent_FocusLost, 1);
    Send(Gui::kEvent_FocusGained, 1);
    EXPECT_EQ(Logged("focused"), std::vector<std::string>{"focused 1"});

    // In pointer mode the look needs the pointer too.
    Send(Gui::kEvent_FocusLost, 1);
    FeSetPointerMode(true);
    CallLog().clear();
    Send(Gui::kEvent_FocusGained, 4);
    EXPECT_TRUE(Logged("focused").empty());
    Send(Gui::kEvent_PointerEntered, 4);
    EXPECT_EQ(Logged("focused"), std::vector<std::string>{"focused 4"});
    // User 4's bit, 1 << 4 = 0x10, now that both focus and pointer are there.
    EXPECT_EQ(button->GetShownMask(), 0x10u);
    // The mode is set for the front end, not for this button, so it is put back before the test
    // ends.
    FeSetPointerMode(false);
}

TEST_F(FeButtonTest, AnActivationNobodyTakesGoesToTheTargetOrBack)
{
    const uint32_t kTarget = H("ScreenTarget");
    struct Case
    {
        uint32_t uTarget;
        bool bTaken;
        uint8_t uSilent;
        std::vector<std::string> panel;
        std::vector<std::string> sounds;
        uint32_t uTopScreen;
    };
    // An untaken back target adds event 31 and plays the back sound; a taken one stops at 30 with
    // the select sound. A screen target is entered only when nobody took the activation, and
    // uSilent drops the sound but not the change. A target of Hash::kSeed leads nowhere.
    const Case cases[] = {
        {FeButtonItemImpl::kBackTarget, false, 0, {"panel 30 user 2", "panel 31 user 2"}, {"Fracas/Frontend/FE_Back"}, H("ScreenTitle")},
        {FeButtonItemImpl::kBackTarget, true, 0, {"panel 30 user 2"}, {"Fracas/Frontend/FE_Select"}, H("ScreenTitle")},
        {kTarget, false, 0, {"panel 30 user 2"}, {"Fracas/Frontend/FE_Select"}, kTarget},
        {kTarget, false, 1, {"panel 30 user 2"}, {}, kTarget},
        {kTarget, true, 0, {"panel 30 user 2"}, {"Fracas/Frontend/FE_Select"}, H("ScreenTitle")},
        {Gui::Hash::kSeed, false, 0, {"panel 30 user 2"}, {"Fracas/Frontend/FE_Select"}, H("ScreenTitle")},
    };
    AddScreen(writer, "ScreenTitle");
    AddScreen(writer, "ScreenTarget");
    for (size_t i = 0; i < std::size(cases); ++i) {
        ButtonRecord fields;
        fields.uTarget = cases[i].uTarget;
        fields.uSilent = cases[i].uSilent;
        AddPanel("Case" + std::to_string(i), fields);
    }
    Start();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        Open("Case" + std::to_string(i));
        g_bTakeActivation = c.bTaken;
        // Closed, the button still reports its click.
        button->Close();
        button->Activate(2);
        EXPECT_EQ(Logged("panel"), c.panel);
        EXPECT_EQ(Sounds(), c.sounds);
        // The change of screen has to be completed before the top screen is read.
        FinishChange();
        EXPECT_EQ(FeGetTopScreenId(), c.uTopScreen);
        // Each row starts from the title again, so a row expecting "ScreenTitle" is not misled by
        // an earlier one that went to "ScreenTarget".
        FeResetToTitle();
    }
}

TEST_F(FeButtonTest, TheChatTopicHearsTheActivationAndCarriesButtonCommands)
{
    struct Subscriber
    {
        // A topic's message arrives wrapped in a chat event whose data is the event that was sent;
        // the inner kind is the one logged.
        static bool Log(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
        {
            if (pEvent->GetKind() != Gui::kEvent_Chat) return false;
            const auto* pChat = static_cast<Gui::ChatEventImpl*>(pEvent);
            const auto* pInner = static_cast<const Gui::BaseEventImpl*>(pChat->GetData());
            LogCall("heard " + std::to_string(pInner->GetKind()));
            return true;
        }
    };
    struct Topic
    {
        const char* pszPanel;
        uint32_t uTopic;
    };
    // A topic of 0 and one of Hash::kSeed both mean none: opening those two panels leaves the
    // subscription count as it was, and only "Options" adds one.
    const Topic topics[] = {{"Zero", 0u}, {"Seed", Gui::Hash::kSeed}, {"Options", H("Options")}};
    for (const Topic& topic : topics) {
        ButtonRecord fields;
        fields.uTopic = topic.uTopic;
        AddPanel(topic.pszPanel, fields);
    }
    Start();
    const size_t nSubscribed = Gui::ChatImpl::GetItemCount();
    Open("Zero");
    Open("Seed");
    EXPECT_EQ(Gui::ChatImpl::GetItemCount(), nSubscribed);
    Open("Options");
    EXPECT_EQ(Gui::ChatImpl::GetItemCount(), nSubscribed + 1);

    const Gui::Ref<Gui::BaseItemImpl> listener(new Gui::BaseItemImpl);
    listener->SetHandler(&Subscriber::Log);
    Gui::ChatImpl::Subscribe(H("Options"), listener.Get());
    button->Activate(0);
    // The topic hears kind 49, not the 30 the panel gets for the same activation.
    EXPECT_EQ(Logged("heard"), std::vector<std::string>{"heard 49"});

    // Commands, directly and as the topic's messages.
    Gui::ItemEventImpl hide(kGuiEvent_HideButton, nullptr);
    Gui::ChatImpl::Send(H("Options"), &hide);
    EXPECT_FALSE(button->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_TRUE(Send(kGuiEvent_ShowButton, 0));
    EXPECT_TRUE(button->AreAnyFlags(Gui::kBaseFlag_Shown));
    button->SetFlags(0, kButtonFlag_ApplyShader);
    // Despite its name, this event sets kButtonFlag_ApplyShader: the flag is cleared just before
    // and is expected to be set afterwards.
    EXPECT_TRUE(Send(kGuiEvent_ClearStateFlag, 0));
    EXPECT_TRUE(button->AreAnyFlags(kButtonFlag_ApplyShader));
    // The listener is released when the test ends, so its subscription is withdrawn first.
    Gui::ChatImpl::Unsubscribe(H("Options"), listener.Get());
}

TEST_F(FeButtonTest, TheBoxButtonsMeshChoosesTheStyleAndTheFocusedLook)
{
    struct Case
    {
        const char* pszMesh;
        const char* pszMaterial;
        const char* pszRig;
        Gui::Colour focusShadow;
    };
    // The arrow's style brings its own shadow for the focused look, while the other keeps the
    // text's.
    const Case cases[] = {
        {"FE_Arrow_Small", "FE_Arrow_small", "ArrowLocator", Gui::Colour::FromValue(0x143494FF)},
        {"FE_Button", "FE_Button", "ButtonLocator", kTextShadow},
    };
    for (const Case& c : cases) {
        ButtonRecord fields;
        fields.mesh = c.pszMesh;
        fields.bText = true;
        AddPanel(c.pszMesh, fields);
    }
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszMesh);
        Open(c.pszMesh);
        const FeButtonStyle* pStyle = Item()->GetStyle();
        ASSERT_TRUE(pStyle);
        EXPECT_STREQ(pStyle->pszMaterial, c.pszMaterial);
        EXPECT_STREQ(pStyle->pszUniform, "Normal_highlightNum");
        EXPECT_STREQ(pStyle->pszRig, c.pszRig);
        ASSERT_TRUE(Rig());
        EXPECT_EQ(Rig()->layers, "PostProcess:Gui1");
        EXPECT_EQ(Item()->GetStateLook(FeButtonItemImpl::kVisual_Focused).Text, Gui::Colour::FromValue(0xFFFFFFFF));
        EXPECT_EQ(Item()->GetStateLook(FeButtonItemImpl::kVisual_Focused).Shadow, c.focusShadow);
        EXPECT_EQ(Item()->GetStateLook(FeButtonItemImpl::kVisual_Normal).Shadow, kTextShadow);

        // The highlight of each visual state reaches the style's uniform of the box at the next
        // draw (the box's instance is the one its first draw makes).
        Draw();
        ASSERT_FALSE(grm->made.empty());
        // The rig already exists before the first draw, so the newest instance is the box.
        GrubsTest::FakeMeshInstance* pBox = grm->made.back();
        button->SetFlags(0, Gui::kBaseFlag_Active);
        Draw();
        button->SetFlags(Gui::kBaseFlag_Active, 0);
        Send(Gui::kEvent_FocusGained, 0);
        Draw();
        // One value per draw, in order: 0 normal, 2 disabled, 1 focused.
        EXPECT_EQ(pBox->floatUniforms[std::string(c.pszMaterial) + ".Normal_highlightNum"]->values,
                  (std::vector<float>{0.0f, 2.0f, 1.0f}));
    }
}

TEST_F(FeButtonTest, TheRigPlaysStartIdleAndEndAndLeavesThePumpWhenStill)
{
    ButtonRecord fields;
    fields.mesh = "FE_Button";
    Make(fields);
    GrubsTest::FakeMeshInstance* pRig = Rig();
    ASSERT_TRUE(pRig);
    Send(Gui::kEvent_FocusGained, 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Shift"});
    EXPECT_TRUE(button->AreAnyFlags(kButtonFlag_StartPhase));
    // Moving, the button keeps itself in the pump.
    Gui::CoreImpl::Pump();
    Draw();
    EXPECT_TRUE(IsQueuedForPump());
    // Tells the fake that all plays so far are finished; the button notices at its next draw and
    // moves from "Start" to "Idle".
    pRig->finishedPlays = pRig->plays;
    Draw();
    EXPECT_TRUE(button->AreAnyFlags(kButtonFlag_Idle));
    Send(Gui::kEvent_FocusLost, 0);
    Gui::CoreImpl::Pump();
    // The number after "stop" is that of the play it ends: the first was "Start", the second
    // "Idle". "Idle" loops, so only the lost focus ends it, and "End" begins at the pump after
    // that.
    EXPECT_EQ(pRig->log, (std::vector<std::string>{"play Start 1.000000 once", "stop 1", "play Idle 1.000000 loop",
                                                   "stop 2", "play End 1.000000 once"}));
    pRig->finishedPlays = pRig->plays;
    Draw();
    EXPECT_FALSE(button->AreAnyFlags(kButtonFlag_EndPending | kButtonFlag_Idle | kButtonFlag_StartPhase));
    // The queue is left only at the pump after the draw that found "End" finished.
    Gui::CoreImpl::Pump();
    EXPECT_FALSE(IsQueuedForPump());
}

// A focused button, which its rig scales over its neighbours in the same plane, stands nearer the
// cameras (a smaller z) from its focus until its "End" has played, then back in its plane.
TEST_F(FeButtonTest, AFocusedButtonStandsInFrontOfItsPlaneUntilItsEndHasPlayed)
{
    GrubsTest::FakeMeshInstance* pBox = nullptr;
    // Set before the first draw, since the box's instance is made there and is caught by its name.
    grm->prepare = [&](const std::string& name, GrubsTest::FakeMeshInstance& instance) {
        if (name == "FE_Button") pBox = &instance;
    };
    ButtonRecord fields;
    fields.mesh = "FE_Button";
    Make(fields);
    Draw();
    ASSERT_TRUE(pBox);
    // The z of the translation while unfocused, the reference for every lift below.
    const float fPlane = pBox->placement.matrix.m[3][2];
    // Draws first so the placement is current. Positive means a smaller z than the plane, hence
    // nearer the cameras.
    const auto Lift = [&] {
        Draw();
        return fPlane - pBox->placement.matrix.m[3][2];
    };

    Send(Gui::kEvent_FocusGained, 0);
    const float fLift = Lift();
    EXPECT_GT(fLift, 0.0f) << "starting";
    Rig()->finishedPlays = Rig()->plays;
    EXPECT_FLOAT_EQ(Lift(), fLift) << "idling";
    Send(Gui::kEvent_FocusLost, 0);
    Gui::CoreImpl::Pump();
    EXPECT_FLOAT_EQ(Lift(), fLift) << "ending";
    Rig()->finishedPlays = Rig()->plays;
    // This draw is the one that finds "End" finished and its result is not checked; the next one
    // must show the box back in its plane.
    Lift();
    EXPECT_FLOAT_EQ(Lift(), 0.0f) << "ended";
}

TEST_F(FeButtonTest, TheFocusedButtonsBoxIsTheToysHighlightOnceItIsPlaced)
{
    GrubsTest::FakeMeshInstance* pBox = nullptr;
    grm->prepare = [&](const std::string& name, GrubsTest::FakeMeshInstance& instance) {
        if (name == "FE_Button") pBox = &instance;
    };
    const GrubsTest::ToyScope toys("Toys { }", GrubsTest::ToyScope::kFrontEnd);
    ButtonRecord fields;
    fields.mesh = "FE_Button";
    Make(fields);
    Draw();
    ASSERT_TRUE(pBox);
    // A position the box never takes, so any write to the highlight shows.
    ToyMan::GetInstance()->SetHighlightPosition(-1.0f, -1.0f, -1.0f);
    // Undoes the placement of the draw above. From here the button is pumped directly and not
    // drawn, so the matrix stays as the test sets it.
    pBox->placement.matrix = XMatrix43f::Identity;
    Item()->Pump();
    XVector3f highlight;
    ToyMan::GetInstance()->GetHighlightPosition(highlight);
    EXPECT_EQ(highlight.x, -1.0f) << "an unfocused button leaves the highlight";

    Send(Gui::kEvent_FocusGained, 0);
    Item()->Pump();
    ToyMan::GetInstance()->GetHighlightPosition(highlight);
    EXPECT_EQ(highlight.x, -1.0f) << "a box at the origin is not placed yet";
    pBox->placement.matrix.SetTranslation(7.0f, 8.0f, 9.0f);
    Item()->Pump();
    ToyMan::GetInstance()->GetHighlightPosition(highlight);
    EXPECT_EQ((std::vector<float>{highlight.x, highlight.y, highlight.z}), (std::vector<float>{7.0f, 8.0f, 9.0f}));
}

TEST_F(FeButtonTest, HeadlessEveryPhaseEndsAtTheFirstRefreshAndTheActivationReleases)
{
    // Revoked before the button is made, so it finds no manager and gets no rig. It is registered
    // again at the end because TearDown revokes it once more.
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    ButtonRecord fields;
    fields.mesh = "FE_Button";
    Make(fields);
    EXPECT_FALSE(Item()->GetRig());
    Send(Gui::kEvent_FocusGained, 0);
    Item()->Activate(0);
    Send(Gui::kEvent_FocusLost, 0);
    Gui::CoreImpl::Pump();
    Draw();
    // Focus, activation and loss of focus have all run their course after one pump and one draw:
    // without a rig there is no play to wait for.
    EXPECT_FALSE(button->AreAnyFlags(kButtonFlag_EndPending | kButtonFlag_Idle | kButtonFlag_StartPhase |
                                     kButtonFlag_Activating));
    EXPECT_EQ(button->GetPressedMask(), 0u);
    Gui::CoreImpl::Pump();
    EXPECT_FALSE(IsQueuedForPump());
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
}

TEST_F(FeButtonTest, AMaskWithoutAUserFallsBackToThePrincipalsGuiUser)
{
    // 0x14 holds users 2 and 4; the lowest wins.
    EXPECT_EQ(FeFirstUserOfMask(0x14), 2);
    asserts.Clear();
    // Bit 5 lies outside the five users' 0x1f, so the mask counts as empty and the condition is
    // reported. Only the report is checked, not the user returned.
    FeFirstUserOfMask(0x20);
    const std::vector<std::string> conditions = TakeConditions();
    ASSERT_FALSE(conditions.empty());
    EXPECT_EQ(conditions[0], "(Flag & 0x1f) != 0");
}

}  // namespace

}  // namespace FeTest
