/*
 * Compiles plain-text grey maps (PGM "P2") into edge span files and height files. The two
 * producers each pass a compile function to ProduceCompiledSource; both functions first parse the
 * text with ReadGreyMap, then let EdgeSpanWriter make the bytes. GreyMapCursor does the tokenizing
 * and moves only forward, so the header and values must be read in file order. A failing step
 * returns false with its reason in the error string.
 */
#include "Content/EdgeLayerContent.h"

#include "Content/ContentSourceFile.h"

#include "Landscape/EdgeSpanWriter.h"

#include <cctype>

namespace {

// Reads whitespace-separated decimal numbers, skipping comments.
class GreyMapCursor
{
public:
    // Keeps a view, not a copy: the text must outlive the cursor.
    explicit GreyMapCursor(std::string_view text) : m_text(text) {}

    void SkipSpace()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '#') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                // The cast matters because std::isspace is undefined for negative values, which a
                // plain char above 127 may have.
                ++m_pos;
            } else {
                return;
            }
        }
    }

    bool AtEnd()
    {
        SkipSpace();
        return m_pos == m_text.size();
    }

    std::string_view Word()
    {
        SkipSpace();
        const size_t start = m_pos;
        // A '#' ends a word even without a space before it: "12#note" reads as 12. At the end of
        // the text the word is empty.
        while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos])) && m_text[m_pos] != '#')
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // A number up to the limit; false for anything else.
    bool Number(uint32_t uLimit, uint32_t& value)
    {
        const std::string_view word = Word();
        // Six digits cannot overflow 32 bits, and the limits used here need five at most. Leading
        // zeros count too, so "0000012" is refused.
        if (word.empty() || word.size() > 6) return false;
        value = 0;
        for (const char c : word) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        return value <= uLimit;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

bool ReadGreyMap(std::string_view text, GreyMap& map, std::string& error)
{
    // Clears what an earlier read left. After a failure the map may be partly filled, so callers
    // use it only on true.
    map = GreyMap{};
    GreyMapCursor cursor(text);
    if (cursor.Word() != "P2") {
        error = "a plain grey map starts with P2";
        return false;
    }
    uint32_t uWidth = 0, uHeight = 0;
    if (!cursor.Number(UINT16_MAX, uWidth) || !cursor.Number(UINT16_MAX, uHeight) || uWidth == 0 || uHeight == 0) {
        error = "the width and the height must lie between 1 and 65535";
        return false;
    }
    if (!cursor.Number(UINT16_MAX, map.maxValue) || map.maxValue == 0) {
        error = "the largest value must lie between 1 and 65535";
        return false;
    }
    map.width = static_cast<uint16_t>(uWidth);
    map.height = static_cast<uint16_t>(uHeight);
    const size_t count = size_t(uWidth) * uHeight;
    // Every value takes two characters at least: a longer map cannot be in the text.
    if (count > text.size() / 2 + 1) {
        error = "the map holds fewer values than its size";
        return false;
    }
    // Reached only once the text is known to be long enough; otherwise a short file claiming 65535
    // x 65535 would ask for over four billion values.
    map.values.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        // The limit is the map's own largest value, so no stored value exceeds maxValue. The index
        // in the message counts from 0.
        if (!cursor.Number(map.maxValue, value)) {
            error = "value " + std::to_string(i) + " is missing, no number or above the largest value";
            return false;
        }
        map.values[i] = static_cast<uint16_t>(value);
    }
    if (!cursor.AtEnd()) {
        error = "the map is followed by more text";
        return false;
    }
    return true;
}

bool CompileEdgeSpanSource(std::string_view text, std::string& bytes, std::string& error)
{
    GreyMap map;
    EdgeSpanImage image;
    return ReadGreyMap(text, map, error) &&
           EdgeSpanImage::FromElementPicture(map.width, map.height, map.values.data(), image, error) &&
           EdgeSpanWriter::WriteSpanFile(image, bytes, error);
}

bool CompileEdgeHeightsSource(std::string_view text, std::string& bytes, std::string& error)
{
    GreyMap map;
    if (!ReadGreyMap(text, map, error)) return false;
    // Tests the declared maximum, not the values found: a map declaring 300 is refused even if all
    // its values are below 256.
    if (map.maxValue > UINT8_MAX) {
        error = "heights are bytes: the largest value must be at most 255";
        return false;
    }
    // Narrowing to bytes loses nothing, as every value is at most maxValue and that is at most
    // 255.
    const std::vector<uint8_t> heights(map.values.begin(), map.values.end());
    bytes = EdgeSpanWriter::WriteHeights(map.width, map.height, heights.data());
    return true;
}

bool ProduceEdgeSpanFile(const std::string& source, const std::string& folder, std::string& error,
                         std::vector<std::string>&)
{
    return ProduceCompiledSource(source, folder, error, CompileEdgeSpanSource);
}

bool ProduceEdgeHeightsFile(const std::string& source, const std::string& folder, std::string& error,
                            std::vector<std::string>&)
{
    return ProduceCompiledSource(source, folder, error, CompileEdgeHeightsSource);
}
