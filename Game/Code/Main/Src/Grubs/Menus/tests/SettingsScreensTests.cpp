// The mouse, audio and controls-menu screens on the shipped GUI records and texts, for a player
// whose save holds the settings: levels read from the save, changes applied at once (the mouse
// translator, the sound volumes), the bar's parts and drags, what Back writes, the invite-coda
// count, and the pad button of the controls menu.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/tests/AnalyticsDoubles.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/tests/ToyTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Menus/ScreenAudioSettingsHandler.h"
#include "Grubs/Menus/ScreenControlsHandler.h"
#include "Grubs/Menus/ScreenMouseHandler.h"
#include "Grubs/Menus/ScreenPCControlsHandler.h"
#include "Grubs/Menus/SettingsScreens.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelClassManager.h"

#include <fstream>
#include <iterator>

#include <optional>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace SettingsScreensTest {

class SettingsScreens : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        StartSound({ScreenAudioSettingsHandler::kFxCue, ScreenAudioSettingsHandler::kSpeechCue,
                    ScreenAudioSettingsHandler::kSpeechUpCue, ScreenAudioSettingsHandler::kMusicPreview});
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        InputSystem::Initialise();
        GrubsTest::LocalUsers::LoadDefaultControls();
        translator = new RawInputTranslator();
        FeBindNavigationActions();
        UserMan::Initialise();
        saves.emplace();
        saves->AddGamer(gamer, {"Owners"});
        // A PC player (the keyboard and a pad) signed in as the gamer, as the title makes one.
        peep = UserMan::CreatePcPeep();
        UserMan::GiveGamer(peep, gamer);
        nGuiUser = UserMan::MapUserToGui(peep);
        uCodaAtStart = Platform::GetInviteCodaCount();
        asserts.Clear();
    }
    void TearDown() override
    {
        screen = nullptr;
        FrontEndTest::TearDown();
        UserMan::Shutdown();
        saves.reset();
        translator = nullptr;
        InputSystem::Shutdown();
        FeBindNavigationActions();
    }

    // The save's settings keys with these values.
    void Store(const std::string& settings)
    {
        QelPtr<QelScript::Datum> main = SaveData::GetMainData(gamer)->Clone();
        const std::string text = "Settings { " + settings + " }";
        const QelPtr<QelScript::Datum> keys = QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "keys");
        for (uint32_t i = 0; i < keys->GetCount(); ++i) main->AppendChild(keys->GetAt(i)->Clone());
        SaveData::SetMainData(gamer, main);
    }
    std::string Stored(const char* pszKey) const
    {
        const QelScript::Datum* pKey = SaveData::GetMainData(gamer)->FindNext(pszKey);
        return pKey ? pKey->GetValue().CStr() : "-";
    }

    template <class Handler>
    Handler& Open(const char* pszScreen)
    {
        PushScreens({"BlankScreen"});
        screen = FeGoToScreen(H(pszScreen), 0.0f, static_cast<uint32_t>(nGuiUser));
        EXPECT_NE(screen, nullptr) << pszScreen;
        FinishChange();
        Gui::CoreImpl::Pump();
        Sounds();
        return *static_cast<Handler*>(screen);
    }
    Gui::BaseItemImpl* Item(const char* pszName) const { return screen->GetScreen()->FindById(H(pszName)); }
    FeAudioButton* Bar(const char* pszName) const { return static_cast<FeAudioButton*>(Item(pszName)); }
    bool Send(Gui::BaseEventImpl& event) const { return screen->GetScreen()->HandleEvent(&event); }
    bool Input(int32_t nKind, const char* pszItem, const char* pszChannel) const
    {
        Gui::InputEventImpl event(nKind, Item(pszItem), nGuiUser, static_cast<int32_t>(InputSystem::FindChannel(pszChannel)), 1, 1.0f);
        return Send(event);
    }
    bool Press(const char* pszItem) const
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, Item(pszItem), nGuiUser);
        return Send(event);
    }
    bool Back() const
    {
        Gui::UserEventImpl event(kGuiEvent_BackActivated, nullptr, nGuiUser);
        return Send(event);
    }
    // The pointer over a part of the bar, then moved.
    bool PointTo(const char* pszBar, int32_t nPart) const
    {
        Bar(pszBar)->m_HoverPart[nGuiUser] = nPart;
        Gui::PositionalEventImpl event(Gui::kEvent_PointerMoved, Item(pszBar), nGuiUser, 0.0f, 0.0f);
        return Send(event);
    }
    // Pumps until the screen went (at most 10 passes).
    bool LeftScreen(uint32_t uScreen)
    {
        for (int i = 0; i < 10 && FeGetTopScreenId() == uScreen; ++i) {
            Gui::CoreImpl::Pump();
            FinishChange();
        }
        return FeGetTopScreenId() != uScreen;
    }
    std::vector<std::string> SegmentMeshes(const char* pszBar) const
    {
        std::vector<std::string> meshes;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "BoxMusicSegment" + std::to_string(i);
            meshes.push_back(static_cast<Gui::MeshItemImpl*>(Bar(pszBar)->FindById(H(name.c_str())))->GetMeshName().GetChars());
        }
        return meshes;
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x5E77, "Sandy");
    std::optional<GrubsTest::TestSaves> saves;
    QelPtr<RawInputTranslator> translator;
    uint32_t peep = 0;
    int32_t nGuiUser = 0;
    uint32_t uCodaAtStart = 0;
    FeBaseScreenHandler* screen = nullptr;
};

// A bar part stands for part - 2; the ends (minus, plus) and no part stand for no level.
TEST(SettingsScreenParts, ABarPartGivesItsLevelAndTheEndsGiveNone)
{
    const struct
    {
        int32_t nPart;
        int32_t nLevel;
    } cases[] = {{0, -1}, {1, -1}, {2, 0}, {3, 1}, {7, 5}, {12, 10}, {13, -1}, {-4, -1}, {40, -1}};
    for (const auto& c : cases) EXPECT_EQ(::SettingsScreens::LevelOfPart(c.nPart), c.nLevel) << c.nPart;
}

// The saved sensitivity opens at its level (a value between the table's at the default); "Prior"
// and "Next" step within the table and apply at once; dragging over the ends or off the bar leaves
// the level; Back without a change writes nothing, with one it stores the level's value.
TEST_F(SettingsScreens, TheMouseBarOpensAtTheSavedLevelAppliesAtOnceAndSavesAChange)
{
    const struct
    {
        float fSaved;
        int32_t nLevel;
    } opening[] = {{0.35f, 0}, {1.15f, 6}, {2.35f, 10}, {1.2f, 5}, {1.0000001f, 5}, {0.1f, 5}};
    for (const auto& c : opening) EXPECT_EQ(ScreenMouseHandler::LevelFromSensitivity(c.fSaved), c.nLevel) << c.fSaved;

    Store("MouseSensitivity = 1.7;");
    ScreenMouseHandler& mouse = Open<ScreenMouseHandler>("ScreenMouse");
    EXPECT_EQ(mouse.GetLevel(), 8);
    EXPECT_EQ(Bar("FXBar")->GetLevel(), 8u);
    EXPECT_EQ(SegmentMeshes("FXBar")[7], "FE_VolumeSegment");
    EXPECT_EQ(SegmentMeshes("FXBar")[8], "FE_VolumeSegment_Red");

    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "Next"));
    EXPECT_EQ(mouse.GetLevel(), 9);
    EXPECT_FLOAT_EQ(translator->GetMouseSensitivity(), 2.0f);
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "Next"));
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "Next"));
    EXPECT_EQ(mouse.GetLevel(), 10) << "the top stays";
    EXPECT_TRUE(Sounds().empty()) << "steps are silent";

    // Dragging: the part under the pointer sets the level; the ends and no part leave it.
    Bar("FXBar")->m_HoverPart[nGuiUser] = 4;
    EXPECT_FALSE(Input(Gui::kEvent_InputPressed, "FXBar", "Select"));
    EXPECT_TRUE(mouse.IsDragging());
    EXPECT_EQ(mouse.GetLevel(), 2);
    EXPECT_FLOAT_EQ(translator->GetMouseSensitivity(), 0.7f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Settings_SFX"});
    const struct
    {
        int32_t nPart;
        int32_t nLevel;
    } drags[] = {{12, 10}, {13, 10}, {1, 10}, {0, 10}, {2, 0}, {1, 0}, {7, 5}};
    for (const auto& d : drags) {
        PointTo("FXBar", d.nPart);
        EXPECT_EQ(mouse.GetLevel(), d.nLevel) << "part " << d.nPart;
    }
    EXPECT_FALSE(Input(Gui::kEvent_InputReleased, "FXBar", "Select"));
    PointTo("FXBar", 12);
    EXPECT_EQ(mouse.GetLevel(), 5) << "no drag without Select held";

    // The ends pressed step.
    Bar("FXBar")->m_HoverPart[nGuiUser] = FeAudioButton::kPart_Minus;
    EXPECT_TRUE(Press("FXBar"));
    EXPECT_EQ(mouse.GetLevel(), 4);
    Bar("FXBar")->m_HoverPart[nGuiUser] = FeAudioButton::kPart_Plus;
    EXPECT_TRUE(Press("FXBar"));
    EXPECT_EQ(mouse.GetLevel(), 5);
    EXPECT_EQ(Stored("MouseSensitivity"), "1.7") << "nothing saved before Back";

    EXPECT_TRUE(Back());
    EXPECT_TRUE(mouse.IsExitPending());
    EXPECT_EQ(Stored("MouseSensitivity"), "1.000000");
    EXPECT_TRUE(Press("FXBar")) << "swallowed while leaving";
    EXPECT_TRUE(LeftScreen(H("ScreenMouse")));
    EXPECT_TRUE(TakeConditions().empty());
}

// Left unchanged (stepped and stepped back), the screen goes back at once and writes nothing.
TEST_F(SettingsScreens, TheMouseScreenLeftUnchangedWritesNothing)
{
    Store("MouseSensitivity = 1.2;");
    ScreenMouseHandler& mouse = Open<ScreenMouseHandler>("ScreenMouse");
    EXPECT_EQ(mouse.GetLevel(), 5);
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "Prior"));
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "Next"));
    EXPECT_TRUE(Back());
    EXPECT_FALSE(mouse.IsExitPending());
    EXPECT_EQ(Stored("MouseSensitivity"), "1.2") << "the level is back where it was";
    EXPECT_TRUE(LeftScreen(H("ScreenMouse")));
}

// Stored volumes round to the nearest tenth within 0 to 10; each change goes to the sound
// resource manager as level / 10 at once with its preview; changing and changing back gives the
// invite-coda count back; the microphone button maps its entries to modes 3 and 0; Back writes
// the four keys.
TEST_F(SettingsScreens, TheAudioBarsApplyAtOnceAndBackWritesTheLevels)
{
    const struct
    {
        float fStored;
        uint32_t uLevel;
    } levels[] = {{0.04f, 0}, {0.05f, 1}, {0.7f, 7}, {1.0f, 10}, {1.5f, 10}, {-0.2f, 0}};
    for (const auto& c : levels) EXPECT_EQ(ScreenAudioSettingsHandler::LevelFromVolume(c.fStored), c.uLevel) << c.fStored;

    Store("SoundVolume = 0.5; MusicVolume = 0.04; NarrationVolume = 1.4; MicMode = 0;");
    ScreenAudioSettingsHandler& audio = Open<ScreenAudioSettingsHandler>("ScreenAudioSettings");
    using Handler = ScreenAudioSettingsHandler;
    EXPECT_EQ(audio.GetLevel(Handler::kBar_Fx), 5u);
    EXPECT_EQ(audio.GetLevel(Handler::kBar_Music), 0u);
    EXPECT_EQ(audio.GetLevel(Handler::kBar_Speech), 10u) << "clamped by the save";
    auto* pMic = static_cast<FeMultiStateButton*>(Item("PushToTalk"));
    EXPECT_EQ(pMic->GetEntry(), 1u) << "always on";
    EXPECT_EQ(SegmentMeshes("MusicBar"), std::vector<std::string>(10, "FE_VolumeSegment_Red"));

    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "Next"));
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "NavigateRight"));
    EXPECT_FLOAT_EQ(SoundResourceMan::GetInstance()->GetSFXVolume(), 0.7f) << "level 7 as 0.7";
    EXPECT_TRUE(audio.IsDirty());
    EXPECT_EQ(Platform::GetInviteCodaCount(), uCodaAtStart + 1);
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "Prior"));
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "FXBar", "NavigateLeft"));
    EXPECT_FALSE(audio.IsDirty());
    EXPECT_EQ(Platform::GetInviteCodaCount(), uCodaAtStart) << "changed and changed back";
    EXPECT_EQ(Sounds(), std::vector<std::string>(4, "Fracas/Frontend/FE_Settings_SFX"));

    // Speech at the top still previews going up; music previews nothing.
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "SpeechBar", "Next"));
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "SpeechBar", "Prior"));
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "MusicBar", "Prior"));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Fracas/Frontend/FE_SEttings_Speech", "Fracas/Frontend/FE_Settings_Speech"}));
    EXPECT_FLOAT_EQ(SoundResourceMan::GetInstance()->GetSpeechVolume(), 0.9f);

    // A drag over the music bar, its ends left alone.
    Bar("MusicBar")->m_HoverPart[nGuiUser] = 9;
    EXPECT_FALSE(Input(Gui::kEvent_InputPressed, "MusicBar", "Select"));
    EXPECT_EQ(audio.GetMouseDown(), Handler::kBar_Music);
    EXPECT_EQ(audio.GetLevel(Handler::kBar_Music), 7u);
    PointTo("MusicBar", FeAudioButton::kPart_Plus);
    EXPECT_EQ(audio.GetLevel(Handler::kBar_Music), 7u) << "the plus end is no level";
    EXPECT_FALSE(Input(Gui::kEvent_InputReleased, "MusicBar", "Select"));
    EXPECT_FLOAT_EQ(SoundResourceMan::GetInstance()->GetMusicVolume(), 0.7f);

    // The microphone: entry 0 is hold to talk (mode 3).
    pMic->SetEntry(0);
    EXPECT_FALSE(Press("PushToTalk"));
    EXPECT_EQ(audio.GetMicMode(), 3);

    EXPECT_TRUE(Back());
    EXPECT_TRUE(audio.IsSaving());
    EXPECT_EQ(Stored("SoundVolume"), "0.500000");
    EXPECT_EQ(Stored("MusicVolume"), "0.700000");
    EXPECT_EQ(Stored("NarrationVolume"), "0.900000");
    EXPECT_EQ(Stored("MicMode"), "3");
    EXPECT_TRUE(LeftScreen(H("ScreenAudioSettings")));
    EXPECT_EQ(Platform::GetInviteCodaCount(), uCodaAtStart) << "the saved changes gave the count back";
    EXPECT_TRUE(TakeConditions().empty());
}

// The menus' creature stands in the menus' background group, which the audio screen selects like
// every menu: it is bored while the music is off and dances once it plays.
TEST_F(SettingsScreens, TheAudioScreensCreatureIsBoredWithoutMusicAndDancesWithIt)
{
    const std::string still = "Moods { StartAction { Do = \"Pause 1000\"; } }";
    const GrubsTest::ToyScope toys(
        "Toys { DiscoGrub { Type = FeToy; Toy { ToyType = Mood; Background = Menu; ToyPosition { AttachTo = NOTHING; "
        "Locator = \"\"; Position { x = 0; y = 0; z = 0; } Scale { x = 1; y = 1; z = 1; } Movable = false; } "
        "MoodInfo { DefaultMoodGID = Waiting; } } }"
        " Waiting { Type = Mood; " + still + " } DiscoGrubBored { Type = Mood; " + still +
            " } DiscoGrubDancing { Type = Mood; " + still + " } }",
        GrubsTest::ToyScope::kFrontEnd);
    Store("SoundVolume = 0.5; MusicVolume = 0; NarrationVolume = 0.5; MicMode = 0;");
    Property::g_Mode = Property::kMode_Logical;
    Open<ScreenAudioSettingsHandler>("ScreenAudioSettings");
    EXPECT_STREQ(toys.Toys()->GetCurrentGroupName(), "Menu");
    EXPECT_TRUE(toys.Toys()->AreToysInMood("DiscoGrub", "DiscoGrubBored"));

    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "MusicBar", "Next"));
    Gui::CoreImpl::Pump();
    EXPECT_TRUE(toys.Toys()->AreToysInMood("DiscoGrub", "DiscoGrubDancing"));
    EXPECT_TRUE(Input(Gui::kEvent_InputPressReleased, "MusicBar", "Prior"));
    Gui::CoreImpl::Pump();
    EXPECT_TRUE(toys.Toys()->AreToysInMood("DiscoGrub", "DiscoGrubBored"));
    Property::g_Mode = Property::kMode_Outside;
    EXPECT_TRUE(TakeConditions().empty());
}

// A stored mode the button does not have shows its first entry and is written back unchanged;
// Back without a change writes nothing and leaves at once.
TEST_F(SettingsScreens, TheAudioScreenKeepsAnUnknownMicModeAndLeavesUnchangedAtOnce)
{
    Store("SoundVolume = 0.3; MusicVolume = 0.3; NarrationVolume = 0.3; MicMode = 2;");
    ScreenAudioSettingsHandler& audio = Open<ScreenAudioSettingsHandler>("ScreenAudioSettings");
    EXPECT_EQ(static_cast<FeMultiStateButton*>(Item("PushToTalk"))->GetEntry(), 0u);
    EXPECT_EQ(audio.GetMicMode(), 2);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"false"});
    EXPECT_TRUE(Back());
    EXPECT_FALSE(audio.IsSaving());
    EXPECT_EQ(Stored("MicMode"), "2");
    EXPECT_TRUE(LeftScreen(H("ScreenAudioSettings")));
}

// Without a connected pad "ControlsPad" is hidden when the menu opens and the column joins
// "Controls" and "MouseSensitivity"; a pad that goes between the opening and the press is refused
// with the reject cue and nothing opens.
TEST_F(SettingsScreens, ThePadButtonShowsOnlyWithAConnectedPad)
{
    const auto unplug = [] {
        for (uint32_t n = 0; n < ScreenPCControlsHandler::kMaxPads; ++n) {
            const std::string name = "GamePad" + std::to_string(n);
            if (InputSource* pSource = InputSystem::FindSource(name.c_str())) pSource->SetStatus(InputSource::kStatusDisconnected, 0);
        }
    };
    unplug();
    InputSystem::FindSource("GamePad3")->SetStatus(InputSource::kStatusConnected, 0);
    EXPECT_TRUE(ScreenPCControlsHandler::IsGamePadPresent());
    Open<ScreenPCControlsHandler>("ScreenPCControls");
    EXPECT_TRUE(Item("ControlsPad")->AreAllFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active));

    unplug();
    EXPECT_FALSE(ScreenPCControlsHandler::IsGamePadPresent());
    EXPECT_TRUE(Press("ControlsPad"));
    EXPECT_FALSE(Item("ControlsPad")->AreAnyFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active));
    const Gui::Ref<Gui::FormItemImpl> form(screen->GetScreen());
    EXPECT_EQ(form.GetLink(Gui::kNavLink_Down, H("Controls")), H("MouseSensitivity"));
    EXPECT_EQ(form.GetLink(Gui::kNavLink_Up, H("MouseSensitivity")), H("Controls"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Reject"});
    Gui::CoreImpl::Pump();
    FinishChange();
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenPCControls")) << "nothing opened";
}

TEST_F(SettingsScreens, ThePadButtonIsHiddenWhenTheMenuOpensWithoutAPad)
{
    for (uint32_t n = 0; n < ScreenPCControlsHandler::kMaxPads; ++n) {
        const std::string name = "GamePad" + std::to_string(n);
        if (InputSource* pSource = InputSystem::FindSource(name.c_str())) pSource->SetStatus(InputSource::kStatusDisconnected, 0);
    }
    Open<ScreenPCControlsHandler>("ScreenPCControls");
    EXPECT_FALSE(Item("ControlsPad")->AreAnyFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active));
    EXPECT_EQ(Gui::Ref<Gui::FormItemImpl>(screen->GetScreen()).GetLink(Gui::kNavLink_Down, H("Controls")), H("MouseSensitivity"));
}

// Leaving the controls screen reports each changed control's new input to the analytics manager
// and the count of changed controls once; the saved bindings come back at the next opening, and
// the same count is not reported again.
TEST_F(SettingsScreens, TheControlsScreenReportsTheChangedControlsAndTheirCountOnce)
{
    GameApp app;
    QelClassManager::RegisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::RegisterStaticClasses();
    std::ifstream shipped(QEL_CONTENT_DIR "/scripts/Scripts/ControlRemap.txt", std::ios::binary);
    scripts.Write("scripts/ControlRemap.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));
    const std::string code = std::to_string(gamer.GetGamerCode());

    for (int nVisit = 0; nVisit < 2; ++nVisit) {
        SCOPED_TRACE(nVisit);
        ScreenControlsHandler& controls = Open<ScreenControlsHandler>("ScreenControls");
        ASSERT_NE(controls.GetWorkingBinder(), nullptr);
        QelScript::Datum* pJump = const_cast<QelScript::Datum*>(controls.GetWorkingBinder())->FindNext("Jump");
        ASSERT_NE(pJump, nullptr) << controls.GetWorkingBinder()->GetCount();
        QelScript::Datum* pKey = ScreenControlsHandler::FindActionForDevice(pJump, "Keyboard");
        ASSERT_NE(pKey, nullptr);
        EXPECT_STREQ(pKey->GetValue().CStr(), nVisit == 0 ? "Lshift" : "Home") << "the saved bindings come back";
        pKey->SetValue("Home");
        CallLog().clear();
        EXPECT_TRUE(Back());
        std::vector<std::string> expected = {"metric " + code + " Jump_remapped_to_Home KeyboardControls 1 0"};
        if (nVisit == 0) expected.push_back("metric " + code + " 1_ControlsReconfigured ReconfiguredControls 1 0");
        EXPECT_EQ(Logged("metric"), expected);
        EXPECT_EQ(GrubsTest::TestSaves::Statistic(gamer, "NumReconfigControls"), 1);
        EXPECT_TRUE(LeftScreen(H("ScreenControls")));
        // The item goes at the GUI's next kill step.
        for (int i = 0; i < 3; ++i) {
            Update();
            Gui::CoreImpl::Pump();
        }
    }
    Qelmo::Get()->UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
}

}  // namespace SettingsScreensTest
}  // namespace FeTest
