/*
 * Checks the binary archive reader by writing small graphs, often patching the bytes, and reading
 * them back. Write turns a root into a string of bytes, and the fixture's Read feeds such a string
 * to a fresh reader, keeping both the reader and the root for the test to look at. The patches
 * rest on fixed offsets that hold for the archive of ArchiveGraph, or on the first type entry at
 * byte 64. Graphs with cycles have to be unlinked by the tests, since reference counts alone would
 * never free them.
 */
#include "ArchiveTestNodes.h"
#include "SmallStack.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XBinaryArchiveFormat.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ArchiveTest;

// Copies the content out, so the result stays valid after the stream is gone. The mapping gives
// the address and Stat the length.
std::string Bytes(XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// Uses EXPECT_ because the ASSERT_ macros return without a value and cannot stand in a function
// that returns a string.
std::string Write(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    EXPECT_EQ(writer->SetStream(stream), S_OK);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    return Bytes(stream);
}

class BinaryObjectInTest : public ::testing::Test
{
protected:
    // Reads an archive; the root (with one reference) goes to `root`.
    HRESULT Read(const std::string& bytes, IXObjectListener* pListener = nullptr)
    {
        QelPtr<XMemoryStream> stream = XMemoryStream::Create();
        EXPECT_EQ(stream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size())), S_OK);
        // A new reader for each call, so nothing carries over from an earlier archive; it stays in
        // the fixture for questions such as GetClassVersion.
        reader = new XBinaryObjectIn;
        EXPECT_EQ(reader->SetStream(stream), S_OK);
        reader->SetObjectListener(pListener);
        IXSerializable* pRoot = nullptr;
        const HRESULT hr = reader->ReadObject(&pRoot, "root", 0);
        // Attached whatever the result was, so a root handed out by a failing read is still owned
        // and can be unlinked.
        root.Attach(pRoot);
        return hr;
    }

    // Declared first and so destroyed last: the classes stay registered until the root and the
    // reader have been released.
    ArchiveClasses classes;
    QelPtr<XBinaryObjectIn> reader;
    QelPtr<IXSerializable> root;
};


// Lets go of a chain of nodes from its head, one link at a time, so that no release reaches into
// the next link.
void UnlinkArchiveChain(IXSerializable* pHead)
{
    QelPtr<IXSerializable> pLink = pHead;
    while (auto* pNode = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(pLink))) {
        // The next node must be held before Unlink drops the link to it, or it would be freed
        // there and take the rest of the chain with it, one call deeper per node. The last node
        // has no links, so pNext is null and ends the loop.
        QelPtr<IXSerializable> pNext = pNode->links.empty() ? nullptr : pNode->links[0];
        pNode->Unlink();
        pLink = pNext;
    }
}

// Whatever the reader accepts writes back: the collecting pass once went one call deeper per
// link, and a chain of 200,000 records overflowed the default stack.
TEST_F(BinaryObjectInTest, AChainOfAnyDepthWritesBack)
{
    ASSERT_TRUE(QelTest::RunOnSmallStack([this] {
        QelPtr<ArchiveNode> head = new ArchiveNode;
        ArchiveNode* pTail = head;
        // Makes 19,999 nodes behind the head. Each is owned by the link before it, which keeps the
        // raw tail pointer valid.
        for (int32_t i = 1; i < 20000; ++i) {
            auto* pNext = new ArchiveNode;
            pNext->value = i;
            pTail->links.emplace_back(pNext);
            pTail = pNext;
        }
        const std::string bytes = Write(head);
        // Taken apart by hand, since freeing the head alone would nest one release per node on
        // this small stack. The chain that is read back needs the same.
        UnlinkArchiveChain(head);
        ASSERT_EQ(Read(bytes), S_OK);
        EXPECT_EQ(Write(root), bytes);
        UnlinkArchiveChain(root);
    }));
}

TEST_F(BinaryObjectInTest, AGraphWithSharingAndACycleComesBackEqual)
{
    // The temporary graph lives to the end of this statement, so its destructor breaks the cycle
    // after the bytes are written.
    const std::string bytes = Write(ArchiveGraph().a);
    ASSERT_EQ(Read(bytes), S_OK);

    auto* a = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(root));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 1);
    EXPECT_STREQ(a->label.CStr(), "alpha");
    ASSERT_EQ(a->links.size(), 3u);
    EXPECT_EQ(a->links[0], a->links[2]) << "the shared object is read once";
    auto* b = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(a->links[0]));
    auto* leaf = QelDynamicCast<ArchiveLeaf>(static_cast<IXSerializable*>(a->links[1]));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(b->value, 2);
    EXPECT_STREQ(b->label.CStr(), "beta");
    ASSERT_EQ(b->links.size(), 1u);
    EXPECT_EQ(b->links[0], root) << "both sides of the cycle resolve";
    EXPECT_EQ(leaf->value, 3);
    EXPECT_EQ(leaf->weight, -0.25f);
    EXPECT_EQ(Write(a), bytes) << "written again, byte for byte";
    // The root and b refer to each other; without this they would outlive the fixture.
    b->Unlink();
}

// Offsets into the archive of ArchiveGraph (see the writer's layout): the three type entries, the
// sections, the string table and the objects' fields.
constexpr size_t kLeafEntry = 64 + 64;
// The header takes 64 bytes and each type entry 64 more, in the order item, leaf, node: they start
// at 64, 128 and 192, and the table ends at 256.
constexpr size_t kNodeEntry = 64 + 128;
constexpr size_t kGuidCount = 256 + 4;
constexpr size_t kSchemaSize = 272 + 8;
constexpr size_t kStringCount = 288 + 4;
// Two 32-bit offsets, one per label, stand at 300 and 304, which puts the text at 308.
constexpr size_t kFirstOffset = 300;
constexpr size_t kText = 308;         // "alpha\0beta\0"
// The text's 11 bytes end at 319. The leaf's value and weight take 8 bytes and A's value 4, so A's
// label index is at 331.
constexpr size_t kALabel = 319 + 8 + 4;  // after the leaf's 8 bytes and A's value
// The label index and the link count are small enough for one byte each, so the first link is at
// 333.
constexpr size_t kAFirstLink = kALabel + 2;

// Overwrites four bytes in place, lowest first, so later offsets do not move; at + 4 must lie
// within the string.
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST_F(BinaryObjectInTest, HostileOrTruncatedArchivesFailCleanly)
{
    const std::string good = Write(ArchiveGraph().a);
    // Guards the offsets above: A's three links take a byte each and B takes 7 (value 4, label,
    // count and link 1 each), 343 in all. A changed layout stops the test here, before the cases
    // patch the wrong bytes.
    ASSERT_EQ(good.size(), kAFirstLink + 3 + 7u);
    ASSERT_EQ(good.substr(kText, 11), std::string("alpha\0beta\0", 11));

    struct Case
    {
        const char* what;
        void (*mutate)(std::string&);
    };
    // Several values are the first one out of range: the graph has objects 1 to 3, so id 4 fails;
    // two strings, so index 2 fails; 11 bytes of text, so offset 11 fails. The last case puts five
    // continuation bytes before a one-byte integer.
    const Case cases[] = {
        {"magic", [](std::string& s) { s[0] = 'X'; }},
        {"newer version", [](std::string& s) { Put32(s, 4, 0x02000001); }},
        {"type count beyond the stream", [](std::string& s) { Put32(s, 24, 0xFFFFFFFF); }},
        {"object count other than the instances", [](std::string& s) { Put32(s, 28, 4); }},
        {"instances other than the object count", [](std::string& s) { Put32(s, kLeafEntry + 8, 0x7FFFFFFF); }},
        {"root id out of range", [](std::string& s) { Put32(s, 32, 4); }},
        {"unknown class", [](std::string& s) { s[kNodeEntry + 16] ^= 0x55; }},
        {"GUID count beyond the stream", [](std::string& s) { Put32(s, kGuidCount, 0x10000000); }},
        {"schema body beyond the stream", [](std::string& s) { Put32(s, kSchemaSize, 0xFFFFFF); }},
        {"string count beyond the stream", [](std::string& s) { Put32(s, kStringCount, 0x40000000); }},
        {"string offset outside the text", [](std::string& s) { Put32(s, kFirstOffset, 11); }},
        {"string without its zero byte", [](std::string& s) { s[kText + 10] = 'x'; }},
        {"string index out of range", [](std::string& s) { s[kALabel] = 2; }},
        {"reference id out of range", [](std::string& s) { s[kAFirstLink] = 4; }},
        {"six-byte integer", [](std::string& s) { s.insert(kALabel, "\x80\x80\x80\x80\x80"); }},
    };
    QelAssertCapture capture;
    for (const Case& c : cases) {
        std::string bad = good;
        c.mutate(bad);
        EXPECT_LT(Read(bad), 0) << c.what;
        // If a failed read still gives a root, its cycle has to be broken before the next case
        // replaces it.
        if (auto* a = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(root))) a->Unlink();
    }
    // Tries each proper prefix, from the empty archive to one that lacks its last byte.
    for (size_t n = 0; n < good.size(); ++n) {
        EXPECT_LT(Read(good.substr(0, n)), 0) << "cut to " << n << " bytes";
        if (auto* a = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(root))) a->Unlink();
    }
}

TEST_F(BinaryObjectInTest, DeclaredObjectsBeyondWhatTheBytesHoldAreRefusedBeforeAnyIsMade)
{
    QelPtr<ArchiveItem> item = new ArchiveItem;
    const std::string good = Write(item);  // one type entry, ArchiveItem, and 4 bytes of data
    QelAssertCapture capture;
    struct Case
    {
        uint32_t declared;
        size_t spare;  // bytes appended behind the object data
    };
    // The limit without spare bytes is 5, the 4 data bytes plus the root, so 6 is refused. In the
    // last case the spare bytes cover the count, which leaves the fixed maximum as the reason to
    // refuse.
    const Case cases[] = {
        {0x7FFFFFFF, 0},
        {16000000, 0},
        {6, 0},  // one more than the 4 bytes of data and the root
        {XBinaryArchive::kMaxObjectCount + 1, XBinaryArchive::kMaxObjectCount},  // the bytes are there
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // The header's object count and the type entry's instance count are changed together; if
        // they differed, the archive could be refused for the mismatch instead.
        Put32(bad, 28, c.declared);
        Put32(bad, 64 + 8, c.declared);
        bad.append(c.spare, '\0');
        // Cleared for each case, so that a report from an earlier one cannot satisfy the check
        // below.
        capture.Clear();
        // The constructor counts each item, the source item included, so the test compares with a
        // snapshot and not with zero.
        const int nMadeBefore = ArchiveItem::s_nMade;
        EXPECT_EQ(Read(bad), E_FAIL) << c.declared;
        EXPECT_EQ(ArchiveItem::s_nMade, nMadeBefore) << c.declared;
        EXPECT_TRUE(capture.Saw("bHeld && \"an archive may not declare more objects than its bytes can hold\""));
    }
}

TEST_F(BinaryObjectInTest, AnArchiveOfAHundredThousandSmallObjectsReads)
{
    // The inner block frees the source graph before reading, so the two sets of 100,000 objects
    // (one node and 99,999 leaves) never exist together.
    std::string bytes;
    {
        QelPtr<ArchiveNode> node = new ArchiveNode;
        node->links.reserve(99999);
        for (int i = 1; i < 100000; ++i) {
            QelPtr<ArchiveLeaf> leaf = new ArchiveLeaf;
            leaf->value = i;
            node->links.emplace_back(leaf);
        }
        bytes = Write(node);
    }
    ASSERT_EQ(Read(bytes), S_OK);
    auto* node = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(root));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->links.size(), 99999u);
    for (int i = 1; i < 100000; ++i) {
        auto* leaf = QelDynamicCast<ArchiveLeaf>(static_cast<IXSerializable*>(node->links[i - 1]));
        ASSERT_NE(leaf, nullptr);
        ASSERT_EQ(leaf->value, i);
    }
}

TEST_F(BinaryObjectInTest, AnObjectReferredToBeyondItsCountCeilingStaysAlive)
{
    QelAssertCapture capture;  // every AddRef at the ceiling is reported
    std::string bytes;
    {
        auto* pSource = new ArchiveLeaf;
        pSource->value = 7;
        QelPtr<ArchiveNode> node = new ArchiveNode;
        // 70,000 holders go past the ceiling of 0xffff (65,535). Once there the count stays put,
        // so dropping all the links does not free the leaf.
        node->links.assign(70000, QelPtr<IXSerializable>(pSource));
        bytes = Write(node);
        node->Unlink();
        delete pSource;  // kept for good by its saturated count: the test gives it back
    }
    ASSERT_EQ(Read(bytes), S_OK);
    auto* node = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(root));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->links.size(), 70000u);
    auto* leaf = QelDynamicCast<ArchiveLeaf>(static_cast<IXSerializable*>(node->links[0]));
    ASSERT_NE(leaf, nullptr);
    for (const QelPtr<IXSerializable>& link : node->links) ASSERT_EQ(link, node->links[0]);
    node->Unlink();
    // The node goes with its last holder, but the raw leaf pointer remains usable because its
    // count is stuck at the ceiling.
    root = nullptr;
    EXPECT_EQ(leaf->value, 7) << "every holder is gone and the object lives on";
    // A further AddRef still returns the ceiling, which shows that the 70,000 releases did not
    // lower it.
    EXPECT_EQ(leaf->AddRef(), 0xffffu);
    delete leaf;
}

TEST_F(BinaryObjectInTest, RootIdZeroReadsEveryObjectAndGivesNoRoot)
{
    std::string bytes = Write(ArchiveGraph().a);
    Put32(bytes, 32, 0);
    struct Count : IXObjectListener
    {
        void OnObjectRead(uint32_t uId, IXSerializable* pObj) override
        {
            ids.push_back(uId);
            // With no root to start from, the test could not reach the cycle later, so each node
            // drops its links as soon as it is reported.
            if (auto* node = QelDynamicCast<ArchiveNode>(pObj)) node->Unlink();
        }
        void OnUnreadValue(IXSerializable*, const char*, const char*) override {}
        void OnMissingValue(IXSerializable*, const char*) override {}
        std::vector<uint32_t> ids;
    } listener;
    EXPECT_EQ(Read(bytes, &listener), S_OK);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(listener.ids, (std::vector<uint32_t>{1, 2, 3}));
}

// Registers three fix-ups while the first object is reported, then records the order in which they
// run. The entries point back at this object, so a log must not be copied or moved.
struct FixupLog : IXObjectListener
{
    static HRESULT Run(void* pUserData, IXObjectInputStream* pReader)
    {
        auto* pEntry = static_cast<std::pair<FixupLog*, int>*>(pUserData);
        pEntry->first->order.push_back(pEntry->second);
        IXSerializable* pObj = nullptr;
        // Each fix-up tries to read an object and the last result stays. The field starts as S_OK,
        // so a failure seen by the test must come from here.
        pEntry->first->readDuringFixup = pReader->ReadObject(&pObj, "late", 0);
        return S_OK;
    }
    void OnObjectRead(uint32_t uId, IXSerializable*) override
    {
        if (uId != 1) return;
        reader->AddFixup(&entries[0], &Run, 5);
        reader->AddFixup(&entries[1], &Run, 1);
        reader->AddFixup(&entries[2], &Run, 5);
    }
    void OnUnreadValue(IXSerializable*, const char*, const char*) override {}
    void OnMissingValue(IXSerializable*, const char*) override {}

    IXObjectInputStream* reader = nullptr;
    std::pair<FixupLog*, int> entries[3] = {{this, 1}, {this, 2}, {this, 3}};
    std::vector<int> order;
    HRESULT readDuringFixup = S_OK;
};

TEST_F(BinaryObjectInTest, FixupsRunHighestPriorityFirstInRegistrationOrderAndCannotReadObjects)
{
    QelPtr<ArchiveLeaf> leaf = new ArchiveLeaf;
    FixupLog log;
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    const std::string bytes = Write(leaf);
    stream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    reader = new XBinaryObjectIn;
    // The log needs the reader before reading starts, which is why this test sets the reader up
    // itself instead of calling the fixture's Read.
    log.reader = reader;
    reader->SetStream(stream);
    reader->SetObjectListener(&log);
    IXSerializable* pRoot = nullptr;
    ASSERT_EQ(reader->ReadObject(&pRoot, "root", 0), S_OK);
    root.Attach(pRoot);
    // Priorities 5, 1 and 5 belong to entries 1, 2 and 3: the two fives run first, in the order
    // they were added, and then the one.
    EXPECT_EQ(log.order, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(log.readDuringFixup, E_FAIL);
}

TEST_F(BinaryObjectInTest, ClassVersionsComeFromTheArchiveWhenItListsTheClass)
{
    QelPtr<ArchiveNode> node = new ArchiveNode;
    std::string bytes = Write(node);  // types: ArchiveItem (count 0), ArchiveNode
    bytes[64 + 4] = 9;                // the base class's stored version
    ASSERT_EQ(Read(bytes), S_OK);
    EXPECT_EQ(reader->GetClassVersion(&ArchiveItem::c_class), 9) << "listed only as a base class";
    EXPECT_EQ(reader->GetClassVersion(&ArchiveNode::c_class), 3);
    EXPECT_EQ(reader->GetClassVersion(&ArchiveLeaf::c_class), 0) << "not listed: the current version";
}

// Writes values that its Read skips: the skipped reads must consume exactly what was written.
class SkippingItem : public ArchiveItem
{
    // Neither method calls ArchiveItem's, so the archive data is just the four fields below.
    QEL_DECLARE_CLASS()

public:
    HRESULT Write(IXObjectOutputStream* pStream) override
    {
        const XString strings[3] = {"", "long string", "x"};
        const float floats[3] = {1, 2, 3};
        HRESULT hr = pStream->WriteStringArray(strings, 3, "strings");
        if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32Array(floats, 3, "floats");
        // Written as a number and read as a bool, each one byte; 0x80 has its lowest bit clear, so
        // a reader testing that bit alone would give false.
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(0x80, "flag", false);
        // Comes last on purpose: a skipped read that took a byte too many or too few would shift
        // the marker, and the value would not match.
        if (XSUCCEEDED(hr)) hr = pStream->WriteInt32(value, "marker", false);
        return hr;
    }
    HRESULT Read(IXObjectInputStream* pStream) override
    {
        // A null destination asks the reader to step over the values without storing them.
        HRESULT hr = pStream->ReadStringArray(nullptr, 3, "strings");
        if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32Array(nullptr, 3, "floats");
        if (XSUCCEEDED(hr)) hr = pStream->ReadBool(&flag, "flag");
        if (XSUCCEEDED(hr)) hr = pStream->ReadInt32(&value, "marker");
        return hr;
    }

    bool flag = false;
};

inline constexpr GUID CLSID_SkippingItem = QelMakeGuid("{6A0B1C2D-3E4F-4A5B-8C6D-7E8F90A1B2C6}");
QEL_IMPLEMENT_CLASS(SkippingItem, ArchiveItem, &CLSID_SkippingItem);

TEST_F(BinaryObjectInTest, ReadsWithoutStorageConsumeTheirValues)
{
    QelPtr<SkippingItem> item = new SkippingItem;
    item->value = 0x12345678;
    const std::string bytes = Write(item);
    QelPtr<Qelmo> qelmo = Qelmo::Get();
    // ArchiveClasses does not cover this class, so it is registered just for the read. The read is
    // checked with EXPECT_, so a failure still reaches UnregisterClass.
    ASSERT_EQ(qelmo->RegisterClass(&SkippingItem::c_class), S_OK);
    EXPECT_EQ(Read(bytes), S_OK);
    qelmo->UnregisterClass(&SkippingItem::c_class);
    auto* read = QelDynamicCast<SkippingItem>(static_cast<IXSerializable*>(root));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->value, 0x12345678);
    EXPECT_TRUE(read->flag) << "any non-zero byte is true";
}

TEST_F(BinaryObjectInTest, ObjectFilesAreReadByTheRegisteredReader)
{
    const std::string bytes = Write(ArchiveGraph().a);
    QelPtr<Qelmo> qelmo = Qelmo::Get();
    // QelReadObjectFromMemory is given no reader, so the reader's class must be registered for it
    // to be found.
    ASSERT_EQ(qelmo->RegisterClass(&XBinaryObjectIn::c_class), S_OK);
    IXSerializable* pRoot = nullptr;
    EXPECT_EQ(QelReadObjectFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &pRoot), S_OK);
    root.Attach(pRoot);
    qelmo->UnregisterClass(&XBinaryObjectIn::c_class);
    auto* a = QelDynamicCast<ArchiveNode>(pRoot);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->label.CStr(), "alpha");
    // The first link is B, whose link back to the root closes the cycle.
    QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(a->links[0]))->Unlink();
}

// A singleton whose factory would have side effects (a server starting, say).
int g_nSingletonsMade = 0;
IXUnknown* MakeSingleton()
{
    // Counts before making anything, so a single call of the factory is enough to show up in the
    // test.
    ++g_nSingletonsMade;
    return QelPrimaryUnknown(new ArchiveItem);
}
constexpr GUID CLSID_ArchiveService = QelMakeGuid("{6A0B1C2D-3E4F-4A5B-8C6D-7E8F90A1B2C7}");
const XBase::TypeDescription c_serviceInfo = XBase::MakeClassDescription("ArchiveService", 0, &CLSID_ArchiveService);
QelSingletonClass g_serviceClass(c_serviceInfo, nullptr, &MakeSingleton);

TEST_F(BinaryObjectInTest, ArchivesCannotMakeSingletons)
{
    QelPtr<ArchiveItem> item = new ArchiveItem;
    std::string bytes = Write(item);  // one type entry: ArchiveItem
    std::string wire(16, '\0');
    XBinaryArchive::PutGuid(reinterpret_cast<uint8_t*>(wire.data()), CLSID_ArchiveService);
    // Swaps the 16 GUID bytes of the first type entry for the service's and leaves the length and
    // the counts alone, so the named class is the one thing that differs from a good archive.
    bytes.replace(64 + 16, 16, wire);
    QelPtr<Qelmo> qelmo = Qelmo::Get();
    ASSERT_EQ(qelmo->RegisterClass(&g_serviceClass), S_OK);
    // The class is registered, so the lookup alone would not refuse it; the zero count below shows
    // that the refusal comes before the factory is called.
    EXPECT_EQ(Read(bytes), E_FAIL);
    qelmo->UnregisterClass(&g_serviceClass);
    EXPECT_EQ(g_nSingletonsMade, 0);
}

}  // namespace
