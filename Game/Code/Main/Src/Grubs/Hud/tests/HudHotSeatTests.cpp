// The hot-seat card on the shipped GUI records and texts (the staged run folder's "FrontEnd.gui"
// and English table), on a headless GUI: the seconds it counts, the creature's face by its
// health, the alliance's count-down clip, what it shows of the team, its sudden-death card, its
// sound, and its screens killed when it goes and built again when it comes back.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Hud/HudHotSeat.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/tests/MeshDoubles.h"

#include "app/IXResourceManagers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// These rules are static functions of plain numbers, so they are tested without the GUI, a match
// or a card.
TEST(HudHotSeatRules, TheSecondsFacesAndCountdownClipsFollowTheirTables)
{
    struct SecondsRow
    {
        int32_t nTurnTimeMs;
        int32_t nShown;
    };
    // The number shown is the whole seconds plus one: 4200 gives 4 + 1 = 5, an exact 5000 gives 6,
    // and 0 gives 1, so the card does not show a zero.
    for (const SecondsRow& row : {SecondsRow{4200, 5}, {500, 1}, {5000, 6}, {0, 1}})
        EXPECT_EQ(HudHotSeat::CountdownSeconds(row.nTurnTimeMs), row.nShown) << row.nTurnTimeMs;

    struct MoodRow
    {
        int32_t nHealth;
        int32_t nMood;
    };
    // The rows stand on both sides of each limit: up to 30 is face 3, 31 to 49 is face 2, 50 to 69
    // is face 0, and from 70 on it is face 1. The face numbers do not rise with the health.
    for (const MoodRow& row : {MoodRow{0, 3}, {30, 3}, {31, 2}, {49, 2}, {50, 0}, {69, 0}, {70, 1}, {998, 1}, {999, 1}})
        EXPECT_EQ(HudHotSeat::MoodOfHealth(row.nHealth), row.nMood) << row.nHealth;

    struct ClipRow
    {
        int32_t nAlliance;
        const char* pszClip;
    };
    for (const ClipRow& row : {ClipRow{-1, nullptr}, {0, "goRed"}, {1, "goBlue"}, {2, "goYellow"}, {3, "goGreen"}, {4, nullptr}}) {
        const char* pszClip = HudHotSeat::CountdownClipName(row.nAlliance);
        // A null clip is turned into "none" first, because a std::string must not be built from a
        // null pointer.
        EXPECT_EQ(pszClip ? std::string(pszClip) : "none", row.pszClip ? std::string(row.pszClip) : "none") << row.nAlliance;
    }
}

// Sets up a round in which team 1 is the computer's and team 0 a person's, with 4.2 seconds left
// in team 1's turn. The tests change the turn, the alliances or the sudden-death flag and then run
// frames to see the card follow.
class HudHotSeatTest : public FeTest::FrontEndTest
{
protected:
    void SetUp() override
    {
        // The local users are there before the front end starts and go only after it has been torn
        // down, so the two functions mirror each other.
        users.emplace();
        FrontEndTest::SetUp();
        // The match specification is global. What it held is parked in m_pOutsideSpec here, and
        // the same swap in TearDown puts it back.
        MatchSpec::Swap(*m_pOutsideSpec);
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        // The old scope has to end before the new one begins; with the assignment alone, the new
        // one would be built while the old was still alive.
        sound.reset();
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{{HudHotSeat::kCountdownSound}});
        GrubsTest::BuildConsistentSpec(2, 1, 1);
        // The AI's name makes team 1 a computer team, which gets the computer's mark on the card
        // where a person's team gets the gamer's name.
        MatchSpec::SetAIName(1, "AITeam.MudLarks");
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        turn = new BaseTurnStats();
        round = new BaseRoundStats();
        turn->SetCurrentTeam(1);
        turn->SetTurnTime(4200);
        ASSERT_NE(GrubsTest::LocalUsers::MakePeep(0, QelPlatform::MakeTestGamer(21, "Bramble"), 0, 0), kInvalidPeep);
        // Reports raised while setting up are dropped, so that a test sees only its own.
        asserts.Clear();
    }

    void TearDown() override
    {
        // The card goes first and the GUI is pumped once more, so that its killed screens are
        // dealt with while the front end, the match and the turn still exist.
        hotSeat.reset();
        Gui::CoreImpl::Pump();
        round = nullptr;
        turn = nullptr;
        MatchSpec::Swap(*m_pOutsideSpec);
        FrontEndTest::TearDown();
        users.reset();
    }

    // One pass does what the HUD manager does for a component, Show or Hide with 1 and then the
    // update. The pump after it lets the GUI carry out what the card asked for before the test
    // looks.
    void Frames(int32_t nFrames, bool bShown = true)
    {
        for (int32_t i = 0; i < nFrames; ++i) {
            if (bShown) hotSeat->Show(1);
            else hotSeat->Hide(1);
            hotSeat->GraphicalUpdate(0);
            Gui::CoreImpl::Pump();
        }
    }

    // Gives an empty reference while the card has no screen, so the helpers below report a failed
    // expectation instead of following a null.
    Gui::Ref<Gui::BaseItemImpl> At(const char* pszPath) const
    {
        const Gui::Ref<Gui::GridItemImpl>& screen = hotSeat->GetScreen();
        return screen ? screen.FindPath(pszPath) : Gui::Ref<Gui::BaseItemImpl>();
    }
    std::string Text(const char* pszPath) const
    {
        const Gui::Ref<Gui::TextItemImpl> text(At(pszPath));
        EXPECT_TRUE(text) << pszPath;
        return text ? text.GetText().GetChars() : "";
    }
    // Reads the item's own flag, so an item under a hidden parent can still count as shown.
    bool Shown(const char* pszPath) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = At(pszPath);
        EXPECT_TRUE(item) << pszPath;
        return item && item->AreAnyFlags(Gui::kBaseFlag_Shown);
    }
    // Looks for the two screens by their ids among the root's children, which finds a screen left
    // in the GUI even when the card has dropped its own reference to it.
    int32_t ScreensUnderTheRoot() const
    {
        int32_t nScreens = 0;
        const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
        for (int32_t i = 0; i < root->GetCount(); ++i) {
            const uint32_t uId = root->GetChild(i)->GetId();
            nScreens += uId == FeTest::H(HudHotSeat::kScreen) || uId == FeTest::H(HudHotSeat::kSuddenDeathScreen);
        }
        return nScreens;
    }
    bool CountdownPlays() const
    {
        for (const std::string& event : sound->Playing())
            if (event == HudHotSeat::kCountdownSound) return true;
        return false;
    }

    // Not part of SetUp, because a test may have to register its own resource manager before the
    // card is initialised.
    void MakeHotSeat()
    {
        hotSeat = std::make_unique<HudHotSeat>();
        hotSeat->Initialise();
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;
    std::unique_ptr<HudHotSeat> hotSeat;
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
    std::optional<GrubsTest::LocalUsers> users;
};

TEST_F(HudHotSeatTest, TheCardNamesTheTeamCountsItsSecondsAndShowsTheComputersMarkWithoutCrewItems)
{
    MakeHotSeat();
    Frames(1);
    ASSERT_TRUE(hotSeat->GetScreen());
    EXPECT_EQ(Text("TitleTeamName"), "Team1");
    EXPECT_EQ(Text("Timer"), "5") << "4.2 s left";
    EXPECT_TRUE(Shown("ActiveQuadrant1.Computer"));
    EXPECT_FALSE(Shown("ActiveQuadrant1.GamerName"));
    EXPECT_EQ(Gui::Ref<Gui::MeshItemImpl>(At("ActiveQuadrant1.Computer")).GetMeshName().GetChars(),
              std::string(HudHotSeat::kComputerImage));
    // The team has no crew, so everything that belongs to one is hidden and the name's text is
    // empty.
    for (const char* pszCrewItem : {"CrewEmblem", "CrewName", "CrewNameBox", "MuseumStamp", "PlayerTitleBox"})
        EXPECT_FALSE(Shown(pszCrewItem)) << pszCrewItem;
    EXPECT_EQ(Text("CrewName"), "");
    EXPECT_FALSE(Shown("TopTip"));
    EXPECT_STREQ(hotSeat->GetCountdownClipName(), "goBlue") << "team 1 is alliance 1";
    // The sudden-death screen is built along with the card's own and stays hidden until the flag
    // is set.
    ASSERT_TRUE(hotSeat->GetSuddenDeathScreen());
    EXPECT_FALSE(hotSeat->GetSuddenDeathScreen().IsShown());
    EXPECT_TRUE(CountdownPlays());

    // The time is read again at each update: 500 / 1000 + 1 = 1.
    turn->SetTurnTime(500);
    Frames(1);
    EXPECT_EQ(Text("Timer"), "1") << "half a second left";
}

TEST_F(HudHotSeatTest, HidingKillsBothScreensAndStopsTheSoundAndShowingAgainBuildsThemAnew)
{
    MakeHotSeat();
    Frames(2);
    EXPECT_EQ(ScreensUnderTheRoot(), 2);
    // A single hidden frame is enough to drop both references, take both screens from the root and
    // stop the sound.
    Frames(1, false);
    EXPECT_FALSE(hotSeat->GetScreen());
    EXPECT_FALSE(hotSeat->GetSuddenDeathScreen());
    EXPECT_EQ(ScreensUnderTheRoot(), 0);
    EXPECT_FALSE(CountdownPlays());

    // A person's team, in sudden death, with no alliance.
    MatchSpec::SetNumAlliances(0);
    turn->SetCurrentTeam(0);
    // The flag is set while neither screen exists, so it has to be kept by the card and applied
    // when the next shown frame builds them.
    hotSeat->SetSuddenDeath(true);
    Frames(1);
    ASSERT_TRUE(hotSeat->GetScreen());
    EXPECT_EQ(Text("TitleTeamName"), "Team0");
    EXPECT_FALSE(Shown("ActiveQuadrant1.Computer"));
    EXPECT_TRUE(Shown("ActiveQuadrant1.GamerName"));
    EXPECT_EQ(Text("ActiveQuadrant1.GamerName"), "Bramble") << "the gamer who plays the team";
    EXPECT_EQ(hotSeat->GetCountdownClipName(), nullptr) << "no alliance, no count-down colour";
    EXPECT_TRUE(hotSeat->GetSuddenDeathScreen().IsShown());
    EXPECT_TRUE(CountdownPlays());
    // Shutdown is called with both screens up and the sound playing, and has to clear away as much
    // as hiding does.
    hotSeat->Shutdown();
    Gui::CoreImpl::Pump();
    EXPECT_EQ(ScreensUnderTheRoot(), 0);
    EXPECT_FALSE(CountdownPlays());
}

// The sudden-death card rides on the panel's locator every pass, but the GUI is laid out again
// only for a pass in which the locator moved; in an application that draws no frames it stays.
TEST_F(HudHotSeatTest, TheSuddenDeathCardIsLaidOutAgainOnlyWhenThePanelsLocatorMoves)
{
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    grm->resources[HudHotSeat::kPanel] = {};
    GrubsTest::FakeMeshInstance* pPanel = nullptr;
    // The hook gives the panel's mesh a locator at (40, 30) and keeps a pointer to the mesh, so
    // that the test can move the locator later. Other meshes are left as they are.
    grm->prepare = [&pPanel](const std::string& name, GrubsTest::FakeMeshInstance& mesh) {
        if (name != HudHotSeat::kPanel) return;
        mesh.nodes["locator1"] = XMatrix43f::Identity;
        mesh.nodes["locator1"].m[3][0] = 40.0f;
        mesh.nodes["locator1"].m[3][1] = 30.0f;
        pPanel = &mesh;
    };
    // Registered before the card is made, so that the card's panel comes from the fake and has the
    // locator.
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    MakeHotSeat();
    hotSeat->SetSuddenDeath(true);
    Frames(2);
    ASSERT_TRUE(pPanel);
    const Gui::Ref<Gui::BaseItemImpl> card(hotSeat->GetSuddenDeathScreen().Get());
    EXPECT_EQ(FeGetGuiRootGrid().GetChildLayout(card), (Gui::Vector2{40.0f, 30.0f}));
    // The layout may need several pumps to settle, and the limit of ten keeps a layout that never
    // settles from hanging the test.
    for (int32_t i = 0; i < 10 && !Gui::ScreenImpl::IsLayoutValid(); ++i) Gui::CoreImpl::Pump();
    ASSERT_TRUE(Gui::ScreenImpl::IsLayoutValid());
    // The update is called directly and not through Frames, whose pump could make the layout valid
    // again and hide whether the card had invalidated it.
    hotSeat->GraphicalUpdate(0);
    EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid()) << "the card stays where it is";
    pPanel->nodes["locator1"].m[3][0] = 50.0f;
    hotSeat->GraphicalUpdate(0);
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid()) << "the card moves";
    EXPECT_EQ(FeGetGuiRootGrid().GetChildLayout(card), (Gui::Vector2{50.0f, 30.0f}));
    {
        // The application lives only in this block. With rendering off, the locator's move to 60
        // is ignored and the card keeps its place at 50.
        GrubsTest::CameraViewApp app(nullptr, 800, 400);
        app.DisableRendering();
        pPanel->nodes["locator1"].m[3][0] = 60.0f;
        hotSeat->GraphicalUpdate(0);
        EXPECT_EQ(FeGetGuiRootGrid().GetChildLayout(card), (Gui::Vector2{50.0f, 30.0f})) << "nothing draws it";
    }
    // The card is destroyed while its resource manager is still registered, and pPanel must not be
    // used from here on.
    hotSeat.reset();
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
}

// The sudden-death card covers the hot-seat card's creature, which stands in front of its own card:
// the GUI's layer tests depth across its meshes, so any of the creature's body nearer than the
// sudden-death panel was drawn through it. The body reaches its item's half width in front of its
// centre.
TEST_F(HudHotSeatTest, TheSuddenDeathCardStandsInFrontOfTheHotSeatsCreature)
{
    MakeHotSeat();
    hotSeat->SetSuddenDeath(true);
    Frames(1);
    // Gives the transform of a screen's first fragment. The kind is checked before the cast,
    // because GetFragmentPlacement belongs to FeBaseScreen and not to the grid item that the
    // reference holds.
    const auto placement = [](const Gui::Ref<Gui::GridItemImpl>& screen) {
        EXPECT_TRUE(screen && screen->IsKindOf(FeBaseScreen::g_TypeId));
        return static_cast<FeBaseScreen*>(screen.Get())->GetFragmentPlacement(0).Transform;
    };
    ASSERT_TRUE(hotSeat->GetScreen());
    ASSERT_TRUE(hotSeat->GetSuddenDeathScreen());
    ASSERT_TRUE(At("GrubMesh") && At("GrubMesh")->IsKindOf(FeGrubItemImpl::g_TypeId));
    // The GUI cameras look along +Z: nearer is a smaller z.
    const float fFront = FeGrubItemImpl::kDepth - At("GrubMesh")->GetWidth() / 2.0f;
    // The two screens have placements of their own, so their depths can be compared only after
    // each point has gone through its own screen's transform.
    const float fCreature = placement(hotSeat->GetScreen()).TransformPoint(XVector3f{0.0f, 0.0f, fFront}).z;
    const float fCard = placement(hotSeat->GetSuddenDeathScreen()).TransformPoint(XVector3f{0.0f, 0.0f, 0.0f}).z;
    EXPECT_LT(fCard, fCreature);
}

}  // namespace
