/*
 * Pins down the binary form of the match specification: a two-byte mark that tells the byte order,
 * the header word and the state, then the body field by field. WriteForm and ReadForm carry the
 * live specification to and from a string, which the tests compare with a spelled-out empty form,
 * patch at known offsets or cut short. A read has to succeed as a whole or change nothing, which
 * is checked by comparing snapshots taken before and after. Any change to the fields or their
 * order shifts the offsets and sizes used here.
 */
#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Match/MatchSpecIO.h"

#include <algorithm>

namespace {

using namespace GrubsTest;

using MatchSpecBinary = MatchSpecTest;

// The form of a fresh program: every count 0, every text empty, state Dead, round 0.
const std::string c_EmptyFormLE = Hex(
    "FF 00"                          // mark
    "00 00 00 00  01 00 00 00"       // HeaderWord, g_State
    "00 00 00 00  00 00 00"          // MatchMode, IsNetworkGame, IsRivalMatch, Replays
    "00 00 00 00  00 00 00 00"       // RoundsToWin, ExtraValue
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // FlowLogicClass
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // FlowEnderClass
    "01 00 00 00 00  01 00 00 00 00  01 00 00 00 00  01 00 00 00 00"  // four match texts
    "01 00 00 00 00  01 00 00 00 00  01 00 00 00 00  01 00 00 00 00"  // four more
    "00 00 00 00  00 00 00 00  00"   // StringList, ByteList, IsBuilt
    "00 00 00 00  00 00 00 00  00 00 00 00"  // Teams, Alliances, Rounds
    "00 00 00 00  00 00 00 00  01 00 00 00 00  00 00 00 00"  // LandSeed, LandKind, LandText, ThemeHash
    "00 00 00 00 00  00 00 00 00  00"  // LandFlag1-5, LandFloat, LandIndestructible
    "00 00 00 00  00 00"             // mines, magnets, barrels, physics objects; water; mask
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"  // mines, barrels, magnets, polarities
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"  // sentry guns: positions, facings, alliances; plug holes
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"  // physics objects, links, emitters, placed teams
    "00 00 00 00");                  // CurrentRound

// The same form with every number byte-reversed.
const std::string c_EmptyFormBE = Hex(
    "00 FF"
    "00 00 00 00  00 00 00 01"
    "00 00 00 00  00 00 00"
    "00 00 00 00  00 00 00 00"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "00 00 00 01 00  00 00 00 01 00  00 00 00 01 00  00 00 00 01 00"
    "00 00 00 01 00  00 00 00 01 00  00 00 00 01 00  00 00 00 01 00"
    "00 00 00 00  00 00 00 00  00"
    "00 00 00 00  00 00 00 00  00 00 00 00"
    "00 00 00 00  00 00 00 00  00 00 00 01 00  00 00 00 00"
    "00 00 00 00 00  00 00 00 00  00"
    "00 00 00 00  00 00"
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
    "00 00 00 00");

// Offsets in the form (mark included) of the match text StoryLexicon and of the count of Teams.
constexpr size_t c_nStoryLexicon = 2 + 8 + 47;
// 47 bytes of numbers, flags and class ids, then eight empty texts of 5 bytes, two list counts and
// IsBuilt: 47 + 40 + 9 = 96. Both offsets hold for the empty form only, since a longer text or
// list moves everything behind it.
constexpr size_t c_nTeamsCount = 2 + 8 + 96;

// Everything a read may change, to show that a failed read changed none of it.
struct LiveState
{
    // Holds what a write puts out, so elements beyond the counts are not part of the comparison.
    std::string form;
    uint32_t nState;
    uint32_t nHeaderWord;
    int32_t nCurrentRound;

    static LiveState Take()
    {
        return {WriteForm(), g_State, MatchSpec::GetHeaderWord(), MatchSpec::GetCurrentRoundIndex()};
    }
    bool operator==(const LiveState&) const = default;
};

TEST_F(MatchSpecBinary, TheEmptyFormIsExactlyItsFieldsInOrder)
{
    ASSERT_EQ(c_EmptyFormLE.size(), 203u);
    EXPECT_EQ(WriteForm(false), c_EmptyFormLE);
    EXPECT_EQ(WriteForm(true), c_EmptyFormBE);

    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    // Opening a match adds 11 bytes, all of them ahead of the count of Teams.
    EXPECT_EQ(WriteForm().size(), 203u + 11u);
    MatchSpec::SetNumTeams(1);
    EXPECT_EQ(WriteForm().size(), 214u + 85u);
    MatchSpec::SetNumRounds(1);
    // The form grows from 299 to 1954 bytes. The difference of 1655 is 297 for the round itself,
    // 1287 for its one round team and 71 for the retreat times.
    EXPECT_EQ(WriteForm().size(), 2u + 1952u) << "empty round, its round team with 71 entries, 71 retreat times";

    // The reader learns the byte order from the mark, so both forms lead to the same
    // specification.
    for (const std::string& form : {c_EmptyFormLE, c_EmptyFormBE}) {
        ASSERT_EQ(ReadForm(form), S_OK);
        EXPECT_EQ(WriteForm(false), c_EmptyFormLE);
    }
}

TEST_F(MatchSpecBinary, FieldsSitWhereTheLayoutPutsThem)
{
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetRoundsToWin(0x11223344);
    MatchSpec::SetColourIndex(0, 3);
    MatchSpec::SetRoundFlag19(0, 0xAB);
    MatchSpec::SetRoundBytes(0, {0xF1, 0xF2, 0xF3, 0xF4});
    // Built from bit patterns that differ in the lowest byte, so each of the three floats can be
    // recognised in the form.
    MatchSpec::SetRestitution(0, std::bit_cast<float>(0x3F000001u));
    MatchSpec::SetFriction(0, std::bit_cast<float>(0x3F000002u));
    MatchSpec::SetGravityFactor(0, std::bit_cast<float>(0x3F000003u));
    MatchSpec::SetLandMines(0xA1);
    MatchSpec::SetLandMagnets(0xA2);
    MatchSpec::SetLandBarrels(0xA3);
    MatchSpec::SetLandPhysicsObjects(0xA4);
    const std::string form = WriteForm();
    ASSERT_EQ(form.size(), 1954u);

    // The Teams count sits at 96 in the empty form; the 11 bytes of an opened match and the 4 of
    // the count itself make 111.
    const size_t nTeam = 2 + 8 + 111;
    // One team of 85 bytes, then the counts of Alliances and Rounds, 4 bytes each.
    const size_t nRound = nTeam + 85 + 8;
    const size_t nLand = nRound + 297 + 1287 + 71;
    EXPECT_EQ(form.substr(2 + 8 + 7, 4), Hex("44 33 22 11"));
    EXPECT_EQ(form.substr(nTeam + 11, 4), Hex("03 00 00 00")) << "ColourIndex after AIName, HasName, Name";
    EXPECT_EQ(form.substr(nRound + 134, 4), Hex("F1 F2 F3 F4"));
    EXPECT_EQ(static_cast<uint8_t>(form[nRound + 154]), 0xAB);
    // The three floats take 12 bytes; the empty list's count (4) and the empty text (5) follow,
    // which makes 21 back from the end of the round.
    EXPECT_EQ(form.substr(nLand - 21, 12), Hex("01 00 00 3F  02 00 00 3F  03 00 00 3F"))
        << "restitution, friction and gravity just before the last list and text of the round";
    EXPECT_EQ(form.substr(nLand + 27, 4), Hex("A1 A2 A3 A4")) << "mines, magnets, barrels, physics objects";
    // An opened match stands before its first round, unlike the 0 of a fresh program.
    EXPECT_EQ(form.substr(form.size() - 4), Hex("FF FF FF FF")) << "CurrentRound -1";
}

// Walks a little-endian and a byte-reversed form of the live specification side by side.
class ByteOrderWalk
{
public:
    // Keeps references, so both strings have to outlive the walk.
    ByteOrderWalk(const std::string& le, const std::string& be) : m_le(le), m_be(be) {}

    void Same(size_t n)
    {
        EXPECT_EQ(m_le.substr(m_pos, n), m_be.substr(m_pos, n)) << "at " << m_pos;
        // One position serves both forms, which works because byte order never changes a length.
        m_pos += n;
    }
    void Reversed(size_t n)
    {
        std::string le = m_le.substr(m_pos, n);
        std::reverse(le.begin(), le.end());
        EXPECT_EQ(le, m_be.substr(m_pos, n)) << "at " << m_pos;
        m_pos += n;
    }

    void operator()(const bool&) { Same(1); }
    void operator()(const uint8_t&) { Same(1); }
    void operator()(const uint32_t&) { Reversed(4); }
    void operator()(const int32_t&) { Reversed(4); }
    void operator()(const float&) { Reversed(4); }
    // Two numbers, each reversed in place; reversing all 8 bytes at once would also swap x and y.
    void operator()(const XVector2f&) { Reversed(4), Reversed(4); }
    // Four separate bytes, not one 32-bit number, so their order stays.
    void operator()(const MatchSpecTypes::RoundBytes4&) { Same(4); }
    // Three numbers of 4, 2 and 2 bytes, then eight single bytes that keep their order.
    void operator()(const GUID&) { Reversed(4), Reversed(2), Reversed(2), Same(8); }
    void operator()(const XString& text)
    {
        Reversed(4);
        // The characters and the closing zero, which the stored count includes: an empty text has
        // a count of 1.
        Same(text.GetLength() + 1);
    }
    template <MatchSpecTypes::MatchSpecArrayType A>
    void operator()(const A& array)
    {
        Reversed(4);
        for (const auto& element : array) (*this)(element);
    }
    template <MatchSpecTypes::MatchSpecRecordType R>
    void operator()(const R& record)
    {
        // The record passes its own fields back to this object, so the walk follows the record's
        // field order and nested records and arrays need no code here.
        R::ForEachField(*this, record);
    }

    size_t m_pos = 2;

private:
    const std::string& m_le;
    const std::string& m_be;
};

TEST_F(MatchSpecBinary, ASwappingWriterReversesEachNumberByItselfAndNothingElse)
{
    FillDistinct();
    const std::string le = WriteForm(false);
    const std::string be = WriteForm(true);
    ASSERT_EQ(le.size(), be.size());
    EXPECT_EQ(le.substr(0, 2), Hex("FF 00"));
    EXPECT_EQ(be.substr(0, 2), Hex("00 FF"));

    ByteOrderWalk walk(le, be);
    // These two words lie outside g_Ms and come first in the form, so they are stepped over by
    // hand.
    walk.Reversed(4);  // HeaderWord
    walk.Reversed(4);  // g_State
    walk(g_Ms);
    // Shows that the walk accounted for every byte, with nothing left over at the end.
    EXPECT_EQ(walk.m_pos, le.size());
}

TEST_F(MatchSpecBinary, EveryFieldRoundTripsBitForBitInBothByteOrders)
{
    FillDistinct();
    // A NaN with a payload and a negative zero: comparing floats by value would never match the
    // first and would miss a lost sign on the second, so both are compared as bits.
    MatchSpec::SetLandFloat(std::bit_cast<float>(0x7FC00BADu));
    MatchSpec::SetFriction(2, -0.0f);
    const std::string original = WriteForm(false);

    for (bool bSwap : {false, true}) {
        const std::string form = WriteForm(bSwap);
        auto pOther = std::make_unique<MatchSpecImage>();
        // The filled specification moves into pOther and is freed at the end of the pass, so
        // whatever is found after the read came from the form.
        MatchSpec::Swap(*pOther);  // read into a fresh program's specification
        ASSERT_EQ(ReadForm(form), S_OK);
        EXPECT_EQ(WriteForm(false), original) << bSwap;
        EXPECT_EQ(MatchSpec::GetHeaderWord(), 0xC0FFEE01u);
        EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Round_Lock));
        EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), 1);
        EXPECT_EQ(std::bit_cast<uint32_t>(MatchSpec::GetLandFloat()), 0x7FC00BADu);
        EXPECT_EQ(std::bit_cast<uint32_t>(MatchSpec::GetFriction(2)), 0x80000000u);
        EXPECT_EQ(MatchSpec::GetNumRounds(), 3u);
        EXPECT_EQ(MatchSpec::GetNumTeams(), 4u);
        EXPECT_EQ(MatchSpec::GetNumPhysicsObjects(), 15u);
    }
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecBinary, ABoolReadsAnyNonZeroByteAsTrue)
{
    std::string form = c_EmptyFormLE;
    form[2 + 8 + 4] = '\x07';  // IsNetworkGame
    ASSERT_EQ(ReadForm(form), S_OK);
    EXPECT_TRUE(MatchSpec::GetIsNetworkGame());
    // Written back as 1: the 7 is not kept, so such a form does not come back byte for byte.
    EXPECT_EQ(static_cast<uint8_t>(WriteForm()[2 + 8 + 4]), 1u);
}

TEST_F(MatchSpecBinary, TextsUpTo1022CharactersReadBackAndLongerOnesAreNotWritten)
{
    // With its closing zero this is a stored count of 1023. One more character would make 1024,
    // the count that a read refuses below.
    const std::string longest(1022, 'x');
    MatchSpec::SetCampaignName(longest.c_str());
    HRESULT hr = S_OK;
    const std::string form = WriteForm(false, &hr);
    ASSERT_EQ(hr, S_OK);
    // Emptied first, so the text compared afterwards can only come from the read.
    MatchSpec::SetCampaignName("");
    ASSERT_EQ(ReadForm(form), S_OK);
    EXPECT_EQ(std::string(MatchSpec::GetCampaignName().CStr()), longest);

    const std::string tooLong(1023, 'y');
    MatchSpec::SetCrewBattleId(tooLong.c_str());
    WriteForm(false, &hr);
    EXPECT_EQ(hr, E_FAIL);

    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    ASSERT_EQ(writer.Attach(pStream, false), S_OK);
    EXPECT_EQ(MatchSpecIO::WriteString(writer, XString(tooLong.c_str())), E_FAIL);
    // The two bytes come from Attach. The length is checked before the count is written, so a
    // refused text leaves no half-written field.
    EXPECT_EQ(StreamBytes(pStream).size(), 2u) << "nothing but the mark";
}

TEST_F(MatchSpecBinary, StoredTextsEndAtTheirFirstZeroByteOrTheirCount)
{
    struct Case
    {
        std::string stored;
        std::string text;
    } cases[] = {
        {Hex("00 00 00 00"), ""},
        {Hex("03 00 00 00 61 62 63"), "abc"},
        {Hex("05 00 00 00 61 62 00 63 00"), "ab"},
    };
    for (const Case& c : cases) {
        // An old text is in place so that the empty result of the first case is really the read's
        // doing.
        MatchSpec::SetStoryLexicon("old");
        std::string form = c_EmptyFormLE;
        // Replaces the whole empty text, its count and its zero byte. The third case stores 5
        // bytes and yields "ab", yet all 5 are used up, or the fields behind would not line up and
        // the read would fail.
        form.replace(c_nStoryLexicon, 5, c.stored);
        ASSERT_EQ(ReadForm(form), S_OK);
        EXPECT_EQ(std::string(MatchSpec::GetStoryLexicon().CStr()), c.text);
    }
}

TEST_F(MatchSpecBinary, AFailedReadLeavesTheLiveSpecificationAsItWas)
{
    std::string badString = c_EmptyFormLE;
    badString.replace(c_nStoryLexicon, 4, Hex("00 04 00 00"));  // a count of 1024
    std::string fiveTeams = c_EmptyFormLE;
    fiveTeams.replace(c_nTeamsCount, 4, Hex("05 00 00 00"));
    // Lacks only the last byte of CurrentRound: all else reads well, and still none of it may
    // reach the live specification.
    const std::string truncated = c_EmptyFormLE.substr(0, c_EmptyFormLE.size() - 1);

    FillDistinct();
    const LiveState before = LiveState::Take();
    for (const std::string& form : {badString, fiveTeams, truncated}) {
        EXPECT_EQ(ReadForm(form), E_FAIL);
        EXPECT_EQ(LiveState::Take(), before);
    }
    // A count of five teams in a form fails quietly, while SetNumTeams(5) would report.
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecBinary, AFormCutShortAtAnyByteFailsAndChangesNothing)
{
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetNumGrubs(0, 1);
    MatchSpec::SetGrubName(0, 0, "Grub");
    MatchSpec::SetNumRoundTeamGrubs(0, 0, 1);
    const std::string full = WriteForm();

    // The live specification now differs from the form, so even a partial read would show in the
    // snapshot.
    FillDistinct(1, 2);
    const LiveState before = LiveState::Take();
    // Starts at 2 so that the mark is always whole and each cut falls in the data behind it.
    for (size_t n = 2; n < full.size(); ++n) {
        ASSERT_EQ(ReadForm(full.substr(0, n)), E_FAIL) << n;
        ASSERT_EQ(LiveState::Take(), before) << n;
    }
    EXPECT_EQ(ReadForm(full), S_OK);
    EXPECT_EQ(WriteForm(), full);
}

TEST_F(MatchSpecBinary, ReadingTheBodyKeepsTheHeaderWords)
{
    FillDistinct();
    const std::string form = WriteForm();
    MatchSpec::Kill();
    MatchSpec::SetHeaderWord(7);

    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(form.data(), static_cast<uint32_t>(form.size()));
    StreamReader reader;
    ASSERT_EQ(reader.Attach(pStream), S_OK);
    // Attach has used up the mark. ReadBody expects the stream to stand behind the header word and
    // the state, so the caller has to read those two first.
    uint32_t nHeaderWord = 0, nState = 0;
    ASSERT_EQ(reader.ReadValue(nHeaderWord), S_OK);
    ASSERT_EQ(reader.ReadValue(nState), S_OK);
    ASSERT_EQ(MatchSpec::ReadBody(reader), S_OK);
    EXPECT_EQ(MatchSpec::GetHeaderWord(), 7u);
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Dead));
    // The caller decides whether to take the two words over; with both set, the form is the same
    // again.
    MatchSpec::SetHeaderWord(nHeaderWord);
    g_State = nState;
    EXPECT_EQ(WriteForm(), form);
}

TEST_F(MatchSpecBinary, ElementsBeyondTheCountsReadSurviveARead)
{
    MatchSpec::SetNumTeams(2);
    MatchSpec::SetName(1, "kept");
    // The empty form has no teams, so the read sets the count to 0 and leaves the slots themselves
    // alone.
    ASSERT_EQ(ReadForm(c_EmptyFormLE), S_OK);
    MatchSpec::SetNumTeams(2);
    EXPECT_EQ(std::string(MatchSpec::GetName(1).CStr()), "kept");
}

TEST_F(MatchSpecBinary, AFullNetworkBufferFailsTheWrite)
{
    std::vector<uint8_t> buffer(64 * 1024);
    // Writes into a buffer of fixed size, 65536 bytes. Attach already writes the mark, so its
    // failure is passed on as well.
    const auto writeInto64KiB = [&] {
        QelPtr<XStaticStream> pStream(XStaticStream::Create(buffer.data(), static_cast<uint32_t>(buffer.size())));
        StreamWriter writer;
        const HRESULT hr = writer.Attach(pStream, false);
        return XSUCCEEDED(hr) ? MatchSpec::WriteBinary(writer) : hr;
    };

    BuildConsistentSpec(4, 4, 9);
    EXPECT_EQ(writeInto64KiB(), S_OK);
    const size_t nNineRounds = WriteForm().size();
    // Keeps the passing case close to the limit, so the test would notice if the form became much
    // smaller.
    EXPECT_GT(nNineRounds, 50000u);

    MatchSpec::Kill();
    // Only the number of rounds differs from the passing case, 17 in place of 9, and that takes
    // the form over 65536 bytes.
    BuildConsistentSpec(4, 4, 17);
    EXPECT_GT(WriteForm().size(), 64u * 1024u);
    EXPECT_EQ(writeInto64KiB(), E_FAIL);
    m_asserts.Clear();  // the static stream reports its overflow
}

}  // namespace
