#include "FlowTestSupport.h"

#include "Grubs/Flow/ReplaySeg.h"

#include "XBase/XMemStorage.h"

#include <cstring>

namespace {

using ReplaySegTest = FlowTest::FlowTest;

TEST_F(ReplaySegTest, EventsGrowBy64AndKeepTheirOrderAndFloatBits)
{
    QelPtr<ReplaySeg> seg = new ReplaySeg();
    for (uint32_t i = 0; i < 65; ++i)
        EXPECT_EQ(seg->AppendEvent(ReplaySeg::kType_GrubDamage, 1000 + i, 1.5f * i, -2.0f, i % 16, 4, 30), S_OK);
    EXPECT_EQ(seg->GetEventCount(), 65u);
    EXPECT_EQ(seg->GetEventStop(), 128u);
    for (uint32_t i = 0; i < 65; ++i) {
        const ReplayEvent& event = seg->GetEvent(i);
        EXPECT_EQ(event.m_Clock, 1000 + i);
        EXPECT_EQ(event.m_uGrubIndex, i % 16);
        EXPECT_EQ(event.m_Detail, 4u);
        EXPECT_EQ(event.m_Value, 30u);
        EXPECT_EQ(event.GetX(), 1.5f * i);
        EXPECT_EQ(event.m_PosY, 0xC0000000u);
    }
}

// Pairs are read back in order; a key that is not the next pair's reads nothing and moves nothing.
TEST_F(ReplaySegTest, PairsReadInOrderAndOnlyByTheNextKey)
{
    QelPtr<ReplaySeg> seg = new ReplaySeg();
    seg->AppendPair(7, 70);
    seg->AppendPair(7, 71);
    seg->AppendPair(8, 80);
    seg->Close();
    seg->Rewind();
    DataSnapshot::ProcessToDos();  // the restore Rewind queues (refused: never taken)
    uint32_t uValue = 0;
    EXPECT_FALSE(seg->ReadMarker(8, uValue));
    EXPECT_TRUE(seg->ReadPair(7, uValue));
    EXPECT_EQ(uValue, 70u);
    EXPECT_TRUE(seg->ReadPair(7, uValue));
    EXPECT_EQ(uValue, 71u);
    EXPECT_TRUE(seg->ReadPair(8, uValue));
    EXPECT_FALSE(seg->ReadPair(8, uValue));  // at the stop
}

// While the snapshot is queued a segment reads neither input nor pairs.
TEST_F(ReplaySegTest, PendingSnapshotHoldsReadsBack)
{
    QelPtr<ReplaySeg> seg = new ReplaySeg();
    const uint8_t bytes[] = {1, 2, 3};
    seg->Append(bytes, 3);
    seg->AppendPair(1, 2);
    seg->Close();
    seg->Rewind();
    uint8_t out[3] = {};
    uint32_t uValue = 0;
    EXPECT_TRUE(seg->IsPending());
    EXPECT_FALSE(seg->Read(out, 1));
    EXPECT_FALSE(seg->ReadPair(1, uValue));
    DataSnapshot::ProcessToDos();
    EXPECT_TRUE(seg->Read(out, 2));
    EXPECT_FALSE(seg->Read(out, 2));  // one byte left: nothing read
    EXPECT_TRUE(seg->Read(out + 2, 1));
    EXPECT_EQ(out[2], 3);
}

TEST_F(ReplaySegTest, InputGrowsBy256AndFreedBuffersStartAgain)
{
    QelPtr<ReplaySeg> seg = new ReplaySeg();
    seg->FreeBuffers();  // nothing to free
    const uint8_t byte = 0xFF;
    seg->Append(&byte, 1);
    EXPECT_EQ(seg->GetInputStop(), 256u);
    for (int i = 0; i < 256; ++i) seg->Append(&byte, 1);
    EXPECT_EQ(seg->GetInputStop(), 512u);
    seg->AppendPair(1, 1);
    seg->AppendEvent(1, 0, 0, 0, 0, 0, 0);
    seg->Discard(DataSnapshot::kFlag_Dictionary);
    EXPECT_TRUE(seg->IsPending());
    EXPECT_EQ(seg->GetInputSize(), 0u);
    EXPECT_EQ(seg->GetPairCount(), 0u);
    EXPECT_EQ(seg->GetEventCount(), 0u);
    seg->Append(&byte, 1);
    EXPECT_EQ(seg->GetInputSize(), 1u);
    DataSnapshot::ProcessToDos();
}

// During playback new events overwrite the recorded ones from the head; searches still see the
// recorded stop.
TEST_F(ReplaySegTest, PlaybackEventsOverwriteFromTheHead)
{
    QelPtr<ReplaySeg> seg = new ReplaySeg();
    seg->AddEvent(ReplaySeg::kType_Deployed, 10, 0, 0, 3, 0, 0);
    seg->AddEvent(ReplaySeg::kType_GrubKilled, 20, 2, 4, 1, 0, 0);
    seg->Close();
    seg->Rewind();
    DataSnapshot::ProcessToDos();
    seg->AddEvent(ReplaySeg::kType_Deployed, 11, 0, 0, 3, 0, 0);
    EXPECT_EQ(seg->GetEventCount(), 1u);
    EXPECT_EQ(seg->GetEventStop(), 2u);
    EXPECT_EQ(seg->GetEvent(0).m_Clock, 11u);
    EXPECT_EQ(seg->GetEvent(1).m_Kind, ReplaySeg::kType_GrubKilled);
}

}  // namespace
