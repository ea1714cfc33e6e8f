// The how-to-play page on the shipped GUI record and texts: the sides of a set of one topic and of
// several, topics that wrap and pages that do not (with their arrows, the page box and the cues),
// the slide show on the front end's clock and the movie a topic plays until a picture topic.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"
#include "Grubs/Menus/ScreenHowToPlayHandler.h"
#include "Grubs/Menus/ScreenHowToPlayTemplateHandler.h"
#include "Grubs/Users/InputSystem.h"

#include <cstring>
#include <string>
#include <vector>

namespace FeTest {
namespace HowToPlayTemplateTest {

uint32_t g_TemplateNow = 1000;

class ScreenHowToPlayTemplateTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        InputSystem::Initialise();
        for (const FeNavigationChannel eChannel : {kFeChannel_Next, kFeChannel_Prior, kFeChannel_NavigatePageUp, kFeChannel_NavigatePageDown,
                                                   kFeChannel_NavigateScrollUp, kFeChannel_NavigateScrollDown})
            InputSystem::RegisterChannel(FeGetNavigationChannelName(eChannel));
        FeBindNavigationActions();
        g_TemplateNow = 1000;
        FeBaseScreenHandler::SetClock([] { return g_TemplateNow; });
        ItemNames()[H(ScreenHowToPlayHandler::kTemplateScreen)] = ScreenHowToPlayHandler::kTemplateScreen;
        asserts.Clear();
    }
    void TearDown() override
    {
        FeBaseScreenHandler::SetClock(nullptr);
        FePopupTest::TearDown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
    }

    ScreenHowToPlayTemplateHandler& Open(int32_t nSet, const char* pszHeader)
    {
        g_HowToPlayTopicId = nSet;
        std::strcpy(g_HowToPlayTopicText, pszHeader);
        PushScreens({"BlankScreen"});
        auto* pScreen = static_cast<ScreenHowToPlayTemplateHandler*>(FeGoToScreen(H(ScreenHowToPlayHandler::kTemplateScreen), 0.0f, 0));
        EXPECT_NE(pScreen, nullptr);
        FinishChange();
        Sounds();
        return *pScreen;
    }
    static Gui::BaseItemImpl* Item(const char* pszName) { return FeGetScreenEntry(FeGetScreenDepth()).m_Screen->FindById(H(pszName)); }
    static bool Shown(const char* pszName) { return Item(pszName)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    static std::string Text(const char* pszName) { return static_cast<Gui::TextItemImpl*>(Item(pszName))->GetText().GetChars(); }
    static std::string Picture() { return static_cast<Gui::IconItemImpl*>(Item("MovieBGBox"))->GetIconName().GetChars(); }
    static std::string Movie() { return static_cast<Gui::VideoItemImpl*>(Item("VideoElement"))->GetMovieName().GetChars(); }
    static bool Input(FeNavigationChannel eChannel)
    {
        const Gui::Ref<Gui::GridItemImpl> screen = FeGetScreenEntry(FeGetScreenDepth()).m_Screen;
        Gui::InputEventImpl event(Gui::kEvent_InputPressed, screen.Get(), 0, FeGetNavigationChannel(eChannel), 1, 1.0f);
        return screen->HandleEvent(&event);
    }
    static bool Press(const char* pszItem)
    {
        const Gui::Ref<Gui::GridItemImpl> screen = FeGetScreenEntry(FeGetScreenDepth()).m_Screen;
        Gui::UserEventImpl event(kGuiEvent_Activated, Item(pszItem), 0);
        return screen->HandleEvent(&event);
    }
};

// A set of one topic hides both sides; "Next" and "Prior" show the same topic again. A set of
// several shows the neighbours' titles, and the topics wrap both ways.
TEST_F(ScreenHowToPlayTemplateTest, ASetOfOneTopicHidesBothSides)
{
    ScreenHowToPlayTemplateHandler& single = Open(0, "Gui.HowToPlay.WhatsNew");
    EXPECT_EQ(Text("TextHeader"), "What's New");
    EXPECT_EQ(Text("TextHeaderCentre"), "What's New");
    for (const char* pszSide : {"TextHeaderLeft", "LB", "ArrowLeft", "TextHeaderRight", "RB", "ArrowRight"})
        EXPECT_FALSE(Shown(pszSide)) << pszSide;
    for (const FeNavigationChannel eChannel : {kFeChannel_Next, kFeChannel_Prior}) {
        EXPECT_TRUE(Input(eChannel));
        EXPECT_EQ(single.GetTopic(), 0);
        EXPECT_EQ(Text("TextHeaderCentre"), "What's New");
    }
    EXPECT_EQ(Sounds(), std::vector<std::string>(2, ScreenHowToPlayTemplateHandler::kHighlightShiftCue));
}

TEST_F(ScreenHowToPlayTemplateTest, ASetOfSeveralTopicsShowsItsNeighboursAndWraps)
{
    ScreenHowToPlayTemplateHandler& basics = Open(1, "Gui.HowToPlay.TheBasics.Header");
    EXPECT_EQ(Text("TextHeader"), "The Basics");
    EXPECT_EQ(basics.GetTopicCount(), 6);
    for (const char* pszSide : {"TextHeaderLeft", "LB", "ArrowLeft", "TextHeaderRight", "RB", "ArrowRight"})
        EXPECT_TRUE(Shown(pszSide)) << pszSide;
    EXPECT_EQ(Text("TextHeaderLeft"), "The Display") << "the last topic";
    EXPECT_EQ(Text("TextHeaderRight"), "Moving");
    EXPECT_TRUE(Press("ArrowLeft"));
    EXPECT_EQ(basics.GetTopic(), 5);
    EXPECT_EQ(Text("TextHeaderCentre"), "The Display");
    EXPECT_EQ(Text("TextHeaderRight"), "Overview");
    EXPECT_TRUE(Input(kFeChannel_Next));
    EXPECT_TRUE(Press("ArrowRight"));
    EXPECT_EQ(basics.GetTopic(), 1);
}

// Pages do not wrap: the ends play the reject cue and keep the page; the arrows show only where
// there is a page to go to, and the page box only for a body of more than one page.
TEST_F(ScreenHowToPlayTemplateTest, PagesStopAtTheirEndsWithTheArrowsAndThePageBox)
{
    ScreenHowToPlayTemplateHandler& page = Open(1, "Gui.HowToPlay.TheBasics.Header");
    ASSERT_EQ(page.GetPageCount(), 2) << "the overview's body has two pages";
    EXPECT_EQ(page.GetPage(), 0);
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_TRUE(Shown("ArrowDown"));
    EXPECT_TRUE(Shown("BoxXBOXRS"));
    EXPECT_TRUE(Input(kFeChannel_NavigatePageUp));
    EXPECT_EQ(page.GetPage(), 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Reject"});
    EXPECT_TRUE(Press("ArrowDown"));
    EXPECT_EQ(page.GetPage(), 1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{ScreenHowToPlayTemplateHandler::kHighlightShiftCue});
    EXPECT_TRUE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));
    EXPECT_TRUE(Input(kFeChannel_NavigateScrollDown));
    EXPECT_EQ(page.GetPage(), 1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Reject"});
    EXPECT_TRUE(Input(kFeChannel_NavigateScrollUp));
    EXPECT_EQ(page.GetPage(), 0);

    EXPECT_TRUE(Input(kFeChannel_Next));  // moving: one page
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_FALSE(Shown("BoxXBOXRS"));
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));
}

// Three pictures change every five seconds on the front end's clock, from the first and round
// again; one picture shows without a show. A movie topic plays its movie and a picture topic after
// it stops it.
TEST_F(ScreenHowToPlayTemplateTest, TheSlideShowCyclesAndAPictureTopicStopsTheMovie)
{
    ScreenHowToPlayTemplateHandler& themes = Open(2, "Gui.HowToPlay.TheEnvironment.Header");
    EXPECT_EQ(Movie(), "Contraptions");
    EXPECT_TRUE(Shown("VideoElement"));
    EXPECT_FALSE(themes.IsSlideShowRunning());
    EXPECT_TRUE(Input(kFeChannel_Next));
    EXPECT_EQ(Movie(), "") << "a picture topic stops the movie";
    EXPECT_FALSE(Shown("VideoElement"));
    EXPECT_EQ(Picture(), "Checkpoint");
    EXPECT_FALSE(themes.IsSlideShowRunning()) << "one picture";

    for (int i = 0; i < 4; ++i) Input(kFeChannel_Next);  // the themes
    ASSERT_EQ(themes.GetPictureCount(), 3);
    EXPECT_TRUE(themes.IsSlideShowRunning());
    std::vector<std::string> shown = {Picture()};
    for (int i = 0; i < 4; ++i) {
        g_TemplateNow += 4999;
        Gui::CoreImpl::Pump();
        EXPECT_EQ(Picture(), shown.back()) << "not yet";
        g_TemplateNow += 2;
        Gui::CoreImpl::Pump();
        shown.push_back(Picture());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Theme 1", "Theme 2", "Theme 3", "Theme 1", "Theme 2"}));
    EXPECT_TRUE(Input(kFeChannel_Next));
    EXPECT_FALSE(themes.IsSlideShowRunning()) << "a topic change ends the show";
}

}  // namespace HowToPlayTemplateTest
}  // namespace FeTest
