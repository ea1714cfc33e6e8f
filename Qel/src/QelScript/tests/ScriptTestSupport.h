#pragma once
// The fixture of the script runtime tests: a started library over a default storage in memory,
// natives of the test's choosing in the store, compiled scripts made with the chunk builder, and
// the failure record read back as texts. Everything is put back at the end.

#include "QelScript/ChunkBuilder.h"
#include "QelScript/FibreHooks.h"
#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace QelScriptTest {

using QelScript::ChunkBuilder;
using QelScript::HashName;
using QelScript::Opcode;
using QelScript::Value;
using QelScript::ValueKind;

inline std::vector<std::string> Failures()
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
    return texts;
}

// The chunk's file bytes, mark included.
inline std::string ChunkBytes(const ChunkBuilder& builder, bool bSwap = false)
{
    const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
    StreamWriter writer;
    EXPECT_EQ(writer.Attach(pStream, bSwap), S_OK);
    EXPECT_EQ(builder.Write(writer), S_OK);
    return pStream->Bytes();
}

class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPreviousStorage = GetDefaultFileSystemStorage();
        m_pStorage = new QelTest::MemoryStorage;
        SetDefaultStorage(m_pStorage);
        QelScript::ClearFailures();
        ASSERT_EQ(QelScript::Initialise(), S_OK);
    }

    void TearDown() override
    {
        while (QelScript::IsInitialised()) QelScript::Shutdown();
        SetDefaultStorage(m_pPreviousStorage);
    }

    // The script "<name>.lef" in the storage.
    void AddScript(const std::string& name, const ChunkBuilder& builder, bool bSwap = false)
    {
        m_pStorage->files[name + ".lef"] = ChunkBytes(builder, bSwap);
    }

    void AddAndLoad(const std::string& name, const ChunkBuilder& builder)
    {
        AddScript(name, builder);
        ASSERT_EQ(QelScript::Load(name.c_str()), S_OK) << ::testing::PrintToString(Failures());
    }

    // A value entered in the store under the name, living as long as the test.
    Value& Enter(const char* pszName, const Value& value)
    {
        m_values.push_back(value);
        EXPECT_EQ(QelScript::GetStore()->Insert(HashName(pszName), &m_values.back()), S_OK);
        return m_values.back();
    }

    void EnterNative(const char* pszName, QelScript::NativeThunk pfnThunk)
    {
        Value method;
        method.SetMethod(pfnThunk);
        Enter(pszName, method);
    }

    // The script library's own hooks under their script names.
    void EnterFibreHooks()
    {
        EnterNative("Throw", &QelScript::QelScriptThrowHook);
        EnterNative("Sleep", &QelScript::ScriptSleepHookThunk);
        EnterNative("MakeFibre", &QelScript::ScriptMakeFibreHookThunk);
        EnterNative("TestFibre", &QelScript::ScriptTestFibreHookThunk);
        EnterNative("KillFibre", &QelScript::ScriptKillFibreHookThunk);
    }

    QelTest::MemoryStorage* m_pStorage = nullptr;
    QelAssertCapture asserts;

private:
    QelPtr<IXStorage> m_pPreviousStorage;
    std::deque<Value> m_values;
};

}  // namespace QelScriptTest
