#include "XBase/PrimitiveTypes.h"

#include "XBase/IXSerializable.h"
#include "XBase/ObjectReferenceRun.h"

#include <algorithm>

namespace XBase {

template class IntegerTypeInfo<int8_t>;
template class IntegerTypeInfo<uint8_t>;
template class IntegerTypeInfo<int16_t>;
template class IntegerTypeInfo<uint16_t>;
template class IntegerTypeInfo<int32_t>;
template class IntegerTypeInfo<uint32_t>;
template class IntegerTypeInfo<int64_t>;
template class IntegerTypeInfo<uint64_t>;
template class FloatTypeInfo<float>;
template class FloatTypeInfo<double>;

namespace {

constexpr GUID kVoidId = QelMakeGuid("{78D734D6-F0BD-46F3-944B-3895C7ABC0F1}");
constexpr GUID kBooleanId = QelMakeGuid("{E1B60F9F-3AA2-48A9-A0DA-A336C06B12E3}");
constexpr GUID kUint8Id = QelMakeGuid("{D516B323-4457-4D3D-9AE3-50E4FC0615AD}");
constexpr GUID kInt8Id = QelMakeGuid("{4004AAE3-934E-48AC-933F-F31008DEB129}");
constexpr GUID kUint16Id = QelMakeGuid("{0473D7D9-95B8-4BC5-B523-D998BF0AC7DF}");
constexpr GUID kInt16Id = QelMakeGuid("{C3D7FA4A-8172-4A1A-A62B-76FE33FFACC5}");
constexpr GUID kUint32Id = QelMakeGuid("{5228E2E6-86BF-4511-B321-D67229113456}");
constexpr GUID kXFourCCId = QelMakeGuid("{CB7D512F-9A0A-4A1F-B499-E81142939A10}");
constexpr GUID kInt32Id = QelMakeGuid("{6FE1306E-9E4C-48F8-A250-BD8B78C9251C}");
constexpr GUID kUint64Id = QelMakeGuid("{47C3020E-0368-4A40-9D87-EFEDE5D9561F}");
constexpr GUID kInt64Id = QelMakeGuid("{F295C0EE-5E50-4F81-9E28-955F448883AE}");
constexpr GUID kFloat32Id = QelMakeGuid("{FCC41F44-3243-4175-BB71-E582444FA1A5}");
constexpr GUID kFloat64Id = QelMakeGuid("{6E8F47BB-1740-40C9-AEE1-D5A7F9F94B85}");
constexpr GUID kStringId = QelMakeGuid("{EA9356AC-394B-4884-9EFB-A43AEA1933C6}");
constexpr GUID kBitfield32Id = QelMakeGuid("{AEB1F4E1-3000-4DF4-B4C3-0EBDB2E97B1C}");
constexpr GUID kBitfield64Id = QelMakeGuid("{83BE6A47-2B37-4DA9-A2AF-B918F3ABE3C5}");
constexpr GUID kInterfaceId = QelMakeGuid("{5F91AD0C-9042-411E-8EEF-576AB9C95B0D}");
constexpr GUID kPointerId = QelMakeGuid("{D3007C5C-49A1-4A4B-BC36-191692EED73F}");
constexpr GUID kEnumId = QelMakeGuid("{485D7374-ADF0-4B81-AF8F-3B34CA6BE854}");

constexpr TypeDescription Primitive(const char* pszName, TypeCode code, uint32_t uSize, uint8_t uAlignment,
                                    const GUID& id)
{
    return TypeDescription{pszName, MakeValueTypeFlags(TypeKind::kPrimitive, code), uSize, &id, nullptr,
                           uAlignment, 0, nullptr, nullptr};
}

constexpr TypeDescription kVoidInfo = Primitive("Void", kTypeVoid, 0, 0, kVoidId);
constexpr TypeDescription kBooleanInfo = Primitive("Boolean", kTypeBoolean, 1, 1, kBooleanId);
constexpr TypeDescription kUint8Info = Primitive("Uint8", kTypeUint8, 1, 1, kUint8Id);
constexpr TypeDescription kInt8Info = Primitive("Int8", kTypeInt8, 1, 1, kInt8Id);
constexpr TypeDescription kUint16Info = Primitive("Uint16", kTypeUint16, 2, 2, kUint16Id);
constexpr TypeDescription kInt16Info = Primitive("Int16", kTypeInt16, 2, 2, kInt16Id);
constexpr TypeDescription kUint32Info = Primitive("Uint32", kTypeUint32, 4, 4, kUint32Id);
constexpr TypeDescription kXFourCCInfo = Primitive("XFourCC", kTypeXFourCC, 4, 4, kXFourCCId);
constexpr TypeDescription kInt32Info = Primitive("Int32", kTypeInt32, 4, 4, kInt32Id);
constexpr TypeDescription kUint64Info = Primitive("Uint64", kTypeUint64, 8, 8, kUint64Id);
constexpr TypeDescription kInt64Info = Primitive("Int64", kTypeInt64, 8, 8, kInt64Id);
constexpr TypeDescription kFloat32Info = Primitive("Float32", kTypeFloat32, 4, 4, kFloat32Id);
constexpr TypeDescription kFloat64Info = Primitive("Float64", kTypeFloat64, 8, 8, kFloat64Id);
constexpr TypeDescription kStringInfo =
    Primitive("String", kTypeString, sizeof(XString), alignof(XString), kStringId);
constexpr TypeDescription kBitfield32Info = Primitive("Bitfield32", kTypeBitfield32, 4, 4, kBitfield32Id);
constexpr TypeDescription kBitfield64Info = Primitive("Bitfield64", kTypeBitfield64, 8, 8, kBitfield64Id);
constexpr TypeDescription kInterfaceInfo =
    Primitive("Interface", kTypeInterface, sizeof(IXUnknown*), alignof(IXUnknown*), kInterfaceId);
constexpr TypeDescription kPointerInfo =
    Primitive("Pointer", kTypePointer, sizeof(void*), alignof(void*), kPointerId);
constexpr TypeDescription kEnumInfo = Primitive("Enum", kTypeEnum, 4, 4, kEnumId);

// Characters at the start of b that equal those of a.
size_t SharedPrefixLength(const char* a, const char* b)
{
    size_t n = 0;
    while (a[n] && a[n] == b[n]) ++n;
    return n;
}

// An enumeration's name list: how many names, and how many leading characters all of them share.
// A list without a name is reported and has none.
struct EnumNames
{
    uint32_t nCount = 0;
    size_t nPrefix = 0;
};

EnumNames MeasureEnumNames(const char* const* ppIt, const char* pszFile, int nLine)
{
    EnumNames names;
    if (!ppIt || !ppIt[0]) {
        QelAssertFailed(pszFile, nLine, "ppIt[0]");
        return names;
    }
    names.nPrefix = QelStrlen(ppIt[0]);
    for (; ppIt[names.nCount]; ++names.nCount)
        names.nPrefix = std::min(names.nPrefix, SharedPrefixLength(ppIt[0], ppIt[names.nCount]));
    return names;
}

bool IsDecimalNumber(const char* pszText)
{
    if (!pszText || !*pszText) return false;
    for (; *pszText; ++pszText)
        if (*pszText < '0' || *pszText > '9') return false;
    return true;
}

}  // namespace

// The records in the order in which they take their type ids.
VoidTypeInfo VoidTypeInfo::c_type;
BooleanTypeInfo BooleanTypeInfo::c_type;
Uint8TypeInfo Uint8TypeInfo::c_type;
Int8TypeInfo Int8TypeInfo::c_type;
Uint16TypeInfo Uint16TypeInfo::c_type;
Int16TypeInfo Int16TypeInfo::c_type;
Uint32TypeInfo Uint32TypeInfo::c_type;
XFourCCTypeInfo XFourCCTypeInfo::c_type;
Int32TypeInfo Int32TypeInfo::c_type;
Uint64TypeInfo Uint64TypeInfo::c_type;
Int64TypeInfo Int64TypeInfo::c_type;
Float32TypeInfo Float32TypeInfo::c_type;
Float64TypeInfo Float64TypeInfo::c_type;
StringTypeInfo StringTypeInfo::c_type;
Bitfield32TypeInfo Bitfield32TypeInfo::c_type;
Bitfield64TypeInfo Bitfield64TypeInfo::c_type;
InterfaceTypeInfo InterfaceTypeInfo::c_type;
PointerTypeInfo PointerTypeInfo::c_type;
EnumTypeInfo EnumTypeInfo::c_type;

VoidTypeInfo::VoidTypeInfo() : PrimitiveTypeInfo(kVoidInfo) {}
BooleanTypeInfo::BooleanTypeInfo() : ScalarTypeInfo(kBooleanInfo) {}
Uint8TypeInfo::Uint8TypeInfo() : IntegerTypeInfo(kUint8Info) {}
Int8TypeInfo::Int8TypeInfo() : IntegerTypeInfo(kInt8Info) {}
Uint16TypeInfo::Uint16TypeInfo() : IntegerTypeInfo(kUint16Info) {}
Int16TypeInfo::Int16TypeInfo() : IntegerTypeInfo(kInt16Info) {}
Uint32TypeInfo::Uint32TypeInfo() : IntegerTypeInfo(kUint32Info) {}
XFourCCTypeInfo::XFourCCTypeInfo() : IntegerTypeInfo(kXFourCCInfo) {}
Int32TypeInfo::Int32TypeInfo() : IntegerTypeInfo(kInt32Info) {}
Uint64TypeInfo::Uint64TypeInfo() : IntegerTypeInfo(kUint64Info) {}
Int64TypeInfo::Int64TypeInfo() : IntegerTypeInfo(kInt64Info) {}
Float32TypeInfo::Float32TypeInfo() : FloatTypeInfo(kFloat32Info) {}
Float64TypeInfo::Float64TypeInfo() : FloatTypeInfo(kFloat64Info) {}
StringTypeInfo::StringTypeInfo() : ScalarTypeInfo(kStringInfo) {}
Bitfield32TypeInfo::Bitfield32TypeInfo() : IntegerTypeInfo(kBitfield32Info) {}
Bitfield64TypeInfo::Bitfield64TypeInfo() : IntegerTypeInfo(kBitfield64Info) {}
InterfaceTypeInfo::InterfaceTypeInfo() : PrimitiveTypeInfo(kInterfaceInfo) {}
PointerTypeInfo::PointerTypeInfo() : PrimitiveTypeInfo(kPointerInfo) {}
EnumTypeInfo::EnumTypeInfo() : ScalarTypeInfo(kEnumInfo) {}

HRESULT PrimitiveTypeInfo::WriteText(XTextStream&, const void*, const char* const*)
{
    QelDebugBreak();
    return E_NOTIMPL;
}

// ---- Void ---------------------------------------------------------------------------------------

HRESULT VoidTypeInfo::WriteValue(IXObjectOutputStream*, const void*, const char*, uint32_t, uint32_t)
{
    return S_OK;
}

HRESULT VoidTypeInfo::ReadValue(IXObjectInputStream*, void*, const char*, uint32_t, uint32_t)
{
    return S_OK;
}

HRESULT VoidTypeInfo::ToText(XString& text, const void*, const char* const*, uint32_t)
{
    text = "<nil>";
    return S_OK;
}

HRESULT VoidTypeInfo::FromText(void*, const char*, const char* const*)
{
    return S_OK;
}

HRESULT VoidTypeInfo::WriteText(XTextStream&, const void*, const char* const*)
{
    return S_OK;
}

// ---- Boolean ------------------------------------------------------------------------------------

HRESULT BooleanTypeInfo::ToText(XString& text, const void* pValue, const char* const*, uint32_t)
{
    text = *static_cast<const bool*>(pValue) ? "true" : "false";
    return S_OK;
}

HRESULT BooleanTypeInfo::FromText(void* pValue, const char* pszText, const char* const*)
{
    bool* pData = static_cast<bool*>(pValue);
    QELASSERT(pData);
    if (!pData) return E_POINTER;
    if (!pszText) return E_FAIL;
    if (QelStricmp(pszText, "true") == 0) {
        *pData = true;
    } else if (QelStricmp(pszText, "false") == 0) {
        *pData = false;
    } else {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT BooleanTypeInfo::WriteText(XTextStream& stream, const void* pValue, const char* const*)
{
    stream.WriteBool(*static_cast<const bool*>(pValue));
    return S_OK;
}

// ---- String -------------------------------------------------------------------------------------

HRESULT StringTypeInfo::ToText(XString& text, const void* pValue, const char* const*, uint32_t)
{
    text = *static_cast<const XString*>(pValue);
    return S_OK;
}

HRESULT StringTypeInfo::FromText(void* pValue, const char* pszText, const char* const*)
{
    XString* pData = static_cast<XString*>(pValue);
    QELASSERT(pData);
    if (!pData) return E_POINTER;
    *pData = pszText;
    return S_OK;
}

HRESULT StringTypeInfo::WriteText(XTextStream& stream, const void* pValue, const char* const*)
{
    stream.WriteXString(*static_cast<const XString*>(pValue));
    return S_OK;
}

// ---- Enum ---------------------------------------------------------------------------------------

HRESULT EnumTypeInfo::FromText(void* pValue, const char* pszText, const char* const* ppIt)
{
    const EnumNames names = MeasureEnumNames(ppIt, __FILE__, __LINE__);
    const uint32_t nCount = names.nCount;
    const size_t nPrefix = names.nPrefix;

    uint32_t* pData = static_cast<uint32_t*>(pValue);
    if (pszText) {
        for (uint32_t i = 0; i < nCount; ++i) {
            if (QelStrcmp(pszText, ppIt[i]) == 0 || QelStrcmp(pszText, ppIt[i] + nPrefix) == 0) {
                *pData = i;
                return S_OK;
            }
        }
    }
    // Only a number stands for an index: other text that names nothing would otherwise read as 0.
    if (!IsDecimalNumber(pszText)) return E_FAIL;
    const uint32_t uNumber = static_cast<uint32_t>(QelAtoi(pszText));
    if (uNumber >= nCount) return E_FAIL;
    *pData = uNumber;
    return S_OK;
}

HRESULT EnumTypeInfo::WriteText(XTextStream& stream, const void* pValue, const char* const* ppIt)
{
    const EnumNames names = MeasureEnumNames(ppIt, __FILE__, __LINE__);
    const uint32_t uValue = *static_cast<const uint32_t*>(pValue);
    if (uValue < names.nCount)
        stream.WriteString(ppIt[uValue] + names.nPrefix);
    else
        stream.Printf("Invalid enum value (%d)", static_cast<int32_t>(uValue));
    return S_OK;
}

// ---- Pointer ------------------------------------------------------------------------------------

HRESULT PointerTypeInfo::WriteValue(IXObjectOutputStream* pStream, const void*, const char* pszName, uint32_t nCount,
                                    uint32_t)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = pStream->WriteUint32(0, pszName, false);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT PointerTypeInfo::ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                                   uint32_t)
{
    void** pElements = static_cast<void**>(pValue);
    for (uint32_t i = 0; i < nCount; ++i) {
        // What was stored is a placeholder; an address from a file would point nowhere.
        uint32_t uStored = 0;
        const HRESULT hr = pStream->ReadUint32(&uStored, pszName);
        if (XFAILED(hr)) return hr;
        if (pElements) pElements[i] = nullptr;
    }
    return S_OK;
}

HRESULT PointerTypeInfo::ToText(XString&, const void*, const char* const*, uint32_t)
{
    QelDebugBreak();
    return S_OK;
}

HRESULT PointerTypeInfo::FromText(void* pValue, const char* pszText, const char* const*)
{
    const uintptr_t uAddress = static_cast<uint32_t>(QelAtoi(pszText));
    *static_cast<void**>(pValue) = reinterpret_cast<void*>(uAddress);
    return S_OK;
}

HRESULT PointerTypeInfo::WriteText(XTextStream& stream, const void* pValue, const char* const*)
{
    stream.WritePointer(*static_cast<void* const*>(pValue));
    return S_OK;
}

// ---- Interface ----------------------------------------------------------------------------------

HRESULT InterfaceTypeInfo::WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName,
                                      uint32_t nCount, uint32_t)
{
    IXUnknown* const* pElements = static_cast<IXUnknown* const*>(pValue);
    for (uint32_t i = 0; i < nCount; ++i) {
        IXSerializable* pObj = nullptr;
        if (pElements[i]) pElements[i]->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pObj));
        const HRESULT hr = pStream->WriteObject(pObj, pszName);
        if (pObj) pObj->Release();
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT InterfaceTypeInfo::ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName,
                                     uint32_t nCount, uint32_t)
{
    return ReadObjectReferences(pStream, static_cast<IXUnknown**>(pValue), pszName, nCount,
                                [](IXSerializable* pObj) -> IXUnknown* { return pObj; });
}

HRESULT InterfaceTypeInfo::ToText(XString& text, const void* pValue, const char* const*, uint32_t)
{
    const uintptr_t uAddress = reinterpret_cast<uintptr_t>(*static_cast<IXUnknown* const*>(pValue));
    text.Format("%08llx", static_cast<unsigned long long>(uAddress));
    return S_OK;
}

HRESULT InterfaceTypeInfo::FromText(void* pValue, const char* pszText, const char* const*)
{
    if (QelAtoi(pszText) != 0) return E_FAIL;
    *static_cast<IXUnknown**>(pValue) = nullptr;
    return S_OK;
}

HRESULT InterfaceTypeInfo::WriteText(XTextStream& stream, const void* pValue, const char* const*)
{
    stream.WritePointer(*static_cast<IXUnknown* const*>(pValue));
    return S_OK;
}

}  // namespace XBase
