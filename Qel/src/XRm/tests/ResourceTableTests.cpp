/*
 * Exercises the resource manager's name table and section files together: entering and finding
 * descriptors, loading a section's file into entries already in the table, and unloading it again
 * directly or by purge. The fixture builds one manager per test and points it at a temporary
 * folder. A test enters descriptors with AddResource, writes a file with WriteSection, calls
 * LoadSection, then looks at the outcome through Entry and Loaded. Section instance counts are
 * reached through static calls and outlive a manager, so what Use raises is recorded and lowered
 * at tear-down.
 */
#include "BundleTestSupport.h"
#include "ResourceTestSupport.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XNullDescriptor.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace XRmTest;

QelPtr<XNullDescriptor> TableNull(const char* pszName, uint8_t uSection = 0)
{
    // The static casts check nothing at run time; they hold because this class id is expected to
    // yield an XNullDescriptor. They only walk to the interface that QelDynamicCast starts from.
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XNullDescriptor));
    QelPtr<XNullDescriptor> pNull = QelDynamicCast<XNullDescriptor>(static_cast<IXTypedObject*>(
        static_cast<IXBaseResourceDescriptor*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)))));
    pNull->SetResourceId(pszName);
    pNull->SetSectionId(uSection);
    return pNull;
}

// Does nothing when called. Having a callback set at all is what makes PurgeSections hold back in
// the auto-unload test.
void IgnoreSectionProgress(uint32_t, uint32_t) {}

// An initialised manager made directly, sections read from a folder of the test's own.
class ResourceTable : public PooledKinds
{
protected:
    void SetUp() override
    {
        PooledKinds::SetUp();
        manager = new XGraphicalResourceManager;
        cullSort = new CullSortDouble;
        manager->Initialise(cullSort);
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("xrm-sections-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // The section number fills the conversion, so section 7 reads Bundl007.qel. WriteSection
        // builds the same name with its own format, and the two must stay in step.
        manager->SetBundlePath(nullptr, (folder / "Bundl%03d.qel").string().c_str(), 0);
    }
    void TearDown() override
    {
        manager->SetProgressCallback(nullptr);
        // Undoes Use call by call. The qualified call reaches the base's count, the one Use
        // raised, and passes by any override that would go to a pool.
        for (const QelPtr<IXBaseResourceDescriptor>& p : used)
            static_cast<XBaseResourceDescriptor*>(static_cast<IXBaseResourceDescriptor*>(p))
                ->XBaseResourceDescriptor::ReleaseInstance(nullptr);
        // A count left raised here would still be there for the next test that uses the same
        // section.
        for (uint8_t uSection : sectionsRaised) XGraphicalResourceManager::LowerSectionInstanceCount(uSection);
        used.clear();
        manager->Shutdown();
        manager = nullptr;
        std::filesystem::remove_all(folder);
        PooledKinds::TearDown();
    }

    void WriteSection(uint8_t uSection, const std::vector<IXBaseResourceDescriptor*>& descriptors)
    {
        char szName[32];
        // A section number has at most three digits, so the longest name is Bundl255.qel, 12
        // characters and the terminator.
        std::snprintf(szName, sizeof szName, "Bundl%03u.qel", uSection);
        // A failed ASSERT leaves only this helper; the calling test carries on without its file.
        ASSERT_EQ(XBundleWriter::WriteBundleFile((folder / szName).string().c_str(), descriptors), S_OK);
    }

    // An instance out for the descriptor, counted in its section too; given back at tear-down.
    void Use(IXBaseResourceDescriptor* pDescriptor)
    {
        // An instance out, as the descriptor's count sees it (the base's count without a pool).
        QelPtr<IXResourceInstance> pNone;
        static_cast<XBaseResourceDescriptor*>(pDescriptor)->XBaseResourceDescriptor::CreateInstance(pNone, XString(),
                                                                                                     false);
        // The reference held here keeps the descriptor alive until tear-down, even if the table
        // lets go of it first. Using a descriptor twice enters it twice, so each instance is given
        // back.
        used.push_back(pDescriptor);
        XGraphicalResourceManager::RaiseSectionInstanceCount(pDescriptor->GetSectionId());
        sectionsRaised.push_back(pDescriptor->GetSectionId());
    }

    bool Loaded(uint8_t uSection)
    {
        // The result code is ignored; a query that writes nothing reads as not loaded.
        bool bLoaded = false;
        manager->IsSectionLoaded(uSection, &bLoaded);
        return bLoaded;
    }

    IXBaseResourceDescriptor* Entry(const char* pszName)
    {
        uint16_t uIndex = 0;
        if (XFAILED(manager->FindResourceIndex(pszName, uIndex))) return nullptr;
        // The slot found serves as the cursor, so the walk starts on the entry itself and its
        // first step gives that entry. The wider copy is needed because GetNextResource takes a
        // 32-bit cursor by reference.
        uint32_t uCursor = uIndex;
        IXBaseResourceDescriptor* pEntry = nullptr;
        manager->GetNextResource(uCursor, &pEntry);
        return pEntry;
    }

    QelPtr<XGraphicalResourceManager> manager;
    QelPtr<CullSortDouble> cullSort;
    std::filesystem::path folder;
    std::vector<QelPtr<IXBaseResourceDescriptor>> used;
    std::vector<uint8_t> sectionsRaised;
};

TEST_F(ResourceTable, NamesOfOneHomeSlotProbeOnAndLookupsAreCached)
{
    // 'a' is 97, 'q' 113 and 'b' 98: 97 * 16 + 113 and 98 * 16 + 97 both make 1665, so the two
    // names compete for one slot.
    EXPECT_EQ(XGraphicalResourceManager::TableHash("aq") % 1920, 1665u);
    EXPECT_EQ(XGraphicalResourceManager::TableHash("ba") % 1920, 1665u);
    // As a signed char 0x80 is -128, which widens to 0xFFFFFF80. Read as unsigned it would be 128
    // and give another hash, so the result would depend on the platform's plain char.
    EXPECT_EQ(XGraphicalResourceManager::TableHash("\x80"), 0x0FFFFF70u) << "bytes count as signed";

    QelPtr<XNullDescriptor> pAq = TableNull("aq"), pBa = TableNull("ba");
    EXPECT_TRUE(manager->AddResource(pAq));
    EXPECT_TRUE(manager->AddResource(pBa));
    EXPECT_EQ(manager->GetNumResources(), 2u);
    const char* pszName = "ba";
    uint16_t uIndex = 0;
    ASSERT_EQ(manager->FindResourceIndex(pszName, uIndex), S_OK);
    // "aq" was entered first and holds 1665, so "ba" sits one slot further on.
    EXPECT_EQ(uIndex, 1666u);
    ASSERT_EQ(manager->FindResourceIndex("aq", uIndex), S_OK);
    EXPECT_EQ(uIndex, 1665u);
    EXPECT_EQ(manager->FindResourceIndex("ab", uIndex), E_FAIL);

    // A cache hit still compares the name: the same pointer naming another text misses.
    char szName[] = "ba";
    ASSERT_EQ(manager->FindResourceIndex(szName, uIndex), S_OK);
    // The pointer stays the same while the text becomes "xa", which is not in the table.
    szName[0] = 'x';
    EXPECT_EQ(manager->FindResourceIndex(szName, uIndex), E_FAIL);

    QelPtr<XNullDescriptor> pDuplicate = TableNull("aq");
    // False does not mean here that nothing happened: the count rises to 3 and the walk below
    // meets the second "aq".
    EXPECT_FALSE(manager->AddResource(pDuplicate)) << "entered, but a duplicate";
    EXPECT_EQ(manager->GetNumResources(), 3u);
    EXPECT_EQ(manager->GetResourceIndex("aq"), E_NOTIMPL);

    std::vector<std::string> names;
    uint32_t uCursor = 0;
    IXBaseResourceDescriptor* pEntry = nullptr;
    while (manager->GetNextResource(uCursor, &pEntry)) names.push_back(pEntry->GetName());
    // The walk follows the slots, not the names: the second "aq" comes behind "ba" because both
    // earlier slots were taken.
    EXPECT_EQ(names, (std::vector<std::string>{"aq", "ba", "aq"}));

    QelAssertCapture capture;
    EXPECT_EQ(manager->GetResourceIndex("unknown"), E_FAIL);
    // The name has exactly 32 characters, the shortest length that breaks the limit.
    XGraphicalResourceManager::TableHash("a-name-of-thirty-two-characters!");
    EXPECT_TRUE(capture.Saw("QelStrlen( pString ) < 32"));
}

// The table has 1920 slots but takes 1919 entries. The slot that stays empty is what ends a probe
// for a name that isn't there; without it the search for "last" would meet filled slots all the
// way round.
TEST_F(ResourceTable, AFullTableRefusesAndLookupsStillEnd)
{
    std::vector<QelPtr<XNullDescriptor>> held;
    for (uint32_t i = 0; i < 1919; ++i) {
        held.push_back(TableNull(("n" + std::to_string(i)).c_str()));
        manager->AddResource(held.back());
    }
    EXPECT_EQ(manager->GetNumResources(), 1919u);
    QelAssertCapture capture;
    QelPtr<XNullDescriptor> pLast = TableNull("last");
    EXPECT_FALSE(manager->AddResource(pLast));
    // With 1919 entries in, 1919 + 1 < 1920 is false, so the entry is refused before anything
    // changes.
    EXPECT_TRUE(capture.Saw("m_uNumAvailableResources+1 < kMaxResources"));
    EXPECT_EQ(manager->GetNumResources(), 1919u);
    uint16_t uIndex = 0;
    EXPECT_EQ(manager->FindResourceIndex("last", uIndex), E_FAIL);
    EXPECT_EQ(manager->FindResourceIndex("n1918", uIndex), S_OK);
    // Emptying and reinitialising a full table must work too, and it leaves the manager in a state
    // that tear-down can shut down as usual.
    manager->Shutdown();
    manager->Initialise(cullSort);
}

TEST_F(ResourceTable, SectionFilesFillOnlyMatchingUnloadedEntries)
{
    using Bitmap = KindDescriptor<kRDT_Bitmap>;
    // Each entry but "Ok" fails one condition for being filled: it belongs to section 3, is loaded
    // already, has an instance out, or is of another kind. "Absent" in the file has no entry at
    // all.
    QelPtr<XNullDescriptor> pOk = TableNull("Ok", 7), pOtherSection = TableNull("OtherSection", 3),
                            pLoaded = TableNull("Loaded", 7), pUsed = TableNull("Used", 7);
    QelPtr<Bitmap> pOtherKind = new Bitmap;
    pOtherKind->SetResourceId("OtherKind");
    pOtherKind->SetSectionId(7);
    pLoaded->Load();
    for (IXBaseResourceDescriptor* p : std::initializer_list<IXBaseResourceDescriptor*>{
             pOk, pOtherSection, pLoaded, pUsed, static_cast<IXBaseResourceDescriptor*>(pOtherKind)})
        manager->AddResource(p);
    // Has to come before LoadSection, since the instance out is what keeps this entry from being
    // replaced.
    Use(pUsed);

    std::vector<QelPtr<XNullDescriptor>> file;
    for (const char* pszName : {"Ok", "OtherSection", "OtherKind", "Loaded", "Used", "Absent"})
        file.push_back(TableNull(pszName, 7));
    WriteSection(7, {file[0], file[1], file[2], file[3], file[4], file[5]});

    // Skipped objects turn the result into a failure, yet the section counts as loaded and "Ok"
    // has been filled. A caller can't take E_FAIL to mean that nothing was loaded.
    EXPECT_EQ(manager->LoadSection(7), E_FAIL) << "five objects are skipped";
    EXPECT_TRUE(Loaded(7));
    IXBaseResourceDescriptor* pNewOk = Entry("Ok");
    ASSERT_TRUE(pNewOk);
    EXPECT_NE(pNewOk, static_cast<IXBaseResourceDescriptor*>(pOk)) << "the file's descriptor takes the slot";
    EXPECT_TRUE(pNewOk->IsLoaded());
    for (const char* pszKept : {"OtherSection", "Loaded", "Used"})
        EXPECT_TRUE(Entry(pszKept) != nullptr) << pszKept;
    EXPECT_EQ(Entry("Used"), static_cast<IXBaseResourceDescriptor*>(pUsed));
    EXPECT_EQ(Entry("OtherKind"), static_cast<IXBaseResourceDescriptor*>(pOtherKind));

    QelAssertCapture capture;
    EXPECT_EQ(manager->LoadSection(7), E_FAIL) << "loaded already";

    // With an instance still out, the section keeps that descriptor and stays loaded.
    Use(pNewOk);
    EXPECT_EQ(manager->UnloadSection(7), E_FAIL);
    EXPECT_TRUE(capture.Saw(
        "c_uSectionInstanceCount[ sectionID ] == 0 && \"Attempting to unload section when instances still remain!\""));
    EXPECT_TRUE(Loaded(7));
    EXPECT_TRUE(pNewOk->IsLoaded()) << "a descriptor with instances keeps its data";
    // The refused unload still goes through the entries: "Loaded" has no instance out and loses
    // its data, while the section as a whole stays loaded.
    EXPECT_FALSE(pLoaded->IsLoaded());
    EXPECT_EQ(manager->UnloadSection(9), S_OK) << "not loaded";
}

TEST_F(ResourceTable, MissingSectionFilesAndBadPatterns)
{
    EXPECT_TRUE(XFAILED(manager->LoadSection(7)));
    EXPECT_FALSE(Loaded(7));
    QelPtr<XNullDescriptor> pEmpty = TableNull("Unused", 7);
    WriteSection(7, {});
    // A file without descriptors is a valid section; only the missing file above is a failure.
    EXPECT_EQ(manager->LoadSection(7), S_OK);
    EXPECT_TRUE(Loaded(7));
    EXPECT_EQ(manager->UnloadSection(7), S_OK);
    EXPECT_FALSE(Loaded(7));

    QelAssertCapture capture;
    // A pattern needs exactly one integer conversion. Given just a section number, printf would
    // take it as a pointer for %s or %n and find no argument for a second %d, while a name without
    // a conversion would be the same for every section.
    for (const char* pszPattern : {"Bundl%s.qel", "Bundl%03d%d.qel", "Bundles.qel", "Bundl%n.qel"}) {
        manager->SetBundlePath(nullptr, (folder / pszPattern).string().c_str(), 0);
        EXPECT_TRUE(XFAILED(manager->LoadSection(7))) << pszPattern;
        EXPECT_FALSE(Loaded(7)) << pszPattern;
    }
    // A doubled percent sign is literal text and doesn't count as a conversion: section 7 gives
    // Bundl%007.qel, hence the rename.
    manager->SetBundlePath(nullptr, (folder / "Bundl%%%03d.qel").string().c_str(), 0);
    std::filesystem::rename(folder / "Bundl007.qel", folder / "Bundl%007.qel");
    EXPECT_EQ(manager->LoadSection(7), S_OK);
}

TEST_F(ResourceTable, AutoUnloadWaitsForTheLastInstanceAndForLoadsToEnd)
{
    QelPtr<XNullDescriptor> pEntry = TableNull("Entry", 5);
    manager->AddResource(pEntry);
    WriteSection(5, {TableNull("Entry", 5)});
    ASSERT_EQ(manager->LoadSection(5), S_OK);
    IXBaseResourceDescriptor* pLoaded = Entry("Entry");
    // Raised without a descriptor, so tear-down knows nothing of it and the test must lower it
    // itself.
    XGraphicalResourceManager::RaiseSectionInstanceCount(5);

    EXPECT_EQ(manager->SetSectionAutoUnload(5, true), S_OK);
    EXPECT_TRUE(Loaded(5)) << "an instance is out";
    // Bringing the count to zero unloads nothing by itself; the section is still loaded at the
    // first purge and goes only at the second.
    XGraphicalResourceManager::LowerSectionInstanceCount(5);
    bool bUnused = false;
    manager->IsSectionUnused(5, &bUnused);
    EXPECT_TRUE(bUnused);

    manager->SetProgressCallback(&IgnoreSectionProgress);
    EXPECT_EQ(manager->PurgeSections(), S_OK);
    EXPECT_TRUE(Loaded(5)) << "a load is under way";
    manager->SetProgressCallback(nullptr);
    EXPECT_EQ(manager->PurgeSections(), S_OK);
    EXPECT_FALSE(Loaded(5));
    EXPECT_FALSE(pLoaded->IsLoaded());
    // Switched off so that the section loaded again below is not a candidate for automatic
    // unloading.
    manager->SetSectionAutoUnload(5, false);

    // Unloading the unused descriptors keeps the section loaded.
    ASSERT_EQ(manager->LoadSection(5), S_OK);
    IXBaseResourceDescriptor* pReloaded = Entry("Entry");
    ASSERT_TRUE(pReloaded);
    EXPECT_TRUE(pReloaded->IsLoaded());
    EXPECT_EQ(manager->UnloadSectionUnused(5), S_OK);
    EXPECT_FALSE(pReloaded->IsLoaded());
    EXPECT_TRUE(Loaded(5));
}

TEST_F(ResourceTable, QueuedSectionsWaitInOrder)
{
    EXPECT_EQ(manager->QueueSectionLoad(4), S_OK);
    EXPECT_EQ(manager->QueueSectionLoad(2), S_OK);
    // The order is that of the requests, not of the section numbers. No file was written for
    // either section, and queueing succeeds all the same.
    EXPECT_EQ(manager->GetPendingSections(), (std::vector<uint8_t>{4, 2}));
}

}  // namespace
