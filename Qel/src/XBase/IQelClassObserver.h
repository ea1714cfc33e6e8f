#pragma once
// Told by the class registry each time a class has been initialised, and each time a class leaves
// the registry while the engine runs. Observers are engine objects that their owners free
// themselves (policy QEL::OnHeapNoDestroy).

#include "XBase/IXUnknown.h"

class QelClass;

inline constexpr GUID IID_IQelClassObserver = QelMakeGuid("{E82199F5-9DB4-43D5-988C-EA0DCE9DC82D}");

class IQelClassObserver : public IXUnknown
{
public:
    virtual void OnClassInitialised(QelClass* pClass) = 0;
    virtual void OnClassRemoved(QelClass* pClass) = 0;
};
