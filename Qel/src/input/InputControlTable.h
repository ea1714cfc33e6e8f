#pragma once
// The names and codes of every control the game knows: the keyboard's keys (DirectInput set-1
// scan codes), the mouse's axes and buttons, and the pad's buttons, axes and hat directions.
//
// Each list is in its device template's action order, which is the action index the game's
// bindings and sources use, so an entry is never moved. Names are spelt as the game spells them
// ("Latl", "MsFoward", a single backslash for scan code 86); letter keys are lower case. Codes are
// unique within a list; the pad's "DUPLICATE" is the only all-ones code and no message sets it.
// Button codes are 0x80000000 plus the device's button number, axis codes the axis number.

#include <cstdint>
#include <span>

namespace QelInput {

struct ControlEntry
{
    const char* pszName;
    uint32_t uCode;
};

inline constexpr uint32_t kButtonCodeBase = 0x80000000;
inline constexpr uint32_t kNoCode = 0xFFFFFFFF;

// 118 keys.
std::span<const ControlEntry> GetKeyboardControls();
// "MouseX", "MouseY", "MouseWheel", "MouseLeft", "MouseRight", "MouseMiddle".
std::span<const ControlEntry> GetMouseControls();
// 25 pad controls, from "Lbutton" to "DUPLICATE".
std::span<const ControlEntry> GetGamePadControls();

// The entry of a name (ignoring ASCII case) or of a code within one list; null when none has it.
const ControlEntry* FindControlByName(std::span<const ControlEntry> controls, const char* pszName);
const ControlEntry* FindControlByCode(std::span<const ControlEntry> controls, uint32_t uCode);

}  // namespace QelInput
