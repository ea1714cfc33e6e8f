/*
 * Builds the engine's services at start, feeds them time each frame and stops them at shutdown,
 * and looks after the start options. Creation can come back null, so the steps share the held
 * manager pointers and work with whichever exist. Option text from the command line or the
 * configuration file is split in ParseCommandLine and ends in HandleOption, which sets display
 * members. Changes made while running take another path: SetOption alters the option store and
 * writes the file, without passing through HandleOption.
 */
#include "app/QelTaskAppBase.h"

#include "app/ConfigFileText.h"
#include "app/IXRenderManager.h"
#include "app/QelTaskAppBaseRenderEventHandler.h"
#include "app/TimerService.h"
#include "app/WindowMessageCallback.h"
#include "app/XCmdLine.h"

#include "XCtr/XAction.h"
#include "XCtr/XActionClass.h"
#include "XCtr/XActionDispatchTable.h"

#include "XBase/IXStream.h"
#include "XBase/Logging.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XFileSystemStorage.h"

#include <string>

namespace QelHelp {

QEL_IMPLEMENT_CLASS_EX(QelTaskAppBase, "QelTaskAppBase", Qel3dAppBase, nullptr, 0, nullptr, nullptr);

namespace {

// The log mask while the classes are set up: engine errors only.
constexpr uint32_t kClassSetUpLogMask = kLogMask_Error;

// A bare "/LOG" arrives with an empty value, matches none of the names and gives 0.
uint32_t LogMaskFromOption(const XString& value)
{
    if (value.Compare("ALL") == 0) return kLogMask_All;
    if (value.Compare("WARN") == 0) return kLogMask_Warn;
    if (value.Compare("ERROR") == 0) return kLogMask_Error;
    return 0;
}

XProfileScope g_renderScope("Render.Update");
XProfileScope g_audioScope("ARM.Update");
XProfileScope g_taskScope("Task.Update");

// The scopes take their numbers, in this order, in the first frame.
void NumberProfileScopes()
{
    g_renderScope.GetNumber();
    g_audioScope.GetNumber();
    g_taskScope.GetNumber();
}

// An object made by class identifier as a T; null when the class is unknown or makes no T (that
// object is freed again).
template <class T>
QelPtr<T> CreateObjectAs(const GUID& clsid)
{
    // pObject keeps its reference until the result has been built, so a successful cast points at
    // a live object. After a failed cast it is the holder whose release frees the object.
    const QelPtr<IXUnknown> pObject = Qelmo::Get()->CreateObject(clsid);
    return dynamic_cast<T*>(static_cast<IXUnknown*>(pObject));
}

}  // namespace

template <class I>
QelPtr<I> QelTaskAppBase::CreateByClassId(const GUID& clsid, const GUID& iid)
{
    // Starting from null makes a creation that leaves the pointer untouched come back as an empty
    // result. Attach takes over the reference that CreateInstance handed out instead of adding
    // another.
    I* pObject = nullptr;
    Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject));
    QelPtr<I> pHeld;
    pHeld.Attach(pObject);
    return pHeld;
}

QelTaskAppBase::QelTaskAppBase()
{
    s_pTheTaskApp = this;
}

// The explicit order matters: the task manager goes first and the resource manager root last. Left
// to the language, members would go in reverse order of declaration, which would drop the HTTP and
// audio managers before the task manager.
QelTaskAppBase::~QelTaskAppBase()
{
    m_pTaskManager = nullptr;
    m_pArm = nullptr;
    m_pDataResourceManager = nullptr;
    m_pInput = nullptr;
    m_AnalyticsManager = nullptr;
    m_HttpMan = nullptr;
    m_pRenderEventHandler = nullptr;
    m_MovieManager = nullptr;
    m_pResourceManager = nullptr;
    // If a second application object was constructed after this one, the pointer is its own and
    // stays.
    if (s_pTheTaskApp == this) s_pTheTaskApp = nullptr;
}

// The base result is kept and answered at the end, so a missing render manager skips just the
// three renderer steps; audio and input are still made. The task manager has to exist before
// CreateInputService, which adds the input service to it as a task.
HRESULT QelTaskAppBase::Initialise(uint32_t uSplitUpdate)
{
    // Class set-up comes first because the steps below make their objects by class identifier.
    CompleteClassSetUp();
    m_pResourceManager = Qelmo::Get()->GetInstance(CLSID_XResourceManager);
    m_pDataResourceManager =
        CreateByClassId<IXDataResourceManager>(CLSID_XDataResourceManager, IID_IXDataResourceManager);
    CreateTaskManager(uSplitUpdate);
    const HRESULT hrRenderer = Qel3dAppBase::Initialise(uSplitUpdate);
    if (m_pRenderManager) {
        StartRenderer();
        InstallWindowCallback();
        CreateRenderEventHandler();
    }
    CreateAudioManager();
    if (m_bCreateInput) CreateInputService();
    return hrRenderer;
}

// Every registered class is set up with only engine errors logged, and without the action
// classes checking their tables one by one: the dispatch tables are built once, afterwards.
void QelTaskAppBase::CompleteClassSetUp()
{
    // The mask in force is saved and put back at the end, so a "/LOG" option handled earlier
    // survives the set-up.
    const uint32_t uOldMask = GetLogMask();
    SetLogMask(kClassSetUpLogMask);
    XActionClass::SetVerification(false);
    QelClassManager::InitialiseAll();
    XActionClass::SetVerification(true);
    // Old tables are dropped before the build, and both steps wait until InitialiseAll has set up
    // the classes.
    XActionDispatchTable::InvalidateAll();
    XAction::c_class.BuildDispatchTable();
    SetLogMask(uOldMask);
}

void QelTaskAppBase::CreateTaskManager(uint32_t uSplitUpdate)
{
    m_pTaskManager = CreateObjectAs<TaskManager>(CLSID_TaskManager);
    if (!m_pTaskManager) return;
    m_pTaskManager->Initialise();
    m_pTaskManager->SetSplitUpdate(uSplitUpdate != 0);
    if (const QelPtr<BaseTask> pTimer = CreateObjectAs<BaseTask>(CLSID_TimerService))
        m_pTaskManager->CreateTask(pTimer);
}

void QelTaskAppBase::InstallWindowCallback()
{
    // The window is asked for afresh on each call, because this also runs after a device reset,
    // when the earlier window may be gone. Without a window, or with one that lacks
    // IXRenderWindow, nothing is installed. pHeld gives back the reference from QueryInterface on
    // return.
    IXUnknown* pWindow = m_pRenderManager ? m_pRenderManager->GetWindow() : nullptr;
    IXRenderWindow* pRenderWindow = nullptr;
    if (pWindow) pWindow->QueryInterface(IID_IXRenderWindow, reinterpret_cast<void**>(&pRenderWindow));
    QelPtr<IXRenderWindow> pHeld;
    pHeld.Attach(pRenderWindow);
    if (pHeld) pHeld->SetMessageCallback(&WindowMessageCallback, pWindow);
}

void QelTaskAppBase::CreateRenderEventHandler()
{
    // The handler's count starts at 0, so the member takes the first reference before the render
    // manager sees the object. Call this with a render manager present; Initialise has tested for
    // one.
    m_pRenderEventHandler = new QelTaskAppBaseRenderEventHandler(*this, m_pRenderManager);
    m_pRenderManager->AddEventHandler(m_pRenderEventHandler);
}

void QelTaskAppBase::CreateInputService()
{
    QELASSERT(m_pInput == 0);
    // This test keeps the existing service in place when execution continues past the assertion.
    if (m_pInput) return;
    m_pInput = CreateObjectAs<InputService>(CLSID_InputService);
    // Without a task manager the service is still held, but it is not added as a task.
    if (m_pInput && m_pTaskManager) m_pTaskManager->CreateTask(m_pInput);
}

void QelTaskAppBase::CreateAudioManager()
{
    m_pArm = CreateByClassId<IXAudioManager>(CLSID_XAudioManager, IID_IXAudioManager);
    if (m_pArm) m_pArm->Initialise();
}

void QelTaskAppBase::StartRenderer()
{
    if (!m_pRenderManager) return;
    // A bare pointer, read before OnRendererStarting so that an override can already use
    // GetRendererResourceManager.
    m_pRendererGrm = m_pRenderManager->GetGraphicalResourceManager();
    OnRendererStarting();
    m_pRenderManager->Initialise();
    if (m_pDataResourceManager) m_pDataResourceManager->Initialise();
}

HRESULT QelTaskAppBase::Shutdown()
{
    // Tasks are destroyed first, while the managers made in Initialise are still held.
    if (m_pTaskManager) m_pTaskManager->DestroyAllTasks();
    // The handler leaves the render manager before the render manager goes.
    if (m_pRenderEventHandler) m_pRenderEventHandler->Detach();
    Qel3dAppBase::Shutdown();
    if (m_pRendererGrm) Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, m_pRendererGrm);
    m_pRendererGrm = nullptr;
    // These two are stopped here but stay held; the destructor lets them go.
    if (m_AnalyticsManager) m_AnalyticsManager->Shutdown();
    if (m_HttpMan) m_HttpMan->Shutdown();
    return 0;
}

void QelTaskAppBase::UpdateFrame(uint32_t uStepMs)
{
    NumberProfileScopes();
    XFrameProfiler& profiler = GetFrameProfiler();

    // The clock follows the task manager's own state and not m_nPauseCount, so a requested pause
    // takes effect here once the task manager reports it.
    const bool bPaused = m_pTaskManager && m_pTaskManager->IsPaused();
    if (bPaused)
        m_uPausedTime += uStepMs;
    else
        m_uAppTime += uStepMs;
    // With 1000 ms of application time and no earlier pause, paused steps of 16 ms pass 1016, then
    // 1032, while m_uAppTime stays at 1000.
    uint32_t uTime = m_uAppTime + (bPaused ? m_uPausedTime : 0);
    profiler.OpenBracket(g_taskScope.GetName());
    // The task manager gets the address of a local copy, so nothing it writes there reaches the
    // application clock.
    if (m_pTaskManager) m_pTaskManager->Update(&uTime);
    profiler.CloseBracket(g_taskScope.GetName());
    profiler.OpenBracket(g_audioScope.GetName());
    // Audio and the managers below get the plain step, also while the task manager is paused.
    if (m_pArm) m_pArm->Update(uStepMs);
    profiler.CloseBracket(g_audioScope.GetName());
    if (m_MovieManager) m_MovieManager->Update(uStepMs);
    if (m_AnalyticsManager) m_AnalyticsManager->Update(uStepMs);
    if (m_HttpMan) m_HttpMan->Update(uStepMs);
}

void QelTaskAppBase::SetRendererFlag(bool bSet)
{
    if (m_pRenderManager) m_pRenderManager->SetFlag(bSet);
}

// The paused time is left alone. While running, SetTime(5000) followed by a 16 ms step hands 5016
// to the task manager.
HRESULT QelTaskAppBase::SetTime(uint32_t uTimeMs)
{
    if (m_pTaskManager) m_pTaskManager->SetTime(uTimeMs);
    m_uAppTime = uTimeMs;
    return 0;
}

HRESULT QelTaskAppBase::Pause()
{
    // The old count is tested: two Pause calls answer 0 and 1, and the two matching Resume calls
    // answer 1 and 0.
    if (m_nPauseCount++ != 0) return 1;
    if (m_pTaskManager) m_pTaskManager->RequestPause();
    return 0;
}

HRESULT QelTaskAppBase::Resume()
{
    // Needs an outstanding Pause, since the step of the count from 1 to 0 is what asks for the
    // resume.
    if (--m_nPauseCount != 0) return 1;
    if (m_pTaskManager) m_pTaskManager->RequestResume();
    return 0;
}

bool QelTaskAppBase::IsPaused() const
{
    // The count makes this true straight after Pause, even before the task manager has acted on
    // the request or when there is none.
    return m_nPauseCount > 0 || (m_pTaskManager && m_pTaskManager->IsPaused());
}

void QelTaskAppBase::SetTaskUpdateMode(uint8_t uSplitUpdate)
{
    if (m_pTaskManager) m_pTaskManager->SetSplitUpdate(uSplitUpdate != 0);
}

HRESULT QelTaskAppBase::SetOptionFloat(const char* pszKey, float fValue)
{
    XString value;
    // Six digits follow the point, so 0.5 is stored as "0.500000" and finer detail is lost.
    value.Format("%f", static_cast<double>(fValue));
    return SetOption(pszKey, value.CStr());
}

HRESULT QelTaskAppBase::SetOptionUnsigned(const char* pszKey, uint32_t uValue)
{
    XString value;
    value.Format("%u", uValue);
    return SetOption(pszKey, value.CStr());
}

HRESULT QelTaskAppBase::SetOptionInt(const char* pszKey, int32_t nValue)
{
    XString value;
    value.Format("%i", nValue);
    return SetOption(pszKey, value.CStr());
}

HRESULT QelTaskAppBase::SetOption(const char* pszKey, const char* pszValue)
{
    // Find gives a pointer to the stored entry, so the change is made in place and also revives an
    // entry that DisableOption switched off.
    if (QelConfigEntry* pEntry = m_config.Find(pszKey)) {
        pEntry->value = pszValue;
        pEntry->disabled = false;
    } else {
        QelConfigEntry entry = QelConfigEntry::Parse(pszKey);
        // The caller's value replaces whatever Parse took from the key text.
        entry.value = pszValue;
        if (!m_config.Add(entry)) {
            // A key that does not fit is answered, never passed off as written.
            QelAssertFailed(__FILE__, __LINE__, "m_uNumUsedLines < kMaxConfigLines-1");
            // Returning here skips the write, so the file stays as it was.
            return E_OUTOFMEMORY;
        }
    }
    return WriteOptions();
}

HRESULT QelTaskAppBase::WriteOptions()
{
    // During a hold S_OK means just that the change is noted; the result of the real write comes
    // from ReleaseOptionWrites.
    if (m_uOptionHolds > 0) {
        m_bOptionsChanged = true;
        return S_OK;
    }
    return m_config.Write();
}

void QelTaskAppBase::HoldOptionWrites()
{
    ++m_uOptionHolds;
}

HRESULT QelTaskAppBase::ReleaseOptionWrites()
{
    if (m_uOptionHolds == 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_uOptionHolds > 0");
        return E_FAIL;
    }
    // The count drops before anything else is decided. With two holds and one change, the first
    // release goes from 2 to 1 and writes nothing, and the second reaches 0 and writes.
    if (--m_uOptionHolds > 0 || !m_bOptionsChanged) return S_OK;
    // Clearing the flag lets a later hold without changes end without a write.
    m_bOptionsChanged = false;
    return m_config.Write();
}

HRESULT QelTaskAppBase::SetOptionEmpty(const char* pszKey)
{
    return SetOption(pszKey, "");
}

HRESULT QelTaskAppBase::DisableOption(const char* pszKey)
{
    QelConfigEntry* pEntry = m_config.Find(pszKey);
    if (!pEntry || pEntry->disabled) return 1;
    // The entry keeps its key and value; just the switch changes.
    pEntry->disabled = true;
    return WriteOptions();
}

void QelTaskAppBase::OnGraphicsLost()
{
    TellOglApiResourceManager(false);
    if (m_pInput) m_pInput->ReleaseInputManager();
}

void QelTaskAppBase::OnGraphicsRestored()
{
    TellOglApiResourceManager(true);
    if (m_pInput) m_pInput->CreateInputManager();
}

void QelTaskAppBase::TellOglApiResourceManager(bool bRestored)
{
    // The instance is looked up on each call and not held. When none is registered, or it lacks
    // the interface, the change is passed to nobody.
    QelPtr<IXUnknown> pInstance = Qelmo::Get()->GetInstance(CLSID_XOglApiResourceManager);
    IXOglApiResourceManager* pApi = nullptr;
    if (pInstance) pInstance->QueryInterface(IID_IXOglApiResourceManager, reinterpret_cast<void**>(&pApi));
    QelPtr<IXOglApiResourceManager> pHeld;
    pHeld.Attach(pApi);
    if (pHeld) pHeld->OnContextChange(bRestored);
}

void QelTaskAppBase::ParseCommandLine(const XCmdLine& words)
{
    for (uint32_t i = 0; i < words.GetArgCount(); ++i) {
        const XString& word = words.GetArg(i);
        const int nColon = word.Find(':');
        if (nColon < 0) {
            HandleOption(word, XString());
            continue;
        }
        // For "/W:1280" the colon is at 2, so the key is "/W" and the value starts at 3. For "/W:"
        // the start, 3, equals the length, and the value is empty without calling Mid past the
        // end.
        const uint32_t uValueStart = static_cast<uint32_t>(nColon) + 1;
        HandleOption(word.Left(static_cast<uint32_t>(nColon)),
                     uValueStart < word.GetLength() ? word.Mid(uValueStart) : XString());
    }
}

void QelTaskAppBase::LoadConfigFile(const char* pszFileName)
{
    // The name is set before the file is opened, so the option store knows its file even when
    // there is none to read yet.
    m_config.SetFile(pszFileName);
    IXStream* pOpened = nullptr;
    const HRESULT hr =
        GetDefaultFileSystemStorage()->OpenStream(m_config.GetFile().CStr(), kStorageMode_Read, &pOpened);
    QelPtr<IXStream> pStream;
    pStream.Attach(pOpened);
    if (XFAILED(hr) || !pStream) return;

    std::string text;
    char buffer[4096];
    // Reading stops at an error or at zero bytes, and the text gathered so far is still parsed.
    uint32_t uRead = 0;
    while (XSUCCEEDED(pStream->Read(buffer, sizeof(buffer), &uRead)) && uRead > 0) text.append(buffer, uRead);
    // The stream is let go before the words are handled, so an override of HandleOption that
    // writes options does not meet this reader.
    pStream = nullptr;

    XCmdLine words;
    words.Split(CleanConfigText(text).c_str());
    ParseCommandLine(words);
}

void QelTaskAppBase::HandleOption(const XString& key, const XString& value)
{
    // Words are handled in order, so the later of "/WIN" and "/FS" decides the one full-screen
    // bit.
    if (key.Compare("/WIN") == 0) {
        m_uDisplayFlags &= ~kDisplayFullScreen;
    } else if (key.Compare("/FS") == 0) {
        m_uDisplayFlags |= kDisplayFullScreen;
    } else if (key.Compare("/W") == 0) {
        m_uWidth = static_cast<uint32_t>(QelAtoi(value.CStr()));
    } else if (key.Compare("/H") == 0) {
        m_uHeight = static_cast<uint32_t>(QelAtoi(value.CStr()));
    } else if (key.Compare("/LOG") == 0) {
        SetLogMask(LogMaskFromOption(value));
    } else if (key.Compare("/REFRESH") == 0) {
        // The cast keeps the low byte: "/REFRESH:60" gives 60, but "/REFRESH:300" gives 44.
        m_uRefreshRate = static_cast<uint8_t>(QelAtoi(value.CStr()));
        m_uSecondRefreshRate = m_uRefreshRate;
    } else if (key.Compare("/VSYNC") == 0) {
        m_nVerticalSync = QelAtoi(value.CStr());
    }
}

void QelTaskAppBase::CreateMovieManager(uint32_t uArgument)
{
    QELASSERT(!m_MovieManager);
    if (m_MovieManager) return;
    m_MovieManager = CreateByClassId<IXMovieManager>(CLSID_XMovieManager, IID_IXMovieManager);
    if (m_MovieManager) m_MovieManager->Initialise(uArgument);
}

void QelTaskAppBase::CreateMovieManager(IXUnknown* pRenderInstance)
{
    QELASSERT(!m_MovieManager);
    if (m_MovieManager) return;
    m_MovieManager = CreateByClassId<IXMovieManager>(CLSID_XMovieManager, IID_IXMovieManager);
    if (m_MovieManager) m_MovieManager->Initialise(pRenderInstance);
}

void QelTaskAppBase::DestroyMovieManager()
{
    QELASSERT(m_MovieManager);
    if (!m_MovieManager) return;
    // The instance is revoked while the member still holds it. Once the member is null,
    // CreateMovieManager may be called again.
    Qelmo::Get()->RevokeInstance(CLSID_XMovieManager, m_MovieManager);
    m_MovieManager = nullptr;
}

// The first manager made stays, so a call with a chosen class or settings has to come before the
// first GetAnalyticsManager, which would make the default one.
void QelTaskAppBase::CreateAnalyticsManager(const GUID& clsid, const QelScript::Datum* pSettings)
{
    QELASSERT(!m_AnalyticsManager);
    if (m_AnalyticsManager) return;
    m_AnalyticsManager = CreateByClassId<IXAnalyticsManager>(clsid, IID_IXAnalyticsManager);
    if (m_AnalyticsManager) m_AnalyticsManager->Initialise(pSettings);
}

void QelTaskAppBase::CreateHttpManager(const QelScript::Datum* pSettings)
{
    if (m_HttpMan) {
        QelAssertFailed(__FILE__, __LINE__, "m_HttpMan == NULL");
        return;
    }
    m_HttpMan = CreateByClassId<IXHttpManager>(CLSID_XHttpManager, IID_IXHttpManager);
    if (m_HttpMan) m_HttpMan->Init(pSettings);
}

IXAnalyticsManager* QelTaskAppBase::GetAnalyticsManager()
{
    QelTaskAppBase* pApp = GetTaskApp();
    if (!pApp) return nullptr;
    // If creation fails the answer is null, and the next call tries again.
    if (!pApp->m_AnalyticsManager) pApp->CreateAnalyticsManager(CLSID_XAnalyticsManager, nullptr);
    return pApp->m_AnalyticsManager;
}

}  // namespace QelHelp
