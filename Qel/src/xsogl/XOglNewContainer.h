#pragma once
// A scene container the renderer makes for itself by class id.
#include "XBase/IXSerializable.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

// A new object of class clsid as a T, or null when the class is missing or is no T.
template <class T>
QelPtr<T> NewContainer(const GUID& clsid)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(clsid));
    IXSerializable* pSerializable = nullptr;
    if (!pObject || XFAILED(pObject->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pSerializable))))
        return nullptr;
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pSerializable);
    return QelPtr<T>(QelDynamicCast<T>(pSerializable));
}
