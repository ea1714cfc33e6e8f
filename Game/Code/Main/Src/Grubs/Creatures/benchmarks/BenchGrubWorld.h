/*
 * Builds a round by writing the state the creature code reads, then starting the managers over it.
 * The constructor feeds a class script to the resource groups, patches a saved statistics block,
 * fills in the match specification and the ground, and only then creates the creature manager,
 * which finds all of it in place. Property mode, MatchSpec and GameOptions are process-wide, so
 * two worlds must not overlap in time.
 */
#pragma once
// The creature benchmarks' world: a started creature manager with two teams of creatures on
// uneven ground (hills 256 pixels high at half a unit a pixel, 512 wide unless the benchmark asks
// for another width), their statistics, the team
// logic, turn and round statistics, the physics and, for a count of clips, test meshes. Shared by
// the benchmarks that need creatures in a round.

#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/Datum.h"
#include "XBase/QelmoImpl.h"
#include "app/TaskManager.h"
#include <cstring>
#include <string>
#include <vector>

namespace GrubBench {

// The class name must match the name SetUpStats gives each creature, and GrubMesh is the key under
// which the constructor files the test clips.
inline const char* const kBenchManClass = R"(Classes {
    Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh;
           ElectrocutedMeshResource = GrubZap; ShortName = SD; } }
})";

// Byte offsets into the block GrubStats saves: 32-byte class names from 64, and the statistics
// from 64 + 512 + 256 = 832, as 16 floats per kind.
inline constexpr size_t kBenchManClassOffset = 64;
inline constexpr size_t kBenchManStatsOffset = 64 + 512 + 256;

// The casts are unchecked: T must derive from IXSerializable, and its c_class must create a T.
template <class T>
QelPtr<T> MakeBenchByClass()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()));
}

// Eight a team is the limit because the statistics tables have 16 columns: creature 16 would write
// its name past the 512 name bytes and its values into the next kind's row.
struct BenchGrubWorld
{
    // Two teams of uPerTeam creatures (at most 8); test meshes of uClips clips, none for 0.
    explicit BenchGrubWorld(uint32_t uClips, uint32_t uPerTeam = 8, uint32_t uWidth = 512) : m_uPerTeam(uPerTeam), m_uWidth(uWidth)
    {
        const QelPtr<QelScript::Datum> pFile =
            QelScript::Datum::Parse(kBenchManClass, static_cast<uint32_t>(std::strlen(kBenchManClass)), "bench");
        groups->AddGroups(pFile);
        Property::SetMode(Property::kMode_Logical);
        taskManager->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed gives each run the same logical random sequence, so timings stay
        // comparable.
        taskManager->SeedLogicalRandom(4242);
        SetUpStats();
        SetUpMatch();
        BuildGround();
        postmaster->Start();
        physics->Start();
        GameOptions::Create();
        GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("start-turn");
        if (uClips) {
            for (uint32_t c = 0; c < uClips; ++c) grm->resources["GrubMesh"].push_back({"Clip" + std::to_string(c), 1.0f});
            grm->descriptors["GrubMesh"] = new GrubsTest::FakeDescriptor;
            // Registered before the manager is created, so that creatures can find their mesh as
            // they are set up; with no clips nothing is registered and they stay meshless.
            Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
        }
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        grubs = GrubMan::Create();
        grubs->Start();
        // Along the hills; the odd ones walk.
        for (uint32_t n = 0; n < 2 * m_uPerTeam; ++n) {
            // The last of 16 creatures stands at 20 + 12 x 15 = 200 units, inside the default 512
            // pixels (256 units); a narrower world needs this checked.
            grubs->ShowGrub(n, 1, 20.0f + 12.0f * static_cast<float>(n), 60.0f, false);
            Grub& grub = *grubs->GetGrubByIndex(n);
            grub.SetFlag(kGF_Controllable, true);
            if (n % 2) grub.HandleInput(15, 0, 1.0f);
        }
        grubs->SelectTurnGrub();
    }
    ~BenchGrubWorld()
    {
        // Lets go of the manager while the options and the other members still exist.
        grubs = nullptr;
        GameOptions::Release();
        Property::SetMode(Property::kMode_Outside);
        // The descriptor entry exists only if the constructor registered the resource manager, so
        // a meshless world revokes nothing.
        if (grm->descriptors.count("GrubMesh")) Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    }

    void SetUpStats()
    {
        // Starts from the saved block, so statistics not listed below keep their initial values.
        std::vector<uint8_t> block(stats->GetDataSize());
        stats->SaveLiveData(block.data());
        for (uint32_t n = 0; n < 2 * m_uPerTeam; ++n) {
            std::memcpy(&block[kBenchManClassOffset + 32 * n], "Grub", 5);
            const struct
            {
                uint32_t uKind;
                float fValue;
            } kStats[] = {{kGrubStat_GrubScale, 2.0f},          {kGrubStat_Mass, 1.0f},
                          {kGrubStat_DefaultHealthMultiplier, 1.0f}, {kGrubStat_CollisionBoxWidth, 3.0f},
                          {kGrubStat_CollisionBoxHeight, 5.0f}, {kGrubStat_Drag, 0.98f},
                          {kGrubStat_WalkSpeed, 100.0f},        {kGrubStat_StepUpHeight, 5.0f},
                          {kGrubStat_MaxWalkableSlope, 60.0f},  {kGrubStat_TurnDelay, 200.0f}};
            // Kind 2 of creature 3 lies 4 x (2 x 16 + 3) = 140 bytes into the statistics.
            for (const auto& s : kStats)
                std::memcpy(&block[kBenchManStatsOffset + 4 * (s.uKind * 16 + n)], &s.fValue, 4);
        }
        stats->RestoreLiveData(block.data());
    }

    void SetUpMatch()
    {
        MatchSpec::SetNumTeams(2);
        MatchSpec::SetNumAlliances(2);
        // With a mission name set, the first alliance is chosen without a random draw.
        MatchSpec::SetMissionName("Mission");
        MatchSpec::SetNumRounds(1);
        g_Ms.CurrentRound = 0;
        MatchSpec::SetGravityFactor(0, -500.0f);
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetNumGrubs(t, m_uPerTeam);
            MatchSpec::SetNumAllianceTeams(t, 1);
            MatchSpec::SetAllianceTeam(t, 0, t);
            MatchSpec::SetNumRoundTeamGrubs(0, t, m_uPerTeam);
            for (uint32_t u = 0; u < m_uPerTeam; ++u) {
                MatchSpec::SetHealth(0, t, u, 100);
                MatchSpec::SetGrubFlag4(0, t, u, true);
                MatchSpec::SetGrubFlag5(0, t, u, true);
            }
        }
        // Started last, once the teams, alliances and round counts are filled in.
        teams->Start();
    }

    // Hills of m_uWidth x 256 pixels at half a unit a pixel.
    void BuildGround()
    {
        landscape.CreateLandscape(0, m_uWidth, 256, false, false, false);
        SpanArray& spans = landscape.GetSpanArray();
        spans.Reset(256);
        for (uint32_t x = 0; x < m_uWidth; ++x) {
            spans.StartLine(x);
            // Terraces 8 columns wide: column 17 gives 200 - 2 x 2 = 196. After five terraces the
            // start jumps back by 8 pixels, 4 units, which is below the step-up height of 5.
            spans.StartSpan(static_cast<int32_t>(200 - (x / 8) % 5 * 2));
            spans.EndSpan(255);
        }
    }

    uint32_t m_uPerTeam;
    uint32_t m_uWidth;
    // Members are built in this order before the constructor body runs, and destroyed in reverse.
    QelPtr<TaskMan> taskMan = new TaskMan();
    QelPtr<TaskManager> taskManager = new TaskManager();
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    QelPtr<GrubStats> stats = new GrubStats();
    QelPtr<TeamLogic> teams = new TeamLogic();
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    QelPtr<BaseRoundStats> round = new BaseRoundStats();
    BaseLandscape landscape;
    QelPtr<Postmaster> postmaster = MakeBenchByClass<Postmaster>();
    QelPtr<PhysicsMan> physics = MakeBenchByClass<PhysicsMan>();
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    // Empty until the constructor has everything else ready.
    QelPtr<GrubMan> grubs;
};

}  // namespace GrubBench
