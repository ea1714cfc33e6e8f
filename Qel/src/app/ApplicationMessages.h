#pragma once
// Kinds of the application messages: the window's life, sent by the window-message callback as
// window-system events, and the input service's quit and full-screen toggle. The application's
// HandleMessage receives them.

#include <cstdint>

inline constexpr uint16_t kMsgAppClose = 256;
inline constexpr uint16_t kMsgAppShown = 257;
inline constexpr uint16_t kMsgAppHidden = 258;
inline constexpr uint16_t kMsgAppDeactivated = 259;
inline constexpr uint16_t kMsgAppActivated = 260;
inline constexpr uint16_t kMsgAppWindowed = 261;
inline constexpr uint16_t kMsgAppFullScreen = 262;
inline constexpr uint16_t kMsgAppQuit = 512;
inline constexpr uint16_t kMsgAppToggleFullScreen = 513;
