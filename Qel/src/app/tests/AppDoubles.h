/*
 * Declares the doubles and gives many of their calls a fixed answer inline, while the calls with a
 * body elsewhere write to the shared log. FakeRenderManager holds the most state: it makes its own
 * window and graphical resource manager and remembers the display mode, the quiet flag, the event
 * handlers and the latest text output. Tests can read that state from public members as well as
 * reading the log. The inline calls write no entry, so a test cannot learn from the log that they
 * happened.
 */
#pragma once
// Doubles of the managers that the application base makes by class identifier (renderer, camera,
// resource managers, audio, movie, analytics, HTTP), registered with the object manager under the
// real identifiers. Each records what it is asked in one shared log, so that tests can check
// what the application did and in which order.

#include "app/IXCamera.h"
#include "app/IXMediaManagers.h"
#include "app/IXOnlineManagers.h"
#include "app/IXRenderManager.h"
#include "app/IXResourceManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include "XBase/XTextStream.h"

#include <memory>
#include <string>
#include <vector>

namespace QelTest {

// Hands out the log itself, not a copy, so a test can clear it before the part it wants to check.
// No lock guards it, so calls have to come from one thread at a time.
std::vector<std::string>& AppLog();
// Appends at the end, which makes the position in the log the order of the calls across the
// doubles.
void LogCall(const std::string& entry);

// Made by FakeRenderManager and reached through its GetWindow, not made by class identifier; that
// is why GetClass has no record to return.
class FakeRenderWindow : public QelObject<IXRenderWindow, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeRenderWindow)
        QEL_INTERFACE_ENTRY(IXRenderWindow)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    HRESULT SetMessageCallback(XWindowMessageCallback pfnCallback, void* pContext) override;

    // Both stay null until SetMessageCallback is called, so a test that plays a window message has
    // to let the application register first.
    XWindowMessageCallback callback = nullptr;
    void* context = nullptr;
};

// Its constructor creates the window and the graphical resource manager, so both exist before
// Initialise. Initialise and Shutdown only log: neither creates or releases anything, and the
// state below lasts as long as the object.
class FakeRenderManager : public QelObject<IXRenderManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    FakeRenderManager();
    ~FakeRenderManager() override;

    QEL_BEGIN_INTERFACE_MAP(FakeRenderManager)
        QEL_INTERFACE_ENTRY(IXRenderManager)
    QEL_END_INTERFACE_MAP()

    // The render manager alive, or null.
    static FakeRenderManager* Current();

    HRESULT Initialise() override;
    HRESULT Shutdown() override;
    HRESULT SetFullScreen(bool bFullScreen) override;
    HRESULT Render(uint32_t uStepMs) override;
    HRESULT Skip(uint32_t uStepMs) override;
    HRESULT SetDisplayMode(const XDisplayMode& mode) override;
    HRESULT AddEventHandler(IXRenderEventHandler* pHandler) override;
    HRESULT RemoveEventHandler(IXRenderEventHandler* pHandler) override;
    IXUnknown* GetGraphicalResourceManager() override;
    // Logged but not kept, so the log is the only place where the value can be checked.
    void SetFlag(bool bSet) override;
    // The reverse of SetFlag: the value is kept for IsQuiet, but no entry is logged.
    void SetQuiet(bool bQuiet) override { quiet = bQuiet; }
    bool IsQuiet() override { return quiet; }
    // Answers the same window each time, the one that holds the registered callback.
    IXUnknown* GetWindow() override { return window; }
    XTextStream* CreateTextOutput(const char* pszFontImageName) override;
    // There is no render context behind this double, so code that asks for one has to accept null.
    IXUnknown* GetRenderContext() override { return nullptr; }
    // Fails without writing to the view, so the caller must not read the view afterwards.
    HRESULT GetLayerView(const char*, XRenderLayerView&) override { return E_FAIL; }
    // Answers the size last passed to SetDisplayMode, or the defaults of XDisplayMode before that.
    // Either pointer may be null when only one dimension is wanted.
    HRESULT GetScreenSize(int32_t* pnWidth, int32_t* pnHeight) override
    {
        if (pnWidth) *pnWidth = mode.nWidth;
        if (pnHeight) *pnHeight = mode.nHeight;
        return S_OK;
    }

    XDisplayMode mode{};
    // Starts true, so IsQuiet answers true until the application calls SetQuiet(false).
    bool quiet = true;
    QelPtr<FakeRenderWindow> window;
    // Held as IXUnknown, the type in which GetGraphicalResourceManager returns it.
    QelPtr<IXUnknown> resourceManager;
    // In the order of adding and without duplicates, so a test can walk the list to send render
    // events to the handlers.
    std::vector<QelPtr<IXRenderEventHandler>> handlers;
    // Empty until CreateTextOutput is called; it owns the stream whose raw pointer that call
    // returned.
    std::unique_ptr<XTextStream> textOutput;
};

// A plain object for the managers that the application only holds.
class FakeResourceManager : public QelObject<IXUnknown, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    FakeResourceManager();
    QEL_BEGIN_INTERFACE_MAP(FakeResourceManager)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()
};

// Has no logging constructor, so making a render manager adds only the "RenderManager made" entry
// although this object is made with it.
class FakeGraphicalResourceManager : public QelObject<IXUnknown, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(FakeGraphicalResourceManager)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()
};

// Keeps none of the values it is given: position, target, up direction and frustum can be checked
// only through their log entries.
class FakeCamera : public QelObject<IXCamera, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    FakeCamera();
    QEL_BEGIN_INTERFACE_MAP(FakeCamera)
        QEL_INTERFACE_ENTRY(IXCamera)
    QEL_END_INTERFACE_MAP()

    void SetPosition(float x, float y, float z) override;
    void SetTarget(float x, float y, float z) override;
    void SetUpDirection(float x, float y, float z) override;
    void SetFrustum(const XCameraFrustum& frustum) override;
};

// Making and initialising are logged separately, so a test can check what happened between the
// two.
class FakeDataResourceManager : public QelObject<IXDataResourceManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    FakeDataResourceManager();
    QEL_BEGIN_INTERFACE_MAP(FakeDataResourceManager)
        QEL_INTERFACE_ENTRY(IXDataResourceManager)
    QEL_END_INTERFACE_MAP()
    HRESULT Initialise() override;
};

// Records what the application base asks of the audio manager; the rest answers as a manager
// that was never started.
class FakeAudioManager : public QelObject<IXAudioManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    FakeAudioManager();
    QEL_BEGIN_INTERFACE_MAP(FakeAudioManager)
        QEL_INTERFACE_ENTRY(IXAudioManager)
    QEL_END_INTERFACE_MAP()
    HRESULT Initialise() override;
    HRESULT Update(uint32_t uStepMs) override;
    HRESULT PauseCategory(uint32_t uCategory) override;
    HRESULT ResumeCategory(uint32_t uCategory) override;
    // Not logged, so listener updates do not show between the Update entries.
    void SetListener(const XVector3f&, const XVector3f&, const XVector3f&) override {}

    // From here to the end of the class no call is logged, so a test that compares the whole log
    // is not disturbed by them.
    HRESULT Shutdown() override { return S_OK; }
    HRESULT StopCategory(uint32_t) override { return S_OK; }
    HRESULT StopAllSounds() override { return S_OK; }
    HRESULT PauseAllSounds() override { return S_OK; }
    HRESULT ResumeAllSounds() override { return S_OK; }
    HRESULT CreateSoundInstance(const char*, IXSoundInstance**) override { return S_OK; }
    // Fails for each event, in step with EventExists, which answers false for each name.
    HRESULT PlayEvent(const char*, const XVector3f&, float, uint32_t, const char* const*, const float*,
                      int32_t*) override { return E_FAIL; }
    HRESULT StopEvent(const char*) override { return E_FAIL; }
    HRESULT StopInstance(IXSoundInstance*) override { return E_FAIL; }
    HRESULT CreateMusicInstance(uint32_t, IXMusicInstance**) override { return S_OK; }
    IXListener* GetListener() override { return nullptr; }
    HRESULT SetCategoryVolume(uint32_t, float) override { return S_OK; }
    // A volume passed to SetCategoryVolume is not kept, so this stays at 1 whatever was set.
    float GetCategoryVolume(uint32_t) override { return 1.0f; }
    // Loading a group fails and IsGroupLoaded stays false, while unloading succeeds because there
    // is nothing to unload.
    HRESULT LoadGroup(const char*, uint32_t) override { return E_FAIL; }
    HRESULT UnloadGroup(const char*) override { return S_OK; }
    bool IsGroupLoaded(const char*) override { return false; }
    HRESULT UnloadAllGroups() override { return S_OK; }
    bool EventExists(const char*) override { return false; }
    HRESULT StartUp() override { return S_OK; }
    HRESULT LoadProject(const char*) override { return S_OK; }
    // Stays false even after LoadProject has returned S_OK, because no project is kept.
    bool IsProjectLoaded(const char*) override { return false; }
    HRESULT SetMediaPath(const char*) override { return S_OK; }
    // Either output may be null; those given are set to 0, so a caller can print them without a
    // check.
    HRESULT GetMemoryStats(uint64_t* pnCurrent, uint64_t* pnMaximum, bool) override
    {
        if (pnCurrent) *pnCurrent = 0;
        if (pnMaximum) *pnMaximum = 0;
        return S_OK;
    }
    HRESULT GetLipSyncId(IXSoundInstance*, uint32_t, int32_t* pnId) override
    {
        // The id is written although the call fails, so a caller that looks only at the id sees -1
        // and not an old value.
        if (pnId) *pnId = -1;
        return E_FAIL;
    }
    HRESULT OpenVoice(int32_t, int32_t, uint32_t) override { return E_FAIL; }
    void SetVoiceMuted(int32_t, bool) override {}
    void SetVoiceRouting(int32_t, int32_t, bool) override {}
    // As an HRESULT, 1 counts as success in a test for non-negative values but is not equal to
    // S_OK, so the two kinds of check give different answers here.
    HRESULT WriteVoice(int32_t, const void*, uint32_t) override { return 1; }
    void SetVoiceVolume(int32_t, float) override {}
    void SetVoiceMasterVolume(float) override {}
    void CloseVoice(int32_t) override {}
    void SetAudioAsserts(bool) override {}
    bool GetAudioAsserts() override { return false; }
    HRESULT SetReverb(const char*) override { return E_FAIL; }
    void SetLoadPump(AudioLoadPump) override {}
};

class FakeMovieManager : public QelObject<IXMovieManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(FakeMovieManager)
        QEL_INTERFACE_ENTRY(IXMovieManager)
    QEL_END_INTERFACE_MAP()
    HRESULT Initialise(uint32_t uArgument) override;
    // Chosen by argument type: a pointer comes here and an unsigned number goes to the overload
    // above.
    HRESULT Initialise(IXUnknown* pRenderInstance) override;
    HRESULT Update(uint32_t uStepMs) override;
    void SetOptions(uint8_t uSecondOption, uint8_t uLoop) override;
    HRESULT Play(const char* pszPath, uint32_t uFrameWidth, uint32_t uFrameHeight, float fVolume) override;
    HRESULT PlayList(uint32_t uCount, const char* const* ppszPaths, uint32_t uFrameWidth, uint32_t uFrameHeight,
                     float fVolume) override;
    void Stop() override;
    // False even directly after Play, so code that waits for a movie to end goes on at once.
    bool IsPlaying() override { return false; }
    bool CanSkip() override { return true; }
};

// Only Initialise, Shutdown and Update are logged. The reporting calls return S_OK and drop their
// arguments, so tests cannot check here what was reported.
class FakeAnalyticsManager : public QelObject<IXAnalyticsManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(FakeAnalyticsManager)
        QEL_INTERFACE_ENTRY(IXAnalyticsManager)
    QEL_END_INTERFACE_MAP()
    HRESULT Initialise(const QelScript::Datum* pSettings) override;
    HRESULT Shutdown() override;
    HRESULT Update(uint32_t uStepMs) override;
    HRESULT Count(uint64_t, const char*, const char*) override { return S_OK; }
    HRESULT Value(uint64_t, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT WeaponValue(uint64_t, const char*, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT MissionValue(uint64_t, const char*, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT GroupText(const char*, const char*, uint32_t) override { return S_OK; }
    HRESULT GameStarted() override { return S_OK; }
    HRESULT MatchEnded() override { return S_OK; }
    HRESULT Send() override { return S_OK; }
    // Never busy, so a caller that waits for Send to finish does not wait.
    bool IsBusy() override { return false; }
    HRESULT Metric(uint64_t, const char*, const char*, uint32_t, uint32_t) override { return S_OK; }
};

// Makes no connection: its three calls log and succeed, which is enough to check when the
// application starts, updates and stops it.
class FakeHttpManager : public QelObject<IXHttpManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(FakeHttpManager)
        QEL_INTERFACE_ENTRY(IXHttpManager)
    QEL_END_INTERFACE_MAP()
    HRESULT Init(const QelScript::Datum* pSettings) override;
    HRESULT Shutdown() override;
    HRESULT Update(uint32_t uStepMs) override;
};

// OnContextChange is the only call that is logged; the handle calls accept their container and
// forget it.
class FakeOglApiResourceManager : public QelObject<IXOglApiResourceManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(FakeOglApiResourceManager)
        QEL_INTERFACE_ENTRY(IXOglApiResourceManager)
    QEL_END_INTERFACE_MAP()
    HRESULT AddTextureHandle(XContainer*, uint32_t) override { return S_OK; }
    HRESULT RemoveTextureHandle(XContainer*) override { return S_OK; }
    HRESULT AddSlProgramHandle(XContainer*, uint32_t) override { return S_OK; }
    HRESULT RemoveSlProgramHandle(XContainer*) override { return S_OK; }
    HRESULT AddPsProgramHandle(XContainer*, uint32_t) override { return S_OK; }
    HRESULT RemovePsProgramHandle(XContainer*) override { return S_OK; }
    HRESULT AddDisplayListHandle(XContainer*, uint32_t) override { return S_OK; }
    HRESULT RemoveDisplayListHandle(XContainer*) override { return S_OK; }
    HRESULT AddFramebufferHandle(XContainer*, uint32_t) override { return S_OK; }
    HRESULT RemoveFramebufferHandle(XContainer*) override { return S_OK; }
    HRESULT Track(XContainer*) override { return S_OK; }
    // Answers false even for a container that was passed to Track, since none are remembered.
    bool Untrack(XContainer*) override { return false; }
    HRESULT OnContextChange(bool bRestored) override;
    // Always 0, including for a container whose handle was added before.
    uint32_t GetHandle(XContainer*) override { return 0; }
};

// Opens every archive as an empty storage of its own.
class FakeZipManager : public QelObject<IXZipManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(FakeZipManager)
        QEL_INTERFACE_ENTRY(IXZipManager)
    QEL_END_INTERFACE_MAP()
    HRESULT OpenArchive(const char* pszFileName, IXStorage** ppStorage) override;
    // Neither is used by the application: both are logged and refused.
    HRESULT OpenArchiveFromStream(IXStream* pStream, IXStorage** ppStorage) override;
    HRESULT CreateMaker(const char* pszHostPath, IXStorage** ppMaker) override;
};

// Every double's class record, for registering with the object manager.
std::vector<QelClass*> AppDoubleClasses();

}  // namespace QelTest
