/*
 * Compiles the shipped grammar, loads the result and checks the answers it gives to stories like
 * those of a match. SetUp fills m_round from the two compiled files; the tests then build stories
 * in the archive and query them by keyword. Many checks are relations, such as damage falling with
 * distance, so numbers in the grammar can be tuned without touching the tests as long as the
 * relations hold.
 */
#include "StoryTestSupport.h"

#include <cmath>
#include <string>

namespace {

using namespace QelScriptTest;

// The creature statistics, in the order the creature code keeps them.
const char* const kCreatureKeywords[70] = {
    "GrubScale", "WalkSpeed", "Mass", "DefaultHealthMultiplier", "DefaultResurrectedHealth", "RetreatTimeModifier",
    "JumpX", "JumpY", "BackflipXCap", "BackflipX", "BackflipY", "MaxFallDamageAmount", "MinImpactDamageVelocity",
    "MaxImpactDamageVelocity", "JetpackFuelMultiplier", "CollisionBoxWidth", "CollisionBoxHeight", "TurnDelay",
    "JumpDelay", "GrubJumpingRestitution", "GrubRestitution", "StepUpHeight", "StepUpHeightLookAheadMultiplier",
    "JumpAfterTouch", "BackflipAfterTouch", "Elasticity", "GrubPushY", "Max-Walkable-Slope", "Friction", "Drag",
    "GrubInteractionRadius", "UnderwaterFriction", "MinWaterDislodgeFlow", "WaterFlowCoefficient", "WaterPushForceCap",
    "PushWaterCoefficient", "NumGrappleRopeSwings", "GrappleRopeAutoHopX", "GrappleRopeAutoHopY",
    "GrappleRopeAutoHopAfterTouch", "GrappleRopeAutoHopDelay", "JetPackManoeuverabilityMultiplier",
    "ParachuteManoeuverabilityMultiplier", "BlowtorchDurationMultiplier", "DrillDurationMultiplier",
    "RecoverMaxVerticalAngle", "RecoverMinImpactSpeed", "StableThresholdSpeed", "SlideMaxSlideableSlope",
    "SlideMinDeceleration", "SlideMaxDeceleration", "SlideMaxSlopeForSlowDown", "SlideMaxSlideDuration",
    "SlideMinSlideSpeed", "SlideMaxSlideSpeed", "SlideInitialSpeedMultiplier", "SlideInitialSpeedMultiplierFromRope",
    "SlideMinImpactSpeedFromRope", "SlideMaxImpactSpeed", "SlideMaxImpactAngle", "SlidingFriction", "SlidingDrag",
    "SlidingMass", "SlidingFrictionRampUpTime", "GrubAngle", "WalkAnimSpeedTweak", "WalkAnimThrustTweak",
    "CrushThreshold", "CrushScale", "CrushDamageCap",
};

// What an explosion reads of its story.
const char* const kExplosionValues[] = {"Exp-Range", "Exp-Timer", "Exp-Shake", "Exp-Event", "Exp-Style",
                                        "Land-Gouge-Radius", "Push-Range-Max", "Exp-Shock", "Exp-Push",
                                        "Shock-Range-Max"};

class StoryContentTest : public StoryTestOn<QelTest::WorkingFolderTest>
{
protected:
    // The shipped grammar, compiled as the build compiles it and loaded as a round loads it.
    void SetUp() override
    {
        StoryTestOn<QelTest::WorkingFolderTest>::SetUp();
        XString error;
        // The empty folder argument puts both .lef files into the working folder, where the bare
        // names below find them. ASSERT ends the set-up with the compiler's message, since the
        // loads depend on those files.
        ASSERT_TRUE(XSUCCEEDED(StoryCompiler::CompileFile(QEL_CONTENT_DIR "/common/StoryGrammar.txt", "", false, error)))
            << error.CStr();
        // A new round, so that the grammar under test holds just what the files bring in.
        m_round = std::make_unique<StoryRound>();
        // The lexicon goes first because the grammar file refers to atoms by their code in it.
        ASSERT_TRUE(XSUCCEEDED(Lexicon().Load("StoryLexicon.lef")));
        ASSERT_TRUE(XSUCCEEDED(m_round->grammar.Load("StoryGrammar.lef")));
        m_round->MakeReader();
    }

    // The push story of a body at a distance from the explosion, in a direction.
    uint32_t PushStory(uint32_t uExplosion, float fDistance, float fX, float fY)
    {
        // The new story lies below uExplosion and still sees what that one holds: at distance 0
        // its damage equals the explosion's Exp-Shock. Leave returns the new story's handle, which
        // the caller may release.
        Archive().Enter(uExplosion);
        // One distance serves both ranges, so shock and push are measured at the same place.
        Archive().AddPair("Shock-Range", fDistance, "Push-Range", fDistance);
        Archive().AddPair("Push-Delta-x", fX, "Push-Delta-y", fY);
        // The number has to follow its word directly to become the value of Torque.
        Archive().AddWords("Torque");
        Archive().AddNumber(0.25f);
        Archive().AddWords("Target Team 1 Grub 0 Active On-Ground");
        return Archive().Leave();
    }
};

TEST_F(StoryContentTest, EveryCreatureKeywordAnswersAtTurnStart)
{
    const uint32_t uStory = Story("Match DeathMatch Round 1 Turn-Start");
    // One Setup serves the whole loop, as the queries name only a keyword. Reset ends the use of
    // this story.
    Reader().Setup(uStory);
    for (const char* pszKeyword : kCreatureKeywords) {
        // Set anew for each keyword, so that a query which reports success without writing a value
        // is noticed.
        float fValue = kUntouched;
        EXPECT_TRUE(XSUCCEEDED(Reader().Query(pszKeyword, fValue))) << pszKeyword;
        EXPECT_TRUE(std::isfinite(fValue) && fValue != kUntouched) << pszKeyword;
    }
    // A creature can stand, walk and jump, and fall damage spans a range.
    float fMin = 0, fMax = 0, fMass = 0, fWidth = 0, fJump = 0;
    // The results are not checked again, because these five keywords are in the table the loop has
    // just queried.
    Reader().Query("MinImpactDamageVelocity", fMin);
    Reader().Query("MaxImpactDamageVelocity", fMax);
    Reader().Query("Mass", fMass);
    Reader().Query("CollisionBoxWidth", fWidth);
    Reader().Query("JumpY", fJump);
    EXPECT_GT(fMax, fMin);
    EXPECT_GT(fMass, 0);
    EXPECT_GT(fWidth, 0);
    EXPECT_GT(fJump, 0);
    Reader().Reset();
}

TEST_F(StoryContentTest, EveryPayloadExplodesWithAllItsValuesAndASound)
{
    // Five payloads, dry and in water, make ten stories with ten values and one sound each.
    for (const char* pszPayload : {"BazookaRound", "ShotgunRound", "GrubDeathBlast", "BarrelRound", "CrateRound"}) {
        const std::string words = std::string("Source Team 0 Grub 1 Gadget Bazooka Payload ") + pszPayload;
        // The second entry begins with a space because it is appended straight to the payload's
        // name.
        for (const char* pszExtra : {"", " Exp-InWater"}) {
            Reader().Setup(Story((words + pszExtra).c_str()));
            for (const char* pszValue : kExplosionValues) {
                float fValue = kUntouched;
                EXPECT_TRUE(XSUCCEEDED(Reader().Query(pszValue, fValue))) << pszPayload << " " << pszValue;
            }
            XString sound;
            EXPECT_TRUE(XSUCCEEDED(Reader().QuerySound(sound))) << pszPayload;
            EXPECT_FALSE(sound.IsEmpty());
            Reader().Reset();
        }
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryContentTest, ShockAndPushFallWithDistanceAndWater)
{
    const uint32_t uDry = Story("Payload BazookaRound");
    // The wet story is the dry one plus a single word, so a difference between their answers comes
    // from that word.
    const uint32_t uWet = Archive().EnterAddLeave(uDry, "Exp-InWater");
    // Asked from the grammar rather than written here, so the point where damage ends follows the
    // content.
    const float fRange = ValueOf(uDry, "Exp-Range");

    // The push story is released once its value is read, so repeated calls leave none behind.
    const auto DamageAt = [&](float fDistance) {
        const uint32_t uPush = PushStory(uDry, fDistance, 0.6f, 0.8f);
        const float fDamage = ValueOf(uPush, "Shock-Damage");
        Archive().Release(uPush);
        return fDamage;
    };
    const float fCentre = DamageAt(0);
    EXPECT_EQ(fCentre, ValueOf(uDry, "Exp-Shock"));
    EXPECT_GT(fCentre, DamageAt(10));
    // The strict comparisons at 10 and 30 hold only while the grammar gives this payload an
    // Exp-Range above 30.
    EXPECT_GT(DamageAt(10), DamageAt(30));
    EXPECT_GT(DamageAt(30), 0);
    EXPECT_EQ(DamageAt(fRange), 0);
    // Beyond the range the damage must stay at 0. A plain linear fall would turn negative here,
    // since 1 - (r + 5) / r is below zero.
    EXPECT_EQ(DamageAt(fRange + 5), 0);

    // 0.6 and 0.8 form a direction of length 1, as 0.36 + 0.64 = 1.
    const uint32_t uNear = PushStory(uDry, 10, 0.6f, 0.8f);
    const uint32_t uNearWet = PushStory(uWet, 10, 0.6f, 0.8f);
    const float fX = ValueOf(uNear, "Push-Delta-x");
    const float fY = ValueOf(uNear, "Push-Delta-y");
    EXPECT_GT(fX, 0);
    // The rules may change the length of the push but not its heading, so y / x stays 4 / 3.
    // Scaling rounds both parts, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(fY / fX, 0.8f / 0.6f);
    EXPECT_LT(ValueOf(uNearWet, "Push-Delta-y"), fY);
    EXPECT_LT(ValueOf(uNearWet, "Shock-Damage"), ValueOf(uNear, "Shock-Damage"));
    EXPECT_EQ(ValueOf(uNear, "Torque"), 0.25f);
}

TEST_F(StoryContentTest, TheBodysOtherValuesPassTheStoryThroughOrStayNeutral)
{
    const struct
    {
        const char* name;
        float neutral;
    } cases[] = {
        {"Shock-Limit", 0}, {"Damage-Fire", 0},   {"Damage-Fall", 0},       {"Damage-Health", 0},
        {"Torque", 0},      {"Push-Limit", 1e6f}, {"Health-Buff", 0},
    };
    // This story holds none of the names in the table, so it shows the neutral values. Neutral is
    // not always 0: Push-Limit answers one million.
    const uint32_t uPlain = Story("Target Team 0 Grub 1 Active");
    for (const auto& c : cases) {
        EXPECT_EQ(ValueOf(uPlain, c.name), c.neutral) << c.name;
        // 12.5 differs from the neutral values above, so a rule that ignored the number in the
        // story would fail here.
        const uint32_t uCarrying = Archive().EnterAddLeave(uPlain, (std::string(c.name) + " 12.500000").c_str());
        EXPECT_EQ(ValueOf(uCarrying, c.name), 12.5f) << c.name;
    }
    // Numbers the code writes and no rule names answer from the story.
    EXPECT_EQ(ValueOf(Story("Source System Drowning Drowning-Damage 5.0"), "Drowning-Damage"), 5.0f);
    EXPECT_EQ(ValueOf(Story("Target Grub-Explosion-Push 2.000000"), "Grub-Explosion-Push"), 2.0f);
}

}  // namespace
