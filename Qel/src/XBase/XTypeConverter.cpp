/*
 * Keeps a table of conversion functions, one per ordered pair of type ids, and runs the one that
 * matches a request; a single value is handled as an array of one. The base conversions are
 * template instances that join one shared loop with a rule for a single value, and they can be
 * found only once the start function has registered them. Two start and stop pairs work on the
 * same shared converter: one fills the table and later revokes the instance, the other holds a
 * counted reference in a global for QelGetValueTypeConverter to hand out.
 */
#include "XBase/XTypeConverter.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/StandardWrappers.h"

#include <cstring>
#include <type_traits>

QEL_IMPLEMENT_SINGLETON_CLASS(XTypeConverter, XTypeConverter, &CLSID_XTypeConverter);

uint32_t XTypeConverter::Key(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType)
{
    // Ids 3 and 5 give 0x00030005, and the reverse direction 0x00050003, a separate entry. Ids
    // must fit in 16 bits, or the destination's would run into the source's half. Both pointers
    // must be non-null; the callers check them first.
    return static_cast<uint32_t>(pFromType->GetTypeId()) << 16 | pToType->GetTypeId();
}

bool XTypeConverter::CanConvert(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType)
{
    return GetConverter(pFromType, pToType) != nullptr;
}

HRESULT XTypeConverter::Convert(const void* pFrom, XBase::TypeInfo* pFromType, void* pTo, XBase::TypeInfo* pToType)
{
    return ConvertArray(pFrom, pFromType, pTo, pToType, 1);
}

HRESULT XTypeConverter::ConvertArray(const void* pFrom, XBase::TypeInfo* pFromType, void* pTo,
                                     XBase::TypeInfo* pToType, uint32_t nCount)
{
    if (!pFromType || !pToType) return E_POINTER;
    // The count is widened before the multiplication, so the byte size of a large array does not
    // wrap at 32 bits.
    if (pFromType == pToType) QelMemcpy(pTo, pFrom, static_cast<size_t>(nCount) * pFromType->GetSize());
    XTypeConvertFn pfn = GetConverter(pFromType, pToType);
    return pfn ? pfn(pFrom, pFromType, pTo, pToType, nCount) : E_NOTIMPL;
}

XTypeConvertFn XTypeConverter::RegisterConverter(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType,
                                                 XTypeConvertFn pfn)
{
    if (!pFromType || !pToType) return nullptr;
    // Indexing creates a null slot for a new pair, which is why a first registration answers null.
    // Registering a null function switches a pair off, since GetConverter then answers null just
    // as for an unknown pair.
    XTypeConvertFn& slot = m_converters[Key(pFromType, pToType)];
    const XTypeConvertFn pfnOld = slot;
    slot = pfn;
    return pfnOld;
}

XTypeConvertFn XTypeConverter::GetConverter(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType)
{
    if (!pFromType || !pToType) return nullptr;
    const auto it = m_converters.find(Key(pFromType, pToType));
    return it != m_converters.end() ? it->second : nullptr;
}

namespace {

// Values are read and written through memcpy: arrays in records need not be aligned.
template <class From, class To, To (*Rule)(From)>
HRESULT ConvertEach(const void* pFrom, XBase::TypeInfo*, void* pTo, XBase::TypeInfo*, uint32_t nCount)
{
    // Element sizes come from the template arguments and the type records are ignored, so a table
    // row must name records that match its instance. Where To is wider than From the arrays must
    // not overlap: the first float written over an array of bytes would destroy the next three
    // inputs.
    const auto* pIn = static_cast<const uint8_t*>(pFrom);
    auto* pOut = static_cast<uint8_t*>(pTo);
    for (uint32_t i = 0; i < nCount; ++i) {
        From value;
        std::memcpy(&value, pIn + i * sizeof(From), sizeof(From));
        const To result = Rule(value);
        std::memcpy(pOut + i * sizeof(To), &result, sizeof(To));
    }
    return S_OK;
}

// Floats go to integers truncated toward zero through a 32-bit integer (a 64-bit one for Uint32,
// so values from 2^31 up keep their magnitude), the low bits kept. Stored values were made by the
// x86 truncating conversion, so values outside those ranges, and NaN, give its "integer
// indefinite" (the lowest value) on every host instead of undefined behaviour.
int32_t TruncateTo32(float f)
{
    return QelTruncToInt32(f);
}

int64_t TruncateTo64(float f)
{
    // The upper bound is exclusive because 2^63 itself does not fit. NaN fails both comparisons
    // and so takes the INT64_MIN branch.
    return (f >= -9223372036854775808.0f && f < 9223372036854775808.0f) ? static_cast<int64_t>(f) : INT64_MIN;
}

// 300.7 to Uint8 truncates to 300 and keeps the low byte, 44; -1.5 gives -1 and then 255. For
// Uint32, 3000000000 passes through the 64-bit integer unchanged, while NaN becomes INT64_MIN,
// whose low 32 bits are 0.
template <class To>
To FromFloat(float f)
{
    if constexpr (std::is_same_v<To, uint32_t>)
        return static_cast<uint32_t>(TruncateTo64(f));
    else
        return static_cast<To>(TruncateTo32(f));
}

// A float holds 24 significant bits, so larger 32-bit integers may be rounded: 16777217 becomes
// 16777216.
template <class From>
float ToFloat(From value)
{
    return static_cast<float>(value);
}

template <class To>
To FromBoolean(bool b)
{
    return static_cast<To>(b ? 1 : 0);
}

bool FromUint8(uint8_t u)
{
    return u != 0;
}

// One row of the table below. Uint8 is the only type with a row to Boolean, and there are no rows
// between two integer types or between Boolean and Float32; such pairs stay unconvertible unless
// other code registers them.
struct BaseConversion
{
    XBase::TypeInfo* pFrom;
    XBase::TypeInfo* pTo;
    XTypeConvertFn pfn;
};

using namespace XBase;

// In their registration order.
const BaseConversion kBaseConversions[] = {
    {&BooleanTypeInfo::c_type, &Uint8TypeInfo::c_type, &ConvertEach<bool, uint8_t, &FromBoolean<uint8_t>>},
    {&Uint8TypeInfo::c_type, &BooleanTypeInfo::c_type, &ConvertEach<uint8_t, bool, &FromUint8>},
    {&BooleanTypeInfo::c_type, &Int8TypeInfo::c_type, &ConvertEach<bool, int8_t, &FromBoolean<int8_t>>},
    {&BooleanTypeInfo::c_type, &Uint16TypeInfo::c_type, &ConvertEach<bool, uint16_t, &FromBoolean<uint16_t>>},
    {&BooleanTypeInfo::c_type, &Int16TypeInfo::c_type, &ConvertEach<bool, int16_t, &FromBoolean<int16_t>>},
    {&BooleanTypeInfo::c_type, &Uint32TypeInfo::c_type, &ConvertEach<bool, uint32_t, &FromBoolean<uint32_t>>},
    {&BooleanTypeInfo::c_type, &Int32TypeInfo::c_type, &ConvertEach<bool, int32_t, &FromBoolean<int32_t>>},
    {&Float32TypeInfo::c_type, &Uint8TypeInfo::c_type, &ConvertEach<float, uint8_t, &FromFloat<uint8_t>>},
    {&Uint8TypeInfo::c_type, &Float32TypeInfo::c_type, &ConvertEach<uint8_t, float, &ToFloat<uint8_t>>},
    {&Float32TypeInfo::c_type, &Uint16TypeInfo::c_type, &ConvertEach<float, uint16_t, &FromFloat<uint16_t>>},
    {&Uint16TypeInfo::c_type, &Float32TypeInfo::c_type, &ConvertEach<uint16_t, float, &ToFloat<uint16_t>>},
    {&Float32TypeInfo::c_type, &Uint32TypeInfo::c_type, &ConvertEach<float, uint32_t, &FromFloat<uint32_t>>},
    {&Uint32TypeInfo::c_type, &Float32TypeInfo::c_type, &ConvertEach<uint32_t, float, &ToFloat<uint32_t>>},
    {&Float32TypeInfo::c_type, &Int8TypeInfo::c_type, &ConvertEach<float, int8_t, &FromFloat<int8_t>>},
    {&Int8TypeInfo::c_type, &Float32TypeInfo::c_type, &ConvertEach<int8_t, float, &ToFloat<int8_t>>},
    {&Float32TypeInfo::c_type, &Int16TypeInfo::c_type, &ConvertEach<float, int16_t, &FromFloat<int16_t>>},
    {&Int16TypeInfo::c_type, &Float32TypeInfo::c_type, &ConvertEach<int16_t, float, &ToFloat<int16_t>>},
    {&Float32TypeInfo::c_type, &Int32TypeInfo::c_type, &ConvertEach<float, int32_t, &FromFloat<int32_t>>},
    {&Int32TypeInfo::c_type, &Float32TypeInfo::c_type, &ConvertEach<int32_t, float, &ToFloat<int32_t>>},
};

IXTypeConverter* TheConverter()
{
    // Null makes the start functions answer E_FAIL. Code that keeps the pointer takes a reference
    // of its own, as QelValueTypeStart does.
    return static_cast<IXTypeConverter*>(Qelmo::Get()->GetInstance(CLSID_XTypeConverter));
}

// Owns one reference while it is not null.
IXTypeConverter* g_pValueTypeConverter = nullptr;

// A program that ends without stopping the engine still lets go of the converter.
struct ValueTypeConverterDestroyer
{
    ~ValueTypeConverterDestroyer() { QelValueTypeStop(); }
} g_valueTypeConverterDestroyer;

}  // namespace

// Calling this again is harmless to the table: each pair's slot is overwritten with the same
// function.
HRESULT QelBaseTypeConvertersStart()
{
    IXTypeConverter* pConverter = TheConverter();
    if (!pConverter) return E_FAIL;
    for (const BaseConversion& conversion : kBaseConversions)
        pConverter->RegisterConverter(conversion.pFrom, conversion.pTo, conversion.pfn);
    return S_OK;
}

HRESULT QelBaseTypeConvertersStop()
{
    // Without an object manager there is nothing to hand back, and none is made for it.
    if (!Qelmo::Exists()) return S_OK;
    IXTypeConverter* pConverter = TheConverter();
    return pConverter ? Qelmo::Get()->RevokeInstance(CLSID_XTypeConverter, pConverter) : E_FAIL;
}

HRESULT QelValueTypeStart()
{
    IXTypeConverter* pConverter = TheConverter();
    if (!pConverter) return E_FAIL;
    // The new reference is taken before the old one is released. On a second start both are the
    // same object, and the other order could destroy it in between.
    pConverter->AddRef();
    if (g_pValueTypeConverter) g_pValueTypeConverter->Release();
    g_pValueTypeConverter = pConverter;
    return S_OK;
}

HRESULT QelValueTypeStop()
{
    if (IXTypeConverter* pConverter = g_pValueTypeConverter) {
        // Cleared before the release, so code that runs during it no longer sees the pointer, and
        // a second stop, such as the one from the destroyer at program exit, does nothing.
        g_pValueTypeConverter = nullptr;
        pConverter->Release();
    }
    return S_OK;
}

IXTypeConverter* QelGetValueTypeConverter()
{
    return g_pValueTypeConverter;
}
