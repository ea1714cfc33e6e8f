// A pick list of 40 entries scrolling from its top to its bottom and back, headless: each frame is
// the GUI pump, which runs the list's scroll step and lays its rows out. The counters give the
// time per frame and the most heap allocations of a frame after the first (0 expected), once a
// first scroll each way has let the GUI's own lists grow.

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kPickBenchEntries = 40;

void PickBenchBase(Gui::DataFileWriter::Record& record, const std::string& name, uint32_t uFlags)
{
    record.U32(Gui::Hash::Of(name.c_str())).U32(uFlags).Byte(255).Byte(255).Float(300.0f).Float(40.0f).U32(Gui::Hash::kSeed);
}

// "ScreenPickListNew": rows 0 to 4 of three buttons, each with its text, and the arrows; "Pump".
void PickBenchLoad()
{
    Gui::DataFileWriter writer(std::endian::native);
    std::vector<std::string> names;
    for (int r = 0; r <= 4; ++r)
        for (const char* pszKind : {"Button", "ButtonLeft", "ButtonRight"}) names.push_back(pszKind + std::to_string(r));
    names.push_back("ArrowUp");
    names.push_back("ArrowDown");
    Gui::DataFileWriter::Record& record = writer.AddItem(Gui::Hash::Of("ScreenPickListNew"), Gui::GridItemImpl::g_TypeId);
    PickBenchBase(record, "ScreenPickListNew", 0x8003);
    record.U32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        record.U32(FeButtonItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        PickBenchBase(record, name, 0x7);
        record.U32(1).U32(Gui::TextItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        PickBenchBase(record, "TextDescriptive", 0x1);
        record.U32(4).Bytes("Font", 4).U32(Gui::Hash::kSeed).Byte(15);
        record.Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
        record.U32(0);
        record.U32(0).Byte(0).U32(0).Byte(0);
    }
    record.U32(static_cast<uint32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) record.Float(0.0f).Float(100.0f - 16.0f * static_cast<float>(i / 3)).Float(0.0f);
    Gui::DataFileWriter::Record& pump = writer.AddItem(Gui::Hash::Of("Pump"), Gui::BaseItemImpl::g_TypeId);
    PickBenchBase(pump, "Pump", 0);
    const std::string file = writer.Write();
    Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

void BM_FePickListScroll(benchmark::State& state)
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    Gui::Init(settings);
    FeScreenFactory::RegisterItemTypes();
    PickBenchLoad();
    {
        QelPtr<FePickList> list = new FePickList(Gui::Hash::Of("ScreenPickListNew"), 4, 0);
        Gui::Text label;
        for (int32_t i = 0; i < kPickBenchEntries; ++i) {
            label.FromString(("Entry " + std::to_string(i)).c_str());
            list->AddItem(label, Gui::Text(), 1, i);
        }
        list->Show();
        FePickListImpl* pImpl = list->GetImpl();
        // One scroll each way first: the GUI's own lists grow to the most items a frame shows.
        for (const int32_t nEntry : {kPickBenchEntries - 1, 0}) {
            list->SetSelection(1, nEntry);
            while (pImpl->GetScrollSpeed() != 0.0f) Gui::CoreImpl::Pump();
        }
        GuiBenchFrameMeter meter;
        bool bDown = true;
        for (auto _ : state) {
            if (pImpl->GetScrollSpeed() == 0.0f) {
                // Settled at one end: the other is the target.
                list->SetSelection(1, bDown ? kPickBenchEntries - 1 : 0);
                bDown = !bDown;
            }
            meter.Measure([&] { Gui::CoreImpl::Pump(); });
        }
        meter.Report(state);
        list = nullptr;
        pImpl->GetPopup().QueueKill();
        Gui::CoreImpl::Pump();
    }
    FeScreenManagerDone();
    FeScreenFactory::UnregisterItemTypes();
    Gui::Done();
}
BENCHMARK(BM_FePickListScroll);

}  // namespace
