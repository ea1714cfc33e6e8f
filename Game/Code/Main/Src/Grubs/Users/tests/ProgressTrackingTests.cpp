/*
 * Drives progress criteria for two test gamers: objectives, which are completed directly, and
 * quests, which become complete once the criteria they require are. A locks text loaded through
 * ResourceGroupMan defines them, and a gamer's tracker answers whether one is complete or still
 * seeks attention. Completed objectives and acknowledged quests end up in that gamer's main data
 * as a name with a state number. The tests compare both the answers and that saved list, in its
 * order.
 */
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Users/ProgressTrackerImpl.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ProgressTracking;
using QelScript::Datum;

// Objectives A, B and C, quest Q requiring them, and a quest of quests, All, requiring Q and D.
constexpr const char kLocks[] = "Locks { Header { Version = 1; } Main { Type = ProgressLocks; "
                                "Objective { Name = A; } Objective { Name = B; } Objective { Name = C; } "
                                "Objective { Name = D; } Quest { Name = Q; Criteria { C = A; C = B; C = C; } } "
                                "Quest { Name = All; Criteria { C = Q; C = D; } } } }";

class ProgressTrackingTest : public testing::Test
{
protected:
    // Members are destroyed after the destructor body has given up the pool reference, so TearDown
    // has to let go of groups before that.
    ProgressTrackingTest() { Datum::AddPoolRef(); }
    ~ProgressTrackingTest() override { Datum::ReleasePoolRef(); }
    void SetUp() override
    {
        SaveData::Initialise();
        ProgressTracking::Initialise();
        // Both gamers start with an empty ProgressLocks section. Saved relies on it, as it uses
        // the section without a null check.
        for (const QelPlatform::Gamer& g : {gamer, other}) {
            SaveData::AddGamer(g);
            const char kMain[] = "MainData { ProgressLocks; }";
            SaveData::SetMainData(g, Datum::Parse(kMain, sizeof kMain - 1, "main"));
        }
    }
    void TearDown() override
    {
        ProgressTracking::Shutdown();
        groups = nullptr;
        SaveData::Shutdown();
        // Runs after every test, though one test alone creates the options, so IgnoreLocks cannot
        // carry over into the next.
        GameOptions::Release();
    }

    void LoadLocks(const char* pszText)
    {
        groups = new ResourceGroupMan();
        const QelPtr<Datum> pFile = Datum::Parse(pszText, static_cast<uint32_t>(std::strlen(pszText)), "locks");
        groups->AddGroups(pFile);
    }

    // The saved states in save order, "name=state".
    std::vector<std::string> Saved(const QelPlatform::Gamer& g) const
    {
        std::vector<std::string> states;
        const Datum* pLocks = SaveGame::GetMainData(g)->FindNext("ProgressLocks");
        for (uint32_t i = 0; i < pLocks->GetCount(); ++i)
            states.push_back(std::string(pLocks->GetAt(i)->GetName().CStr()) + "=" + pLocks->GetAt(i)->GetValue().CStr());
        return states;
    }

    // Writes a state straight into the save without going through a tracker, as if left by an
    // earlier session.
    void Save(const char* pszName, uint32_t uState) { SaveGameHelper::WriteProgressState(gamer, pszName, uState); }

    // Looking up an unknown name gives it the next free index, so the order of first lookups
    // decides the numbers: "Fresh" gets 50, "fresh" 51, and "Fresh" again still 50.
    static CriteriaId Id(const char* pszName) { return GetCriteriaIndex(pszName); }

    QelPtr<ResourceGroupMan> groups;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x10, "Ash");
    QelPlatform::Gamer other = QelPlatform::MakeTestGamer(0x20, "Elm");
};

TEST_F(ProgressTrackingTest, CriteriaIndicesAndTheSharedTrackers)
{
    EXPECT_EQ(Id("INVALID"), 0u);
    EXPECT_EQ(Id("NEVER_UNLOCKED"), 2u);
    EXPECT_EQ(Id("BarrageCampaign25"), 27u);
    EXPECT_EQ(Id("GrubOps10"), 38u);
    EXPECT_EQ(Id("CreatedCrewAndEmblem"), 49u);
    EXPECT_EQ(Id("Fresh"), 50u);
    EXPECT_EQ(Id("fresh"), 51u) << "names keep their case";
    EXPECT_EQ(Id("Fresh"), 50u);
    CriteriaId id = 0;
    ResolveCriteriaIndex(id, "NO_LOCK");
    EXPECT_EQ(id, kCriteria_NoLock);

    const QelPlatform::Gamer nobody;
    for (CriteriaId c : {0u, 1u, 2u, 3u, 50u}) EXPECT_EQ(IsComplete(nobody, c), c == kCriteria_NoLock) << c;

    GameOptions::Create();
    // With locks ignored even index 0 counts as complete; NEVER_UNLOCKED, index 2, is the
    // exception.
    GameOptions::SetTrue("IgnoreLocks");
    for (CriteriaId c : {0u, 1u, 2u, 3u, 50u}) EXPECT_EQ(IsComplete(gamer, c), c != kCriteria_NeverUnlocked) << c;
    CompleteObjective(gamer, 3);
    EXPECT_TRUE(Saved(gamer).empty()) << "nothing is written while locks are ignored";
}

TEST_F(ProgressTrackingTest, AQuestCompletesByItsRequirementsAndSeeksAttentionUntilAcknowledged)
{
    LoadLocks(kLocks);
    {
        QelAssertCapture capture;
        Acknowledge(gamer, Id("Q"));
        EXPECT_TRUE(capture.Saw("! \"Attempting to acknowledge criteria that is not complete\""));
    }
    for (const char* pszName : {"A", "B", "C"}) CompleteObjective(gamer, Id(pszName));
    EXPECT_EQ(Saved(gamer), (std::vector<std::string>{"A=3", "B=3", "C=3"}));
    EXPECT_FALSE(IsSeekingAttention(gamer, Id("A"))) << "objectives never seek attention";
    EXPECT_FALSE(IsComplete(gamer, Id("All")));
    // Q was never completed by a call: asking finds A, B and C complete, and Q starts to seek
    // attention. All still lacks D. Only the acknowledgement further down writes Q to the save, as
    // state 3.
    EXPECT_TRUE(IsSeekingAttentionForAnyone(Id("Q")));
    EXPECT_TRUE(IsComplete(gamer, Id("Q")));
    EXPECT_FALSE(IsComplete(other, Id("Q")));
    EXPECT_EQ(Saved(gamer).size(), 3u) << "completeness found by asking is not saved";

    AcknowledgeForEveryone(Id("Q"));
    EXPECT_FALSE(IsSeekingAttention(gamer, Id("Q")));
    EXPECT_EQ(Saved(gamer).back(), "Q=3");
    EXPECT_TRUE(Saved(other).empty()) << "a tracker not seeking attention is left alone";

    QelAssertCapture capture;
    CompleteObjective(gamer, Id("All"));
    EXPECT_TRUE(capture.Saw("! \"Attempting to complete objective on criteria with requirements\""));
    EXPECT_FALSE(IsComplete(gamer, Id("All")));
}

// The call goes down through the requirements: All needs Q, which gives A, B and C, and then D.
// Only these four objectives are saved; both quests are complete because of them and still seek
// attention.
TEST_F(ProgressTrackingTest, ForceCompleteCompletesAQuestsObjectivesInTheirOrder)
{
    LoadLocks(kLocks);
    ForceComplete(gamer, Id("All"));
    EXPECT_EQ(Saved(gamer), (std::vector<std::string>{"A=3", "B=3", "C=3", "D=3"}));
    EXPECT_TRUE(IsComplete(gamer, Id("All")));
    EXPECT_TRUE(IsSeekingAttention(gamer, Id("All"))) << "the quest's own flag is not set";
    EXPECT_TRUE(IsSeekingAttention(gamer, Id("Q")));
}

TEST_F(ProgressTrackingTest, SavedStatesRestoreCompletenessAndDistrustTheSave)
{
    // State 2 is complete and not yet acknowledged, 3 is complete and acknowledged; 1 and 4 both
    // read as not complete. All keeps its saved 3 although its requirement D is not complete, so a
    // saved state is not checked against the requirements.
    const struct
    {
        const char* pszName;
        uint32_t uSaved;
        bool bComplete;
        bool bSeeking;
    } cases[] = {
        {"A", 2, true, false},  // an objective never seeks attention
        {"B", 1, false, false}, {"C", 3, true, false}, {"D", 4, false, false},
        {"Q", 2, true, true},   {"All", 3, true, false},
    };
    // The states go into the save before the tracker is first fetched, so that it starts from
    // them.
    for (const auto& c : cases) Save(c.pszName, c.uSaved);
    LoadLocks(kLocks);
    QelAssertCapture capture;
    const QelPtr<ProgressTracker> pTracker = GetTracker(gamer);
    EXPECT_TRUE(capture.Saw("!\"Saved Progress Data seems to be corrupt\""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(pTracker->IsComplete(Id(c.pszName)), c.bComplete);
        EXPECT_EQ(pTracker->IsSeekingAttention(Id(c.pszName)), c.bSeeking);
    }
    EXPECT_FALSE(pTracker->IsComplete(Id("Unlisted"))) << "an index the data does not list";
    EXPECT_TRUE(capture.Saw("!\"Trying to check progress ID not listed in ProgressLocks.txt\""));
}

// X needs Y and Y needs X, so asking for either comes back to itself. The repeat counts as not
// complete, which keeps X incomplete even with A done, and forcing X has to end as well.
TEST_F(ProgressTrackingTest, RequirementCyclesCountAsNotCompleteAndEnd)
{
    LoadLocks("Locks { Header { Version = 1; } Main { Type = ProgressLocks; Objective { Name = A; } "
              "Quest { Name = X; Criteria { C = A; C = Y; } } Quest { Name = Y; Criteria { C = X; } } } }");
    QelAssertCapture capture;
    CompleteObjective(gamer, Id("A"));
    EXPECT_FALSE(IsComplete(gamer, Id("X")));
    EXPECT_FALSE(IsComplete(gamer, Id("Y")));
    ForceComplete(gamer, Id("X"));
    EXPECT_FALSE(IsComplete(gamer, Id("X")));
    // The count covers all the calls above, so asking again about the same cycle adds no second
    // report.
    EXPECT_EQ(capture.Count(), 1u) << "reported once";
}

TEST_F(ProgressTrackingTest, UnlockAllLeavesNeverUnlockedAndWritesOnlyNamedCriteria)
{
    // An index below the data's that no entry names: an empty record, never written.
    EXPECT_EQ(Id("Unnamed"), kCriteria_FirstFree);
    // "Unnamed" took the first free index before this load, so the names in the data get higher
    // ones and its record stays without a name.
    LoadLocks(kLocks);
    GetTracker(gamer);
    UnlockAllForEveryone();
    EXPECT_FALSE(IsComplete(gamer, kCriteria_NeverUnlocked));
    EXPECT_TRUE(IsComplete(gamer, Id("All")));
    EXPECT_FALSE(IsSeekingAttention(gamer, Id("All")));
    // Unlocking stores state 3 for quests too, unlike ForceComplete, so nothing is left seeking
    // attention. "Unnamed" does not appear in the list.
    const std::vector<std::string> saved = Saved(gamer);
    EXPECT_EQ(saved, (std::vector<std::string>{"A=3", "B=3", "C=3", "Q=3", "D=3", "All=3"})) << "last index first";
}

}  // namespace
