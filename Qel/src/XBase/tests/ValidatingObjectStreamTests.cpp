/*
 * Round-trips small object graphs through the compact archive format and checks the bytes
 * themselves, the refusals and the behaviour on damaged input. WriteCompact turns a graph and a
 * class mapping into bytes, and the fixture's ReadCompact turns bytes back into the graph held in
 * root. The format stores instance counts per mapping entry instead of class ids, so both sides
 * must be given the same mapping in the same order. Expected bytes are spelled out by section:
 * header, count runs, string table, then objects.
 */
#include "ArchiveTestNodes.h"
#include "StorageTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XErrorHook.h"
#include "XBase/XValidatingObjectInputStream.h"
#include "XBase/XValidatingObjectOutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ArchiveTest;
using QelTest::FullDiscStream;
using QelTest::MemoryStream;

// Ids for mapping entries that no written object belongs to, which puts zero counts where a test
// wants them. They have static storage because a Mapping keeps only their addresses.
constexpr GUID kUnusedA = QelMakeGuid("{11111111-2222-3333-4444-555555555501}");
constexpr GUID kUnusedB = QelMakeGuid("{11111111-2222-3333-4444-555555555502}");
constexpr GUID kUnusedC = QelMakeGuid("{11111111-2222-3333-4444-555555555503}");

using Mapping = std::vector<const GUID*>;

// Writes the graph of pRoot compactly; the mapping gets its null terminator here.
HRESULT WriteCompact(IXSerializable* pRoot, Mapping mapping, std::string* pBytes, IXStream* pStream = nullptr)
{
    // The mapping is taken by value, so the terminator never shows up in the caller's list, which
    // tests reuse for reading.
    mapping.push_back(nullptr);
    QelPtr<MemoryStream> memory = new MemoryStream;
    QelPtr<XValidatingObjectOutputStream> writer = new XValidatingObjectOutputStream;
    // With a pStream of the caller's, memory stays empty, and so would *pBytes.
    EXPECT_EQ(writer->SetStream(pStream ? pStream : static_cast<IXStream*>(memory)), S_OK);
    EXPECT_EQ(writer->SetMapping(mapping.data()), S_OK);
    const HRESULT hr = writer->WriteObject(pRoot, "root");
    if (pBytes) *pBytes = memory->Bytes();
    return hr;
}

class ValidatingObjectStreamTest : public ::testing::Test
{
protected:
    // Runs even when an assertion ends a test early, so RecordError cannot stay installed for the
    // next test.
    ~ValidatingObjectStreamTest() override { XErrorHook::SetHandler(nullptr); }

    HRESULT ReadCompact(const std::string& bytes, Mapping mapping)
    {
        mapping.push_back(nullptr);
        QelPtr<MemoryStream> stream = new MemoryStream(bytes);
        QelPtr<XValidatingObjectInputStream> reader = new XValidatingObjectInputStream;
        EXPECT_EQ(reader->SetStream(stream), S_OK);
        // The resolver has to be set before the mapping: SetMapping fails without one.
        EXPECT_EQ(reader->SetTypeResolver(Qelmo::Get()), S_OK);
        EXPECT_EQ(reader->SetMapping(mapping.data()), S_OK);
        IXSerializable* pRoot = nullptr;
        const HRESULT hr = reader->ReadObject(&pRoot, "root", 0);
        // Done on failure too: a refused archive leaves pRoot null, and root then drops whatever
        // an earlier read had put there.
        root.Attach(pRoot);
        return hr;
    }

    ArchiveClasses classes;
    // Result of the latest ReadCompact; each call replaces it.
    QelPtr<IXSerializable> root;
};


TEST_F(ValidatingObjectStreamTest, AGraphComesBackThroughTheCompactFormat)
{
    std::string bytes;
    ASSERT_EQ(WriteCompact(ArchiveGraph().a, {&kUnusedA, &CLSID_ArchiveNode, &CLSID_ArchiveLeaf}, &bytes), S_OK);
    // Header; runs (1 zero, then Node 2, Leaf 1); strings "alpha", "beta"; then the objects.
    const std::string sections = std::string("\xD1\x00\x04\x01\x02\x02\x01", 7) + std::string("\x02\x00\x0B\x00\x00\x00\x06\x00", 8) +
                                 std::string("alpha\0beta\0", 11);
    // Length byte 4 covers the skip of 1, the run length 2 and the counts 2 and 1. The string
    // header gives 2 strings and 11 text bytes; the offsets are 0 and 6, as "alpha" with its zero
    // byte takes 6.
    EXPECT_EQ(bytes.substr(0, sections.size()), sections);

    ASSERT_EQ(ReadCompact(bytes, {&kUnusedA, &CLSID_ArchiveNode, &CLSID_ArchiveLeaf}), S_OK);
    auto* a = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(root));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 1);
    EXPECT_STREQ(a->label.CStr(), "alpha");
    ASSERT_EQ(a->links.size(), 3u);
    // Links 0 and 2 must come back as one object, not two equal copies. That is also why the Node
    // count above is 2, for a and b.
    EXPECT_EQ(a->links[0], a->links[2]);
    auto* b = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(a->links[0]));
    auto* leaf = QelDynamicCast<ArchiveLeaf>(static_cast<IXSerializable*>(a->links[1]));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(b->label.CStr(), "beta");
    ASSERT_EQ(b->links.size(), 1u);
    EXPECT_EQ(b->links[0], root);
    EXPECT_EQ(leaf->weight, -0.25f);
    // a and b link to each other, so the cycle is cut before the fixture lets go of root.
    b->Unlink();
}

struct RunCase
{
    const char* pszWhat;
    Mapping mapping;
    int nNodes;  // the root and the rest of the nodes, all linked from the root
    int nLeaves;
    int nItems;
    // Expected bytes right after the two header bytes: a length byte, then groups of zeros to
    // skip, run length and counts. For 0 0 3 1 0 2 the groups are 2,2,3,1 and 1,1,2, seven bytes
    // in all.
    std::string runs;
};

TEST_F(ValidatingObjectStreamTest, InstanceCountsAreWrittenAsRunsAndReadBack)
{
    const std::vector<RunCase> cases = {
        {"counts 0 0 3 1 0 2",
         {&kUnusedA, &kUnusedB, &CLSID_ArchiveNode, &CLSID_ArchiveLeaf, &kUnusedC, &CLSID_ArchiveItem}, 3, 1, 2,
         std::string("\x07\x02\x02\x03\x01\x01\x01\x02", 8)},
        {"only the last entry used", {&kUnusedA, &kUnusedB, &CLSID_ArchiveNode}, 1, 0, 0, std::string("\x03\x02\x01\x01", 4)},
        {"every entry used", {&CLSID_ArchiveNode, &CLSID_ArchiveLeaf}, 1, 2, 0, std::string("\x04\x00\x02\x01\x02", 5)},
        {"trailing zeros left out", {&CLSID_ArchiveNode, &kUnusedA, &kUnusedB}, 2, 0, 0, std::string("\x03\x00\x01\x02", 4)},
    };
    for (const RunCase& c : cases) {
        QelPtr<ArchiveNode> pRoot = new ArchiveNode;
        // Starts at 1 because the root itself is one of the nNodes.
        for (int i = 1; i < c.nNodes; ++i) pRoot->links.emplace_back(new ArchiveNode);
        for (int i = 0; i < c.nLeaves; ++i) pRoot->links.emplace_back(new ArchiveLeaf);
        for (int i = 0; i < c.nItems; ++i) pRoot->links.emplace_back(new ArchiveItem);
        pRoot->value = 42;

        std::string bytes;
        ASSERT_EQ(WriteCompact(pRoot, c.mapping, &bytes), S_OK) << c.pszWhat;
        EXPECT_EQ(bytes.substr(2, c.runs.size()), c.runs) << c.pszWhat;
        ASSERT_EQ(ReadCompact(bytes, c.mapping), S_OK) << c.pszWhat;
        auto* pRead = QelDynamicCast<ArchiveNode>(static_cast<IXSerializable*>(root));
        ASSERT_NE(pRead, nullptr) << c.pszWhat;
        EXPECT_EQ(pRead->value, 42) << c.pszWhat;
        EXPECT_EQ(pRead->links.size(), pRoot->links.size()) << c.pszWhat;
    }
}

TEST_F(ValidatingObjectStreamTest, TheMinimalArchiveIsByteExact)
{
    QelPtr<ArchiveLeaf> leaf = new ArchiveLeaf;
    leaf->value = 7;
    leaf->weight = -0.25f;
    std::string bytes;
    ASSERT_EQ(WriteCompact(leaf, {&CLSID_ArchiveLeaf}, &bytes), S_OK);
    // With no strings the table shrinks to four zero bytes, a count and a text size of 0. The leaf
    // follows as its value and then its weight; -0.25f is 0xBE800000, stored low byte first.
    EXPECT_EQ(bytes, std::string("\xD1\x00\x03\x00\x01\x01\x00\x00\x00\x00", 10) + Le32(7) + std::string("\x00\x00\x80\xBE", 4));
}

// Global because the error hook takes a plain function, which has no other place to leave the
// message.
std::string g_raised;

HRESULT RecordError(XErrorRecord* pRecord)
{
    g_raised = pRecord->pszMessage;
    return S_FALSE;
}

TEST_F(ValidatingObjectStreamTest, ClassesOutsideTheMappingAreRaisedAndFailTheArchive)
{
    ArchiveGraph graph;
    g_raised.clear();
    // With a handler installed the write comes back with E_FAIL, so the message can be compared in
    // this process.
    XErrorHook::SetHandler(&RecordError);
    EXPECT_EQ(WriteCompact(graph.a, {&CLSID_ArchiveNode}, nullptr), E_FAIL);
    EXPECT_EQ(g_raised, "Class 'ArchiveLeaf' not in mapping table");

    XErrorHook::SetHandler(nullptr);
    // Without a handler the same write ends the process, so it runs in a child. An exit status
    // keeps only the low eight bits: 999 & 0xFF is 231.
    EXPECT_EXIT(WriteCompact(graph.a, {&CLSID_ArchiveNode}, nullptr), ::testing::ExitedWithCode(999 & 0xFF), "");
}

TEST_F(ValidatingObjectStreamTest, WhatTheCompactFieldsCannotHoldIsRefused)
{
    ArchiveGraph graph;
    EXPECT_EQ(WriteCompact(graph.a, {&CLSID_ArchiveLeaf, &CLSID_ArchiveNode}, nullptr), E_FAIL)
        << "the root's class must come first: the format has no root id";

    QelPtr<ArchiveNode> pRoot = new ArchiveNode;
    // Instance counts are single bytes, so 255 is the largest that fits and 256 leaves is the
    // first number refused.
    for (int i = 0; i < 256; ++i) pRoot->links.emplace_back(new ArchiveLeaf);
    EXPECT_EQ(WriteCompact(pRoot, {&CLSID_ArchiveNode, &CLSID_ArchiveLeaf}, nullptr), E_FAIL) << "256 objects of a class";
}

TEST_F(ValidatingObjectStreamTest, EveryFailedSectionWriteIsTheArchivesResult)
{
    // Each room is the offset where a section begins, so that section is the first not to fit: 2
    // header bytes, 5 of runs (7), 4 of string header (11), 4 of offsets (15). The expected code
    // is the Win32 disk-full error as an HRESULT.
    ArchiveGraph graph;
    const Mapping mapping = {&CLSID_ArchiveNode, &CLSID_ArchiveLeaf};
    // Header, runs, string header, offsets, text.
    for (size_t nRoom : {size_t{0}, size_t{2}, size_t{7}, size_t{11}, size_t{15}}) {
        QelPtr<FullDiscStream> stream = new FullDiscStream(nRoom);
        EXPECT_EQ(WriteCompact(graph.a, mapping, nullptr, stream), static_cast<HRESULT>(0x80070070)) << nRoom;
    }
}

// Two kinds of damage are tried: every proper prefix of a good archive must give something other
// than S_OK, and single changed bytes must give exactly E_FAIL.
TEST_F(ValidatingObjectStreamTest, HostileOrTruncatedArchivesFailCleanly)
{
    const Mapping mapping = {&CLSID_ArchiveNode, &CLSID_ArchiveLeaf};
    std::string bytes;
    ASSERT_EQ(WriteCompact(ArchiveGraph().a, mapping, &bytes), S_OK);
    // D1 00 | 04 00 02 02 01 | 02 00 0B 00 | 00 00 06 00 | "alpha\0beta\0" | objects
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_NE(ReadCompact(bytes.substr(0, n), mapping), S_OK) << "first " << n << " bytes";

    struct Patch
    {
        const char* pszWhat;
        size_t at;
        char value;
    };
    // Positions index the layout above. The text fills bytes 15 to 25, so 25 is its last zero
    // byte, and offset 0x0B equals the text size 11, one past its end.
    const Patch patches[] = {
        {"magic", 0, '\xD2'},
        {"runs longer than the mapping", 4, '\x03'},
        {"run past the length byte", 2, '\x03'},
        {"a skip past the mapping", 3, '\x02'},
        {"string count past the bytes", 7, '\x7F'},
        {"string offset outside the text", 11, '\x0B'},
        {"text without its zero byte", 25, 'x'},
        {"more objects than the bytes hold", 5, '\xFF'},
    };
    QelAssertCapture capture;
    for (const Patch& p : patches) {
        std::string bad = bytes;
        bad[p.at] = p.value;
        // An unchanged count shows that the refusal came before construction, not after it with a
        // cleanup.
        const int nMadeBefore = ArchiveItem::s_nMade;
        EXPECT_EQ(ReadCompact(bad, mapping), E_FAIL) << p.pszWhat;
        EXPECT_EQ(root, nullptr) << p.pszWhat;
        EXPECT_EQ(ArchiveItem::s_nMade, nMadeBefore) << p.pszWhat << ": refused before any object is made";
    }
    EXPECT_TRUE(capture.Saw("bHeld && \"an archive may not declare more objects than its bytes can hold\""));
    // ReadCompact expects SetMapping to accept this list, so the E_FAIL comes from ReadObject.
    EXPECT_EQ(ReadCompact(bytes, {&CLSID_ArchiveNode, &kUnusedA}), E_FAIL) << "a mapped class nobody knows";
}

TEST_F(ValidatingObjectStreamTest, TheMappingNeedsATypeResolver)
{
    const GUID* mapping[] = {&CLSID_ArchiveNode, nullptr};
    QelPtr<XValidatingObjectInputStream> reader = new XValidatingObjectInputStream;
    EXPECT_EQ(reader->SetMapping(mapping), E_FAIL);
    // QueryInterface hands out a reference of its own, which has to be released apart from the one
    // in reader.
    void* pv = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IXValidationMap, &pv), S_OK);
    static_cast<IXValidationMap*>(pv)->Release();
}

}  // namespace
