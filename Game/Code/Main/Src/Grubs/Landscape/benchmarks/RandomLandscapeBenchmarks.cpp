// A whole random landscape without a renderer, at the small and the large size: the mask drawn
// from a seed, the spans, the height maps over a theme's edge layers, the blur, the crust and the
// edge heights. The counter "longest_update_ms" is the longest single logical update of a run
// (one update holds one stage or one slice of the smoothing), which must stay well inside a tick;
// it is measured in the thread's processor time, which a busy machine does not inflate.

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Landscape/RandomLandscape.h"

#include "Landscape/EdgeSpanWriter.h"
#include "Landscape/ILandscape3D.h"
#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "app/TaskManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <time.h>

namespace {

// Four shapes: an island with a hole, a second island and a rock on half the seeds.
const char* const kBenchMask = R"(Bench {
    Shape { SplineRandomX = 40; SplineRandomY = 30; Points {
        A { CoordX = 160; CoordY = 90; RandX = 40; RandY = 20; } B { CoordX = 210; CoordY = 330; RandY = 40; }
        C { CoordX = 470; CoordY = 470; RandY = 50; } D { CoordX = 700; CoordY = 380; }
        E { CoordX = 720; CoordY = 80; RandX = 30; } } }
    Shape { ShapeType = Hole; SplineRandomX = 20; SplineRandomY = 20; Points {
        A { CoordX = 330; CoordY = 200; } B { CoordX = 340; CoordY = 300; } C { CoordX = 520; CoordY = 300; }
        D { CoordX = 510; CoordY = 210; } } }
    Shape { SplineRandomX = 40; SplineRandomY = 30; Points {
        A { CoordX = 860; CoordY = 90; } B { CoordX = 900; CoordY = 400; RandY = 40; } C { CoordX = 1180; CoordY = 520; }
        D { CoordX = 1400; CoordY = 350; RandX = 30; } E { CoordX = 1380; CoordY = 90; } } }
    Shape { IncludeChance = 0.5; SplineRandomX = 30; SplineRandomY = 30; Points {
        A { CoordX = 1100; CoordY = 600; } B { CoordX = 1150; CoordY = 700; } C { CoordX = 1330; CoordY = 690; }
        D { CoordX = 1310; CoordY = 590; } } }
})";

constexpr uint16_t kEdgeWidth = 128;
constexpr uint16_t kEdgeHeight = 64;

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bricks of 4 x 4 file pixels, every other row of them shifted, and heights in steps.
void WriteEdgeFiles(const std::filesystem::path& folder)
{
    std::vector<uint16_t> picture(size_t(kEdgeWidth) * kEdgeHeight);
    std::vector<uint8_t> heights(picture.size());
    for (uint32_t y = 0; y < kEdgeHeight; ++y) {
        const uint32_t shift = (y / 4) % 2 == 0 ? 0 : 2;
        for (uint32_t x = 0; x < kEdgeWidth; ++x) {
            picture[y * kEdgeWidth + x] = uint16_t((y / 4) * 33 + (x + shift) / 4);
            heights[y * kEdgeWidth + x] = uint8_t((x * 7 + y * 13) % 251);
        }
    }
    EdgeSpanImage image;
    std::string error, spans;
    if (!EdgeSpanImage::FromElementPicture(kEdgeWidth, kEdgeHeight, picture.data(), image, error) ||
        !EdgeSpanWriter::WriteSpanFile(image, spans, error))
        std::abort();
    const std::string alpha = EdgeSpanWriter::WriteHeights(kEdgeWidth, kEdgeHeight, heights.data());
    for (const char* pszLayer : {"Span", "Cavern"}) {
        WriteFile(folder / (std::string("Bench") + pszLayer + ".spn"), spans);
        WriteFile(folder / (std::string("Bench") + pszLayer + ".alp"), alpha);
    }
    WriteFile(folder / "BenchCrust.alp", alpha);
}

// The generator's world: its files in a scratch folder that is the working folder while the
// benchmark runs (an unmounted drive is a folder of that name), a theme, a landscape manager, the
// task manager in its logical pass and the land data.
struct BenchGenerator
{
    explicit BenchGenerator(uint32_t uWidth) : home(std::filesystem::current_path())
    {
        std::string folder = (std::filesystem::temp_directory_path() / "landgen-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) std::abort();
        scratch = folder;
        WriteFile(scratch / "scripts:" / "scripts" / "masks" / "Masks.txt", "Masks { SingleIsland { A = Bench; } }");
        WriteFile(scratch / "scripts:" / "scripts" / "masks" / "Bench.txt", kBenchMask);
        WriteEdgeFiles(scratch / "common:" / "Crusts" / "Bench");
        std::filesystem::current_path(scratch);

        GetGameHooks() = GameHooks();
        previousFactory = SetLandscape3DFactory(nullptr);
        const std::string themes =
            "Themes { Bench { Type = Theme; Theme { CrustMappedPath = \"common:/Crusts/Bench\"; } } }";
        QelScript::Datum::AddPoolRef();
        {
            const QelPtr<QelScript::Datum> pFile =
                QelScript::Datum::Parse(themes.data(), static_cast<uint32_t>(themes.size()), "bench");
            groups->AddGroups(pFile);
        }
        QelScript::Datum::ReleasePoolRef();
        tasks->SetUpdateType(kUpdateTypeLogical);
        land.m_Seed = 1234;
        land.m_ThemeHash = QelScript::HashName("Bench");
        land.m_MaskVariant = LandData::kRandomMaskVariant;
        land.m_Width = uWidth;
        land.m_Height = uWidth / 2;
        g_LandData = &land;
        const QelPtr<IXUnknown> pObject = LandscapeMan::c_class.CreateInstance();
        man = static_cast<LandscapeMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        man->Start();
        man->CreateLandscape(land.m_Width, land.m_Height);
        generator = new RandomLandscape();
    }

    ~BenchGenerator()
    {
        generator = nullptr;
        man = nullptr;
        g_LandData = nullptr;
        groups = nullptr;
        ThemeMan::ResetState();
        SetLandscape3DFactory(previousFactory);
        GetGameHooks() = GameHooks();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(scratch);
    }

    static double ThreadMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    }

    // One whole run; answers the longest single update in milliseconds.
    double Run()
    {
        double longest = 0.0;
        tasks->SeedLogicalRandom(land.GetSeed());
        double start = ThreadMilliseconds();
        generator->Generate(true, &land, false);
        for (;;) {
            longest = std::max(longest, ThreadMilliseconds() - start);
            if (!generator->IsBusy()) return longest;
            start = ThreadMilliseconds();
            generator->LogicalUpdate(0);
        }
    }

    std::filesystem::path home;
    std::filesystem::path scratch;
    Landscape3DFactory previousFactory = nullptr;
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    QelPtr<TaskManager> tasks = new TaskManager();
    PreviewLandData land;
    QelPtr<LandscapeMan> man;
    QelPtr<RandomLandscape> generator;
};

void RandomLandscape_Generate(benchmark::State& state)
{
    BenchGenerator world(static_cast<uint32_t>(state.range(0)));
    double longest = 0.0;
    for (auto _ : state) longest = std::max(longest, world.Run());
    state.counters["longest_update_ms"] = longest;
}
BENCHMARK(RandomLandscape_Generate)->Arg(1536)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
