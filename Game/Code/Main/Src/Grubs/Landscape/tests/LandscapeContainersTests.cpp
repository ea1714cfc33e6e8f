// The landscape's draw containers: made by class identifier, and kept field by field through a
// binary object archive.

#include "Grubs/Landscape/LandscapeContainers.h"
#include "Grubs/tests/SceneEngine.h"

#include "XS/XGeoSet.h"
#include "XS/XShader.h"
#include "XS/tests/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that the landscape containers can be made through the scene library's class registry and
// survive being written out and read back. One test makes an object of each class and asks the
// class descriptors which of seven known field names they have. The other fills a bitmap and a 3-D
// container, sends each through a binary round trip and compares the copy. Both need the scene
// engine running before the first object is made, which the fixture sees to.
class LandscapeContainersTest : public ::testing::Test
{
protected:
    void SetUp() override { GrubsTest::UseSceneEngine(); }
};

// Asks the class descriptor for each candidate name and keeps those it knows. The result follows
// the order of the list here, not of the class, and a field missing from the list goes unnoticed.
template <class T>
std::vector<std::string> LandscapeFieldNames()
{
    std::vector<std::string> names;
    for (const char* pszName : {"Width", "Height", "FrontDepthMap", "BackDepthMap", "GeometryChunks", "ImageChunks",
                                "IndestructibleMap"})
        if (XSTest::Field(T::c_class, pszName)) names.push_back(pszName);
    return names;
}

TEST_F(LandscapeContainersTest, EachClassIsMadeByItsIdentifierWithItsFields)
{
    EXPECT_NE(XSTest::New<XBitmapLandscape>(), nullptr);
    EXPECT_NE(XSTest::New<X3DLandscape>(), nullptr);
    EXPECT_NE(XSTest::New<XPCBitmapLandscape>(), nullptr);
    EXPECT_NE(XSTest::New<XPC3DLandscape>(), nullptr);
    EXPECT_NE(XSTest::New<XXenonBitmapLandscape>(), nullptr);
    EXPECT_NE(XSTest::New<XXenon3DLandscape>(), nullptr);

    using Names = std::vector<std::string>;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(LandscapeFieldNames<XBitmapLandscape>(), (Names{"Width", "Height"}));
    EXPECT_EQ(LandscapeFieldNames<XPCBitmapLandscape>(),
              (Names{"Width", "Height", "GeometryChunks", "ImageChunks", "IndestructibleMap"}));
    // Same chunks as the PC class, but without IndestructibleMap; the exact comparison would also
    // catch that field turning up here.
    EXPECT_EQ(LandscapeFieldNames<XXenonBitmapLandscape>(), (Names{"Width", "Height", "GeometryChunks", "ImageChunks"}));
    EXPECT_EQ(LandscapeFieldNames<XPC3DLandscape>(), (Names{"FrontDepthMap", "BackDepthMap"}));
    EXPECT_EQ(LandscapeFieldNames<XXenon3DLandscape>(), (Names{"FrontDepthMap", "BackDepthMap"}));
}

TEST_F(LandscapeContainersTest, ABinaryArchiveKeepsEveryField)
{
    QelPtr<XPCBitmapLandscape> bitmap = XSTest::New<XPCBitmapLandscape>();
    ASSERT_NE(bitmap, nullptr);
    bitmap->SetWidth(2048);
    bitmap->SetHeight(1024);
    bitmap->AppendGeometryChunk(XSTest::New<XTriangleStripSet>());
    bitmap->AppendImageChunk(XSTest::New<XShader>());
    // Sizes the map to three bytes and returns it for writing. Only bytes 0 and 2 are set here,
    // and the last is the one compared after the round trip.
    uint8_t* pMap = bitmap->EditIndestructibleMap(3);
    pMap[0] = 1;
    pMap[2] = 7;
    QelPtr<XPCBitmapLandscape> bitmapBack = XSTest::RoundTrip<XPCBitmapLandscape>(bitmap);
    ASSERT_NE(bitmapBack, nullptr);
    EXPECT_EQ(bitmapBack->GetWidth(), 2048u);
    EXPECT_EQ(bitmapBack->GetHeight(), 1024u);
    EXPECT_EQ(bitmapBack->GetGeometryChunkCount(), 1u);
    EXPECT_NE(bitmapBack->GetGeometryChunk(0), nullptr);
    EXPECT_NE(bitmapBack->GetImageChunk(0), nullptr);
    // The count is asserted first, since the next line reads index 2.
    ASSERT_EQ(bitmapBack->GetIndestructibleCount(), 3u);
    EXPECT_EQ(bitmapBack->GetIndestructibleMap()[2], 7);

    QelPtr<XXenon3DLandscape> relief = XSTest::New<XXenon3DLandscape>();
    uint16_t* pFront = relief->EditFrontDepthMap(2);
    pFront[0] = 32766;
    // The top bit is set, so the value would change if samples were stored with fewer than 16
    // bits.
    pFront[1] = 0x8001;
    // The two maps have different lengths, 2 and 1, so swapped maps or a shared count would show
    // in the copy.
    relief->EditBackDepthMap(1)[0] = 21120;
    QelPtr<XXenon3DLandscape> reliefBack = XSTest::RoundTrip<XXenon3DLandscape>(relief);
    ASSERT_NE(reliefBack, nullptr);
    ASSERT_EQ(reliefBack->GetFrontDepthCount(), 2u);
    EXPECT_EQ(reliefBack->GetFrontDepthMap()[1], 0x8001);
    ASSERT_EQ(reliefBack->GetBackDepthCount(), 1u);
    EXPECT_EQ(reliefBack->GetBackDepthMap()[0], 21120);
}

}  // namespace
