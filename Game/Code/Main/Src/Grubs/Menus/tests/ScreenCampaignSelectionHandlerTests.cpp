// The campaign map: which missions of the mode's type it lists, the dots' states from the
// player's progress, nodes without a place on the map, and the guards of a mission's start.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeSmoothStep.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Menus/ScreenCampaignSelectionHandler.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "XBase/StreamWriter.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"
#include "XBase/XMultiStorage.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace FeTest {
namespace {

// Three missions of the campaign, one of the creature ops, each of its own type.
const char* const kCampaigns = R"(Campaigns {
    Barrage {
        Type = Campaign;
        CampaignData { MappedPath = "missions:/Barrage"; MappedScriptPath = "missions:/Scripts"; MappedSceneLibraryPath = "missions:/Scenes.txt";
                       TeamSetByScript = false; Type = BarrageCampaign; Category = Barrage; }
        CampaignGuiData { GuiControl = G; OverrideCamera = false; CameraAngle = 0; CameraPosition { x = 0; y = 0; z = 0; }
                          Button = B; SetTitle = T; PhotoName = P; }
        CampaignToyData { ToyGID = ""; }
        CampaignGroupDisplayData {
            First { CompletionCriteria = FirstWon; Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } } }
            Second { CompletionCriteria = SecondWon; Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } } }
            Third { ProgressRequired = SecondWon; CompletionCriteria = ThirdWon; Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } } }
        }
    }
    Ops {
        Type = Campaign;
        CampaignData { MappedPath = O; MappedScriptPath = S; MappedSceneLibraryPath = L; TeamSetByScript = true; Type = GrubOps; }
        CampaignGuiData { GuiControl = G; OverrideCamera = false; CameraAngle = 0; CameraPosition { x = 0; y = 0; z = 0; }
                          Button = B; SetTitle = T; PhotoName = P; }
        CampaignToyData { ToyGID = ""; }
        CampaignGroupDisplayData { Raid { CompletionCriteria = RaidWon; Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } } } }
    }
})";

void WriteNode(Gui::DataFileWriter::Record& record, const std::string& name)
{
    record.U32(FeButtonItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, name.c_str());
    record.U32(2);
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "BoxButton", 0x1);
    record.Float(1.0f).Float(1.0f);
    WriteLength(record, "MissionDotGreen");
    WriteLength(record, "");
    WriteTextItem(record, "TextDescriptive");
    record.U32(0);
    record.U32(0).Byte(0).U32(0).Byte(0);
}

void WriteMesh(Gui::DataFileWriter::Record& record, const std::string& name, const char* pszMesh)
{
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, name.c_str(), 0x1);
    record.Float(1.0f).Float(1.0f);
    WriteLength(record, pszMesh);
    WriteLength(record, "");
}

// The map screen of the name: "Map", the 25 nodes and four route dots.
void AddMap(Gui::DataFileWriter& writer, const char* pszName)
{
    Gui::DataFileWriter::Record& record = writer.AddItem(H(pszName), FeBaseScreen::g_TypeId);
    record.U32(H(pszName)).U32(0x3 | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(1 + 25 + 4);
    WriteMesh(record, "Map", "CampaignMap");
    char szName[16];
    for (int32_t i = 1; i <= 25; ++i) {
        std::snprintf(szName, sizeof szName, "Node%02d", i);
        WriteNode(record, szName);
    }
    for (int32_t i = 1; i <= 4; ++i) {
        std::snprintf(szName, sizeof szName, "Step_%03d", i);
        WriteMesh(record, szName, "MissionDotGreen");
    }
    record.U32(0).U32(0);
    WriteScreenFields(record, ScreenFields{});
}

// A stored mission as the content tool writes it: the player's team and a computer team (of the
// colour given), open, naming its leaderboard.
std::string StoredMission(uint8_t uComputerColour)
{
    GrubsTest::BuildConsistentSpec(2, 2, 1);
    MatchSpec::SetAIName(1, "AI.Easy");
    MatchSpec::SetColourIndex(1, uComputerColour);
    MatchSpec::SetLeaderboardName("CampaignMission1");
    g_State = kState_Match_Open;
    const QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    StreamWriter writer;
    XStreamMapping mapping{};
    XStreamStats stats{};
    const bool bWritten = XSUCCEEDED(writer.Attach(pStream, false)) && XSUCCEEDED(MatchSpec::WriteBinary(writer)) &&
                          XSUCCEEDED(pStream->GetMapping(&mapping)) && XSUCCEEDED(pStream->Stat(&stats));
    MatchSpec::Kill();
    EXPECT_TRUE(bWritten);
    return bWritten ? std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize) : std::string();
}

class ScreenCampaignSelectionTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        ThemeMan::ResetState();
        groups = new ResourceGroupMan();
        std::string text = kCampaigns;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Campaigns.txt"), S_OK);
        InputSystem::Initialise();
        UserMan::Initialise();
        saves.emplace();
        saves->AddGamer(gamer);
        nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
        AddMap(writer, "ScreenLocalPlayCampaign");
        AddMap(writer, "ScreenLocalPlayGrubOps");
        AddScreen(writer, "Bottom");
        StartWithDialogs({1});
        FeScreenFactory::SetCreator(H("Bottom"), &LoggingHandler::Create);
    }
    void TearDown() override
    {
        FePopupTest::TearDown();
        UserMan::Shutdown();
        saves.reset();
        InputSystem::Shutdown();
        groups = nullptr;
        ThemeMan::ResetState();
    }

    ScreenCampaignSelectionHandler& Open(const char* pszScreen)
    {
        FeGoToScreen(H("Bottom"), 0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        pScreen = static_cast<ScreenCampaignSelectionHandler*>(FeGoToScreen(H(pszScreen), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pScreen, nullptr);
        Settle();
        asserts.Clear();
        return *pScreen;
    }
    std::string Dot(int32_t nNode) const
    {
        char szPath[32];
        std::snprintf(szPath, sizeof szPath, "Node%02d.BoxButton", nNode);
        const Gui::Ref<Gui::MeshItemImpl> mesh(pScreen->GetScreen().FindPath(szPath));
        return mesh ? mesh->GetMeshName().GetChars() : "-";
    }
    bool IsShown(const std::string& path) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = pScreen->GetScreen().FindPath(path.c_str());
        return item && item->AreAnyFlags(Gui::kBaseFlag_Shown);
    }
    bool IsEnabled(const std::string& path) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = pScreen->GetScreen().FindPath(path.c_str());
        return item && item->AreAnyFlags(Gui::kBaseFlag_Active);
    }
    void Complete(const char* pszCriterion) const
    {
        ProgressTracking::ForceComplete(gamer, ProgressTracking::GetCriteriaIndex(pszCriterion));
    }

    QelPtr<ResourceGroupMan> groups;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(91, "Solo");
    std::optional<GrubsTest::TestSaves> saves;
    int32_t nGuiUser = 0;
    ScreenCampaignSelectionHandler* pScreen = nullptr;
};

TEST_F(ScreenCampaignSelectionTest, TheMapListsItsTypesMissionsAndShowsTheirStates)
{
    Complete("FirstWon");
    const struct
    {
        const char* pszScreen;
        std::vector<std::string> missions;
        std::vector<std::string> dots;  // nodes 1 to 4
        std::vector<bool> enabled;
    } cases[] = {
        // The third waits for the second: red and not enabled; the first is won.
        {"ScreenLocalPlayCampaign", {"First", "Second", "Third"}, {"MissionDotGold", "MissionDotGreen", "MissionDotRed", "MissionDotGreen"},
         {true, true, false, true}},
        {"ScreenLocalPlayGrubOps", {"Raid"}, {"MissionDotGreen", "MissionDotGreen", "MissionDotGreen", "MissionDotGreen"},
         {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszScreen);
        ScreenCampaignSelectionHandler& screen = Open(c.pszScreen);
        EXPECT_EQ(ScreenCampaignSelectionHandler::GetInstance(), &screen);
        std::vector<std::string> missions;
        for (const auto& mission : screen.GetMissions()) missions.push_back(mission.Id.CStr());
        EXPECT_EQ(missions, c.missions);
        screen.UpdateNodeStates();
        for (int32_t n = 1; n <= 4; ++n) {
            EXPECT_EQ(Dot(n), c.dots[static_cast<size_t>(n - 1)]) << n;
            if (n <= static_cast<int32_t>(c.missions.size())) {
                EXPECT_EQ(IsEnabled("Node0" + std::to_string(n)), c.enabled[static_cast<size_t>(n - 1)]) << n;
            }
        }
        // Mended: nodes past the list's missions are hidden rather than read out of range.
        EXPECT_FALSE(IsShown("Node0" + std::to_string(c.missions.size() + 1)));
        EXPECT_FALSE(IsShown("Step_001"));
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
    }
}

TEST_F(ScreenCampaignSelectionTest, AMapWithoutItsMissionNodesHidesThemAndTheRouteDots)
{
    ScreenCampaignSelectionHandler& screen = Open("ScreenLocalPlayCampaign");
    screen.LayoutMapNodes();  // no map mesh headless: no node has a place
    for (const char* pszItem : {"Node01", "Node02", "Node25", "Step_001", "Step_004"}) EXPECT_FALSE(IsShown(pszItem)) << pszItem;
    EXPECT_EQ(screen.GetStepsFound(), 0u);
}

// Nodes and route dots take their places from the drawn map's nodes ("Mission<n>", the creature
// ops' "GrubOp<n>", which have no route); a drawn map without a mission's node hides it; with no
// renderer at all the nodes keep the screen's own places and no route is laid out.
TEST_F(ScreenCampaignSelectionTest, NodesTakeTheirPlacesFromTheDrawnMapAndHideWhereItHasNone)
{
    const auto At = [](float x, float y) {
        XMatrix43f matrix = XMatrix43f::Identity;
        matrix.m[3][0] = x;
        matrix.m[3][1] = y;
        matrix.m[3][2] = 5.0f;
        return matrix;
    };
    const struct
    {
        const char* pszCase;
        const char* pszScreen;
        bool bRenderer;
        std::map<std::string, XMatrix43f> nodes;
        std::vector<std::string> shown, hidden;
        uint32_t uSteps;
    } cases[] = {
        {"no renderer", "ScreenLocalPlayCampaign", false, {}, {"Node01", "Node02"}, {"Node25", "Step_001", "Step_004"}, 0},
        {"a map without its nodes", "ScreenLocalPlayCampaign", true, {}, {}, {"Node01", "Node02", "Node25", "Step_001", "Step_004"}, 0},
        // The creature ops' one mission on its own node; no route, whatever locators the map has.
        {"the creature ops' map", "ScreenLocalPlayGrubOps", true,
         {{"GrubOp1", At(300.0f, 200.0f)}, {"GrubOp2", At(310.0f, 190.0f)}, {"Locator2_1", At(303.0f, 197.0f)}},
         {"Node01"}, {"Node02", "Step_001"}, 0},
        // Two dots lead into the second mission, one into the fourth, which the list lacks.
        {"a map with its nodes", "ScreenLocalPlayCampaign", true,
         {{"Mission1", At(300.0f, 200.0f)}, {"Mission2", At(310.0f, 190.0f)}, {"Mission4", At(330.0f, 170.0f)},
          {"Locator2_1", At(303.0f, 197.0f)}, {"Locator2_2", At(307.0f, 193.0f)}, {"Locator4_1", At(325.0f, 175.0f)}},
         {"Node01", "Node02", "Locator2_1", "Locator2_2"}, {"Node03", "Node04", "Node25", "Locator4_1", "Step_004"}, 3},
    };
    grm->resources["CampaignMap"] = {};
    const auto popupPrepare = grm->prepare;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        grm->prepare = [&](const std::string& name, GrubsTest::FakeMeshInstance& instance) {
            if (name == "CampaignMap") instance.nodes = c.nodes;
            else popupPrepare(name, instance);
        };
        if (!c.bRenderer) Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        ScreenCampaignSelectionHandler& screen = Open(c.pszScreen);
        const Gui::Ref<Gui::MeshItemImpl> map(screen.GetScreen().FindPath("Map"));
        map->Draw(0, Gui::ChildLayout::Identity());
        // As the map's intro ends: the layout, the whole path shown, then the missions' states.
        screen.LayoutMapNodes();
        ScreenCampaignSelectionHandler::ShowMapPath(screen.GetScreen(), true);
        screen.UpdateNodeStates();
        for (const std::string& item : c.shown) EXPECT_TRUE(IsShown(item)) << item;
        for (const std::string& item : c.hidden) EXPECT_FALSE(IsShown(item)) << item;
        EXPECT_EQ(screen.GetStepsFound(), c.uSteps);
        // A placed item is drawn exactly over its node: its place goes through the screen's
        // placement (panel, scale, camera) to the node's world position.
        const Gui::Transform3D& placement = static_cast<const FeBaseScreen*>(screen.GetScreen().Get())->GetFragmentPlacement(0).Transform;
        const auto Drawn = [&](const char* pszItem) {
            return placement.TransformPoint(screen.GetScreen().GetChildLayout(screen.GetScreen().FindPath(pszItem)));
        };
        for (const char* pszItem : {"Node01", "Locator2_2"}) {
            const bool bOps = std::string(c.pszScreen) == "ScreenLocalPlayGrubOps";
            const auto node = c.nodes.find(pszItem == std::string("Node01") ? (bOps ? "GrubOp1" : "Mission1") : pszItem);
            if (node == c.nodes.end()) continue;
            EXPECT_NEAR(Drawn(pszItem).x, node->second.m[3][0], 1e-3f) << pszItem;
            EXPECT_NEAR(Drawn(pszItem).y, node->second.m[3][1], 1e-3f) << pszItem;
        }
        if (c.uSteps > 0) {
            EXPECT_EQ(screen.GetScreen().FindPath("Node01.BoxButton")->GetWidth(), 20.0f) << "a mission's dot";
            EXPECT_EQ(screen.GetScreen().FindPath("Locator2_1")->GetWidth(), 10.0f) << "a route dot";
        }
        if (!c.bRenderer) {
            EXPECT_EQ(screen.GetScreen().GetChildLayout(screen.GetScreen().FindPath("Node02")).x, 0.0f) << "the screen's own place";
            EXPECT_EQ(Dot(25), "MissionSkull") << "the last node is the skull";
        }
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        if (!c.bRenderer) Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    }
}

// The path toggles every node and dot the screen holds, laid-out dots by their locators' names,
// and skips the names it lacks (the fixture has no locators and four steps).
TEST_F(ScreenCampaignSelectionTest, ThePathShowsAndHidesTheNodesAndDotsItFinds)
{
    ScreenCampaignSelectionHandler& screen = Open("ScreenLocalPlayCampaign");
    screen.GetScreen().FindPath("Step_004")->SetId(H("Locator3_2"));
    const char* const items[] = {"Node01", "Node25", "Step_001", "Step_003", "Locator3_2"};
    for (const bool bShow : {true, false, true}) {
        ScreenCampaignSelectionHandler::ShowMapPath(screen.GetScreen(), bShow);
        for (const char* pszItem : items) EXPECT_EQ(IsShown(pszItem), bShow) << pszItem;
    }
    ScreenCampaignSelectionHandler::ShowMapPath(Gui::Ref<Gui::GridItemImpl>(), true);  // no root: nothing
}

// The creature ops' map glides in eased steps: at rest at both ends, and on its rest exactly at
// the last frame.
TEST_F(ScreenCampaignSelectionTest, TheMapGlideEndsOnItsRestAtItsLastFrame)
{
    const struct
    {
        float t, s;
    } steps[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.028f}, {0.5f, 0.5f}, {0.9f, 0.972f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& step : steps) EXPECT_NEAR(FeSmoothStep(step.t), step.s, 1e-6f) << step.t;
    EXPECT_EQ(FeSmoothStep(1.0f), 1.0f);

    // The screen arrives by a forward change: the map's intro counts down, then glides.
    ScreenCampaignSelectionHandler& screen = Open("ScreenLocalPlayGrubOps");
    const auto& panel = *static_cast<const FeBaseScreen*>(screen.GetScreen().Get());
    const XVector3f rest = panel.GetFragmentPosition();
    for (const int32_t nKind : {kGuiEvent_InForward, kGuiEvent_InEnd}) {
        Gui::ItemEventImpl change(nKind, screen.GetScreen().Get());
        screen.GetScreen()->HandleEvent(&change);
    }
    const auto pump = [&](int32_t nTimes) {
        for (int32_t i = 0; i < nTimes; ++i) {
            Gui::BaseEventImpl event(Gui::kEvent_Pump);
            screen.GetScreen()->HandleEvent(&event);
        }
    };
    pump(ScreenCampaignSelectionHandler::kIntroUpdates + 15);
    EXPECT_EQ(screen.GetCameraFrames(), 15u);
    const XVector3f half = panel.GetFragmentPosition();
    EXPECT_NEAR(half.z, (-38.209f + rest.z) / 2.0f, 1e-3f) << "half the frames, half the way";
    pump(15);
    EXPECT_EQ(screen.GetCameraFrames(), ScreenCampaignSelectionHandler::kGlideFrames);
    const XVector3f at = panel.GetFragmentPosition();
    EXPECT_EQ(at.x, rest.x);
    EXPECT_EQ(at.y, rest.y);
    EXPECT_EQ(at.z, rest.z);
    pump(5);
    EXPECT_EQ(screen.GetCameraFrames(), ScreenCampaignSelectionHandler::kGlideFrames) << "and stays there";
}

// Back from a mission, the campaign's end (its last mission's criterion met) opens its help page;
// before that the return only refreshes the map.
TEST_F(ScreenCampaignSelectionTest, TheReturnAfterTheLastMissionOpensTheCampaignCompletePage)
{
    for (const auto& [pszText, pszName] :
         {std::pair{R"(Help { ScreenCampaignComplete { Type = Help; HelpData { TitleText = T1; HelpText = H1; SeenID = ""; NarrationID = N; } } })",
                    "scripts:/Scripts/Help.txt"},
          std::pair{R"(Locks { Campaign { Type = ProgressLocks; Objective { Name = BarrageCampaign25; } } })", "scripts:/Scripts/Locks.txt"}}) {
        std::string block = pszText;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(block.data(), static_cast<uint32_t>(block.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, pszName), S_OK);
    }
    ProgressTracking::ReloadGamer(gamer);
    GrubsTest::TestSaveManager saveMan;
    ScreenCampaignSelectionHandler& screen = Open("ScreenLocalPlayCampaign");
    screen.OnReturnFromMission();
    EXPECT_FALSE(screen.GetHelpDialog().GetScreen()) << "the campaign goes on";
    EXPECT_FALSE(saveMan.IsBusy()) << "and nothing is saved";
    Complete("BarrageCampaign25");
    screen.OnReturnFromMission();
    ASSERT_TRUE(screen.GetHelpDialog().GetScreen());
    EXPECT_EQ(ShownText(screen.GetHelpDialog().GetScreen(), "Title"), "<T1>");
    EXPECT_TRUE(saveMan.IsBusy()) << "the gamers' saves are written";
    saveMan.Settle();
}

TEST_F(ScreenCampaignSelectionTest, AStartNeedsAChosenMissionWhoseIdNamesOneFolder)
{
    const struct
    {
        const char* pszId;
        bool bSafe;
    } ids[] = {{"First", true},  {"Mission_02", true}, {"", false},      {"../Other", false},
               {"a/b", false},   {"a\\b", false},      {"c:x", false},   {"x..y", false}};
    for (const auto& id : ids) EXPECT_EQ(ScreenCampaignSelectionHandler::IsSafeMissionId(id.pszId), id.bSafe) << id.pszId;

    ScreenCampaignSelectionHandler& screen = Open("ScreenLocalPlayCampaign");
    // A start request with no mission chosen is ignored.
    Gui::ItemEventImpl start(ScreenCampaignSelectionHandler::kStartMissionEvent, screen.GetScreen().Get());
    EXPECT_TRUE(screen.GetScreen()->HandleEvent(&start));
    EXPECT_FALSE(screen.StartMission());
    // Pressing an item that is no node chooses nothing and leaves the event to the base.
    Gui::UserEventImpl pressed(kGuiEvent_Activated, screen.GetScreen()->FindById(H("Map")), nGuiUser);
    screen.GetScreen()->HandleEvent(&pressed);
    EXPECT_EQ(screen.GetSelectedMission(), -1);
    EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_FrontEnd));
}

// The chosen mission starts from its stored specification: its folders mounted, the player's team
// put in, the specification locked, the players and the computer given their teams and the match
// asked for; the return gives the computer's user back. A level that does not read or breaks the
// rules starts nothing and leaves the specification as it was.
TEST_F(ScreenCampaignSelectionTest, AChosenMissionStartsFromItsStoredSpecificationAndAFaultyOneStartsNothing)
{
    namespace fs = std::filesystem;
    // Mounted folders must lie inside the run folder: the test's own, by the process.
    const std::string folderName = "CampaignStartTest-" + std::to_string(::getpid());
    const fs::path root = fs::current_path() / folderName;
    fs::remove_all(root);
    fs::create_directories(root / "Barrage" / "First");
    fs::create_directories(root / "Scripts");
    const auto writeLevel = [&](const std::string& bytes) {
        std::ofstream(root / "Barrage" / "First" / "First", std::ios::binary) << bytes;
    };
    const std::string storedMission = StoredMission(1);
    const QelPtr<IXStorage> previous = GetDefaultFileSystemStorage();
    const QelPtr<IXStorage> host(new XFileSystemStorage);
    const QelPtr<XMultiStorage> search(new XMultiStorage);
    search->AddStorage(host);
    search->SetPrimaryStorage(host);
    search->MountDrive("missions", (folderName + "/").c_str(), nullptr);
    SetDefaultStorage(search);

    UserTeamData team;
    team.SetName("Mine");
    for (const char* pszName : {"Ann", "Bea"}) {
        UserGrubEntry grub;
        grub.Name = pszName;
        grub.SetClass("Soldier");
        team.AddGrub(grub);
    }
    UserMatchParameters::ClearSlots();
    UserMatchParameters::AddPersonTeam(Sibling(gamer, 0), team);
    const uint32_t uOwner = UserMan::GuiUserToPeepIndex(nGuiUser);
    ScreenCampaignSelectionHandler& screen = Open("ScreenLocalPlayCampaign");
    const auto choose = [&] {
        Gui::UserEventImpl pressed(kGuiEvent_Activated, screen.GetScreen()->FindById(H("Node01")), nGuiUser);
        screen.GetScreen()->HandleEvent(&pressed);
        asserts.Clear();
        ASSERT_EQ(screen.GetSelectedMission(), 0);
    };

    // Faulty levels: cut short, and whole but with a team colour there is none of.
    for (const std::string& level : {storedMission.substr(0, storedMission.size() / 2), StoredMission(200)}) {
        writeLevel(level);
        choose();
        EXPECT_FALSE(screen.StartMission()) << level.size();
        EXPECT_EQ(g_State, kState_Dead) << "the specification before comes back";
        EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_FrontEnd));
        EXPECT_EQ(UserMan::MapUserToTeam(uOwner), -1) << "no team set";
        EXPECT_TRUE(asserts.Saw("XSUCCEEDED(Result)"));
        asserts.Clear();
    }

    writeLevel(storedMission);
    choose();
    ASSERT_TRUE(screen.StartMission());
    XString folder;
    ASSERT_EQ(search->ResolvePath("level:/First", &folder, nullptr), S_OK);
    EXPECT_EQ(std::string(folder.CStr()), folderName + "/Barrage/First/First");
    EXPECT_EQ(search->ResolvePath("mission_scripts:/x", &folder, nullptr), S_OK);
    EXPECT_STREQ(DirectorService::GetLibraryPath(), "missions:/Scenes.txt");
    EXPECT_EQ(g_State, kState_Match_Lock);
    EXPECT_STREQ(MatchSpec::GetName(0).CStr(), "Mine") << "the player's team";
    EXPECT_STREQ(MatchSpec::GetGrubName(0, 1).CStr(), "Bea");
    EXPECT_EQ(g_MatchKind, kMatchKind_CampaignLeaderboard) << "the mission names its board";
    EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_InMatch));
    EXPECT_EQ(UserMan::MapUserToTeam(uOwner), 0);
    const uint32_t uComputer = UserMan::TeamToPeepIndex(1);
    ASSERT_LT(uComputer, kMaxPeeps) << "the computer's team has a user of its own";
    EXPECT_TRUE(UserMan::IsPeepActive(uComputer));
    EXPECT_FALSE(asserts.Saw("XSUCCEEDED(Result)"));

    // Back in the front end the observer gives the computer's user back, once.
    GameState::Get()->Update();
    EXPECT_TRUE(UserMan::IsPeepActive(uComputer)) << "not while the match is on";
    GameState::Get()->Set(GameState::kGameState_FrontEnd);
    GameState::Get()->Update();
    EXPECT_FALSE(UserMan::IsPeepActive(uComputer));
    EXPECT_EQ(GameState::Get()->GetObserverCount(), 0u);
    MatchSpec::Kill();
    DirectorService::SetLibraryPath(DirectorService::kLibraryPath);
    SetDefaultStorage(previous);
    fs::remove_all(root);
}

}  // namespace
}  // namespace FeTest
