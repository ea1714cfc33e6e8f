// The flow layout as help pages run it: a 400-word text of three paragraphs with a top-left
// corner item, set on a 600 x 400 flow in a fixed-width test font (0.5 per byte at size 10); the
// counters give the time per SetText and the states the search made. The worst a table can
// give: its longest text (4,095 bytes) of one-letter and of two-letter words on the same flow, and
// on a small flow of many pages. Then the frame cost of 100
// shown text items whose instances already exist: the time per frame and the most heap
// allocations of a measured frame (none are expected).

#include "Grubs/Gui/tests/GuiFlowLayoutTexts.h"
#include "Grubs/Gui/tests/GuiFlowTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Registers the double as the graphical resource manager while the benchmark runs.
class GuiBenchRenderScope
{
public:
    GuiBenchRenderScope()
    {
        Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
        Gui::ChatImpl::Init();
        Gui::DataLibImpl::Init();
        GuiTest::LoadFlowGuiFile();
        m_pManager = new GrubsTest::FakeGraphicalResourceManager;
        m_pManager->fonts = {"Font", "Big"};
        m_pManager->spriteSets = {"Badge"};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, m_pManager);
    }
    ~GuiBenchRenderScope()
    {
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, m_pManager);
        Gui::DataLibImpl::Done();
        Gui::ChatImpl::Done();
        Gui::ScreenImpl::FreeHitRegions();
    }
    GrubsTest::FakeGraphicalResourceManager* Manager() const { return m_pManager; }

private:
    QelPtr<GrubsTest::FakeGraphicalResourceManager> m_pManager;
};

std::string GuiBenchHelpText()
{
    static const char* const kWords[] = {"the", "grub", "throws", "a", "banana", "across", "windy", "hills", "and", "waits"};
    std::string Text = "{icon tl Badge}";
    for (int i = 0; i < 400; ++i) {
        if (i % 134 == 0 && i > 0) Text += "{Para}";
        Text += kWords[(i * 7) % 10];
        Text += ' ';
    }
    return Text;
}

void BM_GuiFlowLayout(benchmark::State& state)
{
    const GuiBenchRenderScope Scope;
    Gui::Text Help;
    Help.FromString(GuiBenchHelpText().c_str());
    Gui::Ref<Gui::FlowItemImpl> Flow(new Gui::FlowItemImpl);
    Flow->SetSize(600.0f, 400.0f);
    for (auto _ : state) {
        Flow->SetText(Help);
        benchmark::DoNotOptimize(Flow->GetPageCount());
    }
    state.counters["us_per_SetText"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["search_states"] = Flow->GetLastStateCount();
    state.counters["pages"] = Flow->GetPageCount();
}
BENCHMARK(BM_GuiFlowLayout)->Unit(benchmark::kMicrosecond);

// The longest table text of words of state.range(0) letters on a flow of the size given.
void GuiBenchFlowShortWords(benchmark::State& state, float Width, float Height)
{
    const GuiBenchRenderScope Scope;
    Gui::Text Worst;
    Worst.FromString(GuiTest::ShortWordFlowText(static_cast<uint32_t>(state.range(0))).c_str());
    Gui::Ref<Gui::FlowItemImpl> Flow(new Gui::FlowItemImpl);
    Flow->SetSize(Width, Height);
    for (auto _ : state) {
        Flow->SetText(Worst);
        benchmark::DoNotOptimize(Flow->GetPageCount());
    }
    state.counters["ms_per_SetText"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["search_states"] = Flow->GetLastStateCount();
    state.counters["pages"] = Flow->GetPageCount();
}

void BM_GuiFlowLayoutWorst(benchmark::State& state)
{
    GuiBenchFlowShortWords(state, 600.0f, 400.0f);
}
BENCHMARK(BM_GuiFlowLayoutWorst)->Arg(1)->Arg(2)->ArgNames({"letters"})->Unit(benchmark::kMillisecond);

// The same texts on a flow of six lines a page, as small panels show them: about thirty pages.
void BM_GuiFlowLayoutWorstPaged(benchmark::State& state)
{
    GuiBenchFlowShortWords(state, 120.0f, 60.0f);
}
BENCHMARK(BM_GuiFlowLayoutWorstPaged)->Arg(1)->Arg(2)->ArgNames({"letters"})->Unit(benchmark::kMillisecond);

void BM_GuiTextItemDraw(benchmark::State& state)
{
    constexpr int kItems = 100;
    const GuiBenchRenderScope Scope;
    std::vector<Gui::Ref<Gui::TextItemImpl>> Items;
    Gui::Text Caption;
    Caption.FromString("Play a match");
    Gui::Text Font;
    Font.FromString("Font");
    for (int i = 0; i < kItems; ++i) {
        Gui::Ref<Gui::TextItemImpl> Item(new Gui::TextItemImpl);
        Item->SetSize(200.0f, 30.0f);
        Item->SetFlags(Gui::kBaseFlag_Shown, 0);
        Item->SetFont(Font);
        Item->SetText(Caption);
        Item->Draw(0, Gui::ChildLayout::Identity());
        Items.push_back(Item);
    }
    for (auto& pInstance : Scope.Manager()->texts) pInstance->scrolls.clear();
    double Seconds = 0.0;
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nBefore = GuiBenchAllocationCount();
        const auto Start = std::chrono::steady_clock::now();
        int32_t Order = 0;
        for (const Gui::Ref<Gui::TextItemImpl>& Item : Items) Order = Item->Draw(Order, Gui::ChildLayout::Identity());
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
        benchmark::DoNotOptimize(Order);
        state.PauseTiming();
        // The double logs its scroll calls; the items never hear of it.
        for (auto& pInstance : Scope.Manager()->texts) pInstance->scrolls.clear();
        state.ResumeTiming();
    }
    state.counters["us_per_frame"] = Seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
}
BENCHMARK(BM_GuiTextItemDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
