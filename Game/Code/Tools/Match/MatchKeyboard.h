#pragma once
// The keys the driver plays with, fed to the virtual keyboard by scan code. The driver says
// before each loop pass which keys are down in it (Hold); Feed then hands the virtual backend the
// presses and releases that differ from the last pass, so a press lasts at least one pass and
// travels the whole input road from the keyboard device on.
//
// The keys are those the default bindings give the channels the script plays: "Left", "Right",
// "Up", "Down", "Space" (Fire), "Lshift" (Jump), "Rshift" (EquipPanel), "Tab" (FuseNext), "1" to
// "5" (FuseTime1 to FuseTime5), "F1" to "F12" (the equipment panel's row hot-keys,
// ToggleGadget1 to ToggleGadget12) and "Return" (TargetCancel), looked up in the control table.
// Tab is also TargetDirection and Space TargetSelect. The front end's channels have theirs:
// "Return" (Select), "Escape" (Cancel), the arrows (NavigateUp ... NavigateRight), "PageUp" and
// "PageDown", "t" (ChangeTeam), "r" (Ready), "," (Prior) and "." (Next); text is typed by the
// keys of its letters, digits and spaces, "Lshift" held for a capital.

#include <array>
#include <bitset>
#include <cstdint>

enum class MatchKey : uint8_t
{
    Left,
    Right,
    Up,
    Down,
    Fire,
    Jump,
    EquipPanel,
    FuseNext,
    FuseTime1,
    FuseTime2,
    FuseTime3,
    FuseTime4,
    FuseTime5,
    Row1,  // Row1 + n is the hot-key of the panel's row n
    Row2,
    Row3,
    Row4,
    Row5,
    Row6,
    Row7,
    Row8,
    Row9,
    Row10,
    Row11,
    Row12,
    Return,
    Escape,
    PageUp,
    PageDown,
    ChangeTeam,
    Ready,
    Prior,
    Next,
    Count,
};

class MatchKeyboard
{
public:
    // The key is down in the coming pass.
    void Hold(MatchKey key) { m_wanted.set(ScanCode(key)); }
    // The key that types the character ('a' to 'z', 'A' to 'Z' with "Lshift", '0' to '9', ' ')
    // is down in the coming pass; false for any other character.
    bool HoldCharacter(char c);
    // The changes since the last pass go to the virtual backend; the wanted set starts empty
    // for the next pass.
    void Feed();
    bool IsHeld(MatchKey key) const { return m_fed.test(ScanCode(key)); }
    bool IsScanCodeHeld(uint8_t uScanCode) const { return m_fed.test(uScanCode); }

    static uint8_t ScanCode(MatchKey key);
    // The scan code of a key of the control table ("a", "Space").
    static uint8_t ScanCodeOf(const char* pszName);

private:
    // By scan code.
    std::bitset<256> m_wanted;
    std::bitset<256> m_fed;
};
