/*
 * Checks the single resource kinds and the classes that describe them: field layouts, ownership in
 * banks and details, and when a change of value counts as a change. Most fixture tests register a
 * HookProbe and read its log, where one entry stands for one hook run, so the log size tells real
 * changes from re-adds of equal content. Typed access goes through a descriptor held in a QelPtr,
 * and the raw pointers cast from it are used while that descriptor is held.
 */
#include "DataResourceTestSupport.h"

#include "XRm/XDataBank.h"
#include "XRm/XResourceDetails.h"

#include "XCtr/XContainerClass.h"
#include "XCtr/XFieldDescriptor.h"

#include "XS/XSClassIds.h"

#include "XBase/QelAssertCapture.h"

#include <cmath>
#include <limits>

namespace {

using namespace XRmDataTest;

// Returns the names in the class's own field order, which the tests compare exactly. The class is
// initialised first, before its fields are counted and read.
std::vector<std::string> FieldNames(XContainerClass& cls)
{
    cls.EnsureInitialised();
    std::vector<std::string> names;
    for (uint32_t n = 0; n < cls.GetFieldCount(); ++n) names.push_back(cls.GetField(n)->GetName());
    return names;
}

TEST(ResourceDetails, EveryKindHasNameFlagsThenValue)
{
    const std::vector<std::string> typed = {"Name", "Flags", "Value"};
    for (XContainerClass* pClass : {&XIntResourceDetails::c_class, &XUintResourceDetails::c_class,
                                    &XStringResourceDetails::c_class, &XFloatResourceDetails::c_class,
                                    &XVectorResourceDetails::c_class, &XContainerResourceDetails::c_class,
                                    &XColorResourceDetails::c_class})
        EXPECT_EQ(FieldNames(*pClass), typed) << pClass->GetName();
    // The base class has no Value; the typed classes list theirs after the two shared fields.
    EXPECT_EQ(FieldNames(XResourceDetails::c_class), (std::vector<std::string>{"Name", "Flags"}));
    EXPECT_EQ(FieldNames(XDataBank::c_class),
              (std::vector<std::string>{"Section", "IntResources", "UintResources", "StringResources", "FloatResources",
                                        "VectorResources", "ContainerResources", "StringTableResources",
                                        "ColorResources"}));
}

// Live-object counts show ownership: a bank, or a details object, releases what it holds when it
// is destroyed or when its value is replaced.
TEST(ResourceDetails, ABankHoldsItsDetailsAndTheDetailsTheirValue)
{
    QelPtr<XDataBank> pBank = new XDataBank;
    EXPECT_EQ(pBank->GetSection(), 0u);
    for (uint32_t n = 0; n < XDataBank::kNumLists; ++n) EXPECT_EQ(pBank->GetCount(static_cast<XDataBank::List>(n)), 0u);

    const uint32_t uLiveBefore = XIntResourceDetails::c_class.GetLiveCount();
    QelPtr<XIntResourceDetails> pKept = new XIntResourceDetails;
    pBank->Append(XDataBank::kIntResources, pKept);
    // Nobody else refers to this one, so it must go with the bank, while pKept survives through
    // the local pointer.
    pBank->Append(XDataBank::kIntResources, new XIntResourceDetails);
    EXPECT_EQ(pBank->GetCount(XDataBank::kIntResources), 2u);
    EXPECT_EQ(XIntResourceDetails::c_class.GetLiveCount(), uLiveBefore + 2);
    pBank = nullptr;
    // The details nobody else held went with the bank; the one still referenced stays.
    EXPECT_EQ(XIntResourceDetails::c_class.GetLiveCount(), uLiveBefore + 1);

    QelPtr<XContainerResourceDetails> pDetails = new XContainerResourceDetails;
    const uint32_t uTablesBefore = XStringTable::c_class.GetLiveCount();
    pDetails->SetValue(new XStringTable);
    // Setting a second value releases the first, so the count ends one above the start, not two.
    pDetails->SetValue(new XStringTable);
    EXPECT_EQ(XStringTable::c_class.GetLiveCount(), uTablesBefore + 1);
    pDetails = nullptr;
    EXPECT_EQ(XStringTable::c_class.GetLiveCount(), uTablesBefore);
}

TEST_F(DataResources, HooksRunOnChangesInOrderSkippingDisabledOnesAndIgnoringFailures)
{
    std::vector<std::string> log;
    // The first hook answers E_FAIL so that the test can show its failure does not keep later
    // hooks from running.
    HookProbe first{&log, "first", E_FAIL}, second{&log, "second"}, third{&log, "third"};
    ASSERT_EQ(manager->AddResource("Lives", int32_t{3}, 0, 0), S_OK);
    QelPtr<UpdateHookInfo> a, b, c;
    ASSERT_EQ(manager->RegisterUpdateHook("Lives", &HookProbe::Callback, &first, a), S_OK);
    ASSERT_EQ(manager->RegisterUpdateHook("Lives", &HookProbe::Callback, &second, b), S_OK);
    ASSERT_EQ(manager->RegisterUpdateHook("Lives", &HookProbe::Callback, &third, c), S_OK);
    b->SetEnabled(false);

    // An equal value gives S_FALSE and runs no hook, not even with the overwrite flag.
    EXPECT_EQ(manager->AddResource("Lives", int32_t{3}, 0, kADR_Overwrite), S_FALSE);
    EXPECT_TRUE(log.empty());
    // The first hook fails: the others still run and the int's result stays S_OK.
    EXPECT_EQ(manager->AddResource("Lives", int32_t{4}, 0, kADR_Overwrite), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));

    QelPtr<IXDataResourceDescriptor> pResource;
    ASSERT_EQ(manager->GetDataResource("Lives", pResource), S_OK);
    // Called directly, NotifyUpdate passes on the failure of the first hook, which AddResource
    // kept to itself.
    EXPECT_EQ(pResource->NotifyUpdate(), E_FAIL);
    pResource = nullptr;
    a = b = c = nullptr;
}

// NaN compares unequal to itself, so writing NaN over NaN counts as a change and runs the hook.
// Going on to 0.5 is the second change; the repeated 0.5 is equal and adds no entry, which leaves
// two.
TEST_F(DataResources, ANanFloatIsNeverEqualToItself)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::string> log;
    HookProbe probe{&log, "hook"};
    ASSERT_EQ(manager->AddResource("Wind", fNan, 0, 0), S_OK);
    QelPtr<UpdateHookInfo> hook;
    ASSERT_EQ(manager->RegisterUpdateHook("Wind", &HookProbe::Callback, &probe, hook), S_OK);
    EXPECT_EQ(manager->AddResource("Wind", fNan, 0, kADR_Overwrite), S_OK);
    EXPECT_EQ(manager->AddResource("Wind", 0.5f, 0, kADR_Overwrite), S_OK);
    EXPECT_EQ(manager->AddResource("Wind", 0.5f, 0, kADR_Overwrite), S_FALSE);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DataResources, TypeNamesFollowTheCodes)
{
    const uint8_t colour[4] = {1, 2, 3, 4};
    ASSERT_EQ(manager->AddResource("Tint", colour, 0, 0), S_OK);
    QelPtr<IXDataResourceDescriptor> pResource;
    ASSERT_EQ(manager->GetDataResource("Tint", pResource), S_OK);
    EXPECT_STREQ(pResource->GetResourceTypeName(), "Color");
    const std::vector<std::string> expected = {"Int32",     "Uint32",      "Float32", "Vector",   "String",
                                               "Container", "StringTable", "Color",   "Undefined"};
    // The list is indexed by type code and the loop includes kDRT_Undefined. A code added before
    // that one needs its name in the list at the same position, or the loop reads past the end.
    for (uint32_t n = 0; n <= kDRT_Undefined; ++n) EXPECT_EQ(XDataResourceDescriptor::TypeName(n), expected[n]);
}

// Tables are compared by content, not by address, so a separate table with equal strings is no
// change.
TEST_F(DataResources, StringTablesChangeOnlyForOtherContent)
{
    std::vector<std::string> log;
    HookProbe probe{&log, "hook"};
    QelPtr<XStringTable> pTable = MakeStringTable({u"Fire", u"Jump"});
    ASSERT_EQ(manager->AddResource("Menu", static_cast<XStringTable*>(pTable), 0, 0), S_OK);
    QelPtr<UpdateHookInfo> hook;
    ASSERT_EQ(manager->RegisterUpdateHook("Menu", &HookProbe::Callback, &probe, hook), S_OK);

    XStringTable* pHeld = nullptr;
    ASSERT_EQ(manager->GetResourceValue("Menu", pHeld), S_OK);
    EXPECT_NE(pHeld, static_cast<XStringTable*>(pTable)) << "the resource keeps a copy of its own";
    // This hands the resource the very table it already holds.
    EXPECT_EQ(manager->AddResource("Menu", pHeld, 0, kADR_Overwrite), S_FALSE);
    QelPtr<XStringTable> pEqual = MakeStringTable({u"Fire", u"Jump"});
    EXPECT_EQ(manager->AddResource("Menu", static_cast<XStringTable*>(pEqual), 0, kADR_Overwrite), S_FALSE);
    EXPECT_TRUE(log.empty());

    // "Duck" is as long as "Jump", so offsets and lengths match the stored table and just the
    // characters differ.
    QelPtr<XStringTable> pOther = MakeStringTable({u"Fire", u"Duck"});
    EXPECT_EQ(manager->AddResource("Menu", static_cast<XStringTable*>(pOther), 0, kADR_Overwrite), S_OK);
    // A null table is a valid new value: it replaces the stored one and counts as the second
    // change.
    EXPECT_EQ(manager->AddResource("Menu", static_cast<XStringTable*>(nullptr), 0, kADR_Overwrite), S_OK);
    EXPECT_EQ(log.size(), 2u);
    ASSERT_EQ(manager->GetResourceValue("Menu", pHeld), S_OK);
    EXPECT_EQ(pHeld, nullptr);
}

TEST_F(DataResources, GetStringAnswersOnlyStringsInsideTheTable)
{
    // The data is "abcde" with offsets 0 and 2 and lengths 2 and 3. String 1 thus ends at 2 + 3 =
    // 5, exactly the number of units, which is still allowed.
    QelPtr<XStringTable> pTable = MakeStringTable({u"ab", u"cde"});
    ASSERT_EQ(manager->AddResource("Names", static_cast<XStringTable*>(pTable), 0, 0), S_OK);
    QelPtr<IXDataResourceDescriptor> pResource;
    ASSERT_EQ(manager->GetDataResource("Names", pResource), S_OK);
    auto* pNames = DataResourceCast<XStringTableResource>(pResource);
    ASSERT_NE(pNames, nullptr);

    const uint16_t* pUnits = nullptr;
    uint16_t uLength = 0;
    // The last string ends exactly at the end of the data.
    ASSERT_EQ(pNames->GetString(1, &pUnits, &uLength), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pUnits), uLength), u"cde");
    pUnits = nullptr;
    // 7 is a marker: a refused call must leave both outputs as they were.
    uLength = 7;
    EXPECT_EQ(pNames->GetString(2, &pUnits, &uLength), E_FAIL);
    EXPECT_EQ(pUnits, nullptr);
    EXPECT_EQ(uLength, 7u);

    // A table from a file whose string runs past its data is refused, not read beyond it.
    QelPtr<XStringTable> pBroken = MakeStringTable({u"ab"});
    // The length now claims 3 units where the data has 2. The add below still accepts the table;
    // the range is checked when the string is asked for.
    pBroken->EditStringLengths(1)[0] = 3;
    ASSERT_EQ(manager->AddResource("Names", static_cast<XStringTable*>(pBroken), 0, kADR_Overwrite), S_OK);
    QelAssertCapture capture;
    EXPECT_EQ(pNames->GetString(0, &pUnits, &uLength), E_FAIL);
    EXPECT_EQ(uLength, 7u);
}

// An edit made through BeginWrite is announced once, when the scope ends. CreateValue and
// ClearValue change the value without running the hook.
TEST_F(DataResources, ContainerResourcesChangeInPlaceInsideAWriteScope)
{
    std::vector<std::string> log;
    HookProbe probe{&log, "hook"};
    ASSERT_EQ(manager->AddResource("Box", static_cast<XContainer*>(nullptr), 0, 0), S_OK);
    QelPtr<UpdateHookInfo> hook;
    ASSERT_EQ(manager->RegisterUpdateHook("Box", &HookProbe::Callback, &probe, hook), S_OK);
    QelPtr<IXDataResourceDescriptor> pResource;
    ASSERT_EQ(manager->GetDataResource("Box", pResource), S_OK);
    auto* pBox = DataResourceCast<XContainerResource>(pResource);
    ASSERT_NE(pBox, nullptr);

    EXPECT_EQ(pBox->CreateValue(CLSID_XStringTable), S_OK);
    QelAssertCapture capture;
    EXPECT_EQ(pBox->CreateValue(CLSID_XCompareGraphsAction), E_FAIL) << "an action is no container";
    // The failed creation has left the earlier string table in place.
    EXPECT_NE(QelDynamicCast<XStringTable>(pBox->GetValue()), nullptr);
    {
        ResourceWriteScope scope;
        auto* pTable = QelDynamicCast<XStringTable>(pBox->BeginWrite(scope));
        ASSERT_NE(pTable, nullptr);
        pTable->EditStringData(1)[0] = 'x';
        // The edit is already made, but the hook waits for the scope to close. The empty log also
        // shows that CreateValue ran no hook.
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log.size(), 1u);
    pBox->ClearValue();
    EXPECT_EQ(pBox->GetValue(), nullptr);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
