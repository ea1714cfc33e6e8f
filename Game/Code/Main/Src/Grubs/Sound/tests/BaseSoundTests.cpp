// Sound entities over the audio manager on the null output: end times by the event's length, the
// start countdown with its stored parameters, the stop modes, names, following a target, the
// live run and what a restore does to the instance, simulation mode and the task hooks.

#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/RandomSound.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using GrubsTest::SoundTestEvent;
using GrubsTest::SoundTestScope;

// An entity that answers "Pos3" with its point.
class PointEntity : public BaseEntity
{
public:
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (uFourCC != kFourCC_Pos3) return;
        Trackable::WriteVector3(data, point);
        Trackable::MarkComplete(data);
    }
    XVector3f point = {10.0f, 20.0f, 30.0f};
};

// Makes entities without a SoundMan, so what is heard comes from the entities alone. The clock
// starts at 1000 and moves only when a test moves it, which lets end times be compared as exact
// numbers.
class BaseSoundTest : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        // The mode is a global, so it is cleared here and again in TearDown; a test that stops
        // early cannot leave the next one simulating.
        g_SimulationMode = 0;
        taskMan->SetTime(1000);
        SoundTestScope::Options options;
        options.bSoundMan = false;
        // After the name come the length in ms, whether it loops, the parameter names, the
        // fade-out in ms and the sustain point. Test/Loop fades over 100 ms, and Test/Sustain
        // holds at 100 ms.
        sound = std::make_unique<SoundTestScope>(
            std::vector<SoundTestEvent>{
                {"Test/Short", 500},
                {"Test/Silent"},
                {"Test/Loop", 0, true, {}, 100},
                {"Test/Params", 500, false, {"P0", "P1"}},
                {"Test/Sustain", 500, false, {}, 0, 100},
            },
            options);
    }
    void TearDown() override
    {
        g_SimulationMode = 0;
        // The entities hold sound instances, so they go before the scope that owns the audio side.
        sounds.clear();
        sound.reset();
        TaskTreeTest::TearDown();
    }

    // The returned reference stays good when more sounds are made: the vector may move its
    // pointers but not the entities. The tests also count on the order, so sounds[0] is the first
    // one made.
    BaseSound& Make(const char* pszEvent)
    {
        sounds.push_back(BaseSound::Create(pszEvent));
        EXPECT_TRUE(sounds.back());
        return *sounds.back();
    }
    // Moves the clock only. A test must call LogicalUpdate itself for an entity to notice.
    void Advance(uint32_t uMs) { taskMan->SetTime(taskMan->GetGameClock() + uMs); }
    uint32_t Now() const { return taskMan->GetGameClock(); }
    static std::vector<uint8_t> Save(const TaskObject& object)
    {
        std::vector<uint8_t> block(object.GetDataSize());
        EXPECT_EQ(object.SaveLiveData(block.data()), block.size());
        return block;
    }

    std::unique_ptr<SoundTestScope> sound;
    std::vector<QelPtr<BaseSound>> sounds;
};

TEST_F(BaseSoundTest, TheEndTimeFollowsTheEventsLengthAndAPassedOneStopsTheSound)
{
    const struct
    {
        const char* pszEvent;
        uint32_t uEnd;  // after Start(0) at 1000
        bool bInstance;
    } cases[] = {
        {"Test/Short", 1500, true},
        {"Test/Silent", BaseSound::kPlaysUntilStopped, true},  // length 0: until stopped
        {"Test/Loop", BaseSound::kPlaysUntilStopped, true},    // endless
        {"Test/Unknown", 0, false},
    };
    for (const auto& c : cases) {
        BaseSound& s = Make(c.pszEvent);
        s.Start(0);
        EXPECT_EQ(s.GetEndTime(), c.uEnd) << c.pszEvent;
        EXPECT_EQ(s.GetInstance() != nullptr, c.bInstance) << c.pszEvent;
        EXPECT_EQ(s.IsPlaying(), c.uEnd != 0) << c.pszEvent;
    }

    BaseSound& shortSound = *sounds[0];
    // The clock is now 1500, equal to the end time, and the sound still counts as playing; only at
    // 1501 is the end below the clock.
    Advance(500);
    EXPECT_EQ(shortSound.LogicalUpdate(Now()), 33u);
    EXPECT_EQ(shortSound.GetEndTime(), 1500u) << "ends once its end is below the clock";
    Advance(1);
    // IsPlaying compares with the clock, so it is false before the update has had a chance to stop
    // the sound.
    EXPECT_FALSE(shortSound.IsPlaying());
    shortSound.LogicalUpdate(Now());
    EXPECT_EQ(shortSound.GetEndTime(), 0u);
    EXPECT_TRUE(sounds[1]->IsPlaying()) << "an event without a length plays on";
}

TEST_F(BaseSoundTest, ADelayedStartPlaysOnItsCountAtItsPointWithTheStoredParameters)
{
    BaseSound& s = Make("Test/Params");
    // E_FAIL here says that no instance took the value; the entity has stored it all the same, as
    // the reads and the later start show.
    EXPECT_EQ(s.SetParameter(0, 7.0f), E_FAIL) << "kept for the start";
    EXPECT_EQ(s.SetParameterByName("P1", 9.0f), E_FAIL) << "without an instance the name means parameter 0";
    EXPECT_EQ(s.GetParameter(0), 9.0f);
    EXPECT_EQ(s.SetParameter(1, 4.0f), E_FAIL);
    // The count of 3 drops by one with each update: after two there is still no instance, and the
    // third, at 1099, starts the sound.
    s.StartAt(5.0f, 6.0f, 3);
    for (int nUpdate = 1; nUpdate <= 3; ++nUpdate) {
        EXPECT_EQ(s.GetInstance(), nullptr) << nUpdate;
        Advance(33);
        s.LogicalUpdate(Now());
    }
    ASSERT_NE(s.GetInstance(), nullptr) << "started on the third update";
    EXPECT_EQ(s.GetCountdown(), 0);
    EXPECT_EQ(sound->Parameter("Test/Params", "P0"), 9.0f);
    EXPECT_EQ(sound->Parameter("Test/Params", "P1"), 4.0f);
    const XVector3f at = s.GetInstance()->GetPosition();
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_EQ(at.y, 6.0f);
    // StartAt takes only x and y, so the height is 0.
    EXPECT_EQ(at.z, 0.0f);
    // The length counts from the real start at 1099, not from the StartAt call, which gives 1599.
    EXPECT_EQ(s.GetEndTime(), Now() + 500);
    // With an instance the names can be looked up, so P1 is now parameter 1 and an unknown name
    // fails instead of falling back to 0.
    EXPECT_EQ(s.FindParameter("P1"), 1);
    EXPECT_EQ(s.SetParameterByName("P1", 2.0f), S_OK);
    EXPECT_EQ(s.GetParameterByName("P1"), 2.0f);
    EXPECT_EQ(s.SetParameterByName("Missing", 2.0f), E_FAIL);

    // The entity has two parameter slots, 0 and 1. An index outside them raises an assert, and the
    // capture records it so that its text can be checked.
    QelAssertCapture asserts;
    EXPECT_EQ(s.SetParameter(2, 1.0f), E_INVALIDARG);
    EXPECT_EQ(s.SetParameter(-1, 1.0f), E_INVALIDARG);
    EXPECT_EQ(s.GetParameter(2), 0.0f);
    EXPECT_TRUE(asserts.Saw("nIdx < kMaxSoundParameters && \"Too many sound parameter values. Increase kMaxSoundParameters\""));
    EXPECT_TRUE(asserts.Saw("nIdx >= 0"));
    EXPECT_TRUE(asserts.Saw("(0 <= nIndex) && (nIndex < size)"));
    EXPECT_EQ(s.GetParameter(0), 9.0f) << "a refused index stores nothing";
}

TEST_F(BaseSoundTest, EachStopModeEndsTheSoundItsOwnWay)
{
    const struct
    {
        uint32_t uMode;
        const char* pszEvent;
        bool bKept;     // the instance is still held
        bool bSounding; // and still plays
    } cases[] = {
        {BaseSound::kStop_Now, "Test/Loop", false, false},
        {BaseSound::kStop_Fade, "Test/Loop", true, true},       // fading out over its 100 ms
        {BaseSound::kStop_KeyOff, "Test/Sustain", true, true},  // on past its sustain point
        {BaseSound::kStop_KeyOff, "Test/Short", true, false},   // no sustain: at once
    };
    for (const auto& c : cases) {
        BaseSound& s = Make(c.pszEvent);
        s.Start(0);
        // Stop clears the end time at once in every mode. For a fade or a key-off the instance may
        // sound on after that, so the end time and the instance must be checked apart.
        s.Stop(c.uMode);
        EXPECT_EQ(s.GetEndTime(), 0u) << c.uMode << " " << c.pszEvent;
        EXPECT_EQ(s.GetInstance() != nullptr, c.bKept) << c.uMode << " " << c.pszEvent;
        EXPECT_EQ(s.GetInstance() && s.GetInstance()->IsPlaying(), c.bSounding) << c.uMode << " " << c.pszEvent;
    }
    // 150 ms of mixing is more than the 100 ms fade. sounds[1] is the fade case, because the
    // table's rows are made in order.
    sound->Mix(150);
    EXPECT_FALSE(sounds[1]->GetInstance()->IsPlaying()) << "the fade has ended";
}

TEST_F(BaseSoundTest, ANameBeyond63CharactersIsRefusedWholeAndANewNameStopsTheSound)
{
    BaseSound& s = Make("Test/Loop");
    s.Start(0);
    ASSERT_TRUE(s.IsPlaying());
    // 5 characters and 58 more make 63, which with the closing zero fill the 64 bytes of the name
    // exactly.
    const std::string longest = "Test/" + std::string(58, 'x');
    s.SetSoundId(longest.c_str());
    EXPECT_FALSE(s.IsPlaying()) << "a new name stops first";
    EXPECT_EQ(s.GetInstance(), nullptr);
    EXPECT_EQ(s.GetSoundId(), longest);

    QelAssertCapture asserts;
    s.SetSoundId((longest + "y").c_str());
    EXPECT_TRUE(asserts.Saw("QelStrlen(SoundID) + 1 <= sizeof(Sn.m_Name)"));
    // In the saved block the name follows the 4-byte target handle, so it lies in bytes 4 to 67.
    // One character too many leaves it all zero rather than cut short.
    const std::vector<uint8_t> block = Save(s);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.begin() + 68), std::vector<uint8_t>(64, 0))
        << "no part of it is kept";
    EXPECT_FALSE(s.HasCue());
}

TEST_F(BaseSoundTest, AnAttachedSoundMovesOnlyItsInstanceAndLetsAGoneTargetGo)
{
    QelPtr<PointEntity> target = new PointEntity();
    BaseSound& s = Make("Test/Loop");
    s.SetAttachTarget(target->GetHandle());
    s.PlayAt({1.0f, 2.0f, 3.0f}, true);
    // PlayAt starts the sound at its own point; it is the update that asks the target and moves
    // the instance there.
    s.LogicalUpdate(Now());
    const XVector3f at = s.GetInstance()->GetPosition();
    EXPECT_EQ(at.x, 10.0f);
    EXPECT_EQ(at.y, 20.0f);
    EXPECT_EQ(at.z, 30.0f);
    EXPECT_EQ(s.GetPosition().x, 1.0f) << "the stored position stays";

    QelAssertCapture asserts;
    // The entity keeps a handle and no reference, so letting go here really ends the target. The
    // instance then stays at the last point it was given.
    target = nullptr;
    s.LogicalUpdate(Now());
    EXPECT_EQ(asserts.Count(), 0u) << "a target that has gone is not asked";
    EXPECT_EQ(s.GetInstance()->GetPosition().x, 10.0f);
}

TEST_F(BaseSoundTest, TheRunsHaveTheirSizesAndASaveRestoresExactly)
{
    // Must stand before the two objects below, since making a RandomStereoSound already raises the
    // assert.
    QelAssertCapture asserts;
    QelPtr<RandomSound> random = new RandomSound();
    QelPtr<RandomStereoSound> stereo = new RandomStereoSound();
    EXPECT_TRUE(asserts.Saw("!\"RandomStereoSound is no longer used: stereo sounds are RandomSounds\""));
    BaseSound& s = Make("Test/Params");
    const struct
    {
        // RandomSound adds one byte to the 101 of BaseSound, and that byte comes first in its
        // block.
        const TaskObject* pObject;
        uint32_t uSize;
    } cases[] = {{&s, 101}, {random, 102}, {stereo, 2}};
    for (const auto& c : cases) EXPECT_EQ(c.pObject->GetDataSize(), c.uSize);
    EXPECT_EQ(Save(*random)[0], 0) << "RandomSound's own byte";

    s.StartAt(3.0f, 4.0f, 0);
    s.SetParameter(1, 0.5f);
    s.SetVolume(0.25f);
    const std::vector<uint8_t> block = Save(s);
    BaseSound& copy = Make("");
    EXPECT_EQ(copy.RestoreLiveData(block.data()), 101u);
    EXPECT_EQ(Save(copy), block);
    EXPECT_STREQ(copy.GetSoundId(), "Test/Params");
    // The end time is saved as a clock value, 1000 + 500, and not as time left.
    EXPECT_EQ(copy.GetEndTime(), 1500u);
}

TEST_F(BaseSoundTest, ARestoreRestartsWhatPlaysUntilStoppedAndSilencesATimedSound)
{
    BaseSound& loop = Make("Test/Loop");
    BaseSound& timed = Make("Test/Short");
    loop.Start(0);
    timed.Start(0);
    const std::vector<uint8_t> loopBlock = Save(loop);
    const std::vector<uint8_t> timedBlock = Save(timed);
    // Both are silenced after the save, so whatever plays later can only come from the restore.
    loop.Stop(BaseSound::kStop_Now);
    timed.Stop(BaseSound::kStop_Now);
    ASSERT_TRUE(sound->Playing().empty());

    for (BaseSound* pSound : {&loop, &timed}) {
        pSound->RestoreLiveData(pSound == &loop ? loopBlock.data() : timedBlock.data());
        // The restore brings back the bytes; the instance is dealt with in this second step, which
        // has to come after it.
        pSound->OnPostRestore();
    }
    EXPECT_EQ(sound->Playing(), std::vector<std::string>{"Test/Loop"}) << "the loop plays again";
    EXPECT_EQ(timed.GetInstance(), nullptr);
    // The runs stay as restored, sound or no sound.
    EXPECT_EQ(Save(loop), loopBlock);
    EXPECT_EQ(Save(timed), timedBlock);
    EXPECT_TRUE(timed.IsPlaying()) << "by game time it still plays, silently";

    // A countdown restored below 0 is no countdown; a handle that names nothing follows nothing.
    std::vector<uint8_t> foreign = timedBlock;
    // Byte 80 of the block holds the countdown and byte 0 the target handle. The update must
    // neither count -4 further nor start anything from it.
    const int32_t nCountdown = -4;
    const uint32_t uHandle = 0x00120456;
    std::memcpy(foreign.data() + 80, &nCountdown, 4);
    std::memcpy(foreign.data(), &uHandle, 4);
    timed.RestoreLiveData(foreign.data());
    timed.OnPostRestore();
    QelAssertCapture asserts;
    timed.LogicalUpdate(Now());
    EXPECT_EQ(timed.GetCountdown(), -4);
    EXPECT_EQ(timed.GetInstance(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(BaseSoundTest, WhileTheAISimulatesNothingStartsAndPlayingFollowsTheSimulationClock)
{
    // Started before the mode is switched on, so it holds a real instance and an end time of 1500.
    BaseSound& timed = Make("Test/Short");
    timed.Start(0);
    ASSERT_EQ(timed.GetEndTime(), 1500u);
    BaseSound& other = Make("Test/Loop");

    g_SimulationMode = 1;
    AIGrubMan device;
    other.Start(0);
    EXPECT_EQ(other.GetInstance(), nullptr);
    EXPECT_EQ(other.GetEndTime(), 0u);
    // The game clock stands at 1000 all the while. The answers change only because IsPlaying reads
    // the device's clock in this mode: 1200 is before the end, 1600 is past it.
    for (const auto& [uClock, bPlaying] : {std::pair{1200u, true}, std::pair{1600u, false}}) {
        while (device.GetTestClock() < uClock) device.AdvanceTestClock();
        EXPECT_EQ(timed.IsPlaying(), bPlaying) << uClock;
    }
    g_SimulationMode = 0;
    // The instance was never stopped by the simulation, though IsPlaying had said false there; the
    // loop asked for in between left nothing behind.
    EXPECT_EQ(sound->Playing(), std::vector<std::string>{"Test/Short"});
}

TEST_F(BaseSoundTest, TheTaskHooksFadePauseAndResumeAndDestroyLeavesTheTree)
{
    // The root must exist before Make, as the new entity is put under it on creation.
    const QelPtr<GrubsTest::Recorder> root = MakeRoot();
    BaseSound& s = Make("Test/Loop");
    EXPECT_EQ(taskMan->FindParent(&s), root.operator->()) << "made under the root";
    s.Start(0);
    s.Disable();
    EXPECT_TRUE(s.GetInstance()->IsPaused());
    EXPECT_TRUE(s.IsDisabled());
    s.Enable();
    EXPECT_FALSE(s.GetInstance()->IsPaused());

    // The fixture's vector still holds the entity, so it can be asked about after it has left the
    // tree.
    s.Destroy();
    EXPECT_EQ(taskMan->FindParent(&s), nullptr);
    EXPECT_FALSE(s.IsPlaying()) << "killed while playing: faded";
    ASSERT_NE(s.GetInstance(), nullptr);
    EXPECT_TRUE(s.GetInstance()->IsPlaying()) << "the fade runs";
}

}  // namespace
