#pragma once
// What the script runtime's fuzz targets share: the library started once for the process, the
// fibre hooks and a few natives in its store, and a folder of its own for the scripts it loads.

#include "QelScript/ChunkBuilder.h"
#include "QelScript/FibreHooks.h"
#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Stack.h"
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
    static void TakeState()
    {
        QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
        StreamWriter writer;
        if (XSUCCEEDED(writer.Attach(pStream, false))) WriteState(writer);
    }

private:
    FuzzRuntime()
    {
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

}  // namespace QelScriptFuzz
