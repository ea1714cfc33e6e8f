// The world simulation's snapshot: registration, the commit into one buffer, objects that join
// after the commit, the restore in registration order, the limits of the table, the buffer and
// the hand-updated entities, and the streamed input state.

#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Game/TaskObject.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

struct BlockLive
{
    uint32_t m_Value;
    uint8_t m_Bytes[60];
};

// A task object with a 64-byte run (65 with the disabled flag) that logs its restore hooks and
// its updates.
class Block : public QelLiveLevel<TaskObject, BlockLive, 64>
{
public:
    explicit Block(std::string name = "") : m_name(std::move(name)) {}
    uint32_t& Value() { return m_live.m_Value; }
    void OnPreRestore() override { GrubsTest::LogCall(m_name + " pre"); }
    void OnPostRestore() override { GrubsTest::LogCall(m_name + " post"); }
    uint32_t LogicalUpdate(uint32_t uClock) override
    {
        GrubsTest::LogCall(m_name + " L" + std::to_string(uClock));
        return 33;
    }

private:
    std::string m_name;
};

// An object whose block is as large as asked.
class Bulk : public TaskObject
{
public:
    explicit Bulk(uint32_t uSize) : m_bytes(uSize - 1, 7) {}
    uint32_t GetDataSize() const override { return static_cast<uint32_t>(m_bytes.size()) + 1; }
    uint32_t SaveLiveData(uint8_t* pOut) const override
    {
        std::copy(m_bytes.begin(), m_bytes.end(), pOut);
        return static_cast<uint32_t>(m_bytes.size()) + TaskObject::SaveLiveData(pOut + m_bytes.size());
    }
    uint32_t RestoreLiveData(const uint8_t* pIn) override
    {
        std::copy(pIn, pIn + m_bytes.size(), m_bytes.begin());
        return static_cast<uint32_t>(m_bytes.size()) + TaskObject::RestoreLiveData(pIn + m_bytes.size());
    }
    std::vector<uint8_t> m_bytes;
};

class AISimulationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GrubsTest::CallLog().clear();
        sim.ResetCapacity();
    }
    std::vector<std::string> Checks() const
    {
        std::vector<std::string> out;
        for (const auto& entry : asserts.Entries()) out.push_back(entry.condition);
        return out;
    }

    QelAssertCapture asserts;
    AISimulationManager sim;
};

TEST_F(AISimulationManagerTest, RegisteredObjectsComeBackInRegistrationOrderAndALaterOneAsItJoined)
{
    QelPtr<Block> a = new Block("a");
    QelPtr<Block> b = new Block("b");
    QelPtr<Block> late = new Block("late");
    a->Value() = 1;
    b->Value() = 2;
    EXPECT_TRUE(sim.SnapshotObject(a));
    EXPECT_FALSE(sim.SnapshotObject(a)) << "once";
    EXPECT_TRUE(sim.SnapshotObject(b));
    EXPECT_EQ(sim.GetNumEntries(), 2u);
    EXPECT_EQ(sim.GetPendingTotalSize(), 130u);
    sim.CommitSnapshot();
    EXPECT_TRUE(sim.IsSnapshotCommitted());

    a->Value() = 10;
    b->Value() = 20;
    late->Value() = 3;
    EXPECT_TRUE(sim.SnapshotObject(late)) << "saved at once";
    late->Value() = 30;
    GrubsTest::CallLog().clear();
    sim.RestoreSnapshot();
    EXPECT_EQ(a->Value(), 1u);
    EXPECT_EQ(b->Value(), 2u);
    EXPECT_EQ(late->Value(), 3u);
    EXPECT_EQ(GrubsTest::CallLog(), (Log{"a pre", "b pre", "late pre", "a post", "b post", "late post"}));
    EXPECT_EQ(sim.GetNumEntries(), 0u);
    EXPECT_EQ(sim.GetPendingTotalSize(), 0u);
    EXPECT_FALSE(sim.IsSnapshotCommitted());
    EXPECT_TRUE(Checks().empty());
}

TEST_F(AISimulationManagerTest, ALargerTotalGrowsTheBufferOncePerCommitAndASmallerOneReusesIt)
{
    QelPtr<Bulk> big = new Bulk(12000);
    sim.SnapshotObject(big);
    sim.CommitSnapshot();
    EXPECT_EQ(Checks(), Log{"too much data to snapshot - something's gone wrong!"});
    EXPECT_EQ(sim.GetBufferSize(), 12000u);
    big->m_bytes.assign(big->m_bytes.size(), 1);
    sim.RestoreSnapshot();
    EXPECT_EQ(big->m_bytes.front(), 7u);

    asserts.Clear();
    sim.ResetCapacity();
    QelPtr<Bulk> small = new Bulk(500);
    sim.SnapshotObject(small);
    sim.CommitSnapshot();
    EXPECT_TRUE(Checks().empty());
    EXPECT_EQ(sim.GetCapacity(), AISimulationManager::kInitialCapacity);
    EXPECT_EQ(sim.GetBufferSize(), 12000u) << "the larger buffer stays";
    sim.RestoreSnapshot();

    sim.CommitSnapshot();
    EXPECT_EQ(Checks(), Log{"Size of data is incorrect"});
}

// An object that does not fit after the commit, or the 97th, is not entered: nothing is restored
// from beyond the buffer or written beyond the table.
TEST_F(AISimulationManagerTest, AnObjectThatDoesNotFitOrFindsTheTableFullIsNotEntered)
{
    QelPtr<Block> a = new Block("a");
    sim.SnapshotObject(a);
    sim.CommitSnapshot();
    QelPtr<Bulk> big = new Bulk(AISimulationManager::kInitialCapacity);
    EXPECT_FALSE(sim.SnapshotObject(big));
    EXPECT_EQ(Checks(), Log{"too much data to snapshot - somethings gone wrong!"});
    EXPECT_EQ(sim.GetNumEntries(), 1u);
    EXPECT_EQ(sim.GetPendingTotalSize(), 65u) << "the pending total as it was";
    big->m_bytes.assign(big->m_bytes.size(), 1);
    sim.RestoreSnapshot();
    EXPECT_EQ(big->m_bytes.front(), 1u) << "not restored";

    asserts.Clear();
    std::vector<QelPtr<Block>> blocks;
    for (uint32_t i = 0; i <= AISimulationManager::kMaxSnapshottedItems; ++i) {
        blocks.push_back(new Block());
        EXPECT_EQ(sim.SnapshotObject(blocks.back()), i < AISimulationManager::kMaxSnapshottedItems) << i;
    }
    EXPECT_EQ(sim.GetNumEntries(), AISimulationManager::kMaxSnapshottedItems);
    EXPECT_EQ(Checks(), Log{"too many objects snapshotted"});
    sim.RestoreSnapshot();
}

TEST_F(AISimulationManagerTest, TheEleventhHandUpdatedEntityIsReportedAndTheOthersUpdateInOrder)
{
    std::vector<QelPtr<Block>> blocks;
    for (int i = 0; i < 11; ++i) {
        blocks.push_back(new Block("e" + std::to_string(i)));
        sim.AddPhysEnt(blocks.back());
    }
    EXPECT_EQ(Checks(), Log{"AISimulationManager::AddPhysEnt() - m_pDynamicPhysEnts[] is full"});
    EXPECT_EQ(sim.GetNumDynamicPhysEnts(), 10u);
    EXPECT_TRUE(sim.IsDynamicPhysEnt(blocks[9]));
    EXPECT_FALSE(sim.IsDynamicPhysEnt(blocks[10]));
    EXPECT_FALSE(sim.IsDynamicPhysEnt(nullptr));
    sim.UpdateDynamicPhysEnts(33);
    ASSERT_EQ(GrubsTest::CallLog().size(), 10u);
    EXPECT_EQ(GrubsTest::CallLog().front(), "e0 L33");
    EXPECT_EQ(GrubsTest::CallLog().back(), "e9 L33");
    sim.RestoreSnapshot();
    EXPECT_EQ(sim.GetNumDynamicPhysEnts(), 0u) << "the list goes with the snapshot";
}

bool InputStateTestHandler(Gui::BaseItemImpl*, Gui::BaseEventImpl*)
{
    return false;
}

// The links' state as a writer of its own writes it.
std::vector<uint8_t> LinkerStateBytes()
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    {
        StreamWriter writer;
        EXPECT_EQ(writer.Attach(pStream, false), S_OK);
        EXPECT_EQ(Linker::Save(writer), S_OK);
    }
    XStreamMapping mapping{};
    XStreamStats stats{};
    EXPECT_EQ(pStream->GetMapping(&mapping), S_OK);
    EXPECT_EQ(pStream->Stat(&stats), S_OK);
    return {mapping.pData, mapping.pData + stats.nSize};
}

// No team plays, so the input state is the links' alone. It is written once into a scratch
// stream that keeps its block and size from save to save: a state shorter than the one before is
// exactly its own bytes, without the longer one's tail, and the links come back as saved.
TEST_F(AISimulationManagerTest, EachSavedInputStateIsItsOwnBytesAndPutsTheLinksBack)
{
    constexpr uint32_t uNode = LogicalGuiInput::kNode_Gadget;
    for (uint32_t uKey = 1; uKey <= 3; ++uKey) {
        Linker::Register("InputStateTest", uKey, &InputStateTestHandler, 0);
        Linker::Link("InputStateTest", uNode, uKey);
    }
    sim.SaveInputState();
    EXPECT_EQ(sim.GetInputState(), LinkerStateBytes());
    const size_t uThreeLinks = sim.GetInputState().size();

    Linker::UnlinkByName("InputStateTest", uNode, 2);
    Linker::UnlinkByName("InputStateTest", uNode, 3);
    sim.SaveInputState();
    EXPECT_EQ(sim.GetInputState(), LinkerStateBytes());
    EXPECT_EQ(sim.GetInputState().size(), uThreeLinks - 2 * sizeof(uint64_t));

    Linker::Link("InputStateTest", uNode, 3);
    sim.RestoreInputState();
    EXPECT_EQ(Linker::GetLinkCount(uNode), 1u);
    EXPECT_EQ(sim.GetInputState(), LinkerStateBytes());
    EXPECT_EQ(Checks(), Log{});
    Linker::Clear();
}

}  // namespace

#include "Grubs/AI/tests/AITestSupport.h"
#include "Grubs/AI/AIShotMan.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/MagnetTossGadget.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Gadgets/ProjectileGadget.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"

namespace AITest {
namespace {

// The bracket on the AI tests' world (no gadget manager, crates or explosions there), in a
// simulation pass: the
// current creature is the first entry and comes back as it was committed; the flag and the
// physics' simulation are on only inside.
TEST_F(AIWorldTest, TheBracketPutsTheActiveCreatureBackAndLeavesSimulationModeAfterwards)
{
    AISimulationManager& simulation = Processor().GetSimulation();
    Current().ChangeState(kGrubState_Stable);
    Current().SetPosition(false, 40.0f, 60.0f);
    const std::vector<uint8_t> committed = Block(Current());

    // The bracket runs in the think step's simulation pass, where live ranges are announced.
    Property::SetMode(Property::kMode_Simulation);
    simulation.BeginSimulation();
    EXPECT_TRUE(IsSimulating());
    EXPECT_EQ(physics->GetUpdateMask(), 64u) << "the physics simulates";
    ASSERT_GE(simulation.GetNumEntries(), 1u);
    EXPECT_EQ(simulation.GetEntry(0).pObject, &Current());
    EXPECT_EQ(simulation.GetCapacity(), AISimulationManager::kInitialCapacity);
    EXPECT_EQ(Checks(), (std::vector<std::string>{})) << "a round without crate bots leaves them out";
    simulation.CommitSnapshot();

    Current().ChangeState(kGrubState_Walking);
    Current().SetPosition(false, 90.0f, 20.0f);
    simulation.EndSimulation();
    EXPECT_FALSE(IsSimulating());
    EXPECT_EQ(physics->GetUpdateMask(), 32u);
    EXPECT_EQ(Block(Current()), committed);
    EXPECT_EQ(simulation.GetNumEntries(), 0u);

    asserts.Clear();
    simulation.BeginSimulation();
    simulation.CommitSnapshot();
    simulation.EndSimulation();
    EXPECT_TRUE(Checks().empty()) << "the missing bots are reported once";
    Property::SetMode(Property::kMode_Outside);
}

// While the shot search has an equipment under test, each think step's bracket keeps the gadget
// of that equipment and the magnet toss, and puts them back; before the tests and once the plan
// is dropped neither joins. The gadget manager holds only these kinds and the null gadget.
TEST_F(AIWorldTest, TheBracketKeepsTheGadgetOfTheEquipmentUnderTestAndTheMagnetToss)
{
    QelClass* const apClasses[] = {&NullGadget::c_class, &ProjectileGadget::c_class, &MagnetTossGadget::c_class};
    for (QelClass* pClass : apClasses) Qelmo::Get()->RegisterClass(pClass);
    Drive().WriteEquipment("", [](int32_t) { return std::string(); });
    QelPtr<GadgetMan> gadgets = new GadgetMan();
    gadgets->Start();
    BaseGadget* pLauncher = gadgets->GetGadget(static_cast<int32_t>(EquipTable::GetGadgetKind(kEquip_Bazooka)));
    BaseGadget* pMagnet = gadgets->GetGadget(kGadget_MagnetToss);
    ASSERT_NE(pLauncher, nullptr);
    ASSERT_NE(pMagnet, nullptr);
    AISimulationManager& simulation = Processor().GetSimulation();
    AIShotMan& shots = Processor().GetShotMan();
    const auto Bracketed = [&] {
        std::vector<TaskObject*> objects;
        for (uint32_t i = 0; i < simulation.GetNumEntries(); ++i) objects.push_back(simulation.GetEntry(i).pObject);
        return objects;
    };
    const auto Holds = [](const std::vector<TaskObject*>& objects, const TaskObject* pObject) {
        return std::count(objects.begin(), objects.end(), pObject);
    };

    Property::SetMode(Property::kMode_Simulation);
    simulation.BeginSimulation();
    EXPECT_EQ(Holds(Bracketed(), pLauncher), 0) << "no test runs";
    simulation.CommitSnapshot();
    simulation.EndSimulation();

    // The bazooka's tests begin (this world has no target, so they make no candidate).
    shots.BeginTest(kEquip_Bazooka, 0);
    ASSERT_EQ(shots.GetCurrentTestEquip(), static_cast<uint32_t>(kEquip_Bazooka));
    simulation.BeginSimulation();
    const std::vector<TaskObject*> kept = Bracketed();
    EXPECT_EQ(Holds(kept, pLauncher), 1);
    EXPECT_EQ(Holds(kept, pMagnet), 1);
    EXPECT_EQ(Holds(kept, gadgets->GetGadget(kGadget_Null)), 1) << "once";
    const XVector2f launcherAt = pLauncher->GetLive().m_Position;
    const XVector2f magnetAt = pMagnet->GetLive().m_Position;
    simulation.CommitSnapshot();
    pLauncher->SetPosition(launcherAt.x + 300.0f, 40.0f);
    pMagnet->SetPosition(magnetAt.x - 50.0f, 10.0f);
    simulation.EndSimulation();
    EXPECT_EQ(pLauncher->GetLive().m_Position.x, launcherAt.x) << "put back";
    EXPECT_EQ(pMagnet->GetLive().m_Position.x, magnetAt.x);

    Processor().AbortTurn();
    simulation.BeginSimulation();
    EXPECT_EQ(Holds(Bracketed(), pLauncher), 0) << "the plan is dropped";
    simulation.CommitSnapshot();
    simulation.EndSimulation();
    Property::SetMode(Property::kMode_Outside);

    gadgets->OnKill();
    gadgets = nullptr;
    for (QelClass* pClass : apClasses) Qelmo::Get()->UnregisterClass(pClass);
    asserts.Clear();
}

// The physics' filter by what an avatar is to the AI's sensor: only the active creature moves,
// the crate collection bot's contacts are kept and name the crate kind, a barrel token on a body
// that is no barrel and every other token are dropped; nothing joins the snapshot.
TEST_F(AIWorldTest, TheInteractionFilterKeepsTheActiveCreatureAndTheCollectionBotOnly)
{
    AISimulationManager& simulation = Processor().GetSimulation();
    Grub& active = Current();
    Grub& other = *grubMan->GetGrubByIndex(1);
    ASSERT_TRUE(active.IsActive());
    ASSERT_FALSE(other.IsActive());
    AvatarHandle a = active.GetAvatar();
    AvatarHandle b = other.GetAvatar();
    Penetration record;
    record.m_Subject = a;
    record.m_Partner = b;
    // What a body is to the AI's sensor.
    const auto SetToken = [this](const AvatarHandle& body, AISensorMask eToken) {
        physics->GetBody(body.GetIdent())->m_Responses[g_uAISensor] = eToken;
    };

    struct Case
    {
        AISensorMask eToken;      // of the other creature
        AISensorMask ePartner;    // of the active one, the record's subject
        bool bKept;
        uint32_t uCrateContacts;
    };
    const Case cases[] = {
        {kAI_Grub, kAI_Grub, false, 0},
        {kAI_CrateCollectionBot, kAI_HealthCrate, true, AISimulationManager::kCrateContact_Health},
        {kAI_CrateCollectionBot, kAI_WeaponCrate, true, AISimulationManager::kCrateContact_Weapon},
        {kAI_CrateCollectionBot, kAI_UtilityCrate, true, AISimulationManager::kCrateContact_Utility},
        {kAI_CrateCollectionBot, kAI_CoinCrate, true, AISimulationManager::kCrateContact_Coin},
        {kAI_CrateCollectionBot, kAI_UnlockCrate, true, 0},
        {kAI_Barrel, kAI_Grub, false, 0},
        {kAI_ActiveGrub, kAI_Grub, false, 0},
        {kAI_Payload, kAI_Grub, false, 0},
        {kAI_Landscape, kAI_Grub, false, 0},
        {kAI_SentryGun, kAI_Grub, false, 0},
    };
    for (const Case& c : cases) {
        SetToken(b, c.eToken);
        SetToken(a, c.ePartner);
        simulation.ClearCrateContacts();
        EXPECT_EQ(simulation.FilterInteraction(record, b), c.bKept) << c.eToken << " touching " << c.ePartner;
        EXPECT_EQ(simulation.GetCrateContacts(), c.uCrateContacts) << c.eToken << " touching " << c.ePartner;
    }
    EXPECT_EQ(simulation.GetNumEntries(), 0u);
    EXPECT_EQ(simulation.GetNumDynamicPhysEnts(), 0u);

    // A creature is kept only while it is the active one.
    SetToken(a, kAI_Grub);
    EXPECT_TRUE(simulation.FilterInteraction(record, a));
    active.SetActive(false);
    EXPECT_FALSE(simulation.FilterInteraction(record, a));
    EXPECT_TRUE(Checks().empty());
}

// The movement tests' own save of the active creature brings back its block and its body.
TEST_F(AIWorldTest, TheActiveCreaturesOwnSaveBringsBackItsBlockAndItsBody)
{
    AISimulationManager& simulation = Processor().GetSimulation();
    Current().ChangeState(kGrubState_Stable);
    Current().SetPosition(false, 40.0f, 60.0f);
    const std::vector<uint8_t> saved = Block(Current());
    simulation.SaveActiveGrub();
    const XVector2f vAt = Current().GetAvatar().GetPosition();

    for (int n = 0; n < 2; ++n) {
        Current().ChangeState(kGrubState_Walking);
        Current().SetPosition(false, 90.0f + n, 20.0f);
        Current().GetAvatar().SetVelocity({3.0f, -1.0f});
        simulation.RestoreActiveGrub();
        EXPECT_EQ(Block(Current()), saved) << "restore " << n;
        EXPECT_EQ(Current().GetAvatar().GetPosition().x, vAt.x);
        EXPECT_EQ(Current().GetAvatar().GetVelocity().x, 0.0f);
    }
    EXPECT_TRUE(Checks().empty());
}

// A think step tells stories: the bracket puts back the stories (from their copy) and the
// lexicon's atoms (from their stream), whatever the step left, a story open among it.
TEST_F(AIWorldTest, TheBracketPutsTheStoriesAndTheirAtomsBack)
{
    Build("Rule { When = \"Kept\"; Exp-Range = 7; }");
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    const uint32_t uKept = Archive().EnterAddLeave(StoryArchive::kNone, "Kept");
    const uint32_t uStories = Archive().GetStoryCount();
    const uint32_t uAtoms = Lexicon().GetCount();
    AISimulationManager& simulation = Processor().GetSimulation();
    Property::SetMode(Property::kMode_Simulation);
    for (int nStep = 0; nStep < 2; ++nStep) {
        simulation.BeginSimulation();
        simulation.CommitSnapshot();
        const uint32_t uTold = Archive().EnterAddLeave(uKept, "Simulated 3.500000");
        Archive().AddRef(uTold);
        Archive().Release(uKept);
        Archive().Enter(uTold);
        Archive().AddWords("Unfinished");
        simulation.EndSimulation();

        EXPECT_EQ(Archive().GetStoryId(), StoryArchive::kNone) << nStep;
        EXPECT_EQ(Archive().GetStoryCount(), uStories) << nStep;
        EXPECT_EQ(Archive().GetRefCount(uKept), 1u) << nStep;
        EXPECT_FALSE(Archive().IsStored(uTold)) << nStep;
        EXPECT_EQ(Lexicon().GetCount(), uAtoms) << nStep;
        EXPECT_EQ(Lexicon().Find("Simulated"), nullptr) << nStep;
        float fRange = 0;
        EXPECT_TRUE(Reader().Lookup(uKept, "Exp-Range", fRange)) << nStep;
        EXPECT_EQ(fRange, 7.0f) << nStep;
    }
    // A step that drops atoms the lexicon had at the begin gets them back from the stream.
    const std::string last = Lexicon().GetAtom(uAtoms - 1)->GetText();
    simulation.BeginSimulation();
    simulation.CommitSnapshot();
    Lexicon().Truncate(uAtoms - 1);
    simulation.EndSimulation();
    EXPECT_EQ(Lexicon().GetCount(), uAtoms);
    ASSERT_NE(Lexicon().Find(last.c_str()), nullptr);
    EXPECT_EQ(Lexicon().Find(last.c_str())->GetCode(), uAtoms - 1);
    Property::SetMode(Property::kMode_Outside);
    EXPECT_EQ(Checks(), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace AITest
