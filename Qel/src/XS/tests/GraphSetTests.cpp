/*
 * Pins down how a graph set behaves at its public surface and in its saved form. NewGraphSet makes
 * sets through the object factory, and ThreeItems fills one whose mixed types let lookup, removal
 * and index checks tell position from type. Reference counts serve as evidence of ownership
 * throughout: a lookup hands out a reference that the test must release before it reads the count
 * again. The stream tests compare recorded calls, replay recorded values into Read and fail at
 * chosen calls, while the archive tests write real bytes, read them back and compare the result.
 */
#include "SceneTestSupport.h"

#include "XS/XGraphSet.h"
#include "XS/XGroup.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/RecordingObjectStreams.h"
#include "XBase/tests/SmallStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XSTest;

constexpr GUID kTypeA = QelMakeGuid("{0A0A0A0A-0000-0000-0000-000000000001}");
constexpr GUID kTypeB = QelMakeGuid("{0B0B0B0B-0000-0000-0000-000000000002}");

QelPtr<XGraphSet> NewGraphSet()
{
    // The casts below are unchecked, so they hold only while the factory returns the IXUnknown
    // that lies within the object's IXGraphSet base.
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    return static_cast<XGraphSet*>(static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject)));
}

// Gives the group's address as an IXSerializable, the same pointer type the set hands back, so
// results can be compared directly.
IXSerializable* AsGraph(XContainer* p)
{
    return p;
}

// Three items of types A, B, A, each with a group of its own.
struct ThreeItems
{
    // Members are built in this order before the constructor body adds them. Each pointer keeps
    // its own reference, so a group outlives its removal and its count can still be read: 2 while
    // the set holds it, 1 afterwards.
    QelPtr<XGraphSet> set = NewGraphSet();
    QelPtr<XGroup> first = New<XGroup>();
    QelPtr<XGroup> second = New<XGroup>();
    QelPtr<XGroup> third = New<XGroup>();

    ThreeItems()
    {
        set->AddItem(kTypeA, AsGraph(first), "first");
        set->AddItem(kTypeB, AsGraph(second), "second");
        set->AddItem(kTypeA, AsGraph(third), "Third");
    }
};

TEST(SceneGraphSet, ItemsAreFoundByPositionTypeAndName)
{
    ThreeItems items;
    XGraphSet* pSet = items.set;
    EXPECT_EQ(pSet->GetItemCount(), 3u);
    EXPECT_EQ(pSet->GetTypeCount(kTypeA), 2u);
    EXPECT_EQ(pSet->GetTypeCount(kTypeB), 1u);
    EXPECT_EQ(RefCount(items.third), 2u) << "the set holds one reference to each graph";

    const struct
    {
        const char* pszCase;
        GUID type;
        // Counts only among items of the same type, from 0. Type A with n = 1 is therefore the
        // item at position 2.
        uint32_t n;
        IXSerializable* pExpected;
    } byType[] = {
        {"first of A", kTypeA, 0, AsGraph(items.first)},
        {"second of A is the third item", kTypeA, 1, AsGraph(items.third)},
        {"no third of A", kTypeA, 2, nullptr},
        {"only B", kTypeB, 0, AsGraph(items.second)},
        {"no such type", QelMakeGuid("{0C0C0C0C-0000-0000-0000-000000000003}"), 0, nullptr},
    };
    for (const auto& c : byType) {
        // Starts non-null so that the cases expecting null show that a failed lookup clears the
        // output.
        IXSerializable* pGraph = AsGraph(items.second);
        EXPECT_EQ(pSet->GetGraphByType(c.type, c.n, &pGraph), c.pExpected ? S_OK : E_FAIL) << c.pszCase;
        EXPECT_EQ(pGraph, c.pExpected) << c.pszCase;
        if (pGraph) pGraph->Release();
    }

    // Type and name must both match, and case counts: "third" does not find "Third", and "first"
    // exists only under type A.
    const struct
    {
        GUID type;
        const char* pszName;
        IXSerializable* pExpected;
    } byName[] = {
        {kTypeA, "Third", AsGraph(items.third)},
        {kTypeA, "third", nullptr},
        {kTypeB, "first", nullptr},
        {kTypeA, "first", AsGraph(items.first)},
    };
    for (const auto& c : byName) {
        IXSerializable* pGraph = nullptr;
        EXPECT_EQ(pSet->GetGraphByTypeAndName(c.type, c.pszName, &pGraph), c.pExpected ? S_OK : E_FAIL) << c.pszName;
        EXPECT_EQ(pGraph, c.pExpected) << c.pszName;
        if (pGraph) pGraph->Release();
    }

    GUID type{};
    IXSerializable* pGraph = nullptr;
    EXPECT_EQ(pSet->GetItem(1, &type, &pGraph, nullptr), S_OK) << "the name output may be null";
    EXPECT_TRUE(QelIsEqualGUID(type, kTypeB));
    EXPECT_EQ(pGraph, AsGraph(items.second));
    pGraph->Release();
    XString name;
    EXPECT_EQ(pSet->GetItem(2, &type, &pGraph, &name), S_OK);
    EXPECT_STREQ(name.CStr(), "Third");
    pGraph->Release();
    // Back to the count at the start, which shows that each lookup gave out exactly the one
    // reference released here.
    EXPECT_EQ(RefCount(items.third), 2u);
}

TEST(SceneGraphSet, RemovingReleasesTheGraphAndMovesLaterItemsDown)
{
    ThreeItems items;
    EXPECT_EQ(items.set->RemoveItemByType(kTypeA, 1), S_OK);
    EXPECT_EQ(RefCount(items.third), 1u);
    // The first removal left a single item of type A, so index 1 within that type no longer
    // exists.
    EXPECT_EQ(items.set->RemoveItemByType(kTypeA, 1), E_FAIL);
    EXPECT_EQ(items.set->GetItemCount(), 2u) << "a failed removal leaves the set unchanged";

    EXPECT_EQ(items.set->RemoveItem(0), S_OK);
    EXPECT_EQ(RefCount(items.first), 1u);
    IXSerializable* pGraph = nullptr;
    // With "first" gone, "second" moves from position 1 to 0. The type and name outputs may both
    // be null; only the graph output is required.
    ASSERT_EQ(items.set->GetItem(0, nullptr, &pGraph, nullptr), S_OK);
    EXPECT_EQ(pGraph, AsGraph(items.second));
    pGraph->Release();
}

// An index past the items is reported and touches nothing.
TEST(SceneGraphSet, IndicesPastTheItemsAreRefused)
{
    ThreeItems items;
    QelAssertCapture capture;
    // With three items, 3 is the first index out of range.
    EXPECT_EQ(items.set->RemoveItem(3), E_INVALIDARG);
    IXSerializable* pGraph = AsGraph(items.first);
    EXPECT_EQ(items.set->GetItem(7, nullptr, &pGraph, nullptr), E_INVALIDARG);
    EXPECT_EQ(pGraph, nullptr);
    // The index is valid here, so the refusal comes from the null graph output alone.
    EXPECT_EQ(items.set->GetItem(0, nullptr, nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(capture.Count(), 3u);
    // Entries follow the order of the three refused calls. The strings are the text of the checks
    // themselves, so renaming a variable in those checks changes what is expected here.
    EXPECT_EQ(capture.Entries()[0].condition, "nIndex < m_Items.size()");
    EXPECT_EQ(capture.Entries()[0].file, "XGraphSet");
    EXPECT_EQ(capture.Entries()[1].condition, "nIndex < m_Items.size()");
    EXPECT_EQ(capture.Entries()[2].condition, "ppGraph != 0");
    EXPECT_EQ(items.set->GetItemCount(), 3u);
}

TEST(SceneGraphSet, WriteNamesTheCountTypeAndEachItemsFields)
{
    QelTest::RecordingOutputStream empty;
    EXPECT_EQ(NewGraphSet()->Write(&empty), S_OK);
    EXPECT_EQ(empty.calls, std::vector<std::string>{"WriteUint32 Type 0"}) << "an empty set writes only its count";

    QelPtr<XGraphSet> set = NewGraphSet();
    QelPtr<XGroup> group = New<XGroup>();
    set->AddItem(kTypeA, AsGraph(group), "one");
    // A null graph and an empty name still write all their fields, giving 1 count + 2 items x 3
    // fields = 7 calls.
    set->AddItem(kTypeB, nullptr, "");
    QelTest::RecordingOutputStream out;
    EXPECT_EQ(set->Write(&out), S_OK);
    ASSERT_EQ(out.calls.size(), 7u);
    const std::vector<std::string> expected = {"WriteUint32 Type 2", "WriteObject Graph object", "WriteString Name one",
                                               "WriteObject Graph null", "WriteString Name "};
    EXPECT_EQ(out.calls[0], expected[0]);
    // The type calls are matched by prefix only, since rfind from position 0 returning 0 means
    // "starts with". They are left out of the expected list, so its indices lag behind those of
    // the calls.
    EXPECT_EQ(out.calls[1].rfind("WriteGuid Type ", 0), 0u);
    EXPECT_EQ(out.calls[2], expected[1]);
    EXPECT_EQ(out.calls[3], expected[2]);
    EXPECT_EQ(out.calls[4].rfind("WriteGuid Type ", 0), 0u);
    EXPECT_EQ(out.calls[5], expected[3]);
    EXPECT_EQ(out.calls[6], expected[4]);

    // A failed save is never reported as success: the first failing call ends the write.
    for (int nFail = 0; nFail < 7; ++nFail) {
        QelTest::RecordingOutputStream failing;
        // The index counts from 0 and the failing call is recorded too: failing at 3 leaves 4
        // calls. Seven rounds cover each call of a full write.
        failing.failAt = nFail;
        EXPECT_EQ(set->Write(&failing), E_FAIL) << nFail;
        EXPECT_EQ(failing.calls.size(), static_cast<size_t>(nFail + 1)) << nFail;
    }
}

TEST(SceneGraphSet, RoundTripKeepsItemsAndSharedGraphs)
{
    QelPtr<XGraphSet> set = NewGraphSet();
    QelPtr<XGroup> shared = New<XGroup>();
    QelPtr<XGroup> own = New<XGroup>();
    shared->SetName("shared");
    set->AddItem(GUID_GraphicalResource, AsGraph(shared), "a");
    set->AddItem(GUID_GeometryGraph, AsGraph(own), "geometry");
    // The same group goes in at positions 0 and 2, so a reader that made a copy per item would
    // show up as two addresses.
    set->AddItem(GUID_PrimaryGraph, AsGraph(shared), "c");

    QelPtr<IXSerializable> pRoot = ReadArchiveRoot(WriteArchive(static_cast<IXGraphSet*>(set)));
    ASSERT_NE(static_cast<IXSerializable*>(pRoot), nullptr);
    // A raw pointer: QueryInterface adds a reference, released at the end of the test.
    IXGraphSet* pRead = nullptr;
    ASSERT_EQ(pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pRead)), S_OK);
    ASSERT_EQ(pRead->GetItemCount(), 3u);

    const GUID types[] = {GUID_GraphicalResource, GUID_GeometryGraph, GUID_PrimaryGraph};
    const char* const names[] = {"a", "geometry", "c"};
    // All three references are kept until after the comparisons, so the addresses compared belong
    // to live objects.
    IXSerializable* graphs[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        GUID type{};
        XString name;
        ASSERT_EQ(pRead->GetItem(i, &type, &graphs[i], &name), S_OK);
        EXPECT_TRUE(QelIsEqualGUID(type, types[i])) << i;
        EXPECT_STREQ(name.CStr(), names[i]);
    }
    EXPECT_EQ(graphs[0], graphs[2]) << "the shared graph is still one object";
    EXPECT_NE(graphs[0], graphs[1]);
    EXPECT_STREQ(static_cast<XGroup*>(graphs[0])->GetName().CStr(), "shared");
    // The shared graph is released twice here, once for each GetItem that returned it.
    for (IXSerializable* pGraph : graphs) pGraph->Release();
    pRead->Release();
}

// A graph as deep as an archive can hold writes back and is released: collecting it and
// releasing it once went one call deeper per level (18,355 levels overflowed the sanitizers'
// default stack, 300,000 a plain build's).
TEST(SceneGraphSet, DeeplyNestedGroupsWriteBackAndAreReleased)
{
    // Building, writing, reading and releasing all happen inside the lambda, so each of them has
    // to fit the small stack.
    ASSERT_TRUE(QelTest::RunOnSmallStack([] {
        std::vector<uint8_t> bytes;
        {
            QelPtr<XGraphSet> set = NewGraphSet();
            QelPtr<XGroup> outer = New<XGroup>();
            set->AddItem(GUID_PrimaryGraph, AsGraph(outer), "deep");
            // Makes 20,000 groups counting the outermost. Once outer moves on to the inner group,
            // only the parent's reference keeps the earlier one alive.
            for (uint32_t i = 1; i < 20000; ++i) {
                QelPtr<XGroup> inner = New<XGroup>();
                outer->AppendChild(inner);
                outer = inner;
            }
            // The bytes outlive this block, while the set and its whole chain are released at its
            // end, before the read starts.
            bytes = WriteArchive(static_cast<IXGraphSet*>(set));
        }
        QelPtr<IXSerializable> pRead = ReadArchiveRoot(bytes);
        ASSERT_NE(static_cast<IXSerializable*>(pRead), nullptr);
        // Equal bytes from a second write show that the full depth survived the read, without
        // walking the chain.
        EXPECT_EQ(WriteArchive(pRead), bytes);
    }));
}

TEST(SceneGraphSet, ReadingAppendsAndStopsAtTheFirstFailure)
{
    ThreeItems items;
    QelPtr<XGraphSet> source = NewGraphSet();
    QelPtr<XGroup> group = New<XGroup>();
    source->AddItem(kTypeB, AsGraph(group), "read");
    QelTest::RecordingOutputStream out;
    ASSERT_EQ(source->Write(&out), S_OK);

    QelTest::ScriptedInputStream in;
    // Replays the recorded values as input. The graph comes from the separate object list, which
    // supplies null, so the lookup below has no reference to release.
    in.values = out.values;
    in.objects = {nullptr};
    ASSERT_EQ(items.set->Read(&in), S_OK);
    ASSERT_EQ(items.set->GetItemCount(), 4u) << "read items come after those held";
    XString name;
    IXSerializable* pGraph = nullptr;
    ASSERT_EQ(items.set->GetItem(3, nullptr, &pGraph, &name), S_OK);
    EXPECT_STREQ(name.CStr(), "read");

    // A count from a damaged file reserves nothing to match it; the items read before the first
    // failing read stay.
    QelPtr<XGraphSet> damaged = NewGraphSet();
    QelTest::ScriptedInputStream hostile;
    hostile.values = {"4294967295"};
    // Call 0 reads the count and each item takes three reads, so call 7 is the first read of the
    // third item and two items are complete.
    hostile.failAt = 1 + 3 * 2;
    EXPECT_EQ(damaged->Read(&hostile), E_FAIL);
    EXPECT_EQ(damaged->GetItemCount(), 2u);
}

}  // namespace
