// Render-pass scripts are text players can edit: the bytes are parsed as a script at 1280 x 720
// with the game's callbacks registered and written back as text (SceneScriptFuzzInput.h). Seeds:
// the shipped script and short texts of each block kind in fuzz/corpus/SceneScriptFuzzer/.

#include "SceneScriptFuzzInput.h"

#include "XRm/XRmLibrary.h"

#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"

namespace {

// Layers make their nodes by class id: the scene graph's classes must be registered.
void StartSceneScriptEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        SceneScript::SetDiagnosticSink([](const char*) {});
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXrmUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        RegisterXrmClasses();
        QelEngineStart();
        return true;
    }();
    (void)s_bStarted;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartSceneScriptEngineForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartSceneScriptEngineForFuzzing();
    // Layer look-ups are linear in the layers: longer texts only repeat what 16 KB reach.
    if (uSize > (16u << 10)) return 0;
    ParseSceneScriptFuzzInput(pData, uSize);
    return 0;
}
