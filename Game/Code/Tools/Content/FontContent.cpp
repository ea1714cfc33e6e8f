/*
 * Checks a pixel font given as a datum tree and turns it into a texture font. BuildGlyphFont runs
 * the readers in a fixed order: the metrics first, because rows are measured against the cell,
 * then the glyphs, then the kerning, whose pairs must name glyphs already read. The results are
 * gathered in a GlyphSheet, which BuildGlyphPages makes into the font. A reader stops at the first
 * broken rule, writes the reason to the error string and returns false, and the caller then gets
 * null.
 */
#include "Content/FontContent.h"

#include "Content/GlyphPages.h"

#include "XS/XPsTexFont.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

using QelScript::Datum;

// Bounds the cell's two sides and also the size, in either direction, of a Bearing and of a
// kerning Amount.
constexpr uint32_t kMaxCellSize = 64;
constexpr uint32_t kMaxGlyphs = GlyphPageLimits::kMaxGlyphs;
// Ink and clear share the white colour and differ in alpha alone, so filtering between the two
// fades the opacity without darkening the edge.
constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00FFFFFFu;

struct FontMetrics
{
    uint32_t uCellWidth = 0, uCellHeight = 0;
    int32_t nAscent = 0, nDescent = 0;
};

struct SourceGlyph
{
    uint16_t uCode = 0;
    int32_t nAdvance = 0;
    int32_t nBearing = 0;
    // Top row first; empty for a blank glyph, otherwise exactly uCellHeight strings once ReadGlyph
    // has succeeded.
    std::vector<std::string> rows;
};

bool ReadMetrics(const Datum& source, FontMetrics& rMetrics, std::string& error)
{
    if (XFAILED(QelScript::ToNumber("CellWidth", &source, rMetrics.uCellWidth)) ||
        XFAILED(QelScript::ToNumber("CellHeight", &source, rMetrics.uCellHeight)) || rMetrics.uCellWidth == 0 ||
        rMetrics.uCellHeight == 0 || rMetrics.uCellWidth > kMaxCellSize || rMetrics.uCellHeight > kMaxCellSize) {
        error = "a font needs a CellWidth and a CellHeight from 1 to 64";
        return false;
    }
    // Signed like the ascent and descent it is compared with. A cell of 10 takes 8 and 2, or 7 and
    // 2 with a row left over, but refuses 8 and 3.
    const int32_t nHeight = static_cast<int32_t>(rMetrics.uCellHeight);
    if (XFAILED(QelScript::ToNumber("Ascent", &source, rMetrics.nAscent)) ||
        XFAILED(QelScript::ToNumber("Descent", &source, rMetrics.nDescent)) || rMetrics.nAscent < 0 ||
        rMetrics.nDescent < 0 || rMetrics.nAscent + rMetrics.nDescent > nHeight) {
        error = "a font needs an Ascent and a Descent of 0 or more that together fit the cell";
        return false;
    }
    return true;
}

bool ReadGlyph(const Datum& entry, const FontMetrics& metrics, SourceGlyph& rGlyph, std::string& error)
{
    // Read in 32 bits and narrowed after the range check, so that 65601 is refused and not cut
    // down to 65.
    uint32_t uCode = 0;
    if (XFAILED(QelScript::ToNumber("Code", &entry, uCode)) || uCode == 0 || uCode > 0xFFFF) {
        error = "a glyph needs a Code from 1 to 65535";
        return false;
    }
    rGlyph.uCode = static_cast<uint16_t>(uCode);
    const std::string name = "glyph " + std::to_string(uCode);
    if (XFAILED(QelScript::ToNumber("Advance", &entry, rGlyph.nAdvance)) || rGlyph.nAdvance < 0 ||
        rGlyph.nAdvance > 255) {
        error = name + ": needs an Advance from 0 to 255";
        return false;
    }
    // The result is not looked at, so a glyph whose Bearing cannot be read is no error; the range
    // check below still applies.
    QelScript::ToNumber("Bearing", &entry, rGlyph.nBearing);
    if (std::abs(rGlyph.nBearing) > static_cast<int32_t>(kMaxCellSize)) {
        error = name + ": the Bearing lies beyond the cell";
        return false;
    }
    // Rows are entries that share one name, so they are gathered by walking the children; their
    // order in the source is their order in the cell.
    for (uint32_t i = 0; i < entry.GetCount(); ++i) {
        const Datum* pRow = entry.GetAt(i);
        if (std::strcmp(pRow->GetName().CStr(), "Row") != 0) continue;
        const std::string row = pRow->GetValue().CStr();
        if (row.size() != metrics.uCellWidth || row.find_first_not_of("#.") != std::string::npos) {
            error = name + ": row " + std::to_string(rGlyph.rows.size() + 1) + " is not " +
                    std::to_string(metrics.uCellWidth) + " characters of '#' and '.'";
            return false;
        }
        rGlyph.rows.push_back(row);
    }
    if (!rGlyph.rows.empty() && rGlyph.rows.size() != metrics.uCellHeight) {
        error = name + ": has " + std::to_string(rGlyph.rows.size()) + " rows, not " +
                std::to_string(metrics.uCellHeight);
        return false;
    }
    return true;
}

// The glyphs in source order, each code point once.
bool ReadGlyphs(const Datum& source, const FontMetrics& metrics, std::vector<SourceGlyph>& rGlyphs, std::string& error)
{
    std::map<uint16_t, size_t> seen;
    for (uint32_t i = 0; i < source.GetCount(); ++i) {
        const Datum* pEntry = source.GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Glyph") != 0) continue;
        SourceGlyph glyph;
        if (!ReadGlyph(*pEntry, metrics, glyph, error)) return false;
        // emplace leaves the map alone and returns false when the code is already there, which
        // catches a duplicate before the glyph is stored.
        if (!seen.emplace(glyph.uCode, rGlyphs.size()).second) {
            error = "the code point " + std::to_string(glyph.uCode) + " has two glyphs";
            return false;
        }
        rGlyphs.push_back(std::move(glyph));
        if (rGlyphs.size() > kMaxGlyphs) {
            error = "a font holds at most " + std::to_string(kMaxGlyphs) + " glyphs";
            return false;
        }
    }
    if (rGlyphs.empty()) error = "a font needs at least one glyph";
    return !rGlyphs.empty();
}

// The cell's pixels: '#' ink (opaque white), '.' clear (transparent white).
GlyphCell CellOf(const SourceGlyph& glyph, const FontMetrics& metrics)
{
    GlyphCell cell;
    cell.uCode = glyph.uCode;
    cell.fAdvance = static_cast<float>(glyph.nAdvance);
    cell.fBearing = static_cast<float>(glyph.nBearing);
    // Pixels go row by row from the top, so a 6 by 10 cell gives 60 of them and a blank glyph
    // gives none.
    for (const std::string& row : glyph.rows)
        for (uint32_t x = 0; x < metrics.uCellWidth; ++x) cell.pixels.push_back(row[x] == '#' ? kInk : kClear);
    return cell;
}

bool ReadKerning(const Datum& source, const std::vector<SourceGlyph>& glyphs, std::vector<GlyphKerning>& rPairs,
                 std::string& error)
{
    const auto has = [&glyphs](uint32_t uCode) {
        return std::any_of(glyphs.begin(), glyphs.end(), [uCode](const SourceGlyph& g) { return g.uCode == uCode; });
    };
    for (uint32_t i = 0; i < source.GetCount(); ++i) {
        const Datum* pEntry = source.GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Kerning") != 0) continue;
        uint32_t uFirst = 0, uSecond = 0;
        int32_t nAmount = 0;
        QelScript::ToNumber("First", pEntry, uFirst);
        QelScript::ToNumber("Second", pEntry, uSecond);
        // No glyph has the code 0, so a pair that names 0 fails here as well.
        if (!has(uFirst) || !has(uSecond) || XFAILED(QelScript::ToNumber("Amount", pEntry, nAmount)) ||
            std::abs(nAmount) > static_cast<int32_t>(kMaxCellSize)) {
            error = "kerning " + std::to_string(uFirst) + ", " + std::to_string(uSecond) +
                    " needs two glyphs of the font and an Amount within the cell";
            return false;
        }
        // The narrowing loses nothing, because both numbers have just matched a glyph's 16-bit
        // code.
        rPairs.push_back({static_cast<uint16_t>(uFirst), static_cast<uint16_t>(uSecond), static_cast<float>(nAmount)});
    }
    return true;
}

}  // namespace

QelPtr<XPsMultiTexFont> BuildGlyphFont(const Datum& source, std::string& error)
{
    FontMetrics metrics;
    std::vector<SourceGlyph> glyphs;
    GlyphSheet sheet;
    if (!ReadMetrics(source, metrics, error) || !ReadGlyphs(source, metrics, glyphs, error) ||
        !ReadKerning(source, glyphs, sheet.kerning, error))
        return nullptr;
    sheet.uCellWidth = metrics.uCellWidth;
    sheet.uCellHeight = metrics.uCellHeight;
    sheet.fAscent = static_cast<float>(metrics.nAscent);
    sheet.fDescent = static_cast<float>(metrics.nDescent);
    sheet.uClearPixel = kClear;
    for (const SourceGlyph& glyph : glyphs) sheet.glyphs.push_back(CellOf(glyph, metrics));
    return BuildGlyphPages(sheet, error);
}
