#pragma once
// Run-time descriptions of types: every type the engine can describe (primitive values, value
// structures of the math library, classes of engine objects) has one static record that names
// it, gives the size and identifier of its values and knows how to write a value to an object
// archive, read it back, and turn it into text and back.
//
// Records are static objects, never reference counted: AddRef and Release answer 1. Each record
// takes the next 16-bit type id when it is constructed, so ids follow the order in which the
// records are built (within one source file, the order of their definitions).

#include "XBase/IXSerializable.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class XString;
struct XUnit;  // the unit record of the library that owns a type

namespace XBase {

class FieldInfo;
class TypeInfo;

// Bits 3-5 of a description's flags.
enum class TypeKind : uint16_t
{
    kClass = 0,
    kValueType = 2,
    kPrimitive = 3,
};

// Bits 6-10 of a description's flags.
enum TypeCode : uint16_t
{
    kTypeVoid = 0,
    kTypeBoolean = 1,
    kTypeInt8 = 3,
    kTypeUint8 = 4,
    kTypeInt16 = 5,
    kTypeUint16 = 6,
    kTypeInt32 = 7,
    kTypeUint32 = 8,
    kTypeXFourCC = 9,
    kTypeInt64 = 10,
    kTypeUint64 = 11,
    kTypeFloat32 = 12,
    kTypeFloat64 = 13,
    kTypeString = 16,
    kTypePointer = 22,
    kTypeEnum = 23,
    kTypeInterface = 24,
    kTypeContainer = 25,
    kTypeBitfield32 = 26,
    kTypeBitfield64 = 27,
    kTypeValueStructure = 30,
};

// Flags of a primitive or value-structure description: 3 in bits 0-2 and 28 in bits 11-15 mark a
// value type; classes have flags 0.
constexpr uint16_t MakeValueTypeFlags(TypeKind kind, TypeCode code)
{
    return static_cast<uint16_t>(3u | static_cast<uint16_t>(kind) << 3 | static_cast<uint16_t>(code) << 6 | 28u << 11);
}

// One {name, value} pair of a description's attribute list, which ends with a null name.
struct TypeAttribute
{
    const char* pszName;
    const char* pszValue;
};

// One field of a value structure.
struct FieldEntry
{
    const char* pszName;
    uint16_t uFlags;   // 0
    uint16_t uOffset;  // byte offset of the field inside the value
    TypeInfo* pType;
};

// The static description of a type.
struct TypeDescription
{
    const char* pszName;
    uint16_t uFlags;
    // Bytes of one value; for a class, bytes of one object, which may pass 64 KB.
    uint32_t uSize;
    // Null for a class that is not handed to the object manager.
    const GUID* pGuid;
    const XUnit* pUnit;
    uint8_t uAlignment;   // values: their alignment in bytes
    uint8_t uFieldCount;  // value structures
    const TypeAttribute* pAttributes;  // null when the type has none
    const FieldEntry* pFields;         // value structures
    // Classes: the layout version that object archives record per class (GetClassVersion).
    uint8_t uVersion = 0;
};

// The description of a class: flags 0, the object size and the class identifier.
constexpr TypeDescription MakeClassDescription(const char* pszName, uint32_t uSize, const GUID* pGuid,
                                               uint8_t uVersion = 0)
{
    return TypeDescription{pszName, 0, uSize, pGuid, nullptr, 0, 0, nullptr, nullptr, uVersion};
}

// The root of all descriptive records. Records answer no interface query.
class MemberInfo : public IXTypedObject
{
public:
    ~MemberInfo() override = default;

    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
};

// One field of a described type.
class FieldInfo : public MemberInfo
{
public:
    virtual const FieldEntry* GetInfo() = 0;
};

// A type. The operations that a kind does not support keep their defaults: reaching one is a
// programming error, so they break into an attached debugger and answer 0 or E_NOTIMPL.
class TypeInfo : public MemberInfo
{
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    virtual const TypeDescription* GetInfo() = 0;

    // The field records of a value structure (the same array on every call) and their count.
    virtual FieldInfo** GetFields(uint32_t* pnCount);
    virtual uint32_t GetFieldCount();

    // Slots that no record overrides, kept so that every record's table keeps its layout.
    virtual uintptr_t Reserved1(uintptr_t uArg);
    virtual uintptr_t Reserved2();
    virtual uintptr_t Reserved3(uintptr_t uArg);
    virtual uintptr_t Reserved4();
    virtual uintptr_t Reserved5(uintptr_t uArg);
    virtual uintptr_t Reserved6();

    // nCount values from pValue on, each written or read under pszName; a failing element ends
    // the call with its result. A read without storage (pValue null) consumes the values and
    // drops them.
    virtual HRESULT WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName,
                               uint32_t nCount, uint32_t uFlags);
    virtual HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                              uint32_t uFlags);
    // Text forms of one value. ppszEnumNames is the name list of an enumeration (null-terminated)
    // and is handed on to nested values.
    virtual HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags);
    virtual HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames);

    virtual HRESULT Reserved7(uintptr_t uArg1, uintptr_t uArg2, uintptr_t uArg3);
    virtual HRESULT Reserved8(uintptr_t uArg1, uintptr_t uArg2);

    uint16_t GetTypeId() const { return m_uTypeId; }

    const char* GetName() { return GetInfo()->pszName; }
    uint32_t GetSize() { return GetInfo()->uSize; }
    const GUID* GetGuid() { return GetInfo()->pGuid; }
    const XUnit* GetUnit() { return GetInfo()->pUnit; }
    uint8_t GetAlignment() { return GetInfo()->uAlignment; }
    TypeKind GetKind() { return static_cast<TypeKind>((GetInfo()->uFlags >> 3) & 7); }
    bool IsPrimitive() { return GetKind() == TypeKind::kPrimitive; }
    bool IsValueType() { return GetKind() == TypeKind::kValueType; }
    TypeCode GetTypeCode() { return static_cast<TypeCode>((GetInfo()->uFlags >> 6) & 0x1f); }

    const TypeAttribute* GetAttributes() { return GetInfo()->pAttributes; }
    uint32_t GetAttributeCount();
    // The value of the attribute named exactly pszName, or null.
    const char* FindAttribute(const char* pszName);

    // The id that the last record built was given. Tests move it to reach the wrap-around.
    static uint16_t GetLastTypeId();
    static void SetLastTypeId(uint16_t uId);

protected:
    TypeInfo();

private:
    uint16_t m_uTypeId;
};

// An attribute list of a field descriptor: {value, name} pairs ended by a pair whose value is null.
struct FieldAttribute
{
    const char* pszValue;
    const char* pszName;
};

// The first pair named exactly "FromVersion" (pairs without a name are skipped), or null.
const FieldAttribute* FindFromVersion(const FieldAttribute* pList);

}  // namespace XBase
