/*
 * Times text layout, text width, and the creation and movement of bitmap instances. Each benchmark
 * starts the engine, then builds a world object that supplies the descriptor, and creates its
 * instances last. That order matters: locals are destroyed in reverse, so instances are released
 * before the world they came from is taken down.
 */
#include "ResourceBenchmarkEngine.h"

#include "../fuzz/TextFuzzInput.h"

#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBitmapInstance.h"

#include "XS/XPsTexFont.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// SetText and layout of a 64-character text with a shadow.
void BM_SetTextWithShadow(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    TextFuzzWorld world;
    QelPtr<IXResourceInstance> pHeld;
    world.GetText()->CreateInstance(pHeld, "Main:Text", false);
    // Neither cast is checked at run time, so the text descriptor has to have made an
    // XTextInstance.
    auto* pInstance = static_cast<XTextInstance*>(static_cast<IXResourceInstance*>(pHeld));
    const std::string text = std::string(60, 'A') + "V x?";
    for (auto _ : state) benchmark::DoNotOptimize(pInstance->SetText(text.c_str()));
    pHeld = nullptr;
}
BENCHMARK(BM_SetTextWithShadow)->Unit(benchmark::kMicrosecond);

// The width of a 64-character text, with one kerning pair in the font; reported per character.
void BM_GetTextWidth(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    TextFuzzWorld world;
    std::u16string text;
    for (int i = 0; i < 32; ++i) text += u"AV";
    for (auto _ : state) benchmark::DoNotOptimize(world.GetText()->GetTextWidth(text.c_str(), nullptr));
    // Each pass counts 64 items, so 1000 passes report 64,000 and the rate reads as characters per
    // second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GetTextWidth);

// A manager with a one-layer script, a bitmap pool of 1024 and a loaded 256 x 256 bitmap.
class BitmapBenchmarkWorld
{
public:
    BitmapBenchmarkWorld()
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        m_pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        pScript->Parse("Define Pass 'Main' Using Canvas None {'Sprites'}");
        m_pManager->SetSceneScript(pScript);
        // The reference taken above is given back only after the script has been handed to the
        // manager.
        pScript->Release();
        XResourceInstancePool<XBitmapInstance>::InitialiseInstancePool(1024);
        m_pBitmap = new XBitmapDescriptor;
        m_pBitmap->SetResourceId("Crate");
        m_pBitmap->SetShader(QelPtr<XPsTexFont>(new XPsTexFont));
        m_pBitmap->SetImageSize(256, 256);
        // The figures agree with the image size: 8 x 32 = 256 in both directions, and 8 x 8 = 64.
        m_pBitmap->SetFrameGrid(8, 8, 32, 32, 64);
        m_pBitmap->Load();
    }
    ~BitmapBenchmarkWorld()
    {
        m_pBitmap = nullptr;
        // The pool is static, so destroying the members would not reset it. It is reset after the
        // world's bitmap is let go and before the manager is.
        XResourceInstancePool<XBitmapInstance>::InitialiseInstancePool(0);
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    XBitmapDescriptor* GetBitmap() const { return m_pBitmap; }

private:
    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XBitmapDescriptor> m_pBitmap;
};

// Creating and releasing one bitmap instance in a layer that holds another.
void BM_BitmapCreateRelease(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    BitmapBenchmarkWorld world;
    QelPtr<IXResourceInstance> pKeep;
    // Held throughout, so the layer is not empty while the timed instance comes and goes.
    world.GetBitmap()->CreateInstance(pKeep, "Main:Sprites", false);
    for (auto _ : state) {
        QelPtr<IXResourceInstance> pInstance;
        world.GetBitmap()->CreateInstance(pInstance, "Main:Sprites", false);
        benchmark::DoNotOptimize(pInstance.operator->());
    }
}
BENCHMARK(BM_BitmapCreateRelease)->Unit(benchmark::kMicrosecond);

// One frame of moving 1000 bitmaps of one layer.
void BM_MoveThousandBitmaps(benchmark::State& state)
{
    StartResourceBenchmarkEngine();
    BitmapBenchmarkWorld world;
    std::vector<QelPtr<IXResourceInstance>> instances(1000);
    // The 1000 instances stay within the pool of 1024 that the world sets up.
    for (auto& pInstance : instances) world.GetBitmap()->CreateInstance(pInstance, "Main:Sprites", false);
    float x = 0.0f;
    for (auto _ : state) {
        // x moves on each frame, so a call does not just repeat the position set in the frame
        // before.
        x += 1.0f;
        for (auto& pInstance : instances) pInstance->SetPosition({x, 1.0f, 0.0f}, false);
    }
    instances.clear();
}
BENCHMARK(BM_MoveThousandBitmaps)->Unit(benchmark::kMicrosecond);

}  // namespace
