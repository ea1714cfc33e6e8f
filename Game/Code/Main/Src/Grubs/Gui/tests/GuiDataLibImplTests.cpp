/*
 * Checks how the GUI data library parses a file into records found by id, and how cursors read
 * values out of them. The files are built in memory, by the file writer or from hex bytes, then
 * parsed and read back through Find, Open and the cursor. The library holds one loaded body as
 * static state, so the fixture starts and ends it around each test, and a later parse replaces
 * that body even when it fails. Errors surface as captured asserts as well as return values, so
 * the tests look at both.
 */
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Gui/GuiByteOrder.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

using namespace GrubsTest;

// The order this machine does not use, so the swapping path is tested whatever the machine's own
// order is.
constexpr std::endian kGuiOtherOrder = std::endian::native == std::endian::little ? std::endian::big : std::endian::little;

// kButtonId names a record with content, kEmptyId one that is present but has no bytes. An empty
// record still opens, unlike an absent one.
const uint32_t kButtonId = Gui::Hash::Of("MainMenuButton");
const uint32_t kEmptyId = Gui::Hash::Of("Nothing");

// Turns each pair of hex digits into a byte, so "0a1f" gives the two bytes 0x0A and 0x1F. An odd
// last digit is dropped, and std::stoi throws on a pair that does not start with a hex digit.
std::string GuiHexBytes(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Callers pass temporary strings and read the records afterwards, so the tests count on Parse not
// keeping a pointer into these bytes.
bool ParseGuiFile(const std::string& bytes)
{
    return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A record of every kind of value the items read, and an empty one.
std::string WriteGuiFile(std::endian order, uint8_t flag = 0)
{
    Gui::DataFileWriter writer(order);
    writer.SetFlag(flag);
    writer.AddRecord(kEmptyId);
    // AddItem puts the type id and an empty handler id ahead of the values, which is why the
    // cursor test reads two hashes first.
    writer.AddItem(kButtonId, Gui::Hash::Of("TextItemImpl"))
        .U32(0xDEADBEEF)
        .I32(-7)
        .Float(1.5f)
        .U16(0x1234)
        .Bytes("Name", 4)
        .Colour(0x11, 0x22, 0x33, 0x44)
        .TextId("Gui.Play");
    writer.AddRecord(Gui::Hash::Of("Zebra")).U32(1);
    return writer.Write();
}

class GuiDataLibTest : public ::testing::Test
{
protected:
    void SetUp() override { Gui::DataLibImpl::Init(); }
    void TearDown() override { Gui::DataLibImpl::Done(); }

    QelAssertCapture m_asserts;
};

TEST_F(GuiDataLibTest, CursorsReadTheSameValuesInEitherByteOrder)
{
    ScopedTextTable texts({{"Gui.Play", "Play"}});
    for (const std::endian order : {std::endian::native, kGuiOtherOrder}) {
        const bool bOther = order != std::endian::native;
        // The flag is set in just one of the two passes, so GetFlag has to follow the file loaded
        // last.
        const std::string file = WriteGuiFile(order, bOther ? 1 : 0);
        // Byte 0 is the flag and the next four are the number 1 in the file's order, which in a
        // big-endian file puts the 1 last. The string needs its explicit length because it starts
        // with a zero byte.
        if (bOther && order == std::endian::big) {
            EXPECT_EQ(file.substr(1, 4), std::string("\0\0\0\1", 4));
        }
        ASSERT_TRUE(ParseGuiFile(file));
        EXPECT_EQ(Gui::DataLibImpl::IsByteSwapped(), bOther);
        EXPECT_EQ(Gui::DataLibImpl::GetFlag(), bOther);
        EXPECT_EQ(Gui::DataLibImpl::GetRecordCount(), 3u);

        Gui::DataCursor cursor;
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, kButtonId));
        // The two ids take 8 bytes and the values 26, so 34 in all. The reads below must follow
        // the order of the writes, as the record holds no field names or types.
        EXPECT_EQ(cursor.m_Size, 8u + 4 + 4 + 4 + 2 + 4 + 4 + 4);
        Gui::Hash typeId;
        Gui::Hash handlerId;
        uint32_t uWord = 0;
        int32_t nWord = 0;
        float fValue = 0;
        uint16_t uShort = 0;
        char name[4] = {};
        uint8_t colour[4] = {};
        Gui::Text label;
        cursor.Read(typeId);
        cursor.Read(handlerId);
        cursor.Read(uWord);
        cursor.Read(nWord);
        cursor.Read(fValue);
        cursor.Read(uShort);
        cursor.ReadBytes(4, name);
        cursor.ReadColour(colour);
        cursor.Read(label);
        EXPECT_EQ(typeId, Gui::Hash("TextItemImpl"));
        EXPECT_TRUE(handlerId.IsEmpty());
        EXPECT_EQ(uWord, 0xDEADBEEFu);
        EXPECT_EQ(nWord, -7);
        EXPECT_EQ(fValue, 1.5f);
        EXPECT_EQ(uShort, 0x1234u);
        EXPECT_EQ(std::string(name, 4), "Name");
        const uint8_t held[4] = {0x11, 0x22, 0x44, 0x33};
        EXPECT_EQ(std::memcmp(colour, held, 4), 0);
        EXPECT_TRUE(label == "Play");
        // Every byte was used: a read of the wrong width would leave some over or run out early.
        EXPECT_EQ(cursor.m_Size, 0u);

        // In the swapped pass the value starts as 0x05000000 and must come back as 5; in the
        // native pass 5 must stay as it is.
        uint32_t uValue = bOther ? Gui::SwapBytes32(5u) : 5u;
        Gui::DataLibImpl::SwapIfNeeded(uValue);
        EXPECT_EQ(uValue, 5u);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiDataLibTest, AnAbsentRecordLeavesAnEmptyCursor)
{
    Gui::DataCursor cursor;
    EXPECT_FALSE(Gui::DataLibImpl::Open(cursor, kButtonId));  // no body
    EXPECT_EQ(Gui::DataLibImpl::Find(kButtonId).Record, nullptr);

    for (const std::endian order : {std::endian::native, kGuiOtherOrder}) {
        ASSERT_TRUE(ParseGuiFile(WriteGuiFile(order)));
        EXPECT_EQ(Gui::DataLibImpl::Find(kButtonId).Id, kButtonId);
        EXPECT_NE(Gui::DataLibImpl::Find(kButtonId).Record, nullptr);
        EXPECT_EQ(Gui::DataLibImpl::Find(Gui::Hash::Of("Absent")).Record, nullptr);

        // Set to something other than null first, so the check below proves that Open cleared it.
        cursor.m_Data = reinterpret_cast<const uint8_t*>("x");
        EXPECT_FALSE(Gui::DataLibImpl::Open(cursor, Gui::Hash::Of("Absent")));
        EXPECT_EQ(cursor.m_Data, nullptr);
        EXPECT_EQ(cursor.m_Size, 4u);
        // The swap setting follows the loaded file even when the record is not found.
        EXPECT_EQ(cursor.m_Swap, order != std::endian::native);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);

    // Reading from it reads nothing.
    uint32_t uValue = 9;
    cursor.Read(uValue);
    EXPECT_EQ(uValue, 0u);
    EXPECT_TRUE(m_asserts.Saw("m_Size >= Size"));
}

TEST_F(GuiDataLibTest, ReadsPastTheRecordAreReportedAndZeroFilled)
{
    Gui::DataFileWriter writer;
    writer.AddRecord(kEmptyId);
    writer.AddRecord(kButtonId).U16(0xABCD);
    // Puts nonzero bytes elsewhere in the file, so a read that strayed into this record would not
    // look like zero filling.
    writer.AddRecord(Gui::Hash::Of("Next")).U32(0x01020304);
    ASSERT_TRUE(ParseGuiFile(writer.Write()));

    Gui::DataCursor empty;
    ASSERT_TRUE(Gui::DataLibImpl::Open(empty, kEmptyId));
    EXPECT_EQ(empty.m_Size, 0u);
    struct Case
    {
        const char* pszWhat;
        uint32_t id;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*read)(Gui::DataCursor&, uint8_t*);
        std::string zeroed;  // what the destination holds afterwards
    };
    const Case cases[] = {
        {"4 bytes of none", kEmptyId, [](Gui::DataCursor& c, uint8_t* p) { c.Read(4, p); }, std::string(4, '\0')},
        {"1 byte of none", kEmptyId, [](Gui::DataCursor& c, uint8_t* p) { c.ReadBytes(1, p); }, std::string("\0\x9\x9\x9", 4)},
        {"4 bytes of 2", kButtonId, [](Gui::DataCursor& c, uint8_t* p) { c.Read(4, p); }, std::string(4, '\0')},
        {"4 raw bytes of 2", kButtonId, [](Gui::DataCursor& c, uint8_t* p) { c.ReadBytes(4, p); }, std::string(4, '\0')},
    };
    for (const Case& c : cases) {
        Gui::DataCursor cursor;
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, c.id));
        // A read that is too long uses up the record: the cursor must stop exactly at its end, not
        // 4 bytes on. For the 2-byte record the two bytes that were there are not handed over
        // either, as all 4 come back zero.
        const uint8_t* pEnd = cursor.m_Data + cursor.m_Size;
        // Filled with 9s to show which bytes the read wrote. The 1-byte case clears the first and
        // leaves the other three at 9.
        uint8_t dest[4] = {9, 9, 9, 9};
        m_asserts.Clear();
        c.read(cursor, dest);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(dest), 4), c.zeroed) << c.pszWhat;
        EXPECT_EQ(cursor.m_Size, 0u) << c.pszWhat;
        EXPECT_EQ(cursor.m_Data, pEnd) << c.pszWhat;
        // Stops the test here if nothing was captured, since the lines below index the first
        // entry.
        ASSERT_EQ(m_asserts.Count(), 1u) << c.pszWhat;
        EXPECT_EQ(m_asserts.Entries()[0].condition, "m_Size >= Size");
        EXPECT_EQ(m_asserts.Entries()[0].file, "GuiData");
    }
}

TEST_F(GuiDataLibTest, ALaterFileReplacesEveryRecord)
{
    ASSERT_TRUE(ParseGuiFile(WriteGuiFile(std::endian::native)));
    Gui::DataFileWriter writer;
    // The same id with another value: reading 2 and counting one record shows that the files are
    // not merged.
    writer.AddRecord(Gui::Hash::Of("Zebra")).U32(2);
    ASSERT_TRUE(ParseGuiFile(writer.Write()));
    Gui::DataCursor cursor;
    EXPECT_FALSE(Gui::DataLibImpl::Open(cursor, kButtonId));
    ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, Gui::Hash::Of("Zebra")));
    uint32_t uValue = 0;
    cursor.Read(uValue);
    EXPECT_EQ(uValue, 2u);
    EXPECT_EQ(Gui::DataLibImpl::GetRecordCount(), 1u);
}

TEST_F(GuiDataLibTest, DamagedFilesAreRefusedWhole)
{
    Gui::DataFileWriter writer;
    writer.AddRecord(kButtonId).U32(7);
    writer.AddRecord(Gui::Hash::Of("Zebra")).U32(8);
    const std::string good = writer.Write();
    // File offsets: body size 5, count 9, table offset 13, entries from 17 {id, offset}, records
    // from 33.
    const uint32_t nBody = static_cast<uint32_t>(good.size() - 9);
    // Takes the string by value, so each case damages its own copy and good stays whole.
    const auto withWord = [](std::string bytes, size_t nAt, uint32_t uValue) {
        Gui::StoreU32(reinterpret_cast<uint8_t*>(bytes.data()) + nAt, uValue, false);
        return bytes;
    };
    struct Case
    {
        const char* pszWhat;
        std::string bytes;
    };
    // With a body of 40 bytes, each changed word just breaks one bound. A table at 36 has no room
    // for two 8-byte entries, five entries from 8 end at 48, and a record at 38 cannot hold its
    // length word. A record at 24 has its data at 28, so a length of 13 ends at 41, one byte too
    // far. The length 0xFFFFFFFD added to 28 wraps in 32 bits to 25, which would pass a check done
    // after the sum.
    const Case cases[] = {
        {"a header cut short", good.substr(0, 8)},
        {"a body cut short", good.substr(0, good.size() - 1)},
        {"a body too small for its count", withWord(good, 5, 6)},
        {"a table outside the body", withWord(good, 13, nBody - 4)},
        {"a table longer than the body", withWord(good, 9, 5)},
        {"a record outside the body", withWord(good, 17 + 4, nBody - 2)},
        {"a record longer than the body", withWord(good, 33, nBody - 24 - 4 + 1)},
        {"a record length that wraps", withWord(good, 33, 0xFFFFFFFD)},
        {"ids out of order", withWord(good, 17, 0xFFFFFFFF)},
        {"ids out of order, as the fuzzer found them",
         GuiHexBytes("00010000004e00000003000000080000006add870b20000000d0dffd0b27000000020000002b00000003000000010203"
                     "000000001f0000002a87613a051500000000003ffdffffff0700ff102030f47a89134672616d65")},
    };
    for (const Case& c : cases) {
        // A good file is loaded before each case, so the checks below show that a refused file
        // also drops the records already there.
        ASSERT_TRUE(ParseGuiFile(good));
        m_asserts.Clear();
        EXPECT_FALSE(ParseGuiFile(c.bytes)) << c.pszWhat;
        EXPECT_FALSE(Gui::DataLibImpl::HasBody()) << c.pszWhat;
        Gui::DataCursor cursor;
        EXPECT_FALSE(Gui::DataLibImpl::Open(cursor, kButtonId)) << c.pszWhat;
        EXPECT_EQ(Gui::DataLibImpl::GetRecordCount(), 0u) << c.pszWhat;
        ASSERT_EQ(m_asserts.Count(), 1u) << c.pszWhat;
        EXPECT_EQ(m_asserts.Entries()[0].condition, "the GUI file is damaged");
    }
}

// A record may overlap the count and the table, which loading converts to machine order: it is
// checked as the cursors will read it, after the conversion.
TEST_F(GuiDataLibTest, ARecordOverlappingTheTableIsCheckedAsConverted)
{
    // Other order: the count 1 at the record's place reads back as the length 0x01000000.
    const std::string swapped = GuiHexBytes(
        "00000000010000001400000001000000087c00000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000008dbde70000001000000000");
    EXPECT_FALSE(ParseGuiFile(swapped));
    EXPECT_TRUE(m_asserts.Saw("the GUI file is damaged"));

    // Machine order: the count is the length 1, and the record's byte is the table offset's first.
    std::string native = swapped.substr(0, 29);
    // The 28 bytes after the flag are seven words, at 1, 5 and so on up to 25. Reversing each one
    // changes the byte order of the file and leaves the flag alone.
    for (size_t nAt = 1; nAt < 29; nAt += 4) std::reverse(native.begin() + nAt, native.begin() + nAt + 4);
    ASSERT_TRUE(ParseGuiFile(native));
    Gui::DataCursor cursor;
    ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, 0x7C000000u));
    uint8_t uByte = 0;
    cursor.ReadBytes(1, &uByte);
    // The table offset is 8, as the table comes right after the count and offset words.
    EXPECT_EQ(uByte, 8u);
    EXPECT_EQ(cursor.m_Size, 0u);
}

TEST_F(GuiDataLibTest, TheFileLoadsFromTheDataDrive)
{
    // Keeps the current default storage so that it can be put back at the end; it is shared by the
    // whole process, not owned by the fixture.
    const QelPtr<IXStorage> pDefault = GetDefaultFileSystemStorage();
    QelTest::MemoryStorage* pStorage = new QelTest::MemoryStorage;
    SetDefaultStorage(pStorage);

    // Written in the other order, so loading from storage goes through the conversion too.
    pStorage->files["data:/FrontEnd.gui"] = WriteGuiFile(kGuiOtherOrder);
    Gui::DataLibImpl::Load();
    EXPECT_TRUE(Gui::DataLibImpl::HasBody());
    EXPECT_NE(Gui::DataLibImpl::Find(kButtonId).Record, nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);

    // With the file gone, a second Load must drop the body that the first one loaded and report
    // the failed open once.
    pStorage->files.clear();
    Gui::DataLibImpl::Load();
    EXPECT_FALSE(Gui::DataLibImpl::HasBody());
    EXPECT_EQ(Gui::DataLibImpl::Find(kButtonId).Record, nullptr);
    ASSERT_EQ(m_asserts.Count(), 1u);
    EXPECT_EQ(m_asserts.Entries()[0].condition, "XSUCCEEDED(Result)");
    EXPECT_EQ(m_asserts.Entries()[0].file, "GuiDataLibImpl");
    SetDefaultStorage(pDefault);
}

}  // namespace
