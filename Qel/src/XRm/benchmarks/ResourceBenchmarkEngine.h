#pragma once
// The engine start every resource benchmark shares: loading reads objects by class id, so the
// engine starts once, its reports silenced.

#include "XRm/XRmLibrary.h"

#include "XS/XSLibrary.h"

#include "xml/XXmlLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"

inline void StartResourceBenchmarkEngine()
{
    static const bool s_bStarted = [] {
        QelSetAssertSink([](const QelAssertReport&) {});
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
