/*
 * Hangs the Linker's chain of node items under a root grid and checks how events, ticks and detach
 * notices travel through it. Handlers are registered by name and key, then linked to nodes; the
 * one handler used here writes its data and the event kind to a shared log, and comparing that log
 * as a whole pins the order of the calls too. The GUI record is loaded before the Linker is set
 * up, and teardown clears the Linker before the root is released.
 */
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/tests/StorageTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace LogicalGuiInput;
using LinkerLog = std::vector<std::string>;

// The handler is a plain function without access to the fixture, so it and the tests meet in this
// static log. "101 13" means handler data 101 got event kind 13.
LinkerLog& LinkerCalls()
{
    static LinkerLog s_log;
    return s_log;
}

// The handler data names the handler; data 100 and more handles every event, and data 200 and
// more unlinks its own node-10 link "Self" 0 while it runs.
bool LinkerLogHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const uintptr_t uData = pItem ? pItem->GetHandlerData() : 0;
    LinkerCalls().push_back(std::to_string(uData) + " " + std::to_string(pEvent->GetKind()));
    // Unlinking delivers the detach event to this same handler before it returns; without the kind
    // check that event would start another unlink.
    if (uData >= 200 && pEvent->GetKind() != Linker::kEvent_Detach) Linker::UnlinkByName("Self", kNode_Payload, 0);
    return uData >= 100 && uData < 200;
}

class LinkerTest : public GuiTest::ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        GuiTest::RegisterListFactories();
        Gui::DataFileWriter writer(std::endian::native);
        // A grid with cursor index 3, so node 0 keeps a value of the record.
        writer.AddRecord(Gui::Hash::Of("BlankScreen"))
            .U32(Gui::GridItemImpl::g_TypeId)
            .U32(Gui::Hash::kSeed)
            .U32(0)
            .U32(Gui::kBaseFlag_Shown)
            .Byte(255)
            .Byte(3)
            .Float(10.0f)
            .Float(10.0f)
            .U32(Gui::Hash::kSeed)
            .U32(0)
            .U32(0);
        ASSERT_TRUE(GuiTest::LoadGuiFile(writer));
        root = GuiTest::MakeNamed<Gui::GridItemImpl>("Root", GuiTest::kShownActive);
        LinkerCalls().clear();
        Linker::Setup(root.Get());
    }
    void TearDown() override
    {
        Linker::Clear();
        root.Release();
        ItemTest::TearDown();
    }

    // Registers name/key with the logging handler and links it to the node.
    static void LinkLogger(const char* pszName, uint32_t uNode, uint32_t uKey, uintptr_t uData)
    {
        // A second Register of the same name and key raises an assertion, so a repeated call only
        // adds a link. Its uData is then ignored and the first registration's data stays.
        if (!Linker::IsRegistered(pszName, uKey)) Linker::Register(pszName, uKey, &LinkerLogHandler, uData);
        Linker::Link(pszName, uNode, uKey);
    }

    // The pointer is borrowed: the Ref ends with this call, so something else must keep the item
    // alive.
    static Gui::BaseItemImpl* Item(uint32_t uNode) { return Linker::GetNodeItem(uNode).Get(); }

    static std::string Save(bool bSwap)
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
        StreamWriter writer;
        EXPECT_TRUE(XSUCCEEDED(writer.Attach(pStream, bSwap)));
        EXPECT_EQ(Linker::Save(writer), S_OK);
        return pStream->Bytes();
    }
    static HRESULT Load(const std::string& bytes)
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream(bytes));
        StreamReader reader;
        const HRESULT hr = reader.Attach(pStream);
        return XSUCCEEDED(hr) ? Linker::Load(reader) : hr;
    }

    Gui::Ref<Gui::GridItemImpl> root;
};

TEST_F(LinkerTest, SetupChainsTheNodeItemsUnderTheRoot)
{
    const uint32_t kOrder[] = {kNode_Game, kNode_CameraMan, kNode_Turn, kNode_GrubMan, kNode_Grub, kNode_Gadget,
                               kNode_Payload};
    const Gui::TreeItemImpl* pParent = root.Get();
    for (uint32_t uNode : kOrder) {
        Gui::BaseItemImpl* pItem = Item(uNode);
        ASSERT_NE(pItem, nullptr) << uNode;
        EXPECT_EQ(pItem->GetParent(), pParent) << uNode;
        EXPECT_EQ(pItem->GetFlags() & 0x84u, 0x84u) << uNode;
        const bool bEnabled = uNode != kNode_Gadget && uNode != kNode_Payload;
        EXPECT_EQ(pItem->AreAnyFlags(Gui::kBaseFlag_Active), bEnabled) << uNode;
        EXPECT_EQ(Linker::IsNodeEnabled(uNode), bEnabled) << uNode;
        // Only the Game node shows the 3 from the BlankScreen record loaded in SetUp; the other
        // items have -1.
        EXPECT_EQ(pItem->GetCursorIndex(), uNode == kNode_Game ? 3 : -1) << uNode;
        pParent = pItem;
    }
    EXPECT_EQ(Item(kNode_Payload)->GetId(), 0x0721B61Fu);
    EXPECT_EQ(Item(kNode_Game)->GetId(), Gui::Hash::Of("kNode_Game"));
    EXPECT_EQ(Item(kNode_AimAid), nullptr);
}

TEST_F(LinkerTest, RemovedNodesLeaveTheRootAndKeepTheRegistrations)
{
    LinkLogger("Kept", kNode_Game, 0, 1);
    // This Ref keeps the item alive past RemoveNodes, so its flags can still be read.
    const Gui::Ref<Gui::BaseItemImpl> game = Linker::GetNodeItem(kNode_Game);
    Linker::RemoveNodes();
    EXPECT_TRUE(game->AreAnyFlags(Gui::kBaseFlag_KillPending)) << "the chain goes with the GUI's next frame";
    for (uint32_t uNode = 0; uNode < kNode_Count; ++uNode) {
        EXPECT_EQ(Item(uNode), nullptr) << uNode;
        EXPECT_FALSE(Linker::IsNodeEnabled(uNode)) << uNode;
        EXPECT_EQ(Linker::GetLinkCount(uNode), 0u) << uNode;
    }
    EXPECT_TRUE(Linker::IsRegistered("Kept", 0));
    Linker::Setup(root.Get());
    Linker::Link("Kept", kNode_Game, 0);
    EXPECT_EQ(Linker::GetLinkCount(kNode_Game), 1u) << "the next round links the registration again";
}

TEST_F(LinkerTest, EventsReachTheLastLinkedHandlerFirstAndClimbTheChain)
{
    LinkLogger("Grub", kNode_Grub, 0, 101);
    LinkLogger("PayloadA", kNode_Payload, 0, 1);
    LinkLogger("PayloadB", kNode_Payload, 0, 2);
    EXPECT_TRUE(Item(kNode_Payload)->AreAnyFlags(Gui::kBaseFlag_Active));

    // Handler 2 was linked after 1 and so runs first. Both return false, the event climbs past the
    // disabled gadget node, and 101 on the Grub node handles it, which ends the climb.
    Gui::InputEventImpl press(13, Item(kNode_Payload), 0, 23, 1, 1.0f);
    EXPECT_TRUE(Item(kNode_Payload)->HandleEvent(&press));
    EXPECT_EQ(LinkerCalls(), (LinkerLog{"2 13", "1 13", "101 13"})) << "the gadget node is disabled";

    LinkerCalls().clear();
    LinkLogger("PayloadC", kNode_Payload, 0, 102);
    EXPECT_TRUE(Item(kNode_Payload)->HandleEvent(&press));
    EXPECT_EQ(LinkerCalls(), (LinkerLog{"102 13"}));

    LinkerCalls().clear();
    // Mask 0x01 admits GUI user 0; user 3 would need bit 0x08. The payload's handlers are skipped,
    // yet the event still climbs to the Grub node.
    Linker::SetUserMask(kNode_Payload, 0x01);
    Gui::InputEventImpl other(13, Item(kNode_Payload), 3, 23, 1, 1.0f);
    EXPECT_TRUE(Item(kNode_Payload)->HandleEvent(&other));
    EXPECT_EQ(LinkerCalls(), (LinkerLog{"101 13"})) << "GUI user 3 may not work the payload node";
    QelAssertCapture capture;
    Linker::SetUserMask(kNode_Payload, 256);
    EXPECT_TRUE(capture.Saw("UserMask < 256"));
    EXPECT_EQ(Item(kNode_Payload)->GetUserMask(), 0x01);
}

// "Self" is linked last and runs first: it logs kind 3, and its unlink logs the detach, -2, at
// once. The walk must still reach "Other" although the list has just shrunk. Neither handles the
// event, so Dispatch returns false.
TEST_F(LinkerTest, AHandlerMayUnlinkItselfDuringADispatch)
{
    LinkLogger("Other", kNode_Payload, 0, 1);
    LinkLogger("Self", kNode_Payload, 0, 200);
    Gui::BaseEventImpl event(3);
    EXPECT_FALSE(Linker::Dispatch(kNode_Payload, Item(kNode_Payload), &event));
    EXPECT_EQ(LinkerCalls(), (LinkerLog{"200 3", "200 -2", "1 3"}));
    EXPECT_EQ(Linker::GetLinkCount(kNode_Payload), 1u);
}

TEST_F(LinkerTest, ASeventeenthLinkAndALinkOfNothingRegisteredAreRefused)
{
    QelAssertCapture capture;
    // Keys 0 to 15 fill the node's 16 places, and the link for key 16 is refused.
    for (uint32_t i = 0; i < 17; ++i) LinkLogger("Many", kNode_Payload, i, i);
    EXPECT_TRUE(capture.Saw("Size < 16"));
    EXPECT_EQ(Linker::GetLinkCount(kNode_Payload), 16u);
    Linker::Register("Many", 0, &LinkerLogHandler, 0);
    EXPECT_TRUE(capture.Saw("g_Links.Search(Key, 0) == Linker::kResult_KeyNotFound"));

    // Clear drops the registrations as well, unlike RemoveNodes, so key 1 can no longer be linked.
    Linker::Clear();
    Linker::Link("Many", kNode_Payload, 1);
    EXPECT_TRUE(capture.Saw("Result == Linker::kResult_Success"));
    EXPECT_EQ(Linker::GetLinkCount(kNode_Payload), 0u);
}

// Each handler carries its node's index as data, so the log reads as the order of the walk: 9 down
// to 5 run backwards between 4 and 10. Node 2 has a link but gets no tick.
TEST_F(LinkerTest, TicksGoOncePerGameTimeInNodeOrder)
{
    for (uint32_t uNode = 0; uNode < kNode_Count; ++uNode) LinkLogger("Tick", uNode, uNode, uNode);
    Linker::Tick(0);
    EXPECT_EQ(LinkerCalls(), (LinkerLog{"0 -1", "1 -1", "3 -1", "4 -1", "9 -1", "8 -1", "7 -1", "6 -1", "5 -1",
                                        "10 -1"}));
    LinkerCalls().clear();
    Linker::Tick(0);
    EXPECT_TRUE(LinkerCalls().empty());

    // Handler 107 runs before the older handler 7 and takes the tick, which also keeps it from 6
    // and 5. Node 10 still gets its own.
    LinkLogger("Stop", kNode_FuseAid, 0, 107);
    Linker::Tick(33);
    EXPECT_EQ(LinkerCalls(), (LinkerLog{"0 -1", "1 -1", "3 -1", "4 -1", "9 -1", "8 -1", "107 -1", "10 -1"}));

    LinkerCalls().clear();
    Linker::UnlinkByName("Tick", kNode_Game, 0);
    Linker::UnlinkByName("Tick", kNode_Game, 0);
    EXPECT_EQ(LinkerCalls(), (LinkerLog{"0 -2"})) << "unlinking twice detaches once";
    EXPECT_TRUE(Linker::IsNodeEnabled(kNode_Game));
}

TEST_F(LinkerTest, SaveAndLoadRestoreTheLinksInEitherByteOrder)
{
    LinkLogger("TurnLogic", kNode_Game, 0, 1);
    LinkLogger("TurnLogic", kNode_Turn, 1, 2);
    LinkLogger("MolePayload", kNode_Payload, 7, 3);
    const std::string native = Save(false);
    const std::string swapped = Save(true);
    // A two-byte mark, five bytes for each of the 11 nodes and an eight-byte identity for each of
    // the three links: 2 + 55 + 24 = 81.
    ASSERT_EQ(native.size(), 2u + 11 * 5 + 3 * 8);
    const uint64_t uMole = Linker::MakeIdentity("MolePayload", 7);
    std::string moleSwapped(8, '\0');
    // Puts the highest byte first: i = 0 shifts by 56 and i = 7 by 0. That is the swapped order on
    // a little-endian host.
    for (int i = 0; i < 8; ++i) moleSwapped[i] = static_cast<char>(uMole >> (56 - 8 * i));
    EXPECT_EQ(swapped.substr(swapped.size() - 8), moleSwapped);

    // The live links now differ both ways, one missing and one extra, so Load has to replace them
    // and not merge.
    Linker::UnlinkByName("MolePayload", kNode_Payload, 7);
    LinkLogger("Other", kNode_Grub, 0, 4);
    for (const std::string& bytes : {native, swapped}) {
        ASSERT_EQ(Load(bytes), S_OK);
        EXPECT_EQ(Save(false), native);
        EXPECT_TRUE(Item(kNode_Payload)->AreAnyFlags(Gui::kBaseFlag_Active));
        EXPECT_FALSE(Item(kNode_Gadget)->AreAnyFlags(Gui::kBaseFlag_Active));
    }

    std::string tooMany = native;
    tooMany[2 + 13 + 13 + 1] = 17;  // node 2's count, after the mark and nodes 0 and 1
    // The unchanged file now names a link that is not registered; the other two have a count over
    // 16 and a last identity cut short by 3 bytes. The snapshot is taken after the Unregister,
    // because a failed load must leave exactly that state.
    Linker::Unregister("MolePayload", 7);
    const std::string before = Save(false);
    for (const std::string& bytes : {native, tooMany, native.substr(0, native.size() - 3)}) {
        EXPECT_EQ(Load(bytes), E_FAIL);
        EXPECT_EQ(Save(false), before);
    }
}

}  // namespace
