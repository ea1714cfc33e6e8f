/*
 * Checks sound instances, music cues and the listener through the audio manager and their public
 * interfaces. Most tests make an instance from an event path, act on it and read its state back,
 * calling Run where a change shows only after an update. The variation an event plays depends on a
 * random draw, so the fixture replaces the seed clock with a global that a test sets before it
 * makes and plays an instance. That clock and the list of live instances are shared by the whole
 * process, so the clock is put back after each test and list counts are compared with an earlier
 * reading.
 */
#include "AudioTestSupport.h"

#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XListener.h"
#include "media/XMusicInstance.h"
#include "media/XSoundInstance.h"

#include "XS/XCamera.h"

#include "QelScript/QelScript.h"

#include "XBase/RandomGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace AudioTest;

// A seed whose first draw has every bit of 0xFFFFFE set: the largest draw there is.
constexpr uint32_t kLargestDrawSeed = 7545377;

// Lives outside the fixture because the seed clock is a lambda without captures, which can reach
// only globals and statics.
uint32_t g_uSoundSeed = 0;

// Loads the speech group on top of what the base fixture starts, and holds the seed clock for the
// length of one test.
class SoundInstanceTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        StartOn("null");
        ASSERT_EQ(m_pManager->LoadGroup("Speech/Classic", 3), S_OK);
        XSoundInstance::SetSeedClock([] { return g_uSoundSeed; });
    }
    void TearDown() override
    {
        // The clock is static and would otherwise carry over into later tests.
        XSoundInstance::SetSeedClock(nullptr);
        AudioManagerFixture::TearDown();
    }
};

TEST_F(SoundInstanceTest, PlayPicksTheVariationOfTheFirstDrawAndItsLipSyncId)
{
    const uint32_t seeds[] = {kLargestDrawSeed, 0, 1, 1000, 123456};
    for (uint32_t uSeed : seeds) {
        g_uSoundSeed = uSeed;
        RandomGenerator generator;
        generator.Seed(uSeed);
        // Repeats the instance's own arithmetic, so the comparison below can be exact. The mask
        // keeps 24 bits with the lowest clear: the largest draw, 16777214, divided by 16777215 and
        // times 4 gives just under 4, which truncates to variation 3.
        const float fExpected = (static_cast<float>(generator.Next() & 0xFFFFFE) / 16777215.0f) * 4.0f;
        const uint32_t uVariation = static_cast<uint32_t>(fExpected);

        QelPtr<IXSoundInstance> pHello = Make("Speech/Classic/Hello");
        int32_t nId = 0;
        // Before the first Play no variation is chosen, so the call fails, and it still overwrites
        // nId with -1.
        EXPECT_EQ(pHello->GetLipSyncId(&nId), E_FAIL) << uSeed;
        EXPECT_EQ(nId, -1);
        EXPECT_EQ(pHello->Play(), S_OK);
        EXPECT_EQ(pHello->GetParameter("MultiSelect"), fExpected) << uSeed;
        EXPECT_GE(pHello->GetParameter("MultiSelect"), 0.0f);
        EXPECT_LT(pHello->GetParameter("MultiSelect"), 4.0f);
        EXPECT_EQ(pHello->GetLipSyncId(&nId), S_OK) << uSeed;
        // The four variations carry the ids 11, 22, 33 and 44, so variation 3 must answer 44.
        EXPECT_EQ(nId, static_cast<int32_t>(11 * (uVariation + 1))) << uSeed;
        // The variation that plays is the one the id names.
        const XSoundInstance* pInstance = QelDynamicCast<XSoundInstance>(static_cast<IXSoundInstance*>(pHello));
        EXPECT_EQ(pInstance->GetEventInstance()->GetVariation(), uVariation) << uSeed;
    }
    // The largest draw stays below the range's end.
    g_uSoundSeed = kLargestDrawSeed;
    QelPtr<IXSoundInstance> pChoice = Make("Fracas/Tones/Choice");
    EXPECT_EQ(pChoice->Play(), S_OK);
    EXPECT_GE(pChoice->GetParameter("MultiSelect"), 3.99f);
    EXPECT_LT(pChoice->GetParameter("MultiSelect"), 4.0f);

    // Calls the conversion directly with the extreme draws: all bits set still stays below the
    // top, and 0 gives the bottom of the range.
    EXPECT_LT(XSoundInstance::MultiSelectValue(0xFFFFFFFFu, 4.0f), 4.0f);
    EXPECT_EQ(XSoundInstance::MultiSelectValue(0, 4.0f), 0.0f);
    // A range whose top lies below 0 is held at the two ends as written: v >= max, then v < 0.
    EXPECT_EQ(XSoundInstance::MultiSelectValue(0, -2.0f), 0.01f);
}

TEST_F(SoundInstanceTest, LengthsLoopingParametersAndFlagsComeFromTheEvent)
{
    QelPtr<IXSoundInstance> pFade = Make("Fracas/Tones/Fade");
    EXPECT_TRUE(pFade->IsLooping());
    // A looping event has no end, so its length is reported as -1.
    EXPECT_EQ(pFade->GetLengthMs(), -1);
    EXPECT_FALSE(pFade->Is3D());

    QelPtr<IXSoundInstance> pBeep = Make("Fracas/Tones/Beep");
    EXPECT_FALSE(pBeep->IsLooping());
    EXPECT_EQ(pBeep->GetLengthMs(), 200);
    // The length follows the pitch: 200 ms at pitch 2 lasts 200 / 2 = 100 ms, both before and
    // during play.
    EXPECT_EQ(pBeep->SetPitch(2.0f, true), S_OK);
    EXPECT_EQ(pBeep->GetPitch(true), 2.0f);
    EXPECT_EQ(pBeep->GetLengthMs(), 100);
    EXPECT_EQ(pBeep->Play(), S_OK);
    EXPECT_EQ(pBeep->GetLengthMs(), 100);
    EXPECT_TRUE(Make("Fracas/Tones/Hum")->Is3D());

    QelPtr<IXSoundInstance> pChoice = Make("Fracas/Tones/Choice");
    // Names must match in full and in case: "size" does not find "Size". An unknown or empty name
    // gives -1.
    struct Lookup
    {
        const char* pszName;
        int32_t nIndex;
    } const lookups[] = {{"MultiSelect", 0}, {"Size", 1}, {"size", -1}, {"Velocity", -1}, {"", -1}};
    for (const Lookup& lookup : lookups) EXPECT_EQ(pChoice->FindParameter(lookup.pszName), lookup.nIndex) << lookup.pszName;
    EXPECT_EQ(pChoice->SetParameter("Size", 0.25f), S_OK);
    EXPECT_EQ(pChoice->GetParameterByIndex(1), 0.25f);
    // A value outside the parameter's range is accepted and held at its end, so 9 is stored as 1
    // and the call still returns S_OK.
    EXPECT_EQ(pChoice->SetParameterByIndex(1, 9.0f), S_OK);
    EXPECT_EQ(pChoice->GetParameter("Size"), 1.0f);
    EXPECT_EQ(pChoice->SetParameter("Velocity", 1.0f), E_FAIL);
    // The event has the parameters 0 and 1 only. A set past the end fails, while a read with a bad
    // index answers 0.
    EXPECT_EQ(pChoice->SetParameterByIndex(2, 1.0f), E_FAIL);
    EXPECT_EQ(pChoice->GetParameterByIndex(-1), 0.0f);

    // An instance's own volume, and the event's own for all its instances.
    QelPtr<IXSoundInstance> pOther = Make("Fracas/Tones/Choice");
    // The flag picks the scope. With true only pChoice changes and pOther stays at 1; with false
    // the event changes, which reaches the existing pOther and also an instance made afterwards.
    EXPECT_EQ(pChoice->SetVolume(0.5f, true), S_OK);
    EXPECT_EQ(pChoice->GetVolume(true), 0.5f);
    EXPECT_EQ(pOther->GetVolume(true), 1.0f);
    EXPECT_EQ(pChoice->SetVolume(0.25f, false), S_OK);
    EXPECT_EQ(pOther->GetVolume(true), 0.25f);
    EXPECT_EQ(Make("Fracas/Tones/Choice")->GetVolume(false), 0.25f);
    EXPECT_EQ(pChoice->SetPosition({1.0f, 2.0f, 3.0f}, false), S_OK);
    EXPECT_EQ(pChoice->GetPosition().z, 3.0f);
}

TEST_F(SoundInstanceTest, StateMovesOnlyInUpdateAndKeyOffPlaysTheRelease)
{
    QelPtr<IXSoundInstance> pLevel = Make("Fracas/Tones/Level");
    EXPECT_FALSE(pLevel->IsPlaying());
    EXPECT_EQ(pLevel->Play(), S_OK);
    EXPECT_TRUE(pLevel->IsPlaying());
    // Level is still playing after 80 and has ended by 120, so its end lies between the two. The
    // margins keep the test clear of the exact update in which it stops.
    Run(80);
    EXPECT_TRUE(pLevel->IsPlaying());
    Run(40);
    EXPECT_FALSE(pLevel->IsPlaying());

    QelPtr<IXSoundInstance> pSustain = Make("Fracas/Tones/Sustain");
    EXPECT_EQ(pSustain->Play(), S_OK);
    // Sustain holds for as long as no key-off comes. After KeyOff the release is still heard at 40
    // and is over by 100.
    Run(500);
    EXPECT_TRUE(pSustain->IsPlaying());
    EXPECT_EQ(pSustain->KeyOff(), S_OK);
    Run(40);
    EXPECT_TRUE(pSustain->IsPlaying());
    Run(60);
    EXPECT_FALSE(pSustain->IsPlaying());
    // Level has already ended, so there is nothing to release and the call fails.
    EXPECT_EQ(pLevel->KeyOff(), E_FAIL);

    QelPtr<IXSoundInstance> pFade = Make("Fracas/Tones/Fade");
    EXPECT_EQ(pFade->Play(), S_OK);
    EXPECT_EQ(pFade->Pause(), S_OK);
    EXPECT_TRUE(pFade->IsPaused());
    EXPECT_EQ(pFade->Resume(), S_OK);
    EXPECT_FALSE(pFade->IsPaused());
    // A stop through the manager is a request: the instance counts as playing until the next
    // updates have run.
    EXPECT_EQ(m_pManager->StopInstance(pFade), S_OK);
    EXPECT_TRUE(pFade->IsPlaying());
    Run(20);
    EXPECT_FALSE(pFade->IsPlaying());
    EXPECT_EQ(m_pManager->StopInstance(nullptr), E_FAIL);

    // An unloaded group's instances stop and cannot play until it is back; no new one is made,
    // and what the output held is let go.
    IXSoundInstance* pOut = nullptr;
    ASSERT_EQ(m_pManager->CreateSoundInstance("Fracas/Tones/Level", &pOut), S_OK);
    // Read while pOut holds an instance, so that the failed create below must bring the count down
    // by exactly one.
    const uint32_t nLive = XSoundInstance::GetListedCount();
    EXPECT_EQ(pFade->Play(), S_OK);
    m_pManager->UnloadGroup("Fracas/Tones");
    EXPECT_FALSE(pFade->IsPlaying());
    EXPECT_EQ(pFade->Play(), E_FAIL);
    // The output is passed in still holding the Level instance. The create fails, yet it releases
    // that instance and leaves null, so a caller must not go on using the old pointer.
    EXPECT_EQ(m_pManager->CreateSoundInstance("Fracas/Tones/Fade", &pOut), E_FAIL);
    EXPECT_EQ(pOut, nullptr);
    EXPECT_EQ(XSoundInstance::GetListedCount(), nLive - 1);
    m_pManager->LoadGroup("Fracas/Tones", 0);
    // The same instance plays again after the reload; it does not have to be made anew.
    EXPECT_EQ(pFade->Play(), S_OK);
}

TEST_F(SoundInstanceTest, EveryLiveInstanceIsListedOldestFirstAndAllSoundOperationsReachThem)
{
    // Counts are taken relative to this, because the list covers the whole process and may already
    // hold other instances.
    const uint32_t nBefore = XSoundInstance::GetListedCount();
    QelPtr<IXSoundInstance> pFirst = Make("Fracas/Tones/Fade");
    QelPtr<IXSoundInstance> pSecond = Make("Fracas/Tones/Hum");
    QelPtr<IXSoundInstance> pThird = Make("Fracas/Tones/Fade");
    EXPECT_EQ(XSoundInstance::GetListedCount(), nBefore + 3);
    std::vector<IXSoundInstance*> order;
    for (XSoundInstance* p = XSoundInstance::GetOldest(); p; p = p->GetNewer()) order.push_back(p);
    ASSERT_GE(order.size(), 3u);
    // Only the tail is compared: new instances join at the newest end, so the three made here come
    // last, in the order they were made.
    EXPECT_EQ(std::vector<IXSoundInstance*>(order.end() - 3, order.end()),
              (std::vector<IXSoundInstance*>{pFirst, pSecond, pThird}));

    for (IXSoundInstance* p : {static_cast<IXSoundInstance*>(pFirst), static_cast<IXSoundInstance*>(pSecond), static_cast<IXSoundInstance*>(pThird)}) p->Play();
    m_pManager->PauseAllSounds();
    EXPECT_TRUE(pFirst->IsPaused() && pSecond->IsPaused() && pThird->IsPaused());
    m_pManager->ResumeAllSounds();
    EXPECT_FALSE(pFirst->IsPaused() || pSecond->IsPaused() || pThird->IsPaused());
    // Unlike StopInstance, this takes effect at once, with no Run needed before the check.
    m_pManager->StopAllSounds();
    EXPECT_FALSE(pFirst->IsPlaying() || pSecond->IsPlaying() || pThird->IsPlaying());

    // Releasing a playing instance ends its sound at once.
    pSecond->Play();
    // Taken after Play, so that it includes the event instance which releasing pSecond must
    // remove.
    const size_t nEvents = m_pManager->GetEventSystem()->GetInstances().size();
    pSecond = nullptr;
    EXPECT_EQ(m_pManager->GetEventSystem()->GetInstances().size(), nEvents - 1);
    EXPECT_EQ(XSoundInstance::GetListedCount(), nBefore + 2);
}

TEST_F(SoundInstanceTest, AnInstanceWithoutAnEventAnswersAsNoneAndChangesNothing)
{
    // Making the object by its class id goes round the manager, which is what leaves it without an
    // event.
    QelPtr<IXUnknown> pMade(Qelmo::Get()->CreateObject(CLSID_XSoundInstance));
    IXSoundInstance* pBare = nullptr;
    ASSERT_EQ(pMade->QueryInterface(IID_IXSoundInstance, reinterpret_cast<void**>(&pBare)), S_OK);
    QelPtr<IXSoundInstance> pHeld;
    // Attach takes over the reference that QueryInterface added, so no extra Release is needed.
    pHeld.Attach(pBare);
    // Every call that would change something must fail, whatever its arguments.
    for (HRESULT hr : {pBare->Play(), pBare->StopNow(), pBare->Stop(), pBare->Pause(), pBare->Resume(),
                       pBare->SetVolume(1.0f, true), pBare->SetPosition({}, true), pBare->SetPitch(1.0f, true),
                       pBare->SetParameterByIndex(0, 1.0f), pBare->SetParameter("Size", 1.0f), pBare->KeyOff()})
        EXPECT_EQ(hr, E_FAIL);
    EXPECT_FALSE(pBare->IsPlaying());
    // The odd one out: without an event the instance answers that it is paused, while the other
    // state queries answer false. Callers cannot read this as a sign that there is something to
    // resume.
    EXPECT_TRUE(pBare->IsPaused());
    EXPECT_FALSE(pBare->IsLooping());
    EXPECT_FALSE(pBare->Is3D());
    EXPECT_EQ(pBare->GetVolume(true), 0.0f);
    EXPECT_EQ(pBare->GetPitch(true), 0.0f);
    EXPECT_EQ(pBare->GetLengthMs(), 0);
    EXPECT_EQ(pBare->FindParameter("Size"), -1);
    EXPECT_EQ(pBare->GetParameter("Size"), 0.0f);
    EXPECT_EQ(pBare->GetPosition().x, 0.0f);
    int32_t nId = 0;
    EXPECT_EQ(pBare->GetLipSyncId(&nId), E_FAIL);
    EXPECT_EQ(nId, -1);
}

TEST_F(SoundInstanceTest, MusicCuesBeginEndAndLetTheirPromptGo)
{
    IXMusicInstance* pUnknown = nullptr;
    // An unknown cue fails but still hands out an object, whose calls then all fail. The result
    // has to be checked, since a pointer that is not null proves nothing.
    EXPECT_EQ(m_pManager->CreateMusicInstance(99, &pUnknown), E_FAIL);
    ASSERT_NE(pUnknown, nullptr);
    EXPECT_EQ(pUnknown->Play(), E_FAIL);
    EXPECT_EQ(pUnknown->Stop(), E_FAIL);
    EXPECT_FALSE(pUnknown->IsPlaying());

    // The failed object goes in as the held output of the next create; from there on only pMusic
    // is used and released.
    IXMusicInstance* pMusic = pUnknown;
    EXPECT_EQ(m_pManager->CreateMusicInstance(7, &pMusic), S_OK);
    ASSERT_NE(pMusic, nullptr);
    EXPECT_FALSE(pMusic->IsPlaying());
    // Stopping a cue that has not begun succeeds and does not use it up: the Play after it still
    // works.
    EXPECT_EQ(pMusic->Stop(), S_OK);
    EXPECT_EQ(pMusic->Play(), S_OK);
    Run(100);
    EXPECT_TRUE(pMusic->IsPlaying());
    EXPECT_EQ(pMusic->Stop(), S_OK);
    EXPECT_FALSE(pMusic->IsPlaying());
    // A stop after playing lets the prompt go, so this object can neither stop nor play again.
    // Another play of the cue needs a new instance.
    EXPECT_EQ(pMusic->Stop(), E_FAIL);
    EXPECT_EQ(pMusic->Play(), E_FAIL);
    // pMusic is a raw pointer, so its reference is given back by hand.
    pMusic->Release();
}

TEST_F(SoundInstanceTest, TheListenerAimsItsCameraAlongItsForwardVector)
{
    QelPtr<IXUnknown> pMade(Qelmo::Get()->CreateObject(CLSID_XListener));
    XListener* pListener = QelDynamicCast<XListener>(reinterpret_cast<IXListener*>(static_cast<IXUnknown*>(pMade)));
    ASSERT_NE(pListener, nullptr);
    XCamera* pCamera = QelDynamicCast<XCamera>(pListener->GetCamera());
    ASSERT_NE(pCamera, nullptr);
    // The camera looks at a point 2 units along the forward vector, which at the start points
    // along z from the origin.
    EXPECT_EQ(pCamera->GetTarget().z, 2.0f);
    EXPECT_EQ(pCamera->GetUp().y, 1.0f);

    // The three setters answer E_FAIL even though the values are taken, as the camera and the
    // reads below show. Their result says nothing about whether the listener moved.
    EXPECT_EQ(pListener->SetPosition({10.0f, 0.0f, 0.0f}), E_FAIL);
    EXPECT_EQ(pListener->SetOrientation({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}), E_FAIL);
    EXPECT_EQ(pListener->SetVelocity({0.0f, 5.0f, 0.0f}), E_FAIL);
    EXPECT_EQ(pCamera->GetPosition().x, 10.0f);
    // The target is the position plus twice the forward vector: 10 + 2 * 1 = 12.
    EXPECT_EQ(pCamera->GetTarget().x, 12.0f);
    EXPECT_EQ(pCamera->GetTarget().y, 0.0f);
    EXPECT_EQ(pCamera->GetUp().z, 1.0f);

    XVector3f position{}, forward{}, up{}, velocity{};
    EXPECT_EQ(pListener->GetPosition(&position), S_OK);
    // Orientation and velocity are filled in although the calls return E_FAIL; only GetPosition
    // answers S_OK.
    EXPECT_EQ(pListener->GetOrientation(&forward, &up), E_FAIL);
    EXPECT_EQ(pListener->GetVelocity(&velocity), E_FAIL);
    EXPECT_EQ(position.x, 10.0f);
    EXPECT_EQ(forward.x, 1.0f);
    EXPECT_EQ(up.z, 1.0f);
    EXPECT_EQ(velocity.y, 5.0f);
    // A tolerance of 0 asks for the camera's very matrix, with no rounding between the two.
    EXPECT_TRUE(pListener->GetViewMatrix().IsEqual(pCamera->GetViewMatrix(), 0.0f));
}

}  // namespace
