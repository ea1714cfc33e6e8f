#include "ScriptTestSupport.h"

namespace {

using namespace QelScriptTest;

// A script whose fibres wait in every way a state can hold: on time (a ticker counting in
// global 0), on an event with references to a global, a store value and a local on the stack
// (holder), and on an event two calls deep (main in inner).
ChunkBuilder Alpha()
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
    b.PushConstant(Value::FromText("local"));
    b.Emit(Opcode::STL, 0);
    b.Emit(Opcode::REFG, uText);
    b.Emit(Opcode::REFS, HashName("Counter"));
    b.Emit(Opcode::REFL, 0);
    b.Emit(Opcode::WAIT, HashName("OnHold"));
    b.Emit(Opcode::POP);
    b.Emit(Opcode::POP);
    b.Emit(Opcode::POP);
    b.PushConstant(Value::FromUint(9));
    b.Emit(Opcode::STS, HashName("Counter"));
    b.Emit(Opcode::END);

    const uint32_t uInner = b.BeginFunction("inner", 1, 1);
    b.Emit(Opcode::PUSHL, 0);
    b.Emit(Opcode::STL, 1);
    b.Emit(Opcode::WAIT, HashName("OnDeep"));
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

ChunkBuilder Beta()
{
    ChunkBuilder b;
    b.AddGlobal(Value::FromFloat(0.25f));
    b.BeginFunction("main", 0, 0);
    b.Emit(Opcode::WAIT, HashName("OnBeta"));
    b.Emit(Opcode::END);
    return b;
}

class MachineStateTest : public ScriptTest
{
protected:
    // A fresh machine with the scripts loaded in the order given, and its store filled.
    void StartMachine(const std::vector<std::string>& scripts)
    {
        while (QelScript::IsInitialised()) QelScript::Shutdown();
        ASSERT_EQ(QelScript::Initialise(), S_OK);
        EnterFibreHooks();
        m_pCounter = &Enter("Counter", Value::FromUint(0));
        Enter("Name", Value::FromText("x"));
        for (const std::string& name : scripts) AddAndLoad(name, name == "alpha" ? Alpha() : Beta());
    }

    // Starts the scripts and lets two frames pass.
    static void DriveFirst()
    {
        ASSERT_EQ(QelScript::Exec("alpha"), S_OK);
        ASSERT_EQ(QelScript::Exec("beta"), S_OK);
        QelScript::UpdateFibres();
        QelScript::UpdateFibres();
    }

    // Wakes the event waiters and lets three frames pass.
    static void DriveSecond()
    {
        QelScript::RunFibres(HashName("OnDeep"));
        QelScript::RunFibres(HashName("OnHold"));
        for (int i = 0; i < 3; ++i) QelScript::UpdateFibres();
    }

    static std::string WriteState(bool bSwap = false)
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
        StreamWriter writer;
        EXPECT_EQ(writer.Attach(pStream, bSwap), S_OK);
        EXPECT_EQ(QelScript::WriteState(writer), S_OK);
        return pStream->Bytes();
    }

    static HRESULT ReadState(const std::string& bytes)
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream(bytes));
        StreamReader reader;
        const HRESULT hr = reader.Attach(pStream);
        return XFAILED(hr) ? hr : QelScript::ReadState(reader);
    }

    Value* m_pCounter = nullptr;
};

// The state of the first drive, read into a fresh machine, drives on exactly as the original.
TEST_F(MachineStateTest, AStateReadIntoAFreshMachineGoesOnAsTheOriginal)
{
    StartMachine({"alpha", "beta"});
    DriveFirst();
    const std::string first = WriteState();
    DriveSecond();
    const std::string second = WriteState();
    EXPECT_EQ(m_pCounter->AsUint(), 9u);

    StartMachine({"alpha", "beta"});
    ASSERT_EQ(ReadState(first), S_OK) << ::testing::PrintToString(Failures());
    EXPECT_EQ(WriteState(), first) << "write, read, write gives the same bytes";
    EXPECT_TRUE(QelScript::HasFibres());
    DriveSecond();
    EXPECT_EQ(WriteState(), second);
    EXPECT_EQ(m_pCounter->AsUint(), 9u);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(MachineStateTest, TwoMachinesDrivenAlikeWriteTheSameBytesInEitherOrder)
{
    StartMachine({"alpha", "beta"});
    DriveFirst();
    const std::string plain = WriteState();
    const std::string swapped = WriteState(true);
    EXPECT_NE(plain, swapped);

    StartMachine({"alpha", "beta"});
    DriveFirst();
    EXPECT_EQ(WriteState(), plain);

    StartMachine({"alpha", "beta"});
    ASSERT_EQ(ReadState(swapped), S_OK);
    EXPECT_EQ(WriteState(), plain);
}

TEST_F(MachineStateTest, AStateOfOtherScriptsIsRefusedAndChangesNothing)
{
    StartMachine({"alpha", "beta"});
    DriveFirst();
    const std::string state = WriteState();

    StartMachine({"beta", "alpha"});
    QelScript::Exec("beta");
    const std::string before = WriteState();
    QelScript::ClearFailures();
    EXPECT_EQ(ReadState(state), E_FAIL);
    EXPECT_EQ(Failures(), std::vector<std::string>{"QelScript::ReadState : *** FAILURE ***\n\t...script 0 is not 'beta'\n"});
    EXPECT_EQ(WriteState(), before);
}

TEST_F(MachineStateTest, AStateCutAnywhereIsRefusedAndChangesNothing)
{
    StartMachine({"alpha", "beta"});
    DriveFirst();
    const std::string state = WriteState();
    DriveSecond();
    const std::string before = WriteState();
    for (size_t uLength = 2; uLength < state.size(); ++uLength) {
        QelScript::ClearFailures();
        EXPECT_EQ(ReadState(state.substr(0, uLength)), E_FAIL) << uLength;
        EXPECT_FALSE(Failures().empty()) << uLength;
    }
    EXPECT_EQ(WriteState(), before);
}

// Frames that no code could have made: each damage is in one field of the waiting main fibre.
TEST_F(MachineStateTest, FramesThatDoNotFitTheCodeAreRefused)
{
    StartMachine({"alpha"});
    ASSERT_EQ(QelScript::Exec("alpha"), S_OK);
    const std::string state = WriteState();
    const std::string before = state;

    // The main fibre is the first: its frames follow its id, script, wait kind and value, and
    // frame count, behind the scripts, the next id and the fibre count.
    const size_t uScripts = state.find("alpha") + 5;
    const size_t uGlobals = uScripts + 4 + 5 + 6;  // the count, unsigned 5, the text "g"
    const size_t uFibres = uGlobals + 4 + 4;
    const size_t uFrames = uFibres + 4 + 4 + 1 + 4 + 4;
    const auto patched = [&](size_t uOffset, uint32_t uValue) {
        std::string bytes = state;
        for (int i = 0; i < 4; ++i) bytes[uOffset + i] = static_cast<char>(uValue >> (8 * i));
        return bytes;
    };
    ASSERT_EQ(ReadState(state), S_OK) << "the offsets are right";
    const struct {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"the first frame's function out of range", uFrames, 9},
        {"the first frame's pc on an operand", uFrames + 4, 1},
        {"the first frame's base not 0", uFrames + 8, 1},
        {"the inner frame's base elsewhere", uFrames + 12 + 8, 0},
        {"the inner frame's pc outside its function", uFrames + 12 + 4, 0},
        {"a fibre of no script", uFibres + 4, 3},
        {"a fibre with id 0", uFibres, 0},
    };
    for (const auto& c : cases) {
        QelScript::ClearFailures();
        EXPECT_EQ(ReadState(patched(c.offset, c.value)), E_FAIL) << c.what;
    }
    EXPECT_EQ(WriteState(), before);
}

}  // namespace
