/*
 * Runs windows, display modes, OpenGL contexts and input on SDL and turns SDL events into
 * Win32-style messages. Start must succeed first: it opens SDL's video and installs the message
 * pump, after which PeekMessageA drains SDL's events through PumpEvents and TranslateEvent into
 * the calling thread's queue. A map from SDL window id to window record links each event to its
 * window, and some events update the record before a message is posted. Full screen is not a
 * stored flag but is worked out from a window's style, position and size against the display size.
 */
#include "port/window/SdlVideoBackend.h"

#include "port/sdl/SdlCalls.h"
#include "port/window/LostDisplay.h"

#include <algorithm>
#include <string>

namespace port {
namespace {

// The pump is a plain function without arguments, so the backend it serves has to be reachable
// from here. Start sets it and the destructor clears it.
SdlVideoBackend* g_pPumpingSdlBackend = nullptr;

// Kept outside the backend object, so the reason for a failed start outlives the backend that
// failed.
std::string& SdlStartError()
{
    static std::string s_error;
    return s_error;
}

void PumpSdlEvents()
{
    if (g_pPumpingSdlBackend) g_pPumpingSdlBackend->PumpEvents();
}

// Null for a null record as well as for a record without a native window, so callers test one
// result for both.
SDL_Window* SdlWindowOf(const WindowRecord* pWindow)
{
    return pWindow ? static_cast<SDL_Window*>(pWindow->pNative) : nullptr;
}

// The part of a client rectangle that lies on the window's display, in window coordinates. X
// refuses a cursor confinement that reaches past the screen (a window larger than its screen
// would end the program with an X error), so the rectangle is cut to what the player can reach.
bool VisibleClientPart(SDL_Window* pSdl, const RECT& client, SDL_Rect& visible)
{
    visible = {client.left, client.top, client.right - client.left, client.bottom - client.top};
    SDL_Rect display = {};
    const int nDisplay = Sdl().SDL_GetWindowDisplayIndex(pSdl);
    // Without display bounds nothing can be cut, so the rectangle goes through whole if it has any
    // area.
    if (nDisplay < 0 || Sdl().SDL_GetDisplayBounds(nDisplay, &display) != 0) return visible.w > 0 && visible.h > 0;
    int x = 0;
    int y = 0;
    Sdl().SDL_GetWindowPosition(pSdl, &x, &y);
    // The display's bounds moved into window coordinates. With a window at (100, 50) on a 1024 x
    // 768 display at (0, 0) this is {-100, -50, 1024, 768}, and a client area of 1280 x 1024 is
    // cut to {0, 0, 924, 718}. When nothing overlaps the answer is false and the cursor is not
    // confined.
    const SDL_Rect onWindow = {display.x - x, display.y - y, display.w, display.h};
    return Sdl().SDL_IntersectRect(&visible, &onWindow, &visible) == SDL_TRUE;
}

// Negative coordinates, as when a drag leaves the window, wrap to 16 bits: (-1, 2) becomes
// 0x0002FFFF. A reader has to take each half as a signed 16-bit number to get -1 back.
LPARAM SdlClientPoint(int x, int y)
{
    return MakeLParam(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

LPARAM SdlClientSize(const WindowRecord& window)
{
    return MakeLParam(static_cast<uint16_t>(window.width), static_cast<uint16_t>(window.height));
}

// The MK_* bit of an SDL button; 0 for buttons Win32 has no bit for.
uint32_t SdlButtonBit(uint8_t uButton)
{
    switch (uButton) {
    case SDL_BUTTON_LEFT: return MK_LBUTTON;
    case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
    case SDL_BUTTON_RIGHT: return MK_RBUTTON;
    case SDL_BUTTON_X1: return MK_XBUTTON1;
    case SDL_BUTTON_X2: return MK_XBUTTON2;
    default: return 0;
    }
}

// The two masks order the buttons differently, so the bits cannot be copied across. SDL's left and
// right together are 0x5 (bits 0 and 2) and come out as MK_LBUTTON | MK_RBUTTON, 0x3.
uint32_t SdlButtonMaskToKeys(uint32_t uMask)
{
    uint32_t uKeys = 0;
    for (uint8_t uButton = SDL_BUTTON_LEFT; uButton <= SDL_BUTTON_X2; ++uButton)
        if (uMask & SDL_BUTTON(uButton)) uKeys |= SdlButtonBit(uButton);
    return uKeys;
}

// The down, up and double-click messages of a button.
struct SdlButtonMessages
{
    uint32_t uDown;
    uint32_t uUp;
    uint32_t uDoubleClick;
    // The two X buttons share their messages; this number, placed in the high word of the word
    // parameter, tells them apart. It is 0 for the other buttons.
    uint16_t uXButton;
};

bool SdlButtonMessagesOf(uint8_t uButton, SdlButtonMessages* pOut)
{
    switch (uButton) {
    case SDL_BUTTON_LEFT: *pOut = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0}; return true;
    case SDL_BUTTON_MIDDLE: *pOut = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0}; return true;
    case SDL_BUTTON_RIGHT: *pOut = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0}; return true;
    case SDL_BUTTON_X1: *pOut = {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON1}; return true;
    case SDL_BUTTON_X2: *pOut = {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON2}; return true;
    default: return false;
    }
}

// Takes the first mode of display 0 with the wanted width and height; a refresh rate or depth of 0
// matches whatever the mode has. False leaves *pOut untouched.
bool FindSdlMode(const DisplayModeInfo& wanted, SDL_DisplayMode* pOut)
{
    const int nModes = Sdl().SDL_GetNumDisplayModes(0);
    for (int i = 0; i < nModes; ++i) {
        SDL_DisplayMode mode = {};
        if (Sdl().SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        // Counts storage bytes rather than color bits: a format with 24 color bits kept in 4 bytes
        // counts as 32, which is what a request for 32 bits must match.
        const uint32_t uBits = SDL_BYTESPERPIXEL(mode.format) * 8u;
        if (static_cast<uint32_t>(mode.w) == wanted.uWidth && static_cast<uint32_t>(mode.h) == wanted.uHeight &&
            (wanted.uRefreshRate == 0 || static_cast<uint32_t>(mode.refresh_rate) == wanted.uRefreshRate) &&
            (wanted.uBitsPerPixel == 0 || uBits == wanted.uBitsPerPixel)) {
            *pOut = mode;
            return true;
        }
    }
    return false;
}

template <class T>
T SdlGlEntry(const char* pszName)
{
    return reinterpret_cast<T>(Sdl().SDL_GL_GetProcAddress(pszName));
}

}  // namespace

SdlVideoBackend::~SdlVideoBackend()
{
    // A backend that never started holds no reference on SDL's video subsystem, so it must not
    // give one back.
    if (!m_bStarted) return;
    // The pump goes before SDL's video does, so no later PeekMessageA polls through a destroyed
    // backend. If another backend has started since, the pump is that one's and stays. Pumps are
    // per thread, so this belongs on the thread that called Start.
    if (g_pPumpingSdlBackend == this) {
        g_pPumpingSdlBackend = nullptr;
        SetMessagePump(nullptr);
    }
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlVideoBackend::Start()
{
    // Ctrl+C and SIGTERM keep their usual meaning; window closes arrive per window.
    Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SdlStartError() = Sdl().SDL_GetError();
        return false;
    }
    // Has to follow the video start: it looks only for an Xlib that is already loaded, and SDL
    // loads it while starting its X11 driver.
    EndWhenXDisplayIsLost();
    m_bStarted = true;
    g_pPumpingSdlBackend = this;
    SetMessagePump(&PumpSdlEvents);
    return true;
}

const char* SdlVideoBackend::GetStartError()
{
    // The pointer is into the stored string and holds until the next failed Start replaces the
    // text.
    return SdlStartError().c_str();
}

void SdlVideoBackend::GetDisplaySize(int* pnWidth, int* pnHeight)
{
    // A mode that has been set counts as the display's size from then on, even with no full-screen
    // window to put it on the real display. Otherwise the desktop mode answers, or 0 x 0 if SDL
    // cannot tell.
    if (m_bModeSet) {
        *pnWidth = static_cast<int>(m_mode.uWidth);
        *pnHeight = static_cast<int>(m_mode.uHeight);
        return;
    }
    SDL_DisplayMode mode = {};
    if (Sdl().SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    *pnWidth = mode.w;
    *pnHeight = mode.h;
}

bool SdlVideoBackend::GetDisplayMode(uint32_t nIndex, DisplayModeInfo* pMode)
{
    // SDL reports an error as a negative count. Clamping it to 0 first matters, because -1 cast to
    // unsigned would be 4294967295 and let every smaller index through.
    if (nIndex >= static_cast<uint32_t>(std::max(Sdl().SDL_GetNumDisplayModes(0), 0))) return false;
    SDL_DisplayMode mode = {};
    if (Sdl().SDL_GetDisplayMode(0, static_cast<int>(nIndex), &mode) != 0) return false;
    *pMode = {static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), SDL_BYTESPERPIXEL(mode.format) * 8u,
              static_cast<uint32_t>(mode.refresh_rate)};
    return true;
}

// Only notes the mode; the real display switches when a window goes full screen with it. Null
// returns to the desktop mode. The flags are ignored.
LONG SdlVideoBackend::ChangeDisplayMode(const DisplayModeInfo* pMode, DWORD)
{
    if (pMode) {
        SDL_DisplayMode mode = {};
        // An unknown mode leaves before any state changes, so the earlier mode stays in force.
        if (!FindSdlMode(*pMode, &mode)) return DISP_CHANGE_BADMODE;
        m_mode = *pMode;
    }
    m_bModeSet = pMode != nullptr;
    // Runs after the mode is stored, because IsFullScreen compares against the new size: after a
    // change to 800 x 600, a borderless window at (0, 0) counts only if it measures 800 x 600.
    for (const auto& [uId, pWindow] : m_windows)
        if (IsFullScreen(*pWindow)) ApplyFullScreen(*pWindow);
    return DISP_CHANGE_SUCCESSFUL;
}

bool SdlVideoBackend::IsFullScreen(const WindowRecord& window) const
{
    // Only a popup without a dialog frame can count, so a framed window as large as the display
    // stays an ordinary window.
    if (!(window.style & WS_POPUP) || (window.style & WS_DLGFRAME)) return false;
    int nWidth = 0;
    int nHeight = 0;
    // The cast is needed because GetDisplaySize is not const; it changes nothing in the backend.
    const_cast<SdlVideoBackend*>(this)->GetDisplaySize(&nWidth, &nHeight);
    return window.x == 0 && window.y == 0 && window.width == nWidth && window.height == nHeight;
}

void SdlVideoBackend::ApplyFullScreen(WindowRecord& window)
{
    SDL_Window* pSdl = SdlWindowOf(&window);
    SDL_DisplayMode mode = {};
    if (m_bModeSet && FindSdlMode(m_mode, &mode)) {
        // The mode is given to the window first, so that real full screen switches the display to
        // it. With no mode set, or one SDL no longer lists, the window covers the desktop at the
        // desktop's own mode.
        Sdl().SDL_SetWindowDisplayMode(pSdl, &mode);
        Sdl().SDL_SetWindowFullscreen(pSdl, SDL_WINDOW_FULLSCREEN);
    } else {
        Sdl().SDL_SetWindowFullscreen(pSdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

bool SdlVideoBackend::CreateNativeWindow(WindowRecord& window)
{
    // These come before SDL_CreateWindow because SDL picks the window's pixel format from them
    // while creating it; setting them later would not change this window.
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    uint32_t uFlags = SDL_WINDOW_OPENGL | (window.bVisible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if ((window.style & WS_POPUP) && !(window.style & WS_DLGFRAME)) uFlags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* pSdl = Sdl().SDL_CreateWindow("", window.x, window.y, window.width, window.height, uFlags);
    if (!pSdl) return false;
    window.pNative = pSdl;
    // The map borrows the record and does not own it: the record must stay at its address until
    // DestroyNativeWindow takes it out.
    m_windows[Sdl().SDL_GetWindowID(pSdl)] = &window;
    // The window system may grant another size than asked for. The record takes the real one
    // before the full-screen test below relies on it.
    Sdl().SDL_GetWindowSize(pSdl, &window.width, &window.height);
    if (IsFullScreen(window)) ApplyFullScreen(window);
    return true;
}

void SdlVideoBackend::DestroyNativeWindow(WindowRecord& window)
{
    SDL_Window* pSdl = SdlWindowOf(&window);
    if (!pSdl) return;
    // The id has to be read while the SDL window still exists. With the entry gone, events still
    // queued for this id find no record and are dropped.
    m_windows.erase(Sdl().SDL_GetWindowID(pSdl));
    Sdl().SDL_DestroyWindow(pSdl);
    window.pNative = nullptr;
}

void SdlVideoBackend::ShowNativeWindow(WindowRecord& window, bool bShow)
{
    if (bShow)
        Sdl().SDL_ShowWindow(SdlWindowOf(&window));
    else
        Sdl().SDL_HideWindow(SdlWindowOf(&window));
}

void SdlVideoBackend::SetNativeTitle(WindowRecord& window, const std::string& title)
{
    Sdl().SDL_SetWindowTitle(SdlWindowOf(&window), title.c_str());
}

void SdlVideoBackend::MoveNativeWindow(WindowRecord& window)
{
    SDL_Window* pSdl = SdlWindowOf(&window);
    Sdl().SDL_SetWindowPosition(pSdl, window.x, window.y);
    Sdl().SDL_SetWindowSize(pSdl, window.width, window.height);
}

void SdlVideoBackend::ShowNativeCursor(bool bShow)
{
    Sdl().SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE);
}

void SdlVideoBackend::ClipNativeCursor(WindowRecord* pWindow, const RECT* pClientRect)
{
    // Visits every window so that at most one keeps a confinement: the given window gets the
    // visible part of the rectangle and the others are released. A null window or null rectangle,
    // or one with no visible part, frees the cursor everywhere.
    for (const auto& [uId, pEach] : m_windows) {
        SDL_Window* pSdl = SdlWindowOf(pEach);
        SDL_Rect rect = {};
        if (pEach == pWindow && pClientRect && VisibleClientPart(pSdl, *pClientRect, rect))
            Sdl().SDL_SetWindowMouseRect(pSdl, &rect);
        else
            Sdl().SDL_SetWindowMouseRect(pSdl, nullptr);
    }
}

bool SdlVideoBackend::CreateNativeContext(GlContext& context, GlContext* pShare)
{
    SDL_Window* pSdl = SdlWindowOf(context.pDC->pWindow);
    if (!pSdl) return false;
    // SDL makes a new context current on creation, and sharing needs the other context current
    // before that. What was current is saved here and put back below, on failure too, so
    // m_pCurrent still holds true afterwards.
    SDL_Window* pPreviousWindow = Sdl().SDL_GL_GetCurrentWindow();
    SDL_GLContext pPreviousContext = Sdl().SDL_GL_GetCurrentContext();
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // SDL shares with the context current when it makes the new one.
    const bool bShare = pShare && Sdl().SDL_GL_MakeCurrent(SdlWindowOf(pShare->pDC->pWindow), pShare->pNative) == 0;
    Sdl().SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, bShare ? 1 : 0);
    SDL_GLContext pNative = Sdl().SDL_GL_CreateContext(pSdl);
    // The attribute is global to SDL; left at 1, it would make later contexts share as well.
    Sdl().SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    Sdl().SDL_GL_MakeCurrent(pPreviousContext ? pPreviousWindow : nullptr, pPreviousContext);
    if (!pNative) return false;
    context.pNative = pNative;
    return true;
}

void SdlVideoBackend::DeleteNativeContext(GlContext& context)
{
    // Released first, so that m_pCurrent does not keep pointing at a context that is gone.
    if (m_pCurrent == &context) MakeNativeCurrent(nullptr);
    Sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context.pNative));
    context.pNative = nullptr;
}

bool SdlVideoBackend::MakeNativeCurrent(GlContext* pContext)
{
    if (!pContext) {
        Sdl().SDL_GL_MakeCurrent(nullptr, nullptr);
        m_pCurrent = nullptr;
        return true;
    }
    SDL_Window* pSdl = SdlWindowOf(pContext->pDC->pWindow);
    // On failure m_pCurrent keeps its earlier value. A context can be made current only while its
    // window has a native one.
    if (!pSdl || Sdl().SDL_GL_MakeCurrent(pSdl, pContext->pNative) != 0) return false;
    m_pCurrent = pContext;
    return true;
}

bool SdlVideoBackend::SwapNativeBuffers(DeviceContext& dc)
{
    SDL_Window* pSdl = SdlWindowOf(dc.pWindow);
    if (!pSdl) return false;
    // SDL reports no result here, so true means only that there was a window to swap.
    Sdl().SDL_GL_SwapWindow(pSdl);
    return true;
}

PROC SdlVideoBackend::GetNativeProcAddress(const char* pszName)
{
    return reinterpret_cast<PROC>(Sdl().SDL_GL_GetProcAddress(pszName));
}

void SdlVideoBackend::ReadBuffer(GLenum eMode)
{
    // Looked up on each call; when the entry is not found the call does nothing.
    if (auto pfn = SdlGlEntry<void (*)(GLenum)>("glReadBuffer")) pfn(eMode);
}

void SdlVideoBackend::DrawBuffer(GLenum eMode)
{
    if (auto pfn = SdlGlEntry<void (*)(GLenum)>("glDrawBuffer")) pfn(eMode);
}

void SdlVideoBackend::PumpEvents()
{
    // Drains SDL's whole event queue in one go, so one PeekMessageA can add many messages. They
    // land in the queue of the thread that pumps.
    SDL_Event event;
    while (Sdl().SDL_PollEvent(&event)) TranslateEvent(event);
}

WindowRecord* SdlVideoBackend::FindWindowById(uint32_t uWindowId) const
{
    const auto it = m_windows.find(uWindowId);
    return it == m_windows.end() ? nullptr : it->second;
}

// Expects MK_* button bits and adds Shift and Control as they are now, not as they were when the
// event arose. Left button with Shift gives 0x01 | 0x04 = 0x05.
WPARAM SdlVideoBackend::MouseKeyState(uint32_t uButtons) const
{
    const SDL_Keymod mod = Sdl().SDL_GetModState();
    return uButtons | ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) | ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

// Events for ids that are not in the map, and kinds not handled here, are dropped without a
// message.
void SdlVideoBackend::TranslateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: {
        WindowRecord* pWindow = FindWindowById(event.window.windowID);
        if (!pWindow) return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: PostMessageA(pWindow, WM_CLOSE, 0, 0); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Sdl().SDL_DisableScreenSaver();
            // The application's activation goes ahead of the window's, and the queue keeps that
            // order for the window procedure.
            PostMessageA(pWindow, WM_ACTIVATEAPP, 1, 0);
            PostMessageA(pWindow, WM_ACTIVATE, WA_ACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Sdl().SDL_EnableScreenSaver();
            PostMessageA(pWindow, WM_ACTIVATEAPP, 0, 0);
            PostMessageA(pWindow, WM_ACTIVATE, WA_INACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
            pWindow->bVisible = event.window.event == SDL_WINDOWEVENT_SHOWN;
            PostMessageA(pWindow, WM_SHOWWINDOW, pWindow->bVisible ? 1 : 0, 0);
            return;
        case SDL_WINDOWEVENT_MOVED:
            // Only the record changes; no message tells the window that it moved.
            pWindow->x = event.window.data1;
            pWindow->y = event.window.data2;
            return;
        case SDL_WINDOWEVENT_MINIMIZED: PostMessageA(pWindow, WM_SIZE, SIZE_MINIMIZED, 0); return;
        case SDL_WINDOWEVENT_MAXIMIZED: PostMessageA(pWindow, WM_SIZE, SIZE_MAXIMIZED, SdlClientSize(*pWindow)); return;
        case SDL_WINDOWEVENT_RESTORED: PostMessageA(pWindow, WM_SIZE, SIZE_RESTORED, SdlClientSize(*pWindow)); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The record is updated before the post, because SdlClientSize reads the new size from
            // it.
            pWindow->width = event.window.data1;
            pWindow->height = event.window.data2;
            PostMessageA(pWindow, WM_SIZE, SIZE_RESTORED, SdlClientSize(*pWindow));
            return;
        default: return;
        }
    }
    case SDL_MOUSEMOTION: {
        WindowRecord* pWindow = FindWindowById(event.motion.windowID);
        if (!pWindow) return;
        PostMessageA(pWindow, WM_MOUSEMOVE, MouseKeyState(SdlButtonMaskToKeys(event.motion.state)),
                     SdlClientPoint(event.motion.x, event.motion.y));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        WindowRecord* pWindow = FindWindowById(event.button.windowID);
        SdlButtonMessages messages = {};
        if (!pWindow || !SdlButtonMessagesOf(event.button.button, &messages)) return;
        const bool bDown = event.type == SDL_MOUSEBUTTONDOWN;
        const uint32_t uBit = SdlButtonBit(event.button.button);
        // Updated before the message is built, so a press includes its own button's bit and a
        // release no longer does. The wheel branch reads the same field, as its event carries no
        // button state.
        m_uButtons = bDown ? (m_uButtons | uBit) : (m_uButtons & ~uBit);
        // Only a click count of exactly 2 is a double click; the third press of a quick series is
        // a plain down message again.
        const uint32_t uMsg = !bDown ? messages.uUp : event.button.clicks == 2 ? messages.uDoubleClick : messages.uDown;
        // Pressing the second X button alone gives 0x00020040: XBUTTON2 in the high word,
        // MK_XBUTTON2 in the low one.
        const WPARAM wParam = MakeWParam(static_cast<uint16_t>(MouseKeyState(m_uButtons)), messages.uXButton);
        PostMessageA(pWindow, uMsg, wParam, SdlClientPoint(event.button.x, event.button.y));
        return;
    }
    case SDL_MOUSEWHEEL: {
        WindowRecord* pWindow = FindWindowById(event.wheel.windowID);
        if (!pWindow) return;
        int nNotches = event.wheel.y;
        // A flipped direction means SDL's sign is reversed, so it is turned back to keep one sign
        // per wheel direction.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) nNotches = -nNotches;
        int x = 0;
        int y = 0;
        Sdl().SDL_GetMouseState(&x, &y);
        // One notch towards the player is -120, carried as 0xFF88 in the high word; the reader
        // must take that word as signed.
        const auto nDelta = static_cast<int16_t>(nNotches * WHEEL_DELTA);
        PostMessageA(pWindow, WM_MOUSEWHEEL,
                     MakeWParam(static_cast<uint16_t>(MouseKeyState(m_uButtons)), static_cast<uint16_t>(nDelta)),
                     SdlClientPoint(x, y));
        return;
    }
    case SDL_KEYDOWN: {
        WindowRecord* pWindow = FindWindowById(event.key.windowID);
        // Alt+Return is the only key turned into a message here. The low 1 in the long parameter
        // is the repeat count, making 0x20000001 with the Alt bit.
        if (pWindow && event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))
            PostMessageA(pWindow, WM_SYSKEYDOWN, VK_RETURN, kKeyAltHeldBit | 1);
        return;
    }
    default: return;
    }
}

}  // namespace port
