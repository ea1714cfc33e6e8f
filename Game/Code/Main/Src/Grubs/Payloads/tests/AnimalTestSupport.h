#pragma once
// The walking animals' world: the payload manager's world with the animal classes in the program,
// the poison cloud in the poison pool (the skunk's gas and every chained payload of an animal),
// a turn with its water far below, explosion and activity managers, and an input registry whose
// channel 1 is "Fire". The ground can be redrawn from a test's profile in world units.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/AlbatrossPayload.h"
#include "Grubs/Payloads/AnimalPayload.h"
#include "Grubs/Payloads/BisonPayload.h"
#include "Grubs/Payloads/GoatPayloads.h"
#include "Grubs/Payloads/MolePayload.h"
#include "Grubs/Payloads/PoisonPayloads.h"
#include "Grubs/Payloads/WandererPayload.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "app/TaskManager.h"

#include <functional>
#include <string>
#include <vector>

namespace PayloadTest {

class AnimalPayloadTest : public PayloadManTest
{
protected:
    static constexpr int32_t kStill = 2;
    static constexpr int32_t kRight = 1;

    void SetUp() override
    {
        PayloadManTest::SetUp();
        InputSystem::Initialise();
        InputSystem::RegisterChannel("Jump");
        InputSystem::RegisterChannel("Fire");
        InputSystem::RegisterChannel("WalkLeftRight");
        PayloadInputChannels::ForgetAll();
        for (QelClass* pClass : kAnimals) Qelmo::Get()->RegisterClass(pClass);
        UseKind(PoisonPayload::c_class);
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        activities = new ActivityMan();
        activities->Start();
        explosions = new ExplosionMan();
        explosions->Start();
        StartManager();
    }

    void TearDown() override
    {
        m_trees.clear();
        explosions = nullptr;
        activities = nullptr;
        turn = nullptr;
        PayloadManTest::TearDown();
        for (QelClass* pClass : kAnimals) Qelmo::Get()->UnregisterClass(pClass);
        InputSystem::Shutdown();
    }

    // Every key the animals read, in front of the base's.
    static constexpr const char* kAnimalTuning =
        "WalkAnim = \"\"; TrailEffect = \"\"; SinkAnim = \"\"; SunkAnim = \"\"; DustDelay = 200; DustYOffset = -1; "
        "BlastEffect = \"\"; JumpTurnRayScaleFactor = 2; StepUpHeight = 3; StepDownHeight = -3; HurdleHeight = 8; "
        "WalkSpeed = 30; CanJump = false; CanTurn = false; ScaleFactorOnX = 1; "
        "JumpImpulse { x = 60; y = 120; z = 0; } TurnLockOut = 100; JumpLeftAnim = \"\"; JumpRightAnim = \"\"; "
        "JumpAnim = \"\"; LaunchDelay = 1; HopImpulse { x = 30; y = 150; z = 0; } BounceAngle = -0.5; "
        "AltWalkAnim = \"\"; LeapImpulse { x = 20; y = 200; z = 0; } BurrowEffect = \"\"; BurrowSpeed = 30; "
        "BurrowGougeRadius = 2; BurrowTurnRate = 0.5; DistanceAheadMultiplier = 2; BurrowFallingCheckDist = 3; "
        "DigAnim = \"\"; TurnAnim = \"\"; TurnRate = 1; AITurnSpeedUp = 2; FlySpeed = 60; FlyAnim = \"\"; "
        "FallAnim = \"\"; HornRadius = 0.5; NumExplosions = 2; SnortTimer = 500; RecoilAnim = \"\"; "
        "RecoilDelay = 300; RecoilNudge = 2; GroundCheckXOffset = 2; HornXOffset = 1.5; HornYOffset = 0.5;";

    // The skunk's gas: a cloud that waits long enough to be counted in play.
    static constexpr const char* kGasTuning =
        "PayloadID = \"kPayload_Poison\"; PoisonRadius = 5; ActivationDelay = 10; LifeTime = 1; TrailEffect = \"\"; "
        "TrailLocator = \"\";";

    // An animal of the kind launched at the point with the fuse, its tuning in front of the
    // animals' keys; the tree's second "Payload" is the gas cloud.
    template <class T>
    T& LaunchAnimal(const char* pszKind, int32_t nFuse, XVector2f vAt = {16.0f, 9.25f}, const std::string& tuning = "",
                    int32_t eFacing = kRight)
    {
        m_trees.push_back(Tree(std::string("PayloadID = \"") + pszKind + "\"; " + tuning + " " + kAnimalTuning,
                               kGasTuning));
        PayloadParams record = Record(m_trees.back(), vAt);
        record.m_Fuse = nFuse;
        record.m_Facing = eFacing;
        BasePayload* pPayload = manager->CreatePayload(record);
        EXPECT_NE(pPayload, nullptr) << pszKind;
        return *static_cast<T*>(pPayload);
    }

    // Land wherever the profile says, at the centre of each pixel (0.5 world units a pixel, y up).
    void Ground(const std::function<bool(float, float)>& isLand)
    {
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), 128, 64, [&](int column, int row) {
            return isLand((static_cast<float>(column) + 0.5f) * 0.5f, (63.5f - static_cast<float>(row)) * 0.5f);
        });
    }

    static int32_t FireChannel() { return 1; }
    static int32_t SteerChannel() { return 2; }

    // A new press of "Fire" handled, then the tick that strips its latch.
    template <class T>
    static void Press(T& animal)
    {
        PayloadControlRecord controls;
        animal.ApplyInput(15, FireChannel(), 1.0f);
        animal.HandleInput(controls);
        animal.ApplyInput(-1, -1, 0.0f);
    }

    uint32_t Explosions() const { return explosions->GetNumExplosions(); }
    // The clouds launched into the poison pool.
    uint32_t GasReleases() const
    {
        uint32_t uCount = 0;
        for (uint32_t i = 0; i < manager->GetPoolSize(kPayload_Poison); ++i)
            uCount += manager->GetPoolEntry(kPayload_Poison, i)->IsInPlay();
        return uCount;
    }

    static inline QelClass* const kAnimals[] = {&GoatPayload::c_class, &SkunkPayload::c_class,
                                                &WandererPayload::c_class, &MolePayload::c_class,
                                                &AlbatrossPayload::c_class, &BisonPayload::c_class};

    QelPtr<BaseTurnStats> turn;
    QelPtr<ActivityMan> activities;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<Datum>> m_trees;
};

}  // namespace PayloadTest
