// Machine states from outside (snapshots, replays, peers): a read must refuse what no run of the
// loaded script could have made, change nothing when it fails, and leave a machine that runs.
// Seeds: states of the machine below before and while its fibres wait, in both byte orders.

#include "ScriptFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace QelScriptFuzz;

// The machine every input is read into: the waiting-fibres script loaded, no fibres.
bool LoadStateFuzzScript()
{
    FuzzRuntime& runtime = FuzzRuntime::Get();
    const std::string name = runtime.ScriptName("state");
    return XSUCCEEDED(WaitingFibresScript().Save((name + ".lef").c_str(), false)) && XSUCCEEDED(Load(name.c_str()));
}

bool StateFuzzScriptLoaded()
{
    static const bool c_bLoaded = LoadStateFuzzScript();
    return c_bLoaded;
}

void WriteStateSeeds()
{
    const std::string empty = FuzzRuntime::TakeState();
    QelFuzzWriteSeed("empty", empty);
    Exec(FuzzRuntime::Get().ScriptName("state").c_str());
    QelFuzzWriteSeed("started", FuzzRuntime::TakeState());
    QelFuzzWriteSeed("started-swapped", FuzzRuntime::TakeState(true));
    UpdateFibres();
    UpdateFibres();
    QelFuzzWriteSeed("running", FuzzRuntime::TakeState());

    // Back to the machine without fibres that every input starts from.
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(empty.data(), static_cast<uint32_t>(empty.size()));
    StreamReader reader;
    if (XSUCCEEDED(reader.Attach(pStream))) ReadState(reader);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (StateFuzzScriptLoaded() && QelFuzzSeedsWanted()) WriteStateSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (!StateFuzzScriptLoaded() || uSize > 0x7FFFFFFF) return 0;

    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(pData, static_cast<uint32_t>(uSize));
    StreamReader reader;
    ClearFailures();
    if (XSUCCEEDED(reader.Attach(pStream)) && XSUCCEEDED(ReadState(reader))) {
        FuzzRuntime::TakeState();
        FuzzRuntime::Drive();
    }
    return 0;
}
