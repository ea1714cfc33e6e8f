#pragma once
// Stops the engine the test environment started and starts it again the way a program does,
// units and class records registered anew.

#include "TraversalTestSupport.h"

#include "XS/XSLibrary.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <vector>

namespace XSTest {

// pSceneRecords, when given, receives the scene library's records as its registration left them
// in the pending list, from the head.
inline void RestartSceneEngine(std::vector<QelClass*>* pSceneRecords = nullptr)
{
    QelEngineStop();
    for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
        XAutoInit::UnregisterUnit(pUnit);
    RegisterXBaseUnit();
    XMathUnit();
    RegisterXCtrUnit();
    RegisterXSUnit();
    RegisterXBaseClasses();
    RegisterXCtrClasses();
    QelClass* pBefore = QelClassManager::GetFirstPending();
    RegisterSceneGraphClasses();
    if (pSceneRecords) {
        pSceneRecords->clear();
        for (QelClass* pClass = QelClassManager::GetFirstPending(); pClass != pBefore; pClass = pClass->GetNextClass())
            pSceneRecords->push_back(pClass);
    }
    RegisterTraversalTestMethods();
    QelEngineStart();
}

}  // namespace XSTest
