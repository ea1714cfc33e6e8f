/*
 * Gives a single value inside a container its reading, writing, comparing, printing and
 * conversion. The base class passes the value's address to the field's type record, which does the
 * work for one element. The template adds typed access: copies, float channels and parsed text are
 * first built as a T and then stored by Set, so setters and reference counting apply to all of
 * them. The enumeration, pointer, interface and string kinds override only the steps where their
 * value needs other treatment.
 */
#include "XCtr/XSFDescriptor.h"

#include "XCtr/XContainer.h"
#include "XCtr/XContainerClass.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XTextStream.h"

#include <cmath>
#include <cstring>
#include <type_traits>

int32_t XFloatToInt32(double d)
{
    // The range test is negated so that NaN, for which every comparison is false, also lands here.
    // 2147483647.0 converts, while 2147483648.0 gives INT32_MIN.
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

int64_t XFloatToInt64(double d)
{
    // The limit is 2^63, which a double holds exactly. INT64_MAX has no exact double and would
    // round up to that same number.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// ---- XSFDescriptor -------------------------------------------------------------------------------

XSFDescriptor::XSFDescriptor(const XFieldRecord& record)
    : XFieldDescriptor(record), m_uDefault(record.uDefault), m_pfnGet(record.pfnGet), m_pfnSet(record.pfnSet)
{
}

HRESULT XSFDescriptor::SetFromString(XContainer*, const char*)
{
    return E_NOTIMPL;
}

bool XSFDescriptor::IsEqual(const XContainer* pA, const XContainer* pB)
{
    // Reads the storage directly, without the record's getter. A field that stores a pointer is
    // therefore compared by identity, not by what it points to.
    return std::memcmp(AddressIn(pA), AddressIn(pB), GetType()->GetSize()) == 0;
}

void XSFDescriptor::PrintValue(XTextStream& out, const XContainer* pCtr)
{
    if (!pCtr) {
        out.WriteString("N/A (temporarily disabled)");
        return;
    }
    PrintOne(out, GetType(), AddressIn(pCtr), GetEnumNames());
}

HRESULT XSFDescriptor::WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr)
{
    // The type's functions handle runs of values; the 1 asks for a single one.
    return GetType()->WriteValue(pStream, AddressIn(pCtr), GetName(), 1, 0);
}

HRESULT XSFDescriptor::ReadValue(IXObjectInputStream* pStream, XContainer* pCtr)
{
    // The offset is added only to a real container, so without one the type sees a null address.
    return GetType()->ReadValue(pStream, pCtr ? AddressIn(pCtr) : nullptr, GetName(), 1, 0);
}

// ---- XSFValueDescriptor --------------------------------------------------------------------------

template <class T, XFloatRule Rule>
T XSFValueDescriptor<T, Rule>::Get(const XContainer* pCtr) const
{
    // Without a getter, a reference kind comes back as a plain pointer with no AddRef, so the
    // caller must not release it.
    if (!m_pfnGet) return *static_cast<const T*>(AddressIn(pCtr));
    T value{};
    m_pfnGet(pCtr, &value);
    return value;
}

template <class T, XFloatRule Rule>
void XSFValueDescriptor<T, Rule>::Set(XContainer* pCtr, const T& value) const
{
    // A setter takes over the whole store, including any reference counting; nothing below runs
    // for such a field.
    if (m_pfnSet) {
        m_pfnSet(pCtr, &value);
        return;
    }
    T& stored = *static_cast<T*>(AddressIn(pCtr));
    if constexpr (std::is_same_v<T, IXUnknown*> || std::is_same_v<T, XContainer*>) {
        // The field holds a reference: the new one is taken before the old one goes.
        if (value) value->AddRef();
        // Setting the object the field already holds shows why the order matters: a count of 1
        // goes to 2 and back to 1, where releasing first would take it to 0 and destroy the object
        // being stored.
        T pOld = stored;
        stored = value;
        // The field already holds the new value here, so a destructor run by this Release does not
        // find the old pointer in it.
        if (pOld) pOld->Release();
    } else {
        stored = value;
    }
}

template <class T, XFloatRule Rule>
T XSFValueDescriptor<T, Rule>::GetDefault() const
{
    // The first bytes of the 64-bit default word are taken as T's own representation, not
    // converted as a number, so a float default keeps its bits. A type that cannot be rebuilt from
    // bytes gives its default-constructed value, and the word is not used.
    if constexpr (std::is_trivially_copyable_v<T>) {
        T value{};
        std::memcpy(&value, &m_uDefault, sizeof(T));
        return value;
    } else {
        return T();
    }
}

template <class T, XFloatRule Rule>
void XSFValueDescriptor<T, Rule>::CopyValue(XContainer* pDest, const XContainer* pSrc, XFieldDescriptor* pSrcFD)
{
    // Descriptors of one type record are of one kind.
    if (pSrcFD->GetType() != GetType()) {
        QelAssertFailed(__FILE__, __LINE__, CopyCheckText());
        return;
    }
    // The value passes through the source's getter and this field's setter, so the two fields may
    // differ in offset and accessors.
    Set(pDest, static_cast<XSFValueDescriptor*>(pSrcFD)->Get(pSrc));
}

template <class T, XFloatRule Rule>
HRESULT XSFValueDescriptor<T, Rule>::SetFromFloats(XContainer* pCtr, uint32_t nMask, float* pfValues)
{
    if constexpr (Rule == XFloatRule::kNone) {
        return XSFDescriptor::SetFromFloats(pCtr, nMask, pfValues);
    } else {
        QELASSERT(nMask == 1);
        // Widened before any arithmetic: 0.49999997f + 0.5 stays below 1 in double and truncates
        // to 0, while a float sum would round up to 1.
        const double f = pfValues[0];
        T value{};
        if constexpr (Rule == XFloatRule::kBool) {
            value = f >= 0.5;
        } else if constexpr (Rule == XFloatRule::kFloat) {
            value = static_cast<T>(f);
        } else if constexpr (Rule == XFloatRule::kTruncate) {
            // Going through 64 bits keeps the upper half of the unsigned range: 3000000000.0
            // arrives unchanged, where a signed 32-bit conversion would give INT32_MIN.
            value = static_cast<T>(static_cast<uint64_t>(XFloatToInt64(std::trunc(f))));
        } else if constexpr (sizeof(T) == 8 || std::is_same_v<T, uint32_t>) {
            // uint32_t takes the 64-bit route too, since half of its values lie above INT32_MAX.
            // Truncation goes toward zero, so 2.5 gives 3.
            value = static_cast<T>(static_cast<uint64_t>(XFloatToInt64(std::trunc(f + 0.5))));
        } else {
            // Narrow types keep the low bits and do not clamp: 300.0 is stored in a uint8_t as 44.
            // NaN becomes INT32_MIN, whose low 8 and 16 bits are 0.
            value = static_cast<T>(XFloatToInt32(std::trunc(f + 0.5)));
        }
        Set(pCtr, value);
        return S_OK;
    }
}

template <class T, XFloatRule Rule>
HRESULT XSFValueDescriptor<T, Rule>::SetFromString(XContainer* pCtr, const char* pszText)
{
    T value{};
    // The parse fills a local, which reaches the field only on success. The type's own success
    // code is passed on.
    const HRESULT hr = GetType()->FromText(&value, pszText, GetEnumNames());
    if (XFAILED(hr)) return hr;
    Set(pCtr, value);
    return hr;
}

template <class T, XFloatRule Rule>
template <class D>
D* XSFValueDescriptor<T, Rule>::Create(const XFieldRecord& record, XContainerClass* pClass)
{
    D* pDescriptor = new D(record);
    // Descriptors are appended in call order, so a class's set-up fixes the order of its own
    // fields by the order of its Create calls.
    pClass->AddDescriptor(pDescriptor);
    return pDescriptor;
}

// The member bodies live in this source file, so the instantiations other files link against have
// to be made here. They do not cover the member template Create, which has its own list below.
template class XSFValueDescriptor<bool, XFloatRule::kBool>;
template class XSFValueDescriptor<uint8_t, XFloatRule::kRound>;
template class XSFValueDescriptor<int8_t, XFloatRule::kRound>;
template class XSFValueDescriptor<uint16_t, XFloatRule::kRound>;
template class XSFValueDescriptor<int16_t, XFloatRule::kRound>;
template class XSFValueDescriptor<uint32_t, XFloatRule::kRound>;
template class XSFValueDescriptor<int32_t, XFloatRule::kRound>;
template class XSFValueDescriptor<uint64_t, XFloatRule::kRound>;
template class XSFValueDescriptor<int64_t, XFloatRule::kRound>;
template class XSFValueDescriptor<float, XFloatRule::kFloat>;
template class XSFValueDescriptor<double, XFloatRule::kFloat>;
template class XSFValueDescriptor<uint32_t, XFloatRule::kTruncate>;
template class XSFValueDescriptor<uint32_t, XFloatRule::kNone>;
template class XSFValueDescriptor<uint64_t, XFloatRule::kNone>;
template class XSFValueDescriptor<void*, XFloatRule::kNone>;
template class XSFValueDescriptor<IXUnknown*, XFloatRule::kNone>;
template class XSFValueDescriptor<XContainer*, XFloatRule::kNone>;
template class XSFValueDescriptor<XString, XFloatRule::kNone>;

#define XCTR_INSTANTIATE_CREATE(T, Rule) \
    template XSFValueDescriptor<T, Rule>* XSFValueDescriptor<T, Rule>::Create(const XFieldRecord&, XContainerClass*);
XCTR_INSTANTIATE_CREATE(bool, XFloatRule::kBool)
XCTR_INSTANTIATE_CREATE(uint8_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(int8_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(uint16_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(int16_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(uint32_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(int32_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(uint64_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(int64_t, XFloatRule::kRound)
XCTR_INSTANTIATE_CREATE(float, XFloatRule::kFloat)
XCTR_INSTANTIATE_CREATE(double, XFloatRule::kFloat)
XCTR_INSTANTIATE_CREATE(uint32_t, XFloatRule::kTruncate)
XCTR_INSTANTIATE_CREATE(uint32_t, XFloatRule::kNone)
XCTR_INSTANTIATE_CREATE(uint64_t, XFloatRule::kNone)
#undef XCTR_INSTANTIATE_CREATE

// ---- Members with their own behaviour ------------------------------------------------------------

XSFEnumDescriptor* XSFEnumDescriptor::Create(const XFieldRecord& record, XContainerClass* pClass)
{
    return XSFValueDescriptor::Create<XSFEnumDescriptor>(record, pClass);
}

namespace {

// Characters that every name of the list starts with; nothing for a single name.
uint32_t SharedPrefixLength(const char* const* ppszNames, uint32_t nNames)
{
    // A single name would share all of itself and print as nothing. The test also keeps an empty
    // list from being read at index 0.
    if (nNames < 2) return 0;
    uint32_t nPrefix = QelStrlen(ppszNames[0]);
    for (uint32_t i = 1; i < nNames; ++i) {
        // A shorter name ends the comparison at its terminator, which differs from the first
        // name's character there. MODE_FAST and MODE_SLOW share 5 characters and print as FAST and
        // SLOW.
        uint32_t n = 0;
        while (n < nPrefix && ppszNames[i][n] == ppszNames[0][n]) ++n;
        nPrefix = n;
    }
    return nPrefix;
}

}  // namespace

void XSFEnumDescriptor::PrintValue(XTextStream& out, const XContainer* pCtr)
{
    const uint32_t value = pCtr ? Get(pCtr) : GetDefault();
    const char* const* ppszNames = GetEnumNames();
    if (!ppszNames) {
        out.Printf("%u", value);
        return;
    }
    uint32_t nNames = 0;
    while (ppszNames[nNames]) ++nNames;
    // The list ends with a null entry, so the count is also the first value without a name. The
    // number is printed signed: 0xFFFFFFFF shows as "Invalid (-1)".
    if (value >= nNames)
        out.Printf("Invalid (%d)", static_cast<int32_t>(value));
    else
        out.WriteString(ppszNames[value] + SharedPrefixLength(ppszNames, nNames));
}

XSFPointerDescriptor* XSFPointerDescriptor::Create(const XFieldRecord& record, XContainerClass* pClass)
{
    return XSFValueDescriptor::Create<XSFPointerDescriptor>(record, pClass);
}

HRESULT XSFPointerDescriptor::WriteValue(IXObjectOutputStream* pStream, const XContainer*)
{
    return pStream->WriteUint32(0, GetName(), false);
}

HRESULT XSFPointerDescriptor::ReadValue(IXObjectInputStream* pStream, XContainer* pCtr)
{
    // The value is read into a local even when there is no container, so the archive is consumed
    // either way and only the store is left out.
    void* pRead = nullptr;
    const HRESULT hr = GetType()->ReadValue(pStream, &pRead, GetName(), 1, 0);
    if (XSUCCEEDED(hr) && pCtr) Set(pCtr, pRead);
    return hr;
}

HRESULT XSFPointerDescriptor::SetFromString(XContainer*, const char*)
{
    return E_NOTIMPL;
}

XSFInterfaceDescriptor* XSFInterfaceDescriptor::Create(const XFieldRecord& record, XContainerClass* pClass)
{
    return XSFValueDescriptor::Create<XSFInterfaceDescriptor>(record, pClass);
}

HRESULT XSFInterfaceDescriptor::WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr)
{
    // The serialisable part comes with a reference of its own, given back after the write whether
    // or not that succeeded. The field's reference is not touched.
    IXSerializable* pObj = QuerySerializable(Get(pCtr));
    const HRESULT hr = pStream->WriteObject(pObj, GetName());
    if (pObj) pObj->Release();
    return hr;
}

XSFStringDescriptor* XSFStringDescriptor::Create(const XFieldRecord& record, XContainerClass* pClass)
{
    return XSFValueDescriptor::Create<XSFStringDescriptor>(record, pClass);
}

bool XSFStringDescriptor::IsEqual(const XContainer* pA, const XContainer* pB)
{
    // If Get returns temporaries, they live until the end of the full expression, so both text
    // pointers stay valid during the comparison.
    return QelStrcmp(Get(pA).CStr(), Get(pB).CStr()) == 0;
}

HRESULT XSFStringDescriptor::SetFromString(XContainer* pCtr, const char* pszText)
{
    // A null text sets the empty string.
    Set(pCtr, XString(pszText ? pszText : ""));
    return S_OK;
}
