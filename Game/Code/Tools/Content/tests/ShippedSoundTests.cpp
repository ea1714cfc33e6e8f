// The shipped event description keeps up with the game: every event the game's sources play by a
// literal name, and every line its creatures say in the "Classic" bank, is an event of it.

#include "Content/AudioContent.h"
#include "Content/ContentSourceFile.h"
#include "Content/SpeechContent.h"

#include "Grubs/World/GrubGroupMan.h"

#include "media/SoundNameHash.h"
#include "media/XAudioProject.h"
#include "media/XLipSyncTable.h"

#include "QelScript/QelScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

XAudioProject ShippedDescription()
{
    const std::string source = std::string(SALVO_CONTENT_DIR) + "/audio/PC/Fracas.fev";
    std::string text;
    EXPECT_TRUE(ReadContentFile(source, text)) << source;
    const ContentSourceTree tree(text, source.c_str());
    XAudioProject project;
    EXPECT_TRUE(project.Read(tree.Get(), source.c_str()));
    QelScript::ClearFailures();
    return project;
}

// The literal "Fracas/..." names of the game's sources outside their tests, with the file of each.
std::set<std::pair<std::string, std::string>> NamesTheGamePlays()
{
    static const std::regex c_name("\"(Fracas/[A-Za-z0-9_/]+)\"");
    std::set<std::pair<std::string, std::string>> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SALVO_GAME_SOURCE_DIR)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
        if (path.string().find("/tests/") != std::string::npos) continue;
        std::string text;
        ReadContentFile(path.string(), text);
        for (std::sregex_iterator it(text.begin(), text.end(), c_name), end; it != end; ++it)
            names.emplace((*it)[1].str(), path.filename().string());
    }
    return names;
}

TEST(ShippedSoundTest, EveryNameTheGamePlaysIsAnEventOrAGroupOfTheDescription)
{
    const XAudioProject project = ShippedDescription();
    const auto names = NamesTheGamePlays();
    EXPECT_GE(names.size(), 30u) << "the scan found the game's sources";
    for (const auto& [name, file] : names)
        EXPECT_TRUE(project.FindEvent(name.c_str()) >= 0 || project.FindGroup(name.c_str()) >= 0) << name << " (" << file << ")";
}

TEST(ShippedSoundTest, EveryLineTheCreaturesSayIsALineOfTheClassicBank)
{
    const XAudioProject project = ShippedDescription();
    std::set<std::string> lines = {"Airstrike", "GrubRecover"};
    for (uint32_t u = 0; u < GrubGroupMan::kSpeechBuckets; ++u)
        if (*GrubGroupMan::GetBucketName(u)) lines.insert(GrubGroupMan::GetBucketName(u));
    const int32_t nGroup = project.FindGroup("Speech/Classic");
    ASSERT_GE(nGroup, 0);
    EXPECT_TRUE(project.GetGroups()[nGroup].bLipSync);
    for (const std::string& line : lines) EXPECT_GE(project.FindEvent(("Speech/Classic/" + line).c_str()), 0) << line;
}

// Each bank's lip-sync table, as the build writes it, lists every line with one id per take in
// take order: the name hash of the take's file.
TEST(ShippedSoundTest, EachBanksLipSyncTableListsOneIdPerTakeInTakeOrder)
{
    const XAudioProject project = ShippedDescription();
    const std::vector<SpeechBank> banks = ReadShippedSpeechBanks(SALVO_CONTENT_DIR);
    ASSERT_GE(banks.size(), 2u);
    for (const SpeechBank& bank : banks) {
        SCOPED_TRACE(bank.name);
        // A bank that speaks a group of its own (the narrator's) is no team's voice: no lip-sync.
        if (!bank.group.empty()) continue;
        const int32_t nGroup = project.FindGroup(("Speech/" + bank.name).c_str());
        ASSERT_GE(nGroup, 0);
        const std::string text = LipSyncTableText(project, static_cast<uint32_t>(nGroup));
        EXPECT_LT(text.size(), XLipSyncTable::kBufferSize) << "the game reads the whole table";
        XLipSyncTable table;
        ASSERT_EQ(table.Parse(text.data(), static_cast<uint32_t>(text.size())), 0);
        ASSERT_EQ(table.GetEntries().size(), bank.lines.size());
        for (size_t u = 0; u < bank.lines.size(); ++u) {
            const XLipSyncTable::Entry& entry = table.GetEntries()[u];
            EXPECT_EQ(std::string(entry.name.CStr()), "Speech/" + bank.name + "/" + bank.lines[u].name);
            std::vector<uint32_t> ids;
            for (size_t uTake = 0; uTake < bank.lines[u].takes.size(); ++uTake)
                ids.push_back(SoundNameHash((bank.lines[u].name + std::to_string(uTake + 1)).c_str()));
            EXPECT_EQ(entry.ids, ids) << bank.lines[u].name;
        }
    }
}

}  // namespace
