/*
 * Exercises a manager that attaches typed extra fields to objects. The field-creating calls lay
 * out one shared record format, and each descriptor they return reads and writes its own field in
 * a given object's record. An object reaches its record through a slot index kept in the object,
 * where 0 means that it has none: the first Set takes a slot, and destroying the object gives it
 * back. The fixture uses the class's shared instance, so a test starts without fields only once
 * the references from the one before are gone. Refused calls are observed through captured
 * assertion texts.
 */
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
    // Registration has to come first, since GetInstance finds the class by its CLSID.
    void SetUp() override
    {
        qelmo = Qelmo::Get();
        qelmo->RegisterClass(&XDxFieldManager::c_class);
        manager = static_cast<XDxFieldManager*>(
            static_cast<IXDxFieldManager*>(qelmo->GetInstance(CLSID_XDxFieldManager)));
    }

    void TearDown() override
    {
        // The fixture's reference goes before the class is unregistered, and the object manager
        // goes last because the unregistering call is made on it.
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
    // While an instance lives, CreateInstance answers that same one instead of making a second, so
    // the live count stays at 1.
    EXPECT_EQ(XDxFieldManager::c_class.CreateInstance(), qelmo->GetInstance(CLSID_XDxFieldManager));
    EXPECT_EQ(XDxFieldManager::c_class.GetLiveCount(), 1u);
    EXPECT_EQ(XDxFieldManager::c_class.GetCategory(), 7u);
    EXPECT_EQ(XDxFieldManager::Get(), manager);

    // The object manager's reference and the fixture's are the only ones.
    EXPECT_EQ(qelmo->RevokeInstance(CLSID_XDxFieldManager, qelmo->GetInstance(CLSID_XDxFieldManager)), S_OK);
    // With the object manager's reference revoked, this drops the last one and destroys the
    // manager. Get only looks the instance up: it answers null afterwards and does not create one.
    manager = nullptr;
    EXPECT_EQ(XDxFieldManager::Get(), nullptr);
    EXPECT_EQ(XDxFieldManager::c_class.GetLiveCount(), 0u);

    // Asking the object manager again does create an instance, and it starts with an empty
    // descriptor table.
    manager = static_cast<XDxFieldManager*>(static_cast<IXDxFieldManager*>(qelmo->GetInstance(CLSID_XDxFieldManager)));
    EXPECT_EQ(XDxFieldManager::Get(), manager);
    EXPECT_EQ(manager->GetDescriptorCount(), 0u);
}

TEST_F(XDxFieldManagerTest, FieldsAreLaidOutByAlignmentAndNamedOnceIgnoringCase)
{
    XDxBoolDescriptor* pFlag = manager->CreateBoolField("Flag");
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    ASSERT_TRUE(pFlag && pCount);
    // The flag takes byte 0. The 32-bit field needs a multiple of 4, so bytes 1 to 3 are padding,
    // the field fills 4 to 7 and the record is 8 bytes long.
    EXPECT_EQ(pFlag->GetOffset(), 0);
    EXPECT_EQ(pCount->GetOffset(), 4);
    EXPECT_EQ(manager->GetDataSize(), 8u);

    // A reference is a native pointer: 8 bytes on an 8-byte boundary.
    manager->CreateBoolField("Other");
    // "Other" took byte 8, which makes the size 9. Rounding up to a multiple of 8 puts the
    // reference at 16, and it ends at 24.
    XDxRefDescriptor* pRef = manager->CreateRefField("Target");
    ASSERT_NE(pRef, nullptr);
    EXPECT_EQ(pRef->GetOffset(), 16);
    EXPECT_EQ(pRef->GetSize(), 8u);
    EXPECT_EQ(manager->GetDataSize(), 24u);

    // Names are shared by all kinds of field, so an unsigned "COUNT" collides with the signed
    // "Count". The refused call adds nothing: the descriptor count is still 4.
    EXPECT_EQ(manager->CreateUint32Field("COUNT"), nullptr);
    EXPECT_EQ(manager->FindDescriptor("flag"), static_cast<IXDxFieldDescriptor*>(pFlag));
    EXPECT_EQ(manager->GetDescriptorCount(), 4u);
    EXPECT_EQ(manager->GetDescriptor(1), static_cast<IXDxFieldDescriptor*>(pCount));
    // A descriptor's index is its place in creation order, counted from 0.
    EXPECT_EQ(pCount->GetIndex(), 1);
    EXPECT_EQ(manager->Reserved5(0), E_NOTIMPL);

    // A null name is the empty name, which can be taken once.
    QelAssertCapture capture;
    XDxUint32Descriptor* pUnnamed = manager->CreateUint32Field(nullptr);
    ASSERT_NE(pUnnamed, nullptr);
    EXPECT_STREQ(pUnnamed->GetName(), "");
    // Null and "" both collide with the unnamed field, whatever kind is asked for. A duplicate
    // name is refused silently, with a null result and no assertion.
    EXPECT_EQ(manager->CreateRefField(nullptr), nullptr);
    EXPECT_EQ(manager->CreateBoolField(""), nullptr);
    EXPECT_EQ(capture.Count(), 0u);

    // Only five descriptors exist here. An index out of range also gives null, but unlike a
    // duplicate name it raises an assertion.
    EXPECT_EQ(manager->GetDescriptor(99), nullptr);
    EXPECT_TRUE(capture.Saw("nIndex < m_Descriptors.size()"));
}

TEST_F(XDxFieldManagerTest, GetAnswersTheDefaultWithoutMakingARecord)
{
    XDxBoolDescriptor* pFlag = manager->CreateBoolField("Flag");
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    XDxUint32Descriptor* pMark = manager->CreateUint32Field("Mark");
    XDxGuidDescriptor* pKind = manager->CreateGuidField("Kind");
    XDxRefDescriptor* pTarget = manager->CreateRefField("Target");
    QelPtr<Gadget> gadget(new Gadget());

    EXPECT_FALSE(pFlag->Get(*gadget));
    EXPECT_EQ(pCount->Get(*gadget), 0);
    EXPECT_EQ(pMark->Get(*gadget), 0u);
    // Filled with something other than the null GUID, so the check proves that Get overwrote it.
    GUID kind = QelMakeGuid("{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}");
    pKind->Get(*gadget, &kind);
    EXPECT_TRUE(QelIsEqualGUID(kind, GUID{}));
    EXPECT_EQ(pTarget->Get(*gadget), nullptr);
    for (IXDxFieldDescriptor* pField : std::initializer_list<IXDxFieldDescriptor*>{pFlag, pCount, pMark, pKind, pTarget})
        EXPECT_TRUE(pField->IsUnset(*gadget)) << pField->GetName();
    // None of the reads above took a slot for the object.
    EXPECT_EQ(gadget->GetDxFieldIndex(), 0u);

    // "Count" lies at 4 to 7, so this write makes a record of 8 bytes. That covers "Flag" at 0 but
    // not "Mark" at 8.
    pCount->Set(*gadget, -1234);
    EXPECT_NE(gadget->GetDxFieldIndex(), 0u);
    EXPECT_EQ(gadget->GetObjectFlags(), 2);  // the flag byte beside the index is kept
    EXPECT_EQ(pCount->Get(*gadget), -1234);
    EXPECT_FALSE(pFlag->IsUnset(*gadget)) << "the record covers the earlier field, zeroed";
    EXPECT_FALSE(pFlag->Get(*gadget));
    EXPECT_TRUE(pMark->IsUnset(*gadget));
    // The second argument is the number of bytes the record must hold: 8 are there, 9 are not.
    EXPECT_NE(manager->GetData(*gadget, 8), nullptr);
    EXPECT_EQ(manager->GetData(*gadget, 9), nullptr);
}

TEST_F(XDxFieldManagerTest, WritingALaterFieldCoversTheEarlierOnesWithZero)
{
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    manager->CreateBoolField("First");
    XDxBoolDescriptor* pSecond = manager->CreateBoolField("Second");
    // Bools need no padding: after the four bytes of "Count" they sit at 4 and 5.
    ASSERT_EQ(pSecond->GetOffset(), 5);
    QelPtr<Gadget> gadget(new Gadget());

    pSecond->Set(*gadget, true);
    // IsUnset tells whether the object's record reaches the field, not whether somebody wrote to
    // it. The write at offset 5 made the record long enough to include "Count".
    EXPECT_FALSE(pCount->IsUnset(*gadget));
    EXPECT_EQ(pCount->Get(*gadget), 0);
    EXPECT_TRUE(pSecond->Get(*gadget));
}

TEST_F(XDxFieldManagerTest, EachKindAnswersItsOwnInterfaceAndHasAClassRecord)
{
    struct Case
    {
        IXDxFieldDescriptor* pField;
        const GUID* pInterface;
        const char* pszClass;
        // Null for the GUID field, which reports no type.
        XBase::TypeInfo* pType;
        uint32_t uSize;
    };
    // The order matters below, where entries 0 and 4 are cast to the bool and reference
    // descriptors.
    const Case cases[] = {
        {manager->CreateBoolField("Flag"), &IID_IXDxBoolDescriptor, "XDxBoolDescriptor", &XBase::BooleanTypeInfo::c_type, 1},
        {manager->CreateInt32Field("Count"), &IID_IXDxInt32Descriptor, "XDxInt32Descriptor", &XBase::Int32TypeInfo::c_type, 4},
        {manager->CreateUint32Field("Mark"), &IID_IXDxUint32Descriptor, "XDxUint32Descriptor", &XBase::Uint32TypeInfo::c_type, 4},
        {manager->CreateGuidField("Kind"), &IID_IXDxGuidDescriptor, "XDxGuidDescriptor", nullptr, 16},
        {manager->CreateRefField("Target"), &IID_IXDxRefDescriptor, "XDxRefDescriptor", &XBase::InterfaceTypeInfo::c_type,
         sizeof(void*)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszClass);
        EXPECT_EQ(c.pField->GetType(), c.pType);
        EXPECT_EQ(c.pField->GetSize(), c.uSize);
        void* pv = nullptr;
        // A successful query adds a reference, so each one is paired with a Release on the field.
        ASSERT_EQ(c.pField->QueryInterface(*c.pInterface, &pv), S_OK);
        EXPECT_EQ(pv, c.pField);
        c.pField->Release();
        ASSERT_EQ(c.pField->QueryInterface(IID_IXDxFieldDescriptor, &pv), S_OK);
        c.pField->Release();
        for (const Case& other : cases) {
            if (&other == &c) continue;
            // A kind must refuse the interfaces of the other four. A refused query hands out no
            // reference, so there is nothing to release.
            EXPECT_NE(c.pField->QueryInterface(*other.pInterface, &pv), S_OK) << other.pszClass;
        }
    }
    EXPECT_STREQ(static_cast<XDxBoolDescriptor*>(cases[0].pField)->GetClass()->GetName(), "XDxBoolDescriptor");
    EXPECT_STREQ(static_cast<XDxRefDescriptor*>(cases[4].pField)->GetClass()->GetName(), "XDxRefDescriptor");
}

TEST_F(XDxFieldManagerTest, DestroyedObjectReleasesItsReferencesAndItsSlotIsReusedFirst)
{
    XDxRefDescriptor* pTarget = manager->CreateRefField("Target");
    XDxUint32Descriptor* pMark = manager->CreateUint32Field("Mark");
    const int nLiveBefore = Gadget::Live();

    QelPtr<Gadget> first(new Gadget());
    QelPtr<Gadget> second(new Gadget());
    pMark->Set(*first, 1);
    // The field's reference is the only one on this new object, so its life depends on the record
    // of its holder.
    pTarget->Set(*second, new Gadget());
    EXPECT_EQ(Gadget::Live(), nLiveBefore + 3);
    // The indexes are noted now because the objects are destroyed before the comparison.
    const uint32_t uFirstSlot = first->GetDxFieldIndex();
    const uint32_t uSecondSlot = second->GetDxFieldIndex();

    second = nullptr;
    EXPECT_EQ(Gadget::Live(), nLiveBefore + 1);  // the held gadget went with its holder
    first = nullptr;

    // Last freed, first handed out.
    QelPtr<Gadget> third(new Gadget());
    QelPtr<Gadget> fourth(new Gadget());
    // "first" was destroyed last, so its slot is on top and goes to the first writer, "third".
    // "fourth" then gets the slot that "second" had.
    pMark->Set(*third, 3);
    pMark->Set(*fourth, 4);
    EXPECT_EQ(third->GetDxFieldIndex(), uFirstSlot);
    EXPECT_EQ(fourth->GetDxFieldIndex(), uSecondSlot);
    // This slot used to hold a reference. The write to "Mark" at offset 8 covers "Target" at 0 to
    // 7 as well, so a reused record must have been zeroed or the old pointer would show here.
    EXPECT_EQ(pTarget->Get(*fourth), nullptr);
}

TEST_F(XDxFieldManagerTest, GuidFieldHoldsSixteenBytesOnAFourByteBoundary)
{
    XDxBoolDescriptor* pFlag = manager->CreateBoolField("Flag");
    XDxGuidDescriptor* pKind = manager->CreateGuidField("Kind");
    XDxBoolDescriptor* pAfter = manager->CreateBoolField("After");
    ASSERT_TRUE(pFlag && pKind && pAfter);
    // The GUID is placed after three bytes of padding and fills 4 to 19, so the next bool follows
    // directly at 20.
    EXPECT_EQ(pKind->GetOffset(), 4);
    EXPECT_EQ(pAfter->GetOffset(), 20);
    EXPECT_EQ(manager->CreateGuidField("KIND"), nullptr);
    EXPECT_EQ(manager->FindDescriptor("kind"), static_cast<IXDxFieldDescriptor*>(pKind));

    constexpr GUID kKind = QelMakeGuid("{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}");
    QelPtr<Gadget> gadget(new Gadget());
    GUID value = kKind;

    // Writing the field behind it zero-fills the GUID: it reads back as the null GUID.
    pAfter->Set(*gadget, true);
    EXPECT_FALSE(pKind->IsUnset(*gadget));
    pKind->Get(*gadget, &value);
    EXPECT_TRUE(QelIsEqualGUID(value, GUID{}));

    // Writing inside an existing record must leave the later field as it was, which the last check
    // of "After" confirms.
    pKind->Set(*gadget, kKind);
    value = GUID{};
    pKind->Get(*gadget, &value);
    EXPECT_TRUE(QelIsEqualGUID(value, kKind));
    EXPECT_TRUE(pAfter->Get(*gadget));
}

TEST_F(XDxFieldManagerTest, CopyAndEqualsTreatAnUnwrittenValueAsTheDefault)
{
    XDxGuidDescriptor* pKind = manager->CreateGuidField("Kind");
    XDxRefDescriptor* pTarget = manager->CreateRefField("Target");
    QelPtr<Gadget> source(new Gadget());
    QelPtr<Gadget> destination(new Gadget());
    QelPtr<Gadget> blank(new Gadget());

    constexpr GUID kKind = QelMakeGuid("{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}");
    pKind->Set(*source, kKind);
    // The destination has no record, so it compares as the null GUID.
    EXPECT_FALSE(pKind->Equals(*source, *destination));
    pKind->Copy(*destination, *source);
    EXPECT_TRUE(pKind->Equals(*source, *destination));
    pKind->Copy(*destination, *blank);  // the null GUID is written, not left out
    EXPECT_FALSE(pKind->IsUnset(*destination));
    GUID value = kKind;
    pKind->Get(*destination, &value);
    EXPECT_TRUE(QelIsEqualGUID(value, GUID{}));
    // A null GUID that was written equals one that was never written, though IsUnset tells the two
    // apart.
    EXPECT_TRUE(pKind->Equals(*destination, *blank));

    // The three gadgets above are counted here. The held one adds 1, losing the source brings the
    // count back to this number, and clearing the destination's reference leaves one fewer.
    const int nLiveBefore = Gadget::Live();
    pTarget->Set(*source, new Gadget());
    // Get lends the pointer without a reference for the caller; otherwise the object would outlive
    // the final Copy.
    IXUnknown* pHeld = pTarget->Get(*source);
    // The field holds the only reference, so releasing the old value before referencing the new
    // one would destroy the object midway.
    pTarget->Set(*source, pHeld);  // setting the same object keeps it alive
    EXPECT_EQ(pTarget->Get(*source), pHeld);
    pTarget->Copy(*destination, *source);
    EXPECT_TRUE(pTarget->Equals(*source, *destination));
    source = nullptr;  // the source goes; the destination's reference keeps the object
    EXPECT_EQ(Gadget::Live(), nLiveBefore);
    EXPECT_EQ(pTarget->Get(*destination), pHeld);
    pTarget->Copy(*destination, *blank);
    EXPECT_EQ(Gadget::Live(), nLiveBefore - 1);
}

TEST(XDxFieldManagerLimit, FullSlotTableRefusesTheWriteAndLeavesTheIndexAtZero)
{
    // The engine's manager stops below 2^24 slots, where an index would no longer fit the
    // object's 24 bits; a manager of 4 slots, made on its own, shows the same refusal after 3.
    const uint32_t uLive = XDxFieldManager::c_class.GetLiveCount();
    // Slot 0 is not handed out, because index 0 stands for "no record".
    QelPtr<XDxFieldManager> small(new XDxFieldManager(4));
    XDxBoolDescriptor* pFlag = small->CreateBoolField("Flag");
    QelPtr<Gadget> taken[3] = {new Gadget(), new Gadget(), new Gadget()};
    for (QelPtr<Gadget>& gadget : taken) pFlag->Set(*gadget, true);
    EXPECT_EQ(taken[2]->GetDxFieldIndex(), 3u);

    QelPtr<Gadget> refused(new Gadget());
    QelAssertCapture capture;
    // Set returns nothing, so a refusal shows only in the assertion and in the index that stays 0.
    pFlag->Set(*refused, true);
    EXPECT_TRUE(capture.Saw("nIndex < (1 << 24)"));
    EXPECT_EQ(refused->GetDxFieldIndex(), 0u);
    EXPECT_TRUE(pFlag->IsUnset(*refused));

    // A freed slot is handed out again.
    taken[1] = nullptr;
    // The object just destroyed had index 2, so the write refused before now succeeds with that
    // slot.
    pFlag->Set(*refused, true);
    EXPECT_EQ(refused->GetDxFieldIndex(), 2u);
    // The objects go before their manager, so none of them outlives the record its index points
    // to.
    for (QelPtr<Gadget>& gadget : taken) gadget = nullptr;
    refused = nullptr;

    // Made on its own, it was never the class's shared instance: its going leaves the class alone.
    small = nullptr;
    EXPECT_EQ(XDxFieldManager::c_class.GetLiveCount(), uLive);
}

TEST_F(XDxFieldManagerTest, IndexOutsideTheTableIsReportedAndTouchesNothing)
{
    XDxInt32Descriptor* pCount = manager->CreateInt32Field("Count");
    QelPtr<Gadget> gadget(new Gadget());
    // No record has been made yet, so 5000 lies far outside the slot table.
    gadget->SetDxFieldIndex(5000);

    QelAssertCapture capture;
    pCount->Set(*gadget, 1);
    EXPECT_TRUE(pCount->IsUnset(*gadget));
    EXPECT_EQ(pCount->Get(*gadget), 0);
    EXPECT_TRUE(capture.Saw("nIndex < m_CtrData.size()"));
    // The report names the source file without folder or extension.
    EXPECT_EQ(capture.Entries()[0].file, "XDxFieldManager");
    // Destroying an object gives its slot back, so the planted index is cleared before the gadget
    // goes.
    gadget->SetDxFieldIndex(0);
}

}  // namespace
