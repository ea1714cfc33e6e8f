// The team button: editing the creatures' classes and the alliance in place, the slots the
// cursor can reach, the pulse of the selected slot, and what SetTeam shows for each kind of team.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeTeamButton.h"

#include "QelPlatform/Gamer.h"

namespace FeTest {
namespace {


UserTeamData Team(const std::vector<const char*>& classes, uint8_t uAlliance = 0)
{
    UserTeamData team;
    team.SetName("Pond Life");
    team.SetColourIndex(uAlliance);
    for (const char* pszClass : classes) {
        UserGrubEntry grub;
        grub.SetClass(pszClass);
        team.AddGrub(grub);
    }
    return team;
}

std::vector<std::string> Classes(const UserTeamData& team)
{
    std::vector<std::string> classes;
    for (uint8_t i = 0; i < team.GetNumGrubs(); ++i) classes.emplace_back(team.GetGrub(i).Class.CStr());
    return classes;
}

class FeTeamButtonTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Next", "Prior", "IncreaseDelay"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        for (const char* pszMesh : {"FE_Button", "FE_Slot", "Soldier", "Scout", "Scientist", "Heavy", "FEPlayerSlotEmpty"})
            grm->resources[pszMesh] = {};
        grm->meshUniforms = {"FE_Button.Normal_highlightNum", "FE_AllianceColourHuman.TeamcolourNum", "FE_AllianceColourCPU.TeamcolourNum"};
        AddPanel();
        StartWithDialogs({});
        Gui::TextTableWriter texts;
        texts.Add("Gui.MyTeams", "My teams");
        texts.Add("Gui.Empty", "Press start");
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        Gui::BaseItem::Create(&LogPanel, panel, H("Panel"));
        ASSERT_TRUE(panel);
        FeGetGuiRootGrid().AddChild(panel);
        button = Gui::Ref<FeTeamButton>(panel.GetChildById(H("Button")));
        ASSERT_TRUE(button);
        TakeConditions();
        CallLog().clear();
    }
    void TearDown() override
    {
        button = Gui::Ref<FeTeamButton>();
        panel = Gui::Ref<Gui::GridItemImpl>();
        FePopupTest::TearDown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
    }

    // A panel holding the team button "Button" with every child the button uses.
    void AddPanel()
    {
        Gui::DataFileWriter::Record& record = writer.AddItem(H("Panel"), Gui::GridItemImpl::g_TypeId);
        WriteItemBase(record, "Panel");
        record.U32(1).U32(FeTeamButton::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, "Button");
        record.U32(4 + static_cast<uint32_t>(std::size(FeTeamButton::kMeshChildren)));
        WriteMesh(record, "BoxButton", "FE_Button");
        WriteTextItem(record, "TextDescriptive");
        WriteTextItem(record, "TextTeamName");
        record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, "BoxActiveQuadrant1");
        for (const char* pszChild : FeTeamButton::kMeshChildren) WriteMesh(record, pszChild, "FE_Slot");
        record.U32(0);
        record.U32(0).Byte(0).U32(0).Byte(0);
        record.U32(0);
    }
    static void WriteMesh(Gui::DataFileWriter::Record& record, const char* pszName, const char* pszMesh)
    {
        record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, pszName, 0x3);
        record.Float(1.0f).Float(1.0f);
        WriteLength(record, pszMesh);
        WriteLength(record, "");
    }
    static bool LogPanel(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
    {
        if (pEvent->GetKind() == kGuiEvent_TeamChanged || pEvent->GetKind() == kGuiEvent_Activated)
            LogCall("panel " + std::to_string(pEvent->GetKind()) + " user " +
                    std::to_string(static_cast<Gui::UserEventImpl*>(pEvent)->GetUser()));
        return false;
    }

    Gui::BaseItemImpl* Child(const char* pszName) const { return button->FindById(H(pszName)); }
    bool Shown(const char* pszName) const { return Child(pszName)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    void Show(const UserTeamData& team, uint32_t uSlots = 8, bool bFixed = false, bool bTwoAlliances = false,
              bool bComputer = false)
    {
        // A ranked button is the fixed-size one that keeps the slot count given.
        button->SetTeam(&team, bComputer, uSlots, false, false, bFixed, bTwoAlliances);
    }
    void Send(int32_t nKind, int32_t nUser = 0)
    {
        Gui::UserEventImpl event(nKind, button.Get(), nUser);
        button->HandleEvent(&event);
    }
    // The pointer over a child: its hover handler selects its slot.
    void Hover(const char* pszChild, int32_t nUser = 0)
    {
        Gui::PositionalEventImpl event(Gui::kEvent_PointerEntered, Child(pszChild), nUser, 0.0f, 0.0f);
        Child(pszChild)->HandleEvent(&event);
    }
    bool Input(int32_t nKind, const char* pszChannel, int32_t nUser = 0) { return SendInput(button.Get(), nKind, pszChannel, nUser); }
    void Press(const char* pszChannel, int32_t nUser = 0) { PressChannel(button.Get(), pszChannel, nUser); }
    void Draw() { panel->Draw(0, Gui::ChildLayout::Identity()); }
    std::vector<float> Written(const char* pszBox, const char* pszShader) const
    {
        const Gui::Ref<Gui::MeshItemImpl> mesh(button.GetChildById(H(pszBox)));
        auto* pInstance = mesh ? static_cast<GrubsTest::FakeMeshInstance*>(mesh->GetInstance()) : nullptr;
        return pInstance ? pInstance->floatUniforms[std::string(pszShader) + ".TeamcolourNum"]->values : std::vector<float>{};
    }

    Gui::Ref<Gui::GridItemImpl> panel;
    Gui::Ref<FeTeamButton> button;
};

// Class edits on a class button: the two last slots add and remove creatures (never the first, never
// on a fixed-size button); the others wrap through the four classes. Every edit bumps the revision
// and tells the screen once, for the editing user.
TEST_F(FeTeamButtonTest, AClassButtonStepsTheClassAndAddsOrRemovesCreaturesAtTheEnd)
{
    const struct
    {
        const char* pszName;
        std::vector<const char*> classes;
        bool bFixed;
        const char* pszButton;
        const char* pszChannel;
        std::vector<std::string> expected;
        std::vector<std::string> conditions;
    } cases[] = {
        {"the slot after the last adds a soldier", {"Scout", "Scout", "Scout"}, false, "ClassButton4", "Select",
         {"Scout", "Scout", "Scout", "Soldier"}, {}},
        {"backwards it adds a heavy", {"Scout", "Scout", "Scout"}, false, "ClassButton4", "IncreaseDelay",
         {"Scout", "Scout", "Scout", "Heavy"}, {}},
        {"two past the last does nothing", {"Scout", "Scout", "Scout"}, false, "ClassButton5", "Select", {"Scout", "Scout", "Scout"}, {}},
        {"past heavy on the last removes it", {"Scout", "Scout", "Heavy"}, false, "ClassButton3", "Select", {"Scout", "Scout"}, {}},
        {"past heavy in the middle wraps", {"Scout", "Heavy", "Scout"}, false, "ClassButton2", "Select", {"Scout", "Soldier", "Scout"}, {}},
        {"below soldier on the last removes it", {"Scout", "Soldier"}, false, "ClassButton2", "IncreaseDelay", {"Scout"}, {}},
        {"the first is never removed", {"Heavy"}, false, "ClassButton1", "Select", {"Soldier"}, {}},
        {"below soldier on the first wraps to heavy", {"Soldier"}, false, "ClassButton1", "IncreaseDelay", {"Heavy"}, {}},
        {"fixed size: the last wraps", {"Scout", "Heavy"}, true, "ClassButton2", "Select", {"Scout", "Soldier"}, {}},
        {"fixed size: the slot after adds nothing", {"Scout", "Heavy"}, true, "ClassButton3", "Select", {"Scout", "Heavy"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Show(Team(c.classes), 8, c.bFixed);
        const uint32_t uRevision = button->GetTeam().GetRevision();
        Hover(c.pszButton, 2);
        CallLog().clear();
        Press(c.pszChannel, 2);
        EXPECT_EQ(Classes(button->GetTeam()), c.expected);
        EXPECT_EQ(button->GetTeam().GetRevision(), uRevision + 1);
        EXPECT_EQ(CallLog(), std::vector<std::string>{"panel 60 user 2"}) << "one change, and no activation";
        EXPECT_EQ(TakeConditions(), c.conditions);
    }

    // The class buttons follow: the creatures' classes as meshes, then one empty slot to add to.
    Show(Team({"Scout", "Heavy"}));
    Hover("ClassButton3");
    Press("Select");
    const std::vector<std::string> meshes = {"Scout", "Heavy", "Soldier", "FEPlayerSlotEmpty", "FEPlayerSlotEmpty"};
    for (size_t n = 0; n < meshes.size(); ++n)
        EXPECT_EQ(Gui::Ref<Gui::MeshItemImpl>(Child(("ClassButton" + std::to_string(n + 1)).c_str())).GetMeshName().GetChars(), meshes[n]);
    EXPECT_TRUE(button->IsSlotActive(FeTeamButton::kSlotFirstClass + 3)) << "the slot to add to";
    EXPECT_FALSE(button->IsSlotActive(FeTeamButton::kSlotFirstClass + 4));
}

// The alliance box steps the alliance (over two with two alliances, else four); the next draw
// writes alliance + 1 to the shown box's shader, the human's or the computer's.
TEST_F(FeTeamButtonTest, TheAllianceBoxCyclesTheAllianceAndItsColourFollows)
{
    const struct
    {
        const char* pszName;
        bool bTwo;
        bool bComputer;
        std::vector<const char*> presses;
        std::vector<uint8_t> alliances;
        const char* pszBox;
        const char* pszShader;
    } cases[] = {
        {"two alliances", true, false, {"Select", "Select", "IncreaseDelay"}, {1, 0, 1}, "BoxAllianceHuman", "FE_AllianceColourHuman"},
        {"four alliances back from 0", false, true, {"IncreaseDelay", "Select"}, {3, 0}, "BoxAllianceCPU", "FE_AllianceColourCPU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Show(Team({"Scout"}, 0), 8, false, c.bTwo, c.bComputer);
        EXPECT_TRUE(Shown(c.pszBox));
        Hover(c.pszBox);
        std::vector<uint8_t> alliances;
        std::vector<float> written;
        for (const char* pszPress : c.presses) {
            Press(pszPress);
            alliances.push_back(button->GetTeam().GetColourIndex());
            written.push_back(static_cast<float>(alliances.back()) + 1.0f);
            Draw();
        }
        EXPECT_EQ(alliances, c.alliances);
        EXPECT_EQ(Written(c.pszBox, c.pszShader), written);
        EXPECT_EQ(Logged("panel 60").size(), c.presses.size());
        CallLog().clear();
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
    }
}

// The cursor: "Next" and "Prior" reach only the active slots (a remote team's classes, name and
// alliance are not); the selected slot pulses while a user has the focus.
TEST_F(FeTeamButtonTest, TheCursorReachesTheActiveSlotsAndTheSelectedOnePulsesWhileFocused)
{
    EXPECT_FLOAT_EQ(FeTeamButton::PulseFactor(10, 0.1f), 1.2f);
    EXPECT_FLOAT_EQ(FeTeamButton::PulseFactor(30, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(FeTeamButton::PulseFactor(19, 0.1f), 1.0f + 0.2f - 0.1f * 0.81f);
    EXPECT_FLOAT_EQ(FeTeamButton::PulseFactor(20, 0.1f), 1.1f) << "the step at 20 is the pulse's own";
    EXPECT_FLOAT_EQ(FeTeamButton::PulseFactor(10, 0.0f), 1.0f);

    Show(Team({"Scout", "Scout"}));
    std::vector<int32_t> forward;
    for (int i = 0; i < 6; ++i) {
        Input(Gui::kEvent_InputPressed, "Next");
        forward.push_back(button->GetSelection(0));
    }
    // Alliance, the two creatures, the slot to add to, the name, round again.
    EXPECT_EQ(forward, (std::vector<int32_t>{0, 3, 4, 5, 11, 0}));
    Input(Gui::kEvent_InputPressed, "Prior");
    EXPECT_EQ(button->GetSelection(0), 11);

    // The pulse runs on pumps only while someone has the focus.
    Hover("ClassButton1");
    EXPECT_EQ(button->GetPulseCounter(), 10);
    Gui::CoreImpl::Pump();
    EXPECT_EQ(button->GetPulseCounter(), 10);
    Send(Gui::kEvent_FocusGained);
    for (int i = 0; i < 20; ++i) Gui::CoreImpl::Pump();
    EXPECT_EQ(button->GetPulseCounter(), 30);
    for (int i = 0; i < 20; ++i) Gui::CoreImpl::Pump();
    EXPECT_EQ(button->GetPulseCounter(), 10) << "40 pumps a period";
    Draw();
    EXPECT_FLOAT_EQ(Child("ClassButton1")->GetWidth(), 100.0f * 1.2f);
    EXPECT_FLOAT_EQ(Child("ClassButton2")->GetWidth(), 100.0f) << "a slot not selected keeps its size";
    Send(Gui::kEvent_FocusLost);
    Draw();
    EXPECT_FLOAT_EQ(Child("ClassButton1")->GetWidth(), 100.0f);

    // A remote team: only the voice indicator can be reached.
    UserTeamData remote = Team({"Scout", "Scout"});
    remote.SetOwner(QelPlatform::MakeTestGamer(77));
    Show(remote);
    button->SetVoiceState(FeTeamButton::kVoice_Silent);
    EXPECT_FALSE(button->IsLocalTeam());
    for (int32_t s : {0, 3, 4, 5, 11}) EXPECT_FALSE(button->IsSlotActive(s)) << s;
    EXPECT_EQ(Child("ClassButton1")->GetHandler(), nullptr);
    EXPECT_FALSE(Child("ClassButton1")->AreAnyFlags(Gui::kBaseFlag_Active));
    Input(Gui::kEvent_InputPressed, "Next");
    EXPECT_EQ(button->GetSelection(0), FeTeamButton::kSlotVoice);
    Input(Gui::kEvent_InputPressed, "Next");
    EXPECT_EQ(button->GetSelection(0), FeTeamButton::kSlotVoice) << "round to itself";
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
}

// A pump of the button asks for the GUI's layout only while the pulse runs (a user has the focus);
// a slot selected and an alliance changed ask for the one drawing that shows them. A button at rest
// leaves the layout as it is: its pump, one a pass, laid the whole GUI out again in every pass.
TEST_F(FeTeamButtonTest, APumpAsksForALayoutOnlyWhileThePulseRuns)
{
    // The core's pump lays the GUI out as asked so far; then one pump of the button alone.
    const auto pumpAsks = [&] {
        Gui::CoreImpl::Pump();
        Gui::BaseEventImpl pump(Gui::kEvent_Pump);
        button->HandleEvent(&pump);
        return !Gui::ScreenImpl::IsLayoutValid();
    };
    const auto width = [&](const char* pszChild) { return Child(pszChild)->GetWidth(); };
    Show(Team({"Scout", "Scout"}));
    EXPECT_FALSE(pumpAsks()) << "at rest";

    Send(Gui::kEvent_FocusGained);
    Hover("ClassButton1");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pumpAsks()) << "the pulse, pump " << i;
    Gui::CoreImpl::Pump();
    EXPECT_FLOAT_EQ(width("ClassButton1"), 100.0f * FeTeamButton::PulseFactor(button->GetPulseCounter(), 0.1f));
    Send(Gui::kEvent_FocusLost);
    EXPECT_FALSE(pumpAsks()) << "the focus gone";
    EXPECT_FLOAT_EQ(width("ClassButton1"), 100.0f) << "drawn at rest by the core's pump";

    Hover("ClassButton2");
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid()) << "a slot selected";
    EXPECT_FALSE(pumpAsks());
    EXPECT_FLOAT_EQ(width("ClassButton2"), 100.0f * FeTeamButton::PulseFactor(10, 0.1f));

    Hover("BoxAllianceHuman");
    Gui::CoreImpl::Pump();
    Press("Select");
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid()) << "an alliance changed";
    EXPECT_FALSE(pumpAsks());
    EXPECT_EQ(Written("BoxAllianceHuman", "FE_AllianceColourHuman"), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
}

// SetTeam: the online guard against an older copy of the same player's team, the slot count, the
// fixed size, and the children of a computer team.
TEST_F(FeTeamButtonTest, SetTeamTakesTheSlotCountAndFixedSizeFromItsFlags)
{
    const struct
    {
        const char* pszName;
        uint32_t uSlots;
        bool bCampaign, bRanked, bTwo;
        uint32_t uMaxSlots;
        bool bFixed;
        bool bAllianceChange;
    } cases[] = {
        {"a count below 8 stands", 3, false, false, false, 3, false, true},
        {"campaign", 8, true, false, false, 6, false, false},
        {"campaign with two alliances is fixed", 200, true, false, true, 6, true, false},
        {"ranked", 8, false, true, false, 4, true, false},
        {"otherwise 8", 9, false, false, true, 8, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A fresh button each time: the alliance permission is only ever granted by SetTeam.
        UserTeamData team = Team({"Scout", "Heavy", "Scout", "Scout"});
        Gui::Ref<Gui::BaseItemImpl> item;
        Gui::BaseItem::Create(nullptr, item, H("Panel"));
        button = Gui::Ref<FeTeamButton>(Gui::Ref<Gui::GridItemImpl>(item).GetChildById(H("Button")));
        button->SetTeam(&team, false, c.uSlots, false, c.bCampaign, c.bRanked, c.bTwo);
        EXPECT_EQ(button->GetMaxSlots(), c.uMaxSlots);
        EXPECT_EQ(button->IsFixedSize(), c.bFixed);
        EXPECT_EQ(button->IsAllianceChangeAllowed(), c.bAllianceChange);
        EXPECT_EQ(button->IsSlotActive(FeTeamButton::kSlotAlliance), c.bAllianceChange);
        for (uint32_t n = 0; n < 8; ++n)
            EXPECT_EQ(Shown(("ClassButton" + std::to_string(n + 1)).c_str()), n < c.uMaxSlots) << n;
        item.Kill();
    }
    button = Gui::Ref<FeTeamButton>(panel.GetChildById(H("Button")));
    TakeConditions();

    // Online, an older copy of the same owner's team changes nothing; a newer one is taken.
    UserTeamData mine = Team({"Scout", "Scout"});
    mine.SetOwner(QelPlatform::MakeTestGamer(5));
    mine.InitRevision(4);
    button->SetTeam(&mine, false, 8, true, false, false, false);
    UserTeamData older = Team({"Heavy"});
    older.SetOwner(QelPlatform::MakeTestGamer(5));
    older.InitRevision(3);
    button->SetTeam(&older, false, 2, true, false, false, false);
    EXPECT_EQ(Classes(button->GetTeam()), (std::vector<std::string>{"Scout", "Scout"}));
    EXPECT_EQ(button->GetMaxSlots(), 8);
    button->SetTeam(&older, false, 2, false, false, false, false);
    EXPECT_EQ(Classes(button->GetTeam()), std::vector<std::string>{"Heavy"}) << "offline the guard does not apply";

    // A computer team shows its indicator in place of the name; an empty slot hides the team.
    Show(Team({"Scout"}), 8, false, false, true);
    EXPECT_TRUE(Shown("CPUIndicator"));
    EXPECT_FALSE(Shown("TextTeamName"));
    EXPECT_FALSE(Shown("BoxAllianceHuman"));
    EXPECT_EQ(ShownText(Gui::Ref<Gui::GridItemImpl>(button), "TextDescriptive"), "Pond Life");
    button->SetEmpty(H("Gui.Empty"));
    EXPECT_EQ(ShownText(Gui::Ref<Gui::GridItemImpl>(button), "TextDescriptive"), "Press start");
    for (const char* pszChild : {"ClassButton1", "BoxArrow", "CPUIndicator", "BoxAllianceCPU", "TextTeamName"})
        EXPECT_FALSE(Shown(pszChild)) << pszChild;
    EXPECT_EQ(button->GetTeam().GetNumGrubs(), 0);
    button->SetTeam(nullptr, false, 8, false, false, false, false);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"pTeam"});
}

// The indicators: exactly the state's box is shown and becomes the slot's child; a value out of
// range is reported.
TEST_F(FeTeamButtonTest, TheIndicatorsShowTheirStateAndTakeTheirSlot)
{
    const struct
    {
        bool bVoice;
        int32_t nState;
        std::vector<std::string> shown;
        uint32_t uChild;
        std::vector<std::string> conditions;
    } cases[] = {
        {false, 0, {"BoxReadyGreen"}, H("BoxReadyGreen"), {}},
        {false, 1, {"BoxReadyRed"}, H("BoxReadyRed"), {}},
        {false, 2, {}, Gui::Hash::kSeed, {}},
        {false, 5, {}, Gui::Hash::kSeed, {"Unhandled ReadyState"}},
        {true, 0, {"BoxChatActive"}, H("BoxChatActive"), {}},
        {true, 2, {"BoxChatMute"}, H("BoxChatMute"), {}},
        {true, 3, {}, Gui::Hash::kSeed, {}},
        {true, 9, {}, Gui::Hash::kSeed, {"Unhandled VoiceState"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.bVoice ? "voice " : "ready ") + std::to_string(c.nState));
        // From a valid state, so that only the new value can be the fault.
        if (c.bVoice) {
            button->SetVoiceState(FeTeamButton::kVoice_None);
            button->SetVoiceState(c.nState);
        } else {
            button->SetReadyState(FeTeamButton::kReady_None);
            button->SetReadyState(c.nState);
        }
        std::vector<std::string> shown;
        for (const char* pszBox : {"BoxReadyGreen", "BoxReadyRed", "BoxChatActive", "BoxChatInactive", "BoxChatMute"})
            if (Shown(pszBox)) shown.emplace_back(pszBox);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(button->GetSlotChild(c.bVoice ? FeTeamButton::kSlotVoice : FeTeamButton::kSlotReady), c.uChild);
        EXPECT_EQ(TakeConditions(), c.conditions);
    }
    button->SetReadyState(FeTeamButton::kReady_None);
    button->SetVoiceState(FeTeamButton::kVoice_None);
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{"Unhandled ReadyState", "Unhandled VoiceState"}))
        << "the stored bad value is reported once more as it is undone";
}

}  // namespace
}  // namespace FeTest
