#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XDxFieldManager.h"
#include "ClassDoubles.h"

#include <gtest/gtest.h>

namespace {

using QelTest::Gadget;

// The manager comes from the object manager, as the engine's code asks for it.
class XDxFieldManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qelmo = Qelmo::Get();
        qelmo->RegisterClass(&XDxFieldManager::c_class);
        manager = static_cast<XDxFieldManager*>(
            static_cast<IXDxFieldManager*>(qelmo->GetInstance(CLSID_XDxFieldManager)));
    }

    void TearDown() override
    {
        manager = nullptr;
        qelmo->UnregisterClass(&XDxFieldManager::c_class);
        qelmo = nullptr;
    }

    QelPtr<IQelmo> qelmo;
    QelPtr<XDxFieldManager> manager;
};

TEST_F(XDxFieldManagerTest, SingletonLivesWhileReferencedThenIsMadeAnew)
{
    ASSERT_NE(static_cast<XDxFieldManager*>(manager), nullptr);
    EXPECT_EQ(XDxFieldManager::c_class.CreateInstance(), qelmo->GetInstance(CLSID_XDxFieldManager));
    EXPECT_EQ(XDxFieldManager::c_class.GetLiveCount(), 1u);
    EXPECT_EQ(XDxFieldManager::c_class.GetCategory(), 7u);
    EXPECT_EQ(XDxFieldManager::Get(), manager);

    // The object manager's reference and the fixture's are the only ones.
    EXPECT_EQ(qelmo->RevokeInstance(CLSID_XDxFieldManager, qelmo->GetInstance(CLSID_XDxFieldManager)), S_OK);
    manager = nullptr;
    EXPECT_EQ(XDxFieldManager::Get(), nullptr);
    EXPECT_EQ(XDxFieldManager::c_class.GetLiveCount(), 0u);

    manager = static_cast<XDxFieldManager*>(static_cast<IXDxFieldManager*>(qelmo->GetInstance(CLSID_XDxFieldManager)));
    EXPECT_EQ(XDxFieldManager::Get(), manager);
    EXPECT_EQ(manager->GetDescriptorCount(), 0u);
}

TEST_F(XDxFieldManagerTest, FieldsAreLaidOutByAlignmentAndNamedOnceIgnoringCase)
{
    XDxBoolDescriptor* pFlag = manager->CreateBoolField("Flag");
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    ASSERT_TRUE(pFlag && pCount);
    EXPECT_EQ(pFlag->GetOffset(), 0);
    EXPECT_EQ(pCount->GetOffset(), 4);
    EXPECT_EQ(manager->GetDataSize(), 8u);

    // A reference is a native pointer: 8 bytes on an 8-byte boundary.
    manager->CreateBoolField("Other");
    XDxRefDescriptor* pRef = manager->CreateRefField("Target");
    ASSERT_NE(pRef, nullptr);
    EXPECT_EQ(pRef->GetOffset(), 16);
    EXPECT_EQ(pRef->GetValueSize(), 8u);
    EXPECT_EQ(manager->GetDataSize(), 24u);

    EXPECT_EQ(manager->CreateUint32Field("COUNT"), nullptr);
    EXPECT_EQ(manager->FindDescriptor("flag"), pFlag);
    EXPECT_EQ(manager->GetDescriptorCount(), 4u);
    EXPECT_EQ(manager->GetDescriptor(1), pCount);
    EXPECT_EQ(pCount->GetIndex(), 1);
    EXPECT_EQ(manager->Reserved5(0), E_NOTIMPL);

    // A null name is the empty name, which can be taken once.
    QelAssertCapture capture;
    XDxUint32Descriptor* pUnnamed = manager->CreateUint32Field(nullptr);
    ASSERT_NE(pUnnamed, nullptr);
    EXPECT_STREQ(pUnnamed->GetName(), "");
    EXPECT_EQ(manager->CreateRefField(nullptr), nullptr);
    EXPECT_EQ(manager->CreateBoolField(""), nullptr);
    EXPECT_EQ(capture.Count(), 0u);

    EXPECT_EQ(manager->GetDescriptor(99), nullptr);
    EXPECT_TRUE(capture.Saw("nIndex < m_Descriptors.size()"));
}

TEST_F(XDxFieldManagerTest, RecordsGrowOnFirstWriteOnly)
{
    XDxBoolDescriptor* pFlag = manager->CreateBoolField("Flag");
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    QelPtr<Gadget> gadget(new Gadget());

    int32_t nValue = -7;
    EXPECT_FALSE(pCount->GetValue(*gadget, &nValue));
    EXPECT_EQ(nValue, -7);
    EXPECT_TRUE(pFlag->HasNoStorage(*gadget));
    EXPECT_EQ(gadget->GetDxFieldIndex(), 0u);

    pCount->SetValue(*gadget, 1234);
    EXPECT_NE(gadget->GetDxFieldIndex(), 0u);
    EXPECT_EQ(gadget->GetObjectFlags(), 2);  // the flag byte beside the index is kept
    ASSERT_TRUE(pCount->GetValue(*gadget, &nValue));
    EXPECT_EQ(nValue, 1234);
    bool bFlag = true;
    ASSERT_TRUE(pFlag->GetValue(*gadget, &bFlag));  // the record covers it, zeroed
    EXPECT_FALSE(bFlag);
    EXPECT_NE(manager->GetData(*gadget, 8), nullptr);
    EXPECT_EQ(manager->GetData(*gadget, 9), nullptr);
}

TEST_F(XDxFieldManagerTest, WritingALaterFieldCoversTheEarlierOnesWithZero)
{
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    manager->CreateBoolField("First");
    XDxBoolDescriptor* pSecond = manager->CreateBoolField("Second");
    ASSERT_EQ(pSecond->GetOffset(), 5);
    QelPtr<Gadget> gadget(new Gadget());

    pSecond->SetValue(*gadget, true);
    EXPECT_FALSE(pCount->HasNoStorage(*gadget));
    int32_t nValue = -1;
    ASSERT_TRUE(pCount->GetValue(*gadget, &nValue));
    EXPECT_EQ(nValue, 0);
}

TEST_F(XDxFieldManagerTest, DestroyedObjectReleasesItsReferencesAndItsSlotIsReusedFirst)
{
    XDxRefDescriptor* pTarget = manager->CreateRefField("Target");
    XDxUint32Descriptor* pMark = manager->CreateUint32Field("Mark");
    const int nLiveBefore = Gadget::Live();

    QelPtr<Gadget> first(new Gadget());
    QelPtr<Gadget> second(new Gadget());
    pMark->SetValue(*first, 1);
    pTarget->SetValue(*second, new Gadget());
    EXPECT_EQ(Gadget::Live(), nLiveBefore + 3);
    const uint32_t uFirstSlot = first->GetDxFieldIndex();
    const uint32_t uSecondSlot = second->GetDxFieldIndex();

    second = nullptr;
    EXPECT_EQ(Gadget::Live(), nLiveBefore + 1);  // the held gadget went with its holder
    first = nullptr;

    // Last freed, first handed out.
    QelPtr<Gadget> third(new Gadget());
    QelPtr<Gadget> fourth(new Gadget());
    pMark->SetValue(*third, 3);
    pMark->SetValue(*fourth, 4);
    EXPECT_EQ(third->GetDxFieldIndex(), uFirstSlot);
    EXPECT_EQ(fourth->GetDxFieldIndex(), uSecondSlot);
    EXPECT_EQ(pTarget->GetValue(*fourth), nullptr);
}

TEST_F(XDxFieldManagerTest, GuidFieldHoldsSixteenBytesOnAFourByteBoundary)
{
    XDxBoolDescriptor* pFlag = manager->CreateBoolField("Flag");
    XDxGuidDescriptor* pKind = manager->CreateGuidField("Kind");
    XDxBoolDescriptor* pAfter = manager->CreateBoolField("After");
    ASSERT_TRUE(pFlag && pKind && pAfter);
    EXPECT_EQ(pKind->GetOffset(), 4);
    EXPECT_EQ(pKind->GetValueSize(), 16u);
    EXPECT_EQ(pKind->GetValueType(), nullptr);
    EXPECT_EQ(pAfter->GetOffset(), 20);
    EXPECT_EQ(manager->CreateGuidField("KIND"), nullptr);
    EXPECT_EQ(manager->FindDescriptor("kind"), pKind);

    constexpr GUID kKind = QelMakeGuid("{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}");
    QelPtr<Gadget> gadget(new Gadget());
    GUID value = kKind;
    EXPECT_FALSE(pKind->GetValue(*gadget, &value));
    EXPECT_TRUE(QelIsEqualGUID(value, kKind));

    // Writing the field behind it zero-fills the GUID: it reads back as the null GUID.
    pAfter->SetValue(*gadget, true);
    ASSERT_TRUE(pKind->GetValue(*gadget, &value));
    EXPECT_TRUE(QelIsEqualGUID(value, GUID{}));

    pKind->SetValue(*gadget, kKind);
    value = GUID{};
    ASSERT_TRUE(pKind->GetValue(*gadget, &value));
    EXPECT_TRUE(QelIsEqualGUID(value, kKind));
    bool bAfter = false;
    ASSERT_TRUE(pAfter->GetValue(*gadget, &bAfter));
    EXPECT_TRUE(bAfter);
}

TEST_F(XDxFieldManagerTest, CopyAndEqualsTreatAnUnwrittenValueAsTheDefault)
{
    XDxGuidDescriptor* pKind = manager->CreateGuidField("Kind");
    XDxRefDescriptor* pTarget = manager->CreateRefField("Target");
    QelPtr<Gadget> source(new Gadget());
    QelPtr<Gadget> destination(new Gadget());
    QelPtr<Gadget> blank(new Gadget());

    constexpr GUID kKind = QelMakeGuid("{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}");
    pKind->SetValue(*source, kKind);
    EXPECT_FALSE(pKind->Equals(*source, *destination));
    pKind->Copy(*destination, *source);
    EXPECT_TRUE(pKind->Equals(*source, *destination));
    pKind->Copy(*destination, *blank);  // the null GUID is written, not left out
    GUID value = kKind;
    ASSERT_TRUE(pKind->GetValue(*destination, &value));
    EXPECT_TRUE(QelIsEqualGUID(value, GUID{}));
    EXPECT_TRUE(pKind->Equals(*destination, *blank));

    const int nLiveBefore = Gadget::Live();
    pTarget->SetValue(*source, new Gadget());
    IXUnknown* pHeld = pTarget->GetValue(*source);
    pTarget->SetValue(*source, pHeld);  // setting the same object keeps it alive
    EXPECT_EQ(pTarget->GetValue(*source), pHeld);
    pTarget->Copy(*destination, *source);
    EXPECT_TRUE(pTarget->Equals(*source, *destination));
    source = nullptr;  // the source goes; the destination's reference keeps the object
    EXPECT_EQ(Gadget::Live(), nLiveBefore);
    EXPECT_EQ(pTarget->GetValue(*destination), pHeld);
    pTarget->Copy(*destination, *blank);
    EXPECT_EQ(Gadget::Live(), nLiveBefore - 1);
}

TEST(XDxFieldManagerLimit, FullSlotTableRefusesTheWriteAndLeavesTheIndexAtZero)
{
    // The engine's manager stops below 2^24 slots, where an index would no longer fit the
    // object's 24 bits; a manager of 4 slots, made on its own, shows the same refusal after 3.
    QelPtr<XDxFieldManager> small(new XDxFieldManager(4));
    XDxBoolDescriptor* pFlag = small->CreateBoolField("Flag");
    QelPtr<Gadget> taken[3] = {new Gadget(), new Gadget(), new Gadget()};
    for (QelPtr<Gadget>& gadget : taken) pFlag->SetValue(*gadget, true);
    EXPECT_EQ(taken[2]->GetDxFieldIndex(), 3u);

    QelPtr<Gadget> refused(new Gadget());
    QelAssertCapture capture;
    pFlag->SetValue(*refused, true);
    EXPECT_TRUE(capture.Saw("nIndex < (1 << 24)"));
    EXPECT_EQ(refused->GetDxFieldIndex(), 0u);
    EXPECT_TRUE(pFlag->HasNoStorage(*refused));

    // A freed slot is handed out again.
    taken[1] = nullptr;
    pFlag->SetValue(*refused, true);
    EXPECT_EQ(refused->GetDxFieldIndex(), 2u);
    for (QelPtr<Gadget>& gadget : taken) gadget = nullptr;
    refused = nullptr;
}

TEST_F(XDxFieldManagerTest, IndexOutsideTheTableIsReportedAndTouchesNothing)
{
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    QelPtr<Gadget> gadget(new Gadget());
    gadget->SetDxFieldIndex(5000);

    QelAssertCapture capture;
    pCount->SetValue(*gadget, 1);
    int32_t nValue = 0;
    EXPECT_FALSE(pCount->GetValue(*gadget, &nValue));
    EXPECT_TRUE(capture.Saw("nIndex < m_CtrData.size()"));
    EXPECT_EQ(capture.Entries()[0].file, "XDxFieldManager");
    gadget->SetDxFieldIndex(0);
}

}  // namespace
