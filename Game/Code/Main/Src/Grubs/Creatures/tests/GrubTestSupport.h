#pragma once
// The creature tests' world: the pose tests' world (game clock, statistics, team logic, match
// specification) with two teams of two creatures in two alliances, one round, and a started
// physics manager over an empty landscape with the game's sensors. Creatures are made by class,
// started and set up as the creature manager does.

#include "PoserTestSupport.h"

#include "Grubs/tests/CallLog.h"

#include "Grubs/tests/PhysicsTestSupport.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "Grubs/tests/SceneRecorder.h"

#include "QelScript/Datum.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/tests/StoryTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace GrubTest {

using GrubsTest::CallLog;
using GrubsTest::LogCall;

class GrubWorldTest : public QelScriptTest::StoryTestOn<::PoserTest::PoserTest>
{
protected:
    void SetUp() override
    {
        StoryTestOn<::PoserTest::PoserTest>::SetUp();
        CallLog().clear();
        MatchSpec::SetNumTeams(2);
        MatchSpec::SetNumGrubs(1, 2);
        MatchSpec::SetNumAlliances(2);
        MatchSpec::SetNumAllianceTeams(1, 1);
        MatchSpec::SetAllianceTeam(1, 0, 1);
        MatchSpec::SetNumRounds(1);
        MatchSpec::SetNumRoundTeamGrubs(0, 0, 2);
        MatchSpec::SetNumRoundTeamGrubs(0, 1, 2);
        for (uint32_t uTeam = 0; uTeam < 2; ++uTeam) {
            for (uint32_t uUnit = 0; uUnit < 2; ++uUnit) {
                MatchSpec::SetHealth(0, uTeam, uUnit, 100);
                MatchSpec::SetGrubFlag5(0, uTeam, uUnit, true);
            }
        }
        teams = nullptr;
        teams = new TeamLogic();
        teams->Start();
        for (int32_t n = 2; n < 4; ++n) SetClass(n, "Grub");
        for (int32_t n = 0; n < 4; ++n) {
            SetStat(kGrubStat_GrubScale, n, 2.0f);
            SetStat(kGrubStat_Mass, n, 1.0f);
            SetStat(kGrubStat_DefaultHealthMultiplier, n, 1.25f);
            SetStat(kGrubStat_CollisionBoxWidth, n, 3.0f);
            SetStat(kGrubStat_CollisionBoxHeight, n, 5.0f);
            SetStat(kGrubStat_Drag, n, 0.98f);
        }

        m_landscape.landscape->CreateLandscape(0, 256, 256, false, false, false);
        LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256, [](int, int) { return false; });
        postmaster = PhysicsTest::MakePostmaster();
        postmaster->Start();
        physics = PhysicsTest::MakePhysicsMan();
        physics->Start();
        if (!GameOptions::GetTree()) {
            GameOptions::Create();
            m_bOwnOptions = true;
        }
        asserts.Clear();
    }

    void TearDown() override
    {
        grubs.clear();
        tracker = nullptr;
        physics = nullptr;
        postmaster = nullptr;
        if (m_bOwnOptions) GameOptions::Release();
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        m_round.reset();
        g_SimulationMode = 0;
        CallLog().clear();
        StoryTestOn<::PoserTest::PoserTest>::TearDown();
    }

    // A creature made, started and set up as creature n (team n / 2, unit n % 2).
    Grub& MakeGrub(int32_t n, const char* pszName = "Name")
    {
        QelPtr<IXUnknown> pObject = Grub::c_class.CreateInstance();
        grubs.push_back(static_cast<Grub*>(static_cast<IXSerializable*>(pObject.operator->())));
        Grub& grub = *grubs.back();
        grub.Start();
        grub.Setup(n, n / 2, n % 2, pszName);
        return grub;
    }

    // An interest tree of the options for each state (human and computer teams alike).
    static void SetInterest(const char* pszState, const char* pszInterest)
    {
        for (const char* pszKind : {"GrubInterest.Human.", "GrubInterest.AI."})
            GameOptions::GetTree()->MakePath((std::string(pszKind) + pszState).c_str())->SetValue(pszInterest);
    }

    // The conditions reported so far (the story fixture's capture is the one in force).
    std::vector<std::string> Checks() const
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        return conditions;
    }

    static std::vector<uint8_t> Block(const TaskObject& object) { return PoserTest::Block(object); }

    LandscapeTest::LandscapeScope m_landscape;
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> physics;
    QelPtr<GrubTracker> tracker;
    std::vector<QelPtr<Grub>> grubs;

private:
    bool m_bOwnOptions = false;
};

}  // namespace GrubTest
