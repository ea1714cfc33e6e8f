// The computer players' input device: its one "AI" source, the binding of each computer team's
// local user, the values as the creature's user reads them, releases, flushes, and what is
// refused.

#include "AITestSupport.h"

#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include <cmath>

namespace AITest {
namespace {

using Log = std::vector<std::string>;

class AIGrubManTest : public AIWorldTest
{
protected:
    static uint32_t SourcesNamedAI()
    {
        uint32_t uCount = 0;
        for (uint32_t n = 0; n < InputSystem::GetSourceCount(); ++n)
            if (std::string(InputSystem::GetSource(n)->GetNameText()) == AIGrubMan::kSourceName) ++uCount;
        return uCount;
    }
    static float Channel(uint32_t uPeep, const char* pszChannel)
    {
        return UserMan::GetChannelValue(uPeep, InputSystem::FindChannel(pszChannel));
    }
};

TEST_F(AIGrubManTest, TheDeviceHasEveryChannelAndItsEightActionsAreTheirChannels)
{
    ASSERT_NE(Device().GetDevice(), nullptr);
    EXPECT_EQ(Device().GetDevice()->GetActionCount(), InputSystem::GetChannelCount());
    for (uint32_t uAction = 0; uAction < kAIAction_Count; ++uAction) {
        const uint32_t uChannel = InputSystem::FindChannel(AIGrubMan::kActionNames[uAction]);
        ASSERT_NE(uChannel, InputSystem::kNoChannel) << AIGrubMan::kActionNames[uAction];
        EXPECT_EQ(Device().GetActionIndex(uAction), uChannel);
        EXPECT_STREQ(Device().GetDevice()->GetActionName(uChannel).CStr(), InputSystem::GetChannel(uChannel));
    }
    EXPECT_EQ(SourcesNamedAI(), 1u);
}

// Both computer teams read the one source; a person's user keeps its own controls.
TEST_F(AIGrubManTest, OneSourceServesEveryComputerTeamAndAWrittenValueReachesTheirUsers)
{
    MatchSpec::SetNumTeams(3);
    MatchSpec::SetAIName(2, "Hatchling");
    const uint32_t uSecond = GrubsTest::LocalUsers::MakePeep(2, nullptr, 0, 2);
    const uint32_t uPerson = GrubsTest::LocalUsers::MakePeep(1, nullptr, 0, 1);
    ASSERT_NE(uSecond, kInvalidPeep);
    ASSERT_NE(uPerson, kInvalidPeep);
    Device().Init();
    EXPECT_EQ(SourcesNamedAI(), 1u) << "a second set-up replaces the source";
    EXPECT_TRUE(Checks().empty());

    Device().SetActionValue(kAIAction_Fire, 1.0f);
    Device().SetActionValue(kAIAction_WalkLeftRight, -1.0f);
    EXPECT_EQ(Channel(peep, "Fire"), 1.0f);
    EXPECT_EQ(Channel(uSecond, "Fire"), 1.0f);
    EXPECT_EQ(Channel(uSecond, "WalkLeftRight"), -1.0f);
    EXPECT_EQ(Channel(uPerson, "Fire"), 0.0f);
    InputBinder* pBinder = UserMan::GetBinder(peep);
    ASSERT_NE(pBinder, nullptr);
    EXPECT_EQ(pBinder->GetMapperByName("EquipPanel"), nullptr) << "the binder holds the eight only";

    // A flush hands the values on to the current team's user now.
    turn->SetCurrentTeam(0);
    Device().Flush();
    const uint32_t uFire = InputSystem::FindChannel("Fire");
    EXPECT_NE(std::find(flushes->values.begin(), flushes->values.end(), std::pair<uint32_t, float>{uFire, 1.0f}),
              flushes->values.end());
}

TEST_F(AIGrubManTest, AReleaseZeroesEveryActionOfTheDevice)
{
    HoldEverything();
    Device().ReleaseAll();
    EXPECT_TRUE(Released());
    EXPECT_FALSE(TakeFlush()) << "a release alone hands nothing on";
}

TEST_F(AIGrubManTest, IndicesBeyondTheDeviceAndUnknownActionNumbersAreReportedAndChangeNothing)
{
    HoldEverything();
    const std::vector<float> held = DeviceValues();
    Device().SetAction(Device().GetDevice()->GetActionCount(), 1.0f);
    Device().SetActionValue(kAIAction_Count, 1.0f);
    EXPECT_EQ(Device().GetActionValue(kAIAction_Count), 0.0f);
    EXPECT_EQ(DeviceValues(), held);
    EXPECT_EQ(Checks(), (Log{"Index < GetDevice()->GetActionCount()", "false && \"Unrecognized action requested\"",
                             "false && \"Unrecognized action requested\""}));
}

TEST_F(AIGrubManTest, AComputerTeamWithoutALocalUserIsReportedAndPressesNothing)
{
    MatchSpec::SetAIName(1, "Devourer");
    Device().Init();
    EXPECT_EQ(Checks(), Log{"uPeepIndex < kMaxPeeps"});
    Device().SetActionValue(kAIAction_Fire, 1.0f);
    EXPECT_EQ(Channel(peep, "Fire"), 1.0f) << "the other computer team is bound";

    // Its turn flushes no user and pumps no GUI frame.
    asserts.Clear();
    turn->SetCurrentTeam(1);
    Device().Flush();
    EXPECT_FALSE(TakeFlush());
    EXPECT_TRUE(Checks().empty());
}

TEST_F(AIGrubManTest, ASecondDeviceIsReported)
{
    {
        AIGrubMan second;
        EXPECT_EQ(Checks(), Log{"(c_pTheInstance == 0) && \"AIGrubMan already instanced!\""});
    }
    asserts.Clear();
    Device().SetActionValue(kAIAction_Fire, 1.0f);
    EXPECT_EQ(Channel(peep, "Fire"), 1.0f) << "the processor's device still serves";
}

TEST_F(AIGrubManTest, TheTestClockCountsStepsUntilTheControlsAreReset)
{
    for (int n = 0; n < 3; ++n) Device().AdvanceTestClock();
    EXPECT_EQ(Device().GetTestClock(), 99u);
    Device().ResetControls();
    EXPECT_EQ(Device().GetTestClock(), 0u);
}

// The simulated moves run inside the world simulation's bracket, which puts the creature back.
class AIMoveTest : public AIGrubManTest
{
protected:
    void SetUp() override
    {
        AIGrubManTest::SetUp();
        Property::SetMode(Property::kMode_Simulation);
        Simulation().BeginSimulation();
        Simulation().CommitSnapshot();
        asserts.Clear();
    }
    void TearDown() override
    {
        Simulation().EndSimulation();
        Property::SetMode(Property::kMode_Outside);
        AIGrubManTest::TearDown();
    }
    AISimulationManager& Simulation() { return Processor().GetSimulation(); }
};

// Over the tests' empty landscape a creature falls as long as the test lets it: 61 steps of 33 ms,
// the first beyond 2000 ms; a water level above it ends the test at the first step.
TEST_F(AIMoveTest, AFallTestEndsAfter2013msWhileTheCreatureStillFallsOrAtTheWater)
{
    MatchSpec::SetGravityFactor(0, -30.0f);
    turn->SetWaterLevel(-100000.0f);
    Current().GetAvatar().SetPosition({40.0f, 60.0f});
    Current().GetAvatar().SetVelocity({0.0f, 0.0f});
    Device().ResetControls();
    XVector2f vAt = {0.0f, 0.0f};
    float fLastY = 60.0f;
    uint32_t uSteps = 0;
    bool bDone = false;
    while (!bDone && uSteps < 100) {
        bDone = Device().StepFallTest(vAt);
        ++uSteps;
        EXPECT_LT(vAt.y, fLastY) << "still falling at step " << uSteps;
        fLastY = vAt.y;
    }
    EXPECT_EQ(uSteps, 61u);
    EXPECT_EQ(Device().GetTestClock(), 2013u);
    EXPECT_EQ(vAt.y, Current().GetAvatar().GetPosition().y);

    turn->SetWaterLevel(100000.0f);
    Device().ResetControls();
    EXPECT_TRUE(Device().StepFallTest(vAt)) << "below the water at once";
    EXPECT_EQ(Device().GetTestClock(), 33u);
}

// A move starts from rest at its start and gives the creature its input itself: three steps in
// all, the walk input, the facing and the jump as the move says.
TEST_F(AIMoveTest, AMoveStartsAtRestFromItsStartWithTheMovesOwnInput)
{
    const struct
    {
        uint32_t eMove;
        float fWalk;
        int32_t nFacing;  // -1: as it was
        bool bJumping;
    } cases[] = {
        {kAIMove_WalkLeft, -1.0f, -1, false}, {kAIMove_WalkRight, 1.0f, -1, false},
        {kAIMove_JumpLeft, 0.0f, 0, true},    {kAIMove_JumpRight, 0.0f, 1, true},
        {kAIMove_FlipLeft, -1.0f, 0, true},   {kAIMove_FlipRight, 1.0f, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eMove);
        Current().ChangeState(kGrubState_Walking);
        Current().GetAvatar().SetVelocity({5.0f, 5.0f});
        const int32_t nFacingBefore = Current().GetFacing();
        Device().BeginMoveTest({30.0f, 50.0f}, c.eMove);
        EXPECT_EQ(Device().GetTestGrub(), &Current());
        EXPECT_EQ(Device().GetTestStart().x, 30.0f);
        EXPECT_EQ(Device().GetTestClock(), 66u) << "one step, the reset, two steps";
        EXPECT_EQ(Current().GetWalkInput(), c.fWalk);
        EXPECT_EQ(Current().GetFacing(), c.nFacing < 0 ? nFacingBefore : c.nFacing);
        EXPECT_EQ(Current().IsInState(kGrubState_Jumping), c.bJumping);
        EXPECT_LT(std::fabs(Current().GetAvatar().GetPosition().x - 30.0f), 2.0f) << "from the start, not from where it was";
    }
    EXPECT_TRUE(Checks().empty());
    Device().BeginMoveTest({30.0f, 50.0f}, 6);
    EXPECT_EQ(Checks(), Log{"false && \"Invalid AI input type.\""});
}

}  // namespace
}  // namespace AITest
