/*
 * Writes, reads and prints fields whose values are container pointers. Archive traffic goes
 * through object references: writing hands each pointer to the stream, and reading leaves the loop
 * to a shared helper that receives AsContainer as its class check. Text works one way only, since
 * a container can be printed as an address but not parsed back. The type is described once, by a
 * constant that the single static instance passes to its base.
 */
#include "XCtr/ContainerTypeInfo.h"

#include "XCtr/XContainer.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/ObjectReferenceRun.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XTempString.h"
#include "XBase/XTextStream.h"

namespace XCtr {

namespace {

constexpr XBase::TypeDescription kContainerInfo{"Container",
                                                XBase::MakeValueTypeFlags(XBase::TypeKind::kPrimitive,
                                                                          XBase::kTypeContainer),
                                                sizeof(XContainer*),
                                                nullptr,
                                                nullptr,
                                                alignof(XContainer*),
                                                0,
                                                nullptr,
                                                nullptr};

// The container behind an object read from an archive, or null when it is none: the archive
// decides which object a reference names, so its class must be checked before the cast.
XContainer* AsContainer(IXSerializable* pObj)
{
    // The object must not be null, as its class is asked for at once. IsKindOf also accepts
    // classes derived from the container class.
    QelClass* pClass = pObj->GetClass();
    if (!pClass || !pClass->IsKindOf(&XContainer::c_class)) return nullptr;
    return static_cast<XContainer*>(pObj);
}

}  // namespace

ContainerTypeInfo ContainerTypeInfo::c_type;

ContainerTypeInfo::ContainerTypeInfo() : PrimitiveTypeInfo(kContainerInfo) {}

HRESULT ContainerTypeInfo::WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName,
                                      uint32_t nCount, uint32_t)
{
    XContainer* const* pElements = static_cast<XContainer* const*>(pValue);
    // Elements written before a failure stay in the stream, and a count of 0 writes nothing and
    // succeeds.
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = pStream->WriteObject(pElements[i], pszName);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ContainerTypeInfo::ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName,
                                     uint32_t nCount, uint32_t)
{
    return XBase::ReadObjectReferences(pStream, static_cast<XContainer**>(pValue), pszName, nCount, AsContainer);
}

HRESULT ContainerTypeInfo::FromText(void*, const char*, const char* const*)
{
    return E_NOTIMPL;
}

HRESULT ContainerTypeInfo::WriteText(XTextStream& stream, const void* pValue, const char* const*)
{
    // Only the first value is printed. The width of 8 is a minimum: null gives 0x00000000, 0x1a2b
    // gives 0x00001a2b, and a 64-bit address may take 16 digits.
    const uintptr_t uAddress = reinterpret_cast<uintptr_t>(*static_cast<XContainer* const*>(pValue));
    XTempString<24> text("0x%08llx", static_cast<unsigned long long>(uAddress));
    stream.WriteRaw(text.CStr(), static_cast<uint32_t>(QelStrlen(text.CStr())));
    return S_OK;
}

}  // namespace XCtr
