// The kamikaze over the melee kinds' world: the flight's angle and tunnel, the ways a flight ends
// and the blast, the shoves of the bodies it meets (once, and only ahead), the full hit list, and
// the restored block.

#include "MeleeTestSupport.h"

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Gadgets/KamikazeGadget.h"

#include "Landscape/BaseLandscape.h"
#include "XMath/QelMath.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

class KamikazeTest : public MeleeTestBase
{
protected:
    // 100 units a second, 3.3 a frame; the tunnel factors tell the angles apart.
    static constexpr const char* kKamikazeTweaks =
        "ShotPower = 100; ShotTimer = 1000; PushAngle = 30; BlastDuration = 100; ExplosionEffect = \"BlastFX\"; "
        "BlastEffect = \"\"; TrailEffect = \"\"; StaticAspects = \"<Kamikaze>\"; CollisionRadiusScale_Vert = 2; "
        "CollisionRadiusScale_Horiz = 3; CollisionRadiusScale_Ang = 5; OnCompletion = \"Nothing\";";
    static constexpr float kStep = 3.3f;
    // A shove hands on its direction's x, and its range as y.
    static constexpr const char* kKamikazeRule =
        "Rule { When = \"Payload KamikazeRound\"; Push-Delta-x = \"story(Push-Delta-x)\"; "
        "Push-Delta-y = \"story(Push-Range)\"; }\n";

    void SetUp() override
    {
        MeleeTestBase::SetUp();
        // A box diagonal of 1 (0.6 by 0.8).
        SetUpCarver(kKamikazeRule, KamikazeGadget::kFlightSound, 0.6f, 0.8f);
    }

    KamikazeGadget& MakeKamikaze(const std::string& tweaks = "")
    {
        return MakeAngled<KamikazeGadget>(Item(kEquip_Kamikaze, tweaks + " " + kKamikazeTweaks), kEquip_Kamikaze);
    }

    // Aimed (the helper's degrees: 90 level, 180 up) and fired: the first flying frame is next.
    void Launch(KamikazeGadget& gadget, float fAim = 90.0f)
    {
        AimAt(fAim);
        PressFire(gadget);
        Frame(gadget);
        ReleaseFire(gadget);
        ASSERT_EQ(gadget.GetState(), KamikazeGadget::kKamikaze_Flying);
    }

    // Flying frames until the state changes, at most n.
    uint32_t FramesFlying(KamikazeGadget& gadget, uint32_t n = 100)
    {
        uint32_t u = 0;
        while (gadget.GetState() == KamikazeGadget::kKamikaze_Flying && u < n) {
            Frame(gadget);
            ++u;
        }
        return u;
    }

    float Stat(uint32_t uKind) const { return stats->GetStat(0, uKind); }
};

TEST_F(KamikazeTest, TheBlockIs373BytesAndASavedFlightRestoresToTheSameBytes)
{
    auto& gadget = MakeKamikaze();
    EXPECT_EQ(gadget.GetDataSize(), 373u);
    Launch(gadget);
    Frame(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(gadget.GetState(), KamikazeGadget::kKamikaze_Flying);
}

TEST_F(KamikazeTest, TheFlightsAngleCountsFromStraightUpAndPicksTheTunnelsFactor)
{
    auto& gadget = MakeKamikaze();
    const struct
    {
        float aim;     // the helper's, from straight down
        float launch;  // the flight's, from straight up
        float radius;  // diagonal 1 times the factor
    } cases[] = {
        {180.0f, 0.0f, 2.0f},     // straight up: vertical
        {0.0f, 180.0f, 2.0f},     // straight down: vertical
        {90.0f, 90.0f, 3.0f},     // level, facing right
        {-90.0f, -90.0f, 3.0f},   // level, facing left
        {90.1f, 89.9f, 5.0f},     // 89.9 truncates to 89: any other angle
        {-45.0f, -135.0f, 5.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(KamikazeGadget::LaunchAngleOf(c.aim), c.launch) << c.aim;
        EXPECT_FLOAT_EQ(gadget.TunnelRadius(c.launch), c.radius) << c.launch;
    }
    // Without the factor's tweak the diagonal stands alone (reported).
    auto& plain = MakeAngled<KamikazeGadget>(Item(kEquip_Kamikaze, "ShotPower = 100;"), kEquip_Kamikaze);
    asserts.Clear();
    EXPECT_FLOAT_EQ(plain.TunnelRadius(45.0f), 1.0f);
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(Result)"));
}

TEST_F(KamikazeTest, TheHolderFliesAlongTheAimCarvingThreeCirclesAFrameAboveTheLine)
{
    // Inside the land (its top is at 14), with a tunnel of radius 2.
    SetStat(kGrubStat_CollisionBoxWidth, 0, 0.4f);
    SetStat(kGrubStat_CollisionBoxHeight, 0, 0.3f);
    holder.SetPosition({40.0f, 8.0f});
    auto& gadget = MakeKamikaze("CollisionRadiusScale_Horiz = 4;");
    Launch(gadget);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_TRUE(gadget.GetBodyHandle().IsUpdated()) << "the tunnel body is held";
    const uint32_t uBefore = Gouges();
    const GadgetUpdateRecord record = Frame(gadget);
    EXPECT_EQ(Gouges() - uBefore, 3u);
    EXPECT_NEAR(holder.GetPosition().x, 40.0f + kStep, 1e-4f);
    EXPECT_NEAR(holder.GetPosition().y, 8.0f, 1e-4f);
    EXPECT_NEAR(gadget.GetBodyHandle().GetPosition().x, 40.0f + kStep, 1e-4f);
    EXPECT_FLOAT_EQ(Stat(kGrubStat_GrubAngle), 90.0f);
    EXPECT_EQ(record.m_bControllable + record.m_bCanJump + record.m_ValueB + record.m_ValueC + record.m_bCanDrown +
                  record.m_bLeavesGravestone,
              0);
    EXPECT_EQ(record.m_ActivityMode, 1);
    // The circles sit one unit above the line (y 9): 1.6 above it is cut, 2.4 below still land.
    const BaseLandscape& land = *BaseLandscape::GetInstance();
    EXPECT_EQ(land.IsPointInLand(41.1f, 10.6f), 0);
    EXPECT_NE(land.IsPointInLand(41.1f, 6.6f), 0);
}

TEST_F(KamikazeTest, TheFlightEndsByTimeOnHardLandOrInTheWaterAndTheHolderDiesWithoutAGrave)
{
    const struct
    {
        const char* what;
        std::function<void()> before;
        uint32_t frames;  // flying frames
        bool moved;       // the holder went along in the last one
    } cases[] = {
        // 1000 ms from the launch: the 31st frame after it is at 1023 ms.
        {"the time is up", [] {}, 31, true},
        {"the land is hard", [] { BaseLandscape::GetInstance()->SetIndestructible(true); }, 1, false},
        {"the water is above", [this] { turn->SetWaterLevel(30.0f); }, 1, false},
    };
    for (const auto& c : cases) {
        BaseLandscape::GetInstance()->SetIndestructible(false);
        turn->SetWaterLevel(-100.0f);
        holder.SetPosition({40.0f, 20.0f});
        auto& gadget = MakeKamikaze();
        Launch(gadget);
        c.before();
        GadgetUpdateRecord record;
        uint32_t uFrames = 0;
        while (gadget.GetState() == KamikazeGadget::kKamikaze_Flying && uFrames < 100) {
            const XVector2f at = holder.GetPosition();
            record = Frame(gadget);
            ++uFrames;
            // The blast is one step ahead of where the holder stood.
            if (gadget.GetState() != KamikazeGadget::kKamikaze_Flying) {
                EXPECT_NEAR(gadget.GetKamikazeLive().m_Position.x, at.x + kStep, 1e-3f) << c.what;
                EXPECT_EQ(holder.GetPosition().x != at.x, c.moved) << c.what;
            }
        }
        EXPECT_EQ(uFrames, c.frames) << c.what;
        EXPECT_EQ(gadget.GetState(), KamikazeGadget::kKamikaze_Blasting) << c.what;
        EXPECT_EQ(record.m_bKill, 1) << c.what;
        EXPECT_EQ(record.m_bLeavesGravestone, 0) << c.what;
        EXPECT_FALSE(gadget.GetBodyHandle().IsUpdated()) << c.what;
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.what;
        EXPECT_FLOAT_EQ(Stat(kGrubStat_GrubAngle), 0.0f) << c.what;
        // The blast runs out 100 ms later: the use completes once more, harmlessly.
        for (int i = 0; i < 4; ++i) Frame(gadget);
        EXPECT_EQ(gadget.GetState(), KamikazeGadget::kKamikaze_Done) << c.what;
        EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << c.what;
        gadget.Reset();
    }
}

TEST_F(KamikazeTest, ABodyAheadIsShovedOnceAndOneBesideTheLineLosesItsChance)
{
    auto& gadget = MakeKamikaze();
    Launch(gadget);
    // The flight goes right from (40, 20).
    StoryProbe& ahead = Target({46.0f, 20.5f});
    StoryProbe& beside = Target({46.0f, 24.0f});  // 33.7 degrees off the line
    for (int nFrame = 0; nFrame < 3; ++nFrame) {
        const XVector2f body = gadget.GetBodyHandle().GetPosition();
        TouchSensor(gadget.GetBodyHandle(), ahead.GetAvatar());
        TouchSensor(gadget.GetBodyHandle(), beside.GetAvatar());
        Frame(gadget);
        if (nFrame == 0) {
            ASSERT_EQ(ahead.stories.size(), 1u);
            const XVector2f other = ahead.GetAvatar().GetPosition();
            float fSin = 0.0f;
            float fCos = 0.0f;
            QelSinCos(30.0f * 3.1415927f / 180.0f, fSin, fCos);
            EXPECT_NEAR(ahead.stories[0].x, fCos, 1e-5f) << "the push's direction";
            // The range is the distance between the two bodies as the frame moved them.
            const float fRange = std::hypot(other.x - (body.x + kStep), other.y - body.y);
            EXPECT_NEAR(ahead.stories[0].y, fRange, 1e-4f);
        }
        // Later the body beside the line comes ahead of the start: its chance is gone.
        beside.GetAvatar().SetPosition({60.0f, 20.0f});
    }
    EXPECT_EQ(ahead.stories.size(), 1u) << "shoved at most once a flight";
    EXPECT_TRUE(beside.stories.empty());
}

TEST_F(KamikazeTest, ABlockingBodyAheadEndsTheFlightAndOneBesideDoesNot)
{
    const struct
    {
        const char* what;
        XVector2f at;
        bool ends;
    } cases[] = {
        {"ahead", {46.0f, 21.0f}, true},
        {"beside", {46.0f, 26.0f}, false},
        {"behind", {30.0f, 20.0f}, false},
    };
    for (const auto& c : cases) {
        holder.SetPosition({40.0f, 20.0f});
        auto& gadget = MakeKamikaze();
        Launch(gadget);
        StoryProbe& block = Target(c.at, "<Object>");
        TouchSensor(gadget.GetBodyHandle(), block.GetAvatar());
        Frame(gadget);
        EXPECT_EQ(gadget.GetState() == KamikazeGadget::kKamikaze_Blasting, c.ends) << c.what;
        EXPECT_TRUE(block.stories.empty()) << c.what;
        gadget.Reset();
    }
}

TEST_F(KamikazeTest, AFullHitListShovesNoFurtherBody)
{
    auto& gadget = MakeKamikaze();
    Launch(gadget, 180.0f);  // straight up
    std::vector<StoryProbe*> bodies;
    for (int i = 0; i < 16; ++i) bodies.push_back(&Target({40.0f + 0.01f * static_cast<float>(i), 30.0f + i}));
    for (StoryProbe* pBody : bodies) TouchSensor(gadget.GetBodyHandle(), pBody->GetAvatar());
    Frame(gadget);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(bodies[i]->stories.size(), 1u) << i;
    EXPECT_TRUE(bodies[15]->stories.empty()) << "the 16th finds no entry";
    // A body that is gone frees its entry for the next.
    probes.erase(probes.begin());
    bodies.erase(bodies.begin());
    TouchSensor(gadget.GetBodyHandle(), bodies[14]->GetAvatar());
    Frame(gadget);
    EXPECT_EQ(bodies[14]->stories.size(), 1u);
}

TEST_F(KamikazeTest, AKamikazeLeftReadyAtTheTurnsEndGivesUp)
{
    auto& gadget = MakeKamikaze();
    ender->Signal(kSignal_Done);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), KamikazeGadget::kKamikaze_Done);
    EXPECT_EQ(gadget.GetDeploymentCount(), 0u);
}

TEST_F(KamikazeTest, ARestoredBlockThatDoesNotHoldIsReportedAndTheGadgetReset)
{
    auto& gadget = MakeKamikaze();
    Launch(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 4", 128, 4, "m_State < kKamikaze_Max"},
        {"another body's handle", 0, 0x0000FFF0u, "the kamikaze's tunnel body is the gadget's own body"},
        {"a hit beyond the table", 8, 0x0000FFF0u, "HitList[i].m_uIdent < AVATARS_MAX"},
        {"a step that is no number", 136, 0x7FC00000u, "the kamikaze's flight is finite"},
        {"a deadline two days away", 140, 2u * 86400000u, "the kamikaze's deadline is within a day"},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        EXPECT_EQ(gadget.GetState(), KamikazeGadget::kKamikaze_Ready) << c.what;
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.what;
        EXPECT_FALSE(gadget.GetBodyHandle().IsUpdated()) << c.what;
    }
}

}  // namespace
