// The game task tree's passes and state walks over 1000 plain objects.

#include "Grubs/Game/TaskMan.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A root with ten children of 99 leaves each: 1000 objects.
struct BenchTree
{
    // Built from the top down: the root is set first, so each AddChild names a parent that is
    // already in the tree.
    BenchTree() : taskMan(new TaskMan())
    {
        QelPtr<TaskObject> pRoot = new TaskObject();
        taskMan->SetRoot(pRoot);
        for (int i = 0; i < 10; ++i) {
            QelPtr<TaskObject> pBranch = new TaskObject();
            taskMan->AddChild(pRoot, pBranch);
            for (int j = 0; j < 99; ++j) {
                QelPtr<TaskObject> pLeaf = new TaskObject();
                taskMan->AddChild(pBranch, pLeaf);
            }
        }
    }
    // Runs before the taskMan member lets go of its reference, so the tree is emptied while its
    // manager still exists.
    ~BenchTree() { taskMan->ClearRoot(); }

    QelPtr<TaskMan> taskMan;
};

void BM_LogicalPass(benchmark::State& state)
{
    BenchTree tree;
    for (auto _ : state) benchmark::DoNotOptimize(tree.taskMan->LogicalUpdate(0));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LogicalPass);

void BM_GraphicalPass(benchmark::State& state)
{
    BenchTree tree;
    uint32_t uTime = 0;
    // The clock moves on by 16 before each pass, so the passes see 16, 32, 48 and so on, never the
    // same time twice running.
    for (auto _ : state) benchmark::DoNotOptimize(tree.taskMan->GraphicalUpdate(uTime += 16));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GraphicalPass);

void BM_SaveAndRestoreState(benchmark::State& state)
{
    BenchTree tree;
    // Sized once, outside the timed loop; the size stays right because no object joins or leaves
    // the tree between passes.
    std::vector<uint8_t> block(tree.taskMan->GetStateSize());
    for (auto _ : state) {
        tree.taskMan->SaveState(block.data());
        benchmark::DoNotOptimize(tree.taskMan->RestoreState(block.data(), static_cast<uint32_t>(block.size())));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SaveAndRestoreState);

}  // namespace
