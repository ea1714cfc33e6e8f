#pragma once
// The AI tests' world: the creature tests' world (two teams of two creatures, two alliances) on a
// started creature manager, turn statistics on creature 0 of team 0, team 0 a computer team
// ("Crawler") and team 1 a person's, CPU characters of a scripts drive of the test's own, local
// users with the shipped controls (peep 0 plays team 0; a recording target sees what a flush
// hands it), and a started computer-player service with its input device. The world is never
// updated: a creature keeps the state, contact flags and facing a test gives it.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"

#include "QelScript/Datum.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace AITest {

// The shot weights of Normal: round numbers, so that a test can add a shot's score up by hand.
#define AI_TEST_SHOT_SCORES                                                                                          \
    "LightningStrikeScore = 30; NearMissScore = 2; WaterBombScore = 40; BunkerBusterLandCarveBonus = 20; "           \
    "GrubDiedScore = 100; BarrelHitBonus = 5; CrateHitBonus = 3; FlameBonus = 10; BisonBonus = 10; "                 \
    "SentryGunHitBonus = 15; GrubDrownedScore = 120; MinefieldScore = 20; LowAmmoPenaltyShot = -20; "                \
    "DangerPenalty = -30; SentryGunScore = 20; ElectromagnetScore = 10; HumanGrubBonus = 0.5; "                      \
    "StrongestTeamBonus = 0.25; FriendlyGrubPenalty = -2; GrubHealthRegenScore = 20; LongshotPenalty = -0.5; "       \
    "OverTheShoulderPenalty = -0.5; CloseExplosionPenalty = -20; BendyPenalty = -0.5; IllegalArcPenalty = -0.5; "    \
    "RangePenalty = -0.5; RevengeBonus = 0; DropEnemyDownBonus = 0.5; BullyBonus = 0.125; CloseGrubBonus = 0.25; "   \
    "NextGrubBonus = 0.25; LastGrubBonus = 0.5; MaxPowerError = 0.1; MinPowerError = 0.02; MinShotScoreRange = 0.5; " \
    "MaxShotScoreRange = 0.9; Skill = 0.5; MarshyMultiplier = 1; HealthSplitter_HpBonus = 1; "                        \
    "HealthSplitter_LowHpMultiplier = 2; HealthSplitter_LowHpThreshold = 30; GrubCharm_GrubInRangeBonus = 20; "       \
    "GraveDigger_Bonus = 10; TimeOut = 40;"

// A time-out for each level but Tunneller, which takes Normal's; the node and shot weights are
// Normal's.
inline constexpr const char* kTestCpuCharacters =
    "CpuCharacter { Hatchling { TimeOut = 55; } Crawler { TimeOut = 45; } Normal { TimeOut = 40; "
    "SuddenDeathRiskScore = -50; OverheadCoverScore = 20; DangerOfDrowningScore = -100; DangerOfFallingScore = -30; "
    "CloseToBarrelScore = -20; CloseToMineScore = -40; CloseToPayloadExplosionPoint = -60; CloseToObjectScore = -5; "
    "CloseToFlameScore = -50; CloseToMagnetScore = 10; CloseToTeammateScore = -10; ExplosionRiskScore = -40; "
    "GrenadeTrapRiskScore = -20; HealthCrateScore = 40; WeaponCrateScore = 30; UtilityCrateScore = 20; "
    "CoinCrateScore = 10; UnderwaterScore = -80; UnderObjectScore = -30; WaterEscapeScore = 50; "
    "PObjEscapeScore = 30; GrubSelectScore = 20; LowAmmoPenaltyNode = -20; NewVisibleTargetScore = 15; "
    "DarksidingScore = 10; ArmageddonScore = 20; " AI_TEST_SHOT_SCORES " } Tunneller { } Devourer { TimeOut = 20; } }";

// Equipment weights: Normal's for the penalties, Darkside's a pair to draw from.
inline constexpr const char* kTestWeights =
    "WeaponPriorityWeights { Normal { BazookaWeight = 100; GrenadeWeight = 100; ClusterBombWeight = 2.9; "
    "ShotgunWeight = 100; UziWeight = 100; HomingMissileWeight = 0; BellChargeWeight = 100; GoatWeight = 100; } "
    "Darkside { BazookaWeight = 1; GrenadeWeight = 3; } }";
inline constexpr const char* kTestTestsPerWeapon =
    "CpuNumberOfTestsPerWeapon { Normal { BazookaTests = 6; GrenadeTests = 2.7; TeleportTests = 3; } }";

class AIWorldTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        QelScript::Datum::AddPoolRef();
        // The service's update is a pass of its own.
        Property::SetMode(Property::kMode_Outside);
        m_pDrive = std::make_unique<GrubsTest::ScriptsDriveScope>();
        m_pDrive->Write("Scripts/AI/CpuCharacter.txt", kTestCpuCharacters);
        m_pDrive->Write("Scripts/AI/WeaponPriorityWeights.txt", kTestWeights);
        m_pDrive->Write("Scripts/AI/CpuNumberOfTestsPerWeapon.txt", kTestTestsPerWeapon);
        MatchSpec::SetAIName(0, "Crawler");
        MatchSpec::SetTurnTime(0, 60);
        SetTurnGrub(0);
        turn->SetCurrentTeam(0);
        grubMan = GrubMan::Create();
        grubMan->Start();
        grubMan->SelectTurnGrub();
        m_pUsers = std::make_unique<GrubsTest::LocalUsers>();
        peep = GrubsTest::LocalUsers::MakePeep(0, nullptr, 0, 0);
        flushes = new GrubsTest::RecordingInputTarget();
        UserMan::AddTarget(flushes, peep);
        ai = new AIMan();
        ai->Start();
        asserts.Clear();
    }

    void TearDown() override
    {
        ai = nullptr;
        if (peep != kInvalidPeep) UserMan::RemoveTarget(flushes, peep);
        flushes = nullptr;
        m_pUsers.reset();
        grubMan = nullptr;
        m_pDrive.reset();
        QelScript::Datum::ReleasePoolRef();
        GrubWorldTest::TearDown();
    }

    // Every creature in play on the level: the shooter (0) at the origin, its teammate 100 to its
    // left, the enemies 400 and 600 to its right.
    void PlaceGrubsInARow()
    {
        const XVector2f at[] = {{0.0f, 0.0f}, {-100.0f, 0.0f}, {400.0f, 0.0f}, {600.0f, 0.0f}};
        for (uint32_t g = 0; g < 4; ++g) {
            grubMan->GetGrubByIndex(g)->SetInPlay(true, false);
            grubMan->GetGrubByIndex(g)->GetAvatar().SetPosition(at[g]);
        }
    }

    AIProcessor& Processor() { return ai->GetProcessor(); }
    AIStack& Stack() { return Processor().GetStack(); }
    Grub& Current() { return *grubMan->GetCurrentGrub(); }
    bool IsThinking() { return Current().GetPoser() && Current().GetPoser()->IsThinking(); }

    // The stack from the top down.
    std::vector<uint32_t> Commands()
    {
        std::vector<uint32_t> codes;
        for (int32_t n = 0; n < Stack().GetCount(); ++n) codes.push_back(Stack().Peek(-n));
        return codes;
    }
    void PushAll(std::initializer_list<uint32_t> bottomFirst)
    {
        for (const uint32_t uCode : bottomFirst) Stack().Push(uCode);
    }

    GrubsTest::ScriptsDriveScope& Drive() { return *m_pDrive; }

    // ---- The input device.

    AIGrubMan& Device() { return Processor().GetGrubMan(); }
    float Action(uint32_t uAction) { return Device().GetActionValue(uAction); }
    // Every action of the device, the eight and the others.
    std::vector<float> DeviceValues()
    {
        std::vector<float> values;
        for (uint32_t n = 0; Device().GetDevice() && n < Device().GetDevice()->GetActionCount(); ++n)
            values.push_back(Device().GetAction(n));
        return values;
    }
    // Every action held at 0.5, so that a release shows; no flush seen yet.
    void HoldEverything()
    {
        for (uint32_t n = 0; Device().GetDevice() && n < Device().GetDevice()->GetActionCount(); ++n)
            Device().SetAction(n, 0.5f);
        flushes->values.clear();
    }
    bool Released()
    {
        const std::vector<float> values = DeviceValues();
        return !values.empty() && std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
    }
    // A flush since the last look handed the computer user's channels on.
    bool TakeFlush()
    {
        const bool bFlushed = !flushes->values.empty();
        flushes->values.clear();
        return bFlushed;
    }

    QelPtr<GrubMan> grubMan;
    QelPtr<AIMan> ai;
    uint32_t peep = kInvalidPeep;
    QelPtr<GrubsTest::RecordingInputTarget> flushes;

private:
    std::unique_ptr<GrubsTest::ScriptsDriveScope> m_pDrive;
    std::unique_ptr<GrubsTest::LocalUsers> m_pUsers;
};

}  // namespace AITest
