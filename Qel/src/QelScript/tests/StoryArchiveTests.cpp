/*
 * Checks the story archive, a table of reference-counted stories that may each build on a base
 * story. One story is open at a time: Enter opens it, the Add calls append atoms interned in the
 * lexicon, and Leave closes it and answers its id. A chain lists the atoms of the base stories
 * first and then the story's own. A story holds a reference on its base, so releasing the last
 * reference can free a whole line of stories.
 */
#include "StoryTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace QelScriptTest;

class StoryArchiveTest : public DatumTest
{
protected:
    // The chain of a story as text.
    std::string ChainOf(uint32_t uStory)
    {
        std::vector<const StoryAtom*> chain;
        archive.GetChain(uStory, chain);
        std::string text;
        // A blank goes before every atom but the first, so an atom whose own text holds a blank
        // cannot be told from two atoms here.
        for (const StoryAtom* pAtom : chain) text += (text.empty() ? "" : " ") + std::string(pAtom->GetText());
        return text;
    }

    // Compares stories by atom and not by text: equal codes mean that both use the same entries of
    // the lexicon.
    std::vector<uint32_t> Codes(uint32_t uStory)
    {
        std::vector<const StoryAtom*> chain;
        archive.GetChain(uStory, chain);
        std::vector<uint32_t> codes;
        for (const StoryAtom* pAtom : chain) codes.push_back(pAtom->GetCode());
        return codes;
    }

    // The order of these members matters: each one is given the address of the one before it, and
    // they are destroyed in reverse.
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
};

TEST_F(StoryArchiveTest, MisuseIsReportedWithItsTextAndChangesNothingElse)
{
    const struct
    {
        const char* name;
        std::function<void(StoryArchive&)> act;
        // The text of the one assertion that the act must raise.
        const char* report;
        uint32_t openAfter;  // the story open afterwards (kNone for none)
        uint32_t stored;     // stories stored afterwards
    } cases[] = {
        {"enter while open", [](StoryArchive& a) { a.Enter(); a.Enter(); }, "m_StoryId == ~0u", 0, 1},
        {"enter on an unstored base", [](StoryArchive& a) { EXPECT_EQ(a.Enter(7), StoryArchive::kNone); },
         "m_Tree[m_StoryId].Code != ~0u", StoryArchive::kNone, 0},
        {"leave with none open", [](StoryArchive& a) { EXPECT_EQ(a.Leave(), StoryArchive::kNone); }, "m_StoryId != ~0u",
         StoryArchive::kNone, 0},
        {"release of 600", [](StoryArchive& a) { a.Release(600); }, "Ident < kMaxLeafs", StoryArchive::kNone, 0},
        {"release of a free entry", [](StoryArchive& a) { a.Release(3); }, "Refs > 0", StoryArchive::kNone, 0},
        {"release while open, still released",
         [](StoryArchive& a) {
             // The old story takes entry 0 and the open one entry 1. The release is reported but
             // still frees entry 0, which leaves story 1 open and one story stored.
             const uint32_t uOld = a.EnterAddLeave(StoryArchive::kNone, "Old");
             a.Enter();
             a.Release(uOld);
         },
         "m_StoryId == ~0u", 1, 1},
        {"add with none open", [](StoryArchive& a) { a.AddWords("Lost"); }, "m_StoryId != ~0u", StoryArchive::kNone, 0},
        {"keep the source with none open", [](StoryArchive& a) { EXPECT_EQ(a.KeepSource(), StoryArchive::kNone); },
         "m_StoryId != ~0u", StoryArchive::kNone, 0},
    };
    for (const auto& c : cases) {
        // A new archive for each case, so that stories left open or stored do not reach the next
        // one. The lexicon is shared.
        StoryArchive fresh(&lexicon);
        asserts.Clear();
        c.act(fresh);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.name;
        EXPECT_EQ(asserts.Count(), 1u) << c.name;
        EXPECT_EQ(fresh.GetStoryId(), c.openAfter) << c.name;
        EXPECT_EQ(fresh.GetStoryCount(), c.stored) << c.name;
    }
    // Words added with no story open must not reach the lexicon either.
    EXPECT_EQ(lexicon.Find("Lost"), nullptr);
}

TEST_F(StoryArchiveTest, ASecondArchiveOrLexiconIsReported)
{
    StoryLexicon other(&pool);
    // The archive already got its lexicon in its constructor, so this second one is reported and
    // the first stays.
    archive.Init(&other);
    EXPECT_TRUE(asserts.Saw("m_Lexicon == 0"));
    EXPECT_EQ(archive.GetLexicon(), &lexicon);
}

TEST_F(StoryArchiveTest, TablesNeverOverflow)
{
    // The 513th atom of a story is dropped.
    archive.Enter();
    // Filling the story to exactly its limit is quiet; only the next atom is reported.
    for (uint32_t i = 0; i < StoryArchive::kMaxAtoms; ++i) archive.AddWords("Word");
    EXPECT_EQ(asserts.Count(), 0u);
    archive.AddWords("Word");
    EXPECT_TRUE(asserts.Saw("false"));
    const uint32_t uFull = archive.Leave();
    EXPECT_EQ(Codes(uFull).size(), StoryArchive::kMaxAtoms);
    // Empties the table again, since the loop below expects its ids to start at 0 and to equal the
    // counter.
    archive.Release(uFull);

    // The 513th story is refused and leaves no story open.
    asserts.Clear();
    for (uint32_t i = 0; i < StoryArchive::kMaxLeafs; ++i) EXPECT_EQ(archive.EnterAddLeave(StoryArchive::kNone, "A"), i);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(archive.Enter(), StoryArchive::kNone);
    EXPECT_TRUE(asserts.Saw("false"));
    EXPECT_EQ(archive.GetStoryId(), StoryArchive::kNone);
    // The refused Enter opened nothing, so there is nothing to leave.
    EXPECT_EQ(archive.Leave(), StoryArchive::kNone);
    // None of the 512 stories was released: Free drops them whatever their reference counts, and
    // ids start at 0 again.
    archive.Free();
    EXPECT_EQ(archive.GetStoryCount(), 0u);
    EXPECT_EQ(archive.Enter(), 0u);
}

TEST_F(StoryArchiveTest, NumbersMakeTheAtomsTheirTextMakes)
{
    archive.Enter();
    archive.AddNumber("Shock-Range", 2.5f, "Push-Range", 2.5f);
    const uint32_t uNumbers = archive.Leave();
    const uint32_t uWords = archive.EnterAddLeave(StoryArchive::kNone, "Shock-Range 2.500000 Push-Range 2.500000");
    // Both ways intern the same text in one lexicon, so even the numbers are the same atoms: 2.5f
    // becomes "2.500000".
    EXPECT_EQ(Codes(uNumbers), Codes(uWords));
    EXPECT_EQ(ChainOf(uWords), "Shock-Range 2.500000 Push-Range 2.500000");
    // Marked as a number from its text, as the word form gave no type.
    EXPECT_TRUE(lexicon.Find("2.500000")->IsNumber());
    EXPECT_EQ(asserts.Count(), 0u);

    // Numbers are written as "%f" writes them.
    for (const float fValue : {0.0000005f, 0.0000015f, 123456.789f, -1e30f, 3.4028235e38f, 1e-30f}) {
        // Large enough for the widest value: 3.4028235e38f prints 39 digits, the point and six
        // decimals, 46 characters in all.
        char expected[64];
        QelSnprintf(expected, sizeof(expected), "%f", static_cast<double>(fValue));
        archive.Enter();
        archive.AddNumber(fValue);
        const uint32_t uStory = archive.Leave();
        EXPECT_EQ(ChainOf(uStory), expected);
        archive.Release(uStory);
    }

    archive.Enter();
    archive.AddPair("Push-Delta-x", -0.25f, "Push-Delta-y", 1.0f);
    archive.AddWords("Torque");
    // Without a label only the number is added, here right after the word it belongs to.
    archive.AddNumber(0);
    EXPECT_EQ(ChainOf(archive.Leave()), "Push-Delta-x -0.250000 Push-Delta-y 1.000000 Torque 0.000000");
}

TEST_F(StoryArchiveTest, StoriesBuildOnTheirBaseAndGoWithTheLastReference)
{
    const uint32_t uMatch = archive.EnterAddLeave(StoryArchive::kNone, "Match DeathMatch");
    const uint32_t uRound = archive.EnterAddLeave(uMatch, "Round 1");
    // Despite its name the call leaves no story open; otherwise the releases below would assert
    // and the final count would not be 0.
    const uint32_t uTurn = archive.OpenTurnStory(uRound, 2);
    EXPECT_EQ(ChainOf(uTurn), "Match DeathMatch Round 1 Turn-Team 2");
    // One reference is its maker's and the other is held by the round story. The turn story adds
    // none, as it refers only to its direct base.
    EXPECT_EQ(archive.GetRefCount(uMatch), 2u);
    EXPECT_EQ(archive.GetBase(uTurn), uRound);

    archive.Release(uRound);  // the turn story still holds it
    EXPECT_TRUE(archive.IsStored(uRound));
    archive.Release(uTurn);  // frees the turn story, then the round story
    EXPECT_FALSE(archive.IsStored(uTurn));
    EXPECT_FALSE(archive.IsStored(uRound));
    // Freeing the round story gave back its reference on the match story, so 2 became 1 and only
    // the maker's is left.
    EXPECT_EQ(archive.GetRefCount(uMatch), 1u);
    // The lowest free entry comes next.
    EXPECT_EQ(archive.EnterAddLeave(uMatch, "Again"), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryArchiveTest, KeepSourceKeepsTheBaseAfterTheDerivedStoryGoes)
{
    const uint32_t uSource = archive.EnterAddLeave(StoryArchive::kNone, "Source Team 0 Grub 1 Poisonous");
    archive.Enter(uSource);
    archive.AddWords("Target Team 1 Grub 0");
    // Answers the base of the open story and takes one more reference on it for the caller. The
    // source then has three: its maker's, the derived story's and this one.
    const uint32_t uKept = archive.KeepSource();
    const uint32_t uStory = archive.Leave();
    EXPECT_EQ(uKept, uSource);
    archive.Release(uSource);  // its maker lets go
    archive.Release(uStory);
    ASSERT_TRUE(archive.IsStored(uSource));
    EXPECT_EQ(ChainOf(uSource), "Source Team 0 Grub 1 Poisonous");
    // The two releases above took the count from 3 to 1, so this one frees the source and empties
    // the archive.
    archive.Release(uKept);
    EXPECT_EQ(archive.GetStoryCount(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryArchiveTest, AtomsOfAnotherLexiconJoinAsTheirWords)
{
    // The dictionary is a lexicon of its own; its texts may hold blanks.
    StoryLexicon dictionary(&pool);
    // The null stands for a missing word and is skipped. "3" is interned without a type and must
    // still become a number in the archive's lexicon, while 2.5 brings its type along.
    const StoryAtom* words[] = {dictionary.Intern("Heavy Armour"), nullptr, dictionary.Intern("3"),
                                dictionary.Intern("2.5", StoryAtom::kType_Number)};
    archive.Enter();
    archive.AddWords("Turn-Start");
    // The second list is the first word alone, so "Heavy Armour" appears again at the end of the
    // chain. The call also closes the story.
    const uint32_t uStory = archive.AddAtomsAndLeave(words, std::span<const StoryAtom* const>(words, 1));
    EXPECT_EQ(ChainOf(uStory), "Turn-Start Heavy Armour 3 2.5 Heavy Armour");
    EXPECT_TRUE(lexicon.Find("3")->IsNumber());
    EXPECT_TRUE(lexicon.Find("2.5")->IsNumber());
    EXPECT_EQ(archive.GetStoryId(), StoryArchive::kNone);
}

TEST_F(StoryArchiveTest, AFailedEnterAddsNothingToTheOpenStory)
{
    const uint32_t uOpen = archive.Enter();
    archive.AddWords("Mine");
    // The inner Enter is refused while a story is open. Going on regardless would add "Intruder"
    // to that story and close it.
    EXPECT_EQ(archive.EnterAddLeave(StoryArchive::kNone, "Intruder"), StoryArchive::kNone);
    EXPECT_EQ(archive.GetStoryId(), uOpen);
    EXPECT_EQ(ChainOf(archive.Leave()), "Mine");
}

TEST_F(StoryArchiveTest, AStoryFreedWhileOpenIsNoLongerOpen)
{
    const uint32_t uOpen = archive.Enter();
    // Enter gave the story a single reference, so this release frees the entry while it is open.
    // The archive must then forget the open id, or the next words would go into a freed entry.
    archive.Release(uOpen);
    EXPECT_EQ(archive.GetStoryId(), StoryArchive::kNone);
    EXPECT_FALSE(archive.IsStored(uOpen));
    archive.AddWords("Nowhere");
    EXPECT_EQ(archive.GetStoryCount(), 0u);
}

}  // namespace
