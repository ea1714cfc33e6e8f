#pragma once
// Making scene objects for descriptors and instances: by class id through the object manager (a
// class that is not registered is reported once per class and answers null), and as a copy of an
// existing object of the same class.

#include "XCtr/XContainer.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"
#include "XBase/TypeInfo.h"

namespace XRmObjects {

// A new object of the class (count 0 until the pointer takes it); null, reported once per class
// name, when no registered class has the id.
QelPtr<IXUnknown> CreateObject(const GUID& clsid, const char* pszClass);

// An object made by class id for a container class, seen as its container.
inline XContainer* AsContainer(IXUnknown* pUnknown)
{
    return pUnknown ? static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown)) : nullptr;
}

// A serializable object as a container; null for an object of another kind (an archive may
// point a reference at any of its objects).
inline XContainer* ToContainer(IXSerializable* pObject)
{
    QelClass* pClass = pObject ? pObject->GetClass() : nullptr;
    return pClass && pClass->IsKindOf(&XContainer::c_class) ? static_cast<XContainer*>(pObject) : nullptr;
}

// The container as T; an object of another class is reported and answers null.
template <class T>
T* CheckedCast(XContainer* pObject)
{
    T* pTyped = QelDynamicCast<T>(pObject);
    if (pObject && !pTyped) QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
    return pTyped;
}

// An object reference of the stream, owned by rpOut when it is a T; another kind of object is
// reported and leaves rpOut null. Answers the stream's result.
template <class T>
HRESULT ReadReference(IXObjectInputStream* pStream, const char* pszName, QelPtr<T>& rpOut)
{
    IXSerializable* pRead = nullptr;
    const HRESULT hr = pStream->ReadObject(&pRead, pszName, 0);
    QelPtr<IXSerializable> pOwned;
    pOwned.Attach(pRead);
    rpOut = nullptr;
    if (XFAILED(hr) || !pRead) return hr;
    XContainer* pContainer = ToContainer(pRead);
    if (!pContainer) QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&XContainer::c_class)");
    rpOut = CheckedCast<T>(pContainer);
    return hr;
}

// A new container of class T by its class id; null when the class is missing.
template <class T>
QelPtr<T> Create()
{
    const XBase::TypeDescription* pInfo = T::c_class.GetInfo();
    const QelPtr<IXUnknown> pUnknown = CreateObject(*pInfo->pGuid, pInfo->pszName);
    return QelDynamicCast<T>(AsContainer(pUnknown));
}

// A new object of pSource's class holding a copy of its fields, checked as T (reported when it
// is of another class, and then null).
template <class T>
QelPtr<T> Copy(XContainer* pSource)
{
    if (!pSource) return nullptr;
    const QelPtr<XContainer> pCopy(pSource->Clone());
    return CheckedCast<T>(pCopy);
}

}  // namespace XRmObjects
