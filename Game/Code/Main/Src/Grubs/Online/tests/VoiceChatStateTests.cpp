// Voice chat's slots: enabling local and remote rivals with their routes, the fifth rival, muting,
// the microphone mode from the save, and pruning those who left, over a session of recording
// members.

#include "Grubs/Online/VoiceChatState.h"

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GrubsTest::CallLog;

class FakeVoiceRival;
QelPtr<IVoiceRival> As(FakeVoiceRival* pRival);

// A session member that logs its voice messages as "<code> <message> <values>".
class FakeVoiceRival : public QelObject<IVoiceRival, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeVoiceRival)
        QEL_INTERFACE_ENTRY(IVoiceRival)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    FakeVoiceRival(uint64_t uCode, bool bLocal, bool bVoice = true) : code(uCode), local(bLocal), voice(bVoice) {}

    uint64_t GetGamerCode() override { return code; }
    bool IsLocal() override { return local; }
    uint32_t GetVoiceStatus() override { return status; }
    void GetVoiceSettings(float& fThreshold, uint32_t& uHold) override
    {
        fThreshold = threshold;
        uHold = hold;
    }
    // The values are kept as well as logged, so a later GetVoiceSettings answers with them. The
    // text of the threshold is cut to three characters: 0.8 is written out as "0.800000" and
    // logged as "0.8".
    void SetVoiceSettings(float fThreshold, uint32_t uHold) override
    {
        threshold = fThreshold;
        hold = uHold;
        Log("Settings " + std::to_string(fThreshold).substr(0, 3) + " " + std::to_string(uHold));
    }
    // A remote member answers with an invalid gamer even if its gamer field was filled.
    QelPlatform::Gamer GetLocalGamer() override { return local ? gamer : QelPlatform::Gamer(); }
    bool HasVoiceObject() override { return voice; }
    void EnableVoice(uint32_t uVoiceUser) override { Log("Enable " + std::to_string(uVoiceUser)); }
    void SetMicMode(uint32_t uMode) override { Log("MicMode " + std::to_string(uMode)); }
    void UseSpeakers(bool bYes) override { Log(std::string("Speakers ") + (bYes ? "yes" : "no")); }
    // The code in front of the line is the member that was called and the number after "from" is
    // the argument: "2 Headset from 1 yes" is a call on member 2 with source 1.
    void UseHeadset(uint64_t uSource, bool bYes) override
    {
        Log("Headset from " + std::to_string(uSource) + (bYes ? " yes" : " no"));
    }

    uint64_t code;
    bool local;
    bool voice;
    // A rival left at 0 counts as having active voice; the pruning test sets kVoiceStatus_None to
    // get the opposite answer.
    uint32_t status = 0;
    // This and the hold below differ from the 0.8 and 500 that voice chat asks for, so adding a
    // local rival has to write the settings. A test that wants no write sets both fields first.
    float threshold = 0.5f;
    uint32_t hold = 200;
    QelPlatform::Gamer gamer;

private:
    // The log is shared by the members, so a test checks the order of calls across them and not
    // just within one.
    void Log(const std::string& text) { CallLog().push_back(std::to_string(code) + " " + text); }
};

// Turning the pointer into one to the interface needs the complete class, so the body stands below
// it.
QelPtr<IVoiceRival> As(FakeVoiceRival* pRival)
{
    return QelPtr<IVoiceRival>(pRival);
}

// VoiceChatState is used through static calls and keeps its slots between them, so it is reset
// before and after each test; a slot left taken would shift the numbers the next test expects.
class VoiceChatStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VoiceChatState::Reset();
        CallLog().clear();
        platform->hasSession = true;
        // The fake stands in under the platform's class id, and TearDown must revoke the same
        // instance, since the next test makes and registers a fake of its own.
        Qelmo::Get()->RegisterInstance(CLSID_GamePlatform, platform);
    }
    void TearDown() override
    {
        Qelmo::Get()->RevokeInstance(CLSID_GamePlatform, platform);
        VoiceChatState::Reset();
    }

    // A member of the session.
    QelPtr<FakeVoiceRival> Member(uint64_t uCode, bool bLocal, bool bVoice = true)
    {
        // The session's list and the test both hold the rival. The order of the Member calls is
        // the order in which the headset routes are expected in the log.
        QelPtr<FakeVoiceRival> rival = new FakeVoiceRival(uCode, bLocal, bVoice);
        platform->voiceRivals.push_back(As(rival));
        return rival;
    }
    // Emptying the log as it is read lets each expectation cover just the calls since the one
    // before.
    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log = CallLog();
        CallLog().clear();
        return log;
    }
    // The position in the list is the slot number, and a free slot reads as 0, so the tests give
    // their rivals codes from 1 up.
    static std::vector<uint64_t> SlotCodes()
    {
        std::vector<uint64_t> codes;
        for (uint32_t i = 0; i < VoiceChatState::kSlotCount; ++i) codes.push_back(VoiceChatState::GetSlotGamerCode(i));
        return codes;
    }

    QelPtr<GrubsTest::FakeGamePlatform> platform = new GrubsTest::FakeGamePlatform;
};

TEST_F(VoiceChatStateTest, ALocalRivalGetsItsSlotItsSavedMicModeTheSettingsAndEveryRemoteMembersHeadset)
{
    GrubsTest::TestSaves saves;
    const QelPtr<FakeVoiceRival> local = Member(1, true);
    local->gamer = QelPlatform::MakeTestGamer(1);
    saves.AddGamer(local->gamer);
    // Only a gamer with this save gets mode 3; the second local rival below has no gamer set and
    // is given mode 0.
    const std::string save = "MainData { MicMode = 3; }";
    SaveData::SetMainData(local->gamer, QelScript::Datum::Parse(save.data(), static_cast<uint32_t>(save.size()), "save"));
    Member(2, false);
    Member(3, false, false);  // no voice object: no route through it
    Member(4, false);

    VoiceChatState::AddRival(As(local));
    // Slot 0 is the number after Enable. The settings are written because 0.5 and 200 were not the
    // wanted values. Then each remote member with a voice object is routed in the order of
    // joining, which skips 3 and the local rival itself.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"1 Enable 0", "1 MicMode 3", "1 Settings 0.8 500", "2 Headset from 1 yes",
                                                   "4 Headset from 1 yes"}));
    EXPECT_TRUE(VoiceChatState::IsRivalEnabled(As(local)));

    // Settings that are right already are left alone.
    const QelPtr<FakeVoiceRival> second = Member(5, true);
    second->threshold = VoiceChatState::kVoiceThreshold;
    second->hold = VoiceChatState::kVoiceHoldMilliseconds;
    VoiceChatState::AddRival(As(second));
    // The second local rival takes slot 1 and its line for the settings is missing, as they
    // already matched. Rival 1 gets no new calls.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"5 Enable 1", "5 MicMode 0", "2 Headset from 5 yes", "4 Headset from 5 yes"}));
}

TEST_F(VoiceChatStateTest, ARemoteRivalPlaysOnTheSpeakersAndReachesEveryLocalPlayersHeadset)
{
    Member(1, true);
    Member(2, true);
    const QelPtr<FakeVoiceRival> remote = Member(7, false);
    // Another remote member, to show that adding or muting 7 touches neither its speakers nor its
    // headset routes.
    Member(8, false);

    VoiceChatState::AddRival(As(remote));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"7 Enable 0", "7 Speakers yes", "7 Headset from 1 yes", "7 Headset from 2 yes"}));

    // Muting stops both routes and unmuting brings them back; the same value again is reported and
    // sent all the same.
    const struct
    {
        bool bMute;
        std::vector<std::string> log;
        std::vector<std::string> reports;
    } cases[] = {
        {true, {"7 Speakers no", "7 Headset from 1 no", "7 Headset from 2 no"}, {}},
        {true, {"7 Speakers no", "7 Headset from 1 no", "7 Headset from 2 no"}, {"IsRivalMuted(Rival) != Mute"}},
        {false, {"7 Speakers yes", "7 Headset from 1 yes", "7 Headset from 2 yes"}, {}},
    };
    // The cases build on each other: the second repeats the mute of the first, which is why it
    // alone expects a report, and the third undoes it.
    for (const auto& c : cases) {
        QelAssertCapture capture;
        VoiceChatState::SetRivalMuted(As(remote), c.bMute);
        EXPECT_EQ(TakeLog(), c.log);
        EXPECT_EQ(VoiceChatState::IsRivalMuted(As(remote)), c.bMute);
        std::vector<std::string> reports;
        for (const QelAssertCapture::Entry& entry : capture.Entries()) reports.push_back(entry.condition);
        EXPECT_EQ(reports, c.reports);
    }
}

// An enabled rival added again keeps its one slot (a second would keep routing voice after a
// mute); a fifth rival is refused.
TEST_F(VoiceChatStateTest, AnEnabledRivalIsNotAddedTwiceAndAFifthGetsNoVoice)
{
    std::vector<QelPtr<FakeVoiceRival>> rivals;
    // These rivals are not made through Member, so the session's list stays empty; adding a rival
    // does not depend on being in it.
    for (uint64_t uCode = 1; uCode <= 5; ++uCode) rivals.push_back(new FakeVoiceRival(uCode, false));
    QelAssertCapture capture;
    for (uint32_t i = 0; i < 4; ++i) VoiceChatState::AddRival(As(rivals[i]));
    // Drops the lines of the four adds that worked, so that the empty log below speaks for the two
    // refused ones alone.
    TakeLog();
    // Index 2 is the rival with code 3, which holds a slot already; index 4 is code 5, for which
    // none is left.
    VoiceChatState::AddRival(As(rivals[2]));
    VoiceChatState::AddRival(As(rivals[4]));
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(SlotCodes(), (std::vector<uint64_t>{1, 2, 3, 4}));
    EXPECT_FALSE(VoiceChatState::IsRivalEnabled(As(rivals[4])));
    std::vector<std::string> reports;
    for (const QelAssertCapture::Entry& entry : capture.Entries()) reports.push_back(entry.condition);
    EXPECT_EQ(reports, (std::vector<std::string>{"IsRivalEnabled(Rival) == false",
                                                 "false && \"attempting to add a fifth user to the voice chat state\""}));
}

TEST_F(VoiceChatStateTest, PruningFreesOnlyTheSlotsOfThoseWhoLeftAndWithoutASessionAll)
{
    const QelPtr<FakeVoiceRival> stays = Member(1, false);
    // Made without Member, so to Prune it looks like a rival who has left the session.
    const QelPtr<FakeVoiceRival> leaves = new FakeVoiceRival(2, false);
    stays->status = IVoiceRival::kVoiceStatus_None;
    for (const auto& rival : {stays, leaves}) VoiceChatState::AddRival(As(rival));
    VoiceChatState::SetRivalMuted(As(leaves), true);
    EXPECT_FALSE(VoiceChatState::IsRivalVoiceActive(As(stays))) << "its status says no voice";
    EXPECT_TRUE(VoiceChatState::IsRivalVoiceActive(As(leaves)));

    // Until the prune a rival who left still answers from its slot.
    EXPECT_TRUE(VoiceChatState::IsRivalMuted(As(leaves)));
    VoiceChatState::Prune();
    // Rival 1 is in the session's list and keeps slot 0; rival 2 is not, so slot 1 falls back to
    // 0. Its mute goes with the slot, and a rival without one answers as not muted.
    EXPECT_EQ(SlotCodes(), (std::vector<uint64_t>{1, 0, 0, 0}));
    EXPECT_FALSE(VoiceChatState::IsRivalMuted(As(leaves)));

    // Rival 1 is still in the list, so this shows that the lack of a session alone is enough to
    // free its slot.
    platform->hasSession = false;
    VoiceChatState::Prune();
    EXPECT_EQ(SlotCodes(), (std::vector<uint64_t>{0, 0, 0, 0}));
}

}  // namespace
