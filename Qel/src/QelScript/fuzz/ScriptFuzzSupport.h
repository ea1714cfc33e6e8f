#pragma once
// What the script runtime's fuzz targets share: the library started once for the process, the
// fibre hooks and a few natives in its store, a folder of its own for the scripts it loads, and the
// scripts the seeds are made of.
//
// Seeds are made by the code below, never committed: each target's LLVMFuzzerInitialize writes them
// through QelFuzzWriteSeed (XBase/fuzz/FuzzSupport.h).

#include "QelScript/ChunkBuilder.h"
#include "QelScript/FibreHooks.h"
#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Stack.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "XBase/XMemStorage.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace QelScriptFuzz {

using namespace QelScript;

// Keep(value): reads its argument as every kind would be read.
inline HRESULT KeepThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("value")};
    stack.AttachNames(c_names, 1);
    Value& value = stack[c_names[0]];
    uint32_t u = 0;
    float f = 0.0f;
    Text text;
    value.GetUint(u);
    value.GetFloat(f);
    value.GetText(text);
    const HRESULT hr = value.SetUint(u + text.GetLength());
    stack.DetachNames();
    return hr;
}

// Raise(event): runs the fibres waiting on the event named by its argument's text.
inline HRESULT RaiseThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("event")};
    stack.AttachNames(c_names, 1);
    Text event;
    const HRESULT hr = stack[c_names[0]].GetText(event);
    if (XSUCCEEDED(hr)) RunFibres(event.GetHash());
    stack.DetachNames();
    return hr;
}

class FuzzRuntime
{
public:
    static FuzzRuntime& Get()
    {
        static FuzzRuntime runtime;
        return runtime;
    }

    // "<folder>/<name>" for Load; the file itself is that name with ".lef".
    std::string ScriptName(const char* pszName) const { return (m_folder / pszName).string(); }

    bool WriteFile(const std::string& name, const uint8_t* pData, size_t uSize) const
    {
        FILE* pFile = std::fopen((name + ".lef").c_str(), "wb");
        if (!pFile) return false;
        const bool bWritten = std::fwrite(pData, 1, uSize, pFile) == uSize;
        return std::fclose(pFile) == 0 && bWritten;
    }

    // Lets the loaded scripts run a few frames and raise their events.
    static void Drive()
    {
        for (int i = 0; i < 4; ++i) {
            UpdateFibres();
            RunFibres(HashName("OnFuzz"));
        }
    }

    // The machine state, as the snapshot code would take it.
    static std::string TakeState(bool bSwap = false)
    {
        QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
        StreamWriter writer;
        if (XFAILED(writer.Attach(pStream, bSwap)) || XFAILED(WriteState(writer))) return {};
        return BytesOf(pStream);
    }

    static std::string BytesOf(XMemoryStream* pStream)
    {
        XStreamMapping mapping{};
        XStreamStats stats{};
        if (XFAILED(pStream->GetMapping(&mapping)) || XFAILED(pStream->Stat(&stats))) return {};
        return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    }

private:
    FuzzRuntime()
    {
        QelFuzzSilenceChecks();
        m_folder = std::filesystem::temp_directory_path() / ("qelscript_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        Initialise();
        Enter("Throw", &QelScriptThrowHook);
        Enter("Sleep", &ScriptSleepHookThunk);
        Enter("MakeFibre", &ScriptMakeFibreHookThunk);
        Enter("TestFibre", &ScriptTestFibreHookThunk);
        Enter("KillFibre", &ScriptKillFibreHookThunk);
        Enter("Keep", &KeepThunk);
        Enter("Raise", &RaiseThunk);
        m_values.emplace_back(Value::FromUint(0));
        GetStore()->Insert(HashName("Counter"), &m_values.back());
        m_values.emplace_back(Value::FromText("text"));
        GetStore()->Insert(HashName("Name"), &m_values.back());
    }

    ~FuzzRuntime()
    {
        Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void Enter(const char* pszName, NativeThunk pfnThunk)
    {
        m_values.emplace_back();
        m_values.back().SetMethod(pfnThunk);
        GetStore()->Insert(HashName(pszName), &m_values.back());
    }

    std::filesystem::path m_folder;
    std::deque<Value> m_values;
};

// Fibres that wait on time, on events, two calls deep and with references on their stacks.
inline ChunkBuilder WaitingFibresScript()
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

// Every operator once, a call, natives, a jump and a wait.
inline ChunkBuilder OperatorsScript()
{
    ChunkBuilder b;
    const uint32_t uTwice = b.BeginFunction("twice", 1, 0);
    b.Emit(Opcode::PUSHL, 0);
    b.Emit(Opcode::PUSHL, 0);
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::RETV);

    b.BeginFunction("main", 0, 1);
    for (Opcode eOp : {Opcode::ADD, Opcode::SUB, Opcode::MUL, Opcode::DIV, Opcode::MOD, Opcode::EQ, Opcode::NE,
                       Opcode::LT, Opcode::LE, Opcode::GT, Opcode::GE}) {
        b.PushConstant(Value::FromSint(-9));
        b.PushConstant(Value::FromFloat(2.5f));
        b.Emit(eOp);
        b.Emit(Opcode::POP);
    }
    b.PushConstant(Value::FromText("a"));
    b.PushConstant(Value::FromText("b"));
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::STL, 0);
    b.Emit(Opcode::REFL, 0);
    b.Emit(Opcode::CALLN, HashName("Keep"), 1);
    b.PushConstant(Value::FromUint(3));
    b.Emit(Opcode::CALL, uTwice, 1);
    b.Emit(Opcode::NEG);
    b.Emit(Opcode::NOT);
    const uint32_t uJump = b.Emit(Opcode::JZ, 0);
    b.PushConstant(Value::FromText("OnFuzz"));
    b.Emit(Opcode::CALLN, HashName("Raise"), 1);
    b.PatchWord(uJump + 1, b.GetCodeSize());
    b.Emit(Opcode::WAIT, HashName("OnFuzz"));
    b.Emit(Opcode::END);
    return b;
}

// The chunk file's bytes, mark included.
inline std::string ChunkFileBytes(const ChunkBuilder& builder, bool bSwap)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    if (XFAILED(writer.Attach(pStream, bSwap)) || XFAILED(builder.Write(writer))) return {};
    return FuzzRuntime::BytesOf(pStream);
}

}  // namespace QelScriptFuzz
