// The aiming target and the shot power bar: the reticle's fly-out (frames from seconds, spin,
// growth, colour), its place along the aim through the manager, and the power bar's angle, entry
// clip and self-harm warning over a landscape wall.

#include "HudElementTestSupport.h"

#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/RenderSetupTestSupport.h"

#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudPowerBar.h"
#include "Grubs/Hud/HudReticle.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;

// With these values the reticle flies out over 15 frames, ends at scale 2 and stands 30 units from
// the aim's origin. The expected numbers in the fly-out test follow from them.
constexpr const char* kReticleSettings = "ReticleScale = 2; ReticleLength = 30; ReticleAnimTime = 0.5;";
constexpr const char* kPowerBarSettings = "PowerBarScale = 1.5; PowerBarOffset = 10; PowerBarSelfHarmDist = 40; "
                                          "PowerBarSelfHarmSpread = 0.08; ReticleLength = 30; ReticleAnimTime = 0.5;";

// The time is divided by 0.033 and the fraction dropped, so 8.4 seconds is 254.5 and gives 254.
// Results outside 1 to 255 are held to the nearer end, NaN to 1, and reported by an assertion.
TEST(HudReticleFrames, AreTheSecondsAtThirtyThreeMillisecondsTruncatedAndKeptInAByte)
{
    const struct
    {
        float seconds;
        uint8_t frames;
        // True where exactly one assertion is expected, false where there must be none.
        bool reported;
    } cases[] = {
        {0.5f, 15, false},   // 15.15
        {0.099f, 2, false},  // 2.9999
        {8.4f, 254, false},
        {9.0f, 255, true},   // 272 frames would wrap the byte
        {0.0f, 1, true},     // no frames would divide
        {-1.0f, 1, true},
        {std::numeric_limits<float>::quiet_NaN(), 1, true},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the count below belongs to that case alone.
        QelAssertCapture asserts;
        EXPECT_EQ(HudReticle::FramesOf(c.seconds), c.frames) << c.seconds;
        EXPECT_EQ(asserts.Count(), c.reported ? 1u : 0u) << c.seconds;
    }
}

TEST_F(HudElementTest, TheReticleFliesOutTurningOnceAndGrowingThenSnapsBackWhenHidden)
{
    // The current team decides the colour parameter checked near the end of the test.
    turn->SetCurrentTeam(1);
    auto pReticle = Make<HudReticle>(kReticleSettings);
    // The two runs below, 1 and 14 frames, reach the end exactly only if the slide has 15.
    ASSERT_EQ(pReticle->GetSlide().Frames(), 15);
    FakeMeshInstance* pMesh = Fake(pReticle->GetMesh());
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->layers, "PostProcess:Hud2");
    // A unit vector, so the full length of 30 splits into 18 across and 24 up.
    const XVector3f aim = {0.6f, 0.8f, 0.0f};
    pReticle->SetAim({10.0f, 20.0f, 0.0f}, aim);
    const XVector2f screen = Hud(10.0f, 20.0f);

    Frames(*pReticle, 1);
    // One frame in: the eased fraction 1 - (14 / 15)^2, and most of the turn still to go.
    const float f = 1.0f - (14.0f / 15.0f) * (14.0f / 15.0f);
    // Here f is about 0.129, which makes the scale about 0.258 and the distance along x about 2.3.
    EXPECT_NEAR(pMesh->scale[0], 2.0f * f, 1e-5f);
    // The mesh turns by the negated angle: the aim's 0.927 plus the 0.871 of a full turn still
    // left, 5.473, gives about -6.400.
    EXPECT_NEAR(pMesh->rotation[2], -(std::atan2(0.8f, 0.6f) + (1.0f - f) * 6.2831855f), 1e-5f);
    EXPECT_NEAR(pMesh->position[0], screen.x + 0.6f * 30.0f * f, 1e-3f);

    // These complete the 15 frames. The fraction is then 1 and the extra turn is gone, leaving the
    // aim's angle alone.
    Frames(*pReticle, 14);
    EXPECT_FLOAT_EQ(pMesh->rotation[2], -std::atan2(0.8f, 0.6f)) << "at the end it points along the aim";
    EXPECT_EQ(pMesh->scale, (std::vector<float>{2.0f, 2.0f, 1.0f}));
    EXPECT_NEAR(pMesh->position[0], screen.x + 18.0f, 1e-3f);
    EXPECT_NEAR(pMesh->position[1], screen.y + 24.0f, 1e-3f);
    EXPECT_TRUE(pMesh->visible);
    EXPECT_EQ(Parameter(pMesh, "TeamColour5.TeamcolourNum"), 2.0f) << "team 1 has colour 1, number 2";

    pReticle->Hide(1);
    EXPECT_EQ(pReticle->GetSlide().m_Position, 0) << "hiding snaps back, whatever the frame says";
    EXPECT_FALSE(pMesh->visible);
    // The NaN direction must leave the rotation of the last good aim in place, and must do so
    // without an assertion, as the count below shows.
    pReticle->SetAim({10.0f, 20.0f, 0.0f}, {std::nanf(""), 0.0f, 0.0f});
    Frames(*pReticle, 1);
    EXPECT_FLOAT_EQ(pMesh->rotation[2], -std::atan2(0.8f, 0.6f)) << "a broken aim places nothing";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(HudElementTest, TheManagersAimPlacesTheReticleAndThePowerBarAlongTheAimByTheLandscapeCameraHeight)
{
    // The layer has to exist before a camera can be set on it, and the manager reads the height
    // from that camera.
    GrubsTest::RenderSetupScope setup("Define Pass 'Main' Using Canvas None { 'Landscape' }\n");
    const QelPtr<XCamera> pLandscape = new XCamera;
    pLandscape->SetPosition(0.0f, 0.0f, 900.0f);
    setup.script->FindLayer("Main:Landscape")->SetCamera(pLandscape);
    GrubsTest::HudScope hud(1u << kHudComponent_Reticle | 1u << kHudComponent_Power);
    hud->SetAim({10.0f, 20.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    // At a height of 900 the factor is 1150 / 1150, so the distance is 4.8 units.
    const float d = 4.8f * (900.0f + 250.0f) / 1150.0f;
    auto* pReticle = dynamic_cast<HudReticle*>(hud->GetElement(kHudComponent_Reticle));
    auto* pPower = dynamic_cast<HudPowerBar*>(hud->GetElement(kHudComponent_Power));
    ASSERT_TRUE(pReticle && pPower);
    pReticle->Show(0);
    Frames(*pReticle, 1);
    // The aim points left, so the manager moves the start from x 10 to 5.2. The reticle then
    // stands its own 69 further left.
    const XVector2f screen = Hud(10.0f - d, 20.0f);
    EXPECT_NEAR(Fake(pReticle->GetMesh())->position[0], screen.x - 69.0f, 1e-3f) << "the default length, fully out";
    EXPECT_FLOAT_EQ(pPower->GetAngle(), 3.1415927f);
}

// The arc tangent of y / x cannot tell opposite directions apart: (-1, 1) and (1, -1) both give
// -0.785. Adding pi when x is negative turns the first into 2.356.
TEST(HudPowerBarAngle, IsTheArcTangentOfTheAimWithPiAddedToTheLeft)
{
    const struct
    {
        XVector3f direction;
        float angle;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.0f},
        {{1.0f, 1.0f, 0.0f}, std::atan(1.0f)},
        {{-1.0f, 0.0f, 0.0f}, 3.1415927f},
        {{-1.0f, 1.0f, 0.0f}, std::atan(-1.0f) + 3.1415927f},
        {{0.6f, -0.8f, 0.0f}, std::atan(-0.8f / 0.6f)},
    };
    for (const auto& c : cases) {
        HudPowerBar bar;
        bar.SetAim({0.0f, 0.0f, 0.0f}, c.direction);
        EXPECT_FLOAT_EQ(bar.GetAngle(), c.angle) << c.direction.x << " " << c.direction.y;
    }
}

TEST_F(HudElementTest, ThePowerBarPlaysItsEntryOnceAShowingAndAgainAfterAHiding)
{
    auto pBar = Make<HudPowerBar>(kPowerBarSettings);
    FakeMeshInstance* pLocator = Fake(pBar->GetLocator());
    ASSERT_NE(pLocator, nullptr);
    ASSERT_EQ(pLocator->children.size(), 1u);
    EXPECT_EQ(pLocator->children[0].second, "PowerbarLocator");
    EXPECT_EQ(Fake(pBar->GetBar())->scale, (std::vector<float>{1.5f, 1.5f, 1.0f}));
    pBar->Show(1);
    pBar->Show(1);
    // The second Show finds the bar already showing and must not start the clip again. Only a Hide
    // in between allows another play.
    EXPECT_EQ(pLocator->log, (std::vector<std::string>{"play 0 1.000000"}));
    pBar->Hide(1);
    EXPECT_FALSE(Fake(pBar->GetBar())->visible);
    pBar->Show(1);
    EXPECT_EQ(pLocator->log.size(), 2u);
    EXPECT_TRUE(Fake(pBar->GetBar())->visible);

    // Nothing moves while the slide is in; then the locator stands the offset along the aim.
    pBar->SetAim({10.0f, 20.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // With the bar hidden, the update must leave the locator at the origin although an aim is set.
    pBar->Hide(0);
    pBar->GraphicalUpdate(0);
    EXPECT_EQ(pLocator->position, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    pBar->Show(0);
    pBar->GraphicalUpdate(0);
    const XVector2f screen = Hud(10.0f, 20.0f);
    // The aim is straight up, so the whole PowerBarOffset of 10 goes into y.
    EXPECT_NEAR(pLocator->position[1], screen.y + 10.0f, 1e-3f);
    // The bar takes the angle as it is, while the reticle's mesh takes it negated.
    EXPECT_EQ(Fake(pBar->GetBar())->rotation[2], pBar->GetAngle());
}

// The shooter at (40, 100) aiming right over a landscape with a wall from a column on; the
// bazooka's shot a ball of radius 1 without gravity or wind.
class HudSelfHarmTest : public HudElementTest
{
protected:
    void SetUp() override
    {
        HudElementTest::SetUp();
        AddGrub(0, 40.0f, 100.0f);
        bar = Make<HudPowerBar>(kPowerBarSettings);
        bar->SetAim({40.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    }
    void TearDown() override
    {
        // The bar goes before the base fixture is taken down.
        bar.reset();
        // A failed ASSERT in a test returns before its own Release, so equipment data may still be
        // loaded here.
        if (EquipData::GetLoadCount() > 0) EquipData::Release();
        HudElementTest::TearDown();
    }
    // Writes the equipment scripts first, then loads them. Every id but the bazooka gets an empty
    // script.
    void UseBazooka(const char* pszMaxShotPower)
    {
        drive.WriteEquipment("Defaults { }", [pszMaxShotPower](int32_t id) -> std::string {
            if (id != kEquip_Bazooka) return "";
            return std::string("Gadget { MaxShotPower = ") + pszMaxShotPower +
                   "; } Payload { GravityFactor = 1; WindFactor = 1; Mass = 1; CollisionShape = Circle; "
                   "CollisionRadius = 1; }";
        });
        EquipData::Load();
    }
    // Land in every column from world x on.
    void WallFrom(float x)
    {
        // Turns world x into a pixel column, since the landscape is built by pixel.
        const float fColumn = x / m_landscape.landscape->GetUnitsPerPixelX();
        LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256,
                                   [fColumn](int px, int) { return static_cast<float>(px) >= fColumn; });
    }

    GrubsTest::ScriptsDriveScope drive;
    std::unique_ptr<HudPowerBar> bar;
};

// The shooter stands at x 40 and the warning distance is 40, so a wall at 60 is within reach and
// one at 100 is beyond it.
TEST_F(HudSelfHarmTest, AShotThatWouldHitWithinTheDistanceWarnsAndNoOtherDoes)
{
    const struct
    {
        const char* what;
        const char* maxShotPower;
        float wall;
        bool harms;
    } cases[] = {
        {"a wall 20 units ahead", "50", 60.0f, true},
        {"a wall 60 units ahead", "50", 100.0f, false},
        {"no shot power", "0", 60.0f, false},
        {"a shot too slow to leave the distance in 200 steps", "0.0001", 60.0f, false},
    };
    for (const auto& c : cases) {
        UseBazooka(c.maxShotPower);
        WallFrom(c.wall);
        ASSERT_TRUE(EquipData::Get(kEquip_Bazooka)) << c.what;
        // A new bar for each case carries nothing over from the one before, so it needs its aim
        // set again.
        HudPowerBar fresh;
        fresh.SetAim({40.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        EXPECT_EQ(fresh.WouldHarmShooter(kEquip_Bazooka), c.harms) << c.what;
        // Pairs with the Load in UseBazooka, so the next case loads its own shot power.
        EquipData::Release();
    }
    // Checked before the call with kEquip_Max, which is out of range and raises an assertion as
    // well as answering false.
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_FALSE(bar->WouldHarmShooter(kEquip_Nothing)) << "the empty hand launches nothing";
    EXPECT_FALSE(bar->WouldHarmShooter(kEquip_Max));
    EXPECT_TRUE(asserts.Saw("(0 <= EquipID) && (EquipID < kEquip_Max)"));
}

}  // namespace
