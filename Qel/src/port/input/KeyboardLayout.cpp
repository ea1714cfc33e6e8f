/*
 * Compiles one keymap up front and answers every lookup from two fixed states, one plain and one
 * with Shift held. The constructor builds context, keymap and states in that order and stops when
 * the context or keymap fails, leaving the later pointers null. GetCharacter then finds no state
 * and returns an empty string.
 */
#include "port/input/KeyboardLayout.h"

#include "port/input/ScanCodes.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace port::input {
namespace {

// evdev codes are 8 below the X keycodes that keymaps use.
constexpr uint32_t kEvdevToXkb = 8;
constexpr char kDelete = 0x7F;

std::string LayoutSetting(const char* pszVariable, const char* pszDefault)
{
    const char* pszValue = std::getenv(pszVariable);
    return pszValue && *pszValue ? pszValue : pszDefault;
}

}  // namespace

KeyboardLayout::KeyboardLayout()
{
    const std::string layout = LayoutSetting("XKB_DEFAULT_LAYOUT", "us");
    const std::string variant = LayoutSetting("XKB_DEFAULT_VARIANT", "");
    m_name = variant.empty() ? layout : layout + "(" + variant + ")";

    // The names are given whole, so nothing else in the environment changes the keymap.
    m_pContext = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!m_pContext) return;
    xkb_context_set_log_level(m_pContext, XKB_LOG_LEVEL_CRITICAL);
    xkb_rule_names names = {};
    names.rules = "evdev";
    names.model = "pc105";
    // names only borrows these pointers, so both strings must live until the keymap is compiled.
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    m_pKeymap = xkb_keymap_new_from_names(m_pContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!m_pKeymap) return;
    m_pPlain = xkb_state_new(m_pKeymap);
    m_pShifted = xkb_state_new(m_pKeymap);
    const xkb_mod_index_t uShift = xkb_keymap_mod_get_index(m_pKeymap, XKB_MOD_NAME_SHIFT);
    // Shift is set once as a held modifier, and no key press is ever fed to either state, so
    // lookups do not affect each other.
    if (m_pShifted && uShift != XKB_MOD_INVALID) xkb_state_update_mask(m_pShifted, 1u << uShift, 0, 0, 0, 0, 0);
}

KeyboardLayout::~KeyboardLayout()
{
    // The unref calls accept null, so a partly built object is released the same way.
    xkb_state_unref(m_pShifted);
    xkb_state_unref(m_pPlain);
    xkb_keymap_unref(m_pKeymap);
    xkb_context_unref(m_pContext);
}

std::string KeyboardLayout::GetCharacter(uint8_t uScanCode, bool bShift) const
{
    xkb_state* pState = bShift ? m_pShifted : m_pPlain;
    const uint32_t uEvdev = EvdevFromScanCode(uScanCode);
    if (!pState || uEvdev == 0) return {};
    char szText[16] = {};
    // Evdev code 30, for example, is looked up as keycode 38.
    const int nLength = xkb_state_key_get_utf8(pState, uEvdev + kEvdevToXkb, szText, sizeof szText);
    // The returned length is what the text needs, even when it was cut short. With 16 bytes
    // including the terminator, 15 is the longest that fits.
    if (nLength <= 0 || static_cast<size_t>(nLength) >= sizeof szText) return {};
    // Delete has a character in keymaps but types none.
    if (nLength == 1 && szText[0] == kDelete) return {};
    return std::string(szText, static_cast<size_t>(nLength));
}

}  // namespace port::input
