// Machine states from outside (snapshots, replays, peers): a read must refuse what no run of the
// loaded scripts could have made, change nothing when it fails, and leave a machine that runs.

#include "ScriptFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace QelScriptFuzz;

// Fibres that wait on time, on events, two calls deep and with references on their stacks.
ChunkBuilder StateFuzzScript()
{
    ChunkBuilder b;
    const uint32_t uCount = b.AddGlobal(Value::FromUint(5));
    const uint32_t uText = b.AddGlobal(Value::FromText("g"));

    b.BeginFunction("ticker", 0, 0);
    const uint32_t uLoop = b.PushConstant(Value::FromUint(33));
    b.Emit(Opcode::CALLN, HashName("Sleep"), 1);
    b.Emit(Opcode::PUSHG, uCount);
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::STG, uCount);
    b.Emit(Opcode::JMP, uLoop);

    b.BeginFunction("holder", 0, 1);
    b.Emit(Opcode::REFG, uText);
    b.Emit(Opcode::REFS, HashName("Counter"));
    b.Emit(Opcode::REFL, 0);
    b.Emit(Opcode::WAIT, HashName("OnFuzz"));
    b.Emit(Opcode::CALLN, HashName("Keep"), 1);
    b.Emit(Opcode::CALLN, HashName("Keep"), 1);
    b.Emit(Opcode::CALLN, HashName("Keep"), 1);
    b.Emit(Opcode::END);

    const uint32_t uInner = b.BeginFunction("inner", 1, 1);
    b.Emit(Opcode::PUSHL, 0);
    b.Emit(Opcode::STL, 1);
    b.Emit(Opcode::WAIT, HashName("OnFuzz"));
    b.Emit(Opcode::PUSHL, 1);
    b.Emit(Opcode::RETV);

    b.BeginFunction("main", 0, 1);
    for (const char* pszFunction : {"ticker", "holder"}) {
        b.Emit(Opcode::REFL, 0);
        b.PushConstant(Value::FromText(pszFunction));
        b.Emit(Opcode::CALLN, HashName("MakeFibre"), 2);
    }
    b.PushConstant(Value::FromSint(-7));
    b.Emit(Opcode::CALL, uInner, 1);
    b.Emit(Opcode::STS, HashName("Counter"));
    b.Emit(Opcode::END);
    return b;
}

bool LoadStateFuzzScript()
{
    FuzzRuntime& runtime = FuzzRuntime::Get();
    const std::string name = runtime.ScriptName("state");
    return XSUCCEEDED(StateFuzzScript().Save((name + ".lef").c_str(), false)) && XSUCCEEDED(Load(name.c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const bool c_bLoaded = LoadStateFuzzScript();
    if (!c_bLoaded || uSize > 0x7FFFFFFF) return 0;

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
