#pragma once
// Stand-in for the Win32 window-message vocabulary: the parameter types and the message numbers
// the engine looks at, with the values Windows gives them. On Linux the window backend and the
// tests produce these messages themselves.

#include <cstdint>

namespace port {

using HWND = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

inline constexpr uint32_t WM_QUIT = 0x0012;

}  // namespace port
