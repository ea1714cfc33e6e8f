// The game's sound manager over the audio manager on the null output: the repeat filters, the
// speech queue with its gaps and its mended edges, ducking under narration, its live run and
// refused runs, simulation mode and the script natives.

#include "Grubs/tests/GameScriptTestSupport.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/SoundMan.h"

#include "QelScript/tests/ScriptTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using GrubsTest::SoundTestEvent;
using GrubsTest::SoundTestScope;

// Drives one SoundMan by setting the game clock and calling LogicalUpdate in 33 ms steps, then
// looks at both sides of it. The test scope tells what was heard: one-shots, lines and playing
// instances. GetLive and the saved block tell what the manager remembers, such as ring positions,
// speech times and the duck state. Since the speech gap comes from a seeded generator and all
// times from the game clock, whole blocks can be compared byte for byte. The table's last column
// puts spoken lines in the Speech category.
const std::vector<SoundTestEvent> kSoundManEvents = {
    {"Fracas/Weapons/Explosion"},
    {"Fracas/Weapons/NapalmImpact"},
    {"Fracas/Weapons/Other"},
    {"Fracas/Water/Splash", 0, false, {"Size", "Velocity"}},
    {"Speech/Classic/TouchDWater", 200, false, {}, 0, -1, "Speech"},
    {"Speech/Classic/Hello", 200, false, {}, 0, -1, "Speech"},
    {"Speech/Classic/Bye", 200, false, {}, 0, -1, "Speech"},
    {"Fracas/Narrator/Lines/Welcome", 2000, false, {}, 0, -1, "Speech"},
    {"Fracas/Narrator/Contingency/ContingencyRain", 2000, false, {}, 0, -1, "Speech"},
};

// A task tree with a game clock, the engine task manager in a logical pass, a creature tracker
// (a match), and the game's sound with the Classic speech bank.
class SoundManTest : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        g_SimulationMode = 0;
        tasks = new TaskManager();
        // The gap after a line is drawn from this generator, so a fixed seed gives the same gaps
        // in each run.
        tasks->SeedLogicalRandom(77);
        tasks->SetUpdateType(kUpdateTypeLogical);
        tracker = GrubTracker::Create();
        // Comes last, so the task manager and the tracker exist before the sound scope is built.
        Start();
    }
    void TearDown() override
    {
        g_SimulationMode = 0;
        // The sound scope goes first, while the tracker and the task manager it was built over
        // still exist.
        sound.reset();
        tracker = nullptr;
        tasks->SetUpdateType(kUpdateTypeNone);
        tasks = nullptr;
        TaskTreeTest::TearDown();
    }

    // Gives a fresh sound scope with its times at 0 and the clock back at 1000. Tests call it
    // again in the middle to start over.
    void Start(bool bAudio = true)
    {
        // The old scope must be gone before the new one is built; a plain assignment would build
        // the new one while the old one still lives.
        sound.reset();
        taskMan->SetTime(1000);
        SoundTestScope::Options options;
        options.speechBanks = {"Classic"};
        if (!bAudio) options.unloadedGroups = {"Speech/Classic", "Fracas/Weapons", "Fracas/Water", "Fracas/Narrator/Lines",
                                               "Fracas/Narrator/Contingency"};
        sound = std::make_unique<SoundTestScope>(kSoundManEvents, options);
    }
    SoundMan& Sounds() { return *sound->Sounds(); }
    // Walks in whole steps and so can pass the value: from 1000, RunTo(1495) ends on 1495 exactly,
    // but RunTo(2100) ends on 2122. If the clock is already there, no update runs.
    void RunTo(uint32_t uClock)
    {
        while (taskMan->GetGameClock() < uClock) {
            taskMan->SetTime(taskMan->GetGameClock() + 33);
            Sounds().LogicalUpdate(taskMan->GetGameClock());
        }
    }
    // Steps while the next step stays before the clock value.
    void RunBefore(uint32_t uClock)
    {
        while (taskMan->GetGameClock() + 33 < uClock) RunTo(taskMan->GetGameClock() + 33);
    }
    std::vector<uint8_t> Save()
    {
        std::vector<uint8_t> block(Sounds().GetDataSize());
        EXPECT_EQ(Sounds().SaveLiveData(block.data()), block.size());
        return block;
    }

    QelPtr<TaskManager> tasks;
    QelPtr<GrubTracker> tracker;
    std::unique_ptr<SoundTestScope> sound;
};

TEST_F(SoundManTest, ALoudEventRepeatedWithin200MsIsDroppedAndOthersNever)
{
    const struct
    {
        const char* pszEvent;
        uint32_t uFirst, uSecond;
        uint32_t uPlays;
    } cases[] = {
        {"Fracas/Weapons/Explosion", 1000, 1150, 1},
        {"Fracas/Weapons/Explosion", 1000, 1250, 2},
        {"Fracas/Weapons/NapalmImpact", 1000, 1199, 1},
        {"Fracas/Weapons/Other", 1000, 1000, 2},
        {"Fracas/Weapons/Explosion", 100, 150, 0},  // right after Init the times are 0
        {"Fracas/Weapons/NapalmImpact", 150, 199, 0},
    };
    for (const auto& c : cases) {
        // A new scope for each row, so the repeat times of the row before cannot drop this one's
        // first sound.
        Start();
        for (uint32_t uClock : {c.uFirst, c.uSecond}) {
            // Set after Start, which puts the clock at 1000. In the row 100 and 150 both plays lie
            // less than 200 ms after the initial time 0, so neither is heard.
            taskMan->SetTime(uClock);
            Sounds().PlaySound(c.pszEvent, {1.0f, 2.0f, 0.0f});
        }
        EXPECT_EQ(sound->Count(c.pszEvent), c.uPlays) << c.pszEvent << " " << c.uFirst << " " << c.uSecond;
    }

    // The impact sound's parameters; nothing at all while the AI simulates, and no time moves.
    Start();
    // A speed of 4 arrives as 0.4 and one of 40 as 1, so the value is scaled by a tenth and
    // capped; the size is the same for both.
    Sounds().PlayImpactSound({3.0f, 4.0f, 0.0f}, 4.0f);
    Sounds().PlayImpactSound({3.0f, 4.0f, 0.0f}, 40.0f);
    EXPECT_EQ(sound->TakeOneShots(), (std::vector<std::string>{"once Fracas/Water/Splash at 3 4 Size=0.99 Velocity=0.4",
                                                               "once Fracas/Water/Splash at 3 4 Size=0.99 Velocity=1"}));
    // At 5000 the repeat filter would let the explosion through, so silence can only be due to the
    // simulation mode.
    taskMan->SetTime(5000);
    g_SimulationMode = 1;
    Sounds().PlaySound("Fracas/Weapons/Explosion", {0.0f, 0.0f, 0.0f});
    SoundMan::PlayAtTurnPosition("Fracas/Weapons/Other");
    Sounds().QueueSpeech(1, "Classic", "Hello");
    g_SimulationMode = 0;
    EXPECT_TRUE(sound->TakeOneShots().empty());
    // Still 0, so the refused explosion did not note 5000 as its time and cannot hold back a real
    // one afterwards.
    EXPECT_EQ(Sounds().GetLive().m_RepeatTimeA[0], 0u);
    EXPECT_EQ(Sounds().GetLive().m_QueueTail, 0u);
}

TEST_F(SoundManTest, ACreatureQueuesOneLineAtATimeAndAFullRingDropsTheNewOne)
{
    QelAssertCapture asserts;
    Sounds().QueueSpeech(3, "Classic", "Hello");
    Sounds().QueueSpeech(3, "Classic", "Bye");
    // TakeSpeech also empties the queue, which is why creature 3 can queue a line again in the
    // loop below.
    EXPECT_EQ(sound->TakeSpeech(), std::vector<std::string>{"speech Speech/Classic/Hello 3"});

    // The ring has five places, and head equal to tail means empty. One place therefore stays
    // free: four lines fit, and a fifth would bring the tail round to the head.
    for (int32_t nGrub = 0; nGrub < 5; ++nGrub) Sounds().QueueSpeech(nGrub, "Classic", "Hello");
    EXPECT_EQ(sound->TakeSpeech(), (std::vector<std::string>{"speech Speech/Classic/Hello 0", "speech Speech/Classic/Hello 1",
                                                             "speech Speech/Classic/Hello 2", "speech Speech/Classic/Hello 3"}))
        << "the fifth waiting line would empty the ring";
    EXPECT_FALSE(asserts.Saw("uNextTail != m_QueueHead && \"SoundMan: the speech queue is full\""))
        << "a full ring is ordinary in a match of many creatures";

    // A creature outside 0 to 15, a missing bank and a name that does not fit are refused.
    Sounds().QueueSpeech(16, "Classic", "Hello");
    Sounds().QueueSpeech(-1, "Classic", "Hello");
    Sounds().QueueSpeech(2, "", "Hello");
    Sounds().QueueSpeech(4, "Classic", std::string(60, 'x').c_str());
    EXPECT_TRUE(sound->TakeSpeech().empty());
    EXPECT_TRUE(asserts.Saw("SpeechBankID!=0 && QelStrlen(SpeechBankID)>0 && \"Invalid speech bank\""));
    EXPECT_TRUE(asserts.Saw("nLength < sizeof(m_Name) && \"SoundMan: an event name is too long\""));
    EXPECT_EQ(Sounds().GetLive().m_Queue[0].m_Name[0], 0) << "nothing of the long name went in";
}

TEST_F(SoundManTest, TheQueueSpeaksALineEveryGapAndOutsideAMatchEmptiesAndForgetsItsTimes)
{
    Sounds().QueueSpeech(1, "Classic", "Hello");
    Sounds().QueueSpeech(2, "Classic", "Bye");
    // A single step, which takes the first line from entry 0 and draws the gap.
    RunTo(1033);
    EXPECT_EQ(sound->Playing(), std::vector<std::string>{"Speech/Classic/Hello"});
    EXPECT_EQ(Sounds().GetLive().m_CurrentEntry, 0);
    const uint32_t uNext = Sounds().GetLive().m_NextSpeechTime;
    // The gap is at least 1500 ms and below 4000, so the next line is due between 2533 and 5033.
    EXPECT_GE(uNext, 1033u + 1500u);
    EXPECT_LT(uNext, 1033u + 4000u);
    EXPECT_GE(Sounds().GetLive().m_GrubSpeechTime[1], 1033u + 1500u);
    Sounds().QueueSpeech(1, "Classic", "Bye");
    // The two lines queued at first took entries 0 and 1, so a tail of 2 means nothing was added.
    EXPECT_EQ(Sounds().GetLive().m_QueueTail, 2u) << "the creature is speaking: dropped";
    RunBefore(uNext);
    EXPECT_EQ(sound->Count("Speech/Classic/Bye"), 0u) << "not before the gap";
    RunTo(uNext + 33);
    EXPECT_EQ(sound->Count("Speech/Classic/Bye"), 1u);

    Sounds().QueueSpeech(3, "Classic", "Hello");
    Sounds().PlaySound("Fracas/Weapons/Explosion", {0.0f, 0.0f, 0.0f});
    // Both times must lie past the early clock of the next round, or the last part of this test
    // would pass even if they were never cleared.
    ASSERT_GT(Sounds().GetLive().m_GrubSpeechTime[2], 2000u);
    ASSERT_GT(Sounds().GetLive().m_RepeatTimeA[0], 2000u);
    // The tracker stands for the match. Without it the next update does not speak but clears the
    // queue and its times.
    tracker = nullptr;
    Sounds().LogicalUpdate(taskMan->GetGameClock());
    const SoundManLive& live = Sounds().GetLive();
    EXPECT_EQ(live.m_QueueHead, live.m_QueueTail);
    EXPECT_EQ(live.m_CurrentEntry, -1);
    EXPECT_EQ(live.m_NextSpeechTime, 0u) << "outside a match the queue is emptied";

    // The next round's clock starts again: the creature that spoke last and the explosion are
    // heard at once, however late in the last round they were.
    tracker = GrubTracker::Create();
    taskMan->SetTime(1000);
    // Drops the explosion of the last round from the record, so the check at the end sees only the
    // new one.
    sound->TakeOneShots();
    // Count runs on over the whole scope, so the new line is checked as one more than before.
    const uint32_t uHellos = sound->Count("Speech/Classic/Hello");
    Sounds().QueueSpeech(2, "Classic", "Hello");
    RunTo(1033);
    Sounds().PlaySound("Fracas/Weapons/Explosion", {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(sound->Count("Speech/Classic/Hello"), uHellos + 1);
    EXPECT_EQ(sound->TakeOneShots(), std::vector<std::string>{"once Fracas/Weapons/Explosion at 0 0"});
}

TEST_F(SoundManTest, ALineEndingLikeARecentOneIsNotSpokenWithinFiveSeconds)
{
    // Right after Init the list's times are 0: nothing of it is spoken in the first five seconds.
    Sounds().QueueSpeech(1, "Classic", "TouchDWater");
    RunTo(1033);
    EXPECT_EQ(sound->Count("Speech/Classic/TouchDWater"), 0u);
    // A dropped line leaves the creature's time at 0, so it does not count as having spoken.
    EXPECT_EQ(Sounds().GetLive().m_GrubSpeechTime[1], 0u);

    RunTo(10000);
    Sounds().QueueSpeech(1, "Classic", "TouchDWater");
    // The steps end on 10042, and that is when the line is spoken.
    RunTo(10033);
    EXPECT_EQ(sound->Count("Speech/Classic/TouchDWater"), 1u);
    RunTo(13000);
    Sounds().QueueSpeech(2, "Classic", "TouchDWater");
    // The gap is under 4000 ms, so this line's turn comes by about 14075, still within five
    // seconds of 10042. Running on to 17000 makes sure it was dropped and not merely waiting.
    RunTo(17000);
    EXPECT_EQ(sound->Count("Speech/Classic/TouchDWater"), 1u) << "three seconds later another creature's is dropped";
    EXPECT_EQ(Sounds().GetLive().m_GrubSpeechTime[2], 0u) << "and its time is left";
}

// The delay after a line is drawn whether or not anything sounds, so a run with the audio manager
// and one without any stay alike.
TEST_F(SoundManTest, TheSpeechGapDrawsTheSameWithAndWithoutAnAudioManager)
{
    for (int32_t nGrub = 0; nGrub < 3; ++nGrub) Sounds().QueueSpeech(nGrub, "Classic", "Hello");
    // One saved queue feeds both runs, so they start from the same bytes whatever their managers
    // were built with.
    const std::vector<uint8_t> queued = Save();
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint32_t> draws;
    for (const bool bAudio : {true, false}) {
        Start();
        QelPtr<SoundMan> pBare;
        if (!bAudio) {
            // Takes the audio manager away with the scope; the bare SoundMan is made only after
            // that.
            sound.reset();
            pBare = new SoundMan();
        }
        SoundMan& manager = bAudio ? Sounds() : *pBare;
        manager.RestoreLiveData(queued.data());
        // Seeded again right before each run, since everything done earlier may have drawn
        // numbers.
        tasks->SeedLogicalRandom(99);
        // Three lines with two gaps of under 4 seconds between them are over by about 9100, so
        // 14000 leaves room for all.
        for (uint32_t uClock = 1033; uClock < 14000; uClock += 33) {
            taskMan->SetTime(uClock);
            manager.LogicalUpdate(uClock);
        }
        blocks.emplace_back(manager.GetDataSize());
        manager.SaveLiveData(blocks.back().data());
        // One more draw shows that both runs took the same number of values; equal blocks alone
        // would not prove it.
        draws.push_back(tasks->LogicalRandom());
        for (uint32_t n = 0; n < 3; ++n) EXPECT_GT(manager.GetLive().m_GrubSpeechTime[n], 1000u) << n << ": spoken";
        EXPECT_EQ(manager.GetSpeechInstance() != nullptr, bAudio);
    }
    EXPECT_EQ(blocks[0], blocks[1]);
    EXPECT_EQ(draws[0], draws[1]);
}

TEST_F(SoundManTest, NarrationLowersTheMusicAndRestoresItOverASecondEach)
{
    sound->Resources().SetVolumes(1.0f, -1.0f, -1.0f, -1.0f);
    const auto music = [&] { return sound->Audio().GetCategoryVolume(kAudioCategory_Music); };
    Sounds().PlayNarration("Fracas/Narrator/Lines", "Welcome");
    EXPECT_EQ(sound->Playing(), std::vector<std::string>{"Fracas/Narrator/Lines/Welcome"});
    EXPECT_TRUE(Sounds().IsNarrating());
    // 495 ms into the second, the volume has gone from 1 towards 0.3 by 0.7 * 0.495 and stands
    // near 0.65.
    RunTo(1495);
    EXPECT_NEAR(music(), 0.65f, 0.01f) << "half way down";
    EXPECT_NEAR(sound->Audio().GetCategoryVolume(kAudioCategory_AmbientEffect), music(), 0.0001f);
    RunTo(2100);
    EXPECT_EQ(Sounds().GetLive().m_DuckState, SoundMan::kDuck_Lowered);
    EXPECT_LT(music(), 0.33f);
    Sounds().StopNarration();
    EXPECT_EQ(Sounds().GetLive().m_DuckState, SoundMan::kDuck_Restoring);
    // The way back starts at 2122 and the steps end on 2617, again 495 ms, so 0.3 + 0.7 * 0.495 is
    // near 0.65.
    RunTo(2600);
    EXPECT_NEAR(music(), 0.65f, 0.03f);
    RunTo(3200);
    EXPECT_EQ(Sounds().GetLive().m_DuckState, SoundMan::kDuck_Idle);
    EXPECT_NEAR(music(), 1.0f, 0.02f);

    // Under 0.3 nothing ducks; killing the manager while lowered gives the saved volume back.
    sound->Resources().SetVolumes(0.25f, -1.0f, -1.0f, -1.0f);
    // The lowered level is 0.3, so ducking from 0.25 would make the music louder. IsNarrating is
    // false here although a line was asked for.
    Sounds().PlayNarration("Fracas/Narrator/Lines", "Welcome");
    EXPECT_FALSE(Sounds().IsNarrating());
    EXPECT_EQ(Sounds().GetLive().m_DuckState, SoundMan::kDuck_Idle);
    sound->Resources().SetVolumes(0.9f, -1.0f, -1.0f, -1.0f);
    Sounds().PlayNarration("Fracas/Narrator/Lines", "CONTINGENCYRain");
    EXPECT_EQ(sound->Count("Fracas/Narrator/Contingency/CONTINGENCYRain"), 0u) << "no such event: a name of the line";
    // The name's beginning picks the group: the call names Lines, but the event is played from
    // Contingency.
    Sounds().PlayNarration("Fracas/Narrator/Lines", "ContingencyRain");
    EXPECT_EQ(sound->Count("Fracas/Narrator/Contingency/ContingencyRain"), 1u);
    // About half way down from 0.9, so that OnKill has a changed volume to give back at once,
    // without the ramp.
    RunTo(taskMan->GetGameClock() + 500);
    EXPECT_LT(music(), 0.8f);
    Sounds().OnKill();
    EXPECT_FLOAT_EQ(music(), 0.9f);
}

TEST_F(SoundManTest, ARunOfOtherRingPositionsOrDuckStatesIsRefusedAndAGoodOneSavesBack)
{
    EXPECT_EQ(Sounds().GetDataSize(), 457u);
    Sounds().QueueSpeech(4, "Classic", "Hello");
    const std::vector<uint8_t> good = Save();
    // Bytes 440 and 444 are the ring positions, each from 0 to 4. 448 is the current entry, where
    // -1 means none and is allowed, and 452 the duck state, from 0 to 3.
    const struct
    {
        size_t uOffset;
        int32_t nValue;
    } cases[] = {{440, 5}, {444, 9}, {448, -2}, {448, 5}, {452, 4}, {452, -1}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + c.uOffset, &c.nValue, 4);
        bad[456] = 1;  // the task object's own byte still comes through
        QelAssertCapture asserts;
        // A refused run still counts as 457 bytes read, so a caller reading several objects in a
        // row stays in step.
        EXPECT_EQ(Sounds().RestoreLiveData(bad.data()), 457u) << c.uOffset;
        EXPECT_TRUE(asserts.Saw("IsUsableRun(run) && \"SoundMan: refused a restored speech queue\"")) << c.uOffset;
        // Stops before byte 456, which was taken over from the bad run and differs on purpose.
        EXPECT_TRUE(std::equal(good.begin(), good.begin() + 456, Save().begin())) << c.uOffset << ": kept as it was";
        // Undoes the disabled state that came in with byte 456, so the next row starts from the
        // same object.
        Sounds().Enable();
    }
    std::vector<uint8_t> other = good;
    other[100] = 9;  // creature 9 speaks the waiting line
    EXPECT_EQ(Sounds().RestoreLiveData(other.data()), 457u);
    EXPECT_EQ(Save(), other);

    // A restored record of a creature past 15 speaks nothing and leaves the times alone.
    int32_t nGrub = 40;
    // The restore does not turn this number down; it is caught when the line's turn comes.
    // Creatures run from 0 to 15, and 40 would index past the speech times.
    std::memcpy(other.data() + 100, &nGrub, 4);
    Sounds().RestoreLiveData(other.data());
    RunTo(1100);
    EXPECT_EQ(sound->Count("Speech/Classic/Hello"), 0u);
}

TEST_F(SoundManTest, TheScriptNativesPlayAndWithoutAManagerSayWhy)
{
    const std::vector<QelScript::Value> args = {QelScript::Value::FromText("Fracas/Weapons/Other"),
                                                QelScript::Value::FromFloat(7.0f), QelScript::Value::FromFloat(8.0f)};
    EXPECT_EQ(GrubsTest::CallGameScriptNative(&SoundMan::ScriptPlaySoundHookThunk, args), S_OK);
    EXPECT_EQ(sound->TakeOneShots(), std::vector<std::string>{"once Fracas/Weapons/Other at 7 8"});
    EXPECT_LT(GrubsTest::CallGameScriptNative(&SoundMan::ScriptPlaySoundHookThunk, {args[0]}), 0) << "x and y are needed";
    EXPECT_TRUE(sound->TakeOneShots().empty());

    sound.reset();
    // The call with too few arguments above failed too, so the record is emptied to leave only the
    // next message in it.
    QelScript::ClearFailures();
    EXPECT_EQ(GrubsTest::CallGameScriptNative(&SoundMan::ScriptPlayNarrationHookThunk, {args[0]}), E_FAIL);
    EXPECT_EQ(QelScriptTest::Failures(),
              std::vector<std::string>{"ScriptPlayNarrationHookThunk : *** FAILURE ***\n...there is no SoundMan instance\n"});
    // The record outlives this test, so it is left empty for the next.
    QelScript::ClearFailures();
}

}  // namespace
