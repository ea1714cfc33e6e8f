/*
 * Checks how the task manager saves and restores the live state of an object tree. A state is the
 * game clock in four little-endian bytes, followed by the objects' blocks in pre-order, with no
 * names or sizes between them. Restoring therefore needs a tree of the same shape and relies on
 * each object handling exactly as many bytes as it claims. The tests compare saved bytes, log the
 * order of the restore hooks, and capture the asserts raised for wrong block sizes and for
 * snapshots taken during an update.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/tests/doubles/PayloadChain.h"
#include "XBase/tests/doubles/TaskMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QelTest;

// Logs its hooks and its restore, to show what the task manager calls and in which order.
class HookLogger : public TaskObject
{
public:
    // The log is shared by reference among all objects of a tree, so it shows the order across
    // objects; it must outlive them.
    HookLogger(uint32_t uTaskId, std::vector<std::string>& rLog) : TaskObject(uTaskId), m_rLog(rLog) {}

    void PreRestore() override { Log("pre"); }
    uint32_t RestoreLiveData(const uint8_t* pIn) override
    {
        Log("restore");
        // The base still reads the block, so the disabled flag is restored and the returned size
        // stays right.
        return TaskObject::RestoreLiveData(pIn);
    }
    void PostRestore() override { Log("post"); }

private:
    void Log(const char* pszWhat) { m_rLog.push_back(pszWhat + std::to_string(GetTaskId())); }
    std::vector<std::string>& m_rLog;
};

// Claims a bigger block than it writes.
class MiscountedObject : public TaskObject
{
public:
    using TaskObject::TaskObject;
    // The inherited save and restore handle one byte, so a claim of 5 trips the size check both
    // ways.
    uint32_t GetDataSize() const override { return 5; }
};

std::vector<uint8_t> BlockOf(const TaskObject& obj)
{
    std::vector<uint8_t> block(obj.GetDataSize());
    obj.SaveLiveData(block.data());
    return block;
}

}  // namespace

TEST(TaskManState, SaveWritesTheClockThenEveryBlockInPreOrder)
{
    TaskMan man;
    // The 0xCC filler shows that without a root nothing is written past the clock. SaveState still
    // returns 0, since its result leaves out the four clock bytes.
    std::vector<uint8_t> noRoot(8, 0xCC);
    man.SetGameClock(0x11223344);
    EXPECT_EQ(man.GetStateSize(), 4u);
    EXPECT_EQ(man.SaveState(noRoot.data()), 0u);
    EXPECT_EQ(noRoot, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0xCC, 0xCC, 0xCC, 0xCC}));

    // root { entity { charm }, flow }
    GameFlow root(1), flow(4);
    PhysicalEntity entity(2);
    GrubCharmPayload charm(3);
    root.AddChild(&entity);
    entity.AddChild(&charm);
    root.AddChild(&flow);
    man.SetRoot(&root);
    charm.SetDisabled(true);
    charm.CharmLive().fCharmTime = 2.5f;
    entity.PhysicalLive().fMass = 9.0f;

    // Clock, root, entity, charm and flow: 224 bytes in all, of which SaveState reports 220.
    ASSERT_EQ(man.GetStateSize(), 4u + 1 + 41 + 177 + 1);
    std::vector<uint8_t> state(man.GetStateSize());
    EXPECT_EQ(man.SaveState(state.data()), state.size() - 4);

    std::vector<uint8_t> expected = {0x44, 0x33, 0x22, 0x11};
    // Pre-order puts the charm, a child of the entity, ahead of the flow, its parent's sibling.
    for (const TaskObject* pObj : {static_cast<const TaskObject*>(&root), static_cast<const TaskObject*>(&entity),
                                   static_cast<const TaskObject*>(&charm), static_cast<const TaskObject*>(&flow)}) {
        const std::vector<uint8_t> block = BlockOf(*pObj);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(state, expected);
}

TEST(TaskManState, RestoreSetsBothClocksAndHooksTheWholeTreeAroundTheBlocks)
{
    std::vector<std::string> log;
    HookLogger root(1, log), child(2, log), grandchild(3, log), sibling(4, log);
    root.AddChild(&child);
    child.AddChild(&grandchild);
    root.AddChild(&sibling);
    TaskMan man;
    man.SetRoot(&root);

    // Four clock bytes, lowest first, then one disabled flag per object in pre-order: root and
    // child 0, grandchild and sibling 1.
    const std::vector<uint8_t> state = {0x78, 0x56, 0x34, 0x12, 0, 0, 1, 1};
    man.RestoreState(state.data());
    EXPECT_EQ(man.GetGameClock(), 0x12345678u);
    EXPECT_EQ(man.GetLastClock(), 0x12345678u);
    EXPECT_FALSE(child.IsDisabled());
    EXPECT_TRUE(grandchild.IsDisabled());
    EXPECT_TRUE(sibling.IsDisabled());
    // Three separate passes over the tree: no block is restored until the last pre hook has run,
    // and no post hook runs until the last block is in.
    const std::vector<std::string> expected = {"pre1",     "pre2",     "pre3",     "pre4",  "restore1", "restore2",
                                               "restore3", "restore4", "post1",    "post2", "post3",    "post4"};
    EXPECT_EQ(log, expected);
}

TEST(TaskManState, SnapshotsDuringAnUpdateAndMiscountedBlocksAreReported)
{
    GameFlow root(1);
    MiscountedObject liar(2);
    root.AddChild(&liar);
    TaskMan man;
    man.SetRoot(&root);
    // Sized by the claimed 5 bytes, which gives 4 + 1 + 5 = 10.
    std::vector<uint8_t> state(man.GetStateSize());

    QelAssertCapture capture;
    man.SaveState(state.data());
    man.RestoreState(state.data());
    ASSERT_EQ(capture.Count(), 2u);
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.condition, "uSize == pObj->GetDataSize()");
        EXPECT_EQ(entry.file, "TaskMan");
    }

    // Starts the count afresh. The new tree is one object with an honest size, so the size check
    // stays quiet and the update check alone reports.
    capture.Clear();
    GameFlow alone(3);
    man.SetRoot(&alone);
    // The callback runs while the manager is marked as updating, so the save and the restore raise
    // one report apiece.
    man.RunUpdate([&] {
        man.SaveState(state.data());
        man.RestoreState(state.data());
    });
    ASSERT_EQ(capture.Count(), 2u);
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.condition, "!m_InUpdate");
        EXPECT_EQ(entry.file, "TaskMan");
    }
}
