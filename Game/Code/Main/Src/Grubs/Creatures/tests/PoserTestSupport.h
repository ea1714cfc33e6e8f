#pragma once
// The pose tests' world: a game task manager (the game clock), the engine's task manager in its
// logical pass (the logical random generator), a creature class "Grub" whose mesh resource is
// "GrubMesh", creature statistics for two creatures of team 0, a fresh match specification and
// dictionary, the team logic of its one round, and the turn's creature through the hook table. A
// test mesh is made only when a test provides the graphical resource manager (UseMesh).

#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Match/MatchSpec.h"

#include "app/TaskManager.h"

#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/tests/StorageTestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PoserTest {

using namespace GrubsTest;

inline const char* const kGrubClassGroup = R"(Classes {
    Header { Version = 1; }
    Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh;
           ElectrocutedMeshResource = GrubZap; ShortName = SD; DefaultCoyness = 10; DefaultEyeZone = 50;
           DefaultNeckInertia = 3; DefaultNeckBlend = 8; EyeLevel = 5; } }
    Ghost { Type = GrubClass; GrubClass { Name = Ghost; Desc = D; MeshResource = NoSuchMesh;
            ElectrocutedMeshResource = NoSuchZap; ShortName = GH; } }
})";

// The clips of the test mesh; the names are the control, emote and body clips a creature uses.
inline std::vector<FakeClip> GrubClips()
{
    return {
        {"Base", 1.0f},        {"PoseBlend", 0.5f},  {"EmoteBlend", 0.5f}, {"HeadRotX", 2.0f},
        {"HeadRotY", 2.0f},    {"EyesUD", 2.0f},     {"EyesLR", 2.0f},     {"LeftArmRotY", 2.0f},
        {"LeftArmRotX", 2.0f}, {"RightArmRotY", 2.0f}, {"RightArmRotX", 2.0f}, {"Happy", 2.0f},
        {"HappyMouth", 2.0f},  {"Terror", 2.0f},     {"TerrorMouth", 2.0f}, {"Wave", 1.0f},
        {"Shrug", 0.66f},      {"Walk", 1.0f},       {"WalkTail", 1.0f},   {"Fall", 0.8f},
        {"Jump", 0.5f},        {"Die", 1.0f},        {"Blastflight", 0.6f}, {"Blastflight2", 0.6f},
        {"Blastflight3", 0.6f}, {"RecoverBack", 0.3f}, {"Dizzy", 0.9f},    {"Electrocuted", 0.95f},
        {"Vault", 0.4f},       {"Skid", 0.7f},
    };
}

class PoserTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        MatchSpec::Swap(*m_pOutsideSpec);
        MatchSpec::SetNumTeams(1);
        MatchSpec::SetNumGrubs(0, 2);
        MatchSpec::SetNumAlliances(1);
        MatchSpec::SetNumAllianceTeams(0, 1);
        MatchSpec::SetAllianceTeam(0, 0, 0);
        m_savedDictionary = DictionaryState();
        ASSERT_EQ(RestoreDictionary(std::string("\xFF\x00\x00\x00\x00\x00", 6)), S_OK);
        Property::SetMode(Property::kMode_Logical);

        taskMan = new TaskMan();
        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        taskManager->SeedLogicalRandom(4242);

        ASSERT_EQ(Load(kGrubClassGroup), S_OK);
        stats = new GrubStats();
        SetClass(0, "Grub");
        SetClass(1, "Grub");
        for (int32_t n = 0; n < 2; ++n) {
            SetStat(kGrubStat_GrubScale, n, 2.0f);
            SetStat(kGrubStat_WalkSpeed, n, 3.0f);
            SetStat(kGrubStat_WalkAnimSpeedTweak, n, 1.5f);
        }
        // The team logic numbers the round's creatures team by team: team 0's are 0 and 1. A
        // mission needs no draws to choose the first alliance, so the logical generator is as seeded.
        MatchSpec::SetMissionName("Mission");
        MatchSpec::SetNumRounds(1);
        g_Ms.CurrentRound = 0;
        MatchSpec::SetNumRoundTeamGrubs(0, 0, 2);
        teams = new TeamLogic();
        teams->Start();
    }

    void TearDown() override
    {
        turn = nullptr;
        teams = nullptr;
        stats = nullptr;
        taskManager = nullptr;
        taskMan = nullptr;
        grm = nullptr;
        Property::SetMode(Property::kMode_Outside);
        EXPECT_EQ(RestoreDictionary(m_savedDictionary), S_OK);
        MatchSpec::Swap(*m_pOutsideSpec);
        ResourceGroupTest::TearDown();
    }

    // The graphical resource manager holds "GrubMesh" with these clips.
    void UseMesh(std::vector<FakeClip> clips = GrubClips())
    {
        grm = new FakeGraphicalResourceManager;
        grm->resources["GrubMesh"] = std::move(clips);
        grm->descriptors["GrubMesh"] = new FakeDescriptor;
        Provide(CLSID_XGraphicalResourceManager, grm.operator->());
    }

    FakeMeshInstance* MeshOf(const GrubPoserCore& core) const
    {
        return static_cast<FakeMeshInstance*>(core.GetMeshInstance().operator->());
    }

    void SetStat(uint32_t uKind, int32_t n, float fValue)
    {
        std::vector<uint8_t> block = Block(*stats);
        std::memcpy(&block[kStatsOffset + 4 * (uKind * 16 + static_cast<uint32_t>(n))], &fValue, 4);
        stats->RestoreLiveData(block.data());
    }

    void SetClass(int32_t n, const char* pszClass)
    {
        std::vector<uint8_t> block = Block(*stats);
        std::memset(&block[kClassOffset + 32 * static_cast<uint32_t>(n)], 0, 32);
        std::memcpy(&block[kClassOffset + 32 * static_cast<uint32_t>(n)], pszClass, std::strlen(pszClass));
        stats->RestoreLiveData(block.data());
    }

    // One logical frame later.
    void Tick() { taskMan->SetTime(taskMan->GetGameClock() + 33); }

    static std::vector<uint8_t> Block(const TaskObject& object)
    {
        std::vector<uint8_t> block(object.GetDataSize());
        EXPECT_EQ(object.SaveLiveData(block.data()), block.size());
        return block;
    }

    // Pokes into an entity by its handle, as game code does.
    static void PokeId(Trackable& entity, const char (&code)[5], const char* pszText)
    {
        PeekPokeData data;
        Trackable::WriteUint32(data, static_cast<uint32_t>(Dictionary::Intern(pszText)));
        Trackable::Poke(data, entity.GetHandle(), MakeFourCC(code));
    }
    static void PokeFloat(Trackable& entity, const char (&code)[5], float fValue)
    {
        PeekPokeData data;
        Trackable::WriteFloat32(data, fValue);
        Trackable::Poke(data, entity.GetHandle(), MakeFourCC(code));
    }
    static void PokeUint(Trackable& entity, const char (&code)[5], uint32_t uValue)
    {
        PeekPokeData data;
        Trackable::WriteUint32(data, uValue);
        Trackable::Poke(data, entity.GetHandle(), MakeFourCC(code));
    }
    static void PokeHandle(Trackable& entity, const char (&code)[5], TrackableHandle handle)
    {
        PeekPokeData data;
        Trackable::WriteTrackableHandle(data, handle);
        Trackable::Poke(data, entity.GetHandle(), MakeFourCC(code));
    }
    static void PokeBool(Trackable& entity, const char (&code)[5], bool bValue)
    {
        PeekPokeData data;
        Trackable::WriteBool(data, bValue);
        Trackable::Poke(data, entity.GetHandle(), MakeFourCC(code));
    }

    // Whose turn it is; -1: no turn statistics.
    void SetTurnGrub(int32_t nGrub)
    {
        turn = nullptr;
        if (nGrub < 0) return;
        turn = new BaseTurnStats();
        turn->SetCurrentGrub(static_cast<uint32_t>(nGrub));
    }

    QelPtr<TaskMan> taskMan;
    QelPtr<TaskManager> taskManager;
    QelPtr<GrubStats> stats;
    QelPtr<TeamLogic> teams;
    QelPtr<BaseTurnStats> turn;
    QelPtr<FakeGraphicalResourceManager> grm;

private:
    static constexpr size_t kClassOffset = 64;
    static constexpr size_t kStatsOffset = 64 + 512 + 256;

    static std::string DictionaryState()
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
        StreamWriter writer;
        EXPECT_TRUE(XSUCCEEDED(writer.Attach(pStream, false)));
        EXPECT_TRUE(XSUCCEEDED(Dictionary::WriteState(writer)));
        return pStream->Bytes();
    }
    static HRESULT RestoreDictionary(const std::string& bytes)
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream(bytes));
        StreamReader reader;
        const HRESULT hr = reader.Attach(pStream);
        return XSUCCEEDED(hr) ? Dictionary::ReadState(reader) : hr;
    }

    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
    std::string m_savedDictionary;
};

}  // namespace PoserTest
