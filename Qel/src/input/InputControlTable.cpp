/*
 * Holds three fixed lists that pair a control's name with its code, and searches them by name or
 * by code. Callers fetch a list as a span through one of the getters and hand it to a finder, so a
 * search stays within one kind of device. The lists are constants, so the spans and the entry
 * pointers found through them stay valid for the whole run.
 */
#include "input/InputControlTable.h"

#include "XBase/StandardWrappers.h"

#include <iterator>

namespace QelInput {

namespace {

// Rows 0 to 82 hold codes 1 to 83, but the run breaks there: the backslash in row 83 has code 86,
// so a row number cannot be turned into a code by arithmetic. Extended keys have 128 added to a
// scan code: "NumPadEnter" is 28 + 128 = 156, where 28 is "Return".
constexpr ControlEntry kKeyboardControls[] = {
    {"Escape", 1},
    {"1", 2},
    {"2", 3},
    {"3", 4},
    {"4", 5},
    {"5", 6},
    {"6", 7},
    {"7", 8},
    {"8", 9},
    {"9", 10},
    {"0", 11},
    {"-", 12},
    {"=", 13},
    {"Backspace", 14},
    {"Tab", 15},
    {"q", 16},
    {"w", 17},
    {"e", 18},
    {"r", 19},
    {"t", 20},
    {"y", 21},
    {"u", 22},
    {"i", 23},
    {"o", 24},
    {"p", 25},
    {"[", 26},
    {"]", 27},
    {"Return", 28},
    {"Lctrl", 29},
    {"a", 30},
    {"s", 31},
    {"d", 32},
    {"f", 33},
    {"g", 34},
    {"h", 35},
    {"j", 36},
    {"k", 37},
    {"l", 38},
    {":", 39},
    {"@", 40},
    {"~", 41},
    {"Lshift", 42},
    {"#", 43},
    {"z", 44},
    {"x", 45},
    {"c", 46},
    {"v", 47},
    {"b", 48},
    {"n", 49},
    {"m", 50},
    {",", 51},
    {".", 52},
    {"/", 53},
    {"Rshift", 54},
    {"NumPadMultiply", 55},
    {"Latl", 56},
    {"Space", 57},
    {"CapsLock", 58},
    {"F1", 59},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"NumLock", 69},
    {"ScrollLock", 70},
    {"NumPad7", 71},
    {"NumPad8", 72},
    {"NumPad9", 73},
    {"NumPadMinus", 74},
    {"NumPad4", 75},
    {"NumPad5", 76},
    {"NumPad6", 77},
    {"NumPadPlus", 78},
    {"NumPad1", 79},
    {"NumPad2", 80},
    {"NumPad3", 81},
    {"NumPad0", 82},
    {"NumPadPeriod", 83},
    {"\\", 86},
    {"F11", 87},
    {"F12", 88},
    {"NumPadEnter", 156},
    {"Rctrl", 157},
    {"MsMute", 160},
    {"MsCalc", 161},
    {"MsVolume-", 174},
    {"MsVolume+", 176},
    {"MsWebHome", 178},
    {"NumPadDivide", 181},
    {"PrintScreen", 183},
    {"Ralt", 184},
    {"Pause", 197},
    {"Home", 199},
    {"Up", 200},
    {"PageUp", 201},
    {"Left", 203},
    {"Right", 205},
    {"End", 207},
    {"Down", 208},
    {"PageDown", 209},
    {"Insert", 210},
    {"Delete", 211},
    {"Lwin", 219},
    {"Rwin", 220},
    {"Menu", 221},
    {"Sleep", 223},
    {"MsSearch", 229},
    {"MsFavourites", 230},
    {"MsStop", 232},
    {"MsFoward", 233},
    {"MsBack", 234},
    {"MsMyComputer", 235},
    {"MsMail", 236},
};
// The array takes its size from its rows, so a row added or lost stops the build here. Two swapped
// rows would pass, though their action indices would change.
static_assert(std::size(kKeyboardControls) == 118);

// Axis codes count from 0 and button codes from kButtonCodeBase, so the wheel (2) and the middle
// button (0x80000002) stay apart.
constexpr ControlEntry kMouseControls[] = {
    {"MouseX", 0},
    {"MouseY", 1},
    {"MouseWheel", 2},
    {"MouseLeft", kButtonCodeBase + 0},
    {"MouseRight", kButtonCodeBase + 1},
    {"MouseMiddle", kButtonCodeBase + 2},
};

// The hat's four directions have codes of their own above the buttons; the hat itself is
// translated by name.
constexpr ControlEntry kGamePadControls[] = {
    {"Lbutton", kButtonCodeBase + 4},
    {"Rbutton", kButtonCodeBase + 5},
    {"Back", kButtonCodeBase + 8},
    {"Start", kButtonCodeBase + 9},
    {"X", kButtonCodeBase + 0},
    {"Y", kButtonCodeBase + 3},
    {"A", kButtonCodeBase + 1},
    {"B", kButtonCodeBase + 2},
    {"Lstick", kButtonCodeBase + 10},
    {"Rstick", kButtonCodeBase + 11},
    {"Button7", kButtonCodeBase + 6},
    {"Button8", kButtonCodeBase + 7},
    {"ZAxis", 2},
    {"RZAxis", 5},
    {"LeftX", 0},
    {"LeftY", 1},
    {"RightX", 3},
    {"RightY", 4},
    {"DpadUp", kButtonCodeBase + 0x20},
    {"DpadRight", kButtonCodeBase + 0x21},
    {"DpadDown", kButtonCodeBase + 0x22},
    {"DpadLeft", kButtonCodeBase + 0x23},
    {"Ltrigger", 6},
    {"Rtrigger", 7},
    {"DUPLICATE", kNoCode},
};
static_assert(std::size(kGamePadControls) == 25);

}  // namespace

std::span<const ControlEntry> GetKeyboardControls()
{
    return kKeyboardControls;
}

std::span<const ControlEntry> GetMouseControls()
{
    return kMouseControls;
}

std::span<const ControlEntry> GetGamePadControls()
{
    return kGamePadControls;
}

const ControlEntry* FindControlByName(std::span<const ControlEntry> controls, const char* pszName)
{
    if (!pszName) return nullptr;
    for (const ControlEntry& entry : controls)
        if (QelStricmp(entry.pszName, pszName) == 0) return &entry;
    return nullptr;
}

// A code has meaning only together with its list: 2 is the key "1", the mouse wheel and the pad's
// "ZAxis". kNoCode is not filtered out, so on the pad list it finds "DUPLICATE".
const ControlEntry* FindControlByCode(std::span<const ControlEntry> controls, uint32_t uCode)
{
    for (const ControlEntry& entry : controls)
        if (entry.uCode == uCode) return &entry;
    return nullptr;
}

}  // namespace QelInput
