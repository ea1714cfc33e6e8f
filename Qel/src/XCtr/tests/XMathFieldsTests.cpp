/*
 * Checks the descriptors for vector, colour, coordinate, frustum, matrix and quaternion fields on
 * a small container, MathHolder. The records in g_fields tie each field to a member, an index and
 * a type; Setup turns them into descriptors and completes the class, after which Field() finds
 * them by name. The fixture registers and sets up the classes anew before each test and makes two
 * holders, a and b, to set, copy, compare and archive. Position's accessors and the shared counter
 * s_nGets show when a descriptor reads a value before storing it.
 */
#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"
#include "XCtr/XMathFields.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XMath/XMathTypeInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using namespace XMath;

inline constexpr GUID CLSID_MathHolder = QelMakeGuid("{6B0E8E21-3C1A-4D7E-9F42-0A1B2C3D4E51}");

// One field of each kind the tests need; "Position" goes through accessors that count their calls.
class MathHolder : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit MathHolder(XContainerClass& cls = c_class) : XContainer(cls) {}
    ~MathHolder() override
    {
        // Both array members hold a reference even while they still point to the manager's initial
        // array, so they are released whether or not a test resized them.
        m_pBones->Release();
        m_pSpins->Release();
    }
    static HRESULT Setup(QelClass* pClass);

    XVector3f m_position = {};
    XColor4ub m_tint = {};
    XVector4f m_extent = {};
    XColor4444 m_packed = {};
    XCoord3f m_origin = {};
    XFrustum m_view = {};
    QelArray* m_pBones = QelArrayManager::c_manager.GetInitialValue();
    QelArray* m_pSpins = QelArrayManager::c_manager.GetInitialValue();

    // Shared by all holders, so the fixture has to zero it before each test.
    static inline int s_nGets = 0;
};

XCTR_IMPLEMENT_CLASS(MathHolder, XContainer, &CLSID_MathHolder, &MathHolder::Setup);

// pCtr must be a MathHolder and pValue must have room for an XVector3f, since neither is checked.
void GetPosition(const XContainer* pCtr, void* pValue)
{
    ++MathHolder::s_nGets;
    *static_cast<XVector3f*>(pValue) = static_cast<const MathHolder*>(pCtr)->m_position;
}

// Leaves the counter alone, so s_nGets counts reads only.
void SetPosition(XContainer* pCtr, const void* pValue)
{
    static_cast<MathHolder*>(pCtr)->m_position = *static_cast<const XVector3f*>(pValue);
}

// Both accessor slots are null here, so these fields are reached through the member's offset.
// Array fields add kFieldMulti through flags.
#define FIELD(name, member, index, flags, type)                                                    \
    {name, MakeFieldLayout(XCTR_FIELD_OFFSET(MathHolder, member), index, kFieldDeclared | flags), &type::c_type, \
     nullptr, nullptr, 0, nullptr, nullptr, 0}

// Setup picks records by their position in this table, so reordering rows means changing their
// indices and Setup too. Position is written out because FIELD cannot supply accessors.
XFieldRecord g_fields[] = {
    {"Position", MakeFieldLayout(XCTR_FIELD_OFFSET(MathHolder, m_position), 0, kFieldDeclared),
     &XVector3fTypeInfo::c_type, nullptr, nullptr, 0, &GetPosition, &SetPosition, 0},
    FIELD("Tint", m_tint, 1, 0, XColor4ubTypeInfo),
    FIELD("Extent", m_extent, 2, 0, XVector4fTypeInfo),
    FIELD("Packed", m_packed, 3, 0, XColor4444TypeInfo),
    FIELD("Origin", m_origin, 4, 0, XCoord3fTypeInfo),
    FIELD("View", m_view, 5, 0, XFrustumTypeInfo),
    FIELD("Bones", m_pBones, 6, kFieldMulti, XMatrix4fTypeInfo),
    FIELD("Spins", m_pSpins, 7, kFieldMulti, XQuatTypeInfo),
};

#undef FIELD

// Each record must go to the descriptor class that matches its type, and CompleteSetup comes last,
// once all eight fields exist. SetUp() can run this again after ShutdownAll() has freed the
// fields.
HRESULT MathHolder::Setup(QelClass*)
{
    XSFVector3fDescriptor::Create(g_fields[0], &c_class)->SetDefault({1, 2, 3});
    XSFColor4ubDescriptor::Create(g_fields[1], &c_class);
    XSFVector4fDescriptor::Create(g_fields[2], &c_class);
    XSFColor4444Descriptor::Create(g_fields[3], &c_class);
    XSFCoord3fDescriptor::Create(g_fields[4], &c_class);
    XSFFrustumDescriptor::Create(g_fields[5], &c_class);
    XMFMatrix4fDescriptor::Create(&c_class, g_fields[6]);
    XMFQuatDescriptor::Create(&c_class, g_fields[7]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

class XMathFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qelmo = Qelmo::Get();
        for (QelClass* pClass : Classes()) ASSERT_EQ(qelmo->RegisterClass(pClass), S_OK);
        // Other tests shut the container classes down, which frees every class's fields: set the
        // class up afresh, the first time through the class registry, afterwards directly.
        // The root's record may be initialised by other tests' classes: it is then set up directly.
        XContainerClass::ShutdownAll();
        if (XContainer::c_class.IsInitialised()) XContainer::SetupClass(&XContainer::c_class);
        // ShutdownAll() frees the fields but can leave a class marked as initialised. The direct
        // call to Setup covers that case, so the fields are created again.
        if (!MathHolder::c_class.IsInitialised())
            MathHolder::c_class.EnsureInitialised();
        else
            MathHolder::Setup(&MathHolder::c_class);
        a = New();
        b = New();
        // Reset after both holders are made, so that reads during their construction do not count.
        MathHolder::s_nGets = 0;
    }

    void TearDown() override
    {
        // The holders go first, while their classes are still registered, and the manager is let
        // go last because unregistering needs it.
        a = nullptr;
        b = nullptr;
        for (QelClass* pClass : Classes()) qelmo->UnregisterClass(pClass);
        qelmo = nullptr;
    }

    // The archive reader makes objects by class id and knows the class chain through the manager.
    static std::array<QelClass*, 2> Classes() { return {&XContainer::c_class, &MathHolder::c_class}; }

    static QelPtr<MathHolder> New()
    {
        return static_cast<MathHolder*>(static_cast<IXSerializable*>(MathHolder::c_class.CreateInstance()));
    }

    static XFieldDescriptor* Field(const char* pszName)
    {
        return XContainerClass::FindFieldByName(&MathHolder::c_class, pszName);
    }

    QelPtr<IQelmo> qelmo;
    QelPtr<MathHolder> a;
    QelPtr<MathHolder> b;
};

TEST_F(XMathFieldsTest, FloatChannelsSetTheMaskedComponentsAndReturnTheStoredValue)
{
    auto* pPosition = static_cast<XSFVector3fDescriptor*>(Field("Position"));
    EXPECT_EQ(pPosition->GetDefault().z, 3.0f) << "the set-up's default";

    a->m_position = {7, 8, 9};
    float values[3] = {1, 2, 3};
    // Mask 0x5 has bits 0 and 2 set, so x and z come from the buffer and y keeps its 8. Filling in
    // y takes one read through the accessor, and the merged value is written back to the buffer.
    EXPECT_EQ(pPosition->SetFromFloats(a, 0x5, values), S_OK);
    EXPECT_EQ(a->m_position.x, 1);
    EXPECT_EQ(a->m_position.y, 8);
    EXPECT_EQ(a->m_position.z, 3);
    EXPECT_EQ(values[1], 8) << "the caller's buffer holds the stored value";
    EXPECT_EQ(MathHolder::s_nGets, 1);

    float full[3] = {4, 5, 6};
    // 0x7 selects all three components, so nothing has to be kept and the accessor's count stays
    // at 1.
    EXPECT_EQ(pPosition->SetFromFloats(a, 0x7, full), S_OK);
    EXPECT_EQ(a->m_position.y, 5);
    EXPECT_EQ(MathHolder::s_nGets, 1) << "a full mask stores without reading";

    // Byte colours truncate toward zero and keep the low 8 bits; the buffer is not touched.
    a->m_tint = {10, 20, 30, 40};
    // 300.7 is cut to 300, which is 0x12C, and its low byte 0x2C is 44. -1.5 is cut to -1, whose
    // low byte is 255. Mask 0x3 leaves blue and alpha as they were.
    float channels[4] = {300.7f, -1.5f, 0, 0};
    EXPECT_EQ(Field("Tint")->SetFromFloats(a, 0x3, channels), S_OK);
    EXPECT_EQ(a->m_tint.r, 44);
    EXPECT_EQ(a->m_tint.g, 255);
    EXPECT_EQ(a->m_tint.b, 30);
    EXPECT_EQ(a->m_tint.a, 40);
    // Unlike the vector case above, the stored blue of 30 is not copied back.
    EXPECT_EQ(channels[2], 0.0f);

    // The packed colour takes the first float as a number, not its bit pattern.
    float packed = 61455.9f;
    EXPECT_EQ(Field("Packed")->SetFromFloats(a, 0x1, &packed), S_OK);
    // 61455.9 is cut to 61455, which is 0xF00F. In the same way -1 keeps its low 16 bits and
    // becomes 0xFFFF.
    EXPECT_EQ(a->m_packed.color, 0xF00F);
    packed = -1.0f;
    EXPECT_EQ(Field("Packed")->SetFromFloats(a, 0x1, &packed), S_OK);
    EXPECT_EQ(a->m_packed.color, 0xFFFF);

    float view[7] = {};
    // A frustum cannot be set from floats, whatever the mask.
    EXPECT_EQ(Field("View")->SetFromFloats(a, 0x1, view), E_NOTIMPL);
}

// 0x13 is binary 10011: bits 0 and 1 replace the first two components, and bit 4 lies beyond the
// four and trips the second half of the condition. 0x0 trips the first half. Both still return
// S_OK.
TEST_F(XMathFieldsTest, MasksOutsideTheComponentsAreReportedAndIgnored)
{
    const struct
    {
        uint32_t mask;
        XVector4f expected;
    } cases[] = {
        {0x13, {1, 2, 7, 8}},  // the bit above the four components is dropped
        {0x0, {5, 6, 7, 8}},   // nothing selected: the value is stored again unchanged
    };
    for (const auto& c : cases) {
        a->m_extent = {5, 6, 7, 8};
        float values[4] = {1, 2, 3, 4};
        // A new capture for each case makes the expected count of one entry exact.
        QelAssertCapture capture;
        EXPECT_EQ(Field("Extent")->SetFromFloats(a, c.mask, values), S_OK);
        ASSERT_EQ(capture.Entries().size(), 1u) << c.mask;
        EXPECT_EQ(capture.Entries()[0].condition, "(nMask & kMaxMask) && !(nMask & ~kMaxMask)");
        EXPECT_EQ(capture.Entries()[0].file, "XMathFields");
        EXPECT_EQ(std::memcmp(&a->m_extent, &c.expected, sizeof(XVector4f)), 0) << c.mask;
    }
}

TEST_F(XMathFieldsTest, CopiesOnlyBetweenFieldsOfOneType)
{
    b->m_origin = {1, 2, 3};
    b->m_position = {4, 5, 6};
    Field("Origin")->CopyValue(a, b, Field("Origin"));
    EXPECT_EQ(a->m_origin.z, 3);

    // Position also holds three numbers, but its type is XVector3f and not XCoord3f, so a matching
    // shape is not enough. Bones differs in being an array as well.
    for (const char* pszSource : {"Position", "Bones"}) {
        QelAssertCapture capture;
        Field("Origin")->CopyValue(b, a, Field(pszSource));
        ASSERT_EQ(capture.Entries().size(), 1u) << pszSource;
        EXPECT_EQ(capture.Entries()[0].condition, "pSrcFD->GetType() == GetType()");
        EXPECT_EQ(capture.Entries()[0].file, "XMathFields");
        // The source holder a has a zero position, so a copy that went ahead would have changed x
        // from 1 to 0.
        EXPECT_EQ(b->m_origin.x, 1) << pszSource << ": nothing is copied";
    }
}

// Equality covers the padding as well as the numbers, so code that fills an XFrustum has to give
// the padding the same bytes for two equal views to match.
TEST_F(XMathFieldsTest, FrustaDifferingOnlyInPaddingAreUnequal)
{
    a->m_view = {-1, 1, -1, 1, 1, 10, 1};
    b->m_view = a->m_view;
    EXPECT_TRUE(Field("View")->IsEqual(a, b));
    b->m_view.padding[1] = 7;
    EXPECT_FALSE(Field("View")->IsEqual(a, b));
}

TEST_F(XMathFieldsTest, FieldsRoundTripThroughTheBinaryArchive)
{
    a->m_position = {1.5f, -2, 3};
    a->m_tint = {1, 2, 3, 4};
    a->m_view = {-2, 2, -1, 1, 0.5f, 50, 1};
    auto* pBones = static_cast<XMatrix4f*>(QelArray::Resize(&a->m_pBones, 2, sizeof(XMatrix4f), 0));
    pBones[0].SetIdentity();
    pBones[1].SetTranslation(1, 2, 3);
    auto* pSpins = static_cast<XQuat*>(QelArray::Resize(&a->m_pSpins, 3, sizeof(XQuat), 0));
    pSpins[0] = {0, 0, 0, 1};
    pSpins[1] = {0.5f, 0.5f, 0.5f, 0.5f};
    pSpins[2] = {0, 1, 0, 0};

    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    ASSERT_EQ(writer->SetStream(stream), S_OK);
    ASSERT_EQ(writer->WriteObject(a, "root"), S_OK);

    // Writing leaves the stream at its end, so it is rewound for the reader to start at the
    // archive's beginning.
    ASSERT_EQ(stream->Seek(0, kSeekSet, nullptr), S_OK);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    ASSERT_EQ(reader->SetStream(stream), S_OK);
    IXSerializable* pRoot = nullptr;
    ASSERT_EQ(reader->ReadObject(&pRoot, "root", 0), S_OK);
    QelPtr<IXSerializable> root;
    // root now owns the reference, and pRead stays valid only as long as root does.
    root.Attach(pRoot);
    auto* pRead = static_cast<MathHolder*>(pRoot);
    ASSERT_EQ(pRead->GetClass(), &MathHolder::c_class);

    // Extent, Packed and Origin were left at their initial zeros, so untouched fields are checked
    // along with the changed ones.
    for (const char* pszField : {"Position", "Tint", "Extent", "Packed", "Origin", "View", "Bones", "Spins"})
        EXPECT_TRUE(Field(pszField)->IsEqual(a, pRead)) << pszField;
    uint32_t nSpins = 0;
    // The count is checked on its own, so that equality of the arrays cannot come from both being
    // empty.
    static_cast<XMFDescriptor*>(Field("Spins"))->GetElements(pRead, &nSpins);
    EXPECT_EQ(nSpins, 3u);
}

}  // namespace
