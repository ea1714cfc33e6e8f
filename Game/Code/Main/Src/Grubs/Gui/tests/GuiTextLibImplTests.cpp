/*
 * Checks the text library, which finds strings by the hash of their key in one main table and in
 * additional tables searched behind it. Tables are built in memory by WriteTextTable, then either
 * parsed directly or put into a memory storage and loaded by path. The library's state is shared
 * by the whole program, so the fixture brackets each test with Init and Done. Reports are captured
 * and counted, because several failures show only there while lookups go on by giving back the
 * key.
 */
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Gui/GuiByteOrder.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

using namespace GrubsTest;

constexpr std::endian kOtherOrder = std::endian::native == std::endian::little ? std::endian::big : std::endian::little;

// Language 0 is the default, so behind a main table of language 0 no mismatch is reported.
bool ParseAdditionalTable(const std::string& bytes, int32_t nLanguage = 0)
{
    return Gui::TextLibImpl::ParseAdditional(nLanguage, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Copies the result into a string so that EXPECT_EQ compares characters. Tests that care which
// pointer comes back call Lookup directly.
std::string LookedUp(const char* pszKey)
{
    return Gui::TextLibImpl::Lookup(pszKey);
}

class GuiTextLibTest : public ::testing::Test
{
protected:
    void SetUp() override { Gui::TextLibImpl::Init(); }
    void TearDown() override { Gui::TextLibImpl::Done(); }

    // As a member it is built before SetUp and destroyed after TearDown, so it is there during
    // Init and Done as well.
    QelAssertCapture m_asserts;
};

TEST_F(GuiTextLibTest, AKeyNoTableHoldsIsItsOwnText)
{
    const char* pszKey = "Gui.Missing";
    // Both sides are plain pointers, so this compares addresses: the caller gets its own pointer
    // back, not a copy of the key.
    EXPECT_EQ(Gui::TextLibImpl::Lookup(pszKey), pszKey);  // no main table
    ASSERT_TRUE(ParseMainTable(WriteTextTable({{"Gui.Present", "Present"}})));
    EXPECT_EQ(Gui::TextLibImpl::Lookup(pszKey), pszKey);
    EXPECT_EQ(LookedUp("Gui.Present"), "Present");
    EXPECT_EQ(Gui::TextLibImpl::FindEntry(Gui::Hash::Of("Gui.Present")).Id, Gui::Hash::Of("Gui.Present"));
    // An unknown id is answered with an entry whose String is null, and without a report.
    EXPECT_EQ(Gui::TextLibImpl::FindEntry(Gui::Hash::Of("Gui.Missing")).String, nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// The first hit wins, with the main table asked first and the additional tables in the order they
// were parsed: Gui.Both comes from the main table, and Gui.Extra from the first additional one.
TEST_F(GuiTextLibTest, AdditionalTablesAreSearchedBehindAMainTableWithEntries)
{
    ASSERT_TRUE(ParseMainTable(WriteTextTable({{"Gui.Main", "Main"}, {"Gui.Both", "From main"}})));
    ASSERT_TRUE(ParseAdditionalTable(WriteTextTable({{"Gui.Extra", "Extra"}, {"Gui.Both", "From first"}})));
    ASSERT_TRUE(ParseAdditionalTable(WriteTextTable({{"Gui.Extra", "Shadowed"}, {"Gui.Late", "Late"}})));
    EXPECT_EQ(LookedUp("Gui.Main"), "Main");
    EXPECT_EQ(LookedUp("Gui.Both"), "From main");
    EXPECT_EQ(LookedUp("Gui.Extra"), "Extra");
    EXPECT_EQ(LookedUp("Gui.Late"), "Late");

    // A second main table drops the additional tables from the search.
    ASSERT_TRUE(ParseMainTable(WriteTextTable({{"Gui.Main", "Principal"}})));
    EXPECT_EQ(LookedUp("Gui.Main"), "Principal");
    EXPECT_EQ(LookedUp("Gui.Extra"), "Gui.Extra");

    // Behind a main table without entries nothing is found.
    ASSERT_TRUE(ParseMainTable(WriteTextTable({})));
    // Parsing succeeds although the strings cannot be reached, so a true result here does not
    // promise that a lookup will find them.
    ASSERT_TRUE(ParseAdditionalTable(WriteTextTable({{"Gui.Extra", "Extra"}})));
    EXPECT_EQ(LookedUp("Gui.Extra"), "Gui.Extra");
    Gui::Text text;
    EXPECT_FALSE(text.SetFromId(Gui::Hash::Of("Gui.Extra")));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiTextLibTest, AnAdditionalTableOfAnotherLanguageIsReportedAndLoaded)
{
    ASSERT_TRUE(ParseMainTable(WriteTextTable({{"Gui.Main", "Principale"}}), 5));
    EXPECT_EQ(Gui::TextLibImpl::GetLanguage(), 5);
    // The differing language, 3 behind 5, raises a report only: the table is still accepted and
    // its strings are found.
    EXPECT_TRUE(ParseAdditionalTable(WriteTextTable({{"Gui.Extra", "Extra"}}), 3));
    EXPECT_EQ(LookedUp("Gui.Extra"), "Extra");
    ASSERT_EQ(m_asserts.Count(), 1u);
    EXPECT_EQ(m_asserts.Entries()[0].condition, "g_Lang==Language");
    EXPECT_EQ(m_asserts.Entries()[0].file, "GuiTextLibImpl");
}

TEST_F(GuiTextLibTest, LanguagesHaveThreeLetterCodes)
{
    const char* const codes[] = {"ENG", "USA", "CZE", "FRA", "GER", "ITA", "JAP", "POL", "RUS", "SPA"};
    for (int32_t i = 0; i < 10; ++i) EXPECT_STREQ(Gui::TextLibImpl::GetLanguageCode(i), codes[i]);
    // An index outside 0 to 9 gives null on either side, so callers have to check before using the
    // code.
    EXPECT_EQ(Gui::TextLibImpl::GetLanguageCode(10), nullptr);
    EXPECT_EQ(Gui::TextLibImpl::GetLanguageCode(-1), nullptr);
}

TEST_F(GuiTextLibTest, EachTableReadsInItsOwnByteOrder)
{
    const TextPairs strings = {{"Gui.One", "One"}, {"Gui.Two", "Two"}, {"Gui.Alliance1", "Red"}};
    const std::string other = WriteTextTable(strings, kOtherOrder);
    EXPECT_NE(other, WriteTextTable(strings));
    // A table starts with the word 1 in its own byte order, 00 00 00 01 when the high byte comes
    // first. The length 4 is passed because a string built from the bare literal would end at the
    // first NUL.
    EXPECT_EQ(other.substr(0, 4), std::string(kOtherOrder == std::endian::big ? "\0\0\0\1" : "\1\0\0\0", 4));

    ASSERT_TRUE(ParseMainTable(other));
    EXPECT_TRUE(Gui::TextLibImpl::IsByteSwapped());
    for (const auto& [pszKey, pszString] : strings) EXPECT_EQ(LookedUp(pszKey), pszString);

    // An additional table in the machine's order behind a main table in the other.
    ASSERT_TRUE(ParseAdditionalTable(WriteTextTable({{"Gui.Three", "Three"}})));
    EXPECT_EQ(LookedUp("Gui.Three"), "Three");
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Texts taken from a table point into its memory. Replacing the main table must therefore keep the
// old tables' memory, or these texts would dangle.
TEST_F(GuiTextLibTest, TextsOfAReplacedTableStayReadableAndStatic)
{
    ASSERT_TRUE(ParseMainTable(WriteTextTable({{"Gui.Hello", "Hello"}}), 0));
    ASSERT_TRUE(ParseAdditionalTable(WriteTextTable({{"Gui.Extra", "Extra"}}), 0));
    Gui::Text hello;
    Gui::Text extra;
    ASSERT_TRUE(hello.SetFromId(Gui::Hash::Of("Gui.Hello")));
    ASSERT_TRUE(extra.SetFromId(Gui::Hash::Of("Gui.Extra")));
    // The copy shares the table's pointer, so it must still read well after the other two texts
    // are released.
    const Gui::Text copy = hello;

    ASSERT_TRUE(ParseMainTable(WriteTextTable({{"Gui.Hello", "Hallo"}}), 4));
    EXPECT_TRUE(hello == "Hello");
    EXPECT_TRUE(extra == "Extra");
    EXPECT_TRUE(Gui::Text::IsStatic(hello.GetChars()));
    EXPECT_TRUE(Gui::Text::IsStatic(extra.GetChars()));
    EXPECT_EQ(LookedUp("Gui.Hello"), "Hallo");
    hello.Release();
    extra.Release();
    EXPECT_TRUE(copy == "Hello");
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Puts a memory storage in place of the program's default one, so tests can offer files by path
// and leave others out.
class GuiTextLibLoadTest : public GuiTextLibTest
{
protected:
    void SetUp() override
    {
        GuiTextLibTest::SetUp();
        m_pDefaultStorage = GetDefaultFileSystemStorage();
        // The bare pointer is kept only so that tests can fill the files of the storage installed
        // here.
        m_pStorage = new QelTest::MemoryStorage;
        SetDefaultStorage(m_pStorage);
    }

    void TearDown() override
    {
        // The former storage goes back before the library is closed, the reverse of the order in
        // SetUp.
        SetDefaultStorage(m_pDefaultStorage);
        GuiTextLibTest::TearDown();
    }

    QelPtr<IXStorage> m_pDefaultStorage;
    QelTest::MemoryStorage* m_pStorage = nullptr;
};

TEST_F(GuiTextLibLoadTest, TablesLoadFromTheDrivesAndMissingFilesAreReported)
{
    m_pStorage->files["data:/language/AllTextEng.bin"] = WriteTextTable({{"Gui.Alliance1", "Red"}});
    m_pStorage->files["data:/language/Extra.bin"] = WriteTextTable({{"Gui.Extra", "Extra"}}, kOtherOrder);
    Gui::TextLibImpl::Load(0, "data:/language/AllTextEng.bin");
    Gui::TextLibImpl::LoadAdditional(0, "data:/language/Extra.bin");
    EXPECT_EQ(LookedUp("Gui.Alliance1"), "Red");
    EXPECT_EQ(LookedUp("Gui.Extra"), "Extra");
    EXPECT_EQ(m_asserts.Count(), 0u);

    Gui::TextLibImpl::LoadAdditional(0, "data:/language/Gone.bin");
    // A main table that cannot be loaded still takes effect: the old table is dropped and the
    // language becomes 1, so keys are their own text again.
    Gui::TextLibImpl::Load(1, "data:/language/AllTextUsa.bin");
    EXPECT_FALSE(Gui::TextLibImpl::HasMainTable());
    EXPECT_EQ(Gui::TextLibImpl::GetLanguage(), 1);
    EXPECT_EQ(LookedUp("Gui.Alliance1"), "Gui.Alliance1");
    ASSERT_EQ(m_asserts.Count(), 2u);
    // The reports stand in call order, and the two loaders spell the variable differently:
    // LoadAdditional tests result, Load tests Result.
    EXPECT_EQ(m_asserts.Entries()[0].condition, "XSUCCEEDED(result)");
    EXPECT_EQ(m_asserts.Entries()[1].condition, "XSUCCEEDED(Result)");
}

TEST_F(GuiTextLibTest, DamagedTablesAreRefusedWhole)
{
    const std::string good = WriteTextTable({{"Gui.A", "Alpha"}, {"Gui.B", "Beta"}});
    // Body offsets: count 8, table offset 12, entries from 16, strings from 32.
    const auto withWord = [](std::string bytes, size_t nAt, uint32_t uValue) {
        Gui::StoreU32(reinterpret_cast<uint8_t*>(bytes.data()) + nAt, uValue, false);
        return bytes;
    };
    // The header's 8 bytes are not part of the body. String offsets count from the body's start,
    // so an offset of nBody is the first one outside it.
    const uint32_t nBody = static_cast<uint32_t>(good.size() - 8);
    struct Case
    {
        const char* pszWhat;
        std::string bytes;
    };
    // Where a case changes the length, it can also correct the stored body size, so that the
    // intended damage is what gets noticed. With xyz added, offset nBody lies inside the longer
    // body but no NUL follows it. In the last case the size shrinks along with the bytes, leaving
    // just the missing NUL.
    const Case cases[] = {
        {"a header cut short", good.substr(0, 6)},
        {"a body cut short", good.substr(0, good.size() - 1)},
        {"a body too small for its count", withWord(good, 4, 4)},
        {"a table outside the body", withWord(good, 12, nBody)},
        {"more entries than the body holds", withWord(good, 8, 3)},
        {"a string outside the body", withWord(good, 8 + 8 + 4, nBody)},
        {"a string past the last NUL", withWord(withWord(good + "xyz", 4, nBody + 3), 8 + 8 + 4, nBody)},
        {"a string on the count", withWord(good, 8 + 8 + 4, 0)},
        {"ids out of order", withWord(good, 8 + 8, 0xFFFFFFFF)},
        {"an id twice", withWord(good, 8 + 8, Gui::LoadU32(reinterpret_cast<const uint8_t*>(good.data()) + 8 + 8 + 8, false))},
        {"a string without its NUL", withWord(good.substr(0, good.size() - 1), 4, nBody - 1)},
    };
    for (const Case& c : cases) {
        // A good table is loaded first, so the checks below show that a refusal also removes the
        // table that was there.
        ASSERT_TRUE(ParseMainTable(good));
        m_asserts.Clear();
        EXPECT_FALSE(ParseMainTable(c.bytes)) << c.pszWhat;
        EXPECT_FALSE(Gui::TextLibImpl::HasMainTable()) << c.pszWhat;
        EXPECT_EQ(LookedUp("Gui.A"), "Gui.A") << c.pszWhat;
        EXPECT_TRUE(m_asserts.Saw("the text table is damaged")) << c.pszWhat;
        EXPECT_FALSE(ParseAdditionalTable(c.bytes)) << c.pszWhat;
    }
}

}  // namespace
