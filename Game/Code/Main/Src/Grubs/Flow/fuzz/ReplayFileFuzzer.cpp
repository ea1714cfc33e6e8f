// Reads a replay file from any bytes over a memory stream, then rewinds each segment it kept and
// restores its snapshot into the live flow world, with a few passes. Hostile counts, cut files
// and foreign snapshots fail with an error code. The seeds are files the writer made of segments
// recorded in the world.

#include "FlowFuzzWorld.h"

#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <cstddef>
#include <cstdint>

namespace {

std::string ReplayFuzzFile(ReplayMan& man)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    if (XFAILED(writer.Attach(pStream, false)) || XFAILED(man.WriteReplay(writer))) return {};
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// A working segment with a snapshot of the world, input, a marker and an event, kept as uId.
void KeepFuzzSegment(FlowFuzzWorld& world, uint32_t uId)
{
    ReplaySeg* pSeg = world.replay->GetWorking();
    pSeg->Reset(DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Dictionary | DataSnapshot::kFlag_Hashes);
    world.Run(1);
    const uint8_t input[] = {0x00, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0x81, 0x00, 0xFF};
    pSeg->Append(input, sizeof input);
    pSeg->AppendPair(3, 17);
    pSeg->AppendEvent(ReplaySeg::kType_GrubDamage, 1000, 12.5f, 40.0f, 2, 0, 25);
    pSeg->SetTime(1700000000);
    pSeg->Close();
    world.replay->MoveSegment(0, uId);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FlowFuzzWorld& world = TheFlowFuzzWorld();
    QelFuzzWriteSeed("empty", ReplayFuzzFile(*world.replay));
    KeepFuzzSegment(world, 6);
    QelFuzzWriteSeed("one", ReplayFuzzFile(*world.replay));
    KeepFuzzSegment(world, 7);
    QelFuzzWriteSeed("two", ReplayFuzzFile(*world.replay));
    world.replay->GetKept().Empty();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FlowFuzzWorld& world = TheFlowFuzzWorld();
    QelPtr<XStaticStream> pStream(XStaticStream::Create(const_cast<uint8_t*>(pData), static_cast<uint32_t>(uSize)));
    StreamReader reader;
    if (XSUCCEEDED(reader.Attach(pStream))) world.replay->ReadReplay(reader);
    ReplaySet& kept = world.replay->GetKept();
    for (uint32_t i = 0; i < kept.GetCount(); ++i) {
        ReplaySeg* pSeg = kept.GetAt(i);
        pSeg->Rewind();
        DataSnapshot::ProcessToDos();
        uint8_t uByte = 0;
        while (pSeg->Read(&uByte, 1)) {}
        world.Run(2);
    }
    kept.Empty();
    return 0;
}
