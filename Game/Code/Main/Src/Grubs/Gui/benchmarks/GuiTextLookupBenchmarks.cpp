// The look-ups screens make whenever they fill labels, over a table of 5,000 strings: a text set
// from an id the table holds and from one it lacks, and a look-up by key, which hashes the key
// too. Beside them, parsing a GUI file of 2,000 records and opening every record.

#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kBenchStrings = 5000;
constexpr int kBenchRecords = 2000;

// Spreads the keys 50 to a screen: 123 gives "Gui.Screen2.Label23", and 5,000 strings fill screens
// 0 to 99.
std::string BenchKey(int i)
{
    return "Gui.Screen" + std::to_string(i / 50) + ".Label" + std::to_string(i % 50);
}

// Loads the text library for the life of one benchmark function. The library's state is static, so
// only one of these may exist at a time; the destructor shuts it down. The three lists run in
// parallel, index i standing for the same string in each.
struct BenchTextTable
{
    BenchTextTable()
    {
        Gui::TextTableWriter writer;
        for (int i = 0; i < kBenchStrings; ++i) {
            keys.push_back(BenchKey(i));
            writer.Add(keys.back().c_str(), ("Label text number " + std::to_string(i)).c_str());
        }
        const std::string bytes = writer.Write();
        Gui::TextLibImpl::Init();
        Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (const std::string& key : keys) {
            present.push_back(Gui::Hash::Of(key.c_str()));
            // No key in the table ends in ".Missing", so these ids miss unless a hash happens to
            // collide with a stored one.
            absent.push_back(Gui::Hash::Of((key + ".Missing").c_str()));
        }
    }
    ~BenchTextTable() { Gui::TextLibImpl::Done(); }

    std::vector<std::string> keys;
    std::vector<uint32_t> present;
    std::vector<uint32_t> absent;
};

// The ids must not be empty, since the first pass reads ids[0] before any test.
void BenchSetFromIds(benchmark::State& state, const std::vector<uint32_t>& ids)
{
    Gui::Text text;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.SetFromId(ids[i]));
        // Wraps by a compare, keeping a division out of the timed loop: after index 4,999 comes 0.
        i = i + 1 == ids.size() ? 0 : i + 1;
    }
    // One iteration is one look-up, so the reported item rate is look-ups per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_GuiTextLookup_SetFromIdPresent(benchmark::State& state)
{
    BenchTextTable table;
    BenchSetFromIds(state, table.present);
}
BENCHMARK(BM_GuiTextLookup_SetFromIdPresent);

void BM_GuiTextLookup_SetFromIdAbsent(benchmark::State& state)
{
    BenchTextTable table;
    BenchSetFromIds(state, table.absent);
}
BENCHMARK(BM_GuiTextLookup_SetFromIdAbsent);

void BM_GuiTextLookup_LookupByKey(benchmark::State& state)
{
    BenchTextTable table;
    size_t i = 0;
    for (auto _ : state) {
        // The key strings are built beforehand, so the time covers hashing and searching but not
        // composing the key.
        benchmark::DoNotOptimize(Gui::TextLibImpl::Lookup(table.keys[i].c_str()));
        i = i + 1 == table.keys.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuiTextLookup_LookupByKey);

void BM_GuiDataFile_ParseAndOpenEveryRecord(benchmark::State& state)
{
    Gui::DataFileWriter writer;
    std::vector<uint32_t> ids;
    for (int i = 0; i < kBenchRecords; ++i) {
        ids.push_back(Gui::Hash::Of(("Record" + std::to_string(i)).c_str()));
        // Each id is kept as its record is written, so the timed loop opens records without
        // hashing any names.
        writer.AddItem(ids.back(), Gui::Hash::Of("TextItemImpl")).Float(1.0f).Float(2.0f).TextId(BenchKey(i).c_str());
    }
    const std::string bytes = writer.Write();
    for (auto _ : state) {
        // Parse runs again on every pass with no Done in between, so later passes also time
        // replacing the file already loaded.
        Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        Gui::DataCursor cursor;
        for (const uint32_t uId : ids) benchmark::DoNotOptimize(Gui::DataLibImpl::Open(cursor, uId));
    }
    Gui::DataLibImpl::Done();
    // Counts the whole file once per pass, though the loop only opens the records and reads none
    // of their fields.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_GuiDataFile_ParseAndOpenEveryRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
