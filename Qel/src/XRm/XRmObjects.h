#pragma once
// Making scene objects for descriptors and instances: by class id through the object manager (a
// class that is not registered is reported once per class and answers null), and as a copy of an
// existing object of the same class.

#include "XCtr/XContainer.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"
#include "XBase/TypeInfo.h"

namespace XRmObjects {

// A new object of the class (count 0 until the pointer takes it); null, reported once per class
// name, when no registered class has the id.
QelPtr<IXUnknown> CreateObject(const GUID& clsid, const char* pszClass);

// The same object seen as its container.
inline XContainer* AsContainer(IXUnknown* pUnknown)
{
    return pUnknown ? static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown)) : nullptr;
}

// The container as T; an object of another class is reported and answers null.
template <class T>
T* CheckedCast(XContainer* pObject)
{
    T* pTyped = QelDynamicCast<T>(pObject);
    if (pObject && !pTyped) QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
    return pTyped;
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
