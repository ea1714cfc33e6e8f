// The walking animals: the animal's fuse, walking step, jumps and turns and water; the goat's and
// the skunk's "Fire"; their runs across a restore.

#include "Grubs/Payloads/tests/AnimalTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

TEST_F(AnimalPayloadTest, TheFuseShowsItsLastSecondsAndGoesOffWhenItRunsOut)
{
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", 5000, {16.0f, 20.0f}, "", kStill);
    EXPECT_EQ(goat.GetDataSize(), 217u);
    uint32_t uTime = 1000;
    Step(goat, uTime += 33);
    EXPECT_EQ(goat.GetFuseRemaining(), 4967u);
    EXPECT_EQ(goat.GetCountdown(), 5u);
    // 5000 = 151 x 33 + 17: the 152nd update takes the remainder to 0.
    for (int32_t i = 1; i < 151; ++i) Step(goat, uTime += 33);
    EXPECT_TRUE(goat.IsInPlay());
    EXPECT_EQ(goat.GetFuseRemaining(), 17u);
    EXPECT_EQ(goat.GetCountdown(), 1u);
    Step(goat, uTime += 33);
    EXPECT_FALSE(goat.IsInPlay());
    EXPECT_EQ(Explosions(), 1u);
    TakeChecks();

    // Without a fuse: no countdown and no detonation, however long it walks.
    GoatPayload& loose = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 20.0f}, "", kStill);
    for (int32_t i = 0; i < 400; ++i) Step(loose, uTime += 33);
    EXPECT_TRUE(loose.IsInPlay());
    EXPECT_EQ(loose.GetFuseRemaining(), AnimalPayload::kNoFuse);
    EXPECT_EQ(loose.GetCountdown(), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(AnimalPayloadTest, ATurnWaitsForItsLockOut)
{
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 9.25f});
    goat.Turn();
    EXPECT_EQ(goat.GetFacing(), AnimalPayload::kFacing_Left);
    EXPECT_EQ(goat.GetAnimalLive().m_TurnLockOut, 100u);
    goat.Turn();
    EXPECT_EQ(goat.GetFacing(), AnimalPayload::kFacing_Left) << "during the lock-out";
    // 100 ms: three updates leave 1, the fourth 0.
    for (uint32_t i = 0; i < 4; ++i) Step(goat, 1033 + 33 * i);
    EXPECT_EQ(goat.GetAnimalLive().m_TurnLockOut, 0u);
    goat.Turn();
    EXPECT_EQ(goat.GetFacing(), AnimalPayload::kFacing_Right);
}

// The ground ahead of a walker at (16, 8.5) on ground at y = 8 that steps by 2 to the right, with
// heights from 3 down to above -2. The location explorer finds land under a body's centre.
struct StepCase
{
    const char* name;
    // The land ahead: below fAheadTop beyond fEdge. An edge beyond 17.25 leaves the ground's
    // normal below the walker flat; an edge at 16.5 lets a step down clear the lip.
    float fEdge;
    float fAheadTop;
    bool bCanJump;
    bool bFound;
    bool bSettled;
    XVector2f vAfter;
};

TEST_F(AnimalPayloadTest, AWalkingStepClimbsStepsDescendsDropsAndStopsAtWalls)
{
    const StepCase cases[] = {
        {"flat", 17.5f, 8.0f, false, true, true, {18.0f, 8.5f}},
        // The first free run from the top ends one unit above the blocked candidate.
        {"a step up within reach", 17.5f, 9.5f, false, true, true, {18.0f, 10.5f}},
        {"a wall", 17.5f, 30.0f, false, false, false, {16.0f, 8.5f}},
        // A walker that can neither jump nor turn walks off at the level target and falls.
        {"a drop", 16.5f, 5.0f, false, true, false, {18.0f, 8.5f}},
        // One that can steps down to the lowest free candidate when the column ahead has ground.
        {"a drop for a jumper", 16.5f, 6.5f, true, true, true, {18.0f, 7.5f}},
        {"a deep drop for a jumper", 16.5f, 0.0f, true, true, false, {16.0f, 8.5f}},
    };
    for (const StepCase& c : cases) {
        Ground([&](float x, float y) { return y < (x > c.fEdge ? c.fAheadTop : 8.0f); });
        GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 8.5f},
                                                      std::string("CanJump = ") + (c.bCanJump ? "true" : "false") + ";");
        const AnimalPayload::StepResult result = goat.WalkStep(2.0f, -2.0f, 3.0f);
        EXPECT_EQ(result.bFound, c.bFound) << c.name;
        EXPECT_EQ(result.bSettled, c.bSettled) << c.name;
        EXPECT_EQ(goat.GetAvatarPosition().x, c.vAfter.x) << c.name;
        EXPECT_EQ(goat.GetAvatarPosition().y, c.vAfter.y) << c.name;
        if (c.fEdge > 17.25f) { EXPECT_EQ(goat.GetAvatar().GetAngle(), 0.0f) << c.name << ": flat ground below"; }
        goat.End();
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(AnimalPayloadTest, ASettledWalkerLeansWithTheSlopeBelowIt)
{
    // Ground rising to the right at 45 degrees: its normal points up and to the left.
    Ground([](float x, float y) { return y < x - 8.0f; });
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {20.0f, 12.5f});
    const AnimalPayload::StepResult result = goat.WalkStep(1.0f, -2.0f, 3.0f);
    ASSERT_TRUE(result.bSettled);
    XVector3f normal = {0.0f, 0.0f, 0.0f};
    landscape().GetNormal(normal, 20.0f, 12.0f, 0.0f, 0.0f, nullptr);
    ASSERT_LT(normal.x, 0.0f);
    EXPECT_NEAR(goat.GetAvatar().GetAngle(), kQelPi / 4.0f, 0.2f);
}

TEST_F(AnimalPayloadTest, AWalkerJumpsAWallOnceAndTurnsWhenItComesBackToTheSameSpot)
{
    // A wall three units high at x = 16.5; the hurdle path rises over it.
    Ground([](float x, float y) { return y < (x > 16.5f && x < 18.0f ? 11.0f : 8.0f); });
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 8.5f});
    goat.Walk(1033);
    EXPECT_EQ(goat.GetGoatLive().m_Mode, kAnimalMode_Jumping);
    EXPECT_EQ(goat.GetAnimalLive().m_LastJumpPosition.x, 16.0f);
    EXPECT_EQ(goat.GetFacing(), AnimalPayload::kFacing_Right);
    goat.Walk(1066);
    EXPECT_EQ(goat.GetFacing(), AnimalPayload::kFacing_Left) << "still within 5 units of the jump";
    EXPECT_EQ(goat.GetAnimalLive().m_LastJumpPosition.x, 0.0f);

    // A wall too high for the hurdle path turns the walker at once.
    Ground([](float x, float y) { return y < (x > 16.5f ? 40.0f : 8.0f); });
    GoatPayload& blocked = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 8.5f});
    blocked.Walk(1033);
    EXPECT_EQ(blocked.GetFacing(), AnimalPayload::kFacing_Left);
    EXPECT_EQ(blocked.GetGoatLive().m_Mode, kAnimalMode_Walking);
}

TEST_F(AnimalPayloadTest, AnAnimalWithoutASinkAnimationEndsInTheWater)
{
    turn->SetWaterLevel(12.0f);
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", 5000, {16.0f, 11.0f});
    Step(goat, 1033);
    EXPECT_FALSE(goat.IsInPlay());
    EXPECT_EQ(goat.GetGoatLive().m_Mode, kAnimalMode_Sinking);
    EXPECT_EQ(Explosions(), 0u) << "no explosion in the water";
}

TEST_F(AnimalPayloadTest, AGoatGoesOffAtANewPressOfFireWhileInPlay)
{
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 9.25f});
    PayloadControlRecord controls;
    goat.ApplyInput(15, FireChannel(), 1.0f);
    goat.HandleInput(controls);
    EXPECT_FALSE(goat.IsInPlay());
    EXPECT_EQ(Explosions(), 1u);
    const uint8_t kUntouched[4] = {1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(controls.m_Permissions, kUntouched, 4), 0) << "the creature keeps its controls";

    // Out of play a press does nothing; held without a new press neither.
    goat.ApplyInput(15, FireChannel(), 1.0f);
    goat.HandleInput(controls);
    GoatPayload& held = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 9.25f});
    held.ApplyInput(15, FireChannel(), 1.0f);
    held.ApplyInput(-1, -1, 0.0f);
    held.HandleInput(controls);
    EXPECT_TRUE(held.IsInPlay());
    EXPECT_EQ(Explosions(), 1u);
}

TEST_F(AnimalPayloadTest, InputReachesTheRecordOnlyFromTheMappedChannelWithAFiniteValue)
{
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 9.25f});
    const struct
    {
        int32_t nChannel;
        float fValue;
        bool bReaches;
    } cases[] = {
        {-1, 1.0f, false},
        {0, 1.0f, false},  // "Jump"
        {86, 1.0f, false},
        {100000, 1.0f, false},
        {1, std::nanf(""), false},
        {1, INFINITY, false},
        {1, 1.0f, true},
    };
    for (const auto& c : cases) {
        goat.ApplyInput(-2, -1, 0.0f);
        goat.ApplyInput(15, c.nChannel, c.fValue);
        EXPECT_EQ(goat.GetGoatLive().m_FireInput.GetState(0) != 0, c.bReaches) << c.nChannel;
    }
}

TEST_F(AnimalPayloadTest, AnUnregisteredChannelIsReportedOnceAndMapsNothing)
{
    GoatPayload& goat = LaunchAnimal<GoatPayload>("kPayload_Goat", -1, {16.0f, 9.25f});
    InputSystem::Initialise();
    InputSystem::RegisterChannel("Jump");
    PayloadInputChannels::ForgetAll();
    goat.ApplyInput(15, 0, 1.0f);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"Channel < LOGICAL_GUI_INPUT_LIMIT"});
    goat.ApplyInput(15, 1, 1.0f);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{}) << "reported once, at the table's build";
    EXPECT_EQ(goat.GetGoatLive().m_FireInput.GetState(0), 0);
}

TEST_F(AnimalPayloadTest, ASkunkSpraysOnItsFirstPressAndExplodesOnItsSecond)
{
    // Without a fuse only "Fire" starts and ends the gas.
    SkunkPayload& skunk =
        LaunchAnimal<SkunkPayload>("kPayload_Skunk", -1, {16.0f, 9.25f}, "LaunchDelay = 0.5; ChainedPayloads = 2;", kStill);
    uint32_t uTime = 1000;
    for (int32_t i = 0; i < 200; ++i) Step(skunk, uTime += 33);
    EXPECT_FALSE(skunk.IsSpraying());
    EXPECT_EQ(GasReleases(), 0u);

    Press(skunk);
    EXPECT_TRUE(skunk.IsSpraying());
    // The first release comes at the first step of the gas phase, then one per 500 ms.
    std::vector<uint32_t> releases;
    for (int32_t i = 0; i < 40; ++i) {
        const uint32_t uBefore = GasReleases();
        Step(skunk, uTime += 33);
        if (GasReleases() != uBefore) releases.push_back(uTime);
    }
    ASSERT_EQ(releases.size(), 3u);
    EXPECT_EQ(releases[0], 7633u);
    EXPECT_EQ(releases[1], 8161u) << "the first step after 7633 + 500";
    EXPECT_EQ(releases[2], 8689u);
    EXPECT_EQ(GasReleases(), 3u * 2u) << "two clouds a release";

    Press(skunk);
    EXPECT_FALSE(skunk.IsInPlay());
    EXPECT_EQ(Explosions(), 1u);
}

TEST_F(AnimalPayloadTest, ASkunksFuseStartsTheGasAndItsSecondRunExplodesIt)
{
    SkunkPayload& skunk =
        LaunchAnimal<SkunkPayload>("kPayload_Skunk", 330, {16.0f, 9.25f}, "LaunchDelay = 10; ChainedPayloads = 2;", kStill);
    uint32_t uTime = 1000;
    for (int32_t i = 0; i < 10; ++i) Step(skunk, uTime += 33);
    EXPECT_TRUE(skunk.IsSpraying());
    EXPECT_EQ(skunk.GetFuseRemaining(), 330u) << "the fuse runs again from its full length";
    for (int32_t i = 0; i < 10; ++i) Step(skunk, uTime += 33);
    EXPECT_FALSE(skunk.IsInPlay());
    EXPECT_EQ(Explosions(), 1u);
    EXPECT_EQ(GasReleases(), 2u + 2u) << "one release, and the explosion's own chained payloads";
}

// Every kind saved in the middle of what it does and played on, then restored after it was
// launched anew elsewhere: the same run, and the same run after each of the next 30 updates.
TEST_F(AnimalPayloadTest, ARestoredAnimalPlaysOnAsItWouldHave)
{
    struct Case
    {
        const char* name;
        std::function<BasePayload&()> launch;
        // What brings the animal to the moment it is saved in, from launch time 1000.
        std::function<void(BasePayload&)> lead;
    };
    const auto walk = [this](BasePayload& animal) {
        for (uint32_t i = 1; i <= 20; ++i) Step(animal, 1000 + 33 * i);
    };
    const Case cases[] = {
        {"a walking goat", [this]() -> BasePayload& { return LaunchAnimal<GoatPayload>("kPayload_Goat", 9000); }, walk},
        {"a spraying skunk",
         [this]() -> BasePayload& {
             return LaunchAnimal<SkunkPayload>("kPayload_Skunk", 9000, {16.0f, 8.5f}, "LaunchDelay = 0.1; ChainedPayloads = 1;");
         },
         [&](BasePayload& animal) {
             walk(animal);
             Press(static_cast<SkunkPayload&>(animal));
             walk(animal);
         }},
        {"a wandering wanderer",
         [this]() -> BasePayload& { return LaunchAnimal<WandererPayload>("kPayload_Wanderer", 9000, {16.0f, 8.5f}); }, walk},
        {"a flying albatross",
         [this]() -> BasePayload& {
             return LaunchAnimal<AlbatrossPayload>("kPayload_Albatross", 9000, {16.0f, 8.5f}, "FlySpeed = 6;");
         },
         [&](BasePayload& animal) {
             walk(animal);
             Press(static_cast<AlbatrossPayload&>(animal));
             walk(animal);
         }},
        {"a charging bison",
         [this]() -> BasePayload& { return LaunchAnimal<BisonPayload>("kPayload_ChargingBison", 9000, {16.0f, 8.5f}); },
         [&](BasePayload& animal) {
             PayloadControlRecord controls;
             for (uint32_t i = 1; i <= 20; ++i) {
                 animal.HandleInput(controls);
                 Step(animal, 1000 + 33 * i);
             }
         }},
        {"a digging mole",
         [this]() -> BasePayload& { return LaunchAnimal<MolePayload>("kPayload_Mole", 9000, {16.0f, 8.5f}, "BurrowSpeed = 6;"); },
         [&](BasePayload& animal) {
             walk(animal);
             Press(static_cast<MolePayload&>(animal));
             walk(animal);
         }},
    };
    for (const Case& c : cases) {
        BasePayload& animal = c.launch();
        c.lead(animal);
        ASSERT_TRUE(animal.IsInPlay()) << c.name;
        const Snapshot snapshot = Save(animal);
        std::vector<std::vector<uint8_t>> played;
        for (uint32_t i = 1; i <= 30; ++i) {
            Step(animal, 1660 + 33 * i);
            played.push_back(Block(animal));
        }
        animal.End();
        c.launch().End();
        Restore(animal, snapshot);
        EXPECT_EQ(Block(animal), snapshot.payload) << c.name;
        for (uint32_t i = 1; i <= 30; ++i) {
            Step(animal, 1660 + 33 * i);
            EXPECT_EQ(Block(animal), played[i - 1]) << c.name << " update " << i;
        }
        animal.End();
    }
    TakeChecks();
}

// A restored run whose modes or flags are not the animal's leaves play without a sound.
TEST_F(AnimalPayloadTest, ARestoredRunThatDoesNotHoldLeavesPlayQuietly)
{
    const struct
    {
        const char* name;
        const char* kind;
        // Offset in the block and the byte written there.
        uint32_t uOffset;
        uint8_t uValue;
    } cases[] = {
        {"goat mode", "kPayload_Goat", 16, 7},
        {"goat animal flags", "kPayload_Goat", 20, 0x80},
        {"skunk phase", "kPayload_Skunk", 20, 2},
        {"skunk mode", "kPayload_Skunk", 16, 0xFF},
        {"wanderer state", "kPayload_Wanderer", 16, 4},
        {"mole state", "kPayload_Mole", 24, 7},
        {"mole burrow mode", "kPayload_Mole", 28, 3},
        // The heading's top byte: a heading that is not a number.
        {"mole heading", "kPayload_Mole", 43, 0x7F},
        {"albatross mode", "kPayload_Albatross", 20, 5},
        {"bison state", "kPayload_ChargingBison", 16, 5},
        {"bison sample index", "kPayload_ChargingBison", 96, 16},
    };
    const auto launch = [this](const std::string& kind) -> BasePayload& {
        if (kind == "kPayload_Goat") return LaunchAnimal<GoatPayload>("kPayload_Goat", 9000);
        if (kind == "kPayload_Skunk") return LaunchAnimal<SkunkPayload>("kPayload_Skunk", 9000);
        if (kind == "kPayload_Wanderer") return LaunchAnimal<WandererPayload>("kPayload_Wanderer", 9000);
        if (kind == "kPayload_Albatross") return LaunchAnimal<AlbatrossPayload>("kPayload_Albatross", 9000);
        if (kind == "kPayload_ChargingBison") return LaunchAnimal<BisonPayload>("kPayload_ChargingBison", 9000);
        return LaunchAnimal<MolePayload>("kPayload_Mole", 9000);
    };
    for (const auto& c : cases) {
        BasePayload& animal = launch(c.kind);
        Snapshot snapshot = Save(animal);
        snapshot.payload[c.uOffset] = c.uValue;
        Restore(animal, snapshot);
        EXPECT_FALSE(animal.IsInPlay()) << c.name;
        EXPECT_EQ(TakeChecks().size(), 1u) << c.name;
        EXPECT_EQ(Explosions(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace PayloadTest
