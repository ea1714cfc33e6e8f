// The text chat panel's rebuild, which runs for every message and every scroll: a full history
// (257 entries of short words, 150 characters each, the longest a player may send, or 30, a
// usual line) on the staged "ScreenTextChat" record, with fonts measured by the test descriptor
// (9 units a byte at size 18). Each rebuild lays the messages out for a few entry counts until it
// has the most that fit one page; the counters give the microseconds and the most heap
// allocations of a rebuild, and how many entries it shows.

#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Hud/HudPCTextChatDialog.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ChatBenchMessage(int nIndex, size_t uLength)
{
    static const char* const kWords[] = {"nice", "shot", "the", "wind", "is", "mad", "gg", "one", "more", "round"};
    std::string text = std::to_string(nIndex);
    for (int w = 0; text.size() < uLength; ++w) text += std::string(" ") + kWords[(nIndex + w) % 10];
    return text.substr(0, uLength);
}

void BM_ChatPanelRebuild(benchmark::State& state)
{
    // The panel's set-up reads settings and key names this program has no drive for.
    QelAssertCapture asserts;
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    FeScreenFactory::RegisterItemTypes();
    std::ifstream in(SALVO_RUN_DIR "/DataPC/FrontEnd.gui", std::ios::binary);
    const std::string gui((std::istreambuf_iterator<char>(in)), {});
    const QelPtr<GrubsTest::FakeGraphicalResourceManager> pManager = new GrubsTest::FakeGraphicalResourceManager;
    pManager->fonts = {"Font", "FontChat18White", "FontChat18Red", "FontChat18Blue", "FontChat18Yellow", "FontChat18Green"};
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, pManager);
    if (Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(gui.data()), gui.size())) {
        Gui::Ref<BasePCTextChatDialog> chat(new HudPCTextChatDialog);
        chat->Setup(1, 0, "", BasePCTextChatDialog::kMaxText, HudPCTextChatDialog::kBaseScreen);
        chat->ClearChat();
        chat->ShowContent();
        for (int i = 0; i < static_cast<int>(BasePCTextChatDialog::kMaxHistory); ++i)
            chat->AddMessage(i % 2, i % 4, XString(("Player" + std::to_string(i % 4) + ":").c_str()), XString(ChatBenchMessage(i, static_cast<size_t>(state.range(0))).c_str()));
        GuiBenchFrameMeter meter;
        for (auto _ : state) meter.Measure([&] { chat->ScrollToNewest(); });
        meter.Report(state, "us_per_rebuild", "allocations_per_rebuild");
        const auto* pFlow = static_cast<const Gui::FlowItemImpl*>(static_cast<Gui::ListItemImpl*>(chat->GetPanel())->FindById(Gui::Hash::Of("FormationHint1")));
        const std::string source = pFlow->GetText().GetChars();
        int nShown = 0;
        for (size_t at = source.find("{Para"); at != std::string::npos; at = source.find("{Para", at + 1)) ++nShown;
        state.counters["entries_shown"] = nShown;
        chat->ClearChat();
        chat->Close();
    } else {
        state.SkipWithError("the staged GUI file does not read");
    }
    Gui::CoreImpl::Pump();
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, pManager);
    FeScreenFactory::UnregisterItemTypes();
    Gui::Done();
}
BENCHMARK(BM_ChatPanelRebuild)->Arg(BasePCTextChatDialog::kMaxText)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
