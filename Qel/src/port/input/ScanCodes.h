#pragma once
// The keyboard's scan codes: the engine names keys by their DirectInput (set 1) scan code, the
// extended keys at 0x80 and above. These tables turn SDL's scan codes into them, and them into
// the Linux evdev codes that keyboard layouts are looked up by.

#include <cstdint>

namespace port::input {

// The scan code of an SDL_Scancode; 0 for a key the engine has no code for.
uint8_t ScanCodeFromSdl(int nSdlScanCode);

// The evdev key code (linux/input-event-codes.h) of a scan code; 0 when there is none.
uint32_t EvdevFromScanCode(uint8_t uScanCode);

}  // namespace port::input
