// What a creature makes of the frame's contacts, and what it does with its held gadget's answer.

#include "GrubTestSupport.h"

#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/World/GrubGroupMan.h"
#include "Grubs/tests/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using GrubsTest::CallLog;

// Creature 0 in play on walkable-slope 60 degrees, with a director, the speech of the team
// manager and a turn (creature 0's).
class GrubContactTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        for (int32_t n = 0; n < 4; ++n) {
            SetStat(kGrubStat_MaxWalkableSlope, n, 60.0f);
            SetStat(kGrubStat_CrushThreshold, n, 8.0f);
            SetStat(kGrubStat_CrushScale, n, 1.0f);
            SetStat(kGrubStat_CrushDamageCap, n, 100.0f);
        }
        director.emplace();
        GrubsTest::SoundTestScope::Options options;
        options.speechBanks = {"Classic", "Pirate"};
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{}, options);
        MatchSpec::SetSpeechBank(0, "Pirate");
        SetTurnGrub(0);
        group = new GrubGroupMan();
        group->Start();
    }
    void TearDown() override
    {
        for (AvatarHandle& h : bodies) h.Release();
        group = nullptr;
        sound.reset();
        director.reset();
        GrubWorldTest::TearDown();
    }

    Grub& InPlay(int32_t n, float x = 100.0f, float y = 60.0f)
    {
        Grub& grub = MakeGrub(n);
        grub.SetPosition(false, x, y);
        grub.SetInPlay(true, true);
        grub.SetHealth(100);
        asserts.Clear();
        CallLog().clear();
        return grub;
    }

    // A body with the tags' responses and a mass.
    AvatarHandle& Body(const char* pszTags, float fMass = 1.0f, XVector2f vPos = {100.0f, 70.0f})
    {
        bodies.emplace_back();
        AvatarHandle& h = bodies.back();
        h.Create(kAS_Circle, -1);
        h.SetPosition(vPos);
        h.SetMass(fMass);
        Postmaster::SetupAvatarSensors(pszTags, h);
        return h;
    }

    // A contact on the avatar's chain, as the step's handlers leave it.
    void Contact(const AvatarHandle& on, const AvatarHandle& other, XVector2f vNormal, float fSpeed,
                 int32_t nValue = kIV_OnSurface)
    {
        Penetration record;
        MakePenetration(*physics, on.GetIdent(), vNormal, record, on.GetPosition(), other.GetIdent());
        record.m_fNormalSpeed = fSpeed;
        physics->AppendInteraction(on.GetIdent(), record, &ReplaceInteraction, nValue);
        asserts.Clear();  // appended outside a step on purpose
    }

    // The scenes started, then the lines queued for speech, since the last call.
    std::vector<std::string> Log()
    {
        std::vector<std::string> log;
        for (const std::string& scene : director->Take()) log.push_back("scene " + scene);
        for (std::string& line : CallLog()) log.push_back(std::move(line));
        CallLog().clear();
        for (std::string& line : sound->TakeSpeech()) log.push_back(std::move(line));
        return log;
    }

    std::vector<AvatarHandle> bodies;
    std::optional<GrubsTest::SceneRecorder> director;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<GrubGroupMan> group;
};

TEST_F(GrubContactTest, AContactIsWalkableOnlyBelowTheSlopeCosine)
{
    const float fCos = std::cos(60.0f * 3.14159265f / 180.0f);
    const struct
    {
        float fNormalY;
        bool bWalkable;
    } kCases[] = {{-fCos, false}, {std::nextafter(-fCos, -1.0f), true}, {-1.0f, true}, {0.0f, false}};
    Grub& grub = InPlay(0);
    AvatarHandle& land = Body("<Landscape>");
    for (const auto& c : kCases) {
        const float fNormalX = std::sqrt(1.0f - c.fNormalY * c.fNormalY);
        Contact(grub.GetAvatar(), land, {fNormalX, c.fNormalY}, 0.0f);
        grub.ProcessInteractions();
        EXPECT_TRUE(grub.HasFlag(kGF_Touching));
        EXPECT_TRUE(grub.HasFlag(kGF_TouchingLand));
        EXPECT_EQ(grub.HasFlag(kGF_OnWalkable), c.bWalkable) << c.fNormalY;
        if (c.bWalkable) {
            EXPECT_FLOAT_EQ(grub.GetLive().m_vSurfaceNormal.y, -c.fNormalY);
        }
    }
    // A frame without contacts clears the frame's flags.
    grub.ProcessInteractions();
    EXPECT_FALSE(grub.HasFlag(kGF_Touching) || grub.HasFlag(kGF_TouchingLand) || grub.HasFlag(kGF_OnWalkable));
}

// A creature the water pushes stays pushed while it slides along the ground; once it stands still
// on the ground it settles, and in the air it falls, 500 ms after the push's last renewal.
TEST_F(GrubContactTest, AWaterPushEndsOnceTheCreatureStopsOnTheGroundOrLeavesIt)
{
    const struct
    {
        const char* pszCase;
        float fSpeedX;
        bool bOnGround;
        uint32_t uState;
    } kCases[] = {
        {"still on the ground", 0.0f, true, kGrubState_Stable},
        {"sliding on the ground", 1.0f, true, kGrubState_WaterPush},
        {"in the air", 0.0f, false, kGrubState_Falling},
    };
    for (const auto& c : kCases) {
        Grub& grub = InPlay(0);
        AvatarHandle& land = Body("<Landscape>");
        grub.ChangeState(kGrubState_WaterPush);
        for (uint32_t uFrame = 0; uFrame < 30; ++uFrame) {
            grub.GetAvatar().SetVelocity({c.fSpeedX, 0.0f});
            if (c.bOnGround) Contact(grub.GetAvatar(), land, {0.0f, -1.0f}, 0.0f);
            taskMan->SetTime(taskMan->GetGameClock() + 33);
            grub.Update(taskMan->GetGameClock());
        }
        EXPECT_TRUE(grub.IsInState(c.uState)) << c.pszCase;
        grubs.clear();
    }
}

TEST_F(GrubContactTest, AFallOntoWalkableGroundHurtsOnceAndNotWhileSimulating)
{
    // The grammar turns the fall's damage into plain damage.
    Build("Rule { Shock-Damage = \"if(has(Damage-Fall), story(Damage-Fall), 0)\"; }\n");
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    SetStat(kGrubStat_MinImpactDamageVelocity, 0, 0.0f);
    SetStat(kGrubStat_MaxImpactDamageVelocity, 0, 1.0f);
    SetStat(kGrubStat_MaxFallDamageAmount, 0, 50.0f);
    MatchSpec::SetFallDamageMultiplier(0, 1.0f);
    MatchSpec::SetGravityFactor(0, -500.0f);
    for (const bool bSimulating : {false, true}) {
        Grub& grub = InPlay(bSimulating ? 1 : 0);
        grub.SetFlag(kGF_FallDamage, true);
        AvatarHandle& land = Body("<Landscape>");
        grub.GetAvatar().SetVelocity({0.0f, -2.0f});
        grub.SetFallHeightMark(grub.GetAvatar().GetPosition().y + 200.0f);
        g_SimulationMode = bSimulating ? 1 : 0;
        for (int i = 0; i < 2; ++i) {
            Contact(grub.GetAvatar(), land, {0.0f, -1.0f}, 2.0f);
            grub.ProcessInteractions();
        }
        g_SimulationMode = 0;
        EXPECT_EQ(grub.GetTotalPendingDamage() > 0, !bSimulating);
        const int32_t nFirst = grub.GetTotalPendingDamage();
        // Standing now: the mark follows the body, and a further landing hurts no more.
        Contact(grub.GetAvatar(), land, {0.0f, -1.0f}, 2.0f);
        grub.ProcessInteractions();
        EXPECT_EQ(grub.GetTotalPendingDamage(), nFirst);
        EXPECT_FLOAT_EQ(grub.GetLive().m_fFallHeightMark, grub.GetAvatar().GetPosition().y);
    }
}

TEST_F(GrubContactTest, ABodyCrushesFromTheThresholdOnAtMostOncePer500Ms)
{
    Grub& grub = InPlay(0);
    grub.SetFlag(kGF_FallDamage, true);
    const struct
    {
        float fMass, fSpeed;
        uint32_t uAdvanceMs;
        bool bCrush;
    } kCases[] = {
        {2.0f, std::nextafter(4.0f, 0.0f), 0, false},  // just below 8
        {2.0f, 4.0f, 0, true},                       // at 8
        {4.0f, 4.0f, 33, false},                     // within the cooldown
        {4.0f, 4.0f, 500, true},                     // after it
    };
    for (const auto& c : kCases) {
        taskMan->SetTime(taskMan->GetGameClock() + c.uAdvanceMs);
        AvatarHandle& object = Body("<PhysicsObject>", c.fMass);
        Contact(grub.GetAvatar(), object, {0.0f, 1.0f}, c.fSpeed);
        grub.ProcessInteractions();
        EXPECT_EQ(grub.GetLive().m_fCrushImpulse > 0.0f, c.bCrush) << c.fMass << " x " << c.fSpeed;
        EXPECT_TRUE(grub.HasFlag(kGF_TouchingLand));
        grub.TakeCrushDamage();
    }
    EXPECT_GT(grub.GetTotalPendingDamage(), 0);
}

TEST_F(GrubContactTest, CreaturesGreetOncePerEncounterAndTheTableKeepsEight)
{
    // The speech finds each creature in the tracker by its index.
    tracker = GrubTracker::Create();
    tracker->Start();
    const float xs[4] = {300.0f, 100.0f, 110.0f, 200.0f};
    for (int32_t n = 0; n < 4; ++n) tracker->AddGrub(&InPlay(n, xs[n], 60.0f));
    Grub& grub = *grubs[1];
    // The interaction sensor tells the active creature from the others: it is the one greeted.
    for (int32_t n : {2, 3}) grubs[static_cast<size_t>(n)]->SetActive(true);
    CallLog().clear();
    const AvatarHandle& sensor = grub.GetLive().m_InteractionSensor;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 0 || frame == 49 || frame == 59) Contact(sensor, grubs[2]->GetAvatar(), {1.0f, 0.0f}, 0.0f, 0);
        grub.ProcessInteractions();
    }
    EXPECT_EQ(Log(), std::vector<std::string>{"scene Greeting"});
    EXPECT_EQ(grub.GetLive().m_RecentContactCount, 1u);

    // Too far apart: no greeting and nothing remembered.
    Contact(sensor, grubs[3]->GetAvatar(), {1.0f, 0.0f}, 0.0f, 0);
    grub.ProcessInteractions();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(grub.GetLive().m_RecentContactCount, 1u);

    // Seven objects fill the table; an eighth object is the ninth contact: its speech is asked for
    // but it is not recorded. The creature's first line waits; its later ones are dropped.
    for (int i = 0; i < 8; ++i) Contact(sensor, Body("<ExplosivePhysicsObject>"), {1.0f, 0.0f}, 1.0f, 1);
    grub.ProcessInteractions();
    EXPECT_EQ(grub.GetLive().m_RecentContactCount, 8u);
    EXPECT_EQ(grub.GetLive().m_RecentContacts[7].m_Other.GetIdent(), bodies[6].GetIdent());
    EXPECT_EQ(grub.GetLive().m_bBlastLanding, 0);  // the field after the table is untouched
    EXPECT_EQ(Log(), std::vector<std::string>{"speech Speech/Pirate/PobjectImpact 1"});
}

TEST_F(GrubContactTest, AKnockOrABurningBlastStartsASlide)
{
    const struct
    {
        int32_t nValue;
        bool bBlastedBurning;
        const char* pszPhysical;
        bool bSlides;
    } kCases[] = {
        {kIV_Knock, false, "true", true},
        {kIV_Knock, false, "false", false},
        {kIV_Contact, false, "true", false},
        {kIV_Contact, true, "true", true},
    };
    int32_t n = 0;
    for (const auto& c : kCases) {
        GameOptions::GetTree()->MakePath("PhysicsGrubSliding")->SetValue(c.pszPhysical);
        Grub& grub = InPlay(n++);
        grub.GetAvatar().SetVelocity({0.0f, 0.0f});
        AvatarHandle& pusher = Body("<Grub>");
        pusher.SetVelocity({0.7f, 0.0f});
        if (c.bBlastedBurning) {
            grub.ChangeState(kGrubState_Blasted);
            const_cast<GrubLive&>(grub.GetLive()).m_bBurning = 1;
        }
        Contact(grub.GetAvatar(), pusher, {1.0f, 0.0f}, 0.1f, c.nValue);
        grub.ProcessInteractions();
        EXPECT_EQ(grub.IsInState(kGrubState_Sliding), c.bSlides) << c.nValue << c.pszPhysical;
        if (c.nValue == kIV_Knock && c.bSlides) {
            EXPECT_FLOAT_EQ(grub.GetAvatar().GetVelocity().x, 0.7f);
        }
        if (c.bBlastedBurning) {
            EXPECT_EQ(grub.GetLive().m_bBurning, 0);
        }
    }
}

TEST_F(GrubContactTest, AFastCreatureContactPlaysTheBumpSceneOfItsSide)
{
    Grub& grub = InPlay(0);
    Grub& other = InPlay(2, 105.0f, 60.0f);
    const struct
    {
        float fNormalX, fSpeed;
        const char* pszScene;
    } kCases[] = {{0.8f, 1.0f, "scene BumpLeft"}, {-0.8f, 1.0f, "scene BumpRight"}, {0.8f, 0.5f, nullptr}, {0.4f, 1.0f, nullptr}};
    for (const auto& c : kCases) {
        Contact(grub.GetAvatar(), other.GetAvatar(), {c.fNormalX, 0.0f}, c.fSpeed, kIV_Contact);
        grub.ProcessInteractions();
        EXPECT_EQ(Log(), c.pszScene ? std::vector<std::string>{c.pszScene} : std::vector<std::string>{}) << c.fNormalX;
    }
}

// ---- The held gadget ---------------------------------------------------------------------------

TEST_F(GrubContactTest, WithoutAnArmedGadgetEveryDefaultPermissionReturns)
{
    Grub& grub = InPlay(0);
    GrubControlRecord withdrawn;
    for (uint8_t* p : {&withdrawn.m_bControllable, &withdrawn.m_bCanJump, &withdrawn.m_ValueB, &withdrawn.m_bCanFall,
                       &withdrawn.m_ValueC, &withdrawn.m_bKnockable, &withdrawn.m_bCanDrown, &withdrawn.m_bTakesFallDamage,
                       &withdrawn.m_bVisible, &withdrawn.m_bSurfaceRules, &withdrawn.m_bPoisonable,
                       &withdrawn.m_bLeavesGravestone, &withdrawn.m_bAirControl})
        *p = 0;
    withdrawn.m_ValueF = 1;
    withdrawn.m_bSlideStartSpeed = 1;
    withdrawn.m_fSlideStartSpeed = 3.0f;
    grub.ApplyControlRecord(withdrawn);
    EXPECT_FALSE(grub.HasFlag(kGF_Controllable) || grub.HasFlag(kGF_Visible) || grub.HasFlag(kGF_AirControl));
    EXPECT_TRUE(grub.HasFlag(kGF_ValueF) && grub.HasFlag(kGF_SlideOverride));

    grub.UpdateHeldGadget(0);
    for (uint32_t uFlag : {kGF_Controllable, kGF_CanJump, kGF_ValueB, kGF_CanFall, kGF_ValueC, kGF_Knockable, kGF_CanDrown,
                           kGF_FallDamage, kGF_Visible, kGF_SurfaceRules, kGF_Poisonable, kGF_Gravestone, kGF_AirControl})
        EXPECT_TRUE(grub.HasFlag(uFlag)) << uFlag;
    for (uint32_t uFlag : {kGF_ValueF, kGF_GadgetWalk, kGF_SlideOverride, kGF_ImpactOverride, kGF_StepOverride})
        EXPECT_FALSE(grub.HasFlag(uFlag)) << uFlag;
}

// The gadget's next-turn equipment becomes the creature's stored equipment, the one its next turn
// starts with; an id outside the table is not stored.
TEST_F(GrubContactTest, TheNextTurnsEquipmentIsStoredNotEquipped)
{
    Grub& grub = InPlay(0);
    grub.SetEquip(kEquip_Bazooka);
    GrubControlRecord record;
    record.m_bSetNextEquip = 1;
    record.m_NextEquip = kEquip_Nothing;
    grub.ApplyControlRecord(record);
    EXPECT_EQ(grub.GetEquip(), kEquip_Nothing);
    record.m_NextEquip = 400;
    grub.ApplyControlRecord(record);
    EXPECT_EQ(grub.GetEquip(), kEquip_Nothing);
}

// A gadget's walking speed stands for the creature's statistic in the frame it is given (the
// blow torch walks its holder slowly); a speed that is not a number or below 0 is none.
TEST_F(GrubContactTest, AGadgetsWalkingSpeedReplacesTheStatisticInTheFrameItIsGiven)
{
    Grub& grub = InPlay(0);
    SetStat(kGrubStat_WalkSpeed, 0, 45.0f);
    grub.SetFacing(1);
    const struct
    {
        uint8_t bOverride;
        float fSpeed;
        float fExpected;
    } cases[] = {
        {1, 2.0f, 2.0f}, {0, 2.0f, 45.0f}, {1, std::nanf(""), 45.0f}, {1, -3.0f, 45.0f}, {1, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        GrubControlRecord record;
        record.m_bWalk = 1;
        record.m_bWalkSpeed = c.bOverride;
        record.m_fWalkSpeed = c.fSpeed;
        grub.ApplyControlRecord(record);
        EXPECT_FLOAT_EQ(grub.GetWalkStep(), c.fExpected * 0.033f) << c.fSpeed << " " << int(c.bOverride);
    }
    // The next frame's record without it walks at the statistic again.
    GrubControlRecord plain;
    plain.m_bWalk = 1;
    grub.ApplyControlRecord(plain);
    EXPECT_FLOAT_EQ(grub.GetWalkStep(), 45.0f * 0.033f);
}

TEST_F(GrubContactTest, TheCollidableAnswerSetsTheBodyMasks)
{
    Grub& grub = InPlay(0);
    AvatarHandle& body = grub.GetAvatar();
    GrubControlRecord record;
    record.m_bCollidable = 0;
    grub.ApplyControlRecord(record);
    EXPECT_EQ(body.GetCollideMask() & 0xFFF, 0u);
    EXPECT_EQ(body.GetIntersectMask() & 0xFFF, 0u);
    record.m_bCollidable = 1;
    grub.ApplyControlRecord(record);
    EXPECT_EQ(body.GetCollideMask() & 0xFFF, 0xFFFu & ~0x84u);
    EXPECT_EQ(body.GetIntersectMask() & 0xFFF, 0u);

    // A surrendering body keeps to the land, the objects and the cavern borders, frame after
    // frame, and meets everything again once it leaves the state.
    grub.ChangeState(kGrubState_Surrendering);
    grub.ApplyControlRecord(record);
    EXPECT_EQ(body.GetCollideMask() & 0xFFF, 0xE12u);
    EXPECT_EQ(body.GetIntersectMask() & 0xFFF, 0u);
    grub.ChangeState(kGrubState_Stable);
    EXPECT_EQ(body.GetCollideMask() & 0xFFF, 0xFFFu & ~0x84u);
}

TEST_F(GrubContactTest, TheKillAnswerLeavesADeadCreatureWithNothingPending)
{
    Grub& grub = InPlay(0);
    grub.AddDamage(10, true);
    grub.AddDamage(5, false);
    GrubControlRecord record;
    record.m_bKill = 1;
    grub.ApplyControlRecord(record);
    EXPECT_TRUE(grub.IsInState(kGrubState_Dead));
    EXPECT_FALSE(grub.IsInPlay());
    EXPECT_EQ(grub.GetHealth(), 0);
    EXPECT_EQ(grub.GetPendingDamage(true), 0);
    EXPECT_EQ(grub.GetPendingDamage(false), 0);
}

// What the creature falls onto decides whether it lands: a barrel is ground to stand on (a
// creature that came to rest on one once fell for ever, and the world never settled).
TEST_F(GrubContactTest, ACreatureFallingOntoABarrelLandsOnIt)
{
    Grub& grub = InPlay(0, 100.0f, 80.0f);
    grub.ChangeState(kGrubState_Falling);
    bodies.emplace_back();
    AvatarHandle& barrel = bodies.back();
    barrel.Create(kAS_Box, -1);
    barrel.SetHalfSize(2.0f, 2.5f);
    barrel.SetPosition({100.0f, 80.0f - 5.0f - 2.5f - 0.5f});
    barrel.SetMass(-1.0f);
    barrel.SetSensor(g_uBarrelSensor);
    barrel.SetCollideBits(0x0F);
    Postmaster::SetupAvatarSensors("<Barrel>", barrel);
    barrel.SetUpdateFlag();
    for (int i = 0; i < 30 && grub.IsInState(kGrubState_Falling); ++i) {
        grub.GetAvatar().SetVelocity({0.0f, -1.0f});
        physics->RebuildOverlapSpans();
        physics->Step();
        grub.ProcessInteractions();
    }
    EXPECT_TRUE(grub.IsInState(kGrubState_Stable));
    EXPECT_TRUE(grub.HasFlag(kGF_OnWalkable));
}

}  // namespace
