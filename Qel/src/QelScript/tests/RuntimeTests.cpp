/*
 * Checks the counted start and stop of the script library and the store that exists in between. A
 * fake game hands the library a table of four registration steps, and each step appends its name
 * to one shared log, so the tests can read which steps ran and in what order. The fixture sets the
 * table before a test starts the library and takes it away only after the last stop.
 */
#include "ScriptTestSupport.h"

#include "QelScript/Runtime.h"
#include "QelScript/Store.h"

namespace {

using namespace QelScriptTest;

// A game whose registration steps log themselves and answer what the test sets.
struct FakeGame
{
    // Static like the steps themselves, because the table holds plain function pointers. The log
    // therefore outlives a test and SetUp has to clear it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // Answered by reference so that a test can choose the result before it calls Initialise.
    static HRESULT& HooksResult()
    {
        static HRESULT hr = S_OK;
        return hr;
    }
    static HRESULT RegisterHooks(QelScript::Store&)
    {
        Log().push_back("hooks");
        return HooksResult();
    }
    static HRESULT RegisterGlobals(QelScript::Store&)
    {
        Log().push_back("globals");
        return S_OK;
    }
    static HRESULT UnregisterGlobals(QelScript::Store&)
    {
        Log().push_back("-globals");
        return S_OK;
    }
    static void UnregisterHooks(QelScript::Store&) { Log().push_back("-hooks"); }

    static constexpr QelScript::GameScriptRegistration c_table = {&RegisterHooks, &RegisterGlobals, &UnregisterGlobals,
                                                                  &UnregisterHooks};
};

class RuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeGame::Log().clear();
        FakeGame::HooksResult() = S_OK;
        QelScript::SetGameScriptRegistration(&FakeGame::c_table);
        QelScript::ClearFailures();
    }

    // The loop also ends starts that a failed assertion left open. The table has to stay set until
    // then, as the last Shutdown calls its unregister steps.
    void TearDown() override
    {
        while (QelScript::IsInitialised()) QelScript::Shutdown();
        QelScript::SetGameScriptRegistration(nullptr);
    }

    QelAssertCapture asserts;
};

TEST_F(RuntimeTest, NestedStartsRegisterOnceAndTheLastStopUnregistersInReverse)
{
    EXPECT_EQ(QelScript::Initialise(), S_OK);
    EXPECT_EQ(QelScript::Initialise(), S_OK);
    EXPECT_EQ(FakeGame::Log(), (std::vector<std::string>{"hooks", "globals"}));
    // Two starts need two stops: the first one only lowers the count, so the log keeps its two
    // entries.
    QelScript::Shutdown();
    EXPECT_TRUE(QelScript::IsInitialised());
    EXPECT_EQ(FakeGame::Log().size(), 2u);
    QelScript::Shutdown();
    EXPECT_FALSE(QelScript::IsInitialised());
    EXPECT_EQ(FakeGame::Log(), (std::vector<std::string>{"hooks", "globals", "-globals", "-hooks"}));
    EXPECT_EQ(QelScript::GetStore(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(RuntimeTest, AFailingHookRegistrationStopsThereAndIsAnswered)
{
    // A failed start still counts as a start. It needs its own Shutdown, which undoes the hooks
    // but not the globals, whose step was never reached.
    FakeGame::HooksResult() = E_OUTOFMEMORY;
    EXPECT_EQ(QelScript::Initialise(), E_OUTOFMEMORY);
    EXPECT_EQ(FakeGame::Log(), std::vector<std::string>{"hooks"});
    ASSERT_TRUE(QelScript::IsInitialised()) << "the hooks that went in are removed by the matching stop";
    QelScript::Shutdown();
    EXPECT_EQ(FakeGame::Log(), (std::vector<std::string>{"hooks", "-hooks"}));
}

TEST_F(RuntimeTest, WithoutTheLibraryStartedTheStoreIsReportedMissing)
{
    const Value value = QelScript::FindInStore(HashName("DelayNextTurn"));
    EXPECT_EQ(value.GetKind(), ValueKind::None);
    EXPECT_TRUE(asserts.Saw("g_Refs != 0"));
    // Cleared so that the next check can only be met by the assertion from Shutdown, which has the
    // same text.
    asserts.Clear();
    QelScript::Shutdown();
    EXPECT_TRUE(asserts.Saw("g_Refs != 0")) << "an unmatched stop";
    EXPECT_TRUE(FakeGame::Log().empty());
}

TEST_F(RuntimeTest, TheStoreRefusesDuplicatesAndAbsentRemovalsWithTheirTexts)
{
    ASSERT_EQ(QelScript::Initialise(), S_OK);
    QelScript::Store& store = *QelScript::GetStore();
    Value first = Value::FromUint(1);
    Value second = Value::FromUint(2);
    EXPECT_EQ(store.Insert(0xBE4654E4, &first), S_OK);
    // A refused insert leaves the first entry in place: Find still answers the address of first,
    // which also shows that the store keeps pointers and not copies.
    EXPECT_EQ(store.Insert(0xBE4654E4, &second), E_FAIL);
    EXPECT_EQ(store.Find(0xBE4654E4), &first);
    EXPECT_EQ(store.Remove(0xBE4654E4), S_OK);
    EXPECT_EQ(store.Remove(0xBE4654E4), E_FAIL);
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "QelScript::Store::Insert : *** FAILURE ***\n\t...the value '0xBE4654E4' is already in the data segment\n",
                              "QelScript::Store::Remove : *** FAILURE ***\n\t...the value '0xBE4654E4' is not in the data segment\n",
                          }));
}

TEST_F(RuntimeTest, FindInStoreAnswersAReferenceThroughWhichTheGameWrites)
{
    ASSERT_EQ(QelScript::Initialise(), S_OK);
    Value delay = Value::FromBool(false);
    ASSERT_EQ(QelScript::GetStore()->Insert(HashName("DelayNextTurn"), &delay), S_OK);
    // The result is a reference to delay, so setting it changes the variable itself. The
    // lower-case name finds the entry because the hash ignores case.
    EXPECT_EQ(QelScript::FindInStore(HashName("delaynextturn")).SetBool(true), S_OK);
    EXPECT_TRUE(delay.AsBool());

    EXPECT_EQ(QelScript::FindInStore(0x12345678).GetKind(), ValueKind::None);
    EXPECT_EQ(Failures().back(),
              "QelScript::FindInStore : *** FAILURE ***\n\t...the value '0x12345678' is not in the data segment\n");
    // The store holds the address of a local, and TearDown runs only after this body has ended, so
    // the entry must go while delay is still alive.
    QelScript::GetStore()->Remove(HashName("DelayNextTurn"));
}

}  // namespace
