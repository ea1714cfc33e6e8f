/*
 * Checks the data resource manager through its public calls: resources are added, re-added, read,
 * renamed, deleted, enumerated and listed, and the returned HRESULT is compared with the rule
 * behind it. The fixture hands every test a new, initialised manager. A test that needs other
 * table sizes installs a settings lookup first and then calls NewManager; TearDown clears the
 * lookup again. Steps within a test mostly build on the state left by the steps before, so
 * reordering them changes what is proved.
 */
#include "DataResourceTestSupport.h"

#include "XS/XSClassIds.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace XRmDataTest;

// Refuses the manager's own settings and leaves *pnValue unwritten, which forces the built-in
// default sizes. Other names still get their static value.
HRESULT WithoutDrmSettings(const char* pszName, int32_t* pnValue)
{
    // Comparing four characters includes the dot, so "DRM.MaxInstances" is refused while a name
    // such as "DRMX" would pass through.
    if (std::strncmp(pszName, "DRM.", 4) == 0) return E_FAIL;
    return GetStaticSetting(pszName, pnValue);
}

// Shrinks the instance table to 8 so that a test can fill it in a few adds. The hook setting is
// not overridden and keeps its static value.
HRESULT SmallDrmTable(const char* pszName, int32_t* pnValue)
{
    if (std::strcmp(pszName, "DRM.MaxInstances") == 0) {
        *pnValue = 8;
        return S_OK;
    }
    return GetStaticSetting(pszName, pnValue);
}

// Makes names that tests may also spell out: Named(17) is "Value17", which the full-table test
// looks up again as a literal.
std::string Named(uint32_t n)
{
    return "Value" + std::to_string(n);
}

// The static settings give 6050 and 128, the defaults 3000 and 256. Because both pairs differ, a
// manager that ignored the installed lookup would be noticed.
TEST_F(DataResources, SizesComeFromTheSettingsOrTheirDefaults)
{
    EXPECT_EQ(manager->GetMaxInstances(), 6050u);
    EXPECT_EQ(manager->GetMaxHooks(), 128u);
    // SetUp has already initialised this manager, so this is a second call and must fail until
    // release-all.
    EXPECT_EQ(manager->Initialise(), E_FAIL);
    manager->ReleaseAllResources();
    EXPECT_EQ(manager->Initialise(), S_OK) << "release-all ends the initialised state";

    XDataResourceManager::SetSettingLookup(&WithoutDrmSettings);
    NewManager();
    EXPECT_EQ(manager->GetMaxInstances(), 3000u);
    EXPECT_EQ(manager->GetMaxHooks(), 256u);
}

// The section and flags of a re-add decide whether it is refused, changes nothing (S_FALSE) or
// takes effect (S_OK).
TEST_F(DataResources, ReAddsFollowTheOverwriteTypeAndSectionRules)
{
    ASSERT_EQ(manager->AddResource("Gravity", 9.8f, 3, 0), S_OK);
    QelAssertCapture capture;
    struct Case
    {
        const char* pszWhat;
        HRESULT hrExpected;
        uint8_t uSection;
        uint32_t uFlags;
        float fValue;
    };
    // The rows run in order on one resource that starts in section 3 with 9.8. An equal value
    // still fails without the overwrite flag. The fifth row moves the resource to section 5, which
    // is why the last row, naming section 3 again, is refused although its flags match those of
    // the second row.
    const Case cases[] = {
        {"equal value, no overwrite", E_FAIL, 3, 0, 9.8f},
        {"equal value", S_FALSE, 3, kADR_Overwrite, 9.8f},
        {"another section", E_FAIL, 4, kADR_Overwrite, 1.0f},
        {"another section, kept", S_OK, 4, kADR_Overwrite | kADR_KeepSection, 1.0f},
        {"moved to section 5", S_OK, 5, kADR_Overwrite | kADR_MoveSection, 2.0f},
        {"old section after the move", E_FAIL, 3, kADR_Overwrite, 3.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(manager->AddResource("Gravity", c.fValue, c.uSection, c.uFlags), c.hrExpected) << c.pszWhat;
    // Section 5 is now the right one and overwriting is allowed, so the differing type alone
    // causes the refusal.
    EXPECT_EQ(manager->AddResource("Gravity", int32_t{1}, 5, kADR_Overwrite), E_FAIL) << "another type";
    EXPECT_EQ(manager->AddResource("Gravity", "text", 5, kADR_Overwrite), E_FAIL) << "another type";
    float fValue = 0;
    ASSERT_EQ(manager->GetResourceValue("Gravity", fValue), S_OK);
    // 2.0 came with the last accepted row; the refused 3.0, the int and the text have left no
    // trace.
    EXPECT_EQ(fValue, 2.0f);
    int32_t nValue = 0;
    // Reading does not convert: a float resource asked for an int fails.
    EXPECT_EQ(manager->GetResourceValue("Gravity", nValue), E_FAIL);
}

// Which bits are dropped depends on the kind of resource: the int loses the overwrite bit, the
// string the two section bits as well, and the container keeps everything it was given.
TEST_F(DataResources, StoredFlagsDropTheAddOnlyBits)
{
    const uint32_t uAll = kADR_Overwrite | kADR_KeepSection | kADR_MoveSection | kADR_TakeContainer | 0x100;
    ASSERT_EQ(manager->AddResource("Int", int32_t{1}, 0, uAll), S_OK);
    ASSERT_EQ(manager->AddResource("Text", "a", 0, uAll), S_OK);
    // The cast picks the container overload; a bare nullptr would fit several pointer overloads
    // and not compile.
    ASSERT_EQ(manager->AddResource("Box", static_cast<XContainer*>(nullptr), 0, uAll), S_OK);
    const std::pair<const char*, uint32_t> expected[] = {
        {"Int", uAll & ~kADR_Overwrite},
        {"Text", uAll & ~(kADR_Overwrite | kADR_KeepSection | kADR_MoveSection)},
        {"Box", uAll},
    };
    for (const auto& [pszName, uFlags] : expected) {
        QelPtr<IXDataResourceDescriptor> pResource;
        ASSERT_EQ(manager->GetDataResource(pszName, pResource), S_OK);
        EXPECT_EQ(pResource->GetFlags(), uFlags) << pszName;
    }
}

TEST_F(DataResources, EveryValueTypeReadsBackAndReportsItsType)
{
    const uint8_t colour[4] = {10, 20, 30, 40};
    const float vector[3] = {1.5f, -2.0f, 0.25f};
    ASSERT_EQ(manager->AddResource("c", colour, 0, 0), S_OK);
    ASSERT_EQ(manager->AddResource("v", vector, 0, 0), S_OK);
    // A value above the int32_t range shows that the number is kept and returned unsigned.
    ASSERT_EQ(manager->AddResource("u", uint32_t{0xFFFFFFFF}, 0, 0), S_OK);
    ASSERT_EQ(manager->AddResource("s", "Salvo", 0, 0), S_OK);
    // The explicit conversion gives overload resolution a plain XStringTable*. The temporary
    // QelPtr lives until the end of the statement, so the table stays held throughout the call.
    ASSERT_EQ(manager->AddResource("t", MakeStringTable({u"x"}).operator XStringTable*(), 0, 0), S_OK);

    uint8_t colourOut[4] = {};
    float vectorOut[3] = {};
    uint32_t uOut = 0;
    const char* pszOut = nullptr;
    EXPECT_EQ(manager->GetResourceValue("c", colourOut), S_OK);
    EXPECT_EQ(std::memcmp(colourOut, colour, 4), 0);
    EXPECT_EQ(manager->GetResourceValue("v", vectorOut), S_OK);
    EXPECT_EQ(std::memcmp(vectorOut, vector, sizeof(vector)), 0);
    EXPECT_EQ(manager->GetResourceValue("u", uOut), S_OK);
    EXPECT_EQ(uOut, 0xFFFFFFFFu);
    EXPECT_EQ(manager->GetResourceValue("s", pszOut), S_OK);
    EXPECT_STREQ(pszOut, "Salvo");

    const std::pair<const char*, uint32_t> types[] = {{"c", kDRT_Color}, {"v", kDRT_Vector}, {"u", kDRT_Uint},
                                                      {"s", kDRT_String}, {"t", kDRT_StringTable},
                                                      {"missing", kDRT_Undefined}};
    for (const auto& [pszName, uType] : types) {
        // 99 is a marker: for "missing" the query must fail and still overwrite it with
        // kDRT_Undefined.
        uint32_t uGot = 99;
        EXPECT_EQ(manager->QueryResourceType(pszName, uGot), uType == kDRT_Undefined ? E_FAIL : S_OK) << pszName;
        EXPECT_EQ(uGot, uType) << pszName;
    }
}

// Repeated deletes, renames and adds on a nearly full table would soon run out of room if a
// vacated slot were lost.
TEST_F(DataResources, TheTableFillsAndDeletedSlotsAreUsedAgain)
{
    // The lookup has to be in place before NewManager, which initialises the manager at once.
    XDataResourceManager::SetSettingLookup(&SmallDrmTable);
    NewManager();
    for (uint32_t n = 0; n < 8; ++n) ASSERT_EQ(manager->AddResource(Named(n).c_str(), int32_t(n), 0, 0), S_OK);
    EXPECT_EQ(manager->GetResourceCount(), 8u);
    {
        QelAssertCapture capture;
        EXPECT_EQ(manager->AddResource("One too many", int32_t{9}, 0, 0), E_FAIL);
    }
    // Delete and add, rename and add, many times over: a slot vacated is taken again.
    for (uint32_t n = 0; n < 40; ++n) {
        ASSERT_EQ(manager->DeleteResource(Named(n % 8).c_str()), S_OK) << n;
        EXPECT_EQ(manager->GetResourceCount(), 7u);
        // The neighbour is renamed while one slot is free. With n = 7, Value7 is deleted, Value0
        // goes to "Renamed" and back, and then Value7 is added again.
        const std::string next = Named((n + 1) % 8);
        ASSERT_EQ(manager->RenameResource(next.c_str(), "Renamed"), S_OK) << n;
        ASSERT_EQ(manager->RenameResource("Renamed", next.c_str()), S_OK) << n;
        ASSERT_EQ(manager->AddResource(Named(n % 8).c_str(), int32_t(n), 0, 0), S_OK) << n;
    }
    EXPECT_EQ(manager->GetResourceCount(), 8u);
    // Checks that all eight names can still be found. Their last adds carried the values 32 to 39,
    // which are not compared here.
    for (uint32_t n = 0; n < 8; ++n) {
        int32_t nValue = -1;
        EXPECT_EQ(manager->GetResourceValue(Named(n).c_str(), nValue), S_OK) << n;
    }
}

// Fills the table to the configured 6050 with Value0 to Value6049, so that Value6050 is the first
// name without a slot.
TEST_F(DataResources, TheDefaultTableTakesSixThousandFiftyNames)
{
    for (uint32_t n = 0; n < 6050; ++n) ASSERT_EQ(manager->AddResource(Named(n).c_str(), int32_t(n), 0, 0), S_OK) << n;
    QelAssertCapture capture;
    EXPECT_EQ(manager->AddResource("Value6050", int32_t{0}, 0, 0), E_FAIL);
    EXPECT_TRUE(capture.Saw("uSlot != 0xffff && \"resIndex != 0xffff\""));
    // A full table blocks new names, not re-adds: Value17 is found, and its equal value gives
    // S_FALSE.
    EXPECT_EQ(manager->AddResource("Value17", int32_t{17}, 0, kADR_Overwrite), S_FALSE) << "full, but found";
}

// An outside reference to a resource blocks both delete and rename; dropping that reference is
// enough to allow them again.
TEST_F(DataResources, HeldResourcesAreNeitherDeletedNorRenamed)
{
    ASSERT_EQ(manager->AddResource("Score", uint32_t{5}, 0, 0), S_OK);
    QelPtr<IXDataResourceDescriptor> pHeld;
    ASSERT_EQ(manager->GetDataResource("Score", pHeld), S_OK);
    EXPECT_EQ(manager->DeleteResource("Score"), E_FAIL);
    EXPECT_EQ(manager->RenameResource("Score", "Points"), E_FAIL);
    pHeld = nullptr;
    EXPECT_EQ(manager->RenameResource("Score", "Points"), S_OK);
    EXPECT_EQ(manager->GetResourceCount(), 1u);
    // After the rename the old name no longer leads to the resource, so this delete fails and the
    // resource stays.
    EXPECT_EQ(manager->DeleteResource("Score"), E_FAIL);
    EXPECT_EQ(manager->DeleteResource("Points"), S_OK);
    EXPECT_EQ(manager->GetResourceCount(), 0u);
    EXPECT_EQ(manager->GetDataResource("Points", pHeld), E_FAIL);
    EXPECT_EQ(pHeld, nullptr);
}

TEST_F(DataResources, EnumerationVisitsEachResourceOnceInSlotOrder)
{
    const std::vector<std::string> names = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (const std::string& name : names) ASSERT_EQ(manager->AddResource(name.c_str(), int32_t{0}, 0, 0), S_OK);
    std::vector<std::string> seen;
    QelPtr<IXDataResourceDescriptor> pResource;
    uint32_t uCursor = 0, uLast = 0;
    while (manager->EnumerateResources(uCursor, pResource)) {
        // uLast starts at 0, so even the first visit must leave the cursor above 0, and it has to
        // grow with every visit after that.
        EXPECT_GT(uCursor, uLast);
        uLast = uCursor;
        seen.push_back(pResource->GetName());
    }
    // Slot order need not be the order of adding, so the names are sorted before the comparison.
    // The expected list is already alphabetical, and a resource visited twice would make the
    // result longer than five.
    std::vector<std::string> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, names);
}

// An int and a container can be listed, but one string table or one colour makes the whole listing
// fail. Deleting the offending resource makes it succeed again.
TEST_F(DataResources, ListingRefusesKindsWithoutATag)
{
    ASSERT_EQ(manager->AddResource("i", int32_t{1}, 0, 0), S_OK);
    ASSERT_EQ(manager->AddResource("box", static_cast<XContainer*>(nullptr), 0, 0), S_OK);
    EXPECT_EQ(manager->ListResources(), S_OK);
    ASSERT_EQ(manager->AddResource("names", MakeStringTable({u"a"}).operator XStringTable*(), 0, 0), S_OK);
    EXPECT_EQ(manager->ListResources(), E_FAIL);
    ASSERT_EQ(manager->DeleteResource("names"), S_OK);
    EXPECT_EQ(manager->ListResources(), S_OK);
    const uint8_t colour[4] = {};
    ASSERT_EQ(manager->AddResource("tint", colour, 0, 0), S_OK);
    EXPECT_EQ(manager->ListResources(), E_FAIL);
}

// A failing record does not stop a table: the records after it are still added, and the failure is
// reported at the end.
TEST_F(DataResources, DataTablesAddEveryRecordAndAnswerTheLastFailure)
{
    // The third record repeats "a" without the overwrite flag and fails, yet "c" is still added.
    // That leaves three resources and E_FAIL, although the last record succeeded.
    const IntDataTableEntry ints[] = {{"a", 0, 0, 1}, {"b", 0, 0, 2}, {"a", 0, 0, 3}, {"c", 0, 0, 4}};
    {
        QelAssertCapture capture;
        EXPECT_EQ(manager->AddDataTable(ints, 4), E_FAIL);
    }
    EXPECT_EQ(manager->GetResourceCount(), 3u);
    EXPECT_EQ(manager->AddDataTable(ints, 0), S_OK);

    const GUID tableId = CLSID_XStringTable;
    const GUID notAContainer = CLSID_XCompareGraphsAction;
    // A null class id adds an empty container resource, and a container's class id adds one
    // holding a new object. The third id makes an object that is no container, which asserts and
    // adds nothing.
    const ContainerDataTableEntry containers[] = {
        {"empty", 0, 0, nullptr}, {"table", 0, 0, &tableId}, {"manager", 0, 0, &notAContainer}};
    {
        QelAssertCapture capture;
        EXPECT_EQ(manager->AddDataTable(containers, 3), E_FAIL);
        EXPECT_TRUE(capture.Saw("pCtr->GetClass()->IsKindOf( (&XContainer::c_class) )"));
    }
    uint32_t uType = 0;
    EXPECT_EQ(manager->QueryResourceType("manager", uType), E_FAIL) << "a record that makes no container is skipped";
    XContainer* pValue = nullptr;
    ASSERT_EQ(manager->GetResourceValue("table", pValue), S_OK);
    EXPECT_NE(QelDynamicCast<XStringTable>(pValue), nullptr);

    const StringDataTableEntry strings[] = {{"s", 1, 0, "one"}};
    const VectorDataTableEntry vectors[] = {{"v", 1, 0, 1, 2, 3}};
    const ColorDataTableEntry colours[] = {{"k", 1, 0, {1, 2, 3, 4}}};
    const StringTableDataTableEntry tables[] = {{"st", 1, 0}};
    const FloatDataTableEntry floats[] = {{"f", 1, 0, 0.5f}};
    const UintDataTableEntry uints[] = {{"u", 1, 0, 7}};
    EXPECT_EQ(manager->AddDataTable(strings, 1), S_OK);
    EXPECT_EQ(manager->AddDataTable(vectors, 1), S_OK);
    EXPECT_EQ(manager->AddDataTable(colours, 1), S_OK);
    EXPECT_EQ(manager->AddDataTable(tables, 1), S_OK);
    EXPECT_EQ(manager->AddDataTable(floats, 1), S_OK);
    EXPECT_EQ(manager->AddDataTable(uints, 1), S_OK);
    // Three ints, two containers ("empty" and "table") and the six single-record tables make 11.
    EXPECT_EQ(manager->GetResourceCount(), 11u);
}

// By default the resource stores a copy of the container; with kADR_TakeContainer it keeps the
// very object passed in.
TEST_F(DataResources, AContainerArgumentNobodyHoldsIsCopiedAndDestroyed)
{
    const uint32_t uBefore = XStringTable::c_class.GetLiveCount();
    // The new table has no holder. The live count rises by one, not two, because the argument is
    // destroyed once it has been copied.
    ASSERT_EQ(manager->AddResource("box", static_cast<XContainer*>(new XStringTable), 0, 0), S_OK);
    EXPECT_EQ(XStringTable::c_class.GetLiveCount(), uBefore + 1) << "the resource's own copy only";

    QelPtr<XStringTable> pMine = MakeStringTable({u"a"});
    EXPECT_EQ(manager->AddResource("box", static_cast<XContainer*>(pMine), 0, 0), E_FAIL);
    EXPECT_EQ(manager->AddResource("box", static_cast<XContainer*>(pMine), 0, kADR_Overwrite), S_OK);
    XContainer* pValue = nullptr;
    ASSERT_EQ(manager->GetResourceValue("box", pValue), S_OK);
    EXPECT_NE(pValue, static_cast<XContainer*>(pMine));
    EXPECT_EQ(manager->AddResource("box", static_cast<XContainer*>(pMine), 0, kADR_Overwrite | kADR_TakeContainer), S_OK);
    ASSERT_EQ(manager->GetResourceValue("box", pValue), S_OK);
    EXPECT_EQ(pValue, static_cast<XContainer*>(pMine));
    {
        QelAssertCapture capture;
        QelPtr<XResourceDetails> pOtherClass = new XResourceDetails;
        // The box holds a string table, and an overwrite may not replace it with a container of
        // another class.
        EXPECT_EQ(manager->AddResource("box", static_cast<XContainer*>(pOtherClass), 0, kADR_Overwrite), E_FAIL);
        EXPECT_EQ(manager->AddResource("box", int32_t{1}, 0, kADR_Overwrite), E_FAIL);
    }
    // A move takes effect even though the re-add then fails.
    EXPECT_EQ(manager->AddResource("box", static_cast<XContainer*>(pMine), 9, kADR_MoveSection), E_FAIL);
    QelPtr<IXDataResourceDescriptor> pResource;
    ASSERT_EQ(manager->GetDataResource("box", pResource), S_OK);
    // The re-add failed for want of the overwrite flag, but section 9 was stored. E_FAIL therefore
    // does not mean that the resource is unchanged.
    EXPECT_EQ(pResource->GetSection(), 9u);
}

TEST_F(DataResources, HookRecordsComeFromTheTopOfThePoolAndRunOut)
{
    ASSERT_EQ(manager->AddResource("x", int32_t{0}, 0, 0), S_OK);
    // One pointer more than the 128 records of the pool; the last one receives the registration
    // that must fail.
    std::vector<QelPtr<UpdateHookInfo>> hooks(129);
    for (uint32_t n = 0; n < 128; ++n) ASSERT_EQ(manager->RegisterUpdateHook("x", nullptr, nullptr, hooks[n]), S_OK);
    EXPECT_GT(static_cast<UpdateHookInfo*>(hooks[0]), static_cast<UpdateHookInfo*>(hooks[1]));
    EXPECT_EQ(manager->RegisterUpdateHook("x", nullptr, nullptr, hooks[128]), E_FAIL);
    EXPECT_EQ(manager->RegisterUpdateHook("missing", nullptr, nullptr, hooks[128]), E_FAIL);
    // The raw address is kept just for comparison. Once hooks[5] lets go, its record is the one
    // free record in the pool, so the next registration must return it.
    UpdateHookInfo* pFreed = hooks[5];
    hooks[5] = nullptr;
    EXPECT_EQ(manager->RegisterUpdateHook("x", nullptr, nullptr, hooks[128]), S_OK);
    EXPECT_EQ(static_cast<UpdateHookInfo*>(hooks[128]), pFreed);
    // pv starts out non-null so that the failing QueryInterface can be seen to clear it.
    void* pv = &pv;
    EXPECT_EQ(hooks[128]->QueryInterface(IID_IXUnknown, &pv), E_FAIL);
    EXPECT_EQ(pv, nullptr);
    hooks.clear();
}

// A hook may outlive the name, or the resource, it was registered on. Releasing it late must raise
// no assertion, and it must not fire for a newer resource.
TEST_F(DataResources, HooksLeftOnRenamedOrDeletedResourcesAreReleasedSafely)
{
    std::vector<std::string> log;
    HookProbe probe{&log, "hook"};
    ASSERT_EQ(manager->AddResource("old", int32_t{0}, 0, 0), S_OK);
    QelPtr<UpdateHookInfo> renamedHook, deletedHook, releasedHook;
    ASSERT_EQ(manager->RegisterUpdateHook("old", &HookProbe::Callback, &probe, renamedHook), S_OK);
    ASSERT_EQ(manager->RenameResource("old", "new"), S_OK);
    EXPECT_EQ(manager->AddResource("new", int32_t{1}, 0, kADR_Overwrite), S_OK);
    EXPECT_EQ(log.size(), 1u) << "the hook follows the resource";
    {
        QelAssertCapture capture;
        renamedHook = nullptr;
        EXPECT_EQ(capture.Count(), 0u);
    }
    EXPECT_EQ(manager->AddResource("new", int32_t{2}, 0, kADR_Overwrite), S_OK);
    EXPECT_EQ(log.size(), 1u) << "released hooks run no more";

    ASSERT_EQ(manager->RegisterUpdateHook("new", &HookProbe::Callback, &probe, deletedHook), S_OK);
    ASSERT_EQ(manager->AddResource("other", int32_t{0}, 0, 0), S_OK);
    ASSERT_EQ(manager->RegisterUpdateHook("other", &HookProbe::Callback, &probe, releasedHook), S_OK);
    QelAssertCapture capture;
    EXPECT_EQ(manager->DeleteResource("new"), S_OK);
    // The name is taken again before the old hook is released, so a hook matched by name would
    // attach to the wrong resource.
    ASSERT_EQ(manager->AddResource("new", int32_t{0}, 0, 0), S_OK);
    manager->ReleaseAllResources();
    // Adding works directly after release-all, with no Initialise in between.
    ASSERT_EQ(manager->AddResource("again", int32_t{0}, 0, 0), S_OK);
    deletedHook = nullptr;
    releasedHook = nullptr;
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(manager->AddResource("again", int32_t{3}, 0, kADR_Overwrite), S_OK);
    // The single entry dates from the overwrite after the rename; neither the delete, the
    // release-all nor the last overwrite ran a hook.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DataResources, TheSingletonIsMadeByClassIdAndGoesWhenRevoked)
{
    manager = nullptr;
    XDataResourceManager* pShared = QelGetDataResourceManager();
    ASSERT_NE(pShared, nullptr);
    EXPECT_EQ(XDataResourceManager::GetInstancePtr(), pShared);
    EXPECT_EQ(QelGetDataResourceManager(), pShared);
    EXPECT_EQ(pShared->Initialise(), S_OK);
    EXPECT_EQ(pShared->Initialise(), E_FAIL);
    // This reference keeps the shared manager alive after its registration is revoked, so that
    // release-all can still be called on it.
    manager = pShared;
    ASSERT_EQ(Qelmo::Get()->RevokeInstance(CLSID_XDataResourceManager, QelPrimaryUnknown(pShared)), S_OK);
    manager->ReleaseAllResources();
    manager = nullptr;
    EXPECT_EQ(XDataResourceManager::GetInstancePtr(), nullptr);
    // TearDown calls through manager without a null check, so the fixture needs one again.
    NewManager();
}

}  // namespace
