// A front-end frame of a form of 20 data-driven buttons, headless: the GUI pump and the form's
// draw, with one button whose focus comes and goes every frame, so that it always has a phase to
// run and queues itself for the pump, while the other 19 stand still. The counters give the time
// per frame and the most heap allocations of a frame after the first (0 expected).

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kFeBenchButtons = 20;
const uint32_t kFeBenchForm = Gui::Hash::Of("BenchButtons");

// The form's record: 20 buttons without children, targets or topics, then no layouts and no links.
void FeBenchLoadButtons()
{
    Gui::DataFileWriter writer(std::endian::native);
    Gui::DataFileWriter::Record& record = writer.AddItem(kFeBenchForm, Gui::FormItemImpl::g_TypeId);
    record.U32(kFeBenchForm).U32(0x8003).Byte(255).Byte(255).Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed);
    record.U32(kFeBenchButtons);
    for (int32_t i = 0; i < kFeBenchButtons; ++i) {
        const uint32_t uId = Gui::Hash::Of(("Button" + std::to_string(i)).c_str());
        record.U32(FeButtonItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        record.U32(uId).U32(0x7).Byte(255).Byte(255).Float(200.0f).Float(40.0f).U32(Gui::Hash::kSeed);
        record.U32(0).U32(0).U32(Gui::Hash::kSeed).Byte(0).U32(Gui::Hash::kSeed).Byte(0);
    }
    record.U32(0).U32(0);
    const std::string file = writer.Write();
    Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

void BM_FeButtonPump(benchmark::State& state)
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    Gui::Init(settings);
    Gui::CoreImpl::Enable(0, true);
    FeScreenFactory::RegisterItemTypes();
    FeBenchLoadButtons();
    {
        Gui::Ref<Gui::FormItemImpl> form;
        Gui::BaseItem::Create(nullptr, form, kFeBenchForm);
        FeGetGuiRootGrid().AddChild(form);
        Gui::BaseItemImpl* pMoving = form->GetChild(0);

        GuiBenchFrameMeter meter;
        bool bFocused = false;
        for (auto _ : state) {
            bFocused = !bFocused;
            Gui::UserEventImpl focus(bFocused ? Gui::kEvent_FocusGained : Gui::kEvent_FocusLost, pMoving, 0);
            pMoving->HandleEvent(&focus);
            meter.Measure([&] {
                Gui::CoreImpl::Pump();
                form->Draw(0, Gui::ChildLayout::Identity());
            });
        }
        meter.Report(state, "us_per_pump", "allocations_per_pump");
        form.QueueKill();
        Gui::CoreImpl::Pump();
    }
    FeScreenFactory::UnregisterItemTypes();
    Gui::Done();
}
BENCHMARK(BM_FeButtonPump);

}  // namespace
