// The extras' films on the shipped GUI records: a film's overlay over the menu with the volume
// faded out from the master level it found, and back to that level once the overlay has gone; a
// number with no film shows the overlay without one, reported, and restores the volume the same.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"
#include "Grubs/Menus/ScreenVideoSelectHandler.h"

#include <string>
#include <vector>

namespace FeTest {
namespace VideoSelectTest {

// Plays the film menu through GUI events under a hand-set clock and compares the master volume at
// chosen times. SetUp puts the clock, the fade manager, a master volume of 0.8 and the menu in
// place. Each test then starts a film, samples the fade with MasterAt, closes the film with
// LeaveOverlay and samples the way back. This variable is the time the clock returns, so a test
// moves a fade on by writing it.
uint32_t g_VideoFadeNow = 0;

class ScreenVideoSelectTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        // Set again for each test, so both can name the same absolute times: out from 10000 to
        // 11000, back by 12000.
        g_VideoFadeNow = 10000;
        // SetClock hands back the clock it replaces, and TearDown needs that one to restore it.
        pfnOldClock = FadeMan::SetClock([] { return g_VideoFadeNow; });
        fade = new FadeMan();
        // A level below full, so a fade that came back to 1.0 instead of the level it found would
        // fail.
        sound->Audio().SetCategoryVolume(kAudioCategory_Master, 0.8f);
        ItemNames()[H("ScreenVideoSelectOptions")] = "ScreenVideoSelectOptions";
        ItemNames()[H(ScreenVideoSelectHandler::kOverlay)] = ScreenVideoSelectHandler::kOverlay;
        PushScreens({"BlankScreen"});
        screen = static_cast<ScreenVideoSelectHandler*>(FeGoToScreen(H("ScreenVideoSelectOptions"), 0.0f, 0));
        ASSERT_NE(screen, nullptr);
        FinishChange();
        asserts.Clear();
    }
    void TearDown() override
    {
        screen = nullptr;
        FrontEndTest::TearDown();
        // The fade manager outlives the screens' teardown and goes before its clock is taken away.
        fade = nullptr;
        FadeMan::SetClock(pfnOldClock);
    }
    float MasterAt(uint32_t uNow)
    {
        // The time has to be written before the update, and the volume read after it, or the
        // result belongs to the previous time.
        g_VideoFadeNow = uNow;
        fade->GraphicalUpdate(0);
        return sound->Audio().GetCategoryVolume(kAudioCategory_Master);
    }
    // Back on the overlay, the change, and the pump that lets its item go.
    static void LeaveOverlay()
    {
        Gui::UserEventImpl back(kGuiEvent_BackActivated, nullptr, 0);
        FeGetScreenEntry(FeGetScreenDepth()).m_Screen->HandleEvent(&back);
        FinishChange();
        Gui::CoreImpl::Pump();
    }

    ScreenVideoSelectHandler* screen = nullptr;
    QelPtr<FadeMan> fade;
    FadeMan::Clock pfnOldClock = nullptr;
};

TEST_F(ScreenVideoSelectTest, AFilmFadesTheVolumeOutAndBackToTheLevelItFound)
{
    const Gui::Ref<Gui::GridItemImpl> menu = screen->GetScreen();
    // Item names count from one and kMovies from zero, so "VideoSelect2" plays entry 1.
    Gui::UserEventImpl press(kGuiEvent_Activated, menu->FindById(H("VideoSelect2")), 0);
    EXPECT_TRUE(menu->HandleEvent(&press));
    FinishChange();
    EXPECT_EQ(Stack().back(), ScreenVideoSelectHandler::kOverlay);
    const Gui::Ref<Gui::BaseItemImpl> video = screen->GetOverlay().FindPath("VideoElement");
    ASSERT_TRUE(video);
    EXPECT_STREQ(static_cast<Gui::VideoItemImpl*>(video.Get())->GetMovieName().GetChars(), ScreenVideoSelectHandler::kMovies[1]);
    EXPECT_FLOAT_EQ(screen->GetSavedVolume(), 0.8f);
    EXPECT_EQ(fade->GetFlags(), FadeMan::kFlag_Volume);
    EXPECT_EQ(fade->GetDuration(), ScreenVideoSelectHandler::kFadeMs);
    EXPECT_FLOAT_EQ(MasterAt(10000), 0.8f) << "from the level it found";
    EXPECT_FLOAT_EQ(MasterAt(11000), 0.0f);

    LeaveOverlay();
    EXPECT_EQ(Stack().back(), "ScreenVideoSelectOptions");
    EXPECT_FALSE(screen->GetOverlay()) << "the overlay's item has gone";
    // The clock still stands at 11000 from the last sample, so the fade back starts there.
    EXPECT_FLOAT_EQ(MasterAt(11000), 0.0f) << "the way back starts at silence";
    EXPECT_FLOAT_EQ(MasterAt(12000), 0.8f);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(ScreenVideoSelectTest, ANumberWithNoFilmShowsTheOverlayWithoutOneAndRestoresTheVolume)
{
    // The count is one past the last valid index, the smallest number without a film.
    screen->PlayVideo(ScreenVideoSelectHandler::kVideoCount);
    FinishChange();
    EXPECT_EQ(Stack().back(), ScreenVideoSelectHandler::kOverlay);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"false && \"unhandled video selection\""});
    const Gui::Ref<Gui::BaseItemImpl> video = screen->GetOverlay().FindPath("VideoElement");
    ASSERT_TRUE(video);
    EXPECT_STREQ(static_cast<Gui::VideoItemImpl*>(video.Get())->GetMovieName().GetChars(), "");
    EXPECT_FLOAT_EQ(MasterAt(11000), 0.0f);
    LeaveOverlay();
    EXPECT_FLOAT_EQ(MasterAt(11000), 0.0f);
    EXPECT_FLOAT_EQ(MasterAt(12000), 0.8f);
}

}  // namespace VideoSelectTest
}  // namespace FeTest
