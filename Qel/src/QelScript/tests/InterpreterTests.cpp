/*
 * Checks what single bytecode instructions compute and how a script fails. A test emits code for
 * main, usually ending with a store to "Result". RunBuilt then loads the script under a fresh
 * name, executes it and turns the outcome into a short string, either the stored value with its
 * kind or the reason of the failure. Comparing strings lets one table mix results, exceptions and
 * plain failures.
 */
#include "ScriptTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using namespace QelScriptTest;
using QelScript::Stack;
using QelScript::Text;

std::string DescribeResult(const Value& value)
{
    // The prefix keeps kinds apart that print alike: an unsigned 5 is "u:5" and a signed one
    // "s:5", so a result of the wrong kind fails the comparison.
    char text[64];
    switch (value.GetKind()) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return value.AsBool() ? "b:true" : "b:false";
    case ValueKind::Unsigned: return "u:" + std::to_string(value.AsUint());
    case ValueKind::Signed: return "s:" + std::to_string(value.AsSint());
    case ValueKind::Float: std::snprintf(text, sizeof(text), "f:%g", static_cast<double>(value.AsFloat())); return text;
    case ValueKind::Text: return std::string("t:") + value.AsText().CStr();
    case ValueKind::Identifier: return std::string("i:") + value.AsText().CStr();
    default: return "other";
    }
}

// The end of a failed run, as "failure: <reason>" or "exception: <cause>", checked against the
// report lines that must come with it.
std::string DescribeFailure(const std::string& script)
{
    const std::vector<std::string> failures = Failures();
    const std::string from = "\t...from '" + script + "'\n";
    const std::string prefix = "QelScript::Fibre : *** FAILURE ***\n\t...";
    const std::string exception = "QelScript::Fibre : +++ WARNING +++\n\t...script exception\n";
    // The last report must name this very script, and at least one must come before it. Anything
    // else is returned as "unexpected" with the whole log, so that it cannot match an expected
    // text by chance.
    if (failures.size() < 2 || failures.back() != from) return "unexpected: " + ::testing::PrintToString(failures);
    const std::string& first = failures.front();
    // Cuts the fixed start and the final newline, so "...division by zero\n" leaves "division by
    // zero". A first report without that start is kept whole.
    const std::string reason = first.rfind(prefix, 0) == 0 ? first.substr(prefix.size(), first.size() - prefix.size() - 1) : first;
    // Three reports with the exception line in the middle mean a script exception; two mean a
    // plain failure, which has no such line.
    if (failures.size() == 3 && failures[1] == exception) return "exception: " + reason;
    if (failures.size() == 2) return "failure: " + reason;
    return "unexpected: " + ::testing::PrintToString(failures);
}

// A native with one result, "out", that it sets to 7.
HRESULT SetSevenThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("out")};
    stack.AttachNames(c_names, 1);
    // "out" holds a reference, so the 7 lands in the caller's local or store entry and not in the
    // argument slot. The result is kept in hr because the names must be detached before returning.
    const HRESULT hr = stack[c_names[0]].SetUint(7);
    stack.DetachNames();
    return hr;
}

class InterpreterTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The address is kept for the whole test, and every run stores to this same entry by the
        // hash of its name.
        m_pResult = &Enter("Result", Value());
    }

    // Runs a new script with the body as its main function and answers what it stored in
    // "Result", or how it failed.
    std::string Run(const std::function<void(ChunkBuilder&)>& body, uint32_t uLocals = 0)
    {
        ChunkBuilder b;
        b.BeginFunction("main", 0, uLocals);
        body(b);
        return RunBuilt(b);
    }

    std::string RunBuilt(const ChunkBuilder& builder)
    {
        // Earlier scripts stay loaded, so each run takes a name of its own. The failure report
        // must name it too.
        const std::string name = "case" + std::to_string(m_uRuns++);
        QelScript::ClearFailures();
        // Without this a run that stores nothing would show the result of the run before it.
        // Cleared, it shows "none".
        m_pResult->Clear();
        AddScript(name, builder);
        if (QelScript::Load(name.c_str()) != S_OK) return "load: " + ::testing::PrintToString(Failures());
        // Expected even for scripts that fail, as their errors reach the failure log and not the
        // result of Exec.
        EXPECT_EQ(QelScript::Exec(name.c_str()), S_OK);
        // A failure goes before the stored value, so a script that stored a result and then failed
        // is described by its failure.
        return Failures().empty() ? DescribeResult(*m_pResult) : DescribeFailure(name);
    }

    // Result = a <op> b, or <op> a when b is absent.
    std::string Operation(const Value& a, Opcode eOp, const Value* pB)
    {
        return Run([&](ChunkBuilder& c) {
            // The left operand is pushed first and lies below the right one, which matters for
            // SUB, DIV, MOD and the comparisons.
            c.PushConstant(a);
            if (pB) c.PushConstant(*pB);
            c.Emit(eOp);
            c.Emit(Opcode::STS, HashName("Result"));
            c.Emit(Opcode::END);
        });
    }

    Value* m_pResult = nullptr;
    uint32_t m_uRuns = 0;
};

TEST_F(InterpreterTest, OperatorsFollowTheKindsOfTheirOperands)
{
    // A NaN differs from itself, so NE must give true and GE false. An interpreter that derived GE
    // by negating LT would get this wrong.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Value text = Value::FromText("ab");
    // The same characters as a different kind: ADD gives a text, and EQ compares the characters
    // alone.
    const Value ident = Value::FromText(Text("ab"), ValueKind::Identifier);
    const struct {
        Value a;
        Opcode op;
        Value b;
        const char* expected;
    } cases[] = {
        {Value::FromUint(7), Opcode::ADD, Value::FromUint(5), "u:12"},
        {Value::FromUint(0), Opcode::SUB, Value::FromUint(1), "u:4294967295"},
        {Value::FromSint(-3), Opcode::MUL, Value::FromUint(2), "s:-6"},
        {Value::FromUint(7), Opcode::DIV, Value::FromSint(-2), "s:-3"},
        {Value::FromSint(-7), Opcode::MOD, Value::FromUint(2), "s:-1"},
        {Value::FromSint(INT32_MAX), Opcode::ADD, Value::FromSint(1), "s:-2147483648"},
        {Value::FromFloat(1.5f), Opcode::ADD, Value::FromUint(1), "f:2.5"},
        {Value::FromUint(1), Opcode::DIV, Value::FromFloat(0.0f), "f:inf"},
        {Value::FromFloat(5.5f), Opcode::MOD, Value::FromSint(2), "f:1.5"},
        {text, Opcode::ADD, ident, "t:abab"},
        {Value::FromUint(0xFFFFFFFF), Opcode::EQ, Value::FromSint(-1), "b:true"},
        {Value::FromUint(2), Opcode::LT, Value::FromSint(-1), "b:false"},
        {Value::FromUint(2), Opcode::LE, Value::FromUint(2), "b:true"},
        {Value::FromFloat(2.5f), Opcode::GT, Value::FromUint(2), "b:true"},
        {Value::FromFloat(nan), Opcode::NE, Value::FromFloat(nan), "b:true"},
        {Value::FromFloat(nan), Opcode::GE, Value::FromFloat(nan), "b:false"},
        {text, Opcode::EQ, ident, "b:true"},
        {text, Opcode::NE, Value::FromText("AB"), "b:true"},
        {Value::FromBool(true), Opcode::EQ, Value::FromBool(true), "b:true"},
        {Value::FromUint(1), Opcode::DIV, Value::FromUint(0), "exception: division by zero"},
        {Value::FromSint(5), Opcode::MOD, Value::FromSint(0), "exception: division by zero"},
        {Value::FromSint(INT32_MIN), Opcode::DIV, Value::FromSint(-1), "exception: the minimum signed value divided by -1"},
        {Value::FromSint(INT32_MIN), Opcode::MOD, Value::FromSint(-1), "exception: the minimum signed value divided by -1"},
        {text, Opcode::ADD, Value::FromUint(1), "failure: cannot apply ADD to text and unsigned"},
        {text, Opcode::EQ, Value::FromUint(1), "failure: cannot apply EQ to text and unsigned"},
        {Value::FromBool(true), Opcode::LT, Value::FromBool(false), "failure: cannot apply LT to bool and bool"},
        {Value(), Opcode::ADD, Value::FromUint(1), "failure: cannot apply ADD to uninitialised and unsigned"},
    };
    for (const auto& c : cases) EXPECT_EQ(Operation(c.a, c.op, &c.b), c.expected) << DescribeResult(c.a) << " " << DescribeResult(c.b);

    // Negating an unsigned value gives a signed one.
    EXPECT_EQ(Operation(Value::FromUint(5), Opcode::NEG, nullptr), "s:-5");
    EXPECT_EQ(Operation(Value::FromFloat(0.5f), Opcode::NEG, nullptr), "f:-0.5");
    EXPECT_EQ(Operation(Value::FromSint(0), Opcode::NOT, nullptr), "b:true");
    EXPECT_EQ(Operation(text, Opcode::NOT, nullptr), "failure: cannot apply NOT to text");
}

TEST_F(InterpreterTest, JumpsTakeBoolsAndNumbers)
{
    // JZ jumps on false and on any zero, including -0.0, and falls through on -1. An empty text is
    // refused and not taken for false.
    for (const auto& [condition, expected] : std::vector<std::pair<Value, const char*>>{
             {Value::FromBool(false), "t:jumped"},
             {Value::FromFloat(-0.0f), "t:jumped"},
             {Value::FromSint(-1), "t:fell"},
             {Value::FromText(""), "failure: cannot apply JZ to text"},
         }) {
        // The init capture gives the structured binding a name of its own, as capturing such a
        // binding directly is not allowed before C++20.
        EXPECT_EQ(Run([&, &condition = condition](ChunkBuilder& b) {
                      b.PushConstant(condition);
                      // The target is not known yet, so 0 stands in. Emit answers the position of
                      // the instruction and its operand is the next word, hence the patch at uJump
                      // + 1 once the code has reached the target.
                      const uint32_t uJump = b.Emit(Opcode::JZ, 0);
                      b.PushConstant(Value::FromText("fell"));
                      // Skips the other branch; without it "fell" would be followed by the push of
                      // "jumped", and that would be stored.
                      const uint32_t uOver = b.Emit(Opcode::JMP, 0);
                      b.PatchWord(uJump + 1, b.GetCodeSize());
                      b.PushConstant(Value::FromText("jumped"));
                      b.PatchWord(uOver + 1, b.GetCodeSize());
                      b.Emit(Opcode::STS, HashName("Result"));
                      b.Emit(Opcode::END);
                  }),
                  expected);
    }
}

TEST_F(InterpreterTest, FunctionsCallReturnAndRecurse)
{
    ChunkBuilder b;
    // fact(n): n <= 1 ? 1 : n * fact(n - 1)
    const uint32_t uFact = b.BeginFunction("fact", 1, 0);
    b.Emit(Opcode::PUSHL, 0);
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::LE);
    const uint32_t uJump = b.Emit(Opcode::JZ, 0);
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::RETV);
    b.PatchWord(uJump + 1, b.GetCodeSize());
    // n is pushed twice: one copy waits on the stack for MUL while the other becomes the argument
    // n - 1. For n = 3 the stack holds 3 while fact(2) runs, and then 3 * 2 is returned.
    b.Emit(Opcode::PUSHL, 0);
    b.Emit(Opcode::PUSHL, 0);
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::SUB);
    b.Emit(Opcode::CALL, uFact, 1);
    b.Emit(Opcode::MUL);
    b.Emit(Opcode::RETV);
    b.BeginFunction("main", 0, 0);
    b.PushConstant(Value::FromUint(10));
    b.Emit(Opcode::CALL, uFact, 1);
    b.Emit(Opcode::STS, HashName("Result"));
    b.Emit(Opcode::END);
    EXPECT_EQ(RunBuilt(b), "u:3628800");
}

// A callee writes its parameter, which arrived as a value though the caller passed a reference.
TEST_F(InterpreterTest, ArgumentsArriveAsValuesAndRetGivesNothing)
{
    const Value& local = Enter("Local", Value());
    ChunkBuilder b;
    const uint32_t uWrite = b.BeginFunction("write", 1, 0);
    b.PushConstant(Value::FromUint(2));
    b.Emit(Opcode::STL, 0);
    b.Emit(Opcode::RET);
    b.BeginFunction("main", 0, 1);
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::STL, 0);
    // Main's local is 1 and a reference to it is passed. The callee sets its parameter to 2, and
    // the local must still be 1 afterwards.
    b.Emit(Opcode::REFL, 0);
    b.Emit(Opcode::CALL, uWrite, 1);
    // RET gives no value, yet the call still leaves an uninitialised one on the stack, so this
    // store has something to take and Result becomes "none".
    b.Emit(Opcode::STS, HashName("Result"));
    b.Emit(Opcode::PUSHL, 0);
    b.Emit(Opcode::STS, HashName("Local"));
    b.Emit(Opcode::END);
    EXPECT_EQ(RunBuilt(b), "none");
    EXPECT_EQ(DescribeResult(local), "u:1");
}

TEST_F(InterpreterTest, RunawayScriptsRaiseExceptions)
{
    // The jump leads to itself, so the script does nothing but use up its allowance of
    // instructions.
    EXPECT_EQ(Run([](ChunkBuilder& b) { b.Emit(Opcode::JMP, 0); }), "exception: 1000000 instructions without a wait");

    ChunkBuilder b;
    b.BeginFunction("main", 0, 0);
    // Function 0 is main itself, so each call opens another. The stack must run out before the
    // instruction limit is reached, or the other exception would be reported.
    b.Emit(Opcode::CALL, 0, 0);
    b.Emit(Opcode::RETV);
    EXPECT_EQ(RunBuilt(b), "exception: stack overflow");
}

TEST_F(InterpreterTest, NativesWriteTheirResultsThroughReferences)
{
    EnterNative("SetSeven", &SetSevenThunk);
    EXPECT_EQ(Run(
                  [](ChunkBuilder& b) {
                      b.Emit(Opcode::REFL, 0);
                      // The lower-case spelling must find the native entered as "SetSeven", as the
                      // hash ignores case.
                      b.Emit(Opcode::CALLN, HashName("setseven"), 1);
                      b.Emit(Opcode::PUSHL, 0);
                      b.Emit(Opcode::STS, HashName("Result"));
                      b.Emit(Opcode::END);
                  },
                  1),
              "u:7");
    EXPECT_EQ(Run([](ChunkBuilder& b) {
                  // The reference points at the store entry itself, so the native's 7 arrives in
                  // Result without a store instruction.
                  b.Emit(Opcode::REFS, HashName("Result"));
                  b.Emit(Opcode::CALLN, HashName("SetSeven"), 1);
                  b.Emit(Opcode::END);
              }),
              "u:7");
}

TEST_F(InterpreterTest, TheStoreMustHoldWhatTheCodeNames)
{
    EnterNative("SetSeven", &SetSevenThunk);
    char absent[96];
    // The code carries only the hash of a name, so the report can show no more than that, as eight
    // hexadecimal digits.
    std::snprintf(absent, sizeof(absent), "failure: the value '0x%.8X' is not in the data segment", HashName("Absent"));
    EXPECT_EQ(Run([](ChunkBuilder& b) {
                  b.Emit(Opcode::PUSHS, HashName("Absent"));
                  b.Emit(Opcode::END);
              }),
              absent);
    char native[96];
    std::snprintf(native, sizeof(native), "failure: the value '0x%.8X' is a native function", HashName("SetSeven"));
    EXPECT_EQ(Run([](ChunkBuilder& b) {
                  // Gives STS a value to take, so that the target being a native is the one reason
                  // to fail.
                  b.PushConstant(Value::FromUint(1));
                  b.Emit(Opcode::STS, HashName("SetSeven"));
                  b.Emit(Opcode::END);
              }),
              native);
    char data[96];
    std::snprintf(data, sizeof(data), "failure: the value '0x%.8X' is not a native function", HashName("Result"));
    EXPECT_EQ(Run([](ChunkBuilder& b) {
                  b.Emit(Opcode::CALLN, HashName("Result"), 0);
                  b.Emit(Opcode::END);
              }),
              data);
}

TEST_F(InterpreterTest, JoinedTextsAreBounded)
{
    // One text is 614400 bytes and fits. Two make 1228800, over the limit of 1048576, so the
    // failure comes from joining them and not from loading the constant.
    const Value half = Value::FromText(std::string(600 * 1024, 'x').c_str());
    EXPECT_EQ(Operation(half, Opcode::ADD, &half), "failure: the joined text would be longer than 1048576 bytes");
}

}  // namespace
