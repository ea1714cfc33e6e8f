// The knock-out punch over a round of real creatures: who is knocked out, their fire effects, the
// swing a hurt creature's end of the turn cuts short, and the contacts after an object.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/KnockoutGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/tests/InputTestSupport.h"
#include "Grubs/World/EffectsMan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Four creatures on a started creature manager: creature 0 (team 0) holds the knock-out punch at
// (20, 60) facing right; creatures 2 and 3 (team 1) stand in its sensor, 5 units ahead.
class KnockoutTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        InputSystem::Initialise();
        InputTest::RegisterChannels({"Fire", "AltFire", "EquipPanel"});
        BaseGadget::ForgetInputChannels();
        Build("Rule { When = \"Payload KnockoutRound\"; Shock-Damage = 10; }\n");
        grubMan = GrubMan::Create();
        grubMan->Start();
        const XVector2f at[] = {{20.0f, 60.0f}, {60.0f, 60.0f}, {25.0f, 60.0f}, {25.5f, 60.0f}};
        for (uint32_t n = 0; n < 4; ++n) {
            grubMan->GetGrubByIndex(n)->SetInPlay(true, true);
            grubMan->GetGrubByIndex(n)->SetPosition(false, at[n].x, at[n].y);
        }
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{
            {KnockoutGadget::kSwingSound}, {KnockoutGadget::kImpactSound}});
        effects = std::make_unique<GrubsTest::EffectsScope>(std::initializer_list<const char*>{KnockoutGadget::kFireEffect});
        TweakCache::Clear();
        tree = Parse("Knockout { Gadget { StoryName = Knockout; DeploymentLimit = 1; AutoSelectNextTurn = false; "
                     "CanDeployWhileJumping = false; CanDeployWhileWalking = false; CanDeployWhileFallingFast = false; "
                     "DeploymentSound = \"\"; StopDeploymentSoundOnReset = true; OnCompletion = RetreatTime; "
                     "StartReplayOnDeployment = false; StopDeploymentSound = false; ImpactSound = \"\"; "
                     "MeleeRadius = 5; MeleeAvatarXOffset = 5; MeleeAvatarYOffset = 0; LaunchDelay = 0.033; "
                     "ResetDelay = 0; StaticAspects = \"<MeleeAvatar>\"; } Poser { } }");
        TweakCache::Add(tree);
        gadget = new KnockoutGadget();
        gadget->Start();
        AvatarHandle holder;
        holder.Copy(grubMan->GetGrubByIndex(0)->GetAvatar());
        gadget->LoadTweaks(kEquip_Knockout, tree, 0, 0, holder, g_NullTrackable, StoryArchive::kNone);
        gadget->ReleaseControls();
        taskMan->SetTime(1000);
        asserts.Clear();
    }
    void TearDown() override
    {
        gadget->Reset();
        gadget = nullptr;
        for (AvatarHandle& body : bodies) body.Release();
        effects.reset();
        sound.reset();
        tree = nullptr;
        TweakCache::Clear();
        turn = nullptr;
        grubMan = nullptr;
        Linker::Clear();
        BaseGadget::ForgetInputChannels();
        InputSystem::Shutdown();
        GrubWorldTest::TearDown();
    }

    Grub& Creature(uint32_t n) { return *grubMan->GetGrubByIndex(n); }

    // The contact of the sensor with the body, as the physics step leaves it.
    void Touch(const AvatarHandle& body)
    {
        const AvatarHandle sensor = gadget->GetSensorHandle();
        Penetration record;
        MakePenetration(*physics, sensor.GetIdent(), {1.0f, 0.0f}, record, body.GetPosition(), body.GetIdent());
        physics->AppendInteraction(sensor.GetIdent(), record, &ReplaceInteraction, 0);
        asserts.Clear();
    }

    void Frame()
    {
        GadgetUpdateRecord record;
        record.m_Time = taskMan->GetGameClock();
        record.m_Facing = 1;
        record.m_bTouching = 1;
        record.m_bMayMove = 1;
        gadget->Update(record);
        gadget->HandleInput(-1, 0, 0.0f);
        taskMan->SetTime(taskMan->GetGameClock() + 33);
    }

    // Fire, the contacts, and the frame of the blow.
    void Punch(const std::vector<AvatarHandle>& touched)
    {
        gadget->HandleInput(15, static_cast<int32_t>(InputSystem::FindChannel("Fire")), 1.0f);
        Frame();
        for (const AvatarHandle& body : touched) Touch(body);
        sound->TakeOneShots();
        Frame();
    }

    bool KnockedOut(uint32_t n)
    {
        Grub& grub = Creature(n);
        const bool bMarked = teams->IsGrubKnockedOut(grub.GetTeam(), grub.GetIndexInTeam());
        EXPECT_EQ(bMarked, grub.IsKnockedOut()) << n;
        EXPECT_EQ(grub.IsKnockedOut(), grub.GetState() == kGrubState_KnockedOut) << n;
        return grub.IsKnockedOut();
    }

    QelPtr<GrubMan> grubMan;
    QelPtr<BaseTurnStats> turn;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    std::unique_ptr<GrubsTest::EffectsScope> effects;
    QelPtr<QelScript::Datum> tree;
    QelPtr<KnockoutGadget> gadget;
    std::vector<AvatarHandle> bodies;
};

TEST_F(KnockoutTest, EveryCreatureTouchedIsKnockedOutAndKeepsItsOwnFire)
{
    const int32_t nHealth = Creature(2).GetHealth();
    Punch({Creature(2).GetAvatar(), Creature(3).GetAvatar()});
    EXPECT_TRUE(KnockedOut(2));
    EXPECT_TRUE(KnockedOut(3));
    EXPECT_FALSE(KnockedOut(1));
    EXPECT_EQ(Creature(2).GetHealth(), nHealth) << "knocked out, not struck";
    // Both fires burn, each under its own handle.
    ASSERT_EQ(gadget->GetEffectCount(), 2u);
    EXPECT_NE(gadget->GetEffect(0), gadget->GetEffect(1));
    const std::vector<std::string> played = sound->TakeOneShots();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_NE(played[0].find(KnockoutGadget::kSwingSound), std::string::npos) << played[0];
    EXPECT_NE(played[1].find(KnockoutGadget::kImpactSound), std::string::npos) << played[1];
    // The use's end lets both fires go.
    while (gadget->GetState() != MeleeGadget::kMelee_Done) Frame();
    EXPECT_EQ(gadget->GetEffectCount(), 0u);
}

TEST_F(KnockoutTest, AHurtCreaturesEndOfTheTurnCutsTheSwingShort)
{
    gadget->HandleInput(15, static_cast<int32_t>(InputSystem::FindChannel("Fire")), 1.0f);
    Frame();
    turn->SetDamaged(0, 1);
    Touch(Creature(2).GetAvatar());
    sound->TakeOneShots();
    Frame();
    EXPECT_NE(gadget->GetState(), MeleeGadget::kMelee_Swing);
    EXPECT_FALSE(KnockedOut(2));
    EXPECT_TRUE(sound->TakeOneShots().empty());
}

TEST_F(KnockoutTest, TheContactsAfterAnObjectTakeTheMeleeBlowInstead)
{
    bodies.emplace_back();
    AvatarHandle& crate = bodies.back();
    crate.Create(kAS_Circle, -1);
    crate.SetRadius(1.0f);
    crate.SetPosition({25.0f, 61.0f});
    Postmaster::SetupAvatarSensors("<Object>", crate);
    Punch({Creature(2).GetAvatar(), crate, Creature(3).GetAvatar()});
    EXPECT_TRUE(KnockedOut(2));
    EXPECT_FALSE(KnockedOut(3)) << "struck by the melee processing";
    EXPECT_EQ(gadget->GetEffectCount(), 2u) << "both creatures burn";
    EXPECT_TRUE(gadget->IsGrubHit());
}

}  // namespace
