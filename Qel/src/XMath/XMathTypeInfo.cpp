/*
 * Gives the math structures their run-time type records, each with a name, a GUID, a size, an
 * alignment and a table of members with byte offsets. The data builds up in layers: field tables
 * point at the primitive type records, descriptions point at a table and a GUID, and the static
 * c_type records are constructed from the descriptions. Objects in one source file are initialised
 * from top to bottom, so each layer has to stay above the one that uses it. Sizes and offsets are
 * written as plain numbers, and the static asserts hold a number of the structures to them.
 */
#include "XMath/XMathTypeInfo.h"

#include "XBase/PrimitiveTypes.h"
#include "XMath/XBound.h"
#include "XMath/XColor.h"
#include "XMath/XCoord.h"
#include "XMath/XFrustum.h"
#include "XMath/XMathUnit.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix4.h"
#include "XMath/XMatrix43.h"
#include "XMath/XNormal.h"
#include "XMath/XQuat.h"
#include "XMath/XRay.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

#include <cstddef>

// The structures are laid out exactly as their records describe them.
static_assert(sizeof(XColor3ub) == 3 && sizeof(XColor4444) == 2 && sizeof(XColor1555) == 2);
// Three 16-bit members take 6 bytes and three 8-bit ones take 3, with nothing after them. The
// field tables give offsets as literals, which padding between members would make wrong.
static_assert(sizeof(XCoord1b) == 1 && sizeof(XCoord3s) == 6 && sizeof(XNormal3b) == 3);
static_assert(sizeof(XVector2s) == 4 && sizeof(XVector3s) == 6 && sizeof(XVector4s) == 8);
// XVector3b is 3 bytes although its description gives an alignment of 4: that number goes into the
// description and does not pad the structure.
static_assert(sizeof(XVector2b) == 2 && sizeof(XVector3b) == 3 && sizeof(XVector4b) == 4);
// 9, 12 and 16 floats of 4 bytes each, so there are no gaps between the rows.
static_assert(sizeof(XMatrix3f) == 36 && sizeof(XMatrix43f) == 48 && sizeof(XMatrix4f) == 64);
// The three floats of the centre end at 12, where the "Radius" entry expects the radius.
static_assert(sizeof(XBoundSphere) == 16 && offsetof(XBoundSphere, radius) == 12);
// Two vectors of 12 bytes; the second starts where "max_x" is listed.
static_assert(sizeof(XBoundBox) == 24 && offsetof(XBoundBox, maximum) == 12);
// Six floats fill the first 24 bytes, the flag follows, and three bytes of padding bring the size
// to 28.
static_assert(sizeof(XFrustum) == 28 && offsetof(XFrustum, orthographic) == 24);
// kRayFields relies on both offsets: the direction floats start at 12 and the flag sits at 24.
static_assert(sizeof(XRay) == 28 && offsetof(XRay, direction) == 12 && offsetof(XRay, infinite) == 24);
// With w last, at 12, the quaternion can use the field table of four float components.
static_assert(sizeof(XQuat) == 16 && offsetof(XQuat, w) == 12);

namespace XMath {

namespace {

using namespace XBase;

// Every math structure is of the value-structure kind: flags 0xE793.
constexpr uint16_t kMathTypeFlags = MakeValueTypeFlags(TypeKind::kValueType, kTypeValueStructure);
// This one word goes into every description below. Should the enumerators or the way they are
// combined change, the build stops here instead of producing records with other flags.
static_assert(kMathTypeFlags == 0xE793);

// N is deduced from the table, so the member count always agrees with it. It is narrowed to 8
// bits, which the longest table, the 16 entries of the 4x4 matrix, fits easily. The size and
// alignment are taken as given and not checked here.
template <size_t N>
TypeDescription MathDescription(const char* pszName, uint16_t uSize, const GUID& id, uint8_t uAlignment,
                                const FieldEntry (&fields)[N])
{
    // The addresses of the GUID and the table go into the description, so both arguments must be
    // objects that live as long as the program. A temporary GUID would bind to the const reference
    // and leave a dangling pointer.
    return TypeDescription{pszName, kMathTypeFlags, uSize, &id, GetXMathUnit(), uAlignment,
                           static_cast<uint8_t>(N), nullptr, fields};
}

// In each entry the first value is the member's name, the third its byte offset in the structure
// and the last the type record of the member. Only the address of that record is taken, so these
// tables do not need the primitive records to be constructed already.
const FieldEntry kColor1fFields[] = {
    {"r", 0, 0, &Float32TypeInfo::c_type},
};
// Offsets step by the size of a member: 4 for the float colours, 1 for the byte colours further
// down.
const FieldEntry kColor2fFields[] = {
    {"r", 0, 0, &Float32TypeInfo::c_type},
    {"g", 0, 4, &Float32TypeInfo::c_type},
};
const FieldEntry kColor3fFields[] = {
    {"r", 0, 0, &Float32TypeInfo::c_type},
    {"g", 0, 4, &Float32TypeInfo::c_type},
    {"b", 0, 8, &Float32TypeInfo::c_type},
};
// Name and offset are all that tie an entry to a member of XColor4f, so reordering the structure
// means changing the offsets here as well.
const FieldEntry kColor4fFields[] = {
    {"r", 0, 0, &Float32TypeInfo::c_type},
    {"g", 0, 4, &Float32TypeInfo::c_type},
    {"b", 0, 8, &Float32TypeInfo::c_type},
    {"a", 0, 12, &Float32TypeInfo::c_type},
};
// The byte colours use the names of the float ones but need tables of their own, since both the
// member type and the offsets differ.
const FieldEntry kColor1ubFields[] = {
    {"r", 0, 0, &Uint8TypeInfo::c_type},
};
const FieldEntry kColor2ubFields[] = {
    {"r", 0, 0, &Uint8TypeInfo::c_type},
    {"g", 0, 1, &Uint8TypeInfo::c_type},
};
const FieldEntry kColor3ubFields[] = {
    {"r", 0, 0, &Uint8TypeInfo::c_type},
    {"g", 0, 1, &Uint8TypeInfo::c_type},
    {"b", 0, 2, &Uint8TypeInfo::c_type},
};
const FieldEntry kColor4ubFields[] = {
    {"r", 0, 0, &Uint8TypeInfo::c_type},
    {"g", 0, 1, &Uint8TypeInfo::c_type},
    {"b", 0, 2, &Uint8TypeInfo::c_type},
    {"a", 0, 3, &Uint8TypeInfo::c_type},
};
// The two packed 16-bit colours.
const FieldEntry kPackedColorFields[] = {
    {"color", 0, 0, &Uint16TypeInfo::c_type},
};
// Coordinates, vectors, normals and quaternions share their member tables: x, y, z, w of one
// component type.
const FieldEntry kComponents1fFields[] = {
    {"x", 0, 0, &Float32TypeInfo::c_type},
};
// Shared by Coord2f, Normal2f and Vector2f, so an edit here changes all three descriptions.
const FieldEntry kComponents2fFields[] = {
    {"x", 0, 0, &Float32TypeInfo::c_type},
    {"y", 0, 4, &Float32TypeInfo::c_type},
};
const FieldEntry kComponents3fFields[] = {
    {"x", 0, 0, &Float32TypeInfo::c_type},
    {"y", 0, 4, &Float32TypeInfo::c_type},
    {"z", 0, 8, &Float32TypeInfo::c_type},
};
// Shared by Coord4f, Normal4f, Vector4f and Quat, which must all keep x, y, z and w as consecutive
// floats.
const FieldEntry kComponents4fFields[] = {
    {"x", 0, 0, &Float32TypeInfo::c_type},
    {"y", 0, 4, &Float32TypeInfo::c_type},
    {"z", 0, 8, &Float32TypeInfo::c_type},
    {"w", 0, 12, &Float32TypeInfo::c_type},
};
// The 16-bit tables step by 2. This single-component one serves Coord1s alone, because normals and
// vectors start at two components.
const FieldEntry kComponents1sFields[] = {
    {"x", 0, 0, &Int16TypeInfo::c_type},
};
const FieldEntry kComponents2sFields[] = {
    {"x", 0, 0, &Int16TypeInfo::c_type},
    {"y", 0, 2, &Int16TypeInfo::c_type},
};
const FieldEntry kComponents3sFields[] = {
    {"x", 0, 0, &Int16TypeInfo::c_type},
    {"y", 0, 2, &Int16TypeInfo::c_type},
    {"z", 0, 4, &Int16TypeInfo::c_type},
};
// w is the fourth component, at 3 * 2 = 6, and ends the 8-byte structure.
const FieldEntry kComponents4sFields[] = {
    {"x", 0, 0, &Int16TypeInfo::c_type},
    {"y", 0, 2, &Int16TypeInfo::c_type},
    {"z", 0, 4, &Int16TypeInfo::c_type},
    {"w", 0, 6, &Int16TypeInfo::c_type},
};
// These components are signed, unlike the byte colours, hence Int8TypeInfo and not Uint8TypeInfo.
const FieldEntry kComponents1bFields[] = {
    {"x", 0, 0, &Int8TypeInfo::c_type},
};
const FieldEntry kComponents2bFields[] = {
    {"x", 0, 0, &Int8TypeInfo::c_type},
    {"y", 0, 1, &Int8TypeInfo::c_type},
};
const FieldEntry kComponents3bFields[] = {
    {"x", 0, 0, &Int8TypeInfo::c_type},
    {"y", 0, 1, &Int8TypeInfo::c_type},
    {"z", 0, 2, &Int8TypeInfo::c_type},
};
const FieldEntry kComponents4bFields[] = {
    {"x", 0, 0, &Int8TypeInfo::c_type},
    {"y", 0, 1, &Int8TypeInfo::c_type},
    {"z", 0, 2, &Int8TypeInfo::c_type},
    {"w", 0, 3, &Int8TypeInfo::c_type},
};
// The names count rows and columns from 1, and the rows are stored one after another: m32 is at
// ((3 - 1) * 3 + (2 - 1)) * 4 = 28.
const FieldEntry kMatrix3fFields[] = {
    {"m11", 0, 0, &Float32TypeInfo::c_type},
    {"m12", 0, 4, &Float32TypeInfo::c_type},
    {"m13", 0, 8, &Float32TypeInfo::c_type},
    {"m21", 0, 12, &Float32TypeInfo::c_type},
    {"m22", 0, 16, &Float32TypeInfo::c_type},
    {"m23", 0, 20, &Float32TypeInfo::c_type},
    {"m31", 0, 24, &Float32TypeInfo::c_type},
    {"m32", 0, 28, &Float32TypeInfo::c_type},
    {"m33", 0, 32, &Float32TypeInfo::c_type},
};
// Four rows of three floats. The first nine entries have the same offsets as in the 3x3 matrix,
// and m41 to m43, at 36 to 44, are the translation row.
const FieldEntry kMatrix43fFields[] = {
    {"m11", 0, 0, &Float32TypeInfo::c_type},
    {"m12", 0, 4, &Float32TypeInfo::c_type},
    {"m13", 0, 8, &Float32TypeInfo::c_type},
    {"m21", 0, 12, &Float32TypeInfo::c_type},
    {"m22", 0, 16, &Float32TypeInfo::c_type},
    {"m23", 0, 20, &Float32TypeInfo::c_type},
    {"m31", 0, 24, &Float32TypeInfo::c_type},
    {"m32", 0, 28, &Float32TypeInfo::c_type},
    {"m33", 0, 32, &Float32TypeInfo::c_type},
    {"m41", 0, 36, &Float32TypeInfo::c_type},
    {"m42", 0, 40, &Float32TypeInfo::c_type},
    {"m43", 0, 44, &Float32TypeInfo::c_type},
};
// Rows are four floats wide here, so the same name can sit elsewhere: m21 is at 16, against 12 in
// the two tables above. m43 is at (3 * 4 + 2) * 4 = 56.
const FieldEntry kMatrix4fFields[] = {
    {"m11", 0, 0, &Float32TypeInfo::c_type},
    {"m12", 0, 4, &Float32TypeInfo::c_type},
    {"m13", 0, 8, &Float32TypeInfo::c_type},
    {"m14", 0, 12, &Float32TypeInfo::c_type},
    {"m21", 0, 16, &Float32TypeInfo::c_type},
    {"m22", 0, 20, &Float32TypeInfo::c_type},
    {"m23", 0, 24, &Float32TypeInfo::c_type},
    {"m24", 0, 28, &Float32TypeInfo::c_type},
    {"m31", 0, 32, &Float32TypeInfo::c_type},
    {"m32", 0, 36, &Float32TypeInfo::c_type},
    {"m33", 0, 40, &Float32TypeInfo::c_type},
    {"m34", 0, 44, &Float32TypeInfo::c_type},
    {"m41", 0, 48, &Float32TypeInfo::c_type},
    {"m42", 0, 52, &Float32TypeInfo::c_type},
    {"m43", 0, 56, &Float32TypeInfo::c_type},
    {"m44", 0, 60, &Float32TypeInfo::c_type},
};
// The centre is flattened into three floats instead of being listed as one vector member. The
// fourth float is a radius and not a w, so the shared four-component table does not fit.
const FieldEntry kBoundSphereFields[] = {
    {"x", 0, 0, &Float32TypeInfo::c_type},
    {"y", 0, 4, &Float32TypeInfo::c_type},
    {"z", 0, 8, &Float32TypeInfo::c_type},
    {"Radius", 0, 12, &Float32TypeInfo::c_type},
};
// Both corners are flattened into six floats, the minimum first, in the order XBoundBox stores
// them.
const FieldEntry kBoundBoxFields[] = {
    {"min_x", 0, 0, &Float32TypeInfo::c_type},
    {"min_y", 0, 4, &Float32TypeInfo::c_type},
    {"min_z", 0, 8, &Float32TypeInfo::c_type},
    {"max_x", 0, 12, &Float32TypeInfo::c_type},
    {"max_y", 0, 16, &Float32TypeInfo::c_type},
    {"max_z", 0, 20, &Float32TypeInfo::c_type},
};
// The member names that archives know. The structure keeps bottom before top, so "Top" names the
// float at offset 8; binary archives store the floats by offset and are unaffected.
const FieldEntry kFrustumFields[] = {
    {"Left", 0, 0, &Float32TypeInfo::c_type},
    {"Right", 0, 4, &Float32TypeInfo::c_type},
    {"Top", 0, 8, &Float32TypeInfo::c_type},
    {"Bottom", 0, 12, &Float32TypeInfo::c_type},
    {"Front", 0, 16, &Float32TypeInfo::c_type},
    {"Back", 0, 20, &Float32TypeInfo::c_type},
    {"Parallel", 0, 24, &BooleanTypeInfo::c_type},
};
// Two flattened vectors and a flag. The flag is described as a boolean at offset 24, just as the
// frustum's "Parallel" is.
const FieldEntry kRayFields[] = {
    {"Pos_x", 0, 0, &Float32TypeInfo::c_type},
    {"Pos_y", 0, 4, &Float32TypeInfo::c_type},
    {"Pos_z", 0, 8, &Float32TypeInfo::c_type},
    {"Dir_x", 0, 12, &Float32TypeInfo::c_type},
    {"Dir_y", 0, 16, &Float32TypeInfo::c_type},
    {"Dir_z", 0, 20, &Float32TypeInfo::c_type},
    {"Infinite", 0, 24, &BooleanTypeInfo::c_type},
};

// The ids tell apart types that are otherwise alike: Coord3f, Normal3f and Vector3f have the same
// size, alignment and field table and differ only in name and id. Each id therefore has to be
// unique, and a changed one no longer matches anything that recorded the old value.
const GUID kColor1fId = QelMakeGuid("{31F02DFD-5D4D-4502-90A9-8272970CB494}");
const GUID kColor2fId = QelMakeGuid("{3874556C-D5D6-4F5E-A5F8-0607D8870D79}");
const GUID kColor3fId = QelMakeGuid("{F50BB895-5506-4652-AF6B-12CCDB6AF1FB}");
const GUID kColor4fId = QelMakeGuid("{5E9461D7-5F39-455F-B295-11E305437AD8}");
const GUID kColor1ubId = QelMakeGuid("{0082E18A-212F-4FC9-B98F-E6E8A7F41236}");
const GUID kColor2ubId = QelMakeGuid("{CC4C90CC-C057-4DE6-AA4D-955EFC7DCC49}");
const GUID kColor3ubId = QelMakeGuid("{388F84BD-1886-4187-9DDD-680377E67EBF}");
const GUID kColor4ubId = QelMakeGuid("{D72ACEB0-ADB4-4103-97E5-284CFA405F2A}");
// The two packed colours also share their size, alignment and field table, so name and id are
// their only distinction.
const GUID kColor4444Id = QelMakeGuid("{7D8BC4D4-771A-4317-9896-34800B353672}");
const GUID kColor1555Id = QelMakeGuid("{56FA75A5-E36B-44B3-99A9-60B15D704B83}");
// Three component types with one to four components each give twelve coordinate ids.
const GUID kCoord1fId = QelMakeGuid("{8C5C5D79-E3CF-4441-AE85-2AD40118EFC1}");
const GUID kCoord2fId = QelMakeGuid("{E1CA01B9-2AA2-4361-83AB-05A6C423526F}");
const GUID kCoord3fId = QelMakeGuid("{839943B5-B4CE-495A-A911-F6C1C43CF465}");
const GUID kCoord4fId = QelMakeGuid("{D43AFF27-4AA2-4A04-B100-34802231C609}");
const GUID kCoord1sId = QelMakeGuid("{365CF250-E8E7-4C33-BDF4-2CA6BA336F96}");
const GUID kCoord2sId = QelMakeGuid("{6046C9D2-5975-409E-8298-58C7108C34AD}");
const GUID kCoord3sId = QelMakeGuid("{C965B27B-5651-4F98-BDB5-C2F5608AB583}");
const GUID kCoord4sId = QelMakeGuid("{4F63B1B8-752B-4E3D-9F81-ABF6A2BCC914}");
const GUID kCoord1bId = QelMakeGuid("{0CD2F893-4F8D-4C8D-98EF-C1A982305502}");
const GUID kCoord2bId = QelMakeGuid("{335513EF-B926-4041-9F30-81169D96925E}");
const GUID kCoord3bId = QelMakeGuid("{B81F4EAF-FBBE-4968-B542-B5CE5FFC0147}");
const GUID kCoord4bId = QelMakeGuid("{8702367D-E1E4-42F2-AD47-AB195C2B56F7}");
// Normals have no single-component form, which leaves nine ids; the vectors follow the same
// pattern.
const GUID kNormal2fId = QelMakeGuid("{ACCF5579-2CC5-490C-88BE-8B690E0FF648}");
const GUID kNormal3fId = QelMakeGuid("{BB138221-A815-4782-8E0C-2A778B0A6947}");
const GUID kNormal4fId = QelMakeGuid("{0A9286F0-2DA0-4BBC-B28E-DBE4183B88FE}");
const GUID kNormal2sId = QelMakeGuid("{1743AAA9-80F9-4368-8882-85523CD57B51}");
const GUID kNormal3sId = QelMakeGuid("{6930DCAA-05DE-46D9-8B71-E44FCE76AE5E}");
const GUID kNormal4sId = QelMakeGuid("{87F8C75E-379B-47D3-9619-F2E7983CE415}");
const GUID kNormal2bId = QelMakeGuid("{9EE97B90-9588-4EA9-A135-E10014CA58A1}");
const GUID kNormal3bId = QelMakeGuid("{E90CE874-18EB-4559-9CD9-A257222B6740}");
const GUID kNormal4bId = QelMakeGuid("{06F5F6C0-85E8-4651-BF31-17529DD97ED5}");
const GUID kVector2fId = QelMakeGuid("{7A70C78C-E7AE-487C-B1B5-33819AEA1483}");
const GUID kVector3fId = QelMakeGuid("{FDA0E1C0-003F-4B28-9054-95020CC7C058}");
const GUID kVector4fId = QelMakeGuid("{65DCFF3F-CEA2-4177-830F-13C3533DC5AE}");
const GUID kVector2sId = QelMakeGuid("{FA15179A-7F41-49C6-A2F4-81FC1041A9D9}");
const GUID kVector3sId = QelMakeGuid("{57935B7D-13C1-4FD1-8786-B048693259B3}");
const GUID kVector4sId = QelMakeGuid("{14C4919A-BB0A-45F5-B794-3693E57A04F8}");
const GUID kVector2bId = QelMakeGuid("{B64F62F9-B716-4A25-A449-B40EB38E1656}");
const GUID kVector3bId = QelMakeGuid("{59D0593D-B878-4644-90AE-36EBD814E122}");
const GUID kVector4bId = QelMakeGuid("{018C80C7-5C0B-4D1D-B4CD-7A2E19057E1E}");
const GUID kMatrix3fId = QelMakeGuid("{E16EE891-5ED4-4814-BF8F-2A18DC81F98F}");
const GUID kMatrix43fId = QelMakeGuid("{5F02C23A-771A-4910-904E-C60FA3F689F7}");
const GUID kMatrix4fId = QelMakeGuid("{6834753B-31FF-4A1F-97C6-5CC32CE19E20}");
const GUID kBoundSphereId = QelMakeGuid("{7E9C59C9-C9FA-48C7-ACAC-45AF3F17CD87}");
const GUID kBoundBoxId = QelMakeGuid("{1271093E-0016-4F9E-B725-C41542E54277}");
const GUID kFrustumId = QelMakeGuid("{360E15F1-439E-4BE1-B912-AB2B92C0BAED}");
const GUID kRayId = QelMakeGuid("{26CEA868-7FD1-4C16-B9FC-EF0EEF70D39A}");
// Quat matches Vector4f in size, alignment and field table, so it needs an id of its own to be a
// separate type.
const GUID kQuatId = QelMakeGuid("{F691809D-F7F8-4BEA-A4FB-DF1EAC536973}");

// The arguments are the name, the size in bytes, the id, the alignment and the field table. The
// names leave off the leading X of the C++ types. A structure that changes needs its size here,
// its field offsets and any assert on it changed together.
const TypeDescription kColor1fInfo = MathDescription("Color1f", 4, kColor1fId, 4, kColor1fFields);
const TypeDescription kColor2fInfo = MathDescription("Color2f", 8, kColor2fId, 4, kColor2fFields);
const TypeDescription kColor3fInfo = MathDescription("Color3f", 12, kColor3fId, 4, kColor3fFields);
const TypeDescription kColor4fInfo = MathDescription("Color4f", 16, kColor4fId, 4, kColor4fFields);
// The alignment of the byte colours goes 1, 2, 4, 4 with the number of channels, while the byte
// coordinates below all use 2.
const TypeDescription kColor1ubInfo = MathDescription("Color1ub", 1, kColor1ubId, 1, kColor1ubFields);
const TypeDescription kColor2ubInfo = MathDescription("Color2ub", 2, kColor2ubId, 2, kColor2ubFields);
const TypeDescription kColor3ubInfo = MathDescription("Color3ub", 3, kColor3ubId, 4, kColor3ubFields);
const TypeDescription kColor4ubInfo = MathDescription("Color4ub", 4, kColor4ubId, 4, kColor4ubFields);
// Users of these two records see one 16-bit member named "color"; how its bits divide into
// channels is not described.
const TypeDescription kColor4444Info = MathDescription("Color4444", 2, kColor4444Id, 4, kPackedColorFields);
const TypeDescription kColor1555Info = MathDescription("Color1555", 2, kColor1555Id, 4, kPackedColorFields);
const TypeDescription kCoord1fInfo = MathDescription("Coord1f", 4, kCoord1fId, 4, kComponents1fFields);
const TypeDescription kCoord2fInfo = MathDescription("Coord2f", 8, kCoord2fId, 4, kComponents2fFields);
const TypeDescription kCoord3fInfo = MathDescription("Coord3f", 12, kCoord3fId, 4, kComponents3fFields);
const TypeDescription kCoord4fInfo = MathDescription("Coord4f", 16, kCoord4fId, 4, kComponents4fFields);
// From here on the coordinates carry alignment 2 for both 16-bit and 8-bit components, against 4
// for the float ones.
const TypeDescription kCoord1sInfo = MathDescription("Coord1s", 2, kCoord1sId, 2, kComponents1sFields);
const TypeDescription kCoord2sInfo = MathDescription("Coord2s", 4, kCoord2sId, 2, kComponents2sFields);
const TypeDescription kCoord3sInfo = MathDescription("Coord3s", 6, kCoord3sId, 2, kComponents3sFields);
const TypeDescription kCoord4sInfo = MathDescription("Coord4s", 8, kCoord4sId, 2, kComponents4sFields);
const TypeDescription kCoord1bInfo = MathDescription("Coord1b", 1, kCoord1bId, 2, kComponents1bFields);
const TypeDescription kCoord2bInfo = MathDescription("Coord2b", 2, kCoord2bId, 2, kComponents2bFields);
const TypeDescription kCoord3bInfo = MathDescription("Coord3b", 3, kCoord3bId, 2, kComponents3bFields);
const TypeDescription kCoord4bInfo = MathDescription("Coord4b", 4, kCoord4bId, 2, kComponents4bFields);
// Each normal repeats the size, alignment and field table of the coordinate with the same
// component type and count.
const TypeDescription kNormal2fInfo = MathDescription("Normal2f", 8, kNormal2fId, 4, kComponents2fFields);
const TypeDescription kNormal3fInfo = MathDescription("Normal3f", 12, kNormal3fId, 4, kComponents3fFields);
const TypeDescription kNormal4fInfo = MathDescription("Normal4f", 16, kNormal4fId, 4, kComponents4fFields);
const TypeDescription kNormal2sInfo = MathDescription("Normal2s", 4, kNormal2sId, 2, kComponents2sFields);
const TypeDescription kNormal3sInfo = MathDescription("Normal3s", 6, kNormal3sId, 2, kComponents3sFields);
const TypeDescription kNormal4sInfo = MathDescription("Normal4s", 8, kNormal4sId, 2, kComponents4sFields);
const TypeDescription kNormal2bInfo = MathDescription("Normal2b", 2, kNormal2bId, 2, kComponents2bFields);
const TypeDescription kNormal3bInfo = MathDescription("Normal3b", 3, kNormal3bId, 2, kComponents3bFields);
const TypeDescription kNormal4bInfo = MathDescription("Normal4b", 4, kNormal4bId, 2, kComponents4bFields);
const TypeDescription kVector2fInfo = MathDescription("Vector2f", 8, kVector2fId, 4, kComponents2fFields);
const TypeDescription kVector3fInfo = MathDescription("Vector3f", 12, kVector3fId, 4, kComponents3fFields);
const TypeDescription kVector4fInfo = MathDescription("Vector4f", 16, kVector4fId, 4, kComponents4fFields);
// The 16-bit and 8-bit vectors use alignment 4 where the matching coordinates and normals use 2,
// so these lines cannot be copied from those by changing only the name and id.
const TypeDescription kVector2sInfo = MathDescription("Vector2s", 4, kVector2sId, 4, kComponents2sFields);
const TypeDescription kVector3sInfo = MathDescription("Vector3s", 6, kVector3sId, 4, kComponents3sFields);
const TypeDescription kVector4sInfo = MathDescription("Vector4s", 8, kVector4sId, 4, kComponents4sFields);
const TypeDescription kVector2bInfo = MathDescription("Vector2b", 2, kVector2bId, 4, kComponents2bFields);
const TypeDescription kVector3bInfo = MathDescription("Vector3b", 3, kVector3bId, 4, kComponents3bFields);
const TypeDescription kVector4bInfo = MathDescription("Vector4b", 4, kVector4bId, 4, kComponents4bFields);
// A matrix's size is the offset of its last entry plus 4: m33 at 32 gives 36, m43 at 44 gives 48
// and m44 at 60 gives 64.
const TypeDescription kMatrix3fInfo = MathDescription("Matrix3f", 36, kMatrix3fId, 4, kMatrix3fFields);
const TypeDescription kMatrix43fInfo = MathDescription("Matrix43f", 48, kMatrix43fId, 4, kMatrix43fFields);
const TypeDescription kMatrix4fInfo = MathDescription("Matrix4f", 64, kMatrix4fId, 4, kMatrix4fFields);
const TypeDescription kBoundSphereInfo = MathDescription("BoundSphere", 16, kBoundSphereId, 4, kBoundSphereFields);
const TypeDescription kBoundBoxInfo = MathDescription("BoundBox", 24, kBoundBoxId, 4, kBoundBoxFields);
// The flag at 24 is the last member described, yet the size is 28: the padding bytes count towards
// the structure although no entry names them.
const TypeDescription kFrustumInfo = MathDescription("Frustum", 28, kFrustumId, 4, kFrustumFields);
const TypeDescription kRayInfo = MathDescription("Ray", 28, kRayId, 4, kRayFields);
const TypeDescription kQuatInfo = MathDescription("Quat", 16, kQuatId, 4, kComponents4fFields);

}  // namespace

// In this order: each record takes the next type id when it is built.
XColor1fTypeInfo XColor1fTypeInfo::c_type(kColor1fInfo);
// Each constructor receives a description that was built higher up. Inserting, removing or moving
// one of these definitions shifts the type ids of the records after it, so a new type belongs at
// the end if the existing ids are to hold.
XColor2fTypeInfo XColor2fTypeInfo::c_type(kColor2fInfo);
XColor3fTypeInfo XColor3fTypeInfo::c_type(kColor3fInfo);
XColor4fTypeInfo XColor4fTypeInfo::c_type(kColor4fInfo);
XColor1ubTypeInfo XColor1ubTypeInfo::c_type(kColor1ubInfo);
XColor2ubTypeInfo XColor2ubTypeInfo::c_type(kColor2ubInfo);
XColor3ubTypeInfo XColor3ubTypeInfo::c_type(kColor3ubInfo);
XColor4ubTypeInfo XColor4ubTypeInfo::c_type(kColor4ubInfo);
XColor4444TypeInfo XColor4444TypeInfo::c_type(kColor4444Info);
XColor1555TypeInfo XColor1555TypeInfo::c_type(kColor1555Info);
// Ten colour records are built before this one, so the coordinates take the eleventh to
// twenty-second places.
XCoord1fTypeInfo XCoord1fTypeInfo::c_type(kCoord1fInfo);
XCoord2fTypeInfo XCoord2fTypeInfo::c_type(kCoord2fInfo);
XCoord3fTypeInfo XCoord3fTypeInfo::c_type(kCoord3fInfo);
XCoord4fTypeInfo XCoord4fTypeInfo::c_type(kCoord4fInfo);
XCoord1sTypeInfo XCoord1sTypeInfo::c_type(kCoord1sInfo);
XCoord2sTypeInfo XCoord2sTypeInfo::c_type(kCoord2sInfo);
XCoord3sTypeInfo XCoord3sTypeInfo::c_type(kCoord3sInfo);
XCoord4sTypeInfo XCoord4sTypeInfo::c_type(kCoord4sInfo);
XCoord1bTypeInfo XCoord1bTypeInfo::c_type(kCoord1bInfo);
XCoord2bTypeInfo XCoord2bTypeInfo::c_type(kCoord2bInfo);
XCoord3bTypeInfo XCoord3bTypeInfo::c_type(kCoord3bInfo);
XCoord4bTypeInfo XCoord4bTypeInfo::c_type(kCoord4bInfo);
// The normals start at the twenty-third place, after 10 colours and 12 coordinates.
XNormal2fTypeInfo XNormal2fTypeInfo::c_type(kNormal2fInfo);
XNormal3fTypeInfo XNormal3fTypeInfo::c_type(kNormal3fInfo);
XNormal4fTypeInfo XNormal4fTypeInfo::c_type(kNormal4fInfo);
XNormal2sTypeInfo XNormal2sTypeInfo::c_type(kNormal2sInfo);
XNormal3sTypeInfo XNormal3sTypeInfo::c_type(kNormal3sInfo);
XNormal4sTypeInfo XNormal4sTypeInfo::c_type(kNormal4sInfo);
XNormal2bTypeInfo XNormal2bTypeInfo::c_type(kNormal2bInfo);
XNormal3bTypeInfo XNormal3bTypeInfo::c_type(kNormal3bInfo);
XNormal4bTypeInfo XNormal4bTypeInfo::c_type(kNormal4bInfo);
// 10 + 12 + 9 = 31 records precede the first vector.
XVector2fTypeInfo XVector2fTypeInfo::c_type(kVector2fInfo);
XVector3fTypeInfo XVector3fTypeInfo::c_type(kVector3fInfo);
XVector4fTypeInfo XVector4fTypeInfo::c_type(kVector4fInfo);
XVector2sTypeInfo XVector2sTypeInfo::c_type(kVector2sInfo);
XVector3sTypeInfo XVector3sTypeInfo::c_type(kVector3sInfo);
XVector4sTypeInfo XVector4sTypeInfo::c_type(kVector4sInfo);
XVector2bTypeInfo XVector2bTypeInfo::c_type(kVector2bInfo);
XVector3bTypeInfo XVector3bTypeInfo::c_type(kVector3bInfo);
XVector4bTypeInfo XVector4bTypeInfo::c_type(kVector4bInfo);
// The matrices take places 41 to 43, and the five remaining structures follow them.
XMatrix3fTypeInfo XMatrix3fTypeInfo::c_type(kMatrix3fInfo);
XMatrix43fTypeInfo XMatrix43fTypeInfo::c_type(kMatrix43fInfo);
XMatrix4fTypeInfo XMatrix4fTypeInfo::c_type(kMatrix4fInfo);
XBoundSphereTypeInfo XBoundSphereTypeInfo::c_type(kBoundSphereInfo);
XBoundBoxTypeInfo XBoundBoxTypeInfo::c_type(kBoundBoxInfo);
XFrustumTypeInfo XFrustumTypeInfo::c_type(kFrustumInfo);
XRayTypeInfo XRayTypeInfo::c_type(kRayInfo);
// The last of 48 records, matching the 48 GUIDs and 48 descriptions above. Another type needs a
// line in each of the three lists and, unless an existing field table fits it, a table of its own.
XQuatTypeInfo XQuatTypeInfo::c_type(kQuatInfo);

}  // namespace XMath
