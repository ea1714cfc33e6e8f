#pragma once
// What the resource library's fuzz targets share (included by path): the engine started once per
// run with the libraries resources stand on, XML archives included, and the checks' reports off.

#include "XRm/XRmLibrary.h"

#include "XS/XSLibrary.h"

#include "xml/XXmlLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/fuzz/FuzzSupport.h"

inline void StartXrmEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXrmUnit();
        RegisterXXmlUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        XXmlRegisterClasses();
        RegisterXrmClasses();
        QelEngineStart();
        return true;
    }();
    (void)s_bStarted;
}
