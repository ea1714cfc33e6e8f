// The sound resource manager over the audio manager on the null output: start-up under the sound
// options, the volume table, speech bank paths, the music tracks and their queue, the groups of
// the phases, and what it answers without an audio manager.

#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using GrubsTest::SoundTestEvent;
using GrubsTest::SoundTestScope;

// The options tree for the test, with the switches it names set.
class SoundOptions
{
public:
    SoundOptions() : SoundOptions(std::vector<const char*>{}) {}
    // Create comes before the switches because SetTrue writes into the tree. The tree is global to
    // GameOptions, so one SoundOptions has to end before the next begins.
    explicit SoundOptions(const std::vector<const char*>& switches)
    {
        GameOptions::Create();
        for (const char* pszSwitch : switches) GameOptions::SetTrue(pszSwitch);
    }
    // Releasing the tree here keeps one case's switches out of the next: the row with "NoSound"
    // expects music at 1, although the row before it ran with "NoMusic".
    ~SoundOptions() { GameOptions::Release(); }
    SoundOptions(const SoundOptions&) = delete;
    SoundOptions& operator=(const SoundOptions&) = delete;
};

// Both sound manager switches are off because the tests built on these options drive the resource
// manager directly, through SoundTestScope::Resources.
SoundTestScope::Options NoSoundMan()
{
    SoundTestScope::Options options;
    options.bSoundMan = false;
    options.bRegisterSoundClass = false;
    return options;
}

// The volumes come back in category index order, so one comparison with a literal list checks
// every category, including those a call should have left alone.
std::vector<float> Volumes(XAudioManager& audio)
{
    std::vector<float> volumes;
    for (uint32_t u = 0; u < kAudioCategoryCount; ++u) volumes.push_back(audio.GetCategoryVolume(u));
    return volumes;
}

TEST(SoundResourceManTest, TheOptionsDecideWhatStartsSilentAndWhatSetVolumesMayChange)
{
    // Categories: SFX, AmbientEffect, Music, Speech, Custom, master, Frontend, SampleSpeech.
    const struct
    {
        std::vector<const char*> switches;
        std::vector<float> atStart;
        std::vector<float> afterHalfMusic;
    } cases[] = {
        {{}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 0.5f, 0.5f, 1, 1, 1, 1, 1}},
        {{"NoMusic"}, {1, 0, 0, 1, 1, 1, 1, 1}, {1, 0.5f, 0, 1, 1, 1, 1, 1}},
        {{"NoSound"}, {1, 1, 1, 1, 1, 0, 1, 1}, {1, 1, 1, 1, 1, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        // The options are declared before the scope so that the switches are set when the resource
        // manager starts, and so that the tree outlives it, as locals are destroyed in reverse
        // order.
        const SoundOptions options(c.switches);
        SoundTestScope sound({}, NoSoundMan());
        EXPECT_EQ(Volumes(sound.Audio()), c.atStart) << c.switches.size();
        // Only music gets a value; the rows expect -1 to leave effects, narration and master as
        // they were. With "NoMusic" the ambient category still rises from 0 to 0.5 while Music
        // stays at 0, and with "NoSound" nothing moves, not even the ambient category.
        sound.Resources().SetVolumes(0.5f, -1.0f, -1.0f, -1.0f);
        EXPECT_EQ(Volumes(sound.Audio()), c.afterHalfMusic) << c.switches.size();
    }

    // Each of the four values reaches its categories.
    const SoundOptions options;
    SoundTestScope sound({}, NoSoundMan());
    sound.Resources().SetVolumes(0.2f, 0.4f, 0.6f, 0.8f);
    // The arguments are music, effects, narration and master. Music's 0.2 lands in categories 1
    // and 2, effects' 0.4 in 0, 4 and 6, narration's 0.6 in 3 and 7, and master's 0.8 in 5 alone.
    EXPECT_EQ(Volumes(sound.Audio()), (std::vector<float>{0.4f, 0.2f, 0.2f, 0.6f, 0.4f, 0.8f, 0.4f, 0.6f}));
    EXPECT_FLOAT_EQ(sound.Resources().GetSFXVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sound.Resources().GetMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(sound.Resources().GetSpeechVolume(), 0.6f);
    EXPECT_FLOAT_EQ(sound.Resources().GetMasterVolume(), 0.8f);
    QelAssertCapture asserts;
    sound.Resources().SetVolumes(1.5f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(asserts.Count(), 3u) << "music, effects and narration above 1; the master value is not checked";
}

TEST(SoundResourceManTest, ASpeechBankIsItsGroupsSoundGroupAndAnUnknownBankIsClassics)
{
    SoundTestScope::Options options = NoSoundMan();
    options.speechBanks = {"Classic", "Pirate"};
    // Each bank needs a sound group at its path as well as its entry in speechBanks, since loading
    // a bank means loading that group.
    options.extra = "Group { Path = \"Speech/Classic\"; } Group { Path = \"Speech/Pirate\"; }\n";
    SoundTestScope sound({}, options);
    SoundResourceMan& resources = sound.Resources();
    const struct
    {
        const char* pszBank;
        const char* pszPath;
    } cases[] = {{"Classic", "Speech/Classic"}, {"pirate", "Speech/pirate"}, {"Nobody", "Speech/Classic"}};
    for (const auto& c : cases) EXPECT_STREQ(resources.GetSpeechBankPath(c.pszBank).CStr(), c.pszPath) << c.pszBank;

    resources.LoadSpeechBank("Pirate");
    EXPECT_TRUE(resources.IsSpeechBankLoaded("Pirate"));
    // The unknown name resolves to "Speech/Classic", so the answer concerns that group and not the
    // Pirate group loaded just above.
    EXPECT_FALSE(resources.IsSpeechBankLoaded("Nobody")) << "Classic's group is not loaded";
    resources.UnloadSpeechBank("Pirate");
    EXPECT_FALSE(resources.IsGroupLoaded("Speech/Pirate"));

    QelAssertCapture asserts;
    resources.LoadSpeechBank("");
    // A null name is asserted and answered with false. The load and the query word their
    // assertions differently, so each text is looked for separately.
    EXPECT_FALSE(resources.IsSpeechBankLoaded(nullptr));
    EXPECT_TRUE(asserts.Saw("strSpeechBank!=NULL && QelStrlen(strSpeechBank)>0 && \"Invalid Speech Bank\""));
    EXPECT_TRUE(
        asserts.Saw("pszSpeechBankName!=NULL && QelStrlen(pszSpeechBankName)>0 && \"Invalid Speech Bank\""));
}

TEST(SoundResourceManTest, WithoutEvenClassicABankHasNoPathAndLoadsNothing)
{
    SoundTestScope::Options options = NoSoundMan();
    // Leaving Classic out removes the fallback as well, so an unknown name has nowhere to resolve
    // to.
    options.speechBanks = {"Pirate"};
    SoundTestScope sound({}, options);
    QelAssertCapture asserts;
    EXPECT_TRUE(sound.Resources().GetSpeechBankPath("Nobody").IsEmpty());
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(hRes)"));
    sound.Resources().LoadSpeechBank("Nobody");
    // "/Classic" is the path that joining the fallback's name to an empty folder would give; no
    // group may be loaded under it.
    EXPECT_FALSE(sound.Resources().IsGroupLoaded("/Classic"));
    EXPECT_FALSE(sound.Resources().IsGroupLoaded(""));
}

// The music events: looping, each with a fade of 100 ms; the music group is left unloaded.
SoundTestScope::Options MusicOptions()
{
    SoundTestScope::Options options = NoSoundMan();
    // Both groups start unloaded so that a test can tell that making a track loaded its group, and
    // that releasing the track unloaded it.
    options.unloadedGroups = {"Fracas/Music", "Other"};
    return options;
}
// "Other/Tune" has a group of its own, so moving to it from a Fracas track must load one group and
// release another.
const std::vector<SoundTestEvent> kMusicEvents = {
    {"Fracas/Music/Frontend", 0, true, {}, 100},
    {"Fracas/Music/Battlegrounds", 0, true, {}, 100},
    {"Fracas/Music/SuddenDeath", 0, true, {}, 100},
    {"Other/Tune", 0, true, {}, 100},
};

TEST(SoundResourceManTest, QueuedMusicStartsOnTheFirstUpdateAfterTheFadingOneHasStopped)
{
    SoundTestScope sound(kMusicEvents, MusicOptions());
    SoundResourceMan& resources = sound.Resources();
    // Making a track loads its group and prepares the instance but starts no sound; PlayTrack is
    // the separate second step.
    resources.CreateMusicTrack(0, "Fracas/Music", "Fracas/Music/Frontend");
    EXPECT_TRUE(resources.IsGroupLoaded("Fracas/Music"));
    EXPECT_TRUE(sound.Playing().empty()) << "made, not started";
    resources.PlayTrack(0);
    EXPECT_EQ(sound.Playing(), std::vector<std::string>{"Fracas/Music/Frontend"});

    // Queueing over a playing track only starts its fade and remembers the next group and event.
    // The swap itself is left to LogicalUpdate.
    resources.QueueMusic("Other", "Other/Tune");
    EXPECT_TRUE(resources.GetTrack(0).bStopping);
    EXPECT_EQ(resources.LogicalUpdate(0), 33u);
    EXPECT_STREQ(resources.GetMusicEventName().CStr(), "Fracas/Music/Frontend") << "still fading";
    // The fade lasts 100 ms. After 50 the old event is still sounding, so the update must keep the
    // track as it is.
    sound.Mix(50);
    resources.LogicalUpdate(0);
    EXPECT_STREQ(resources.GetMusicEventName().CStr(), "Fracas/Music/Frontend");
    // The total is now 110 ms, past the end of the fade. Mixing only lets the old instance stop;
    // the update after it notices that and makes the swap.
    sound.Mix(60);
    resources.LogicalUpdate(0);
    EXPECT_STREQ(resources.GetMusicEventName().CStr(), "Other/Tune") << "faded out, released, the next made and started";
    EXPECT_EQ(sound.Playing(), std::vector<std::string>{"Other/Tune"});
    EXPECT_FALSE(resources.IsGroupLoaded("Fracas/Music")) << "the old track's group went with it";
    // The pending entry is used up by the swap, so the track no longer has anything queued.
    EXPECT_TRUE(resources.GetTrack(0).pendingGroup.IsEmpty());
}

TEST(SoundResourceManTest, TracksShareTheirGroupAndTheScreensMusicSwitchesTracks)
{
    SoundTestScope sound(kMusicEvents, MusicOptions());
    SoundResourceMan& resources = sound.Resources();
    resources.PlayFrontEndMusic();
    // Asking again for the same music replaces the instance on track 0 without waiting for its
    // fade, so a single instance is left and track 1 stays unused.
    resources.PlayFrontEndMusic();
    EXPECT_EQ(sound.Count("Fracas/Music/Frontend"), 1u) << "the first instance went at once";
    EXPECT_TRUE(resources.IsTrackStopped(1));

    // A change of screen music crosses over between the tracks: the new event starts on track 1
    // while track 0 is still fading.
    resources.PlayBattlegroundsMusic();
    EXPECT_TRUE(resources.GetTrack(0).bStopping) << "track 0 fades";
    EXPECT_TRUE(resources.IsSecondTrackPlaying());
    // The group is shared, so stopping one track may unload it only when the other does not use
    // it. Unloading it here would cut off the music on track 1.
    resources.StopMusicTrack(0);
    EXPECT_TRUE(resources.IsGroupLoaded("Fracas/Music")) << "track 1 still uses the group";
    resources.StopMusicTrack(1);
    EXPECT_FALSE(resources.IsGroupLoaded("Fracas/Music"));
    EXPECT_TRUE(resources.GetTrack(1).event.IsEmpty());

    QelAssertCapture asserts;
    // Tracks 0 and 1 are the valid ones, which makes 2 the first index out of range. Both calls
    // must report the index before using it.
    resources.PlayTrack(2);
    resources.CreateMusicTrack(7, "Fracas/Music", "Fracas/Music/Frontend");
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("uTrack < kNumMusicTracks"));
}

TEST(SoundResourceManTest, AMissingMusicEventLeavesTheTrackSilentAndIsAssertedWhenAsked)
{
    // The track has to stay silent in both passes; the switch decides only whether the failure is
    // asserted.
    for (const bool bAsserts : {false, true}) {
        GameOptions::Create();
        if (bAsserts) GameOptions::SetTrue("AudioAsserts");
        {
            // The inner block ends the sound scope before the options tree is released below, so
            // the manager never outlives the options it was started with.
            SoundTestScope sound(kMusicEvents, MusicOptions());
            QelAssertCapture asserts;
            sound.Resources().CreateMusicTrack(0, "Fracas/Music", "Fracas/Music/Nothing");
            EXPECT_TRUE(sound.Resources().IsTrackStopped(0));
            EXPECT_EQ(asserts.Saw("false && \"Failed to create music track\""), bAsserts);
        }
        GameOptions::Release();
        QelScript::ClearFailures();
    }
}

TEST(SoundResourceManTest, TheGroupsOfEachPhaseLoadAndUnloadTogether)
{
    std::vector<SoundTestEvent> events;
    // Every group gets one event so that it exists in the test project and can be loaded. The
    // lists come from the manager itself, so a group added there is covered here too.
    for (const char* pszGroup : SoundResourceMan::kInGameGroups) events.push_back({std::string(pszGroup) + "/A"});
    for (const char* pszGroup : SoundResourceMan::kFrontEndGroups) events.push_back({std::string(pszGroup) + "/A"});
    events.push_back({std::string(SoundResourceMan::kContingencyGroup) + "/A"});
    events.push_back({"Narration/A"});
    SoundTestScope::Options options = NoSoundMan();
    // Dropping the last two characters removes "/A" and leaves the group path: "Narration/A"
    // becomes "Narration". All the groups start unloaded, so the counts below come from the calls
    // under test.
    for (const SoundTestEvent& event : events) options.unloadedGroups.push_back(event.path.substr(0, event.path.size() - 2));
    SoundTestScope sound(events, options);
    SoundResourceMan& resources = sound.Resources();
    const auto loaded = [&](const char* const* ppGroups, size_t uCount) {
        uint32_t uLoaded = 0;
        // IsGroupLoaded adds 1 or 0, so a total equal to the list's length means that the whole
        // phase is loaded.
        for (size_t n = 0; n < uCount; ++n) uLoaded += resources.IsGroupLoaded(ppGroups[n]);
        return uLoaded;
    };
    resources.LoadInGameGroups();
    // The count is written out, so a change to the length of the group list has to be made here as
    // well.
    EXPECT_EQ(loaded(SoundResourceMan::kInGameGroups, std::size(SoundResourceMan::kInGameGroups)), 6u);
    resources.UnloadInGameGroups();
    EXPECT_EQ(loaded(SoundResourceMan::kInGameGroups, std::size(SoundResourceMan::kInGameGroups)), 0u);
    resources.LoadFrontEndGroups();
    EXPECT_EQ(loaded(SoundResourceMan::kFrontEndGroups, std::size(SoundResourceMan::kFrontEndGroups)), 3u);
    resources.UnloadFrontEndGroups();
    EXPECT_EQ(loaded(SoundResourceMan::kFrontEndGroups, std::size(SoundResourceMan::kFrontEndGroups)), 0u);
    resources.LoadNarrationGroup("Narration");
    EXPECT_TRUE(resources.IsGroupLoaded("Narration"));
    EXPECT_TRUE(resources.IsGroupLoaded(SoundResourceMan::kContingencyGroup)) << "loaded with every narration group";
    // The contingency group goes with the narration group, though the caller names only the
    // latter.
    resources.UnloadNarrationGroup("Narration");
    EXPECT_FALSE(resources.IsGroupLoaded(SoundResourceMan::kContingencyGroup));
    EXPECT_TRUE(resources.IsProjectLoaded("Fracas"));
    EXPECT_TRUE(resources.HasEventSystem());
}

TEST(SoundResourceManTest, AGroupUnloadedUnderAPlayingInstanceSilencesIt)
{
    SoundTestScope sound(kMusicEvents, MusicOptions());
    sound.Resources().PlayFrontEndMusic();
    // This is a fatal check because silence after the unload proves nothing unless something was
    // playing before it.
    ASSERT_EQ(sound.Playing().size(), 1u);
    // The group is unloaded directly and not by stopping the track, so the track keeps its
    // instance pointer. The instance must still answer, and say that it is not playing.
    sound.Resources().UnloadGroup("Fracas/Music");
    EXPECT_TRUE(sound.Playing().empty());
    EXPECT_FALSE(sound.Resources().GetTrack(0).pInstance->IsPlaying());
}

TEST(SoundResourceManTest, WithoutAnAudioManagerEveryPassThroughDoesNothing)
{
    // The capture starts before the manager is made, so an assertion raised during construction
    // would count too.
    QelAssertCapture asserts;
    // The manager is made without a SoundTestScope, which is what leaves it with no audio manager.
    QelPtr<SoundResourceMan> resources = new SoundResourceMan();
    EXPECT_EQ(resources->GetAudioManager(), nullptr);
    EXPECT_FALSE(resources->HasEventSystem());
    resources->LoadInGameGroups();
    resources->SetVolumes(0.5f, 0.5f, 0.5f, 0.5f);
    resources->PlayFrontEndMusic();
    EXPECT_TRUE(resources->IsTrackStopped(0));
    EXPECT_FALSE(resources->IsGroupLoaded("Fracas/Weapons"));
    EXPECT_FALSE(resources->IsProjectLoaded("Fracas"));
    EXPECT_FALSE(resources->IsSpeechBankLoaded("Classic"));
    for (float fVolume : {resources->GetMasterVolume(), resources->GetSpeechVolume(), resources->GetSFXVolume(),
                          resources->GetMusicVolume()})
        EXPECT_EQ(fVolume, 0.0f);
    // Running without audio is an accepted state, so these calls return silently, unlike a track
    // index out of range, which is asserted.
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
