#pragma once
// The engine with the scene graph's libraries, for the tests that make scene-graph objects and
// actions by class id. It starts with the first such test suite and runs until the process
// exits, where it is stopped before the static objects go (a death test's child exits too): the
// scene libraries' method lists are registered once per process.

#include "XS/XSLibrary.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <cstdlib>

namespace GrubsTest {

inline void UseSceneEngine()
{
    static const bool s_bStarted = [] {
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        QelEngineStart();
        std::atexit([] {
            if (QelEngineIsStarted()) QelEngineStop();
        });
        return true;
    }();
    (void)s_bStarted;
}

}  // namespace GrubsTest
