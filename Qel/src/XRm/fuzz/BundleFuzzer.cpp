// Bundle files from outside: the bytes as a bundle loaded from a stream and unloaded again, and
// as bundle strings. Every input must fail cleanly or load; nothing may crash, hang or allocate
// by a count the file states. Seeds are written by the bundle writer (BundleFuzzSeeds.h).

#include "BundleFuzzInput.h"
#include "BundleFuzzSeeds.h"
#include "XrmFuzzEngine.h"

#include "XRm/XRmLibrary.h"

#include "XS/XSLibrary.h"

#include "xml/XXmlLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

}  // namespace

// Reference cycles that a hostile archive makes outlive it by design (see the design notes on graph
// sets): leaks are no finding for this target.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartXrmEngineForFuzzing();
    if (QelFuzzSeedsWanted()) {
        for (const auto& [name, bytes] : MakeBundleFuzzSeeds()) QelFuzzWriteSeed(name, bytes);
        QelFuzzWriteSeed("deep", MakeDeepBundleFuzzSeed());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartXrmEngineForFuzzing();
    ReadBundleFuzzInput(pData, uSize);
    return 0;
}
