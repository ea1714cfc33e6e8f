// FrontEndFrame: the main menu drawn at 1280 x 720 on the headless GL (Mesa's software renderer,
// LP_NUM_THREADS as the tests set it) from the staged run folder: the shipped GUI file, texts,
// fonts, button meshes and shader programs, seen through a GUI camera set up by FeCamera. Each
// iteration is one GUI pump, layout and drawn frame, read back as the program's frame is shown.
// Goal: at most 16 ms a frame. The engine starts once per process, so the set-up is made once.

#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Game/GameDrives.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "QelStartup/RegisterAllClasses.h"

#include "xsogl/IXOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XCamera.h"
#include "XS/XImage.h"

#include "port/window/VideoBackend.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelEngine.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kFrameWidth = 1280;
constexpr int32_t kFrameHeight = 720;
constexpr uint32_t kFrameMs = 33;
constexpr const char* kGuiScript =
    "Define Pass 'PostProcess' Using Canvas None Clear Colour(0,0,0,255) Clear Depth\n"
    "{ Sort(Unsorted,Unsorted) 'Gui1' Sort(Unsorted,Unsorted) 'Gui2' }\n";
constexpr const char* kBundles[] = {"bundles:/core.bdl", "bundles:/font.bdl", "bundles:/Gui.bdl"};

// The engine on the headless backend with the game's drives on the staged run folder, a render
// manager drawing the GUI's layers and the main menu on the GUI's root; an empty error when ready.
class MenuScene
{
public:
    std::string Start()
    {
        if (!port::SelectVideoBackend(port::VideoBackendKind::kHeadless)) return "no headless video backend";
        RegisterAllUnits();
        RegisterAllClasses();
        QelEngineStart();
        m_pSearch->AddStorage(GetDefaultFileSystemStorage());
        m_pSearch->SetPrimaryStorage(GetDefaultFileSystemStorage());
        MountGameDrives(m_pSearch, SALVO_RUN_DIR);
        SetDefaultStorage(static_cast<IXStorage*>(m_pSearch));

        m_pManager = QelCreateInstance<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
        if (!m_pManager) return "no render manager";
        XDisplayMode mode{};
        mode.nWidth = kFrameWidth;
        mode.nHeight = kFrameHeight;
        m_pManager->SetDisplayMode(mode);
        if (m_pManager->Initialise() != S_OK) return "the render manager does not start";
        XGraphicalResourceManager* pResources = XGraphicalResourceManager::GetInstancePtr();
        if (!pResources || pResources->LoadBundleStringsFile("bundles:/BundleStrings.qel") != S_OK ||
            pResources->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel") != S_OK)
            return std::string("the run folder's bundles do not load (staged at ") + SALVO_RUN_DIR + ")";
        for (const char* pszBundle : kBundles)
            if (pResources->LoadBundleByName(pszBundle) != S_OK) return std::string("no ") + pszBundle;
        m_pScript = new SceneScript(kFrameWidth, kFrameHeight);
        m_pScript->AddRef();
        if (m_pScript->Parse(kGuiScript) != S_OK) return "the render-pass script does not read";
        m_pManager->SetSceneScript(m_pScript);
        m_pCamera = QelCreateInstance<IXCamera>(CLSID_XCamera, IID_IXCamera);
        if (!m_pCamera) return "no camera";
        for (const char* pszLayer : {"PostProcess:Gui1", "PostProcess:Gui2"}) m_pManager->SetLayerCamera(pszLayer, m_pCamera);

        Gui::CoreSettings settings;
        settings.Size = {1024.0f, 576.0f};
        settings.HalfSize = {512.0f, 288.0f};
        Gui::Init(settings);
        Gui::TextLibImpl::Load(0, "data:/language/AllTextEng.bin");
        Gui::DataLibImpl::Load();
        FeScreenFactory::RegisterItemTypes();
        XCamera* pCamera = QelDynamicCast<XCamera>(static_cast<IXCamera*>(m_pCamera));
        FeCamera::Update(kFrameWidth, kFrameHeight, pCamera, pCamera);
        // Without an application the screens stand about the origin, not about the camera's
        // place: the camera goes there, looking the same way.
        const XVector3f from = pCamera->GetPosition();
        const XVector3f to = pCamera->GetTarget();
        pCamera->SetPosition(0.0f, 0.0f, 0.0f);
        pCamera->SetTarget(to.x - from.x, to.y - from.y, to.z - from.z);

        Gui::BaseItem::Create(nullptr, m_Screen, Gui::Hash::Of("ScreenMain"));
        if (!m_Screen) return "no ScreenMain in the GUI file";
        FeGetGuiRootGrid().AddChild(m_Screen);
        m_Screen->SetFlags(Gui::kBaseFlag_Shown, 0);
        return "";
    }

    // One frame as the program makes it: the GUI's pump and layout, the draw and its read-back.
    bool DrawFrame()
    {
        {
            QelAssertCapture quiet;  // the bare set-up lacks the menu's handler and sounds
            Gui::CoreImpl::Pump();
            Gui::CoreImpl::Relayout();
        }
        if (m_pManager->Render(kFrameMs) != S_OK) return false;
        XImage* pFound = nullptr;
        if (m_pManager->CaptureScreen(&pFound) != S_OK) return false;
        if (pFound) pFound->Release();
        return true;
    }

private:
    QelPtr<XMultiStorage> m_pSearch = new XMultiStorage;
    QelPtr<IXOpenGLRenderManager> m_pManager;
    QelPtr<IXCamera> m_pCamera;
    SceneScript* m_pScript = nullptr;
    Gui::Ref<Gui::ListItemImpl> m_Screen;
};

void BM_FrontEndFrame(benchmark::State& state)
{
    // Kept to the process's end: the engine is not stopped under the benchmark library's exit.
    static MenuScene* const s_pScene = new MenuScene;
    static const std::string s_error = s_pScene->Start();
    MenuScene& scene = *s_pScene;
    if (!s_error.empty()) {
        state.SkipWithError(s_error.c_str());
        return;
    }
    // The first frames compile the programs and upload the textures.
    for (int i = 0; i < 3; ++i)
        if (!scene.DrawFrame()) {
            state.SkipWithError("a frame is not drawn");
            return;
        }
    for (auto _ : state)
        if (!scene.DrawFrame()) {
            state.SkipWithError("a frame is not drawn");
            return;
        }
}
BENCHMARK(BM_FrontEndFrame)->Name("FrontEndFrame")->Unit(benchmark::kMillisecond);

}  // namespace
