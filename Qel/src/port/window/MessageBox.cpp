/*
 * Sends an error either to an installed recorder alone, or to stderr and then, on the SDL backend,
 * to a message box.
 */
#include "port/window/MessageBox.h"

#include "port/sdl/SdlCalls.h"
#include "port/window/VideoBackend.h"

#include <cstdio>

namespace port {

namespace {

MessageBoxRecorder g_pfnRecorder = nullptr;

}  // namespace

void ShowErrorMessageBox(const std::string& caption, const std::string& text)
{
    if (g_pfnRecorder) {
        g_pfnRecorder(caption, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Flushed before the box opens, because the box holds this call until the player closes it.
    std::fflush(stderr);
    if (GetVideoBackendKind() == VideoBackendKind::kSdl)
        Sdl().SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

MessageBoxRecorder SetMessageBoxRecorder(MessageBoxRecorder pfnRecorder)
{
    const MessageBoxRecorder pfnPrevious = g_pfnRecorder;
    g_pfnRecorder = pfnRecorder;
    return pfnPrevious;
}

}  // namespace port
