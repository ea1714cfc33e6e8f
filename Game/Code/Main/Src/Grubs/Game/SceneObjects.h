#pragma once
// Scene-graph objects that game code builds itself (custom-draw geometry, fade and post-process
// shapes), made through the object manager so that their classes are set up first.

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XCtr/XContainer.h"

// A new object of the container class T; null without an object manager or without the class.
template <class T>
QelPtr<T> MakeSceneObject()
{
    Qelmo* pManager = Qelmo::Exists() ? Qelmo::Get() : nullptr;
    if (!pManager) return nullptr;
    QelPtr<IXUnknown> pUnknown(pManager->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    auto* pContainer = static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
    return QelDynamicCast<T>(pContainer);
}
