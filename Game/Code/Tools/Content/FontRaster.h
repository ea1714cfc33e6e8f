#pragma once
// Font sources (".font.txt"): a face of the Debian font package fonts-dejavu-core rasterised with
// FreeType at build time, at one size, over the ranges of code points the texts need:
//
//     Font
//     {
//         Face = "DejaVuSans-Bold";        // a face of the package, by its file name
//         Size = 24;                        // pixels from one baseline to the next
//         Ranges = "32-126 160-255 8211-8230";
//         Outline = 2; OutlineColour = "FF000000";   // optional: a rim baked around the ink
//         Shadow = "2 2"; ShadowColour = "80000000"; // optional: a drop shadow baked in, x right, y down
//         Colour = "FFFFFFFF";              // the ink; white lets the text resource tint it
//         Borrow = "61484=8734";            // optional: code points no face holds, each drawn with
//                                           // a glyph of the face (here U+F02C as U+221E)
//     }
//
// The glyphs become a sheet of cells (Content/GlyphPages.h): '?' first, so that a character the
// face lacks shows it, then every other code point of the ranges the face has a glyph for and
// every borrowing one, in rising order. The face's file is read from /usr/share/fonts/truetype/dejavu
// only.

#include "Content/GlyphPages.h"

#include "QelScript/Datum.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct FontSource
{
    std::string face;
    std::filesystem::path file;
    uint32_t uSize = 16;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    // (code point, the code point of the face's glyph drawn for it), each code point once and
    // outside the ranges.
    std::vector<std::pair<uint32_t, uint32_t>> borrowed;
    uint32_t uOutline = 0;
    uint32_t uOutlineColour = 0xFF000000;
    int32_t anShadow[2] = {0, 0};
    uint32_t uShadowColour = 0x80000000;
    uint32_t uColour = 0xFFFFFFFF;
};

namespace FontSourceLimits {
inline constexpr uint32_t kMinSize = 4;
inline constexpr uint32_t kMaxSize = 128;
inline constexpr uint32_t kMaxRanges = 32;
inline constexpr uint32_t kMaxCodePoints = 4096;
inline constexpr uint32_t kMaxBorrowed = 16;
inline constexpr uint32_t kMaxOutline = 8;
inline constexpr int32_t kMaxShadow = 8;
}  // namespace FontSourceLimits

// The folder the faces are read from.
inline constexpr const char* kFontFaceFolder = "/usr/share/fonts/truetype/dejavu";

bool ReadFontSource(const QelScript::Datum& source, FontSource& rFont, std::string& error);
// The font source of that name below the folder; its file and the face's file go into inputs.
bool ReadFontSourceFile(const std::string& name, const std::filesystem::path& folder, std::vector<std::string>* pInputs,
                        FontSource& rFont, std::string& error);

// The glyph sheet of the font.
bool RasteriseFont(const FontSource& font, GlyphSheet& rSheet, std::string& error);

enum class TextAlign : uint32_t { Left, Centre, Right };

// Where a drawn text goes: the left, middle or right end of its baseline, in pixels, y down.
struct TextPlacement
{
    float x = 0.0f;
    float y = 0.0f;
    TextAlign eAlign = TextAlign::Left;
};

// A drawing's coverage of an image's pixels over the box it reaches, columns x0 to x1 - 1 and rows
// y0 to y1 - 1, row by row; none outside it. A text reaches a few hundred pixels of a sheet: a map
// of the whole sheet for each of its texts was most of a sheet's drawing.
struct CoverageBox
{
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<float> values;

    uint32_t Width() const { return x1 - x0; }
    uint32_t Height() const { return y1 - y0; }
    // The coverage of a pixel of the image.
    float At(uint32_t x, uint32_t y) const
    {
        return x < x0 || y < y0 || x >= x1 || y >= y1 ? 0.0f : values[static_cast<size_t>(y - y0) * Width() + (x - x0)];
    }
};

// The text's ink (and rim) in an image of uWidth x uHeight, top row first, over the box of the
// pixels it reaches; false with the reason when the text is no UTF-8 or the face cannot be read.
bool DrawFontText(const FontSource& font, const std::string& text, const TextPlacement& placement, uint32_t uWidth,
                  uint32_t uHeight, CoverageBox& rCoverage, std::string& error);
