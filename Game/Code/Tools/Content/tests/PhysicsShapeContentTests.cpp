// The physics objects' shape sources: grey maps compiled by the shape compiler and read back as
// the game reads a ".pob" file.

#include "Content/PhysicsShapeContent.h"

#include "Grubs/Physics/AvatarDescriptor.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PhysicsShapeContentTest, APictureReadsBackAsItsShape)
{
    QelAssertCapture asserts;
    std::string bytes, error;
    // A solid 2 x 2 middle of a 4-pixel square; half values are solid as well.
    ASSERT_TRUE(CompilePhysicsShapeSource("P2 # a block\n4 4 2\n0 0 0 0\n0 2 1 0\n0 2 2 0\n0 0 0 0\n", bytes, error))
        << error;
    AvatarDescriptor shape;
    QelPtr<XStaticStream> pStream = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(shape.ReadFrom(pStream), S_OK);
    EXPECT_EQ(shape.GetSize(), 4);
    EXPECT_EQ(bytes.size(), AvatarDescriptor::FileSize(4, shape.GetSpanRowCount()));
    EXPECT_GT(shape.GetMass(), 0.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(PhysicsShapeContentTest, OnlyASquareOfAtMost256PixelsIsAShape)
{
    std::string wide = "P2 257 257 1";
    for (int i = 0; i < 257 * 257; ++i) wide += " 0";
    for (const std::string& text : {std::string("P2 2 1 1 0 1"), wide, std::string("P5 1 1 1 0")}) {
        std::string bytes, error;
        EXPECT_FALSE(CompilePhysicsShapeSource(text, bytes, error)) << text.substr(0, 12);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(bytes.empty());
    }
}

}  // namespace
