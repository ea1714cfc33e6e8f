// The news ticker's logical and graphical update with the tape out, its tape and texts made by the
// test resource manager: 16 news items in the pool (answered by a request link of the
// benchmark's own, whose later checks stay pending), four of them on the tape, items leaving and
// others taking their places as they scroll. The counters give the time per update, the mean heap
// allocations of an update and the most of any update after the first: an update that puts an
// item on the tape makes its text instance, the others allocate nothing.

#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Online/PlatformRequests.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/tests/MeshDoubles.h"

#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/GopherImpl.h"

#include "QelScript/Datum.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

constexpr uint32_t kNewsBenchItems = 16;

const char* const kNewsBenchForms = R"(data_forms {
    NewsDataCheck { Gophid = kClassId_Uint32; }
    NewsDataRecv { TextHash = kClassId_Uint32; Params = kClassId_Vector; Priority = kClassId_Uint32; Lifetime = kClassId_Uint32;
        MaxRepeats = kClassId_Uint32; ZoneFlags = kClassId_Uint32; }
    NewsParam { Token = kClassId_String; Replacement = kClassId_String; }
})";

// The first check is answered at once with the items; the later ones stay pending.
struct NewsBenchPlatform
{
    Handle<DataDictImpl> dict;
    std::vector<Handle<GopherImpl>> gophers;

    static NewsBenchPlatform*& Current()
    {
        static NewsBenchPlatform* s_pCurrent = nullptr;
        return s_pCurrent;
    }
    static DataPage CreatePage(const char* pszKind) { return DataPage(Current()->dict->CreatePage(pszKind)); }
    static Gopher Send(DataPage& page)
    {
        NewsBenchPlatform& platform = *Current();
        const Handle<GopherImpl> gopher = GopherImpl::Create(static_cast<uint32_t>(platform.gophers.size() + 1), kNever);
        if (platform.gophers.empty()) gopher->Complete(kResult_Success, platform.Items());
        platform.gophers.push_back(gopher);
        page = DataPage();
        return Gopher(gopher);
    }
    PageVector Items() const
    {
        PageVector items;
        for (uint32_t i = 0; i < kNewsBenchItems; ++i) {
            const Handle<DataPageImpl> item = dict->CreatePage("NewsDataRecv");
            item->Set("TextHash", Gui::Hash::Of(i % 2 ? "Bench.News.Crew" : "Bench.News.Plain"));
            item->Set("Priority", i * 10);
            item->Set("Lifetime", uint32_t{60000});  // minutes: longer than any run of the benchmark
            item->Set("MaxRepeats", uint32_t{1000000});
            item->Set("ZoneFlags", uint32_t{1});
            if (i % 2) {
                const Handle<DataPageImpl> param = dict->CreatePage("NewsParam");
                param->Set("Token", "Crew");
                param->Set("Replacement", ("Crew " + std::to_string(i)).c_str());
                PageVector params;
                params.PushBack(param);
                Docket::Write(item, "Params", params);
            }
            items.PushBack(item);
        }
        return items;
    }
};
constexpr Platform::RequestLink kNewsBenchLink{&NewsBenchPlatform::CreatePage, &NewsBenchPlatform::Send};

void BM_FeNewsTickerUpdate(benchmark::State& state)
{
    QelScript::Datum::AddPoolRef();
    // The shipped settings.
    const QelPtr<IXStorage> pPrevious(GetDefaultFileSystemStorage());
    const QelPtr<IXStorage> host(new XFileSystemStorage);
    const QelPtr<XMultiStorage> search(new XMultiStorage);
    search->AddStorage(host);
    search->SetPrimaryStorage(host);
    search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
    SetDefaultStorage(search);
    Gui::TextLibImpl::Init();
    Gui::TextTableWriter writer;
    writer.Add("Gui.RandomNews", "Bench filler one&Bench filler two");
    writer.Add("Bench.News.Plain", "Moles report a record season");
    writer.Add("Bench.News.Crew", "#Crew# win the cup");
    const std::string table = writer.Write();
    Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size());
    FeSeedRandom(5);
    NewsBenchPlatform platform;
    platform.dict = DataDictImpl::Create();
    if (const QelPtr<QelScript::Datum> forms =
            QelScript::Datum::Parse(kNewsBenchForms, static_cast<uint32_t>(std::char_traits<char>::length(kNewsBenchForms)), "bench"))
        platform.dict->LoadForms("Matron", *forms);
    NewsBenchPlatform::Current() = &platform;
    Platform::SetRequestLink(&kNewsBenchLink);
    const QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    grm->resources[FeNewsTicker::kTapeMesh] = {};
    grm->fonts.insert(FeNewsTicker::kFont);
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    {
        const QelPtr<FeNewsTicker> pTicker = new FeNewsTicker;
        pTicker->Start();
        pTicker->Show(1);
        uint32_t uNow = 1000;
        auto update = [&] {
            pTicker->LogicalUpdate(uNow);
            pTicker->GraphicalUpdate(uNow);
            uNow += FeNewsTicker::kUpdateInterval;
        };
        // Until the tape holds its four items.
        for (int i = 0; i < 2000 && pTicker->GetActiveItems().size() < FeNewsTicker::kMaxActiveEntries; ++i) update();

        GuiBenchFrameMeter meter;
        const uint64_t nBefore = GuiBenchAllocationCount();
        for (auto _ : state) meter.Measure(update);
        meter.Report(state, "us_per_update", "most_allocations_per_update");
        state.counters["allocations_per_update"] =
            static_cast<double>(GuiBenchAllocationCount() - nBefore) / static_cast<double>(state.iterations());
        state.counters["pool"] = static_cast<double>(pTicker->GetPool().CountValid());
        state.counters["on_tape"] = static_cast<double>(pTicker->GetActiveItems().size());
    }
    Gui::ScreenImpl::FreeHitRegions();
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    Platform::SetRequestLink(nullptr);
    NewsBenchPlatform::Current() = nullptr;
    Gui::TextLibImpl::Done();
    SetDefaultStorage(pPrevious);
    QelScript::Datum::ReleasePoolRef();
}
BENCHMARK(BM_FeNewsTickerUpdate);

}  // namespace
