/*
 * Compiles a small rule grammar, builds stories out of words and asks a reader for the values and
 * sounds that the rules give them. A query runs inside an evaluation, opened by Setup or by a
 * query that names its story and closed by Reset. While open, the evaluation holds a reference to
 * its story and keeps the results it has worked out. The ValueOf helper wraps one query and its
 * Reset, and returns the sentinel kUntouched when the query fails. The later tests cover the
 * limits: one evaluation at a time, bounded nesting, a fixed number of results, and sieves that
 * must be listed to be called.
 */
#include "StoryTestSupport.h"
#include "QelScript/StorySieve.h"

#include <string>

namespace {

using namespace QelScriptTest;

// The first rule has no When and so matches every story, giving the fallback values 10, Thud and
// 0. The last rule also matches everywhere; its formulas each exercise one feature or one way to
// fail.
const char* const kReaderGrammar = R"grammar(
    Rule { Exp-Range = 10; Exp-Sound = "@Thud"; Zero = 0; }
    Rule { When = "Payload BazookaRound"; Exp-Range = 60; Exp-Sound = "@BazookaBlast"; }
    Rule { When = "Payload BazookaRound"; Exp-Range = 65; }
    Rule { When = "Payload BazookaRound Exp-InWater"; Exp-Range = 30; }
    Rule { When = "Payload * Wet"; Exp-Range = 20; }
    Rule
    {
        Shock-Damage = "max(0, 50 * (1 - story(Shock-Range) / Exp-Range))";
        Has-Lightning = "has(Lightning)";
        Fall = "if(has(Damage-Fall), story(Damage-Fall), 0)";
        Loop-A = "Loop-B + 1";
        Loop-B = "Loop-A * 2";
        Divided = "1 / Zero";
        Huge = "1e38 * 1e38";
        Broken = "1 / Zero";
        Torch = "BlowTorchFilter(1, 2, Exp-Range, 4, 5)";
    }
)grammar";

class StoryReaderTest : public StoryTest
{
protected:
    void SetUp() override { Build(kReaderGrammar); }
};

TEST_F(StoryReaderTest, TheMostSpecificMatchingRuleWinsAndTheLaterOneOnATie)
{
    // The rule with the longer When wins. In the third case the two-word rules (60 and 65) match
    // as well, but the three-word rule answers 30.
    const struct
    {
        const char* story;
        float range;
    } cases[] = {
        {"Payload ShotgunRound", 10},                  // only the rule without When
        {"Payload BazookaRound", 65},                  // two rules of two words: the later
        {"Round 1 Payload BazookaRound Exp-InWater", 30},  // three words, anywhere in the story
        {"Payload BazookaRound Round Exp-InWater", 65},    // the three words must stand together
        {"Payload Mortar Wet", 20},                    // "*" stands for any one atom
        {"Payload Wet", 10},                           // ... but for exactly one
        {"Exp-Range 99 Payload BazookaRound", 65},     // a rule beats the story's number
    };
    for (const auto& c : cases) EXPECT_EQ(ValueOf(Story(c.story), "Exp-Range"), c.range) << c.story;
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryReaderTest, WithoutARuleTheStoryNumberAnswers)
{
    // No rule of the grammar names Drowning-Damage, so the number that follows the word in the
    // story is the answer.
    EXPECT_EQ(ValueOf(Story("Drowning-Damage 5.0"), "Drowning-Damage"), 5.0f);
    // The last mention counts, read by value.
    EXPECT_EQ(ValueOf(Story("Drowning-Damage 5.0 Drowning-Damage 7.000000"), "Drowning-Damage"), 7.0f);
    // A word after the name is no value.
    EXPECT_EQ(ValueOf(Story("Drowning-Damage Five"), "Drowning-Damage"), kUntouched);
}

TEST_F(StoryReaderTest, FailingQueriesLeaveTheOutputUntouched)
{
    // The story offers 3 for Broken, but a rule names it too. The rule goes first, and its
    // division by zero fails the query instead of falling back to 3.
    const uint32_t uStory = Story("Broken 3 Payload ShotgunRound");
    // The names fail for different reasons: no rule or story number, two formulas that need each
    // other, a division by zero, a product beyond the float range, a story() without its number
    // (Shock-Range), and a function whose sieve is not listed.
    for (const char* pszName : {"Unknown-Name", "Never-Interned", "Loop-A", "Loop-B", "Divided", "Huge", "Broken",
                                "Shock-Damage", "Torch"}) {
        float fValue = kUntouched;
        EXPECT_TRUE(XFAILED(Reader().Query(uStory, pszName, fValue))) << pszName;
        EXPECT_EQ(fValue, kUntouched) << pszName;
        // Closes the evaluation before the next pass opens one, since opening a second is
        // reported.
        Reader().Reset();
    }
    // No evaluation open: nothing to query.
    float fValue = kUntouched;
    EXPECT_TRUE(XFAILED(Reader().Query("Exp-Range", fValue)));
    EXPECT_EQ(fValue, kUntouched);
}

TEST_F(StoryReaderTest, StoryFunctionsReadTheChain)
{
    // Exp-Range is 10 here, so 50 * (1 - 2.5 / 10) = 37.5. With 20 the product is 50 * (1 - 2) =
    // -50, which max() lifts to 0.
    EXPECT_EQ(ValueOf(Story("Shock-Range 2.5"), "Shock-Damage"), 37.5f);
    EXPECT_EQ(ValueOf(Story("Shock-Range 20"), "Shock-Damage"), 0.0f);
    EXPECT_EQ(ValueOf(Story("Lightning"), "Has-Lightning"), 1.0f);
    EXPECT_EQ(ValueOf(Story("Thunder"), "Has-Lightning"), 0.0f);
    // if() evaluates only its chosen branch: story(Damage-Fall) would fail without the number.
    EXPECT_EQ(ValueOf(Story("Damage-Fall 4.000000"), "Fall"), 4.0f);
    EXPECT_EQ(ValueOf(Story("Target"), "Fall"), 0.0f);
}

TEST_F(StoryReaderTest, SoundComesFromTheStoryThenFromTheWordRule)
{
    const struct
    {
        const char* story;
        const char* sound;
    } cases[] = {
        {"Exp-Sound Boom Payload BazookaRound", "Boom"},
        {"Payload BazookaRound", "BazookaBlast"},
        {"Payload ShotgunRound", "Thud"},
        {"Payload ShotgunRound Exp-Sound", "Thud"},  // nothing after the last "Exp-Sound"
    };
    // In the first case the story's own "Boom" beats the rule's BazookaBlast. Sounds from a rule
    // come back without the "@" that the grammar text puts before them.
    for (const auto& c : cases) {
        XString sound("untouched");
        Reader().Setup(Story(c.story));
        EXPECT_TRUE(XSUCCEEDED(Reader().QuerySound(sound))) << c.story;
        EXPECT_STREQ(sound.CStr(), c.sound) << c.story;
        Reader().Reset();
    }
    // A word is no number.
    EXPECT_EQ(ValueOf(Story("Payload ShotgunRound"), "Exp-Sound"), kUntouched);

    // Replaces the whole round, so story ids and the reader from above are gone. The new grammar
    // has no Exp-Sound, and neither has the story, so the query fails and must leave the string
    // alone.
    Build("Rule { Exp-Range = 1; }");
    XString sound("untouched");
    Reader().Setup(Story("Payload"));
    EXPECT_TRUE(XFAILED(Reader().QuerySound(sound)));
    EXPECT_STREQ(sound.CStr(), "untouched");
}

TEST_F(StoryReaderTest, WordsAreLookedForAlongTheChain)
{
    // Three atoms here and three added on top make a chain of six. The reader lists the base's
    // atoms first: "Payload" at index 0 and "1" at index 5.
    const uint32_t uBase = Story("Payload LightningStrikeRound Lightning");
    const uint32_t uStory = Archive().EnterAddLeave(uBase, "Target Team 1");
    Reader().Setup(uStory);
    EXPECT_TRUE(Reader().HasWord("Lightning"));
    EXPECT_TRUE(XSUCCEEDED(Reader().Has("Target")));
    EXPECT_TRUE(XFAILED(Reader().Has("EMP")));
    EXPECT_FALSE(Reader().HasWord("lightning"));
    // Fatal on a mismatch, because the lines below index into the list.
    ASSERT_EQ(Reader().GetAtoms().size(), 6u);
    EXPECT_STREQ(Reader().GetAtoms()[0]->GetText(), "Payload");
    EXPECT_STREQ(Reader().GetAtoms()[5]->GetText(), "1");
    Reader().Reset();
    EXPECT_FALSE(Reader().HasWord("Lightning"));
    EXPECT_TRUE(Reader().GetAtoms().empty());
}

TEST_F(StoryReaderTest, OneEvaluationAtATimeEachHoldingItsStory)
{
    const uint32_t uStory = Story("Payload BazookaRound");
    Reader().Setup(uStory);
    // One reference belongs to the maker and one to the open evaluation.
    EXPECT_EQ(Archive().GetRefCount(uStory), 2u);
    EXPECT_TRUE(Reader().IsOpen());
    // The maker may let go: the evaluation keeps the story alive.
    Archive().Release(uStory);
    float fRange = 0;
    EXPECT_TRUE(XSUCCEEDED(Reader().Query("Exp-Range", fRange)));
    // Building stories meanwhile is allowed; opening a second evaluation is not.
    const uint32_t uOther = Story("Payload ShotgunRound");
    EXPECT_EQ(asserts.Count(), 0u);
    // Opening over an open evaluation is reported, but still carried out: the first story loses
    // the evaluation's reference, which was its last, and is no longer stored.
    Reader().Setup(uOther);
    EXPECT_TRUE(asserts.Saw("m_Limit == 0"));
    EXPECT_FALSE(Archive().IsStored(uStory));
    EXPECT_EQ(ValueOf(uOther, "Exp-Range"), 10.0f);  // replaced: the reader serves the new story

    asserts.Clear();
    // Paired Setup and Reset calls may be repeated freely: each pair takes and returns one
    // reference, so the maker's is the only one left.
    Reader().Setup(uOther);
    Reader().Reset();
    Reader().Setup(uOther);
    Reader().Reset();
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(Archive().GetRefCount(uOther), 1u);
}

TEST_F(StoryReaderTest, QueryPairLeavesEverythingAsItFoundIt)
{
    const uint32_t uTeam = Story("Turn-Team 1");
    // The words are put on top of uTeam for the length of the call. With the bazooka words the
    // three-word rule gives 30; with no words only the fallback rule matches and gives 10.
    for (const char* pszWords : {"Payload BazookaRound Exp-InWater", ""}) {
        float fRange = kUntouched;
        float fMissing = kUntouched;
        // The pair fails as a whole because "Unknown" has no value, yet the first output is still
        // written.
        EXPECT_TRUE(XFAILED(Reader().QueryPair(uTeam, pszWords, "Exp-Range", fRange, "Unknown", fMissing)));
        EXPECT_EQ(fRange, *pszWords ? 30.0f : 10.0f);
        EXPECT_EQ(fMissing, kUntouched);
        EXPECT_FALSE(Reader().IsOpen());
        EXPECT_EQ(Archive().GetRefCount(uTeam), 1u);
        // Only uTeam is left: the story made for the query has gone again, and the reference it
        // took on its base with it.
        EXPECT_EQ(Archive().GetStoryCount(), 1u);
    }
    float fA = 0;
    float fB = 0;
    EXPECT_TRUE(XSUCCEEDED(Reader().QueryPair(uTeam, "Payload Mortar Wet", "Exp-Range", fA, "Zero", fB)));
    EXPECT_EQ(fA, 20.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryReaderTest, ManyQueriesAtOnceAnswerTheFirstFailure)
{
    float fRange = 0;
    // Starts at 1 so that the 0 from the rule shows as a write.
    float fZero = 1;
    float fMissing = kUntouched;
    // The failing name stands in the middle to show that the queries after it still run: the call
    // answers the failure, but fZero is filled in.
    const StoryQuery queries[] = {{"Exp-Range", &fRange}, {"Unknown", &fMissing}, {"Zero", &fZero}};
    EXPECT_TRUE(XFAILED(Reader().Query(Story("Payload BazookaRound"), queries)));
    Reader().Reset();
    EXPECT_EQ(fRange, 65.0f);
    EXPECT_EQ(fZero, 0.0f);
    EXPECT_EQ(fMissing, kUntouched);

    float fFound = 0;
    // Lookup opens and closes its own evaluation, so no Reset follows, and it answers with a bool.
    EXPECT_TRUE(Reader().Lookup(Story("Payload Mortar Wet"), "Exp-Range", fFound));
    EXPECT_EQ(fFound, 20.0f);
    EXPECT_FALSE(Reader().Lookup(Story("Payload"), "Unknown", fFound));
    EXPECT_FALSE(Reader().IsOpen());
}

// A test sieve in the shape of the torch's: five arguments, evaluated through the reader.
class FilterSieve : public StorySieve
{
public:
    // Arguments arrive as unevaluated nodes, and each is worked out through the reader, so one may
    // itself be a rule value such as Exp-Range. The first failure is passed on before Out is
    // written.
    HRESULT Filter(StoryReader& Reader, const StoryNode* Node, float& Out) override
    {
        QELASSERT(Node->GetCount() == 5);
        ++calls;
        float values[5];
        for (uint32_t i = 0; i < 5; ++i) {
            const HRESULT hr = Reader.Evaluate(Node->GetChild(i), values[i]);
            if (XFAILED(hr)) return hr;
        }
        // The factor 16 sets the first argument apart from the second: 1 and 2 give 18, while
        // swapped they would give 33.
        Out = values[0] * 16 + values[1] + values[2] * values[3] * values[4];
        return S_OK;
    }
    int calls = 0;
};

TEST_F(StoryReaderTest, SievesTakeTheirCallsWhileListed)
{
    // Find is enough, because compiling the grammar already put the function's name in the
    // lexicon. A sieve is matched to its calls by this atom, so it is set before the sieve is
    // listed.
    const StoryAtom* pFilter = Lexicon().Find("BlowTorchFilter");
    ASSERT_NE(pFilter, nullptr);
    FilterSieve sieve;
    sieve.SetAtom(pFilter);
    Reader().AddSieve(&sieve);
    // Torch passes 1, 2, Exp-Range = 10, 4 and 5, which makes 16 + 2 + 200 = 218.
    EXPECT_EQ(ValueOf(Story("Payload BlowTorchRound"), "Torch"), 16 + 2 + 10 * 4 * 5);
    EXPECT_EQ(sieve.calls, 1);

    FilterSieve second;
    second.SetAtom(pFilter);
    // Two sieves may not be listed for the same atom: the second is reported, and the first goes
    // on taking the calls.
    Reader().AddSieve(&second);
    EXPECT_TRUE(asserts.Saw("(*Iter)->GetAtom() != Sieve->GetAtom()"));
    EXPECT_EQ(ValueOf(Story("Payload"), "Torch"), 16 + 2 + 10 * 4 * 5);
    EXPECT_EQ(second.calls, 0);

    // A sieve's atom can be set once; another one is reported and the old one stays.
    second.SetAtom(Lexicon().Find("Exp-Range"));
    EXPECT_TRUE(asserts.Saw("(m_Atom == 0) || (m_Atom == Atom)"));
    EXPECT_EQ(second.GetAtom(), pFilter);

    // With no sieve listed for the atom the formula fails again, and the place is free for the
    // second sieve.
    Reader().RemoveSieve(&sieve);
    EXPECT_EQ(ValueOf(Story("Payload"), "Torch"), kUntouched);
    Reader().AddSieve(&second);
    EXPECT_EQ(ValueOf(Story("Payload"), "Torch"), 16 + 2 + 10 * 4 * 5);
    // The sieves are locals and the reader belongs to the fixture, so they are taken off the list
    // before they go out of scope.
    Reader().RemoveSieve(&second);
}

TEST_F(StoryReaderTest, NestingIsBoundedWithinAnEvaluation)
{
    // Builds a chain in which each name is defined by the next, ending at Deep-69 = 1. Deep-0 runs
    // through 70 names and fails, while Deep-30 runs through 40 and answers, so the bound lies
    // between the two.
    std::string rules = "Rule { Deep-69 = 1;";
    for (int i = 0; i < 69; ++i) rules += " Deep-" + std::to_string(i) + " = Deep-" + std::to_string(i + 1) + ";";
    Build(rules + " }");
    EXPECT_EQ(ValueOf(Story("Payload"), "Deep-0"), kUntouched);
    EXPECT_EQ(ValueOf(Story("Payload"), "Deep-30"), 1.0f);
}

TEST_F(StoryReaderTest, AnExhaustedResultPoolIsReportedAndFailsTheQuery)
{
    const uint32_t uStory = Story("Payload");
    std::vector<const StoryAtom*> names;
    for (uint32_t i = 0; i <= StoryReader::kMaxItems; ++i)
        names.push_back(Lexicon().Intern(("Name-" + std::to_string(i)).c_str()));
    Reader().Setup(uStory);
    float fValue = 0;
    // These names have no value, so each query fails, but each still uses up one result item.
    // After kMaxItems different names the pool is full without any report.
    for (uint32_t i = 0; i < StoryReader::kMaxItems; ++i) Reader().Query(names[i], fValue);
    EXPECT_EQ(asserts.Count(), 0u);
    // Exp-Range has a matching rule, so this failure can only come from the lack of a free item.
    EXPECT_TRUE(XFAILED(Reader().Query("Exp-Range", fValue)));
    EXPECT_TRUE(asserts.Saw("false"));
    // Reset gives the items back.
    Reader().Reset();
    Reader().Setup(uStory);
    EXPECT_TRUE(XSUCCEEDED(Reader().Query("Exp-Range", fValue)));
    Reader().Reset();
}

}  // namespace
