// Every request and every answer crosses a pipe. BM_PipePostTake posts one page and takes it
// back on one thread: time per pair, the lock and the ring without contention.
// BM_PipeProducerConsumer has a producer thread post 1 million pages while the measuring thread
// takes them: pages per second with both ends contending for the lock.
// BM_MatronUpdate: one matron update that routes 1000 answers waiting in the main pipe while 100
// gophers are listed.

#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"

#include "QelScript/Datum.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

namespace {

using namespace QelPlatform;

Handle<DataDictImpl> MakePipeBenchmarkDict(const char* pszForms)
{
    QelScript::Datum::AddPoolRef();
    const Handle<DataDictImpl> dict = DataDictImpl::Create();
    {
        const std::string forms(pszForms);
        const QelPtr<QelScript::Datum> tree =
            QelScript::Datum::Parse(forms.c_str(), static_cast<uint32_t>(forms.size()), "benchmark");
        dict->LoadForms("Matron", *tree);
    }
    QelScript::Datum::ReleasePoolRef();
    return dict;
}

constexpr const char* kPipeForms = "data_forms { Probe { Serial = kClassId_Uint32; } }";

void BM_PipePostTake(benchmark::State& state)
{
    const Handle<DataDictImpl> dict = MakePipeBenchmarkDict(kPipeForms);
    SwitchImpl::Pipe pipe;
    Handle<DataPageImpl> page = dict->CreatePage("Probe");
    for (auto _ : state) {
        pipe.Post(page);
        pipe.Take(page);
        benchmark::DoNotOptimize(page.Get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PipePostTake);

void BM_PipeProducerConsumer(benchmark::State& state)
{
    constexpr uint32_t kPages = 1000000;
    const Handle<DataDictImpl> dict = MakePipeBenchmarkDict(kPipeForms);
    for (auto _ : state) {
        state.PauseTiming();
        SwitchImpl::Pipe pipe;
        // Made beforehand, so the exchange is measured and not the allocator.
        std::vector<Handle<DataPageImpl>> pages(kPages);
        for (Handle<DataPageImpl>& page : pages) page = dict->CreatePage("Probe");
        state.ResumeTiming();

        std::thread producer([&] {
            for (Handle<DataPageImpl>& page : pages) pipe.Post(page);
        });
        uint32_t uTaken = 0;
        for (Handle<DataPageImpl> page; uTaken < kPages;)
            if (pipe.Take(page)) ++uTaken;
        producer.join();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_PipeProducerConsumer)->Unit(benchmark::kMillisecond)->UseRealTime();

// BM_MatronUpdate: one matron update that routes 1000 answers waiting in the main pipe while 100
// gophers are listed: 100 answers complete a gopher, the other 900 find none (the whole list is
// searched for each). Time per update.
class MatronBenchmarkFiles
{
public:
    MatronBenchmarkFiles()
    {
        char pattern[] = "/tmp/qelmatronbenchXXXXXX";
        m_Folder = ::mkdtemp(pattern);
        Write("Switch.txt", "SwitchMsWin { auto_bridge = true; }");
        Write("Matron.txt", "MatronConfig { switch_vector { __switch_Mswin__; } target_vector; data_forms { AppletMsg; "
                            "MatronStopRst; VkInputOpenReq; VkInputDataDen; VkInputKillReq; Probe { Gophid = kClassId_Uint32; } "
                            "GopherAnswer { Gophid = kClassId_Uint32; Result = kClassId_Uint32; Answer = kClassId_Vector; } } }");
        Write("Applet.txt", "AppletConfig { matron_config = \"" + m_Folder + "/Matron.txt\"; switch_config = \"" + m_Folder +
                                "/Switch.txt\"; }");
    }
    ~MatronBenchmarkFiles() { std::filesystem::remove_all(m_Folder); }

    std::string Applet() const { return m_Folder + "/Applet.txt"; }

private:
    void Write(const char* pszName, const std::string& text) const { std::ofstream(m_Folder + "/" + pszName) << text; }

    std::string m_Folder;
};

void BM_MatronUpdate(benchmark::State& state)
{
    constexpr uint32_t kGophers = 100;
    constexpr uint32_t kAnswers = 1000;
    const MatronBenchmarkFiles files;
    QelScript::Datum::AddPoolRef();
    {
        const Handle<MatronImpl> matron = MatronImpl::Create();
        matron->SetFileName(files.Applet().c_str());
        matron->Start();
        matron->Update();  // opening
        matron->Update();  // running, with its switch
        const Handle<SwitchImpl>& sw = matron->GetSwitch();
        for (auto _ : state) {
            state.PauseTiming();
            std::vector<Handle<GopherImpl>> gophers;
            for (uint32_t i = 0; i < kGophers; ++i) {
                Handle<DataPageImpl> request = matron->CreatePage("Probe");
                gophers.push_back(matron->Gopher(request));
            }
            for (uint32_t i = 0; i < kAnswers; ++i) {
                Handle<DataPageImpl> answer = matron->CreatePage("GopherAnswer");
                // Every tenth answers a listed gopher; the others name numbers nobody waits for.
                const uint32_t uGophid = i % 10 == 0 ? gophers[i / 10]->GetGophid() : 0x80000000u + i;
                answer->Set("Gophid", uGophid);
                sw->PostToGame(answer);
            }
            state.ResumeTiming();
            matron->Update();
        }
        matron->Kill();
        while (!matron->TestState(MethodImpl::kState_Finished)) {
            matron->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    QelScript::Datum::ReleasePoolRef();
}
BENCHMARK(BM_MatronUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
