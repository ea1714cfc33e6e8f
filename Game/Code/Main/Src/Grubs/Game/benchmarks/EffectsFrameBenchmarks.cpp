// The effects' graphical part of a frame on the shipped object graph, without drawing: the
// effects helper's update (the smoke's step and the final combination's values) and the shadow
// manager's (the passes by quality and the two shadow fits). The engine runs with the program's
// classes; the render-pass script, the programs, the Startup bundle and the post-process library
// come from the staged run folder; the render context holds the screen's surfaces as lists.

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Game/CustomDrawCreators.h"
#include "Grubs/Game/EffectsHelper.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Game/benchmarks/GameBenchEngine.h"
#include "Grubs/tests/RenderSetupTestSupport.h"

#include "XBase/QelAssert.h"
#include "XS/XCamera.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

namespace {

std::string ReadStagedText(const char* pszRunFile)
{
    std::ifstream in(std::string(SALVO_RUN_DIR) + "/" + pszRunFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SkipSceneCall(SceneLayerCallback*, XString) {}

// The application with the benchmark's view as its camera.
class EffectsBenchApp : public GameApp
{
public:
    void SetView(IXCamera* pView) { m_pCamera = pView; }
};

// The shipped scene: the render-pass script (its callbacks do nothing here), the programs, the
// smoke's resources and bitmaps, the screen's surfaces, a main view and the game's cameras.
class EffectsBenchScene
{
public:
    EffectsBenchScene() : setup(nullptr)
    {
        setup.manager->LoadBundleStringsFile("bundles:/BundleStrings.qel");
        setup.manager->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel");
        RegisterCustomDrawCreators(*setup.manager);
        for (const char* pszBundle : {"bundles:/core.bdl", "bundles:/Startup.bdl"}) setup.manager->LoadBundleByName(pszBundle);
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        for (const char* pszCall : {"ClearZ", "DisableActivePass", "UpdateLandscape", "EnableAlphaWrite", "DisableAlphaWrite"})
            pScript->RegisterCallback(&SkipSceneCall, pszCall);
        const std::string text = ReadStagedText("commondata/Scripts/SceneScript.xss");
        pScript->Parse(text.c_str());
        setup.manager->SetSceneScript(pScript);
        pScript->Release();
        for (const auto& [pszName, w, h] : {std::tuple{"OSC", 1280u, 720u}, std::tuple{"BlurCol1", 320u, 180u},
                                            std::tuple{"BlurCol2", 320u, 180u}, std::tuple{"BlurCol3", 320u, 180u}})
            setup.AddSurface(pszName, w, h);

        view = new XCamera;
        app.SetView(view);
        app.SetupRenderPasses();
        view->SetPosition(100.0f, 50.0f, 600.0f);
        view->SetTarget(100.0f, 50.0f, 0.0f);
        for (const char* pszLayer : {"Main:Landscape", "MainBack:Background"})
            if (SceneLayer* pLayer = setup.manager->GetSceneScript()->FindLayer(pszLayer)) pLayer->SetCamera(view);
        shadows = new ShadowMan;
        shadows->FindLightLocator("Main:Landscape", "MainBack:Background");
        shadows->ForegroundBounds() = {{-1024.0f, -512.0f, -50.0f}, {1024.0f, 512.0f, 50.0f}};
        shadows->BackgroundBounds() = {{-2048.0f, -1024.0f, -400.0f}, {2048.0f, 1024.0f, -100.0f}};
        effects = new EffectsHelper;
    }

    ~EffectsBenchScene()
    {
        effects = nullptr;
        shadows = nullptr;
        for (const char* pszBundle : {"bundles:/Startup.bdl", "bundles:/core.bdl"}) setup.manager->UnloadBundle(pszBundle);
        CameraHelpers::SetViewWidthFactor(CameraHelpers::kAuthoredViewWidthFactor);
    }

    GrubsTest::RenderSetupScope setup;
    EffectsBenchApp app;
    QelPtr<XCamera> view;
    QelPtr<ShadowMan> shadows;
    QelPtr<EffectsHelper> effects;
};

void BM_EffectsFrame_SmokeAndShadows(benchmark::State& state)
{
    const GameBenchEngine engine;
    // The build's missing systems are reported once each; the figures are what matters here.
    const QelAssertSink previous = QelSetAssertSink([](const QelAssertReport&) {});
    {
        EffectsBenchScene scene;
        scene.effects->GraphicalUpdate(0);
        const XUniformVector4f* pEye = scene.effects->GetSmoke().GetFinalUniform(SmokeEffect::kFinal_campos);
        if (!pEye || pEye->GetValue().x != 100.0f || !scene.shadows->GetForegroundView())
            state.SkipWithError("the staged smoke resources, the view or the script's layers are missing");
        for (auto _ : state) {
            benchmark::DoNotOptimize(scene.effects->GraphicalUpdate(0));
            benchmark::DoNotOptimize(scene.shadows->GraphicalUpdate(0));
        }
    }
    QelSetAssertSink(previous);
}
// Reported in microseconds a frame.
BENCHMARK(BM_EffectsFrame_SmokeAndShadows)->Unit(benchmark::kMicrosecond);

}  // namespace
