#pragma once
// The game flow: the root of the game's task tree, which drives the game from boot to exit. It
// is a step machine: each logical update runs the current step (or the override step, which
// waits for a fade, in its place); a step does its piece of work and names the next one, or
// returns without changing it and so waits.
//
// Phases: boot (StepBoot to StepToFrontEnd, once a process) -> front end (StepFrontEndStart to
// StepLeaveFrontEnd) -> StepDispatch -> match (CreateFlowLogic to StepMatchReturn) -> front end
// again -> ... -> shutdown (StepShutdown to StepIdle). The tasks of a phase (front-end managers,
// the match's flow logic and ender) are children of the flow; leaving a phase kills them all.
// Other code steers the flow only through the game state (the front end requests InMatch or
// Exit) and the match logic's signals.
//
// Resource bundles load by bit (GetBundleFile); bundles queued during boot load one per update,
// the last queued first, and only after two frames were drawn since the queue last changed, so
// the legal screen shows between the loads.
//
// Systems of later libraries are reached through the game's seams (IGamePlatform,
// the hook table, classes made by name): each missing one is reported once and its stated answer
// used, so the flow never waits on a system that is not there. The flow's waits read the
// real-time clock, never the match's state: it draws nothing from the logical generator and sets
// both task-manager clocks to 0 before a match.
//
// Steps are member functions held outside any live run; the flow has no live state of its own.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class BaseFlowEnder;
class BaseFlowLogic;
class IXTextInstance;

inline constexpr GUID CLSID_GameFlow = QelMakeGuid("{39CF27EE-5AE1-455C-8CE6-0A65039B66FD}");

class GameFlow : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    using Step = void (GameFlow::*)();

    // The bundle bits; 128 and 256 have no bundle.
    enum eBundle : uint32_t
    {
        kBundle_SuperBundle = 1,
        kBundle_Startup = 2,
        kBundle_Temp = 4,
        kBundle_SuperBundleConsole = 8,
        kBundle_Gui = 16,
        kBundle_Editor = 32,
        kBundle_GuiBackMain = 64,
        kBundle_Weapons = 512,
        kBundle_InGame = 1024,
        kBundle_WeaponParticles = 2048,
        kBundle_Splash = 4096,
        kBundle_BootGui = 8192,
        kBundle_Font = 16384,
        kBundle_Core = 32768,
    };

    static constexpr uint32_t kLegalScreenMs = 5000;
    static constexpr uint32_t kSessionReportIntervalMs = 30000;
    static constexpr uint32_t kShutdownWaitMs = 10000;
    static constexpr uint32_t kFramesBeforeBundleLoad = 2;

    // The real-time clock the waits read; GetElapsedMilliseconds unless a test sets its own
    // (null restores it).
    using Clock = uint32_t (*)();
    static void SetClock(Clock pfnNow) { c_pfnClock = pfnNow; }
    static uint32_t Now();

    // The second instance is reported ("c_pTheInstance == 0") and does not take the slot.
    GameFlow();
    ~GameFlow() override;

    static GameFlow* GetInstance() { return c_pTheInstance; }

    void Start() override {}
    // The session time check, then the override step when one is set, else the main step.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Counts the frames since the bundle queue changed and marks a frame drawn.
    uint32_t GraphicalUpdate(uint32_t uTime) override;
    void OnKill() override {}

    // ---- Bundles ------------------------------------------------------------------------------
    // The file of a bundle bit; a bit without a bundle is reported ("false") and gives "".
    static const char* GetBundleFile(uint32_t uBit);
    // Loads the bit's bundle unless it is loaded; a failed load is reported.
    void LoadBundle(uint32_t uBit);
    // Unloads the bit's bundle when it is loaded.
    void UnloadBundle(uint32_t uBit);
    uint32_t GetLoadedBundles() const { return m_uLoadedBundles; }
    const std::vector<uint32_t>& GetBundleQueue() const { return m_BundleQueue; }

    // ---- The steps ------------------------------------------------------------------------------
    Step GetStep() const { return m_Step; }
    Step GetOverrideStep() const { return m_OverrideStep; }
    // Tools and tests start the flow at a step of their choice.
    void SetStep(Step step) { m_Step = step; }
    // Whether the flow idles in the front end: the main step is StepFrontEndIdle and no override
    // runs. A program may then request a match where the front end would.
    bool IsIdleInFrontEnd() const;

    // Override steps: each waits for the fade manager to finish its fade.
    void WaitFade();
    void WaitFadeThenHide();
    void WaitFadeThenShow();

    // Boot.
    void StepBoot();
    void StepBootWait();
    void SetupGuiInput();
    void StepLoadFrontEndData();
    void StepWaitSignIn();
    void StepQueueBundles();
    void StepPause1();
    void StepPause2();
    void StepPause3();
    void StepLegalScreen();
    void StepLegalWait();
    void StepThemeSetup();
    void StepBootVideo();
    void StepBootVideoStart();
    void StepBootVideoWait();
    void StepBootVideosDone();
    void StepLoadWeapons();
    void StepEndBoot();
    void StepRenderOnce();
    void LoadScriptLibraries();
    void StepDebugText();
    void StepNotify();
    void StepRequestFrontEnd();
    void StepToFrontEnd();

    // Front end.
    void StepFrontEndStart();
    void StepFrontEndEntered();
    void StepWaitPortal();
    void StepEnterFrontEnd();
    void StepFrontEndIdle();
    void StepPortalLost();
    void StepLeaveFrontEnd();
    void StepDispatch();

    // Match.
    void CreateFlowLogic();
    void StepInMatch();
    void StepMatchEnding();
    void StepMatchReturn();

    // Shutdown.
    // The application stopped without the shutdown steps (a harness ending its run in a match)
    // still holds the phase: it goes as the match's return would take it, so that its objects
    // give back their meshes, locks and sounds while the managers they hold them from stand.
    void KillPhaseLeftAtExit();
    void StepShutdown();
    void StepShutdownWait();
    void StepShutdownFinal();
    void StepIdle();

    // Reports the session time of the primary local user's gamer to the analytics manager.
    void UpdateSessionTime();

    // The boot video the next StepBootVideo opens (an index of the list), and its name: a name
    // ending in '_' takes the language's suffix ("IntroMovie_GER").
    static uint32_t GetBootVideoIndex() { return c_uBootVideo; }
    static void SetBootVideoIndex(uint32_t uIndex) { c_uBootVideo = uIndex; }
    static XString GetBootVideoName(const char* pszName, int32_t nLanguage);

    LoadingScreen& GetLoadingScreen() { return m_LoadingScreen; }
    const Gui::Ref<Gui::BaseItemImpl>& GetCurrentScreen() const { return m_CurrentScreen; }
    BaseFlowLogic* GetFlowLogic() const { return m_FlowLogic; }
    BaseFlowEnder* GetFlowEnder() const { return m_FlowEnder; }
    uint32_t GetNextSessionReport() const { return m_uNextSessionReport; }

private:
    void CloseCurrentScreen();
    void OpenBootVideoScreen(const XString& movie);
    void DeveloperStart();
    void KillPhase();
    void StopMusicTracks();

    static inline GameFlow* c_pTheInstance = nullptr;
    static inline Clock c_pfnClock = nullptr;
    static inline uint32_t c_uBootVideo = 0;

    Step m_Step = &GameFlow::StepBoot;
    Step m_OverrideStep = nullptr;
    uint32_t m_uLoadedBundles = 0;
    uint32_t m_uStepDeadline = 0;
    uint32_t m_uNextSessionReport = 0;
    uint32_t m_uShutdownDeadline = 0;
    uint8_t m_bFirstFrontEndEntry = 1;
    LoadingScreen m_LoadingScreen;
    Gui::Ref<Gui::BaseItemImpl> m_CurrentScreen;
    QelPtr<BaseFlowLogic> m_FlowLogic;
    QelPtr<BaseFlowEnder> m_FlowEnder;
    uint8_t m_bFrameDrawn = 0;
    uint8_t m_bLegalScreenShowing = 0;
    uint8_t m_bSkipArmed = 0;
    QelPtr<IXTextInstance> m_pDebugText;
    std::vector<uint32_t> m_BundleQueue;
    uint32_t m_uFramesSinceQueueChange = 0;
};
