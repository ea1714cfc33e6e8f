#include "ReplayTestSupport.h"

#include "Grubs/Flow/TeamLogic.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using FlowTest::ReplayWorld;

class ReplayManTest : public FlowTest::ReplayWorldTest
{
protected:
    static uint8_t Channel(const char* pszName) { return static_cast<uint8_t>(InputSystem::FindChannel(pszName)); }

    std::vector<uint8_t> Input() const
    {
        const ReplaySeg* pSeg = replay->GetWorking();
        return std::vector<uint8_t>(pSeg->GetInputData(), pSeg->GetInputData() + pSeg->GetInputSize());
    }

    // Begins recording and lets the pass end, so the snapshot is taken.
    void BeginRecording()
    {
        ASSERT_EQ(replay->Begin(ReplayMan::kMode_Record), S_OK);
        Run(1);
        ASSERT_FALSE(replay->GetWorking()->GetSnapshot().HasFailed());
    }
};

// The instance is the manager while it lives; a second one is reported and changes nothing.
TEST_F(ReplayManTest, TheFirstManagerIsTheInstanceWhileItLives)
{
    EXPECT_EQ(ReplayMan::GetInstance(), static_cast<ReplayMan*>(replay));
    {
        QelAssertCapture capture;
        QelPtr<ReplayMan> second = new ReplayMan();
        EXPECT_TRUE(capture.Saw("c_pTheInstance == 0"));
        EXPECT_EQ(ReplayMan::GetInstance(), static_cast<ReplayMan*>(replay));
        second = nullptr;
    }
    EXPECT_EQ(ReplayMan::GetInstance(), static_cast<ReplayMan*>(replay)) << "the second's end leaves the first";
    replay = nullptr;
    EXPECT_EQ(ReplayMan::GetInstance(), nullptr);
}

TEST_F(ReplayManTest, RecordingWritesChangesPairsAndFrameMarks)
{
    BeginRecording();
    const uint32_t uGuiUser = static_cast<uint32_t>(UserMan::MapUserToGui(peep));
    EXPECT_EQ(replay->GetWorking()->GetSnapshot().GetFlags(), DataSnapshot::kFlags_All | (0x80u << uGuiUser));
    const uint32_t uStart = replay->GetWorking()->GetInputSize();  // the pass after Begin's mark
    const uint8_t walk = Channel("WalkLeftRight"), aim = Channel("AimUpDown"), fire = Channel("Fire");

    struct Step
    {
        uint8_t uChannel;
        float fValue;
        std::vector<uint8_t> added;
    };
    const Step steps[] = {
        {walk, 1.0f, {walk, 0x00, 0x00, 0x80, 0x3F}},  // a new value: channel and float bytes
        {walk, 1.0f, {}},                              // the value it has
        {aim, 1.0f, {static_cast<uint8_t>(aim | 0x80), walk}},  // equal to WalkLeftRight's: a pair
        {Channel("Select"), 2.0f, {}},                         // not recorded
        {fire, 2.0f, {fire, 0x00, 0x00, 0x00, 0x40}},           // Select holds it but is not recorded
    };
    for (const Step& step : steps) {
        const uint32_t uBefore = replay->GetWorking()->GetInputSize();
        replay->GetTarget()->SetValue(step.uChannel, step.fValue);
        const std::vector<uint8_t> input = Input();
        EXPECT_EQ(std::vector<uint8_t>(input.begin() + uBefore, input.end()), step.added) << int(step.uChannel);
    }
    EXPECT_EQ(replay->GetSource()->GetValue(Channel("Select")), 2.0f);

    replay->RecordChannel(0x7F, 1.0f);
    EXPECT_TRUE(asserts.Saw("uChannel < kMaxChannel"));
    const uint32_t uBefore = replay->GetWorking()->GetInputSize();
    replay->MarkFrame();
    replay->MarkFrame();  // the clock has not moved
    EXPECT_EQ(replay->GetWorking()->GetInputSize(), uBefore + 1);
    replay->End();
    EXPECT_EQ(Input().back(), 0xFF);
    EXPECT_EQ(replay->GetWorking()->GetInputSize(), uBefore + 2);
    EXPECT_EQ(uStart, 0u);

    // End takes the target off the peep again: its four target slots never fill.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(replay->Begin(ReplayMan::kMode_Record), S_OK);
        replay->End();
    }
    EXPECT_FALSE(asserts.Saw("false"));
}

TEST_F(ReplayManTest, RecordingIsOffWhileTheMatchKeepsNoReplays)
{
    MatchSpec::SetReplays(false);
    EXPECT_EQ(replay->Begin(ReplayMan::kMode_Record), S_FALSE);
    EXPECT_FALSE(replay->IsRecording());
    EXPECT_FALSE(replay->GetWorking()->IsPending());
}

// Without a local user for the current team the recording keeps frame marks but no changes,
// and playback binds nothing.
TEST_F(ReplayManTest, TeamWithoutLocalUserRecordsNoChannels)
{
    turn->SetCurrentTeam(1);
    BeginRecording();
    stick->SetValue(0, 0.5f);
    Run(2);
    replay->End();
    EXPECT_EQ(Input(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    InputBinder* pOwn = UserMan::GetBinder(peep);
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Playback), S_OK);
    EXPECT_EQ(UserMan::GetBinder(peep), pOwn);
    replay->End();
    EXPECT_FALSE(asserts.Saw("uPeepIndex < kMaxPeeps"));
}

// A turn recorded from Begin to End replays from its snapshot and recorded input to the same
// state, the peep's binder reading the replay device; a channel held since before Begin plays
// back held. The playback feeds the player of the restored turn, also when it begins while the
// next team's turn has started (the other team's peep keeps its own binder).
TEST_F(ReplayManTest, TurnReplaysToTheSameHash)
{
    const uint32_t other = GrubsTest::LocalUsers::MakePeep(3, nullptr, 0, 1);
    ASSERT_NE(other, kInvalidPeep);
    QelPtr<ReplayWorld> world = new ReplayWorld(peep);
    taskMan->AddChild(root, world);
    stick->SetValue(0, 0.5f);  // held before Begin
    Run(1);
    BeginRecording();
    // The user hands on changes only: the held value never reaches the target.
    const float script[] = {0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.25f, 0.25f, 0.75f};
    for (size_t i = 0; i < std::size(script); ++i) {
        stick->SetValue(0, script[i]);
        Run(1);
        if (i == 0) {  // the held value, recorded in the first pass; AnyInput follows it
            const uint8_t walk = Channel("WalkLeftRight");
            const uint8_t any = static_cast<uint8_t>(Channel("AnyInput") | 0x80);
            EXPECT_EQ(Input(), (std::vector<uint8_t>{walk, 0x00, 0x00, 0x00, 0x3F, any, walk, 0xFF}));
        }
    }
    replay->End();
    DataSnapshot h1;
    h1.QueueTake(DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Hashes);
    Run(1);
    const uint32_t uRecordedSum = world->Sum();

    InputBinder* pOwn = UserMan::GetBinder(peep);
    InputBinder* pOthersOwn = UserMan::GetBinder(other);
    Run(5);  // the world moves on
    turn->SetCurrentTeam(1);  // the next turn: the snapshot brings team 0 back
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Playback), S_OK);
    Run(1);  // the restore at the end of this pass
    for (size_t i = 0; i < std::size(script); ++i) {
        Run(1);
        if (i > 0) continue;
        InputBinder* pReplayBinder = UserMan::GetBinder(peep);
        ASSERT_NE(pReplayBinder, pOwn);
        EXPECT_EQ(pReplayBinder->GetMapper(Channel("UserMenu")), pOwn->GetMapper(Channel("UserMenu")));  // not recorded
        EXPECT_EQ(UserMan::GetBinder(other), pOthersOwn);
    }
    replay->End();
    EXPECT_EQ(UserMan::GetBinder(peep), pOwn);
    EXPECT_EQ(UserMan::GetBinder(other), pOthersOwn);
    DataSnapshot h2;
    h2.QueueTake(DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Hashes);
    Run(1);
    EXPECT_EQ(world->Sum(), uRecordedSum);
    EXPECT_EQ(h2.GetDataHash(), h1.GetDataHash());
}

TEST_F(ReplayManTest, PlaybackSkipsChannelsTheDeviceLacks)
{
    BeginRecording();
    const uint8_t hostile[] = {0x7E, 0, 0, 0x80, 0x3F, 0x01, 0, 0, 0x80, 0x3F, 0xFF};
    replay->GetWorking()->Append(hostile, sizeof hostile);
    replay->End();
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Playback), S_OK);
    Run(1);
    Run(1);  // the recorded pass after Begin's (empty: its group is Begin's first mark)
    Run(1);
    EXPECT_TRUE(asserts.Saw("Index < GetDevice()->GetActionCount()"));
    EXPECT_EQ(replay->GetSource()->GetValue(1), 1.0f);
}

TEST_F(ReplayManTest, SegmentIdsSlotsAndMoves)
{
    const int64_t times[] = {50, 90, 10, 90, 20};
    for (uint32_t uId = 1; uId <= 5; ++uId) {
        EXPECT_EQ(replay->ChooseSaveSlot(), uId);
        replay->GetWorking()->SetTime(times[uId - 1]);
        ASSERT_EQ(replay->MoveSegment(0, uId), S_OK);
    }
    EXPECT_EQ(replay->ChooseSaveSlot(), 2u);  // the latest, ties to the lower id
    for (uint32_t uId = 6; uId <= 9; ++uId) {
        EXPECT_EQ(replay->FindFreeId(), uId);
        ASSERT_EQ(replay->MoveSegment(uId - 5, uId), S_OK);
    }
    EXPECT_EQ(replay->FindFreeId(), 0u);
    EXPECT_EQ(replay->MoveSegment(3, 1), E_FAIL);
    EXPECT_EQ(replay->GetRecent().GetCount(), 1u);
    ASSERT_EQ(replay->MoveSegment(5, 6), S_OK);  // replaces the kept 6
    EXPECT_EQ(replay->GetKept().GetCount(), 4u);
    int64_t nTime = 0;
    ASSERT_TRUE(replay->GetSegmentTime(6, nTime));
    EXPECT_EQ(nTime, 20);
    EXPECT_FALSE(replay->GetSegmentTime(5, nTime));
}

TEST_F(ReplayManTest, MarkersAndTeamOutEvents)
{
    BeginRecording();
    replay->AddMarker(4, 40);
    replay->AddEvent(ReplaySeg::kType_TeamOut, 3, 0, 1.0f, 2.0f);
    replay->AddDamageEvent(2, 25, 0, 0);
    replay->End();
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Playback), S_OK);
    Run(1);
    uint32_t uValue = 0;
    EXPECT_FALSE(replay->ReadMarker(5, uValue));
    EXPECT_TRUE(replay->ReadMarker(4, uValue));
    EXPECT_EQ(uValue, 40u);
    const ReplayEvent* pDamage = replay->FindEvent(0, ReplaySeg::kType_GrubDamage);
    ASSERT_NE(pDamage, nullptr);
    EXPECT_EQ(pDamage->m_Value, 25u);
    EXPECT_EQ(replay->FindEvent(1, ReplaySeg::kType_GrubDamage), nullptr);
    replay->End();
}

TEST_F(ReplayManTest, TeamOutIsRecordedOncePerTeam)
{
    GrubsTest::BuildConsistentSpec(2, 3, 1);
    for (uint32_t t = 0; t < 2; ++t) MatchSpec::SetNumRoundTeamGrubs(0, t, 2);
    MatchSpec::OpenRound();
    MatchSpec::LockRound();
    QelPtr<TeamLogic> teams = new TeamLogic();
    teams->Start();
    MatchSpec::SetReplays(true);
    BeginRecording();
    const uint32_t grubs[] = {static_cast<uint32_t>(teams->GetGrubId(0, 0)), static_cast<uint32_t>(teams->GetGrubId(0, 1)),
                              static_cast<uint32_t>(teams->GetGrubId(1, 0))};
    for (uint32_t uGrub : grubs) replay->AddEvent(ReplaySeg::kType_TeamOut, uGrub, 0, 0, 0);
    const ReplaySeg* pSeg = replay->GetWorking();
    ASSERT_EQ(pSeg->GetEventCount(), 2u);
    EXPECT_EQ(pSeg->GetEvent(0).m_uGrubIndex, grubs[0]);
    EXPECT_EQ(pSeg->GetEvent(1).m_uGrubIndex, grubs[2]);
    replay->End();
    teams = nullptr;
}

// ---- The replay file.

std::vector<uint8_t> ReplayBytes(XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    const uint8_t* p = static_cast<const uint8_t*>(mapping.pData);
    return std::vector<uint8_t>(p, p + stats.nSize);
}

HRESULT ReadReplayBytes(ReplayMan& man, const std::vector<uint8_t>& bytes)
{
    QelPtr<XStaticStream> pStream(XStaticStream::Create(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
    StreamReader reader;
    const HRESULT hr = reader.Attach(pStream);
    return XFAILED(hr) ? hr : man.ReadReplay(reader);
}

std::vector<uint8_t> WriteReplayBytes(ReplayMan& man)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    EXPECT_EQ(writer.Attach(pStream, false), S_OK);
    EXPECT_EQ(man.WriteReplay(writer), S_OK);
    return ReplayBytes(pStream);
}

// A segment with a snapshot, input, a marker and an event, kept under id 6.
void KeepSample(ReplayMan& man)
{
    ReplaySeg* pSeg = man.GetWorking();
    pSeg->GetSnapshot().QueueTake(DataSnapshot::kFlag_Dictionary);
    DataSnapshot::ProcessToDos();
    const uint8_t input[] = {0x00, 0x00, 0x00, 0x80, 0x3F, 0xFF};
    pSeg->Append(input, sizeof input);
    pSeg->AppendPair(7, 8);
    pSeg->AppendEvent(ReplaySeg::kType_GrubKilled, 1234, 1.5f, -2.0f, 3, 4, 1);
    pSeg->SetTime(0x0102030405060708);
    pSeg->Close();
    man.MoveSegment(0, 6);
}

TEST_F(ReplayManTest, ReplayFileLayoutAndRoundTrip)
{
    EXPECT_EQ(WriteReplayBytes(*replay), (std::vector<uint8_t>{0xFF, 0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0}));
    KeepSample(*replay);
    const std::vector<uint8_t> bytes = WriteReplayBytes(*replay);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), (std::vector<uint8_t>{0xFF, 0, 0x0A, 0, 0, 0}));

    replay->GetKept().Add(new ReplaySeg());  // reading replaces what the set holds
    ASSERT_EQ(ReadReplayBytes(*replay, bytes), S_OK);
    ASSERT_EQ(replay->GetKept().GetCount(), 1u);
    EXPECT_EQ(WriteReplayBytes(*replay), bytes);
    const ReplaySeg* pSeg = replay->GetKept().GetAt(0);
    EXPECT_EQ(pSeg->GetInputStop(), pSeg->GetInputSize());  // read closed
}

// A byte-reversed file: every integer reversed by its width, the input bytes and the snapshot
// buffers as they are, and each position float reversed on its own.
TEST_F(ReplayManTest, SwappedFileReadsIntegersAndFloatsReversed)
{
    KeepSample(*replay);
    const ReplaySeg& seg = *replay->GetKept().GetAt(0);
    const DataSnapshot& snap = seg.GetSnapshot();

    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    ASSERT_EQ(writer.Attach(pStream, true), S_OK);
    const uint32_t uVersion = 10, uCount = 1;
    writer.WriteValue(uVersion);
    writer.WriteValue(uCount);
    writer.WriteValue(uint32_t{6});
    writer.WriteValue(seg.GetTime());
    writer.WriteValue(snap.GetReserved());
    writer.WriteValue(snap.GetHeaderSize());
    writer.WriteValue(snap.GetLandHash());
    writer.WriteValue(snap.GetDataHash());
    writer.WriteValue(uint32_t{0});
    writer.WriteValue(snap.GetSnapSize());
    writer.Write(snap.GetSnapData(), snap.GetSnapSize());
    writer.WriteValue(seg.GetInputSize());
    writer.Write(seg.GetInputData(), seg.GetInputSize());
    writer.WriteValue(uint32_t{1});
    writer.WriteValue(uint32_t{7});
    writer.WriteValue(uint32_t{8});
    writer.WriteValue(uint32_t{1});
    const ReplayEvent& e = seg.GetEvent(0);
    for (uint32_t uWord : {e.m_Kind, e.m_uGrubIndex, e.m_Detail, e.m_Value, e.m_Clock, e.m_PosX, e.m_PosY})
        writer.WriteValue(uWord);
    const std::vector<uint8_t> swapped = ReplayBytes(pStream);
    ASSERT_EQ(swapped[0], 0x00);
    ASSERT_EQ(swapped[1], 0xFF);

    const std::vector<uint8_t> native = WriteReplayBytes(*replay);
    ASSERT_EQ(ReadReplayBytes(*replay, swapped), S_OK);
    EXPECT_EQ(WriteReplayBytes(*replay), native);
    EXPECT_EQ(replay->GetKept().GetAt(0)->GetEvent(0).GetX(), 1.5f);
    EXPECT_EQ(replay->GetKept().GetAt(0)->GetEvent(0).GetY(), -2.0f);
}

// A wrong version leaves the kept set; a file cut at any byte, or with counts past its end,
// fails cleanly; an event of a creature beyond the round's 16 is dropped.
TEST_F(ReplayManTest, BadFilesFailCleanly)
{
    KeepSample(*replay);
    const std::vector<uint8_t> bytes = WriteReplayBytes(*replay);

    std::vector<uint8_t> version11 = bytes;
    version11[2] = 11;
    EXPECT_EQ(ReadReplayBytes(*replay, version11), E_FAIL);
    EXPECT_EQ(replay->GetKept().GetCount(), 1u);

    for (size_t uCut = 0; uCut + 1 < bytes.size(); ++uCut) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + uCut);
        EXPECT_TRUE(XFAILED(ReadReplayBytes(*replay, cut))) << uCut;
    }

    std::vector<uint8_t> hugeEvents = bytes;
    const size_t uEventCount = bytes.size() - 4 - ReplaySeg::kEventBytes;
    hugeEvents[uEventCount] = 0xAB;
    hugeEvents[uEventCount + 1] = 0xAA;
    hugeEvents[uEventCount + 2] = 0xAA;
    hugeEvents[uEventCount + 3] = 0x0A;  // 0x0AAAAAAB events: x 28 overflows 32 bits
    EXPECT_EQ(ReadReplayBytes(*replay, hugeEvents), E_FAIL);

    std::vector<uint8_t> farGrub = bytes;
    farGrub[uEventCount + 8] = 16;  // the event's creature index
    ASSERT_EQ(ReadReplayBytes(*replay, farGrub), S_OK);
    EXPECT_EQ(replay->GetKept().GetAt(0)->GetEventCount(), 0u);
}

}  // namespace
