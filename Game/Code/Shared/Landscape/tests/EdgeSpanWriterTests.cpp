/*
 * Checks the writer through the reader: a picture of element numbers becomes an EdgeSpanImage,
 * EdgeSpanWriter turns that into file bytes, and an EdgeSpanArray loads them at twice the size. A
 * second test checks that pictures and images which break a limit are refused. Both rely on the
 * reader's own limits, taken from EdgeSpanArray.
 */
#include "Landscape/EdgeSpanWriter.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class EdgeSpanWriterTest : public QelTest::WorkingFolderTest
{
};

// A picture written and read back at twice its size: every landscape pixel finds the element
// its file pixel holds, the boxes give the centres, and the heights come back byte for byte.
TEST_F(EdgeSpanWriterTest, APictureReadsBackAsItWasDrawn)
{
    constexpr uint16_t kWidth = 6, kHeight = 4;
    const std::vector<uint16_t> picture = {
        0, 0, 1, 1, 3, 3,  //
        0, 0, 1, 1, 3, 3,  //
        2, 2, 2, 1, 3, 3,  //
        2, 2, 2, 1, 1, 1,  //
    };
    EdgeSpanImage image;
    std::string error;
    ASSERT_TRUE(EdgeSpanImage::FromElementPicture(kWidth, kHeight, picture.data(), image, error)) << error;
    // From column 0 to 5 the runs number 2, 2, 2, 1, 2 and 2; column 3 is element 1 from top to
    // bottom.
    EXPECT_EQ(image.nodes.size(), 11u) << "one node per run down each column";
    std::string bytes;
    ASSERT_TRUE(EdgeSpanWriter::WriteSpanFile(image, bytes, error)) << error;
    WriteHostFile("edges.spn", bytes);
    std::vector<uint8_t> heights(kWidth * kHeight);
    // The largest is 23 * 10 = 230, so no byte wraps and each pixel has its own height.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<uint8_t>(i * 10);
    WriteHostFile("edges.alp", EdgeSpanWriter::WriteHeights(kWidth, kHeight, heights.data()));

    QelAssertCapture capture;
    const auto edges = std::make_unique<EdgeSpanArray>(kWidth * 2, kHeight * 2);
    edges->Load("edges.spn");
    edges->LoadHeights("edges.alp");
    EXPECT_EQ(capture.Count(), 0u);
    ASSERT_EQ(edges->GetNumElements(), 4);
    for (int32_t y = 0; y < kHeight * 2; ++y) {
        for (int32_t x = 0; x < kWidth * 2; ++x) {
            const EdgeSpanNode* pNode = edges->GetNodeAt(x, y);
            ASSERT_NE(pNode, nullptr) << x << ", " << y;
            EXPECT_EQ(pNode->Element, picture[(y / 2) * kWidth + x / 2]) << x << ", " << y;
            EXPECT_EQ(edges->GetHeight(x, y), heights[(y / 2) * kWidth + x / 2] / 255.0f);
        }
    }
    for (uint32_t element = 0; element < 4; ++element) EXPECT_EQ(edges->GetElementValue(element), element + 1);
    int32_t cx = 0, cy = 0;
    // The file's end columns 2 and 5 become 4 and 10, whose middle is 7. Halving and rounding
    // before scaling would give 3 * 2 = 6.
    edges->GetElementCentre(1, &cx, &cy);
    EXPECT_EQ(cx, 7) << "columns 2 to 5 of the file, 4 to 10 of the landscape";
    EXPECT_EQ(cy, 3);
}

TEST_F(EdgeSpanWriterTest, PicturesAndImagesBeyondTheReadersLimitsAreRefused)
{
    EdgeSpanImage image;
    std::string error;
    // Element numbers stop at kMaxElements - 1, so a single pixel of this value is enough for a
    // refusal.
    const uint16_t tooHigh = EdgeSpanArray::kMaxElements;
    EXPECT_FALSE(EdgeSpanImage::FromElementPicture(1, 1, &tooHigh, image, error));
    EXPECT_FALSE(EdgeSpanImage::FromElementPicture(0, 1, &tooHigh, image, error));

    std::string bytes;
    image = EdgeSpanImage{};
    image.width = image.height = 1;
    image.lines.assign(EdgeSpanArray::kMaxSpanLines + 1, {0, 0});
    EXPECT_FALSE(EdgeSpanWriter::WriteSpanFile(image, bytes, error));
    image.lines = {{0, 2}};
    image.nodes = {{0, 0}};
    EXPECT_FALSE(EdgeSpanWriter::WriteSpanFile(image, bytes, error)) << "a line beyond the nodes";
    // Only the span count differs from the refused image, 1 in place of 2 with one node present,
    // so that count was the reason for the refusal.
    image.lines = {{0, 1}};
    EXPECT_TRUE(EdgeSpanWriter::WriteSpanFile(image, bytes, error)) << error;
}

}  // namespace
