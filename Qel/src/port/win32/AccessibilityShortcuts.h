#pragma once
// Stand-in for the Win32 accessibility hot-key settings (SystemParametersInfoA with
// SPI_GET/SETSTICKYKEYS, SPI_GET/SETTOGGLEKEYS and SPI_GET/SETFILTERKEYS). On Windows the program
// switches off the hot keys of sticky, toggle and filter keys while it runs (where the feature
// itself is off), so that holding Shift or pressing it five times does not pull the player out of
// the game, and writes the user's settings back on every way out.
//
// Linux desktops have no such system-wide hot keys for a program to borrow, so every operation
// here does nothing. A window backend on X11 may later back them with the XKB AccessX controls.
// The operations are virtual so that the program entry can be driven with a recording double.

namespace port {

class AccessibilityShortcuts
{
public:
    virtual ~AccessibilityShortcuts() = default;

    // Reads the user's current settings and keeps them.
    virtual void Save() {}
    // Switches the hot keys off where their feature is off; the kept settings stay as read.
    virtual void Disable() {}
    // Writes the kept settings back.
    virtual void Restore() {}
};

// Saves and disables when made, restores when it goes, so that every way out of its scope,
// an exception included, gives the user's settings back.
class AccessibilityShortcutsGuard
{
public:
    explicit AccessibilityShortcutsGuard(AccessibilityShortcuts& shortcuts) : m_shortcuts(shortcuts)
    {
        m_shortcuts.Save();
        m_shortcuts.Disable();
    }
    ~AccessibilityShortcutsGuard() { m_shortcuts.Restore(); }

    AccessibilityShortcutsGuard(const AccessibilityShortcutsGuard&) = delete;
    AccessibilityShortcutsGuard& operator=(const AccessibilityShortcutsGuard&) = delete;

private:
    AccessibilityShortcuts& m_shortcuts;
};

}  // namespace port
