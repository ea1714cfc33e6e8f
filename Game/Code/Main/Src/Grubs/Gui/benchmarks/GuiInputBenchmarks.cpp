// The input part of a GUI frame for five users: a tree of 306 items (the root, 5 grids of 5
// forms of 11 buttons, laid out once), each user's pointer drifting over it, and every tenth
// frame a press of "down" that the focused button turns into a navigation, which the form
// follows. Each iteration is one frame: digitise, pointer update, default focus, dispatch and
// the flip, for all users. The counters give the time per frame and the most heap allocations of
// a frame after the first (0 expected).

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int32_t kGuiBenchDown = 11;
constexpr int32_t kGuiBenchPointerX = 84;
constexpr int32_t kGuiBenchPointerY = 85;

// An item of the class with a name and size, from a record of its base fields and empty lists.
template <class Item>
Gui::Ref<Item> GuiBenchItem(const std::string& name, uint32_t Flags, float Width, float Height)
{
    Gui::DataFileWriter writer(std::endian::native);
    Gui::DataFileWriter::Record& record =
        writer.AddRecord(1).U32(Gui::Hash::Of(name.c_str())).U32(Flags).Byte(255).Byte(255).Float(Width).Float(Height).U32(5381);
    record.U32(0).U32(0).U32(0);
    const std::string& bytes = record.GetContent();
    Gui::DataCursor cursor{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
    return Gui::Ref<Item>(new Item(cursor));
}

// A focused button turns a press of "down" into a navigation for its form.
bool GuiBenchButton(Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event)
{
    if (Event->GetKind() != Gui::kEvent_InputPressed) return false;
    const auto* Input = static_cast<Gui::InputEventImpl*>(Event);
    if (Input->GetChannel() != kGuiBenchDown) return false;
    Gui::UserEventImpl Navigate(Gui::kEvent_NavigateDown, Item, Input->GetUser());
    return Item->HandleEvent(&Navigate);
}

Gui::Ref<Gui::GridItemImpl> GuiBenchTree()
{
    constexpr uint32_t kList = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kListFlag_FocusChildren;
    Gui::Ref<Gui::GridItemImpl> root = GuiBenchItem<Gui::GridItemImpl>("GuiRoot", kList | Gui::kBaseFlag_StackVertical, 1024.0f, 576.0f);
    for (int g = 0; g < 5; ++g) {
        const Gui::Ref<Gui::GridItemImpl> row =
            GuiBenchItem<Gui::GridItemImpl>("Row" + std::to_string(g), kList | Gui::kBaseFlag_StackHorizontal, 1000.0f, 110.0f);
        root->Add(row.Get());
        for (int f = 0; f < 5; ++f) {
            const Gui::Ref<Gui::FormItemImpl> form = GuiBenchItem<Gui::FormItemImpl>(
                "Form" + std::to_string(g * 5 + f), kList | Gui::kBaseFlag_StackVertical | Gui::kBaseFlag_FormShowAll, 200.0f, 110.0f);
            row->Add(form.Get());
            for (int b = 0; b < 11; ++b) {
                const Gui::Ref<Gui::BaseItemImpl> button =
                    GuiBenchItem<Gui::BaseItemImpl>("Button" + std::to_string(b), Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 190.0f, 10.0f);
                button->SetHandler(&GuiBenchButton);
                form->Add(button.Get());
                if (b > 0) form.LinkUpDown(Gui::Hash::Of(("Button" + std::to_string(b - 1)).c_str()), button.GetId());
            }
        }
    }
    // Laid out once: the frames only read the hit regions.
    Gui::ScreenImpl::RecycleHitRegions();
    Gui::Vector2 size;
    root->GetSize(size);
    root->Draw(0, Gui::ChildLayout::Identity());
    return root;
}

void GuiBenchFrame(int nFrame)
{
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) {
        // Across the first three rows of forms, which lie on the screen.
        const float drift = static_cast<float>((nFrame + 37 * u) % 200) / 200.0f;
        Gui::CoreImpl::SetInput(u, kGuiBenchPointerX, (412.0f + 600.0f * drift) / 1024.0f);
        Gui::CoreImpl::SetInput(u, kGuiBenchPointerY, (248.0f + 70.0f * static_cast<float>(u)) / 576.0f);
        Gui::CoreImpl::SetInput(u, kGuiBenchDown, nFrame % 10 == 0 ? 1.0f : 0.0f);
    }
    Gui::CoreImpl::DigitiseInput();
    Gui::CoreImpl::UpdatePointer();
    Gui::CoreImpl::UpdateDefaultFocus();
    Gui::CoreImpl::DispatchInput();
    Gui::CoreImpl::FlipInput();
    Gui::CoreImpl::AdvanceInputTime(33);
}

void BM_GuiInput(benchmark::State& state)
{
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    Gui::Ref<Gui::GridItemImpl> root = GuiBenchTree();
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    settings.SelectMask = 1;
    settings.PointerXChannel = kGuiBenchPointerX;
    settings.PointerYChannel = kGuiBenchPointerY;
    settings.NavigateDownChannel = kGuiBenchDown;
    Gui::CoreImpl::Init(settings, root.Get());
    Gui::CoreImpl::MarkAnalog(kGuiBenchPointerX);
    Gui::CoreImpl::MarkAnalog(kGuiBenchPointerY);
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);

    int nFrame = 0;
    GuiBenchFrame(nFrame++);
    double seconds = 0.0;
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        GuiBenchFrame(nFrame++);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t nAllocations = GuiBenchAllocationCount() - nAllocationsBefore;
        if (nAllocations > nMostAllocations) nMostAllocations = nAllocations;
    }
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
    Gui::CoreImpl::Done();
    root->RemoveAll();
    Gui::ScreenImpl::FreeHitRegions();
}
BENCHMARK(BM_GuiInput);

}  // namespace
