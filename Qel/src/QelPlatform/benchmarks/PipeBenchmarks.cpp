// Every request and every answer crosses a pipe. BM_PipePostTake posts one page and takes it
// back on one thread: time per pair, the lock and the ring without contention.
// BM_PipeProducerConsumer has a producer thread post 1 million pages while the measuring thread
// takes them: pages per second with both ends contending for the lock.

#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"

#include "QelScript/Datum.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
