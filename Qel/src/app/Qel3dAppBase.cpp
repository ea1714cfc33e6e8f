/*
 * Drives the main loop: Run repeats RunPass until m_bRunning is cleared, and each pass measures
 * the elapsed time and gives it to Tick, which makes a step of it, updates, pumps window messages
 * and then renders or skips. Full-screen toggles and mode changes wait as bits in m_uDisplayFlags
 * until ApplyDisplayChanges carries them out. Initialise makes the render manager and camera, and
 * Shutdown lets the render manager go. The global debug text writer is the application's own until
 * UseRendererTextOutput replaces it with the renderer's.
 */
#include "app/Qel3dAppBase.h"

#include "app/ApplicationMessages.h"
#include "app/FrameRateMeter.h"
#include "app/Message.h"
#include "app/TaskManager.h"

#include "XBase/DebugTextWriter.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/Win32Timer.h"
#include "XBase/XNullStream.h"
#include "XBase/XTextStream.h"
#include "port/win32/PerformanceCounter.h"
#include "port/win32/SystemIdleTimer.h"
#include "port/win32/WindowMessageQueue.h"

#include <cfenv>

namespace QelHelp {

QEL_IMPLEMENT_CLASS_EX(Qel3dAppBase, "Qel3dAppBase", QelAppBase, nullptr, 0, nullptr, nullptr);

namespace {

// Milliseconds at the last loop pass. It is one clock for the whole program, not one per
// application object.
uint32_t g_uLoopLastTime = 0;

// time scale x step, truncated toward zero. A product below 1, negative or NaN gives 0 (which the
// frame step makes 1); one beyond 32 bits gives the largest step.
uint32_t ScaleStep(float fScale, uint32_t uStep)
{
    const float fScaled = fScale * static_cast<float>(uStep);
    // Written as a negation because a comparison with NaN is false. A scale of 0.5 and a step of
    // 33 give 16.5, which becomes 16.
    if (!(fScaled >= 1.0f)) return 0;
    // Converting a float of 2^32 or more to 32 bits is undefined, so it is caught first.
    if (fScaled >= 4294967296.0f) return 0xFFFFFFFF;
    return static_cast<uint32_t>(fScaled);
}

bool IsTaskManagerPaused()
{
    const TaskManager* pTaskManager = TaskManager::GetInstance();
    return pTaskManager && pTaskManager->IsPaused();
}

// SSE has no precision field; rounding and the exception masks are what matter on x86-64.
void RestoreFloatingPointMode()
{
    if (std::fegetround() != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    // fegetexcept tells which exceptions trap, not which have been raised.
    if (fegetexcept() != 0) fedisableexcept(FE_ALL_EXCEPT);
}

}  // namespace

Qel3dAppBase::Qel3dAppBase()
{
    IXStream* pStream = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XNullStream, IID_IXStream, reinterpret_cast<void**>(&pStream));
    // Attach takes over the reference that CreateInstance gave; adding another would keep the
    // stream alive for good.
    m_pOutputStream.Attach(pStream);
    m_pTextWriter = std::make_unique<XTextStream>(m_pOutputStream);
    // Debug text goes to the null stream, and so nowhere, until the renderer's text output takes
    // over.
    SetDebugTextWriter(m_pTextWriter.get());
    // Only a running capture records.
    m_pFrameProfiler = std::make_unique<XFrameProfiler>();
    m_pFrameProfiler->EnableProfiling(false);
}

Qel3dAppBase::~Qel3dAppBase()
{
    if (m_uStateFlags & kStateOwnsTextWriter) {
        // The global is cleared only while it still names this writer, since another may have been
        // set meanwhile.
        if (GetDebugTextWriter() == m_pTextWriter.get()) SetDebugTextWriter(nullptr);
        m_pTextWriter.reset();
    }
    // The stream is let go after the text writer that was built on it.
    m_pOutputStream = nullptr;
    m_capture.SetListener(nullptr);
    m_pFrameProfiler.reset();
    m_pRenderManager = nullptr;
    m_pCamera = nullptr;
}

// Gives 0 for a null, close or quit message and 1 for others, including the display messages it
// acts on.
HRESULT Qel3dAppBase::HandleMessage(Message* pMsg)
{
    if (!pMsg) return 0;
    switch (pMsg->GetKind()) {
    case kMsgAppClose:
    case kMsgAppQuit:
        // The pass under way still runs to its end; the loop stops at the next test of the flag.
        m_bRunning = false;
        return 0;
    case kMsgAppWindowed:
        // This only records the state: no pending bit is set, so ApplyDisplayChanges does nothing
        // for it.
        m_uDisplayFlags &= ~kDisplayFullScreen;
        break;
    case kMsgAppFullScreen:
        m_uDisplayFlags |= kDisplayFullScreen;
        break;
    case kMsgAppToggleFullScreen:
        // Two toggles before the next ApplyDisplayChanges count as one, because the bit is only
        // set.
        m_uDisplayFlags |= kDisplayTogglePending;
        break;
    default:
        break;
    }
    return 1;
}

void Qel3dAppBase::Run()
{
    OnBeforeRun();
    const uint32_t uNow = Win32Timer::GetElapsedMilliseconds();
    // Both clocks start from the same reading, taken after OnBeforeRun, so its time is not part of
    // the first step.
    FrameRateMeter::RestartFrameRateTiming(uNow);
    *GetLoopTimer() = uNow;
    while (RunPass()) {
    }
}

bool Qel3dAppBase::RunPass()
{
    if (!m_bRunning) return false;
    XTextStream* pWriter = GetDebugTextWriter();
    if (m_pRenderManager && !m_pRenderManager->IsQuiet() && pWriter)
        pWriter->Printf("FPS: %3.1f\n", static_cast<double>(FrameRateMeter::GetFrameRate()));
    const uint32_t uElapsed = TakeLoopElapsed();
    m_pFrameProfiler->BeginFrame();
    if (m_bRunning) Tick(uElapsed);
    m_pFrameProfiler->EndFrame();
    m_capture.Serve(*m_pFrameProfiler);
    FrameRateMeter::CountFrame();
    return m_bRunning;
}

HRESULT Qel3dAppBase::Initialise(uint32_t)
{
    CreateRenderer();
    CreateCamera();
    // Only a missing render manager counts as failure; a missing camera does not.
    return m_pRenderManager ? S_OK : E_FAIL;
}

HRESULT Qel3dAppBase::Shutdown()
{
    // Once the application has given up its own writer, the global one belongs to the render
    // manager, so it is withdrawn before the manager shuts down.
    if (!(m_uStateFlags & kStateOwnsTextWriter) && m_pRenderManager) SetDebugTextWriter(nullptr);
    if (m_pRenderManager) m_pRenderManager->Shutdown();
    m_pRenderManager = nullptr;
    return 0;
}

void Qel3dAppBase::CreateRenderer()
{
    // Only the OpenGL kind makes a render manager. Other kinds assert and make none, so Initialise
    // then reports failure.
    switch (m_nRendererKind) {
    case kRendererOpenGL: {
        IXRenderManager* pRenderManager = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOpenGLRenderManager, IID_IXRenderManager,
                                     reinterpret_cast<void**>(&pRenderManager));
        m_pRenderManager.Attach(pRenderManager);
        if (m_pRenderManager) m_pRenderManager->SetDisplayMode(GetDisplayModeRecord());
        break;
    }
    case 1:
    case 7:
        QELASSERT(false);
        break;
    default:
        QELASSERT(0);
        break;
    }
}

void Qel3dAppBase::CreateCamera()
{
    IXCamera* pCamera = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XCamera, IID_IXCamera, reinterpret_cast<void**>(&pCamera));
    m_pCamera.Attach(pCamera);
    QELASSERT(m_pCamera != 0);
    if (!m_pCamera) return;
    m_pCamera->SetPosition(7.0f, 10.0f, 4.0f);
    m_pCamera->SetTarget(0.0f, 0.0f, 0.0f);
    m_pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    m_pCamera->SetFrustum({-0.64f, 0.64f, -0.48f, 0.48f, 1.0f, 1000.0f, false});
}

float Qel3dAppBase::SetTimeScale(float fScale)
{
    const float fOld = m_fTimeScale;
    m_fTimeScale = fScale;
    return fOld;
}

uint32_t Qel3dAppBase::PumpMessages()
{
    // The flag is set while messages are dispatched, so a window handler that pumps again is
    // reported.
    if (m_uStateFlags & kStateInEventPump) QelAssertFailed(__FILE__, __LINE__, "m_bInEventPump == false");
    m_uStateFlags |= kStateInEventPump;
    uint32_t uResult = 0;
    port::WindowMessage msg;
    while (port::PeekMessageA(&msg, port::PM_REMOVE)) {
        if (msg.message == port::WM_QUIT) {
            // WM_QUIT is not dispatched. It ends the pump with result 1, and messages behind it
            // stay queued.
            uResult = 1;
            break;
        }
        port::TranslateMessage(&msg);
        port::DispatchMessageA(&msg);
    }
    m_uStateFlags &= ~kStateInEventPump;
    return uResult;
}

void Qel3dAppBase::Tick(uint32_t uElapsedMs)
{
    ++m_uFrameCounter;
    uint32_t uStep = uElapsedMs > kMaxStepMs ? kMaxStepMs : uElapsedMs;
    // A fixed step replaces the measured time and is not capped, but the time scale still applies:
    // 20 at scale 0.5 gives 10.
    if (m_uFixedStep != 0) uStep = m_uFixedStep;
    uint32_t uScaled = ScaleStep(m_fTimeScale, uStep);
    // A running step is at least 1: 10 ms at scale 0.05 is 0.5, cut to 0 and raised to 1. The
    // pause test has to come after this, so that a paused step stays 0.
    if (uScaled == 0) uScaled = 1;
    if (IsTaskManagerPaused()) uScaled = 0;

    if ((m_uStateFlags & kStateUpdatesEnabled) && m_bRunning) {
        int64_t nStart = 0;
        int64_t nEnd = 0;
        port::QueryPerformanceCounter(&nStart);
        UpdateFrame(uScaled);
        port::QueryPerformanceCounter(&nEnd);
        m_uUpdateTime = Win32Timer::TicksToMicroseconds(static_cast<uint64_t>(nEnd - nStart));
        PumpMessages();
        // Applied after the pump, so a change asked for by a window message takes hold before this
        // pass renders.
        ApplyDisplayChanges();
    }
    // Without a render manager (a failed initialisation) there is nothing to render with.
    if (!(m_uDisplayFlags & kDisplayRenderingEnabled) || !m_pRenderManager) return;
    if (IsPassDrawn())
        m_pRenderManager->Render(uScaled);
    else
        m_pRenderManager->Skip(uScaled);
}

bool Qel3dAppBase::IsPassDrawn() const
{
    // With an interval of 3, passes 3, 6 and 9 are drawn. Intervals 0 and 1 draw every pass, and 0
    // never reaches the remainder.
    return (m_uDisplayFlags & kDisplayRenderingEnabled) && (m_uDrawInterval <= 1 || m_uFrameCounter % m_uDrawInterval == 0);
}

// A toggle and a mode change never apply in the same step: the mode change waits a frame.
void Qel3dAppBase::ApplyDisplayChanges()
{
    if (m_uDisplayFlags & kDisplayTogglePending) {
        m_uDisplayFlags ^= kDisplayFullScreen;
        if (m_pRenderManager) m_pRenderManager->SetFullScreen(m_uDisplayFlags & kDisplayFullScreen);
        m_uDisplayFlags &= ~kDisplayTogglePending;
    } else if (m_uDisplayFlags & kDisplayModePending) {
        if (m_pRenderManager) {
            m_pRenderManager->SetDisplayMode(GetDisplayModeRecord());
            m_pRenderManager->SetFullScreen(m_uDisplayFlags & kDisplayFullScreen);
        }
        // Cleared even without a render manager, because CreateRenderer passes the current mode to
        // the one it makes.
        m_uDisplayFlags &= ~kDisplayModePending;
    }
}

void Qel3dAppBase::UpdateFrame(uint32_t)
{
    RestoreFloatingPointMode();
    // Repeated on each update, so that the system does not count itself idle while the application
    // runs.
    port::RestartSystemIdleCount();
}

void Qel3dAppBase::SetDisplayMode(bool bFullScreen, uint32_t uBitsPerPixel, uint32_t uWidth, uint32_t uHeight,
                                  uint32_t uRefreshRate, int32_t nVerticalSync)
{
    m_uWidth = uWidth;
    m_uHeight = uHeight;
    // These casts keep the low 8 bits: a refresh rate of 144 fits, while 300 would become 44.
    m_uFirstBitCount = static_cast<uint8_t>(uBitsPerPixel);
    m_uSecondBitCount = static_cast<uint8_t>(uBitsPerPixel);
    m_uRefreshRate = static_cast<uint8_t>(uRefreshRate);
    m_uSecondRefreshRate = static_cast<uint8_t>(uRefreshRate);
    m_nVerticalSync = nVerticalSync;
    SetFlag(m_uDisplayFlags, kDisplayFullScreen, bFullScreen);
    m_uDisplayFlags |= kDisplayModePending;
}

void Qel3dAppBase::UseRendererTextOutput(const char* pszFontImageName)
{
    XTextStream* pWriter = m_pRenderManager ? m_pRenderManager->CreateTextOutput(pszFontImageName) : nullptr;
    // On failure the present writer stays in use.
    if (!pWriter) return;
    if (m_uStateFlags & kStateOwnsTextWriter) {
        m_pTextWriter.reset();
        m_uStateFlags &= ~kStateOwnsTextWriter;
    }
    // Until this call the global may still name the writer just freed, so nothing may print in
    // between.
    SetDebugTextWriter(pWriter);
}

void Qel3dAppBase::SetFullScreen(bool bFullScreen)
{
    if (m_pRenderManager) m_pRenderManager->SetFullScreen(bFullScreen);
}

// The caller gets a reference of its own and must release it; without a camera the result is null.
IXCamera* Qel3dAppBase::GetHeldInterface()
{
    if (m_pCamera) m_pCamera->AddRef();
    return m_pCamera;
}

void Qel3dAppBase::SetLightView(uint32_t uIndex, IXCamera* pView)
{
    QELASSERT(uIndex < kLightViewCount);
    if (uIndex < kLightViewCount) m_apLightViews[uIndex] = pView;
}

XDisplayMode Qel3dAppBase::GetDisplayModeRecord() const
{
    XDisplayMode mode{};
    mode.nWidth = static_cast<int32_t>(m_uWidth);
    mode.nHeight = static_cast<int32_t>(m_uHeight);
    mode.nRefreshRate = m_uRefreshRate;
    mode.nSecondRefreshRate = m_uSecondRefreshRate;
    mode.nFirstBitCount = m_uFirstBitCount;
    mode.nSecondBitCount = m_uSecondBitCount;
    mode.nVerticalSync = m_nVerticalSync;
    mode.bFullScreen = (m_uDisplayFlags & kDisplayFullScreen) ? 1 : 0;
    mode.bOption1 = (m_uDisplayFlags & kDisplayOption1) ? 1 : 0;
    mode.bOption2 = (m_uDisplayFlags & kDisplayOption2) ? 1 : 0;
    return mode;
}

uint32_t* Qel3dAppBase::GetLoopTimer()
{
    return &g_uLoopLastTime;
}

void Qel3dAppBase::RestartLoopTimer()
{
    // Drops the time since the last pass, so a long wait does not enter the next step.
    g_uLoopLastTime = Win32Timer::GetElapsedMilliseconds();
}

uint32_t Qel3dAppBase::TakeLoopElapsed()
{
    const uint32_t uNow = Win32Timer::GetElapsedMilliseconds();
    // Unsigned subtraction stays right when the millisecond count wraps: from 0xFFFFFFF0 to 0x10
    // is 32.
    const uint32_t uElapsed = uNow - g_uLoopLastTime;
    g_uLoopLastTime = uNow;
    return uElapsed;
}

}  // namespace QelHelp
