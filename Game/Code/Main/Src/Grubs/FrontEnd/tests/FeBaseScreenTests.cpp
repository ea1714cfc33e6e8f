// The screen item's record: the description the stack and the background read, and the
// fragment counts repaired as they are read.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/RenderDoubles.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "app/QelAppServices.h"

#include <cmath>

namespace FeTest {
namespace {

using FeBaseScreenTest = FrontEndTest;

// Makes a screen from its record without a parent, so it never joins the GUI tree. The returned
// reference is what the caller has to hold on to.
Gui::Ref<FeBaseScreen> BuildScreen(const std::string& name)
{
    Gui::Ref<FeBaseScreen> screen;
    Gui::BaseItem::Create(nullptr, screen, Gui::Hash::Of(name.c_str()));
    return screen;
}

TEST_F(FeBaseScreenTest, TheRecordGivesTheDialogFlagBackgroundFocusAndPlacement)
{
    // Each field gets a value of its own so that a swapped or shifted read shows. The dialog field
    // is 7 to show that a nonzero value other than 1 also counts as a dialog.
    ScreenFields fields;
    fields.uDialog = 7;
    fields.background = "MainMenuScene";
    fields.initialFocus = "ButtonA";
    fields.position = {10.0f, -20.0f, 300.0f};
    fields.fAboutY = 90.0f;
    fields.fAboutX = -45.0f;
    AddScreen(writer, "Described", fields, {"ButtonA"});
    ScreenFields position;
    // A reserved word in the background field: the screen reads it as having no background name of
    // its own.
    position.background = "POSITION";
    AddScreen(writer, "Positioned", position);
    Start();

    const Gui::Ref<FeBaseScreen> pScreen = BuildScreen("Described");
    ASSERT_TRUE(pScreen);
    EXPECT_TRUE(pScreen->IsKindOf(Gui::FormItemImpl::g_TypeId));
    EXPECT_TRUE(pScreen->IsDialog());
    EXPECT_STREQ(pScreen->GetBackgroundName().GetChars(), "MainMenuScene");
    EXPECT_EQ(pScreen->GetInitialFocus(), Gui::Hash::Of("ButtonA"));
    EXPECT_EQ(Components(pScreen->GetBackgroundPosition()), (Vector3{10.0f, -20.0f, 300.0f}));
    // (about x, about y, 0) in radians from the file's (about y, about x) in degrees.
    EXPECT_FLOAT_EQ(pScreen->GetBackgroundRotation().x, Gui::DegreesToRadians(-45.0f));
    EXPECT_FLOAT_EQ(pScreen->GetBackgroundRotation().y, Gui::DegreesToRadians(90.0f));
    EXPECT_EQ(pScreen->GetBackgroundRotation().z, 0.0f);
    EXPECT_EQ(pScreen->GetCount(), 1);

    const Gui::Ref<FeBaseScreen> pPositioned = BuildScreen("Positioned");
    ASSERT_TRUE(pPositioned);
    EXPECT_TRUE(pPositioned->GetBackgroundName().IsEmpty()) << "\"POSITION\" names no background";
    EXPECT_FALSE(pPositioned->IsDialog());
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeBaseScreenTest, FragmentCountsAreRepairedAndTheSkippedDataReadPast)
{
    // One record with the counts it claims and the repair expected. "MaxBeyondTwo" holds 3
    // fragments but a screen keeps at most 2, so the third is read past and the last bound is 200.
    // "MoreThanMax" claims 2 where the record has room for 1, so the count falls to 1.
    struct Case
    {
        const char* pszName;
        uint32_t uMax, uCount;
        // A record holds one bound more than its maximum and as many fragment records as its
        // maximum, however many of them are in use: a maximum of 2 with 1 used still stores 3
        // bounds and 2 records.
        uint32_t uBounds, uRecords;  // what the record holds
        uint32_t uExpectedCount;
        std::vector<std::string> reports;
        float fLastBound;  // of the last fragment
    } const cases[] = {
        {"OneOfTwo", 2, 1, 3, 2, 1, {}, 100.0f},
        {"TwoOfTwo", 2, 2, 3, 2, 2, {}, 200.0f},
        {"MoreThanMax", 1, 2, 2, 1, 1, {"m_uNumFragments <= uMaxFragments"}, 100.0f},
        {"MaxBeyondTwo", 3, 3, 4, 3, 2, {"uMaxFragments <= kMaxFragments"}, 200.0f},
        // No fragment would leave children that never draw: one spans the screen, placed by
        // the first record.
        {"NoFragment", 1, 0, 2, 1, 1, {"m_uNumFragments != 0"}, 1024.0f},
    };
    for (const Case& c : cases) {
        ScreenFields fields;
        fields.uMaxFragments = c.uMax;
        fields.uFragments = c.uCount;
        fields.bounds.clear();
        // Bounds of 0, 100, 200 and so on, and records that differ in every component, make it
        // visible which entry ended up where.
        for (uint32_t i = 0; i < c.uBounds; ++i) fields.bounds.push_back(100.0f * static_cast<float>(i));
        fields.fragments.clear();
        for (uint32_t i = 0; i < c.uRecords; ++i) fields.fragments.push_back({1.0f + i, 2.0f + i, 3.0f + i, 10.0f * i});
        AddScreen(writer, c.pszName, fields);
    }
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Gui::DataCursor cursor;
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, Gui::Hash::Of(c.pszName)));
        uint32_t uTypeId = 0, uHandlerId = 0;
        // The type and handler ids stand in front of the part the factory reads, so they have to
        // be taken off the cursor first.
        cursor.Read(uTypeId);
        cursor.Read(uHandlerId);
        const Gui::Ref<Gui::ObjectImpl> object(FeBaseScreen::Factory(cursor));
        EXPECT_EQ(cursor.m_Size, 0u) << "the factory stops at the record's end";
        EXPECT_EQ(TakeConditions(), c.reports);
        const auto* pScreen = static_cast<const FeBaseScreen*>(object.GetObject());
        EXPECT_EQ(pScreen->GetFragmentCount(), c.uExpectedCount);
        // The bound at index count is the right edge of the last fragment. For "NoFragment" it is
        // the full 1024 of the screen and not the 100 stored in the record.
        EXPECT_EQ(pScreen->GetFragmentBound(c.uExpectedCount), c.fLastBound);
        for (uint32_t i = 0; i < c.uExpectedCount; ++i) {
            if (i + 1 < c.uExpectedCount) { EXPECT_EQ(pScreen->GetFragmentBound(i + 1), 100.0f * static_cast<float>(i + 1)); }
            EXPECT_EQ(Components(pScreen->GetFragment(i).Position), (Vector3{1.0f + i, 2.0f + i, 3.0f + i}));
            EXPECT_EQ(pScreen->GetFragment(i).Angle, 10.0f * i);
        }
    }
}

TEST_F(FeBaseScreenTest, ARecordCutShortOrWithAHugeSkipStopsAtItsEnd)
{
    // The background name's length runs past the record; M asks to skip far beyond it.
    Gui::DataFileWriter::Record& cut = writer.AddItem(Gui::Hash::Of("Cut"), FeBaseScreen::g_TypeId);
    // The fields before the names are valid, so the read gets as far as a text length of 1000 with
    // no characters behind it.
    cut.U32(Gui::Hash::Of("Cut")).U32(0x3).Byte(255).Byte(255).Float(1.0f).Float(1.0f).U32(Gui::Hash::kSeed);
    cut.U32(0).U32(0).U32(0).Byte(0).U32(1000);
    ScreenFields huge;
    // Skipping the unused bounds and fragments for this maximum would take the cursor far beyond
    // the record.
    huge.uMaxFragments = 0xFFFFFFFF;
    AddScreen(writer, "HugeSkip", huge);
    Start();
    for (const char* pszName : {"Cut", "HugeSkip"}) {
        SCOPED_TRACE(pszName);
        Gui::DataCursor cursor;
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, Gui::Hash::Of(pszName)));
        // Taken before anything is read. Data plus size names the same address as long as the
        // cursor moves both together, so comparing it afterwards shows that no read ran past the
        // end.
        const uint8_t* pEnd = cursor.m_Data + cursor.m_Size;
        uint32_t uIds[2];
        cursor.Read(uIds[0]);
        cursor.Read(uIds[1]);
        const Gui::Ref<Gui::ObjectImpl> object(FeBaseScreen::Factory(cursor));
        // Even a damaged record yields an object; the damage is reported and the cursor is left
        // empty.
        EXPECT_TRUE(object);
        EXPECT_EQ(cursor.m_Data + cursor.m_Size, pEnd);
        EXPECT_EQ(cursor.m_Size, 0u);
        EXPECT_TRUE(asserts.Saw("m_Size >= Size"));
        // Cleared so that the second record has to raise its own report.
        asserts.Clear();
    }
}

// The GUI cameras of an application, set up for the test's 1024 x 576 GUI: the first stands at
// (512, 288, 0).
class CameraApp : public GameApp
{
public:
    CameraApp()
    {
        // The passes are set up before the two GUI cameras are taken from the application and
        // placed.
        SetupRenderPasses();
        FeCamera::Update(1024, 576, GetGuiCamera(), GetSecondGuiCamera());
    }
    // The view width factor is global and outlives the application, so it goes back to the
    // authored value for the tests that follow.
    ~CameraApp() override { CameraHelpers::SetViewWidthFactor(CameraHelpers::kAuthoredViewWidthFactor); }
};

// Carries a point of the layout, measured from the screen's middle, through the fragment's
// transform into the space of the GUI cameras.
Vector3 Place(const FeBaseScreen& screen, uint32_t uFragment, float x, float y)
{
    return Components(screen.GetFragmentPlacement(uFragment).Transform.TransformPoint(Gui::Vector2{x, y}));
}

void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
}

TEST_F(FeBaseScreenTest, EachFragmentTurnsAboutItsLeftEdgeInFrontOfTheGuiCamera)
{
    // "Pair" checks two fragments that meet at 400. Its first one starts at world x 0.5 * (0 -
    // 512) + 512 = 256. Turned by 30 degrees, its right edge lies at about x 429 and at depth 375
    // - 0.5 * 400 = 175.
    struct Case
    {
        const char* pszName;
        std::vector<float> bounds;
        std::vector<std::array<float, 4>> fragments;  // x, y, z, degrees
    } const cases[] = {
        {"Flat", {0.0f, 1024.0f}, {{0.0f, 0.0f, 375.0f, 0.0f}}},
        {"Left", {0.0f, 1024.0f}, {{10.0f, -20.0f, 400.0f, 30.0f}}},
        {"Right", {0.0f, 1024.0f}, {{-10.0f, 5.0f, 350.0f, -30.0f}}},
        {"Pair", {0.0f, 400.0f, 1024.0f}, {{0.0f, 0.0f, 375.0f, 30.0f}, {400.0f, 0.0f, 375.0f, -30.0f}}},
    };
    for (const Case& c : cases) {
        ScreenFields fields;
        fields.uMaxFragments = fields.uFragments = static_cast<uint32_t>(c.fragments.size());
        fields.bounds = c.bounds;
        fields.fragments = c.fragments;
        AddScreen(writer, c.pszName, fields);
    }
    AddScreen(writer, "LoadingScreen");
    Start();
    const CameraApp app;
    // Drops whatever making the application reported, so that the capture starts empty for the
    // screens.
    asserts.Clear();
    const float W = 1024.0f, s = 0.5f;  // the GUI's scale: half size over size
    const Vector3 camera{512.0f, 288.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const Gui::Ref<FeBaseScreen> screen = BuildScreen(c.pszName);
        ASSERT_TRUE(screen);
        for (uint32_t f = 0; f < c.fragments.size(); ++f) {
            const auto& [px, py, pz, fDegrees] = c.fragments[f];
            const float a = Gui::DegreesToRadians(fDegrees);
            const float fWidth = c.bounds[f + 1] - c.bounds[f];
            // The layout's x runs from -W/2; the fragment's left edge stays put as it turns.
            const float fLeft = c.bounds[f] - W / 2.0f, fRight = c.bounds[f + 1] - W / 2.0f;
            // The expected left edge contains no angle at all: the turn must leave it where the
            // record puts it. Only x and y are scaled by the GUI's half, depth is taken as it is.
            ExpectNear(Place(*screen.Get(), f, fLeft, 7.0f),
                       {s * (px - W / 2.0f) + camera[0], s * (py + 7.0f) + camera[1], pz + camera[2]});
            // The right edge swings round the left one: the width shrinks by the cosine across,
            // and the sine brings it nearer for a positive angle and takes it farther away for a
            // negative one.
            ExpectNear(Place(*screen.Get(), f, fRight, 0.0f),
                       {s * (px - W / 2.0f + std::cos(a) * fWidth) + camera[0], s * py + camera[1],
                        pz - std::sin(a) * fWidth + camera[2]});
            EXPECT_STREQ(screen->GetFragmentPlacement(f).LayerName, "PostProcess:Gui1");
        }
    }
    // The loading screen is told apart by its name and goes to the second GUI layer.
    EXPECT_STREQ(BuildScreen("LoadingScreen")->GetFragmentPlacement(0).LayerName, "PostProcess:Gui2");
}

TEST_F(FeBaseScreenTest, ChildrenBelongToTheirFragmentsAndAMatchStandsAScreenAsOnePanel)
{
    ScreenFields two;
    two.uMaxFragments = two.uFragments = 2;
    two.bounds = {0.0f, 400.0f, 1024.0f};
    two.fragments = {{1.0f, 2.0f, 3.0f, 20.0f}, {4.0f, 5.0f, 6.0f, -20.0f}};
    // x = 400 - 512 is the first fragment's last point; 1024 - 512 + 1 is beyond the last bound.
    const std::vector<std::string> children = {"OnBound", "PastBound", "Beyond", "FarLeft"};
    // With the inner bound at 400 - 512 = -112, a child exactly on it still belongs to fragment 0
    // and one at -111 to fragment 1. Children outside all bounds go to the nearest end: 513 to the
    // last fragment and -900 to the first.
    const std::vector<std::array<float, 2>> positions = {{-112.0f, 0.0f}, {-111.0f, 0.0f}, {513.0f, 0.0f}, {-900.0f, 0.0f}};
    // The in-match panels: the landscape generator and both layouts of the equipment panel.
    const char* const apszPanels[] = {"ScreenRandomLandscapeGenerator", "ScreenWeaponsPanelBattlegrounds",
                                      "ScreenWeaponsPanelALT"};
    AddScreen(writer, "Menu", two, children, positions);
    for (const char* pszName : apszPanels) AddScreen(writer, pszName, two, children, positions);
    ScreenFields none;
    // Claims no fragment while still storing one record; that record then places the single
    // fragment the screen is given.
    none.uFragments = 0;
    none.fragments = {{7.0f, 8.0f, 9.0f, 0.0f}};
    AddScreen(writer, "Empty", none, {"Child"});
    Start();

    const Gui::Ref<FeBaseScreen> menu = BuildScreen("Menu");
    ASSERT_EQ(menu->GetFragmentCount(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{menu->GetChildFragment(0), menu->GetChildFragment(1), menu->GetChildFragment(2),
                                     menu->GetChildFragment(3)}),
              (std::vector<uint32_t>{0, 1, 1, 0}));
    const Gui::Ref<FeBaseScreen> empty = BuildScreen("Empty");
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"m_uNumFragments != 0"});
    EXPECT_EQ(empty->GetFragmentCount(), 1u) << "drawn as one fragment, not left undrawn";
    EXPECT_EQ(empty->GetChildFragment(0), 0u);
    EXPECT_EQ(Components(empty->GetFragmentPosition()), (Vector3{7.0f, 8.0f, 9.0f}));

    GameState::Get()->Set(GameState::kGameState_InMatch);
    GameState::Get()->Update();
    // The same record as before, but built during the match: its two fragments become one unturned
    // panel, so the choice belongs to the making of the screen.
    const Gui::Ref<FeBaseScreen> inMatch = BuildScreen("Menu");
    EXPECT_EQ(inMatch->GetFragmentCount(), 1u);
    // Behind the GUI camera (which looks along +Z from z 0) a pause menu was never seen.
    const Vector3 middle = Place(*inMatch.Get(), 0, 0.0f, 0.0f);
    EXPECT_GT(middle[2], 1.0f) << "the screen stands in front of the GUI camera's near plane";
    EXPECT_NEAR(middle[0], 0.0f, 1e-3f) << "straight ahead";
    EXPECT_EQ(inMatch->GetFragment(0).Angle, 0.0f);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(inMatch->GetChildFragment(i), 0u) << "every child is drawn in the panel";
    // These names are exempt from the single panel: in a match they still keep both fragments and
    // their angles.
    for (const char* pszName : apszPanels) {
        const Gui::Ref<FeBaseScreen> panel = BuildScreen(pszName);
        EXPECT_EQ(panel->GetFragmentCount(), 2u) << pszName << ": an in-match panel keeps its data";
        EXPECT_EQ(panel->GetFragment(1).Angle, -20.0f) << pszName;
    }
    EXPECT_TRUE(TakeConditions().empty());
}

// Screens made under the GUI root, drawn as the GUI draws them.
class FeDimmingTest : public FeBaseScreenTest
{
protected:
    // The cover's fake mesh has only the one fade uniform and two clips, Width at index 0 and
    // Height at index 1, through which its size is posed.
    void SetUp() override
    {
        FeBaseScreenTest::SetUp();
        grm->resources["FEPanelCoverup"] = {{"Width", 4.0f}, {"Height", 3.0f}};
        grm->meshUniforms = {"FE_Flat_PanelGlow.FadeNum"};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    }
    void TearDown() override
    {
        // The screens hold cover instances made by the fake manager, so they are let go before the
        // manager is revoked.
        screens.clear();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        FeBaseScreenTest::TearDown();
    }

    // The vector holds references to the items and not the items themselves, so a FeBaseScreen&
    // returned earlier stays valid when later calls make the vector grow. It ends when the screen
    // is killed and its entry removed.
    FeBaseScreen& Make(const std::string& name)
    {
        const Gui::Ref<Gui::GridItemImpl> screen = MakeScreen(name);
        screens.emplace_back(screen.Get());
        return *screens.back().Get();
    }
    static void Draw(FeBaseScreen& screen, int32_t nTimes = 1)
    {
        for (int32_t i = 0; i < nTimes; ++i) screen.Draw(0, Gui::ChildLayout::Identity());
    }
    static bool BackShown(const FeBaseScreen& screen)
    {
        return screen.FindById(H("Back"))->AreAnyFlags(Gui::kBaseFlag_Shown);
    }

    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    std::vector<Gui::Ref<FeBaseScreen>> screens;
};

TEST_F(FeDimmingTest, ADialogOverAMenuDimsItAndClosingTheDialogBringsItBack)
{
    AddScreen(writer, "Menu", {}, {"Back"});
    AddScreen(writer, "Dialog", DialogFields());
    Start();
    FeBaseScreen& menu = Make("Menu");
    EXPECT_FALSE(menu.IsDimmed());
    FeBaseScreen& dialog = Make("Dialog");
    EXPECT_TRUE(menu.IsDimmed());
    EXPECT_EQ(menu.GetDimTarget(), 0.5f);
    EXPECT_FALSE(dialog.IsDimmed());

    // Ten steps of 0.05 are just enough to reach the target of 0.5.
    Draw(menu, 10);
    EXPECT_FLOAT_EQ(menu.GetDimCurrent(), 0.5f) << "0.05 a draw";
    ASSERT_EQ(grm->requests["FEPanelCoverup"], 1);
    const GrubsTest::FakeMeshInstance& cover = *grm->made.at(0);
    EXPECT_EQ(cover.pose.at(0), (std::pair<float, float>{4.0f, 1.0f}));
    EXPECT_EQ(cover.pose.at(1), (std::pair<float, float>{3.0f, 1.0f}));
    // Written while the value moves: 0.05 to 0.45, then no more.
    const std::vector<float>& fades = cover.floatUniforms.at("FE_Flat_PanelGlow.FadeNum")->values;
    ASSERT_EQ(fades.size(), 9u);
    EXPECT_FLOAT_EQ(fades.front(), 0.05f);
    EXPECT_FLOAT_EQ(fades.back(), 0.45f);
    EXPECT_FALSE(BackShown(menu));
    Draw(menu, 3);
    EXPECT_EQ(fades.size(), 9u) << "settled: not written";

    // Killing is only queued here. The local reference is dropped next, and the pump then removes
    // the dialog, which is the moment the menu stops being dimmed.
    screens.back()->QueueKill();
    screens.pop_back();
    Gui::CoreImpl::Pump();
    EXPECT_FALSE(menu.IsDimmed());
    EXPECT_EQ(menu.GetDimTarget(), 0.0f);
    // "Back" returns with the first draw after the dimming ends, while the cover is still fading
    // out.
    Draw(menu);
    EXPECT_TRUE(BackShown(menu));
    // With the draw above this makes eleven, one more than the fade back from 0.5 needs, so the
    // value must also stop at exactly 0.
    Draw(menu, 10);
    EXPECT_EQ(menu.GetDimCurrent(), 0.0f);

    // A screen that keeps its "Back" hidden.
    menu.SetShowBack(false);
    // Hidden by hand, since SetShowBack(false) only tells the screen not to bring it back. A full
    // round of dimming and undimming must then leave it hidden.
    menu.FindById(H("Back"))->SetFlags(0, Gui::kBaseFlag_Shown);
    Make("Dialog");
    Draw(menu);
    screens.back()->QueueKill();
    screens.pop_back();
    Gui::CoreImpl::Pump();
    Draw(menu);
    EXPECT_FALSE(BackShown(menu));
}

// Every flag change of a screen (its pump queued and served among them) looks at the dimming;
// only a change of it, and each step of a fade, lays the GUI out again.
TEST_F(FeDimmingTest, TheGuiIsLaidOutAgainOnlyWhenADimmingChangesOrWhileItFades)
{
    AddScreen(writer, "Menu", {}, {"Back"});
    AddScreen(writer, "Dialog", DialogFields());
    Start();
    FeBaseScreen& menu = Make("Menu");
    Gui::CoreImpl::Pump();
    // Starts from a valid layout, because each check below looks for the moment it becomes
    // invalid.
    ASSERT_TRUE(Gui::ScreenImpl::IsLayoutValid());
    menu.QueuePump();
    EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid()) << "a pump queued";
    Gui::CoreImpl::Pump();
    EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid()) << "a pump served";

    // Pumps alone run each fade to its end, then leave the layout as it is.
    const auto settle = [] {
        // A fade takes about ten steps, so twenty pumps are ample, and the limit keeps a fade that
        // never settles from hanging the run.
        for (int32_t i = 0; i < 20 && !Gui::ScreenImpl::IsLayoutValid(); ++i) Gui::CoreImpl::Pump();
        return Gui::ScreenImpl::IsLayoutValid();
    };
    // Making the dialog dims the menu, and that change alone invalidates the layout; nothing has
    // been drawn yet.
    Make("Dialog");
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid()) << "the menu dims";
    EXPECT_TRUE(settle());
    EXPECT_FLOAT_EQ(menu.GetDimCurrent(), 0.5f);
    screens.back()->QueueKill();
    screens.pop_back();
    Gui::CoreImpl::Pump();
    EXPECT_FALSE(menu.IsDimmed());
    EXPECT_TRUE(settle());
    EXPECT_EQ(menu.GetDimCurrent(), 0.0f) << "the fade back runs without the cover";
}

// The GUI cameras look along +Z from their position, the screens stand on planes in front of
// them (the dialogs nearer): the cover must lie between the cameras and the dimmed screen's
// plane, over its middle, or the player sees the screen undimmed.
TEST_F(FeDimmingTest, TheCoverLiesOverTheDimmedScreenBetweenItAndTheGuiCameras)
{
    ScreenFields menuFields;
    // The menu stands at depth 375 and the dialog at 360, nearer to the cameras, as a dialog over
    // a menu does.
    menuFields.fragments = {{0.0f, 0.0f, 375.0f, 0.0f}};
    ScreenFields dialogFields = DialogFields();
    dialogFields.fragments = {{0.0f, 0.0f, 360.0f, 0.0f}};
    AddScreen(writer, "Menu", menuFields, {"Back"});
    AddScreen(writer, "Dialog", dialogFields);
    Start();
    FeBaseScreen& menu = Make("Menu");
    Make("Dialog");
    Draw(menu);
    // Only the dimmed screen is drawn, so the one mesh made is its cover.
    ASSERT_EQ(grm->made.size(), 1u);
    const GrubsTest::FakePlacement& cover = grm->made.at(0)->placement;
    const Vector3 middle = Place(menu, 0, 0.0f, 0.0f);
    // Row 3 of the matrix holds the position, as it does for row vectors.
    const float* pfAt = cover.matrix.m[3];
    EXPECT_NEAR(pfAt[0], middle[0], 1e-3f);
    EXPECT_NEAR(pfAt[1], middle[1], 1e-3f);
    EXPECT_GT(pfAt[2], FeCamera::kNear) << "in front of the cameras' near plane";
    // The menu's middle lies at depth 375, so the cover has to be nearer than 345. That also puts
    // it in front of the dialog's plane, so it is the layer and the draw order that keep the
    // dialog clear.
    EXPECT_LT(pfAt[2], middle[2] - 30.0f) << "in front of the menu's plane and the items standing out of it";
    ASSERT_NE(cover.layer, nullptr);
    EXPECT_STREQ(cover.layer, menu.GetFragmentPlacement(0).LayerName);
}

TEST_F(FeDimmingTest, OnlyTheSecondTopmostVisibleScreenIsDimmedAndNeverInAMatch)
{
    for (const char* pszName : {"A", "B", "C"}) AddScreen(writer, pszName);
    Start();
    FeBaseScreen& a = Make("A");
    FeBaseScreen& b = Make("B");
    FeBaseScreen& c = Make("C");
    EXPECT_EQ((std::vector<bool>{a.IsDimmed(), b.IsDimmed(), c.IsDimmed()}), (std::vector<bool>{false, true, false}));
    // Hiding the topmost screen moves the count down by one: B is now on top and A second.
    c.SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ((std::vector<bool>{a.IsDimmed(), b.IsDimmed(), c.IsDimmed()}), (std::vector<bool>{true, false, false}));
    c.SetFlags(Gui::kBaseFlag_Shown, 0);
    // An excluded screen is left out of the count altogether. With C visible again, A is the
    // second topmost and takes the dimming instead of B.
    b.ExcludeFromDimming();
    EXPECT_EQ((std::vector<bool>{a.IsDimmed(), b.IsDimmed(), c.IsDimmed()}), (std::vector<bool>{true, false, false}));

    GameState::Get()->Set(GameState::kGameState_InMatch);
    GameState::Get()->Update();
    c.SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_FALSE(a.IsDimmed() || b.IsDimmed() || c.IsDimmed()) << "a match dims nothing new";
}

TEST_F(FeDimmingTest, TheRegistryHoldsThirtyTwoScreensAndAKilledScreenLeavesIt)
{
    AddScreen(writer, "Screen");
    Start();
    // One more than the registry holds. The screen at index 31 is the last to be registered and so
    // counts as the topmost, which makes index 30 the dimmed one.
    for (int32_t i = 0; i < 33; ++i) Make("Screen");
    EXPECT_EQ(FeBaseScreen::GetDimRegistryCount(), 32u);
    EXPECT_TRUE(screens[30]->IsDimmed()) << "the 33rd is not counted";
    EXPECT_FALSE(screens[31]->IsDimmed());
    // Three registered screens go, leaving 32 - 3 = 29. The 33rd does not move up into a freed
    // place.
    for (size_t i = 0; i < 3; ++i) screens[i]->QueueKill();
    // Erasing three entries shifts the indices, so the screen that was at 30 is checked at 27
    // below.
    screens.erase(screens.begin(), screens.begin() + 3);
    Gui::CoreImpl::Pump();
    EXPECT_EQ(FeBaseScreen::GetDimRegistryCount(), 29u);
    EXPECT_TRUE(screens[27]->IsDimmed());
    screens.clear();
    // The root grid still holds the remaining screens after the vector is cleared. The loop can go
    // by index because QueueKill only marks a child and the pump removes it later.
    for (int32_t i = 0; i < FeGetGuiRootGrid()->GetCount(); ++i) FeGetGuiRootGrid()->GetChild(i)->QueueKill();
    Gui::CoreImpl::Pump();
    EXPECT_EQ(FeBaseScreen::GetDimRegistryCount(), 0u);
}

// Logs the back events that reach the screen's handler; takes them when told to.
bool g_bTakeBack = false;
bool BackLoggingHandler(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    if (pEvent->GetKind() != kGuiEvent_BackActivated) return false;
    LogCall("handler 31");
    return g_bTakeBack;
}

// Adds an input system with the two channels that the screens translate into navigation.
class FeScreenBackTest : public FeBaseScreenTest
{
protected:
    void SetUp() override
    {
        FeBaseScreenTest::SetUp();
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Cancel"}) InputSystem::RegisterChannel(pszChannel);
        // The binding looks the channels up, so it has to follow their registration.
        FeBindNavigationActions();
        g_bTakeBack = false;
    }
    void TearDown() override
    {
        FeBaseScreenTest::TearDown();
        InputSystem::Shutdown();
        // Bound again after the shutdown so that no navigation action keeps a channel number of
        // this test.
        FeBindNavigationActions();
        FeSetPointerMode(false);
    }
    // Delivers a completed press for user 0 straight to the screen, past the routing that would
    // choose the focused item.
    static void Click(Gui::BaseItemImpl& screen, FeNavigationChannel eChannel)
    {
        Gui::InputEventImpl click(Gui::kEvent_InputPressReleased, &screen, 0, FeGetNavigationChannel(eChannel), 0, 0.0f);
        screen.HandleEvent(&click);
    }
};

TEST_F(FeScreenBackTest, CancelBecomesABackEventTheHandlerSeesFirstExceptOnPauseScreens)
{
    for (const char* pszName : {"Menu", "Options", "ScreenPause"}) AddScreen(writer, pszName, {}, {"Back"});
    Start();
    PushScreens({"Menu", "Options"});
    Gui::BaseItemImpl& options = *FeGetScreenEntry(2).m_Screen.Get();
    options.SetHandler(&BackLoggingHandler);

    g_bTakeBack = true;
    Click(options, kFeChannel_Cancel);
    EXPECT_EQ(Logged("handler"), std::vector<std::string>{"handler 31"});
    // The back sound plays even though the handler took the event and the screen stays.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Back"});
    EXPECT_FALSE(FeIsTransitioning()) << "the handler took it";

    CallLog().clear();
    g_bTakeBack = false;
    Click(options, kFeChannel_Cancel);
    EXPECT_EQ(Logged("handler"), std::vector<std::string>{"handler 31"});
    EXPECT_TRUE(FeIsTransitioning()) << "nobody took it: the screen goes back";
    FinishChange();
    EXPECT_EQ(Stack(), std::vector<std::string>{"Menu"});
    // Empties the record of sounds, so that the silence of the pause screen can be checked on its
    // own.
    sound->TakeOneShots();

    // Going back left "Menu" alone on the stack, so the pause screen becomes entry 2 again.
    PushScreens({"ScreenPause"});
    Gui::BaseItemImpl& pause = *FeGetScreenEntry(2).m_Screen.Get();
    pause.SetHandler(&BackLoggingHandler);
    CallLog().clear();
    Click(pause, kFeChannel_Cancel);
    EXPECT_TRUE(Logged("handler").empty()) << "a pause screen's cancel is its handler's";
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(FeIsTransitioning());
}

TEST_F(FeScreenBackTest, SelectOverBackGoesBackInPointerModeOnly)
{
    AddScreen(writer, "Menu", {}, {"Back"});
    Start();
    const Gui::Ref<Gui::GridItemImpl> menu = MakeScreen("Menu");
    menu->SetHandler(&BackLoggingHandler);
    g_bTakeBack = true;
    Gui::BaseItemImpl* pBack = menu->FindById(H("Back"));
    // The event is handed to the screen but names "Back" as its item, which is how the screen
    // learns what lies under the pointer.
    Gui::PositionalEventImpl enter(Gui::kEvent_PointerEntered, pBack, 0, 0.0f, 0.0f);
    menu->HandleEvent(&enter);

    Click(*menu.Get(), kFeChannel_Select);
    EXPECT_TRUE(Logged("handler").empty()) << "pad mode";
    // A pointer that really moves switches from pad to pointer mode. The same select then counts
    // as a click on "Back".
    Gui::PositionalEventImpl moved(Gui::kEvent_PointerMoved, pBack, 0, 3.0f, 0.0f);
    menu->HandleEvent(&moved);
    EXPECT_TRUE(FeIsPointerMode());
    Click(*menu.Get(), kFeChannel_Select);
    EXPECT_EQ(Logged("handler"), std::vector<std::string>{"handler 31"});

    CallLog().clear();
    Gui::PositionalEventImpl left(Gui::kEvent_PointerLeft, pBack, 0, 0.0f, 0.0f);
    menu->HandleEvent(&left);
    Click(*menu.Get(), kFeChannel_Select);
    EXPECT_TRUE(Logged("handler").empty()) << "the pointer left \"Back\"";
}

TEST_F(FeBaseScreenTest, TheWeaponPanelSwingsATenthOfTheWayEachDrawUntilItIsThere)
{
    // The last argument names the class to build for the record. The item still reports the base
    // screen's type id, which is why the checks below look for that and the cast further down
    // relies on this name.
    AddScreen(writer, "ScreenWeaponPanel", {}, {}, {}, Gui::Hash::Of("FeWeaponPanelScreen"));
    Start();
    Gui::Ref<Gui::GridItemImpl> item;
    Gui::BaseItem::Create(nullptr, item, H("ScreenWeaponPanel"));
    ASSERT_TRUE(item && item->IsKindOf(FeBaseScreen::g_TypeId));
    uint32_t uTypeId = 0;
    item->GetTypeId(uTypeId);
    EXPECT_EQ(uTypeId, FeBaseScreen::g_TypeId);
    auto& panel = static_cast<FeWeaponPanelScreen&>(*item.Get());
    panel.SetTargetAngle(90.0f);
    // Taken before the first draw, to be compared with the centre once the swing is over.
    const Vector3 centre = Place(panel, 0, 0.0f, 0.0f);
    int32_t nFrames = 0;
    // Each draw leaves nine tenths of the remaining angle. 90 * 0.9^n first falls below 0.01 at n
    // = 87, and the limit of 200 only ends the loop if the panel never arrives.
    while (std::fabs(panel.GetFragment(0).Angle - 90.0f) >= 0.01f && nFrames < 200) {
        panel.Draw(0, Gui::ChildLayout::Identity());
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 87);
    ExpectNear(Place(panel, 0, 0.0f, 0.0f), centre);  // it turns about its centre
    // Puts the layout into its valid state, so that a redraw requested by the next draw would
    // show.
    Gui::ScreenImpl::RecycleHitRegions();
    panel.Draw(0, Gui::ChildLayout::Identity());
    EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid()) << "there: no more redraws asked for";
}

// The playable intro's end for the peep who played it: its cache entry loses the intro's lock and
// its save records the intro, and the saves are written; a peep that is not active, or one of 7
// and above, changes nothing.
TEST(FeOnIntroEndTest, ThePeepWhoPlayedTheIntroIsUnlockedAndItsSaveRecordsTheIntro)
{
    QelAssertCapture asserts;
    GrubsTest::LocalUsers users;
    GrubsTest::TestSaves saves;
    GrubsTest::TestSaveManager saveMan;
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(1));
    saves.AddGamer(gamer);
    // A new save's main data, as InitSave.txt starts it, as far as the intro goes.
    const std::string main = "MainData { IntroCompleted = 0; ProgressLocks; }";
    // The main data has to exist before the intro ends, since that is where its completion is
    // recorded.
    SaveData::SetMainData(gamer, QelScript::Datum::Parse(main.data(), static_cast<uint32_t>(main.size()), "intro"));
    const uint32_t uPeep = GrubsTest::LocalUsers::MakePeep(0, gamer);
    ASSERT_NE(uPeep, kInvalidPeep);
    const TeamToken token = UserDataCache::MakePersonToken(uPeep);
    UserDataCache::AddUser(UserTeamData(), token);
    // A locked entry survives RemoveAllUsers. The end of the test uses this: the entry can only
    // disappear there if FeOnIntroEnd has unlocked it.
    UserDataCache::LockUser(token);

    // A peep that is not active, the first number beyond the allowed range and the invalid value:
    // neither the save nor the write pass may react to them.
    for (uint32_t uOther : {uPeep + 1, 7u, kInvalidPeep}) FeOnIntroEnd(uOther);
    EXPECT_FALSE(SaveGameHelper::GetIntroCompleted(gamer));
    EXPECT_FALSE(saveMan.IsBusy());
    FeOnIntroEnd(uPeep);
    EXPECT_TRUE(SaveGameHelper::GetIntroCompleted(gamer));
    EXPECT_TRUE(saveMan.IsBusy()) << "the write pass started";
    UserDataCache::RemoveAllUsers();
    EXPECT_EQ(UserDataCache::FindTeam(token), nullptr) << "the entry is no longer locked";
    // The streamed text is evaluated only if the expectation fails, and then there is at least one
    // entry to index.
    EXPECT_TRUE(asserts.Entries().empty()) << asserts.Entries()[0].condition;
}


// The GUI started again with the pointer on two channels of its own, as the game starts it.
class FePointerTest : public FrontEndTest
{
protected:
    static constexpr int32_t kPointerX = 84;
    static constexpr int32_t kPointerY = 85;

    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The item types belong to the running GUI, so they are taken out before it ends and
        // registered again once the new one is up.
        FeScreenFactory::UnregisterItemTypes();
        Gui::Done();
        Gui::CoreSettings settings{{512.0f, 288.0f}, {1024.0f, 576.0f}};
        settings.PointerXChannel = kPointerX;
        settings.PointerYChannel = kPointerY;
        Gui::Init(settings);
        // Marked after Init, which starts the core anew. The two channels carry positions and not
        // button presses.
        Gui::CoreImpl::MarkAnalog(kPointerX);
        Gui::CoreImpl::MarkAnalog(kPointerY);
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);
        FeScreenFactory::RegisterItemTypes();
    }
    void TearDown() override
    {
        // Pointer mode is global, so it is switched off for the tests that follow.
        FeSetPointerMode(false);
        // The applications the test makes set the game cameras' view width.
        CameraHelpers::SetViewWidthFactor(CameraHelpers::kAuthoredViewWidthFactor);
        FrontEndTest::TearDown();
    }

    // The mouse at a pixel of the window (from its top left): the pointer runs 0..1 across the
    // window, upwards.
    static void PointAtPixel(float px, float py, float fWidth, float fHeight)
    {
        Gui::CoreImpl::SetInput(0, kPointerX, px / fWidth);
        // Window pixels count downwards and the pointer upwards, hence the flip: row 180 of 720
        // becomes 0.75.
        Gui::CoreImpl::SetInput(0, kPointerY, 1.0f - py / fHeight);
        // The new position takes effect in the pump, which finds the item under the pointer and
        // moves the focus.
        Gui::CoreImpl::Pump();
    }
};

// The render manager of a window: the GUI layer drawn by a pass over the whole window through
// the first GUI camera.
class WindowRender
{
public:
    WindowRender(int32_t nWidth, int32_t nHeight, XCamera& camera) : m_pPrevious(QelSetRenderManager(m_render))
    {
        m_render->screenWidth = nWidth;
        m_render->screenHeight = nHeight;
        XRenderLayerView view{{0.0f, static_cast<float>(nWidth), 0.0f, static_cast<float>(nHeight)}, 1.0f, {}};
        // View first and projection second, as row vectors need it.
        XMatrix4f::Multiply(camera.GetViewMatrix(), camera.GetProjectionMatrix(), view.ViewProjection);
        m_render->layers["PostProcess:Gui1"] = view;
    }
    ~WindowRender() { QelSetRenderManager(m_pPrevious); }

private:
    // Declared before m_pPrevious because members are initialised in this order: the constructor
    // installs m_render while initialising m_pPrevious, so the fake has to exist by then.
    QelPtr<GrubsTest::FakeRenderManager> m_render = new GrubsTest::FakeRenderManager;
    IXRenderManager* m_pPrevious;
};

TEST_F(FePointerTest, TheMouseOverAnItemAsTheGuiCameraDrawsItHoversAndFocusesIt)
{
    // A flat screen at depth 375 fills the view's height with the GUI's 576 rows; across, the view
    // shows its aspect's share of them (the frustum's aspect, which a wider window stretches).
    struct Case
    {
        int32_t nWidth, nHeight;
        // For 2560 x 1080 this stays at 16:9 although the window is wider; the picture is
        // stretched across it.
        float fAspect;
    } const cases[] = {{1280, 720, 16.0f / 9.0f}, {1024, 768, 4.0f / 3.0f}, {2560, 1080, 16.0f / 9.0f}};
    const std::vector<std::string> children = {"Left", "Middle", "Right"};
    const std::vector<std::array<float, 2>> positions = {{-300.0f, 100.0f}, {0.0f, 0.0f}, {350.0f, -200.0f}};
    ScreenFields flat;
    flat.fragments = {{0.0f, 0.0f, 375.0f, 0.0f}};
    AddScreen(writer, "Menu", flat, children, positions);
    Start();
    FeSetPointerMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nWidth << "x" << c.nHeight);
        const float fWidth = static_cast<float>(c.nWidth), fHeight = static_cast<float>(c.nHeight);
        GameApp app;
        app.SetupRenderPasses();
        FeCamera::Update(static_cast<uint32_t>(c.nWidth), static_cast<uint32_t>(c.nHeight), app.GetGuiCamera(),
                         app.GetSecondGuiCamera());
        const WindowRender render(c.nWidth, c.nHeight, *app.GetGuiCamera());
        const Gui::Ref<Gui::GridItemImpl> menu = MakeScreen("Menu");
        ASSERT_TRUE(menu);
        // As the shipped screens are: the focus is found among the children.
        menu->SetFlags(Gui::kListFlag_FocusChildren, 0);
        Gui::CoreImpl::Pump();
        // Turns a layout position into the window pixel where the camera draws it. At 1280 x 720
        // "Left" at (-300, 100) comes to x = 640 - 300 * 1280 / 1024 = 265 and y = 360 - 100 * 720
        // / 576 = 235.
        const auto pixel = [&](const std::array<float, 2>& at) {
            return std::array<float, 2>{fWidth / 2.0f + at[0] * fWidth / (c.fAspect * 576.0f),
                                        fHeight / 2.0f - at[1] * fHeight / 576.0f};
        };
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(children[i]);
            const auto [px, py] = pixel(positions[i]);
            PointAtPixel(px, py, fWidth, fHeight);
            const Gui::BaseItemImpl* pChild = menu->FindById(H(children[i].c_str()));
            EXPECT_EQ(Gui::CoreImpl::GetHoverItem(0).Get(), pChild);
            EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), pChild);
        }
        // Off its items the pointer is over the screen itself, which takes no focus: the focus
        // is found again from the selection the pointer left, so the keyboard carries on from the
        // item last under the pointer.
        const auto [px, py] = pixel({-150.0f, 50.0f});
        PointAtPixel(px, py, fWidth, fHeight);
        EXPECT_EQ(Gui::CoreImpl::GetHoverItem(0).Get(), menu.Get());
        // "Right" is the last child the loop above pointed at, so it is the selection the focus
        // falls back to.
        EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), menu->FindById(H("Right")));
        // Killed and pumped away so that the next window size starts with its own menu as the only
        // screen under the pointer.
        menu->QueueKill();
        Gui::CoreImpl::Pump();
    }
}

}  // namespace
}  // namespace FeTest
