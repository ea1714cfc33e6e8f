#pragma once
// Typed text from the "Keyboard" source: the GUI's text edit item owns one, and the game keeps a
// shared one that other code asks for single key presses.
//
// Each update keeps the key values of this update and the last one (a key is down above 0.9 and
// up below 0.1), types the character of each key pressed in this update into a small UTF-8 buffer
// (at most 32 bytes until TakeText), and, with repeat on, repeats the last key pressed: after
// 500 ms and then every 75 ms while it is held (measured on the owner's clock, strictly later
// than the time set). A repeating "Delete", "Backspace", "Right" or "Left" types nothing but is
// reported pressed again.
//
// The characters come from the user's keyboard layout (port/input/KeyboardLayout.h), built once
// by BuildCharacterMaps: a plain map and a shifted one, from key index to one character packed in
// a 32-bit word (first byte lowest, at most three bytes; a character of four bytes is reported
// and left out). Shift is "Lshift" or "Rshift" held; caps lock selects the whole shifted map,
// digits and punctuation too. Characters below 32 (backspace, tab, return, escape) are never
// typed. A character that does not fit in what is left of the buffer is dropped whole.
//
// Without a "Keyboard" source (none registered when it was made) it does nothing: queries answer
// false, 0 or -1, and so do queries by a name the keyboard has no key for.

#include "Grubs/Users/InputSource.h"

#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XBptree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DebugKeyboard : public QelAutoObject
{
public:
    static constexpr uint32_t kTextCapacity = 32;
    static constexpr float kDown = 0.9f;
    static constexpr float kUp = 0.1f;
    static constexpr uint32_t kRepeatDelayMs = 500;
    static constexpr uint32_t kRepeatIntervalMs = 75;

    // Key index to packed character.
    using CharacterMap = XBptree<uint32_t, uint32_t, 4>;

    // Takes the registered "Keyboard" source; the maps start empty.
    DebugKeyboard();

    void BuildCharacterMaps();
    void Update();
    // The text typed since the last call, terminated; valid until the next update.
    const char* TakeText();
    bool HasTextChanged() const { return m_TextChanged != 0; }
    void EnableRepeat();
    // "now" for repeats; the engine's millisecond clock unless replaced (null puts it back).
    void SetClock(std::function<uint32_t()> clock);

    bool IsPressed(uint32_t uKey) const;
    bool IsPressed(const char* pszKey) const;
    bool IsReleased(uint32_t uKey) const;
    bool IsReleased(const char* pszKey) const;
    float GetKeyValue(uint32_t uKey) const;
    float GetKeyValue(const char* pszKey) const;
    // The key's index by its action name ("Backspace", "a"), or -1.
    int32_t FindKey(const char* pszKey) const;

    // Adds the characters of a key's text to a map, each replacing the one before; a character
    // of more than three bytes is reported ("Char - Utf8 < 4") and left out.
    static void AddCharacters(CharacterMap& map, uint32_t uKey, const std::string& text);

private:
    // True when the key has a character of 32 or more, whether or not it fitted.
    bool AppendCharacter(uint32_t uKey);
    uint32_t Now() const;
    // An index only queries of a known key can give.
    static constexpr uint32_t kNoKey = ~0u;
    uint32_t KeyIndex(const char* pszKey) const;

    QelPtr<InputSource> m_pKeyboard;
    uint32_t m_uKeyCount = 0;
    std::vector<float> m_afCurrent;
    std::vector<float> m_afPrevious;
    char m_szText[kTextCapacity + 1] = {};
    uint32_t m_uTextLength = 0;
    uint8_t m_bCapsLock = 0;
    uint8_t m_bShift = 0;
    CharacterMap m_PlainMap;
    CharacterMap m_ShiftedMap;
    uint8_t m_bRepeat = 0;
    int32_t m_RepeatKey = -1;
    uint32_t m_NextRepeatTime = 0;
    uint8_t m_TextChanged = 0;
    uint32_t m_uLeftShift = kNoKey;
    uint32_t m_uRightShift = kNoKey;
    std::function<uint32_t()> m_clock;
};
