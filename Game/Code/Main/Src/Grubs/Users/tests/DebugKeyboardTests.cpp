/*
 * Tests a debug keyboard that turns the key values of an input source into UTF-8 text and press,
 * release and repeat states. A test sets keys on the source through Key, calls Update so the
 * keyboard notices the change, and then reads the text with TakeText, which also empties the
 * buffer. Layouts come from the argument to Make, and time comes from the fixture's own counter,
 * so no real device or clock takes part. Changes made between two updates are seen together, which
 * the buffer test uses.
 */
#include "InputTestSupport.h"

#include "Grubs/Users/DebugKeyboard.h"

#include "port/input/VirtualInputBackend.h"
#include "port/input/tests/LayoutVariables.h"

#include "XBase/QelAssertCapture.h"

#include <string>
#include <vector>

namespace InputTest {
namespace {

using port::input::test::LayoutVariables;

// A keyboard source pressed by hand, typing through a layout, on a clock the test sets.
class DebugKeyboardTest : public InputSystemTest
{
protected:
    // The base set-up must run before AddSource can register the keyboard. The virtual backend is
    // one shared object, so it is reset here and again in TearDown to drop keys that another test
    // left pressed.
    void SetUp() override
    {
        InputSystemTest::SetUp();
        port::input::UseVirtualInput(true);
        port::input::VirtualInputBackend::Get().Reset();
        keyboardSource = AddSource("Keyboard", "Keyboard");
    }
    void TearDown() override
    {
        port::input::VirtualInputBackend::Get().Reset();
        InputSystemTest::TearDown();
    }

    // The layout variables last only until this function returns, so the character maps have to be
    // built here. The clock reads the fixture's counter through this, so the keyboard must not be
    // updated after the fixture is gone.
    QelPtr<DebugKeyboard> Make(const char* pszLayout)
    {
        const LayoutVariables layout(pszLayout);
        QelPtr<DebugKeyboard> pKeyboard = new DebugKeyboard();
        pKeyboard->BuildCharacterMaps();
        pKeyboard->SetClock([this] { return now; });
        return pKeyboard;
    }
    void Key(uint32_t uScanCode, bool bDown)
    {
        uint32_t uIndex = 0;
        // A failed ASSERT in a helper returns from the helper alone. The test goes on, with the
        // key left unchanged.
        ASSERT_EQ(keyboardSource->FindActionByCode(uScanCode, uIndex), S_OK) << uScanCode;
        keyboardSource->SetValue(uIndex, bDown ? 1.0f : 0.0f);
    }
    // The keys whose plain character is one printable byte, in key order.
    std::vector<uint32_t> SingleByteKeys(DebugKeyboard& keyboard, size_t uCount)
    {
        // Tries the device's keys one at a time, with an update after the press and another after
        // the release, so each text belongs to a single key. The list is shorter than uCount if
        // the layout runs out of such keys, so callers must check its size.
        std::vector<uint32_t> codes;
        const InputDevice* pDevice = keyboardSource->GetDevice();
        for (uint32_t i = 0; i < pDevice->GetActionCount() && codes.size() < uCount; ++i) {
            Key(pDevice->GetActionCode(i), true);
            keyboard.Update();
            const std::string typed = keyboard.TakeText();
            Key(pDevice->GetActionCode(i), false);
            keyboard.Update();
            if (typed.size() == 1) codes.push_back(pDevice->GetActionCode(i));
        }
        return codes;
    }

    InputSource* keyboardSource = nullptr;
    uint32_t now = 0;
};

TEST_F(DebugKeyboardTest, KeysTypeTheirLayoutsCharacterShiftedByShiftOrCapsLock)
{
    // Scan code 44 gives y on the German layout, and 39 with shift gives Ö, which is the two bytes
    // C3 96.
    const struct
    {
        const char* layout;
        uint32_t scanCode;
        bool shift;
        bool capsLock;
        const char* typed;
    } cases[] = {
        {"us", 30, false, false, "a"},
        {"us", 30, true, false, "A"},
        {"us", 30, false, true, "A"},
        {"us", 3, false, true, "@"},  // caps lock takes the whole shifted map
        {"de", 44, false, false, "y"},
        {"de", 39, true, false, "\xC3\x96"},
        {"us", 28, false, false, ""},  // return is a control character
    };
    for (const auto& c : cases) {
        QelPtr<DebugKeyboard> pKeyboard = Make(c.layout);
        // Caps lock is set on the virtual backend, while shift is an ordinary key of the source.
        if (c.capsLock) port::input::VirtualInputBackend::Get().PressKey(58, true);
        Key(42, c.shift);
        // This update lets the keyboard see shift before the character key goes down.
        pKeyboard->Update();
        Key(c.scanCode, true);
        pKeyboard->Update();
        // HasTextChanged is asked before TakeText empties the buffer. The right side is true when
        // the expected text is not empty.
        EXPECT_EQ(pKeyboard->HasTextChanged(), *c.typed != 0) << c.layout << " " << c.scanCode;
        EXPECT_STREQ(pKeyboard->TakeText(), c.typed) << c.layout << " " << c.scanCode;
        EXPECT_STREQ(pKeyboard->TakeText(), "");
        Key(c.scanCode, false);
        Key(42, false);
        // Lifts caps lock, which would otherwise shift the following rows.
        port::input::VirtualInputBackend::Get().Reset();
    }
}

// Held keys repeat on the owner's clock: after 500 ms, then every 75 ms, each time strictly later.
TEST_F(DebugKeyboardTest, AHeldKeyRepeatsAfterItsDelayAndThenAtItsInterval)
{
    QelPtr<DebugKeyboard> pKeyboard = Make("us");
    pKeyboard->EnableRepeat();
    // The press at 0 allows the first repeat once more than 500 ms have passed, so 500 gives none
    // and 501 does. The next must be more than 75 ms after 501, so 576 gives none and 577 does.
    // 660 is 83 ms after that and repeats again.
    const struct
    {
        uint32_t time;
        bool pressed;
    } steps[] = {{0, true}, {300, false}, {500, false}, {501, true}, {576, false}, {577, true}, {660, true}};
    Key(14, true);  // Backspace: no character, but pressed again at each repeat
    for (const auto& step : steps) {
        now = step.time;
        pKeyboard->Update();
        EXPECT_EQ(pKeyboard->IsPressed("Backspace"), step.pressed) << step.time;
    }
    Key(14, false);
    pKeyboard->Update();
    // The name is found in lower case too, so key names are matched without regard to case.
    EXPECT_TRUE(pKeyboard->IsReleased("backspace"));

    now = 1000;
    Key(30, true);
    pKeyboard->Update();
    // 501 ms after the press at 1000 types the second a. The update at 1502 is 1 ms later and adds
    // nothing.
    now = 1501;
    pKeyboard->Update();
    now = 1502;
    pKeyboard->Update();
    EXPECT_STREQ(pKeyboard->TakeText(), "aa") << "typed at the press and once at the repeat";
    EXPECT_FALSE(pKeyboard->IsPressed("a")) << "a key with a character is not pressed again";
}

TEST_F(DebugKeyboardTest, TheBufferTakesThirtyTwoBytesAndOnlyWholeCharacters)
{
    // The German layout is used because its key 39 types a two-byte character. 33 keys are one
    // more than the buffer holds.
    QelPtr<DebugKeyboard> pKeyboard = Make("de");
    const std::vector<uint32_t> keys = SingleByteKeys(*pKeyboard, 33);
    ASSERT_EQ(keys.size(), 33u);
    // All 33 keys go down before one update, so their characters compete for the buffer at once
    // and the last is dropped.
    for (uint32_t uCode : keys) Key(uCode, true);
    pKeyboard->Update();
    const std::string typed = pKeyboard->TakeText();
    EXPECT_EQ(typed.size(), 32u);

    for (uint32_t uCode : keys) Key(uCode, false);
    pKeyboard->Update();
    // The keys were released first so that they can be pressed anew. 31 of them leave one byte
    // free, and ö needs two, so it must be left out whole.
    for (size_t i = 0; i < 31; ++i) Key(keys[i], true);
    pKeyboard->Update();
    Key(39, true);  // ö, two bytes, with one left
    pKeyboard->Update();
    EXPECT_TRUE(pKeyboard->HasTextChanged());
    EXPECT_EQ(std::string(pKeyboard->TakeText()), typed.substr(0, 31));
}

TEST_F(DebugKeyboardTest, CharactersArePackedFirstByteLowestAndNeverLongerThanThree)
{
    DebugKeyboard::CharacterMap map;
    QelAssertCapture capture;
    DebugKeyboard::AddCharacters(map, 1, "x\xF0\x9F\x98\x80");  // an emoji does not fit a key's word
    DebugKeyboard::AddCharacters(map, 2, "a\xC3\xB6");           // the later character replaces the earlier
    DebugKeyboard::AddCharacters(map, 3, "\xE2\x82\xAC");
    EXPECT_TRUE(capture.Saw("Char - Utf8 < 4"));
    const struct
    {
        uint32_t key;
        // The bytes C3 B6 pack as C3 + (B6 << 8) = 0xB6C3, and E2 82 AC as 0xAC82E2. Key 1 keeps x
        // because the four-byte character after it is refused.
        uint32_t packed;
    } expected[] = {{1, 'x'}, {2, 0xB6C3}, {3, 0xAC82E2}};
    for (const auto& e : expected) {
        uint32_t uPacked = 0;
        ASSERT_EQ(map.Search(e.key, &uPacked), DebugKeyboard::CharacterMap::kResult_Success);
        EXPECT_EQ(uPacked, e.packed) << e.key;
    }
}

TEST_F(DebugKeyboardTest, WithoutAKeyboardSourceNothingIsTyped)
{
    QelPtr<DebugKeyboard> pWithSource = Make("us");
    // 29 is the position of the key in the device, not its scan code, which is 30. A name that is
    // not found gives -1.
    EXPECT_EQ(pWithSource->FindKey("A"), 29);
    EXPECT_EQ(pWithSource->FindKey("NoSuchKey"), -1);
    EXPECT_EQ(pWithSource->GetKeyValue("NoSuchKey"), 0.0f);

    InputSystem::RemoveSource(keyboardSource);
    // Made after the source was removed, so lookups, updates and reads by index all have to cope
    // with having no device.
    QelPtr<DebugKeyboard> pKeyboard = Make("us");
    pKeyboard->Update();
    EXPECT_STREQ(pKeyboard->TakeText(), "");
    EXPECT_EQ(pKeyboard->FindKey("a"), -1);
    EXPECT_FALSE(pKeyboard->IsPressed("a"));
    EXPECT_EQ(pKeyboard->GetKeyValue(0u), 0.0f);
}

}  // namespace
}  // namespace InputTest
