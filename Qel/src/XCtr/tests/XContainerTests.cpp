/*
 * Checks containers and their class records: index assignment, field lists, writing and reading of
 * chunks, copying, sharing of array fields, and index bindings. Most tests fill a TestDerived,
 * pass it through one operation and compare its fields. The recording stream keeps each call and
 * value, and the scripted stream plays values back in order, so expected lists follow the order of
 * the chunk exactly. The fixture sets the classes up before each test. The last test rearranges
 * class indices for good and therefore runs in a child process.
 */
#include "ContainerTestClasses.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XMFImpl.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace XCtrTest;
using QelTest::RecordingOutputStream;
using QelTest::ScriptedInputStream;

class XContainerTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpTestClasses(); }

    // A derived object with every field set, flag byte 0x0B.
    static void Fill(TestDerived* p)
    {
        // Of these bits 0x01 and 0x08 are stored, as the 9 in the written chunk shows, while 0x02
        // is already on in a new object.
        p->SetFlags(0x0B);
        p->m_uId = 42;
        p->m_fWeight = 2.5f;
        p->m_bVisible = true;
        p->m_uLevel = 7;
        p->m_eMode = kUpdateModeIgnore;
        p->m_name = "hello";
        // Takes the address of the pointer because resizing may put another array in its place.
        // The size is 3 elements of 4 bytes.
        uint32_t* pValues = static_cast<uint32_t*>(QelArray::Resize(&p->m_pValues, 3, 4, 0));
        pValues[0] = 1;
        pValues[1] = 2;
        pValues[2] = 3;
        // A transient field: copied between objects but absent from chunks, so a value other than
        // 0 tells the two apart.
        p->m_nScratch = -9;
        p->m_nSchema = 5;
    }

    // Copies the elements out, so the result stays valid when the array is later edited or
    // replaced.
    static std::vector<uint32_t> Values(TestDerived* p)
    {
        const uint32_t* pFirst = static_cast<const uint32_t*>(p->m_pValues->GetElements());
        return std::vector<uint32_t>(pFirst, pFirst + p->m_pValues->GetCount());
    }
};

TEST_F(XContainerTest, ClassesGetFirstFreeIndicesAndRootFirstFieldLists)
{
    // Classes are numbered in the order of set-up, each taking the lowest free index.
    EXPECT_EQ(XContainer::c_class.GetIndex(), 0u);
    EXPECT_EQ(TestBase::c_class.GetIndex(), 1u);
    EXPECT_EQ(TestDerived::c_class.GetIndex(), 2u);
    EXPECT_EQ(XContainerClass::GetByIndex(2), &TestDerived::c_class);
    EXPECT_EQ(XContainerClass::GetMaxIndex(), 2u);
    uint32_t index = 0;
    EXPECT_EQ(XContainerClass::FindIndexByClassId(&CLSID_TestBase, &index), S_OK);
    EXPECT_EQ(index, 1u);

    std::vector<std::string> names;
    XContainerClass* pClass = &TestDerived::c_class;
    // Base class fields come first: Id and Weight from TestBase at 0 and 1, then the eight of
    // TestDerived from 2 on. The descriptor count below covers just those eight.
    for (uint32_t n = 0; n < pClass->GetFieldCount(); ++n) names.push_back(pClass->GetField(n)->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "Weight", "Visible", "Level", "Mode", "Name", "Values", "Scratch",
                                               "OldCount", "Schema"}));
    EXPECT_EQ(TestDerived::c_class.GetDescriptorCount(), 8u);

    EXPECT_EQ(XContainerClass::FindFieldByName(pClass, "Mode"), pClass->GetField(4));
    EXPECT_EQ(XContainerClass::FindFieldByName(pClass, "Weight"), pClass->GetField(1));
    // Names are matched with regard to case.
    EXPECT_EQ(XContainerClass::FindFieldByName(pClass, "mode"), nullptr);
    EXPECT_EQ(XContainerClass::FindFieldByName(pClass, "Missing"), nullptr);

    const XFieldRecord* pRecord = nullptr;
    // Turns a position in the complete list into the class that declares the field. Position 1 is
    // the second field of TestBase, not of TestDerived.
    EXPECT_EQ(XContainerClass::FindOwnField(pClass, 1, &pRecord), &TestBase::c_class);
    EXPECT_STREQ(pRecord->pszName, "Weight");
    // A position past the end gives null, and the caller may pass null when it does not want the
    // record.
    EXPECT_EQ(XContainerClass::FindOwnField(pClass, 40, nullptr), nullptr);
}

TEST_F(XContainerTest, LiveObjectsCarryTheirClassIndexAndAreCounted)
{
    // Measured as a difference, so objects alive before this test do not disturb it.
    const uint32_t nBefore = TestDerived::c_class.GetLiveCount();
    {
        Held<TestDerived> a, b;
        EXPECT_EQ(TestDerived::c_class.GetLiveCount(), nBefore + 2);
        EXPECT_EQ(a->GetClassIndex(), TestDerived::c_class.GetIndex());
        EXPECT_EQ(a->GetFlags(), 0x02);
    }
    EXPECT_EQ(TestDerived::c_class.GetLiveCount(), nBefore);
}

TEST_F(XContainerTest, WritesTheChunkMostDerivedClassFirstSkippingTransientAndObsoleteFields)
{
    Held<TestDerived> obj;
    Fill(obj.get());
    RecordingOutputStream out;
    ASSERT_EQ(obj->Write(&out), S_OK);
    // The header is the tag and three bytes. TestDerived's fields come next and TestBase's last,
    // the reverse of the field list. An array is a count followed by its elements. Scratch is
    // transient and OldCount obsolete, so neither appears.
    EXPECT_EQ(out.calls, (std::vector<std::string>{
                             "WriteTag Tag CTNR", "WriteUint8 InternalFlags 9", "WriteUint8 UserFlags 0",
                             "WriteUint8 DxFieldCount 0", "WriteBool Visible true", "WriteUint8 Level 7",
                             "WriteUint32 Mode 2", "WriteString Name hello", "WriteCount Values 3",
                             "WriteUint32 Values 1", "WriteUint32 Values 2", "WriteUint32 Values 3",
                             "WriteInt32 Schema 5", "WriteUint32 Id 42", "WriteFloat32 Weight 2.500000"}));
    // The stored internal flags are 9, so that value is not marked as a default; the two zero
    // bytes after it are.
    EXPECT_EQ(std::vector<bool>(out.defaults.begin(), out.defaults.begin() + 3), (std::vector<bool>{false, true, true}));

    // A new object has flag 0x02 on, but that bit is not stored, so the byte written is 0.
    Held<TestDerived> plain;
    RecordingOutputStream plainOut;
    plain->Write(&plainOut);
    EXPECT_TRUE(plainOut.defaults[0]) << "internal flags 0 are the default";
}

TEST_F(XContainerTest, FirstFailingWriteEndsTheChunkAndIsAnswered)
{
    Held<TestDerived> obj;
    Fill(obj.get());
    // Calls are counted from 0: the tag, a header byte, the Level field, and the first element
    // inside the Values array.
    for (int failAt : {0, 2, 5, 9}) {
        RecordingOutputStream out;
        out.failAt = failAt;
        EXPECT_EQ(obj->Write(&out), E_FAIL) << failAt;
        // The failing call is recorded too, hence one more than its number, and nothing is written
        // after it.
        EXPECT_EQ(out.calls.size(), size_t(failAt + 1)) << failAt;
    }
}

TEST_F(XContainerTest, ReadsByTheArchiveClassVersion)
{
    struct Case
    {
        uint8_t version;
        bool storesObsolete;  // archives before version 3 hold "OldCount"
        bool storesSchema;    // archives from version 2 on hold "Schema"
    };
    for (const Case& c : {Case{1, true, false}, Case{2, true, true}, Case{3, false, true}}) {
        ScriptedInputStream in;
        // The order the reader asks for: tag, three header bytes, then TestDerived's fields up to
        // the three array elements.
        in.values = {"CTNR", "9", "0", "0", "true", "7", "2", "hello", "3", "1", "2", "3"};
        // The two optional values sit between Values and the base class fields, OldCount before
        // Schema. A version 2 archive holds both: 77, then 5.
        if (c.storesObsolete) in.values.push_back("77");
        if (c.storesSchema) in.values.push_back("5");
        in.values.insert(in.values.end(), {"42", "2.5"});
        // Sets the version for this one class, which is what decides the fields the reader
        // expects.
        in.versions[&TestDerived::c_class] = c.version;

        Held<TestDerived> obj;
        ASSERT_EQ(obj->Read(&in), S_OK);
        // Nothing may be left over. A version 1 or 2 archive has to have its OldCount value read
        // and dropped, or each later field would take the value before its own.
        EXPECT_TRUE(in.values.empty()) << int(c.version);
        // The 9 from the archive joins the 0x02 the new object already had.
        EXPECT_EQ(obj->GetFlags(), 0x0B);
        EXPECT_TRUE(obj->m_bVisible);
        EXPECT_EQ(obj->m_uLevel, 7);
        EXPECT_EQ(obj->m_eMode, kUpdateModeIgnore);
        EXPECT_STREQ(obj->m_name.CStr(), "hello");
        EXPECT_EQ(Values(obj.get()), (std::vector<uint32_t>{1, 2, 3}));
        // With no stored value the field keeps the 0 it was created with.
        EXPECT_EQ(obj->m_nSchema, c.storesSchema ? 5 : 0) << int(c.version);
        EXPECT_EQ(obj->m_uId, 42u);
        EXPECT_EQ(obj->m_fWeight, 2.5f);
    }
}

TEST_F(XContainerTest, RoundTripThroughRecordedValues)
{
    Held<TestDerived> source, copy;
    Fill(source.get());
    RecordingOutputStream out;
    ASSERT_EQ(source->Write(&out), S_OK);
    ScriptedInputStream in;
    in.values = out.values;
    // The written chunk has Schema and lacks OldCount, which is the layout of version 3.
    in.currentVersion = 3;
    ASSERT_EQ(copy->Read(&in), S_OK);
    XContainerClass* pClass = &TestDerived::c_class;
    for (uint32_t n = 0; n < pClass->GetFieldCount(); ++n) {
        XFieldDescriptor* pField = pClass->GetField(n);
        // These two kinds are missing from the chunk, so the copy cannot be expected to match in
        // them.
        if (pField->IsTransient() || pField->IsObsolete()) continue;
        EXPECT_TRUE(pField->IsEqual(source.get(), copy.get())) << pField->GetName();
    }
    EXPECT_EQ(copy->m_nScratch, 0) << "transient fields are not stored";
}

TEST_F(XContainerTest, DynamicFieldCountIsReportedAndTheFieldsStillRead)
{
    QelAssertCapture capture;
    ScriptedInputStream in;
    // The fourth value announces three dynamic fields, but the ordinary fields follow directly.
    // Reading them correctly shows that the count is reported and otherwise passed over.
    in.values = {"CTNR", "0", "0", "3", "true", "7", "2", "hello", "0", "5", "42", "2.5"};
    in.currentVersion = 3;
    Held<TestDerived> obj;
    EXPECT_EQ(obj->Read(&in), S_OK);
    EXPECT_TRUE(capture.Saw("nDxFieldCount == 0"));
    EXPECT_EQ(obj->m_uId, 42u);
}

TEST_F(XContainerTest, MissingTagFailsAndChangesNothing)
{
    QelAssertCapture capture;
    ScriptedInputStream in;
    // The tag differs in its last letter, so reading must stop before the flags.
    in.values = {"CTNX", "9", "0", "0", "true"};
    Held<TestDerived> obj;
    EXPECT_EQ(obj->Read(&in), E_FAIL);
    EXPECT_TRUE(capture.Saw("false"));
    // Still the value of a new object; had the flags been read, it would be 0x0B.
    EXPECT_EQ(obj->GetFlags(), 0x02);
    EXPECT_FALSE(obj->m_bVisible);
}

TEST_F(XContainerTest, CopyFromSharesArraysUntilOneSideWrites)
{
    Held<TestDerived> source, dest;
    Fill(source.get());
    // Has 0x10, which the source lacks, to show which bits survive. The source's stored bits 0x09
    // are added to 0x12, giving 0x1B.
    dest->SetFlags(0x12);
    dest->CopyFrom(source.get());

    EXPECT_EQ(dest->GetFlags(), 0x1B) << "internal bits from the source, the others kept";
    EXPECT_EQ(dest->m_uId, 42u);
    EXPECT_STREQ(dest->m_name.CStr(), "hello");
    EXPECT_EQ(dest->m_nScratch, -9) << "transient fields copy; only obsolete ones do not";
    EXPECT_EQ(dest->m_pValues, source->m_pValues);
    // Copying the field adds a reference to the same array instead of copying elements.
    EXPECT_EQ(source->m_pValues->GetRefCount(), 2);

    auto* pValuesField = static_cast<XMFDescriptor*>(XContainerClass::FindFieldByName(&TestDerived::c_class, "Values"));
    uint32_t nPrevious = 0;
    // Editing a shared array first gives this object an array of its own. The call appends one
    // element and reports the old count, 3, which is the position of the new one.
    uint32_t* pValues = static_cast<uint32_t*>(pValuesField->EditElements(dest.get(), 1, XMFDescriptor::kAppend, &nPrevious));
    pValues[nPrevious] = 4;
    EXPECT_EQ(Values(dest.get()), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Values(source.get()), (std::vector<uint32_t>{1, 2, 3}));
    // Each object is now the sole holder of its array.
    EXPECT_EQ(source->m_pValues->GetRefCount(), 1);
    EXPECT_EQ(dest->m_pValues->GetRefCount(), 1);

    QelAssertCapture capture;
    // A TestBase is the base of the target's class, and even that is refused: the classes have to
    // be identical.
    Held<TestBase> other;
    dest->CopyFrom(other.get());
    EXPECT_TRUE(capture.Saw("pSrc->GetContainerClass() == GetContainerClass()"));
    EXPECT_EQ(dest->m_uId, 42u) << "an object of another class is not copied";
}

TEST_F(XContainerTest, CloneAndCopyField)
{
    Held<TestDerived> source;
    Fill(source.get());
    XContainer* pClone = source->Clone();
    // The reference taken here is the one released below, once the clone has been examined.
    pClone->AddRef();
    auto* pCopy = static_cast<TestDerived*>(pClone);
    EXPECT_EQ(pCopy->GetClass(), &TestDerived::c_class);
    EXPECT_EQ(pCopy->m_uLevel, 7);
    // A clone shares arrays just as CopyFrom does.
    EXPECT_EQ(pCopy->m_pValues, source->m_pValues);
    pClone->Release();

    Held<TestDerived> dest;
    // 3 is the position in the complete field list, where Level stands; Visible, at 2, must stay
    // untouched.
    dest->CopyField(3, source.get());
    EXPECT_EQ(dest->m_uLevel, 7);
    EXPECT_FALSE(dest->m_bVisible);
}

TEST_F(XContainerTest, ReplaceArraysSwapsArrayPointersOfLiveObjects)
{
    Held<TestDerived> a;
    Fill(a.get());
    QelArray* pOld = a->m_pValues;
    QelArray* pNew = QelArrayManager::c_manager.GetInitialValue();
    // Returns the number of pointers swapped. One object holds the old array, so 1.
    EXPECT_EQ(XContainer::ReplaceArrays(&pOld, &pNew, 1), 1u);
    EXPECT_EQ(a->m_pValues, pNew);
    // The swap does not release the old array, so the reference the object had is given up here.
    pOld->Release();
}

TEST_F(XContainerTest, EqualArraysOfLiveObjectsAreShared)
{
    Held<TestDerived> a, b, c;
    Fill(a.get());
    Fill(b.get());
    Fill(c.get());
    // The size stays 3, so the array differs from the others by content alone: 1, 2, 99.
    static_cast<uint32_t*>(QelArray::Resize(&c->m_pValues, 3, 4, 0))[2] = 99;
    // Counted from Id at 0, with TestBase's two fields included.
    const uint32_t nValues = 6;  // "Values" in the complete field list
    EXPECT_TRUE(XMFImpl::CanShare(nValues, a.get(), b.get(), nValues));
    EXPECT_FALSE(XMFImpl::CanShare(nValues, a.get(), c.get(), nValues));

    // Of the three arrays one is redundant: b takes over a's or the reverse, and c's differs. It
    // goes over live objects in general, so objects left alive elsewhere could change the count.
    EXPECT_EQ(XContainer::ShareEqualArrays(), 1u);
    EXPECT_EQ(a->m_pValues, b->m_pValues);
    EXPECT_NE(a->m_pValues, c->m_pValues);
    EXPECT_FALSE(XMFImpl::CanShare(nValues, a.get(), b.get(), nValues)) << "fields that already share";
    // A second pass finds nothing, since fields that hold the same array no longer count as a
    // match.
    EXPECT_EQ(XContainer::ShareEqualArrays(), 0u);
}

// ---- Class indices -------------------------------------------------------------------------------

#define XCTR_TEST_CLASS(Name, Guid)                                           \
    inline constexpr GUID CLSID_##Name = QelMakeGuid(Guid);                   \
    class Name : public XContainer                                            \
    {                                                                         \
        XCTR_DECLARE_CLASS()                                                  \
    public:                                                                   \
        Name() : XContainer(c_class) {}                                       \
    };                                                                        \
    XCTR_IMPLEMENT_CLASS(Name, XContainer, &CLSID_##Name, nullptr)

// Four classes that differ in name and id alone, so the index tests can move them without touching
// the shared test classes.
XCTR_TEST_CLASS(Indexed1, "{6A2B4C3D-1111-4E5F-8A9B-0C1D2E3F4A51}");
XCTR_TEST_CLASS(Indexed2, "{6A2B4C3D-1111-4E5F-8A9B-0C1D2E3F4A52}");
XCTR_TEST_CLASS(Indexed3, "{6A2B4C3D-1111-4E5F-8A9B-0C1D2E3F4A53}");
XCTR_TEST_CLASS(Indexed4, "{6A2B4C3D-1111-4E5F-8A9B-0C1D2E3F4A54}");

// A render attribute's record: its own layout version and category.
inline constexpr GUID CLSID_VersionedAttribute = QelMakeGuid("{6A2B4C3D-1111-4E5F-8A9B-0C1D2E3F4A55}");
class VersionedAttribute : public XContainer
{
    XCTR_DECLARE_CLASS()
public:
    VersionedAttribute() : XContainer(c_class) {}
};
// The last two arguments are the version and the category, read back below as 5 and 3. Classes
// made by the shorter macro get version 0 and category 2.
XCTR_IMPLEMENT_CLASS_EX(VersionedAttribute, XContainer, &CLSID_VersionedAttribute, nullptr, 5, 3);

TEST(XContainerClassRecord, RecordsCarryTheirVersionAndCategory)
{
    EXPECT_EQ(VersionedAttribute::c_class.GetInfo()->uVersion, 5);
    EXPECT_EQ(VersionedAttribute::c_class.GetCategory(), 3u);
    EXPECT_EQ(Indexed1::c_class.GetInfo()->uVersion, 0);
    EXPECT_EQ(Indexed1::c_class.GetCategory(), XContainerClass::kCategory);
    EXPECT_EQ(XContainerClass::kCategory, 2u);
}

// Passed to the callbacks as an untyped pointer, and its address also serves to disconnect them.
struct SignalLog
{
    std::vector<uint32_t> added;
    int changed = 0;
};

void BindIndicesAndWatchTheClassesMove()
{
    // Clears the index table so that numbering starts again; the root is set up first and takes 0,
    // then the four classes take 1 to 4.
    XContainerClass::ShutdownAll();
    XContainer::c_class.EnsureInitialised();
    XContainer::SetupClass(&XContainer::c_class);
    SignalLog log;
    XContainerClass::ConnectClassAdded(&log, [](void* p, uint32_t u) { static_cast<SignalLog*>(p)->added.push_back(u); });
    XContainerClass::ConnectIndicesChanged(&log, [](void* p) { ++static_cast<SignalLog*>(p)->changed; });
    for (XContainerClass* pClass : {&Indexed1::c_class, &Indexed2::c_class, &Indexed3::c_class, &Indexed4::c_class})
        XContainerClass::AssignIndex(pClass);
    ASSERT_EQ(Indexed3::c_class.GetIndex(), 3u);
    // Giving a class its first index is not a change, so no signal is sent.
    EXPECT_EQ(log.changed, 0);

    Indexed1::c_class.EnsureInitialised();
    // The exact list matters: the four calls to AssignIndex announced nothing, and just the
    // initialisation of Indexed1 did.
    EXPECT_EQ(log.added, (std::vector<uint32_t>{1})) << "the registry's announcement reaches container listeners";
    static const XBase::TypeDescription otherInfo = XBase::MakeClassDescription("NotAContainer", 8, nullptr);
    // Has no base class, so it does not descend from the container root.
    static QelClass other(otherInfo, nullptr, nullptr, 0, nullptr);
    other.EnsureInitialised();
    EXPECT_EQ(log.added.size(), 1u) << "classes of other roots are not announced";

    // Both objects have to be alive before the bindings are added, to show that existing headers
    // are stamped anew.
    Held<XContainer> root;
    Held<Indexed3> third;
    // A null class id ends the rows. They are static because the bindings stay registered.
    static const XCtrIndexBinding rows[] = {{&CLSID_Indexed3, 0}, {nullptr, 0}};
    static const XCtrIndexBindings bindings = {"Test_Bindings", rows};
    EXPECT_EQ(XContainerClass::AddIndexBindings(&bindings), S_OK);

    EXPECT_EQ(Indexed3::c_class.GetIndex(), 0u);
    // Indexed3 leaves 3 when it moves to 0, and 1, 2 and 4 are taken, so 3 is the first free
    // index.
    EXPECT_EQ(XContainer::c_class.GetIndex(), 3u) << "the old holder of 0 takes the first free index";
    EXPECT_EQ(third->GetClassIndex(), 0u);
    EXPECT_EQ(root->GetClassIndex(), 3u);
    EXPECT_EQ(XContainerClass::GetByIndex(0), &Indexed3::c_class);
    EXPECT_EQ(XContainerClass::GetByIndex(3), &XContainer::c_class);
    // Two classes moved, but listeners are told once for the whole set of bindings.
    EXPECT_EQ(log.changed, 1);

    // Jumps past the end of the table, which has to grow to 21 slots.
    static const XCtrIndexBinding far[] = {{&CLSID_Indexed4, 20}, {nullptr, 0}};
    static const XCtrIndexBindings farBindings = {"Test_FarBindings", far};
    XContainerClass::AddIndexBindings(&farBindings);
    EXPECT_EQ(XContainerClass::GetMaxIndex(), 20u);
    EXPECT_EQ(XContainerClass::GetByIndex(20), &Indexed4::c_class);
    // Starts at 4, the slot Indexed4 has just left, and covers the gap up to its new place.
    for (uint32_t i = 4; i < 20; ++i) EXPECT_EQ(XContainerClass::GetByIndex(i), nullptr) << i;

    uint32_t index = 0;
    // The class had an index earlier in other tests, but the shutdown at the start removed it and
    // nothing assigned one since.
    EXPECT_EQ(XContainerClass::FindIndexByClassId(&CLSID_TestBase, &index), E_FAIL) << "not in the table";

    QelAssertCapture capture;
    // One past the highest index: reported, and answered with null.
    EXPECT_EQ(XContainerClass::GetByIndex(21), nullptr);
    EXPECT_TRUE(capture.Saw("nCtrId < c_ContainerClassArray.size()"));
    // The log is a local object, so it has to be disconnected before it goes.
    XContainerClass::Disconnect(&log);
}

// Index bindings stay registered for good, so they are added in a child process.
TEST(XContainerClassIndex, BindingsMoveClassesAndRestampLiveObjects)
{
    // An expectation that fails in the child shows up here as exit code 1.
    EXPECT_EXIT(
        {
            BindIndicesAndWatchTheClassesMove();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
