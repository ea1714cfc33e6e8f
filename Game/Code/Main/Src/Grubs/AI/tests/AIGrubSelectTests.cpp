// The creature select of the computer player: which teammates the shot search offers the turn to,
// from where, and the shot command that moves the selection helper's choice to the chosen one.
// The shooter (creature 0) stands at the origin, its teammate (1) 100 to its left, the enemies to
// the right; the movement graph has nodes at the shooter and near the teammate.

#include "Grubs/AI/AIShotMan.h"
#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using AITest::AIWorldTest;

const XVector2f kNearTeammate = {-90.0f, 0.0f};

class AIGrubSelectTest : public AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        PlaceGrubsInARow();
        AINodeMan& nodes = Processor().GetNodeMan();
        nodes.AddSingleNode(0.0f, 0.0f);
        nodes.AddNode(kNearTeammate.x, kNearTeammate.y, 0, kAIMove_WalkLeft, 0, 0, 0, 0);
        ASSERT_EQ(nodes.GetNumNodes(), 2);
        Drive().WriteEquipment("", [](int32_t id) -> std::string { return id == kEquip_Nothing ? "" : "Gadget { } "; });
        EquipData::Release();
        EquipData::Load();
        asserts.Clear();
    }
    void TearDown() override
    {
        EquipData::Release();
        AIWorldTest::TearDown();
    }

    AIShotMan& Shots() { return Processor().GetShotMan(); }

    // Each candidate of the creature select, until the test says there is none.
    std::vector<ShotRecord> Candidates()
    {
        std::vector<ShotRecord> made;
        bool bDone = Shots().BeginTest(kEquip_GrubSelect, 0);
        while (!bDone && made.size() < 10) {
            made.push_back(Shots().GetCurrentShot());
            bDone = Shots().StartTest(kEquip_GrubSelect);
        }
        return made;
    }
};

// The teammate is offered while the choice would take it: alive, with a turn, not knocked out and
// in play; never the shooter itself, never an enemy.
TEST_F(AIGrubSelectTest, EachTeammateTheChoiceWouldTakeIsOfferedFromTheNodeNearestToIt)
{
    struct Case
    {
        const char* pszName;
        std::function<void()> change;
        bool bOffered;
    };
    const Case cases[] = {
        {"a teammate that may take the turn", [] {}, true},
        {"a dead teammate", [this] { teams->SetGrubAlive(0, 1, false); }, false},
        {"a teammate that has had its turns", [this] { teams->SetGrubHasTurn(0, 1, false); }, false},
        {"a knocked-out teammate", [this] { teams->SetGrubKnockedOut(0, 1, true); }, false},
        {"a teammate out of play", [this] { grubMan->GetGrubByIndex(1)->SetInPlay(false, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        teams->SetGrubAlive(0, 1, true);
        teams->SetGrubHasTurn(0, 1, true);
        teams->SetGrubKnockedOut(0, 1, false);
        grubMan->GetGrubByIndex(1)->SetInPlay(true, false);
        c.change();
        const std::vector<ShotRecord> made = Candidates();
        ASSERT_EQ(made.size(), c.bOffered ? 1u : 0u);
        if (!c.bOffered) continue;
        const ShotRecord& shot = made[0];
        EXPECT_EQ(shot.EquipID, static_cast<uint32_t>(kEquip_GrubSelect));
        EXPECT_EQ(shot.nTargetGrub, 1);
        EXPECT_EQ(shot.vSource.x, -100.0f) << "from where the teammate stands";
        EXPECT_EQ(shot.uNode, 1u) << "the node nearest to it";
        EXPECT_EQ(shot.vTarget.x, kNearTeammate.x);
        EXPECT_EQ(shot.vTarget.y, kNearTeammate.y);
    }
}

// The helper starts from the shooter; the command steps its choice on to the shot's creature and
// leaves it there, shown for the press that follows.
TEST_F(AIGrubSelectTest, TheTargetCommandMovesTheHelpersChoiceToTheShotsCreature)
{
    Qelmo::Get()->RegisterClass(&NullGadget::c_class);
    Qelmo::Get()->RegisterClass(&GrubSelectHelper::c_class);
    const QelPtr<GadgetMan> gadgets = new GadgetMan();
    gadgets->Start();
    asserts.Clear();  // the equipment and gadget kinds this world does not have
    GrubSelectHelper* pHelper = gadgets->GetGrubSelectHelper();
    ASSERT_NE(pHelper, nullptr);
    pHelper->Begin(0, 0);
    teams->SetGrubAlive(0, 1, true);
    teams->SetGrubHasTurn(0, 1, true);

    ShotRecord shot;
    shot.EquipID = kEquip_GrubSelect;
    shot.nTargetGrub = 1;
    Shots().SetSelectedShot(&shot);
    Stack().Push(kAICommand_Shot_GrubSelectTarget);
    Processor().RealtimeUpdate();
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(pHelper->GetCreatureIndex(), 1);

    // A creature the choice cannot take leaves the choice where it is.
    pHelper->Begin(0, 0);
    teams->SetGrubAlive(0, 1, false);
    Stack().Push(kAICommand_Shot_GrubSelectTarget);
    Processor().RealtimeUpdate();
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(pHelper->GetCreatureIndex(), 0);

    Shots().SetSelectedShot(nullptr);
    gadgets->OnKill();
    Qelmo::Get()->UnregisterClass(&GrubSelectHelper::c_class);
    Qelmo::Get()->UnregisterClass(&NullGadget::c_class);
}

}  // namespace
