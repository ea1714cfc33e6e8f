#pragma once
// What the GL checks share: engine objects made by class identifier, as their interface.

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

template <class I>
QelPtr<I> MakeByClass(const GUID& clsid, const GUID& iid)
{
    I* pObject = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject)))) return nullptr;
    QelPtr<I> pResult;
    pResult.Attach(pObject);
    return pResult;
}
