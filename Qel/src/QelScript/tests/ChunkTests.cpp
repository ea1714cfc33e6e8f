/*
 * Builds compiled scripts in memory, places them in the fixture's storage as .lef files and checks
 * what Load and Exec make of them. SummingScript supplies a sound program whose results come back
 * through store entries, and prefixes of its bytes stand for files cut short. For damage inside a
 * file, MainWith wraps a few instructions in an otherwise valid chunk, while HandChunk writes the
 * bytes directly. The failure record grows across loads, so tests that load repeatedly clear it
 * before each attempt and then look at that attempt's reports alone.
 */
#include "ScriptTestSupport.h"

#include "QelScript/Chunk.h"

#include <functional>
#include <string>

namespace {

using namespace QelScriptTest;

// Sums 1 to 10 in a loop and stores the sum, the joined texts and the global in the store.
ChunkBuilder SummingScript()
{
    ChunkBuilder b;
    const uint32_t uGlobal = b.AddGlobal(Value::FromText("glo"));
    b.BeginFunction("main", 0, 2);  // local 0: i, local 1: sum
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::STL, 0);
    b.PushConstant(Value::FromUint(0));
    b.Emit(Opcode::STL, 1);
    // The loop starts at its test, so the jump back at the end compares i with 10 again before
    // each round.
    const uint32_t uLoop = b.GetCodeSize();
    b.Emit(Opcode::PUSHL, 0);
    b.PushConstant(Value::FromUint(10));
    b.Emit(Opcode::LE);
    // The exit address is not known yet, so the jump gets 0 as a placeholder. Emit returns the
    // word where the instruction starts, which puts its operand at uExit + 1.
    const uint32_t uExit = b.Emit(Opcode::JZ, 0);
    b.Emit(Opcode::PUSHL, 1);
    b.Emit(Opcode::PUSHL, 0);
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::STL, 1);
    b.Emit(Opcode::PUSHL, 0);
    b.PushConstant(Value::FromUint(1));
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::STL, 0);
    b.Emit(Opcode::JMP, uLoop);
    // The loop ends here, so the current code size is the word that JZ must lead to once i has
    // reached 11.
    b.PatchWord(uExit + 1, b.GetCodeSize());
    b.Emit(Opcode::PUSHL, 1);
    // The store entry is addressed by the hash of its name, so these names must match those that
    // the test enters.
    b.Emit(Opcode::STS, HashName("Sum"));
    b.Emit(Opcode::PUSHG, uGlobal);
    b.PushConstant(Value::FromText(QelScript::Text("bal"), ValueKind::Identifier));
    // Adding two texts joins them: "glo" from the global and the identifier "bal" give "global".
    b.Emit(Opcode::ADD);
    b.Emit(Opcode::STS, HashName("Joined"));
    b.PushConstant(Value::FromFloat(-2.5f));
    b.Emit(Opcode::STS, HashName("Float"));
    b.Emit(Opcode::END);
    return b;
}

class ChunkTest : public ScriptTest
{
};

TEST_F(ChunkTest, AChunkInEitherByteOrderRunsTheSame)
{
    // The entries are made before any script runs and held by reference, so each later run shows
    // its results through these same variables.
    Value& sum = Enter("Sum", Value());
    Value& joined = Enter("Joined", Value());
    Value& number = Enter("Float", Value());
    for (bool bSwap : {false, true}) {
        const std::string name = bSwap ? "swapped" : "plain";
        AddScript(name, SummingScript(), bSwap);
        ASSERT_EQ(QelScript::Load(name.c_str()), S_OK) << ::testing::PrintToString(Failures());
        // Without this, the 55 left by the plain chunk would satisfy the checks for the swapped
        // one even if that stored no sum.
        sum.Clear();
        ASSERT_EQ(QelScript::Exec(name.c_str()), S_OK);
        EXPECT_EQ(sum.GetKind(), ValueKind::Unsigned);
        EXPECT_EQ(sum.AsUint(), 55u) << name;
        EXPECT_STREQ(joined.AsText().CStr(), "global") << name;
        EXPECT_EQ(number.AsFloat(), -2.5f) << name;
    }
    // Proves that the two passes really loaded different bytes; had the swap flag changed nothing,
    // the loop would have tested one form twice.
    EXPECT_NE(ChunkBytes(SummingScript(), false), ChunkBytes(SummingScript(), true));
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(ChunkTest, LoadingALoadedNameDoesNothing)
{
    AddAndLoad("once", SummingScript());
    // Forgets the opening made by the first load, so an entry found afterwards can come from the
    // second load alone.
    m_pStorage->opened.clear();
    // The upper-case spelling also shows that loaded names are matched without regard to case.
    EXPECT_EQ(QelScript::Load("ONCE"), S_OK);
    EXPECT_TRUE(m_pStorage->opened.empty());
}

TEST_F(ChunkTest, AMissingFileIsReportedAndAnswered)
{
    EXPECT_LT(QelScript::Load("scripts:/missing"), 0);
    // The report names the file with the .lef ending that Load adds to the script name.
    EXPECT_EQ(Failures(), std::vector<std::string>{
                              "QelScript::Load : *** FAILURE ***\n\t...couldn't open file 'scripts:/missing.lef'\n"});
    EXPECT_EQ(QelScript::Exec("scripts:/missing"), E_FAIL);
}

TEST_F(ChunkTest, AChunkCutBeforeItsGlobalCountReportsTheGlobalLoader)
{
    const std::string bytes = ChunkBytes(SummingScript());
    // Two bytes of mark, four of magic and four of version come first; the last two are half of
    // the four-byte global count, so the read of that count is the one that fails.
    m_pStorage->files["cut.lef"] = bytes.substr(0, 2 + 4 + 4 + 2);
    EXPECT_EQ(QelScript::Load("cut"), E_FAIL);
    // A failure inside a chunk leaves two entries: the reason from the function that met it, then
    // the file it was in.
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "QelScript::Chunk::LoadGlobal : *** FAILURE ***\n\t...couldn't load global data buffer size\n",
                              "\t...in 'cut.lef'\n",
                          }));
}

TEST_F(ChunkTest, AChunkCutAnywhereFailsToLoad)
{
    const std::string bytes = ChunkBytes(SummingScript());
    // Runs from the empty file to one byte short of the whole, so every cut position is tried and
    // the complete chunk is left out.
    for (size_t uLength = 0; uLength < bytes.size(); ++uLength) {
        QelScript::ClearFailures();
        m_pStorage->files["cut.lef"] = bytes.substr(0, uLength);
        EXPECT_EQ(QelScript::Load("cut"), E_FAIL) << uLength;
        EXPECT_FALSE(Failures().empty()) << uLength;
    }
}

// The bytes of a chunk written by hand, for damage that no builder makes.
class HandChunk
{
public:
    // The explicit length is needed because the literal contains zero bytes, at which a plain C
    // string would end. The version follows the magic as 1 with its low byte first.
    HandChunk() : m_bytes("\xFF\x00QSC1\x01\x00\x00\x00", 10) {}
    // Appends by the string's own length, so embedded zero bytes survive, and returns the object
    // so that calls can be chained.
    HandChunk& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    HandChunk& U8(uint8_t u) { return Raw(std::string(1, static_cast<char>(u))); }
    // Writes the low byte first, to agree with the mark set in the constructor: 1000, which is
    // 0x3E8, becomes E8 03 00 00.
    HandChunk& U32(uint32_t u)
    {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Refers to the object's own string, so a caller that uses a temporary HandChunk must copy the
    // bytes within the same expression, as the case table does.
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A chunk whose only function "main" has one local and the given code; constant 0 is 1u.
std::string MainWith(const std::function<void(ChunkBuilder&)>& body,
                     const std::function<void(ChunkBuilder&)>& before = [](ChunkBuilder&) {})
{
    // The one constant makes PUSHK 0 valid and PUSHK 1 the first index out of range. Functions
    // added by the second callback come ahead of main, so their code starts at word 0 and main is
    // no longer function 0.
    ChunkBuilder b;
    b.AddConstant(Value::FromUint(1));
    before(b);
    b.BeginFunction("main", 0, 1);
    body(b);
    return ChunkBytes(b);
}

// Gives the complete expected record of one failed load, so a further report would fail the
// comparison too. The file name is the one under which the test stores its cases.
std::vector<std::string> LoadFailure(const std::string& reason, const char* pszLoader = "Load")
{
    return {std::string("QelScript::Chunk::") + pszLoader + " : *** FAILURE ***\n\t..." + reason + "\n",
            "\t...in 'damaged.lef'\n"};
}

TEST_F(ChunkTest, DamagedChunksFailWithTheirReason)
{
    // Closes the code properly, so that a case fails for the damage it names and not because its
    // code runs off the end.
    const auto end = [](ChunkBuilder& b) { b.Emit(Opcode::END); };
    // Hand-written rows follow the loading order: the global count and globals, the constant count
    // and constants, then the function count and functions. A value is a kind byte followed by its
    // content. The word numbers in the reasons count operands as well as opcodes, from the start
    // of all the code, so after a one-word function the code of main begins at word 1.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> failures;
    } cases[] = {
        {"no mark", "\x12\x34QSC1", {"QelScript::Load : *** FAILURE ***\n\t...'damaged.lef' has no byte-order mark\n"}},
        {"bad magic", std::string("\xFF\x00QSC2\x01\x00\x00\x00", 10), LoadFailure("not a compiled script")},
        {"another version", std::string("\xFF\x00QSC1\x02\x00\x00\x00", 10), LoadFailure("version 2 is not supported")},
        {"a global count beyond the file", HandChunk().U32(0xFFFFFFFF).Bytes(),
         LoadFailure("couldn't load global data buffer size", "LoadGlobal")},
        {"a bool other than 0 or 1", HandChunk().U32(1).U8(1).U8(2).Bytes(),
         LoadFailure("couldn't load global 0", "LoadGlobal")},
        {"a method among the constants", HandChunk().U32(0).U32(1).U8(7).Bytes(), LoadFailure("couldn't load constant 0")},
        {"a text with a NUL", HandChunk().U32(0).U32(1).U8(2).U32(3).Raw(std::string("a\0b", 3)).Bytes(),
         LoadFailure("couldn't load constant 0")},
        {"a function count beyond the file", HandChunk().U32(0).U32(0).U32(1000).Bytes(),
         LoadFailure("couldn't load the function count")},
        {"a name hash of another name", HandChunk().U32(0).U32(0).U32(1).U32(1).U32(0).U32(0).U32(0).U32(4).Raw("main").Bytes(),
         LoadFailure("function 0 has the name hash of another name")},
        {"a function beyond the code", HandChunk().U32(0).U32(0).U32(1).U32(HashName("main")).U32(0).U32(0).U32(5).U32(4).Raw("main").U32(1).U32(32).Bytes(),
         LoadFailure("function 0 has no code")},
        {"an unknown opcode", MainWith([](ChunkBuilder& b) { b.EmitWord(33); }), LoadFailure("unknown opcode 33 at word 0")},
        {"opcode 0", MainWith([](ChunkBuilder& b) { b.EmitWord(0); }), LoadFailure("unknown opcode 0 at word 0")},
        {"a constant out of range", MainWith([&](ChunkBuilder& b) { b.Emit(Opcode::PUSHK, 1); end(b); }),
         LoadFailure("constant 1 at word 0 is out of range")},
        {"a local out of range", MainWith([&](ChunkBuilder& b) { b.Emit(Opcode::STL, 1); end(b); }),
         LoadFailure("local 1 at word 0 is out of range")},
        {"a global out of range", MainWith([&](ChunkBuilder& b) { b.Emit(Opcode::REFG, 0); end(b); }),
         LoadFailure("global 0 at word 0 is out of range")},
        {"a jump outside the code", MainWith([](ChunkBuilder& b) { b.Emit(Opcode::JMP, 99); }),
         LoadFailure("the jump at word 0 leads to word 99, no instruction of its function")},
        {"a jump onto an operand", MainWith([](ChunkBuilder& b) { b.Emit(Opcode::JMP, 1); }),
         LoadFailure("the jump at word 0 leads to word 1, no instruction of its function")},
        {"a jump into another function",
         MainWith([](ChunkBuilder& b) { b.Emit(Opcode::JMP, 0); }, [&](ChunkBuilder& b) { b.BeginFunction("f", 0, 0); end(b); }),
         LoadFailure("the jump at word 1 leads to word 0, no instruction of its function")},
        {"operands past the end", MainWith([](ChunkBuilder& b) { b.Emit(Opcode::END); b.EmitWord(1); }),
         LoadFailure("the instruction at word 1 runs past its function")},
        {"code that runs off the end", MainWith([](ChunkBuilder& b) { b.Emit(Opcode::PUSHK, 0); b.Emit(Opcode::POP); }),
         LoadFailure("the code at word 2 runs past its function")},
        {"a pop below the frame", MainWith([&](ChunkBuilder& b) { b.Emit(Opcode::POP); end(b); }),
         LoadFailure("the operands at word 0 run below the frame")},
        {"a merge at two depths",
         MainWith([](ChunkBuilder& b) {
             // PUSHL takes words 0 and 1, JZ 2 and 3, PUSHK 4 and 5, which puts END at word 6, the
             // target of the jump.
             b.Emit(Opcode::PUSHL, 0);
             b.Emit(Opcode::JZ, 6);  // to END with no operand, or past PUSHK with one
             b.Emit(Opcode::PUSHK, 0);
             b.Emit(Opcode::END);
         }),
         LoadFailure("the operand depth at word 6 differs by path")},
        {"a call of no function", MainWith([&](ChunkBuilder& b) { b.Emit(Opcode::CALL, 5, 0); end(b); }),
         LoadFailure("function 5 at word 0 is out of range")},
        {"a call with another argument count", MainWith([&](ChunkBuilder& b) { b.Emit(Opcode::CALL, 0, 1); end(b); }),
         LoadFailure("the call at word 0 passes 1 arguments, not the function's count")},
        {"a frame beyond the stack",
         MainWith(end, [&](ChunkBuilder& b) {
             // The 1000 arguments and 25 locals need 1025 slots, one more than the 1024 that the
             // next case shows to fit.
             b.BeginFunction("huge", 1000, 25);
             end(b);
         }),
         LoadFailure("the frame of function at word 0 exceeds the stack")},
        {"operands beyond the stack",
         MainWith(end, [](ChunkBuilder& b) {
             // With 1023 locals the first push fills slot 1024 and is accepted; the second, at
             // word 2, would need slot 1025 and is the one reported.
             b.BeginFunction("deep", 0, 1023);
             b.Emit(Opcode::PUSHK, 0);
             b.Emit(Opcode::PUSHK, 0);
             b.Emit(Opcode::END);
         }),
         LoadFailure("the operands at word 2 exceed the stack")},
        {"two functions of one name",
         MainWith(end, [&](ChunkBuilder& b) {
             // Function names clash regardless of case. This function is added first, so main is
             // function 1 and gets the blame.
             b.BeginFunction("MAIN", 0, 0);
             end(b);
         }),
         LoadFailure("function 1 has the name of function 0")},
    };
    for (const auto& c : cases) {
        QelScript::ClearFailures();
        m_pStorage->files["damaged.lef"] = c.bytes;
        // Every case reuses one file name, and loading a loaded name answers S_OK at once. E_FAIL
        // on the next case therefore also shows that the damaged chunk before it did not stay
        // loaded.
        EXPECT_EQ(QelScript::Load("damaged"), E_FAIL) << c.what;
        EXPECT_EQ(Failures(), c.failures) << c.what;
    }
}

}  // namespace
