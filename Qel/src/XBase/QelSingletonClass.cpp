/*
 * Starts the record with the creating factory, which QelSingleton swaps once an instance exists.
 */
#include "XBase/QelSingletonClass.h"

QelSingletonClass::QelSingletonClass(const XBase::TypeDescription& info, QelClass* pBaseClass,
                                     QelCreateInstanceFn pfnCreateOnce)
    : QelClass(info, pBaseClass, pfnCreateOnce, kCategory, nullptr)
{
}
