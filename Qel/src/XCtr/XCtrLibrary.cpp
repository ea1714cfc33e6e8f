#include "XCtr/XCtrLibrary.h"

#include "XCtr/XContainer.h"

#include "XBase/QelClassManager.h"

void RegisterXCtrClasses()
{
    QelClassManager::RegisterClass(&XContainerClass::c_class);
    QelClassManager::RegisterClass(&XContainer::c_class);
}
