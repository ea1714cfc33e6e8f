/*
 * Writes a round's lexicon and story archive to bytes, reads them into a second round over the
 * same grammar, and checks that writing again gives the same bytes. The lexicon always goes first,
 * because the archive's stories refer to its atoms by code. Atoms from the grammar file must match
 * and stay in place, while those added during play are replaced. Hand-made archive tables show
 * which states are refused without changing anything. The last two tests go back to an earlier
 * state without a stream, through a copy of the stories and a mark in the lexicon.
 */
#include "StoryTestSupport.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace QelScriptTest;

const char* const kStateGrammar = R"grammar(
    Words = "Match DeathMatch Round 1 Turn-Start";
    Rule { Exp-Range = 10; }
)grammar";

class StoryStateTest : public StoryTest
{
protected:
    // A second round over the same compiled grammar, as a peer has it.
    std::unique_ptr<StoryRound> Peer()
    {
        // Compiles the same source as Build does, so the file atoms get the same codes in both
        // rounds; reading a state depends on that.
        auto pRound = std::make_unique<StoryRound>();
        const QelPtr<Datum> pRoot = Parse(std::string("StoryGrammar { Version = 1; ") + kStateGrammar + " }");
        StoryCompiler compiler;
        EXPECT_TRUE(XSUCCEEDED(compiler.Compile(pRoot, pRound->grammar)));
        pRound->MakeReader();
        return pRound;
    }

    static std::string Snapshot(StoryRound& round, bool bSwap)
    {
        return StoryBytes(bSwap, [&](StreamWriter& w) {
            // The first failure ends the writing, and StoryBytes then fails the test.
            HRESULT hr = round.lexicon.WriteState(w);
            return XSUCCEEDED(hr) ? round.archive.WriteState(w) : hr;
        });
    }

    static HRESULT Restore(StoryRound& round, const std::string& bytes)
    {
        StoryReaderOver reader(bytes);
        // Attaching reads the byte order mark, so the caller never says whether the bytes are
        // swapped; a bad mark stops the reading before either object is touched.
        HRESULT hr = reader.GetMarkResult();
        if (XSUCCEEDED(hr)) hr = round.lexicon.ReadState(*reader);
        if (XSUCCEEDED(hr)) hr = round.archive.ReadState(*reader);
        return hr;
    }

    // An archive state with the given entries used and every other one free.
    struct Entry
    {
        // The fields in the order they are written: the entry's own index, the index of its base
        // (~0u for none), its reference count and its atom codes.
        uint32_t code, base, refs;
        std::vector<uint32_t> atoms;
    };
    static std::string ArchiveState(const std::map<uint32_t, Entry>& entries, uint32_t uCount = 512)
    {
        // Lays out the table by hand as the archive reads it: the entry count, then for each entry
        // code, base, references, number of atoms and the atoms. Indexes missing from the map are
        // written as free: ~0u, ~0u, 0, 0.
        return StoryBytes(false, [&](StreamWriter& w) {
            HRESULT hr = w.WriteValue(uCount);
            for (uint32_t i = 0; i < uCount && XSUCCEEDED(hr); ++i) {
                const auto it = entries.find(i);
                const Entry free = {~0u, ~0u, 0, {}};
                const Entry& e = it == entries.end() ? free : it->second;
                for (uint32_t u : {e.code, e.base, e.refs, static_cast<uint32_t>(e.atoms.size())})
                    if (XSUCCEEDED(hr)) hr = w.WriteValue(u);
                for (uint32_t u : e.atoms)
                    if (XSUCCEEDED(hr)) hr = w.WriteValue(u);
            }
            return hr;
        });
    }

    void SetUp() override
    {
        Build(kStateGrammar);
        const uint32_t uMatch = Story("Match DeathMatch");
        Archive().Enter(uMatch);
        // Adds to the story opened on top of uMatch; Leave then closes it and hands back its id.
        Archive().AddWords("Round 1 Payload BazookaRound");
        Archive().AddPair("Shock-Range", 12.5f, "Push-Range", -3.25f);
        m_uStory = Archive().Leave();
        // The maker's reference goes, but uMatch stays stored, since the story built on it holds
        // one too.
        Archive().Release(uMatch);
    }

    uint32_t m_uStory = 0;
};

TEST_F(StoryStateTest, StatesRoundTripByteForByteInBothByteOrders)
{
    for (const bool bSwap : {false, true}) {
        const std::string state = Snapshot(*m_round, bSwap);
        // The lengths are given because the mark contains a zero byte, at which a plain C string
        // would end.
        EXPECT_EQ(state.substr(0, 2), bSwap ? std::string("\x00\xFF", 2) : std::string("\xFF\x00", 2));
        auto pPeer = Peer();
        ASSERT_TRUE(XSUCCEEDED(Restore(*pPeer, state))) << bSwap;
        EXPECT_EQ(Snapshot(*pPeer, bSwap), state);
        // Reading a state leaves no story open.
        EXPECT_EQ(pPeer->archive.GetStoryId(), StoryArchive::kNone);

        float fRange = 0;
        // Ids survive the trip: the id made in this round finds the same story in the peer.
        EXPECT_TRUE(pPeer->reader->Lookup(m_uStory, "Shock-Range", fRange));
        EXPECT_EQ(fRange, 12.5f);
        EXPECT_EQ(pPeer->archive.GetRefCount(m_uStory), 1u);
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(StoryStateTest, APeersTailIsReplacedAndFileAtomsStayWhereTheyAre)
{
    const std::string state = Snapshot(*m_round, false);
    auto pPeer = Peer();
    // Kept from before the restore, so that the comparison below shows the file atoms are the same
    // objects and not merely equal texts. Pointers to them held elsewhere, as in a compiled
    // grammar, therefore stay good.
    const StoryAtom* pMatch = pPeer->lexicon.Find("Match");
    const StoryAtom* pRange = pPeer->lexicon.Find("Exp-Range");
    // The peer interned other words during its play.
    pPeer->archive.EnterAddLeave(StoryArchive::kNone, "Other Words 7.000000 Round 2");
    pPeer->archive.EnterAddLeave(StoryArchive::kNone, "More");
    ASSERT_TRUE(XSUCCEEDED(Restore(*pPeer, state)));
    EXPECT_EQ(Snapshot(*pPeer, false), state);
    EXPECT_EQ(pPeer->lexicon.Find("Match"), pMatch);
    EXPECT_EQ(pPeer->lexicon.Find("Exp-Range"), pRange);
    EXPECT_EQ(pPeer->lexicon.Find("Other"), nullptr);
    EXPECT_EQ(pPeer->lexicon.GetCount(), Lexicon().GetCount());
    EXPECT_EQ(pPeer->archive.GetStoryCount(), Archive().GetStoryCount());
}

TEST_F(StoryStateTest, AStateThatDoesNotStartWithTheFileAtomsChangesNothing)
{
    auto pPeer = Peer();
    pPeer->archive.EnterAddLeave(StoryArchive::kNone, "Peer Tail");
    // Taken with the peer's own tail in place, so a refused state that had already dropped the
    // tail would show.
    const std::string before = Snapshot(*pPeer, false);

    // Another grammar's lexicon: its first atoms differ.
    StoryAtomPool pool;
    StoryLexicon other(&pool);
    // Agrees with the grammar's word list for three words, then has "2" where the list has "1".
    for (const char* pszWord : {"Match", "DeathMatch", "Round", "2"}) other.Intern(pszWord);
    // Only a lexicon is written here; reading it fails, so Restore never gets to the archive.
    EXPECT_TRUE(XFAILED(Restore(*pPeer, StoryBytes(false, [&](StreamWriter& w) { return other.WriteState(w); }))));
    // Fewer atoms than the file holds.
    other.Truncate(2);
    EXPECT_TRUE(XFAILED(Restore(*pPeer, StoryBytes(false, [&](StreamWriter& w) { return other.WriteState(w); }))));
    EXPECT_EQ(Snapshot(*pPeer, false), before);
}

TEST_F(StoryStateTest, ALexiconWithoutAFileIsReplacedWhole)
{
    StoryAtomPool pool;
    StoryLexicon dictionary(&pool);
    // No file atoms are marked in either lexicon, so nothing has to match and the whole content is
    // replaced. Intern takes "Heavy Armour" as one atom, space included.
    for (const char* pszText : {"Heavy Armour", "Spud", "3"}) dictionary.Intern(pszText);
    const std::string state = StoryBytes(true, [&](StreamWriter& w) { return dictionary.WriteState(w); });

    StoryLexicon restored(&pool);
    restored.Intern("Stale");
    StoryReaderOver reader(state);
    ASSERT_TRUE(XSUCCEEDED(restored.ReadState(*reader)));
    EXPECT_EQ(StoryBytes(true, [&](StreamWriter& w) { return restored.WriteState(w); }), state);
    EXPECT_EQ(restored.Find("Stale"), nullptr);
    EXPECT_EQ(restored.GetAtom(0)->GetType(), StoryAtom::kType_Norm);
    EXPECT_STREQ(restored.GetAtom(0)->GetText(), "Heavy Armour");
}

TEST_F(StoryStateTest, UnsoundArchiveStatesAreRefusedWhole)
{
    const std::string before = Snapshot(*m_round, false);
    const uint32_t uAtoms = Lexicon().GetCount();
    // One atom over the limit, all with code 0, which the lexicon does hold, so the length is the
    // only thing wrong.
    const std::vector<uint32_t> tooMany(StoryArchive::kMaxAtoms + 1, 0);
    // Each table breaks one rule. In the reference case entries 1 and 2 both build on entry 0,
    // which counts a single reference where at least two are needed. The last table is whole up to
    // the cut, so it fails only when the bytes run out.
    const struct
    {
        const char* name;
        std::string state;
    } cases[] = {
        {"511 entries", ArchiveState({}, 511)},
        {"513 entries", ArchiveState({}, 513)},
        {"code other than its index", ArchiveState({{3, {4, ~0u, 1, {}}}})},
        {"used without references", ArchiveState({{3, {3, ~0u, 0, {}}}})},
        {"free with references", ArchiveState({{3, {~0u, ~0u, 1, {}}}})},
        {"free with atoms", ArchiveState({{3, {~0u, ~0u, 0, {1}}}})},
        {"atom beyond the lexicon", ArchiveState({{0, {0, ~0u, 1, {uAtoms}}}})},
        {"more than 512 atoms", ArchiveState({{0, {0, ~0u, 1, tooMany}}})},
        {"base that is no stored story", ArchiveState({{0, {0, 5, 1, {}}}})},
        {"base on itself", ArchiveState({{0, {0, 0, 1, {}}}})},
        {"bases in a loop", ArchiveState({{0, {0, 1, 1, {}}}, {1, {1, 0, 1, {}}}})},
        {"fewer references than stories built on it",
         ArchiveState({{0, {0, ~0u, 1, {}}}, {1, {1, 0, 1, {}}}, {2, {2, 0, 1, {}}}})},
        {"cut short", ArchiveState({}).substr(0, 4000)},
    };
    for (const auto& c : cases) {
        StoryReaderOver reader(c.state);
        EXPECT_TRUE(XFAILED(Archive().ReadState(*reader))) << c.name;
        // The old stories must still be there after each refusal, so a table has to be checked in
        // full before it replaces anything.
        EXPECT_EQ(Snapshot(*m_round, false), before) << c.name;
    }
    // A sound table of the same shape reads.
    StoryReaderOver sound(ArchiveState({{0, {0, ~0u, 3, {0, 1}}}, {1, {1, 0, 1, {}}}, {2, {2, 0, 1, {2}}}}));
    // Entry 0 has three references: two for the stories built on it and one for an outside holder,
    // so a count above the number of derived stories is accepted.
    EXPECT_TRUE(XSUCCEEDED(Archive().ReadState(*sound)));
    EXPECT_EQ(Archive().GetStoryCount(), 3u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The copy is the snapshot's stories without their stream: put back after any play, the archive
// writes the state it wrote when it was copied, and no story is open, as after ReadState.
TEST_F(StoryStateTest, ACopyOfTheStoriesPutsBackTheStateWrittenWhenItWasTaken)
{
    // Leaves the lexicon out: the play below adds atoms to it, and putting the stories back does
    // not remove them.
    const auto ArchiveBytes = [this] { return StoryBytes(false, [this](StreamWriter& w) { return Archive().WriteState(w); }); };
    const std::string before = ArchiveBytes();
    StoryArchive::Copy copy;
    Archive().CopyTo(copy);
    // Play after the copy: a new story on a kept one, the kept story's last reference gone, a
    // reference taken, and a story left open.
    const uint32_t uDerived = Archive().EnterAddLeave(m_uStory, "Turn-Start 4.000000");
    Archive().Release(m_uStory);
    Archive().AddRef(uDerived);
    Archive().Enter(uDerived);
    Archive().AddWords("Unfinished");
    // Makes sure the play really changed the archive; otherwise the comparison after the restore
    // would prove nothing.
    ASSERT_NE(ArchiveBytes(), before);

    Archive().RestoreFrom(copy);
    EXPECT_EQ(ArchiveBytes(), before);
    EXPECT_EQ(Archive().GetStoryId(), StoryArchive::kNone);
    EXPECT_EQ(Archive().GetRefCount(m_uStory), 1u);
    float fRange = 0;
    // Finding 12.5 shows that the restored atoms still resolve in the lexicon, which has grown
    // since the copy was taken.
    EXPECT_TRUE(m_round->reader->Lookup(m_uStory, "Shock-Range", fRange));
    EXPECT_EQ(fRange, 12.5f);
    EXPECT_EQ(asserts.Count(), 0u);

    // A copy never taken holds no table: refused, and the stories stay.
    Archive().RestoreFrom(StoryArchive::Copy{});
    EXPECT_TRUE(asserts.Saw("copy.m_Tree.size() == kMaxLeafs"));
    EXPECT_EQ(ArchiveBytes(), before);
}

// A mark lets a caller put the lexicon back without its stream while atoms were only added: the
// lexicon then writes the state it wrote at the mark. Any other change refuses the mark.
TEST_F(StoryStateTest, ALexiconGoesBackToAMarkOnlyWhileAtomsWereOnlyAdded)
{
    const auto LexiconBytes = [this] { return StoryBytes(false, [this](StreamWriter& w) { return Lexicon().WriteState(w); }); };
    // The cases share one lexicon, each starting from what the one before left. In "dropped and
    // added again" the count ends where it was at the mark, so a mark that held only the count
    // would be wrongly accepted.
    const struct
    {
        const char* name;
        std::function<void(StoryLexicon&)> act;
        // The answer expected from TruncateToMark: true puts back the bytes written at the mark,
        // false leaves the lexicon as the act left it.
        bool bTruncated;
    } cases[] = {
        {"nothing", [](StoryLexicon&) {}, true},
        {"atoms added", [](StoryLexicon& l) { l.Intern("Added"); l.Intern("9.500000", StoryAtom::kType_Number); }, true},
        {"an atom dropped", [](StoryLexicon& l) { l.Truncate(l.GetCount() - 1); }, false},
        {"dropped and added again", [](StoryLexicon& l) { l.Truncate(l.GetCount() - 1); l.Intern("Other"); }, false},
        {"file atoms marked", [](StoryLexicon& l) { l.Intern("Added"); l.MarkFileAtoms(); }, false},
    };
    for (const auto& c : cases) {
        // Gives the acts that drop an atom one at the end that is not a file atom.
        Lexicon().Intern("Tail");
        const std::string before = LexiconBytes();
        const StoryLexicon::Mark mark = Lexicon().GetMark();
        c.act(Lexicon());
        const std::string changed = LexiconBytes();
        EXPECT_EQ(Lexicon().TruncateToMark(mark), c.bTruncated) << c.name;
        EXPECT_EQ(LexiconBytes(), c.bTruncated ? before : changed) << c.name;
    }
    // A read state replaces the tail, which moves the mark on; no two lexicons share one.
    Lexicon().Intern("Fresh");
    const StoryLexicon::Mark mark = Lexicon().GetMark();
    // The lexicon reads back its own bytes, so its content ends up the same; the mark is refused
    // even so, because the tail's atoms were replaced.
    StoryReaderOver reader(LexiconBytes());
    ASSERT_TRUE(XSUCCEEDED(Lexicon().ReadState(*reader)));
    EXPECT_FALSE(Lexicon().TruncateToMark(mark));
    StoryAtomPool pool;
    StoryLexicon other(&pool);
    // Both are empty and draw on the same pool, yet their marks differ, so a mark taken from one
    // lexicon cannot be used on another.
    EXPECT_NE(other.GetMark(), StoryLexicon(&pool).GetMark());
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
