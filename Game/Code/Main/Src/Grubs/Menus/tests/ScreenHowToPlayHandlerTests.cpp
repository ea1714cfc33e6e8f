// The how-to-play screen on the shipped GUI records and texts: its eight topics, the screens they
// open with the header handed over, and the render passes it leaves alone in the front end.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Menus/ScreenHowToPlayHandler.h"

#include <cstring>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace HowToPlayScreenTest {

class ScreenHowToPlayTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        ItemNames()[H("ScreenHowToPlay")] = "ScreenHowToPlay";
        ItemNames()[H(ScreenHowToPlayHandler::kTemplateScreen)] = ScreenHowToPlayHandler::kTemplateScreen;
        ItemNames()[H(ScreenHowToPlayHandler::kWeaponPanelScreen)] = ScreenHowToPlayHandler::kWeaponPanelScreen;
        ResetAppReports();
        asserts.Clear();
    }
    void TearDown() override
    {
        screen = nullptr;
        FrontEndTest::TearDown();
        ResetAppReports();
    }
    void Open()
    {
        PushScreens({"BlankScreen"});
        screen = static_cast<ScreenHowToPlayHandler*>(FeGoToScreen(H("ScreenHowToPlay"), 0.0f, 0));
        ASSERT_NE(screen, nullptr);
        FinishChange();
        Gui::CoreImpl::Pump();
    }
    std::string RowText(int32_t i) const
    {
        const std::string path = "Button" + std::to_string(i) + ".TextDescriptive";
        return static_cast<Gui::TextItemImpl*>(screen->GetScreen().FindPath(path.c_str()).Get())->GetText().GetChars();
    }

    ScreenHowToPlayHandler* screen = nullptr;
};

TEST_F(ScreenHowToPlayTest, TheTopicsAreListedAndOpenTheirScreens)
{
    Open();
    ASSERT_EQ(screen->GetRowCount(), 8);
    EXPECT_EQ(RowText(0), "The Basics");
    EXPECT_EQ(RowText(3), "The Weapons");
    EXPECT_EQ(screen->GetSwitchedOffPasses(), 0u);
    EXPECT_EQ(screen->GetChangeUser(), 0) << "the user the screen opened for";
    EXPECT_TRUE(TakeConditions().empty()) << "in the front end no pass is looked for";

    // The fourth row is the weapons topic: the weapon panel, no header handed over.
    std::strcpy(g_HowToPlayTopicText, "unchanged");
    screen->ActivateButton(3);
    FinishChange();
    EXPECT_EQ(Stack().back(), ScreenHowToPlayHandler::kWeaponPanelScreen);
    EXPECT_STREQ(g_HowToPlayTopicText, "unchanged");
    FeGoBack(0.0f, 0);
    FinishChange();

    const struct
    {
        uint32_t uTopic;
        const char* pszHeader;
        int32_t nId;
    } topics[] = {{1, "Gui.HowToPlay.TheBasics.Header", 1}, {5, "Gui.HowToPlay.LocalPlay.Header", 4},
                  {8, "Gui.Customisation.Header", 7}};
    for (const auto& t : topics) {
        screen->OpenTopic(t.uTopic, 0);
        FinishChange();
        EXPECT_EQ(Stack().back(), ScreenHowToPlayHandler::kTemplateScreen) << t.uTopic;
        EXPECT_STREQ(g_HowToPlayTopicText, t.pszHeader);
        EXPECT_EQ(g_HowToPlayTopicId, t.nId);
        FeGoBack(0.0f, 0);
        FinishChange();
    }
    asserts.Clear();
    screen->OpenTopic(9, 0);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"ScreenHowToPlay: no such topic"});
}

// The what's-new button opens the template on topic 0 with its own text, for the opening user;
// a row press goes through the list to its topic.
TEST_F(ScreenHowToPlayTest, TheWhatsNewButtonAndARowPressOpenTheTemplate)
{
    Open();
    g_HowToPlayTopicId = 5;
    const Gui::Ref<Gui::GridItemImpl> item = screen->GetScreen();
    Gui::UserEventImpl whatsNew(kGuiEvent_Activated, item->FindById(H("WhatsNewButton")), 0);
    EXPECT_TRUE(item->HandleEvent(&whatsNew));
    FinishChange();
    EXPECT_EQ(Stack().back(), ScreenHowToPlayHandler::kTemplateScreen);
    EXPECT_EQ(g_HowToPlayTopicId, 0);
    EXPECT_STREQ(g_HowToPlayTopicText, "Gui.HowToPlay.WhatsNew");
    FeGoBack(0.0f, 0);
    FinishChange();

    Gui::UserEventImpl row(kGuiEvent_Activated, item->FindById(H("Button1")), 0);
    EXPECT_TRUE(item->HandleEvent(&row));
    FinishChange();
    EXPECT_EQ(Stack().back(), ScreenHowToPlayHandler::kTemplateScreen);
    EXPECT_EQ(g_HowToPlayTopicId, 2);
    EXPECT_STREQ(g_HowToPlayTopicText, "Gui.HowToPlay.TheEnvironment.Header");
}

// In a match the screen switches the scene's passes off; headless there is no render-pass script,
// which is reported once, and nothing is switched.
TEST_F(ScreenHowToPlayTest, InAMatchWithoutARenderScriptNothingIsSwitched)
{
    GameState::Get()->Set(GameState::kGameState_InMatch);
    GameState::Get()->Update();
    Open();
    EXPECT_EQ(screen->GetSwitchedOffPasses(), 0u);
    const std::vector<std::string> conditions = TakeConditions();
    EXPECT_EQ(std::count(conditions.begin(), conditions.end(),
                         std::string("FeSuspendSceneRender: there is no render-pass script; no pass is switched off")),
              1);
}

}  // namespace HowToPlayScreenTest
}  // namespace FeTest
