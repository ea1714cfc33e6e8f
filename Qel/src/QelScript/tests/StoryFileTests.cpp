/*
 * Writes lexicons and grammars as bytes, loads them back through a storage in memory, and checks
 * that whole files survive the trip while cut, damaged or too deeply nested ones are refused.
 * LoadRound loads the lexicon before the grammar, because the grammar refers to atoms by code. The
 * cut and damage tests judge a failed load by its result, by what is left in the round and by the
 * number of reports. The reports are kept outside the round, so those tests clear them before each
 * load.
 */
#include "StoryTestSupport.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace QelScriptTest;

// Both rules give Exp-Range, and the damage formula reads it, so a correct damage also shows that
// the more specific rule won after loading.
const char* const kFileGrammar = R"grammar(
    Words = "Match DeathMatch Round 1";
    Rule { Exp-Range = 10; Exp-Sound = "@Thud"; }
    Rule { When = "Payload * BazookaRound"; Exp-Range = 60; Shock-Damage = "max(0, 50 * (1 - story(Shock-Range) / Exp-Range))"; }
)grammar";

class StoryFileTest : public StoryTestOn<QelTest::WorkingFolderTest>
{
protected:
    void SetUp() override
    {
        StoryTestOn<QelTest::WorkingFolderTest>::SetUp();
        m_pStorage = new QelTest::MemoryStorage;
        // WriteFiles and Load are given only names, so the memory storage has to be the default
        // one to receive them. m_pStorage stays at hand for planting files and reading what was
        // written.
        SetDefaultStorage(m_pStorage);
    }

    // What the compiler wrote, now readable under the same names.
    void Publish()
    {
        // Written streams and readable files are separate maps, so nothing the compiler wrote can
        // be loaded before this copy.
        for (const auto& [name, pStream] : m_pStorage->written) m_pStorage->files[name] = pStream->Bytes();
    }

    static std::string LexiconState(const StoryLexicon& lexicon)
    {
        return StoryBytes(false, [&](StreamWriter& w) { return lexicon.WriteState(w); });
    }

    // The bytes have the same form whichever file the grammar was loaded from, so two grammars can
    // be compared as strings.
    static std::string GrammarBytes(const StoryGrammar& grammar)
    {
        return StoryBytes(false, [&](StreamWriter& w) { return grammar.Write(w); });
    }

    // Stores the value in the machine's own byte order, as the files built with false have it. The
    // caller keeps uOffset + 4 within the string.
    static void Put32(std::string& bytes, size_t uOffset, uint32_t uValue)
    {
        // A copy rather than a cast pointer, because offsets such as 15 and 35 are not aligned for
        // a 32-bit value.
        std::memcpy(bytes.data() + uOffset, &uValue, 4);
    }

    // Loads both files into a new round as the match logic does; answers the two results.
    std::pair<HRESULT, HRESULT> LoadRound(StoryRound& round, const std::string& lexicon, const std::string& grammar)
    {
        m_pStorage->files["common:/StoryLexicon.lef"] = lexicon;
        m_pStorage->files["common:/StoryGrammar.lef"] = grammar;
        const HRESULT hrLexicon = round.lexicon.Load("common:/StoryLexicon.lef");
        // Tried even when the lexicon has failed, which is why one bad lexicon leads to two failed
        // results and two reports.
        const HRESULT hrGrammar = round.grammar.Load("common:/StoryGrammar.lef");
        round.MakeReader();
        return {hrLexicon, hrGrammar};
    }

    QelTest::MemoryStorage* m_pStorage = nullptr;
};

TEST_F(StoryFileTest, PlainAndSwappedFilesLoadIntoEqualLexiconsAndGrammars)
{
    Build(kFileGrammar);
    // The folder is given without a slash here and with one below; both forms must lead to names
    // like 'common:/StoryGrammar.lef'.
    ASSERT_TRUE(XSUCCEEDED(StoryCompiler::WriteFiles(m_round->grammar, "common:", false)));
    ASSERT_TRUE(XSUCCEEDED(StoryCompiler::WriteFiles(m_round->grammar, "swapped:/", true)));
    Publish();
    const std::string& plain = m_pStorage->files["common:/StoryGrammar.lef"];
    const std::string& swapped = m_pStorage->files["swapped:/StoryGrammar.lef"];
    // The first two bytes tell the byte order: FF 00 for plain, 00 FF for swapped. The length 6 is
    // needed because the literal holds a zero byte, where a string built without it would end.
    EXPECT_EQ(plain.substr(0, 6), std::string("\xFF\x00QGRM", 6));
    EXPECT_EQ(swapped.substr(0, 6), std::string("\x00\xFFQGRM", 6));
    // Mark, tag and version take 2 + 4 + 4 = 10 bytes, with the version 1 stored low byte first.
    EXPECT_EQ(m_pStorage->files["common:/StoryLexicon.lef"].substr(0, 10), std::string("\xFF\x00QLEX\x01\x00\x00\x00", 10));
    EXPECT_NE(plain, swapped);

    for (const char* pszFolder : {"common:/", "swapped:/"}) {
        StoryRound round;
        EXPECT_TRUE(XSUCCEEDED(round.lexicon.Load((std::string(pszFolder) + "StoryLexicon.lef").c_str())));
        EXPECT_TRUE(XSUCCEEDED(round.grammar.Load((std::string(pszFolder) + "StoryGrammar.lef").c_str())));
        round.MakeReader();
        // The loaded data is written out again in one common form, so equal bytes mean equal
        // content although the two source files differ.
        EXPECT_EQ(LexiconState(round.lexicon), LexiconState(Lexicon())) << pszFolder;
        EXPECT_EQ(GrammarBytes(round.grammar), GrammarBytes(m_round->grammar)) << pszFolder;
        EXPECT_EQ(round.lexicon.GetFileCount(), round.lexicon.GetCount());

        float fDamage = 0;
        // 'Mortar' fills the place of the '*'. The damage is 50 * (1 - 15 / 60) = 37.5; with the
        // general Exp-Range of 10 it would be 0.
        const uint32_t uStory = round.archive.EnterAddLeave(StoryArchive::kNone, "Payload Mortar BazookaRound Shock-Range 15");
        EXPECT_TRUE(XSUCCEEDED(round.reader->Query(uStory, "Shock-Damage", fDamage)));
        EXPECT_EQ(fDamage, 37.5f);
        round.reader->Reset();
    }
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryFileTest, FilesCutAnywhereFailWithOneReportAndLeaveNothing)
{
    Build(kFileGrammar);
    ASSERT_TRUE(XSUCCEEDED(StoryCompiler::WriteFiles(m_round->grammar, "common:", false)));
    Publish();
    const std::string lexicon = m_pStorage->files["common:/StoryLexicon.lef"];
    const std::string grammar = m_pStorage->files["common:/StoryGrammar.lef"];

    // Runs through each length from 0 to one byte short of the whole, so the cuts fall inside
    // fields as well as between them.
    for (size_t uCut = 0; uCut < lexicon.size(); ++uCut) {
        QelScript::ClearFailures();
        StoryRound round;
        const auto [hrLexicon, hrGrammar] = LoadRound(round, lexicon.substr(0, uCut), grammar);
        EXPECT_TRUE(XFAILED(hrLexicon)) << uCut;
        EXPECT_TRUE(XFAILED(hrGrammar)) << uCut;  // built against atoms the lexicon lacks
        EXPECT_EQ(round.lexicon.GetCount(), 0u);
        EXPECT_EQ(round.grammar.GetRuleCount(), 0u);
        // ASSERT, because the next line reads report 0. The lexicon's report comes first, then
        // that of the grammar.
        ASSERT_EQ(QelScript::GetFailureCount(), 2u) << uCut;
        EXPECT_NE(std::string(QelScript::GetFailure(0).CStr()).find("'common:/StoryLexicon.lef'"), std::string::npos);
    }
    // The lexicon is whole this time, so only the grammar fails and a single report is expected.
    for (size_t uCut = 0; uCut < grammar.size(); ++uCut) {
        QelScript::ClearFailures();
        StoryRound round;
        const auto [hrLexicon, hrGrammar] = LoadRound(round, lexicon, grammar.substr(0, uCut));
        EXPECT_TRUE(XSUCCEEDED(hrLexicon));
        EXPECT_TRUE(XFAILED(hrGrammar)) << uCut;
        EXPECT_EQ(round.grammar.GetRuleCount(), 0u);
        ASSERT_EQ(QelScript::GetFailureCount(), 1u) << uCut;
        const std::string report = QelScript::GetFailure(0).CStr();
        // A cut file may be refused on opening or on reading. Both messages are accepted, and both
        // name the file.
        EXPECT_TRUE(report == "QelScript::StoryGrammar::Read : *** FAILURE ***\n\t...bad grammar file "
                              "'common:/StoryGrammar.lef'\n" ||
                    report == "QelScript::StoryGrammar::Load : *** FAILURE ***\n\t...couldn't open file "
                              "'common:/StoryGrammar.lef'\n")
            << report;
    }
}

// A lexicon of "A" and "B" and a grammar of one rule { When = "A"; B = 1; }, built by hand so
// that every field has a known place.
class StoryDamagedFileTest : public StoryFileTest
{
protected:
    void SetUp() override
    {
        StoryFileTest::SetUp();
        StoryRound round;
        StoryRule rule;
        // The order of the Intern calls fixes the codes: 'A' is 0 and 'B' is 1. The damage table
        // relies on it when it uses 2 as the first code beyond the lexicon.
        rule.When.push_back(round.lexicon.Intern("A"));
        rule.Assignments.push_back({round.lexicon.Intern("B"), StoryNode(StoryNode::kKind_Number, nullptr, 1)});
        // Comes after both Intern calls, so that both atoms belong to the file that is written
        // below.
        round.lexicon.MarkFileAtoms();
        round.grammar.AddRule(std::move(rule));
        // The bytes are kept as members because the round they come from ends with this function.
        lexicon = StoryBytes(false, [&](StreamWriter& w) { return round.lexicon.Write(w); });
        grammar = StoryBytes(false, [&](StreamWriter& w) { return round.grammar.Write(w); });
    }

    std::string lexicon;  // mark 0, tag 2, version 6, count 10, atoms {type, length, byte} at 14 and 20
    std::string grammar;  // mark 0, tag 2, version 6, lexicon count 10, rules 14, pattern 18, code 22,
                          // assignments 26, name 30, node: kind 34, atom 35, number 39, children 43
};

TEST_F(StoryDamagedFileTest, EveryFieldIsChecked)
{
    // Guards the offsets used below. The lexicon has 14 bytes of header and two atoms of 1 + 4 + 1
    // bytes, 26 in all. The grammar has the same 14, then five 32-bit fields up to the name, and a
    // node of 1 + 4 + 4 + 4 bytes: 14 + 20 + 13 = 47.
    ASSERT_EQ(lexicon.size(), 26u);
    ASSERT_EQ(grammar.size(), 47u);
    {
        // The undamaged pair has to load first; otherwise the failures below would prove nothing
        // about the damage.
        StoryRound round;
        const auto [hrLexicon, hrGrammar] = LoadRound(round, lexicon, grammar);
        ASSERT_TRUE(XSUCCEEDED(hrLexicon) && XSUCCEEDED(hrGrammar));
    }
    // Each entry spoils one field and leaves the length alone. Huge counts such as 0xFFFFFFFF have
    // to be refused against the bytes that remain. Byte 25 is the second atom's letter, so 'A'
    // there makes a duplicate. Atom code 0 at 35 gives the number node the atom 'A', which a
    // number may not have. 0x7FC00000 is the bit pattern of a float NaN.
    const struct
    {
        const char* name;
        bool inLexicon;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"lexicon tag", true, [](std::string& b) { b[2] = 'X'; }},
        {"lexicon version", true, [](std::string& b) { Put32(b, 6, 2); }},
        {"atom count beyond the bytes", true, [](std::string& b) { Put32(b, 10, 0xFFFFFFFF); }},
        {"atom type", true, [](std::string& b) { b[14] = 2; }},
        {"empty atom", true, [](std::string& b) { Put32(b, 15, 0); }},
        {"atom too long", true, [](std::string& b) { Put32(b, 15, 1025); }},
        {"repeated atom", true, [](std::string& b) { b[25] = 'A'; }},
        {"number atom that is no number", true, [](std::string& b) { b[14] = 1; }},
        {"NUL in an atom", true, [](std::string& b) { b[19] = 0; }},
        {"grammar tag", false, [](std::string& b) { b[5] = 'X'; }},
        {"grammar version", false, [](std::string& b) { Put32(b, 6, 0); }},
        {"built against more atoms", false, [](std::string& b) { Put32(b, 10, 3); }},
        {"rule count beyond the bytes", false, [](std::string& b) { Put32(b, 14, 0xFFFFFFFF); }},
        {"pattern beyond the bytes", false, [](std::string& b) { Put32(b, 18, 0x40000000); }},
        {"pattern code beyond the lexicon", false, [](std::string& b) { Put32(b, 22, 2); }},
        {"assignments beyond the bytes", false, [](std::string& b) { Put32(b, 26, 5); }},
        {"name code beyond the lexicon", false, [](std::string& b) { Put32(b, 30, 2); }},
        {"name is the wildcard", false, [](std::string& b) { Put32(b, 30, 0xFFFFFFFF); }},
        {"unknown kind", false, [](std::string& b) { b[34] = StoryNode::kKind_Count; }},
        {"number with an atom", false, [](std::string& b) { Put32(b, 35, 0); }},
        {"value without an atom", false, [](std::string& b) { b[34] = StoryNode::kKind_Value; }},
        {"number that is not finite", false, [](std::string& b) { Put32(b, 39, 0x7FC00000); }},
        {"number with children", false, [](std::string& b) { Put32(b, 43, 1); }},
        {"children beyond the bytes", false, [](std::string& b) { Put32(b, 43, 0xFFFFFFFF); }},
    };
    for (const auto& c : cases) {
        // Damage is done to copies, so that the cases do not add up.
        std::string badLexicon = lexicon;
        std::string badGrammar = grammar;
        c.damage(c.inLexicon ? badLexicon : badGrammar);
        QelScript::ClearFailures();
        StoryRound round;
        const auto [hrLexicon, hrGrammar] = LoadRound(round, badLexicon, badGrammar);
        EXPECT_TRUE(XFAILED(c.inLexicon ? hrLexicon : hrGrammar)) << c.name;
        EXPECT_EQ(round.grammar.GetRuleCount(), 0u) << c.name;
        // A refused lexicon leaves no atoms, while a refused grammar leaves the two atoms of the
        // good lexicon in place.
        EXPECT_EQ(round.lexicon.GetCount(), c.inLexicon ? 0u : 2u) << c.name;
        EXPECT_EQ(QelScript::GetFailureCount(), c.inLexicon ? 2u : 1u) << c.name;
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryDamagedFileTest, NestingBeyondTheLimitIsRefused)
{
    // The deepest nesting allowed and one level more, so that a limit off by one shows in either
    // direction.
    for (const uint32_t uDepth : {StoryGrammar::kMaxDepth, StoryGrammar::kMaxDepth + 1}) {
        StoryRound source;
        StoryNode node(StoryNode::kKind_Number, nullptr, 2);
        // Counts from 1 because the number is itself a level: a depth of 3 is two negations above
        // it.
        for (uint32_t i = 1; i < uDepth; ++i) {
            StoryNode negate(StoryNode::kKind_Negate, nullptr, 0);
            // The chain grows from the inside out. The node so far moves into a new parent, which
            // then takes its place, so nothing is copied.
            negate.AddChild(std::move(node));
            node = std::move(negate);
        }
        StoryRule rule;
        rule.Assignments.push_back({source.lexicon.Intern("Deep"), std::move(node)});
        source.lexicon.MarkFileAtoms();
        source.grammar.AddRule(std::move(rule));

        StoryRound round;
        const auto [hrLexicon, hrGrammar] =
            LoadRound(round, StoryBytes(true, [&](StreamWriter& w) { return source.lexicon.Write(w); }),
                      StoryBytes(true, [&](StreamWriter& w) { return source.grammar.Write(w); }));
        EXPECT_TRUE(XSUCCEEDED(hrLexicon));
        // One comparison covers both rounds: the grammar must load at the limit and fail one level
        // above it.
        EXPECT_EQ(XSUCCEEDED(hrGrammar), uDepth == StoryGrammar::kMaxDepth) << uDepth;
    }
}

}  // namespace
