#pragma once
// Single-valued field descriptors: the value lives in place at the record's offset. Compare,
// print, write and read use that memory directly; copy and set go through the record's getter
// and setter (or the memory itself when the record has none).
//
// Float channels (SetFromFloats) convert the first float as the kind asks: booleans are set from
// f >= 0.5; integers take trunc(f + 0.5), keeping the low bits of a 32-bit conversion (of a
// 64-bit one for Uint32, Int64 and Uint64); enumerations and four-character codes take trunc(f)
// through 64 bits. A float beyond the conversion's range, or NaN, converts to its lowest value
// (the x86 "integer indefinite"), so every host gets the same bits.

#include "XCtr/XFieldDescriptor.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/XString.h"

class XSFDescriptor : public XFieldDescriptor
{
public:
    explicit XSFDescriptor(const XFieldRecord& record);

    const void* GetValueAddress(const XContainer* pCtr) const { return AddressIn(pCtr); }
    void* GetValueAddress(XContainer* pCtr) const { return AddressIn(pCtr); }
    // Parses the text with the type's text form; a failure is answered and changes nothing.
    // Kinds without a text form answer E_NOTIMPL.
    virtual HRESULT SetFromString(XContainer* pCtr, const char* pszText);

    // Byte-wise over the type's value size: 0.0 and -0.0 differ, equal NaN bits are equal.
    bool IsEqual(const XContainer* pA, const XContainer* pB) override;
    // "N/A (temporarily disabled)" with no object.
    void PrintValue(XTextStream& out, const XContainer* pCtr) override;
    HRESULT WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr) override;
    HRESULT ReadValue(IXObjectInputStream* pStream, XContainer* pCtr) override;

protected:
    uint64_t m_uDefault;
    XFieldGetFn m_pfnGet;
    XFieldSetFn m_pfnSet;
};

// How a kind takes a float channel.
enum class XFloatRule
{
    kNone,      // not offered
    kBool,      // f >= 0.5
    kRound,     // trunc(f + 0.5)
    kTruncate,  // trunc(f), no rounding
    kFloat,     // the float itself, widened for 64-bit floats
};

// The members that hold one T.
template <class T, XFloatRule Rule>
class XSFValueDescriptor : public XSFDescriptor
{
public:
    using XSFDescriptor::XSFDescriptor;

    T Get(const XContainer* pCtr) const;
    void Set(XContainer* pCtr, const T& value) const;
    // The record's default value.
    T GetDefault() const;

    void CopyValue(XContainer* pDest, const XContainer* pSrc, XFieldDescriptor* pSrcFD) override;
    HRESULT SetFromFloats(XContainer* pCtr, uint32_t nMask, float* pfValues) override;
    HRESULT SetFromString(XContainer* pCtr, const char* pszText) override;

    // Makes the descriptor for the record and appends it to the class's own descriptors.
    template <class D = XSFValueDescriptor>
    static D* Create(const XFieldRecord& record, XContainerClass* pClass);

protected:
    // The text of the check that both fields have the same type.
    virtual const char* CopyCheckText() const { return "pSrcFD->GetType() == GetType()"; }
};

using XSFBoolDescriptor = XSFValueDescriptor<bool, XFloatRule::kBool>;
using XSFUint8Descriptor = XSFValueDescriptor<uint8_t, XFloatRule::kRound>;
using XSFInt8Descriptor = XSFValueDescriptor<int8_t, XFloatRule::kRound>;
using XSFUint16Descriptor = XSFValueDescriptor<uint16_t, XFloatRule::kRound>;
using XSFInt16Descriptor = XSFValueDescriptor<int16_t, XFloatRule::kRound>;
using XSFUint32Descriptor = XSFValueDescriptor<uint32_t, XFloatRule::kRound>;
using XSFInt32Descriptor = XSFValueDescriptor<int32_t, XFloatRule::kRound>;
using XSFUint64Descriptor = XSFValueDescriptor<uint64_t, XFloatRule::kRound>;
using XSFInt64Descriptor = XSFValueDescriptor<int64_t, XFloatRule::kRound>;
using XSFFloat32Descriptor = XSFValueDescriptor<float, XFloatRule::kFloat>;
using XSFFloat64Descriptor = XSFValueDescriptor<double, XFloatRule::kFloat>;
using XSFFourCCDescriptor = XSFValueDescriptor<uint32_t, XFloatRule::kTruncate>;
using XSFBitfield32Descriptor = XSFValueDescriptor<uint32_t, XFloatRule::kNone>;
using XSFBitfield64Descriptor = XSFValueDescriptor<uint64_t, XFloatRule::kNone>;

// An enumeration: prints its value's name without the prefix that all names share, or
// "Invalid (<n>)" for a value without a name.
class XSFEnumDescriptor : public XSFValueDescriptor<uint32_t, XFloatRule::kTruncate>
{
public:
    using XSFValueDescriptor::XSFValueDescriptor;

    static XSFEnumDescriptor* Create(const XFieldRecord& record, XContainerClass* pClass);

    // With no object, the default value's name.
    void PrintValue(XTextStream& out, const XContainer* pCtr) override;

protected:
    const char* CopyCheckText() const override { return "pSFD->GetType() == GetType()"; }
};

// A raw pointer: archived as a 32-bit 0, since an address means nothing in a file. Only code sets
// a pointer: text (a console, an editor, a text form) must never choose an address, which may be
// a function that is then called, so SetFromString answers E_NOTIMPL and changes nothing.
class XSFPointerDescriptor : public XSFValueDescriptor<void*, XFloatRule::kNone>
{
public:
    using XSFValueDescriptor::XSFValueDescriptor;

    static XSFPointerDescriptor* Create(const XFieldRecord& record, XContainerClass* pClass);

    HRESULT WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr) override;
    // Stores what the archive gives (always null) through the field's setter, so a field that
    // keeps a typed pointer (a function) is written only through its accessors.
    HRESULT ReadValue(IXObjectInputStream* pStream, XContainer* pCtr) override;
    HRESULT SetFromString(XContainer* pCtr, const char* pszText) override;
};

// An interface reference, archived as a reference to the object's serialisable part.
class XSFInterfaceDescriptor : public XSFValueDescriptor<IXUnknown*, XFloatRule::kNone>
{
public:
    using XSFValueDescriptor::XSFValueDescriptor;

    static XSFInterfaceDescriptor* Create(const XFieldRecord& record, XContainerClass* pClass);

    HRESULT WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr) override;
};

// An XString: compared by text, set from text as it stands.
class XSFStringDescriptor : public XSFValueDescriptor<XString, XFloatRule::kNone>
{
public:
    using XSFValueDescriptor::XSFValueDescriptor;

    static XSFStringDescriptor* Create(const XFieldRecord& record, XContainerClass* pClass);

    bool IsEqual(const XContainer* pA, const XContainer* pB) override;
    HRESULT SetFromString(XContainer* pCtr, const char* pszText) override;

protected:
    const char* CopyCheckText() const override { return "pSFD->GetType() == GetType()"; }
};

// Float to integer without undefined behaviour: out of range and NaN give the lowest value.
int32_t XFloatToInt32(double d);
int64_t XFloatToInt64(double d);
