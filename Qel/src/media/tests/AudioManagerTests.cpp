/*
 * Takes an XAudioManager through its life: before StartUp, with a project and groups loaded, and
 * after Shutdown. The fixture writes a test project to its drive and clears QelScript's failure
 * count, which the tests read as the number of reports made. Calls go in through the manager, and
 * many effects are read back from its event system, such as volumes, reverb, listener and live
 * instances. Groups are loaded before their events are played, and Update moves playback on by the
 * milliseconds it is given. Instances come back as raw pointers that the test must Release.
 */
#include "AudioTestSupport.h"

#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XListener.h"
#include "media/XSoundInstance.h"

#include "XS/XCamera.h"

#include "QelScript/QelScript.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/ShutdownGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace AudioTest;

class AudioManagerTest : public ::testing::Test
{
protected:
    // The failure count is shared by the whole process, so it is cleared after the project is
    // written and again in TearDown; otherwise reports from elsewhere would upset the exact counts
    // below.
    void SetUp() override
    {
        WriteTestProject(m_drive);
        QelScript::ClearFailures();
    }
    void TearDown() override { QelScript::ClearFailures(); }

    // As a member it exists before SetUp writes into it and goes only after TearDown.
    AudioDriveScope m_drive;
};

// Before StartUp there is no event system, and the calls differ in how they show it: creating an
// instance returns S_OK without giving one, loading, playing and reverb return E_FAIL, and a media
// path is accepted but not kept. A caller must therefore check the pointer as well as the result.
TEST_F(AudioManagerTest, BeforeStartUpNothingPlaysAndVolumesAreOnlyStored)
{
    QelPtr<XAudioManager> pManager(new XAudioManager);
    pManager->Initialise();
    // A marker that is never dereferenced: if it is unchanged after the call, the out pointer was
    // not written, not even with null.
    IXSoundInstance* pKept = reinterpret_cast<IXSoundInstance*>(0x1);
    EXPECT_EQ(pManager->CreateSoundInstance("Fracas/Tones/Beep", &pKept), S_OK);
    EXPECT_EQ(pKept, reinterpret_cast<IXSoundInstance*>(0x1));
    IXMusicInstance* pMusic = nullptr;
    EXPECT_EQ(pManager->CreateMusicInstance(7, &pMusic), S_OK);
    EXPECT_EQ(pMusic, nullptr);
    EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), E_FAIL);
    EXPECT_FALSE(pManager->IsGroupLoaded("Fracas/Tones"));
    EXPECT_FALSE(pManager->IsProjectLoaded("Fracas"));
    EXPECT_FALSE(pManager->EventExists("Fracas/Tones/Beep"));
    EXPECT_EQ(pManager->PlayEvent("Fracas/Tones/Beep", {}, 1.0f, 0, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(pManager->SetReverb("OpenAir"), E_FAIL);
    EXPECT_EQ(pManager->SetMediaPath("elsewhere:/"), S_OK);
    EXPECT_EQ(pManager->GetMediaPath().GetLength(), 0u);
    {
        // LoadProject asserts here as well as failing. The capture sits in its own block so that
        // it covers this one call.
        QelAssertCapture capture;
        EXPECT_EQ(pManager->LoadProject("Fracas.fev"), E_FAIL);
        EXPECT_TRUE(capture.Saw("m_pEventSystem != 0"));
    }
    EXPECT_EQ(pManager->Update(20), S_OK);

    // Stored now, applied once the description names the categories; "master" waits for its own
    // SetCategoryVolume.
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_Music, 0.25f), S_OK);
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_Master, 0.5f), S_OK);
    EXPECT_EQ(pManager->GetCategoryVolume(kAudioCategory_Music), 0.25f);
    // The output is chosen when StartUp runs, so the spec has to be set first.
    pManager->SetOutputSpec("null");
    EXPECT_EQ(pManager->StartUp(), S_OK);
    EXPECT_EQ(pManager->LoadProject("Fracas.fev"), S_OK);
    EXPECT_TRUE(pManager->IsProjectLoaded("Fracas"));
    EXPECT_FALSE(pManager->IsProjectLoaded("fracas"));
    XAudioEventSystem* pSystem = pManager->GetEventSystem();
    EXPECT_EQ(pSystem->GetCategoryVolume(kAudioCategory_Music), 0.25f);
    EXPECT_EQ(pSystem->GetCategoryVolume(kAudioCategory_Master), 1.0f);
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_Master, 0.2f), S_OK);
    EXPECT_EQ(pSystem->GetCategoryVolume(kAudioCategory_Master), 0.2f);
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);

    // A description that does not read leaves the project empty, with one report; what the old
    // one made has no event any more.
    ASSERT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK);
    IXSoundInstance* pOld = nullptr;
    ASSERT_EQ(pManager->CreateSoundInstance("Fracas/Tones/Beep", &pOld), S_OK);
    QelScript::ClearFailures();
    // An unreadable description still returns S_OK; only the failure count and IsProjectLoaded
    // tell the caller that the project is gone.
    EXPECT_EQ(pManager->LoadProject("Nothing.fev"), S_OK);
    EXPECT_EQ(QelScript::GetFailureCount(), 1u);
    EXPECT_FALSE(pManager->IsProjectLoaded("Fracas"));
    EXPECT_FALSE(pManager->IsGroupLoaded("Fracas/Tones"));
    // The result is 1 now, where it was E_FAIL before StartUp. As an HRESULT, 1 counts as success,
    // so a test with SUCCEEDED would take the group as loaded; compare with S_OK.
    EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), 1);
    EXPECT_EQ(pOld->Play(), E_FAIL);
    IXSoundInstance* pNone = nullptr;
    EXPECT_EQ(pManager->CreateSoundInstance("Fracas/Tones/Beep", &pNone), E_FAIL);
    EXPECT_EQ(pNone, nullptr);
    pOld->Release();
}

TEST_F(AudioManagerTest, AnOutputThatDoesNotOpenFallsBackToTheNullOutputWithOneReport)
{
    const char* pszOldDriver = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned. From here on pszOldDriver
    // only tells whether the variable was set at all.
    const std::string oldDriver = pszOldDriver ? pszOldDriver : "";
    for (const char* pszSpec : {"wav:/no/such/folder/out.wav", "sdl", "speakers"}) {
        // SDL takes its audio driver from this variable, so a name it does not know makes the
        // "sdl" output fail even on a machine with sound. The other two specs fail by themselves,
        // one on a folder that does not exist and one on an unknown kind.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        QelScript::ClearFailures();
        QelPtr<XAudioManager> pManager(new XAudioManager);
        pManager->Initialise();
        pManager->SetOutputSpec(pszSpec);
        EXPECT_EQ(pManager->StartUp(), S_OK) << pszSpec;
        ASSERT_NE(pManager->GetEventSystem(), nullptr) << pszSpec;
        EXPECT_STREQ(pManager->GetEventSystem()->GetOutput().GetKind(), "null") << pszSpec;
        EXPECT_EQ(QelScript::GetFailureCount(), 1u) << pszSpec;
        EXPECT_EQ(pManager->LoadProject("Fracas.fev"), S_OK);
        EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK) << pszSpec;
    }
    if (pszOldDriver)
        setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A change too small to matter returns S_OK but is dropped: from 0.5, a step of 0.005 leaves both
// the manager and the event system at 0.5, while a step of 0.02 reaches both.
TEST_F(AudioManagerTest, SmallVolumeChangesAreDroppedAndBadCategoriesRefused)
{
    QelPtr<XAudioManager> pManager = StartedManager("null");
    XAudioEventSystem* pSystem = pManager->GetEventSystem();
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_Music, 0.5f), S_OK);
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_Music, 0.5f), S_OK);
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_Music, 0.505f), S_OK);
    EXPECT_EQ(pManager->GetCategoryVolume(kAudioCategory_Music), 0.5f);
    EXPECT_EQ(pSystem->GetCategoryVolume(kAudioCategory_Music), 0.5f);
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_Music, 0.52f), S_OK);
    EXPECT_EQ(pSystem->GetCategoryVolume(kAudioCategory_Music), 0.52f);
    // Held within 0-1.
    EXPECT_EQ(pManager->SetCategoryVolume(kAudioCategory_SFX, 4.0f), S_OK);
    EXPECT_EQ(pManager->GetCategoryVolume(kAudioCategory_SFX), 1.0f);

    // Only setting a volume reports a category out of range. Reading one gives 0, and pausing or
    // stopping one does nothing visible and returns S_OK.
    EXPECT_EQ(pManager->SetCategoryVolume(8, 0.1f), E_INVALIDARG);
    EXPECT_EQ(pManager->SetCategoryVolume(0xFFFFFFFFu, 0.1f), E_INVALIDARG);
    EXPECT_EQ(pManager->GetCategoryVolume(8), 0.0f);
    EXPECT_EQ(pManager->PauseCategory(8), S_OK);
    EXPECT_EQ(pManager->StopCategory(8), S_OK);
}

// The slot each group went to, as the manager's slots show it.
int SlotOf(XAudioManager& manager, const char* pszGroup)
{
    // Only loaded slots count, so an unloaded group gives -1 whatever name its old slot still
    // shows.
    for (uint32_t u = 0; u < XAudioManager::kGroupSlots; ++u)
        if (manager.IsSlotLoaded(u) && std::string(manager.GetSlotName(u).CStr()) == pszGroup) return static_cast<int>(u);
    return -1;
}

// Slots fill from 15 downwards: Tones takes 15 and G00 to G14 take 14 to 0, which leaves no room
// for G15. Unloading G03 and Tones frees 11 and 15; Tones loads again into 15, the higher, and G15
// then gets 11.
TEST_F(AudioManagerTest, GroupsTakeTheHighestFreeSlotAndSixteenAtMost)
{
    QelPtr<XAudioManager> pManager = StartedManager("null");
    // The figures below count what loading decodes.
    pManager->GetEventSystem()->SetDecodeAtLoad(true);
    EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK);
    EXPECT_EQ(SlotOf(*pManager, "Fracas/Tones"), 15);
    uint64_t nBytes = 0, nPeak = 0;
    pManager->GetMemoryStats(&nBytes, &nPeak, false);
    EXPECT_GT(nBytes, 0u);

    struct Step
    {
        const char* pszGroup;
        HRESULT hrExpected;
    } const steps[] = {
        {"Fracas/Tones", S_OK},  // loaded already: nothing decoded
        {"fracas/tones", 1},     // names compare byte-wise
        {"Fracas/Nowhere", 1},
    };
    for (const Step& step : steps) EXPECT_EQ(pManager->LoadGroup(step.pszGroup, 0), step.hrExpected) << step.pszGroup;
    uint64_t nBytesAfter = 0, nPeakAfter = 0;
    pManager->GetMemoryStats(&nBytesAfter, &nPeakAfter, false);
    // An unmoved peak shows that loading a loaded group again, or asking for an unknown one,
    // decoded nothing more.
    EXPECT_EQ(nPeakAfter, nPeak);

    for (int n = 0; n < 15; ++n) {
        const std::string group = "Fracas/G" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        EXPECT_EQ(pManager->LoadGroup(group.c_str(), 0), S_OK) << group;
        EXPECT_EQ(SlotOf(*pManager, group.c_str()), 14 - n) << group;
    }
    EXPECT_EQ(pManager->LoadGroup("Fracas/G15", 0), E_FAIL);
    EXPECT_FALSE(pManager->IsGroupLoaded("Fracas/G15"));

    EXPECT_EQ(pManager->UnloadGroup("Fracas/G03"), S_OK);
    EXPECT_EQ(pManager->UnloadGroup("Fracas/Tones"), S_OK);
    EXPECT_FALSE(pManager->IsGroupLoaded("Fracas/Tones"));
    pManager->GetMemoryStats(&nBytesAfter, &nPeakAfter, false);
    // Fourteen of the numbered groups are still loaded, yet the count is 0: the decoded bytes were
    // all Tones's and went with it. The peak keeps its highest value.
    EXPECT_EQ(nBytesAfter, 0u);
    EXPECT_EQ(nPeakAfter, nPeak);
    EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK);
    EXPECT_EQ(SlotOf(*pManager, "Fracas/Tones"), 15);
    EXPECT_EQ(pManager->LoadGroup("Fracas/G15", 0), S_OK);
    EXPECT_EQ(SlotOf(*pManager, "Fracas/G15"), 11);

    EXPECT_EQ(pManager->UnloadAllGroups(), S_OK);
    for (uint32_t u = 0; u < XAudioManager::kGroupSlots; ++u) EXPECT_FALSE(pManager->IsSlotLoaded(u));
}

TEST_F(AudioManagerTest, LipSyncTablesBelongToTheirGroupAndAReusedSlotStartsEmpty)
{
    QelPtr<XAudioManager> pManager = StartedManager("null");
    EXPECT_EQ(pManager->LoadGroup("Speech/Classic", 3), S_OK);
    const int nSlot = SlotOf(*pManager, "Speech/Classic");
    ASSERT_GE(nSlot, 0);
    ASSERT_NE(pManager->GetSlotLipSync(nSlot).Find("Speech/Classic/Hello"), nullptr);

    IXSoundInstance* pHello = nullptr;
    ASSERT_EQ(pManager->CreateSoundInstance("Speech/Classic/Hello", &pHello), S_OK);
    struct Case
    {
        uint32_t uVariation;
        HRESULT hrExpected;
        int32_t nExpected;
    } const cases[] = {{0, S_OK, 11}, {3, S_OK, 44}, {4, E_FAIL, -1}, {100, E_FAIL, -1}};
    for (const Case& c : cases) {
        // Starts at 0, so a -1 afterwards proves that a failed lookup writes the id. Variations 0
        // and 3 give 11 and 44; 4 is the first past the end.
        int32_t nId = 0;
        EXPECT_EQ(pManager->GetLipSyncId(pHello, c.uVariation, &nId), c.hrExpected) << c.uVariation;
        EXPECT_EQ(nId, c.nExpected) << c.uVariation;
    }

    // The slot goes to another lip-sync group, which has no table: its table is empty.
    EXPECT_EQ(pManager->UnloadGroup("Speech/Classic"), S_OK);
    // Unloading leaves the old table in the slot, so it is the next load that must empty it.
    // Otherwise lines of the new group could find ids of the old one.
    EXPECT_NE(pManager->GetSlotLipSync(nSlot).Find("Speech/Classic/Hello"), nullptr);
    EXPECT_EQ(pManager->LoadGroup("Speech/Mute", 3), S_OK);
    EXPECT_EQ(SlotOf(*pManager, "Speech/Mute"), nSlot);
    EXPECT_TRUE(pManager->GetSlotLipSync(nSlot).GetEntries().empty());
    IXSoundInstance* pLine = nullptr;
    ASSERT_EQ(pManager->CreateSoundInstance("Speech/Mute/Line", &pLine), S_OK);
    int32_t nId = 0;
    EXPECT_EQ(pManager->GetLipSyncId(pLine, 0, &nId), E_FAIL);
    EXPECT_EQ(nId, -1);

    // An instance without an event.
    QelPtr<XSoundInstance> pBare(new XSoundInstance);
    {
        QelAssertCapture capture;
        EXPECT_EQ(pManager->GetLipSyncId(pBare, 0, &nId), 1);
        EXPECT_TRUE(capture.Saw("pSound->m_pEvent != 0"));
    }
    EXPECT_EQ(nId, -1);
    pHello->Release();
    pLine->Release();
}

// A separator at the end is dropped first, then everything after the last one left: "audio:/PC/"
// becomes "audio:/PC" and then "audio:/". Both slashes count as separators, and a path with no
// folder above it gives an empty string.
TEST_F(AudioManagerTest, TheMediaFolderIsThePathWithoutItsLastFolder)
{
    struct Case
    {
        const char* pszPath;
        const char* pszFolder;
    } const cases[] = {
        {"audio:/PC/", "audio:/"}, {"data\\audio\\", "data\\"}, {"audio:/PC", "audio:/"},
        {"plain", ""},             {"/", ""},                   {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(XAudioManager::MediaFolderOf(c.pszPath).CStr(), c.pszFolder) << c.pszPath;

    QelPtr<XAudioManager> pManager = StartedManager("null");
    EXPECT_STREQ(pManager->GetMediaPath().CStr(), "audio:/PC/");
    EXPECT_EQ(pManager->SetMediaPath("audio:/Other/"), S_OK);
    EXPECT_STREQ(pManager->GetMediaFolder().CStr(), "audio:/");
}

TEST_F(AudioManagerTest, LoadingPumpsTheLoadPumpAndAnUnendingLoadFailsFreeingItsSlot)
{
    // The pump lambda captures nothing, so what it needs is static. Statics outlast the test,
    // hence the reset of the count here and of the pointer at the end.
    static XAudioManager* s_pPumped = nullptr;
    static int s_nPumps = 0;
    s_nPumps = 0;
    QelPtr<XAudioManager> pManager = StartedManager("null");
    s_pPumped = pManager;
    pManager->SetLoadPump([] {
        ++s_nPumps;
        // Update runs inside LoadGroup here, so the manager must bear being re-entered half-way
        // through a load while another sound is playing.
        s_pPumped->Update(20);
    });
    XAudioEventSystem* pSystem = pManager->GetEventSystem();
    pSystem->SetLoadTiming(0, XAudioEventSystem::kLoadTimeoutMs);
    IXSoundInstance* pPlaying = nullptr;
    EXPECT_EQ(pManager->LoadGroup("Speech/Classic", 0), S_OK);
    ASSERT_EQ(pManager->CreateSoundInstance("Speech/Classic/Hello", &pPlaying), S_OK);
    pPlaying->Play();
    EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK);
    EXPECT_GT(s_nPumps, 0);

    // With a time limit of 0 any load that has to wait runs out of time. Tones is unloaded first,
    // because a group already loaded returns S_OK without loading anything.
    pSystem->SetLoadTiming(0, 0);
    QelScript::ClearFailures();
    EXPECT_EQ(pManager->UnloadGroup("Fracas/Tones"), S_OK);
    EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), E_FAIL);
    EXPECT_EQ(QelScript::GetFailureCount(), 1u);
    EXPECT_FALSE(pManager->IsGroupLoaded("Fracas/Tones"));
    // Speech/Classic holds slot 15, so the failed load had taken 14 and must have given it back.
    EXPECT_FALSE(pManager->IsSlotLoaded(14));
    pPlaying->Release();
    s_pPumped = nullptr;
}

// Reported when its group loads where sounds are decoded then, and on its first play on the null
// output, which decodes a sound only when it is first used.
TEST_F(AudioManagerTest, AMissingSoundIsReportedOnceAndPlaysSilence)
{
    for (const bool bDecodeAtLoad : {true, false}) {
        QelScript::ClearFailures();
        QelPtr<XAudioManager> pManager = StartedManager("null");
        // Must come before LoadGroup, which is where the setting decides between decoding now and
        // decoding on first use.
        pManager->GetEventSystem()->SetDecodeAtLoad(bDecodeAtLoad);
        EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK);
        EXPECT_EQ(QelScript::GetFailureCount(), bDecodeAtLoad ? 1u : 0u);
        EXPECT_TRUE(pManager->EventExists("Fracas/Tones/Missing"));
        for (int nPlay = 0; nPlay < 2; ++nPlay) {
            int32_t nLength = 123;
            EXPECT_EQ(pManager->PlayEvent("Fracas/Tones/Missing", {}, 1.0f, 0, nullptr, nullptr, &nLength), S_OK);
            EXPECT_EQ(nLength, 0);
            // Still one report after the second play, whichever way the sound was decoded.
            EXPECT_EQ(QelScript::GetFailureCount(), 1u) << bDecodeAtLoad;
            const size_t nLive = pManager->GetEventSystem()->GetInstances().size();
            pManager->Update(20);
            // A silent sound of length 0 lives until the next Update and is gone after it.
            EXPECT_EQ(pManager->GetEventSystem()->GetInstances().size(), nLive - 1);
        }
    }
}

// Where sound is heard a group is decoded whole when it loads, so that playing reads no file; the
// null output decodes each sound on its first use, and its sounds last and end as heard ones do:
// a file cut short as long as what it holds, one that is no sound reported and silent on both.
TEST_F(AudioManagerTest, TheNullOutputDecodesASoundOnItsFirstUseAndTimesItAsAHeardOutputDoes)
{
    m_drive.WriteSound("PC/Tones/Ramp.wav", Tone(24000, 440.0f, 0.5f), 1, 48000);
    std::ifstream in(m_drive.HostPath("PC/Tones/Ramp.wav"), std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), {});
    // Keeps the 44-byte header and 12000 samples of two bytes. The header still promises the full
    // length, but at 48000 Hz the data lasts 250 ms, and that is the length both outputs must
    // give.
    m_drive.Write("PC/Tones/Ramp.wav", wav.substr(0, 44 + 2 * 12000));
    m_drive.Write("PC/Tones/Level.wav", "RIFF and nothing of a sound");

    struct Run
    {
        uint64_t nLoadBytes = 0, nPlayedBytes = 0;
        uint32_t uLoadReports = 0, uPlayedReports = 0;
        std::vector<int32_t> lengths;
        std::vector<size_t> live;
    };
    // Plays the same events on a fresh manager for the given output and records figures that can
    // be compared between runs. The failure count is cleared first, so each run counts its own
    // reports.
    const auto run = [&](const std::string& spec) {
        QelScript::ClearFailures();
        Run result;
        QelPtr<XAudioManager> pManager = StartedManager(spec.c_str());
        EXPECT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK);
        uint64_t nPeak = 0;
        pManager->GetMemoryStats(&result.nLoadBytes, &nPeak, false);
        result.uLoadReports = QelScript::GetFailureCount();
        for (const char* pszEvent : {"Fracas/Tones/Beep", "Fracas/Tones/Ramp", "Fracas/Tones/Level", "Fracas/Tones/Choice"}) {
            int32_t nLength = 123;
            EXPECT_EQ(pManager->PlayEvent(pszEvent, {}, 1.0f, 0, nullptr, nullptr, &nLength), S_OK) << pszEvent;
            result.lengths.push_back(nLength);
        }
        // Fifteen steps of 20 ms make 300 ms, past the 250 ms of the longest sound, so the live
        // counts catch the step at which each sound ends.
        for (int n = 0; n < 15; ++n) {
            pManager->Update(20);
            result.live.push_back(pManager->GetEventSystem()->GetInstances().size());
        }
        pManager->GetMemoryStats(&result.nPlayedBytes, &nPeak, false);
        result.uPlayedReports = QelScript::GetFailureCount();
        return result;
    };
    // Writing to a WAV file stands in for a heard output: it decodes at load but needs no sound
    // device.
    const Run heard = run("wav:" + m_drive.HostPath("out.wav"));
    const Run discarded = run("null");

    // Level.wav and the missing None.wav, which is never played.
    EXPECT_EQ(heard.uLoadReports, 2u);
    EXPECT_EQ(heard.uPlayedReports, 2u);
    // The null output reports nothing at load and only Level.wav once played, since None.wav is
    // never used. For the same reason it ends with fewer decoded bytes than the heard run, whose
    // total playing does not change.
    EXPECT_EQ(discarded.uLoadReports, 0u);
    EXPECT_EQ(discarded.uPlayedReports, 1u);
    EXPECT_GT(heard.nLoadBytes, 0u);
    EXPECT_EQ(heard.nPlayedBytes, heard.nLoadBytes);
    EXPECT_EQ(discarded.nLoadBytes, 0u);
    EXPECT_GT(discarded.nPlayedBytes, 0u);
    EXPECT_LT(discarded.nPlayedBytes, heard.nLoadBytes);
    EXPECT_EQ(heard.lengths, (std::vector<int32_t>{200, 250, 0, 10}));  // Ramp.wav cut to 250 ms
    EXPECT_EQ(discarded.lengths, heard.lengths);
    EXPECT_EQ(discarded.live, heard.live);
}

TEST_F(AudioManagerTest, ReverbPresetsComeFromTheDescription)
{
    QelPtr<XAudioManager> pManager = StartedManager("null");
    const XAudioEventSystem* pSystem = pManager->GetEventSystem();
    EXPECT_EQ(pManager->SetReverb("OpenAir"), S_OK);
    EXPECT_EQ(pSystem->GetAmbientReverb().nEnvironment, 0);
    EXPECT_STREQ(pSystem->GetAmbientReverb().name.CStr(), "OpenAir");
    EXPECT_EQ(pManager->SetReverb(""), S_OK);
    EXPECT_EQ(pSystem->GetAmbientReverb().nEnvironment, -1);
    EXPECT_EQ(pManager->SetReverb("OpenAir"), S_OK);
    // An unknown preset does not keep the one before it: the reverb is cleared just as an empty
    // name clears it. OpenAir is set again first so that this shows.
    EXPECT_EQ(pManager->SetReverb("Cathedral"), E_FAIL);
    EXPECT_EQ(pSystem->GetAmbientReverb().nEnvironment, -1);
    EXPECT_TRUE(pSystem->GetAmbientReverb().properties.empty());
}

TEST_F(AudioManagerTest, UpdateHandsTheListenerToTheMixerUntilShutdownBegins)
{
    QelPtr<XAudioManager> pManager = StartedManager("null");
    pManager->SetListener({10.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 4.0f}, {0.0f, 1.0f, 0.0f});
    XListener* pListener = QelDynamicCast<XListener>(pManager->GetListener());
    ASSERT_NE(pListener, nullptr);
    const XCamera* pCamera = QelDynamicCast<XCamera>(pListener->GetCamera());
    ASSERT_NE(pCamera, nullptr);
    // The camera's target lies two direction vectors ahead of the position: 10 + 2 * 3 = 16 and 0
    // + 2 * 4 = 8. The direction has length 5, so the event system sees it as (0.6, 0, 0.8) after
    // Update.
    EXPECT_FLOAT_EQ(pCamera->GetTarget().x, 16.0f);
    EXPECT_FLOAT_EQ(pCamera->GetTarget().z, 8.0f);

    const XAudioEventSystem* pSystem = pManager->GetEventSystem();
    pManager->Update(20);
    EXPECT_EQ(pSystem->GetListenerPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(pSystem->GetListenerForward().x, 0.6f);
    EXPECT_FLOAT_EQ(pSystem->GetListenerForward().z, 0.8f);
    EXPECT_EQ(pSystem->GetListenerUp().y, 1.0f);

    pManager->SetListener({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // While shutdown is under way Update leaves the event system's listener alone, so x stays at
    // 10. The new position is not lost: the first Update after Reset hands over -5. The guard must
    // be reset, or later Updates would skip the listener too.
    ShutdownGuard::BeginShutdown();
    pManager->Update(20);
    ShutdownGuard::Reset();
    EXPECT_EQ(pSystem->GetListenerPosition().x, 10.0f);
    pManager->Update(20);
    EXPECT_EQ(pSystem->GetListenerPosition().x, -5.0f);
}

// Instances are counted by reference and can outlive the event system that plays them, so Shutdown
// has to cut them loose. After that they answer by themselves: not playing, the sound paused with
// length 0, and Play or Stop returning E_FAIL.
TEST_F(AudioManagerTest, ShutdownDetachesEveryInstanceThatOutlivesIt)
{
    QelPtr<XAudioManager> pManager = StartedManager("null");
    ASSERT_EQ(pManager->LoadGroup("Fracas/Tones", 0), S_OK);
    IXSoundInstance* pSound = nullptr;
    IXMusicInstance* pMusic = nullptr;
    ASSERT_EQ(pManager->CreateSoundInstance("Fracas/Tones/Fade", &pSound), S_OK);
    ASSERT_EQ(pManager->CreateMusicInstance(7, &pMusic), S_OK);
    EXPECT_EQ(pSound->Play(), S_OK);
    EXPECT_EQ(pMusic->Play(), S_OK);
    pManager->Update(20);
    EXPECT_TRUE(pSound->IsPlaying());
    EXPECT_TRUE(pMusic->IsPlaying());

    EXPECT_EQ(pManager->Shutdown(), S_OK);
    EXPECT_EQ(pManager->GetEventSystem(), nullptr);
    EXPECT_FALSE(pSound->IsPlaying());
    EXPECT_TRUE(pSound->IsPaused());
    EXPECT_EQ(pSound->Play(), E_FAIL);
    EXPECT_EQ(pSound->GetLengthMs(), 0);
    EXPECT_FALSE(pMusic->IsPlaying());
    EXPECT_EQ(pMusic->Stop(), E_FAIL);
    // The manager is let go before the instances, so their last Release has to work without it.
    pManager = nullptr;
    pSound->Release();
    pMusic->Release();
}

}  // namespace
