// The team logic: its round start, ammunition, delays and coins (shared by crews), the turn
// rotation, the turn start with the HUD's panel model, and blocks that hold any values.

#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include <cstring>
#include <utility>

namespace FlowTest {
namespace {


// A test calls BuildTeams first, then adjusts the specification, then calls StartTeams, because
// the team logic takes its creatures, ammunition, delays and crews from the specification when it
// starts. After that the tests drive the logic through its methods and read the outcome from its
// getters, from the live run or from the turn statistics. TakeConditions hands over the failed
// checks reported since it was last called, so an empty answer at the end of a test means that no
// call complained.
class TeamLogicTest : public FlowTest
{
protected:
    void TearDown() override
    {
        // The logic goes before the statistics it works with, and all three go before the base
        // fixture is torn down. The online cache is reset because the crew tests set its game
        // type, which would otherwise carry over into the next test.
        teams = nullptr;
        round = nullptr;
        turn = nullptr;
        FeOnlineCache::Reset();
        FlowTest::TearDown();
    }

    // Teams of the given creature counts in one alliance, or each in its own; the round opened.
    static void BuildTeams(std::initializer_list<uint32_t> grubs, bool bOneAlliance)
    {
        BuildConsistentSpec(static_cast<uint32_t>(grubs.size()), 8, 1);
        uint32_t t = 0;
        for (const uint32_t nGrubs : grubs) {
            MatchSpec::SetNumRoundTeamGrubs(0, t, nGrubs);
            for (uint32_t u = 0; u < nGrubs; ++u) MatchSpec::SetGrubFlag1(0, t, u, true);  // takes turns
            ++t;
        }
        // Alliance 0 takes the teams in index order, so slot u of the alliance holds team u and
        // the expected rotations can be read as plain team numbers. Without this step the
        // alliances of the built specification stay in force.
        if (bOneAlliance) {
            MatchSpec::SetNumAlliances(1);
            MatchSpec::SetNumAllianceTeams(0, t);
            for (uint32_t u = 0; u < t; ++u) MatchSpec::SetAllianceTeam(0, u, u);
        }
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
    }

    // The round's statistics and team logic, once the specification is built.
    void StartTeams()
    {
        // The statistics are kept if they already exist, since a test may start a second team
        // logic within one run, as the mission test does. The team logic itself is made anew on
        // each call.
        if (!turn) turn = new BaseTurnStats();
        if (!round) round = new BaseRoundStats();
        teams = new TeamLogic();
        teams->Start();
    }

    // (team, unit) of each of n turns.
    std::vector<std::pair<uint32_t, uint32_t>> Rotate(uint32_t nTurns)
    {
        std::vector<std::pair<uint32_t, uint32_t>> turns;
        for (uint32_t i = 0; i < nTurns; ++i) {
            teams->AdvanceToNextGrub();
            turns.emplace_back(turn->GetCurrentTeam(), turn->GetCurrentUnit());
            // The turn statistics hold the creature both as a round-wide number and as team plus
            // unit. Each step checks that the two still name the same creature.
            EXPECT_EQ(static_cast<int32_t>(turn->GetCurrentGrub()),
                      teams->GetGrubId(static_cast<int32_t>(turn->GetCurrentTeam()), static_cast<int32_t>(turn->GetCurrentUnit())));
        }
        return turns;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;
    QelPtr<TeamLogic> teams;
};

// The value 255 stands for unlimited: setting or adding it makes the ammunition unlimited, and
// neither adding nor subtracting changes it afterwards. Other results are held between 0 and 9.
TEST_F(TeamLogicTest, AmmunitionIsClampedToNineUnlessUnlimited)
{
    BuildTeams({2, 2}, false);
    StartTeams();
    enum Op { kSet, kAdd, kSubtract };
    // Two rows guard the width of the arithmetic. Setting 256 must give 9, which fails if the
    // value is cut to a byte before the clamp, as it would become 0. Adding 0xFFFFFFFF to 2 must
    // also give 9, although the plain 32-bit sum wraps round to 1.
    const struct
    {
        Op op;
        uint32_t start, value, expected;
    } cases[] = {
        {kSet, 0, 10, 9},      {kSet, 0, 255, 255},    {kSet, 0, 256, 9},      {kSet, 4, 0, 0},
        {kAdd, 7, 5, 9},       {kAdd, 3, 255, 255},    {kAdd, 255, 1, 255},    {kAdd, 2, 0xFFFFFFFF, 9},
        {kSubtract, 3, 4, 0},  {kSubtract, 255, 4, 255}, {kSubtract, 5, 2, 3},
    };
    for (const auto& c : cases) {
        // The start value goes through the same clamp, so the table uses only starts from 0 to 9
        // or 255, which pass unchanged.
        teams->SetAmmo(1, kEquip_Bazooka, c.start);
        switch (c.op) {
            case kSet: teams->SetAmmo(1, kEquip_Bazooka, c.value); break;
            case kAdd: teams->AddAmmo(1, kEquip_Bazooka, c.value); break;
            case kSubtract: teams->SubtractAmmo(1, kEquip_Bazooka, c.value); break;
        }
        EXPECT_EQ(teams->GetAmmo(1, kEquip_Bazooka), c.expected) << c.op << " " << c.start << " " << c.value;
    }
    // Coins have no upper clamp like the ammunition: 2147483647 + 1 becomes -2147483648. The
    // expected value is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    teams->SetCoins(0, 2147483647);
    teams->AddCoins(0, 1);
    EXPECT_EQ(teams->GetCoins(0), -2147483647 - 1) << "coins wrap as 32 bits";
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TeamLogicTest, TheRoundStartNumbersCreaturesAndTakesAmmunitionAndDelaysPlusOne)
{
    BuildTeams({2, 3}, false);
    // Creature 1 of team 1 loses its turns before the start, so the team counts three creatures
    // but only two that take turns.
    MatchSpec::SetGrubFlag1(0, 1, 1, false);
    MatchSpec::SetEquipment(0, 0, kEquip_Bazooka, 4, 255, 1, 1);
    MatchSpec::SetEquipment(0, 0, kEquip_Grenade, 4, 254, 1, 1);
    MatchSpec::SetEquipment(0, 0, kEquip_Mine, 255, 0, 1, 1);
    StartTeams();

    const GrubTeam& team1 = teams->GetLive().m_GrubTeams[1];
    EXPECT_EQ(team1.m_Count, 3u);
    // Team 0 has the numbers 0 and 1, so team 1 has 2, 3 and 4. Number 4 therefore leads back to
    // team 1, index 2, while number 5, index 3 of team 1 and team -1 lie outside and give -1.
    EXPECT_EQ(teams->GetGrubId(1, 0), 2) << "numbered team by team";
    EXPECT_EQ(teams->GetGrubId(1, 3), -1);
    EXPECT_EQ(teams->GetGrubId(-1, 0), -1);
    EXPECT_EQ(teams->FindGrubTeam(4), 1);
    EXPECT_EQ(teams->FindGrubIndex(4), 2);
    EXPECT_EQ(teams->FindGrubTeam(5), -1);
    EXPECT_FALSE(teams->GetGrubHasTurn(1, 1)) << "the round creature's flag";
    EXPECT_EQ(teams->CountTurnGrubs(1), 2u);
    EXPECT_EQ(team1.m_Reserved, 16);
    EXPECT_EQ(teams->GetEquipPanelType(1), 1);
    EXPECT_EQ(teams->GetEquipPanelType(3), 2) << "a team the match lacks stays cleared";
    // The cursor starts on the team's last creature, 3 - 1 = 2. The search begins one past the
    // cursor, so the first turn wraps round to creature 0.
    EXPECT_EQ(teams->GetLive().m_TeamGrubCursor[1], 2u);

    // A delay is stored as the scheme's value plus one, since the turn start lowers it before the
    // team plays: 0 becomes 1. The sum stops at 255, which means never, so 254 gives 255 and 255
    // does not wrap to 0.
    const struct
    {
        uint32_t equip;
        uint8_t ammo, delay;
    } equipment[] = {
        {kEquip_Nothing, 0, 1},     // an equipment the round leaves at 0
        {kEquip_Bazooka, 4, 255},   // never stays never
        {kEquip_Grenade, 4, 254},   // never becomes never
        {kEquip_Mine, 255, 1},
        {kEquip_Dynamite, 2, 2},
    };
    for (const auto& e : equipment) {
        EXPECT_EQ(teams->GetAmmo(0, e.equip), e.ammo) << e.equip;
        EXPECT_EQ(teams->GetDelay(0, e.equip), e.delay) << e.equip;
    }
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TeamLogicTest, TurnsRotateThroughTeamsAndCreaturesSkippingThoseThatCannotPlay)
{
    BuildTeams({3, 3}, true);
    StartTeams();
    using Turns = std::vector<std::pair<uint32_t, uint32_t>>;
    // Each team keeps its own creature cursor, so the teams alternate while each walks through its
    // own creatures: with three each, the seventh turn is back at team 0, creature 0.
    EXPECT_EQ(Rotate(7), (Turns{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 0}}));

    // The cursors now stand at creature 0 for team 0 and creature 2 for team 1, and it is team 1's
    // turn. Team 1 wraps to 0 and later passes over the dead 1 to reach 2, while team 0 goes to 1
    // and then past 2, which has no turn, back to 0.
    teams->SetGrubAlive(1, 1, false);
    teams->SetGrubHasTurn(0, 2, false);
    EXPECT_EQ(Rotate(5), (Turns{{1, 0}, {0, 1}, {1, 2}, {0, 0}, {1, 0}}));

    // Nobody can play: nothing moves.
    for (uint32_t i = 0; i < 3; ++i) {
        teams->SetGrubAlive(0, i, false);
        teams->SetGrubAlive(1, i, false);
    }
    // The whole block is compared, not just the current team, so a cursor that crept forward
    // during the failed search would show up as well.
    const std::string before = Block(*teams);
    teams->AdvanceToNextGrub();
    EXPECT_EQ(Block(*teams), before);
    EXPECT_EQ(turn->GetCurrentTeam(), 1u);
    EXPECT_EQ(turn->GetCurrentUnit(), 0u);
    EXPECT_EQ(teams->NextTurnGrubOfTeam(0, 1), -1);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TeamLogicTest, AMissionStartsWithTheFirstTeamAndDrawsNothingElseEightSwaps)
{
    for (const bool bMission : {true, false}) {
        teams = nullptr;
        auto pFresh = std::make_unique<MatchSpecImage>();
        // Each pass swaps in a fresh specification, so the mission name and the teams of the first
        // pass cannot reach the second.
        MatchSpec::Swap(*pFresh);
        BuildTeams({1, 1, 1, 1}, false);
        MatchSpec::SetMissionName(bMission ? "Mission" : "");
        // This is a copy of the game's generator, so the test can draw ahead from it while the
        // team logic later draws the same numbers from the real one.
        RandomGenerator expected = tasks->GetLogicalRandomState();
        uint32_t order[4] = {0, 1, 2, 3};
        // Eight swaps take two draws each, sixteen in total, with a drawn before b. The separate
        // statements fix that order, which the expected result depends on. Both may fall on the
        // same slot, and the swap then changes nothing.
        for (int i = 0; !bMission && i < 8; ++i) {
            const uint32_t a = TaskManager::ScaleBelow(TaskManager::ToUnitFloat(expected.Next()), 4);
            const uint32_t b = TaskManager::ScaleBelow(TaskManager::ToUnitFloat(expected.Next()), 4);
            std::swap(order[a], order[b]);
        }
        StartTeams();
        RandomGenerator after = tasks->GetLogicalRandomState();
        // Comparing the next draw shows that the start took exactly as many numbers as expected,
        // none for a mission and sixteen otherwise. One draw more or less would put the logical
        // random stream out of step.
        EXPECT_EQ(after.Next(), expected.Next()) << bMission;
        for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(teams->GetLive().m_AllianceOrder[j], order[j]) << bMission;
        teams->AdvanceToNextGrub();
        // Without a mission the first advance already moves on to slot 1 of the shuffled order,
        // whereas a mission opens with team 0.
        EXPECT_EQ(turn->GetCurrentTeam(), bMission ? 0u : order[1]) << bMission;
    }
}

TEST_F(TeamLogicTest, TeamsOfOneCrewShareAmmunitionDelaysAndCoins)
{
    BuildTeams({1, 1, 1}, false);
    MatchSpec::SetIsNetworkGame(true);
    MatchSpec::SetIsRivalMatch(true);
    FeOnlineCache::SetGameType(FeOnlineCache::kNetGame_CrewRanked);
    MatchSpec::SetEquipment(0, 0, kEquip_Bazooka, 5, 3, 1, 1);
    GrubsTest::LocalUsers users;
    // Teams 0 and 2 belong to crew 77 and team 1 to crew 88. Crew slots are given in order of
    // first appearance, so team 2 gets slot 0 again. The players must exist before StartTeams,
    // which assigns the slots.
    const uint64_t kCrews[] = {77, 88, 77};
    for (uint32_t t = 0; t < 3; ++t) {
        const QelPlatform::Gamer pGamer = QelPlatform::MakeTestGamer(100 + t);
        pGamer.SetCrew(XString("Crew"), kCrews[t]);
        GrubsTest::LocalUsers::MakePeep(t, pGamer, 0, static_cast<int32_t>(t));
    }
    StartTeams();

    EXPECT_TRUE(TeamLogic::AreTeamsOfOneCrew(0, 2));
    EXPECT_FALSE(TeamLogic::AreTeamsOfOneCrew(0, 1));
    EXPECT_EQ(teams->GetLive().m_GrubTeams[1].uCrewIndex, 1u);
    EXPECT_EQ(teams->GetLive().m_GrubTeams[2].uCrewIndex, 0u);
    EXPECT_EQ(teams->GetAmmo(2, kEquip_Bazooka), 5u) << "from the crew's first team";
    // Unlike a team's own delay, the crew's delay is not raised by one: 3 stays 3.
    EXPECT_EQ(teams->GetDelay(2, kEquip_Bazooka), 3u) << "the crew keeps the scheme's delay";
    // Ammunition is spent through team 0 and read through team 2, and coins go the other way, so
    // both directions of the sharing are covered. Team 1 sees none of it.
    teams->SubtractAmmo(0, kEquip_Bazooka, 1);
    teams->AddCoins(2, 40);
    EXPECT_EQ(teams->GetAmmo(2, kEquip_Bazooka), 4u);
    EXPECT_EQ(teams->GetCoins(0), 40);
    EXPECT_EQ(teams->GetCoins(1), 0);
    EXPECT_TRUE(TakeConditions().empty());

    UserMan::SetPrincipal(1);
    EXPECT_EQ(TeamLogic::GetPrimaryCrewCode(), 88u);
    // Once its player is gone, team 2 can no longer be matched to a crew. The question is then
    // answered with false and reported as a failed condition.
    UserMan::RemovePeep(2);
    EXPECT_FALSE(TeamLogic::AreTeamsOfOneCrew(0, 2));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"Rival2.IsValid()"});
    MatchSpec::SetIsRivalMatch(false);
    EXPECT_FALSE(TeamLogic::AreTeamsOfOneCrew(0, 1));
}

TEST_F(TeamLogicTest, ACrewGameTeamWithoutACrewAnswersItsOwnValuesAndStoresNothing)
{
    BuildTeams({1, 1, 1}, false);
    MatchSpec::SetIsNetworkGame(true);
    FeOnlineCache::SetGameType(FeOnlineCache::kNetGame_CrewUnranked);
    GrubsTest::LocalUsers users;
    for (uint32_t t = 0; t < 3; ++t) {
        const QelPlatform::Gamer pGamer = QelPlatform::MakeTestGamer(100 + t);
        pGamer.SetCrew(XString("Crew"), 10 + t);  // three crews, two slots
        GrubsTest::LocalUsers::MakePeep(t, pGamer, 0, static_cast<int32_t>(t));
    }
    StartTeams();
    EXPECT_EQ(teams->GetLive().m_GrubTeams[2].uCrewIndex, ~0u);
    // Starting with more crews than slots may report conditions of its own. They are dropped here
    // so that the last check sees those of SetAmmo and GetAmmo alone.
    TakeConditions();

    EquipPanelCell model{};
    teams->SetEquipListener(&model);
    // The panel follows the current team only, so team 2 has to be current for its change to reach
    // the model.
    turn->SetCurrentTeam(2);
    // Read straight from the live run, since GetAmmo would add another reported condition to the
    // two expected below.
    const uint8_t uOwn = teams->GetLive().m_GrubTeams[2].m_Ammo[kEquip_Bazooka];
    teams->SetAmmo(2, kEquip_Bazooka, 7);
    EXPECT_EQ(teams->GetAmmo(2, kEquip_Bazooka), uOwn);
    EXPECT_EQ(model.m_Entries[kEquip_Bazooka].m_Ammo, 7) << "the panel is told all the same";
    EXPECT_EQ(model.m_ChangeCount, 1u);
    const std::string kCrew = "team.uCrewIndex != ~0u && team.uCrewIndex < kMaxCrewsPerRound";
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{kCrew, kCrew}));
}

TEST_F(TeamLogicTest, ATurnStartCountsLowersDelaysAndRewritesThePanel)
{
    BuildTeams({2, 2}, false);
    MatchSpec::SetEquipment(0, 1, kEquip_Bazooka, 3, 2, 1, 1);
    MatchSpec::SetEquipment(0, 1, kEquip_Grenade, 9, 255, 1, 1);
    MatchSpec::SetEquipment(0, 1, kEquip_Mine, 1, 0, 1, 1);
    MatchSpec::SetEquipment(0, 1, kEquip_Dynamite, 1, 1, 1, 1);
    MatchSpec::SetLandFlag5(true);
    // The landscape pointer is global, so the old value is kept and put back at the end of the
    // test.
    LandData* pLandBefore = g_LandData;
    g_LandData = &g_LandGenData;
    // Every item may be held in the cavern but the dynamite.
    const GrubsTest::ScriptsDriveScope scripts;
    scripts.WriteEquipment("defaults { }", [](int32_t id) {
        return std::string("CanHoldInCave = ") + (id == kEquip_Dynamite ? "false;" : "true;");
    });
    EquipData::Load();
    StartTeams();
    turn->SetCurrentTeam(1);
    taskMan->SetTime(4950);

    // Without a model the delays count down all the same.
    teams->BeginTeamTurn();
    // The bazooka's delay of 2 was stored as 3, and this first turn lowers it to 2. The second
    // turn below lowers it to 1, which is what the panel shows.
    EXPECT_EQ(teams->GetDelay(1, kEquip_Bazooka), 2u);
    EXPECT_EQ(round->GetGameTurns(), 1u);
    EXPECT_EQ(round->GetTeamTurns(1), 1u);
    EXPECT_EQ(teams->GetTurnStartTime(), 4950u);

    EquipPanelCell model{};
    teams->SetEquipListener(&model);
    teams->BeginTeamTurn();
    EXPECT_EQ(model.m_ChangeCount, 71u);
    const struct
    {
        uint32_t equip;
        EquipPanelCell::Entry entry;
    } cells[] = {
        {kEquip_Bazooka, {1, 3, 3, 1, 0}},
        {kEquip_Grenade, {1, 9, 9, 255, 0}},
        {kEquip_Mine, {1, 1, 1, 0, 0}},  // nothing is locked without payload pools
        {kEquip_Dynamite, {0, 1, 1, 0, 0}},  // cannot be held in the cavern
    };
    for (const auto& c : cells) {
        const EquipPanelCell::Entry& entry = model.m_Entries[c.equip];
        EXPECT_EQ(entry.m_Allowed, c.entry.m_Allowed) << c.equip;
        EXPECT_EQ(entry.m_StartAmmo, c.entry.m_StartAmmo) << c.equip;
        EXPECT_EQ(entry.m_Ammo, c.entry.m_Ammo) << c.equip;
        EXPECT_EQ(entry.m_Delay, c.entry.m_Delay) << c.equip;
        EXPECT_EQ(entry.m_Locked, c.entry.m_Locked) << c.equip;
    }

    // The current team's ammunition and delays reach the panel, another team's do not.
    teams->UseCurrentAmmo(kEquip_Bazooka);
    teams->SetDelay(0, kEquip_Bazooka, 5);
    teams->SetCurrentDelay(kEquip_Grenade, 4);
    EXPECT_EQ(model.m_Entries[kEquip_Bazooka].m_Ammo, 2);
    EXPECT_EQ(model.m_Entries[kEquip_Grenade].m_Delay, 4);
    // The two changes to the current team add one each, 71 + 2 = 73. The delay set for team 0 adds
    // nothing.
    EXPECT_EQ(model.m_ChangeCount, 73u);

    // An unreadable cave flag is reported and leaves the equipment allowed.
    EquipData::Release();
    scripts.Write("scripts/equip/Bazooka.txt", "Bazooka { }");
    EquipData::Load();
    teams->BeginTeamTurn();
    EXPECT_EQ(model.m_Entries[kEquip_Bazooka].m_Allowed, 1u);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"XSUCCEEDED(Result)"});
    EquipData::Release();
    g_LandData = pLandBefore;
}

// Restored blocks and stored levels may hold anything: every search ends and every table holds.
TEST_F(TeamLogicTest, CursorsAndCountsOfAnyValueNeitherLoopNorLeaveTheTables)
{
    BuildTeams({6, 6, 6}, true);
    StartTeams();
    // Three teams of six make 18 creatures, but a round numbers 16. Teams 0 and 1 take 12 of them,
    // which leaves 4 for team 2, with 15 as the last number.
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"uGrubId < kMaxGrubsPerRound"});
    EXPECT_EQ(teams->GetLive().m_GrubTeams[2].m_Count, 4u) << "the first 16 creatures are numbered";
    EXPECT_EQ(teams->GetGrubId(2, 3), 15);

    std::string block = Block(*teams);
    // Writes four raw bytes into the saved block. The creature cursors start at offset 20 with
    // four bytes per team, and the teams at 36 with 280 bytes each, their count first, so team 1
    // has its cursor at 24 and its count at 316.
    const auto put = [&block](size_t uOffset, uint32_t uValue) { std::memcpy(block.data() + uOffset, &uValue, 4); };
    put(0, 9);              // a current alliance that is not in the order
    put(4, 0xFFFFFFFF);     // the alliance's team cursor
    put(20, 0xFFFFFFFF);    // team 0's creature cursor
    put(24, 37);            // team 1's creature cursor, beyond its count
    put(36 + 280, 0);       // team 1 without creatures
    put(1220, 7);           // the alliance order names no alliance
    ASSERT_EQ(Restore(*teams, block), 1569u);
    uint32_t uAlliance = 0, uTeam = 0, uIndex = 0;
    int32_t nGrubId = -1;
    EXPECT_FALSE(teams->FindNextGrub(uAlliance, uTeam, nGrubId, uIndex));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"a < MatchSpec::GetNumAlliances()"});

    // Only the alliance order is repaired. The other odd values stay, so the search must now
    // succeed in spite of them.
    put(1220, 0);
    Restore(*teams, block);
    EXPECT_TRUE(teams->FindNextGrub(uAlliance, uTeam, nGrubId, uIndex));
    // 0xFFFFFFFF is divisible by 3, so the cursor counts as slot 0. The search goes on to slot 1,
    // finds team 1 empty and settles on team 2.
    EXPECT_EQ(uTeam, 2u) << "after slot 0xFFFFFFFF % 3, team 1 has nobody";
    EXPECT_EQ(teams->NextTurnGrubOfTeam(1, 0), -1);
    EXPECT_EQ(teams->NextTurnGrubOfTeam(0, -7), 0);
    EXPECT_TRUE(TakeConditions().empty());
}

// A panel chosen during the round shows for its team from then on, but it is presentation: the
// live run (what snapshots, replays and peers compare) keeps its bytes. A team the match does not
// have is reported and changes nothing.
TEST_F(TeamLogicTest, AChosenPanelShowsWithoutTouchingTheLiveRun)
{
    BuildTeams({2, 2}, false);
    StartTeams();
    // The live value is set to 0 so that the choice of 1 below differs from it and the getter's
    // answer shows which of the two it used.
    teams->SetEquipPanelType(1, 0);
    std::vector<uint8_t> before(sizeof(TeamLogicLive));
    std::memcpy(before.data(), &teams->GetLive(), before.size());
    teams->SetChosenEquipPanelType(1, 1);
    EXPECT_EQ(teams->GetEquipPanelType(1), 1);
    EXPECT_EQ(teams->GetEquipPanelType(0), teams->GetLive().m_GrubTeams[0].EquipPanelType) << "another team keeps its own";
    EXPECT_EQ(std::memcmp(before.data(), &teams->GetLive(), before.size()), 0);
    // With two teams, 2 is the first index past the end. A team of -1 fails the same less-than
    // check, so it is compared as an unsigned number there.
    for (const int32_t nTeam : {2, -1}) {
        teams->SetChosenEquipPanelType(nTeam, 1);
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{"nTeam < NumTeams()"}) << nTeam;
    }
}

}  // namespace
}  // namespace FlowTest
