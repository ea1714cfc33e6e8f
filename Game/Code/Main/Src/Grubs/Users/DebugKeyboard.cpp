/*
 * Samples the keyboard source once per update and derives key presses, releases and typed UTF-8
 * text from it. BuildCharacterMaps fills the two maps that AppendCharacter later reads. Update
 * moves the last values aside, reads new ones, then types fresh presses and handles the repeat, so
 * it has to run before the queries and TakeText mean anything. Lookups by name go through
 * KeyIndex, whose kNoKey fails the bound checks of the index queries.
 */
#include "Grubs/Users/DebugKeyboard.h"

#include "Grubs/Users/InputSystem.h"

#include "port/input/InputBackend.h"
#include "port/input/KeyboardLayout.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <algorithm>
#include <utility>

namespace {

// The byte count of the UTF-8 character a lead byte starts.
size_t Utf8CharacterLength(uint8_t uLead)
{
    if (uLead < 0x80) return 1;
    // The high bits give the length: 0xC3 masks to 0xC0 and yields 2, while 0xE2 masks to 0xE0 and
    // yields 3 on the next test.
    if ((uLead & 0xE0) == 0xC0) return 2;
    if ((uLead & 0xF0) == 0xE0) return 3;
    return 4;
}

}  // namespace

DebugKeyboard::DebugKeyboard() : m_pKeyboard(InputSystem::FindSource("Keyboard"))
{
    if (!m_pKeyboard) return;
    const InputDevice* pDevice = m_pKeyboard->GetDevice();
    m_uKeyCount = pDevice->GetActionCount();
    m_afCurrent.assign(m_uKeyCount, 0.0f);
    m_afPrevious.assign(m_uKeyCount, 0.0f);
    m_uLeftShift = KeyIndex("Lshift");
    m_uRightShift = KeyIndex("Rshift");
}

void DebugKeyboard::AddCharacters(CharacterMap& map, uint32_t uKey, const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        // Clamped to the bytes left, so text cut off inside a character is not read past its end.
        // The length is at least 1, so the loop advances.
        const size_t uLength = std::min(Utf8CharacterLength(static_cast<uint8_t>(text[i])), text.size() - i);
        if (uLength > 3) {
            QelAssertFailed(__FILE__, __LINE__, "Char - Utf8 < 4");
        } else {
            uint32_t uPacked = 0;
            // The bytes C3 A9 pack to 0xA9C3; AppendCharacter gets them back in order by shifting
            // right.
            for (size_t b = 0; b < uLength; ++b) uPacked |= uint32_t{static_cast<uint8_t>(text[i + b])} << (8 * b);
            // Insert refuses a key that is already there, so Replace lets the last character win:
            // the text "ab" leaves "b".
            if (map.Insert(uKey, uPacked) == CharacterMap::kResult_KeyExists) map.Replace(uKey, uPacked);
        }
        i += uLength;
    }
}

void DebugKeyboard::BuildCharacterMaps()
{
    m_PlainMap.Clear();
    m_ShiftedMap.Clear();
    if (!m_pKeyboard) return;
    const port::input::KeyboardLayout layout;
    const InputDevice* pDevice = m_pKeyboard->GetDevice();
    for (uint32_t i = 0; i < pDevice->GetActionCount(); ++i) {
        const uint32_t uCode = pDevice->GetActionCode(i);
        // GetCharacter takes one byte; without this test code 0x141 would be cut to 0x41 and take
        // that key's character.
        if (uCode > 0xFF) continue;
        AddCharacters(m_PlainMap, i, layout.GetCharacter(static_cast<uint8_t>(uCode), false));
        AddCharacters(m_ShiftedMap, i, layout.GetCharacter(static_cast<uint8_t>(uCode), true));
    }
}

bool DebugKeyboard::AppendCharacter(uint32_t uKey)
{
    const CharacterMap& map = (m_bCapsLock || m_bShift) ? m_ShiftedMap : m_PlainMap;
    uint32_t uPacked = 0;
    if (map.Search(uKey, &uPacked) != CharacterMap::kResult_Success || uPacked < 32) return false;
    // Counted in a local and stored only at the end. With 31 bytes used, a two-byte character
    // writes one byte, then returns with m_uTextLength still 31.
    uint32_t uLength = m_uTextLength;
    for (; uPacked != 0; uPacked >>= 8) {
        // A character that does not fit whole is not typed.
        if (uLength == kTextCapacity) return true;
        m_szText[uLength++] = static_cast<char>(uPacked & 0xFF);
    }
    m_uTextLength = uLength;
    return true;
}

void DebugKeyboard::Update()
{
    if (!m_pKeyboard) return;
    // The swap turns the last values into the previous ones without copying. It leaves values from
    // two updates ago in m_afCurrent, so the loop below has to overwrite each entry.
    std::swap(m_afCurrent, m_afPrevious);
    m_TextChanged = 0;
    const uint32_t uActions = m_pKeyboard->GetDevice()->GetActionCount();
    if (uActions > m_uKeyCount) {
        m_uKeyCount = uActions;
        m_afCurrent.resize(m_uKeyCount, 0.0f);
        m_afPrevious.resize(m_uKeyCount, 0.0f);
    }
    for (uint32_t i = 0; i < m_uKeyCount; ++i) m_afCurrent[i] = i < uActions ? m_pKeyboard->GetValue(i) : 0.0f;

    m_bCapsLock = port::input::GetInputBackend().IsCapsLockOn() ? 1 : 0;
    // Read after sampling and before typing, so shift and a letter that go down in the same update
    // give the shifted character.
    m_bShift = (GetKeyValue(m_uLeftShift) > kDown || GetKeyValue(m_uRightShift) > kDown) ? 1 : 0;

    const uint32_t uNow = Now();
    for (uint32_t i = 0; i < m_uKeyCount && m_uTextLength < kTextCapacity; ++i) {
        if (!IsPressed(i)) continue;
        if (AppendCharacter(i)) m_TextChanged = 1;
        // Armed even when the key typed nothing, as the repeated moves below need it. Of several
        // keys pressed in one update, the last one reached takes the repeat.
        if (m_bRepeat) {
            m_RepeatKey = static_cast<int32_t>(i);
            m_NextRepeatTime = uNow + kRepeatDelayMs;
        }
    }

    if (!m_bRepeat || m_RepeatKey < 0) return;
    const uint32_t uKey = static_cast<uint32_t>(m_RepeatKey);
    if (!(GetKeyValue(uKey) > kDown)) {
        m_RepeatKey = -1;
        m_NextRepeatTime = 0;
        return;
    }
    // A key pressed at 1000 is due at 1500 and first repeats in an update at 1501 or later. The
    // next time counts from that update, so a slow one causes no burst.
    if (!(uNow > m_NextRepeatTime)) return;
    if (AppendCharacter(uKey)) {
        m_TextChanged = 1;
    } else {
        static const char* const kRepeatedMoves[] = {"Delete", "Backspace", "Right", "Left"};
        // With the previous value at 0 and the key still down, IsPressed answers true until the
        // next Update swaps the buffers.
        for (const char* pszMove : kRepeatedMoves)
            if (KeyIndex(pszMove) == uKey) m_afPrevious[uKey] = 0.0f;
    }
    m_NextRepeatTime = uNow + kRepeatIntervalMs;
}

const char* DebugKeyboard::TakeText()
{
    // The buffer has one byte more than kTextCapacity, so the terminator fits even after 32 bytes.
    m_szText[m_uTextLength] = 0;
    m_uTextLength = 0;
    return m_szText;
}

void DebugKeyboard::EnableRepeat()
{
    m_bRepeat = 1;
    m_RepeatKey = -1;
    m_NextRepeatTime = 0;
}

void DebugKeyboard::SetClock(std::function<uint32_t()> clock)
{
    m_clock = std::move(clock);
}

uint32_t DebugKeyboard::Now() const
{
    return m_clock ? m_clock() : Win32Timer::GetElapsedMilliseconds();
}

uint32_t DebugKeyboard::KeyIndex(const char* pszKey) const
{
    uint32_t uIndex = 0;
    if (!m_pKeyboard || !pszKey || XFAILED(m_pKeyboard->GetDevice()->FindAction(pszKey, uIndex))) return kNoKey;
    return uIndex;
}

int32_t DebugKeyboard::FindKey(const char* pszKey) const
{
    const uint32_t uIndex = KeyIndex(pszKey);
    return uIndex == kNoKey ? -1 : static_cast<int32_t>(uIndex);
}

float DebugKeyboard::GetKeyValue(uint32_t uKey) const
{
    return uKey < m_uKeyCount ? m_afCurrent[uKey] : 0.0f;
}

float DebugKeyboard::GetKeyValue(const char* pszKey) const
{
    return GetKeyValue(KeyIndex(pszKey));
}

bool DebugKeyboard::IsPressed(uint32_t uKey) const
{
    // One update has to cross both thresholds: 0.0 to 1.0 is a press, 0.5 to 1.0 is not.
    return uKey < m_uKeyCount && m_afCurrent[uKey] > kDown && m_afPrevious[uKey] < kUp;
}

bool DebugKeyboard::IsPressed(const char* pszKey) const
{
    return IsPressed(KeyIndex(pszKey));
}

bool DebugKeyboard::IsReleased(uint32_t uKey) const
{
    return uKey < m_uKeyCount && m_afCurrent[uKey] < kUp && m_afPrevious[uKey] > kDown;
}

bool DebugKeyboard::IsReleased(const char* pszKey) const
{
    return IsReleased(KeyIndex(pszKey));
}
