/*
 * Checks how PhysicsMan turns an explosion into stories and what the entities hit make of them. A
 * push reads its reach from a story through the grammar, builds one story per body in reach, and
 * hands it to that body's entity, whose ApplyStory turns it into damage, impulse, spin or health.
 * While a simulation runs, the result goes to AIShotMan instead. The fixture installs its archive
 * and reader in the global StoryHelper before any story is used and takes them out at teardown.
 * Ids made with Story() belong to the test, which releases them; a story count of 0 then shows
 * that the manager released its own.
 */
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SensorTestCatalogue.h"

#include "Grubs/AI/AIShotMan.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Physics/PhysicalEntity.h"

#include "QelScript/StoryAtom.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/tests/StoryTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace PhysicsTest;

// An entity that keeps the words of every story it is asked to apply, and may act on one.
class StoryProbeEntity : public PhysicalEntity
{
public:
    // Notes the words first, because the caller may release the story once this returns. The
    // callback runs before the base class applies the story, so pushes it sets off happen ahead of
    // this entity's own response. The archive must already be set in StoryHelper.
    bool ApplyStory(uint32_t uStoryId) override
    {
        StoryArchive& archive = *StoryHelper::GetInstance().GetArchive();
        std::vector<const StoryAtom*> chain;
        archive.GetChain(uStoryId, chain);
        std::string words;
        for (const StoryAtom* pAtom : chain) words += (words.empty() ? "" : " ") + std::string(pAtom->GetText());
        stories.push_back(words);
        if (onApply) onApply();
        return PhysicalEntity::ApplyStory(uStoryId);
    }

    std::vector<std::string> stories;
    // Runs on each application, not just once; a callback that should act a single time has to
    // guard itself.
    std::function<void()> onApply;
};

// The explosion sensor put on an id no catalogue registers, its mask id put back afterwards.
// The bodies of the tests show it -1, as bodies show every registered sensor.
constexpr uint32_t kTestExplosionSensor = 40;

// A world of 64 x 32 units, the explosion sensor, a small grammar, and the round's story objects
// in the story context.
class ExplosionPushTest : public QelScriptTest::StoryTestOn<PhysicsManTest>
{
protected:
    void SetUp() override
    {
        Start(128, 64, GroundFrom(60));
        // Read before registering, since RegisterExplosionSensor replaces the mask id; TearDown
        // puts this value back.
        m_uSavedMaskId = Postmaster::GetSensorMaskIdOf(kTestExplosionSensor);
        PhysicsMan::RegisterExplosionSensor(kTestExplosionSensor);
        UseGrammar("Rule { When = \"Blast\"; Exp-Range = 2; }\n"
                   "Rule { When = \"Pop\"; Exp-Range = 1.5; }\n"
                   "Rule { When = \"Shove\"; Push-Delta-x = 100; Push-Delta-y = 0; }\n");
    }

    void TearDown() override
    {
        // The entities go first, while the manager and the story objects still exist. StoryHelper,
        // the game hooks and the sensor table are global and outlive the fixture, so they are
        // reset before the base class takes down the rest.
        entities.clear();
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        GetGameHooks() = GameHooks();
        Postmaster::SetSensorMaskId(kTestExplosionSensor, m_uSavedMaskId);
        StoryTestOn<PhysicsManTest>::TearDown();
    }

    // Set has to follow each Build, so that StoryHelper points at the archive and reader in use.
    void UseGrammar(const std::string& body)
    {
        Build(body);
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
    }

    // An entity with a movable circle.
    StoryProbeEntity& MakeEntity(XVector2f pos, float fRadius = 1.0f)
    {
        // The vector holds pointers, so a returned reference survives later MakeEntity calls, but
        // not entities.clear().
        entities.push_back(new StoryProbeEntity());
        StoryProbeEntity& entity = *entities.back();
        entity.CreateAvatar(kAS_Circle);
        AvatarHandle& avatar = entity.GetAvatar();
        avatar.SetRadius(fRadius);
        avatar.SetMass(1.0f);
        avatar.SetPosition(pos);
        Body(avatar.GetIdent()).m_Responses[kTestExplosionSensor] = -1;
        return entity;
    }

    // Pushes from a story of the words; the story is gone afterwards.
    void Explode(const char* pszWords, XVector2f point)
    {
        // The story stays the test's own: ExplosionPush uses it as the base of the stories it
        // makes and does not release it.
        const uint32_t uStory = Story(pszWords);
        man->ExplosionPush(uStory, point);
        Archive().Release(uStory);
    }

    // A story of the words applied by the entity.
    void ApplyWords(PhysicalEntity& entity, const char* pszWords)
    {
        const uint32_t uStory = Story(pszWords);
        entity.ApplyStory(uStory);
        Archive().Release(uStory);
    }

    std::vector<QelPtr<StoryProbeEntity>> entities;

private:
    uint32_t m_uSavedMaskId = 0;
};

TEST_F(ExplosionPushTest, ABodyIsPushedWhenNearerThanItsRadiusPlusTheReach)
{
    const struct
    {
        const char* words;
        // The point is (10, 10) and the radius 1. At y 7.6 the distance 2.4 is below 2.5, a push;
        // at y 13.1 the distance 3.1 is not below 3, none. Equality does not push, as the second
        // case shows.
        XVector2f body;
        bool bPushed;
    } cases[] = {
        {"Blast", {12.5f, 10.0f}, true},   // 2.5 < 1 + 2
        {"Pop", {12.5f, 10.0f}, false},    // 2.5 is not below 1 + 1.5
        {"Pop", {10.0f, 7.6f}, true},
        {"Blast", {10.0f, 13.1f}, false},
    };
    for (const auto& c : cases) {
        StoryProbeEntity& entity = MakeEntity(c.body);
        Explode(c.words, {10.0f, 10.0f});
        EXPECT_EQ(entity.stories.size(), c.bPushed ? 1u : 0u) << c.words << " " << c.body.x << "," << c.body.y;
        // Leaves one body in the world per case.
        entities.clear();
    }
    EXPECT_EQ(Archive().GetStoryCount(), 0u) << "every story is released";
    EXPECT_EQ(man->GetReEntrantOverlapCount(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ExplosionPushTest, ThePushStoryDescribesRangeDirectionLeverAndTheTarget)
{
    StoryProbeEntity& east = MakeEntity({12.5f, 10.0f});
    StoryProbeEntity& centre = MakeEntity({10.0f, 10.0f});
    // Story slot 1 of a body describes it as the target of a push. With an id there, the push
    // story ends in that id instead of the general "Collidable".
    StoryProbeEntity& prepared = MakeEntity({10.0f, 11.5f});
    const uint32_t uPrepared = Story("Prepared");
    Body(prepared.GetAvatar().GetIdent()).m_StoryIds[1] = static_cast<int32_t>(uPrepared);

    Explode("Blast", {10.0f, 10.0f});
    ASSERT_EQ(east.stories.size(), 1u);
    // Both ranges are the distance from point to body, 12.5 - 10 = 2.5, and the deltas are the
    // unit vector pointing away from the explosion.
    EXPECT_EQ(east.stories[0], "Blast Shock-Range 2.500000 Push-Range 2.500000 Push-Delta-x 1.000000 Push-Delta-y "
                               "0.000000 Torque 0.000000 Collidable");
    // Right at the point: no direction and no range.
    ASSERT_EQ(centre.stories.size(), 1u);
    EXPECT_EQ(centre.stories[0], "Blast Shock-Range 0.000000 Push-Range 0.000000 Push-Delta-x 0.000000 Push-Delta-y "
                                 "0.000000 Torque 0.000000 Collidable");
    ASSERT_EQ(prepared.stories.size(), 1u);
    EXPECT_EQ(prepared.stories[0], "Blast Shock-Range 1.500000 Push-Range 1.500000 Push-Delta-x 0.000000 Push-Delta-y "
                                   "1.000000 Torque 0.000000 " + std::to_string(uPrepared));
    Archive().Release(uPrepared);

    // A directional push gives every body in reach the vector itself.
    man->DirectionalPush(Story("Blast"), {10.0f, 10.0f}, {0.0f, -3.0f});
    ASSERT_EQ(east.stories.size(), 2u);
    // The vector (0, -3) is split into its length, 3, used for both ranges, and its unit direction
    // (0, -1). The body's own distance of 2.5 just decides whether it is in reach.
    EXPECT_EQ(east.stories[1], "Blast Shock-Range 3.000000 Push-Range 3.000000 Push-Delta-x 0.000000 Push-Delta-y "
                               "-1.000000 Torque 0.000000 Collidable");
}

TEST_F(ExplosionPushTest, ANotBlastableBodyIsNeverPushed)
{
    // Placed right on the point, where a body is otherwise pushed, so that the response alone can
    // keep it out.
    StoryProbeEntity& entity = MakeEntity({10.0f, 10.0f});
    entity.GetAvatar().SetResponse(PhysicsMan::GetExplosionSensor(), SensorTest::Token("NotBlastable"));
    EXPECT_EQ(entity.GetAvatar().GetResponse(PhysicsMan::GetExplosionSensor()), kExplosion_NotBlastable);
    Explode("Blast", {10.0f, 10.0f});
    EXPECT_TRUE(entity.stories.empty());
}

TEST_F(ExplosionPushTest, WithoutARangeOnlyBodiesCoveringThePointArePushed)
{
    StoryProbeEntity& covering = MakeEntity({10.5f, 10.0f});
    StoryProbeEntity& near = MakeEntity({11.5f, 10.0f});
    // No rule gives "Nothing" an Exp-Range, so the lookup fails with an assert and the push goes
    // on with a reach of 0. Then 0.5 < 1 pushes the first body and 1.5 leaves out the second.
    Explode("Nothing", {10.0f, 10.0f});
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(Result)"));
    EXPECT_EQ(covering.stories.size(), 1u);
    EXPECT_TRUE(near.stories.empty());
}

TEST_F(ExplosionPushTest, TheResponseAddsDamagePushSpinAndHealth)
{
    const struct
    {
        const char* words;
        // Shock damage pending before the story. Shock-Limit bounds the result but never lowers
        // it: 25 + 10 is cut to 30, while 35 stays 35.
        int32_t nShockBefore;
        // Speed along y, although "Shove" pushes along x: Push-Limit looks at the body's speed
        // whatever its direction. Speed 4 over a limit of 3 cancels the push entirely; speed 2
        // leaves it whole.
        float fSpeed;
        // -1 means no cap: a buff of 50 takes 80 to 130, but with a cap of 100 just to 100.
        int32_t nHealthCap;
        // Without a Shock-Limit, shock damage lands in the plain sum, and fractions are dropped:
        // 10.9 counts as 10. A negative amount counts against the others: -2.7 + 2.7 + 3.2 + 1 =
        // 4.2, kept as 4.
        int32_t nShock, nPlain, nHealth;
        XVector2f vImpulse;
        // Torque scales with the push: 2 x 16.5 = 33. With a zero push, a torque of 5 turns
        // nothing.
        float fAngular;
    } cases[] = {
        {"Shock-Damage 10 Shock-Limit 30", 25, 0.0f, -1, 30, 0, 80, {0, 0}, 0},
        {"Shock-Damage 10 Shock-Limit 30", 35, 0.0f, -1, 35, 0, 80, {0, 0}, 0},
        {"Shock-Damage 10.9", 0, 0.0f, -1, 0, 10, 80, {0, 0}, 0},
        {"Shock-Damage -2.7 Damage-Fire 2.7 Damage-Fall 3.2 Damage-Health 1", 0, 0.0f, -1, 0, 4, 80, {0, 0}, 0},
        {"Shove", 0, 0.0f, -1, 0, 0, 80, {16.5f, 0}, 0},
        {"Shove Torque 2", 0, 0.0f, -1, 0, 0, 80, {16.5f, 0}, 33.0f},
        {"Shove Push-Limit 3", 0, 4.0f, -1, 0, 0, 80, {0, 0}, 0},
        {"Shove Push-Limit 3", 0, 2.0f, -1, 0, 0, 80, {16.5f, 0}, 0},
        {"Push-Delta-x 0 Push-Delta-y 0 Torque 5", 0, 0.0f, -1, 0, 0, 80, {0, 0}, 0},
        {"Health-Buff 50", 0, 0.0f, 100, 0, 0, 100, {0, 0}, 0},
        {"Health-Buff 50", 0, 0.0f, -1, 0, 0, 130, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        StoryProbeEntity& entity = MakeEntity({10.0f, 10.0f});
        entity.SetHealth(80);
        entity.SetHealthCap(c.nHealthCap);
        entity.SetPendingDamage(c.nShockBefore, true);
        entity.GetAvatar().SetVelocity({0.0f, c.fSpeed});
        ApplyWords(entity, c.words);
        EXPECT_EQ(entity.GetPendingDamage(true), c.nShock) << c.words;
        EXPECT_EQ(entity.GetPendingDamage(false), c.nPlain) << c.words;
        EXPECT_EQ(entity.GetHealth(), c.nHealth) << c.words;
        EXPECT_FLOAT_EQ(entity.GetAvatar().GetImpulse().x, c.vImpulse.x) << c.words;
        EXPECT_FLOAT_EQ(entity.GetAvatar().GetImpulse().y, c.vImpulse.y) << c.words;
        EXPECT_FLOAT_EQ(entity.GetAvatar().GetAngularImpulse(), c.fAngular) << c.words;
        entities.clear();
    }
    EXPECT_EQ(Archive().GetStoryCount(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ExplosionPushTest, AnEntityAppliesAStoryAboutItselfOnItsOwnRequest)
{
    StoryProbeEntity& entity = MakeEntity({10.0f, 10.0f});
    entity.SetHealth(10);
    const uint32_t uStory = Story("Health-Buff 5");
    // OnStory does not apply this story directly. It derives one that adds the entity's own
    // description, applies that and releases it, so the recorded words end in "Collidable" and the
    // count falls to 0 once the base is released.
    entity.OnStory(uStory);
    EXPECT_EQ(entity.GetHealth(), 15);
    ASSERT_EQ(entity.stories.size(), 1u);
    EXPECT_EQ(entity.stories[0], "Health-Buff 5 Collidable");
    Archive().Release(uStory);
    EXPECT_EQ(Archive().GetStoryCount(), 0u);

    entity.OnStory(StoryArchive::kNone);
    EXPECT_TRUE(asserts.Saw("StoryId != ~0u"));
}

TEST_F(ExplosionPushTest, WhileTheAISimulatesTheEntityOnlyPredicts)
{
    StoryProbeEntity& entity = MakeEntity({12.5f, 10.0f});
    entity.SetPendingDamage(25, true);
    // Nothing hands this object to the manager; its existence is enough for predictions to be
    // filed in it, and destroying it further down ends that.
    auto pShots = std::make_unique<AIShotMan>();
    // The shot search's CPU characters are not in this world.
    asserts.Clear();
    man->SetSimulationRunning(true);
    Explode("Blast Shove Shock-Damage 10 Shock-Limit 30 Torque 4", {10.0f, 10.0f});
    man->SetSimulationRunning(false);

    EXPECT_TRUE(entity.stories.empty());
    EXPECT_EQ(entity.GetPendingDamage(true), 25);
    EXPECT_EQ(entity.GetAvatar().GetImpulse().x, 0.0f);
    const AISimData& sim = pShots->GetSimData();
    ASSERT_EQ(sim.m_uNumTouched, 1u);
    EXPECT_EQ(sim.m_aTouched[0], entity.GetHandle());
    // The damage that would really be added under the limit: 25 + 10 is cut to 30, so 5. The
    // entity itself keeps its 25.
    EXPECT_EQ(sim.m_afDamage[0], 5.0f);
    EXPECT_EQ(sim.m_afSecondValue[0], 0.0f);
    // The grammar's delta as it stands, not the 16.5 that an applied "Shove" gives as impulse.
    EXPECT_EQ(sim.m_avImpulse[0].x, 100.0f);
    EXPECT_EQ(sim.m_avImpulse[0].y, 0.0f);
    EXPECT_EQ(Archive().GetStoryCount(), 0u);
    EXPECT_FALSE(Reader().IsOpen());
    EXPECT_EQ(asserts.Count(), 0u);

    // A push limit the body's speed exceeds cancels the predicted push: nothing to file. Without
    // a shot search the prediction is dropped, and still nothing is applied.
    entity.GetAvatar().SetVelocity({5.0f, 0.0f});
    man->SetSimulationRunning(true);
    Explode("Blast Shove Push-Limit 3", {10.0f, 10.0f});
    // The entry of the first explosion is still there, neither joined by a second one nor
    // overwritten.
    EXPECT_EQ(sim.m_uNumTouched, 1u);
    EXPECT_EQ(sim.m_avImpulse[0].x, 100.0f);
    // The reference sim is dead from here on, so its values are checked above.
    pShots.reset();
    Explode("Blast Shove", {10.0f, 10.0f});
    man->SetSimulationRunning(false);
    EXPECT_TRUE(entity.stories.empty());
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ExplosionPushTest, PushesSetOffFromAResponseNestWithoutDisturbingTheOuterLoop)
{
    // Three bodies in the outer reach; the first to respond sets off a directional push and an
    // explosion far away, each reaching one other body.
    StoryProbeEntity& a = MakeEntity({11.0f, 10.0f});
    StoryProbeEntity& b = MakeEntity({9.0f, 10.0f});
    StoryProbeEntity& c = MakeEntity({10.0f, 11.0f});
    StoryProbeEntity& far1 = MakeEntity({40.0f, 20.0f});
    StoryProbeEntity& far2 = MakeEntity({50.0f, 20.0f});
    bool bFired = false;
    // All three near bodies carry this callback, so the test does not depend on which one the
    // manager visits first. The flag is set before the pushes, so a body reached by them could not
    // start another round.
    const auto fire = [&] {
        if (bFired) return;
        bFired = true;
        const uint32_t uStory = Story("Blast");
        man->DirectionalPush(uStory, {40.0f, 20.0f}, {1.0f, 0.0f});
        man->ExplosionPush(uStory, {50.0f, 20.0f});
        Archive().Release(uStory);
    };
    a.onApply = fire;
    b.onApply = fire;
    c.onApply = fire;
    Explode("Blast", {10.0f, 10.0f});

    // One story each shows both sides: the nested pushes made the outer loop neither skip nor
    // repeat a near body, and each reached just its own far body. Those two stand 10 units apart,
    // well beyond the reach of 3.
    for (StoryProbeEntity* pEntity : {&a, &b, &c, &far1, &far2}) EXPECT_EQ(pEntity->stories.size(), 1u);
    EXPECT_EQ(man->GetReEntrantOverlapCount(), 0u);
    EXPECT_EQ(Archive().GetStoryCount(), 0u);
}

TEST_F(ExplosionPushTest, TheHandleDescribesItsAvatarAndEvaluatesStoriesThroughTheManager)
{
    StoryProbeEntity& entity = MakeEntity({10.0f, 10.0f});
    const AvatarHandle& avatar = entity.GetAvatar();
    const auto describe = [&](uint32_t uParty) {
        // Enter and Leave bracket the writing: what the avatar adds in between becomes a new
        // story, whose id the caller has to release.
        Archive().Enter();
        avatar.DescribeIntoStory(StoryHelper::GetInstance(), uParty);
        const uint32_t uStory = Archive().Leave();
        std::vector<const StoryAtom*> chain;
        Archive().GetChain(uStory, chain);
        Archive().Release(uStory);
        std::string words;
        for (const StoryAtom* pAtom : chain) words += (words.empty() ? "" : " ") + std::string(pAtom->GetText());
        return words;
    };
    EXPECT_EQ(describe(0), "Collidable");
    EXPECT_EQ(describe(1), "Collidable");
    // Each party has its own story slot: an id in slot 0 changes the description as party 0 and
    // leaves party 1 at "Collidable".
    Body(avatar.GetIdent()).m_StoryIds[0] = 7;
    EXPECT_EQ(describe(0), "7");
    EXPECT_EQ(describe(1), "Collidable");

    entity.SetHealth(1);
    const uint32_t uStory = Story("Health-Buff 2");
    // The handle knows just the body; the manager finds the entity behind it and has it apply the
    // story, so health goes from 1 to 3.
    avatar.EvaluateStory(uStory);
    Archive().Release(uStory);
    EXPECT_EQ(entity.GetHealth(), 3);
    man->QueryEntityStory(StoryArchive::kNone, avatar.GetIdent());
    EXPECT_TRUE(asserts.Saw("BaseId != ~0u"));
}

TEST_F(ExplosionPushTest, PreparedStoriesReplaceTheirPredecessors)
{
    StoryProbeEntity& entity = MakeEntity({10.0f, 10.0f});
    const uint16_t uSlot = entity.GetAvatar().GetIdent();
    const uint32_t uBase = Story("Blast");
    EXPECT_EQ(man->GetStoredStory(uSlot, 1), -1);
    // The second pass has to release what the first one left in the slots. The count below is then
    // the base, one prepared and one stored story, 3 in all; without the release it would be 5.
    for (int i = 0; i < 2; ++i) {
        // Mind the argument order: PrepareStory takes slot, party, base, while StoreStory takes
        // base, slot, party.
        man->PrepareStory(uSlot, 1, uBase);
        man->StoreStory(uBase, uSlot, 0);
    }
    const int32_t nPrepared = Body(uSlot).m_StoryIds[1];
    const int32_t nStored = man->GetStoredStory(uSlot, 0);
    ASSERT_NE(nPrepared, -1);
    ASSERT_NE(nStored, -1);
    EXPECT_EQ(Archive().GetBase(static_cast<uint32_t>(nPrepared)), uBase);
    EXPECT_EQ(Archive().GetBase(static_cast<uint32_t>(nStored)), uBase);
    EXPECT_EQ(Archive().GetStoryCount(), 3u) << "the first two were released";
    // A slot past the last avatar gives -1 like an empty one, and without an assert.
    EXPECT_EQ(man->GetStoredStory(AVATARS_MAX, 0), -1);

    Explode("Blast", {10.0f, 10.0f});
    ASSERT_EQ(entity.stories.size(), 1u);
    // The last word of the push story is the target's description, so this shows that the push
    // takes up the prepared story of party 1.
    EXPECT_EQ(entity.stories[0].substr(entity.stories[0].rfind(' ') + 1), std::to_string(nPrepared));
    // The ids left in the body's slots are released by hand here, ahead of the base they derive
    // from.
    Archive().Release(static_cast<uint32_t>(nPrepared));
    Archive().Release(static_cast<uint32_t>(nStored));
    Archive().Release(uBase);
    EXPECT_EQ(Archive().GetStoryCount(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ExplosionPushTest, TheExplosionSensorIsRegisteredWithItsMaskAndNotBlastable)
{
    const uint32_t uSensor = PhysicsMan::GetExplosionSensor();
    EXPECT_EQ(uSensor, kTestExplosionSensor);
    EXPECT_EQ(Postmaster::GetSensorMaskIdOf(uSensor), Gui::Hash::Of("ExplosionSensorMask"));
    EXPECT_EQ(Postmaster::GetTokenCode(uSensor, SensorTest::Token("NotBlastable")), 0);

    // An id outside the sensor table is reported and ignored: the sensor registered before stays
    // in force.
    PhysicsMan::RegisterExplosionSensor(50);
    EXPECT_TRUE(asserts.Saw("uSensorID < kPMSensorsMax"));
    EXPECT_EQ(PhysicsMan::GetExplosionSensor(), uSensor);
}

TEST_F(ExplosionPushTest, TheStarterGrammarPushesAndShocksLessWithDistance)
{
    std::ifstream file(QEL_CONTENT_DIR "/common/StoryGrammar.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Replaces the round built in SetUp, so the archive and reader that StoryHelper still holds
    // are the old ones until the Set below. The reader is made after the grammar has been
    // compiled.
    m_round = std::make_unique<QelScriptTest::StoryRound>();
    const QelPtr<QelScript::Datum> pGrammar = Parse(text.str());
    ASSERT_TRUE(pGrammar);
    StoryCompiler compiler;
    ASSERT_EQ(compiler.Compile(pGrammar, m_round->grammar), S_OK) << compiler.GetError().CStr();
    m_round->MakeReader();
    StoryHelper::GetInstance().Set(&Archive(), &Reader());

    const uint32_t uStory = Story("Payload BazookaRound");
    float fRange = 0.0f;
    // The distances below are fractions of the reach that the content gives, so retuning it does
    // not break the test. The last body lies at reach + 2, past the reach + 1 at which a body of
    // radius 1 can still be pushed.
    ASSERT_TRUE(Reader().Lookup(uStory, "Exp-Range", fRange));
    StoryProbeEntity& near = MakeEntity({40.0f, 20.0f + fRange * 0.25f});
    StoryProbeEntity& middle = MakeEntity({40.0f, 20.0f + fRange * 0.5f});
    StoryProbeEntity& beyond = MakeEntity({40.0f, 20.0f + fRange + 2.0f});
    man->ExplosionPush(uStory, {40.0f, 20.0f});
    Archive().Release(uStory);

    // Compares near with middle instead of fixed amounts, because the grammar is game content.
    // Shock and plain damage are added up, since the grammar decides which of the two sums a hit
    // goes into.
    EXPECT_GT(near.GetPendingDamage(true) + near.GetPendingDamage(false), middle.GetTotalPendingDamage());
    EXPECT_GT(middle.GetTotalPendingDamage(), 0);
    EXPECT_GT(near.GetAvatar().GetImpulse().y, middle.GetAvatar().GetImpulse().y);
    EXPECT_GT(middle.GetAvatar().GetImpulse().y, 0.0f);
    // The bodies stand straight along y from the explosion, so the direction has no x part at all.
    EXPECT_EQ(near.GetAvatar().GetImpulse().x, 0.0f);
    EXPECT_TRUE(beyond.stories.empty());
    EXPECT_EQ(beyond.GetTotalPendingDamage(), 0);
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
