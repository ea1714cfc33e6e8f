// Texts reach the text instance from player names, chat and the network: the bytes go through an
// instance of a small two-page font with a shadow (TextFuzzInput.h). Seeds: plain, accented,
// four-byte, cut and stray-continuation texts in fuzz/corpus/TextFuzzer/.

#include "TextFuzzInput.h"

#include "XRm/XRmLibrary.h"

#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"

namespace {

TextFuzzWorld& StartTextEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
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
    static TextFuzzWorld* s_pWorld = new TextFuzzWorld;  // lives as long as the fuzzer
    return *s_pWorld;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartTextEngineForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    TextFuzzWorld& world = StartTextEngineForFuzzing();
    // Layout is linear in the glyphs and Scroll in the glyphs; 4 KB exceeds any chat line.
    if (uSize > (4u << 10)) return 0;
    RunTextFuzzInput(world.GetText(), pData, uSize);
    return 0;
}
