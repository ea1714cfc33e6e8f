// The AI's vicinity explorer on creatures: the creature word names the last one found, the
// probing (active) creature is no neighbour of its own, and a body that is no creature behind the
// creature token is reported.

#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AIVicinityGrubTest : public AITest::AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        probe.Create(kAS_Circle, -1);
        probe.SetRadius(18.0f);
        probe.SetSensor(g_uAIVicinityExplorer);
        ResetAIVicinityFind();
    }
    void TearDown() override
    {
        probe.Release();
        ResetAIVicinityFind();
        AIWorldTest::TearDown();
    }

    // The explorer's handler on a find of the body with the token.
    void Find(AvatarHandle& body, AIVicinityExplorerMask eToken)
    {
        body.SetResponse(g_uAIVicinityExplorer, static_cast<uint32_t>(StaticToken::Get(TokenName(eToken))));
        Penetration record;
        MakePenetration(*physics, probe.GetIdent(), {1.0f, 0.0f}, record, {0.0f, 0.0f}, body.GetIdent());
        EXPECT_FALSE(OnAIVicinityFind(record)) << "the contact goes on";
    }
    static const char* TokenName(AIVicinityExplorerMask eToken)
    {
        return eToken == kAIVicinityExplorer_Grub ? "Grub" : "Object";
    }

    AvatarHandle probe;
};

TEST_F(AIVicinityGrubTest, TheCreatureWordNamesTheLastCreatureFoundButNeverTheActiveOne)
{
    Grub& active = *grubMan->GetGrubByIndex(0);
    Grub& teammate = *grubMan->GetGrubByIndex(1);
    Grub& enemy = *grubMan->GetGrubByIndex(2);
    ASSERT_TRUE(active.IsActive());

    Find(active.GetAvatar(), kAIVicinityExplorer_Grub);
    EXPECT_EQ(GetAIVicinityResult().uFlags, 0u) << "the probing creature";
    EXPECT_EQ(GetAIVicinityResult().nGrub, -1);

    Find(enemy.GetAvatar(), kAIVicinityExplorer_Grub);
    Find(teammate.GetAvatar(), kAIVicinityExplorer_Grub);
    EXPECT_EQ(GetAIVicinityResult().uFlags, uint32_t{kVicinity_Grub});
    EXPECT_EQ(GetAIVicinityResult().nGrub, 1) << "the last one found";
    Find(enemy.GetAvatar(), kAIVicinityExplorer_Object);
    EXPECT_EQ(GetAIVicinityResult().uFlags, uint32_t{kVicinity_Grub | kVicinity_Object}) << "finds gather";
    EXPECT_EQ(GetAIVicinityResult().nGrub, 1);
    EXPECT_TRUE(Checks().empty());

    ResetAIVicinityFind();
    EXPECT_EQ(GetAIVicinityResult().uFlags, 0u);
    EXPECT_EQ(GetAIVicinityResult().nGrub, -1);

    // The creature token on a body that is no creature adds nothing.
    AvatarHandle stray;
    stray.Create(kAS_Circle, -1);
    stray.SetRadius(2.0f);
    Find(stray, kAIVicinityExplorer_Grub);
    EXPECT_EQ(GetAIVicinityResult().uFlags, 0u);
    EXPECT_EQ(Checks(), std::vector<std::string>{"pGrub!=0 && \"failed to cast grub, index2 is returning the wrong mask?\""});
    stray.Release();
}

}  // namespace
