#pragma once
// The static records of the primitive value kinds, one per kind, each reached as
// <Kind>TypeInfo::c_type. Values in memory have native sizes: a String is one XString and a
// Pointer or Interface one pointer, 8 bytes each.
//
// Their text forms: Void "<nil>"; Boolean "true"/"false"; integers in decimal; floats "%f";
// a String its own text; an Interface the pointer in hexadecimal. Enumerations read and write
// their names through the name list handed to FromText and WriteText and have no ToText of their
// own. WriteText writes through a text stream, with its radix, width and precision.

#include "XBase/PrimitiveTypeImpl.h"

namespace XBase {

class VoidTypeInfo final : public PrimitiveTypeInfo
{
public:
    static VoidTypeInfo c_type;

    HRESULT WriteValue(IXObjectOutputStream*, const void*, const char*, uint32_t, uint32_t) override;
    HRESULT ReadValue(IXObjectInputStream*, void*, const char*, uint32_t, uint32_t) override;
    HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags) override;
    HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames) override;
    // Writes nothing.
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames) override;

private:
    VoidTypeInfo();
};

class BooleanTypeInfo final : public ScalarTypeInfo<bool>
{
public:
    static BooleanTypeInfo c_type;

    HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags) override;
    // "true" or "false" in any mix of case; any other text gives E_FAIL and keeps the value.
    HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames) override;
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames) override;

private:
    BooleanTypeInfo();
};

class Int8TypeInfo final : public IntegerTypeInfo<int8_t>
{
public:
    static Int8TypeInfo c_type;

private:
    Int8TypeInfo();
};

class Uint8TypeInfo final : public IntegerTypeInfo<uint8_t>
{
public:
    static Uint8TypeInfo c_type;

private:
    Uint8TypeInfo();
};

class Int16TypeInfo final : public IntegerTypeInfo<int16_t>
{
public:
    static Int16TypeInfo c_type;

private:
    Int16TypeInfo();
};

class Uint16TypeInfo final : public IntegerTypeInfo<uint16_t>
{
public:
    static Uint16TypeInfo c_type;

private:
    Uint16TypeInfo();
};

class Int32TypeInfo final : public IntegerTypeInfo<int32_t>
{
public:
    static Int32TypeInfo c_type;

private:
    Int32TypeInfo();
};

class Uint32TypeInfo final : public IntegerTypeInfo<uint32_t>
{
public:
    static Uint32TypeInfo c_type;

private:
    Uint32TypeInfo();
};

class XFourCCTypeInfo final : public IntegerTypeInfo<uint32_t>
{
public:
    static XFourCCTypeInfo c_type;

private:
    XFourCCTypeInfo();
};

class Int64TypeInfo final : public IntegerTypeInfo<int64_t>
{
public:
    static Int64TypeInfo c_type;

private:
    Int64TypeInfo();
};

class Uint64TypeInfo final : public IntegerTypeInfo<uint64_t>
{
public:
    static Uint64TypeInfo c_type;

private:
    Uint64TypeInfo();
};

class Bitfield32TypeInfo final : public IntegerTypeInfo<uint32_t>
{
public:
    static Bitfield32TypeInfo c_type;

private:
    Bitfield32TypeInfo();
};

class Bitfield64TypeInfo final : public IntegerTypeInfo<uint64_t>
{
public:
    static Bitfield64TypeInfo c_type;

private:
    Bitfield64TypeInfo();
};

class Float32TypeInfo final : public FloatTypeInfo<float>
{
public:
    static Float32TypeInfo c_type;

private:
    Float32TypeInfo();
};

class Float64TypeInfo final : public FloatTypeInfo<double>
{
public:
    static Float64TypeInfo c_type;

private:
    Float64TypeInfo();
};

class StringTypeInfo final : public ScalarTypeInfo<XString>
{
public:
    static StringTypeInfo c_type;

    HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags) override;
    // A null or empty text gives the empty string.
    HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames) override;
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames) override;

private:
    StringTypeInfo();
};

// A 32-bit value whose names come from the enumeration's name list.
class EnumTypeInfo final : public ScalarTypeInfo<uint32_t>
{
public:
    static EnumTypeInfo c_type;

    // The whole name or the name without the prefix that all names share gives its index; so
    // does a number below the name count. Anything else gives E_FAIL and keeps the value.
    HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames) override;
    // A value below the name count is written as its name without the shared prefix (a list of
    // one name therefore writes ""); any other as "Invalid enum value (<n>)".
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames) override;

private:
    EnumTypeInfo();
};

// Pointers are never stored: every element is written as 0 and reads back as null.
class PointerTypeInfo final : public PrimitiveTypeInfo
{
public:
    static PointerTypeInfo c_type;

    HRESULT WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName, uint32_t nCount,
                       uint32_t uFlags) override;
    HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                      uint32_t uFlags) override;
    // Has no text: breaks into an attached debugger and leaves the text as it is.
    HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags) override;
    // A decimal number.
    HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames) override;
    // The address in hexadecimal.
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames) override;

private:
    PointerTypeInfo();
};

// An object reference (IXUnknown*), stored in archives as a reference to its serialisable part.
class InterfaceTypeInfo final : public PrimitiveTypeInfo
{
public:
    static InterfaceTypeInfo c_type;

    // Each element is asked for IXSerializable; a null pointer, or an object without that
    // interface, writes a null reference.
    HRESULT WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName, uint32_t nCount,
                       uint32_t uFlags) override;
    HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                      uint32_t uFlags) override;
    HRESULT ToText(XString& text, const void* pValue, const char* const* ppszEnumNames, uint32_t uFlags) override;
    // Only the number 0 (a null reference) can be read: no reference can be made from a number.
    HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames) override;
    // The address in hexadecimal.
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames) override;

private:
    InterfaceTypeInfo();
};

}  // namespace XBase
