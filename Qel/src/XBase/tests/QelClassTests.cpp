/*
 * Tests the static class records: their base chain, the casts built on it, their interfaces, their
 * description, object creation and the list of live objects. A small hierarchy supplies the
 * records, with Shape and Stone as separate roots that share one interface, so a cast cannot be
 * decided from the interface alone. Casts ask an object for its record through GetClass and then
 * walk the bases with IsKindOf. Tests that need special initialisers, or no factory, build local
 * records instead of altering the static ones.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

inline constexpr GUID IID_IXShape = QelMakeGuid("{3E1D6C0A-58B4-4F0C-9A55-0D2B6E7C8A01}");
inline constexpr GUID CLSID_Shape = QelMakeGuid("{3E1D6C0A-58B4-4F0C-9A55-0D2B6E7C8A02}");
inline constexpr GUID CLSID_Circle = QelMakeGuid("{3E1D6C0A-58B4-4F0C-9A55-0D2B6E7C8A03}");

// Common starting point of the casts below. It adds nothing to the typed-object interface, from
// which GetClass comes.
class IXShape : public IXTypedObject
{
};

// Shape <- Circle, and Stone, a root of its own.
class Shape : public QelObject<IXShape, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(Shape)
        QEL_INTERFACE_ENTRY(IXShape)
    QEL_END_INTERFACE_MAP()

    uint16_t Count() const { return m_nRefCnt.load(); }
};

// Has a record of its own but no interface map, so it answers interface queries with the one it
// inherits from Shape.
class Circle : public Shape
{
    QEL_DECLARE_CLASS()
};

class Stone : public QelObject<IXShape, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(Stone)
        QEL_INTERFACE_ENTRY(IXShape)
    QEL_END_INTERFACE_MAP()
};

// A circle whose record says it is a stone.
class Mislabelled : public Circle
{
public:
    // The C++ type remains Circle while the record leads to Stone. This lets a test provoke the
    // check inside QelCast with a pointer that is in truth valid.
    QelClass* GetClass() override { return &Stone::c_class; }
};

// Larger than a 16-bit size could say.
class Boulder : public Stone
{
    QEL_DECLARE_CLASS()
    char m_mass[70000] = {};
};

QEL_IMPLEMENT_CLASS(Shape, Shape, &CLSID_Shape);
QEL_IMPLEMENT_CLASS(Circle, Shape, &CLSID_Circle);
// Names itself as its base, which is what makes it a root. It has no identifier and belongs to
// category 3, both of which the description test reads back.
QEL_IMPLEMENT_CLASS_EX(Stone, "Stone", Stone, nullptr, 3, nullptr, nullptr);
QEL_IMPLEMENT_CLASS(Boulder, Stone, nullptr);

// IsKindOf must stop at a record that is its own base. For Boulder against Shape it goes from
// Boulder to Stone, finds no match and ends there with false instead of circling.
TEST(QelClass, IsKindOfWalksUpToTheRootThatIsItsOwnBase)
{
    EXPECT_EQ(Shape::c_class.GetBaseClass(), &Shape::c_class);
    EXPECT_TRUE(Shape::c_class.IsRoot());
    EXPECT_EQ(Circle::c_class.GetBaseClass(), &Shape::c_class);
    struct Case
    {
        QelClass* pClass;
        QelClass* pTarget;
        bool expected;
    };
    const Case cases[] = {
        {&Circle::c_class, &Shape::c_class, true},  {&Circle::c_class, &Circle::c_class, true},
        {&Shape::c_class, &Circle::c_class, false}, {&Shape::c_class, &Stone::c_class, false},
        {&Stone::c_class, &Stone::c_class, true},   {&Boulder::c_class, &Shape::c_class, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pClass->IsKindOf(c.pTarget), c.expected) << c.pClass->GetName() << " / " << c.pTarget->GetName();
}

// Starting from the interface pointer leaves the decision to the record found at run time. The
// stone has the same interface as the others, but its chain never meets Circle, so the answer is
// null.
TEST(QelClass, DynamicCastAnswersNullForOtherClassesWithoutAReport)
{
    QelAssertCapture capture;
    Circle circle;
    Shape shape;
    Stone stone;
    EXPECT_EQ(QelDynamicCast<Shape>(static_cast<IXShape*>(&circle)), &circle);
    EXPECT_EQ(QelDynamicCast<Circle>(static_cast<IXShape*>(&circle)), &circle);
    EXPECT_EQ(QelDynamicCast<Circle>(static_cast<IXShape*>(&shape)), nullptr);
    EXPECT_EQ(QelDynamicCast<Circle>(static_cast<IXShape*>(&stone)), nullptr);
    EXPECT_EQ(QelDynamicCast<Circle>(static_cast<IXShape*>(nullptr)), nullptr);
    // A mismatch is an ordinary answer for this cast, so nothing may have been reported, not even
    // for the null pointer.
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(QelClass, CheckedCastReportsAnotherClassAndStillAnswersTheObject)
{
    QelAssertCapture capture;
    Circle circle;
    EXPECT_EQ(QelCast<Shape>(static_cast<IXShape*>(&circle)), &circle);
    EXPECT_EQ(QelCast<Circle>(static_cast<IXShape*>(nullptr)), nullptr);
    EXPECT_EQ(capture.Count(), 0u);

    // Its record leads to Stone, whose chain does not contain Circle. QelCast reports that once
    // but still returns the converted pointer, so callers cannot use its result to test the type.
    Mislabelled mislabelled;
    EXPECT_EQ(QelCast<Circle>(static_cast<IXShape*>(&mislabelled)), &mislabelled);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "pObj->GetClass()->IsKindOf(&T::c_class)");
    EXPECT_EQ(capture.Entries()[0].file, "QelClass");
}

// Returns a code that differs from the record's own E_FAIL, so a test can tell which of the two
// has answered.
HRESULT RefuseEverything(const char*, IXStream*)
{
    return E_ABORT;
}

TEST(QelClass, RecordsAreStaticPublishersThatRefuseToPublish)
{
    QelClass& record = Circle::c_class;
    for (int i = 0; i < 3; ++i) {
        // The records are static objects, so AddRef and Release answer a constant 1 and must never
        // lead to destruction.
        EXPECT_EQ(record.AddRef(), 1u);
        EXPECT_EQ(record.Release(), 1u);
    }
    void* pv = nullptr;
    IXCallbackPublisher* pPublisher = &record;
    ASSERT_EQ(record.QueryInterface(IID_IXUnknown, &pv), S_OK);
    // Compares addresses, as the query writes an untyped pointer. The cast names the base through
    // which IXUnknown is reached, because different bases of a record may lie at different
    // addresses.
    EXPECT_EQ(pv, static_cast<IXPublisher*>(pPublisher)) << "IXUnknown answers with the publisher part";
    ASSERT_EQ(record.QueryInterface(IID_IXCallbackPublisher, &pv), S_OK);
    EXPECT_EQ(pv, pPublisher);
    EXPECT_EQ(record.QueryInterface(IID_IXTypedObject, &pv), E_NOINTERFACE);

    EXPECT_EQ(pPublisher->Publish("/", nullptr), E_FAIL);
    EXPECT_EQ(pPublisher->GetPublisherInfo(), nullptr);
    EXPECT_EQ(pPublisher->SetCallback(&RefuseEverything), S_OK);
    EXPECT_EQ(record.GetCallback(), &RefuseEverything);
    // The callback would have answered E_ABORT. Getting E_FAIL shows that setting one does not
    // change what Publish returns.
    EXPECT_EQ(pPublisher->Publish("/", nullptr), E_FAIL) << "the record still refuses";
    // The record is static and outlives this test, so the callback is taken off again.
    pPublisher->SetCallback(nullptr);

    // A record is itself a typed object. Its class is the record of QelClass, which is a root and
    // so ends the chain.
    EXPECT_EQ(record.GetClass(), &QelClass::c_class);
    EXPECT_STREQ(QelClass::c_class.GetName(), "QelClass");
    EXPECT_TRUE(QelIsEqualGUID(*QelClass::c_class.GetGuid(), QelMakeGuid("{089123FE-152A-41AC-8378-693B58605200}")));
    EXPECT_TRUE(QelClass::c_class.IsRoot());
}

TEST(QelClass, DescriptionOfAClass)
{
    EXPECT_STREQ(Circle::c_class.GetName(), "Circle");
    EXPECT_EQ(Circle::c_class.GetKind(), XBase::TypeKind::kClass);
    EXPECT_EQ(Circle::c_class.GetInfo()->uFlags, 0);
    EXPECT_EQ(Circle::c_class.GetSize(), sizeof(Circle));
    // The array alone takes 70000 bytes, more than the 65535 that 16 bits can hold, so a size cut
    // to 16 bits would not match here.
    EXPECT_EQ(Boulder::c_class.GetSize(), sizeof(Boulder)) << "objects may pass 64 KB";
    EXPECT_GT(sizeof(Boulder), 0xFFFFu);
    EXPECT_EQ(Stone::c_class.GetGuid(), nullptr);
    EXPECT_EQ(Stone::c_class.GetCategory(), 3u);
}

// Filled by LogInitialisation. The callback gets nothing but the record, so the order has to be
// kept in a global.
std::vector<std::string> g_initialised;

HRESULT LogInitialisation(QelClass* pClass)
{
    g_initialised.push_back(pClass->GetName());
    return S_OK;
}

TEST(QelClass, FirstCreateInstanceInitialisesTheClassAndItsBases)
{
    g_initialised.clear();
    const XBase::TypeDescription baseInfo = XBase::MakeClassDescription("Base", sizeof(Shape), nullptr);
    const XBase::TypeDescription derivedInfo = XBase::MakeClassDescription("Derived", sizeof(Shape), nullptr);
    // Both local records create Shape objects; only their names, base link and initialiser matter.
    // The base has to be built first, since the derived record points to it.
    QelClass base(baseInfo, nullptr, &QelFactory<Shape>, 0, &LogInitialisation);
    QelClass derived(derivedInfo, &base, &QelFactory<Shape>, 0, &LogInitialisation);

    IXUnknown* pFirst = derived.CreateInstance();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(g_initialised, (std::vector<std::string>{"Base", "Derived"}));
    EXPECT_TRUE(base.IsInitialised());
    EXPECT_TRUE(derived.IsInitialised());
    // AddRef answers the count before the increment, so 0 here means that CreateInstance hands
    // over an object that nobody holds yet. The caller has to take the first reference.
    EXPECT_EQ(pFirst->AddRef(), 0u) << "a new object has count 0";
    // Takes the count from 1 back to 0, which destroys the object.
    pFirst->Release();

    IXUnknown* pSecond = derived.CreateInstance();
    EXPECT_EQ(g_initialised.size(), 2u) << "initialised once";
    pSecond->AddRef();
    pSecond->Release();

    QelAssertCapture capture;
    // Without a factory the class cannot make objects: CreateInstance raises one assertion and
    // returns null.
    QelClass abstract(baseInfo, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(abstract.CreateInstance(), nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_pfnCreateInstance");
    EXPECT_EQ(capture.Entries()[0].file, "QelClass");
}

TEST(QelClass, LiveObjectsAreCountedInTheirClass)
{
    const XBase::TypeDescription info = XBase::MakeClassDescription("Tracked", sizeof(Shape), nullptr);
    QelClass record(info, nullptr, nullptr, 12, nullptr);
    // Sets 11 bits, of which the record keeps the lower 10: 0x7FF (2047) becomes 0x3FF (1023). No
    // assertion or error tells the caller.
    record.SetClassIndex(0x7FF);
    EXPECT_EQ(record.GetClassIndex(), 0x3FF) << "the index has 10 bits";
    Shape a, b, c;
    record.LinkLive(a);
    record.LinkLive(b);
    record.LinkLive(c);
    EXPECT_EQ(record.GetLiveCount(), 3u);
    EXPECT_EQ(record.GetFirstLive(), &c);
    // New objects are linked at the head, so the list reads c, b, a. Taking out c and then a
    // covers removal at the head and at the tail, and leaves b alone.
    record.UnlinkLive(c);
    record.UnlinkLive(a);
    EXPECT_EQ(record.GetLiveCount(), 1u);
    EXPECT_EQ(record.GetFirstLive(), &b);
    EXPECT_EQ(record.GetCategory(), 12u) << "the count leaves the category alone";
    record.UnlinkLive(b);
    EXPECT_EQ(record.GetFirstLive(), nullptr);
}

}  // namespace
