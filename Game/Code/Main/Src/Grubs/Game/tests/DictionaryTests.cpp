/*
 * Checks the process-wide table that gives each text a small id and finds the text again by that
 * id. The fixture saves the table through the stream writer, restores an empty one for the test
 * and puts the saved bytes back at the end, so ids start at 0 in each test whatever ran before.
 * Interning belongs to the logical pass, which the fixture switches on; tests that need another
 * pass change the mode themselves.
 */
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Flow/Property.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string SaveDictionary()
{
    const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
    StreamWriter writer;
    EXPECT_TRUE(XSUCCEEDED(writer.Attach(pStream, false)));
    EXPECT_TRUE(XSUCCEEDED(Dictionary::WriteState(writer)));
    return pStream->Bytes();
}

// A failed attach is answered as it is and the dictionary is not asked to read.
HRESULT RestoreDictionary(const std::string& bytes)
{
    const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream(bytes));
    StreamReader reader;
    const HRESULT hr = reader.Attach(pStream);
    return XSUCCEEDED(hr) ? Dictionary::ReadState(reader) : hr;
}

// Starts from a text that is not empty, so an empty answer proves that GetString wrote it and did
// not just leave the argument alone.
std::string TextOf(int32_t id)
{
    XString text("stale");
    Dictionary::GetString(id, text);
    return text.CStr();
}

// The process's dictionary, emptied for the test and given back its entries afterwards; interning
// runs in the logical pass.
class DictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = SaveDictionary();
        ASSERT_EQ(RestoreDictionary(m_emptyState), S_OK);
        Property::SetMode(Property::kMode_Logical);
    }
    void TearDown() override
    {
        Property::SetMode(Property::kMode_Outside);
        EXPECT_EQ(RestoreDictionary(m_saved), S_OK);
    }

private:
    // Byte-order mark and a count of 0.
    const std::string m_emptyState = std::string("\xFF\x00\x00\x00\x00\x00", 6);
    std::string m_saved;
};

TEST_F(DictionaryTest, TextsGetIdsInOrderOfFirstUse)
{
    EXPECT_EQ(Dictionary::Intern("a"), 0);
    EXPECT_EQ(Dictionary::Intern("b"), 1);
    EXPECT_EQ(Dictionary::Intern("a"), 0);
    // Case counts: "A" is a new text beside "a" and takes the next id, 2.
    EXPECT_EQ(Dictionary::Intern("A"), 2);
    EXPECT_EQ(TextOf(1), "b");
}

TEST_F(DictionaryTest, FindingATextAddsNothingInAnyPass)
{
    Dictionary::Intern("Popup");
    Property::SetMode(Property::kMode_Outside);
    QelAssertCapture capture;
    EXPECT_EQ(Dictionary::Find("Popup"), 0);
    EXPECT_EQ(Dictionary::Find("Missing"), Dictionary::kNoText);
    EXPECT_EQ(Dictionary::Find(""), Dictionary::kNoText);
    EXPECT_EQ(capture.Count(), 0u);
    Property::SetMode(Property::kMode_Logical);
    EXPECT_EQ(Dictionary::Intern("Next"), 1) << "the missing text was not added";
}

TEST_F(DictionaryTest, NoTextAndUnknownIdsGiveTheEmptyText)
{
    QelAssertCapture capture;
    EXPECT_EQ(Dictionary::Intern(""), Dictionary::kNoText);
    EXPECT_EQ(Dictionary::Intern(XString(std::string(1025, 'x').c_str())), Dictionary::kNoText);
    // 1024 characters is the longest text taken. It gets id 0, so neither the empty text nor the
    // one of 1025 used up an id.
    EXPECT_EQ(Dictionary::Intern(XString(std::string(1024, 'x').c_str())), 0);
    // Drops reports made while interning, so the count below is about the lookups alone.
    capture.Clear();
    // Only id 0 exists here, so 1 is the first id past the end.
    for (int32_t id : {-1, 1, 7, -5}) EXPECT_EQ(TextOf(id), "") << id;
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(DictionaryTest, InterningOutsideTheLogicalPassIsReportedAndStillAdds)
{
    QelAssertCapture capture;
    Property::SetMode(Property::kMode_Outside);
    EXPECT_EQ(Dictionary::Intern("late"), 0);
    EXPECT_TRUE(capture.Saw("Property::g_Mode == Property::kMode_Logical"));
    EXPECT_EQ(TextOf(0), "late");
}

TEST_F(DictionaryTest, ARestoreBringsBackExactlyTheSavedEntries)
{
    const int32_t idHat = Dictionary::Intern("Hat");
    const int32_t idCoat = Dictionary::Intern("Coat");
    const std::string state = SaveDictionary();
    // These take ids 2 and 3. The restore drops both, so "Boots" later comes back as 2, the first
    // free id after the two saved entries.
    Dictionary::Intern("Scarf");
    Dictionary::Intern("Boots");
    ASSERT_EQ(RestoreDictionary(state), S_OK);
    EXPECT_EQ(TextOf(idHat), "Hat");
    EXPECT_EQ(TextOf(idCoat), "Coat");
    EXPECT_EQ(TextOf(2), "");
    EXPECT_EQ(Dictionary::Intern("Boots"), 2);

    // A damaged state changes nothing.
    EXPECT_EQ(RestoreDictionary(state.substr(0, state.size() - 2)), E_FAIL);
    EXPECT_EQ(TextOf(2), "Boots");
}

}  // namespace
