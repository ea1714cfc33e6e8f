/*
 * Turns a picture of element numbers into column runs and boxes, and serialises those into the
 * bytes that EdgeSpanArray reads back. FromElementPicture builds the image and WriteSpanFile
 * checks it against the table limits before writing; WriteHeights works on its own. The formats
 * carry no field tags, so the write order has to change together with ReadSpanFileBody and
 * ReadHeights.
 */
#include "Landscape/EdgeSpanWriter.h"

#include <algorithm>

namespace {

// Keeps the low 16 bits, low byte first: 0x1234 is written as 34 12. Larger values lose their
// upper part, so callers check counts beforehand.
void PutEdgeU16(std::string& bytes, uint32_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutEdgeU32(std::string& bytes, uint32_t value)
{
    // The low half goes first, which makes the four bytes little-endian as a whole.
    PutEdgeU16(bytes, value & 0xFFFF);
    PutEdgeU16(bytes, value >> 16);
}

}  // namespace

bool EdgeSpanImage::FromElementPicture(uint16_t width, uint16_t height, const uint16_t* pElements, EdgeSpanImage& out,
                                       std::string& error)
{
    if (width == 0 || height == 0 || !pElements) {
        error = "an edge picture needs a size";
        return false;
    }
    out = EdgeSpanImage{};
    out.width = width;
    out.height = height;
    uint32_t uMaxElement = 0;
    // Checks the whole picture first, because the highest element sizes the tables that the next
    // loop indexes.
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        if (pElements[i] >= EdgeSpanArray::kMaxElements) {
            error = "element " + std::to_string(pElements[i]) + " is beyond the " +
                    std::to_string(EdgeSpanArray::kMaxElements) + " an edge file holds";
            return false;
        }
        uMaxElement = std::max<uint32_t>(uMaxElement, pElements[i]);
    }

    // A highest element of 6 gives 7 entries; numbers that never occur keep the default value 0.
    std::vector<EdgeSpanElement> boxes(uMaxElement + 1);
    std::vector<bool> used(uMaxElement + 1, false);
    for (uint32_t x = 0; x < width; ++x) {
        // An index too large for 16 bits would need more nodes than kMaxSpanNodes, and
        // WriteSpanFile refuses such an image.
        EdgeSpanLine line{static_cast<uint16_t>(out.nodes.size()), 0};
        for (uint32_t y = 0; y < height; ++y) {
            const uint16_t element = pElements[size_t(y) * width + x];
            // Row 0 always opens a node, so each column is covered from the top and row y - 1 is
            // read only when it exists. A column 3, 3, 5 gives nodes (0, 3) and (2, 5).
            if (y == 0 || element != pElements[size_t(y - 1) * width + x]) {
                out.nodes.push_back({static_cast<uint16_t>(y), element});
                ++line.NumSpans;
            }
            EdgeSpanElement& box = boxes[element];
            // The first pixel seeds the box; with the default zeros the minimum could never rise
            // above 0.
            if (!used[element]) {
                box = {uint32_t(element) + 1, static_cast<uint16_t>(x), static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                       static_cast<uint16_t>(y)};
                used[element] = true;
            }
            box.startX = std::min<uint16_t>(box.startX, static_cast<uint16_t>(x));
            box.endX = std::max<uint16_t>(box.endX, static_cast<uint16_t>(x));
            box.startY = std::min<uint16_t>(box.startY, static_cast<uint16_t>(y));
            box.endY = std::max<uint16_t>(box.endY, static_cast<uint16_t>(y));
        }
        out.lines.push_back(line);
    }
    out.elements = std::move(boxes);
    return true;
}

namespace EdgeSpanWriter {

bool WriteSpanFile(const EdgeSpanImage& image, std::string& bytes, std::string& error)
{
    if (image.lines.size() > EdgeSpanArray::kMaxSpanLines || image.nodes.size() > EdgeSpanArray::kMaxSpanNodes ||
        image.elements.size() > EdgeSpanArray::kMaxElements) {
        error = std::to_string(image.lines.size()) + " lines, " + std::to_string(image.nodes.size()) + " nodes and " +
                std::to_string(image.elements.size()) + " elements pass the edge file's limits";
        return false;
    }
    for (const EdgeSpanLine& line : image.lines) {
        // Added as size_t, so the sum of the two 16-bit fields cannot wrap past the check.
        if (size_t(line.SpanIndex) + line.NumSpans > image.nodes.size()) {
            error = "a line lies outside the nodes";
            return false;
        }
    }
    for (const EdgeSpanNode& node : image.nodes) {
        if (node.Element >= EdgeSpanArray::kMaxElements) {
            error = "a node names an element beyond the limit";
            return false;
        }
    }

    // All checks come before this, so a refused image leaves the caller's bytes as they were.
    bytes.clear();
    PutEdgeU16(bytes, image.width);
    PutEdgeU16(bytes, image.height);
    PutEdgeU16(bytes, static_cast<uint32_t>(image.lines.size()));
    PutEdgeU16(bytes, static_cast<uint32_t>(image.nodes.size()));
    PutEdgeU16(bytes, static_cast<uint32_t>(image.elements.size()));
    for (const EdgeSpanLine& line : image.lines) {
        PutEdgeU16(bytes, line.SpanIndex);
        PutEdgeU16(bytes, line.NumSpans);
    }
    for (const EdgeSpanNode& node : image.nodes) {
        PutEdgeU16(bytes, node.m_Start);
        PutEdgeU16(bytes, node.Element);
    }
    for (const EdgeSpanElement& element : image.elements) {
        PutEdgeU32(bytes, element.value);
        PutEdgeU16(bytes, element.startX);
        PutEdgeU16(bytes, element.endX);
        PutEdgeU16(bytes, element.startY);
        PutEdgeU16(bytes, element.endY);
    }
    return true;
}

// The caller provides width x height bytes. A zero size still gives the eight header bytes, which
// ReadHeights rejects.
std::string WriteHeights(uint16_t width, uint16_t height, const uint8_t* pHeights)
{
    std::string bytes;
    PutEdgeU16(bytes, 0);
    PutEdgeU16(bytes, 0);
    PutEdgeU16(bytes, width);
    PutEdgeU16(bytes, height);
    bytes.append(reinterpret_cast<const char*>(pHeights), size_t(width) * height);
    return bytes;
}

}  // namespace EdgeSpanWriter
