#pragma once
// What the image fuzz targets share (included by path): the engine started once per run with the
// libraries images stand on, and every report dropped (a hostile file reports by design).

#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"

inline void IgnoreImageFuzzReport(const QelAssertReport&) {}

inline void StartImageEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelSetAssertSink(&IgnoreImageFuzzReport);
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        QelEngineStart();
        return true;
    }();
    (void)s_bStarted;
}
