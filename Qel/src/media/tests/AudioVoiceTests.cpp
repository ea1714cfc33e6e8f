// Voice chat playback: the talkers' slots, their rings read with silence after what is waiting,
// routing masks, mute and routing honoured in the mix, closing, and the limits.

#include "AudioTestSupport.h"

#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XAudioUserStream.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace AudioTest;

// Holds only the drive; each test starts its own manager, because the output, "null" or a WAV
// file, differs from test to test.
class AudioVoiceTest : public ::testing::Test
{
protected:
    // The description has to be on the drive before StartedManager runs, since that expects
    // LoadProject to succeed.
    void SetUp() override { WriteTestProject(m_drive); }
    void TearDown() override { QelScript::ClearFailures(); }

    // The bytes the talker's stream would pull now, read from a destination filled with 0xAA.
    std::vector<uint8_t> Pull(XAudioManager& manager, int32_t nTalker, uint32_t uBytes)
    {
        // The 0xAA fill tells silence that was written from bytes left alone. A talker without a
        // slot gets the fill back unchanged, so a comparison with zeros fails instead of passing
        // by accident.
        std::vector<uint8_t> bytes(uBytes, 0xAA);
        const int32_t nSlot = manager.FindVoice(nTalker);
        if (nSlot < 0) return bytes;
        manager.ReadVoice(*manager.GetVoice(static_cast<uint32_t>(nSlot)).pStream, bytes.data(), uBytes);
        return bytes;
    }

    AudioDriveScope m_drive;
};

TEST_F(AudioVoiceTest, AReadTakesWhatIsWaitingAndPadsWithSilence)
{
    // Update is not called in this test, so the direct reads are what empties the ring.
    const QelPtr<XAudioManager> pManager = StartedManager("null");
    ASSERT_EQ(pManager->OpenVoice(31, 4, 11025), S_OK);
    std::vector<uint8_t> voice(4410);
    // Neighbouring bytes differ, so a shifted or repeated read would show.
    for (size_t n = 0; n < voice.size(); ++n) voice[n] = static_cast<uint8_t>(n * 7 + 1);
    EXPECT_EQ(pManager->WriteVoice(31, voice.data(), 4410), S_OK);

    // Asks for 1102 bytes more than the 4410 waiting; that tail must come back as zeros.
    const std::vector<uint8_t> read = Pull(*pManager, 31, 5512);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 4410), voice);
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 4410, read.end()), std::vector<uint8_t>(1102, 0));
    EXPECT_EQ(Pull(*pManager, 31, 16), std::vector<uint8_t>(16, 0)) << "the ring has been emptied";

    // A trailing odd byte is not a sample; a stream that is no voice's reads silence.
    EXPECT_EQ(pManager->WriteVoice(31, voice.data(), 5), S_OK);
    // Of the five bytes written, two whole 16-bit samples are kept. The read of six gives those
    // four bytes and two of padding, and voice[4] never appears.
    EXPECT_EQ(Pull(*pManager, 31, 6), (std::vector<uint8_t>{voice[0], voice[1], voice[2], voice[3], 0, 0}));
    // This stream belongs to no slot, yet ReadVoice must still fill the whole destination with
    // zeros.
    XAudioUserStream stranger(11025, 1, 64, kAudioCategoryCount);
    std::vector<uint8_t> bytes(8, 0xAA);
    pManager->ReadVoice(stranger, bytes.data(), 8);
    EXPECT_EQ(bytes, std::vector<uint8_t>(8, 0));

    // No talker, nothing written: a positive answer.
    EXPECT_GT(pManager->WriteVoice(99, voice.data(), 4), 0);
}

TEST_F(AudioVoiceTest, SlotsAreTakenLowestFirstAndATalkerKeepsItsOwn)
{
    const QelPtr<XAudioManager> pManager = StartedManager("null");
    for (int32_t n = 0; n < 8; ++n) ASSERT_EQ(pManager->OpenVoice(100 + n, n, 11025), S_OK);
    for (uint32_t u = 0; u < 8; ++u) EXPECT_EQ(pManager->GetVoice(u).nTalker, 100 + int32_t(u));

    // The capture has to exist before the failing call to see its assert.
    QelAssertCapture asserts;
    EXPECT_EQ(pManager->OpenVoice(200, 0, 11025), E_FAIL) << "a ninth talker";
    EXPECT_TRUE(asserts.Saw("pVoiceInfo != 0"));
    EXPECT_EQ(pManager->FindVoice(200), -1);

    // Opening a talker again keeps its slot, empties its ring and takes the new head.
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // Leaves something in the ring, so the silent read further down proves that opening again
    // emptied it.
    pManager->WriteVoice(103, bytes, 4);
    EXPECT_EQ(pManager->OpenVoice(103, 9, 22050), S_OK);
    EXPECT_EQ(pManager->FindVoice(103), 3);
    EXPECT_EQ(pManager->GetVoice(3).nHead, 9);
    EXPECT_EQ(pManager->GetVoice(3).pStream->GetSampleRate(), 22050u);
    EXPECT_EQ(Pull(*pManager, 103, 4), std::vector<uint8_t>(4, 0));

    // A freed slot is the lowest free one again.
    pManager->CloseVoice(105);
    // Slot 5 was freed before slot 2, so getting slot 2 shows that the lowest number wins, not the
    // slot freed first.
    pManager->CloseVoice(102);
    EXPECT_EQ(pManager->OpenVoice(300, 0, 11025), S_OK);
    EXPECT_EQ(pManager->FindVoice(300), 2);

    // Shutdown closes every voice; before StartUp nothing opens.
    pManager->Shutdown();
    EXPECT_EQ(pManager->FindVoice(300), -1);
    EXPECT_GT(pManager->WriteVoice(300, bytes, 4), 0);
    const QelPtr<XAudioManager> pUnstarted(new XAudioManager);
    EXPECT_EQ(pUnstarted->OpenVoice(1, 0, 11025), E_FAIL);
}

TEST_F(AudioVoiceTest, RoutingSetsAndClearsMaskBitsAndClosingDropsTheTalkerFromEveryMask)
{
    const QelPtr<XAudioManager> pManager = StartedManager("null");
    for (int32_t nTalker : {10, 11, 12}) ASSERT_EQ(pManager->OpenVoice(nTalker, 0, 11025), S_OK);
    // The mask sits with the second talker named and its bits are the slots of the first. Talkers
    // 10, 11 and 12 hold slots 0, 1 and 2, so the calls for 10 and 12 towards 11 set bits 0 and 2
    // of slot 1, giving 0b101.
    pManager->SetVoiceRouting(10, 11, true);
    pManager->SetVoiceRouting(10, 12, true);
    pManager->SetVoiceRouting(12, 11, true);
    EXPECT_EQ(pManager->GetVoice(1).uAudible, 0b101u);
    EXPECT_EQ(pManager->GetVoice(2).uAudible, 0b001u);
    pManager->SetVoiceRouting(12, 11, false);
    EXPECT_EQ(pManager->GetVoice(1).uAudible, 0b001u);

    // Bit 0 must leave the other masks, or the next talker to take slot 0 would inherit the
    // routing.
    pManager->CloseVoice(10);
    EXPECT_EQ(pManager->GetVoice(1).uAudible, 0u);
    EXPECT_EQ(pManager->GetVoice(2).uAudible, 0u);
    EXPECT_EQ(pManager->GetVoice(0).uFlags, 0u);
    pManager->CloseVoice(77);  // never opened: nothing happens
    // Closing one talker does not move the others down; slot numbers stay valid as mask bits.
    EXPECT_EQ(pManager->FindVoice(11), 1);
    EXPECT_EQ(pManager->FindVoice(12), 2);

    pManager->SetVoiceMuted(11, true);
    EXPECT_EQ(pManager->GetVoice(1).uFlags, XAudioManager::kVoice_InUse | XAudioManager::kVoice_Muted);
    pManager->SetVoiceMuted(11, false);
    EXPECT_EQ(pManager->GetVoice(1).uFlags, XAudioManager::kVoice_InUse);
}

TEST_F(AudioVoiceTest, TheMixPlaysAVoiceUnlessItIsMutedOrAudibleToNobody)
{
    // "open" and "routed to nobody" both end with no routing in force, but a voice never routed is
    // heard while one whose routing was taken back is silent.
    struct Case
    {
        const char* pszName;
        bool bMuted;
        // 0: no routing; 1: routed to the second talker; 2: routed and then taken back.
        int nRouting;
        bool bHeard;
    } const cases[] = {
        {"open", false, 0, true},
        {"muted", true, 0, false},
        {"routed to a listener", false, 1, true},
        {"routed to nobody", false, 2, false},
        {"routed but muted", true, 1, false},
    };
    for (const Case& c : cases) {
        const std::string wav = m_drive.HostPath(std::string("voice-") + std::to_string(&c - cases) + ".wav");
        const QelPtr<XAudioManager> pManager = StartedManager(("wav:" + wav).c_str());
        // The voice has the rate of the WAV output, so its samples reach the file unchanged and
        // can be compared exactly.
        ASSERT_EQ(pManager->OpenVoice(1, 0, 48000), S_OK);
        ASSERT_EQ(pManager->OpenVoice(2, 0, 48000), S_OK);
        pManager->SetVoiceMuted(1, c.bMuted);
        if (c.nRouting) pManager->SetVoiceRouting(1, 2, true);
        if (c.nRouting == 2) pManager->SetVoiceRouting(1, 2, false);
        // 480 mono samples are 960 bytes, or 10 ms at 48 kHz: half of the 20 ms update that
        // follows.
        const std::vector<int16_t> level = Level(480);
        ASSERT_EQ(pManager->WriteVoice(1, level.data(), 960), S_OK);
        pManager->Update(20);
        // Heard or not, the ring has been drained.
        pManager->SetVoiceMuted(1, false);
        // Mute and routing are lifted before the read, so zeros can only mean an empty ring, not a
        // voice held back.
        pManager->SetVoiceRouting(1, 2, true);
        EXPECT_EQ(Pull(*pManager, 1, 4), std::vector<uint8_t>(4, 0)) << c.pszName;
        // The output has to close the file before ReadWavFrames checks the sizes in its header.
        pManager->Shutdown();

        const std::vector<int16_t> written = ReadWavFrames(wav);
        // 20 ms are 960 stereo frames. Frame 100 lies within the voice's 480 frames and frame 900
        // well after them.
        ASSERT_EQ(written.size(), 960u * 2) << c.pszName;
        EXPECT_EQ(written[2 * 100], c.bHeard ? 16384 : 0) << c.pszName;
        EXPECT_EQ(written[2 * 100 + 1], c.bHeard ? 16384 : 0) << c.pszName;
        EXPECT_EQ(written[2 * 900], 0) << c.pszName << ": silence once the ring is dry";
    }
}

TEST_F(AudioVoiceTest, ARingHoldsAtMost65536BytesAndClosingStopsTheMixFirst)
{
    const QelPtr<XAudioManager> pManager = StartedManager("null");
    ASSERT_EQ(pManager->OpenVoice(5, 0, 11025), S_OK);
    const std::vector<uint8_t> bytes(70000, 3);
    // The write fails but is not undone: the first 65536 bytes stay in the ring and the remaining
    // 4464 are dropped.
    EXPECT_EQ(pManager->WriteVoice(5, bytes.data(), 70000), E_OUTOFMEMORY);
    const std::vector<uint8_t> read = Pull(*pManager, 5, 70000);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 65536), std::vector<uint8_t>(65536, 3));
    EXPECT_EQ(read[65536], 0);

    // Kept only to print its address in the message below; it must not be dereferenced once the
    // voice is closed.
    const XAudioUserStream* pStream = pManager->GetVoice(0).pStream;
    ASSERT_EQ(pManager->GetEventSystem()->GetUserStreamCount(), 1u);
    pManager->CloseVoice(5);
    EXPECT_EQ(pManager->GetEventSystem()->GetUserStreamCount(), 0u) << pStream;
    // Has no expectation of its own: mixing after the close must simply not reach for the stream
    // that was removed.
    pManager->Update(20);
}

}  // namespace
