/*
 * Draws outline faces through FreeType, either as a sheet of painted glyph cells or as the
 * coverage of one line of text. ReadFontSource fills a FontSource from a datum tree, and
 * ReadFontSourceFile does so from a named file while noting the files it depends on. RasteriseFont
 * and DrawFontText take that FontSource and open the face anew on each call, so they share no
 * state. Both collect ink in a Coverage and widen it with Dilate when there is an outline; the
 * first then paints colours, while the second hands back the bare coverage.
 */
#include "Content/FontRaster.h"

#include "Content/ContentSourceBlock.h"
#include "Content/ContentSourceFile.h"
#include "Content/ImageRecipe.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using QelScript::Datum;
namespace FontLimits = FontSourceLimits;

// The faces of fonts-dejavu-core, by file name.
constexpr const char* kFaces[] = {"DejaVuSans",      "DejaVuSans-Bold",  "DejaVuSansMono",
                                  "DejaVuSansMono-Bold", "DejaVuSerif", "DejaVuSerif-Bold"};

// "32-126 160 8211-8230": single code points or ranges, each within 1 .. 0xFFFF.
bool ReadRanges(const ContentSourceBlock& block, FontSource& rFont, std::string& error)
{
    const Datum* pEntry = block.Find("Ranges");
    // Without the entry the font takes 32 to 126, which is 95 code points. An entry that is there
    // but blank is an error, because no range comes out of it.
    const std::string text = pEntry ? pEntry->GetValue().CStr() : "32-126";
    rFont.ranges.clear();
    uint32_t uTotal = 0;
    size_t nAt = 0;
    bool bFits = true;
    while (bFits && nAt < text.size()) {
        if (text[nAt] == ' ') {
            ++nAt;
            continue;
        }
        unsigned long uFirst = 0, uLast = 0;
        char* pEnd = nullptr;
        uFirst = std::strtoul(text.c_str() + nAt, &pEnd, 10);
        uLast = uFirst;
        // strtoul leaves pEnd at the start when it finds no number, which is how text that is not
        // a number is caught.
        bFits = pEnd != text.c_str() + nAt;
        if (bFits && *pEnd == '-') {
            const char* pStart = pEnd + 1;
            uLast = std::strtoul(pStart, &pEnd, 10);
            bFits = pEnd != pStart;
        }
        // A number must end at a space or at the end of the text, so "65,66" fails at the comma.
        // Checking uLast against the top and uFirst against uLast bounds both ends.
        bFits = bFits && (*pEnd == ' ' || *pEnd == 0) && uFirst >= 1 && uLast <= 0xFFFF && uFirst <= uLast &&
                rFont.ranges.size() < FontLimits::kMaxRanges;
        if (!bFits) break;
        // Both ends count: "32-126 160" makes 95 + 1 = 96. Overlapping ranges are counted twice
        // here, although SheetCodePoints later keeps each code once. The sum cannot overflow,
        // since a range adds at most 65535 and the loop ends once the limit is passed.
        uTotal += static_cast<uint32_t>(uLast - uFirst + 1);
        bFits = uTotal <= FontLimits::kMaxCodePoints;
        rFont.ranges.emplace_back(static_cast<uint32_t>(uFirst), static_cast<uint32_t>(uLast));
        nAt = static_cast<size_t>(pEnd - text.c_str());
    }
    if (!bFits || rFont.ranges.empty()) {
        error = block.Fault(pEntry, "Ranges must be up to " + std::to_string(FontLimits::kMaxRanges) +
                                        " code points or ranges \"first-last\" from 1 to 65535, together at most " +
                                        std::to_string(FontLimits::kMaxCodePoints));
        return false;
    }
    return true;
}

// Both ends of a range belong to it.
bool InRanges(const FontSource& font, uint32_t uCode)
{
    return std::any_of(font.ranges.begin(), font.ranges.end(),
                       [uCode](const auto& range) { return uCode >= range.first && uCode <= range.second; });
}

// "61484=8734 ...": pairs of a code point and the face's code point that draws it, each within
// 1 .. 0xFFFF; a code point borrows once and lies outside the ranges.
bool ReadBorrowed(const ContentSourceBlock& block, FontSource& rFont, std::string& error)
{
    // Cleared before the early return, so that a FontSource used again does not keep the pairs of
    // an earlier source.
    rFont.borrowed.clear();
    const Datum* pEntry = block.Find("Borrow");
    if (!pEntry) return true;
    const std::string text = pEntry->GetValue().CStr();
    bool bFits = true;
    size_t nAt = 0;
    while (bFits && nAt < text.size()) {
        if (text[nAt] == ' ') {
            ++nAt;
            continue;
        }
        char* pEnd = nullptr;
        const unsigned long uCode = std::strtoul(text.c_str() + nAt, &pEnd, 10);
        bFits = pEnd != text.c_str() + nAt && *pEnd == '=';
        unsigned long uGlyph = 0;
        if (bFits) {
            const char* pStart = pEnd + 1;
            uGlyph = std::strtoul(pStart, &pEnd, 10);
            bFits = pEnd != pStart && (*pEnd == ' ' || *pEnd == 0);
        }
        // The test against the ranges needs ReadRanges to have filled them first. Since a code
        // borrows once, GlyphCodeOf can stop at its first match.
        bFits = bFits && uCode >= 1 && uCode <= 0xFFFF && uGlyph >= 1 && uGlyph <= 0xFFFF &&
                rFont.borrowed.size() < FontLimits::kMaxBorrowed && !InRanges(rFont, static_cast<uint32_t>(uCode)) &&
                std::none_of(rFont.borrowed.begin(), rFont.borrowed.end(),
                             [uCode](const auto& pair) { return pair.first == uCode; });
        if (!bFits) break;
        rFont.borrowed.emplace_back(static_cast<uint32_t>(uCode), static_cast<uint32_t>(uGlyph));
        nAt = static_cast<size_t>(pEnd - text.c_str());
    }
    if (!bFits || rFont.borrowed.empty()) {
        error = block.Fault(pEntry, "Borrow must be up to " + std::to_string(FontLimits::kMaxBorrowed) +
                                        " pairs \"code=glyph\" from 1 to 65535, each code once and outside the Ranges");
        return false;
    }
    return true;
}

// The face's code point that draws the code point: its own, or the one it borrows.
uint32_t GlyphCodeOf(const FontSource& font, uint32_t uCode)
{
    for (const auto& [uBorrower, uGlyph] : font.borrowed)
        if (uBorrower == uCode) return uGlyph;
    return uCode;
}

// Owns the library and the face and releases them on every way out, also when OpenFace fails
// halfway. The face goes first, because FT_Done_FreeType destroys the faces of its library and
// would leave the handle dangling. Pass it by reference: a copy would release both handles a
// second time.
struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

bool OpenFace(const FontSource& font, FreeTypeFace& rFace, std::string& error)
{
    // The steps depend on each other, and the first failure skips the rest. The width of 0 tells
    // FreeType to use uSize for both directions.
    if (FT_Init_FreeType(&rFace.library) != 0 || FT_New_Face(rFace.library, font.file.c_str(), 0, &rFace.face) != 0 ||
        FT_Set_Pixel_Sizes(rFace.face, 0, font.uSize) != 0) {
        error = "the face " + font.face + " cannot be read from " + font.file.string();
        return false;
    }
    return true;
}

// A coverage map of one glyph or text, w x h, top row first.
struct Coverage
{
    int32_t nWidth = 0, nHeight = 0;
    std::vector<float> values;
    // Reads outside the map give 0, so PaintCell can look up a shifted shadow position without
    // checking the edges.
    float At(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= nWidth || y >= nHeight ? 0.0f : values[static_cast<size_t>(y) * nWidth + x];
    }
};

// Adds the loaded glyph's bitmap with its top-left pixel at (x, y).
void AddBitmap(const FT_Bitmap& bitmap, int32_t x0, int32_t y0, Coverage& rCoverage)
{
    // Expects one grey byte per pixel with the top row first, and maps 0 to 255 onto 0 to 1.
    // Pixels outside the map are dropped. Where glyphs overlap the stronger value stays, so
    // coverage never adds up to more than 1.
    for (uint32_t y = 0; y < bitmap.rows; ++y)
        for (uint32_t x = 0; x < bitmap.width; ++x) {
            const int32_t cx = x0 + static_cast<int32_t>(x), cy = y0 + static_cast<int32_t>(y);
            if (cx < 0 || cy < 0 || cx >= rCoverage.nWidth || cy >= rCoverage.nHeight) continue;
            float& v = rCoverage.values[static_cast<size_t>(cy) * rCoverage.nWidth + cx];
            v = std::max(v, static_cast<float>(bitmap.buffer[y * static_cast<uint32_t>(bitmap.pitch) + x]) / 255.0f);
        }
}

// The largest value within uRadius pixels: the rim around the ink. Each inked pixel raises the
// disc around it, so the blank most of a page costs nothing; the maximum is exact in any
// order, so this is the largest value over each pixel's disc itself.
Coverage Dilate(const Coverage& ink, uint32_t uRadius)
{
    // Copied for its size; the values start from 0 and are raised by the discs below.
    Coverage rim = ink;
    std::fill(rim.values.begin(), rim.values.end(), 0.0f);
    const int32_t r = static_cast<int32_t>(uRadius);
    // The disc's half width on each of its rows, dy = -r to r.
    std::vector<int32_t> halfWidths;
    // For a radius of 2 the half widths are 0, 1, 2, 1, 0: on the row dy = 1 a step of 1 fits (1 +
    // 1 <= 4) but a step of 2 does not (4 + 1 > 4).
    for (int32_t dy = -r; dy <= r; ++dy) {
        int32_t w = 0;
        while (w < r && (w + 1) * (w + 1) + dy * dy <= r * r) ++w;
        halfWidths.push_back(w);
    }
    for (int32_t y = 0; y < ink.nHeight; ++y)
        for (int32_t x = 0; x < ink.nWidth; ++x) {
            const float v = ink.values[static_cast<size_t>(y) * ink.nWidth + x];
            if (!(v > 0.0f)) continue;
            for (int32_t dy = -r; dy <= r; ++dy) {
                const int32_t ty = y + dy;
                if (ty < 0 || ty >= ink.nHeight) continue;
                // dy starts at -r, so adding r turns it into an index from 0. The span of x - w to
                // x + w is then cut to the map's width.
                const int32_t w = halfWidths[static_cast<size_t>(dy + r)];
                float* pRow = &rim.values[static_cast<size_t>(ty) * ink.nWidth];
                for (int32_t tx = std::max(0, x - w); tx <= std::min(ink.nWidth - 1, x + w); ++tx) pRow[tx] = std::max(pRow[tx], v);
            }
        }
    return rim;
}

// Channels from 0 to 1, with the colour not multiplied by alpha; Over relies on this.
struct Argb
{
    float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
};

// The top byte is alpha: 0x80FF0000 becomes a = 128 / 255, about 0.5, and r = 1.
Argb ArgbOf(uint32_t u)
{
    return {static_cast<float>(u >> 24) / 255.0f, static_cast<float>((u >> 16) & 0xFF) / 255.0f,
            static_cast<float>((u >> 8) & 0xFF) / 255.0f, static_cast<float>(u & 0xFF) / 255.0f};
}

// Lays src, thinned by fCover, over rDst. The colours are weighted by their alpha and divided by
// the resulting alpha, as they are stored unmultiplied. Opaque white at a cover of 0.5 over opaque
// black gives a = 0.5, fOut = 0.5 + 1 * 0.5 = 1 and a grey of 0.5; over a fully transparent pixel
// it gives pure white with alpha 0.5.
void Over(Argb& rDst, const Argb& src, float fCover)
{
    const float a = src.a * fCover;
    const float fOut = a + rDst.a * (1.0f - a);
    // Avoids a division by 0 and leaves the colour of a transparent pixel as it was, which
    // PaintCell needs for its clear pixels.
    if (fOut <= 0.0f) return;
    rDst.r = (src.r * a + rDst.r * rDst.a * (1.0f - a)) / fOut;
    rDst.g = (src.g * a + rDst.g * rDst.a * (1.0f - a)) / fOut;
    rDst.b = (src.b * a + rDst.b * rDst.a * (1.0f - a)) / fOut;
    rDst.a = fOut;
}

uint32_t PackArgb(const Argb& c)
{
    // Rounds to the nearest step, so a byte split by ArgbOf comes back unchanged; 0.5 gives 127.5
    // and so 128.
    const auto byte = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The cell's pixels from its ink: the shadow, then the rim, then the ink, each over the last.
std::vector<uint32_t> PaintCell(const FontSource& font, const Coverage& ink)
{
    // Without an outline the rim is the ink itself, so the shadow below can be cast from the rim
    // in both cases.
    const Coverage rim = font.uOutline ? Dilate(ink, font.uOutline) : ink;
    const Argb inkColour = ArgbOf(font.uColour), rimColour = ArgbOf(font.uOutlineColour);
    const Argb shadowColour = ArgbOf(font.uShadowColour);
    // A shadow with no offset counts as no shadow, whatever its colour.
    const bool bShadow = font.anShadow[0] != 0 || font.anShadow[1] != 0;
    // Transparent pixels keep the colour next to them, so that filtering at the edge blends
    // towards it and not towards white.
    const Argb clear = font.uOutline ? rimColour : inkColour;
    std::vector<uint32_t> pixels(ink.values.size());
    for (int32_t y = 0; y < ink.nHeight; ++y)
        for (int32_t x = 0; x < ink.nWidth; ++x) {
            Argb c{0.0f, clear.r, clear.g, clear.b};
            // Looking back by the offset moves the shadow forward: with an offset of (2, 1) the
            // pixel (5, 5) takes the rim's value at (3, 4).
            if (bShadow) Over(c, shadowColour, rim.At(x - font.anShadow[0], y - font.anShadow[1]));
            if (font.uOutline) Over(c, rimColour, rim.At(x, y));
            Over(c, inkColour, ink.At(x, y));
            pixels[static_cast<size_t>(y) * ink.nWidth + x] = PackArgb(c);
        }
    return pixels;
}

// The code points of the font in sheet order: '?' first when the face has it.
std::vector<uint32_t> SheetCodePoints(const FontSource& font, FT_Face face)
{
    // Code points the face cannot draw are left out without an error. A borrowing code is judged
    // by the glyph it borrows, but goes into the list under its own number.
    std::vector<uint32_t> codes;
    for (const auto& [uFirst, uLast] : font.ranges)
        for (uint32_t c = uFirst; c <= uLast; ++c)
            if (FT_Get_Char_Index(face, c) != 0) codes.push_back(c);
    for (const auto& [uBorrower, uGlyph] : font.borrowed)
        if (FT_Get_Char_Index(face, uGlyph) != 0) codes.push_back(uBorrower);
    // unique removes neighbours alone, so the sort must come first. "32-126 65" lists 65 twice
    // until here.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const auto question = std::find(codes.begin(), codes.end(), static_cast<uint32_t>('?'));
    // Moves '?' to the front and shifts those before it up by one, so the rest stay in rising
    // order.
    if (question != codes.end()) std::rotate(codes.begin(), question, question + 1);
    return codes;
}

// Decodes one UTF-8 character at *pAt; 0 for a malformed one.
uint32_t NextCodePoint(const std::string& text, size_t& rAt)
{
    // Past the end this gives 0, which is no continuation byte, so a character cut off by the end
    // of the text is refused without reading beyond it.
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{0}; };
    const uint8_t c = byte(rAt);
    uint32_t uCode = 0, uExtra = 0;
    // The lead byte gives the top bits and the number of bytes to follow. E2 80 A6 starts as 2,
    // becomes 0x80 and then 0x2026. Four-byte forms, which stand for codes above 0xFFFF, return 0,
    // and a zero byte in the text also counts as malformed.
    if (c < 0x80) uCode = c;
    else if ((c & 0xE0) == 0xC0) uCode = c & 0x1F, uExtra = 1;
    else if ((c & 0xF0) == 0xE0) uCode = c & 0x0F, uExtra = 2;
    else return 0;
    for (uint32_t k = 1; k <= uExtra; ++k) {
        if ((byte(rAt + k) & 0xC0) != 0x80) return 0;
        uCode = uCode << 6 | (byte(rAt + k) & 0x3F);
    }
    // A code written with more bytes than it needs is refused: C1 81 would decode to 0x41, which
    // fits in one byte. The last line also refuses the surrogates, 0xD800 to 0xDFFF.
    const bool bShortest = uExtra == 0 || (uExtra == 1 && uCode >= 0x80) || (uExtra == 2 && uCode >= 0x800);
    rAt += uExtra + 1;
    return bShortest && (uCode < 0xD800 || uCode > 0xDFFF) ? uCode : 0;
}

}  // namespace

bool ReadFontSource(const Datum& source, FontSource& rFont, std::string& error)
{
    const ContentSourceBlock block(source, "font");
    if (!block.Accept({"Face", "Size", "Ranges", "Borrow", "Outline", "OutlineColour", "Shadow", "ShadowColour", "Colour"},
                      {}, error) ||
        !block.Require("Face", error) || !block.Require("Size", error) ||
        !block.String("Face", 64, rFont.face, error) ||
        !block.Integer("Size", FontLimits::kMinSize, FontLimits::kMaxSize, rFont.uSize, error) ||
        !ReadRanges(block, rFont, error) || !ReadBorrowed(block, rFont, error) || !block.Integer("Outline", 0, FontLimits::kMaxOutline, rFont.uOutline, error) ||
        !block.Colour("OutlineColour", rFont.uOutlineColour, error) ||
        !block.Colour("ShadowColour", rFont.uShadowColour, error) || !block.Colour("Colour", rFont.uColour, error))
        return false;
    // Read as numbers with fractions and rounded to whole pixels, halves away from 0: 1.5 becomes
    // 2 and -1.5 becomes -2.
    float afShadow[2] = {0.0f, 0.0f};
    if (!block.Vector("Shadow", 2, -FontLimits::kMaxShadow, FontLimits::kMaxShadow, afShadow, error)) return false;
    rFont.anShadow[0] = static_cast<int32_t>(std::lround(afShadow[0]));
    rFont.anShadow[1] = static_cast<int32_t>(std::lround(afShadow[1]));
    // The name must equal an entry of the list before it becomes part of a path, so it cannot
    // bring in folders of its own.
    if (std::find_if(std::begin(kFaces), std::end(kFaces), [&](const char* p) { return rFont.face == p; }) ==
        std::end(kFaces)) {
        std::string names;
        for (const char* pszFace : kFaces) names += (names.empty() ? "" : ", ") + std::string(pszFace);
        error = block.Fault(block.Find("Face"), "Face must be a face of fonts-dejavu-core: " + names);
        return false;
    }
    rFont.file = std::filesystem::path(kFontFaceFolder) / (rFont.face + ".ttf");
    return true;
}

bool ReadFontSourceFile(const std::string& name, const std::filesystem::path& folder, std::vector<std::string>* pInputs,
                        FontSource& rFont, std::string& error)
{
    std::filesystem::path path;
    std::string text;
    if (!ResolveContentName(folder, name, path)) {
        error = name + ": a font source is named by a path below its source's folder";
        return false;
    }
    // Noted before the file is read, so the path is among the inputs even when reading or parsing
    // fails. The face's file follows once the source has been accepted.
    if (pInputs) pInputs->push_back(std::filesystem::absolute(path).string());
    if (!ReadContentFile(path.string(), text)) {
        error = name + ": cannot be read";
        return false;
    }
    const ContentSourceTree tree(text, path.string().c_str());
    if (!tree.Get()) {
        error = name + ": " + tree.GetError();
        return false;
    }
    if (!ReadFontSource(*tree.Get(), rFont, error)) return false;
    if (pInputs) pInputs->push_back(rFont.file.string());
    return true;
}

bool RasteriseFont(const FontSource& font, GlyphSheet& rSheet, std::string& error)
{
    FreeTypeFace ft;
    if (!OpenFace(font, ft, error)) return false;
    const FT_Size_Metrics& metrics = ft.face->size->metrics;
    // FreeType measures in 64ths of a pixel, and adding 63 rounds up: an ascender of 600 gives 663
    // / 64 = 10 rows. The descender is negative below the baseline, so its sign is turned first:
    // -150 gives 213 / 64 = 3.
    const int32_t nAscent = static_cast<int32_t>((metrics.ascender + 63) / 64);
    const int32_t nDescent = static_cast<int32_t>((-metrics.descender + 63) / 64);
    const int32_t nOutline = static_cast<int32_t>(font.uOutline);
    // Each side gets the outline's radius plus the shadow's reach on that side. An outline of 1
    // with a shadow of (2, -1) pads 1 on the left, 3 on the right, 2 at the top and 1 at the
    // bottom.
    const int32_t nPadLeft = nOutline + std::max(0, -font.anShadow[0]), nPadRight = nOutline + std::max(0, font.anShadow[0]);
    const int32_t nPadTop = nOutline + std::max(0, -font.anShadow[1]), nPadBottom = nOutline + std::max(0, font.anShadow[1]);

    const std::vector<uint32_t> codes = SheetCodePoints(font, ft.face);
    if (codes.empty()) {
        error = "the face " + font.face + " has no glyph in the ranges";
        return false;
    }
    // The widest glyph sets the cell.
    int32_t nWidest = 1;
    for (uint32_t c : codes) {
        // This pass only measures, so a glyph that fails to load is skipped here; the drawing pass
        // below reports it.
        if (FT_Load_Char(ft.face, GlyphCodeOf(font, c), FT_LOAD_DEFAULT) != 0) continue;
        // The extra 1 leaves room for a glyph that starts between two pixels: one 10 pixels wide
        // can touch 11 columns.
        nWidest = std::max(nWidest, static_cast<int32_t>((ft.face->glyph->metrics.width + 63) / 64) + 1);
    }
    // Replaced after the checks above, so a face that cannot be opened or has no glyphs leaves the
    // caller's sheet alone. A failure while drawing leaves it partly filled.
    rSheet = GlyphSheet();
    rSheet.uCellWidth = static_cast<uint32_t>(nWidest + nPadLeft + nPadRight);
    rSheet.uCellHeight = static_cast<uint32_t>(nAscent + nDescent + nPadTop + nPadBottom);
    rSheet.fAscent = static_cast<float>(nAscent + nPadTop);
    rSheet.fDescent = static_cast<float>(nDescent + nPadBottom);
    // The same colour with alpha 0 that PaintCell gives its transparent pixels, so the space
    // around the cells matches them.
    rSheet.uClearPixel = font.uOutline ? font.uOutlineColour & 0x00FFFFFF : font.uColour & 0x00FFFFFF;
    for (uint32_t c : codes) {
        if (FT_Load_Char(ft.face, GlyphCodeOf(font, c), FT_LOAD_RENDER) != 0) {
            error = "the face " + font.face + " cannot draw the code point " + std::to_string(c);
            return false;
        }
        const FT_GlyphSlot slot = ft.face->glyph;
        Coverage ink;
        ink.nWidth = static_cast<int32_t>(rSheet.uCellWidth);
        ink.nHeight = static_cast<int32_t>(rSheet.uCellHeight);
        ink.values.assign(static_cast<size_t>(ink.nWidth) * ink.nHeight, 0.0f);
        // bitmap_top counts up from the baseline to the bitmap's first row. With a padding of 1,
        // an ascent of 10 and a bitmap_top of 8 the ink starts at row 3, which puts every glyph's
        // baseline on the same row.
        AddBitmap(slot->bitmap, nPadLeft, nPadTop + nAscent - slot->bitmap_top, ink);
        GlyphCell cell;
        cell.uCode = static_cast<uint16_t>(c);
        // The padding is not part of the advance, so an outline or a shadow does not spread the
        // letters.
        cell.fAdvance = static_cast<float>(slot->advance.x) / 64.0f;
        // Takes the left padding back out: a bitmap_left of 1 with a padding of 3 puts the cell's
        // edge at -2 and the ink again 1 pixel right of the pen.
        cell.fBearing = static_cast<float>(slot->bitmap_left - nPadLeft);
        cell.pixels = PaintCell(font, ink);
        rSheet.glyphs.push_back(std::move(cell));
    }
    if (FT_HAS_KERNING(ft.face)) {
        // Pairs are tried among codes below 128 alone. The work grows with the square of their
        // number, here at most 127 * 127 = 16129 pairs.
        std::vector<uint32_t> ascii;
        for (uint32_t c : codes)
            if (c < 0x80) ascii.push_back(c);
        for (uint32_t a : ascii)
            for (uint32_t b : ascii) {
                FT_Vector kerning{};
                // Borrowing codes are looked up by the glyph that draws them, while the pair is
                // stored under the codes themselves. Pairs without a shift are left out.
                if (FT_Get_Kerning(ft.face, FT_Get_Char_Index(ft.face, GlyphCodeOf(font, a)),
                                   FT_Get_Char_Index(ft.face, GlyphCodeOf(font, b)),
                                   FT_KERNING_DEFAULT, &kerning) == 0 &&
                    kerning.x != 0)
                    rSheet.kerning.push_back(
                        {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<float>(kerning.x) / 64.0f});
            }
    }
    return true;
}

bool DrawFontText(const FontSource& font, const std::string& text, const TextPlacement& placement, uint32_t uWidth,
                  uint32_t uHeight, CoverageBox& rCoverage, std::string& error)
{
    FreeTypeFace ft;
    if (!OpenFace(font, ft, error)) return false;
    std::vector<uint32_t> codes;
    for (size_t nAt = 0; nAt < text.size();) {
        const uint32_t c = NextCodePoint(text, nAt);
        if (c == 0) {
            error = "the text is no UTF-8";
            return false;
        }
        // The font's ranges are not consulted here, just its borrowed pairs. A code the face lacks
        // draws the face's missing-glyph picture.
        codes.push_back(GlyphCodeOf(font, c));
    }
    // The whole width must be known before the first glyph is placed, hence a pass that only adds
    // up advances. Kerning plays no part in either pass.
    float fWidth = 0.0f;
    for (uint32_t c : codes)
        if (FT_Load_Char(ft.face, c, FT_LOAD_DEFAULT) == 0) fWidth += static_cast<float>(ft.face->glyph->advance.x) / 64.0f;
    // For a width of 40 placed at x = 100 the pen starts at 80 when centred, at 60 when aligned
    // right and at 100 otherwise.
    const float fShift = placement.eAlign == TextAlign::Centre ? fWidth * 0.5f
                         : placement.eAlign == TextAlign::Right ? fWidth
                                                                 : 0.0f;
    // The glyphs' bitmaps where they go, and the box of the image's pixels they cover.
    struct PlacedGlyph
    {
        int32_t x = 0, y = 0;
        FT_Bitmap bitmap{};
        // A copy of the pixels, because the next FT_Load_Char overwrites the face's one glyph
        // slot.
        std::vector<uint8_t> pixels;
    };
    std::vector<PlacedGlyph> glyphs;
    // Left, top, right, bottom. It starts inside out, so the first glyph sets it, and it stays
    // empty when nothing is drawn.
    int32_t anBox[4] = {static_cast<int32_t>(uWidth), static_cast<int32_t>(uHeight), 0, 0};
    float fPen = placement.x - fShift;
    for (uint32_t c : codes) {
        if (FT_Load_Char(ft.face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        // The pen keeps its fraction and is rounded for each glyph alone, so errors do not build
        // up: advances of 6.4 put the pen at 0, 6, 13 and 19.
        PlacedGlyph glyph{static_cast<int32_t>(std::lround(fPen)) + slot->bitmap_left,
                          static_cast<int32_t>(std::lround(placement.y)) - slot->bitmap_top, slot->bitmap, {}};
        const size_t nBytes = static_cast<size_t>(std::abs(slot->bitmap.pitch)) * slot->bitmap.rows;
        glyph.pixels.assign(slot->bitmap.buffer, slot->bitmap.buffer + nBytes);
        // Points into the glyph's own vector. Moving the glyph into the list keeps that memory, so
        // the pointer stays good; a copied glyph would still point at the first one's pixels.
        glyph.bitmap.buffer = glyph.pixels.data();
        anBox[0] = std::min(anBox[0], std::max(glyph.x, 0));
        anBox[1] = std::min(anBox[1], std::max(glyph.y, 0));
        anBox[2] = std::max(anBox[2], std::min(glyph.x + static_cast<int32_t>(slot->bitmap.width), static_cast<int32_t>(uWidth)));
        anBox[3] = std::max(anBox[3], std::min(glyph.y + static_cast<int32_t>(slot->bitmap.rows), static_cast<int32_t>(uHeight)));
        glyphs.push_back(std::move(glyph));
        fPen += static_cast<float>(slot->advance.x) / 64.0f;
    }
    rCoverage = {};
    // Blank text, or text wholly outside the image, is a success with an empty box.
    if (anBox[0] >= anBox[2] || anBox[1] >= anBox[3]) return true;
    // The rim reaches its radius past the ink, within the image.
    const int32_t r = static_cast<int32_t>(font.uOutline);
    rCoverage.x0 = static_cast<uint32_t>(std::max(anBox[0] - r, 0));
    rCoverage.y0 = static_cast<uint32_t>(std::max(anBox[1] - r, 0));
    rCoverage.x1 = static_cast<uint32_t>(std::min(anBox[2] + r, static_cast<int32_t>(uWidth)));
    rCoverage.y1 = static_cast<uint32_t>(std::min(anBox[3] + r, static_cast<int32_t>(uHeight)));
    Coverage ink;
    ink.nWidth = static_cast<int32_t>(rCoverage.Width());
    ink.nHeight = static_cast<int32_t>(rCoverage.Height());
    ink.values.assign(static_cast<size_t>(ink.nWidth) * ink.nHeight, 0.0f);
    // Positions change from the image's to the box's by taking off its corner; AddBitmap drops
    // what falls outside.
    for (const PlacedGlyph& glyph : glyphs)
        AddBitmap(glyph.bitmap, glyph.x - static_cast<int32_t>(rCoverage.x0), glyph.y - static_cast<int32_t>(rCoverage.y0), ink);
    // Row by row over the box alone, not the whole image. The colours and the shadow of the font
    // are not applied.
    rCoverage.values = font.uOutline ? Dilate(ink, font.uOutline).values : std::move(ink.values);
    return true;
}
