// The direct-fire gadgets' targeting marks, over a round of real creatures.

#include "LaunchCacheTestSupport.h"

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Cameras/ActorState.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/ShotgunGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Four creatures on a started creature manager; creature 0 holds a shotgun aimed level to the
// right from (20, 60) (its muzzle 3 right and 1 up). Creature 1 stands 17 units ahead, creature
// 2 95 units from the muzzle on the line of fire, creature 3 well above it.
class DirectFireTargetingTest : public GrubTest::GrubWorldTest
{
protected:
    // The order follows what each part reads: the creatures are placed first, then the launch
    // offsets and the tweak tree are loaded, and the gadget comes last. The aim helper is started
    // and handed over before the gadget starts and loads its tweaks.
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        grubMan = GrubMan::Create();
        grubMan->Start();
        // From the muzzle at (23, 61), creature 1 is 40 - 23 = 17 units away and creature 2 is 118
        // - 23 = 95, just past the reach of 90.
        const XVector2f at[] = {{20.0f, 60.0f}, {40.0f, 61.0f}, {118.0f, 61.0f}, {40.0f, 100.0f}};
        for (uint32_t n = 0; n < 4; ++n) {
            grubMan->GetGrubByIndex(n)->SetInPlay(true, true);
            grubMan->GetGrubByIndex(n)->SetPosition(false, at[n].x, at[n].y);
            SetStat(kGrubStat_CollisionBoxHeight, static_cast<int32_t>(n), 5.0f);
        }
        // Comes after the positions and box heights are set. A test that moves a creature has to
        // rebuild the spans again before its next frame.
        physics->RebuildOverlapSpans();
        {
            GrubsTest::ScriptsDriveScope common("common");
            GadgetTest::WriteArcLaunchCache(common, "Grub", {3.0f, 1.0f});
            stats->LoadLaunchOffsets();
        }
        TweakCache::Clear();
        tree = Parse(
            "Shotgun { Gadget { SetGrubTargetedFlags = true; StoryName = Shotgun; DeploymentLimit = 1; "
            "AutoSelectNextTurn = false; CanDeployWhileJumping = false; CanDeployWhileWalking = false; "
            "CanDeployWhileFallingFast = false; DeploymentSound = \"\"; StopDeploymentSoundOnReset = true; "
            "PreFireFX = DrawFX; FireFX = ShotFX; FireFXLocator = Muzzle; HoldFX = HoldFX; LoopFX = LoopFX; "
            "ParticleRotation = 90; "
            "AimAngleHelper { Style = Click; LoopStyle = None; Speed = 0; UseFacing = true; ShowReticle = false; "
            "Wedges { Wedge { Dir = MinToMax; Min = 0; Max = 180; Anim = \"\"; } } } } Poser { } }");
        TweakCache::Add(tree);
        aim = new AimAngleHelper();
        aim->Start();
        gadget = new ShotgunGadget();
        gadget->SetAimAngleHelper(aim);
        gadget->Start();
        AvatarHandle holder;
        holder.Copy(grubMan->GetGrubByIndex(0)->GetAvatar());
        gadget->LoadTweaks(kEquip_Shotgun, tree, 0, 0, holder, g_NullTrackable, StoryArchive::kNone);
        gadget->ReleaseControls();
        // 90 lies halfway between the wedge's Min of 0 and Max of 180, which is level. It is set
        // once the tweaks are loaded and the controls released.
        aim->SetAngle(1, 90.0f);
        // A fixed start makes the examination times below exact numbers.
        taskMan->SetTime(1000);
        asserts.Clear();
    }
    // The gadget is reset while the creature manager still stands, and the handles are dropped
    // before the linker is cleared and the base takes the world down.
    void TearDown() override
    {
        gadget->Reset();
        gadget = nullptr;
        aim = nullptr;
        tree = nullptr;
        TweakCache::Clear();
        grubMan = nullptr;
        Linker::Clear();
        GrubWorldTest::TearDown();
    }

    bool Targeted(uint32_t n) const
    {
        return grubMan->GetGrubByIndex(n)->GetPoser()->GetActor().HasFlag(ActorState::kFlag_Targeted);
    }
    // Creature 0 is the holder and is left out, so the first element is creature 1.
    std::vector<bool> Marks() const { return {Targeted(1), Targeted(2), Targeted(3)}; }

    // One frame of a creature that stands ready, facing right.
    void Frame(uint8_t bWalking = 0)
    {
        GadgetUpdateRecord record;
        // The gadget sees the clock as it stands before this frame's 33 ms are added, so the first
        // frame of a test runs at 1000.
        record.m_Time = taskMan->GetGameClock();
        record.m_Facing = 1;
        record.m_bTouching = 1;
        record.m_bMayMove = 1;
        record.m_bWalking = bWalking;
        gadget->Update(record);
        taskMan->SetTime(taskMan->GetGameClock() + 33);
    }

    QelPtr<GrubMan> grubMan;
    QelPtr<QelScript::Datum> tree;
    QelPtr<AimAngleHelper> aim;
    QelPtr<ShotgunGadget> gadget;
};

TEST_F(DirectFireTargetingTest, OneCreatureIsExaminedEvery200MillisecondsInTurn)
{
    std::vector<int32_t> examined;
    std::vector<uint32_t> times;
    for (int i = 0; i < 31; ++i) {
        const int32_t nBefore = gadget->GetTargetingIndex();
        // Read before Frame, which moves the clock on; read afterwards, every time would be 33 ms
        // late.
        const uint32_t uTime = taskMan->GetGameClock();
        Frame();
        if (gadget->GetTargetingIndex() != nBefore) {
            examined.push_back(gadget->GetTargetingIndex());
            times.push_back(uTime);
        }
    }
    // The index starts at 0 and has moved to 1 by the first examination. After 3 it wraps to the
    // holder's own place, which uses up a turn like the others.
    EXPECT_EQ(examined, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    // The wait counts from the frame that examined, not from a fixed grid. After 1000 the next is
    // due at 1200: the frame at 1198 is too early, the one at 1231 takes it, and the one after
    // that is due at 1431 and falls at 1462.
    EXPECT_EQ(times, (std::vector<uint32_t>{1000, 1231, 1462, 1693, 1924})) << "the first frame after each 200 ms";
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false})) << "in the line of fire within 90 units only";
    EXPECT_EQ(gadget->GetNextTargetingTime(), 2124u);

    // A walking holder marks nobody; a new use starts with no mark.
    for (int i = 0; i < 28; ++i) Frame(1);
    // The 28 frames last 924 ms, room for four turns at one every 231 ms, so creature 1 has come
    // round again by the end.
    EXPECT_FALSE(Targeted(1));
    for (int i = 0; i < 28; ++i) Frame();
    ASSERT_TRUE(Targeted(1));
    gadget->Reset();
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(gadget->GetTargetingIndex(), 0);
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(DirectFireTargetingTest, ACreatureBehindAnotherIsNotInTheLineOfFire)
{
    // Creature 2 comes within reach, but creature 1 stands in front of it.
    grubMan->GetGrubByIndex(2)->SetPosition(false, 60.0f, 61.0f);
    physics->RebuildOverlapSpans();
    // 31 frames hold five turns, so creatures 1, 2 and 3 have each been examined. Creature 2 is
    // now 60 - 23 = 37 units from the muzzle, and distance no longer rules it out.
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
    grubMan->GetGrubByIndex(1)->SetPosition(false, 40.0f, 100.0f);
    physics->RebuildOverlapSpans();
    // The marks change as the turns come round, so the same number of frames passes before they
    // are read again.
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
}

// Taking the controls hands the item's four effects to the holder's poser, the particle
// rotation in radians; the AI's simulation hands none.
TEST_F(DirectFireTargetingTest, TakingTheControlsGivesTheHolderTheItemsEffects)
{
    GrubsTest::UseSceneEngine();
    GrubsTest::EffectsScope fx({"DrawFX", "ShotFX", "HoldFX", "LoopFX"});
    // Resets first, so that each call is a new use with its tweaks loaded afresh.
    const auto take = [&] {
        gadget->Reset();
        AvatarHandle holder;
        holder.Copy(grubMan->GetGrubByIndex(0)->GetAvatar());
        gadget->LoadTweaks(kEquip_Shotgun, tree, 0, 0, holder, g_NullTrackable, StoryArchive::kNone);
        gadget->ReleaseControls();
    };
    g_SimulationMode = 1;
    take();
    // The mode is a global, so it goes back to 0 before any check is made.
    g_SimulationMode = 0;
    EXPECT_EQ(fx.Made("ShotFX"), 0) << "nothing while the AI simulates";
    take();
    // The counts run over both calls: exactly 1 also shows that the simulated one made none of the
    // four.
    for (const char* pszName : {"DrawFX", "ShotFX", "HoldFX", "LoopFX"}) EXPECT_EQ(fx.Made(pszName), 1) << pszName;
    const GrubPoserLive& poser = grubMan->GetGrubByIndex(0)->GetPoser()->GetPoserLive();
    // The tweaks name a locator for the fire effect alone, in slot 1. Slot 0 has none and keeps a
    // negative index.
    EXPECT_GE(poser.m_GadgetEffectLocators[1], 0) << "the fire effect sits at its locator";
    EXPECT_LT(poser.m_GadgetEffectLocators[0], 0);
    // 90 degrees x pi / 180 = 1.5707964.
    EXPECT_FLOAT_EQ(poser.m_GadgetEffectValues[1], 1.5707964f);
}

}  // namespace
