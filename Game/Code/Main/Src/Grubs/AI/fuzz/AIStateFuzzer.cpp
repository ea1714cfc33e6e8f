// Restores the computer players' map of the land (the map's run, its 36 cells' and its work
// grid's) as a snapshot, a replay or a peer hands it over, then runs a slice of every job, reads
// and writes scores, draws numbers and looks for a darkside target. The input is laid over the
// tree block saved from a small world whose map is half-way through a job: its first four bytes
// choose where (modulo the block's size), the rest are the bytes written there, wrapping round.
// Any input is usable, so the target needs no seeds.

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Game/TaskMan.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "XBase/QelmoImpl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void IgnoreAIStateFuzzReport(const QelAssertReport&) {}

// A 490 x 250 landscape with hills, a tree of a root and the map, the map set up and 50 updates
// into its land jobs after a crater, and the tree's block saved from it.
struct AIStateFuzzWorld
{
    AIStateFuzzWorld()
    {
        QelSetAssertSink(&IgnoreAIStateFuzzReport);
        Qelmo::Get()->RegisterClass(&AIInfluenceMapCell::c_class);
        Qelmo::Get()->RegisterClass(&InfluenceWorkGrid::c_class);
        landscape->SetScale(1.0f);
        landscape->CreateLandscape(0, 490, 250, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(250);
        for (uint32_t x = 0; x < 490; ++x) {
            spans.StartLine(x);
            spans.StartSpan(static_cast<uint16_t>(120 + x % 90));
            spans.EndSpan(249);
        }
        tasks = new TaskMan();
        tasks->SetRoot(new TaskObject());
        map = new AIInfluenceMap();
        map->Start();
        tasks->AddChild(tasks->GetRoot(), map);
        map->QueueLandPass();
        map->QueueDangerPass();
        landscape->ForceGouge(200.0f, 100.0f, 40.0f);
        for (int i = 0; i < 50; ++i) map->LogicalUpdate(0);
        block.resize(tasks->GetStateSize());
        tasks->SaveState(block.data());
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<TaskMan> tasks;
    QelPtr<AIInfluenceMap> map;
    std::vector<uint8_t> block;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static AIStateFuzzWorld* s_pWorld = new AIStateFuzzWorld();
    AIStateFuzzWorld& world = *s_pWorld;
    if (nSize < 5) return 0;

    std::vector<uint8_t> block = world.block;
    QelFuzzOverlay(block, pData, nSize);

    if (!world.tasks->RestoreState(block.data(), static_cast<uint32_t>(block.size()))) return 0;
    AIInfluenceMap& map = *world.map;
    // Enough updates for each job to take its slices, its blur and its darkside pairs.
    map.QueueLandPass();
    map.QueueDangerPass();
    for (int i = 0; i < 40; ++i) map.LogicalUpdate(0);
    for (uint32_t kind = 0; kind < 13; ++kind) {
        (void)map.GetScore(125.0f, 245.0f, kind);
        (void)map.GetScore(-1.0f, 490.0f, kind);
    }
    map.AddDanger(245.0f, 125.0f);
    (void)map.RandomUnit();
    float x = 0.0f;
    float y = 0.0f;
    (void)map.FindDarksideTarget(1, 100.0f, 150.0f, x, y, nullptr);
    (void)map.FindDarksideTarget(0, 400.0f, 150.0f, x, y, nullptr);
    map.BuildDarksidePairs();
    return 0;
}
