#pragma once
// The replay tests' world: team 0 is played by a real peep in slot 2 whose WalkLeftRight reads
// the axis of a stick of the tests' own, the user manager hands the peep's channels on every
// pass, the turn statistics name team 0 and the replay manager is made after the users; and a
// world object whose state follows that channel and the logical generator.

#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Runtime.h"

#include <bit>
#include <memory>

namespace FlowTest {

struct ReplayWorldLive
{
    uint32_t m_Sum;
};

class ReplayWorld : public QelLiveLevel<TaskObject, ReplayWorldLive, 4>
{
public:
    explicit ReplayWorld(uint32_t uPeep) : m_Peep(uPeep) {}
    uint32_t LogicalUpdate(uint32_t) override
    {
        float fValue = 0.0f;
        UserMan::GetBinder(m_Peep)->GetValueByName("WalkLeftRight", fValue);
        m_live.m_Sum = m_live.m_Sum * 31 + std::bit_cast<uint32_t>(fValue) + TaskManager::GetInstance()->LogicalRandom();
        return 33;
    }
    uint32_t Sum() const { return m_live.m_Sum; }

private:
    uint32_t m_Peep;
};

class ReplayWorldTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        ASSERT_EQ(QelScript::Initialise(), S_OK);
        users = std::make_unique<GrubsTest::LocalUsers>();
        QelPtr<QelScript::Datum> pTree = QelScript::Datum::AllocNode();
        pTree->SetName("ReplayTestStick");
        pTree->InsertNumber("Axis", 0);
        stick = new InputSource("ReplayTestStick", QelPtr<InputDevice>(new InputDevice(pTree)));
        InputSystem::AddDevice(stick->GetDevice());
        InputSystem::AddSource(stick);
        peep = GrubsTest::LocalUsers::MakePeep(2, nullptr, 0, 0);
        ASSERT_NE(peep, kInvalidPeep);
        UserMan::BindAction(peep, "WalkLeftRight", "ReplayTestStick", "Axis");
        MatchSpec::SetReplays(true);
        turn = new BaseTurnStats();
        taskMan->AddChild(root, turn);
        turn->SetCurrentTeam(0);
        replay = new ReplayMan();
    }

    void TearDown() override
    {
        replay = nullptr;
        turn = nullptr;
        InputSystem::RemoveSource(stick);
        InputSystem::RemoveDevice(stick->GetDevice());
        stick = nullptr;
        users.reset();
        QelScript::Shutdown();
        FlowTest::TearDown();
    }

    std::unique_ptr<GrubsTest::LocalUsers> users;
    QelPtr<InputSource> stick;
    uint32_t peep = kInvalidPeep;
    QelPtr<BaseTurnStats> turn;
    QelPtr<ReplayMan> replay;
};

}  // namespace FlowTest
