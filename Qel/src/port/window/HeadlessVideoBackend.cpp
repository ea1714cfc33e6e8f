/*
 * Answers display, window and OpenGL requests without a window system. Display state lives in one
 * process-wide record that starts on first use and is shared by the backend's methods and the test
 * functions at the end, so a second backend object sees the same modes and history. Context and
 * buffer calls go straight to the EGL layer and never touch that record.
 */
#include "port/window/HeadlessVideoBackend.h"

#include "port/gl/EglContexts.h"

namespace port {
namespace {

constexpr DisplayModeInfo kHeadlessDesktopMode = {1024, 768, 32, 60};

std::vector<DisplayModeInfo> HeadlessFixedModes()
{
    return {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 32, 60}, {1920, 1080, 32, 60}};
}

struct HeadlessDisplay
{
    std::vector<DisplayModeInfo> modes = HeadlessFixedModes();
    DisplayModeInfo current = kHeadlessDesktopMode;
    LONG nChangeAnswer = DISP_CHANGE_SUCCESSFUL;
    std::vector<HeadlessDisplayChange> changes;
};

HeadlessDisplay& TheHeadlessDisplay()
{
    static HeadlessDisplay s_display;
    return s_display;
}

}  // namespace

void HeadlessVideoBackend::GetDisplaySize(int* pnWidth, int* pnHeight)
{
    const DisplayModeInfo& current = TheHeadlessDisplay().current;
    *pnWidth = static_cast<int>(current.uWidth);
    *pnHeight = static_cast<int>(current.uHeight);
}

bool HeadlessVideoBackend::GetDisplayMode(uint32_t nIndex, DisplayModeInfo* pMode)
{
    const std::vector<DisplayModeInfo>& modes = TheHeadlessDisplay().modes;
    if (nIndex >= modes.size()) return false;
    *pMode = modes[nIndex];
    return true;
}

LONG HeadlessVideoBackend::ChangeDisplayMode(const DisplayModeInfo* pMode, DWORD dwFlags)
{
    HeadlessDisplay& display = TheHeadlessDisplay();
    // Recorded before the answer is looked at, so refused changes show up in the list too. A null
    // mode is stored as a restore carrying 1024 x 768; on refusal the current mode stays as it
    // was.
    display.changes.push_back({pMode == nullptr, pMode ? *pMode : kHeadlessDesktopMode, dwFlags});
    if (display.nChangeAnswer == DISP_CHANGE_SUCCESSFUL) display.current = pMode ? *pMode : kHeadlessDesktopMode;
    return display.nChangeAnswer;
}

bool HeadlessVideoBackend::CreateNativeContext(GlContext& context, GlContext* pShare)
{
    return egl::CreateContext(context, pShare);
}

void HeadlessVideoBackend::DeleteNativeContext(GlContext& context)
{
    egl::DeleteContext(context);
}

bool HeadlessVideoBackend::MakeNativeCurrent(GlContext* pContext)
{
    return egl::MakeCurrent(pContext);
}

bool HeadlessVideoBackend::SwapNativeBuffers(DeviceContext& dc)
{
    return egl::SwapBuffers(dc);
}

PROC HeadlessVideoBackend::GetNativeProcAddress(const char* pszName)
{
    return egl::GetProcAddress(pszName);
}

void HeadlessVideoBackend::ReadBuffer(GLenum eMode)
{
    egl::ReadBuffer(eMode);
}

void HeadlessVideoBackend::DrawBuffer(GLenum eMode)
{
    egl::DrawBuffer(eMode);
}

void SetHeadlessDisplayModes(std::vector<DisplayModeInfo> modes)
{
    // Replaces only the list; the current mode stays, even when the new list lacks it.
    TheHeadlessDisplay().modes = std::move(modes);
}

void SetHeadlessDisplayChangeAnswer(LONG nAnswer)
{
    TheHeadlessDisplay().nChangeAnswer = nAnswer;
}

// The reference is to the live list: later changes grow it and a reset empties it.
const std::vector<HeadlessDisplayChange>& GetHeadlessDisplayChanges()
{
    return TheHeadlessDisplay().changes;
}

void ResetHeadlessDisplay()
{
    TheHeadlessDisplay() = HeadlessDisplay();
}

}  // namespace port
