// A front-end frame of three stacked screens (a menu, a dialog over it and one more), each of 40
// children in two fragments, headless (no resource manager): every visible screen's draw, with the
// middle one dimmed and its value settled. The counters give the time per frame and the most heap
// allocations of a frame after the first (0 expected).

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kFeDrawBenchScreens = 3;
constexpr int32_t kFeDrawBenchChildren = 40;

uint32_t FeDrawBenchScreenId(int32_t nScreen)
{
    return Gui::Hash::Of(("BenchScreen" + std::to_string(nScreen)).c_str());
}

// Each screen: 40 plain items, half left of the cut at x = 512 and half right of it, then two
// fragments turned towards each other.
void FeDrawBenchLoadScreens()
{
    Gui::DataFileWriter writer(std::endian::native);
    for (int32_t s = 0; s < kFeDrawBenchScreens; ++s) {
        Gui::DataFileWriter::Record& record = writer.AddItem(FeDrawBenchScreenId(s), FeBaseScreen::g_TypeId);
        record.U32(FeDrawBenchScreenId(s)).U32(0x8003).Byte(255).Byte(255).Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed);
        record.U32(kFeDrawBenchChildren);
        for (int32_t i = 0; i < kFeDrawBenchChildren; ++i) {
            record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
            record.U32(Gui::Hash::Of(("Item" + std::to_string(i)).c_str())).U32(0x7).Byte(255).Byte(255);
            record.Float(100.0f).Float(20.0f).U32(Gui::Hash::kSeed);
        }
        record.U32(kFeDrawBenchChildren);
        for (int32_t i = 0; i < kFeDrawBenchChildren; ++i)
            record.Float(i % 2 ? 200.0f : -200.0f).Float(static_cast<float>(i * 12 - 240)).Float(0.0f);
        record.U32(0);
        record.Byte(s == 1 ? 1 : 0).U32(0).U32(Gui::Hash::kSeed).Float(0.0f).Float(0.0f).Float(0.0f);
        record.Float(0.0f).Float(0.0f).U32(2).U32(2).Float(0.0f).Float(512.0f).Float(1024.0f);
        record.Float(0.0f).Float(0.0f).Float(375.0f).Float(20.0f).Float(512.0f).Float(0.0f).Float(375.0f).Float(-20.0f);
    }
    const std::string file = writer.Write();
    Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

void BM_FeScreenDraw(benchmark::State& state)
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    Gui::Init(settings);
    FeScreenFactory::RegisterItemTypes();
    FeDrawBenchLoadScreens();
    {
        std::vector<Gui::Ref<Gui::GridItemImpl>> screens(kFeDrawBenchScreens);
        for (int32_t s = 0; s < kFeDrawBenchScreens; ++s) {
            Gui::BaseItem::Create(nullptr, screens[static_cast<size_t>(s)], FeDrawBenchScreenId(s));
            FeGetGuiRootGrid().AddChild(screens[static_cast<size_t>(s)]);
        }
        GuiBenchFrameMeter meter;
        for (auto _ : state) {
            meter.Measure([&] {
                for (const Gui::Ref<Gui::GridItemImpl>& screen : screens) screen->Draw(0, Gui::ChildLayout::Identity());
            });
            // The hit regions go back to their pool as every GUI frame ends.
            Gui::ScreenImpl::RecycleHitRegions();
        }
        meter.Report(state);
        for (const Gui::Ref<Gui::GridItemImpl>& screen : screens) screen.QueueKill();
        screens.clear();
        Gui::CoreImpl::Pump();
    }
    FeScreenFactory::UnregisterItemTypes();
    Gui::Done();
}
BENCHMARK(BM_FeScreenDraw);

}  // namespace
