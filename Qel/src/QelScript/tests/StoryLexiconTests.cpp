/*
 * Interns texts into a lexicon that draws its atoms from a pool, then checks the codes, types and
 * refusals that come back. A text gets the next running code on first use and the same atom on
 * later uses, while truncation cuts the table from its end and frees those codes again. The
 * fixture makes a new pool and lexicon for each test, so codes start at 0. Misuse is recorded in
 * the inherited asserts object, which tests read beside the returned values.
 */
#include "StoryTestSupport.h"

#include <string>

namespace {

using namespace QelScriptTest;

class StoryLexiconTest : public DatumTest
{
protected:
    // Must stay above the lexicon: the lexicon takes its address on construction, and members are
    // destroyed in reverse order, so the pool outlives the atoms' user.
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
};

TEST_F(StoryLexiconTest, CodesFollowFirstUseAndTheSameTextKeepsItsCode)
{
    const StoryAtom* pMatch = lexicon.Intern("Match");
    const StoryAtom* pRound = lexicon.Intern("Round");
    const StoryAtom* pOne = lexicon.Intern("1", StoryAtom::kType_Number);
    EXPECT_EQ(pMatch->GetCode(), 0u);
    EXPECT_EQ(pRound->GetCode(), 1u);
    EXPECT_EQ(pOne->GetCode(), 2u);
    EXPECT_EQ(lexicon.Intern("Round"), pRound);
    EXPECT_EQ(lexicon.GetAtom(1), pRound);
    EXPECT_EQ(lexicon.GetCount(), 3u);
    // Case matters: another word.
    EXPECT_EQ(lexicon.Intern("round")->GetCode(), 3u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryLexiconTest, AFoundAtomOfAnotherTypeIsReportedAndAnswered)
{
    const StoryAtom* pNumber = lexicon.Intern("5.0", StoryAtom::kType_Number);
    // The text alone finds the atom. It is a number and a plain word is asked for, so neither half
    // of the reported condition holds, yet the caller still gets the stored atom.
    EXPECT_EQ(lexicon.Intern("5.0", StoryAtom::kType_Norm), pNumber);
    EXPECT_TRUE(asserts.Saw("(Temp->GetType() == StoryAtom::kType_Norm) || (Temp->GetType() == Type)"));

    // A plain atom serves any type asked for.
    asserts.Clear();
    const StoryAtom* pWord = lexicon.Intern("7");
    EXPECT_EQ(lexicon.Intern("7", StoryAtom::kType_Number), pWord);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryLexiconTest, ACodeItDoesNotHoldIsReportedAndAnswersNull)
{
    lexicon.Intern("Only");
    // One atom is held, under code 0, so code 1 is the first one out of range (1 < 1 is false).
    EXPECT_EQ(lexicon.GetAtom(1), nullptr);
    EXPECT_TRUE(asserts.Saw("Code < m_Count"));
}

TEST_F(StoryLexiconTest, TextsThatCannotBeAtomsAreRefused)
{
    const std::string longest(StoryAtom::kMaxLength, 'x');
    const std::string tooLong(StoryAtom::kMaxLength + 1, 'x');
    EXPECT_NE(lexicon.Intern(longest.c_str()), nullptr);
    EXPECT_EQ(lexicon.Intern(tooLong.c_str()), nullptr);
    EXPECT_EQ(lexicon.Intern(""), nullptr);
    // The explicit length of 3 carries the zero byte into the check; measured as a C string the
    // text would end after "a" and be a valid atom.
    EXPECT_EQ(lexicon.Intern("a\0b", 3, StoryAtom::kType_Norm), nullptr);
    EXPECT_EQ(lexicon.Intern("Boom", StoryAtom::kType_Number), nullptr);
    EXPECT_EQ(lexicon.Intern("Boom", 2), nullptr);
    // Only the text of exactly kMaxLength characters went in; the five refusals took no code and
    // left five reports.
    EXPECT_EQ(lexicon.GetCount(), 1u);
    EXPECT_EQ(asserts.Count(), 5u);
}

TEST_F(StoryLexiconTest, NumbersAreFiniteDecimalWordsAndKeepTheirValue)
{
    const struct
    {
        const char* text;
        bool number;
        float value;
    } cases[] = {
        {"5", true, 5.0f},        {"5.0", true, 5.0f},      {"5.000000", true, 5.0f}, {"-2.5", true, -2.5f},
        {"+3", true, 3.0f},       {".5", true, 0.5f},       {"1e3", true, 1000.0f},   {"-0.000000", true, -0.0f},
        {"1e39", false, 0},       {"inf", false, 0},        {"nan", false, 0},        {"0x10", false, 0},
        {"5.0.0", false, 0},      {"+-5", false, 0},        {"-", false, 0},          {"Exp-Range", false, 0},
        {"1,5", false, 0},        {" 5", false, 0},
    };
    // The value is compared only where a number is expected. "1e39" is well-formed but beyond the
    // largest float, about 3.4e38, so it counts as no number.
    for (const auto& c : cases) {
        float fValue = 0;
        EXPECT_EQ(StoryAtom::ReadNumber(c.text, static_cast<uint32_t>(QelStrlen(c.text)), fValue), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(fValue, c.value) << c.text;
        }
    }
    const StoryAtom* pFive = lexicon.Intern("5.0", StoryAtom::kType_Number);
    const StoryAtom* pFiveAgain = lexicon.Intern("5.000000", StoryAtom::kType_Number);
    // Atoms are told apart by their text, not their value: two spellings of five are two atoms
    // that compare equal only through GetValue.
    EXPECT_NE(pFive, pFiveAgain);
    EXPECT_TRUE(pFive->IsNumber());
    EXPECT_EQ(pFive->GetValue(), pFiveAgain->GetValue());
}

TEST_F(StoryLexiconTest, TruncateDropsTheTailAndItsAtomsGoBackToThePool)
{
    for (const char* pszWord : {"a", "b", "c", "d", "e"}) lexicon.Intern(pszWord);
    // Marks all five atoms as file atoms, so that the cut to 2 below has to lower the file count
    // along with the total.
    lexicon.MarkFileAtoms();
    lexicon.Truncate(2);
    EXPECT_EQ(lexicon.GetCount(), 2u);
    EXPECT_EQ(lexicon.GetFileCount(), 2u);
    EXPECT_EQ(lexicon.Find("c"), nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 2u);
    // "e" held code 4 before the cut; as a new atom it takes the next free code, 2.
    EXPECT_EQ(lexicon.Intern("e")->GetCode(), 2u);
    lexicon.Truncate(0);
    EXPECT_EQ(lexicon.GetCount(), 0u);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

}  // namespace
