// The computer players' input device: its one "AI" source, the binding of each computer team's
// local user, the values as the creature's user reads them, releases, flushes, and what is
// refused.

#include "AITestSupport.h"

#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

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

}  // namespace
}  // namespace AITest
