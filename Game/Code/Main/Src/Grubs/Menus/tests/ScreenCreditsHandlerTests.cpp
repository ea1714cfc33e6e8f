// The credits on the shipped GUI record and texts: the scroll a pump (five while "TargetUpDown" is
// held either way), the Back sent past the end of the text, and in the front end the music and the
// front-end area the platform is told; outside the front end neither. The landscape editor's entry
// menu tells its area the same way.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/Menus/tests/MenuTestSupport.h"

#include "Grubs/FrontEnd/FeCredits.h"
#include "Grubs/Menus/ScreenCreditsHandler.h"
#include "Grubs/Menus/ScreenLandscapeEditorHandler.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace FeTest {
namespace CreditsScreenTest {

class ScreenCreditsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        StartSound({ScreenCreditsHandler::kMusic});
        sounds = new SoundMan();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        InputSystem::Initialise();
        for (const char* pszChannel : {"TargetUpDown", "Select"}) InputSystem::RegisterChannel(pszChannel);
        UserMan::Initialise();
        layer.emplace();
        layer->StartRunning();
        nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
        ItemNames()[H("ScreenCredits")] = "ScreenCredits";
        asserts.Clear();
    }
    void TearDown() override
    {
        credits = Gui::Ref<Gui::BaseItemImpl>();
        FrontEndTest::TearDown();
        sounds = nullptr;
        layer.reset();
        UserMan::Shutdown();
        InputSystem::Shutdown();
    }

    ScreenCreditsHandler& Open()
    {
        PushScreens({"BlankScreen"});
        seen = PlatformTest::PlatformLayerScope::DeliveriesOf("TargetSetNamedValue");
        auto* pScreen = static_cast<ScreenCreditsHandler*>(FeGoToScreen(H("ScreenCredits"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pScreen, nullptr);
        FinishChange();
        credits = FeGetScreenEntry(FeGetScreenDepth()).m_Screen.FindPath("Credits");
        EXPECT_TRUE(credits && credits->IsKindOf(FeCredits::g_TypeId));
        return *pScreen;
    }
    // Held, so that it can be read once the screen has gone.
    FeCredits& Credits() const { return *static_cast<FeCredits*>(credits.Get()); }
    bool Input(int32_t nKind, const char* pszChannel) const
    {
        const Gui::Ref<Gui::GridItemImpl> screen = FeGetScreenEntry(FeGetScreenDepth()).m_Screen;
        Gui::InputEventImpl event(nKind, screen.Get(), nGuiUser, static_cast<int32_t>(InputSystem::FindChannel(pszChannel)), 1, 1.0f);
        return screen->HandleEvent(&event);
    }
    // The "FrontEndArea" values the platform was told since the screen opened, once as many as
    // the test expects have come: the worker takes a page off its pipe before it hands it on, so
    // an empty pipe is no delivery yet.
    std::vector<std::string> Areas(size_t uExpected) const
    {
        Platform::Pump();
        std::vector<std::string> areas;
        PlatformTest::WaitUntil([&] { return (areas = AreasSoFar()).size() >= uExpected; });
        return areas;
    }
    std::vector<std::string> AreasSoFar() const
    {
        std::vector<std::string> areas;
        const auto& deliveries = PlatformTest::RecordingTarget::Last()->GetDeliveries();
        size_t uKind = 0;
        for (const auto& delivery : deliveries) {
            if (delivery.uKind != QelPlatform::CodeOf("TargetSetNamedValue") || uKind++ < seen) continue;
            XString name;
            XString value;
            delivery.page->Get("Name", name);
            delivery.page->Get("Value", value);
            if (std::string(name.CStr()) == "FrontEndArea") areas.emplace_back(value.CStr());
        }
        return areas;
    }
    bool MusicPlays() const
    {
        const std::vector<std::string> playing = sound->Playing();
        return std::find(playing.begin(), playing.end(), ScreenCreditsHandler::kMusic) != playing.end();
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0xC4ED175ull, "Reader");
    QelPtr<SoundMan> sounds;
    std::optional<PlatformTest::PlatformLayerScope> layer;
    Gui::Ref<Gui::BaseItemImpl> credits;
    int32_t nGuiUser = 0;
    size_t seen = 0;
};

// A unit a pump from the end of the change onto the screen, five while "TargetUpDown" is held to
// either side; another input changes nothing and no input is taken. Past the end one Back is
// sent: the area goes back to the general one, the music stops and the screen goes.
TEST_F(ScreenCreditsTest, TheCreditsScrollToTheirEndAndGoBackWithTheirMusicAndArea)
{
    ScreenCreditsHandler& screen = Open();
    EXPECT_TRUE(MusicPlays()) << "from the start of the change onto the screen";
    EXPECT_EQ(Areas(1), std::vector<std::string>{"FrontEndCredits"});
    const float fStart = Credits().GetScroll();
    Gui::CoreImpl::Pump();
    EXPECT_FLOAT_EQ(Credits().GetScroll(), fStart + 1.0f);

    const struct
    {
        int32_t nKind;
        const char* pszChannel;
        float fStep;
    } inputs[] = {{Gui::kEvent_InputPressed, "TargetUpDown", 5.0f},
                  {Gui::kEvent_InputReleased, "TargetUpDown", 1.0f},
                  {Gui::kEvent_InputNegative, "TargetUpDown", 5.0f},
                  {Gui::kEvent_InputReleased, "Select", 5.0f},
                  {Gui::kEvent_InputReleased, "TargetUpDown", 1.0f}};
    for (const auto& input : inputs) {
        EXPECT_FALSE(Input(input.nKind, input.pszChannel)) << "inputs go on";
        const float fBefore = Credits().GetScroll();
        Gui::CoreImpl::Pump();
        EXPECT_FLOAT_EQ(Credits().GetScroll() - fBefore, input.fStep) << input.nKind << " " << input.pszChannel;
    }
    EXPECT_FALSE(screen.IsFastScroll());

    Input(Gui::kEvent_InputPressed, "TargetUpDown");
    int32_t nPumps = 0;
    while (FeGetTopScreenId() == H("ScreenCredits") && nPumps < 2000) {
        Gui::CoreImpl::Pump();
        FinishChange();
        ++nPumps;
    }
    EXPECT_EQ(Stack(), std::vector<std::string>{"BlankScreen"});
    EXPECT_GT(Credits().GetScroll(), Credits().GetTotalHeight()) << "the whole text went by";
    EXPECT_EQ(Areas(2), (std::vector<std::string>{"FrontEndCredits", "FrontEndGeneral"}));
    EXPECT_FALSE(MusicPlays());
}

// Opened during a match the credits scroll the same, but neither play music nor tell an area.
TEST_F(ScreenCreditsTest, OutsideTheFrontEndThereIsNoMusicAndNoArea)
{
    GameState::Get()->Set(GameState::kGameState_InMatch);
    GameState::Get()->Update();
    ScreenCreditsHandler& screen = Open();
    EXPECT_EQ(screen.GetMusic(), nullptr);
    const float fStart = Credits().GetScroll();
    Gui::CoreImpl::Pump();
    EXPECT_FLOAT_EQ(Credits().GetScroll(), fStart + 1.0f);
    Gui::UserEventImpl back(kGuiEvent_BackActivated, nullptr, nGuiUser);
    EXPECT_TRUE(FeGetScreenEntry(FeGetScreenDepth()).m_Screen->HandleEvent(&back));
    FinishChange();
    EXPECT_EQ(Stack().back(), "BlankScreen");
    EXPECT_TRUE(Areas(0).empty());
    EXPECT_FALSE(MusicPlays());
}

// The entry menu tells "FrontEndLandscapeEditor" when it opens and "FrontEndGeneral" on Back, which
// still goes back; a user without a gamer tells nothing.
TEST_F(ScreenCreditsTest, TheLandscapeEditorEntryTellsItsAreaAndTheGeneralOneOnBack)
{
    for (const bool bGamer : {true, false}) {
        if (!bGamer) {
            UserMan::Shutdown();
            UserMan::Initialise();
            nGuiUser = UserMan::MapUserToGui(UserMan::CreatePcPeep());
        }
        PushScreens({"BlankScreen"});
        seen = PlatformTest::PlatformLayerScope::DeliveriesOf("TargetSetNamedValue");
        ASSERT_NE(FeGoToScreen(H("ScreenLandscapeEditor"), 0.0f, static_cast<uint32_t>(nGuiUser)), nullptr);
        FinishChange();
        Gui::UserEventImpl back(kGuiEvent_BackActivated, nullptr, nGuiUser);
        EXPECT_TRUE(FeGetScreenEntry(FeGetScreenDepth()).m_Screen->HandleEvent(&back));
        FinishChange();
        EXPECT_EQ(Stack().back(), "BlankScreen") << bGamer;
        EXPECT_EQ(Areas(bGamer ? 2 : 0), bGamer ? (std::vector<std::string>{"FrontEndLandscapeEditor", "FrontEndGeneral"}) : std::vector<std::string>{});
    }
}

}  // namespace CreditsScreenTest
}  // namespace FeTest
