#pragma once
// Writers of the two theme edge files that EdgeSpanArray reads: the edge span file (".spn") and
// the alpha/heights file (".alp"). Every field is written on its own, little-endian, in the
// order the reader takes it; the content build, the tests and the fuzz seeds make their files
// with these.

#include "Landscape/EdgeSpanArray.h"

#include <cstdint>
#include <string>
#include <vector>

// An element's value and its box, in file pixels (ends inclusive).
struct EdgeSpanElement
{
    uint32_t value = 0;
    uint16_t startX = 0;
    uint16_t endX = 0;
    uint16_t startY = 0;
    uint16_t endY = 0;
};

// What a ".spn" file holds, in file pixels: node start rows are file rows.
struct EdgeSpanImage
{
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<EdgeSpanLine> lines;  // one per file column
    std::vector<EdgeSpanNode> nodes;
    std::vector<EdgeSpanElement> elements;

    // From a picture of element numbers (width x height, row after row from row 0): the runs of
    // one element down each column become that column's nodes; element k gets the value k + 1
    // (0 marks a free slot) and the box around its pixels. Elements the picture does not use are
    // free slots. False, with the reason, for an empty picture or an element of kMaxElements or
    // more.
    static bool FromElementPicture(uint16_t width, uint16_t height, const uint16_t* pElements, EdgeSpanImage& out,
                                   std::string& error);
};

namespace EdgeSpanWriter {

// The ".spn" bytes; false, with the reason, when the image breaks the reader's limits (more
// than kMaxSpanLines lines, kMaxSpanNodes nodes or kMaxElements elements, a line outside the
// nodes, a node's element beyond the elements).
bool WriteSpanFile(const EdgeSpanImage& image, std::string& bytes, std::string& error);

// The ".alp" bytes: two reserved values (0), the width, the height, then width x height bytes
// row after row.
std::string WriteHeights(uint16_t width, uint16_t height, const uint8_t* pHeights);

}  // namespace EdgeSpanWriter
