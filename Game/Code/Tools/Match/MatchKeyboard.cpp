#include "Match/MatchKeyboard.h"

#include "input/InputControlTable.h"
#include "port/input/VirtualInputBackend.h"

#include "XBase/QelAssert.h"

#include <iterator>

namespace {

constexpr const char* c_apszMatchKeyNames[] = {"Left", "Right", "Up", "Down", "Space", "Lshift", "Rshift", "Tab",
                                                "1",    "2",     "3",  "4",    "5",     "F1",     "F2",     "F3",
                                                "F4",   "F5",    "F6", "F7",   "F8",    "F9",     "F10",    "F11",
                                                "F12",  "Return"};
static_assert(std::size(c_apszMatchKeyNames) == static_cast<size_t>(MatchKey::Count));

}  // namespace

uint8_t MatchKeyboard::ScanCode(MatchKey key)
{
    const QelInput::ControlEntry* pEntry = QelInput::FindControlByName(
        QelInput::GetKeyboardControls(), c_apszMatchKeyNames[static_cast<size_t>(key)]);
    QELASSERT(pEntry && "every key of the match harness is in the control table");
    return pEntry ? static_cast<uint8_t>(pEntry->uCode) : 0;
}

void MatchKeyboard::Feed()
{
    port::input::VirtualInputBackend& backend = port::input::VirtualInputBackend::Get();
    for (size_t i = 0; i < kKeys; ++i) {
        if (m_wanted.test(i) == m_fed.test(i)) continue;
        backend.PressKey(ScanCode(static_cast<MatchKey>(i)), m_wanted.test(i));
    }
    m_fed = m_wanted;
    m_wanted.reset();
}
