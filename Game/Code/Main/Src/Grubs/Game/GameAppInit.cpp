/*
 * Starts the game in three steps: preparation before the engine's base class, the base class
 * itself, and everything that needs its managers. The first step builds up drives, options,
 * archives and switches, each from what came before it, so its order matters. Shader defines show
 * the path: the renderer options supply them, command-line switches replace or add some, and
 * HandOverShaderDefines passes the result to the render context. Managers that cannot be found are
 * mostly stepped over, so the start continues without them.
 */
#include "Grubs/Game/GameApp.h"

#include "Grubs/Game/BuildInfo.h"
#include "Grubs/Game/CustomDrawCreators.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameDrives.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameScriptRegistration.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/TaskObject.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/SceneScriptMan.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Landscape/Landscape3D.h"
#include "Grubs/Landscape/OglGameRenderEventHandler.h"
#include "Grubs/Online/Platform.h"

#include "QelScript/Datum.h"
#include "QelScript/Runtime.h"
#include "XRm/XGraphicalResourceManager.h"
#include "app/FileEventHandler.h"
#include "app/IXOnlineManagers.h"
#include "app/XCmdLine.h"
#include "devservers/IXHttpServer.h"
#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOpenGLRenderManager.h"

#include "Landscape/ILandscape3D.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"
#include "XBase/Win32Timer.h"
#include "XBase/XFileSystemStorage.h"

namespace {

int32_t SettingNumber(const char* pszName, int32_t nDefault)
{
    // Starts at the default because the call's result is not looked at: if nothing is written, the
    // default is what comes back.
    int32_t nValue = nDefault;
    GetStaticSetting(pszName, &nValue);
    return nValue;
}

bool IsAppClassRegistered(const GUID& clsid)
{
    return Qelmo::Exists() && Qelmo::Get()->FindClass(clsid) != nullptr;
}

}  // namespace

HRESULT GameApp::Initialise(uint32_t uSplitUpdate)
{
    // Either of the first two steps can stop the start with its error code. The last one returns
    // nothing, so its failures show up only as assertions or reports.
    const HRESULT hrBefore = InitialiseBeforeBase();
    if (XFAILED(hrBefore)) return hrBefore;

    const HRESULT hrBase = QelTaskAppBase::Initialise(uSplitUpdate);
    if (XFAILED(hrBase)) return hrBase;

    InitialiseAfterBase();
    return S_OK;
}

HRESULT GameApp::InitialiseBeforeBase()
{
    // Placeholders until ApplyRendererOptions puts the detected size here, which "/W" and "/H" may
    // override in turn.
    m_uWidth = 1024;
    m_uHeight = 768;
    m_uSessionStartTime = Win32Timer::GetElapsedMilliseconds();
    m_uLastSessionReportTime = m_uSessionStartTime;

    // The 3-D landscape is the one the game makes, before anything can ask for a landscape.
    SetLandscape3DFactory(&Landscape3D::Create);

    // Mounted ahead of the archives, which are opened below through drive names such as "zips:"
    // and "common:".
    if (m_pSearchPath)
        for (const GameDrive& drive : kGameFolderDrives) m_pSearchPath->MountDrive(drive.pszName, drive.pszFolder, nullptr);

    m_pFileEventHandler = new FileEventHandler();
    if (IXStorage* pStorage = GetDefaultFileSystemStorage()) pStorage->SetMissingFileListener(m_pFileEventHandler);

    // The options must exist before MountDataZip, which asks them for the extra drive while it
    // unmounts and mounts.
    GameOptions::Create();
    MountDataZip();
    OpenScriptPackage();

    // Runs before the parsing below, which then sees the default "/CONFIG" word if the line was
    // replaced.
    if (XCmdLine* pWords = GetCurrentCmdLine()) RewriteCommandLine(*pWords);
    ApplyRendererOptions();
    if (XCmdLine* pWords = GetCurrentCmdLine()) ParseCommandLine(*pWords);
    // Comes after the command line so that the options are read as they stand once its words have
    // been handled.
    MountRequestedDrive();

    if (UsesPlatform()) {
        Platform::Initialise();
        // Initialise clears the lobby, so it is handed over after.
        if (m_Switches.m_LobbyToJoin != 0) Platform::SetLobbyToJoin(m_Switches.m_LobbyToJoin);
    }
    GameOptions::Load();
    return S_OK;
}

// Before the command line, so that "/WIN", "/FS", "/W", "/H" and "/VSYNC" override the card's choice.
void GameApp::ApplyRendererOptions()
{
    m_pRendererOptions = new GFXRendererOptions::RendererOptions;
    m_pRendererOptions->Detect();
    m_uWidth = static_cast<uint32_t>(m_pRendererOptions->GetWidth());
    m_uHeight = static_cast<uint32_t>(m_pRendererOptions->GetHeight());
    SetFlag(m_uDisplayFlags, kDisplayFullScreen, m_pRendererOptions->IsFullScreen());
    m_nVerticalSync = m_pRendererOptions->GetVerticalSync();
    // Replaces the whole list, so it must run before the parsing: "/ShadowQuality" and
    // "/AmbientOcclusion" then edit these defines, and a later run would discard their changes.
    m_Switches.m_ShaderDefines = m_pRendererOptions->GetCompilerOptions();
    SetCrashComment(m_pRendererOptions->GetCardName().CStr());
}

void GameApp::InitialiseAfterBase()
{
    // Off by default: the server is created only when the setting is exactly 1.
    if (SettingNumber("QEL.HttpServer", 0) == 1 && Qelmo::Exists())
        m_pHttpServer = QelPtr<IXUnknown>(Qelmo::Get()->GetInstance(CLSID_XHttpServer));

    ReadBuildInfo();

    XGraphicalResourceManager* pGrm = XGraphicalResourceManager::GetInstancePtr();
    // A missing resource manager is turned into E_FAIL, so it trips the same assertion as a file
    // that does not load.
    const HRESULT hrStrings = pGrm ? pGrm->LoadBundleStringsFile("bundles:/BundleStrings.qel") : E_FAIL;
    QELASSERT(((HRESULT)(hrStrings) >= 0) && "Failed to load string tables!");
    const HRESULT hrLibrary = pGrm ? pGrm->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel") : E_FAIL;
    QELASSERT(((HRESULT)(hrLibrary) >= 0) && "Failed to load shader program library!");

    CreateFrameManagers();
    CreateCustomDrawGeometry();
    // The render manager needs a scene script by this point; without one the cameras are made but
    // no layer is assigned to them.
    SetupRenderPasses();
    SetLayerBins();

    if (TaskManager* pTasks = GetTaskManager()) {
        const QelPtr<TaskMan> pTaskMan = CreateGameObjectOfKind<TaskMan>(CLSID_TaskMan);
        if (pTaskMan) {
            // The task is registered first and given its root after. If "GameFlow" cannot be
            // created or is no TaskObject, the task stays registered without a root.
            pTasks->CreateTask(pTaskMan);
            const QelPtr<IXSerializable> pFlow =
                QueryGameObject<IXSerializable>(CreateAppObjectByName("GameFlow"), IID_IXSerializable);
            if (TaskObject* pRoot = QelDynamicCast<TaskObject>(static_cast<IXSerializable*>(pFlow))) pTaskMan->SetRoot(pRoot);
        }
    }

    // Set before Initialise so that the registration is in place when the script runtime starts.
    QelScript::SetGameScriptRegistration(&GetGameScriptRegistration());
    QelScript::Initialise();

    // The handler answers no interface query: the render manager holds it as it is given.
    m_pGameRenderEventHandler = new OglGameRenderEventHandler;
    if (GetRenderManager()) GetRenderManager()->AddEventHandler(m_pGameRenderEventHandler);

    // Waits until the base class has been initialised, since the render context is reached through
    // the render manager, and until the switches have made their changes to the defines.
    HandOverShaderDefines();
    CreateOnlineManagers();

    bool bDynamicLoading = false;
    // Needs both a readable option and the value true; a missing option leaves dynamic loading
    // off.
    if (XSUCCEEDED(GameOptions::GetBool("?DynamicLoading", bDynamicLoading)) && bDynamicLoading) EnableDynamicLoading();
}

// Each configuration tree is loaded only for a manager that can be made, and let go of after its
// initialisation.
void GameApp::CreateOnlineManagers()
{
    // When this entry is not set, analytics are skipped without a report; the report below is for
    // a wanted manager whose class is not registered.
    if (m_Analytics[1]) {
        if (IsAppClassRegistered(CLSID_XCorvidAnalyticsManager))
            CreateAnalyticsManager(CLSID_XCorvidAnalyticsManager, QelScript::Datum::Load("scripts:/AnalyticsConfig.txt"));
        else
            ReportAppOnce("GameApp: the analytics manager is not part of this build; going on without it");
    }
    if (IsAppClassRegistered(CLSID_XHttpManager))
        CreateHttpManager(QelScript::Datum::Load("scripts:/HttpConfig.txt"));
    else
        ReportAppOnce("GameApp: the HTTP manager is not part of this build; going on without it");
}

void GameApp::CreateFrameManagers()
{
    TaskManager* pTasks = GetTaskManager();
    // The scene script manager is registered ahead of the shadow manager. Without a task manager
    // both objects are still created, but let go at the end of their if statement.
    if (const QelPtr<SceneScriptMan> pScripts = CreateGameObjectOfKind<SceneScriptMan>(CLSID_SceneScriptMan); pScripts && pTasks)
        pTasks->CreateTask(pScripts);
    if (const QelPtr<ShadowMan> pShadows = CreateGameObjectOfKind<ShadowMan>(CLSID_ShadowMan); pShadows && pTasks)
        pTasks->CreateTask(pShadows);
}

void GameApp::CreateCustomDrawGeometry()
{
    if (XGraphicalResourceManager* pGrm = XGraphicalResourceManager::GetInstancePtr()) RegisterCustomDrawCreators(*pGrm);
}

void GameApp::SetLayerBins()
{
    const QelPtr<IXOpenGLRenderManager> pRender =
        QueryGameObject<IXOpenGLRenderManager>(GetRenderManager(), IID_IXOpenGLRenderManager);
    if (pRender) pRender->SetLayerSortModes("MainBack:Background,BackgroundShadow:Shadow", 3, 1);
}

void GameApp::HandOverShaderDefines()
{
    IXRenderManager* pRender = GetRenderManager();
    const QelPtr<IXOglRenderContext> pContext =
        QueryGameObject<IXOglRenderContext>(pRender ? pRender->GetRenderContext() : nullptr, IID_IXOglRenderContext);
    if (!pContext) return;
    std::vector<const char*> options;
    // Borrows the text of each define, so m_ShaderDefines must not change between this loop and
    // the call below.
    for (const XString& define : m_Switches.m_ShaderDefines) options.push_back(define.CStr());
    pContext->SetCompileOptions(options.data(), static_cast<uint32_t>(options.size()));
}

void GameApp::EnableDynamicLoading()
{
    // Reloading is allowed before the project is loaded, and whether or not a resource manager
    // exists.
    XGraphicalResourceManager::SetLiveReloadAllowed(true);
    if (XGraphicalResourceManager* pGrm = XGraphicalResourceManager::GetInstancePtr())
        pGrm->LoadBundlerProject("root:/BundlerProject.xbd");
    // The drive "c" exists only with a usable QEL_DEV_ROOT; otherwise GetDevRootFolder gives null
    // and nothing is mounted.
    if (const char* pszFolder = GetDevRootFolder(); pszFolder && m_pSearchPath)
        m_pSearchPath->MountDrive("c", pszFolder, nullptr);
}
