/*
 * Checks the two translations behind text entry and key input: scan code to typed characters under
 * a chosen layout, and SDL key to scan code to evdev number. The layout is picked through
 * environment variables, which LayoutVariables sets for the life of one object and then restores.
 */
#include "port/input/KeyboardLayout.h"
#include "port/input/ScanCodes.h"
#include "port/input/tests/LayoutVariables.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace port::input;

using test::LayoutVariables;

TEST(KeyboardLayoutTest, KeysTypeTheCharactersOfTheUsersLayout)
{
    const struct
    {
        const char* layout;
        uint8_t scanCode;
        const char* plain;
        const char* shifted;
    } cases[] = {
        {nullptr, 30, "a", "A"},  // "us" when nothing is set
        {"us", 44, "z", "Z"},
        {"us", 3, "2", "@"},
        {"us", 28, "\r", "\r"},
        {"us", 14, "\b", "\b"},
        {"us", 0xD3, "", ""},  // delete types nothing
        {"us", 0xC8, "", ""},  // nor do the arrows
        {"de", 44, "y", "Y"},
        {"de", 21, "z", "Z"},
        {"de", 39, "\xC3\xB6", "\xC3\x96"},  // ö, Ö
        {"de", 12, "\xC3\x9F", "?"},         // ß
        {"de", 13, "", ""},                  // a dead accent
        {"fr", 16, "a", "A"},
    };
    for (const auto& c : cases) {
        // Must come before the layout below, which takes its name from these variables. Both go at
        // the end of each pass, so one row's layout does not leak into the next.
        const LayoutVariables variables(c.layout, nullptr);
        const KeyboardLayout layout;
        ASSERT_TRUE(layout.IsLoaded()) << layout.GetName();
        EXPECT_EQ(layout.GetName(), c.layout ? c.layout : "us");
        // The braces turn the uint8_t into an int, so a failure prints 30 and not the character
        // with that code.
        EXPECT_EQ(layout.GetCharacter(c.scanCode, false), c.plain) << layout.GetName() << " " << int{c.scanCode};
        EXPECT_EQ(layout.GetCharacter(c.scanCode, true), c.shifted) << layout.GetName() << " " << int{c.scanCode};
    }
}

TEST(KeyboardLayoutTest, ALayoutThatCannotBeCompiledTypesNothing)
{
    const LayoutVariables variables("no-such-layout", "none");
    const KeyboardLayout layout;
    EXPECT_FALSE(layout.IsLoaded());
    // A variant is shown in brackets after the layout name, even when loading failed.
    EXPECT_EQ(layout.GetName(), "no-such-layout(none)");
    EXPECT_EQ(layout.GetCharacter(30, false), "");
}

// The extended keys have scan codes of 0x80 and above; keys the engine does not know have none.
TEST(ScanCodesTest, SdlKeysBecomeDirectInputScanCodes)
{
    // In these rows a code below 0x80 equals its evdev number (0x39 is 57), while the extended
    // ones need a mapping of their own (0x9C becomes 96).
    const struct
    {
        SDL_Scancode sdl;
        uint8_t scanCode;
        uint32_t evdev;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01, 1},       {SDL_SCANCODE_A, 0x1E, 30},         {SDL_SCANCODE_SPACE, 0x39, 57},
        {SDL_SCANCODE_NONUSHASH, 0x2B, 43},   {SDL_SCANCODE_NONUSBACKSLASH, 0x56, 86},
        {SDL_SCANCODE_KP_ENTER, 0x9C, 96},    {SDL_SCANCODE_RCTRL, 0x9D, 97},     {SDL_SCANCODE_KP_DIVIDE, 0xB5, 98},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7, 99}, {SDL_SCANCODE_RALT, 0xB8, 100},     {SDL_SCANCODE_PAUSE, 0xC5, 119},
        {SDL_SCANCODE_HOME, 0xC7, 102},       {SDL_SCANCODE_UP, 0xC8, 103},       {SDL_SCANCODE_PAGEUP, 0xC9, 104},
        {SDL_SCANCODE_LEFT, 0xCB, 105},       {SDL_SCANCODE_RIGHT, 0xCD, 106},    {SDL_SCANCODE_END, 0xCF, 107},
        {SDL_SCANCODE_DOWN, 0xD0, 108},       {SDL_SCANCODE_PAGEDOWN, 0xD1, 109}, {SDL_SCANCODE_INSERT, 0xD2, 110},
        {SDL_SCANCODE_DELETE, 0xD3, 111},     {SDL_SCANCODE_LGUI, 0xDB, 125},     {SDL_SCANCODE_RGUI, 0xDC, 126},
        {SDL_SCANCODE_APPLICATION, 0xDD, 127}, {SDL_SCANCODE_F13, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanCodeFromSdl(c.sdl), c.scanCode) << c.sdl;
        // F13 has scan code 0, meaning no key, so there is nothing to map onwards.
        if (c.scanCode) {
            EXPECT_EQ(EvdevFromScanCode(c.scanCode), c.evdev) << c.sdl;
        }
    }
    // These two values lie just outside SDL's range, one below and one at its end, and must give 0
    // rather than index past a table.
    EXPECT_EQ(ScanCodeFromSdl(-1), 0);
    EXPECT_EQ(ScanCodeFromSdl(SDL_NUM_SCANCODES), 0);
}

}  // namespace
