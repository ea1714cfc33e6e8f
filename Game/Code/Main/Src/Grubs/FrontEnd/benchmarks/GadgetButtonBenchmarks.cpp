// A page of 65 gadget buttons, headless: the equipment panel's shipped screen
// ("ScreenWeaponsPanelALT" of the staged "FrontEnd.gui"), each frame one refresh of every button
// (its equipment, ammunition and delay, and a view mode that changes every frame, so every button
// redoes its children and shading) and one draw of the page. The counters give the time per frame
// and the most heap allocations of a frame after the first.

#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGadgetPageButtons = 65;

void BM_GadgetButtonPage(benchmark::State& state)
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    Gui::Init(settings);
    Gui::CoreImpl::Enable(0, true);
    FeScreenFactory::RegisterItemTypes();
    std::ifstream in(SALVO_RUN_DIR "/DataPC/FrontEnd.gui", std::ios::binary);
    const std::string file(std::istreambuf_iterator<char>(in), {});
    if (!Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size())) {
        state.SkipWithError("the staged FrontEnd.gui does not load");
    } else {
        Gui::Ref<Gui::FormItemImpl> page;
        Gui::BaseItem::Create(nullptr, page, Gui::Hash::Of("ScreenWeaponsPanelALT"));
        FeGetGuiRootGrid().AddChild(page);
        std::vector<GadgetButton*> buttons;
        for (uint32_t s = 0; s < kGadgetPageButtons; ++s) {
            char name[24];
            std::snprintf(name, sizeof name, "WeaponButton%02u", s);
            Gui::BaseItemImpl* pItem = page ? page->FindById(Gui::Hash::Of(name)) : nullptr;
            if (pItem && pItem->IsKindOf(GadgetButton::g_TypeId)) buttons.push_back(static_cast<GadgetButton*>(pItem));
        }
        if (buttons.size() != kGadgetPageButtons) state.SkipWithError("the page lacks gadget buttons");

        double seconds = 0.0;
        uint64_t nMostAllocations = 0;
        bool bFirst = true;
        int32_t nFrame = 0;
        for (auto _ : state) {
            const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
            const auto start = std::chrono::steady_clock::now();
            for (uint32_t s = 0; s < buttons.size(); ++s) {
                const uint32_t uAmmo = (s + static_cast<uint32_t>(nFrame)) % 10;
                buttons[s]->SetEquipment(false, s + 1, uAmmo == 9 ? GadgetButton::kUnlimitedAmmo : uAmmo, s % 4);
                buttons[s]->SetViewMode(1 + (static_cast<int32_t>(s) + nFrame) % 4, false);
            }
            page->Draw(0, Gui::ChildLayout::Identity());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const uint64_t nAllocations = GuiBenchAllocationCount() - nAllocationsBefore;
            if (!bFirst && nAllocations > nMostAllocations) nMostAllocations = nAllocations;
            bFirst = false;
            ++nFrame;
        }
        state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations());
        state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
        page.QueueKill();
        Gui::CoreImpl::Pump();
    }
    FeScreenFactory::UnregisterItemTypes();
    Gui::Done();
}
BENCHMARK(BM_GadgetButtonPage);

}  // namespace
