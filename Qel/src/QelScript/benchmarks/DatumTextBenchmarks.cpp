// The text form of configuration trees, which every data file and save goes through at start-up.

#include "QelScript/Datum.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using QelScript::Datum;

// A settings file of the given number of sections, each with words, numbers and quoted texts.
std::string SettingsText(int64_t nSections)
{
    std::string text = "Settings =\r\n{\r\n";
    for (int64_t i = 0; i < nSections; ++i) {
        text += "    Section" + std::to_string(i) + "\r\n    {\r\n";
        for (int j = 0; j < 8; ++j) {
            text += "        Name" + std::to_string(j) + " = \"A \\\"quoted\\\" text\";\r\n";
            text += "        Value" + std::to_string(j) + " = " + std::to_string(i * 8 + j) + ";\r\n";
        }
        text += "    }\r\n";
    }
    return text + "}\r\n";
}

// Holds the node pools while a benchmark makes trees.
struct PoolHold
{
    PoolHold() { Datum::AddPoolRef(); }
    ~PoolHold() { Datum::ReleasePoolRef(); }
};

void BM_DatumParse(benchmark::State& state)
{
    const PoolHold pools;
    const std::string text = SettingsText(state.range(0));
    for (auto _ : state) {
        QelPtr<Datum> tree = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "settings.txt");
        benchmark::DoNotOptimize(static_cast<Datum*>(tree));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DatumParse)->Arg(4)->Arg(256);

void BM_DatumWrite(benchmark::State& state)
{
    const PoolHold pools;
    const std::string text = SettingsText(state.range(0));
    const QelPtr<Datum> tree = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "settings.txt");
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    for (auto _ : state) {
        stream->SetSize(0);
        stream->Seek(0, kSeekSet, nullptr);
        benchmark::DoNotOptimize(tree->WriteTo(stream));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DatumWrite)->Arg(4)->Arg(256);

}  // namespace
