// The script runtime in the logical pass: interpreted arithmetic, native calls with named
// arguments, and raising an event that nobody waits on.

#include "QelScript/ChunkBuilder.h"
#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Stack.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace QelScript;

// Starts the library and loads one script from a host file made for the run.
class BenchmarkMachine
{
public:
    // Order matters: the chunk must be on disk before Load, which takes the name without ".lef".
    // Failures are cleared just before it, so RunsCleanly counts only those from Load on.
    BenchmarkMachine(const char* pszName, const ChunkBuilder& builder)
    {
        // The process id keeps two runs at the same time apart; the destructor of one would
        // otherwise delete the other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("qelscript_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_name = (m_folder / pszName).string();
        Initialise();
        builder.Save((m_name + ".lef").c_str(), false);
        ClearFailures();
        m_bLoaded = XSUCCEEDED(Load(m_name.c_str()));
    }

    ~BenchmarkMachine()
    {
        Shutdown();
        std::filesystem::remove_all(m_folder);
    }

    bool IsLoaded() const { return m_bLoaded; }
    // Whether a run of main went through without a failure.
    bool RunsCleanly() const { return XSUCCEEDED(Exec(m_name.c_str())) && GetFailureCount() == 0; }
    const char* GetName() const { return m_name.c_str(); }

private:
    std::filesystem::path m_folder;
    std::string m_name;
    bool m_bLoaded = false;
};

constexpr uint32_t kLoopIterations = 10000;
// Must match the instructions from the PUSHL at uLoop to the JMP in ArithmeticLoop, since
// per_instruction is worked out from it.
constexpr uint32_t kInstructionsPerIteration = 15;

// sum = sum + i * 3 for i in [0, kLoopIterations): 15 instructions a round.
ChunkBuilder ArithmeticLoop()
{
    // Local 0 is i and local 1 the sum, which ends at 3 * (0 + ... + 9999) = 149985000 and so fits
    // 32 bits.
    ChunkBuilder b;
    b.BeginFunction("main", 0, 2);
    b.PushConstant(Value::FromUint(0));
    b.Emit(Opcode::STL, 0);
    b.PushConstant(Value::FromUint(0));
    b.Emit(Opcode::STL, 1);
    const uint32_t uLoop = b.Emit(Opcode::PUSHL, 0);
    b.PushConstant(Value::FromUint(kLoopIterations));
    b.Emit(Opcode::LT);
    const uint32_t uExit = b.Emit(Opcode::JZ, 0);
    b.Emit(Opcode::PUSHL, 1);
    b.Emit(Opcode::PUSHL, 0);
    b.PushConstant(Value::FromUint(3));
    b.Emit(Opcode::MUL);
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::STL, 1);
    b.Emit(Opcode::PUSHL, 0);
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::STL, 0);
    b.Emit(Opcode::JMP, uLoop);
    // The JZ was emitted with 0 as its target because the end was not known yet. Its operand is
    // the word after the opcode, and the code size now is the place of the END emitted next.
    b.PatchWord(uExit + 1, b.GetCodeSize());
    b.Emit(Opcode::END);
    return b;
}

void BM_ArithmeticLoop(benchmark::State& state)
{
    BenchmarkMachine machine("arith", ArithmeticLoop());
    if (!machine.IsLoaded() || !machine.RunsCleanly()) return state.SkipWithError("the script does not run");
    for (auto _ : state) Exec(machine.GetName());
    // The inverted rate is time per instruction: at 150000 instructions a run, a run of 1.5 ms
    // shows as 10 ns. The few instructions outside full rounds are not counted.
    state.counters["per_instruction"] = benchmark::Counter(
        kLoopIterations * kInstructionsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ArithmeticLoop);

// Four(count:u, scale:f, label:t, ->result:u): reads three arguments, writes the fourth.
HRESULT FourArgumentThunk(Stack& stack)
{
    // Hashed on the first call only, so the later calls do not time the hashing.
    static const uint32_t c_names[] = {HashName("count"), HashName("scale"), HashName("label"), HashName("result")};
    stack.AttachNames(c_names, 4);
    uint32_t uCount = 0;
    float fScale = 0.0f;
    Text label;
    // A failed step skips the rest but does not return, so DetachNames is reached either way. With
    // the arguments from NativeCalls the result is 3 + 5 + 2 = 10.
    HRESULT hr = stack[c_names[0]].GetUint(uCount);
    if (XSUCCEEDED(hr)) hr = stack[c_names[1]].GetFloat(fScale);
    if (XSUCCEEDED(hr)) hr = stack[c_names[2]].GetText(label);
    if (XSUCCEEDED(hr)) hr = stack[c_names[3]].SetUint(uCount + label.GetLength() + static_cast<uint32_t>(fScale));
    stack.DetachNames();
    return hr;
}

constexpr uint32_t kCallsPerRun = 1000;

ChunkBuilder NativeCalls()
{
    ChunkBuilder b;
    b.BeginFunction("main", 0, 1);
    const uint32_t uCount = b.AddConstant(Value::FromUint(3));
    const uint32_t uScale = b.AddConstant(Value::FromFloat(2.0f));
    const uint32_t uLabel = b.AddConstant(Value::FromText("label"));
    // The calls are laid out one after another, so per_call holds four pushes and a CALLN but no
    // loop counting or jumps.
    for (uint32_t i = 0; i < kCallsPerRun; ++i) {
        b.Emit(Opcode::PUSHK, uCount);
        b.Emit(Opcode::PUSHK, uScale);
        b.Emit(Opcode::PUSHK, uLabel);
        b.Emit(Opcode::REFL, 0);
        b.Emit(Opcode::CALLN, HashName("Four"), 4);
    }
    b.Emit(Opcode::END);
    return b;
}

void BM_NativeCallWithFourNamedArguments(benchmark::State& state)
{
    BenchmarkMachine machine("natives", NativeCalls());
    // Static because the store is handed its address. It must be in the store before RunsCleanly,
    // whose run of main already calls Four.
    static Value s_four;
    s_four.SetMethod(&FourArgumentThunk);
    GetStore()->Insert(HashName("Four"), &s_four);
    if (!machine.IsLoaded() || !machine.RunsCleanly()) return state.SkipWithError("the script does not run");
    for (auto _ : state) Exec(machine.GetName());
    state.counters["per_call"] =
        benchmark::Counter(kCallsPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Taken out while the library is still up; the machine's destructor shuts it down when this
    // function returns.
    GetStore()->Remove(HashName("Four"));
}
BENCHMARK(BM_NativeCallWithFourNamedArguments);

// main waits on an event of its own, so every run makes one more waiting fibre.
ChunkBuilder Waiter()
{
    ChunkBuilder b;
    b.BeginFunction("main", 0, 0);
    b.Emit(Opcode::WAIT, HashName("OnSomethingElse"));
    b.Emit(Opcode::END);
    return b;
}

void BM_RunFibresOverHundredFibresWaitingElsewhere(benchmark::State& state)
{
    BenchmarkMachine machine("waiter", Waiter());
    // RunsCleanly is not asked here: its run of main would leave a waiting fibre of its own,
    // making 101.
    if (!machine.IsLoaded()) return state.SkipWithError("the script did not load");
    for (int i = 0; i < 100; ++i) Exec(machine.GetName());
    // Not the event Waiter waits on, so no fibre wakes and each round finds the same 100 waiting.
    const uint32_t uEvent = HashName("OnRaised");
    for (auto _ : state) RunFibres(uEvent);
}
BENCHMARK(BM_RunFibresOverHundredFibresWaitingElsewhere)->Unit(benchmark::kMicrosecond);

}  // namespace
