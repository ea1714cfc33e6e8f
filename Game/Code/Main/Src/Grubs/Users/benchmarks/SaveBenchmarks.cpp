// A burst of save-key writes as a settings menu makes them: every setter copies MainData, changes
// the copy and puts it back; the save manager then asks once whether the data changed.

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"

#include "QelScript/Datum.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using QelScript::Datum;

// A MainData of four profiles of eight creatures each, with the gamer-level keys.
std::string BenchMainData()
{
    std::string text = "MainData { SoundVolume = 1.000000; MusicVolume = 1.000000; NarrationVolume = 1.000000; MicMode = 0; "
                       "MouseSensitivity = 1.000000; IntroCompleted = 0; DefaultSibling = 0; ProgressLocks; SiblingList { ";
    for (uint32_t uProfile = 0; uProfile < 4; ++uProfile) {
        text += "Sibling { SiblingCode = " + std::to_string(uProfile) + "; Name = \"Team " + std::to_string(uProfile) +
                "\"; GrubList { ";
        for (uint32_t uGrub = 0; uGrub < 8; ++uGrub) text += "Grub { Name = \"Grub" + std::to_string(uGrub) + "\"; Class = Scout; } ";
        text += "} FortGID = \"\"; SpeechBankGID = \"Classic\"; GravestoneGID = \"\"; HealthBarGID = \"\"; HeadAttachmentGID = \"\"; "
                "EyesAttachmentGID = \"\"; MouthAttachmentGID = \"\"; TrinketAttachmentGID = \"\"; VictoryDanceAnimGID = \"\"; "
                "CampaignList; } ";
    }
    return text + "} }";
}

struct SaveBench
{
    SaveBench()
    {
        Datum::AddPoolRef();
        SaveData::Initialise();
        SaveData::AddGamer(gamer);
        const std::string text = BenchMainData();
        SaveData::SetMainData(gamer, Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "bench"));
        SaveData::MarkMainDataSaved(gamer, true);
    }
    ~SaveBench()
    {
        SaveData::Shutdown();
        Datum::ReleasePoolRef();
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x5A7E, "Bench");
};

constexpr uint32_t kSettersPerBurst = 100;

// 100 setters over gamer keys and profile keys, alternating values so that each one changes the
// data, then one dirty test.
void SaveKeyWrite(benchmark::State& state)
{
    SaveBench bench;
    const Sibling profile(bench.gamer, 2);
    uint32_t uRound = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kSettersPerBurst; i += 4) {
            const float fValue = static_cast<float>((i + uRound) % 10) / 10.0f;
            SaveGameHelper::SetSoundVolume(bench.gamer, fValue);
            SaveGameHelper::SetMouseSensitivity(bench.gamer, 1.0f + fValue);
            SaveGameHelper::SetSubtitlesOn(profile, ((i + uRound) & 4) != 0);
            SaveGameHelper::SetEquipPanelType(profile, i + uRound);
        }
        benchmark::DoNotOptimize(SaveData::IsMainDataDirty(bench.gamer));
        ++uRound;
    }
    // Seconds per setter (the dirty test is a small part; SaveDirtyTest gives it alone).
    state.counters["per_setter"] = benchmark::Counter(static_cast<double>(kSettersPerBurst),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SaveKeyWrite)->Unit(benchmark::kMicrosecond);

// The dirty test alone: the digest of the MainFile form of the same data.
void SaveDirtyTest(benchmark::State& state)
{
    SaveBench bench;
    for (auto _ : state) benchmark::DoNotOptimize(SaveData::IsMainDataDirty(bench.gamer));
}
BENCHMARK(SaveDirtyTest)->Unit(benchmark::kMicrosecond);

// One write and one read of the save file as the save manager makes them: the MainFile text, its
// 307200-byte image, then the image read back into a second gamer. Reports the image's bytes and
// the allocations of a round trip.
void SaveFileImage(benchmark::State& state)
{
    SaveBench bench;
    const QelPlatform::Gamer reader = QelPlatform::MakeTestGamer(0x5A7F, "Reader");
    SaveData::AddGamer(reader);
    size_t uBytes = 0;
    uint64_t uAllocations = 0;
    for (auto _ : state) {
        const uint64_t uBefore = GuiBenchAllocationCount();
        std::vector<uint8_t> text;
        SaveData::SerialiseMainFile(bench.gamer, text);
        const std::vector<uint8_t> image = SaveGameMan::BuildFileImage(text);
        benchmark::DoNotOptimize(SaveGameMan::ReadSaveFile(reader, image.data(), static_cast<uint32_t>(image.size())));
        uAllocations = GuiBenchAllocationCount() - uBefore;
        uBytes = image.size();
    }
    state.counters["file_bytes"] = static_cast<double>(uBytes);
    state.counters["allocations"] = static_cast<double>(uAllocations);
}
BENCHMARK(SaveFileImage)->Unit(benchmark::kMicrosecond);

}  // namespace
