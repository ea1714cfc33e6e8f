#pragma once
// Stand-in for the Win32 window-message vocabulary: the message numbers, the parameter types and
// the word helpers that window procedures use. The values are the ones Windows gives these
// messages, so code written against them reads the same; on Linux the window backend and the
// tests produce these messages themselves (nothing here talks to a window system).

#include <cstdint>

namespace port {

using HWND = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Window life.
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_NCHITTEST = 0x0084;
inline constexpr uint32_t WM_NCRBUTTONUP = 0x00A5;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;

// Keyboard.
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;

// Mouse, in client coordinates.
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_XBUTTONDOWN = 0x020B;
inline constexpr uint32_t WM_XBUTTONUP = 0x020C;
inline constexpr uint32_t WM_XBUTTONDBLCLK = 0x020D;

// Low word of WM_ACTIVATE's word parameter.
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;
inline constexpr uint32_t WA_CLICKACTIVE = 2;

// WM_SIZE kinds (word parameter).
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_NCHITTEST answers.
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTSYSMENU = 3;

// WM_SYSCOMMAND commands (the word parameter masked with 0xFFF0).
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;

// High word of an X-button message's word parameter.
inline constexpr uint32_t XBUTTON1 = 1;
inline constexpr uint32_t XBUTTON2 = 2;

// Key-state bits in the low byte of a mouse message's word parameter.
inline constexpr uint32_t MK_LBUTTON = 0x01;
inline constexpr uint32_t MK_RBUTTON = 0x02;
inline constexpr uint32_t MK_SHIFT = 0x04;
inline constexpr uint32_t MK_CONTROL = 0x08;
inline constexpr uint32_t MK_MBUTTON = 0x10;
inline constexpr uint32_t MK_XBUTTON1 = 0x20;
inline constexpr uint32_t MK_XBUTTON2 = 0x40;

// Virtual key of the Return key; bit 29 of a key message's long parameter says Alt is held.
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr LPARAM kKeyAltHeldBit = LPARAM{1} << 29;

// One notch of a mouse wheel, in the units of WM_MOUSEWHEEL's high word.
inline constexpr int32_t WHEEL_DELTA = 120;

inline constexpr uint16_t LoWord(uintptr_t v)
{
    return static_cast<uint16_t>(v & 0xFFFF);
}
inline constexpr uint16_t HiWord(uintptr_t v)
{
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}

// Makes the long parameter of a mouse message from client coordinates.
inline constexpr LPARAM MakeLParam(uint16_t uLow, uint16_t uHigh)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(uLow) | (static_cast<uint32_t>(uHigh) << 16));
}
// Makes a word parameter from its two halves (the wheel amount or X button in the high one).
inline constexpr WPARAM MakeWParam(uint16_t uLow, uint16_t uHigh)
{
    return static_cast<WPARAM>(static_cast<uint32_t>(uLow) | (static_cast<uint32_t>(uHigh) << 16));
}

}  // namespace port
