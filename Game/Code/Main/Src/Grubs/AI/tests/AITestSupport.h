#pragma once
// The AI tests' world: the creature tests' world (two teams of two creatures, two alliances) on a
// started creature manager, turn statistics on creature 0 of team 0, team 0 a computer team
// ("Crawler") and team 1 a person's, CPU characters of a scripts drive of the test's own, and a
// started computer-player service whose processor writes into a recording sink. The world is
// never updated: a creature keeps the state, contact flags and facing a test gives it.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/AI/AIActionSink.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"

#include "QelScript/Datum.h"

#include <memory>
#include <string>
#include <vector>

namespace AITest {

// Logs "set <action> <value>", "release" and "flush".
class RecordingSink final : public AIActionSink
{
public:
    void SetAction(uint32_t uAction, float fValue) override
    {
        log.push_back("set " + std::to_string(uAction) + " " + std::to_string(fValue));
    }
    void ReleaseAll() override { log.push_back("release"); }
    void Flush() override { log.push_back("flush"); }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
};

// A time-out for each level but Tunneller, which takes Normal's.
inline constexpr const char* kTestCpuCharacters =
    "CpuCharacter { Hatchling { TimeOut = 55; } Crawler { TimeOut = 45; } Normal { TimeOut = 40; } "
    "Tunneller { } Devourer { TimeOut = 20; } }";

class AIWorldTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        QelScript::Datum::AddPoolRef();
        // The service's update is a pass of its own.
        Property::SetMode(Property::kMode_Outside);
        m_pDrive = std::make_unique<GrubsTest::ScriptsDriveScope>();
        m_pDrive->Write("Scripts/AI/CpuCharacter.txt", kTestCpuCharacters);
        MatchSpec::SetAIName(0, "Crawler");
        MatchSpec::SetTurnTime(0, 60);
        SetTurnGrub(0);
        turn->SetCurrentTeam(0);
        grubMan = GrubMan::Create();
        grubMan->Start();
        grubMan->SelectTurnGrub();
        ai = new AIMan();
        ai->Start();
        Processor().SetActionSink(&sink);
        asserts.Clear();
    }

    void TearDown() override
    {
        ai = nullptr;
        grubMan = nullptr;
        m_pDrive.reset();
        QelScript::Datum::ReleasePoolRef();
        GrubWorldTest::TearDown();
    }

    AIProcessor& Processor() { return ai->GetProcessor(); }
    AIStack& Stack() { return Processor().GetStack(); }
    Grub& Current() { return *grubMan->GetCurrentGrub(); }
    bool IsThinking() { return Current().GetPoser() && Current().GetPoser()->IsThinking(); }

    // The stack from the top down.
    std::vector<uint32_t> Commands()
    {
        std::vector<uint32_t> codes;
        for (int32_t n = 0; n < Stack().GetCount(); ++n) codes.push_back(Stack().Peek(-n));
        return codes;
    }
    void PushAll(std::initializer_list<uint32_t> bottomFirst)
    {
        for (const uint32_t uCode : bottomFirst) Stack().Push(uCode);
    }

    GrubsTest::ScriptsDriveScope& Drive() { return *m_pDrive; }

    QelPtr<GrubMan> grubMan;
    QelPtr<AIMan> ai;
    RecordingSink sink;

private:
    std::unique_ptr<GrubsTest::ScriptsDriveScope> m_pDrive;
};

}  // namespace AITest
