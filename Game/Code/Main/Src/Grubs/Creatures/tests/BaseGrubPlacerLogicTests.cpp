// Putting a round's creatures on the landscape: the round logic's states, placing at the
// specification's position and at random, the fall-back spots, the teleport-in cursor and its
// test, and the teleporting team's input after a restore.

#include "GrubTestSupport.h"

#include "Grubs/Creatures/BaseGrubPlacerLogic.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/GameDrives.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <vector>

namespace {

// Two teams of two creatures (alliances 0 and 1) on a 128 x 128 world of the landscape manager;
// creature 0 has the turn.
class PlacerTest : public GrubTest::GrubWorldTest
{
protected:
    // The base fixture is set up first, then its landscape is dropped so that the LandscapeMan
    // built here takes its place. The bitmap is 256 pixels a side for 128 world units, so two
    // pixels make one unit. Rows 200 to 255 start as land, and a test that needs another shape
    // calls Land again.
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        m_landscape.landscape.reset();
        QelPtr<IXUnknown> pObject = LandscapeMan::c_class.CreateInstance();
        // The cast goes down through IXSerializable, which names one path from IXUnknown to
        // LandscapeMan. Neither step is checked at run time, so c_class must keep creating a
        // LandscapeMan.
        land = static_cast<LandscapeMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        land->Start();
        land->CreateLandscape(256, 256);
        Land([](int, int row) { return row >= 200; });
        MatchSpec::SetNumPlacedTeams(2);
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetNumPlacedGrubs(t, 2);
            // Mode 1 asks for a random spot. A test that wants another mode must set it before
            // Start(), because the placer has counted its creatures by the time Start() returns.
            for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubPlacementMode(t, u, 1);
        }
        GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("start-turn");
        SetTurnGrub(0);
        // Reports raised during set-up are dropped, so that Checks() in a test holds what came
        // later.
        asserts.Clear();
    }

    // The placer goes first, as it still has a link on the turn node to remove, then the manager
    // and the landscape. All three are released before the base fixture takes down the world
    // around them.
    void TearDown() override
    {
        placer = nullptr;
        grubMan = nullptr;
        land = nullptr;
        GrubWorldTest::TearDown();
    }

    // The predicate gets a pixel column and row, not world coordinates: world x 64 is column 128.
    // Each call builds the whole bitmap again, so holes cut or blocks raised earlier do not carry
    // over.
    template <typename IsLand>
    void Land(const IsLand& isLand)
    {
        LandscapeTest::BuildPixels(land->GetLandscape().GetSpanArray(), 256, 256, isLand);
    }

    // The creature manager with the round's four creatures, each of which may take turns, and a
    // started placer.
    BaseGrubPlacerLogic& Start()
    {
        // The manager must exist and hold its creatures before the placer starts, since the placer
        // works on them. Reports made while starting are cleared too.
        grubMan = GrubMan::Create();
        grubMan->Start();
        for (int32_t nTeam = 0; nTeam < 2; ++nTeam)
            for (int32_t nUnit = 0; nUnit < 2; ++nUnit) teams->SetGrubHasTurn(nTeam, nUnit, true);
        placer = new BaseGrubPlacerLogic();
        placer->Start();
        asserts.Clear();
        return *placer;
    }

    // Creatures are numbered team by team: n is team n / 2, unit n % 2, so 3 is team 1's second
    // creature. The result is dereferenced unchecked, so Start() must have run and n must be in
    // range.
    Grub& GrubAt(uint32_t n) const { return *grubMan->GetGrubByIndex(n); }

    std::vector<XVector2f> Positions() const
    {
        std::vector<XVector2f> out;
        for (uint32_t n = 0; n < grubMan->GetNumGrubs(); ++n) out.push_back(GrubAt(n).GetAvatar().GetPosition());
        return out;
    }

    QelPtr<LandscapeMan> land;
    QelPtr<GrubMan> grubMan;
    QelPtr<BaseGrubPlacerLogic> placer;
};

TEST_F(PlacerTest, EveryRandomCreatureIsPlacedInTheUpdateThatIsAsked)
{
    // An update without a request only brings the placer to state 1, where it waits. After
    // RequestPlacement() a single update places all four, taking the count from 4 to 0.
    BaseGrubPlacerLogic& logic = Start();
    EXPECT_EQ(logic.GetLive().m_uNumGrubsToPlace, 4u);
    // The update returns 33, the same step in milliseconds that makes three updates out of 99 in
    // the hot-seat test below.
    EXPECT_EQ(logic.LogicalUpdate(0), 33u);
    EXPECT_EQ(logic.GetLive().m_PlacerState, 1u);
    logic.RequestPlacement();
    logic.LogicalUpdate(0);
    EXPECT_TRUE(logic.IsPlaced());
    EXPECT_EQ(logic.GetLive().m_uNumGrubsToPlace, 0u);
    for (uint32_t n = 0; n < 4; ++n) {
        EXPECT_TRUE(GrubAt(n).IsInPlay()) << n;
        const XVector2f pos = GrubAt(n).GetAvatar().GetPosition();
        EXPECT_TRUE(pos.x > 0.0f && pos.x < 128.0f && pos.y > 0.0f && pos.y < 128.0f) << n;
    }
    EXPECT_TRUE(Checks().empty());
    // Nothing of kind 2 is left: teleport-in is done at once.
    logic.StartTeleportIn();
    EXPECT_TRUE(logic.IsTeleportInDone());
}

TEST_F(PlacerTest, EachKindIsPlacedItsOwnWay)
{
    // Kind 0 goes to the position in the specification, kind 1 to a random spot, kind 2 waits for
    // teleport-in and kind 3 is not placed at all.
    const uint32_t kinds[4] = {0, 1, 2, 3};
    for (uint32_t n = 0; n < 4; ++n) MatchSpec::SetGrubPlacementMode(n / 2, n % 2, kinds[n]);
    MatchSpec::SetPlacedGrubPosition(0, 0, {30.0f, 70.0f});
    BaseGrubPlacerLogic& logic = Start();
    // Three of the four count, because kind 3 is left out. The update then places kinds 0 and 1,
    // which leaves 1, the creature of kind 2, and so StartTeleportIn() has work and enters state 1
    // instead of finishing at once.
    EXPECT_EQ(logic.GetLive().m_uNumGrubsToPlace, 3u);
    logic.RequestPlacement();
    logic.LogicalUpdate(0);
    EXPECT_TRUE(GrubAt(0).IsInPlay());
    EXPECT_FLOAT_EQ(GrubAt(0).GetAvatar().GetPosition().x, 30.0f);
    EXPECT_TRUE(GrubAt(1).IsInPlay());
    EXPECT_FALSE(GrubAt(2).IsInPlay());
    EXPECT_FALSE(GrubAt(3).IsInPlay());
    EXPECT_EQ(logic.GetLive().m_uNumGrubsToPlace, 1u);
    logic.StartTeleportIn();
    EXPECT_EQ(logic.GetLive().m_TeleportInState, 1u);
}

TEST_F(PlacerTest, InAFortRoundAnEvenAllianceAimsOnlyAtTheLeftHalf)
{
    Start();
    // With no land anywhere, a refusal below can come only from the bounds and not from a target
    // inside the ground.
    Land([](int, int) { return false; });
    MatchSpec::SetGameType(0, 1);
    const struct
    {
        // The world is 128 wide, so the left half ends at 64: 63 is accepted and 64 is not. 0.5
        // lies in the left half but too near the world's edge. With the game type back at 0, x =
        // 100 is accepted.
        float x;
        bool bAccepted;
    } kCases[] = {{0.5f, false}, {10.0f, true}, {63.0f, true}, {64.0f, false}, {100.0f, false}};
    BaseGrubPlacerLogic::TargetCallback test;
    for (const auto& c : kCases) EXPECT_EQ(test.IsValidTarget({c.x, 60.0f}), c.bAccepted) << c.x;
    MatchSpec::SetGameType(0, 0);
    EXPECT_TRUE(test.IsValidTarget({100.0f, 60.0f}));
}

// Where the resting place search fails, the fall-back spot is made fit for the creature: a
// block of land raised below one that floats (the renderer raises it), a hole cut where it
// overlaps land.
TEST_F(PlacerTest, FallBackSpotsAreRaisedOnLandOrCutOutOfIt)
{
    // Each case makes the search for a resting place fail in its own way: nothing to stand on, the
    // same with water at 60, or no free space. fMinY is a lower bound for the spot; in the second
    // case 80 means more than 20 above the water.
    const struct
    {
        const char* pszCase;
        bool bSolid;
        float fWater;
        bool bSupport;
        float fMinY;
    } kCases[] = {
        {"no land", false, -100.0f, true, 40.0f},
        {"water high", false, 60.0f, true, 80.0f},
        {"all land", true, -100.0f, false, 40.0f},
    };
    // The cast relies on the fixture having installed the fake renderer; the assertion below
    // catches a null pointer but not another type.
    auto* pRenderer = static_cast<LandscapeTest::FakeLandscape3D*>(g_pLodLand);
    ASSERT_NE(pRenderer, nullptr);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        Land([&c](int, int) { return c.bSolid; });
        turn->SetWaterLevel(c.fWater);
        // The call log is emptied for each case, so the count of RaiseRegion is that of one
        // placement: one where a block is raised, none where a hole is cut.
        pRenderer->calls.clear();
        Grub& grub = MakeGrub(0);
        // PlaceAtRandom needs no started placer, so a temporary one does. It returns the spot it
        // chose and has already moved the creature there, which the position check below confirms.
        const XVector2f spot = BaseGrubPlacerLogic().PlaceAtRandom(&grub);
        EXPECT_GT(spot.y, c.fMinY);
        EXPECT_TRUE(grub.IsInPlay());
        const std::vector<std::string> names = pRenderer->Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "RaiseRegion"), c.bSupport ? 1 : 0);
        if (c.bSolid) {
            EXPECT_EQ(land->GetLandscape().IsPointInLand(spot.x, spot.y), 0);
        }
        EXPECT_FLOAT_EQ(grub.GetAvatar().GetPosition().y, spot.y);
        // The case's creature is dropped before the next case makes creature 0 again.
        grubs.clear();
    }
}

TEST_F(PlacerTest, AWaterLevelAboveEverySpotEndsTheDrawsWithTheLast)
{
    Land([](int, int) { return false; });
    // The world is 128 high, so water at 200 covers every spot that can be drawn. The search must
    // still end: it reports once, keeps the last draw, and the creature is in play and clear of
    // land.
    turn->SetWaterLevel(200.0f);
    Grub& grub = MakeGrub(0);
    const XVector2f spot = BaseGrubPlacerLogic().PlaceAtRandom(&grub);
    EXPECT_EQ(Checks(), std::vector<std::string>{"no random spot above the water: the last draw is used"});
    EXPECT_TRUE(grub.IsInPlay());
    EXPECT_EQ(land->GetLandscape().IsPointInLand(spot.x, spot.y), 0);
}

TEST_F(PlacerTest, ARoundPlacedTwiceFromOneSeedIsTheSame)
{
    std::vector<XVector2f> first;
    std::vector<int32_t> firstLand;
    for (int run = 0; run < 2; ++run) {
        // The surface is a saw-tooth, its first land row running from 150 to 186 with x % 37, so
        // that a different draw is likely to give a different height. It is rebuilt for each run
        // because placing may change the land.
        Land([](int x, int row) { return row >= 150 + (x % 37); });
        // The seed is set before the placer starts, so that both runs draw the same numbers from
        // the beginning.
        taskManager->SeedLogicalRandom(77);
        // The old placer is let go before its manager. Start() replaces the manager first and
        // would otherwise do so under a live placer.
        placer = nullptr;
        grubMan = nullptr;
        BaseGrubPlacerLogic& logic = Start();
        logic.RequestPlacement();
        logic.LogicalUpdate(0);
        std::vector<int32_t> cells;
        // The land is sampled every two units, 64 x 64 points, so a hole or a raised block that
        // differs between the runs shows up even where the creatures stand alike.
        for (int y = 0; y < 128; y += 2)
            for (int x = 0; x < 128; x += 2) cells.push_back(land->GetLandscape().IsPointInLand(float(x), float(y)));
        if (run == 0) {
            first = Positions();
            firstLand = cells;
            continue;
        }
        const std::vector<XVector2f> second = Positions();
        ASSERT_EQ(second.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            // The comparison is exact, not approximate: the same seed must give the very same
            // floats.
            EXPECT_EQ(second[i].x, first[i].x) << i;
            EXPECT_EQ(second[i].y, first[i].y) << i;
        }
        EXPECT_EQ(cells, firstLand);
    }
}

// A run folder with the teleport-in settings, mounted as the game's drives while it lives.
class TeleportInSettings
{
public:
    // If the folder cannot be made, the constructor returns with m_run empty and m_previous null,
    // and the destructor then does nothing.
    TeleportInSettings(uint32_t uHotSeatMs, uint32_t uAllowedMs)
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "teleportinXXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer.
        if (!::mkdtemp(pattern.data())) return;
        m_run = std::filesystem::absolute(pattern);
        const std::filesystem::path file = m_run / "commondata/Scripts/TeleportInHelper.txt";
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the drives are mounted.
        std::ofstream(file) << "TeleportInHelper { TeleportHotSeatTime = " << uHotSeatMs
                            << "; TeleportAllowedTime = " << uAllowedMs << "; }\n";
        m_previous = GetDefaultFileSystemStorage();
        IXStorage* pHost = m_previous;
        // The host storage is part of the search and is its primary storage, so the drives mounted
        // below resolve to real files.
        m_search->AddStorage(pHost);
        m_search->SetPrimaryStorage(pHost);
        SetDefaultStorage(m_search);
        MountGameDrives(m_search, (m_run.string() + "/").c_str());
    }
    ~TeleportInSettings()
    {
        // The default storage is put back before the folder behind the mounted drives is deleted.
        if (m_previous) SetDefaultStorage(m_previous);
        if (!m_run.empty()) std::filesystem::remove_all(m_run);
    }
    // A copy would restore the storage and delete the folder a second time.
    TeleportInSettings(const TeleportInSettings&) = delete;
    TeleportInSettings& operator=(const TeleportInSettings&) = delete;

private:
    QelPtr<IXStorage> m_previous;
    QelPtr<XMultiStorage> m_search = new XMultiStorage;
    std::filesystem::path m_run;
};

// Team 0's player does nothing: after the hot-seat time the aim begins, after the allowed time
// the creature lands at random; then the next of the team's creatures comes up.
TEST_F(PlacerTest, AHumanWhoDoesNothingGetsARandomSpotWhenTheTimesRunOut)
{
    // At 33 ms an update, 99 ms is three updates and 132 ms is four. The object must exist before
    // the placer loads its settings and stay until the test ends.
    const TeleportInSettings settings(99, 132);
    for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubPlacementMode(0, u, 2);
    const uint32_t uTurnNode = LogicalGuiInput::kNode_Turn;
    // The baseline is taken before the placer exists, so the later counts show just the links it
    // adds.
    const uint32_t uLinksBefore = Linker::GetLinkCount(uTurnNode);
    BaseGrubPlacerLogic& logic = Start();
    logic.RequestPlacement();
    logic.LogicalUpdate(0);
    turn->SetCurrentTeam(0);
    logic.StartTeleportIn();
    ASSERT_EQ(logic.GetLive().m_TeleportInState, 1u);

    std::vector<uint32_t> states;
    // Twelve updates are enough to see creature 0 through and the next one begin. The loop stops
    // early if creature 1 lands, so a wrong sequence cannot run on.
    for (int i = 0; i < 12 && !GrubAt(1).IsInPlay(); ++i) {
        logic.LogicalUpdate(0);
        states.push_back(logic.GetLive().m_TeleportInState);
        // State 6 waits for quiet, so the creature must already be on the landscape when it is
        // reached.
        if (states.back() == 6) {
            EXPECT_TRUE(GrubAt(0).IsInPlay()) << i;
        }
    }
    ASSERT_NE(logic.GetHelperDatum(), nullptr);
    // Load, hot seat begun, three frames of 99 ms, four of 132 ms (the last places), quiet,
    // no deaths, the next creature.
    EXPECT_EQ(states, (std::vector<uint32_t>{2, 3, 3, 3, 4, 4, 4, 4, 6, 7, 8, 2}));
    EXPECT_EQ(turn->GetCurrentGrub(), 1u);
    EXPECT_EQ(logic.GetLive().m_uNumGrubsToPlace, 1u);
    EXPECT_TRUE(Checks().empty());

    // Each creature routed the team's input to the turn node through one link; going, the placer
    // takes it along.
    EXPECT_EQ(Linker::GetLinkCount(uTurnNode), uLinksBefore + 1);
    placer = nullptr;
    EXPECT_EQ(Linker::GetLinkCount(uTurnNode), uLinksBefore);
}

// Team 0 brings both its creatures in with the cursor: the first where the player points and
// selects, the second, whose player cancels, at random. Without a camera manager the world may
// settle at once.
TEST_F(PlacerTest, AHumanPlacesWithTheCursorAndACancelLandsAtRandom)
{
    // The hot seat lasts one update and the aim may last 100, so the time limit cannot place a
    // creature before the test's own input does.
    const TeleportInSettings settings(33, 3300);
    // The class must be registered before Start(), or the placer could not create its cursor.
    Qelmo::Get()->RegisterClass(&TargetHelper::c_class);
    InputSystem::Initialise();
    InputTest::RegisterChannels({"TargetSelect", "TargetDirection", "TargetCancel", "TargetLeftRight", "TargetUpDown",
                                 "TargetDeltaX", "TargetDeltaY", "AltFire"});
    HelperChannels::ForgetAll();
    for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubPlacementMode(0, u, 2);
    BaseGrubPlacerLogic& logic = Start();
    ASSERT_NE(logic.GetTargetHelper(), nullptr);
    TargetHelper& cursor = *logic.GetTargetHelper();
    logic.RequestPlacement();
    logic.LogicalUpdate(0);
    turn->SetCurrentTeam(0);
    logic.StartTeleportIn();

    const XVector2f kSpot = {40.0f, 110.0f};
    // Select acts on the press, cancel on the release.
    const struct
    {
        const char* pszChannel;
        int32_t nLastKind;
        bool bAtSpot;
    } cases[] = {{"TargetSelect", 13, true}, {"TargetCancel", 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszChannel);
        // The first creature comes from the start of teleport-in and the second from the end of
        // the first one's turn, so the number of updates to state 4 differs; eight is the limit
        // for both.
        for (int i = 0; i < 8 && logic.GetLive().m_TeleportInState != 4; ++i) logic.LogicalUpdate(0);
        ASSERT_EQ(logic.GetLive().m_TeleportInState, 4u);
        // The creature is looked up now, because the turn moves on to the next one after it lands.
        Grub& grub = GrubAt(turn->GetCurrentGrub());
        logic.LogicalUpdate(0);
        EXPECT_EQ(cursor.GetState(), uint32_t{TargetHelper::kState_Track});
        if (c.bAtSpot) { EXPECT_FLOAT_EQ(cursor.GetCursor().x, 64.0f) << "the cursor starts in the middle"; }
        cursor.SetTargetAndCursor(kSpot);
        logic.LogicalUpdate(0);
        const int32_t nChannel = static_cast<int32_t>(InputSystem::FindChannel(c.pszChannel));
        cursor.HandleInput(13, nChannel, 1.0f);
        // The select case sends a press alone. The cancel case adds the release with value 0, as
        // the press by itself does not cancel.
        if (c.nLastKind != 13) cursor.HandleInput(c.nLastKind, nChannel, 0.0f);
        logic.LogicalUpdate(0);
        EXPECT_EQ(cursor.GetState(), uint32_t{TargetHelper::kState_Finished});
        // The cursor finishes in one update and the placer acts on it in the next, hence two
        // updates between the input and state 6.
        logic.LogicalUpdate(0);
        EXPECT_EQ(logic.GetLive().m_TeleportInState, 6u);
        EXPECT_TRUE(grub.IsInPlay());
        const XVector2f at = grub.GetAvatar().GetPosition();
        // A select must land exactly on the chosen point, and a cancel anywhere else.
        EXPECT_EQ(at.x == kSpot.x && at.y == kSpot.y, c.bAtSpot) << at.x << " " << at.y;
    }
    EXPECT_EQ(logic.GetLive().m_uNumGrubsToPlace, 0u);
    HelperChannels::ForgetAll();
    InputSystem::Shutdown();
    // The placer holds the cursor, so it is released before the cursor's class is unregistered.
    placer = nullptr;
    Qelmo::Get()->UnregisterClass(&TargetHelper::c_class);
}

// User masks are not part of a snapshot: while a team teleports in, a restore gives the turn node
// the team's alliance bit again; once teleport-in is done it leaves the node alone.
TEST_F(PlacerTest, ARestoreRoutesTheTeleportingTeamsInputAgain)
{
    const TeleportInSettings settings(99, 132);
    // Only team 1 teleports; team 0 keeps mode 1 and is placed by the first update.
    // StartTeleportIn() therefore has to choose team 1 itself, as no current team is set here.
    for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubPlacementMode(1, u, 2);
    // The turn node needs an item attached for its user mask to be read back.
    const Gui::Ref<Gui::BaseItemImpl> turnNode{new Gui::BaseItemImpl};
    Linker::AttachNodeItem(LogicalGuiInput::kNode_Turn, turnNode.Get());
    BaseGrubPlacerLogic& logic = Start();
    logic.RequestPlacement();
    logic.LogicalUpdate(0);
    logic.StartTeleportIn();
    logic.LogicalUpdate(0);
    ASSERT_EQ(logic.GetLive().m_TeleportInState, 2u);
    EXPECT_EQ(turn->GetCurrentTeam(), 1u);
    const auto TurnMask = [] { return Linker::GetNodeItem(LogicalGuiInput::kNode_Turn).GetUserMask(); };
    // The mask has one bit for each alliance, so alliance 1 gives 1 << 1 = 2.
    EXPECT_EQ(TurnMask(), 2) << "alliance 1";
    // 0xFF differs from the team's mask, so the check shows whether OnPostRestore() wrote to the
    // node. It does in state 2 and does not in state 9, where teleport-in is done.
    Linker::SetUserMask(LogicalGuiInput::kNode_Turn, 0xFF);
    logic.OnPostRestore();
    EXPECT_EQ(TurnMask(), 2);
    logic.SetTeleportInState(9);
    Linker::SetUserMask(LogicalGuiInput::kNode_Turn, 0xFF);
    logic.OnPostRestore();
    EXPECT_EQ(TurnMask(), 0xFF);
    // The placer goes while the node still has its item, then the item is detached and the links
    // are cleared for the next test.
    placer = nullptr;
    Linker::AttachNodeItem(LogicalGuiInput::kNode_Turn, nullptr);
    Linker::Clear();
}

TEST_F(PlacerTest, RestoredStatesBeyondTheTablesAreReportedAndDoNothing)
{
    BaseGrubPlacerLogic& logic = Start();
    // The states are patched in the raw live data, the placer's at byte 20 and teleport-in's at
    // byte 24. A change to the layout of that data must change these offsets as well.
    std::vector<uint8_t> block = Block(logic);
    const uint32_t uPlacer = 6;
    const uint32_t uTeleport = 10;
    std::memcpy(&block[20], &uPlacer, 4);
    std::memcpy(&block[24], &uTeleport, 4);
    logic.RestoreLiveData(block.data());
    logic.LogicalUpdate(0);
    EXPECT_EQ(Checks(), std::vector<std::string>{"0 && \"Invalid Grub Placer State\""});
    // The bad state is reported once and kept as it is. Teleport-in state 10 raises nothing yet,
    // because it is not looked at while the placer's state is 6.
    EXPECT_EQ(logic.GetLive().m_PlacerState, 6u);
    asserts.Clear();
    // Placer state 4 is the one that runs teleport-in, so now the bad inner state is reached and
    // reported. It must not pass for done, and no creature may have been placed.
    const uint32_t uTeleporting = 4;
    std::memcpy(&block[20], &uTeleporting, 4);
    logic.RestoreLiveData(block.data());
    logic.LogicalUpdate(0);
    EXPECT_EQ(Checks(), std::vector<std::string>{"0 && \"Invalid TeleportIn State \""});
    EXPECT_FALSE(logic.IsTeleportInDone());
    for (uint32_t n = 0; n < 4; ++n) EXPECT_FALSE(GrubAt(n).IsInPlay());
}

}  // namespace
