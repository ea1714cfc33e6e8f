#pragma once
// The random landscape tests' world: the landscape manager's scope (task manager in its logical
// pass, hooks, log), a memory storage as the default storage holding the masks and a theme's edge
// layers, a theme "Test" whose edge layers lie in "common:/Crusts/Test", a generator, and a
// preview land data in use. Everything is put back afterwards.

#include "LandscapeManTestSupport.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Landscape/RandomLandscape.h"

#include "Landscape/EdgeSpanWriter.h"
#include "QelScript/QelScript.h"
#include "XBase/TigerHash.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RandomLandscapeTest {

// The edge picture: bricks of 4 x 4 file pixels, every other row of bricks shifted by 2, so each
// file column crosses many elements.
constexpr uint16_t kEdgeWidth = 128;
constexpr uint16_t kEdgeHeight = 64;

inline std::string EdgeSpanFileOf(const std::vector<uint16_t>& picture)
{
    EdgeSpanImage image;
    std::string error, bytes;
    EXPECT_TRUE(EdgeSpanImage::FromElementPicture(kEdgeWidth, kEdgeHeight, picture.data(), image, error)) << error;
    EXPECT_TRUE(EdgeSpanWriter::WriteSpanFile(image, bytes, error)) << error;
    return bytes;
}

inline std::string EdgeSpanFile()
{
    std::vector<uint16_t> picture(size_t(kEdgeWidth) * kEdgeHeight);
    for (uint32_t y = 0; y < kEdgeHeight; ++y) {
        const uint32_t shift = (y / 4) % 2 == 0 ? 0 : 2;
        for (uint32_t x = 0; x < kEdgeWidth; ++x) picture[y * kEdgeWidth + x] = uint16_t((y / 4) * 33 + (x + shift) / 4);
    }
    return EdgeSpanFileOf(picture);
}

// Columns of one element each (four file columns to an element): a lookup in a column ends at
// its only span.
inline std::string PlainEdgeSpanFile()
{
    std::vector<uint16_t> picture(size_t(kEdgeWidth) * kEdgeHeight);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t((i % kEdgeWidth) / 4);
    return EdgeSpanFileOf(picture);
}

inline std::string HeightsFile(uint32_t uStep)
{
    std::vector<uint8_t> heights(size_t(kEdgeWidth) * kEdgeHeight);
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<uint8_t>((i * uStep) % 251);
    return EdgeSpanWriter::WriteHeights(kEdgeWidth, kEdgeHeight, heights.data());
}

// The test mask: an island of six corners (listed clockwise, as the drawing needs), a hole in
// it, a small island drawn on half the seeds, and two water points: one in the hole, one in land.
inline const char* const kIslandMask =
    "Island {"
    " Shape { SplineRandomX = 40; SplineRandomY = 30; Points {"
    "  A { CoordX = 200; CoordY = 100; RandX = 40; RandY = 20; } B { CoordX = 250; CoordY = 420; }"
    "  C { CoordX = 750; CoordY = 520; RandY = 50; } D { CoordX = 1250; CoordY = 450; }"
    "  E { CoordX = 1300; CoordY = 120; RandX = 30; } F { CoordX = 700; CoordY = 80; } } }"
    " Shape { ShapeType = Hole; SplineRandomX = 20; SplineRandomY = 20; Points {"
    "  A { CoordX = 600; CoordY = 230; } B { CoordX = 620; CoordY = 360; } C { CoordX = 900; CoordY = 350; }"
    "  D { CoordX = 880; CoordY = 240; } } }"
    " Shape { IncludeChance = 0.5; SplineRandomX = 30; SplineRandomY = 30; Points {"
    "  A { CoordX = 1100; CoordY = 600; } B { CoordX = 1150; CoordY = 700; } C { CoordX = 1400; CoordY = 690; }"
    "  D { CoordX = 1380; CoordY = 590; } } }"
    " Water { MinWater = 60; MaxWater = 200; Points { A { CoordX = 750; CoordY = 300; } B { CoordX = 400; CoordY = 200; } } }"
    " }";

class GeneratorScope
{
public:
    GeneratorScope() : m_pDefault(GetDefaultFileSystemStorage())
    {
        storage = new QelTest::MemoryStorage;
        SetDefaultStorage(storage);
        ThemeMan::ResetState();
        groups = new ResourceGroupMan();
        std::string themes = "Themes { Header { Version = 1; } Test { Type = Theme; Theme {"
                                   " CrustMappedPath = \"common:/Crusts/Test\"; FastShaderColourScale = 1.5; } } }";
        const QelPtr<XStaticStream> pStream =
            XStaticStream::Create(themes.data(), static_cast<uint32_t>(themes.size()));
        groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Themes.txt");
        storage->files["common:/Crusts/Test/TestSpan.spn"] = EdgeSpanFile();
        storage->files["common:/Crusts/Test/TestCavern.spn"] = EdgeSpanFile();
        storage->files["common:/Crusts/Test/TestSpan.alp"] = HeightsFile(7);
        storage->files["common:/Crusts/Test/TestCavern.alp"] = HeightsFile(11);
        storage->files["common:/Crusts/Test/TestCrust.alp"] = HeightsFile(13);
        AddMask("Island", kIslandMask);
        storage->files["scripts:/scripts/masks/Masks.txt"] =
            "Masks { SingleIsland { A = Island; } DoubleIsland { A = Island; B = Island; } WideCavern { A = Cave; }"
            " ThreeBarCavern { } }";

        land.m_Seed = 1234;
        land.m_ThemeHash = QelScript::HashName("Test");
        land.m_MaskVariant = LandData::kRandomMaskVariant;
        land.m_bHasWater = true;
        g_LandData = &land;
        man = ::LandscapeManTest::MakeLandscapeMan();
        man->Start();
        SetSize(1536, 768);
        generator = new RandomLandscape();
    }

    ~GeneratorScope()
    {
        generator = nullptr;
        man = nullptr;
        g_LandData = nullptr;
        groups = nullptr;
        ThemeMan::ResetState();
        SetDefaultStorage(m_pDefault);
    }

    GeneratorScope(const GeneratorScope&) = delete;
    GeneratorScope& operator=(const GeneratorScope&) = delete;

    void AddMask(const std::string& name, const std::string& text)
    {
        storage->files["scripts:/scripts/masks/" + name + ".txt"] = text;
    }

    // Edge layers of one element a column, for tests that read nothing of the land's edges: the
    // generator looks up every land pixel's element in them, and in the brick picture each lookup
    // walks a column of sixteen spans.
    void WithPlainEdgeLayers()
    {
        storage->files["common:/Crusts/Test/TestSpan.spn"] = PlainEdgeSpanFile();
        storage->files["common:/Crusts/Test/TestCavern.spn"] = PlainEdgeSpanFile();
    }

    // Landscapes made from now on have no renderer.
    void WithoutRenderer() { SetLandscape3DFactory(nullptr); }

    // The land data's size and a landscape of that size (the renderer double's when the scope
    // has its factory installed).
    void SetSize(uint32_t uWidth, uint32_t uHeight)
    {
        land.m_Width = uWidth;
        land.m_Height = uHeight;
        man->CreateLandscape(uWidth, uHeight);
    }

    // Starts a run of the land data with its seed, as the landscape source does, and counts the
    // updates until it finishes (at most a thousand).
    uint32_t Run(bool bQuick = false)
    {
        scope.tasks->SeedLogicalRandom(land.GetSeed());
        testing::internal::CaptureStdout();
        generator->Generate(true, &land, bQuick);
        printed = testing::internal::GetCapturedStdout();
        uint32_t uUpdates = 1;
        while (generator->IsBusy() && uUpdates < 1000) {
            generator->LogicalUpdate(0);
            ++uUpdates;
        }
        return uUpdates;
    }

    // The Tiger hash of the landscape's packed spans and the maps the renderer was given.
    std::string LandHash()
    {
        const SpanArray& spans = man->GetLandscape().GetSpanArray();
        std::vector<uint8_t> packed(spans.GetPackedSize());
        spans.Pack(packed.data(), static_cast<uint32_t>(packed.size()));
        TigerHash hash;
        hash.Update(packed.data(), static_cast<uint32_t>(packed.size()));
        if (auto* pRenderer = LandscapeTest::FakeLandscape3D::Last()) {
            hash.Update(pRenderer->handedFront.data(), static_cast<uint32_t>(pRenderer->handedFront.size() * 2));
            hash.Update(pRenderer->handedBack.data(), static_cast<uint32_t>(pRenderer->handedBack.size() * 2));
        }
        hash.Final();
        return hash.ToHex().CStr();
    }

    ::LandscapeManTest::LandscapeManScope scope;
    QelPtr<QelTest::MemoryStorage> storage;
    QelPtr<ResourceGroupMan> groups;
    PreviewLandData land;
    QelPtr<LandscapeMan> man;
    QelPtr<RandomLandscape> generator;
    std::string printed;

private:
    QelPtr<IXStorage> m_pDefault;
};

// How many draws of the logical generator lead from one state to another (up to a limit).
inline uint32_t DrawsBetween(RandomGenerator from, const RandomGenerator& to, uint32_t uLimit = 100000)
{
    const auto same = [](const RandomGenerator& a, const RandomGenerator& b) {
        return a.GetIndex() == b.GetIndex() && a.GetStirCountdown() == b.GetStirCountdown() &&
               a.GetWord(0) == b.GetWord(0) && a.GetWord(1) == b.GetWord(1) && a.GetWord(2) == b.GetWord(2) &&
               a.GetWord(3) == b.GetWord(3);
    };
    for (uint32_t n = 0; n <= uLimit; ++n) {
        if (same(from, to)) return n;
        from.Next();
    }
    return ~0u;
}

}  // namespace RandomLandscapeTest
