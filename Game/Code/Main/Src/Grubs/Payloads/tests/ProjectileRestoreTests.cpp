// The projectile kinds that pour, poison, home, ring, burn, pound and bore, each saved in flight and
// after its first contact, played on, then restored after it was launched anew elsewhere: the same
// run, and the same run after each of the next 30 updates.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Payloads/BellChargePayload.h"
#include "Grubs/Payloads/BunkerBusterPayload.h"
#include "Grubs/Payloads/FlamePayloads.h"
#include "Grubs/Payloads/HomingPayload.h"
#include "Grubs/Payloads/MonolithPayload.h"
#include "Grubs/Payloads/PoisonPayloads.h"
#include "Grubs/Payloads/WaterPayloads.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/ExplosionMan.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

class ProjectileRestoreTest : public PayloadManTest
{
protected:
    // Every key the kinds read beyond the family's, tuned so that each has something to do within
    // the first second: a short wait, a short life, a blast soon after it lands.
    static constexpr const char* kTuning =
        "TrailEffect = \"\"; TrailLocator = \"\"; BlastEffect = \"\"; DispersalEffect = \"\"; DustCloudEffect = \"\"; "
        "BurrowEffect = \"\"; BurrowGougeRadius = 2; PoisonRadius = 10; ActivationDelay = 0.1; LifeTime = 0.5; "
        "PoisonGap = 0.1; DetonateBelowSpeed = 0.05; BlastDelay = 300; ResetDelay = 200; HomingDelay = 0.1; "
        "MaxHomingTurnAngle = 3; MaxHomingSpeed = 300; HomingThrust = 40; WaterToAdd = 300; WaterSpawnRate = 100; "
        "WaterSpreadX = 4; WaterSpreadY = 2; WaterSpawnVelocityY = 0.5; ShotPower = 200; MaxNumBounces = 2;";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        GameOptions::Create();
        GameOptions::SetInt("FlameInitialEnergy", 3);
        GameOptions::SetInt("FlameObjectDamage", 2);
        GameOptions::SetFloat("FlameObjectPush", 0.5f);
        for (QelClass* pClass : kKinds) Qelmo::Get()->RegisterClass(pClass);
        StartManager();
        explosions = new ExplosionMan();
        explosions->Start();
        TakeChecks();  // no theme in the test world
    }
    void TearDown() override
    {
        trees.clear();
        explosions = nullptr;
        turn = nullptr;
        PayloadManTest::TearDown();
        for (QelClass* pClass : kKinds) Qelmo::Get()->UnregisterClass(pClass);
        GameOptions::Release();
    }

    // A launch of the kind flying down and right over the ground; a homing missile's target lies
    // beyond.
    BasePayload& Launch(const char* pszKind, XVector2f vAt)
    {
        trees.push_back(KindTree(pszKind, kTuning));
        PayloadParams record = Record(trees.back(), vAt, {9.0f, -6.0f});
        record.m_Facing = 1;
        record.m_Fuse = 2000;
        record.m_KindFloats[0] = vAt.x + 40.0f;
        record.m_KindFloats[1] = 9.0f;
        BasePayload* pPayload = manager->CreatePayload(record);
        EXPECT_NE(pPayload, nullptr) << pszKind;
        return *pPayload;
    }

    static inline QelClass* const kKinds[] = {
        &WaterStrikePayload::c_class, &WaterBombPayload::c_class,    &PoisonPayload::c_class,
        &PetrolBombPayload::c_class,  &PoisonBombPayload::c_class,   &HomingPayload::c_class,
        &BellChargePayload::c_class,  &FlameOrbPayload::c_class,     &FlameThrowerPayload::c_class,
        &MonolithPayload::c_class,    &BunkerBusterPayload::c_class,
    };

    WaterTest::LogicalTasks logical;
    WaterTest::WaterScope<> water;
    QelPtr<BaseTurnStats> turn;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<Datum>> trees;
};

TEST_F(ProjectileRestoreTest, EachKindRestoredInFlightOrAfterItsFirstContactPlaysOnAsItWouldHave)
{
    const struct
    {
        const char* kind;
        // The first contact ends it: only its flight is saved.
        bool bEndsAtContact;
    } cases[] = {
        {"kPayload_WaterStrike", false},  {"kPayload_WaterBomb", false}, {"kPayload_Poison", false},
        {"kPayload_PetrolBomb", false},   {"kPayload_PoisonBomb", false}, {"kPayload_HomingMissile", true},
        {"kPayload_BellCharge", false},   {"kPayload_FlameOrb", true},    {"kPayload_FlameThrower", false},
        {"kPayload_Monolith", false},     {"kPayload_BunkerBuster", false},
    };
    for (const auto& c : cases) {
        for (const bool bTouched : {false, true}) {
            if (bTouched && c.bEndsAtContact) continue;
            const std::string what = std::string(c.kind) + (bTouched ? " after its first contact" : " in flight");
            BasePayload& payload = Launch(c.kind, {16.0f, 30.0f});
            uint32_t uNow = 1000;
            for (uint32_t i = 0; i < 3; ++i) Step(payload, uNow += 33);
            // Saved between the contact with the land (no body of its own) and the update that
            // answers it: what the contact set going must come back with the run.
            if (bTouched) payload.OnInteraction(Contact(payload, AvatarHandle()));
            ASSERT_TRUE(payload.IsInPlay()) << what;
            const Snapshot snapshot = Save(payload);
            const uint32_t uSaved = uNow;
            std::vector<std::vector<uint8_t>> played;
            for (uint32_t i = 1; i <= 30; ++i) {
                Step(payload, uSaved + 33 * i);
                played.push_back(Block(payload));
            }
            payload.End();
            Launch(c.kind, {40.0f, 40.0f}).End();
            Restore(payload, snapshot);
            EXPECT_EQ(Block(payload), snapshot.payload) << what;
            for (uint32_t i = 1; i <= 30; ++i) {
                Step(payload, uSaved + 33 * i);
                EXPECT_EQ(Block(payload), played[i - 1]) << what << ", update " << i;
                if (Block(payload) != played[i - 1]) break;
            }
            payload.End();
        }
    }
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest
