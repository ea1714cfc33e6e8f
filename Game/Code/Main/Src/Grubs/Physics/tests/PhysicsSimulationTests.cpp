#include "PhysicsStepSupport.h"

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace PhysicsTest;

namespace {

// An entity whose pre-step hook puts its avatar into every simulation.
class AutoSimEntity : public BaseEntity
{
public:
    void UpdateCollisionInfo() override
    {
        ++m_nHooks;
        m_Avatar.SetFlags(kAF_AutoSim);
    }
    AvatarHandle m_Avatar;
    int m_nHooks = 0;
};

class PhysicsSimulationTest : public PhysicsStepTest
{
protected:
    void SetUp() override
    {
        PhysicsStepTest::SetUp();
        // A ball rolling right towards a box that the simulation leaves out; both fall under
        // nothing, so only the contact can change them.
        ball = MakeMover(kAS_Circle, {40.0f, 40.0f}, 1.0f, {0.5f, 0.0f});
        wall = MakeMover(kAS_Box, {46.0f, 40.0f}, 1.0f);
        ball.SetFlags(kAF_AutoSim);
        man->Update();
    }

    std::vector<uint8_t> Block() { return SaveBlock(*man); }

    AvatarHandle ball;
    AvatarHandle wall;
};

TEST_F(PhysicsSimulationTest, AnAutoSimAvatarMovesAgainstAnImmovableOutsiderAndComesBack)
{
    const std::vector<uint8_t> before = Block();
    const XVector2f vPos = ball.GetPosition();
    const XVector2f vVel = ball.GetVelocity();
    const uint32_t uFlags = Avatar(ball.GetIdent()).GetFlags();

    man->BeginSimulation();
    EXPECT_EQ(man->GetUpdateMask(), kAF_Update_Sim);
    EXPECT_TRUE(man->IsSimulationRunning());
    EXPECT_TRUE(man->IsAddedToSimulation(ball.GetIdent()));
    EXPECT_FALSE(man->IsAddedToSimulation(wall.GetIdent()));
    for (int step = 0; step < 30; ++step) man->SimulateStep();

    EXPECT_GT(ball.GetPosition().x, vPos.x + 2.0f) << "the ball moved in the simulation";
    EXPECT_LE(ball.GetPosition().x, 44.0f) << "and was stopped by the box";
    EXPECT_EQ(wall.GetPosition().x, 46.0f) << "the box outside the simulation never moves";
    EXPECT_EQ(wall.GetVelocity().x, 0.0f);

    man->EndSimulation();
    EXPECT_EQ(man->GetUpdateMask(), kAF_Update);
    EXPECT_FALSE(man->IsSimulationRunning());
    EXPECT_FALSE(man->IsPhysicsPaused());
    EXPECT_EQ(ball.GetPosition().x, vPos.x);
    EXPECT_EQ(ball.GetVelocity().x, vVel.x);
    EXPECT_EQ(Avatar(ball.GetIdent()).GetFlags(), uFlags);
    EXPECT_TRUE(ball.IsValid());
    EXPECT_EQ(Block(), before) << "the whole block is as it was before Begin";
}

TEST_F(PhysicsSimulationTest, TheNextRealStepIsThatOfAWorldThatNeverSimulated)
{
    const std::vector<uint8_t> start = Block();

    // What the simulation leaves behind if only the added records came back: a slot that gains
    // kAF_AutoSim on the way, the interaction heads and list count of the last simulated step.
    man->BeginSimulation();
    man->AddToSimulation(wall);
    for (int step = 0; step < 30; ++step) {
        if (step == 10) wall.SetFlags(kAF_AutoSim);
        if (step == 20) man->SetPhysicsPaused(true);
        man->SimulateStep();
    }
    man->EndSimulation();
    EXPECT_EQ(Block(), start);
    man->Update();
    const std::vector<uint8_t> afterSimulation = Block();

    man->RestoreLiveData(start.data());
    man->OnPostRestore();
    man->Update();
    EXPECT_EQ(afterSimulation, Block());
}

TEST_F(PhysicsSimulationTest, MisuseIsReported)
{
    QelAssertCapture capture;
    const std::vector<uint8_t> before = Block();
    man->EndSimulation();
    EXPECT_TRUE(capture.Saw("m_bSimBackupTaken")) << "End without Begin";
    EXPECT_EQ(Block(), before) << "and puts back nothing stale";

    man->BeginSimulation();
    man->SimulateStep();
    capture.Clear();
    man->AddToSimulation(ball);
    EXPECT_TRUE(capture.Saw("(m_Pd.m_pAvatarArray[ (AvatarIndex_t) a ].GetFlags() & kAF_Update_Sim)==0"));
    MakeBody(kAS_Circle, {20.0f, 40.0f}, 1.0f);
    capture.Clear();
    man->EndSimulation();
    EXPECT_TRUE(capture.Saw("!\"Avatar created or destroyed during the simulation\""));
    EXPECT_EQ(Block(), before) << "the first backup holds: the ball is back where it was at the add";
}

// A body that lives only inside the simulation (a simulated payload) leaves its slot free as it
// found it: nothing to report, and the slot's key comes back.
TEST_F(PhysicsSimulationTest, ABodyMadeAndGoneInsideTheSimulationIsNoMisuse)
{
    QelAssertCapture capture;
    const std::vector<uint8_t> before = Block();
    man->BeginSimulation();
    AvatarHandle shell = MakeBody(kAS_Circle, {20.0f, 40.0f}, 1.0f);
    man->AddToSimulation(shell);
    man->SimulateStep();
    shell.Release();
    man->EndSimulation();
    EXPECT_FALSE(capture.Saw("!\"Avatar created or destroyed during the simulation\""));
    EXPECT_EQ(Block(), before);
}

TEST_F(PhysicsSimulationTest, BeginCallsThePreStepHooksBeforeAddingAutoSimSlots)
{
    AutoSimEntity entity;
    const int32_t nEntity = man->RegisterEntity(&entity);
    entity.m_Avatar.Create(kAS_Circle, nEntity);
    entity.m_Avatar.SetRadius(1.0f);
    entity.m_Avatar.SetFlags(kAF_Active);

    man->BeginSimulation();
    EXPECT_EQ(entity.m_nHooks, 1);
    EXPECT_TRUE(man->IsAddedToSimulation(entity.m_Avatar.GetIdent()));
    man->EndSimulation();
    EXPECT_FALSE(entity.m_Avatar.HasFlag(kAF_Update_Sim)) << "back as it was when added";
    entity.m_Avatar.Release();
    man->UnregisterEntity(nEntity, &entity);
}

}  // namespace
