// Team speech and group scenes: the speech names, who speaks on damage, swaps and first blood,
// victory's speaker, bad creature slots, and silence while the computer player simulates.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/World/GrubGroupMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GrubsTest::CallLog;

// Creatures 0, 1 of team 0 ("Pirate") and 2, 3 of team 1 ("Robot") on y = 50; creature 0's turn.
class GrubGroupManTest : public GrubTest::GrubWorldTest
{
protected:
    // The order matters: the speech banks, the victory dance and the alliance go into the match
    // specification before the group manager starts, and the turn is given to creature 0 of team 0
    // before any test runs. The scene recorder and the sound scope stand in place by then too, so
    // scenes and speech are recorded from the start.
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        MatchSpec::SetSpeechBank(0, "Pirate");
        MatchSpec::SetSpeechBank(1, "Robot");
        MatchSpec::SetVictoryDanceAnim(1, "Jig");
        MatchSpec::SetNumAllianceTeams(0, 1);
        MatchSpec::SetAllianceTeam(0, 0, 0);
        director.emplace();
        GrubsTest::SoundTestScope::Options options;
        options.speechBanks = {"Classic", "Pirate", "Robot"};
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{}, options);
        tracker = GrubTracker::Create();
        tracker->Start();
        // Creature 3 stands at x 30 and creature 2 at x 60, so the enemy nearest to creature 0 (x
        // 10) is 20 units away and is not the first of its team. A search that merely took the
        // first enemy would give 2.
        const float xs[] = {10.0f, 20.0f, 60.0f, 30.0f};
        for (int32_t n = 0; n < 4; ++n) {
            Grub& grub = MakeGrub(n);
            grub.SetPosition(false, xs[n], 50.0f);
            grub.SetInPlay(true, true);
            tracker->AddGrub(&grub);
        }
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        group = new GrubGroupMan();
        group->Start();
        // Checks and calls made while the world was built are dropped, so a test sees just those
        // it causes.
        asserts.Clear();
        CallLog().clear();
    }
    void TearDown() override
    {
        group = nullptr;
        turn = nullptr;
        sound.reset();
        director.reset();
        GrubWorldTest::TearDown();
    }
    // The scenes started, then the lines queued for speech, since the last call.
    std::vector<std::string> Log()
    {
        // The entries are grouped by source, not by time: scenes first, then the call log, then
        // queued speech. Each source is emptied on the way, so a call whose result is ignored
        // serves as a reset.
        std::vector<std::string> log;
        for (const std::string& scene : director->Take()) log.push_back("scene " + scene);
        for (std::string& line : CallLog()) log.push_back(std::move(line));
        CallLog().clear();
        for (std::string& line : sound->TakeSpeech()) log.push_back(std::move(line));
        return log;
    }

    std::optional<GrubsTest::SceneRecorder> director;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<BaseTurnStats> turn;
    QelPtr<GrubGroupMan> group;
};

TEST_F(GrubGroupManTest, SpeechNamesAreATableOf71WhoseFirstDuplicateIsFound)
{
    EXPECT_STREQ(GrubGroupMan::GetBucketName(0), "Jump");
    EXPECT_STREQ(GrubGroupMan::GetBucketName(70), "Sneeze");
    // Index 36 holds an empty name but lies inside the table, so it raises no check. Index 71 is
    // the first past the end: it gives the placeholder text and one check.
    EXPECT_STREQ(GrubGroupMan::GetBucketName(36), "");
    EXPECT_TRUE(Checks().empty());
    EXPECT_STREQ(GrubGroupMan::GetBucketName(71), "[Unknown SpeechBucket]");
    EXPECT_EQ(Checks(), (std::vector<std::string>{"!\"Speech Bucket overrun\""}));
    EXPECT_EQ(GrubGroupMan::FindBucket("crate"), 15);
    EXPECT_EQ(GrubGroupMan::FindBucket("FRIENDLY"), 13);
    EXPECT_EQ(GrubGroupMan::FindBucket("Nonsense"), -1);

    // The block is filled with 0xCD beforehand, so a tested byte the manager failed to write would
    // not pass for 0xFF, 1 or 0.
    std::vector<uint8_t> block(group->GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 81u);
    group->SaveLiveData(block.data());
    EXPECT_EQ(block[68], 0xFF) << "speech ids -1";
    EXPECT_EQ(block[77], 1) << "first blood pending";
    EXPECT_EQ(block[78] | block[79], 0);
}

TEST_F(GrubGroupManTest, DamageSpeaksByWhoseCreatureWasHitAndHowHard)
{
    // Creature 0 has the turn, so 1 is a team mate, 2 and 3 are enemies and 0 is a hit on itself.
    // The pairs 50/51 and 75/76 pin the limits from both sides: 50 on a mate still gives Traitor,
    // 51 gives Friendly. Zero damage gives nothing.
    const struct
    {
        int32_t nVictim, nDamage;
        std::vector<std::string> said;
    } cases[] = {
        {1, 50, {"speech Speech/Pirate/Traitor 1"}},
        {1, 51, {"speech Speech/Pirate/Friendly 1"}},
        {2, 75, {"scene DamageInflicted"}},
        {3, 76, {"scene BigDamage"}},
        {0, 10, {"scene Mistake"}},
        {2, 0, {}},
    };
    for (const auto& c : cases) {
        group->OnDamage(c.nVictim, c.nDamage);
        EXPECT_EQ(Log(), c.said) << c.nVictim << " " << c.nDamage;
    }
}

TEST_F(GrubGroupManTest, SwapsSpeakFromTheThirdAndFirstBloodPlaysOnceAfterDamage)
{
    group->OnWeaponSwap();
    group->OnWeaponSwap();
    EXPECT_TRUE(Log().empty());
    // The third and the fourth swap both speak, so speaking does not start the count again;
    // SpeakWeaponSpeechAndReset does.
    for (int i = 0; i < 2; ++i) {
        group->OnWeaponSwap();
        EXPECT_EQ(Log(), (std::vector<std::string>{"speech Speech/Pirate/WeaponSwap 0"})) << i;
    }
    group->SpeakWeaponSpeechAndReset();
    EXPECT_EQ(group->GetLive().m_WeaponSwapCount, 0u);

    group->OnFirstBloodCheck();
    EXPECT_TRUE(Log().empty()) << "no damage yet, and no reply speech";
    group->OnDamage(2, 30);
    // Discards what the damage itself started, so the next log holds the outcome of the two checks
    // alone.
    Log();
    group->OnFirstBloodCheck();
    group->OnFirstBloodCheck();
    EXPECT_EQ(Log(), (std::vector<std::string>{"scene FirstBlood"}));

    // The nearest enemy of creature 0 is creature 3 (x 30).
    group->OnSkip(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"speech Speech/Robot/Skip 3"}));
}

TEST_F(GrubGroupManTest, VictoryIsSpokenByTheFirstLiveCreatureOfTheSideWithoutTheTurn)
{
    // Side 1 has the dance "Jig" from SetUp, side 0 has none set and gets the scene "Victory". The
    // speakers, 2 and 0, are the first creatures of their teams.
    group->OnVictory(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"scene Jig", "speech Speech/Robot/Victory 2"}));
    group->OnVictory(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"scene Victory", "speech Speech/Pirate/Victory 0"}));
    group->OnVictory(2);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Checks(), (std::vector<std::string>{"!\"GrubGroupMan::OnVictory failed\""}));
}

TEST_F(GrubGroupManTest, SlotsBeyondTheRoundAreReportedAndDoNothing)
{
    // Slot 16 is the first one refused. Each of the two calls raises its own check and leaves no
    // scene or speech behind.
    group->OnGreeting(0, 16);
    group->OnWeaponDrop(16);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Checks(), (std::vector<std::string>{"GrubIndex < kMaxGrubsPerRound", "GrubIndex < kMaxGrubsPerRound"}));
    group->OnGreeting(0, 2);
    group->OnWeaponDrop(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"scene Greeting", "speech Speech/Pirate/WeaponDrop 0"}));
}

TEST_F(GrubGroupManTest, WhileTheComputerSimulatesNothingSpeaksAndNoSceneStarts)
{
    g_SimulationMode = 1;
    group->OnJump(1);
    group->OnDamage(1, 60);
    group->OnDamage(2, 80);
    group->OnFirstBloodCheck();
    group->OnVictory(1);
    group->OnBored();
    for (int i = 0; i < 3; ++i) group->OnWeaponSwap();
    // The flag is global, so it is cleared before the expectations and before any later test runs.
    g_SimulationMode = 0;
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(group->GetLive().m_WeaponSwapCount, 3u);
    EXPECT_EQ(group->GetLive().m_FirstBloodPending, 1);
    // No damage is dealt after the simulation, yet the scene plays: the damage taken in during it
    // was remembered, and the check made under the flag did not use up the pending first blood.
    group->OnFirstBloodCheck();
    EXPECT_EQ(Log(), (std::vector<std::string>{"scene FirstBlood"}));
}

}  // namespace
