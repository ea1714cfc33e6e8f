// Candidate shots flown through the game's own rules: the shipped bazooka launched by the power
// solver over the creature benchmarks' ground, its blast told by the shipped grammar, the
// creatures and the barrel it reaches pushed, and the world put back by the world simulation.

#include "Grubs/AI/benchmarks/AIShotWorld.h"

#include "Grubs/AI/tests/AITestSupport.h"
#include "Grubs/Flow/DataSnapshot.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using AIShotBench::AIShotWorld;

// The shooter (creature 0 of team 0, the computer's) at x 40 and its target (creature 2 of team
// 1) 400 to its right, their teammates farther out; the world's match is the test's own.
class AIShotFlightTest : public ::testing::Test
{
protected:
    struct SpecScope
    {
        SpecScope() { MatchSpec::Swap(*pOutside); }
        ~SpecScope() { MatchSpec::Swap(*pOutside); }
        std::unique_ptr<MatchSpecImage> pOutside = std::make_unique<MatchSpecImage>();
    };

    void SetUp() override
    {
        // The computer team's peep, whose channels the AI's device presses.
        peep = GrubsTest::LocalUsers::MakePeep(0, nullptr, 0, 0);
        shots = std::make_unique<AIShotWorld>(2, 1040);
        ASSERT_TRUE(shots->stories.bCompiled);
        const float afX[] = {40.0f, 10.0f, 440.0f, 500.0f};
        for (uint32_t n = 0; n < 4; ++n) shots->Stand(n, afX[n]);
        shots->world.physics->Update();
        ASSERT_EQ(shots->world.grubs->GetCurrentGrub(), &shots->GrubAt(0));
        ASSERT_TRUE(shots->Shots().FindTargets(shots->GrubAt(0)));
        asserts.Clear();
    }
    void TearDown() override { shots.reset(); }

    float BazookaRange()
    {
        StoryArchive& archive = shots->stories.archive;
        const uint32_t uStory = archive.EnterAddLeave(StoryArchive::kNone, "Payload BazookaRound");
        float fRange = 0.0f;
        shots->stories.reader->Lookup(uStory, "Exp-Range", fRange);
        archive.Release(uStory);
        return fRange;
    }

    // The damage the candidate's simulation filed for the entity; none when it was not touched.
    float DamageTo(const PhysicalEntity& entity)
    {
        const AISimData& sim = shots->Shots().GetSimData();
        for (uint32_t n = 0; n < sim.m_uNumTouched; ++n)
            if (shots->Shots().GetTouchedEntity(n) == &entity) return sim.m_afDamage[n];
        return 0.0f;
    }

    // The creatures the equipment's candidates strike, in order, each scored in one think step;
    // each strike's blast reaches its creature. The look runs on each candidate before the next.
    std::vector<int32_t> Struck(uint32_t uEquip, const std::function<void()>& look = [] {})
    {
        AIShotMan& search = shots->Shots();
        std::vector<int32_t> targets;
        search.ResetShotTables();
        shots->InThinkStep([&] {
            for (bool bDone = search.BeginTest(uEquip, 0); !bDone && targets.size() < 5; bDone = search.StartTest(uEquip)) {
                const ShotRecord& shot = search.GetCurrentShot();
                targets.push_back(shot.nTargetGrub);
                EXPECT_EQ(shot.vEndPosition.x, shot.vTarget.x);
                EXPECT_GT(DamageTo(shots->GrubAt(static_cast<uint32_t>(shot.nTargetGrub))), 0.0f) << "the blast reaches its creature";
                look();
                search.UpdateTest(uEquip);
            }
        });
        return targets;
    }

    // Land 60 deep, from 60 to 120 above the creature.
    void LandOverGrub(uint32_t uGrub)
    {
        BaseLandscape& land = shots->world.landscape;
        const XVector2f at = shots->GrubAt(uGrub).GetAvatar().GetPosition();
        for (int32_t x = land.WorldToPixelX(at.x - 10.0f); x < land.WorldToPixelX(at.x + 10.0f); ++x)
            land.EditColumn(x, false, land.WorldToPixelY(at.y + 120.0f), land.WorldToPixelY(at.y + 60.0f));
    }

    std::vector<std::string> Checks() const
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        return conditions;
    }

    QelAssertCapture asserts;
    SpecScope spec;
    GrubsTest::LocalUsers users;
    uint32_t peep = kInvalidPeep;
    std::unique_ptr<AIShotWorld> shots;
};

TEST_F(AIShotFlightTest, ABazookaAt400OnTheFlatHitsItsTargetAndAWallBetweenSpoilsIt)
{
    const float fRange = BazookaRange();
    ASSERT_GT(fRange, 0.0f);
    const struct
    {
        const char* what;
        bool bWall;
        bool bGood;
    } cases[] = {{"over the flat", false, true}, {"into a wall between them", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bWall) {
            // Land from the ground up to y 156, halfway between them.
            for (int32_t x = 230; x < 250; ++x) shots->world.landscape.EditColumn(x, false, 100, 255);
        }
        shots->Shots().ResetShotTables();
        ASSERT_TRUE(shots->AimAt(kEquip_Bazooka, 2, 60.0f)) << "30 degrees above the horizontal reach it";
        shots->FlyCandidate();
        const ShotRecord& shot = shots->Shots().GetCurrentShot();
        const XVector2f target = shots->GrubAt(2).GetAvatar().GetPosition();
        const float dx = shot.vEndPosition.x - target.x;
        const float dy = shot.vEndPosition.y - target.y;
        EXPECT_EQ(dx * dx + dy * dy < fRange * fRange, c.bGood) << "it ends at " << shot.vEndPosition.x << ", " << shot.vEndPosition.y;
        EXPECT_EQ(DamageTo(shots->GrubAt(2)) > 0.0f, c.bGood);
        EXPECT_EQ(DamageTo(shots->GrubAt(0)), 0.0f) << "the shooter is never in reach";
        if (c.bGood) {
            // The path summed from the launch: a little longer than the straight line for this
            // low arc, and nothing of the way from the world's origin to the shooter.
            const XVector2f source = shot.vSource;
            const float fStraight = std::hypot(shot.vEndPosition.x - source.x, shot.vEndPosition.y - source.y);
            EXPECT_GE(shot.fFlightLength, fStraight);
            EXPECT_LT(shot.fFlightLength, fStraight * 1.1f);
            ASSERT_EQ(shots->Shots().GetNumGoodShots(), 1u);
            EXPECT_GT(shots->Shots().GetGoodShot(0).fTotalScore, AIShotMan::kGoodShotScore);
        } else {
            EXPECT_EQ(shots->Shots().GetNumGoodShots(), 0u);
            EXPECT_LE(shot.fTotalScore, AIShotMan::kGoodShotScore);
        }
    }
    // The background manager this world has none of is missed; the shot into the wall throws
    // nobody to follow.
    EXPECT_EQ(Checks(), (std::vector<std::string>{"pBackgroundMan != 0", "m_SimData.m_pBlastedGrub!=0", "pBackgroundMan != 0"}));
}

// A homing missile launched loosely (steeply up at full power, so that it flies past its lock-on
// delay) steers for its candidate's target, as the gadget's target cursor sends the real one.
TEST_F(AIShotFlightTest, AHomingMissileSteersForItsCandidatesTarget)
{
    AIShotMan& search = shots->Shots();
    search.NewCandidate(kEquip_HomingMissile);
    ShotRecord& shot = search.GetCurrentShot();
    shot.vSource = shots->GrubAt(0).GetAvatar().GetPosition();
    shot.vTarget = shots->GrubAt(2).GetAvatar().GetPosition();
    shot.nTargetGrub = 2;
    shot.uNode = 0xFFFFFFFFu;
    shot.uFacing = 1;
    shot.fAimAngle = 20.0f;
    shot.fPower = 1.0f;
    shots->FlyCandidate();
    const XVector2f target = shots->GrubAt(2).GetAvatar().GetPosition();
    EXPECT_LT(std::hypot(shot.vEndPosition.x - target.x, shot.vEndPosition.y - target.y), 58.0f)
        << "it ends at " << shot.vEndPosition.x << ", " << shot.vEndPosition.y << ", in the blast's reach of the target";
    EXPECT_GT(DamageTo(shots->GrubAt(2)), 0.0f);
}

// A think step that flies a bazooka into the enemy, throws the creature it hits and pulls the
// barrel beside it into the simulation leaves the match as the same round without the step
// would be: the data hash of the snapshot the match harness hashes (the task tree with every
// manager, the grammar's stories, the dictionary and the input; this world runs no script
// machine), but for the runs of the computer's own pool payloads, and the landscape's saved state
// (this world has no landscape manager to hash it).
// The bunker buster strikes each target it can bore down to, through the shipped blast: open sky
// above both enemies, then the teammate in the air over the second (it would set the bomb off on
// the way), then land over the first deeper than the bomb is expected to bore.
TEST_F(AIShotFlightTest, TheBunkerBusterStrikesEachTargetItCanBoreDownTo)
{
    EXPECT_EQ(Struck(kEquip_BunkerBuster), (std::vector<int32_t>{2, 3}));

    shots->GrubAt(1).GetAvatar().SetPosition({500.0f, 200.0f});
    shots->world.physics->Update();
    EXPECT_EQ(Struck(kEquip_BunkerBuster), (std::vector<int32_t>{2}));

    LandOverGrub(2);
    EXPECT_EQ(Struck(kEquip_BunkerBuster), (std::vector<int32_t>{}));
    for (const std::string& check : Checks()) EXPECT_EQ(check, "pBackgroundMan != 0");
}

// The lightning strikes each creature above the water with nothing over it, the enemies first;
// the marshy's grenade and the monolith come down on each target. The monolith's block is not
// dropped: every creature within its blast's reach and the block's width across takes the
// blast's shock, the one beside the first target too.
TEST_F(AIShotFlightTest, TheStrikesComeDownOnTheirCreaturesInTurn)
{
    shots->world.turn->SetWaterLevel(-1000.0f);
    EXPECT_EQ(Struck(kEquip_LightningStrike), (std::vector<int32_t>{2, 3, 0, 1}));
    EXPECT_EQ(Struck(kEquip_Marshy), (std::vector<int32_t>{2, 3}));
    std::vector<float> beside;
    EXPECT_EQ(Struck(kEquip_Monolith, [&] { beside.push_back(DamageTo(shots->GrubAt(3)) - DamageTo(shots->GrubAt(0))); }),
              (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(beside, (std::vector<float>{30.0f, 30.0f})) << "the shipped blast's shock, 60 from the first target";

    LandOverGrub(2);
    EXPECT_EQ(Struck(kEquip_LightningStrike), (std::vector<int32_t>{3, 0, 1}));
    shots->GrubAt(1).GetAvatar().SetPosition({10.0f, 200.0f});
    shots->world.turn->SetWaterLevel(150.0f);
    EXPECT_EQ(Struck(kEquip_LightningStrike), (std::vector<int32_t>{1}));
    for (const std::string& check : Checks()) EXPECT_EQ(check, "pBackgroundMan != 0");
}

TEST_F(AIShotFlightTest, AThinkStepThatFliesAShotLeavesTheMatchAsItWas)
{
    shots->payloads->DropRandom({455.0f, 100.0f});
    shots->world.physics->Update();
    Barrel* pBarrel = nullptr;
    for (uint32_t i = 0; i < shots->payloads->GetPoolSize(kPayload_Barrel); ++i)
        if (shots->payloads->GetPoolEntry(kPayload_Barrel, i)->IsInPlay()) pBarrel = static_cast<Barrel*>(shots->payloads->GetPoolEntry(kPayload_Barrel, i));
    ASSERT_NE(pBarrel, nullptr);

    AIPayloadMan& pools = *AIPayloadMan::GetInstance();
    const auto SavePools = [&] {
        std::vector<std::vector<uint8_t>> blocks;
        for (uint32_t Kind = 0; Kind < kPayload_Max; ++Kind)
            for (uint32_t i = 0; i < pools.GetPoolSize(Kind); ++i) {
                const BasePayload& payload = *pools.GetPoolEntry(Kind, i);
                blocks.emplace_back(payload.GetDataSize());
                payload.SaveLiveData(blocks.back().data());
            }
        return blocks;
    };
    struct Hashes
    {
        uint32_t uData = 0;
        std::vector<uint8_t> land;
        bool operator==(const Hashes&) const = default;
    };
    const auto Take = [&] {
        DataSnapshot snapshot;
        snapshot.QueueTake(DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Hashes | DataSnapshot::kFlag_Grammar |
                           DataSnapshot::kFlag_Dictionary);
        DataSnapshot::ProcessToDos();
        EXPECT_FALSE(snapshot.HasFailed());
        const BaseLandscape& land = shots->world.landscape;
        Hashes hashes{snapshot.GetDataHash(), std::vector<uint8_t>(land.GetStateSize())};
        hashes.land.resize(land.SaveState(hashes.land.data(), static_cast<uint32_t>(hashes.land.size())));
        return hashes;
    };
    const std::vector<std::vector<uint8_t>> poolsBefore = SavePools();
    const Hashes before = Take();
    const XVector2f vBarrel = pBarrel->GetAvatarPosition();
    asserts.Clear();

    ASSERT_TRUE(shots->AimAt(kEquip_Bazooka, 2, 60.0f));
    shots->FlyCandidate();
    const AISimData& sim = shots->Shots().GetSimData();
    EXPECT_GT(DamageTo(shots->GrubAt(2)), 0.0f);
    EXPECT_EQ(sim.m_nBlastedGrub, 2) << "the creature it hit was thrown and followed";
    EXPECT_GT(DamageTo(*pBarrel), 0.0f) << "the barrel took part";
    EXPECT_FALSE(IsSimulating());
    const std::vector<std::string> checks = Checks();
    for (const std::string& check : checks)
        EXPECT_TRUE(check == "pBackgroundMan != 0") << check;

    EXPECT_TRUE(pBarrel->IsInPlay());
    EXPECT_EQ(pBarrel->GetAvatarPosition().x, vBarrel.x);
    EXPECT_EQ(pBarrel->GetAvatarPosition().y, vBarrel.y);
    size_t uBlock = 0;
    for (uint32_t Kind = 0; Kind < kPayload_Max; ++Kind)
        for (uint32_t i = 0; i < pools.GetPoolSize(Kind); ++i) {
            BasePayload& payload = *pools.GetPoolEntry(Kind, i);
            EXPECT_FALSE(payload.IsInPlay()) << "nothing simulated flies on";
            payload.RestoreLiveData(poolsBefore[uBlock++].data());
        }
    EXPECT_EQ(Take(), before);
}

}  // namespace
