// The loading screen: counted shows with the effects muted, the creature of the clock, the
// background of the theme, the load callback's throttle, the tips and the two fades.

#include "GameFlowTestSupport.h"

#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/tests/GuiTextTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/RenderDoubles.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XMemStorage.h"
#include "app/QelAppServices.h"

#include <memory>
#include <set>
#include <string>

namespace GameFlowTest {
namespace {

// Counts the frames it renders, with their steps.
class CountingRenderManager : public GrubsTest::FakeRenderManager
{
public:
    // Draws nothing. The list grows by one step for each frame asked for, so its length is the
    // frame count and its entries show how far each frame moved the animation.
    HRESULT Render(uint32_t uStepMs) override
    {
        steps.push_back(uStepMs);
        return S_OK;
    }
    std::vector<uint32_t> steps;
};

class LoadingScreenTest : public ClockedTest
{
protected:
    void SetUp() override
    {
        ClockedTest::SetUp();
        GrubsTest::SoundTestScope::Options options;
        options.bSoundMan = false;
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{}, options);
        // Set below full volume so that giving back the saved value can be told from a reset to
        // 1.0.
        sound->Audio().SetCategoryVolume(kAudioCategory_SFX, 0.8f);
        gui = std::make_unique<GuiScreens>();
        // Stands in for the real screen with just the items looked up by path: the creatures and
        // the backing, all of them mesh items.
        gui->AddScreen(LoadingScreen::kScreenName, {{"Bison", Gui::MeshItemImpl::g_TypeId},
                                                    {"Goat", Gui::MeshItemImpl::g_TypeId},
                                                    {"Skunk", Gui::MeshItemImpl::g_TypeId},
                                                    {"Wanderer", Gui::MeshItemImpl::g_TypeId},
                                                    {"Mole", Gui::MeshItemImpl::g_TypeId},
                                                    {"CavernBacking", Gui::MeshItemImpl::g_TypeId}});
        ASSERT_TRUE(gui->Load());
    }

    void TearDown() override
    {
        // The screen goes first, while the GUI tree it draws in and the audio it may have muted
        // still exist.
        screen.reset();
        gui.reset();
        sound.reset();
        ClockedTest::TearDown();
    }

    bool IsItemShown(const char* pszItem) const
    {
        const Gui::Ref<Gui::BaseItemImpl> pItem = screen->GetScreen().FindPath(pszItem);
        // An item that is not found counts as not shown.
        return pItem && pItem->AreAnyFlags(Gui::kBaseFlag_Shown);
    }

    bool IsScreenShown() const
    {
        // The screen may not have been found yet, so it is checked before its flags are read.
        return screen->GetScreen() && screen->GetScreen()->AreAnyFlags(Gui::kBaseFlag_Shown);
    }

    // The effects' volume, and the other effect categories that SetVolumes moves with it.
    float Effects() const { return sound->Audio().GetCategoryVolume(kAudioCategory_SFX); }
    bool EffectsAgree() const
    {
        return sound->Audio().GetCategoryVolume(kAudioCategory_Custom) == Effects() &&
               sound->Audio().GetCategoryVolume(kAudioCategory_Frontend) == Effects();
    }

    QelAssertCapture asserts;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    std::unique_ptr<GuiScreens> gui;
    // Built together with the fixture, before SetUp has made the sound and the GUI, so
    // construction must not need either of them.
    std::unique_ptr<LoadingScreen> screen = std::make_unique<LoadingScreen>();
};

TEST_F(LoadingScreenTest, ShowsAreCountedAndTheEffectsStayMutedUntilTheLastHide)
{
    screen->Show(false, false);
    screen->Show(false, false);
    EXPECT_TRUE(IsScreenShown());
    EXPECT_EQ(screen->GetScreen().GetParent().Get(), static_cast<Gui::BaseItemImpl*>(FeGetGuiRootGrid().Get())) << "the screen draws in the GUI's tree";
    screen->Hide();
    EXPECT_TRUE(IsScreenShown());
    EXPECT_EQ(Effects(), 0.0f) << "muted from the first show";
    EXPECT_TRUE(EffectsAgree());
    EXPECT_EQ(sound->Audio().GetCategoryVolume(kAudioCategory_Music), 1.0f) << "the music plays on";
    screen->Hide();
    EXPECT_FALSE(IsScreenShown());
    // Only the first show may save the volume. Had the second saved it too, it would have stored
    // the muted 0, and this hide would give back silence.
    EXPECT_EQ(Effects(), 0.8f) << "the saved volume back";
    EXPECT_TRUE(EffectsAgree());

    // A hide too many is reported and leaves the count at 0, so the next show shows again.
    screen->Hide();
    EXPECT_TRUE(asserts.Saw("m_RefCount >= 0"));
    EXPECT_EQ(screen->GetRefCount(), 0);
    screen->Show(false, false);
    EXPECT_TRUE(IsScreenShown());
    EXPECT_EQ(Effects(), 0.0f);
    screen->Hide();
    EXPECT_FALSE(IsScreenShown());

    // The way out ends every show left at once, as the last hide does; with none left, nothing.
    screen->Show(false, false);
    screen->Show(false, false);
    // Drops the report of the hide too many, so the final count of 0 covers the two HideAll calls
    // alone.
    asserts.Clear();
    screen->HideAll();
    EXPECT_FALSE(IsScreenShown());
    EXPECT_EQ(screen->GetRefCount(), 0);
    EXPECT_EQ(Effects(), 0.8f);
    screen->HideAll();
    EXPECT_EQ(screen->GetRefCount(), 0);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(LoadingScreenTest, TheFirstShowOfASequencePicksTheCreatureOfTheClock)
{
    for (uint32_t uCreature = 0; uCreature < LoadingScreen::kCreatureCount; ++uCreature) {
        // The clock picks the creature: 100000 gives the first in the table and 100004 the one at
        // index 4, the Mole.
        TestNow() = 100000 + uCreature;
        screen->Show(false, false);
        // Moves the clock on so that a second show which picked again would land on another
        // creature. The pick has to hold for the whole sequence.
        TestNow() += 3;
        screen->Show(false, false);
        for (uint32_t i = 0; i < LoadingScreen::kCreatureCount; ++i)
            EXPECT_EQ(IsItemShown(LoadingScreen::kCreatures[i].pszItem), i == uCreature) << uCreature << " " << i;
        // The one shown runs its own clip from its first draw; the others are given none.
        for (uint32_t i = 0; i < LoadingScreen::kCreatureCount; ++i) {
            const Gui::Ref<Gui::MeshItemImpl> pMesh(screen->GetScreen().FindPath(LoadingScreen::kCreatures[i].pszItem));
            ASSERT_TRUE(pMesh);
            // Text without characters may answer null, which std::string must not be built from,
            // so null is compared as "".
            const char* pszClip = pMesh->GetPendingAnim().GetChars();
            EXPECT_EQ(std::string(pszClip ? pszClip : ""), i == uCreature ? LoadingScreen::kCreatures[i].pszClip : "")
                << uCreature << " " << i;
            // Otherwise the clip would still be pending in the next pass, where this creature is
            // one of the others and must have none.
            pMesh->SetAnim(Gui::Text(), false, 1.0f);  // headless nothing draws to take it
        }
        // Two hides for the two shows bring the count back to 0, so the next pass starts a new
        // sequence and picks anew.
        screen->Hide();
        screen->Hide();
    }
    EXPECT_STREQ(LoadingScreen::kCreatures[4].pszItem, "Mole");
    EXPECT_STREQ(LoadingScreen::kCreatures[4].pszClip, "WalkUp");
}

TEST_F(LoadingScreenTest, TheBackgroundIsTheLoadingModelOfTheRoundsTheme)
{
    const auto outside = std::make_unique<MatchSpecImage>();
    // Puts the global match spec aside while the test builds its own; the same swap at the end
    // brings it back.
    MatchSpec::Swap(*outside);
    GrubsTest::BuildConsistentSpec(2, 1, 1);
    // The spec holds only the hash of the theme. The name behind "LoadingOrchard" comes from the
    // group library loaded below, so both must know the theme.
    MatchSpec::SetThemeHash(0, QelScript::HashName("Orchard"));
    g_Ms.CurrentRound = 0;
    const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    std::string text = "Groups\n{\n    Header { Version = 1; }\n    Orchard { Type = Theme; }\n}\n";
    const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Themes.txt"), S_OK);

    // The first argument asks for a themed background; the second takes the theme from the round
    // rather than from the land data.
    screen->Show(true, true);
    const Gui::Ref<Gui::MeshItemImpl> pBacking(screen->GetScreen().FindPath("CavernBacking"));
    ASSERT_TRUE(pBacking);
    EXPECT_STREQ(pBacking->GetMeshName().GetChars(), "LoadingOrchard");
    screen->Hide();

    // A theme the groups do not know leaves the background as it was.
    MatchSpec::SetThemeHash(0, QelScript::HashName("Nowhere"));
    screen->Show(true, true);
    EXPECT_STREQ(pBacking->GetMeshName().GetChars(), "LoadingOrchard");
    screen->Hide();

    // Nor does the land data's theme before any land data was chosen.
    LandData* pSavedLand = g_LandData;
    // With no land data the show must neither read through the null pointer nor report anything.
    // The saved pointer is put back below.
    g_LandData = nullptr;
    asserts.Clear();
    screen->Show(true, false);
    EXPECT_STREQ(pBacking->GetMeshName().GetChars(), "LoadingOrchard");
    EXPECT_EQ(asserts.Count(), 0u);
    screen->Hide();
    g_LandData = pSavedLand;
    MatchSpec::Swap(*outside);
}

TEST_F(LoadingScreenTest, TheLoadCallbackRendersAFrameAnIntervalWithAStepOfAtMost20Ms)
{
    GameApp app;
    CountingRenderManager render;
    // The manager is a local object, so the old one has to be set again before the test ends.
    IXRenderManager* pOldRender = QelSetRenderManager(&render);
    screen->Show(false, false);
    // Each row lists all steps so far. The interval runs from the last frame drawn: 100061 is only
    // 11 ms after the frame at 100050, so nothing is added, while 100100 is 50 ms after it and
    // draws again.
    const struct
    {
        uint32_t uAt;
        std::vector<uint32_t> steps;
    } calls[] = {
        {100000, {0}},           // the first call after the show
        {100030, {0}},           // within the interval: nothing
        {100049, {0}},
        {100050, {0, 20}},       // 50 ms on, stepped by 20 at most
        {100061, {0, 20}},
        {100100, {0, 20, 20}},
    };
    for (const auto& call : calls) {
        TestNow() = call.uAt;
        // The callback is static and is handed no screen, yet it has to reach the one shown above.
        LoadingScreen::OnLoadCallback(0, 0);
        EXPECT_EQ(render.steps, call.steps) << call.uAt;
    }

    // Without rendering the frame is only timed; without a render manager nothing moves.
    app.DisableRendering();
    // A full 100 ms after the last frame, so it is the disabled rendering and not the interval
    // that keeps the count at 3.
    TestNow() = 100200;
    screen->Update();
    EXPECT_EQ(render.steps.size(), 3u);
    QelSetRenderManager(nullptr);
    TestNow() = 100300;
    screen->Update();
    // Set again before the count is checked, so a frame sent to it by mistake would have shown,
    // and the hide runs with a manager in place.
    QelSetRenderManager(&render);
    EXPECT_EQ(render.steps.size(), 3u);
    screen->Hide();
    QelSetRenderManager(pOldRender);
}

TEST_F(LoadingScreenTest, TipsComeFromBothTablesAndAKeyWithoutTextIsNoTip)
{
    // Each case makes a LoadingScreen of its own, so the fixture's one is dropped first.
    screen.reset();
    const QelPtr<TaskManager> tasks = new TaskManager();
    tasks->SetUpdateType(kUpdateTypeGraphical);
    // A fixed seed makes the picks the same on each run.
    tasks->SeedGraphicalRandom(7);
    // The text of a key is split at each "&", so "A&B" gives two tips and "C" from the second
    // table makes three. An empty text adds none, rather than one blank tip.
    const struct
    {
        GrubsTest::TextPairs texts;
        uint32_t uTips;
        std::set<std::string> picks;
    } cases[] = {
        {{{"Gui.RandomTips", "A&B"}}, 2, {"A", "B"}},
        {{{"Gui.RandomTips", "A&B"}, {"Gui.RandomTipspc", ""}}, 2, {"A", "B"}},
        {{{"Gui.RandomTips", "A&B"}, {"Gui.RandomTipspc", "C"}}, 3, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        const GrubsTest::ScopedTextTable table(c.texts);
        LoadingScreen tips;
        // Before the tables are read there is nothing to pick from, and the answer is an empty
        // text.
        EXPECT_TRUE(tips.PickTip().IsEmpty());
        tips.InitTips();
        EXPECT_EQ(tips.GetTipCount(), c.uTips);
        std::set<std::string> picks;
        // Sixty picks from at most three tips are enough to meet each of them, and the set also
        // shows that nothing else, such as a blank, is ever picked.
        for (int i = 0; i < 60; ++i) picks.insert(tips.PickTip().CStr());
        EXPECT_EQ(picks, c.picks) << c.uTips;
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(LoadingScreenTest, TheFadesDarkenAndBrightenTheFadeLayerIn500Ms)
{
    LoadingScreen::FadeOut();  // without a fade manager nothing happens
    const QelPtr<FadeMan> fades = new FadeMan();
    const struct
    {
        void (*pfnFade)();
        float fAlphaAt250;
        float fAlphaAt500;
    } cases[] = {{&LoadingScreen::FadeOut, 0.5f, 1.0f}, {&LoadingScreen::FadeIn, 0.5f, 0.0f}};
    // The order matters: the fade in starts from the full dark that the fade out leaves. After 250
    // of 500 ms both are half way, at 0.5.
    for (const auto& c : cases) {
        TestNow() = 200000;
        c.pfnFade();
        TestNow() = 200250;
        // The step passed is 0, so the fade can only be moving by the clock set above.
        fades->GraphicalUpdate(0);
        EXPECT_FLOAT_EQ(fades->GetCurrentColour().a, c.fAlphaAt250);
        EXPECT_FALSE(fades->IsFadeFinished());
        TestNow() = 200500;
        fades->GraphicalUpdate(0);
        EXPECT_FLOAT_EQ(fades->GetCurrentColour().a, c.fAlphaAt500);
        EXPECT_TRUE(fades->IsFadeFinished());
    }
}

}  // namespace
}  // namespace GameFlowTest
