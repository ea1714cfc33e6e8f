// Physics objects: spawn (contents, mesh names, pins, health), the saved run, damage and poison,
// blasts, world bounds, water attachments and the falling activity.

#include "CompiledShapeSupport.h"

#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/FlameMan.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"
#include "Grubs/tests/WaterSourceTestSupport.h"

#include "QelScript/StoryHelper.h"
#include "QelScript/tests/StoryTestSupport.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using PhysicsTest::BoxImage;
using PhysicsTest::ParseTemplate;

// The template values that tests vary; the rest is fixed in ObjectTemplateText. With the defaults,
// 100 health over 4 emissions makes a poison step of 25.
struct TemplateValues
{
    std::string name = "Crate";
    std::string contents = "Water";
    int32_t maxHealth = 100;
    int32_t poisonEmissions = 4;
    int32_t poisonPerEmission = 2;
};

// The name heads the block and is also the key by which Spawn finds the descriptor. ImageName has
// to match the shape that the fixture stores.
std::string ObjectTemplateText(const TemplateValues& v)
{
    return v.name + " {\n"
                    "  SpanMappedPath = \"root:/Spans/\"; ImageName = \"CrateShape\"; MeshName = \"-1\";\n"
                    "  Mass = 4; Elasticity = 0.25; Drag = 0.875; Friction = 0.5;\n"
                    "  MeshScale { x = 1; y = 1; z = 1; } MeshOffset { x = 0; y = 0; z = 0; } MaxHealth = " +
           std::to_string(v.maxHealth) +
           ";\n"
           "  Contents_WaterAmount = 11; Contents_WaterSpreadX = 1.5; Contents_WaterSpreadY = 2.5;\n"
           "  Contents_FireAmount = 3; Contents_PoisonEmissions = " +
           std::to_string(v.poisonEmissions) + "; Contents_PoisonPerEmission = " + std::to_string(v.poisonPerEmission) +
           ";\n  Contents_PoisonOnDeath = 5; Contents_Type = " + v.contents + "; MaterialSound = Wood;\n}\n";
}

class PhysicsObjectTest : public PhysicsTest::CompiledShapeTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the land, the stored shape and the manager used by
        // Make all build on it.
        CompiledShapeTest::SetUp();
        // Land in the lower half (rows 128 and down: y below 64 world units).
        Start(256, 256, PhysicsTest::GroundFrom(128));
        StoreShape("CrateShape", BoxImage(16, 6.0f, 6.0f));
        activities = new ActivityMan();
        activities->Start();
    }
    void TearDown() override
    {
        // The objects go first, while the activity manager and the physics manager they work with
        // still exist; the base fixture ends last.
        objects.clear();
        activities = nullptr;
        CompiledShapeTest::TearDown();
    }

    // Spawns an object from a template and keeps it alive in objects until TearDown. A descriptor
    // is added only for a name not yet known: a second call with the same name and other values
    // still gets the first template, so a test that varies values must vary the name too.
    PhysicsObject& Make(const TemplateValues& values = TemplateValues(), XVector2f at = {64.0f, 100.0f},
                        int32_t material = kPOMaterial_Wood, float threshold = -1.0f, bool bPinnable = true)
    {
        if (man->FindDescriptor(values.name.c_str()) < 0) man->AddDescriptor(ParseTemplate(ObjectTemplateText(values)));
        QelPtr<IXUnknown> pObject = PhysicsObject::c_class.CreateInstance();
        QelPtr<PhysicsObject> pPhysicsObject = static_cast<PhysicsObject*>(static_cast<IXSerializable*>(pObject.operator->()));
        pPhysicsObject->Start();
        // An ASSERT cannot be used in a function that returns a value, so a failed spawn is
        // recorded here and the test runs on.
        EXPECT_TRUE(pPhysicsObject->Spawn(at.x, at.y, 0.0f, values.name.c_str(), material, threshold, false, bPinnable));
        // The list holds pointers, so the returned reference stays valid when a later Make lets
        // the list grow.
        objects.push_back(pPhysicsObject);
        return *pPhysicsObject;
    }

    QelPtr<ActivityMan> activities;
    std::vector<QelPtr<PhysicsObject>> objects;
};

TEST_F(PhysicsObjectTest, SpawnReadsContentsAndTheRunIs153BytesWithZeroPads)
{
    // The contents word is matched without regard to case, explosive means fire, and an unknown
    // word such as Gold gives empty contents.
    const struct
    {
        const char* pszWord;
        int32_t eContents;
    } cases[] = {{"WATER", kContents_Water}, {"explosive", kContents_Fire}, {"Poison", kContents_Poison}, {"Gold", kContents_Empty}};
    for (const auto& c : cases) {
        TemplateValues values;
        // Each word needs a template of its own, because Make would otherwise reuse the descriptor
        // of the first case.
        values.name = std::string("Crate") + c.pszWord;
        values.contents = c.pszWord;
        PhysicsObject& object = Make(values);
        EXPECT_EQ(object.GetObjectLive().m_Contents, c.eContents) << c.pszWord;
        EXPECT_TRUE(object.IsActive());
        EXPECT_EQ(object.GetHealth(), 100);
        EXPECT_EQ(object.GetAvatar().GetCollideMask(), 0x0Fu);
    }

    PhysicsObject& object = *objects.back();
    // Filled with 0xCD so that a byte the save leaves out stands out. The pad bytes have to be
    // written as 0, or equal objects could give different blocks.
    std::vector<uint8_t> block(object.GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 153u);
    ASSERT_EQ(object.SaveLiveData(block.data()), 153u);
    for (size_t pad : {9u, 10u, 11u, 46u, 47u, 106u, 107u}) EXPECT_EQ(block[pad], 0) << pad;
    EXPECT_EQ(block[45], 1) << "the activity is enabled";
    EXPECT_EQ(block[93], 1) << "visible";

    // Restoring a block and saving again has to give back the same 153 bytes.
    std::vector<uint8_t> copy = block;
    ASSERT_EQ(object.RestoreLiveData(copy.data()), 153u);
    ASSERT_EQ(object.SaveLiveData(copy.data()), 153u);
    EXPECT_EQ(copy, block);
}

TEST_F(PhysicsObjectTest, TheMeshTakesTheMaterialsNameThenThePlainOne)
{
    const std::set<std::string> resources = {"Barrel_Wood", "Barrel_Metal", "Barrel", "Cog_Rubber"};
    // The lookup is passed in, so the choice can be tested against a list of names without loading
    // a resource.
    const auto exists = [&](const char* pszName) { return resources.count(pszName) != 0; };
    const struct
    {
        const char* pszBase;
        int32_t eMaterial;
        const char* pszName;
        bool bInvulnerable;
        size_t uReports;
    } cases[] = {
        {"Barrel", kPOMaterial_Wood, "Barrel_Wood", false, 0},  {"Barrel", kPOMaterial_Metal, "Barrel_Metal", true, 0},
        {"Barrel", kPOMaterial_Rubber, "Barrel", false, 0},     {"Barrel", kPOMaterial_Normal, "Barrel", false, 0},
        {"Cog", kPOMaterial_Rubber, "Cog_Rubber", false, 0},    {"Cog", kPOMaterial_Wood, "", false, 1},
        {"Barrel", 7, "Barrel_Wood", false, 1},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that the count belongs to that case alone.
        QelAssertCapture capture;
        bool bInvulnerable = false;
        EXPECT_EQ(std::string(PhysicsObject::ChooseMeshName(c.pszBase, c.eMaterial, exists, bInvulnerable).CStr()), c.pszName);
        EXPECT_EQ(bInvulnerable, c.bInvulnerable) << c.pszName;
        EXPECT_EQ(capture.Count(), c.uReports) << c.pszBase << " " << c.eMaterial;
    }
}

TEST_F(PhysicsObjectTest, MetalTakesNoDamageButPoisonStillQueuesPuffsOneAtOnceThenOneEvery66Ms)
{
    PhysicsObject::SetPoisonPuffDatum(nullptr);  // no poison datum: reported once
    QelAssertCapture capture;
    const struct
    {
        int32_t material;
        int32_t health;
    } cases[] = {{kPOMaterial_Wood, 40}, {kPOMaterial_Metal, 100}};
    for (const auto& c : cases) {
        TemplateValues values;
        values.contents = "poison";
        values.name = "Poison" + std::to_string(c.material);
        PhysicsObject& object = Make(values, {64.0f, 100.0f}, c.material);
        // Damage is only queued here; UpdateDamage applies it and also launches the puffs, by the
        // time it is given.
        object.AddPendingDamage(60, false);
        object.UpdateDamage(1000);
        EXPECT_EQ(object.GetHealth(), c.health);
        // Three steps with 2 puffs each queue 6, and the first leaves at once, so 5 remain. Metal
        // keeps its 100 health but queues just as many, so the puffs do not depend on the health
        // really lost.
        EXPECT_EQ(object.GetObjectLive().m_PoisonSpawnsRemaining, 5) << "3 steps of 25 crossed, 2 each, one launched";
        EXPECT_EQ(object.GetObjectLive().m_NextPoisonTime, 1066u);
        // The next launch needs a time later than the stored one: 1066 is too early and 1067 is
        // enough. The following time counts from the actual launch, so it is 1067 + 66 = 1133.
        object.UpdateDamage(1066);
        EXPECT_EQ(object.GetObjectLive().m_PoisonSpawnsRemaining, 5) << "not after the next time";
        object.UpdateDamage(1067);
        EXPECT_EQ(object.GetObjectLive().m_PoisonSpawnsRemaining, 4);
        EXPECT_EQ(object.GetObjectLive().m_NextPoisonTime, 1133u);
    }
    // The capture spans both objects, so this shows that the missing datum is reported once and
    // not for each puff or object.
    EXPECT_EQ(capture.Count(), 1u);

    // A health of 3 over 4 emissions would make a step of 0: the step is 1.
    TemplateValues tiny;
    tiny.name = "Tiny";
    tiny.contents = "poison";
    tiny.maxHealth = 3;
    PhysicsObject& object = Make(tiny);
    // Losing 2 of 3 health crosses two steps of 1, which queues 4 puffs; one is launched at once
    // and 3 remain.
    object.AddPendingDamage(2, true);
    object.UpdateDamage(0);
    EXPECT_EQ(object.GetHealth(), 1);
    EXPECT_EQ(object.GetObjectLive().m_PoisonSpawnsRemaining, 3);
}

// A negative threshold means no pin at all. A threshold of 0 pins the object, but the slightest
// blast frees it; with 5, a blast of 3 holds and one of 6 frees.
TEST_F(PhysicsObjectTest, PinsHoldUntilABlastStrongerThanTheThreshold)
{
    const struct
    {
        float threshold;
        float blast;
        bool bPinnedAfterSpawn;
        bool bPinnedAfterBlast;
    } cases[] = {{-1.0f, 100.0f, false, false}, {0.0f, 0.001f, true, false}, {5.0f, 3.0f, true, true}, {5.0f, 6.0f, true, false}};
    float x = 10.0f;
    for (const auto& c : cases) {
        // Each in land of its own: a pin cuts the land it sits in.
        x += 25.0f;
        PhysicsObject& object = Make(TemplateValues(), {x, 40.0f}, kPOMaterial_Wood, c.threshold);
        EXPECT_EQ(object.IsPinned(), c.bPinnedAfterSpawn) << c.threshold;
        if (c.bPinnedAfterSpawn) {
            // A pinned object has the mass -1, the same value as the landscape. Once it is freed,
            // it must have a positive mass again, or it could not be moved.
            EXPECT_EQ(object.GetAvatar().GetMass(), -1.0f);
        }
        object.ApplyBlast({c.blast, 0.0f}, 0.0f);
        EXPECT_EQ(object.IsPinned(), c.bPinnedAfterBlast) << c.threshold << " " << c.blast;
        if (!c.bPinnedAfterBlast) {
            EXPECT_GT(object.GetAvatar().GetMass(), 0.0f);
        }
    }
}

TEST_F(PhysicsObjectTest, LeavingTheWorldDestroysTheObjectAndOnlyHealth0ReleasesContents)
{
    // The object holds water, so releasing its contents shows up as a request in this water
    // manager.
    WaterTest::WaterScope<> water;
    const struct
    {
        float y;
        int32_t health;
        bool bExplodes;
        int32_t nWaterRequests;
    } cases[] = {{-150.0f, 100, true, 0}, {700.0f, 100, true, 0}, {600.0f, 100, false, 0}, {100.0f, 0, true, 1}};
    for (const auto& c : cases) {
        PhysicsObject& object = Make();
        object.SetPosition(64.0f, c.y);
        object.SetHealth(c.health);
        // All cases share one water manager, so only the growth of the request count belongs to
        // this case.
        const int32_t nBefore = water.water->GetLiveData().m_nNumAddWaterRequests;
        object.LogicalUpdate(33);
        EXPECT_EQ(object.IsActive(), !c.bExplodes) << c.y;
        EXPECT_EQ(object.GetAvatar().IsValid(), !c.bExplodes);
        EXPECT_EQ(water.water->GetLiveData().m_nNumAddWaterRequests - nBefore, c.nWaterRequests) << c.y;
    }
    // The single request of the whole loop carries the Contents_WaterAmount of the template.
    EXPECT_EQ(water.water->GetLiveData().m_AddWater[0].nAmount, 11);
}

// Times are passed in by hand and no physics step runs, so the velocity stays as the test sets it.
TEST_F(PhysicsObjectTest, TheFallingActivityEndsTwoSecondsAfterRest)
{
    PhysicsObject& object = Make();
    object.GetAvatar().SetVelocity({0.0f, -2.0f});
    object.UpdateEnvironment(1000);
    ASSERT_EQ(activities->GetActivityCount(), 1u);
    EXPECT_EQ(activities->GetActivity(0).m_Flag, 1);

    object.GetAvatar().SetVelocity({0.0f, 0.0f});
    object.GetAvatar().SetSpin(0.0f);
    object.UpdateEnvironment(1033);
    // The first update at rest sets the end to 1033 + 2000 = 3033. The activity is still held at
    // 3000 and released when the time equals the stored end.
    EXPECT_EQ(object.GetObjectLive().m_ActivityTimer, 3033u);
    object.UpdateEnvironment(3000);
    EXPECT_EQ(activities->GetActivityCount(), 1u);
    object.UpdateEnvironment(3033);
    EXPECT_EQ(activities->GetActivityCount(), 0u);
    // -1 means that the object holds no activity, so a later fall can begin a new one.
    EXPECT_EQ(object.GetObjectLive().m_ActivityId, -1);
}

TEST_F(PhysicsObjectTest, ABurstObjectThrowsItsParticlesAndHardContactsRaiseDust)
{
    // Has to exist before the spawn, because the particles are made hidden at that moment and only
    // shown by the burst.
    GrubsTest::EffectsScope fx({"Gold_Particle", "DustyLargeFX", "GrubLandsFX"});
    TemplateValues values;
    values.name = "Gold";
    values.contents = "Gold";
    PhysicsObject& object = Make(values);
    PhysicsObject& other = Make(TemplateValues(), {100.0f, 100.0f});
    EXPECT_EQ(fx.Made("Gold_Particle"), 1) << "made with the spawn";
    GrubsTest::FakeMeshInstance* pParticles = fx.LastInstance("Gold_Particle");
    ASSERT_NE(pParticles, nullptr);
    EXPECT_FALSE(pParticles->visible);

    const struct
    {
        float fSpeed;
        int32_t nDust;
    } contacts[] = {{0.5f, 1}, {0.3f, 1}, {0.29f, 0}};
    for (const auto& contact : contacts) {
        const int32_t nBefore = fx.Made("GrubLandsFX");
        // The contact is built by hand and passed straight to the handler, so its speed is exact
        // and does not depend on a simulated collision.
        Interaction interaction;
        interaction.m_First = object.GetAvatar();
        interaction.m_Second = other.GetAvatar();
        interaction.m_fSpeed = contact.fSpeed;
        object.OnInteraction(interaction);
        EXPECT_EQ(fx.Made("GrubLandsFX") - nBefore, contact.nDust) << contact.fSpeed;
    }

    object.SetHealth(0);
    object.Explode();
    EXPECT_EQ(fx.Made("DustyLargeFX"), 1) << "an empty object bursts into dust";
    EXPECT_TRUE(pParticles->visible);
}

// Attaching stores the place and the velocity in the object's own frame, so they follow both its
// position and its angle.
TEST_F(PhysicsObjectTest, AttachedWaterRidesWithTheObjectAndGoesWithIt)
{
    WaterTest::WaterSourcesScope sources;
    PhysicsObject& object = Make();
    // The quarter turn has to be set before attaching, since the offsets are worked out against
    // the angle at that time.
    object.GetAvatar().SetAngle(1.5707964f);
    const uint32_t uEmitter = sources.emitters->SpawnEmitter(1.0f, 1.0f, 0.0f, 0.0f, false, {64.0f, 102.0f}, {0.0f, 3.0f});
    const uint32_t uDrain = sources.drains->SpawnDrain(2.0f, 2.0f, 0.0f, 66.0f, 100.0f);
    object.AttachWaterEmitter(uEmitter);
    object.AttachWaterDrain(uDrain);

    object.SetPosition(20.0f, 110.0f);
    object.GetAvatar().SetAngle(0.0f);
    object.UpdateEnvironment(33);
    XVector2f at{}, v{};
    // The emitter was attached at the offset (0, 2), which is (2, 0) in the frame of the turned
    // object. With the angle back at 0 and the object at (20, 110), it lands on (22, 110). The
    // velocity (0, 3) becomes (3, 0) in the same way.
    ASSERT_TRUE(sources.emitters->GetEmitterPosition(uEmitter, at));
    sources.emitters->GetEmitterVelocity(uEmitter, v);
    EXPECT_NEAR(at.x, 22.0f, 1e-4f) << "the offset turned back by the quarter turn";
    EXPECT_NEAR(at.y, 110.0f, 1e-4f);
    EXPECT_NEAR(v.x, 3.0f, 1e-4f);
    // The drain's offset (2, 0) becomes (0, -2) in the object's frame, which puts it at (20, 108).
    ASSERT_TRUE(sources.drains->GetDrainPosition(uDrain, at));
    EXPECT_NEAR(at.x, 20.0f, 1e-4f);
    EXPECT_NEAR(at.y, 108.0f, 1e-4f);

    // Pausing only makes the emitter inactive and keeps it attached, so it can be resumed. Explode
    // removes the emitter and the drain for good, and their handles turn invalid.
    object.PauseWater();
    EXPECT_EQ(sources.emitters->CountActiveEmitters(), 0u);
    object.ResumeWater();
    EXPECT_EQ(sources.emitters->CountActiveEmitters(), 1u);
    object.Explode();
    EXPECT_FALSE(sources.emitters->IsValidEmitter(uEmitter));
    EXPECT_FALSE(sources.drains->IsValidDrain(uDrain));
}


// An explosive object explodes with the turn's story, its own words and its template's name.
class PhysicsObjectFireTest : public QelScriptTest::StoryTestOn<PhysicsObjectTest>
{
protected:
    void SetUp() override
    {
        StoryTestOn<PhysicsObjectTest>::SetUp();
        // The rule applies only to a story with this source and this template name as payload. The
        // timer of 700 is the value by which a test can tell that it matched.
        Build("Rule { When = \"Source PhysicsObject Payload Barrelish\"; Exp-Range = 1; Exp-Timer = 700; Exp-Shake = 0;\n"
              "       Exp-Event = 0; Exp-Style = 1; Push-Range-Max = 0; Exp-Sound = \"@Boom\"; }\n");
        // The helper is shared by the whole process and points to the archive and reader of this
        // fixture. TearDown therefore clears it before the base fixture ends.
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        explosions = new ExplosionMan();
    }
    void TearDown() override
    {
        explosions = nullptr;
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        StoryTestOn<PhysicsObjectTest>::TearDown();
    }
    QelPtr<ExplosionMan> explosions;
};

TEST_F(PhysicsObjectFireTest, AnExplosiveObjectAtNoHealthExplodesWithItsWords)
{
    TemplateValues values;
    values.name = "Barrelish";
    values.contents = "explosive";
    PhysicsObject& object = Make(values);
    // Counted before the explosion, so that a story left behind in the archive would show as a
    // difference.
    const uint32_t uStories = Archive().GetStoryCount();
    object.LogicalUpdate(33);
    EXPECT_EQ(explosions->GetNumExplosions(), 0u) << "healthy";
    object.SetHealth(0);
    object.LogicalUpdate(66);
    ASSERT_EQ(explosions->GetNumExplosions(), 1u);
    // Only the rule above gives 700, so this end time proves that both the source and the
    // template's name reached the story.
    EXPECT_EQ(explosions->GetRecord(0).m_EndTime, GameClock() + 700u) << "the story held the object's words";
    EXPECT_EQ(explosions->GetRecord(0).m_X, 64.0f);
    EXPECT_EQ(Archive().GetStoryCount(), uStories) << "the explosion's story is released";
    EXPECT_EQ(activities->GetActivityCount(), 1u) << "the explosion is busy";
}

TEST_F(PhysicsObjectFireTest, AnExplosiveObjectSpreadsItsFlamesOverAHundredAndTwentyDegrees)
{
    WaterTest::LogicalTasks logical;
    // The class is registered before the flame manager starts, and unregistered only after the
    // manager has been released.
    Qelmo::Get()->RegisterClass(&Flame::c_class);
    QelPtr<FlameMan> flames = new FlameMan();
    flames->Start();
    TemplateValues values;
    values.name = "Barrelish";
    values.contents = "explosive";
    PhysicsObject& object = Make(values);
    object.SetHealth(0);
    object.LogicalUpdate(66);
    // Three flames at the object: step 120 / 4, so -30, 0 and 30 degrees about straight up.
    const float expected[] = {-30.0f, 0.0f, 30.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        const Flame& flame = *flames->GetFlame(i);
        ASSERT_TRUE(flame.IsBurning()) << i;
        EXPECT_EQ(flame.GetFlyingPosition().x, 64.0f);
        const XVector2f v = flame.GetFlyingBody().GetVelocity();
        // A flame without velocity has no direction to measure, so its angle is skipped. The angle
        // is taken from straight up and is positive to the left, which is why x is negated.
        if (v.x != 0.0f || v.y != 0.0f) {
            EXPECT_NEAR(std::atan2(-v.x, v.y) * 180.0f / 3.14159265f, expected[i], 0.05f);
        }
    }
    // The fourth flame stays unlit, which shows that no more than the three were used.
    EXPECT_FALSE(flames->GetFlame(3)->IsBurning());
    flames = nullptr;
    Qelmo::Get()->UnregisterClass(&Flame::c_class);
}

}  // namespace
