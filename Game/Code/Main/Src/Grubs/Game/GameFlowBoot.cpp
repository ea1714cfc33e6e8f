// The game flow's boot: from the first update to the request of the front end, once a process.
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameFlowLinks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXResourceManagers.h"
#include "app/QelAppServices.h"
#include "app/QelTaskAppBase.h"
#include "xsogl/IXOpenGLRenderManager.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <string>

namespace {

// The boot videos in the order they play; the list ends with null.
constexpr const char* kBootVideos[] = {"Corvid", "IntroMovie_", nullptr};
// These are looked up by name as input actions, and IsAnySkipKeyHeld is satisfied by any one of
// them.
constexpr const char* kSkipKeys[] = {"Space", "Escape", "Return"};
// The wide item shows at a screen ratio of 1.6 and more, the 4:3 item below it.
constexpr float kWideScreenRatio = 1.6f;

// One script library to load. Folder and file are kept apart because LoadScriptLibrary takes them
// as two arguments.
struct BootScriptLibrary
{
    const char* pszFolder;
    const char* pszFile;
};

// LoadScriptLibraries walks this table from top to bottom, so an entry is loaded after those above
// it.
constexpr BootScriptLibrary kBootScriptLibraries[] = {
    {"scripts:/Scripts/", "Campaigns.txt"},
    {"scripts:/Scripts/", "Themes.txt"},
    {"scripts:/Scripts/", "Speech.txt"},
    {"scripts:/Scripts/", "GraveStones.txt"},
    {"scripts:/Scripts/", "GraveStonesRev2.txt"},
    {"scripts:/Scripts/", "GrubAttachments.txt"},
    {"scripts:/Scripts/", "GrubAttachmentsRev2.txt"},
    {"scripts:/Scripts/", "GrubClasses.txt"},
    {"scripts:/Scripts/", "VictoryDances.txt"},
    {"scripts:/Scripts/", "Vuzoz.txt"},
    {"scripts:/Scripts/", "HealthBars.txt"},
    {"scripts:/Scripts/", "FeToys.txt"},
    {"scripts:/Scripts/", "Moods.txt"},
    {"scripts:/Scripts/", "HelpDialogs.txt"},
    {"scripts:/Scripts/", "ProgressLocks.txt"},
    {"scripts:/Scripts/", "GenericPhysicsObjects.txt"},
    {"scripts:/Scripts/", "Contraptions.txt"},
    {"scripts:/Scripts/", "ContraptionDescriptors.txt"},
    {"scripts:/Scripts/", "CrewTitles.txt"},
    {"scripts:/Scripts/Themes/", "IncaToys.txt"},
    {"scripts:/Scripts/Themes/", "VikingToys.txt"},
    {"scripts:/Scripts/Themes/", "JapanToys.txt"},
    {"scripts:/Scripts/Themes/", "IndustrialToys.txt"},
    {"scripts:/Scripts/Themes/", "PrehistoricToys.txt"},
    {"scripts:/Scripts/Themes/", "OrchardToys.txt"},
    {"scripts:/Scripts/Screens/", "ContentsMainMenu.txt"},
    {"scripts:/Scripts/Screens/", "ContentsAudio.txt"},
    {"scripts:/Scripts/Screens/", "ContentsManageGrubs.txt"},
    {"scripts:/Scripts/Screens/", "ContentsLeaderboards.txt"},
    {"scripts:/Scripts/Screens/", "ContentsCustomisation.txt"},
    {"scripts:/Scripts/Screens/", "ContentsOnline.txt"},
    {"scripts:/Scripts/Screens/", "ContentsCampaign.txt"},
    {"scripts:/Scripts/Screens/", "ContentsCredits.txt"},
    {"scripts:/Scripts/physics/", "objectlibrary.txt"},
    {"scripts:/Scripts/Equip/", "EquipEnabled.txt"},
    {"scripts:/Scripts/", "Extras.txt"},
    {"scripts:/Scripts/", "CrewBadges.txt"},
};

// The services made while the script libraries load, before and after the save data.
constexpr const char* kServicesBeforeSaves[] = {"ParticleMan", "ResourceGroupMan", "SaveGameMan"};
// Made once SaveData and ProgressTracking are initialised. ReplayMan has to be created by the end
// of this list, since LoadScriptLibraries asks for its instance straight afterwards to load the
// replays.
constexpr const char* kServicesAfterSaves[] = {"LandscapeMan",    "RandomLandscape", "EffectsHelper",
                                               "ServerDataCache", "ServerAccess",    "BattleReview",
                                               "PCTextChat",      "OnlineUGCManager", "ReplayMan"};

// The GUI core's cursors of each kind (default, valid target, invalid target, aim, aim colour)
// for the five GUI users.
constexpr uint32_t kBootCursorKinds = 5;
// One row for each GUI user, one column for each kind. The fifth user has the same cursors as the
// first, and the two target cursors do not differ between users.
constexpr const char* kBootCursors[Gui::kMaxUsers][kBootCursorKinds] = {
    {"DefaultCursorR", "TargetCursorValid", "TargetCursorInvalid", "AimCursorR", "AimCursorRed"},
    {"DefaultCursorG", "TargetCursorValid", "TargetCursorInvalid", "AimCursorG", "AimCursorBlue"},
    {"DefaultCursorB", "TargetCursorValid", "TargetCursorInvalid", "AimCursorB", "AimCursorYellow"},
    {"DefaultCursorY", "TargetCursorValid", "TargetCursorInvalid", "AimCursorY", "AimCursorGreen"},
    {"DefaultCursorR", "TargetCursorValid", "TargetCursorInvalid", "AimCursorR", "AimCursorRed"},
};

int32_t BootChannel(const char* pszName)
{
    return static_cast<int32_t>(InputSystem::FindChannel(pszName));
}

// Builds the settings that Gui::Init takes. The channels are looked up by name, so
// InputSystem::Initialise has to run before this is called.
Gui::CoreSettings MakeBootGuiSettings()
{
    Gui::CoreSettings settings;
    // Half of Size below: 1024 / 2 = 512 and 576 / 2 = 288. A change to one needs the matching
    // change to the other.
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    settings.SelectMask = 0;
    settings.PointerXChannel = BootChannel("PointerPosGuiX");
    settings.PointerYChannel = BootChannel("PointerPosGuiY");
    settings.PushToTalkChannel = BootChannel("PushToTalk");
    settings.NavigateUpChannel = BootChannel("NavigateUp");
    settings.NavigateDownChannel = BootChannel("NavigateDown");
    settings.NavigateLeftChannel = BootChannel("NavigateLeft");
    settings.NavigateRightChannel = BootChannel("NavigateRight");
    settings.SelectChannel = BootChannel("Select");
    settings.CancelChannel = BootChannel("Cancel");
    settings.PromptName = "AutoPrompt";
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u)
        for (uint32_t k = 0; k < kBootCursorKinds; ++k) settings.CursorNames[u][k] = kBootCursors[u][k];
    return settings;
}

bool IsAnySkipKeyHeld()
{
    for (const char* pszKey : kSkipKeys)
        if (InputSystem::IsActionDown(pszKey)) return true;
    return false;
}

// Without a game state the answer is false, so a waiting boot step carries on to its own end. The
// front end's test differs: it takes a missing state for an exit.
bool IsExitRequested()
{
    const GameState* pState = GameState::Get();
    return pState && pState->IsState(GameState::kGameState_Exit);
}

// Chooses between the two boot video items. A screen of 1280 by 800 gives 1.6 and counts as wide;
// 1024 by 768 gives about 1.33 and does not. Without an application, or with a height of 0, the
// answer is false: that picks the 4:3 item and avoids a division by zero.
bool IsScreenWide()
{
    const GameApp* pApp = GameApp::Get();
    if (!pApp || pApp->GetHeight() == 0) return false;
    return static_cast<float>(pApp->GetWidth()) / static_cast<float>(pApp->GetHeight()) >= kWideScreenRatio;
}

// The video item of the screen: the movie set, shown or hidden.
void SetBootVideoItem(const Gui::Ref<Gui::ListItemImpl>& screen, const char* pszItem, const Gui::Text& movie, bool bShown)
{
    // A screen that lacks the item is accepted: nothing is set and nothing is reported.
    const Gui::Ref<Gui::VideoItemImpl> pItem(screen.FindPath(pszItem));
    if (!pItem) return;
    pItem.SetMovie(movie);
    const uint32_t uShown = Gui::kBaseFlag_Shown;
    // The first argument carries flags to set and the second flags to clear, so the shown flag
    // goes into exactly one of them.
    pItem->SetFlags(bShown ? uShown : 0, bShown ? 0 : uShown);
}

}  // namespace

// A trailing underscore marks a movie that exists per language. "IntroMovie_" with language 4
// becomes "IntroMovie_GER", while "Corvid" comes back unchanged. A language without a case,
// including the 0 that GetLanguage returns without an application, gets "ENG".
XString GameFlow::GetBootVideoName(const char* pszName, int32_t nLanguage)
{
    const size_t uLength = std::strlen(pszName);
    // The length is tested first because uLength - 1 would wrap round for an empty name and index
    // far outside it.
    if (uLength == 0 || pszName[uLength - 1] != '_') return XString(pszName);
    const char* pszSuffix = "ENG";
    switch (nLanguage) {
        case 2: pszSuffix = "CZE"; break;
        case 3: pszSuffix = "FRA"; break;
        case 4: pszSuffix = "GER"; break;
        case 5: pszSuffix = "ITA"; break;
        case 9: pszSuffix = "SPA"; break;
        default: break;
    }
    return XString(pszName) + pszSuffix;
}

// Each boot step does its share and names its successor in m_Step. FadeMan is made first because
// later steps wait on fades. The UI lock taken here is held through the whole boot and let go in
// StepFrontEndEntered.
void GameFlow::StepBoot()
{
    GameFlowLinks::CreateService("FadeMan");
    GameFlowLinks::TakeUiLock();
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager()) pAnalytics->GameStarted();
    m_Step = &GameFlow::StepBootWait;
}

void GameFlow::StepBootWait()
{
    m_Step = &GameFlow::SetupGuiInput;
}

// The order matters: the input system has to exist before MakeBootGuiSettings looks up its
// channels, and the GUI core before its channels are marked and its input is locked.
void GameFlow::SetupGuiInput()
{
    LoadBundle(kBundle_Startup);
    LoadBundle(kBundle_Core);
    LoadBundle(kBundle_Font);
    InputSystem::Initialise();
    UserMan::Initialise();
    Gui::Init(MakeBootGuiSettings());
    // The GUI core starts with every channel digital: the users' analog channels are marked again.
    UserMan::MarkAnalogChannels();
    // The UI lock taken at boot, told to the core that exists now.
    Gui::CoreImpl::LockAllInput(true);
    FeBindNavigationActions();
    if (GameApp* pApp = GameApp::Get()) {
        pApp->SelectLanguage();
        // Read only after SelectLanguage has made its choice, so that the text file loaded below
        // belongs to the chosen language. Without an application no text is loaded.
        const int32_t nLanguage = pApp->GetLanguage();
        Gui::TextLibImpl::Load(nLanguage, pApp->LanguageTextFile(nLanguage));
    }
    m_LoadingScreen.InitTips();
    FeCamera::Update();
    if (const QelPtr<IXOpenGLRenderManager> pRender = GameFlowLinks::FindOpenGLRenderManager()) {
        const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        pRender->SetClearColour(true, afBlack);
    }
    m_Step = &GameFlow::StepLoadFrontEndData;
}

void GameFlow::StepLoadFrontEndData()
{
    // Needed only while booting: StepEndBoot unloads this bundle again once the videos are over.
    LoadBundle(kBundle_BootGui);
    Gui::DataLibImpl::Load();
    FeScreenFactory::RegisterItemTypes();
    m_Step = &GameFlow::StepWaitSignIn;
}

void GameFlow::StepWaitSignIn()
{
    // Returning without touching m_Step makes this same step run again, so the boot stands still
    // until the platform has finished starting.
    if (Platform::IsStartupPending()) return;
    if (GameApp* pApp = GameApp::Get()) {
        pApp->SetCreateInput(true);
        pApp->CreateInputService();
    }
    GameFlowLinks::CreateService("RawInputTranslator");
    UserDataCache::LoadAIStables();
    // Made well ahead of its use: LoadScriptLibraries later asks this instance to load the in-game
    // sound groups, and skips them if there is none.
    GameFlowLinks::CreateService("SoundResourceMan");
    m_Step = &GameFlow::StepQueueBundles;
}

void GameFlow::StepQueueBundles()
{
    // The queue is emptied from its back, so the bundles load in the reverse of this order. With
    // the super bundle added by StepLegalScreen the sequence is SuperBundle, WeaponParticles,
    // InGame, Gui.
    for (uint32_t uBit : {kBundle_Gui, kBundle_InGame, kBundle_WeaponParticles}) m_BundleQueue.push_back(uBit);
    m_uFramesSinceQueueChange = 0;
    m_Step = &GameFlow::StepPause1;
}

// This step and the two after it do no work; they only put three passes between queueing the
// bundles and opening the legal screen.
void GameFlow::StepPause1()
{
    m_Step = &GameFlow::StepPause2;
}

void GameFlow::StepPause2()
{
    m_Step = &GameFlow::StepPause3;
}

void GameFlow::StepPause3()
{
    m_Step = &GameFlow::StepLegalScreen;
}

void GameFlow::StepLegalScreen()
{
    CloseCurrentScreen();
    // The legal screen stands outside the screen stack, shown at once; its handler goes with it.
    if (const FeBaseScreenHandler* pLegal = FeScreenFactory::Create(FeGetGuiRootGrid(), Gui::Hash::Of("ScreenLegal"))) {
        m_CurrentScreen = pLegal->GetScreen();
        m_CurrentScreen->SetFlags(Gui::kBaseFlag_Shown, 0);
    }
    // The time starts before the queued bundles load, so loading counts towards it. If the loads
    // take longer than kLegalScreenMs, the screen closes as soon as the queue is empty.
    m_uStepDeadline = Now() + kLegalScreenMs;
    m_bLegalScreenShowing = 1;
    // Pushed last and therefore loaded first. The frame count restarts with it, so that even this
    // first load waits for the legal screen to be drawn.
    m_BundleQueue.push_back(kBundle_SuperBundle);
    m_uFramesSinceQueueChange = 0;
    m_Step = &GameFlow::StepLegalWait;
}

void GameFlow::StepLegalWait()
{
    // Each load waits until the legal screen has been drawn twice since the queue changed.
    if (m_uFramesSinceQueueChange < kFramesBeforeBundleLoad) return;
    // One bundle is loaded per pass, and the count is reset each time so the next load waits for
    // fresh frames. The deadline and an exit request are looked at only when the queue is empty;
    // neither cuts the loading short.
    if (!m_BundleQueue.empty()) {
        const uint32_t uBit = m_BundleQueue.back();
        m_BundleQueue.pop_back();
        m_uFramesSinceQueueChange = 0;
        LoadBundle(uBit);
        return;
    }
    // The signed difference stays right when the millisecond counter wraps. With a deadline of 16
    // and a time 16 short of the wrap, the difference is -32, which still means waiting; a plain
    // comparison would call the deadline past.
    if (static_cast<int32_t>(Now() - m_uStepDeadline) < 0 && !IsExitRequested()) return;
    m_bLegalScreenShowing = 0;
    m_Step = &GameFlow::StepThemeSetup;
}

void GameFlow::StepThemeSetup()
{
    ThemeMan::ResetSkylight();
    ThemeMan::ResetColourAdjustGrid();
    ThemeMan::CreateShadowColourUniform(0.75f, 0.75f, 0.75f, 1.0f);
    ThemeMan::CreateWaterColourUniform(1.0f, 1.0f, 1.0f, 1.0f);
    CloseCurrentScreen();
    m_Step = &GameFlow::StepBootVideo;
}

// Runs once before each video and once more at the end of the list. StepBootVideoWait leads back
// here, so index 0 plays the first name, index 1 the second, and index 2 finds the null, resets
// the index and leaves the loop.
void GameFlow::StepBootVideo()
{
    if (!kBootVideos[c_uBootVideo]) {
        c_uBootVideo = 0;
        m_Step = &GameFlow::StepBootVideosDone;
        return;
    }
    CloseCurrentScreen();
    OpenBootVideoScreen(GetBootVideoName(kBootVideos[c_uBootVideo], GameFlowLinks::GetLanguage()));
    // Moved on before the video plays, so the next visit to this step finds the following name.
    ++c_uBootVideo;
    m_OverrideStep = &GameFlow::WaitFade;
    m_Step = &GameFlow::StepBootVideoStart;
}

// Create fills m_CurrentScreen, and if it leaves it null there is nothing to add or set. Both
// items are given the movie, but only the one that fits the screen's shape is shown.
void GameFlow::OpenBootVideoScreen(const XString& movie)
{
    Gui::BaseItem::Create(nullptr, m_CurrentScreen, Gui::Hash::Of("BootVideo"));
    if (!m_CurrentScreen) return;
    FeGetGuiRootGrid().AddChild(m_CurrentScreen);
    const Gui::Ref<Gui::ListItemImpl> screen(m_CurrentScreen);
    Gui::Text name;
    name.FromString(movie.CStr());
    const bool bWide = IsScreenWide();
    SetBootVideoItem(screen, "bootVideo43", name, !bWide);
    SetBootVideoItem(screen, "bootVideo", name, bWide);
}

// Clearing m_bFrameDrawn makes StepBootVideoWait hold off until a new frame has been drawn. When
// the option reads as false, all remaining videos are passed over, and the screen already opened
// is closed by StepBootVideosDone. A failed read counts as movies on.
void GameFlow::StepBootVideoStart()
{
    m_bFrameDrawn = 0;
    bool bShowMovies = true;
    const bool bMoviesOff = XSUCCEEDED(GameOptions::GetBool("?ShowMovies", bShowMovies)) && !bShowMovies;
    m_Step = bMoviesOff ? &GameFlow::StepBootVideosDone : &GameFlow::StepBootVideoWait;
}

void GameFlow::StepBootVideoWait()
{
    if (!m_bFrameDrawn) return;
    // A key held when the video began skips nothing: it must be let go first.
    const bool bKeyHeld = IsAnySkipKeyHeld();
    if (!bKeyHeld) m_bSkipArmed = 1;
    const QelHelp::QelTaskAppBase* pApp = QelHelp::QelTaskAppBase::GetTaskApp();
    IXMovieManager* pMovies = pApp ? pApp->GetMovieManager() : nullptr;
    // The null test comes first because the later terms use pMovies. Without a movie manager the
    // video counts as ended, so the boot cannot hang on it.
    const bool bEnded = !pMovies || (pMovies->CanSkip() && m_bSkipArmed && bKeyHeld) || !pMovies->IsPlaying() ||
                        IsExitRequested();
    if (bEnded) m_Step = &GameFlow::StepBootVideo;
}

// Reached from the end of the list or with movies turned off; in both cases the last video screen
// is still open and is closed here.
void GameFlow::StepBootVideosDone()
{
    CloseCurrentScreen();
    m_Step = &GameFlow::StepLoadWeapons;
}

void GameFlow::StepLoadWeapons()
{
    LoadBundle(kBundle_Weapons);
    m_Step = &GameFlow::StepEndBoot;
}

void GameFlow::StepEndBoot()
{
    UnloadBundle(kBundle_BootGui);
    CloseCurrentScreen();
    LoadingScreen::FadeOut();
    m_OverrideStep = &GameFlow::WaitFadeThenShow;
    m_Step = &GameFlow::StepRenderOnce;
}

// Draws a frame by hand before LoadScriptLibraries, which does all its loading in a single step
// and draws nothing itself.
void GameFlow::StepRenderOnce()
{
    if (IXRenderManager* pRender = QelGetRenderManager(); pRender && GameFlowLinks::IsRenderingEnabled()) pRender->Render(0);
    m_Step = &GameFlow::LoadScriptLibraries;
}

void GameFlow::LoadScriptLibraries()
{
    if (const QelPtr<IXOpenGLRenderManager> pRender = GameFlowLinks::FindOpenGLRenderManager()) {
        // A failed compile is reported by the assertion but does not stop the boot: the services
        // and libraries below are still loaded.
        const HRESULT Result = pRender->CompileShaderLibrary();
        QELASSERT(((HRESULT)(Result) >= 0) && "Failed to compile shader program library!");
    }
    // ResourceGroupMan has to come out of this loop, because the script libraries further down are
    // loaded through its instance.
    for (const char* pszName : kServicesBeforeSaves) GameFlowLinks::CreateService(pszName);
    // The save data store before anything can sign a gamer in; the save manager made above
    // loads each gamer's save into it as the gamer signs in.
    SaveData::Initialise();
    ProgressTracking::Initialise();
    for (const char* pszName : kServicesAfterSaves) GameFlowLinks::CreateService(pszName);
    if (ReplayMan* pReplays = ReplayMan::GetInstance()) pReplays->LoadReplays();
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) pSounds->LoadInGameGroups();
    if (ResourceGroupMan* pGroups = ResourceGroupMan::GetInstance())
        for (const BootScriptLibrary& library : kBootScriptLibraries) pGroups->LoadScriptLibrary(library.pszFolder, library.pszFile);
    SchemeMan::LoadSchemeList();
    LoadBundle(kBundle_GuiBackMain);
    if (AntiAliasing* pAntiAliasing = AntiAliasing::GetInstance()) pAntiAliasing->SetMode(GameApp::GetSwitches().m_AntiAliasing);
    // The front end's screens are built here but hidden at once. They stay hidden until
    // StepFrontEndStart shows them again.
    FeStartup();
    FeHideScreensUnder(FeGetGuiRootGrid());
    m_Step = &GameFlow::StepDebugText;
}

// The debug text is optional: if the resource manager, the font instance or its text interface is
// not to be had, m_pDebugText stays unset and the boot goes on.
void GameFlow::StepDebugText()
{
    const QelPtr<IXGraphicalResourceManager> pGrm =
        FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
    IXUnknown* pInstance = nullptr;
    if (pGrm && XSUCCEEDED(pGrm->CreateResourceInstance("Font", &pInstance, "PostProcess:DebugText", 0))) {
        QelPtr<IXUnknown> pHeld;
        pHeld.Attach(pInstance);
        m_pDebugText = QueryGameObject<IXTextInstance>(pHeld, IID_IXTextInstance);
    }
    if (m_pDebugText) {
        const GameApp* pApp = GameApp::Get();
        const float fHudWidth = pApp ? pApp->GetViewValues().m_HudExtent[0] : 0.0f;
        XMatrix43f placement = {};
        // The diagonal scales the text evenly by 15, and the last row is its position. A HUD width
        // of 1024 puts it at x = 994, 30 units in from that extent, and y = 28.
        placement.m[0][0] = placement.m[1][1] = placement.m[2][2] = 15.0f;
        placement.m[3][0] = fHudWidth - 30.0f;
        placement.m[3][1] = 28.0f;
        // The text starts as 32 spaces, so although it is active nothing can be read on screen
        // yet.
        m_pDebugText->SetText(std::string(32, ' ').c_str());
        m_pDebugText->SetAlignment(10);
        m_pDebugText->SetMatrix(placement);
        m_pDebugText->SetActive(true);
        m_pDebugText->SetColour(XColor4ub{0xFF, 0xFF, 0xFF, 0xFF});
    }
    m_Step = &GameFlow::StepNotify;
}

// The state is updated in a step of its own, before StepRequestFrontEnd asks for the front end.
void GameFlow::StepNotify()
{
    if (GameState* pState = GameState::Get()) pState->Update();
    m_Step = &GameFlow::StepRequestFrontEnd;
}

void GameFlow::StepRequestFrontEnd()
{
    // Set is called only when the state differs, so a front end that is already requested is not
    // requested twice.
    if (GameState* pState = GameState::Get(); pState && !pState->IsState(GameState::kGameState_FrontEnd))
        pState->Set(GameState::kGameState_FrontEnd);
    m_Step = &GameFlow::StepToFrontEnd;
}

// The last boot step: StepFrontEndStart takes over and shows the screens that were built hidden.
void GameFlow::StepToFrontEnd()
{
    m_Step = &GameFlow::StepFrontEndStart;
}
