#pragma once
// The game's application object: the one task application that GameMain constructs, starts,
// runs, exits and destroys. On top of the engine's task application it mounts the game's drives
// and archives, reads the game command line and options, chooses the language, creates the
// managers that must exist before the first frame, makes the game flow the root of the game task
// tree, sets up the render layer cameras and shuts all of it down in order.
//
// The parts live in separate files: GameApp.cpp (life, switches, frame), GameAppCommandLine.cpp
// (HandleOption), GameAppInit.cpp, GameAppDrives.cpp, GameAppLanguage.cpp, GameAppMessages.cpp,
// GameAppShutdown.cpp and GameAppCameras.cpp.
//
// Game command line (HandleOption; keys compare without regard to case, switches the game does
// not know reach the engine's handler, whose keys compare with case):
//   "/CONFIG:file"            loads the configuration file
//   "/NOMOVIES"               game option "ShowMovies" = 0
//   "/FORCESAVEONBOOT", "/AUDIOASSERT..." (any key that starts so), "/NOPLAYABLEINTRO",
//   "/NOSOUND", "/NOMUSIC"    game options "ForceSaveOnBoot", "AudioAsserts", "NoPlayableIntro",
//                             "NoSound", "NoMusic" = true
//   "/NORENDER"               the application stops rendering
//   "/LOCALE:US|EUROPE|KOREA|JAPAN"
//   "/AA:Fxaa"                anti-aliasing (anything else: none)
//   "/AmbientOcclusion:v"     on for a non-zero number, "TRUE" or "ON"; the shader define follows
//   "/LoadingScreenUpdateTime:n"
//   "/WaterComplexity:Low|High"
//   "/ShadowQuality:Off|Low|Medium|High"; the shader define follows (4 when undefined)
//   "+connect_lobby"          the next word is the lobby to join (decimal digits only)
//   "/FastLandscapeShader:n"
// The anti-aliasing, ambient occlusion, update time, water and shadow switches go on to the
// later tests (and so to the engine's handler).

#include "Grubs/World/AntiAliasing.h"
#include "Grubs/World/RendererOptions.h"

#include "app/QelTaskAppBase.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <array>
#include <cstdint>
#include <vector>

class FileEventHandler;
class IXExtendedStream;
class IXMemoryMappedStream;
class XCamera;

// The values the command-line switches set. The application holds one; GameApp::GetSwitches
// answers the defaults when there is no application (tests and tools).
struct GameSwitches
{
    enum eLocale : int32_t
    {
        kLocale_Europe = 0,
        kLocale_US = 1,
        kLocale_Korea = 2,
        kLocale_Japan = 3,
    };

    enum eShadowQuality : int32_t
    {
        kShadowQuality_Off = 0,
        kShadowQuality_Low = 1,
        kShadowQuality_Medium = 2,
        kShadowQuality_High = 3,
        kShadowQuality_Undefined = 4,
    };

    enum eWaterComplexity : int32_t
    {
        kWaterComplexity_Low = 0,
        kWaterComplexity_High = 1,
        kWaterComplexity_Undefined = 2,
    };

    static constexpr int32_t kAntiAliasing_None = 0;
    static constexpr int32_t kAntiAliasing_Fxaa = 1;

    int32_t m_Locale = kLocale_Europe;
    int32_t m_AntiAliasing = kAntiAliasing_None;
    int32_t m_ShadowQuality = kShadowQuality_Medium;
    uint8_t m_AmbientOcclusion = 1;
    int32_t m_WaterComplexity = kWaterComplexity_High;
    uint8_t m_FastLandscapeShader = 0;
    // "+connect_lobby" sets the flag; the next word is the lobby to join (0: none).
    uint8_t m_bLobbyFollows = 0;
    uint64_t m_LobbyToJoin = 0;
    // "-datahome" sets the flag; the next word is the folder the player's saves are kept under.
    uint8_t m_bDataHomeFollows = 0;
    // Compiler defines handed to every shader compilation, in order.
    std::vector<XString> m_ShaderDefines;
    // The loading screen's update time.
    int32_t m_LoadingScreenUpdateTime = 50;
};

// The frustum and HUD values of the render layer cameras.
struct GameViewValues
{
    float m_AspectRatio = 0.0f;
    float m_FrustumHalfWidth = 0.0f;
    float m_FrustumHalfHeight = 0.0f;
    // W, H, then the rectangles 0, H, W, H, 0, 0, W, 0.
    std::array<float, 10> m_HudExtent{};
};

class GameApp : public QelHelp::QelTaskAppBase
{
public:
    // Language numbers.
    static constexpr int32_t kLanguageCount = 10;
    // The main camera's frustum half-height: the float 0x3E864BEF.
    static constexpr float kFrustumHalfHeight = 0.2622980773448944f;

    GameApp();
    ~GameApp() override;

    // The application of the process, or null.
    static GameApp* Get() { return s_pTheGameApp; }
    // The application's switches, or the defaults without an application.
    static const GameSwitches& GetSwitches();
    GameSwitches& Switches() { return m_Switches; }

    // Engine life.
    HRESULT Initialise(uint32_t uSplitUpdate) override;
    HRESULT Shutdown() override;
    HRESULT HandleMessage(Message* pMsg) override;
    void UpdateFrame(uint32_t uStepMs) override;
    // Writes "Salvo: running" when the main loop starts.
    void OnBeforeRun() override;
    void HandleOption(const XString& key, const XString& value) override;
    // The window's close, the quit message and a quit signal: the game state becomes Exit, and
    // without a game flow (whose shutdown steps end the loop) the loop ends after this pass.
    void RequestExit();

    // Language: the name of the platform (or of the current number) chosen from the table, and
    // the user's country. Reading the language before this reports "m_bLanguageIsSet".
    void SelectLanguage();
    int32_t GetLanguage() const;
    const XString& GetCountryCode() const { return m_CountryCode; }
    // The text table of the language; numbers outside the table give language 0's file.
    const char* LanguageTextFile(int32_t nLanguage) const;
    // The platform's name of a language number; null for number 1 and numbers outside the table.
    static const char* GetLanguageName(int32_t nLanguage);

    // Drives and archives.
    void MountDataZip();
    void MountArchiveDrives();
    void UnmountArchiveDrives();
    void OpenScriptPackage();

    // Render layer cameras.
    void SetupRenderPasses();
    void ResetMainCamera();
    // The background camera follows the main camera (scale, then offset), with its projection.
    void UpdateBackgroundCamera();
    void SetBackgroundCameraScale(float x, float y, float z) { m_BackgroundScale = {x, y, z}; }
    void SetBackgroundCameraOffset(float x, float y, float z) { m_BackgroundOffset = {x, y, z}; }
    const GameViewValues& GetViewValues() const { return m_View; }
    XCamera* GetHudCamera() const { return m_pHudCamera; }
    XCamera* GetBackgroundCamera() const { return m_pBackgroundCamera; }
    XCamera* GetGuiCamera() const { return m_pGuiCamera; }
    XCamera* GetSecondGuiCamera() const { return m_pSecondGuiCamera; }
    XCamera* GetOverlayCamera() const { return m_pOverlayCamera; }
    XCamera* GetSmokeCamera() const { return m_pSmokeCamera; }
    XCamera* GetBackgroundShadowCamera() const { return m_pBackgroundShadowCamera; }
    XCamera* GetForegroundShadowCamera() const { return m_pForegroundShadowCamera; }

    // The number of the rounds played since the program started.
    void AddRoundPlayed() { ++m_uRoundsPlayed; }
    uint32_t GetRoundsPlayed() const { return m_uRoundsPlayed; }
    // Called at the end of every round; the application has nothing to do then.
    void OnRoundEnded() {}

    int32_t GetLocale() const { return m_Switches.m_Locale; }
    uint64_t GetLobbyToJoin() const { return m_Switches.m_LobbyToJoin; }
    // The player's session starts (the title screen calls it): both session times are now.
    void StartSession(uint32_t uNow)
    {
        m_uSessionStartTime = uNow;
        m_uLastSessionReportTime = uNow;
    }
    uint32_t GetSessionStartTime() const { return m_uSessionStartTime; }
    uint32_t GetLastSessionReportTime() const { return m_uLastSessionReportTime; }
    void SetLastSessionReportTime(uint32_t uTime) { m_uLastSessionReportTime = uTime; }
    bool IsRestorePending() const { return m_bRestorePending != 0; }
    // The render window shown as the command says (port::SW_SHOWMAXIMIZED ...).
    void ShowMainWindow(int nCmdShow);
    // The shader defines to the render context's compiles (when the context takes them).
    void HandOverShaderDefines();
    // What start-up detected of the graphics card (null before start-up), for the title and video
    // settings screens.
    QelPtr<GFXRendererOptions::RendererOptions> GetRendererOptions() const { return m_pRendererOptions; }
    AntiAliasing& GetAntiAliasing() { return m_AntiAliasing; }

    // "Off" ... "Undefined"; other numbers are reported and give "Unrecognised".
    static const char* GetShadowQualityName(int32_t nQuality);
    static const char* GetWaterComplexityName(int32_t nComplexity);

    // The command-line rewrite of start-up: an empty line, or "+connect_lobby" and one number
    // (which becomes the lobby to join), becomes "/CONFIG:root:/Default.cfg".
    void RewriteCommandLine(XCmdLine& words);
    // Whether HandleOption (the game's or the engine's part) knows the key.
    static bool IsKnownSwitch(const XString& key);

    // How long shutdown lets the platform layer finish its work (10 s; tests shorten it).
    static void SetPlatformDrainLimit(uint32_t uMilliseconds) { s_uPlatformDrainLimitMs = uMilliseconds; }

    // QEL_DEV_ROOT when it names an absolute folder other than "/"; null otherwise.
    static const char* GetDevRootFolder();
    // Whether a host folder named by the options may be mounted: a relative folder without ".."
    // (inside the run folder) or one below QEL_DEV_ROOT.
    static bool IsAllowedHostFolder(const char* pszFolder);

protected:
    // Whether start-up opens the platform layer and shutdown drains it. The match tool plays
    // offline: the layer's answers come on the worker's wall clock and would pace its boot.
    virtual bool UsesPlatform() const { return true; }
    // Initialise's steps around the base's, split so that each reads in order.
    HRESULT InitialiseBeforeBase();
    void InitialiseAfterBase();
    // The analytics manager (when the analytics switch is on) and the HTTP manager, each with its
    // configuration tree ("scripts:/AnalyticsConfig.txt", "scripts:/HttpConfig.txt").
    void CreateOnlineManagers();
    // The card's start-up display, vertical sync and shader defines; the card's name for crash reports.
    void ApplyRendererOptions();

private:
    void CreateCustomDrawGeometry();
    void CreateFrameManagers();
    void MountRequestedDrive();
    void EnableDynamicLoading();
    void SetLayerBins();
    void PumpPlatformUntilIdle();
    void ReadBuildInfo();

    static inline GameApp* s_pTheGameApp = nullptr;
    static inline uint32_t s_uPlatformDrainLimitMs = 10000;

    QelPtr<XCamera> m_pHudCamera;
    QelPtr<XCamera> m_pBackgroundCamera;
    QelPtr<XCamera> m_pGuiCamera;
    QelPtr<XCamera> m_pSecondGuiCamera;
    QelPtr<XCamera> m_pOverlayCamera;
    QelPtr<XCamera> m_pSmokeCamera;
    QelPtr<XCamera> m_pBackgroundShadowCamera;
    QelPtr<XCamera> m_pForegroundShadowCamera;
    std::array<float, 3> m_BackgroundScale{1.0f, 1.0f, 1.0f};
    std::array<float, 3> m_BackgroundOffset{0.0f, 0.0f, 0.0f};
    GameViewValues m_View;
    GameSwitches m_Switches;
    uint8_t m_bLanguageIsSet = 0;
    int32_t m_Language = 0;
    XString m_CountryCode;
    std::array<uint8_t, 2> m_Analytics{0, 1};
    QelPtr<IXExtendedStream> m_pDataZipFile;
    QelPtr<IXStorage> m_pDataZip;
    QelPtr<IXExtendedStream> m_pScriptPackageFile;
    QelPtr<IXStorage> m_pScriptZip;
    QelPtr<IXMemoryMappedStream> m_pScriptPackageStream;
    uint8_t m_bRestorePending = 0;
    uint32_t m_uSessionStartTime = 0;
    uint32_t m_uLastSessionReportTime = 0;
    QelPtr<IXRenderEventHandler> m_pGameRenderEventHandler;
    QelPtr<IXUnknown> m_pHttpServer;
    QelPtr<FileEventHandler> m_pFileEventHandler;
    QelPtr<GFXRendererOptions::RendererOptions> m_pRendererOptions;
    AntiAliasing m_AntiAliasing;
    uint32_t m_uRoundsPlayed = 0;
};
