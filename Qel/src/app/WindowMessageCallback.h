#pragma once
// The application's window-message callback. The render window calls it for every window
// message, before its own handling, with the window as the context; a nonzero result means the
// callback has consumed the message. It turns the window's life (close, show, hide, activation)
// into application messages (ApplicationMessages.h) and mouse messages into Win32MouseEvent
// messages for the input service, and catches Alt+Return.
//
// Without a task manager (before the engine runs, or after it) every message is left to the
// window. Mouse and key messages are looked at only while the input service exists.

#include "port/win32/WindowMessages.h"

port::LRESULT WindowMessageCallback(port::HWND hWnd, uint32_t uMsg, port::WPARAM wParam, port::LPARAM lParam);
