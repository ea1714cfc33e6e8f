#pragma once
// The task application: the application base the game derives from. On top of the 3-D
// application it owns the task manager and the per-frame managers (audio, movie, analytics,
// HTTP), the data resource manager, the input service and the option store, and it reads the
// engine's start options from the command line and the configuration file.
//
// Initialise (called by Start with 1, the task manager's split-update setting) makes everything
// the loop needs, in this order: class set-up and action dispatch tables, resource manager root,
// data resource manager, task manager, timer service, render manager and camera, renderer start,
// window-message callback, render event handler, audio manager, input service. It answers
// E_FAIL when no render manager could be made, and the loop must not run then. A derived
// application keeps the base Initialise and Shutdown in its own.
//
// Engine options (HandleOption; keys compare exactly, case-sensitive):
//   "/WIN" windowed, "/FS" full screen, "/W" and "/H" size in pixels, "/LOG" "ALL" | "WARN" |
//   "ERROR" (any other value switches the log off), "/REFRESH" both refresh rates (low byte),
//   "/VSYNC" vertical sync. They set the display members; the renderer takes them when it is
//   made, or at a later mode change.

#include "app/IXMediaManagers.h"
#include "app/IXOnlineManagers.h"
#include "app/IXResourceManagers.h"
#include "app/InputService.h"
#include "app/Qel3dAppBase.h"
#include "app/QelConfigStore.h"
#include "app/TaskManager.h"

class XCmdLine;

namespace QelHelp {

class QelTaskAppBaseRenderEventHandler;

class QelTaskAppBase : public Qel3dAppBase
{
    QEL_DECLARE_CLASS()

    QelTaskAppBase();
    ~QelTaskAppBase() override;

    // The task application of the process, or null.
    static QelTaskAppBase* GetTaskApp() { return s_pTheTaskApp; }

    HRESULT Initialise(uint32_t uSplitUpdate) override;
    // Destroys every task, shuts the render manager down and lets it go, forgets the graphical
    // resource manager's registration, shuts the analytics and HTTP managers down.
    HRESULT Shutdown() override;
    // The task manager's frame with the application clock, then the audio, movie, analytics and
    // HTTP managers with the step, each where it exists. The application clock counts steps
    // while running; while paused the steps go to the paused time and the task manager gets both.
    void UpdateFrame(uint32_t uStepMs) override;
    void SetRendererFlag(bool bSet) override;

    // The task manager's time and the application time.
    virtual HRESULT SetTime(uint32_t uTimeMs);
    // Nested: the first Pause asks the task manager to pause and answers 0, the Resume that
    // brings the count back to 0 asks it to resume and answers 0; the others answer 1.
    virtual HRESULT Pause();
    virtual HRESULT Resume();

    // Option store: each change writes the configuration file and answers the write's result.
    virtual HRESULT SetOptionFloat(const char* pszKey, float fValue);
    virtual HRESULT SetOptionUnsigned(const char* pszKey, uint32_t uValue);
    virtual HRESULT SetOptionInt(const char* pszKey, int32_t nValue);
    // The entry with exactly this key gets the value and is switched on; without one a new
    // entry is made from the key text (QelConfigEntry::Parse) when the store has room.
    virtual HRESULT SetOption(const char* pszKey, const char* pszValue);
    virtual HRESULT SetOptionEmpty(const char* pszKey);
    // Switches an enabled entry off and writes the file; 1, writing nothing, for a missing or
    // switched-off entry.
    virtual HRESULT DisableOption(const char* pszKey);
    // Between a hold and its release the changes stay in the store and the release writes the
    // file once (when anything changed) and answers that write; holds nest. A release without a
    // hold is reported and answers E_FAIL. A key that does not fit answers E_OUTOFMEMORY.
    void HoldOptionWrites();
    HRESULT ReleaseOptionWrites();

    // The graphics context was lost or is back: the OpenGL resource manager is told, and the
    // input service lets its device manager go or makes a new one.
    virtual void OnGraphicsLost();
    virtual void OnGraphicsRestored();
    // Called by StartRenderer before the render manager starts.
    virtual void OnRendererStarting() {}

    // Splits each word at its first colon into key and value (no colon: the word and "") and
    // hands them to HandleOption, in order.
    virtual void ParseCommandLine(const XCmdLine& words);
    // Remembers the name for the option store, reads the file through the default storage,
    // cleans it (ConfigFileText.h) and parses its words. A file that cannot be opened is
    // skipped silently.
    virtual void LoadConfigFile(const char* pszFileName);
    // The engine options above; unknown keys are ignored.
    virtual void HandleOption(const XString& key, const XString& value);
    // Reads the render manager's graphical resource manager, calls OnRendererStarting, starts the
    // render manager and then the data resource manager.
    virtual void StartRenderer();

    // True while Pause calls outnumber Resume calls or the task manager is paused.
    bool IsPaused() const;
    void SetTaskUpdateMode(uint8_t uSplitUpdate);

    // Installs the window-message callback (WindowMessageCallback.h) on the render manager's
    // window, with the window as its context.
    void InstallWindowCallback();
    // Makes the input service and adds it to the task manager; a second one is reported.
    void CreateInputService();
    // Whether Initialise makes the input service (set by default); an application that makes it
    // later, once its users may sign in, clears it first.
    void SetCreateInput(bool bCreate) { m_bCreateInput = bCreate; }
    bool IsCreatingInput() const { return m_bCreateInput; }

    // Each manager is made once (a second call is reported) by class identifier and initialised.
    void CreateMovieManager(uint32_t uArgument);
    // The form that starts the manager on the render instance the movie is shown in.
    void CreateMovieManager(IXUnknown* pRenderInstance);
    void DestroyMovieManager();
    void CreateAnalyticsManager(const GUID& clsid, const QelScript::Datum* pSettings);
    void CreateHttpManager(const QelScript::Datum* pSettings);
    // The application's analytics manager, made with the default class and no settings when
    // there is none; null without an application.
    static IXAnalyticsManager* GetAnalyticsManager();

    TaskManager* GetTaskManager() const { return m_pTaskManager; }
    IXDataResourceManager* GetDataResourceManager() const { return m_pDataResourceManager; }
    IXAudioManager* GetAudioManager() const { return m_pArm; }
    IXMovieManager* GetMovieManager() const { return m_MovieManager; }
    IXHttpManager* GetHttpManager() const { return m_HttpMan; }
    InputService* GetInputService() const { return m_pInput; }
    IXUnknown* GetRendererResourceManager() const { return m_pRendererGrm; }
    uint32_t GetApplicationTime() const { return m_uAppTime; }
    uint32_t GetPausedTime() const { return m_uPausedTime; }
    const QelConfigStore& GetConfigStore() const { return m_config; }

private:
    // The file now, or at the release of the hold.
    HRESULT WriteOptions();
    void CompleteClassSetUp();
    void CreateRenderEventHandler();
    void CreateTaskManager(uint32_t uSplitUpdate);
    void CreateAudioManager();
    void TellOglApiResourceManager(bool bRestored);

    template <class I>
    static QelPtr<I> CreateByClassId(const GUID& clsid, const GUID& iid);

    static inline QelTaskAppBase* s_pTheTaskApp = nullptr;

    int32_t m_nPauseCount = 0;
    QelPtr<TaskManager> m_pTaskManager;
    QelPtr<IXDataResourceManager> m_pDataResourceManager;
    QelPtr<IXUnknown> m_pResourceManager;
    bool m_bCreateInput = true;
    QelPtr<InputService> m_pInput;
    QelPtr<IXMovieManager> m_MovieManager;
    QelPtr<IXAudioManager> m_pArm;
    QelPtr<IXAnalyticsManager> m_AnalyticsManager;
    QelPtr<IXHttpManager> m_HttpMan;
    QelPtr<QelTaskAppBaseRenderEventHandler> m_pRenderEventHandler;
    IXUnknown* m_pRendererGrm = nullptr;
    uint32_t m_uAppTime = 0;
    uint32_t m_uPausedTime = 0;
    QelConfigStore m_config;
    uint32_t m_uOptionHolds = 0;
    bool m_bOptionsChanged = false;
};

}  // namespace QelHelp
