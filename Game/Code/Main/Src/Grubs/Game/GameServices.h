#pragma once
// How match set-up reaches game systems that live in other libraries (local users, saves, the
// platform, the front end): through interfaces of its own, found through the object manager.
//
// A service that the program always has is asked for by its class identifier: the object
// manager answers the registered instance, or makes one (a singleton class registers itself).
// Objects made afresh for each use (a pick list) are created by class identifier. Every lookup
// answers null when there is no object manager, no such class or no such interface, and each
// caller then gives its own "none" answer.

#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

template <class I>
QelPtr<I> QueryGameObject(IXUnknown* pObject, const GUID& iid)
{
    I* pInterface = nullptr;
    if (pObject) pObject->QueryInterface(iid, reinterpret_cast<void**>(&pInterface));
    QelPtr<I> pHeld;
    pHeld.Attach(pInterface);
    return pHeld;
}

// The instance the object manager holds or makes under the identifier.
template <class I>
QelPtr<I> FindGameService(const GUID& id, const GUID& iid)
{
    if (!Qelmo::Exists()) return nullptr;
    const QelPtr<IXUnknown> pObject = Qelmo::Get()->GetInstance(id);
    return QueryGameObject<I>(pObject, iid);
}

// A new object of the class.
template <class I>
QelPtr<I> CreateGameObject(const GUID& clsid, const GUID& iid)
{
    if (!Qelmo::Exists()) return nullptr;
    const QelPtr<IXUnknown> pObject = Qelmo::Get()->CreateObject(clsid);
    return QueryGameObject<I>(pObject, iid);
}

// A new object of the class, as a T: null unless its class is T or derives from T.
template <class T>
QelPtr<T> CreateGameObjectOfKind(const GUID& clsid)
{
    const QelPtr<IXSerializable> pObject = CreateGameObject<IXSerializable>(clsid, IID_IXSerializable);
    QelClass* pClass = pObject ? pObject->GetClass() : nullptr;
    if (!pClass || !pClass->IsKindOf(&T::c_class)) return nullptr;
    return QelPtr<T>(static_cast<T*>(static_cast<IXSerializable*>(pObject)));
}
