/*
 * Declares a table of SDL function pointers driven by a single list of names. The list is expanded
 * twice: here to declare one typed pointer for each name, and in LoadSdl to look up the same name
 * in the library and fill that pointer. Callers go through the table, as in
 * Sdl().SDL_PollEvent(&event), where the first use of Sdl() loads everything and later uses return
 * the same constant table. To use another SDL function, add its name to the list; both expansions
 * then pick it up.
 */
#pragma once
// The SDL functions that the window, input and audio backends call, looked up in SDL's library
// when a process first uses SDL instead of being linked into every program. Linked, SDL and the
// forty and more libraries it needs (X11, Wayland, PulseAudio, D-Bus ...) were mapped and
// relocated before main in every process of every program above the renderer, the input library
// or the media library, most of which never start SDL: a fifth of a sanitized test process's
// start (docs/DESIGN.md, "Build").
//
// The library is opened by SDL 2's file name and stays loaded until the process ends. A process
// in which it does not load, or lacks one of the functions, ends there with the reason, as a
// program linked to it would not have started.

#include <SDL.h>

// Every function called.
#define QEL_SDL_CALLS(X)                                                                                     \
    X(SDL_AddEventWatch)                                                                                     \
    X(SDL_CloseAudioDevice)                                                                                  \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_DisableScreenSaver)                                                                                \
    X(SDL_EnableScreenSaver)                                                                                 \
    X(SDL_FlushEvents)                                                                                       \
    X(SDL_GL_CreateContext)                                                                                  \
    X(SDL_GL_DeleteContext)                                                                                  \
    X(SDL_GL_GetCurrentContext)                                                                              \
    X(SDL_GL_GetCurrentWindow)                                                                               \
    X(SDL_GL_GetProcAddress)                                                                                 \
    X(SDL_GL_MakeCurrent)                                                                                    \
    X(SDL_GL_SetAttribute)                                                                                   \
    X(SDL_GL_SwapWindow)                                                                                     \
    X(SDL_GameControllerClose)                                                                               \
    X(SDL_GameControllerGetAttached)                                                                         \
    X(SDL_GameControllerGetAxis)                                                                             \
    X(SDL_GameControllerGetButton)                                                                           \
    X(SDL_GameControllerOpen)                                                                                \
    X(SDL_GameControllerRumble)                                                                              \
    X(SDL_GameControllerUpdate)                                                                              \
    X(SDL_GetDesktopDisplayMode)                                                                             \
    X(SDL_GetDisplayBounds)                                                                                  \
    X(SDL_GetDisplayMode)                                                                                    \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetKeyboardFocus)                                                                                  \
    X(SDL_GetModState)                                                                                       \
    X(SDL_GetMouseFocus)                                                                                     \
    X(SDL_GetMouseState)                                                                                     \
    X(SDL_GetNumDisplayModes)                                                                                \
    X(SDL_GetTicks64)                                                                                        \
    X(SDL_GetWindowDisplayIndex)                                                                             \
    X(SDL_GetWindowID)                                                                                       \
    X(SDL_GetWindowPosition)                                                                                 \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_HideWindow)                                                                                        \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_IntersectRect)                                                                                     \
    X(SDL_IsGameController)                                                                                  \
    X(SDL_JoystickClose)                                                                                     \
    X(SDL_JoystickGetAttached)                                                                               \
    X(SDL_JoystickGetAxis)                                                                                   \
    X(SDL_JoystickGetButton)                                                                                 \
    X(SDL_JoystickGetDeviceInstanceID)                                                                       \
    X(SDL_JoystickGetHat)                                                                                    \
    X(SDL_JoystickName)                                                                                      \
    X(SDL_JoystickNumAxes)                                                                                   \
    X(SDL_JoystickNumButtons)                                                                                \
    X(SDL_JoystickNumHats)                                                                                   \
    X(SDL_JoystickOpen)                                                                                      \
    X(SDL_JoystickRumble)                                                                                    \
    X(SDL_NumJoysticks)                                                                                      \
    X(SDL_OpenAudioDevice)                                                                                   \
    X(SDL_PauseAudioDevice)                                                                                  \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetWindowDisplayMode)                                                                              \
    X(SDL_SetWindowFullscreen)                                                                               \
    X(SDL_SetWindowMouseRect)                                                                                \
    X(SDL_SetWindowPosition)                                                                                 \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_SetWindowTitle)                                                                                    \
    X(SDL_ShowCursor)                                                                                        \
    X(SDL_ShowSimpleMessageBox)                                                                              \
    X(SDL_ShowWindow)                                                                                        \
    X(SDL_WasInit)

namespace port {

// Holds one pointer for each listed function, under the function's own name. A table made on its
// own has only null pointers; the one from Sdl() is complete, because LoadSdl ends the process at
// the first name it cannot find, so callers need no null checks. All names are looked up together,
// which means a missing function shows at first use of SDL and not later in a session. Filling the
// table does not initialize SDL: SDL_InitSubSystem must still be called, through the table, before
// the subsystems that need it.
struct SdlCalls
{
// For SDL_GetTicks64 this gives "decltype(&::SDL_GetTicks64) SDL_GetTicks64 = nullptr;", a pointer
// to a function that takes nothing and returns Uint64. The type comes from SDL's header, so
// arguments are checked as in a direct call. The leading :: names SDL's global function rather
// than the member of the same name, and the & is needed because a bare function name would give a
// function type, which cannot hold an address. Nothing inside decltype is evaluated, so the
// program gets no link-time reference to SDL.
#define QEL_SDL_POINTER(name) decltype(&::name) name = nullptr;
    // Each expansion brings its own semicolon, so none follows here. Lookup goes by name, so the
    // order of the list has no effect on which function a pointer gets. An entry must be a real
    // function declared by SDL.h: a function-like macro such as SDL_LoadWAV has no address to take
    // and does not compile. An entry that nothing calls is still demanded of the library, so a
    // name that only newer SDL 2 releases have would stop the program on older ones. The list
    // macro stays defined after this header because LoadSdl expands it again.
    QEL_SDL_CALLS(QEL_SDL_POINTER)
#undef QEL_SDL_POINTER
};

// The functions, looked up the first time (from any thread) and the same ever after.
const SdlCalls& Sdl();

}  // namespace port
