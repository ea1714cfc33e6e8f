#pragma once
// Stand-in for the Win32 low-power time-out round trip (SystemParametersInfoA with
// SPI_GETLOWPOWERTIMEOUT and then SPI_SETLOWPOWERTIMEOUT with the same value), which restarts the
// system's idle count each frame so that the display does not power down while the game runs.
//
// On Linux the display's idle handling belongs to the window system; the window backend may later
// reset the X screen saver or hold a session inhibit. Until then this does nothing.

namespace port {

inline void RestartSystemIdleCount() {}

}  // namespace port
