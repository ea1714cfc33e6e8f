// Compiled scripts from outside: the loader must refuse whatever it cannot run safely, and
// whatever it accepts must run, wait, resume and be saved without reading outside its tables.
// Seeds: chunks of the scripts in ScriptFuzzSupport.h, in both byte orders.

#include "ScriptFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

void WriteChunkSeeds()
{
    using namespace QelScriptFuzz;
    QelFuzzWriteSeed("fibres", ChunkFileBytes(WaitingFibresScript(), false));
    QelFuzzWriteSeed("fibres-swapped", ChunkFileBytes(WaitingFibresScript(), true));
    QelFuzzWriteSeed("operators", ChunkFileBytes(OperatorsScript(), false));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteChunkSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    using namespace QelScriptFuzz;
    FuzzRuntime& runtime = FuzzRuntime::Get();
    const std::string name = runtime.ScriptName("chunk");
    if (!runtime.WriteFile(name, pData, uSize)) return 0;
    ClearFailures();
    if (XSUCCEEDED(Load(name.c_str()))) {
        Exec(name.c_str());
        FuzzRuntime::Drive();
        FuzzRuntime::TakeState();
        Free(name.c_str());
    }
    return 0;
}
