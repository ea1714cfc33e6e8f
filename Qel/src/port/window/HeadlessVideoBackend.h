#pragma once
// The headless video backend: stands in for the display and its windows where there is no window
// system (CI, servers), and for WGL through EGL surfaceless contexts on Mesa (llvmpipe).
//
// Windows have no OS window: a window is its record, with the client size it was asked for. The
// display is a desktop of 1024 x 768 with the modes 800 x 600, 1024 x 768, 1280 x 720 and
// 1920 x 1080, each at 32 bits and 60 Hz; a display change answers what a test has set
// (DISP_CHANGE_SUCCESSFUL unless told otherwise) and, when it succeeds, the display takes the mode.
// OpenGL contexts are EGL compatibility contexts current without a surface; their back and front
// buffers are the device context's renderbuffer pairs (port/gl/Wgl.h, HeadlessGl.h).

#include "port/window/VideoBackend.h"

#include <vector>

namespace port {

class HeadlessVideoBackend final : public VideoBackend
{
public:
    const char* GetName() const override { return "headless"; }

    void GetDisplaySize(int* pnWidth, int* pnHeight) override;
    bool GetDisplayMode(uint32_t nIndex, DisplayModeInfo* pMode) override;
    LONG ChangeDisplayMode(const DisplayModeInfo* pMode, DWORD dwFlags) override;

    bool CreateNativeWindow(WindowRecord&) override { return true; }
    void DestroyNativeWindow(WindowRecord&) override {}
    void ShowNativeWindow(WindowRecord&, bool) override {}
    void SetNativeTitle(WindowRecord&, const std::string&) override {}
    void MoveNativeWindow(WindowRecord&) override {}
    void ShowNativeCursor(bool) override {}
    void ClipNativeCursor(WindowRecord*, const RECT*) override {}

    bool CreateNativeContext(GlContext& context, GlContext* pShare) override;
    void DeleteNativeContext(GlContext& context) override;
    bool MakeNativeCurrent(GlContext* pContext) override;
    bool SwapNativeBuffers(DeviceContext& dc) override;
    PROC GetNativeProcAddress(const char* pszName) override;
    void ReadBuffer(GLenum eMode) override;
    void DrawBuffer(GLenum eMode) override;
};

// What tests set on the headless display. Process-wide: a test that changes it resets it.
struct HeadlessDisplayChange
{
    bool bRestore;  // back to the display's own mode
    DisplayModeInfo mode;
    DWORD dwFlags;
};
// The modes the display reports, in order; Reset gives the fixed list again.
void SetHeadlessDisplayModes(std::vector<DisplayModeInfo> modes);
// The answer of every display change from now on.
void SetHeadlessDisplayChangeAnswer(LONG nAnswer);
// The display changes asked for since the last reset, oldest first.
const std::vector<HeadlessDisplayChange>& GetHeadlessDisplayChanges();
// The fixed mode list, changes succeeding, the desktop mode, no changes recorded.
void ResetHeadlessDisplay();

}  // namespace port
