// The knock-out punch over a round of real creatures: who is knocked out, their fire effects, the
// swing a hurt creature's end of the turn cuts short, and the contacts after an object.

#include "MeleeCreatureTestSupport.h"

#include "Grubs/tests/EffectsTestSupport.h"

#include "Grubs/Gadgets/KnockoutGadget.h"
#include "Grubs/World/EffectsMan.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// The knock-out in the creatures' world, under a grammar that lets a struck body lose health.
class KnockoutTest : public GadgetTest::MeleeCreatureTest<KnockoutGadget>
{
protected:
    void SetUp() override
    {
        SetUpWorld(kEquip_Knockout, "Knockout", {{KnockoutGadget::kSwingSound}, {KnockoutGadget::kImpactSound}});
        Build("Rule { When = \"Payload KnockoutRound\"; Shock-Damage = 10; }\n");
        effects = std::make_unique<GrubsTest::EffectsScope>(std::initializer_list<const char*>{KnockoutGadget::kFireEffect});
    }
    void TearDown() override
    {
        effects.reset();
        MeleeCreatureTest::TearDown();
    }

    bool KnockedOut(uint32_t n)
    {
        Grub& grub = Creature(n);
        const bool bMarked = teams->IsGrubKnockedOut(grub.GetTeam(), grub.GetIndexInTeam());
        EXPECT_EQ(bMarked, grub.IsKnockedOut()) << n;
        EXPECT_EQ(grub.IsKnockedOut(), grub.GetState() == kGrubState_KnockedOut) << n;
        return grub.IsKnockedOut();
    }

    std::unique_ptr<GrubsTest::EffectsScope> effects;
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
    PressFire();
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
    const AvatarHandle& crate = Body("<Object>", {25.0f, 61.0f});
    Punch({Creature(2).GetAvatar(), crate, Creature(3).GetAvatar()});
    EXPECT_TRUE(KnockedOut(2));
    EXPECT_FALSE(KnockedOut(3)) << "struck by the melee processing";
    EXPECT_EQ(gadget->GetEffectCount(), 2u) << "both creatures burn";
    EXPECT_TRUE(gadget->IsGrubHit());
}

}  // namespace
