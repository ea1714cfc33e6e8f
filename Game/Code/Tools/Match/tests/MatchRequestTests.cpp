// The match a script asks for, built from the staged run folder's scheme list and computer-team
// stable as the game would read them.

#include "Match/MatchRequest.h"

#include "Grubs/Game/GameDrives.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

namespace {

// Gives each test the game's drives and script libraries from the staged run folder, and clears
// the match, team and scheme state afterwards, since it is held behind static calls and would
// outlive the fixture.
class MatchRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = GetDefaultFileSystemStorage();
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        // The "scripts:/" paths loaded below need these drives, so mounting them and making the
        // search storage the default come before the libraries.
        MountGameDrives(m_pSearch, SALVO_RUN_DIR);
        SetDefaultStorage(m_pSearch);
        m_pGroups = new ResourceGroupMan();
        m_pGroups->LoadScriptLibrary("scripts:/Scripts/", "Themes.txt");
        m_pGroups->LoadScriptLibrary("scripts:/Scripts/Equip/", "EquipEnabled.txt");
    }
    void TearDown() override
    {
        MatchSpec::Kill();
        UserMatchParameters::Reset();
        UserDataCache::ReleaseAIStables();
        UserDataCache::RemoveAllUsers();
        SchemeMan::Shutdown();
        // The group manager is let go while the search storage is still the default; only then
        // does the storage found at the start take its place again.
        m_pGroups = nullptr;
        SetDefaultStorage(m_pPrevious);
    }

    static MatchScript Script(const char* pszScheme, const char* pszTeam)
    {
        MatchScript script;
        script.scheme = pszScheme;
        script.seed = 1234;
        // The second team is fixed, so a test varies the first one alone. The 3 grubs and 2
        // minutes are the numbers read back from the built match.
        script.teams = {pszTeam, "MudLarks"};
        script.grubs = 3;
        script.roundMinutes = 2;
        return script;
    }

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch = new XMultiStorage;
    QelPtr<ResourceGroupMan> m_pGroups;
};

TEST_F(MatchRequestTest, BuildsAValidMatchOfTheScriptsTeams)
{
    std::string error;
    ASSERT_TRUE(MatchRequest::Build(Script("DeathmatchBeginner", "RustBuckets"), error)) << error;
    // Asserted, not expected, because the checks below index both teams.
    ASSERT_EQ(MatchSpec::GetNumTeams(), 2u);
    EXPECT_EQ(MatchRequest::FindMatchTeam("RustBuckets"), 0);
    EXPECT_EQ(MatchRequest::FindMatchTeam("MudLarks"), 1);
    EXPECT_EQ(MatchRequest::FindMatchTeam("Pirates"), -1);
    for (uint32_t t = 0; t < 2; ++t) {
        EXPECT_EQ(MatchSpec::GetNumGrubs(t), 3u);
        EXPECT_FALSE(MatchSpec::GetIsAI(t));
    }
    // Without a round the loop below would check nothing and still pass.
    ASSERT_GE(MatchSpec::GetNumRounds(), 1u);
    for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
        EXPECT_EQ(MatchSpec::GetRoundTime(r), 2u);
        EXPECT_FALSE(MatchSpec::GetRoundFlag3(r));
    }
}

// Each row has one unknown name and keeps the others known, so the reason can only be about that
// name.
TEST_F(MatchRequestTest, NamesWhatTheGameDoesNotHave)
{
    const struct
    {
        const char* scheme;
        const char* team;
        const char* reason;
    } cases[] = {
        {"NoSuchScheme", "RustBuckets", "the scheme 'NoSuchScheme' is not in the scheme list"},
        {"DeathmatchBeginner", "Pirates", "the team 'Pirates' is not a record of scripts:/AIStables.txt"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so that a reason left from the row before cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(MatchRequest::Build(Script(c.scheme, c.team), error));
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace
