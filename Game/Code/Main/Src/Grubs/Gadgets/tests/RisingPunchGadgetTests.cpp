// The rising punch: the launch, the tunnel the rise carves, what stops it, the fire trails of a
// use, and the restored block.

#include "MeleeTestSupport.h"

#include "Grubs/Gadgets/RisingPunchGadget.h"
#include "Grubs/tests/EffectsTestSupport.h"

#include "Landscape/BaseLandscape.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// The holder does not travel on its own here: a test shifts it with MoveHolder and then calls
// Rise, whose Update sees the new position and the speed. Launch must come first, since the tests
// expect carving and blows from the swing it starts.
class RisingPunchTest : public MeleeTestBase
{
protected:
    // The expected numbers below rest on these values: an impulse of 7, a carving point 2 units
    // above the holder's centre, a radius of 1 and trails of 100 ms.
    static constexpr const char* kPunchTweaks =
        "ImpulseY = 7; CollisionYOffset = 2; CollisionAvatarRadius = 1; AdditionalToScaleForLandGouge = 0.5; "
        "EnemyFireTrailDuration = 100;";

    void SetUp() override
    {
        MeleeTestBase::SetUp();
        // Far below the holder, so that a punch counts as under water only in the test that raises
        // the level.
        turn->SetWaterLevel(-100.0f);
    }
    void TearDown() override
    {
        // Gadgets go before the effects scope and the base's world, so that they are destroyed
        // while both still exist.
        gadgets.clear();
        effects.reset();
        MeleeTestBase::TearDown();
    }

    RisingPunchGadget& MakePunch(const std::string& tweaks = "")
    {
        return MakeMelee<RisingPunchGadget>(kEquip_RisingPunch, tweaks + " " + kPunchTweaks);
    }

    // A frame of the rise: the holder in the air (no act flag), moving up at the speed.
    GadgetUpdateRecord Rise(RisingPunchGadget& gadget, float fSpeed = 5.0f)
    {
        // The speed must be set before Update: with 0 the gadget takes the holder to be at the top
        // of the rise and carves nothing.
        holder.SetVelocity({0.0f, fSpeed});
        GadgetUpdateRecord record = Ready();
        record.m_bTouching = 0;
        gadget.Update(record);
        gadget.HandleInput(-1, 0, 0.0f);
        // The clock moves after Update, so a frame works with the time at its start, and the next
        // one is 33 ms later.
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }

    // Fire, with the holder on the ground.
    void Launch(RisingPunchGadget& gadget)
    {
        // Fire is let go after one frame, so the frames of the rise that follow do not see a held
        // button.
        PressFire(gadget);
        Frame(gadget);
        ReleaseFire(gadget);
    }

    void MoveHolder(float dy)
    {
        const XVector2f at = holder.GetPosition();
        holder.SetPosition({at.x, at.y + dy});
    }

    // A running count of the shared landscape, so tests take a reading first and compare the
    // difference.
    static uint32_t Gouges() { return BaseLandscape::GetInstance()->m_GougeCount; }

    // A contact of the collision body from below with a body of the tags at the point.
    void Meet(const RisingPunchGadget& gadget, const char* pszTags, XVector2f at)
    {
        StoryProbe& body = Target(at, pszTags);
        const AvatarHandle collision = gadget.GetCollisionHandle();
        Penetration record;
        MakePenetration(*man, collision.GetIdent(), {0.0f, 1.0f}, record, at, body.GetAvatar().GetIdent());
        // The contact waits in the avatar manager for the next Update, so Meet has to be called
        // before the Rise that should react to it.
        man->AppendInteraction(collision.GetIdent(), record, &ReplaceInteraction, 0);
        // Reports raised while the contact was set up are dropped, leaving the list to the code
        // under test.
        asserts.Clear();
    }

    std::unique_ptr<GrubsTest::EffectsScope> effects;
};

TEST_F(RisingPunchTest, FireThrowsTheHolderUpByTheGrammarsImpulse)
{
    // The rule reads the tweak's impulse back through the story and doubles it: 7 * 2 = 14, the
    // impulse expected below.
    Build("Rule { When = \"Payload RisingPunchRound\"; Risingpunch-Impulse-y = \"story(Risingpunch-Impulse-y) * 2\"; }\n");
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    auto& gadget = MakePunch();
    // A holder already moving shows that the launch clears the old velocity on both axes instead
    // of adding to it.
    holder.SetVelocity({3.0f, -2.0f});
    PressFire(gadget);
    const GadgetUpdateRecord record = Frame(gadget);
    EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Swing);
    EXPECT_EQ(holder.GetVelocity().x, 0.0f);
    EXPECT_EQ(holder.GetVelocity().y, 0.0f);
    EXPECT_EQ(holder.GetImpulse().x, 0.0f);
    EXPECT_EQ(holder.GetImpulse().y, 14.0f);
    EXPECT_EQ(record.m_bCollidable, 0);
    EXPECT_EQ(record.m_bSecondFactor, 1);
    EXPECT_EQ(record.m_fSecondFactor, 1.0f);
    EXPECT_EQ(record.m_bAirControl, 0);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
}

TEST_F(RisingPunchTest, TheRiseCarvesACircleEveryHalfUnitItTravels)
{
    auto& gadget = MakePunch();
    Launch(gadget);
    // Distance counts from the last carve and starts again at each one. After the first carve, 0.3
    // is too short and 0.3 + 0.3 = 0.6 carves; then 0.2 is too short and 0.2 + 0.6 = 0.8 carves;
    // then 0.4 is too short and 0.4 + 0.1 = 0.5 just reaches the half unit.
    const struct
    {
        float dy;
        bool carved;
    } steps[] = {
        // The first step carves: the launch left the last carve at the holder's centre, 2 units
        // below the carving point.
        {0.3f, true}, {0.3f, false}, {0.3f, true}, {0.2f, false}, {0.6f, true}, {0.4f, false}, {0.1f, true},
    };
    for (const auto& step : steps) {
        const uint32_t uBefore = Gouges();
        MoveHolder(step.dy);
        const GadgetUpdateRecord record = Rise(gadget);
        EXPECT_EQ(Gouges(), uBefore + (step.carved ? 1u : 0u)) << step.dy;
        // A frame that does not carve lets the holder meet the landscape again.
        if (!step.carved) { EXPECT_EQ(record.m_bCollidable, 1) << step.dy; }
        ASSERT_EQ(gadget.GetState(), MeleeGadget::kMelee_Swing);
    }
    // At the top of the rise nothing is carved however far the holder moved.
    const uint32_t uBefore = Gouges();
    // Two units are four times the carving distance, so the zero speed alone keeps the count
    // unchanged.
    MoveHolder(2.0f);
    Rise(gadget, 0.0f);
    EXPECT_EQ(Gouges(), uBefore);
}

TEST_F(RisingPunchTest, NothingIsCarvedAtOrAboveACavernsTop)
{
    // Solid land outside the landscape is what makes this a cavern. The landscape is shared
    // between tests, so the setting is put back at the end.
    BaseLandscape::GetInstance()->SetOutsideSolid(true);
    auto& gadget = MakePunch();
    // The landscape is 64 units high; the carving point is 2 units above the holder's centre.
    holder.SetPosition({40.0f, 61.0f});
    Launch(gadget);
    // The holder is at 61.6 and the carving point at 63.6, still under the top at 64.
    MoveHolder(0.6f);
    const uint32_t uBefore = Gouges();
    Rise(gadget);
    EXPECT_EQ(Gouges(), uBefore + 1);
    // Now the carving point is at 64.1. The half unit has been travelled again, so it is the
    // height that prevents the carve.
    MoveHolder(0.5f);
    Rise(gadget);
    EXPECT_EQ(Gouges(), uBefore + 1);
    BaseLandscape::GetInstance()->SetOutsideSolid(false);
}

TEST_F(RisingPunchTest, IndestructibleLandFromBelowStopsTheHolderOneRadiusLower)
{
    BaseLandscape::GetInstance()->SetOutsideSolid(true);
    for (const bool bSoft : {true, false}) {
        // Each pass starts with no gadget and no probe, so the contact of the soft pass cannot
        // stop the second punch.
        gadgets.clear();
        probes.clear();
        holder.SetPosition({40.0f, 30.0f});
        auto& gadget = MakePunch();
        Launch(gadget);
        // Soft land within the landscape does not stop the rise; land outside a cavern does.
        Meet(gadget, "<Landscape>", bSoft ? XVector2f{40.0f, 31.0f} : XVector2f{40.0f, 70.0f});
        const GadgetUpdateRecord record = Rise(gadget);
        if (bSoft) {
            EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Swing);
            continue;
        }
        EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Finish);
        EXPECT_EQ(gadget.GetTimer(), 0u) << "one deployment: straight to the completion";
        // The start height of 30 less the collision radius of 1.
        EXPECT_FLOAT_EQ(holder.GetPosition().y, 29.0f);
        EXPECT_EQ(holder.GetVelocity().y, 0.0f);
        EXPECT_EQ(record.m_bCanFall, 1);
    }
    BaseLandscape::GetInstance()->SetOutsideSolid(false);
}

TEST_F(RisingPunchTest, APunchUnderWaterEndsInItsFirstSwingFrameWithoutABlow)
{
    // With a second deployment left, the end of the swing leads to the recovery and its 0.5 s
    // delay, seen below as a timer of 500, instead of to the finish.
    auto& gadget = MakePunch("DeploymentLimit = 2; ResetDelay = 0.5;");
    turn->SetWaterLevel(30.0f);
    StoryProbe& victim = Target({45.0f, 20.0f});
    Launch(gadget);
    EXPECT_FLOAT_EQ(holder.GetImpulse().y, 7.0f) << "launched all the same";
    // The victim is in contact and the holder moves a full unit, so a blow and a carve would both
    // be due if the water did not end the swing first.
    Touch(gadget, victim);
    const uint32_t uBefore = Gouges();
    MoveHolder(1.0f);
    Rise(gadget);
    EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Recover);
    EXPECT_EQ(gadget.GetTimer(), 500u);
    EXPECT_EQ(Gouges(), uBefore);
    EXPECT_TRUE(victim.stories.empty());
}

TEST_F(RisingPunchTest, OnlyTheFirstFiveCreaturesStruckInAUseGetAFireTrail)
{
    effects = std::make_unique<GrubsTest::EffectsScope>(
        std::initializer_list<const char*>{RisingPunchGadget::kExplosionEffect, RisingPunchGadget::kTrailEffect});
    auto& gadget = MakePunch();
    std::vector<StoryProbe*> victims;
    // Six victims, one more than the trails allow, from x = 45 to x = 46.
    for (int i = 0; i < 6; ++i) victims.push_back(&Target({45.0f + 0.2f * i, 20.0f}));
    Launch(gadget);
    // All contacts are in place before the single Rise, so the limit is tested within one frame.
    for (StoryProbe* pVictim : victims) Touch(gadget, *pVictim);
    Rise(gadget);
    for (StoryProbe* pVictim : victims) {
        ASSERT_EQ(pVictim->stories.size(), 1u);
        EXPECT_NEAR(pVictim->stories[0].x, 0.85f, 1e-6f);
        EXPECT_NEAR(pVictim->stories[0].y, 0.025f, 1e-6f);
        EXPECT_NE(pVictim->stories[0].words.find("Payload RisingPunchRound"), std::string::npos);
    }
    // The limit concerns the trails alone: the sixth victim still gets its blow and its explosion.
    EXPECT_EQ(effects->Made(RisingPunchGadget::kExplosionEffect), 6);
    EXPECT_EQ(effects->Made(RisingPunchGadget::kTrailEffect), 5);
    EXPECT_EQ(gadget.GetPunchLive().m_TrailCount, 5u);
    // The trails burn "EnemyFireTrailDuration" (100 ms), dropping twice a swing frame.
    EXPECT_EQ(gadget.GetPunchLive().m_TrailTimer, 100u);
    Rise(gadget);
    // Two drops of one 33 ms frame: 100 - 2 * 33 = 34. The frame that lit the trails had left the
    // timer at its full value.
    EXPECT_EQ(gadget.GetPunchLive().m_TrailTimer, 34u);
}

TEST_F(RisingPunchTest, TheBlockSavesAndRestoresWholeAndAnImpossibleTrailCountResetsIt)
{
    auto& gadget = MakePunch();
    EXPECT_EQ(gadget.GetDataSize(), 393u);
    Launch(gadget);
    // A move and a frame of the rise come before the save, so the block holds a punch in progress
    // and not just reset values.
    MoveHolder(1.0f);
    Rise(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(block[2] | block[3], 0);

    // The word at offset 32 is the trail count, and 6 is one above the limit of five. The bad
    // count resets the whole gadget to its done state; it is not cut down to the limit.
    RestoreChanged(gadget, block, 32, uint32_t{6});
    ASSERT_FALSE(asserts.Entries().empty());
    EXPECT_EQ(asserts.Entries()[0].condition, "TrailCount <= kMaxTrails");
    EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Done);
    EXPECT_EQ(gadget.GetPunchLive().m_TrailCount, 0u);
    asserts.Clear();
}

}  // namespace
