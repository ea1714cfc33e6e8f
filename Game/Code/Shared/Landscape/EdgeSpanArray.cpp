/*
 * Loads a picture of elements stored as column runs, plus a byte map of heights, and answers
 * per-pixel questions in landscape coordinates. A lookup turns landscape x into a file column,
 * takes that column's line, which is a slice of the shared node table, and finds the node covering
 * the row; the node's element number then indexes the value, box and active tables. Reading a span
 * file drops the heights, so Load has to come before LoadHeights. MarkActiveElements needs the
 * nodes in place and sets the flags that IsActiveAt and GetActiveColumn report.
 */
#include "Landscape/EdgeSpanArray.h"

#include "Landscape/LandscapeFileReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A file coordinate scaled to landscape pixels as x86 stores it: truncated through 32 bits, the
// low 16 bits kept.
uint16_t ScaleEdgeCoordinate(uint16_t value, float scale)
{
    // Row 5 at scale 0.5 becomes 2. A product above 65535 wraps instead of saturating: 70000 is
    // kept as 4464.
    return static_cast<uint16_t>(QelTruncToInt32(static_cast<float>(value) * scale));
}

}  // namespace

// The empty initialisers zero the tables, which matters for the element values and active flags
// because Clear does not touch them.
EdgeSpanArray::EdgeSpanArray(uint16_t landWidth, uint16_t landHeight)
    : m_Nodes(), m_Lines(), m_ElementValues(), m_ElementActive(), m_LandWidth(landWidth), m_LandHeight(landHeight)
{
    Clear();
}

EdgeSpanArray::~EdgeSpanArray() = default;

void EdgeSpanArray::Clear()
{
    m_ScaleX = 1.0f;
    m_ScaleY = 1.0f;
    // Old node and line entries stay in memory; the zero counts are what put them out of reach of
    // the lookups.
    m_NumNodes = 0;
    m_FileNumLines = 0;
    m_FileHeight = 0;
    m_NumElements = 0;
    // Start above end marks an empty box. Its centre works out at 32767, so on a landscape smaller
    // than that a neighbour search from it stops at once.
    std::fill(std::begin(m_ElementStartX), std::end(m_ElementStartX), 0xFFFF);
    std::fill(std::begin(m_ElementEndX), std::end(m_ElementEndX), 0);
    std::fill(std::begin(m_ElementStartY), std::end(m_ElementStartY), 0xFFFF);
    std::fill(std::begin(m_ElementEndY), std::end(m_ElementEndY), 0);
    m_pHeights.reset();
}

// ---- Files ------------------------------------------------------------------------------------

void EdgeSpanArray::Load(const char* path)
{
    LandscapeFileReader reader;
    const HRESULT hRes = reader.Open(path);
    QELASSERT(((HRESULT)(hRes) >= 0) && "Could not load in the texture file");
    if (XFAILED(hRes)) {
        Clear();
        return;
    }
    ReadSpanFile(reader.GetStream());
}

bool EdgeSpanArray::ReadSpanFile(IXStream* pStream)
{
    // The body changes scales and tables before it has seen the whole file, so each of its failure
    // exits is followed by a Clear here.
    if (ReadSpanFileBody(pStream)) return true;
    Clear();
    return false;
}

// Fills the tables straight from the stream but sets the three counts last, so the entries count
// for nothing until the whole file has been accepted.
bool EdgeSpanArray::ReadSpanFileBody(IXStream* pStream)
{
    LandscapeFileReader reader(pStream);
    uint16_t uFileWidth = 0, uFileHeight = 0;
    reader.ReadU16(uFileWidth);
    reader.ReadU16(uFileHeight);
    // Also frees any heights loaded earlier, even when the file then turns out to be bad.
    Clear();
    QELASSERT(uFileWidth != 0 && uFileHeight != 0 && "The edge span file has no size");
    if (!reader.Ok() || uFileWidth == 0 || uFileHeight == 0) return false;
    m_FileHeight = uFileHeight;
    // Landscape pixels per file pixel: a landscape 1920 wide over a file 960 wide gives 2.0. The
    // zero check above keeps both divisions valid.
    m_ScaleX = static_cast<float>(m_LandWidth) / static_cast<float>(uFileWidth);
    m_ScaleY = static_cast<float>(m_LandHeight) / static_cast<float>(uFileHeight);

    uint16_t numLines = 0, numNodes = 0, numElements = 0;
    reader.ReadU16(numLines);
    reader.ReadU16(numNodes);
    reader.ReadU16(numElements);
    if (!reader.Ok()) return false;
    // Collects the result so that each limit passed gets its own report before the file is
    // refused. The limits are the sizes of the fixed arrays that the loops below write into.
    bool bValid = true;
    if (numLines > kMaxSpanLines) {
        QelAssertFailed(__FILE__, __LINE__, "m_FileNumLines <= kMaxSpanLines");
        bValid = false;
    }
    if (numNodes > kMaxSpanNodes) {
        QelAssertFailed(__FILE__, __LINE__, "m_NumNodes <= kMaxSpanNodes");
        bValid = false;
    }
    if (numElements > kMaxElements) {
        QelAssertFailed(__FILE__, __LINE__, "m_NumElements <= kMaxElements");
        bValid = false;
    }
    if (!bValid) return false;

    for (uint32_t x = 0; x < numLines; ++x) {
        reader.ReadU16(m_Lines[x].SpanIndex);
        reader.ReadU16(m_Lines[x].NumSpans);
        // Widened to 32 bits so that the sum cannot wrap: 65535 + 1 stays 65536 and fails the
        // check. Lookups index m_Nodes through these lines without testing the node index again.
        const uint32_t SpanIndex = m_Lines[x].SpanIndex;
        const uint32_t NumSpans = m_Lines[x].NumSpans;
        QELASSERT(SpanIndex + NumSpans <= numNodes && "Edge span line outside the nodes");
        if (SpanIndex + NumSpans > numNodes) return false;
    }
    for (uint32_t i = 0; i < numNodes; ++i) {
        uint16_t row = 0;
        reader.ReadU16(row);
        reader.ReadU16(m_Nodes[i].Element);
        // Only the start row is rescaled here. Columns stay in file units, and FileColumnOf
        // converts x at each lookup.
        m_Nodes[i].m_Start = ScaleEdgeCoordinate(row, m_ScaleY);
        const uint32_t uElement = m_Nodes[i].Element;
        QELASSERT(uElement < kMaxElements && "Invalid element index");
        // Element numbers index the flag table, whose size is this bound.
        if (uElement >= kMaxElements) return false;
    }
    for (uint32_t i = 0; i < numElements; ++i) {
        uint16_t startX = 0, endX = 0, startY = 0, endY = 0;
        reader.ReadU32(m_ElementValues[i]);
        reader.ReadU16(startX);
        reader.ReadU16(endX);
        reader.ReadU16(startY);
        reader.ReadU16(endY);
        m_ElementStartX[i] = ScaleEdgeCoordinate(startX, m_ScaleX);
        m_ElementEndX[i] = ScaleEdgeCoordinate(endX, m_ScaleX);
        m_ElementStartY[i] = ScaleEdgeCoordinate(startY, m_ScaleY);
        m_ElementEndY[i] = ScaleEdgeCoordinate(endY, m_ScaleY);
        // These two only report. A box reaching past the landscape is still accepted, and
        // HasActiveNeighbour tests every position it visits for that reason.
        QELASSERT(m_ElementEndX[i] <= m_LandWidth);
        QELASSERT(m_ElementEndY[i] <= m_LandHeight);
    }
    const bool bComplete = reader.Ok();
    QELASSERT(bComplete && "The edge span file ends early");
    if (!bComplete) return false;
    // Publishing the counts is the last step; on any earlier return they are still the zeros set
    // by Clear.
    m_FileNumLines = numLines;
    m_NumNodes = numNodes;
    m_NumElements = numElements;
    return true;
}

void EdgeSpanArray::LoadHeights(const char* path)
{
    LandscapeFileReader reader;
    const HRESULT hRes = reader.Open(path);
    QELASSERT(((HRESULT)(hRes) >= 0) && "Could not load in the alpha/heights file");
    if (XFAILED(hRes)) {
        Clear();
        return;
    }
    ReadHeights(reader.GetStream());
}

// Samples into a separate buffer and hands it over only on success. A failure clears the whole
// array, so spans loaded before are lost along with the heights.
bool EdgeSpanArray::ReadHeights(IXStream* pStream)
{
    LandscapeFileReader reader(pStream);
    uint16_t first = 0, second = 0, uFileWidth = 0, uFileHeight = 0;
    // The first two values are read only to move the stream on to the size.
    reader.ReadU16(first);
    reader.ReadU16(second);
    reader.ReadU16(uFileWidth);
    reader.ReadU16(uFileHeight);
    QELASSERT(uFileWidth != 0 && uFileHeight != 0 && "The alpha/heights file has no size");
    bool bValid = reader.Ok() && uFileWidth != 0 && uFileHeight != 0;

    // Nearest sampling takes the file's rows in order, so one row at a time is enough.
    const uint32_t landWidth = m_LandWidth;
    const uint32_t landHeight = m_LandHeight;
    auto pHeights = std::make_unique<uint8_t[]>(static_cast<size_t>(landWidth) * landHeight);
    std::vector<uint8_t> row(uFileWidth);
    uint32_t y = 0;
    for (uint32_t fileRow = 0; bValid && fileRow < uFileHeight; ++fileRow) {
        // Every file row is read, even one that no landscape row uses, because the stream has to
        // advance past it.
        bValid = reader.ReadBytes(row.data(), uFileWidth);
        // Takes all landscape rows that map to this file row. With 2 file rows and 4 landscape
        // rows, y 0 and 1 use row 0, y 2 and 3 use row 1; when the file is taller, some rows match
        // no y. The product of two 16-bit sizes fits 32 bits.
        for (; bValid && y < landHeight && y * uFileHeight / landHeight == fileRow; ++y) {
            uint8_t* pOut = pHeights.get() + static_cast<size_t>(y) * landWidth;
            for (uint32_t x = 0; x < landWidth; ++x) pOut[x] = row[x * uFileWidth / landWidth];
        }
    }
    if (!bValid) {
        // Reports only a read failure, since a zero size has been reported above.
        QELASSERT(reader.Ok() && "The alpha/heights file ends early");
        Clear();
        return false;
    }
    m_pHeights = std::move(pHeights);
    return true;
}

// ---- Queries ----------------------------------------------------------------------------------

uint32_t EdgeSpanArray::FileColumnOf(int32_t x) const
{
    // Undoes the horizontal load scale: at 2.0, landscape columns 100 and 101 both give file
    // column 50. Callers compare the result with m_FileNumLines before using it.
    return static_cast<uint32_t>(QelTruncToInt32(static_cast<float>(x) / m_ScaleX));
}

const EdgeSpanLine* EdgeSpanArray::GetLine(int32_t uLine) const
{
    QELASSERT((uLine >= 0) && (uLine < m_LandWidth) && "invalid X co-ordinate");
    const uint32_t SpanLineIndex = FileColumnOf(uLine);
    QELASSERT((SpanLineIndex < m_FileNumLines) && "Invalid span line index");
    // After Clear the line count is 0, so every column gives null.
    return SpanLineIndex < m_FileNumLines ? &m_Lines[SpanLineIndex] : nullptr;
}

const EdgeSpanNode* EdgeSpanArray::GetNodeAt(int32_t x, int32_t y, uint32_t* pIndex) const
{
    QELASSERT((x >= 0) && (x < m_LandWidth) && "invalid X co-ordinate");
    QELASSERT((y >= 0) && (y < m_LandHeight) && "invalid Y co-ordinate");
    if (x < 0 || x >= m_LandWidth || y < 0 || y >= m_LandHeight) return nullptr;
    const uint32_t SpanLineIndex = FileColumnOf(x);
    QELASSERT((SpanLineIndex < m_FileNumLines) && "Invalid span line index");
    if (SpanLineIndex >= m_FileNumLines) return nullptr;
    const EdgeSpanLine& line = m_Lines[SpanLineIndex];
    // Searches from the last node back, so the highest index starting at or above y wins even if
    // the starts are unsorted. With starts 0, 40 and 90, y = 50 rejects 90 and takes 40. A row
    // above every start has no node. GetColumnNodes has to follow the same rule.
    for (uint32_t k = line.NumSpans; k-- > 0;) {
        const uint32_t index = line.SpanIndex + k;
        if (m_Nodes[index].m_Start <= y) {
            if (pIndex) *pIndex = index;
            return &m_Nodes[index];
        }
    }
    return nullptr;
}

void EdgeSpanArray::GetSpan(uint32_t nodeIndex, uint16_t* pStart, uint16_t* pEnd, uint16_t* pElement,
                            bool* bActive) const
{
    QELASSERT(pStart && pEnd && pElement && bActive && "Invalid pointer(s)");
    // All four outputs are required, even by a caller interested in one of them.
    if (!pStart || !pEnd || !pElement || !bActive) return;
    *pStart = *pEnd = *pElement = 0;
    *bActive = false;
    QELASSERT(nodeIndex < m_NumNodes && "Invalid node index");
    if (nodeIndex >= m_NumNodes) return;
    const EdgeSpanNode& node = m_Nodes[nodeIndex];
    *pStart = node.m_Start;
    *pElement = node.Element;
    const uint32_t uElement = node.Element;
    QELASSERT(uElement < kMaxElements && "Invalid element index");
    *bActive = uElement < kMaxElements && m_ElementActive[uElement] != 0;
    const bool bNextBelow = nodeIndex + 1 < m_NumNodes && m_Nodes[nodeIndex + 1].m_Start >= node.m_Start;
    *pEnd = bNextBelow ? m_Nodes[nodeIndex + 1].m_Start : m_LandHeight;
}

float EdgeSpanArray::GetHeight(int32_t x, int32_t y) const
{
    QELASSERT(m_pHeights && "Invalid height array");
    QELASSERT(x < m_LandWidth && "Invalid x coordinate");
    QELASSERT(y < m_LandHeight && "Invalid y coordinate");
    if (!m_pHeights || x < 0 || x >= m_LandWidth || y < 0 || y >= m_LandHeight) return 0.0f;
    // Byte 255 gives 1.0 and 128 about 0.502. The index is computed as size_t because the product
    // of two 16-bit sizes can exceed an int.
    return static_cast<float>(m_pHeights[static_cast<size_t>(y) * m_LandWidth + static_cast<size_t>(x)]) / 255.0f;
}

bool EdgeSpanArray::IsActiveAt(int32_t x, int32_t y) const
{
    const EdgeSpanNode* pNode = GetNodeAt(x, y);
    // A pixel that no node covers counts as inactive.
    return pNode && IsElementActive(pNode->Element);
}

void EdgeSpanArray::GetColumnNodes(int32_t x, std::span<int32_t> nodeOfRow) const
{
    // The -1 is the answer for each early return and for rows past the landscape's bottom, and it
    // is also the lowest value for the running maximum below.
    std::fill(nodeOfRow.begin(), nodeOfRow.end(), -1);
    QELASSERT((x >= 0) && (x < m_LandWidth) && "invalid X co-ordinate");
    if (x < 0 || x >= m_LandWidth) return;
    const uint32_t SpanLineIndex = FileColumnOf(x);
    QELASSERT((SpanLineIndex < m_FileNumLines) && "Invalid span line index");
    if (SpanLineIndex >= m_FileNumLines) return;
    const size_t rows = std::min<size_t>(nodeOfRow.size(), m_LandHeight);
    // A row belongs to the last of the column's nodes that starts at or above it; a file may give
    // the nodes in any order, so each row takes the highest index started so far.
    const EdgeSpanLine& line = m_Lines[SpanLineIndex];
    for (uint32_t k = 0; k < line.NumSpans; ++k) {
        const uint32_t index = line.SpanIndex + k;
        // Marks each node at its start row. Indices rise, so of two nodes with the same start the
        // later one stays, as in GetNodeAt. The test also keeps the write inside the span.
        if (m_Nodes[index].m_Start < rows) nodeOfRow[m_Nodes[index].m_Start] = static_cast<int32_t>(index);
    }
    int32_t covering = -1;
    for (size_t y = 0; y < rows; ++y) {
        // Nodes 7, 8 and 9 starting at rows 0, 40 and 20 give 7 for rows 0 to 19 and 9 from row 20
        // on; node 8 never shows, because 9 is already the maximum at row 40.
        covering = std::max(covering, nodeOfRow[y]);
        nodeOfRow[y] = covering;
    }
}

void EdgeSpanArray::GetActiveColumn(int32_t x, std::span<uint8_t> activeOfRow) const
{
    std::vector<int32_t> nodeOfRow(activeOfRow.size());
    GetColumnNodes(x, nodeOfRow);
    for (size_t y = 0; y < activeOfRow.size(); ++y)
        activeOfRow[y] = nodeOfRow[y] >= 0 && IsElementActive(m_Nodes[nodeOfRow[y]].Element) ? 1 : 0;
}

void EdgeSpanArray::GetElementCentre(uint32_t uElement, int32_t* pCentreX, int32_t* pCentreY) const
{
    QELASSERT((uElement < kMaxElements) && (uElement < m_NumElements) && "Invalid element index");
    QELASSERT(pCentreX && pCentreY && "Invalid pointer(s)");
    if (uElement >= m_NumElements || !pCentreX || !pCentreY) return;
    *pCentreX = (m_ElementStartX[uElement] + m_ElementEndX[uElement]) / 2;
    *pCentreY = (m_ElementStartY[uElement] + m_ElementEndY[uElement]) / 2;
}

// ---- Elements ---------------------------------------------------------------------------------

uint32_t EdgeSpanArray::NewElement()
{
    // Value 0 means free, and the slot returned still has value 0. Until the caller sets a value,
    // another call returns the same slot, so repeated MarkActiveElements calls do not use up the
    // table.
    for (uint32_t i = 0; i < m_NumElements; ++i)
        if (m_ElementValues[i] == 0) return i;
    QELASSERT(m_NumElements < kMaxElements && "Too many elements in image, increase limit");
    if (m_NumElements >= kMaxElements) return kMaxElements;
    m_ElementValues[m_NumElements] = 0;
    return m_NumElements++;
}

bool EdgeSpanArray::HasActiveNeighbour(uint32_t direction, uint32_t element) const
{
    static constexpr int32_t kSteps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    if (direction >= 4) {
        QELASSERT(0 && "Unknown direction");
        return false;
    }
    // Starts outside the landscape because GetElementCentre writes nothing for a bad element; that
    // call also makes the report before the return below.
    int32_t x = -1, y = -1;
    GetElementCentre(element, &x, &y);
    if (element >= m_NumElements) return false;
    // The first position is the centre itself, so offsets 0 to 54 are examined. If another active
    // element covers the centre, all four directions succeed. Uncovered pixels are stepped over,
    // while leaving the landscape ends the search without a hit.
    for (int32_t k = 0; k < kNeighbourSearchLength; ++k) {
        if (x < 0 || x >= m_LandWidth || y < 0 || y >= m_LandHeight) return false;
        const EdgeSpanNode* pNode = GetNodeAt(x, y);
        if (pNode && pNode->Element != element && IsElementActive(pNode->Element)) return true;
        x += kSteps[direction][0];
        y += kSteps[direction][1];
    }
    return false;
}

void EdgeSpanArray::MarkActiveElements(const uint16_t* pLandscapeHeightMap, uint32_t uWidth, uint32_t uHeight)
{
    QELASSERT(pLandscapeHeightMap && "Invalid height map");
    QELASSERT((uWidth == m_LandWidth) && "Width of height map does not match width of edge span array");
    QELASSERT((uHeight == m_LandHeight) && "Height of height map does not match height of edge span array");
    if (!pLandscapeHeightMap || uWidth != m_LandWidth || uHeight != m_LandHeight) return;

    // Clear keeps the flags, so marks from an earlier mask or from SetElementActive have to be
    // removed here. A mask of the wrong size returns before this and leaves them standing.
    std::memset(m_ElementActive, 0, sizeof m_ElementActive);
    // A fresh element that no land and no neighbour ever activates.
    const uint32_t reserved = NewElement();
    // Column by column, so that each column's nodes are walked once; the order of activations
    // does not matter here. A column without land is not looked up (nor reported when bad).
    std::vector<int32_t> nodeOfRow(uHeight);
    for (uint32_t x = 0; x < uWidth; ++x) {
        bool bLooked = false;
        for (uint32_t y = 0; y < uHeight; ++y) {
            if (pLandscapeHeightMap[x + y * uWidth] == 0) continue;
            // Filled at the column's first land pixel and reused for its remaining rows. A bad
            // column comes back as all -1 and activates nothing.
            if (!bLooked) GetColumnNodes(static_cast<int32_t>(x), nodeOfRow);
            bLooked = true;
            if (nodeOfRow[y] < 0) continue;
            const uint32_t element = m_Nodes[nodeOfRow[y]].Element;
            // The reserved slot can be one that nodes already name, if its value in the file is 0.
            // With a full table reserved is kMaxElements, which no loaded node names.
            if (element != reserved) SetElementActive(element, true);
        }
    }
    // An element hemmed in by active ones on three sides or more joins them; activations are seen
    // by the elements examined after them.
    for (int pass = 0; pass < 3; ++pass) {
        for (uint32_t e = 0; e < m_NumElements; ++e) {
            if (m_ElementActive[e] || e == reserved) continue;
            uint32_t misses = 0;
            for (uint32_t direction = 0; direction < 4; ++direction)
                if (!HasActiveNeighbour(direction, e)) ++misses;
            // Hits to the left, right and below with none above make one miss, and the element
            // joins; two misses leave it inactive.
            if (misses <= 1) m_ElementActive[e] = 1;
        }
    }
}
