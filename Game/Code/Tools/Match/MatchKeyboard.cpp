/*
 * Turns keys and characters into scan codes in a wanted set, which Feed compares with the set it
 * sent before, passing only the differences to the virtual backend. Hold calls belong before the
 * pass's Feed, because Feed empties the wanted set: a key not held again is released by the next
 * Feed.
 */
#include "Match/MatchKeyboard.h"

#include "input/InputControlTable.h"
#include "port/input/VirtualInputBackend.h"

#include "XBase/QelAssert.h"

#include <iterator>

namespace {

// Indexed by MatchKey, so the order must follow the enum; the assert below catches a wrong count
// but not two names swapped.
constexpr const char* c_apszMatchKeyNames[] = {"Left", "Right", "Up", "Down", "Space", "Lshift", "Rshift", "Tab",
                                                "1",    "2",     "3",  "4",    "5",     "F1",     "F2",     "F3",
                                                "F4",   "F5",    "F6", "F7",   "F8",    "F9",     "F10",    "F11",
                                                "F12",  "Return", "Escape", "PageUp", "PageDown", "t",  "r",  ",",  "."};
static_assert(std::size(c_apszMatchKeyNames) == static_cast<size_t>(MatchKey::Count));

}  // namespace

uint8_t MatchKeyboard::ScanCodeOf(const char* pszName)
{
    const QelInput::ControlEntry* pEntry = QelInput::FindControlByName(QelInput::GetKeyboardControls(), pszName);
    QELASSERT(pEntry && "every key of the match harness is in the control table");
    return pEntry ? static_cast<uint8_t>(pEntry->uCode) : 0;
}

uint8_t MatchKeyboard::ScanCode(MatchKey key)
{
    return ScanCodeOf(c_apszMatchKeyNames[static_cast<size_t>(key)]);
}

bool MatchKeyboard::HoldCharacter(char c)
{
    const bool bCapital = c >= 'A' && c <= 'Z';
    // 'Q' is held as "q" and "Lshift" in the same pass.
    const char key = bCapital ? static_cast<char>(c - 'A' + 'a') : c;
    if (!((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') || key == ' ')) return false;
    const char name[2] = {key, '\0'};
    m_wanted.set(key == ' ' ? ScanCodeOf("Space") : ScanCodeOf(name));
    if (bCapital) m_wanted.set(ScanCodeOf("Lshift"));
    return true;
}

void MatchKeyboard::Feed()
{
    port::input::VirtualInputBackend& backend = port::input::VirtualInputBackend::Get();
    for (size_t i = 0; i < m_wanted.size(); ++i) {
        // A key held over several passes sends one press and, at the end, one release.
        if (m_wanted.test(i) == m_fed.test(i)) continue;
        backend.PressKey(static_cast<uint8_t>(i), m_wanted.test(i));
    }
    m_fed = m_wanted;
    m_wanted.reset();
}
