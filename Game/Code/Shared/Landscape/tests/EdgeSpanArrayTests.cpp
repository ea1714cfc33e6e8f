/*
 * Tests EdgeSpanArray by loading hand-built binary files and comparing its answers with values
 * worked out from the listed lines, nodes and elements. SpnFile and AlpFile turn lists into bytes,
 * the tests write them to the working folder, and Load or LoadHeights reads them back. The cases
 * cover lookups by pixel and by column, rescaling, heights, slot reuse, activation and rejected
 * files. A QelAssertCapture records the asserts that bad input raises, so it has to exist before
 * the call whose report a test looks for.
 */
#include "Landscape/EdgeSpanArray.h"
#include "LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using LandscapeTest::PutU16;
using LandscapeTest::PutU32;
using LandscapeTest::PutU8;

struct EdgeNode
{
    uint32_t row, element;
};

// Only the value lacks a default, so `{5}` has a box of zeros, while `{1, 2, 4, 1, 3}` covers
// columns 2 to 4 and rows 1 to 3, ends included.
struct Element
{
    uint32_t value, startX = 0, endX = 0, startY = 0, endY = 0;
};

// Header counts that may disagree with the lists. ~0u is no possible 16-bit count, so it marks one
// to be taken from the list's size.
struct SpnCounts
{
    uint32_t lines = ~0u, nodes = ~0u, elements = ~0u;
};

// A header of five 16-bit words, then 4 bytes a line, 4 a node and 12 an element. One of each
// gives 10 + 4 + 4 + 12 = 30 bytes.
std::string SpnFile(uint32_t width, uint32_t height, const std::vector<EdgeSpanLine>& lines,
                    const std::vector<EdgeNode>& nodes, const std::vector<Element>& elements, SpnCounts counts = {})
{
    std::string bytes;
    PutU16(bytes, width);
    PutU16(bytes, height);
    // An override changes the header alone; the records below still come from the lists. A file
    // can so claim 2051 lines and hold none.
    PutU16(bytes, counts.lines == ~0u ? static_cast<uint32_t>(lines.size()) : counts.lines);
    PutU16(bytes, counts.nodes == ~0u ? static_cast<uint32_t>(nodes.size()) : counts.nodes);
    PutU16(bytes, counts.elements == ~0u ? static_cast<uint32_t>(elements.size()) : counts.elements);
    for (const EdgeSpanLine& line : lines) {
        PutU16(bytes, line.SpanIndex);
        PutU16(bytes, line.NumSpans);
    }
    for (const EdgeNode& node : nodes) {
        PutU16(bytes, node.row);
        PutU16(bytes, node.element);
    }
    for (const Element& element : elements) {
        PutU32(bytes, element.value);
        PutU16(bytes, element.startX);
        PutU16(bytes, element.endX);
        PutU16(bytes, element.startY);
        PutU16(bytes, element.endY);
    }
    return bytes;
}

// Four 16-bit words, the last two being the size, then one byte a pixel, row by row. The byte
// count is not checked against the size, which lets a test make a file that is too short.
std::string AlpFile(uint32_t width, uint32_t height, const std::vector<uint8_t>& bytesOfMap)
{
    std::string bytes;
    PutU16(bytes, 0);
    PutU16(bytes, 7);
    PutU16(bytes, width);
    PutU16(bytes, height);
    for (uint8_t b : bytesOfMap) PutU8(bytes, b);
    return bytes;
}

// Elements: 0 the background, 1 the centre, 2 left, 3 right, 4 up, 5 down, each 10 x 10 pixels
// of a 30 x 30 picture: the centre at columns and rows 10..19, its neighbours beside it.
std::string CrossFile()
{
    std::vector<EdgeSpanLine> lines;
    std::vector<EdgeNode> nodes;
    // Each column has nodes at rows 0, 10 and 20, so column x starts at node 3 * x. The size of
    // `nodes` must be read before the three are added.
    for (uint32_t x = 0; x < 30; ++x) {
        lines.push_back({static_cast<uint16_t>(nodes.size()), 3});
        if (x < 10)
            nodes.insert(nodes.end(), {{0, 0}, {10, 2}, {20, 0}});
        else if (x < 20)
            nodes.insert(nodes.end(), {{0, 4}, {10, 1}, {20, 5}});
        else
            nodes.insert(nodes.end(), {{0, 0}, {10, 3}, {20, 0}});
    }
    const std::vector<Element> elements = {{1, 0, 29, 0, 29},   {1, 10, 19, 10, 19}, {1, 0, 9, 10, 19},
                                           {1, 20, 29, 10, 19}, {1, 10, 19, 0, 9},   {1, 10, 19, 20, 29}};
    return SpnFile(30, 30, lines, nodes, elements);
}

class EdgeSpanArrayTest : public QelTest::WorkingFolderTest
{
protected:
    // Each call frees the array before it, so a reference from an earlier call must not be used
    // afterwards.
    EdgeSpanArray& LoadEdges(uint16_t landWidth, uint16_t landHeight, const std::string& bytes)
    {
        edges = std::make_unique<EdgeSpanArray>(landWidth, landHeight);
        WriteHostFile("edges.spn", bytes);
        edges->Load("edges.spn");
        return *edges;
    }

    std::unique_ptr<EdgeSpanArray> edges;
};

TEST_F(EdgeSpanArrayTest, NodesCoverTheirColumnFromTheirStartDown)
{
    // Column 0 owns nodes 0 to 2 and column 2 owns node 3; columns 1 and 3 are empty. An empty
    // line may point just past the nodes, as 4 + 0 is not more than 4.
    EdgeSpanArray& e = LoadEdges(4, 600, SpnFile(4, 600, {{0, 3}, {3, 0}, {3, 1}, {4, 0}},
                                                 {{0, 0}, {40, 1}, {90, 2}, {20, 2}},
                                                 {{9, 0, 1, 0, 40}, {9, 0, 1, 40, 90}, {9, 0, 3, 90, 599}}));
    ASSERT_EQ(e.GetNumNodes(), 4);
    uint32_t index = 99;
    EXPECT_EQ(e.GetNodeAt(0, 39, &index)->Element, 0);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(e.GetNodeAt(0, 40)->Element, 1);
    EXPECT_EQ(e.GetNodeAt(0, 500)->Element, 2);
    EXPECT_EQ(e.GetNodeAt(1, 10), nullptr) << "a column without nodes";
    EXPECT_EQ(e.GetNodeAt(2, 19), nullptr) << "above the column's first node";

    uint16_t start = 0, end = 0, element = 0;
    bool active = true;
    e.GetSpan(0, &start, &end, &element, &active);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 40);
    EXPECT_FALSE(active);
    // Node 2 starts at row 90, but the next node in the list belongs to another column and starts
    // at row 20. As 20 lies above 90, the landscape height of 600 becomes the end.
    e.GetSpan(2, &start, &end, &element, &active);
    EXPECT_EQ(end, 600) << "the next node lies above: the span runs to the bottom";
    e.GetSpan(3, &start, &end, &element, &active);
    EXPECT_EQ(end, 600) << "the last node";

    e.SetElementActive(2, true);
    EXPECT_TRUE(e.IsActiveAt(0, 100));
    EXPECT_FALSE(e.IsActiveAt(0, 10));
    int32_t cx = 0, cy = 0;
    // The box is columns 0 to 3 and rows 90 to 599 at scale 1: 3 / 2 gives 1 and 689 / 2 gives
    // 344, both rounded down.
    e.GetElementCentre(2, &cx, &cy);
    EXPECT_EQ(cx, 1);
    EXPECT_EQ(cy, 344);

    QelAssertCapture capture;
    // Index 4 is one past the last node. The end still held 600, so the 0 shows that the refused
    // call writes its outputs.
    e.GetSpan(4, &start, &end, &element, &active);
    EXPECT_TRUE(capture.Saw("nodeIndex < m_NumNodes && \"Invalid node index\""));
    EXPECT_EQ(end, 0);
    e.GetSpan(0, &start, nullptr, &element, &active);
    EXPECT_TRUE(capture.Saw("pStart && pEnd && pElement && bActive && \"Invalid pointer(s)\""));
    EXPECT_EQ(e.GetNodeAt(4, 0), nullptr);
    EXPECT_TRUE(capture.Saw("(x >= 0) && (x < m_LandWidth) && \"invalid X co-ordinate\""));
}

// The column walk against the lookup of a pixel, over every pixel: nodes in order, out of order,
// starting on one row, beyond the landscape, a column without nodes, files rescaled up and down,
// and columns the file does not reach.
TEST_F(EdgeSpanArrayTest, AColumnWalkAnswersAsTheLookupOfEachPixel)
{
    // Column 2 has the awkward nodes, at rows 6, 2, 6 and 30: out of order, two on one row, and
    // one below a landscape of 12 rows. Column 4 has both its nodes on row 3.
    const std::vector<EdgeSpanLine> lines = {{0, 3}, {3, 0}, {3, 4}, {7, 1}, {8, 2}};
    const std::vector<EdgeNode> nodes = {{0, 0}, {4, 1}, {9, 2}, {6, 3}, {2, 1}, {6, 2}, {30, 3}, {5, 4}, {3, 2}, {3, 0}};
    const std::vector<Element> elements(5, {1});
    struct Case
    {
        const char* what;
        uint16_t landWidth, landHeight;
        std::string file;
        bool badColumns;  // columns 5 on have no line
    } cases[] = {{"the file's own size", 5, 12, SpnFile(5, 12, lines, nodes, elements), false},
                 {"rescaled up", 10, 24, SpnFile(5, 12, lines, nodes, elements), false},
                 {"rescaled down", 5, 7, SpnFile(5, 12, lines, nodes, elements), false},
                 {"a crossed picture", 30, 30, CrossFile(), false},
                 {"columns beyond the file", 8, 12, SpnFile(8, 12, lines, nodes, elements), true}};
    for (const Case& c : cases) {
        EdgeSpanArray& e = LoadEdges(c.landWidth, c.landHeight, c.file);
        e.SetElementActive(1, true);
        e.SetElementActive(3, true);
        for (int32_t x = 0; x < c.landWidth; ++x) {
            // The two extra rows let the check below see that the walk writes -1 past the
            // landscape. The 7s would show up there if it left entries alone.
            std::vector<int32_t> nodeOfRow(c.landHeight + 2u, 7);
            std::vector<uint8_t> activeOfRow(c.landHeight, 7);
            QelAssertCapture capture;
            e.GetColumnNodes(x, nodeOfRow);
            e.GetActiveColumn(x, activeOfRow);
            // Read before the pixel lookups, so that only the two column walks can have raised the
            // report. A new capture for each column keeps one column's report from counting for
            // the next.
            const bool badColumn = capture.Saw("(SpanLineIndex < m_FileNumLines) && \"Invalid span line index\"");
            for (int32_t y = 0; y < c.landHeight; ++y) {
                uint32_t index = 0;
                const EdgeSpanNode* pNode = e.GetNodeAt(x, y, &index);
                EXPECT_EQ(nodeOfRow[y], pNode ? static_cast<int32_t>(index) : -1) << c.what << " at " << x << ", " << y;
                EXPECT_EQ(activeOfRow[y] != 0, e.IsActiveAt(x, y)) << c.what << " at " << x << ", " << y;
            }
            EXPECT_EQ(nodeOfRow[c.landHeight], -1) << c.what << ": beyond the landscape";
            EXPECT_EQ(badColumn, c.badColumns && x >= 5) << c.what << " at " << x << ": reported once a column";
        }
    }

    // The array is still the 8-column one of the last case, so column 8 is the first outside it.
    QelAssertCapture capture;
    std::vector<int32_t> nodeOfRow(4, 7);
    edges->GetColumnNodes(8, nodeOfRow);
    EXPECT_EQ(nodeOfRow, std::vector<int32_t>(4, -1));
    EXPECT_TRUE(capture.Saw("(x >= 0) && (x < m_LandWidth) && \"invalid X co-ordinate\""));
}

TEST_F(EdgeSpanArrayTest, AFileOfAnotherResolutionIsRescaled)
{
    std::vector<EdgeSpanLine> lines;
    std::vector<EdgeNode> nodes;
    for (uint16_t x = 0; x < 10; ++x) {
        lines.push_back({x, 1});
        nodes.push_back({3, x});
    }
    // The box spans columns 2 to 4 and rows 1 to 3: its file centre (3, 2) at scale 2 is landscape
    // pixel (6, 4).
    std::vector<Element> elements(10, {1, 2, 4, 1, 3});
    EdgeSpanArray& e = LoadEdges(20, 10, SpnFile(10, 5, lines, nodes, elements));
    EXPECT_EQ(e.GetScaleX(), 2.0f);
    EXPECT_EQ(e.GetScaleY(), 2.0f);
    EXPECT_EQ(e.GetLine(10), e.GetLine(11));
    EXPECT_EQ(e.GetNodeAt(10, 9)->Element, 5) << "landscape column 10 reads file column 5";
    EXPECT_EQ(e.GetNodeAt(10, 5), nullptr) << "file row 3 is landscape row 6";
    int32_t cx = 0, cy = 0;
    e.GetElementCentre(0, &cx, &cy);
    EXPECT_EQ(cx, 6);
    EXPECT_EQ(cy, 4);
}

TEST_F(EdgeSpanArrayTest, HeightsAreSampledToTheLandscapeAndReadOverTwoHundredFiftyFive)
{
    edges = std::make_unique<EdgeSpanArray>(4, 4);
    QelAssertCapture capture;
    EXPECT_EQ(edges->GetHeight(0, 0), 0.0f);
    EXPECT_TRUE(capture.Saw("m_pHeights && \"Invalid height array\""));

    // Each file pixel covers 2 x 2 landscape pixels. Pixel (3, 1) reads file pixel (1, 0), whose
    // 255 becomes 1.0, and (1, 2) reads (0, 1), giving 128 / 255.
    WriteHostFile("edges.alp", AlpFile(2, 2, {0, 255, 128, 64}));
    edges->LoadHeights("edges.alp");
    ASSERT_TRUE(edges->HasHeights());
    EXPECT_EQ(edges->GetHeight(0, 0), 0.0f);
    EXPECT_EQ(edges->GetHeight(3, 1), 1.0f);
    EXPECT_EQ(edges->GetHeight(1, 2), 128.0f / 255.0f);
    EXPECT_EQ(edges->GetHeight(2, 3), 64.0f / 255.0f);
    EXPECT_EQ(edges->GetHeight(4, 0), 0.0f);
}

TEST_F(EdgeSpanArrayTest, NewElementReusesAFreeSlotBeforeGrowing)
{
    // A value of 0 marks a free slot. Only slot 3 has one, so the count stays at 5 when it is
    // handed out.
    EdgeSpanArray& e = LoadEdges(8, 8, SpnFile(8, 8, {}, {}, {{5}, {6}, {7}, {0}, {9}}));
    EXPECT_EQ(e.NewElement(), 3u);
    EXPECT_EQ(e.GetNumElements(), 5);
    // Without a value slot 3 would still count as free. The loop below also gives each new element
    // a value, so that the next call has to grow the array.
    e.SetElementValue(3, 1);
    EXPECT_EQ(e.NewElement(), 5u);
    EXPECT_EQ(e.GetNumElements(), 6);

    while (e.GetNumElements() < EdgeSpanArray::kMaxElements) e.SetElementValue(e.NewElement(), 1);
    QelAssertCapture capture;
    // A full array answers with kMaxElements, one past the last valid index.
    EXPECT_EQ(e.NewElement(), EdgeSpanArray::kMaxElements);
    EXPECT_TRUE(capture.Saw("m_NumElements < kMaxElements && \"Too many elements in image, increase limit\""));
}

TEST_F(EdgeSpanArrayTest, ElementsHemmedInOnThreeSidesBecomeActive)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> landUnder;  // elements whose pixels are land
        bool centreActive;
    } cases[] = {{"left and right only", {2, 3}, false},
                 {"all four sides", {2, 3, 4, 5}, true},
                 {"three sides", {2, 3, 4}, true}};
    for (const Case& c : cases) {
        EdgeSpanArray& e = LoadEdges(30, 30, CrossFile());
        // One sample a pixel, with rows counted as GetNodeAt counts them. The centre itself is
        // never land, so it can become active only through its neighbours.
        std::vector<uint16_t> mask(30 * 30, 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                for (uint32_t element : c.landUnder)
                    if (e.GetNodeAt(x, y)->Element == element) mask[x + y * 30] = 1;
        e.MarkActiveElements(mask.data(), 30, 30);
        for (uint32_t element : c.landUnder) EXPECT_TRUE(e.IsElementActive(element)) << c.what << " " << element;
        EXPECT_EQ(e.IsElementActive(1), c.centreActive) << c.what;
        EXPECT_EQ(e.HasActiveNeighbour(0, 1), true) << c.what;
        // The file's elements 0 to 5, plus the one that marking adds at index 6.
        EXPECT_EQ(e.GetNumElements(), 7) << c.what << ": one element reserved";
        EXPECT_FALSE(e.IsElementActive(6)) << c.what;
    }

    QelAssertCapture capture;
    std::vector<uint16_t> small(4, 1);
    edges->MarkActiveElements(small.data(), 2, 2);
    EXPECT_TRUE(capture.Saw("(uWidth == m_LandWidth) && \"Width of height map does not match width of edge span array\""));
    EXPECT_FALSE(edges->HasActiveNeighbour(7, 1));
    EXPECT_TRUE(capture.Saw("0 && \"Unknown direction\""));
}

TEST_F(EdgeSpanArrayTest, AMalformedOrMissingFileIsRejectedAndLeavesTheArrayCleared)
{
    const std::string good = SpnFile(8, 8, {{0, 1}}, {{2, 0}}, {{1, 0, 7, 0, 7}});
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* report;
    } cases[] = {
        {"too many lines", SpnFile(8, 8, {}, {}, {}, {2051, 0, 0}), "m_FileNumLines <= kMaxSpanLines"},
        {"too many nodes", SpnFile(8, 8, {}, {}, {}, {0, 32769, 0}), "m_NumNodes <= kMaxSpanNodes"},
        {"too many elements", SpnFile(8, 8, {}, {}, {}, {0, 0, 1025}), "m_NumElements <= kMaxElements"},
        {"an element index of 1024", SpnFile(8, 8, {{0, 1}}, {{2, 1024}}, {}), "uElement < kMaxElements && \"Invalid element index\""},
        {"a line outside the nodes", SpnFile(8, 8, {{1, 1}}, {{2, 0}}, {}),
         "SpanIndex + NumSpans <= numNodes && \"Edge span line outside the nodes\""},
        {"no width", SpnFile(0, 8, {}, {}, {}), "uFileWidth != 0 && uFileHeight != 0 && \"The edge span file has no size\""},
        {"no height", SpnFile(8, 0, {}, {}, {}), "uFileWidth != 0 && uFileHeight != 0 && \"The edge span file has no size\""},
        {"cut short", good.substr(0, good.size() - 1), "bComplete && \"The edge span file ends early\""},
    };
    for (const Case& c : cases) {
        // A good file goes in first, so the zeros checked below come from the failed load clearing
        // the array and not from a new one.
        LoadEdges(8, 8, good);
        ASSERT_EQ(edges->GetNumNodes(), 1) << c.what;
        QelAssertCapture capture;
        WriteHostFile("edges.spn", c.bytes);
        edges->Load("edges.spn");
        EXPECT_TRUE(capture.Saw(c.report)) << c.what;
        EXPECT_EQ(edges->GetNumNodes(), 0) << c.what;
        EXPECT_EQ(edges->GetFileNumLines(), 0) << c.what;
        EXPECT_EQ(edges->GetNumElements(), 0) << c.what;
        EXPECT_EQ(edges->GetScaleX(), 1.0f) << c.what;
        EXPECT_EQ(edges->GetNodeAt(0, 5), nullptr) << c.what;
    }

    QelAssertCapture capture;
    edges->Load("missing.spn");
    EXPECT_TRUE(capture.Saw("((HRESULT)(hRes) >= 0) && \"Could not load in the texture file\""));
    for (const std::string& alp : {AlpFile(0, 2, {}), AlpFile(2, 2, {1, 2, 3})}) {
        // Heights are loaded before each bad file for the same reason. One capture runs through
        // both files, so their reports are checked after the loop.
        WriteHostFile("edges.alp", AlpFile(2, 2, {1, 2, 3, 4}));
        edges->LoadHeights("edges.alp");
        ASSERT_TRUE(edges->HasHeights());
        WriteHostFile("edges.alp", alp);
        edges->LoadHeights("edges.alp");
        EXPECT_FALSE(edges->HasHeights());
    }
    EXPECT_TRUE(capture.Saw("reader.Ok() && \"The alpha/heights file ends early\""));
    EXPECT_TRUE(capture.Saw("uFileWidth != 0 && uFileHeight != 0 && \"The alpha/heights file has no size\""));
    edges->LoadHeights("missing.alp");
    EXPECT_TRUE(capture.Saw("((HRESULT)(hRes) >= 0) && \"Could not load in the alpha/heights file\""));
}

}  // namespace
