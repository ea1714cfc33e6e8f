/*
 * Tests the path from descriptors through the bundle writer and back through the graphical
 * resource manager. Null descriptors serve as the cheapest payload: helpers make them, turn them
 * into bundle bytes, and the fixture loads those bytes from memory or from files in a temporary
 * folder. The tests then check what the manager filed by name, what each bundle reports about its
 * contents, and what is left after an unload. Bad input is written with the plain object writer,
 * and the resulting asserts are captured and checked.
 */
#include "BundleTestSupport.h"
#include "ResourceTestSupport.h"

#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XNullDescriptor.h"

#include "XS/XGraphSet.h"
#include "XS/XGroup.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/SmallStack.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryArchiveFormat.h"
#include "XBase/XBinaryObjectOut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace XRmTest;

// The progress callback is a plain function without a context argument, so its calls are kept in a
// static list. The list outlives each test, which is why SetUp clears it.
std::vector<std::pair<uint32_t, uint32_t>>& LoadProgress()
{
    static std::vector<std::pair<uint32_t, uint32_t>> calls;
    return calls;
}

void RecordLoadProgress(uint32_t uDone, uint32_t uTotal)
{
    LoadProgress().emplace_back(uDone, uTotal);
}

// Makes a null descriptor through the object manager. The static casts walk from one interface to
// the next unchecked and hold only because the class ID fixes the class; the last cast checks it.
// pObject keeps the object alive until pNull has its own reference.
QelPtr<XNullDescriptor> Null(const char* pszName, uint8_t uSection = 0)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XNullDescriptor));
    QelPtr<XNullDescriptor> pNull = QelDynamicCast<XNullDescriptor>(static_cast<IXTypedObject*>(
        static_cast<IXBaseResourceDescriptor*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)))));
    pNull->SetResourceId(pszName);
    pNull->SetSectionId(uSection);
    return pNull;
}

QelPtr<XGroup> NewGroup()
{
    const QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGroup));
    return QelDynamicCast<XGroup>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
}

std::string BundleBytes(const std::vector<IXBaseResourceDescriptor*>& descriptors)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    // EXPECT is used because the fatal ASSERT macros need a function that returns void.
    EXPECT_EQ(XBundleWriter::WriteBundle(pStream, descriptors), S_OK);
    return StreamBytes(pStream);
}

// Lowest byte first on any host: each cast keeps 8 bits, so 0x01020304 becomes 04 03 02 01.
std::string Le32(uint32_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// Uses the archive's own PutGuid, so the expected bytes do not check the GUID byte order
// independently.
std::string GuidText(const GUID& g)
{
    std::string s(16, '\0');
    XBinaryArchive::PutGuid(reinterpret_cast<uint8_t*>(s.data()), g);
    return s;
}

// One type record of 64 bytes: four 4-byte fields, 16 bytes of GUID and a name of exactly 32
// bytes. The resize pads a shorter name with zeros and would cut a longer one.
std::string TypeEntry(uint32_t uCount, const GUID& id, const char* pszName)
{
    std::string name(pszName);
    name.resize(32, '\0');
    return "TYPE" + std::string(4, '\0') + Le32(uCount) + Le32(0) + GuidText(id) + name;
}

// Also 64 bytes: 4 + 4 + 16 + 3 * 4 + 28. The runs of zeros are built by count, since a string
// literal would end at its first zero.
std::string Header(uint32_t uTypes, uint32_t uObjects)
{
    return "MOIK" + Le32(0x02000000) + std::string(16, '\0') + Le32(uTypes) + Le32(uObjects) + Le32(1) +
           std::string(28, '\0');
}

const std::string kGuidAndSchema = "GUID" + std::string(12, '\0') + "SCHM" + Le32(1) + std::string(8, '\0');

// Compares whole archives byte for byte, so any change to the format or to the order of the
// records fails here. An empty bundle still holds one object, its graph set: 64 header + 64 type +
// 32 GUID and schema + 16 strings = 176 bytes.
TEST(BundleWriter, WritesTheArchiveBytesOfItsFormat)
{
    const std::string empty = Header(1, 1) + TypeEntry(1, CLSID_XGraphSet, "XGraphSet") + kGuidAndSchema + "STRS" +
                              Le32(0) + Le32(0) + Le32(0);
    EXPECT_EQ(empty.size(), 176u);
    EXPECT_EQ(BundleBytes({}), empty);

    QelPtr<XNullDescriptor> pA = Null("A");
    // The base class has a type record with count 0, because no object is exactly of that class.
    // The size is 64 + 3 * 64 + 32 + 42 = 330. Strings that contain zeros are given with their
    // length, or they would be cut short.
    const std::string one = Header(3, 2) + TypeEntry(0, CLSID_XBaseResourceDescriptor, "XBaseResourceDescriptor") +
                            TypeEntry(1, CLSID_XGraphSet, "XGraphSet") + TypeEntry(1, CLSID_XNullDescriptor, "XNullDescriptor") +
                            kGuidAndSchema + "STRS" + Le32(1) + Le32(2) + Le32(0) + std::string("A\0", 2) + Le32(1) +
                            GuidText(GUID_GraphicalResource) + std::string("\x02\x00", 2) + std::string("\x00\x00", 2);
    EXPECT_EQ(one.size(), 330u);
    EXPECT_EQ(BundleBytes({pA}), one);
    // Writing the same descriptor again would show any state the first write had left on it.
    EXPECT_EQ(BundleBytes({pA}), one) << "the same input gives the same bytes";
}

// A manager made directly, with a folder of its own for files.
class BundleLoading : public PooledKinds
{
protected:
    void SetUp() override
    {
        PooledKinds::SetUp();
        manager = new XGraphicalResourceManager;
        // The process ID and the test name keep runs that go on at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("xrm-bundles-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        LoadProgress().clear();
    }
    void TearDown() override
    {
        // The callback is taken off while the manager still exists. After that the manager goes
        // before its files, and the base fixture is torn down last, in the reverse order of SetUp.
        manager->SetProgressCallback(nullptr);
        manager = nullptr;
        std::filesystem::remove_all(folder);
        PooledKinds::TearDown();
    }

    std::string Path(const char* pszName) const { return (folder / pszName).string(); }

    HRESULT LoadFromMemory(const char* pszName, const std::string& bytes)
    {
        QelPtr<XMemoryStream> pStream = StreamOf(bytes);
        return manager->LoadBundleByName(pszName, pStream, static_cast<uint32_t>(bytes.size()));
    }

    // Returns a borrowed pointer, or null when no descriptor is filed under the name. It must not
    // be used once the last owner of that name is unloaded.
    XBaseResourceDescriptor* Filed(const char* pszName)
    {
        XBaseResourceDescriptor* pDescriptor = nullptr;
        manager->GetResourceTrie().Find(pszName, pDescriptor);
        return pDescriptor;
    }

    QelPtr<XGraphicalResourceManager> manager;
    std::filesystem::path folder;
};

TEST_F(BundleLoading, LoadsFilesAndPostLoadsEveryDescriptorWithProgress)
{
    QelPtr<XNullDescriptor> pA = Null("A"), pB = Null("B"), pC = Null("C", 9);
    const std::string bytes = BundleBytes({pA, pB, pC});
    manager->SetProgressCallback(&RecordLoadProgress);
    // A null descriptor's PostLoad fails unless Load ran first.
    ASSERT_EQ(LoadFromMemory("Three", bytes), S_OK);
    // The total is unknown while the archive is read, so the first reports are (0, 0). It becomes
    // 3 before any descriptor is counted as done, and the last report is (3, 3). The comparison
    // fixes the number and the order of the calls.
    EXPECT_EQ(LoadProgress(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 0}, {0, 3}, {0, 3}, {1, 3},
                                                                           {2, 3}, {3, 3}}));
    ASSERT_TRUE(Filed("C"));
    EXPECT_TRUE(Filed("C")->IsLoaded());
    EXPECT_EQ(Filed("C")->GetSectionId(), 9u);
    EXPECT_EQ(manager->GetBundleResourceCount("Three"), 3u);
    EXPECT_STREQ(manager->GetBundleResourceName("Three", 1).CStr(), "B");

    QelAssertCapture capture;
    EXPECT_EQ(LoadFromMemory("Three", bytes), E_FAIL) << "a loaded name";
    // Valid indices are 0 to 2, so 3 is the first one past the end. It gives an empty string, not
    // null, and an assert; a bundle that is not loaded does the same, with another message.
    EXPECT_STREQ(manager->GetBundleResourceName("Three", 3).CStr(), "");
    EXPECT_TRUE(capture.Saw("false && \"requested a resource that doesn't exist\""));
    EXPECT_EQ(manager->GetBundleResourceCount("Missing"), 0u);
    EXPECT_STREQ(manager->GetBundleResourceName("Missing", 0).CStr(), "");
    EXPECT_TRUE(capture.Saw("false && \"bundle not loaded\""));
}

TEST_F(BundleLoading, AMissingFileIsReportedAndCanBeLoadedOnceItExists)
{
    const std::string path = Path("Later.bdl");
    QelAssertCapture capture;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(manager->LoadBundleByName(path.c_str()), E_FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR! Failed to load bundle " + path + "\n");
    // A failed load leaves no record under the name. If it did, the load below would be refused as
    // a duplicate.
    EXPECT_FALSE(manager->FindLoadedBundle(path.c_str()));

    QelPtr<XNullDescriptor> pA = Null("Written"), pB = Null("Twice", 4);
    ASSERT_EQ(XBundleWriter::WriteBundleFile(path.c_str(), {pA, pB}), S_OK);
    manager->SetProgressCallback(&RecordLoadProgress);
    ASSERT_EQ(manager->LoadBundleByName(path.c_str()), S_OK);
    EXPECT_GT(LoadProgress().size(), 7u) << "a path read reports (0, 0) per object";
    EXPECT_EQ(manager->GetBundleResourceCount(path.c_str()), 2u);
    EXPECT_STREQ(manager->GetBundleResourceName(path.c_str(), 0).CStr(), "Written");
    ASSERT_TRUE(Filed("Twice"));
    EXPECT_EQ(Filed("Twice")->GetSectionId(), 4u);
    EXPECT_EQ(manager->UnloadBundleByName(path.c_str()), S_OK);
}

TEST_F(BundleLoading, UnloadingLeavesNamesThatAnotherBundleOwns)
{
    // Two separate descriptors carry the name Shared. Loading the second bundle still succeeds,
    // but the name stays with the descriptor that was filed first.
    QelPtr<XNullDescriptor> pFirst = Null("Shared"), pSecond = Null("Shared"), pOwn = Null("Own");
    ASSERT_EQ(LoadFromMemory("First", BundleBytes({pFirst})), S_OK);
    ASSERT_EQ(LoadFromMemory("Second", BundleBytes({pSecond, pOwn})), S_OK);
    XBaseResourceDescriptor* pKept = Filed("Shared");
    ASSERT_TRUE(pKept);

    EXPECT_EQ(manager->UnloadBundle("Second"), S_OK);
    // Compared by address: unloading the second bundle must neither remove the entry nor swap the
    // object behind it.
    EXPECT_EQ(Filed("Shared"), pKept) << "the first bundle keeps its entry";
    EXPECT_TRUE(pKept->IsLoaded());
    EXPECT_FALSE(Filed("Own"));
    EXPECT_EQ(manager->UnloadBundle("First"), S_OK);
    EXPECT_FALSE(Filed("Shared"));

    QelAssertCapture capture;
    EXPECT_EQ(manager->UnloadBundle("First"), E_FAIL);
    // Exactly one assert is raised by unloading a bundle that is already gone.
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(BundleLoading, NamesWithTheSameHashAreTwoBundles)
{
    // The values fit a hash that starts at 0x1505 and, for each character, multiplies by 33 and
    // then XORs the character in. "aa" gives 0x596E25 and "ab" 0x596E26; times 33 that is
    // 0x0B8732C5 and 0x0B8732E6, and XOR with 'B' (0x42) and 'a' (0x61) makes both 0x0B873287.
    EXPECT_EQ(XGraphicalResourceManager::HashName(""), 0x1505u);
    EXPECT_EQ(XGraphicalResourceManager::HashName("Startup"), 0x81BB6A40u);
    EXPECT_EQ(XGraphicalResourceManager::HashName("aaB"), 0x0B873287u);
    EXPECT_EQ(XGraphicalResourceManager::HashName("aba"), 0x0B873287u);

    QelPtr<XNullDescriptor> pX = Null("X"), pY = Null("Y");
    ASSERT_EQ(LoadFromMemory("aaB", BundleBytes({pX})), S_OK);
    ASSERT_EQ(LoadFromMemory("aba", BundleBytes({pY})), S_OK);
    // Bundles have to be matched by their full name, since the hash alone would also fit "aaB".
    EXPECT_EQ(manager->UnloadBundle("aba"), S_OK);
    EXPECT_TRUE(Filed("X"));
    EXPECT_FALSE(Filed("Y"));
    EXPECT_TRUE(manager->FindLoadedBundle("aaB"));
}

TEST_F(BundleLoading, ItemsThatAreNoDescriptorsAreSkipped)
{
    // Each item differs in one respect: the first is right, the second is a descriptor filed under
    // the wrong type GUID, and the third has the right GUID but is no descriptor.
    QelPtr<XGraphSet> pSet = new XGraphSet;
    QelPtr<XNullDescriptor> pGood = Null("Good"), pWrongType = Null("WrongType");
    QelPtr<XGraphSet> pNotADescriptor = new XGraphSet;
    pSet->AddItem(GUID_GraphicalResource, static_cast<IXBaseResourceDescriptor*>(pGood), "Good");
    pSet->AddItem(GUID_PrimaryGraph, static_cast<IXBaseResourceDescriptor*>(pWrongType), "WrongType");
    pSet->AddItem(GUID_GraphicalResource, static_cast<IXGraphSet*>(pNotADescriptor), "Set");
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    ASSERT_EQ(pWriter->WriteObject(static_cast<IXGraphSet*>(pSet), "root"), S_OK);

    QelAssertCapture capture;
    // E_FAIL does not mean that nothing was loaded. The good item is filed, the bundle counts one
    // resource, and it still has to be unloaded.
    EXPECT_EQ(LoadFromMemory("Mixed", StreamBytes(pStream)), E_FAIL);
    EXPECT_TRUE(capture.Saw("QelIsEqualGUID( gObjectType, GUID_GraphicalResource )"));
    EXPECT_EQ(manager->GetBundleResourceCount("Mixed"), 1u);
    EXPECT_TRUE(Filed("Good"));
    EXPECT_FALSE(Filed("WrongType"));
    EXPECT_EQ(manager->UnloadBundle("Mixed"), S_OK);
}

// An item that is a deep chain of groups is no descriptor either: it is reported and dropped.
// Releasing it once took one call per level: 300,000 levels overflowed the stack inside the load.
TEST_F(BundleLoading, ADeepGraphThatIsNoDescriptorIsReportedAndReleased)
{
    // Declared outside the lambdas, because the first run fills it and the second reads it.
    std::string bytes;
    ASSERT_TRUE(QelTest::RunOnSmallStack([&] {
        QelPtr<XGraphSet> pSet = new XGraphSet;
        QelPtr<XGroup> pOuter = NewGroup();
        pSet->AddItem(GUID_GraphicalResource, static_cast<XContainer*>(pOuter), "Deep");
        // The loop adds 19,999 groups to the outermost one, 20,000 levels in all. Each parent
        // holds its child, so pOuter can move inward without losing the chain. Building, writing
        // and releasing it all take place on the small stack.
        for (int i = 1; i < 20000; ++i) {
            QelPtr<XGroup> pInner = NewGroup();
            pOuter->AppendChild(pInner);
            pOuter = pInner;
        }
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
        pWriter->SetStream(pStream);
        // A failure here leaves only the lambda, not the test, and bytes would then stay empty.
        ASSERT_EQ(pWriter->WriteObject(static_cast<IXGraphSet*>(pSet), "root"), S_OK);
        bytes = StreamBytes(pStream);
    }));
    ASSERT_TRUE(QelTest::RunOnSmallStack([&] {
        QelAssertCapture capture;
        EXPECT_EQ(LoadFromMemory("Deep", bytes), E_FAIL);
        EXPECT_TRUE(capture.Saw("QelIsEqualGUID( gObjectType, GUID_GraphicalResource )"));
    }));
    // The bundle is registered although its only item was dropped, so its count is 0 and unloading
    // it succeeds.
    EXPECT_EQ(manager->GetBundleResourceCount("Deep"), 0u);
    EXPECT_EQ(manager->UnloadBundle("Deep"), S_OK);
}

TEST_F(BundleLoading, KindQueriesCountBundlesNewestFirst)
{
    QelPtr<XNullDescriptor> pN1 = Null("N1"), pN2 = Null("N2"), pN3 = Null("N3");
    ASSERT_EQ(LoadFromMemory("Older", BundleBytes({pN1})), S_OK);
    ASSERT_EQ(LoadFromMemory("Newer", BundleBytes({pN2, pN3})), S_OK);
    EXPECT_EQ(manager->CountBundleResourcesOfType(kRDT_Null), 3u);
    EXPECT_EQ(manager->CountBundleResourcesOfType(kRDT_Bitmap), 0u);
    // The newest bundle comes first, but inside a bundle the written order is kept: N2 and N3 from
    // Newer, then N1 from Older.
    const char* kOrder[] = {"N2", "N3", "N1"};
    for (uint32_t n = 0; n < 3; ++n) {
        IXBaseResourceDescriptor* pFound = nullptr;
        ASSERT_TRUE(manager->GetBundleResourceOfType(kRDT_Null, n, &pFound));
        EXPECT_STREQ(pFound->GetName(), kOrder[n]);
    }
    // Index 3 is one past the three matches, so nothing is found and a null output pointer can be
    // passed.
    EXPECT_FALSE(manager->GetBundleResourceOfType(kRDT_Null, 3, nullptr));
}

TEST_F(BundleLoading, SingleResourcesCountTheirLoads)
{
    // The prefix is joined to the name as plain text and ".qel" is added, so it has to end in its
    // own slash.
    const std::string prefix = Path("R") + "/";
    std::filesystem::create_directories(folder / "R");
    QelPtr<XNullDescriptor> pLamp = Null("Lamp");
    ASSERT_EQ(XBundleWriter::WriteResourceFile((prefix + "Lamp.qel").c_str(), pLamp), S_OK);

    ASSERT_EQ(manager->LoadResource(prefix.c_str(), "Lamp"), S_OK);
    ASSERT_EQ(manager->LoadResource(prefix.c_str(), "Lamp"), S_OK);
    XBaseResourceDescriptor* pFiled = Filed("Lamp");
    ASSERT_TRUE(pFiled);
    EXPECT_TRUE(pFiled->IsLoaded());
    // Two loads need two unloads: the first only lowers the count and leaves the same descriptor
    // filed, the second removes it.
    EXPECT_EQ(manager->UnloadResource("Lamp"), S_OK);
    EXPECT_EQ(Filed("Lamp"), pFiled);
    EXPECT_EQ(manager->UnloadResource("Lamp"), S_OK);
    EXPECT_FALSE(Filed("Lamp"));
    // A resource that is not loaded unloads with success, unlike a bundle, where the same call
    // fails and asserts.
    EXPECT_EQ(manager->UnloadResource("Lamp"), S_OK) << "a name not loaded";

    QelAssertCapture capture;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(manager->LoadResource(prefix.c_str(), "Chair"), E_FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR! Failed to load resource Chair\n");
    QelPtr<XNullDescriptor> pChair = Null("Chair");
    ASSERT_EQ(XBundleWriter::WriteResourceFile((prefix + "Chair.qel").c_str(), pChair), S_OK);
    EXPECT_EQ(manager->LoadResource(prefix.c_str(), "Chair"), S_OK) << "a failed load is not remembered";
    EXPECT_TRUE(Filed("Chair"));
    manager->UnloadResource("Chair");

    // A file whose root is no descriptor is not taken for one.
    QelPtr<XNullDescriptor> pInside = Null("Inside");
    // This file is a valid archive, but its root is a graph set where LoadResource expects a
    // descriptor. The class check fails, and neither the inner descriptor nor the name "Set" is
    // recorded.
    ASSERT_EQ(XBundleWriter::WriteBundleFile((prefix + "Set.qel").c_str(), {pInside}), S_OK);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(manager->LoadResource(prefix.c_str(), "Set"), E_FAIL);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(capture.Saw("pObj->GetClass()->IsKindOf(&T::c_class)"));
    EXPECT_FALSE(Filed("Inside"));
    EXPECT_FALSE(manager->FindLoadedResource("Set"));
}

// ---- Bundle strings ------------------------------------------------------------------------------

void FirstCallback() {}
// The test compares only the addresses of the two functions, to tell which one was registered.
void SecondCallback() {}

TEST_F(BundleLoading, BundleStringsNameCallbacksAndCustomData)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
    XBundleStringTables* pTables = QelDynamicCast<XBundleStringTables>(
        static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
    ASSERT_TRUE(pTables);
    pTables->SetStrings(XBundleStringTables::kBundleNames, {"Startup", "Theme"});
    // A string's position is the index used for lookups later. "aaB" and "aba" share a hash, so
    // callbacks too have to be told apart by name.
    pTables->SetStrings(XBundleStringTables::kCallbackFunctions, {"aaB", "aba", "Spin"});
    pTables->SetStrings(XBundleStringTables::kCustomData, {"42", "abc", "0"});
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(XBundleWriter::WriteBundleStrings(pStream, pTables), S_OK);
    pStream->Seek(0, kSeekSet, nullptr);
    ASSERT_EQ(manager->LoadBundleStrings(nullptr, pStream, 0), S_OK);
    XBundleStringTables* pLoaded = XGraphicalResourceManager::GetBundleStrings();
    ASSERT_TRUE(pLoaded);

    intptr_t nValue = 0;
    // Custom data comes back in one integer that holds either a number or a pointer to text. "42"
    // is converted to 42, "abc" stays text, and "0" stays text as well, so the caller gets a
    // pointer to "0" and not the value 0.
    ASSERT_EQ(manager->GetCustomData(0, &nValue), S_OK);
    EXPECT_EQ(nValue, 42);
    ASSERT_EQ(manager->GetCustomData(1, &nValue), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(nValue), "abc");
    ASSERT_EQ(manager->GetCustomData(2, &nValue), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(nValue), "0");

    EXPECT_EQ(manager->RegisterCallbackFunction("aba", &FirstCallback), S_OK);
    QelAssertCapture capture;
    // The first registration wins: the second fails, and index 1 still gives FirstCallback below.
    // A name missing from the table is refused too.
    EXPECT_EQ(manager->RegisterCallbackFunction("aba", &SecondCallback), E_FAIL);
    EXPECT_EQ(manager->RegisterCallbackFunction("Unlisted", &SecondCallback), E_FAIL);
    EXPECT_EQ(manager->RegisterCallbackFunction("aaB", &SecondCallback), S_OK) << "a colliding name is its own";
    XGraphicalResourceManager::BundleCallbackFunction pfn = nullptr;
    ASSERT_EQ(manager->GetCallbackFunction(1, &pfn), S_OK);
    EXPECT_EQ(pfn, &FirstCallback);
    ASSERT_EQ(manager->GetCallbackFunction(0, &pfn), S_OK);
    EXPECT_EQ(pfn, &SecondCallback);
    // "Spin" is listed but was never registered. That is a success with a null function, so
    // callers have to test the pointer as well as the result. Index 3 lies past the table and
    // fails.
    ASSERT_EQ(manager->GetCallbackFunction(2, &pfn), S_OK);
    EXPECT_EQ(pfn, nullptr);
    EXPECT_EQ(manager->GetCallbackFunction(3, &pfn), E_FAIL);
    EXPECT_EQ(manager->GetCustomData(3, &nValue), E_FAIL);

    // The path is reduced to its bare name, with either slash and without the extension, and then
    // looked up in the bundle names. The comparison respects case, so "startup" gives -1.
    EXPECT_EQ(manager->FindBundleIndex("bundles:/Startup.bdl"), 0);
    EXPECT_EQ(manager->FindBundleIndex("bundles:\\Theme.bdl"), 1);
    EXPECT_EQ(manager->FindBundleIndex("bundles:/startup.bdl"), -1);

    // Another class under the string tables' type is no string table: nothing changes.
    QelPtr<XGraphSet> pSet = new XGraphSet;
    QelPtr<XNullDescriptor> pImpostor = Null("Impostor");
    pSet->AddItem(GUID_PrimaryGraph, static_cast<IXBaseResourceDescriptor*>(pImpostor), "BundleStrings");
    QelPtr<XMemoryStream> pBad = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pBad);
    ASSERT_EQ(pWriter->WriteObject(static_cast<IXGraphSet*>(pSet), "root"), S_OK);
    pBad->Seek(0, kSeekSet, nullptr);
    EXPECT_EQ(manager->LoadBundleStrings(nullptr, pBad, 0), E_FAIL);
    // Compared by address: a refused load must leave the earlier tables in place.
    EXPECT_EQ(XGraphicalResourceManager::GetBundleStrings(), pLoaded);
}

}  // namespace
