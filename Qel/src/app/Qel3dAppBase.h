#pragma once
// The 3-D application: owns the render manager and the camera, runs the timed main loop, pumps
// the thread's window messages, turns application messages into display and loop changes, and
// applies display changes between frames.
//
// One pass of the loop measures the milliseconds since the last pass and hands them to Tick:
//   step   = elapsed, at most 150 ms (a stall becomes one 150 ms step: game time falls behind
//            real time instead of jumping); a fixed step, when set, replaces it unclamped;
//   scaled = time scale x step, truncated; 0 becomes 1; a paused task manager makes it 0;
//   then UpdateFrame(scaled), the message pump, a pending full-screen toggle or else a pending
//   mode change, and the render with scaled (also while paused or with updates off).
// Each pass is one frame of the frame profiler; after the step the pass serves the frame-capture
// link and counts the frame in the frame-rate meter. Unless the render manager is quiet, a pass
// writes "FPS: %3.1f\n" to the debug text writer.

#include "app/IXCamera.h"
#include "app/IXRenderManager.h"
#include "app/QelAppBase.h"
#include "app/XFrameCapture.h"
#include "app/XFrameProfiler.h"

#include "XBase/IXStream.h"

#include <cstdint>
#include <memory>

class XTextStream;

namespace QelHelp {

class Qel3dAppBase : public QelAppBase
{
    QEL_DECLARE_CLASS()

    static constexpr uint32_t kMaxStepMs = 150;

    // Renderer kinds; only the OpenGL render manager exists.
    static constexpr int32_t kRendererOpenGL = 2;

    // Display flag bits.
    static constexpr uint8_t kDisplayFullScreen = 1 << 0;
    static constexpr uint8_t kDisplayOption1 = 1 << 1;
    static constexpr uint8_t kDisplayOption2 = 1 << 2;
    static constexpr uint8_t kDisplayTogglePending = 1 << 3;
    static constexpr uint8_t kDisplayModePending = 1 << 4;
    static constexpr uint8_t kDisplayRenderingEnabled = 1 << 5;

    // State flag bits.
    static constexpr uint8_t kStateUpdatesEnabled = 1 << 1;
    static constexpr uint8_t kStateInEventPump = 1 << 3;
    static constexpr uint8_t kStateOwnsTextWriter = 1 << 4;

    Qel3dAppBase();
    ~Qel3dAppBase() override;

    // 256 (close) and 512 (quit) end the loop after the current pass and answer 0; 261 and 262
    // switch the full-screen bit off and on, 513 asks for a full-screen toggle at the next frame
    // step; every other kind answers 1.
    HRESULT HandleMessage(Message* pMsg) override;
    // The main loop: OnBeforeRun, then passes while the application runs (at least one).
    void Run() override;
    // Makes the render manager with the display mode, then the camera with its default view.
    // E_FAIL when there is no render manager: the loop cannot run without one.
    HRESULT Initialise(uint32_t uSplitUpdate) override;
    // Shuts the render manager down and lets it go (and its text writer, when it is the debug
    // text writer).
    HRESULT Shutdown() override;

    // Answers the old scale.
    virtual float SetTimeScale(float fScale);
    // The current pass ends the loop.
    virtual void Quit() { m_bRunning = false; }
    // Takes the thread's window messages until the queue is empty (0) or a WM_QUIT comes (1;
    // it is not dispatched). Nested pumps are reported.
    virtual uint32_t PumpMessages();
    // Called once by Run before the first pass.
    virtual void OnBeforeRun() {}
    // The frame step described above.
    virtual void Tick(uint32_t uElapsedMs);
    // Restores round-to-nearest and masked floating-point exceptions, and restarts the system's
    // idle count.
    virtual void UpdateFrame(uint32_t uStepMs);
    virtual void SetRendererFlag(bool) {}

    // Stores the mode (one bit count for both, one refresh rate for both) and asks for a mode
    // change at the next frame step.
    void SetDisplayMode(bool bFullScreen, uint32_t uBitsPerPixel, uint32_t uWidth, uint32_t uHeight,
                        uint32_t uRefreshRate, int32_t nVerticalSync);
    // 0 goes back to measured time.
    void SetFixedStep(uint32_t uStepMs) { m_uFixedStep = uStepMs; }
    // The frame step stops asking the render manager to render.
    void DisableRendering() { m_uDisplayFlags &= ~kDisplayRenderingEnabled; }
    // While rendering is enabled, the frame step draws one pass in uPasses (the passes whose frame
    // count is a multiple of it) and has the render manager skip the others, which steps its
    // clock and animations all the same; 0 and 1 draw every pass. The passes' updates are those
    // of a loop that draws them all: what is drawn never changes what is updated.
    void SetDrawInterval(uint32_t uPasses) { m_uDrawInterval = uPasses; }
    // Whether the current pass (the last frame counted) draws its frame.
    bool IsPassDrawn() const;
    // The render manager's on-screen text output becomes the debug text writer (the application's
    // own writer is deleted), when the render manager makes one.
    void UseRendererTextOutput(const char* pszFontImageName);
    // Straight to the render manager, without the pending bits.
    void SetFullScreen(bool bFullScreen);
    // The camera with a reference added.
    IXCamera* GetHeldInterface();
    // The two light views (0: the shadow view), empty until the game fills them; null for an
    // empty slot or an index of 2 or more.
    static constexpr uint32_t kLightViewCount = 2;
    IXCamera* GetLightView(uint32_t uIndex) const { return uIndex < kLightViewCount ? m_apLightViews[uIndex] : nullptr; }
    // An index of 2 or more is reported and ignored.
    void SetLightView(uint32_t uIndex, IXCamera* pView);
    // The record handed to the render manager.
    XDisplayMode GetDisplayModeRecord() const;

    bool IsRunning() const { return m_bRunning; }
    float GetTimeScale() const { return m_fTimeScale; }
    uint32_t GetWidth() const { return m_uWidth; }
    uint32_t GetHeight() const { return m_uHeight; }
    uint8_t GetDisplayFlags() const { return m_uDisplayFlags; }
    uint8_t GetStateFlags() const { return m_uStateFlags; }
    uint32_t GetFrameCounter() const { return m_uFrameCounter; }
    uint32_t GetUpdateTime() const { return m_uUpdateTime; }
    IXRenderManager* GetRenderManager() const { return m_pRenderManager; }
    IXCamera* GetCamera() const { return m_pCamera; }
    XFrameProfiler& GetFrameProfiler() { return *m_pFrameProfiler; }
    // A developer build hands the link a listener (XCaptureSocketListener::Open).
    XFrameCapture& GetFrameCapture() { return m_capture; }

    // The process-wide time of the main loop's last pass, in milliseconds.
    static uint32_t* GetLoopTimer();
    static void RestartLoopTimer();
    // The milliseconds since the last pass (unsigned, wrapping); the timer restarts.
    static uint32_t TakeLoopElapsed();

protected:
    // One pass of the loop; answers whether the application still runs.
    bool RunPass();
    void CreateRenderer();
    void CreateCamera();
    void SetFlag(uint8_t& uFlags, uint8_t uBit, bool bSet) { uFlags = bSet ? (uFlags | uBit) : (uFlags & ~uBit); }

    float m_fTimeScale = 1.0f;
    bool m_bRunning = true;
    int32_t m_nRendererKind = kRendererOpenGL;
    uint32_t m_uWidth = 800;
    uint32_t m_uHeight = 600;
    uint8_t m_uDisplayFlags = kDisplayRenderingEnabled;
    int32_t m_nVerticalSync = 1;
    uint8_t m_uFirstBitCount = 24;
    uint8_t m_uSecondBitCount = 32;
    uint8_t m_uRefreshRate = 60;
    uint8_t m_uSecondRefreshRate = 60;
    QelPtr<IXCamera> m_pCamera;
    QelPtr<IXCamera> m_apLightViews[kLightViewCount];
    uint32_t m_uUpdateTime = 0;
    QelPtr<IXRenderManager> m_pRenderManager;
    QelPtr<IXStream> m_pOutputStream;
    std::unique_ptr<XTextStream> m_pTextWriter;
    uint8_t m_uStateFlags = kStateUpdatesEnabled | kStateOwnsTextWriter;
    uint32_t m_uFixedStep = 0;
    uint32_t m_uFrameCounter = 0;
    uint32_t m_uDrawInterval = 1;
    std::unique_ptr<XFrameProfiler> m_pFrameProfiler;
    XFrameCapture m_capture;

private:
    void ApplyDisplayChanges();
};

}  // namespace QelHelp
