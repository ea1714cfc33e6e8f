// The data resource manager's lookups and bank round trips.

#include "ResourceBenchmarkEngine.h"

#include "XRm/XDataResourceManager.h"

#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<XString> DataBenchmarkNames(uint32_t nCount)
{
    std::vector<XString> names;
    for (uint32_t n = 0; n < nCount; ++n) names.emplace_back(("Setting." + std::to_string(n)).c_str());
    return names;
}

// 3000 resources in the 6050-slot table, looked up by name: Arg 0 through the name cache (the
// same string objects that filed them), Arg 1 through the hash (fresh copies of the texts).
void DataResourceLookup(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    QelPtr<XDataResourceManager> pManager = new XDataResourceManager;
    const std::vector<XString> names = DataBenchmarkNames(3000);
    for (uint32_t n = 0; n < names.size(); ++n) pManager->AddResource(names[n], int32_t(n), 0, 0);
    std::vector<XString> copies;
    for (const XString& name : names) copies.emplace_back(name.CStr());
    const std::vector<XString>& probe = state.range(0) == 0 ? names : copies;
    size_t n = 0;
    int32_t nValue = 0;
    for (auto _ : state) {
        pManager->GetResourceValue(probe[n], nValue);
        benchmark::DoNotOptimize(nValue);
        n = n + 1 == probe.size() ? 0 : n + 1;
    }
    pManager->ReleaseAllResources();
}
BENCHMARK(DataResourceLookup)->Arg(0)->Arg(1);

// 1000 resources of mixed types saved to memory and loaded into a fresh table: Arg 0 binary,
// Arg 1 XML.
void DataBankRoundTrip(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    const uint32_t uFormat = state.range(0) == 0 ? kADR_BinaryBank : kADR_XmlBank;
    const std::vector<XString> names = DataBenchmarkNames(1000);
    for (auto _ : state) {
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        {
            QelPtr<XDataResourceManager> pManager = new XDataResourceManager;
            for (uint32_t n = 0; n < names.size(); ++n) {
                const float vector[3] = {float(n), 1.0f, 2.0f};
                switch (n % 4) {
                case 0: pManager->AddResource(names[n], int32_t(n), 1, 0); break;
                case 1: pManager->AddResource(names[n], float(n) * 0.5f, 1, 0); break;
                case 2: pManager->AddResource(names[n], "a text value", 1, 0); break;
                default: pManager->AddResource(names[n], vector, 1, 0); break;
                }
            }
            pManager->SaveBankToStream(pStream, 1, uFormat);
            pManager->ReleaseAllResources();
        }
        pStream->Seek(0, kSeekSet, nullptr);
        QelPtr<XDataResourceManager> pLoaded = new XDataResourceManager;
        pLoaded->LoadBankFromStream(pStream, 1, uFormat);
        benchmark::DoNotOptimize(pLoaded->GetResourceCount());
        pLoaded->ReleaseAllResources();
    }
}
BENCHMARK(DataBankRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
