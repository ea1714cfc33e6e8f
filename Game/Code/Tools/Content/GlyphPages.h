#pragma once
// The multi-page texture font of a text resource, made from glyph cells of one size: the pixel
// fonts of glyph sources (Content/FontContent.h) and the faces rasterised at build time
// (Content/FontRaster.h) both come here.
//
// The glyphs go onto pages of 256, 16 cells across, as A8R8G8B8 images in glyph order, each cell
// with a clear texel right of it and below it, so that filtering never blends one glyph's pixels
// into another's; the font's first glyph is the one a character without a glyph shows. The font's unit is the cell height:
// advances, bearings, sizes, the ascent and descent are measured in it. Glyphs draw as sprites do,
// around their position out to their size in each direction, so a glyph's bearing is its cell's
// middle from the pen on the baseline and its size at the design scale is half the cell; a cell's
// bottom sits Descent below the baseline.

#include "XBase/QelPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class XPsMultiTexFont;

struct GlyphCell
{
    uint16_t uCode = 0;
    float fAdvance = 0.0f;  // pixels
    float fBearing = 0.0f;  // the cell's left edge from the pen, pixels
    // Cell width x cell height pixels AARRGGBB, top row first; empty for a blank.
    std::vector<uint32_t> pixels;
};

struct GlyphKerning
{
    uint16_t uFirst = 0;  // code points
    uint16_t uSecond = 0;
    float fAmount = 0.0f;  // pixels the second glyph moves when it follows the first
};

struct GlyphSheet
{
    uint32_t uCellWidth = 0;
    uint32_t uCellHeight = 0;
    float fAscent = 0.0f;   // pixels above the baseline
    float fDescent = 0.0f;  // pixels below it
    uint32_t uClearPixel = 0x00FFFFFF;  // what a blank cell and the page around the cells hold
    std::vector<GlyphCell> glyphs;
    std::vector<GlyphKerning> kerning;
};

namespace GlyphPageLimits {
inline constexpr uint32_t kGlyphsPerPage = 256;
inline constexpr uint32_t kCellsAcross = 16;
inline constexpr uint32_t kMaxGlyphs = 0xFF * kGlyphsPerPage;
// The pixels of all pages together (64 MiB of images): the glyph count and the cell size are
// bounded apart, and their product would reach a gigabyte.
inline constexpr uint64_t kMaxPagePixels = uint64_t{1} << 24;
}  // namespace GlyphPageLimits

// The font of the sheet; null with the reason when a page cannot be laid out or the pages would
// hold more than kMaxPagePixels. Code points are
// unique, and kerning names glyphs of the sheet (the makers check both).
QelPtr<XPsMultiTexFont> BuildGlyphPages(const GlyphSheet& sheet, std::string& error);
