#pragma once
// The user's keyboard layout: which character a key types, without and with Shift, so that one
// scan code types "z" on one layout and "y" on another. Stands in for the Windows layout functions
// (the thread's layout, scan code to virtual key, virtual key to Unicode) over xkbcommon.
//
// The layout is the one XKB_DEFAULT_LAYOUT and XKB_DEFAULT_VARIANT name when they are set, else
// "us", compiled from the system's keymaps (xkb-data) when the object is made. Keys are looked up
// by their evdev code (ScanCodes.h), with no modifier but Shift.

#include <cstdint>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace port::input {

class KeyboardLayout
{
public:
    KeyboardLayout();
    ~KeyboardLayout();

    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    // False when the layout could not be compiled: then no key types anything.
    bool IsLoaded() const { return m_pKeymap != nullptr; }
    // "us", "de(nodeadkeys)" ...
    const std::string& GetName() const { return m_name; }

    // What the key types as UTF-8, whole characters (usually one): control characters
    // (backspace, tab, return, escape) included; nothing for a dead key, a key without a
    // character, or delete.
    std::string GetCharacter(uint8_t uScanCode, bool bShift) const;

private:
    xkb_context* m_pContext = nullptr;
    xkb_keymap* m_pKeymap = nullptr;
    xkb_state* m_pPlain = nullptr;
    xkb_state* m_pShifted = nullptr;
    std::string m_name;
};

}  // namespace port::input
