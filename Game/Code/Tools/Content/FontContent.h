#pragma once
// Glyph sources: pixel fonts of our own, drawn in a configuration tree, made into the multi-page
// texture font of a text resource.
//
//     Font
//     {
//         CellWidth = 6; CellHeight = 10;    // pixels of one glyph cell, 1 to 64 each
//         Ascent = 8; Descent = 2;           // pixels above and below the baseline
//         Glyph { Code = 65; Advance = 6; Bearing = 0; Row = ".##..."; ... }
//         Kerning { First = 65; Second = 86; Amount = -1; }
//     }
//
// A glyph has CellHeight rows of CellWidth characters, '#' inked and '.' clear, top row first,
// or no rows at all (a blank such as the space). Advance and Bearing (the pen's step and the
// cell's left edge from the pen) are pixels. Code points run 1 to 0xFFFF, each at most once.
// Kerning moves the second glyph by Amount pixels when it follows the first.
//
// The glyphs go onto pages of 256, 16 cells across, as A8R8G8B8 images (ink opaque white, clear
// transparent white) in source order. The font's unit is the cell height: a glyph's size at the
// font's design scale, its advance and bearing, the ascent and descent are measured in it, and
// a glyph's cell bottom sits Descent below the baseline.

#include "XBase/QelPtr.h"

#include <string>

class XPsMultiTexFont;

namespace QelScript {
class Datum;
}

// The font of the source; null with the reason when the source breaks a rule above.
QelPtr<XPsMultiTexFont> BuildGlyphFont(const QelScript::Datum& source, std::string& error);
