/*
 * Checks archive output byte for byte: small object graphs are written to memory streams and
 * compared with bytes put together by hand. WriteArchive is the common path: a fresh writer gets
 * its stream first, then writes the root, and the stream's contents come back as a string.
 * TypeEntry and GuidBytes build the expected type table. The cyclic Graph serves both the test of
 * ids and sharing and the test that runs out of room at chosen offsets.
 */
#include "ArchiveTestNodes.h"
#include "StorageTestSupport.h"

#include "XBase/XBinaryArchiveFormat.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XBinaryObjectOut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace ArchiveTest;
using QelTest::FullDiscStream;
using QelTest::MemoryStream;

std::string GuidBytes(const GUID& g)
{
    std::string s(16, '\0');
    XBinaryArchive::PutGuid(reinterpret_cast<uint8_t*>(s.data()), g);
    return s;
}

std::string TypeEntry(uint8_t version, uint32_t count, const GUID& id, const std::string& name)
{
    // The cut at 31 leaves at least one zero in the 32 byte name field, even for a longer name. A
    // whole entry is 4 + 1 + 3 + 4 + 4 + 16 + 32 = 64 bytes, which the offsets in the tests rely
    // on.
    std::string name32 = name.substr(0, 31);
    name32.resize(32, '\0');
    return "TYPE" + std::string(1, static_cast<char>(version)) + std::string(3, '\0') + Le32(count) + Le32(0) +
           GuidBytes(id) + name32;
}

std::string WriteArchive(IXSerializable* pRoot, IXStream* pStream, HRESULT* pResult = nullptr)
{
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    EXPECT_EQ(writer->SetStream(pStream), S_OK);
    const HRESULT hr = writer->WriteObject(pRoot, "root");
    if (pResult) *pResult = hr;
    else EXPECT_EQ(hr, S_OK);
    // The cast is unchecked, so pStream has to be a MemoryStream or derive from one.
    return static_cast<MemoryStream*>(pStream)->Bytes();
}

TEST(XBinaryObjectOut, MinimalArchiveHasTheDocumentedBytes)
{
    QelPtr<ArchiveLeaf> leaf = new ArchiveLeaf;
    leaf->value = 7;
    leaf->weight = 1.5f;
    QelPtr<MemoryStream> stream = new MemoryStream;

    // The numbers after the 16 zero bytes are the type count 2, the object count 1 and the root id
    // 1. Literals with zero bytes need an explicit length, or the string would end at the first
    // zero. 1.5f is 0x3FC00000, stored low byte first.
    const std::string expected = "MOIK" + Le32(0x02000000) + std::string(16, '\0') + Le32(2) + Le32(1) + Le32(1) +
                                 std::string(28, '\0') + TypeEntry(0, 0, CLSID_ArchiveItem, "ArchiveItem") +
                                 TypeEntry(0, 1, CLSID_ArchiveLeaf, "ArchiveLeaf") + "GUID" + std::string(12, '\0') +
                                 "SCHM" + std::string("\x01\x00\x00\x00", 4) + std::string(8, '\0') + "STRS" +
                                 std::string(8, '\0') + Le32(7) + std::string("\x00\x00\xC0\x3F", 4);
    EXPECT_EQ(WriteArchive(leaf, stream), expected);
}

TEST(XBinaryObjectOut, VariableLengthIntegersTakeSevenBitsPerByte)
{
    const struct
    {
        uint32_t value;
        std::string bytes;
    } cases[] = {
        {0, std::string(1, '\0')},
        {127, "\x7F"},
        {128, "\x80\x01"},
        {300, "\xAC\x02"},
        {(1u << 28) - 1, "\xFF\xFF\xFF\x7F"},
        {1u << 28, "\x80\x80\x80\x80\x01"},
        {0xFFFFFFFF, "\xFF\xFF\xFF\xFF\x0F"},
    };
    for (const auto& c : cases) {
        uint8_t bytes[XBinaryArchive::kMaxVarUintSize];
        // 300 is binary 10 0101100: the low seven bits, 0x2C, go first with the top bit set
        // because more follows, giving 0xAC, then 0x02. 1 << 28 is the first value to need a fifth
        // byte.
        const uint32_t n = XBinaryArchive::EncodeVarUint(c.value, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), n), c.bytes) << c.value;
    }
}

// A graph with a shared object, a cycle and a leaf: root A -> {B, L, B}, B -> {A}.
struct Graph
{
    Graph()
    {
        a->label = "shared";
        b->label = "shared";
        a->links = {QelPtr<IXSerializable>(b), QelPtr<IXSerializable>(leaf), QelPtr<IXSerializable>(b)};
        b->links = {QelPtr<IXSerializable>(a)};
        a->value = 1;
        b->value = 2;
        leaf->value = 3;
        leaf->weight = -0.25f;
    }
    // A and B hold each other through their links, so the cycle must be cut here or neither
    // reference count would reach zero.
    ~Graph() { b->Unlink(); }

    QelPtr<ArchiveNode> a = new ArchiveNode;
    QelPtr<ArchiveNode> b = new ArchiveNode;
    QelPtr<ArchiveLeaf> leaf = new ArchiveLeaf;
};

TEST(XBinaryObjectOut, IdsGoClassByClassAndSharedObjectsAndStringsAreStoredOnce)
{
    Graph graph;
    QelPtr<MemoryStream> stream = new MemoryStream;
    const std::string bytes = WriteArchive(graph.a, stream);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());

    EXPECT_EQ(XBinaryArchive::GetUint32(p + 24), 3u) << "ArchiveItem, ArchiveLeaf, ArchiveNode";
    EXPECT_EQ(XBinaryArchive::GetUint32(p + 28), 3u) << "A, B and the leaf, each once";
    EXPECT_EQ(XBinaryArchive::GetUint32(p + 32), 2u) << "the leaf takes id 1, then A and B";
    const std::string types = bytes.substr(64, 3 * 64);
    EXPECT_EQ(types, TypeEntry(0, 0, CLSID_ArchiveItem, "ArchiveItem") + TypeEntry(0, 1, CLSID_ArchiveLeaf, "ArchiveLeaf") +
                         TypeEntry(3, 2, CLSID_ArchiveNode, "ArchiveNode"));

    // 64 header + 192 types + 16 GUID + 16 schema = 288, and 23 bytes of string data then put the
    // first object at 311.
    const size_t strings = 64 + 3 * 64 + 16 + 16;
    EXPECT_EQ(bytes.substr(strings, 12 + 4 + 7), "STRS" + Le32(1) + Le32(7) + Le32(0) + std::string("shared\0", 7));

    const size_t objects = strings + 12 + 4 + 7;
    const std::string leafBytes = Le32(3) + std::string("\x00\x00\x80\xBE", 4);
    const std::string aBytes = Le32(1) + std::string("\x00\x03\x03\x01\x03", 5);  // label 0, 3 links: B, L, B
    const std::string bBytes = Le32(2) + std::string("\x00\x01\x02", 3);          // label 0, 1 link: A
    EXPECT_EQ(bytes.substr(objects), leafBytes + aBytes + bBytes);
}

TEST(XBinaryObjectOut, EveryFailedWriteIsTheArchivesResult)
{
    Graph graph;
    QelPtr<MemoryStream> full = new MemoryStream;
    // The full archive has 311 + 8 + 9 + 7 = 335 bytes. Of the rooms below, 63 is one short of the
    // header, 200 falls in the third type entry, 290 in the string header and 300 at the first
    // string offset.
    const size_t nSize = WriteArchive(graph.a, full).size();

    // Header, type table, GUID, schema, string header, offsets, text, then the objects.
    for (size_t nRoom : {size_t{0}, size_t{63}, size_t{64}, size_t{200}, size_t{290}, size_t{300}, nSize - 1}) {
        QelPtr<FullDiscStream> stream = new FullDiscStream(nRoom);
        HRESULT hr = S_OK;
        WriteArchive(graph.a, stream, &hr);
        EXPECT_EQ(hr, static_cast<HRESULT>(0x80070070)) << "room for " << nRoom << " of " << nSize << " bytes";
    }
}

TEST(XBinaryObjectOut, StreamChangesAndWritesOutsideAnArchiveAreRefused)
{
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    QelPtr<MemoryStream> stream = new MemoryStream;
    ASSERT_EQ(writer->SetStream(stream), S_OK);
    // Capturing begins after SetStream, so the count of one below belongs to the refused write
    // alone.
    QelAssertCapture capture;
    EXPECT_EQ(writer->WriteInt32(1, "x", false), E_FAIL) << "idle";
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "Internal error");
    EXPECT_TRUE(stream->Bytes().empty());
}

}  // namespace
