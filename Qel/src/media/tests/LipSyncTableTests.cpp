/*
 * Checks the text form of the lip-sync table: records of a name line, id lines and a closing ";"
 * line. Parse is fed text directly, Read goes through a stream with a limited buffer, and Load
 * opens a path. Write must produce text that Parse turns back into the same entries. The name hash
 * that supplies ids is checked here as well.
 */
#include "media/SoundNameHash.h"
#include "media/XLipSyncTable.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using LipSyncEntries = std::vector<std::pair<std::string, std::vector<uint32_t>>>;

// Keeps the table's order, so comparisons also catch records that were swapped or doubled.
LipSyncEntries EntriesOf(const XLipSyncTable& table)
{
    LipSyncEntries entries;
    for (const XLipSyncTable::Entry& entry : table.GetEntries()) entries.push_back({entry.name.CStr(), entry.ids});
    return entries;
}

// The entries are checked for failing cases too: a record cut off by the end keeps the ids read so
// far.
struct LipSyncCase
{
    const char* pszName;
    std::string text;
    HRESULT hrExpected;
    LipSyncEntries entries;
};

TEST(LipSyncTableTest, ReadsRecordsAsTheTextFormGivesThem)
{
    // Longer than a line may be: 506 characters are kept, which with the six of "<name>" make 512.
    // The rest of the line must not turn into an id.
    const std::string longName(600, 'n');
    const LipSyncCase cases[] = {
        {"two records and the closing line", "<name>A/B/One</name>\n1\n2\n;\n<name>A/B/Two</name>\n3\n;\n", S_OK,
         {{"A/B/One", {1, 2}}, {"A/B/Two", {3}}}},
        {"C notation, carriage returns, saturation", "<name>X</name>\r\n0x10\r\n017\r\n99999999999\r\n-1\r\n;\r\n", S_OK,
         {{"X", {16, 15, 0xFFFFFFFFu, 0xFFFFFFFFu}}}},
        {"no final newline", "<name>X</name>\n5\n;", S_OK, {{"X", {5}}}},
        {"lines between records are skipped", "junk\n<name>X</name>\n5\n;\nmore junk\n<name>Y</name>\n;\n", S_OK,
         {{"X", {5}}, {"Y", {}}}},
        {"an empty line ends the table", "<name>X</name>\n5\n;\n\n<name>Y</name>\n6\n;\n", S_OK, {{"X", {5}}}},
        {"a name without its closing tag", "<name>Plain\n;\n", S_OK, {{"Plain", {}}}},
        {"a name within the line buffer", "<name>" + longName + "\n;\n", S_OK, {{std::string(506, 'n'), {}}}},
        {"a record cut off by the end", "<name>X</name>\n1\n;\n<name>Y</name>\n2\n", E_FAIL, {{"X", {1}}, {"Y", {2}}}},
        {"a record cut off by an empty line", "<name>X</name>\n1\n\n;\n", E_FAIL, {{"X", {1}}}},
        {"nothing at all", "", S_OK, {}},
    };
    for (const LipSyncCase& c : cases) {
        XLipSyncTable table;
        // An earlier entry shows that Parse replaces the contents, even when the text is empty or
        // the parse fails.
        table.Add("Old", {9});
        EXPECT_EQ(table.Parse(c.text.data(), static_cast<uint32_t>(c.text.size())), c.hrExpected) << c.pszName;
        EXPECT_EQ(EntriesOf(table), c.entries) << c.pszName;
    }
}

TEST(LipSyncTableTest, TextBeyondTheBufferIsReportedAndReadToItsEnd)
{
    // One record whose ids run past the buffer: the read keeps the ids of its first 5096 bytes
    // and fails, since the record's end is never seen.
    std::string text = "<name>Long</name>\n";
    uint32_t uIds = 0;
    while (text.size() < 6000) {
        text += "1234\n";
        ++uIds;
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->Write(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    // Writing left the position at the end; without going back, Read would find no text.
    pStream->Seek(0, kSeekSet, nullptr);

    QelAssertCapture capture;
    XLipSyncTable table;
    EXPECT_EQ(table.Read(pStream), E_FAIL);
    EXPECT_TRUE(capture.Saw("uFileSize < k5k && \"File Buffer needs to be increased!\""));
    ASSERT_EQ(table.GetEntries().size(), 1u);
    // For 5096 bytes this gives 5078 / 5 = 1015 whole lines with 3 bytes over, the start of one
    // more number.
    const uint32_t uWholeIds = (XLipSyncTable::kBufferSize - 18) / 5;
    // The last id may be cut mid-number and still counts as a line.
    EXPECT_GE(table.GetEntries()[0].ids.size(), uWholeIds);
    EXPECT_LE(table.GetEntries()[0].ids.size(), uWholeIds + 1);
    EXPECT_LT(table.GetEntries()[0].ids.size(), uIds);
}

TEST(LipSyncTableTest, WrittenTablesReadBackAndNamesHashAsTheGameHashesThem)
{
    XLipSyncTable table;
    table.Add("Speech/Classic/Hello", {SoundNameHash("Hello1"), SoundNameHash("Hello2")});
    table.Add("Speech/Classic/Bye", {});
    const std::string text = table.Write();
    // Ids are written in decimal, and a record without ids still gets its name and closing line.
    EXPECT_EQ(text, "<name>Speech/Classic/Hello</name>\n" + std::to_string(SoundNameHash("Hello1")) + "\n" +
                        std::to_string(SoundNameHash("Hello2")) + "\n;\n<name>Speech/Classic/Bye</name>\n;\n");

    XLipSyncTable read;
    EXPECT_EQ(read.Parse(text.data(), static_cast<uint32_t>(text.size())), S_OK);
    EXPECT_EQ(EntriesOf(read), EntriesOf(table));
    ASSERT_NE(read.Find("Speech/Classic/Bye"), nullptr);
    // Lookup is case-sensitive, as is the hash below.
    EXPECT_EQ(read.Find("speech/classic/bye"), nullptr);

    EXPECT_EQ(SoundNameHash(""), 5381u);
    // One step multiplies by 33 and then XORs the byte in, starting from 5381.
    EXPECT_EQ(SoundNameHash("a"), (5381u * 33u) ^ 'a');
    EXPECT_NE(SoundNameHash("Hello"), SoundNameHash("hello"));
    // Bytes count as unsigned.
    EXPECT_EQ(SoundNameHash("\xff"), (5381u * 33u) ^ 0xFFu);
}

TEST(LipSyncTableTest, AFileThatDoesNotOpenLeavesTheTableAsItWas)
{
    XLipSyncTable table;
    table.Add("Kept", {1});
    // Unlike a failed Parse, which has already dropped the old entries, a failed open must happen
    // before anything is cleared.
    EXPECT_EQ(table.Load("nodrive-at-all:/missing.lsd"), E_FAIL);
    EXPECT_EQ(EntriesOf(table), (LipSyncEntries{{"Kept", {1}}}));
}

}  // namespace
