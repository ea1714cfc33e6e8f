/*
 * Drives a landscape manager through start, creation, updates, file loading and shutdown, and
 * checks what reaches a recording renderer double, the captured log and the captured asserts. The
 * manager finds its surroundings through global state (the application, turn statistics, lights,
 * options and match data), so a test sets these up before the call that reads them. The main
 * fixture puts the renderer factory and log hooks in place before it makes the manager and takes
 * them away after releasing it. Renderer calls are checked by position, which works because
 * CreateLandscape leaves a call list that begins with SetCraterScale and Init.
 */
#include "LandscapeManTestSupport.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/World/LandscapeLights.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/SceneEngine.h"

#include "XS/XGroup.h"
#include "XS/XPsLight.h"

#include "XBase/QelObject.h"
#include "XBase/tests/StorageTestSupport.h"
#include "app/IXCamera.h"
#include "app/Message.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace LandscapeManTest;
using LandscapeTest::FakeLandscape3D;

// A view that keeps the vectors it was given.
class RecordingView : public QelObject<IXCamera, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(RecordingView)
        QEL_INTERFACE_ENTRY(IXCamera)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    void SetPosition(float x, float y, float z) override { position = {x, y, z}; }
    void SetTarget(float x, float y, float z) override { target = {x, y, z}; }
    void SetUpDirection(float x, float y, float z) override { up = {x, y, z}; }
    void SetFrustum(const XCameraFrustum&) override {}

    // Empty until the matching setter runs and three long afterwards, so an empty vector proves
    // that no call came. A later call replaces the values instead of appending to them.
    std::vector<float> position, target, up;
};

// An application whose main view is the one passed in, which may be null. Tests never hand it to
// the manager, so it has to exist before the call that looks for its views; light views are added
// by slot with SetLightView.
class ViewApp : public QelHelp::QelTaskAppBase
{
public:
    explicit ViewApp(IXCamera* pView) { m_pCamera = pView; }
};

class LandscapeManTest : public QelTest::WorkingFolderTest
{
protected:
    void SetUp() override
    {
        WorkingFolderTest::SetUp();
        // The scope comes before the manager, so that the manager is made with the renderer
        // double's factory, the task manager and the log capture already in place.
        scope = std::make_unique<LandscapeManScope>();
        man = MakeLandscapeMan();
    }

    void TearDown() override
    {
        // Released first, while the log hooks and the renderer factory still stand. The scope then
        // deletes the renderer that is left and restores what it replaced.
        man = nullptr;
        scope.reset();
        WorkingFolderTest::TearDown();
    }

    // An active manager with a landscape of the size.
    void Create(uint32_t width, uint32_t height)
    {
        man->Start();
        man->CreateLandscape(width, height);
        // Drops the log lines and asserts of the set-up, so that a test can compare the whole log,
        // or an assert count of zero, with what its own calls caused.
        scope->TakeLog();
        asserts.Clear();
    }

    std::unique_ptr<LandscapeManScope> scope;
    QelPtr<LandscapeMan> man;
    QelAssertCapture asserts;
};

// ---- Life cycle -----------------------------------------------------------------------------

TEST_F(LandscapeManTest, AStartedManagerCreatesAHiddenLandscapeAtHalfAUnitPerPixel)
{
    const QelPtr<RandomLandscape> generator = new RandomLandscape();
    // Finished serves as a marker. The first Start must turn it into Invalid; it is then set
    // again, so that finding it unchanged at the end shows the second Start did not repeat the
    // reset.
    generator->SetStage(RandomLandscape::Finished);

    man->Start();
    EXPECT_EQ(generator->GetStage(), RandomLandscape::Invalid);
    generator->SetStage(RandomLandscape::Finished);
    man->CreateLandscape(2048, 1024);
    EXPECT_TRUE(man->IsActive());
    // At half a unit per pixel, 2048 x 1024 pixels become 1024 x 512 world units.
    EXPECT_EQ(man->GetLandscape().GetWorldWidth(), 1024.0f);
    EXPECT_EQ(man->GetLandscape().GetWorldHeight(), 512.0f);
    ASSERT_NE(g_pLodLand, nullptr);
    EXPECT_FALSE(man->IsRendererVisible());
    man->SetRendererVisible(true);
    EXPECT_TRUE(man->IsRendererVisible());

    // A second start changes nothing: the scale set since stays, the stage is not reset again.
    man->GetLandscape().SetScale(0.25f);
    man->GetLandscape().SetOutsideSolid(true);
    man->Start();
    EXPECT_EQ(man->GetLandscape().GetScale(), 0.25f);
    EXPECT_TRUE(man->GetLandscape().IsOutsideSolid());
    EXPECT_EQ(generator->GetStage(), RandomLandscape::Finished);
}

// The computer players' think step puts the world back but not the land: while it simulates the
// manager's landscape refuses every change, counted, and afterwards changes again.
TEST_F(LandscapeManTest, WhileTheAISimulatesNoLandChanges)
{
    Create(256, 128);
    BaseLandscape& land = man->GetLandscape();
    // Land fills rows 60 to 127. Rows count downwards while y counts upwards, so the land's top
    // lies at (128 - 60) * 0.5 = 34 units and the gouges at y 20 fall inside it.
    LandscapeTest::BuildPixels(land.GetSpanArray(), 256, 128, [](int, int y) { return y >= 60; });
    // Copies the landscape's whole saved state, with the buffer sized by the landscape itself, so
    // that a change made by one of the edits shows up in one comparison.
    const auto State = [&land] {
        std::vector<uint8_t> state(land.GetStateSize());
        land.SaveState(state.data(), static_cast<uint32_t>(state.size()));
        return state;
    };
    const std::vector<uint8_t> before = State();
    // Guards the test's meaning: if the point were in empty air, an unchanged state after the
    // gouge would prove nothing.
    ASSERT_NE(land.IsPointInLand(64.0f, 20.0f), 0) << land.GetWorldHeight();

    g_SimulationMode = 1;
    land.Gouge(64.0f, 20.0f, 8.0f);
    land.ForceGouge(32.0f, 20.0f, 8.0f);
    land.EditColumn(10, true, 60, 127);
    land.SetKindInColumn(11, 60, 127, true);
    land.AddLandBox(20.0f, 60.0f, 10.0f, 10.0f);
    // Asking is itself counted while the simulation runs: the five edits above and this question
    // make the 6 refusals expected below.
    EXPECT_TRUE(land.RefusesChange()) << "as code that edits the spans itself asks";
    g_SimulationMode = 0;
    EXPECT_EQ(land.GetNumRefusedChanges(), 6u);
    EXPECT_EQ(State(), before);

    // The same gouge as the first refused one now changes the state, and the refusal count stays
    // at 6, so the refusal came from the simulation mode and not from the arguments.
    land.Gouge(64.0f, 20.0f, 8.0f);
    EXPECT_NE(State(), before);
    EXPECT_EQ(land.GetNumRefusedChanges(), 6u);
}

TEST_F(LandscapeManTest, EndLogsItsSecondLineAndDestroysOnlyWhenActive)
{
    // A manager that was never started gets no further than its first log line; the second line
    // and the destruction need an active one.
    man->End();
    EXPECT_EQ(scope->TakeLog(), "LandscapeMan::End() 1\n");

    Create(64, 32);
    // Sets a flag so that the zero expected from GetFlags after End shows a real reset and not
    // just an untouched default.
    man->GetLandscape().SetIndestructible(true);
    man->End();
    EXPECT_EQ(scope->TakeLog(), "LandscapeMan::End() 1\nLandscapeMan::End() 2\nLandscapeMan::DestroyLandscape()\n"
                                "DestroyLandscape3D()\n");
    EXPECT_EQ(g_pLodLand, nullptr);
    EXPECT_EQ(man->GetLandscape().GetFlags(), 0u);
    EXPECT_FALSE(man->IsActive());
    // The size stays; an inactive manager shows nothing.
    EXPECT_EQ(man->GetLandscape().GetWidth(), 64);
    man->SetRendererVisible(true);
    EXPECT_FALSE(man->IsRendererVisible());
}

TEST_F(LandscapeManTest, BirthInitialisesAndDeathCleansUp)
{
    Create(64, 32);
    // A birth message makes even a running manager inactive, which is why Start is called again
    // before the death message.
    TaskBirthMessage birth(7);
    EXPECT_EQ(man->HandleMessage(&birth), S_OK);
    EXPECT_FALSE(man->IsActive());

    man->Start();
    TaskDeathMessage death;
    man->HandleMessage(&death);
    // The comparison covers everything logged since Create, so it also shows that neither the
    // birth message nor the second Start writes a line.
    EXPECT_EQ(scope->TakeLog(), "LandscapeMan::CleanUp()\nDestroyLandscape3D()\n");
    EXPECT_EQ(g_pLodLand, nullptr);
    EXPECT_TRUE(man->IsActive()) << "clean-up leaves the activity";
    EXPECT_EQ(man->GetUpdateFlags(), 3u);
}

TEST_F(LandscapeManTest, DestroyingAReplacedManagerLeavesTheLiveOneTheInstance)
{
    // Making a second manager while the first one lives raises an assert, yet the newer one
    // becomes the instance. The old one must therefore clear the instance pointer on destruction
    // only if it still points to itself.
    QelPtr<LandscapeMan> newer = MakeLandscapeMan();
    EXPECT_TRUE(asserts.Saw("c_pTheInstance == 0"));
    EXPECT_EQ(LandscapeMan::GetInstance(), newer.operator->());
    man = nullptr;
    EXPECT_EQ(LandscapeMan::GetInstance(), newer.operator->());
    newer = nullptr;
    EXPECT_EQ(LandscapeMan::GetInstance(), nullptr);
    man = MakeLandscapeMan();
}

TEST_F(LandscapeManTest, TheLogicalUpdateRefreshesTheWaterCopyWhileActive)
{
    man->CreateLandscape(64, 32);
    BaseLandscape& land = man->GetLandscape();
    LandscapeTest::BuildPixels(land.GetSpanArray(), 64, 32, [](int, int row) { return row >= 20; });
    // A gouge count goes back to 0 only in an active manager's update and only once it is marked
    // as consumed. Here 3 survives the inactive update, is cleared after Start together with the
    // mark, and a later 2 without the mark stays.
    land.m_GougeCount = 3;
    land.m_bGougesConsumed = true;
    // The return value is 33 whether or not the manager is active, so an inactive manager keeps
    // the same update interval.
    EXPECT_EQ(man->LogicalUpdate(0), 33u);
    // Column 5 stands for the whole map, as the land pattern depends on the row alone.
    EXPECT_TRUE(LandscapeTest::SpansOf(land.GetWaterSpanArray(), 5).empty()) << "inactive: nothing";
    EXPECT_EQ(land.m_GougeCount, 3u);

    man->Start();
    EXPECT_EQ(man->LogicalUpdate(0), 33u);
    EXPECT_EQ(LandscapeTest::SpansOf(land.GetWaterSpanArray(), 5), LandscapeTest::SpansOf(land.GetSpanArray(), 5));
    EXPECT_EQ(land.m_GougeCount, 0u);
    EXPECT_FALSE(land.m_bGougesConsumed);
    // A count nobody has consumed yet stays.
    land.m_GougeCount = 2;
    man->LogicalUpdate(0);
    EXPECT_EQ(land.m_GougeCount, 2u);
}

TEST_F(LandscapeManTest, TheGraphicalUpdateHandsTheRendererTheViewsAndTheWaterLevel)
{
    QelPtr<RecordingView> view = new RecordingView;
    QelPtr<RecordingView> shadow = new RecordingView;
    ViewApp app(view);
    Create(64, 32);

    EXPECT_EQ(man->GraphicalUpdate(0), BaseTask::kUpdateNextFrame);
    ASSERT_EQ(Renderer().updates.size(), 1u);
    EXPECT_EQ(Renderer().updates[0].pView, view.operator->());
    EXPECT_EQ(Renderer().updates[0].pLightView, nullptr) << "an empty light view slot";
    EXPECT_EQ(Renderer().updates[0].waterLevel, 0.0f) << "no turn statistics";

    // The light view and the water level are filled in after the first update, and the second one
    // passes them on, so both are read anew at every drawn update and not kept from creation.
    app.SetLightView(0, shadow);
    const QelPtr<BaseTurnStats> turnStats = new BaseTurnStats();
    turnStats->SetWaterLevel(12.5f);
    man->GraphicalUpdate(0);
    EXPECT_EQ(Renderer().updates[1].pLightView, shadow.operator->());
    EXPECT_EQ(Renderer().updates[1].waterLevel, 12.5f);

    // An application that draws nothing leaves the renderer alone.
    app.DisableRendering();
    man->GraphicalUpdate(0);
    EXPECT_EQ(Renderer().updates.size(), 2u);

    // End destroys the renderer, so this update runs with none. It must do without it and still
    // ask for the next frame.
    man->End();
    EXPECT_EQ(man->GraphicalUpdate(0), BaseTask::kUpdateNextFrame);
}

TEST_F(LandscapeManTest, CreationTakesTheRenderSwitchesAndTheThemesColourScale)
{
    GameApp app;
    GameSwitches& switches = app.Switches();
    switches.m_ShadowQuality = GameSwitches::kShadowQuality_Off;
    switches.m_FastLandscapeShader = 1;
    Create(64, 32);
    // Init is the second call, after SetCraterScale. The render switches are its arguments 5 to 8,
    // so a change to the order of its parameters has to be followed here.
    ASSERT_EQ(Renderer().calls[1].name, "Init");
    const std::vector<double>& init = Renderer().calls[1].args;
    EXPECT_EQ(init[5], 0.0) << "not a campaign level";
    EXPECT_EQ(init[6], 1.0) << "ambient occlusion";
    EXPECT_EQ(init[7], 0.0) << "shadows";
    EXPECT_EQ(init[8], 1.0) << "fast shader";
    ASSERT_EQ(Renderer().Names().back(), "SetColourScale");
    EXPECT_FLOAT_EQ(Renderer().calls.back().args[0], 1.7f) << "no theme";

    // The switches are read at creation, so a changed one takes effect with the next
    // CreateLandscape. Without the fast shader the calls end at Init and no colour scale is sent.
    switches.m_FastLandscapeShader = 0;
    man->CreateLandscape(64, 32);
    EXPECT_EQ(Renderer().Names(), (std::vector<std::string>{"SetCraterScale", "Init"}));
    man->FinishFortLandscape();
    const std::vector<std::string> names = Renderer().Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "SetColourScale"), 0) << "the fort scale only for the fast shader";

    // With the fast shader, finishing a fort sends a scale of its own, 1.1, after the 1.7 that
    // creation sent, and the last call wins.
    switches.m_FastLandscapeShader = 1;
    man->CreateLandscape(64, 32);
    man->FinishFortLandscape();
    EXPECT_EQ(Renderer().Names().back(), "SetColourScale");
    EXPECT_FLOAT_EQ(Renderer().calls.back().args[0], 1.1f);
}

// ---- Height maps ----------------------------------------------------------------------------

std::string HeightFile(size_t count, uint16_t first)
{
    std::string bytes;
    // Sample i holds first + i, cut to 16 bits, so a sample's value tells its place in the file
    // and a shifted or swapped one is noticed.
    for (size_t i = 0; i < count; ++i) LandscapeTest::PutU16(bytes, static_cast<uint16_t>(first + i));
    return bytes;
}

TEST_F(LandscapeManTest, ALevelFileReachesTheRendererSampleForSample)
{
    Create(64, 32);
    // The samples run from 40000 to 42047, beyond the range of a signed 16-bit number, so mixing
    // up signed and unsigned values would show as well.
    WriteHostFile("level.bin", HeightFile(64 * 32, 40000));
    EXPECT_TRUE(man->LoadLevelBin("level.bin"));
    ASSERT_EQ(Renderer().loaded.size(), 64u * 32u);
    for (size_t i = 0; i < Renderer().loaded.size(); ++i) ASSERT_EQ(Renderer().loaded[i], uint16_t(40000 + i));
}

TEST_F(LandscapeManTest, FortHalvesFillTheirColumns)
{
    const struct
    {
        // The half width is a whole-number division. At 1536 the halves meet at column 768; at 65
        // each is 32 wide, so the left one covers columns 0 to 31, the right one 32 to 63, and
        // column 64 belongs to neither.
        uint32_t width;
        uint32_t half;
    } cases[] = {{1536, 768}, {65, 32}};
    for (const auto& c : cases) {
        Create(c.width, 8);
        // The file holds exactly one half, numbered from 1, so its last sample equals the sample
        // count: 768 * 8 = 6144, or 32 * 8 = 256. Finding that value last shows that the file was
        // read to its end.
        WriteHostFile("fort_L.bin", HeightFile(size_t(c.half) * 8, 1));
        for (bool left : {true, false}) {
            EXPECT_TRUE(man->LoadFortBin("fort_L.bin", left));
            const FakeLandscape3D::Call& call = Renderer().calls.back();
            EXPECT_EQ(call.name, "LoadFortHeightMap");
            // The arguments are the half's width, its height and its first column. The file is the
            // same for both sides, so the side decides nothing but that column.
            EXPECT_EQ(call.args, (std::vector<double>{double(c.half), 8.0, left ? 0.0 : double(c.half)})) << c.width;
            EXPECT_EQ(Renderer().loaded.back(), uint16_t(c.half * 8)) << c.width;
        }
    }
}

TEST_F(LandscapeManTest, AShortFileGivesZeroesAfterItsSamplesAndAMissingOneChangesNothing)
{
    Create(16, 8);
    // Ten whole samples and half of one more.
    WriteHostFile("short.bin", HeightFile(10, 500) + std::string(1, '\x7F'));
    // A short file still counts as loaded and raises no assert. Of its 21 bytes the first 20 give
    // samples 0 to 9; the odd last byte is dropped and not made into half a sample, and samples 10
    // to 127 are zero.
    EXPECT_TRUE(man->LoadLevelBin("short.bin"));
    std::vector<uint16_t> expected(16 * 8, 0);
    for (uint16_t i = 0; i < 10; ++i) expected[i] = uint16_t(500 + i);
    EXPECT_EQ(Renderer().loaded, expected);
    EXPECT_EQ(asserts.Count(), 0u);

    // Both loads of a missing file must answer false and assert without touching the renderer, so
    // the call count taken here has to stay the same.
    const size_t calls = Renderer().calls.size();
    EXPECT_FALSE(man->LoadLevelBin("missing.bin"));
    EXPECT_FALSE(man->LoadFortBin("missing_R.bin", false));
    EXPECT_TRUE(asserts.Saw("Could not load in the level bin file"));
    EXPECT_TRUE(asserts.Saw("Could not load in the fort bin file"));
    EXPECT_EQ(Renderer().calls.size(), calls);
}

TEST_F(LandscapeManTest, LevelSpansRebuildTheRendererAndANullNameLoadsNothing)
{
    // A 16 x 8 span file with land in column 0, rows 2 to 5.
    std::string sam;
    // The values are 16-bit words, width and height first, and one single byte follows them. No
    // landscape was created before, so the size of 16 and the renderer below both come from
    // loading this file.
    for (uint32_t v : {16u, 8u, 1u, 1u, 0u, 1u, 2u, 5u}) LandscapeTest::PutU16(sam, v);
    LandscapeTest::PutU8(sam, 1);
    WriteHostFile("level.sam", sam);

    man->Start();
    man->LoadLevelSpans("level.sam");
    EXPECT_EQ(man->GetLandscape().GetWidth(), 16);
    ASSERT_NE(g_pLodLand, nullptr);
    // The order matters: the texture region is updated between two vertex rebuilds whose arguments
    // are opposite, (1, 0) before it and (0, 1) after it.
    EXPECT_EQ(Renderer().Names(),
              (std::vector<std::string>{"SetCraterScale", "Init", "RebuildVertices", "UpdateTextureRegion",
                                        "RebuildVertices"}));
    EXPECT_EQ(Renderer().calls[2].args, (std::vector<double>{1.0, 0.0}));
    // The region is the whole landscape in world units, not pixels: 16 * 0.5 = 8 wide and 8 * 0.5
    // = 4 high.
    EXPECT_EQ(Renderer().calls[3].args, (std::vector<double>{0.0, 0.0, 8.0, 4.0}));
    EXPECT_EQ(Renderer().calls[4].args, (std::vector<double>{0.0, 1.0}));

    // A null name is reported by an assert and ends there: the landscape keeps its size and the
    // renderer gets no sixth call.
    man->LoadLevelSpans(nullptr);
    EXPECT_TRUE(asserts.Saw("BIN level has invalid SAM filename "));
    EXPECT_EQ(Renderer().calls.size(), 5u);
    EXPECT_EQ(man->GetLandscape().GetWidth(), 16);
}

// ---- Renderer support -----------------------------------------------------------------------

// A light rig built in code: the landscape lights' "LandscapeLights" set, whose graph holds the
// node "Landscape_SL" (when found) with the lights given, at the world matrix given.
struct LightScene
{
    XMatrix43f matrix = XMatrix43f::Identity;
    // Each pair is one light under the node: whether it is enabled, then its intensity.
    std::vector<std::pair<bool, float>> children;
    // When false, the node is missing from the graph and from the rig's node matrices alike.
    bool found = true;
};

// Puts a mesh manager double in the place of the graphical resource manager for as long as it
// lives, so that loading the light set runs Build. It keeps a reference to the scene, which must
// outlive it; changes to the scene take effect at the next Load.
class LightRig
{
public:
    explicit LightRig(LightScene& scene) : m_scene(scene)
    {
        GrubsTest::UseSceneEngine();
        m_pMeshes->resources["LandscapeLights"] = {};
        // Runs whenever the double prepares a mesh instance. It captures this object's address,
        // one reason why the rig must not be copied.
        m_pMeshes->prepare = [this](const std::string&, GrubsTest::FakeMeshInstance& rig) { Build(rig); };
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, m_pMeshes);
    }
    ~LightRig()
    {
        // The lights are let go while the mesh manager they loaded from is still registered; only
        // then is the registration withdrawn.
        m_pLights = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, m_pMeshes);
    }
    LightRig(const LightRig&) = delete;
    LightRig& operator=(const LightRig&) = delete;

    // The set made again from the scene as it now is.
    void Load() { m_pLights->LoadLightSet("LandscapeLights"); }

private:
    void Build(GrubsTest::FakeMeshInstance& rig)
    {
        QelPtr<XGroup> pRoot = MakeSceneObject<XGroup>();
        if (m_scene.found) {
            QelPtr<XGroup> pSun = MakeSceneObject<XGroup>();
            pSun->SetName("Landscape_SL");
            for (const auto& [bOn, fScalar] : m_scene.children) {
                QelPtr<XPsLight> pLight = MakeSceneObject<XPsLight>();
                pLight->SetEnable(bOn);
                pLight->SetIntensity(fScalar);
                pSun->AppendChild(pLight);
            }
            pRoot->AppendChild(pSun);
            // The node has to appear twice under the same name: the graph supplies its lights, and
            // this table supplies its world matrix.
            rig.nodes["Landscape_SL"] = m_scene.matrix;
        }
        // The cast goes through IXSerializable to take one definite path to IXUnknown, as the
        // helper that makes the manager does in the other direction.
        rig.graphRoot = QelPtr<IXUnknown>(static_cast<IXUnknown*>(static_cast<IXSerializable*>(pRoot)));
    }

    LightScene& m_scene;
    QelPtr<GrubsTest::FakeGraphicalResourceManager> m_pMeshes = new GrubsTest::FakeGraphicalResourceManager;
    // Making this object is what gives FindSunLight something to search; before a rig exists it
    // answers false for want of landscape lights.
    QelPtr<LandscapeLights> m_pLights = new LandscapeLights;
};

TEST_F(LandscapeManTest, TheSunLightGoesToBothLightViewsAndTheRenderer)
{
    QelPtr<RecordingView> shadow = new RecordingView;
    QelPtr<RecordingView> other = new RecordingView;
    ViewApp app(nullptr);
    app.SetLightView(0, shadow);
    app.SetLightView(1, other);
    Create(64, 32);
    LightScene scene;
    // The node's z axis is (0, 0.6, 0.8), so its forward axis is (0, -0.6, -0.8).
    scene.matrix.m[2][0] = 0.0f, scene.matrix.m[2][1] = 0.6f, scene.matrix.m[2][2] = 0.8f;
    scene.children = {{true, 0.4f}};
    LightRig rig(scene);
    rig.Load();
    QelPtr<ShadowMan> shadows = new ShadowMan;

    man->UpdateSunLight();
    // The direction is the forward axis with 60 taken off its z and then normalised: (0, -0.6,
    // -0.8) becomes (0, -0.6, -60.8), whose length is the root of 0.36 + 60.8 * 60.8. The light
    // thus points almost straight along negative z whatever the node's tilt.
    const float len = std::sqrt(0.36f + 60.8f * 60.8f);
    const std::vector<float> dir = {0.0f, -0.6f / len, -60.8f / len};
    for (RecordingView* view : {shadow.operator->(), other.operator->()}) {
        ASSERT_EQ(view->target.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(view->target[i], dir[i]);
            // The view stands at the opposite of the direction and looks at the direction itself,
            // so its line of sight passes through the origin and runs along the light.
            EXPECT_FLOAT_EQ(view->position[i], -dir[i]);
        }
        EXPECT_EQ(view->up, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    }
    EXPECT_EQ(Renderer().Names(), (std::vector<std::string>{"SetCraterScale", "Init", "SetShadowIntensity",
                                                            "SetLightDirection"}));
    EXPECT_FLOAT_EQ(Renderer().calls[2].args[0], 0.8f) << "the light's value doubled";

    // Without a shadow manager nothing happens.
    shadows = nullptr;
    man->UpdateSunLight();
    EXPECT_EQ(Renderer().calls.size(), 4u);

    // Nor in an application that draws nothing: the light serves drawing only.
    shadows = new ShadowMan;
    // Emptied so that it can show whether the view is written again; the renderer's call count
    // alone would not reveal that.
    shadow->target.clear();
    app.DisableRendering();
    man->UpdateSunLight();
    EXPECT_TRUE(shadow->target.empty());
    EXPECT_EQ(Renderer().calls.size(), 4u);
}

TEST_F(LandscapeManTest, FindSunLightAnswersFalseForAWeakOrMissingLight)
{
    LightScene scene;
    XVector3f before = {5.0f, 5.0f, 5.0f};
    float fBefore = -7.0f;
    EXPECT_FALSE(man->FindSunLight("Landscape_SL", before, fBefore)) << "no landscape lights";
    EXPECT_EQ(fBefore, -7.0f);
    LightRig rig(scene);
    // The answer and the outputs are separate matters. A light of 0.000009 is too weak and gives
    // false, yet its value is written, undoubled; a disabled light gives false and 0; 0.5 gives
    // true and is doubled to 1. Only a missing node leaves the caller's value and direction alone.
    const struct
    {
        std::vector<std::pair<bool, float>> children;
        bool found;
        bool result;
        float value;
    } cases[] = {
        {{{true, 0.000009f}}, true, false, 0.000009f},
        {{{false, 0.5f}}, true, false, 0.0f},
        {{{true, 0.5f}}, true, true, 1.0f},
        {{{true, 0.5f}}, false, false, -7.0f},
    };
    for (const auto& c : cases) {
        scene.children = c.children;
        scene.found = c.found;
        rig.Load();
        XVector3f direction = {5.0f, 5.0f, 5.0f};
        float value = -7.0f;
        EXPECT_EQ(man->FindSunLight("Landscape_SL", direction, value), c.result);
        EXPECT_EQ(value, c.value);
        if (c.found) {
            // The identity matrix has the forward axis (0, 0, -1); taking 60 off z gives -61, and
            // normalising brings it back to -1. The direction is written for the weak and the
            // disabled light too.
            EXPECT_FLOAT_EQ(direction.z, -1.0f) << "(0, 0, -61) normalised";
        } else {
            EXPECT_EQ(direction.x, 5.0f) << "no node: the direction as it was";
        }
    }
    EXPECT_EQ(asserts.Count(), 0u);
    scene.found = true;
    // The node is expected to hold one light at most. The single-light cases above raised no
    // assert, so the one seen next comes from this second child.
    scene.children = {{true, 1.0f}, {false, 0.0f}};
    rig.Load();
    XVector3f direction;
    float value = 0.0f;
    man->FindSunLight("Landscape_SL", direction, value);
    EXPECT_TRUE(asserts.Saw("NumChildren <= 1"));
}

TEST_F(LandscapeManTest, LodDistancesFollowTheCameraOptions)
{
    // The options are shared by the whole program, so they are released at the end of the test.
    // The EXPECT checks in between do not leave the function on failure, so the release is still
    // reached.
    GameOptions::Create();
    GameOptions::SetFloat("Camera.Close.Distance", 10.0f);
    GameOptions::SetFloat("Camera.Mid.Distance", 20.0f);
    GameOptions::SetFloat("Camera.Far.Distance", 40.0f);
    Create(64, 32);
    // The first two limits lie halfway between neighbouring camera distances: (10 + 20) / 2 = 15
    // and (20 + 40) / 2 = 30. The last one is a fixed 2 to the power of 32. Creation sets them
    // already, so the options must be in place before it.
    EXPECT_EQ(Renderer().lod, (std::vector<float>{15.0f, 30.0f, 4294967296.0f}));

    GameOptions::SetFloat("Camera.Far.Distance", 100.0f);
    man->UpdateLodDistances();
    // Moving the far camera to 100 changes only the second limit, (20 + 100) / 2 = 60. The options
    // are not watched, so a change needs this explicit call.
    EXPECT_EQ(Renderer().lod, (std::vector<float>{15.0f, 60.0f, 4294967296.0f})) << "read again after a change";

    man->UseFinestLod();
    EXPECT_EQ(Renderer().lod, (std::vector<float>{500000.5f, 1.0f, 4294967296.0f}));
    GameOptions::Release();
}

TEST_F(LandscapeManTest, TheViewLooksAtTheMiddleOfTheWorld)
{
    QelPtr<RecordingView> view = new RecordingView;
    ViewApp app(view);
    Create(2048, 1024);
    man->UpdateViewTarget();
    // The world is 1024 x 512 units, so its middle is (512, 256). The target lies one unit nearer
    // than the view's own z of 1600, which makes the view look straight along negative z.
    EXPECT_EQ(view->position, (std::vector<float>{512.0f, 256.0f, 1600.0f}));
    EXPECT_EQ(view->target, (std::vector<float>{512.0f, 256.0f, 1599.0f}));
}

}  // namespace

// ---- Campaign levels ------------------------------------------------------------------------

const char* const kLandscapeCampaigns = R"(Campaigns {
    Island {
        Type = Campaign;
        CampaignData { MappedPath = "campaign:/Island"; MappedScriptPath = "scripts:/Island"; MappedSceneLibraryPath = S;
                       GlobalCampaignSetNumber = 3; TeamSetByScript = false; Type = Story; Category = Tropical; }
        CampaignGuiData { GuiControl = IslandButtons; OverrideCamera = false; CameraAngle = 90;
                          CameraPosition { x = 1; y = 2; z = 3; } Button = "Island Button"; SetTitle = "The Island";
                          PhotoName = GuiPhoto; PreStartHelpGIDs = HowToPlay; }
        CampaignGroupDisplayData {
            Arrival { Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } }
                      LevelBin = "level:/Arrival.bin"; LandscapeTextures = "bundles:/ArrivalLand.bdl"; }
            Departure { Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } }
                        LevelBin = "level:/Departure.bin"; }
        }
        CampaignToyData { ToyGID = ""; }
    }
})";

class LandscapeCampaignTest : public GrubsTest::ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        // Exchanges the current match data with a fresh image. The same call in TearDown swaps
        // them back, so the names set by the test do not reach later tests; the two calls must
        // stay paired.
        MatchSpec::Swap(*m_pOutsideMatch);
        ASSERT_EQ(Load(kLandscapeCampaigns), S_OK);
    }

    void TearDown() override
    {
        // The manager has to go before the scope, which, as a member, is destroyed only after
        // TearDown has finished.
        man = nullptr;
        MatchSpec::Swap(*m_pOutsideMatch);
        ResourceGroupTest::TearDown();
    }

    LandscapeManScope scope;
    // Members are initialised in the order of declaration, so this must stay below the scope for
    // the manager to be made with the scope's factory and log hooks in place.
    QelPtr<LandscapeMan> man = MakeLandscapeMan();

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideMatch = std::make_unique<MatchSpecImage>();
};

TEST_F(LandscapeCampaignTest, AMissionWithLandscapeTexturesGivesTheRendererItsFortTextureMode)
{
    // The campaign and the mission must both be found, and the mission must name
    // LandscapeTextures. Arrival does; Departure has a LevelBin alone; an empty mission, an empty
    // campaign and the unknown campaign Moon all answer false.
    const struct
    {
        const char* campaign;
        const char* mission;
        bool level;
    } cases[] = {
        {"Island", "Arrival", true},
        {"Island", "Departure", false},  // a level height map alone plays no part
        {"Island", "", false},
        {"", "Arrival", false},
        {"Moon", "Arrival", false},
    };
    man->Start();
    for (const auto& c : cases) {
        MatchSpec::SetCampaignName(c.campaign);
        MatchSpec::SetMissionName(c.mission);
        EXPECT_EQ(LandscapeMan::IsCampaignLevel(), c.level) << c.campaign << " " << c.mission;
        // The names are set before this call because creation passes the answer on as Init's
        // argument 5. Init is again the second call for every case, since a new landscape starts
        // the call list over.
        man->CreateLandscape(64, 32);
        EXPECT_EQ(Renderer().calls[1].args[5], c.level ? 1.0 : 0.0) << c.campaign << " " << c.mission;
    }
}
