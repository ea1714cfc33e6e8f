// A scroll list of 60 uniform entries (gravestone previews) in 4 columns and 2 visible rows,
// headless, gliding one page of rows down and back again without a stop: each frame is the GUI
// pump (the list's animation step, the entries' pumps) and the relayout's draw, which places
// every entry, scales the edge rows and tells the far ones their distance. The counters give the
// time per frame and the most heap allocations of a frame after the first (0 expected), measured
// after one glide down and back has grown the hit regions' pool.

#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kFeBenchEntries = 60;
const uint32_t kFeBenchList = Gui::Hash::Of("BenchList");
const uint32_t kFeBenchEntry = Gui::Hash::Of("BenchEntry");

void FeBenchItemBase(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t uFlags, float fWidth, float fHeight)
{
    record.U32(Gui::Hash::Of(pszName)).U32(uFlags).Byte(255).Byte(255).Float(fWidth).Float(fHeight).U32(Gui::Hash::kSeed);
}

// The list (440 x 220: four columns and two rows of entries) and an entry of 100 x 100 whose
// "Button" holds the preview mesh.
void FeBenchLoadList()
{
    Gui::DataFileWriter writer(std::endian::native);
    Gui::DataFileWriter::Record& list = writer.AddItem(kFeBenchList, FeScrollParent::g_TypeId);
    FeBenchItemBase(list, "BenchList", 0x3 | Gui::kBaseFlag_FormShowAll, 440.0f, 220.0f);
    list.U32(0).U32(0).U32(0).Byte(0);
    for (int32_t i = 0; i < 4; ++i) list.U32(Gui::Hash::kSeed);
    list.Float(0.0f).Float(0.0f).Byte(4);
    Gui::DataFileWriter::Record& entry = writer.AddItem(kFeBenchEntry, FeScrollUniformItem::g_TypeId);
    FeBenchItemBase(entry, "BenchEntry", 0x7, 100.0f, 100.0f);
    entry.U32(1).U32(Gui::GridItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    FeBenchItemBase(entry, "Button", 0x7, 96.0f, 96.0f);
    entry.U32(1).U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    FeBenchItemBase(entry, "ContentsMesh", 0x1, 60.0f, 60.0f);
    entry.Float(1.0f).Float(1.0f).U32(0).U32(0);
    entry.U32(0).U32(0);
    const std::string file = writer.Write();
    Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

void BM_FeScrollParentUpdate(benchmark::State& state)
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    Gui::Init(settings);
    FeScreenFactory::RegisterItemTypes();
    FeBenchLoadList();
    {
        Gui::Ref<FeScrollParent> list;
        Gui::BaseItem::Create(nullptr, list, kFeBenchList);
        FeGetGuiRootGrid().AddChild(list);
        for (int32_t i = 0; i < kFeBenchEntries; ++i) {
            Gui::Ref<FeScrollUniformItem> entry;
            Gui::BaseItem::Create(nullptr, entry, kFeBenchEntry);
            entry->SetId(kFeBenchEntry + 1 + static_cast<uint32_t>(i));
            entry->SetControlType(FeScrollUniformItem::kControlType_Gravestone);
            entry->SetIndex(i);
            list.AddChild(entry);
        }
        Gui::CoreImpl::Pump();
        // One glide down and back first: the hit regions' pool grows to the most entries a frame
        // shows (three rows while the window moves), once.
        for (const float fRow : {2.0f, 0.0f}) {
            list->MakeCellVisible(0.0f, fRow);
            for (int32_t nFrame = 0; nFrame < 100 && list->GetCurrentScroll().y != fRow; ++nFrame) Gui::CoreImpl::Pump();
        }

        GuiBenchFrameMeter meter;
        bool bDown = false;
        for (auto _ : state) {
            if (list->GetCurrentScroll().y == list->GetTargetScroll().y) {
                bDown = !bDown;
                list->MakeCellVisible(0.0f, bDown ? 2.0f : 0.0f);
            }
            meter.Measure([&] { Gui::CoreImpl::Pump(); });
        }
        meter.Report(state);
        list.QueueKill();
        Gui::CoreImpl::Pump();
    }
    FeScreenFactory::UnregisterItemTypes();
    Gui::Done();
}
BENCHMARK(BM_FeScrollParentUpdate);

}  // namespace
