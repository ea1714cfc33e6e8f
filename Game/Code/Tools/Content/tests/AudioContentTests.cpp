// The sound content's producer: the event description as it stands and the lip-sync table of each
// of its lip-sync groups, read back through the game's own table reader.

#include "Content/AudioContent.h"

#include "media/SoundNameHash.h"
#include "media/XLipSyncTable.h"

#include "QelScript/QelScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh temporary folder of its own: the source lies at its top and the
// products go to "out" below it, so the produced Fracas.fev never overwrites the source of the
// same name.
class AudioContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X's, so the pattern must be a
        // writable string and holds the path afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "audiocontentXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        fs::create_directories(m_folder / "out");
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        // The failures belong to QelScript, not to the fixture, so those that a faulty description
        // leaves are cleared here before the next test.
        QelScript::ClearFailures();
    }

    std::string WriteSource(const std::string& text) const
    {
        // Every source gets this one name, so a second call in a test replaces the first text. The
        // unnamed stream closes at the end of its statement, which puts the bytes on disc before
        // the path is returned.
        const fs::path path = m_folder / "Fracas.fev";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The whole file as bytes; one that cannot be opened gives an empty string.
    std::string Output(const char* pszName) const
    {
        std::ifstream in(m_folder / "out" / pszName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string OutFolder() const { return (m_folder / "out").string(); }

    fs::path m_folder;
};

// One group without LipSync, one whose events have two sounds and one sound, and one with LipSync
// but no events.
constexpr const char kLipSyncDescription[] = R"(Fracas
{
    Category = "Speech";
    Group { Path = "Fracas/Weapons"; }
    Group
    {
        Path = "Speech/Classic"; LipSync = 1;
        Event
        {
            Path = "Speech/Classic/Hello"; Category = "Speech";
            Sound = "Speech/Classic/Hello1.wav"; Sound = "Speech/Classic/Hello2.ogg";
            Parameter { Name = "MultiSelect"; Min = 0; Max = 2; }
        }
        Event { Path = "Speech/Classic/Bye"; Category = "Speech"; Sound = "Bye.flac"; }
    }
    Group { Path = "Speech/Quiet"; LipSync = 1; }
}
)";

TEST_F(AudioContentTest, EachLipSyncGroupGetsATableOfItsEventsVariations)
{
    const std::string source = WriteSource(kLipSyncDescription);
    // Fracas/Weapons lacks LipSync and is not listed. The list gives paths below audio/, while the
    // producer writes into the folder it is given: audio/Speech/Classic.lsd is read back below as
    // Classic.lsd.
    EXPECT_EQ(ListLipSyncTables(source), (std::vector<std::string>{"audio/Speech/Classic.lsd", "audio/Speech/Quiet.lsd"}));
    std::string error;
    std::vector<std::string> inputs;
    ASSERT_TRUE(ProduceEventDescription(source, OutFolder(), error, inputs)) << error;
    EXPECT_EQ(Output("Fracas.fev"), kLipSyncDescription);
    EXPECT_EQ(Output("Quiet.lsd"), "");

    const std::string text = Output("Classic.lsd");
    XLipSyncTable table;
    ASSERT_EQ(table.Parse(text.data(), static_cast<uint32_t>(text.size())), S_OK);
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(table.GetEntries().size(), 2u);
    EXPECT_STREQ(table.GetEntries()[0].name.CStr(), "Speech/Classic/Hello");
    // An id is the hash of the sound's file name without folder or extension, in the order of the
    // Sound entries: "Speech/Classic/Hello1.wav" counts as "Hello1".
    EXPECT_EQ(table.GetEntries()[0].ids, (std::vector<uint32_t>{SoundNameHash("Hello1"), SoundNameHash("Hello2")}));
    EXPECT_STREQ(table.GetEntries()[1].name.CStr(), "Speech/Classic/Bye");
    EXPECT_EQ(table.GetEntries()[1].ids, (std::vector<uint32_t>{SoundNameHash("Bye")}));
}

TEST_F(AudioContentTest, ADescriptionThatDoesNotReadCleanlyProducesNothing)
{
    const struct
    {
        const char* pszName;
        std::string text;
        const char* pszSays;
    } cases[] = {
        {"does not parse", "Fracas { Group { Path = ; } }", "Fracas.fev"},
        {"an entry the reader skips", "Fracas { Category = \"SFX\"; Shelf = 1; }", "unknown entry 'Shelf'"},
        {"two tables of one name",
         "Fracas { Group { Path = \"A/Classic\"; LipSync = 1; } Group { Path = \"B/Classic\"; LipSync = 1; } }",
         "two lip-sync groups would make 'Classic.lsd'"},
    };
    // The error string is new for each case, so a message cannot carry over from the case before.
    for (const auto& c : cases) {
        std::string error;
        std::vector<std::string> inputs;
        EXPECT_FALSE(ProduceEventDescription(WriteSource(c.text), OutFolder(), error, inputs)) << c.pszName;
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << c.pszName << ": " << error;
    }
    // Listing has no way to report an error: one unknown entry empties the whole list, though the
    // group beside it asks for a table, and so does an absent file.
    EXPECT_TRUE(ListLipSyncTables(WriteSource("Fracas { Shelf = 1; Group { Path = A; LipSync = 1; } }")).empty());
    EXPECT_TRUE(ListLipSyncTables((m_folder / "absent.fev").string()).empty());
}

}  // namespace
