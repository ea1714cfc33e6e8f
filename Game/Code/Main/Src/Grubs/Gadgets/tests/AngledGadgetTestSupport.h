#pragma once
// The angled gadgets' tests: the aiming helpers' world on a landscape of 128 x 64 units (two teams
// of three "Soldier" creatures, team 0's turn) with a running logical pass and its random stream,
// a game clock, the team logic, the turn ender, the creature statistics over a launch-offset cache
// of our own (every item launches from kMuzzle, the grenade from the body's centre), and the aim,
// fuse and target helpers the gadgets share. The holder is a body of the physics world; a gadget
// is made as the manager makes it and equipped for creature 0 of team 0 with an item of the test's
// equipment data.

#include "HelperTestSupport.h"
#include "LaunchCacheTestSupport.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/AngledGadget.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include "app/TaskManager.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace GadgetTest {

class AngledGadgetTestBase : public HelperTestBase
{
protected:
    static constexpr XVector2f kMuzzle = {3.0f, 1.0f};
    static constexpr XVector2f kHolderAt = {40.0f, 20.0f};
    static constexpr float kGroundTop = 14.0f;
    static constexpr uint32_t kSeed = 12345;

    // 128 x 64 units, land below kGroundTop.
    void StartWorld() override { Start(256, 128, PhysicsTest::GroundFrom(100)); }

    void SetUp() override
    {
        HelperTestBase::SetUp();
        scripts.MountAlso("common");
        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        taskManager->SeedLogicalRandom(kSeed);
        taskMan = new TaskMan();
        taskMan->SetTime(1000);
        teams = new TeamLogic();
        teams->Start();
        ender = new BaseTurnEnder();
        statsMan = new StatsMan();
        WriteArcLaunchCache(scripts, "Soldier", kMuzzle);
        stats = new GrubStats();
        stats->Setup();
        aim = &MakeHelper<AimAngleHelper>();
        fuse = &MakeHelper<FuseTimeHelper>();
        target = &MakeHelper<TargetHelper>();
        holder = MakeBody(kAS_Circle, kHolderAt, 1.0f);
    }

    void TearDown() override
    {
        gadgets.clear();
        if (EquipData::GetLoadCount() > 0) EquipData::Release();
        holder.Release();
        stats = nullptr;
        statsMan = nullptr;
        ender = nullptr;
        teams = nullptr;
        taskMan = nullptr;
        taskManager = nullptr;
        HelperTestBase::TearDown();
    }

    // Every key the angled kinds read, with the helpers' blocks: an aim over 0 (down) to 180 (up)
    // with the facing mirror, in 10 degree clicks.
    static constexpr const char* kAngledTweaks =
        "PowerUpTime = 0; MinShotPower = 0; MaxShotPower = 0; AimAngleRandomVariation = 0; RecoilAngleMin = 0; "
        "RecoilAngleMax = 0; LaunchDelay = 0; NumBulletsPerShot = 1; DelayBetweenBullets = 0; WeaponResetDelay = 0; "
        "AllowAimBetweenShots = false; CanGrubMoveBetweenShots = false; DirectFireMaxRange = 0; "
        "SetGrubTargetedFlags = false; BetweenShotDelay = 0; FlowRate = 0; WaterSpread = 0; WaterPresure = 0; "
        "NozelSize = 0; SquirtDuration = 0; SuggestedReplayCam = \"\"; "
        "TargetHelper { DeadzoneWidth = 1; DeadzoneHeight = 1; TrackingSpeed = 1; RequiresStrikeDirection = false; } "
        "AimAngleHelper { Style = \"Click\"; LoopStyle = \"None\"; Speed = 10; UseFacing = true; ShowReticle = false; "
        "Wedges { Wedge { Dir = \"MinToMax\"; Min = 0; Max = 180; Anim = \"\"; } } } "
        "FuseTimeHelper { T = 3000; }";
    // What the spawn check reads of a payload: a circle of radius 1, stepped back when taken.
    static constexpr const char* kPayloadTuning =
        "PayloadID = \"kPayload_Bazooka\"; CollisionShape = \"Circle\"; CollisionRadius = 1; CollisionWidth = 1; "
        "CollisionHeight = 1; CollisionDesc = \"\"; CheckForPlacementInLandscape = false;";

    // The equipment data with one item's own tweaks (in front of every key), payload tuning and
    // further children, loaded as a match loads it; answers that item's tree.
    const Datum* Item(int32_t nEquip, const std::string& tweaks, const std::string& payload = "",
                      const std::string& children = "")
    {
        if (EquipData::GetLoadCount() > 0) EquipData::Release();
        scripts.WriteEquipment(std::string("defaults { Gadget { ") + kDefaultTweaks + " " + kAngledTweaks + " } Payload { " +
                                   kPayloadTuning + " } Poser { Hat = 1; } }",
                               [&](int32_t id) {
                                   return id == nEquip ? "Gadget { " + tweaks + " } Payload { " + payload + " } " + children : std::string();
                               });
        EquipData::Load();
        return EquipData::Get(nEquip);
    }

    // A started gadget of the kind with the shared helpers, equipped for creature 0 of team 0.
    template <class T>
    T& MakeAngled(const Datum* pTree, int32_t nEquip = kEquip_Bazooka)
    {
        EXPECT_TRUE(pTree) << "no equipment data";
        T& gadget = Make<T>();
        gadget.SetAimAngleHelper(aim);
        gadget.SetFuseTimeHelper(fuse);
        gadget.SetTargetHelper(target);
        AvatarHandle copy;
        copy.Copy(holder);
        gadget.LoadTweaks(nEquip, pTree, 0, 0, copy, g_NullTrackable, StoryArchive::kNone);
        gadget.ReleaseControls();
        gadget.HandleInput(7, 0, 0.0f);
        return gadget;
    }

    // The record of a creature that may act, facing right, at the game clock.
    GadgetUpdateRecord Ready() const
    {
        GadgetUpdateRecord record;
        record.m_Time = taskMan->GetGameClock();
        record.m_Facing = 1;
        record.m_bTouching = 1;
        record.m_bOnWalkable = 1;
        record.m_bMayMove = 1;
        return record;
    }
    // The same holder in the air: touching nothing, on nothing walkable.
    GadgetUpdateRecord Air() const
    {
        GadgetUpdateRecord record = Ready();
        record.m_bTouching = 0;
        record.m_bOnWalkable = 0;
        return record;
    }

    // One logical frame: the update with a fresh record, the latches cleared as the linker's tick
    // does, and the clock 33 ms on. Answers the record the gadget left.
    GadgetUpdateRecord Frame(BaseGadget& gadget)
    {
        GadgetUpdateRecord record = Ready();
        gadget.Update(record);
        gadget.HandleInput(-1, 0, 0.0f);
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }

    // Statistic k of creature n, written into the statistics' block.
    void SetStat(uint32_t uKind, int32_t n, float fValue)
    {
        constexpr size_t kStatsOffset = 64 + 512 + 256;
        std::vector<uint8_t> block(stats->GetDataSize());
        stats->SaveLiveData(block.data());
        std::memcpy(&block[kStatsOffset + 4 * (uKind * 16 + static_cast<uint32_t>(n))], &fValue, 4);
        stats->RestoreLiveData(block.data());
    }

    // The block with a 32-bit value written at the offset, restored into the gadget and checked;
    // the reports of the check are the only ones kept.
    template <class T>
    void RestoreChanged(BaseGadget& gadget, std::vector<uint8_t> block, size_t uOffset, T value)
    {
        static_assert(sizeof(T) == 4, "a 32-bit value");
        std::memcpy(block.data() + uOffset, &value, 4);
        ASSERT_EQ(gadget.RestoreLiveData(block.data()), block.size());
        asserts.Clear();
        gadget.OnPostRestore();
    }

    // Fire pressed (down with its latch) or released.
    static void PressFire(BaseGadget& gadget) { gadget.HandleInput(15, Channel("Fire"), 1.0f); }
    static void ReleaseFire(BaseGadget& gadget) { gadget.HandleInput(14, Channel("Fire"), 0.0f); }

    // The aim at an angle (0 down, 90 level, 180 up) for a creature facing right.
    void AimAt(float fDegrees) { aim->SetAngle(1, fDegrees); }

    // "scripts" and "common" on one folder.
    GrubsTest::ScriptsDriveScope scripts;
    QelPtr<TaskManager> taskManager;
    QelPtr<TaskMan> taskMan;
    QelPtr<TeamLogic> teams;
    QelPtr<BaseTurnEnder> ender;
    QelPtr<StatsMan> statsMan;
    QelPtr<GrubStats> stats;
    AimAngleHelper* aim = nullptr;
    FuseTimeHelper* fuse = nullptr;
    TargetHelper* target = nullptr;
    AvatarHandle holder;

};

}  // namespace GadgetTest
