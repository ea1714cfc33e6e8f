/*
 * Checks the object manager: its registries of types and classes, the objects it makes from them,
 * and the single instance it holds for an identifier. The manager is itself counted and shared
 * through Qelmo::Get, and the fixture keeps it alive for the length of a test. SetUp demands that
 * no manager exists, and TearDown drops the fixture's reference and demands that manager and
 * gadgets are gone, so a leaked reference fails the test that caused it. Most checks read
 * reference counts to tell who holds an object.
 */
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "ClassDoubles.h"

#include <gtest/gtest.h>

namespace {

using QelTest::ClassDouble;
using QelTest::Gadget;

// Text order puts kLow first; memory order puts kHigh first (Data1 is stored low byte first).
constexpr GUID kLow = QelMakeGuid("{00000002-0000-0000-0000-000000000000}");
// In memory kLow begins 02 00 00 00 and kHigh begins 00 00 00 01, so kHigh wins on the first byte
// although its number is larger.
constexpr GUID kHigh = QelMakeGuid("{01000000-0000-0000-0000-000000000000}");
// No test registers a class or an instance under this identifier.
constexpr GUID kUnknown = QelMakeGuid("{7E57E57E-0000-0000-0000-000000000000}");
constexpr GUID IID_IXNotImplemented = QelMakeGuid("{7E57E57E-0000-0000-0000-000000000001}");

class ObjectManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A manager left by an earlier test would bring its registrations along, so the test stops
        // here.
        ASSERT_FALSE(Qelmo::Exists());
        qelmo = Qelmo::Get();
        Gadget::Live() = 0;
    }

    void TearDown() override
    {
        // The manager has to go before the gadgets are counted, because its end releases the
        // instances still registered.
        qelmo = nullptr;
        EXPECT_FALSE(Qelmo::Exists());
        EXPECT_EQ(Gadget::Live(), 0) << "every object was freed";
    }

    // Identifiers that differ in their last byte only, so they sort by n and come before kLow and
    // kHigh.
    static GUID Id(uint8_t n)
    {
        GUID id{};
        id.Data4[7] = n;
        return id;
    }

    QelPtr<Qelmo> qelmo;
};

TEST_F(ObjectManager, FirstGetMakesAManagerCalledLocalhost)
{
    EXPECT_EQ(Qelmo::Get(), static_cast<Qelmo*>(qelmo));
    // Starts with text so that the getter is seen to replace it.
    XString name("x");
    qelmo->GetHostName(name);
    EXPECT_STREQ(name.CStr(), "localhost");
    qelmo->GetUserName(name);
    EXPECT_TRUE(name.IsEmpty());
    qelmo->SetAppName("Salvo");
    qelmo->GetAppName(name);
    EXPECT_STREQ(name.CStr(), "Salvo");

    void* pv = nullptr;
    ASSERT_EQ(qelmo->QueryInterface(IID_IXTypeResolver, &pv), S_OK);
    // The expected pointer is cast to the interface first, because a base class may lie at another
    // address than the whole object.
    EXPECT_EQ(pv, static_cast<IXTypeResolver*>(static_cast<Qelmo*>(qelmo)));
    // QueryInterface added a reference; keeping it would leave the manager alive in TearDown.
    static_cast<IXTypeResolver*>(pv)->Release();

    QelAssertCapture capture;
    // Making a second manager while one exists is reported, but the construction is carried
    // through.
    QelPtr<Qelmo> second(new Qelmo());
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "c_pQelmo == 0");
    EXPECT_EQ(capture.Entries()[0].file, "QelmoImpl");
    EXPECT_EQ(Qelmo::Get(), static_cast<Qelmo*>(second)) << "the new one becomes current";
}

TEST_F(ObjectManager, MapsFollowTheIdentifiersBytesInMemory)
{
    ClassDouble low("Low", &kLow), high("High", &kHigh);
    // Low is registered first, so the order checked below cannot come from the order of
    // registration.
    EXPECT_EQ(qelmo->RegisterClass(&low.record), S_OK);
    EXPECT_EQ(qelmo->RegisterClass(&high.record), S_OK);
    EXPECT_EQ(qelmo->RegisterType(&XBase::Int32TypeInfo::c_type), S_OK);

    ASSERT_EQ(qelmo->GetClassCount(), 2u);
    EXPECT_EQ(qelmo->GetClassAt(0), &high.record);
    EXPECT_EQ(qelmo->GetClassAt(1), &low.record);
    EXPECT_EQ(qelmo->GetClassAt(2), nullptr);
    // Registering a class files it as a type as well: two classes and one plain type make three.
    EXPECT_EQ(qelmo->GetTypeCount(), 3u);
    EXPECT_EQ(qelmo->GetTypeAt(0), &high.record);
    EXPECT_EQ(qelmo->GetTypeAt(3), nullptr);
    EXPECT_EQ(qelmo->FindType(kLow), &low.record);
    EXPECT_EQ(qelmo->FindType(*XBase::Int32TypeInfo::c_type.GetGuid()), &XBase::Int32TypeInfo::c_type);

    EXPECT_EQ(qelmo->UnregisterType(&XBase::Int32TypeInfo::c_type), S_OK);
    // The first call removed the entry, so there is nothing left to find.
    EXPECT_EQ(qelmo->UnregisterType(&XBase::Int32TypeInfo::c_type), E_FAIL);
    EXPECT_EQ(qelmo->RegisterType(&XBase::VoidTypeInfo::c_type), S_OK);
    // This class is given no identifier, so there is no key to file it under.
    ClassDouble anonymous("Anonymous");
    EXPECT_EQ(qelmo->RegisterClass(&anonymous.record), E_INVALIDARG);
}

TEST_F(ObjectManager, UnregisterClassLeavesTheClassInItsCategory)
{
    ClassDouble filed("Filed", &kLow, nullptr, nullptr, 5);
    qelmo->RegisterClass(&filed.record);
    EXPECT_EQ(qelmo->UnregisterClass(&filed.record), S_OK);
    EXPECT_EQ(qelmo->FindClass(kLow), nullptr);
    EXPECT_EQ(qelmo->FindType(kLow), nullptr);
    // Unregistering clears the class and type maps but not the category list. The list still
    // points at the record, which must therefore outlive any use of it.
    const XtsVector<QelClass*>& category = *qelmo->GetCategoryClasses(5);
    ASSERT_EQ(category.GetTailSize(), 1u);
    EXPECT_EQ(category.At(0), &filed.record);
    // A category without classes gives null rather than an empty list, so a caller must test
    // before following the pointer.
    EXPECT_EQ(qelmo->GetCategoryClasses(13), nullptr);
}

TEST_F(ObjectManager, CreateInstanceHandsOutOneReferenceOrLeavesNothing)
{
    ClassDouble gadget("Gadget", &kLow);
    qelmo->RegisterClass(&gadget.record);
    struct Case
    {
        const GUID* clsid;
        const GUID* iid;
        HRESULT hr;
    };
    // The cases are a class that is not registered, a class whose object lacks the interface, and
    // success.
    const Case cases[] = {
        {&kUnknown, &QelTest::IID_IXGadget, E_FAIL},
        {&kLow, &IID_IXNotImplemented, E_NOINTERFACE},
        {&kLow, &QelTest::IID_IXGadget, S_OK},
    };
    for (const Case& c : cases) {
        // A non-null start value shows that a failing call clears the pointer itself.
        void* pv = reinterpret_cast<void*>(1);
        EXPECT_EQ(qelmo->CreateInstance(*c.clsid, *c.iid, &pv), c.hr);
        EXPECT_EQ(pv != nullptr, c.hr == S_OK);
        // In the E_NOINTERFACE case an object that was made must also be freed again, so none may
        // remain.
        EXPECT_EQ(Gadget::Live(), c.hr == S_OK ? 1 : 0);
        if (pv) {
            EXPECT_EQ(static_cast<IXUnknown*>(pv)->Release(), 0u) << "the caller held the only reference";
        }
    }
    EXPECT_EQ(qelmo->CreateObject(kUnknown), nullptr);
}

// FindInstance answers only what is registered and never makes an object.
TEST_F(ObjectManager, GetInstanceFallsBackToAFreshObjectEachTimeAndFindInstanceToNothing)
{
    ClassDouble gadget("Gadget", &kLow);
    qelmo->RegisterClass(&gadget.record);
    {
        EXPECT_EQ(qelmo->FindInstance(kLow), nullptr);
        EXPECT_EQ(Gadget::Live(), 0);
        // A gadget starts with a count of 0 and the smart pointer adds the first reference.
        // Without a holder a fresh object from GetInstance would leak.
        QelPtr<IXUnknown> first(qelmo->GetInstance(kLow));
        QelPtr<IXUnknown> second(qelmo->GetInstance(kLow));
        ASSERT_NE(static_cast<IXUnknown*>(first), nullptr);
        EXPECT_NE(static_cast<IXUnknown*>(first), static_cast<IXUnknown*>(second));
        EXPECT_EQ(Gadget::Live(), 2);

        qelmo->RegisterInstance(kLow, first);
        EXPECT_EQ(qelmo->GetInstance(kLow), static_cast<IXUnknown*>(first));
        EXPECT_EQ(qelmo->FindInstance(kLow), static_cast<IXUnknown*>(first));
        // The two references are those of first and of the registry; the two lookups before this
        // added none.
        EXPECT_EQ(static_cast<Gadget*>(static_cast<IXUnknown*>(first))->Count(), 2) << "no reference added";
    }
    // Both smart pointers are gone by now, so the registry holds the last reference and revoking
    // it frees the object.
    EXPECT_EQ(qelmo->RevokeInstance(kLow, qelmo->GetInstance(kLow)), S_OK);
    EXPECT_EQ(qelmo->GetInstance(kUnknown), nullptr);
}

TEST_F(ObjectManager, RegisteringAnotherInstanceReleasesTheOldOne)
{
    QelPtr<Gadget> a(new Gadget()), b(new Gadget());
    const GUID id = Id(1);
    qelmo->RegisterInstance(id, a);
    qelmo->RegisterInstance(id, b);
    // Only the local pointer holds a now, while b is held by its local pointer and the registry.
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(b->Count(), 2);
    qelmo->RegisterInstance(id, b);
    EXPECT_EQ(b->Count(), 2) << "registering the same object again keeps one reference";
    // A null object is refused and does not act as a revoke: b stays registered.
    EXPECT_EQ(qelmo->RegisterInstance(id, nullptr), E_POINTER);
    EXPECT_EQ(qelmo->GetInstance(id), static_cast<IXUnknown*>(b));
    qelmo->RevokeInstance(id, b);
}

TEST_F(ObjectManager, RevokeInstanceReleasesOnlyTheRegisteredObject)
{
    QelPtr<Gadget> registered(new Gadget()), other(new Gadget());
    const GUID id = Id(1);
    qelmo->RegisterInstance(id, registered);

    QelAssertCapture capture;
    EXPECT_EQ(qelmo->RevokeInstance(id, nullptr), E_POINTER);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "pUnk != 0");
    EXPECT_EQ(capture.Entries()[0].file, "QelmoImpl");

    // Identifier and object must both match. Here the object is wrong, in the next call the
    // identifier is.
    EXPECT_EQ(qelmo->RevokeInstance(id, other), E_FAIL);
    EXPECT_EQ(qelmo->RevokeInstance(Id(2), registered), E_FAIL);
    EXPECT_EQ(other->Count(), 1) << "an object that is not registered is left alone";
    EXPECT_EQ(registered->Count(), 2);

    EXPECT_EQ(qelmo->RevokeInstance(id, registered), S_OK);
    EXPECT_EQ(registered->Count(), 1);
    EXPECT_EQ(qelmo->RevokeInstance(id, registered), E_FAIL);
}

TEST_F(ObjectManager, RemoveInstanceWaitsUntilOnlyTheRegistryHoldsTheObject)
{
    const GUID id = Id(1);
    EXPECT_EQ(qelmo->RemoveInstance(id), E_FAIL);
    QelPtr<Gadget> holder(new Gadget());
    qelmo->RegisterInstance(id, holder);
    // S_FALSE is a success code, so XFAILED-style tests do not catch it. The object has two
    // holders, the registry and holder, and stays registered.
    EXPECT_EQ(qelmo->RemoveInstance(id), S_FALSE);
    EXPECT_EQ(qelmo->GetInstance(id), static_cast<IXUnknown*>(holder));

    holder = nullptr;
    EXPECT_EQ(Gadget::Live(), 1);
    // With the count down to the registry's own reference, removal also destroys the object.
    EXPECT_EQ(qelmo->RemoveInstance(id), S_OK);
    EXPECT_EQ(Gadget::Live(), 0);
    EXPECT_EQ(qelmo->RemoveInstance(id), E_FAIL);
}

TEST_F(ObjectManager, ReleaseInstancesFreesChainsAcrossPasses)
{
    // The holder sorts after the object it holds, so the first pass finds that one still held.
    QelPtr<Gadget> held(new Gadget()), holder(new Gadget()), kept(new Gadget());
    holder->held = static_cast<IXUnknown*>(held);
    // kHigh sorts before kLow, so held is visited while its count is 2, from the registry and from
    // holder. The pass then frees holder, which drops held to 1, and the next pass can take it.
    qelmo->RegisterInstance(kHigh, held);
    qelmo->RegisterInstance(kLow, holder);
    qelmo->RegisterInstance(Id(9), kept);
    // The local references must go first, or both objects would count as in use and stay
    // registered.
    held = nullptr;
    holder = nullptr;
    EXPECT_EQ(Gadget::Live(), 3);

    EXPECT_EQ(qelmo->ReleaseInstances(), S_OK);
    EXPECT_EQ(Gadget::Live(), 1);
    EXPECT_EQ(qelmo->GetInstance(Id(9)), static_cast<IXUnknown*>(kept)) << "a held instance stays registered";
    EXPECT_EQ(kept->Count(), 2);
}

TEST_F(ObjectManager, TheLastReferenceReleasesEveryInstance)
{
    Gadget* pGadget = new Gadget();
    // The raw pointer holds no reference, so the registry becomes the only owner.
    qelmo->RegisterInstance(Id(1), QelPrimaryUnknown(pGadget));
    // Drops the last reference to the manager, whose end must release what it still has
    // registered.
    qelmo = nullptr;
    EXPECT_FALSE(Qelmo::Exists());
    EXPECT_EQ(Gadget::Live(), 0);

    qelmo = Qelmo::Get();
    EXPECT_EQ(qelmo->GetInstance(Id(1)), nullptr) << "a new manager starts empty";
}

}  // namespace
