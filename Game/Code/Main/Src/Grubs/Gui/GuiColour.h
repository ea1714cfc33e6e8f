#pragma once
// The GUI's colour: four 8-bit channels held as the bytes a, r, b, g, so that as a little-endian
// number green is the top byte, then blue, red and alpha (0xf4deffff is alpha 255, red 255, blue
// 222, green 244). Code builds colours in that form. The GUI file stores a colour as the bytes a,
// r, g, b (DataCursor::ReadColour exchanges the last two), and render instances take the bytes
// r, g, b, a (ToRgba): those two conversions are the only ones.

#include "Grubs/Gui/GuiData.h"

#include "XMath/XColor.h"

#include <cstdint>

namespace Gui {

struct Colour
{
    // a, r, b, g.
    uint8_t Bytes[4] = {255, 255, 255, 255};

    constexpr Colour() = default;
    // The little-endian form: g << 24 | b << 16 | r << 8 | a.
    static constexpr Colour FromValue(uint32_t Value)
    {
        Colour c;
        for (int i = 0; i < 4; ++i) c.Bytes[i] = static_cast<uint8_t>(Value >> (8 * i));
        return c;
    }
    static constexpr Colour FromArgb(uint8_t A, uint8_t R, uint8_t G, uint8_t B)
    {
        Colour c;
        c.Bytes[0] = A;
        c.Bytes[1] = R;
        c.Bytes[2] = B;
        c.Bytes[3] = G;
        return c;
    }
    // The file's bytes a, r, g, b.
    static Colour Read(DataCursor& Cursor)
    {
        Colour c;
        Cursor.ReadColour(c.Bytes);
        return c;
    }

    constexpr uint32_t GetValue() const
    {
        return uint32_t(Bytes[0]) | uint32_t(Bytes[1]) << 8 | uint32_t(Bytes[2]) << 16 | uint32_t(Bytes[3]) << 24;
    }
    constexpr uint8_t A() const { return Bytes[0]; }
    constexpr uint8_t R() const { return Bytes[1]; }
    constexpr uint8_t B() const { return Bytes[2]; }
    constexpr uint8_t G() const { return Bytes[3]; }

    // What render instances take.
    constexpr XColor4ub ToRgba() const { return {R(), G(), B(), A()}; }

    friend constexpr bool operator==(const Colour& a, const Colour& b) { return a.GetValue() == b.GetValue(); }
};

}  // namespace Gui
