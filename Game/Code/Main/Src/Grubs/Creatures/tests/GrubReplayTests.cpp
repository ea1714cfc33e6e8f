/*
 * Exercises replay recording and playback through creatures: a blast that ends becomes an event
 * carrying its duration, and equipment changes become time and id pairs that playback feeds back.
 * The fixture holds the replay manager, and the tests read its working segment to see what was
 * recorded. What happens while the simulation flag is set must leave no trace there.
 */
#include "GrubTestSupport.h"

#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Users/InputSystem.h"

#include <gtest/gtest.h>

namespace {

class GrubReplayTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        InputSystem::Initialise();
        MatchSpec::SetReplays(true);
        replay = new ReplayMan();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the creatures go while the replay manager still exists, and the
        // base world goes last.
        grubs.clear();
        replay = nullptr;
        InputSystem::Shutdown();
        GrubWorldTest::TearDown();
    }

    QelPtr<ReplayMan> replay;
};

TEST_F(GrubReplayTest, TheEndOfABlastIsAReplayEventWithItsDuration)
{
    Grub& grub = MakeGrub(3);
    grub.SetInPlay(true, true);
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Record), S_OK);
    const ReplaySeg& seg = *replay->GetWorking();

    g_SimulationMode = 1;
    grub.ChangeState(kGrubState_Blasted);
    grub.ChangeState(kGrubState_Stable);
    g_SimulationMode = 0;
    EXPECT_EQ(seg.GetEventCount(), 0u) << "the AI's blasts are not the match's";

    grub.ChangeState(kGrubState_Blasted);
    for (int i = 0; i < 3; ++i) Tick();
    grub.ChangeState(kGrubState_Stable);
    ASSERT_EQ(seg.GetEventCount(), 1u);
    const ReplayEvent& event = seg.GetEvent(0);
    EXPECT_EQ(event.m_Kind, uint32_t{ReplaySeg::kType_GrubBlasted});
    EXPECT_EQ(event.m_uGrubIndex, 3u);
    // Three ticks of 33 make the 99.
    EXPECT_EQ(event.m_Value, 99u);
    EXPECT_EQ(event.GetX(), grub.GetAvatar().GetPosition().x);
    EXPECT_EQ(event.GetY(), grub.GetAvatar().GetPosition().y);
}

TEST_F(GrubReplayTest, EquipmentChangesAreRecordedAsPairsOfTimeAndId)
{
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    grub.SetActive(true);
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Record), S_OK);
    taskMan->LogicalUpdate(0);  // the snapshot is taken at the end of the pass
    // The reference is used again after End and during playback, so the test relies on one working
    // segment serving both modes.
    ReplaySeg& seg = *replay->GetWorking();
    ASSERT_FALSE(seg.IsPending());

    grub.Update(1000);
    EXPECT_EQ(seg.GetPairCount(), 0u) << "no change, no pair";
    ASSERT_TRUE(grub.QueueEquip(0));
    grub.Update(1033);
    g_SimulationMode = 1;
    ASSERT_TRUE(grub.QueueEquip(0));
    grub.Update(1066);
    g_SimulationMode = 0;
    ASSERT_EQ(seg.GetPairCount(), 1u);
    replay->End();

    // Playback hands the recorded id to the update of its time, queued or not.
    grub.SetReEquip(5);
    grub.Update(1000);
    EXPECT_EQ(grub.GetEquip(), 5);
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Playback), S_OK);
    taskMan->LogicalUpdate(0);  // the snapshot is restored at the end of the pass
    ASSERT_FALSE(seg.IsPending());
    // The one recorded pair belongs to 1033, so the update at 1000 keeps 5 and the next one
    // switches to 0 without a QueueEquip call.
    grub.Update(1000);
    EXPECT_EQ(grub.GetEquip(), 5);
    grub.Update(1033);
    EXPECT_EQ(grub.GetEquip(), 0);
    replay->End();
}

}  // namespace
