// The theme edge-file sources: grey maps compiled and read back through the game's edge span array.

#include "Content/EdgeLayerContent.h"

#include "Landscape/EdgeSpanArray.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Read at the file's own size, so that landscape pixels are file pixels.
std::unique_ptr<EdgeSpanArray> ReadBack(std::string bytes, bool (EdgeSpanArray::*pfnRead)(IXStream*),
                                        uint16_t width, uint16_t height)
{
    auto pEdges = std::make_unique<EdgeSpanArray>(width, height);
    // The bytes came in by value, which gives the stream a writable buffer that lasts until the
    // read is over.
    QelPtr<XStaticStream> pStream = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The member pointer lets one helper serve both span files and height files.
    EXPECT_TRUE(((*pEdges).*pfnRead)(pStream));
    return pEdges;
}

TEST(EdgeLayerContentTest, MapsOfElementsAndHeightsReadBackAsDrawn)
{
    QelAssertCapture asserts;
    std::string bytes, error;
    // Comments anywhere, values on lines of any length; the first row is the top.
    ASSERT_TRUE(CompileEdgeSpanSource("P2 # stones\n3 2\n# the largest\n2\n0 0 1\n2 2 1\n", bytes, error)) << error;
    const auto pSpans = ReadBack(bytes, &EdgeSpanArray::ReadSpanFile, 3, 2);
    // Rows count down from the top, so y = 1 is the source's second row, \"2 2 1\". The pixel at
    // 1, 0 lies inside a run of equal values rather than at its start.
    const struct
    {
        int32_t x, y;
        uint16_t element;
    } pixels[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {0, 1, 2}, {2, 1, 1}};
    for (const auto& p : pixels) {
        const EdgeSpanNode* pNode = pSpans->GetNodeAt(p.x, p.y);
        ASSERT_NE(pNode, nullptr) << p.x << "," << p.y;
        EXPECT_EQ(pNode->Element, p.element) << p.x << "," << p.y;
        // An element's value is one more than its number in the map: elements 0, 1 and 2 give 1, 2
        // and 3.
        EXPECT_EQ(pSpans->GetElementValue(p.element), p.element + 1u);
    }

    ASSERT_TRUE(CompileEdgeHeightsSource("P2 2 1 255 0 255", bytes, error)) << error;
    // Heights are read as fractions of the largest value: 0 of 255 is 0.0 and 255 of 255 is
    // exactly 1.0.
    const auto pHeights = ReadBack(bytes, &EdgeSpanArray::ReadHeights, 2, 1);
    EXPECT_EQ(pHeights->GetHeight(0, 0), 0.0f);
    EXPECT_EQ(pHeights->GetHeight(1, 0), 1.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(EdgeLayerContentTest, MalformedMapsAreRefusedWithTheirReason)
{
    // Each reason is a part of the message to look for. Values are numbered from zero, so three
    // declared and two given leaves value 2 missing. The value 1024 is within its own map's stated
    // largest and is still refused, and a height map is refused for a largest value of 256 even
    // though its one pixel is 0.
    const struct
    {
        const char* text;
        bool heights;
        const char* reason;
    } cases[] = {
        {"P5 1 1 1 0", false, "starts with P2"},
        {"P2 0 1 1", false, "width and the height"},
        {"P2 70000 1 1 0", false, "width and the height"},
        {"P2 1 1 0 0", false, "largest value"},
        {"P2 100 100 1 0", false, "fewer values"},
        {"P2 2 1 1 0", false, "value 1 is missing"},
        {"P2 3 1 1 0 1", false, "value 2 is missing"},
        {"P2 2 1 1 0 2", false, "value 1"},
        {"P2 2 1 1 0 x", false, "value 1"},
        {"P2 1 1 1 0 0", false, "followed by more text"},
        {"P2 1 1 1024 1024", false, "beyond the 1024"},
        {"P2 1 1 256 0", true, "at most 255"},
    };
    for (const auto& c : cases) {
        // Fresh strings for each case, so that a reason left by the case before cannot satisfy
        // this one.
        std::string bytes, error;
        const bool bAccepted = c.heights ? CompileEdgeHeightsSource(c.text, bytes, error)
                                         : CompileEdgeSpanSource(c.text, bytes, error);
        EXPECT_FALSE(bAccepted) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
    // A map wider than an edge file's lines.
    std::string wide = "P2 2051 1 1";
    // As many values as the header declares, so the width is the only thing left to refuse. No
    // wording is checked, only that some reason is given.
    for (int i = 0; i < 2051; ++i) wide += " 0";
    std::string bytes, error;
    EXPECT_FALSE(CompileEdgeSpanSource(wide, bytes, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
