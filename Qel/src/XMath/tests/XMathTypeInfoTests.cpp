/*
 * Checks the run-time type records of the math structures against a table that states the name,
 * size, alignment, GUID and members expected of each type. One test walks the table and compares
 * every record and its member offsets; another derives the expected layout flags from the type's
 * name. The rest look at how member records are built and named, at conversion to and from text,
 * and at the padding of the two structures that end in a flag. The order of the table matters,
 * because type ids must rise by one from row to row.
 */
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelGuid.h"
#include "XMath/XMathTypeInfo.h"
#include "XMath/XFrustum.h"
#include "XMath/XMathUnit.h"
#include "XMath/XRay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace XMath;
using namespace XBase;

// One expected record. Sizes and alignments are written out as numbers rather than taken from
// sizeof and alignof, so the records are held to fixed values.
struct MathTypeCase
{
    ValueTypeInfo* pType;
    const char* name;
    uint32_t size;
    // The alignment the record states, which need not be that of the C++ type: "Color3ub" has size
    // 3 and alignment 4, whereas sizeof is always a multiple of alignof.
    uint8_t alignment;
    TypeInfo* pMemberType;  // of every member but the flag of "Frustum" and "Ray"
    const char* guid;
    // In memory order, since the offset check adds up the member sizes along this list.
    std::vector<std::string> members;
};

// In the order in which the records are built.
const MathTypeCase kMathTypes[] = {
    {&XColor1fTypeInfo::c_type, "Color1f", 4, 4, &Float32TypeInfo::c_type,
     "{31F02DFD-5D4D-4502-90A9-8272970CB494}", {"r"}},
    {&XColor2fTypeInfo::c_type, "Color2f", 8, 4, &Float32TypeInfo::c_type,
     "{3874556C-D5D6-4F5E-A5F8-0607D8870D79}", {"r", "g"}},
    {&XColor3fTypeInfo::c_type, "Color3f", 12, 4, &Float32TypeInfo::c_type,
     "{F50BB895-5506-4652-AF6B-12CCDB6AF1FB}", {"r", "g", "b"}},
    {&XColor4fTypeInfo::c_type, "Color4f", 16, 4, &Float32TypeInfo::c_type,
     "{5E9461D7-5F39-455F-B295-11E305437AD8}", {"r", "g", "b", "a"}},
    {&XColor1ubTypeInfo::c_type, "Color1ub", 1, 1, &Uint8TypeInfo::c_type,
     "{0082E18A-212F-4FC9-B98F-E6E8A7F41236}", {"r"}},
    {&XColor2ubTypeInfo::c_type, "Color2ub", 2, 2, &Uint8TypeInfo::c_type,
     "{CC4C90CC-C057-4DE6-AA4D-955EFC7DCC49}", {"r", "g"}},
    {&XColor3ubTypeInfo::c_type, "Color3ub", 3, 4, &Uint8TypeInfo::c_type,
     "{388F84BD-1886-4187-9DDD-680377E67EBF}", {"r", "g", "b"}},
    {&XColor4ubTypeInfo::c_type, "Color4ub", 4, 4, &Uint8TypeInfo::c_type,
     "{D72ACEB0-ADB4-4103-97E5-284CFA405F2A}", {"r", "g", "b", "a"}},
    {&XColor4444TypeInfo::c_type, "Color4444", 2, 4, &Uint16TypeInfo::c_type,
     "{7D8BC4D4-771A-4317-9896-34800B353672}", {"color"}},
    {&XColor1555TypeInfo::c_type, "Color1555", 2, 4, &Uint16TypeInfo::c_type,
     "{56FA75A5-E36B-44B3-99A9-60B15D704B83}", {"color"}},
    {&XCoord1fTypeInfo::c_type, "Coord1f", 4, 4, &Float32TypeInfo::c_type,
     "{8C5C5D79-E3CF-4441-AE85-2AD40118EFC1}", {"x"}},
    {&XCoord2fTypeInfo::c_type, "Coord2f", 8, 4, &Float32TypeInfo::c_type,
     "{E1CA01B9-2AA2-4361-83AB-05A6C423526F}", {"x", "y"}},
    {&XCoord3fTypeInfo::c_type, "Coord3f", 12, 4, &Float32TypeInfo::c_type,
     "{839943B5-B4CE-495A-A911-F6C1C43CF465}", {"x", "y", "z"}},
    {&XCoord4fTypeInfo::c_type, "Coord4f", 16, 4, &Float32TypeInfo::c_type,
     "{D43AFF27-4AA2-4A04-B100-34802231C609}", {"x", "y", "z", "w"}},
    {&XCoord1sTypeInfo::c_type, "Coord1s", 2, 2, &Int16TypeInfo::c_type,
     "{365CF250-E8E7-4C33-BDF4-2CA6BA336F96}", {"x"}},
    {&XCoord2sTypeInfo::c_type, "Coord2s", 4, 2, &Int16TypeInfo::c_type,
     "{6046C9D2-5975-409E-8298-58C7108C34AD}", {"x", "y"}},
    {&XCoord3sTypeInfo::c_type, "Coord3s", 6, 2, &Int16TypeInfo::c_type,
     "{C965B27B-5651-4F98-BDB5-C2F5608AB583}", {"x", "y", "z"}},
    {&XCoord4sTypeInfo::c_type, "Coord4s", 8, 2, &Int16TypeInfo::c_type,
     "{4F63B1B8-752B-4E3D-9F81-ABF6A2BCC914}", {"x", "y", "z", "w"}},
    {&XCoord1bTypeInfo::c_type, "Coord1b", 1, 2, &Int8TypeInfo::c_type,
     "{0CD2F893-4F8D-4C8D-98EF-C1A982305502}", {"x"}},
    {&XCoord2bTypeInfo::c_type, "Coord2b", 2, 2, &Int8TypeInfo::c_type,
     "{335513EF-B926-4041-9F30-81169D96925E}", {"x", "y"}},
    {&XCoord3bTypeInfo::c_type, "Coord3b", 3, 2, &Int8TypeInfo::c_type,
     "{B81F4EAF-FBBE-4968-B542-B5CE5FFC0147}", {"x", "y", "z"}},
    {&XCoord4bTypeInfo::c_type, "Coord4b", 4, 2, &Int8TypeInfo::c_type,
     "{8702367D-E1E4-42F2-AD47-AB195C2B56F7}", {"x", "y", "z", "w"}},
    {&XNormal2fTypeInfo::c_type, "Normal2f", 8, 4, &Float32TypeInfo::c_type,
     "{ACCF5579-2CC5-490C-88BE-8B690E0FF648}", {"x", "y"}},
    {&XNormal3fTypeInfo::c_type, "Normal3f", 12, 4, &Float32TypeInfo::c_type,
     "{BB138221-A815-4782-8E0C-2A778B0A6947}", {"x", "y", "z"}},
    {&XNormal4fTypeInfo::c_type, "Normal4f", 16, 4, &Float32TypeInfo::c_type,
     "{0A9286F0-2DA0-4BBC-B28E-DBE4183B88FE}", {"x", "y", "z", "w"}},
    {&XNormal2sTypeInfo::c_type, "Normal2s", 4, 2, &Int16TypeInfo::c_type,
     "{1743AAA9-80F9-4368-8882-85523CD57B51}", {"x", "y"}},
    {&XNormal3sTypeInfo::c_type, "Normal3s", 6, 2, &Int16TypeInfo::c_type,
     "{6930DCAA-05DE-46D9-8B71-E44FCE76AE5E}", {"x", "y", "z"}},
    {&XNormal4sTypeInfo::c_type, "Normal4s", 8, 2, &Int16TypeInfo::c_type,
     "{87F8C75E-379B-47D3-9619-F2E7983CE415}", {"x", "y", "z", "w"}},
    {&XNormal2bTypeInfo::c_type, "Normal2b", 2, 2, &Int8TypeInfo::c_type,
     "{9EE97B90-9588-4EA9-A135-E10014CA58A1}", {"x", "y"}},
    {&XNormal3bTypeInfo::c_type, "Normal3b", 3, 2, &Int8TypeInfo::c_type,
     "{E90CE874-18EB-4559-9CD9-A257222B6740}", {"x", "y", "z"}},
    {&XNormal4bTypeInfo::c_type, "Normal4b", 4, 2, &Int8TypeInfo::c_type,
     "{06F5F6C0-85E8-4651-BF31-17529DD97ED5}", {"x", "y", "z", "w"}},
    {&XVector2fTypeInfo::c_type, "Vector2f", 8, 4, &Float32TypeInfo::c_type,
     "{7A70C78C-E7AE-487C-B1B5-33819AEA1483}", {"x", "y"}},
    {&XVector3fTypeInfo::c_type, "Vector3f", 12, 4, &Float32TypeInfo::c_type,
     "{FDA0E1C0-003F-4B28-9054-95020CC7C058}", {"x", "y", "z"}},
    {&XVector4fTypeInfo::c_type, "Vector4f", 16, 4, &Float32TypeInfo::c_type,
     "{65DCFF3F-CEA2-4177-830F-13C3533DC5AE}", {"x", "y", "z", "w"}},
    {&XVector2sTypeInfo::c_type, "Vector2s", 4, 4, &Int16TypeInfo::c_type,
     "{FA15179A-7F41-49C6-A2F4-81FC1041A9D9}", {"x", "y"}},
    {&XVector3sTypeInfo::c_type, "Vector3s", 6, 4, &Int16TypeInfo::c_type,
     "{57935B7D-13C1-4FD1-8786-B048693259B3}", {"x", "y", "z"}},
    {&XVector4sTypeInfo::c_type, "Vector4s", 8, 4, &Int16TypeInfo::c_type,
     "{14C4919A-BB0A-45F5-B794-3693E57A04F8}", {"x", "y", "z", "w"}},
    {&XVector2bTypeInfo::c_type, "Vector2b", 2, 4, &Int8TypeInfo::c_type,
     "{B64F62F9-B716-4A25-A449-B40EB38E1656}", {"x", "y"}},
    {&XVector3bTypeInfo::c_type, "Vector3b", 3, 4, &Int8TypeInfo::c_type,
     "{59D0593D-B878-4644-90AE-36EBD814E122}", {"x", "y", "z"}},
    {&XVector4bTypeInfo::c_type, "Vector4b", 4, 4, &Int8TypeInfo::c_type,
     "{018C80C7-5C0B-4D1D-B4CD-7A2E19057E1E}", {"x", "y", "z", "w"}},
    {&XMatrix3fTypeInfo::c_type, "Matrix3f", 36, 4, &Float32TypeInfo::c_type,
     "{E16EE891-5ED4-4814-BF8F-2A18DC81F98F}", {"m11", "m12", "m13", "m21", "m22", "m23", "m31", "m32", "m33"}},
    {&XMatrix43fTypeInfo::c_type, "Matrix43f", 48, 4, &Float32TypeInfo::c_type,
     "{5F02C23A-771A-4910-904E-C60FA3F689F7}",
     {"m11", "m12", "m13", "m21", "m22", "m23", "m31", "m32", "m33", "m41", "m42", "m43"}},
    {&XMatrix4fTypeInfo::c_type, "Matrix4f", 64, 4, &Float32TypeInfo::c_type,
     "{6834753B-31FF-4A1F-97C6-5CC32CE19E20}",
     {"m11", "m12", "m13", "m14", "m21", "m22", "m23", "m24", "m31", "m32", "m33", "m34", "m41", "m42", "m43", "m44"}},
    {&XBoundSphereTypeInfo::c_type, "BoundSphere", 16, 4, &Float32TypeInfo::c_type,
     "{7E9C59C9-C9FA-48C7-ACAC-45AF3F17CD87}", {"x", "y", "z", "Radius"}},
    {&XBoundBoxTypeInfo::c_type, "BoundBox", 24, 4, &Float32TypeInfo::c_type,
     "{1271093E-0016-4F9E-B725-C41542E54277}", {"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"}},
    {&XFrustumTypeInfo::c_type, "Frustum", 28, 4, &Float32TypeInfo::c_type,
     "{360E15F1-439E-4BE1-B912-AB2B92C0BAED}", {"Left", "Right", "Top", "Bottom", "Front", "Back", "Parallel"}},
    {&XRayTypeInfo::c_type, "Ray", 28, 4, &Float32TypeInfo::c_type,
     "{26CEA868-7FD1-4C16-B9FC-EF0EEF70D39A}", {"Pos_x", "Pos_y", "Pos_z", "Dir_x", "Dir_y", "Dir_z", "Infinite"}},
    {&XQuatTypeInfo::c_type, "Quat", 16, 4, &Float32TypeInfo::c_type,
     "{F691809D-F7F8-4BEA-A4FB-DF1EAC536973}", {"x", "y", "z", "w"}},
};

TEST(XMathTypeInfo, RecordsDescribeTheMathStructures)
{
    // Pins the table itself, so that a dropped or added row fails here before any record is
    // compared.
    ASSERT_EQ(std::size(kMathTypes), 48u);
    for (size_t i = 0; i < std::size(kMathTypes); ++i) {
        const MathTypeCase& c = kMathTypes[i];
        TypeInfo& type = *c.pType;
        EXPECT_STREQ(type.GetName(), c.name);
        // The same flag word is expected of every type, whatever its size or member type.
        EXPECT_EQ(type.GetInfo()->uFlags, 0xE793) << c.name;
        EXPECT_TRUE(type.IsValueType()) << c.name;
        EXPECT_EQ(type.GetSize(), c.size) << c.name;
        EXPECT_EQ(type.GetAlignment(), c.alignment) << c.name;
        GUID id{};
        // An assert, because comparing the GUIDs means nothing unless the expected text was
        // parsed.
        ASSERT_TRUE(QelParseGuid(c.guid, &id)) << c.name;
        EXPECT_TRUE(QelIsEqualGUID(*type.GetGuid(), id)) << c.name;
        EXPECT_EQ(type.GetUnit(), GetXMathUnit()) << c.name;
        EXPECT_EQ(type.GetAttributes(), nullptr) << c.name;
        EXPECT_EQ(type.GetClass(), nullptr) << c.name;
        // The first row has no predecessor, so its id is left open; only the steps between rows
        // are fixed. Adding 1 promotes the id to int, and the cast brings it back to 16 bits.
        if (i > 0) {
            EXPECT_EQ(type.GetTypeId(), static_cast<uint16_t>(kMathTypes[i - 1].pType->GetTypeId() + 1))
                << c.name << ": type ids follow the table order";
        }

        // Must end the test on a mismatch, because the loop below indexes the record's fields by
        // the number of expected members.
        ASSERT_EQ(type.GetFieldCount(), c.members.size()) << c.name;
        const FieldEntry* pFields = type.GetInfo()->pFields;
        // The running offset assumes members without gaps: the last of the twelve floats in
        // "Matrix43f" comes out at 11 x 4 = 44.
        uint32_t uOffset = 0;
        for (size_t m = 0; m < c.members.size(); ++m) {
            const FieldEntry& field = pFields[m];
            // The std::string on the right makes this a comparison of text, not of pointers.
            EXPECT_EQ(field.pszName, c.members[m]) << c.name;
            EXPECT_EQ(field.uFlags, 0) << c.name;
            // A Boolean member is told apart by its type record and is exempt from the row's
            // member type; every other member must have exactly that type.
            const bool bFlag = field.pType == &BooleanTypeInfo::c_type;
            EXPECT_EQ(field.pType, bFlag ? field.pType : c.pMemberType) << c.name << " " << field.pszName;
            // Six floats of 4 bytes come before the flag, so 24 is also what the running sum has
            // reached there.
            EXPECT_EQ(field.uOffset, bFlag ? 24u : uOffset) << c.name << " " << field.pszName;
            uOffset += field.pType->GetSize();
        }
    }
}

TEST(XMathTypeInfo, OnlyFrustumAndRayAreReadMemberByMember)
{
    // Members that follow each other without gaps and share one type can be treated as a single
    // run of values.
    constexpr uint8_t kOneRun = ValueTypeInfo::kLayoutBackToBack | ValueTypeInfo::kLayoutSameType;
    for (const MathTypeCase& c : kMathTypes) {
        // These two end in a flag after their six floats. They are still back to back, but the
        // members no longer share one type, so that bit must be missing.
        const bool bMixed = std::string(c.name) == "Frustum" || std::string(c.name) == "Ray";
        const uint8_t uShape = bMixed ? uint8_t{ValueTypeInfo::kLayoutBackToBack} : kOneRun;
        // The computed bit is expected along with the shape, so the whole layout value is compared
        // and a stray bit would fail.
        const uint8_t uExpected = ValueTypeInfo::kLayoutComputed | uShape;
        EXPECT_EQ(c.pType->GetLayout(), uExpected) << c.name;
    }
}

TEST(XMathTypeInfo, MemberRecordsAreBuiltOnceAndMatricesShareTheirNames)
{
    uint32_t nCount = 0;
    // Asks for the member records and their count; the pointer is kept to compare with the next
    // call.
    FieldInfo** ppFields = XMatrix43fTypeInfo::c_type.GetFields(&nCount);
    ASSERT_EQ(nCount, 12u);
    // The same array must come back, which shows that the records are not built anew. The count is
    // optional: null is accepted for it.
    EXPECT_EQ(XMatrix43fTypeInfo::c_type.GetFields(nullptr), ppFields);
    // Index 11 is the last of the twelve members, row 4 and column 3.
    EXPECT_STREQ(ppFields[11]->GetInfo()->pszName, "m43");
    uint32_t n3 = 0;
    FieldInfo** pp3 = XMatrix3fTypeInfo::c_type.GetFields(&n3);
    ASSERT_EQ(n3, 9u);
    // Both matrices list their members row by row with three columns, so the nine names of the
    // smaller one match the first nine of the larger. The text is compared, not the pointers.
    for (uint32_t i = 0; i < n3; ++i) EXPECT_STREQ(pp3[i]->GetInfo()->pszName, ppFields[i]->GetInfo()->pszName);
}

TEST(XMathTypeInfo, TextListsTheMembers)
{
    // A plain array of three floats has the 12 bytes that the "Vector3f" record describes, so it
    // can be passed as the value.
    const float vector[3] = {1, 2, 3};
    XString text;
    EXPECT_EQ(XVector3fTypeInfo::c_type.ToText(text, vector, nullptr, 0), S_OK);
    EXPECT_STREQ(text.CStr(), "(x = 1.000000, y = 2.000000, z = 3.000000)");

    // Starts at zero so that the check below can tell that the refused parse left the first member
    // alone.
    float parsed[3] = {};
    EXPECT_EQ(XVector3fTypeInfo::c_type.FromText(parsed, "(x = 1, y = 2, z = 3)", nullptr), E_NOTIMPL);
    EXPECT_EQ(parsed[0], 0.0f);
}

// Whole-value compares take in the three bytes behind the flag, so every value made holds them
// at zero, whatever the memory held before.
template <class T, class... Args>
void ExpectZeroPadding(const char* what, Args... args)
{
    // Raw storage with the size and alignment of T, so a value can be built over memory whose
    // earlier contents are known.
    alignas(T) unsigned char bytes[sizeof(T)];
    // Any byte that construction leaves untouched still reads 0xAB afterwards and fails the checks
    // for zero.
    std::memset(bytes, 0xAB, sizeof bytes);
    // Without arguments the object is made with no braces or parentheses. Empty braces could ask
    // the language to clear the whole object first, which would hide padding that T's own
    // initialisation does not cover.
    if constexpr (sizeof...(Args) == 0)
        new (bytes) T;
    else
        new (bytes) T{args...};
    // The flag sits at offset 24 and the size is 28, which leaves bytes 25 to 27 behind it.
    EXPECT_EQ(bytes[25], 0) << what;
    EXPECT_EQ(bytes[26], 0) << what;
    EXPECT_EQ(bytes[27], 0) << what;
}

TEST(XMathTypeInfo, FrustumAndRayValuesHoldZeroPadding)
{
    ExpectZeroPadding<XFrustum>("default frustum");
    // The arguments carry the exact member types because they reach the braces as function
    // parameters, not constants; a plain int for the flag would be a narrowing conversion there
    // and would not compile.
    ExpectZeroPadding<XFrustum>("listed frustum", -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 10.0f, uint8_t{1});
    ExpectZeroPadding<XRay>("default ray");
    ExpectZeroPadding<XRay>("listed ray", XVector3f{1, 2, 3}, XVector3f{0, 0, 1}, true);
}

}  // namespace
