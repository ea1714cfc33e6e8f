#pragma once
// The object manager's interface: creating objects by class identifier, finding type and class
// records by identifier, registering shared instances under an identifier (the engine's service
// locator) and keeping the host, user and application names.
//
// Objects made by CreateObject, and by GetInstance for an identifier that has no registered
// instance, come with count 0 and belong to nobody: the caller takes the first reference, as a
// rule by holding the result in a QelPtr at once. CreateInstance answers with one reference.

#include "XBase/IXUnknown.h"

#include <cstdint>

class QelClass;
class XString;

namespace XBase {
class TypeInfo;
}

inline constexpr GUID IID_IQelmo = QelMakeGuid("{10673860-46F1-4FE1-8878-01FCE9FC0A83}");

class IQelmo : public IXUnknown
{
public:
    // A record with the same identifier is replaced. A record without one is refused (E_INVALIDARG).
    virtual HRESULT RegisterType(XBase::TypeInfo* pType) = 0;
    // E_FAIL when the identifier is not registered.
    virtual HRESULT UnregisterType(XBase::TypeInfo* pType) = 0;
    virtual XBase::TypeInfo* FindType(const GUID& id) = 0;
    // Positions follow the order of the identifiers' 16 bytes in memory.
    virtual uint32_t GetTypeCount() = 0;
    virtual XBase::TypeInfo* GetTypeAt(uint32_t uIndex) = 0;

    // Enters the class in the class map and its category's list, then registers it as a type.
    virtual HRESULT RegisterClass(QelClass* pClass) = 0;
    // Takes the class out of the class map and the type map; it stays in its category's list.
    virtual HRESULT UnregisterClass(QelClass* pClass) = 0;
    virtual QelClass* FindClass(const GUID& clsid) = 0;
    virtual uint32_t GetClassCount() = 0;
    virtual QelClass* GetClassAt(uint32_t uIndex) = 0;

    virtual HRESULT SetHostName(const XString& name) = 0;
    virtual HRESULT GetHostName(XString& name) = 0;
    virtual HRESULT SetUserName(const XString& name) = 0;
    virtual HRESULT GetUserName(XString& name) = 0;
    virtual HRESULT SetAppName(const XString& name) = 0;
    virtual HRESULT GetAppName(XString& name) = 0;

    // A new object of the class, queried for riid. An unknown class gives E_FAIL; an object that
    // lacks the interface is destroyed again and the query's result is returned.
    virtual HRESULT CreateInstance(const GUID& clsid, const GUID& riid, void** ppv) = 0;
    // A new object of the class with count 0, or null for an unknown class.
    virtual IXUnknown* CreateObject(const GUID& clsid) = 0;

    // The registered instance, without a reference added; when none is registered, a new object
    // of the class with that identifier, count 0 and not registered (see above).
    virtual IXUnknown* GetInstance(const GUID& id) = 0;
    // The registry takes a reference to the object; an instance registered before under the
    // identifier is released.
    virtual HRESULT RegisterInstance(const GUID& id, IXUnknown* pUnk) = 0;
    // Releases the registry's reference when pUnk is the instance registered under the
    // identifier, and forgets it. Any other object gives E_FAIL and is left alone.
    virtual HRESULT RevokeInstance(const GUID& id, IXUnknown* pUnk) = 0;
    // Frees the instance when only the registry holds it (S_OK); S_FALSE when others hold it
    // too; E_FAIL when nothing is registered under the identifier.
    virtual HRESULT RemoveInstance(const GUID& id) = 0;
    // Frees, pass after pass, every instance that only the registry holds; instances that others
    // still hold stay registered.
    virtual HRESULT ReleaseInstances() = 0;
};
