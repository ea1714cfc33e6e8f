/*
 * Checks the bytes a snapshot writes, that a restore brings the live world back, and how the
 * shared queue of takes and restores behaves. A test queues a request and then has it carried out,
 * either by calling ProcessToDos or by a logical pass through Run. The fixture supplies the world
 * (tasks, taskMan, root) and asserts, which records reports that the tests find by their text.
 * Linker and MatchSpec are static and outlive a single test, so tests that change them put them
 * back.
 */
#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Flow/DataSnapshot.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "QelScript/Runtime.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelLiveLevel.h"

#include <cstring>
#include "XBase/XString.h"

#include <memory>

namespace {

using SnapshotTest = FlowTest::FlowTest;

// Draws from the logical generator into its live state each pass.
struct SnapshotDrawerLive
{
    uint32_t m_Sum;
};

// Gives the replay test an object whose live state depends on the random generator, so that a
// generator restored wrongly shows up in the data hash.
class SnapshotDrawer : public QelLiveLevel<TaskObject, SnapshotDrawerLive, 4>
{
public:
    uint32_t LogicalUpdate(uint32_t uClock) override
    {
        // The factor makes the order of the draws count, not just their total: from 0 and with a
        // clock of 0, draws 1 then 2 give 35, but 2 then 1 give 67. The sum wraps as unsigned
        // arithmetic does.
        m_live.m_Sum = m_live.m_Sum * 33 + TaskManager::GetInstance()->LogicalRandom() + uClock;
        return 33;
    }
};

// The mark's length in bytes, not its value.
constexpr uint32_t kStreamMark = 2;
// The linker's state with no links: per node its enabled byte and a link count of 0.
constexpr uint32_t kIdleLinkerBytes = LogicalGuiInput::kNode_Count * 5;

// Exists only so that there is something to register; the tests look at the link, not at this
// answer.
bool SnapshotTestHandler(Gui::BaseItemImpl*, Gui::BaseEventImpl*)
{
    return false;
}

TEST_F(SnapshotTest, TreeOnlyLayoutHoldsFlagsGeneratorTreeAndStreamMark)
{
    QelPtr<BaseMatchStats> stats = new BaseMatchStats();
    taskMan->AddChild(root, stats);
    DataSnapshot snapshot;
    snapshot.QueueTake(DataSnapshot::kFlag_Tree);
    // Queueing does no work yet; the snapshot stays pending until the queue is processed.
    EXPECT_TRUE(snapshot.IsPending());
    DataSnapshot::ProcessToDos();
    EXPECT_FALSE(snapshot.IsPending());

    const uint32_t uTree = taskMan->GetStateSize();
    // 2 bytes of flags and 20 of generator state come before the tree, hence the offset 22 used
    // below.
    EXPECT_EQ(snapshot.GetHeaderSize(), 22 + uTree);
    // The header size ends with the tree; the stream mark and the linker's bytes count only in the
    // full size.
    EXPECT_EQ(snapshot.GetSnapSize(), 22 + uTree + kStreamMark + kIdleLinkerBytes);
    const uint8_t* pData = snapshot.GetSnapData();
    EXPECT_EQ(pData[0], 0x01);
    EXPECT_EQ(pData[1], 0x00);
    uint8_t generator[RandomGenerator::kStateBytes];
    tasks->GetLogicalRandomState().SaveBytes(generator);
    EXPECT_EQ(std::memcmp(pData + 2, generator, sizeof generator), 0);
    std::vector<uint8_t> tree(uTree);
    // Nothing has stepped the world since the take, so saving the live tree now must give the same
    // bytes.
    taskMan->SaveState(tree.data());
    EXPECT_EQ(std::memcmp(pData + 22, tree.data(), uTree), 0);
    EXPECT_EQ(pData[22 + uTree], 0xFF);  // the stream part's own mark
    EXPECT_EQ(pData[23 + uTree], 0x00);
    // Hashes are computed only on request: both stay 0 here, and the second take adds the flag.
    EXPECT_EQ(snapshot.GetDataHash(), 0u);
    EXPECT_EQ(snapshot.GetLandHash(), 0u);

    snapshot.QueueTake(DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Hashes);
    DataSnapshot::ProcessToDos();
    EXPECT_NE(snapshot.GetDataHash(), 0u);
    EXPECT_EQ(snapshot.GetLandHash(), 0u);  // no landscape buffer
}

TEST_F(SnapshotTest, RestorePutsBackTreeGeneratorAndDictionary)
{
    QelPtr<BaseMatchStats> stats = new BaseMatchStats();
    taskMan->AddChild(root, stats);
    Run(3);
    const uint32_t uElapsed = stats->GetElapsedMatchTime();
    DataSnapshot snapshot;
    snapshot.QueueTake(DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Dictionary);
    DataSnapshot::ProcessToDos();
    ASSERT_FALSE(snapshot.HasFailed());
    // Drawn right after the take, so it is the first number the saved generator state produces;
    // the first draw after the restore must repeat it.
    const float fNext = tasks->LogicalRandomFloat();

    Run(5);
    Property::g_Mode = Property::kMode_Logical;
    // Interned after the take, so the restored dictionary must no longer know this number.
    const int32_t nNew = Dictionary::Intern("SnapshotTestText");
    Property::g_Mode = Property::kMode_Outside;
    // Makes sure the world has moved on; otherwise the comparison after the restore would prove
    // nothing.
    ASSERT_NE(stats->GetElapsedMatchTime(), uElapsed);

    snapshot.QueueRestore();
    DataSnapshot::ProcessToDos();
    EXPECT_EQ(stats->GetElapsedMatchTime(), uElapsed);
    EXPECT_EQ(tasks->LogicalRandomFloat(), fNext);
    XString text;
    Dictionary::GetString(nNew, text);
    EXPECT_STREQ(text.CStr(), "");
}

// The logical input links are part of every snapshot: a restore puts back the links of the moment
// it was taken.
TEST_F(SnapshotTest, RestorePutsBackTheLogicalInputLinks)
{
    Linker::Register("SnapshotGadget", 7, &SnapshotTestHandler, 0);
    Linker::Link("SnapshotGadget", LogicalGuiInput::kNode_Gadget, 7);
    DataSnapshot snapshot;
    snapshot.QueueTake(DataSnapshot::kFlag_Tree);
    DataSnapshot::ProcessToDos();
    ASSERT_FALSE(snapshot.HasFailed());
    // A single link adds 8 bytes to the idle linker state.
    EXPECT_EQ(snapshot.GetSnapSize(), snapshot.GetHeaderSize() + kStreamMark + kIdleLinkerBytes + 8);

    // With the link gone, the count of 1 after the restore can only come from the snapshot.
    Linker::UnlinkByName("SnapshotGadget", LogicalGuiInput::kNode_Gadget, 7);
    ASSERT_EQ(Linker::GetLinkCount(LogicalGuiInput::kNode_Gadget), 0u);
    snapshot.QueueRestore();
    DataSnapshot::ProcessToDos();
    EXPECT_EQ(Linker::GetLinkCount(LogicalGuiInput::kNode_Gadget), 1u);
    // The links are static state, and the layout test counts on a linker without any.
    Linker::Clear();
}

// The same world stepped twice from one snapshot gives the same data hash at every pass.
TEST_F(SnapshotTest, ReplayedPassesHashAlike)
{
    ASSERT_EQ(QelScript::Initialise(), S_OK);
    GrubsTest::BuildConsistentSpec(2, 3, 1);
    MatchSpec::OpenRound();
    for (TaskObject* pObject : {static_cast<TaskObject*>(new BaseMatchStats()), static_cast<TaskObject*>(new BaseRoundStats()),
                                static_cast<TaskObject*>(new BaseTurnStats()), static_cast<TaskObject*>(new SnapshotDrawer()),
                                static_cast<TaskObject*>(new UISettings()), static_cast<TaskObject*>(new KnockOutHelper())})
        taskMan->AddChild(root, pObject);
    const uint16_t Flags = 0x0077;
    DataSnapshot start;
    start.QueueTake(Flags);
    // The take is carried out within this pass, after the objects have updated, so start holds
    // exactly the state from which the first list of hashes begins.
    Run(1);
    ASSERT_FALSE(start.HasFailed());

    // Called once before and once after the restore. Both calls must take with the same flags,
    // since these decide which parts go into the hashed data.
    const auto hashes = [&] {
        std::vector<uint32_t> out;
        DataSnapshot pass;
        for (int i = 0; i < 100; ++i) {
            pass.QueueTake(Flags);
            Run(1);
            out.push_back(pass.GetDataHash());
        }
        return out;
    };
    const std::vector<uint32_t> first = hashes();
    start.QueueRestore();
    Run(1);  // the pass runs, then the restore sets the world back
    EXPECT_EQ(hashes(), first);
    // A hash that never changed would pass the comparison above, so the world must be seen to
    // move.
    EXPECT_NE(first.front(), first.back());
    QelScript::Shutdown();
}

// Queue discipline: entries run in order, a second queueing is reported and runs, a ninth entry
// is dropped, and a destroyed snapshot leaves the list in order.
TEST_F(SnapshotTest, QueueKeepsOrderReportsDoublesAndDropsTheNinth)
{
    DataSnapshot twice;
    twice.QueueTake(DataSnapshot::kFlag_Dictionary);
    twice.QueueTake(DataSnapshot::kFlag_Grammar);
    EXPECT_TRUE(asserts.Saw("g_ToDos[i].m_Snapshot != this"));
    DataSnapshot::ProcessToDos();
    EXPECT_EQ(twice.GetFlags(), DataSnapshot::kFlag_Grammar);  // both ran, in order

    asserts.Clear();
    // Held by pointer because queue entries refer to the snapshot objects, which must keep their
    // addresses while the vector grows.
    std::vector<std::unique_ptr<DataSnapshot>> many;
    for (int i = 0; i < 9; ++i) {
        many.push_back(std::make_unique<DataSnapshot>());
        many.back()->QueueTake(static_cast<uint16_t>(DataSnapshot::kFlag_Dictionary));
    }
    EXPECT_TRUE(asserts.Saw("i != kMaxToDos"));
    EXPECT_FALSE(many[8]->IsPending());
    many[2].reset();  // leaves its entry; the others keep their order
    // The destroyed snapshot freed one of the eight places, so the one dropped before now fits,
    // behind 0, 1 and 3 to 7.
    many[8]->QueueTake(DataSnapshot::kFlag_Dictionary);
    EXPECT_TRUE(many[8]->IsPending());
    DataSnapshot::ProcessToDos();
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(many[i]->GetFlags(), DataSnapshot::kFlag_Dictionary) << i;
}

TEST_F(SnapshotTest, QueueTakeWithoutFlagsIsReportedAndNotQueued)
{
    DataSnapshot snapshot;
    snapshot.QueueTake(0);
    EXPECT_TRUE(asserts.Saw("Flags != 0"));
    EXPECT_FALSE(snapshot.IsPending());
}

// A restore checks the buffer before it reads: never taken, a header beyond the data, or a tree
// part that does not match the live tree.
TEST_F(SnapshotTest, RestoreRefusesBuffersThatDoNotFit)
{
    QelPtr<BaseMatchStats> stats = new BaseMatchStats();
    taskMan->AddChild(root, stats);
    DataSnapshot taken;
    taken.QueueTake(DataSnapshot::kFlag_Tree);
    DataSnapshot::ProcessToDos();
    // A copy of a valid buffer, so that the case using it can fail by its header size alone.
    std::vector<uint8_t> good(taken.GetSnapData(), taken.GetSnapData() + taken.GetSnapSize());

    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
        uint32_t uHeader;
    };
    // Header 5 exceeds the 4 bytes given, and header 1 cannot hold the 2 flag bytes. One less than
    // the true header leaves the tree part a byte short of the live tree. Header 2 is acceptable,
    // but then 0x12 0x34 stands where the mark 0xFF 0x00 belongs.
    const Case cases[] = {
        {"never taken", {}, 0},
        {"header past the data", {0x10, 0x00, 0xFF, 0x00}, 5},
        {"header below the flags", {0x10, 0x00, 0xFF, 0x00}, 1},
        {"tree of another size", good, taken.GetHeaderSize() - 1},
        {"wrong stream mark", {0x10, 0x00, 0x12, 0x34}, 2},
    };
    // Moves the match time past that of the copied buffer, so a restore that went through by
    // mistake would show.
    Run(4);
    const uint32_t uElapsed = stats->GetElapsedMatchTime();
    for (const Case& c : cases) {
        asserts.Clear();
        DataSnapshot snapshot;
        // The first case skips this and restores a snapshot just as it was constructed.
        if (!c.data.empty()) snapshot.SetData(c.data.data(), static_cast<uint32_t>(c.data.size()), c.uHeader);
        snapshot.QueueRestore();
        DataSnapshot::ProcessToDos();
        EXPECT_TRUE(asserts.Saw("XSUCCEEDED(Result)")) << c.name;
        EXPECT_EQ(stats->GetElapsedMatchTime(), uElapsed) << c.name;
    }
}

// Without a landscape the take reports its size and keeps no buffer; restoring such a snapshot
// leaves the landscape alone.
TEST_F(SnapshotTest, LandscapeWithoutDataIsReportedAndRestoresNothing)
{
    DataSnapshot snapshot;
    snapshot.QueueTake(DataSnapshot::kFlag_Landscape | DataSnapshot::kFlag_Hashes);
    DataSnapshot::ProcessToDos();
    EXPECT_TRUE(asserts.Saw(
        "(That->m_LandSize > 0) The landscape snapshot size is zero - no valid data for snapshot..."));
    EXPECT_EQ(snapshot.GetLandSize(), 0u);
    // Forgets the take's report, so that the last check concerns the restore alone.
    asserts.Clear();
    snapshot.QueueRestore();
    DataSnapshot::ProcessToDos();
    // This is the text a refused restore reports; its absence means that the restore succeeded.
    EXPECT_FALSE(asserts.Saw("XSUCCEEDED(Result)"));
}

TEST_F(SnapshotTest, GuiUserBitsSelectNothingInANetworkGame)
{
    const uint16_t Flags = DataSnapshot::kFlag_GuiUser0 | (DataSnapshot::kFlag_GuiUser0 << 4);
    DataSnapshot local;
    local.QueueTake(Flags);
    DataSnapshot::ProcessToDos();
    // Flags, stream mark and idle linker make up a snapshot with no part selected, so anything
    // beyond that is GUI user data.
    EXPECT_GT(local.GetSnapSize(), 2 + kStreamMark + kIdleLinkerBytes);

    MatchSpec::SetIsNetworkGame(true);
    DataSnapshot network;
    network.QueueTake(Flags);
    DataSnapshot::ProcessToDos();
    EXPECT_EQ(network.GetSnapSize(), 2 + kStreamMark + kIdleLinkerBytes);
    // EXPECT failures do not end the test, so this reset is reached even when the size is wrong.
    MatchSpec::SetIsNetworkGame(false);
}

// A take that cannot be made (the tree without a task manager) leaves no half-filled snapshot.
TEST_F(SnapshotTest, FailedTakeClearsTheSnapshotAndMarksIt)
{
    DataSnapshot snapshot;
    // A good take first, so that the zeros checked below show the failed one clearing old
    // contents.
    snapshot.QueueTake(DataSnapshot::kFlag_Dictionary | DataSnapshot::kFlag_Hashes);
    DataSnapshot::ProcessToDos();
    ASSERT_GT(snapshot.GetSnapSize(), 0u);

    taskMan->ClearRoot();
    // Empties the fixture's pointer before this test lets go of its last reference to the manager.
    QelPtr<TaskMan> held = taskMan;
    taskMan = nullptr;
    held = nullptr;
    snapshot.QueueTake(DataSnapshot::kFlag_Tree);
    DataSnapshot::ProcessToDos();
    EXPECT_TRUE(snapshot.HasFailed());
    EXPECT_EQ(snapshot.GetSnapSize(), 0u);
    EXPECT_EQ(snapshot.GetHeaderSize(), 0u);
    EXPECT_EQ(snapshot.GetDataHash(), 0u);
    // Gives the fixture a manager and root again before its teardown.
    taskMan = new TaskMan();
    root = new TaskObject();
    taskMan->SetRoot(root);
}

}  // namespace
