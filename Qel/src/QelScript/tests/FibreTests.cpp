/*
 * Runs small scripts as fibres and checks when they start, sleep, wait, wake and end.
 * ScriptBuilder assembles bytecode, the fixture loads it under a name, and Exec runs its main at
 * once until it first sleeps, waits or ends. After that UpdateFibres moves sleeping and new fibres
 * on, and RunFibres wakes those waiting for an event. Scripts report through the native Note into
 * one shared list, so the order of its entries shows the order in which fibres ran.
 */
#include "ScriptTestSupport.h"

namespace {

using namespace QelScriptTest;
using QelScript::Stack;

// What the natives below saw, in order.
std::vector<std::string>& Notes()
{
    // The list outlives each test, so SetUp has to clear it.
    static std::vector<std::string> notes;
    return notes;
}

std::string NoteText(const Value& value)
{
    switch (value.GetKind()) {
    case ValueKind::Bool: return value.AsBool() ? "true" : "false";
    case ValueKind::Unsigned: return std::to_string(value.AsUint());
    case ValueKind::Text: return value.AsText().CStr();
    default: return "?";
    }
}

// Note(what): records the value.
HRESULT NoteThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("what")};
    // Attaching binds the call's arguments to the hashed names, which is what lets the stack be
    // indexed by name. The names must be detached again before the thunk returns.
    stack.AttachNames(c_names, 1);
    Notes().push_back(NoteText(stack[c_names[0]]));
    stack.DetachNames();
    return S_OK;
}

// Raise(event): runs the fibres waiting on the event, with its own names attached meanwhile.
HRESULT RaiseThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("event")};
    stack.AttachNames(c_names, 1);
    QelScript::Text event;
    // If the argument is not a text, no fibre is run, but the code still goes on to detach the
    // names before it answers the error.
    HRESULT hr = stack[c_names[0]].GetText(event);
    const uint32_t uBefore = QelScript::GetFibreIdent();
    if (XSUCCEEDED(hr)) QelScript::RunFibres(event.GetHash());
    // Identity 0 stands for no fibre running, so two equal zeros must not pass as "kept".
    Notes().push_back(QelScript::GetFibreIdent() == uBefore && uBefore != 0 ? "ident kept" : "ident lost");
    stack.DetachNames();
    return hr;
}

HRESULT UpdateThunk(Stack&)
{
    QelScript::UpdateFibres();
    return S_OK;
}

HRESULT FailThunk(Stack&)
{
    // Reports first and then fails: the fibre adds the "...from" line but no failure of its own,
    // as AFailingNativeEndsTheFibreAfterItsOwnReport checks.
    QelScript::ReportFailure("FailHook : *** FAILURE ***\n\t...as asked\n");
    return E_FAIL;
}

HRESULT FreeSelfishThunk(Stack&)
{
    return QelScript::Free("selfish");
}

HRESULT ExecDeeperThunk(Stack&)
{
    // The note comes before the nested Exec, so a level is counted on the way in. The answer is
    // S_OK even after a refusal, which lets the outer levels finish normally.
    Notes().push_back("deeper");
    if (XFAILED(QelScript::Exec("deep"))) Notes().push_back("refused");
    return S_OK;
}

// Builds main and other functions of one script by name.
class ScriptBuilder
{
public:
    // Returns the raw ChunkBuilder, while the helpers below return the ScriptBuilder for chaining.
    // Both write to the same code, so whatever is emitted next belongs to the function begun last.
    ChunkBuilder& Function(const char* pszName, uint32_t uLocals = 0)
    {
        m_builder.BeginFunction(pszName, 0, uLocals);
        return m_builder;
    }
    ChunkBuilder& Builder() { return m_builder; }

    // Code helpers on the function being built.
    ScriptBuilder& Note(const Value& what)
    {
        m_builder.PushConstant(what);
        return CallN("Note", 1);
    }
    ScriptBuilder& NoteLocal(uint32_t uLocal)
    {
        m_builder.Emit(Opcode::PUSHL, uLocal);
        return CallN("Note", 1);
    }
    ScriptBuilder& Sleep(uint32_t uDelay)
    {
        m_builder.PushConstant(Value::FromUint(uDelay));
        return CallN("Sleep", 1);
    }
    ScriptBuilder& Wait(const char* pszEvent)
    {
        // The event's hash is an operand of the instruction, so nothing is pushed for it.
        m_builder.Emit(Opcode::WAIT, HashName(pszEvent));
        return *this;
    }
    ScriptBuilder& CallN(const char* pszName, uint32_t uArgs)
    {
        // uArgs must equal the number of values or references pushed just before the call.
        m_builder.Emit(Opcode::CALLN, HashName(pszName), uArgs);
        return *this;
    }
    // local = MakeFibre(name)
    ScriptBuilder& MakeFibre(uint32_t uLocal, const char* pszFunction)
    {
        // The reference for the result goes first and the function's name second. The native
        // writes the new fibre's id through that reference.
        m_builder.Emit(Opcode::REFL, uLocal);
        m_builder.PushConstant(Value::FromText(pszFunction));
        return CallN("MakeFibre", 2);
    }
    // Notes whether the fibre in local uId lives, using local uScratch.
    ScriptBuilder& NoteAlive(uint32_t uId, uint32_t uScratch)
    {
        // TestFibre answers through the reference to uScratch, so that local must differ from uId
        // or the id would be overwritten.
        m_builder.Emit(Opcode::REFL, uScratch);
        m_builder.Emit(Opcode::PUSHL, uId);
        CallN("TestFibre", 2);
        return NoteLocal(uScratch);
    }
    ScriptBuilder& End()
    {
        m_builder.Emit(Opcode::END);
        return *this;
    }

private:
    ChunkBuilder m_builder;
};

class FibreTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Done before any script runs, as the notes of an earlier test would otherwise be taken
        // for this one's.
        Notes().clear();
        EnterFibreHooks();
        EnterNative("Note", &NoteThunk);
        EnterNative("Raise", &RaiseThunk);
        EnterNative("Update", &UpdateThunk);
        EnterNative("Fail", &FailThunk);
    }

    void Load(const std::string& name, ScriptBuilder& script) { AddAndLoad(name, script.Builder()); }

    // A script whose main notes "woke" after sleeping the delay.
    void LoadSleeper(const std::string& name, uint32_t uDelay)
    {
        ScriptBuilder s;
        s.Function("main");
        s.Sleep(uDelay).Note(Value::FromText("woke")).End();
        Load(name, s);
    }

    // A script whose main notes its name each time the event comes.
    void LoadWaiter(const std::string& name, const char* pszEvent)
    {
        ScriptBuilder s;
        s.Function("main");
        // Offset 0 is the start of the code, and main is the first function, so the jump leads
        // back to the wait. The fibre therefore does not end by itself.
        s.Wait(pszEvent).Note(Value::FromText(name.c_str())).Builder().Emit(Opcode::JMP, 0);
        Load(name, s);
    }
};

TEST_F(FibreTest, SleepResumesAfterTheFramesItsDelayCovers)
{
    const struct {
        uint32_t delay;
        uint32_t updates;
    } cases[] = {{0, 1}, {33, 1}, {34, 2}, {66, 2}, {67, 3}, {100, 4}};
    for (const auto& c : cases) {
        const std::string name = "sleep" + std::to_string(c.delay);
        LoadSleeper(name, c.delay);
        Notes().clear();
        ASSERT_EQ(QelScript::Exec(name.c_str()), S_OK);
        uint32_t uUpdates = 0;
        // The limit of 10 updates turns a fibre that does not wake into a failed comparison
        // instead of an endless loop.
        while (Notes().empty() && uUpdates < 10) {
            QelScript::UpdateFibres();
            ++uUpdates;
        }
        EXPECT_EQ(uUpdates, c.updates) << c.delay;
        EXPECT_FALSE(QelScript::HasFibres());
    }
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(FibreTest, RunFibresWakesTheWaitersOfItsEventOnceEach)
{
    LoadWaiter("a", "OnA");
    LoadWaiter("b", "OnB");
    LoadWaiter("c", "OnA");
    for (const char* pszName : {"a", "b", "c"}) ASSERT_EQ(QelScript::Exec(pszName), S_OK);
    EXPECT_TRUE(Notes().empty());

    // Written in lower case on purpose: the hash of "ona" must equal that of "OnA", as event names
    // ignore case.
    QelScript::RunFibres(HashName("ona"));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"a", "c"})) << "in creation order; a waiter that waits again waits for the next";
    QelScript::RunFibres(HashName("OnB"));
    // An ordinary update leaves event waiters alone, so it adds no note. The three fibres are all
    // waiting again, which is why HasFibres is still true.
    QelScript::UpdateFibres();
    EXPECT_EQ(Notes(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_TRUE(QelScript::HasFibres());
}

// A native raises an event while its fibre runs: the waiters run inside the call, their natives
// attach their own names on their own stacks, and the raiser goes on with its frame intact.
TEST_F(FibreTest, ANativeThatRaisesAnEventGetsItsFibreBackIntact)
{
    LoadWaiter("listener", "OnFire");
    ScriptBuilder raiser;
    ChunkBuilder& b = raiser.Function("main", 1);
    b.PushConstant(Value::FromUint(42));
    // 42 is stored before the event is raised and read back after it, so a listener that disturbed
    // the raiser's frame would change the last note.
    b.Emit(Opcode::STL, 0);
    b.PushConstant(Value::FromText("OnFire"));
    raiser.CallN("Raise", 1).NoteLocal(0).End();
    Load("raiser", raiser);

    // The listener has to run first: it must already be waiting when the raiser's main raises the
    // event.
    ASSERT_EQ(QelScript::Exec("listener"), S_OK);
    ASSERT_EQ(QelScript::Exec("raiser"), S_OK);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"listener", "ident kept", "42"}));
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(FibreTest, UpdateFibresInsideAFibreIsRefused)
{
    LoadSleeper("sleeper", 100);
    ScriptBuilder s;
    s.Function("main");
    s.CallN("Update", 0).End();
    Load("updater", s);
    ASSERT_EQ(QelScript::Exec("sleeper"), S_OK);
    ASSERT_EQ(QelScript::Exec("updater"), S_OK);
    EXPECT_TRUE(asserts.Saw("g_FibreIdent == 0"));
    // A delay of 100 needs four updates. Had the refused one counted, the third of these would
    // wake the sleeper.
    for (int i = 0; i < 3; ++i) QelScript::UpdateFibres();
    EXPECT_TRUE(Notes().empty()) << "the refused update counted nothing";
    QelScript::UpdateFibres();
    EXPECT_EQ(Notes(), std::vector<std::string>{"woke"});
}

TEST_F(FibreTest, AThrowEndsTheFibreAsAScriptException)
{
    ScriptBuilder s;
    s.Function("main");
    s.CallN("Throw", 0).Note(Value::FromText("after")).End();
    Load("script", s);
    // Exec answers S_OK although the script threw: its result tells that the script was started,
    // not that it ended well.
    ASSERT_EQ(QelScript::Exec("script"), S_OK);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "QelScriptThrowHook : +++ WARNING +++\n\t...throwing an exception\n",
                              "QelScript::Fibre : +++ WARNING +++\n\t...script exception\n",
                              "\t...from 'script'\n",
                          }));
    EXPECT_FALSE(QelScript::HasFibres());
}

TEST_F(FibreTest, AFailingNativeEndsTheFibreAfterItsOwnReport)
{
    ScriptBuilder s;
    s.Function("main");
    // Sleep(0) moves the failure out of Exec and into the update, so the fibre fails after being
    // resumed.
    s.Sleep(0).CallN("Fail", 0).Note(Value::FromText("after")).End();
    Load("script", s);
    ASSERT_EQ(QelScript::Exec("script"), S_OK);
    QelScript::UpdateFibres();
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "FailHook : *** FAILURE ***\n\t...as asked\n",
                              "\t...from 'script'\n",
                          }));
    EXPECT_FALSE(QelScript::HasFibres());
}

TEST_F(FibreTest, FibresAreMadeTestedAndKilledThroughTheirFrames)
{
    ScriptBuilder s;
    s.Function("worker");
    s.Note(Value::FromText("worker ran")).End();
    s.Function("main", 2);  // local 0: a fibre id, local 1: alive
    s.MakeFibre(0, "worker").NoteAlive(0, 1);
    s.Builder().Emit(Opcode::PUSHL, 0);
    s.CallN("KillFibre", 1).NoteAlive(0, 1);
    // The same local takes a second id, and the other spelling shows that function names ignore
    // case. This fibre outlives main, which ends before the next update.
    s.MakeFibre(0, "WORKER").End();
    Load("spawner", s);

    ASSERT_EQ(QelScript::Exec("spawner"), S_OK);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"true", "false"})) << "a new fibre waits for the next update";
    QelScript::UpdateFibres();
    EXPECT_EQ(Notes(), (std::vector<std::string>{"true", "false", "worker ran"})) << "only the fibre not killed ran";
    EXPECT_FALSE(QelScript::HasFibres());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(FibreTest, AFibreThatKillsItselfEndsWhenTheCallReturns)
{
    ScriptBuilder s;
    ChunkBuilder& b = s.Function("suicide");
    // The fibre's id travels through a global, because suicide cannot see the locals of main. It
    // is the script's first global, hence the 0 in REFG below, and main fills it before suicide
    // runs at the next update.
    b.Emit(Opcode::PUSHG, b.AddGlobal(Value()));
    s.CallN("KillFibre", 1).Note(Value::FromText("after")).End();
    s.Function("main");
    // b and s are the same builder, so this goes into main although b was obtained from suicide.
    b.Emit(Opcode::REFG, 0);
    b.PushConstant(Value::FromText("suicide"));
    s.CallN("MakeFibre", 2).End();
    Load("script", s);

    ASSERT_EQ(QelScript::Exec("script"), S_OK);
    EXPECT_TRUE(QelScript::HasFibres());
    QelScript::UpdateFibres();
    EXPECT_TRUE(Notes().empty());
    EXPECT_FALSE(QelScript::HasFibres());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(FibreTest, MakeFibreLooksInItsOwnScriptFirstThenInLoadOrder)
{
    ScriptBuilder a;
    a.Function("shared");
    a.Note(Value::FromText("a")).End();
    Load("a", a);
    ScriptBuilder b;
    b.Function("shared");
    b.Note(Value::FromText("b")).End();
    b.Function("main", 1);
    b.MakeFibre(0, "shared").End();
    Load("b", b);
    ScriptBuilder c;
    c.Function("main", 1);
    // c has no "shared" of its own and gets that of a, which was loaded before b. The failing
    // second call ends c's main, but the fibre already made stays and notes "a" at the update.
    c.MakeFibre(0, "shared").MakeFibre(0, "nothing").End();
    Load("c", c);

    ASSERT_EQ(QelScript::Exec("b"), S_OK);
    ASSERT_EQ(QelScript::Exec("c"), S_OK);
    QelScript::UpdateFibres();
    EXPECT_EQ(Notes(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "ScriptMakeFibreHook : *** FAILURE ***\n\t...the function 'nothing' is not defined\n",
                              "\t...from 'c'\n",
                          }));
}

TEST_F(FibreTest, ExecNeedsALoadedScriptAndFreeEndsItsFibres)
{
    EXPECT_EQ(QelScript::Exec("nowhere"), E_FAIL);
    EXPECT_EQ(QelScript::Free("nowhere"), E_FAIL);
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "QelScript::Exec : *** FAILURE ***\n\t...the script 'nowhere' is not loaded\n",
                              "QelScript::Free : *** FAILURE ***\n\t...the script 'nowhere' is not loaded\n",
                          }));

    LoadSleeper("sleeper", 0);
    ASSERT_EQ(QelScript::Exec("sleeper"), S_OK);
    // A second Exec makes a second fibre of the same script, so Free has two to end. It is then
    // called as "Sleeper", as script names ignore case.
    ASSERT_EQ(QelScript::Exec("sleeper"), S_OK);
    EXPECT_TRUE(QelScript::HasFibres());
    EXPECT_EQ(QelScript::Free("Sleeper"), S_OK);
    EXPECT_FALSE(QelScript::HasFibres());
    QelScript::UpdateFibres();
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(QelScript::Exec("sleeper"), E_FAIL);
}

TEST_F(FibreTest, AScriptFreedByItsOwnFibreEndsWhenTheCallReturns)
{
    EnterNative("FreeSelfish", &FreeSelfishThunk);
    ScriptBuilder s;
    s.Function("main");
    // The script is unloaded while its own code is in the middle of this call. The fibre must stop
    // on return and not go on to the note.
    s.CallN("FreeSelfish", 0).Note(Value::FromText("after")).End();
    Load("selfish", s);
    ASSERT_EQ(QelScript::Exec("selfish"), S_OK);
    EXPECT_TRUE(Notes().empty());
    EXPECT_FALSE(QelScript::HasFibres());
    EXPECT_EQ(QelScript::Exec("selfish"), E_FAIL) << "unloaded";
}

TEST_F(FibreTest, RunsNestedTooDeeplyAreRefused)
{
    EnterNative("ExecDeeper", &ExecDeeperThunk);
    ScriptBuilder s;
    s.Function("main");
    s.CallN("ExecDeeper", 0).End();
    Load("deep", s);
    EXPECT_EQ(QelScript::Exec("deep"), S_OK);
    // 32 runs nest and note "deeper"; the 33rd Exec is refused, which the innermost run notes. The
    // outer runs add nothing while unwinding, so "refused" stays last.
    ASSERT_EQ(Notes().size(), 33u);
    EXPECT_EQ(Notes().back(), "refused");
    EXPECT_EQ(Failures(), std::vector<std::string>{"QelScript::Exec : *** FAILURE ***\n\t...fibres nested too deeply\n"});
    EXPECT_FALSE(QelScript::HasFibres());
}

}  // namespace
