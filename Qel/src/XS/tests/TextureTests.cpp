/*
 * Checks the texture containers: their default values, the reading of older stage archives, the
 * matrix of a 2D placement, what the setters mark as changed, and what survives an archive. The
 * placement tests lean on UpdateMatrix, which answers 0 when it built the matrix and 1 when the
 * matrix was still current. Old archives are played from a list of scripted values, while the last
 * test writes and reads a real one.
 */
#include "SceneTestSupport.h"

#include "XS/XImage.h"
#include "XS/XTextureGen.h"
#include "XS/XTextureMap.h"
#include "XS/XTexturePlacement2D.h"
#include "XS/XTextureStage.h"

#include "XCtr/XMathFields.h"

#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace XSTest;
using QelTest::ScriptedInputStream;

// Takes the base type, so stages, screen copies and maps all go through the same checks; pszCase
// tells them apart in a failure message.
void ExpectStageDefaults(const XTextureStage* pStage, const char* pszCase)
{
    EXPECT_EQ(pStage->GetAddressModeS(), kAddressModeRepeat) << pszCase;
    EXPECT_EQ(pStage->GetAddressModeT(), kAddressModeRepeat) << pszCase;
    EXPECT_EQ(pStage->GetMagFilter(), kFilterModeLinear) << pszCase;
    EXPECT_EQ(pStage->GetMinFilter(), kFilterModeLinear) << pszCase;
    EXPECT_EQ(pStage->GetMipFilter(), kFilterModeNone) << pszCase;
    EXPECT_EQ(pStage->GetMaxAnisotropy(), 1.0f) << pszCase;
    EXPECT_EQ(pStage->GetTexCoordIndex(), 0) << pszCase;
    EXPECT_EQ(pStage->GetTextureGen(), nullptr) << pszCase;
    EXPECT_EQ(pStage->GetApiHandle(), 0u) << pszCase;
}

TEST(SceneTextures, NewStagesAndMapsHoldTheirDefaults)
{
    ExpectStageDefaults(New<XTextureStage>(), "stage");
    ExpectStageDefaults(New<XScreenCopy>(), "screen copy");

    QelPtr<XOglTextureMap> map = New<XOglTextureMap>();
    ExpectStageDefaults(map, "map");
    EXPECT_EQ(map->GetTexture(), nullptr);
    EXPECT_EQ(map->GetBlend(), kOglBlendModulate);
    const XColor4f color = map->GetBlendColor();
    // Compared as whole vectors, so a failure prints all four components. The default is opaque
    // black.
    EXPECT_EQ(std::vector<float>({color.r, color.g, color.b, color.a}), std::vector<float>({0, 0, 0, 1}));

    QelPtr<XSLCubeTexture> cube = New<XSLCubeTexture>();
    for (uint32_t n = 0; n < XSLCubeTexture::kFaceCount; ++n)
        EXPECT_EQ(cube->GetFace(static_cast<XSLCubeTexture::Face>(n)), nullptr);
    EXPECT_EQ(cube->GetSlApiHandle(), 0u);

    QelPtr<XTextureMatrix> matrix = New<XTextureMatrix>();
    XMatrix4f identity;
    identity.SetIdentity();
    // A comparison of bytes, stricter than one of floats: a negative zero in place of 0 would
    // already fail.
    EXPECT_EQ(std::memcmp(&matrix->GetMatrix(), &identity, sizeof identity), 0);
}

// Older archives carried a texture matrix, a four-character code and a mip level limit (before
// version 2) and an enable switch (before version 3); they are read and dropped.
TEST(SceneTextures, OlderStageArchivesDropTheirObsoleteFields)
{
    struct Case
    {
        uint8_t uVersion;
        std::vector<std::string> values;
    };
    // This is the version 2 list with three additions: the four-character code after the first
    // value, the mip level limit 5 after the 2, and the sixteen matrix elements at the end.
    std::vector<std::string> v1 = {"4", "0x41424344", "1", "2", "5", "3", "2", "1", "1", "2"};
    for (int n = 0; n < 16; ++n) v1.push_back("7");
    const Case cases[] = {
        {1, v1},
        {2, {"4", "1", "2", "3", "2", "1", "1", "2"}},
        {3, {"4", "2", "3", "2", "1", "1", "2"}},
    };
    for (const Case& c : cases) {
        QelPtr<XTextureStage> stage = New<XTextureStage>();
        ScriptedInputStream in;
        // Makes the stream report this version for the stage class, which decides what fields the
        // stage expects to read.
        in.versions[&XTextureStage::c_class] = c.uVersion;
        // The same four leading values precede the stage's own in every case.
        in.values = {"CTNR", "0", "0", "0"};
        in.values.insert(in.values.end(), c.values.begin(), c.values.end());
        ASSERT_EQ(stage->Read(&in), S_OK) << int(c.uVersion);
        // A field that was not read and dropped would leave values behind here, or shift the ones
        // after it into the wrong members.
        EXPECT_TRUE(in.values.empty()) << "every value is consumed, version " << int(c.uVersion);
        // The three lists describe the same stage, so the expected values do not depend on the
        // version.
        EXPECT_EQ(stage->GetMaxAnisotropy(), 4.0f);
        EXPECT_EQ(stage->GetTexCoordIndex(), 2);
        EXPECT_EQ(stage->GetAddressModeS(), kAddressModeClamp);
        EXPECT_EQ(stage->GetAddressModeT(), kAddressModeMirror);
        EXPECT_EQ(stage->GetMagFilter(), kFilterModeNearest);
        EXPECT_EQ(stage->GetMipFilter(), kFilterModeLinear);
        EXPECT_EQ(stage->GetTextureGen(), nullptr);
    }
}

// Sends a texture coordinate through the matrix as a point with a third coordinate of 0.
XVector3f Place(const XMatrix4f& m, float u, float v)
{
    XVector3f out{};
    m.TransformPoint({u, v, 0.0f}, out);
    return out;
}

TEST(SceneTextures, PlacementMapsCoordinatesByRepeatOffsetAndRotation)
{
    struct Case
    {
        const char* pszCase;
        XVector2f offset, repeat;
        float fRotate;
        XVector2f from, to;
    };
    // A quarter turn in radians. About the centre it takes (1, 0.5) to (0.5, 1): the distance from
    // the centre, (0.5, 0), becomes (0, 0.5). In the offset case (0.25, 0.5) first moves to the
    // centre (0.5, 0.5), which the turn leaves in place. In the last case the repeat first makes
    // (0.5, 0.5) into (1, 0.5), which then turns to (0.5, 1).
    const float kQuarter = std::numbers::pi_v<float> / 2;
    const Case cases[] = {
        {"repeat", {0, 0}, {2, 2}, 0, {0.25f, 0.25f}, {0.5f, 0.5f}},
        {"repeat at the corner", {0, 0}, {2, 2}, 0, {1, 1}, {2, 2}},
        {"rotation about the centre", {0, 0}, {1, 1}, kQuarter, {1, 0.5f}, {0.5f, 1}},
        {"offset, then rotation", {0.25f, 0}, {1, 1}, kQuarter, {0.25f, 0.5f}, {0.5f, 0.5f}},
        {"repeat, then rotation", {0, 0}, {2, 1}, kQuarter, {0.5f, 0.5f}, {0.5f, 1}},
    };
    for (const Case& c : cases) {
        QelPtr<XTexturePlacement2D> placement = New<XTexturePlacement2D>();
        placement->SetOffset(c.offset);
        placement->SetRepeatUV(c.repeat);
        placement->SetRotateUV(c.fRotate);
        // The setters do not hand out a new matrix themselves; it has to be built here before it
        // is read.
        EXPECT_EQ(placement->UpdateMatrix(), 0) << c.pszCase;
        const XVector3f p = Place(placement->GetMatrix(), c.from.x, c.from.y);
        // A tolerance is needed because the cosine of a float quarter turn is not exactly 0.
        EXPECT_NEAR(p.x, c.to.x, 1e-6) << c.pszCase;
        EXPECT_NEAR(p.y, c.to.y, 1e-6) << c.pszCase;
        EXPECT_EQ(p.z, 0.0f) << c.pszCase << ": the third coordinate drops out";
    }
}

TEST(SceneTextures, PlacementRebuildsOnlyAfterAChange)
{
    QelPtr<XTexturePlacement2D> placement = New<XTexturePlacement2D>();
    EXPECT_EQ(placement->UpdateMatrix(), 0) << "a new placement builds its matrix";
    EXPECT_EQ(placement->UpdateMatrix(), 1);

    // Two changes in a row cost one rebuild, and the matrix is made from the later value, 0.5.
    placement->SetRotateUV(1.0f);
    placement->SetRotateUV(0.5f);
    EXPECT_EQ(placement->UpdateMatrix(), 0);
    const XMatrix4f built = placement->GetMatrix();
    // With a repeat of 1 the first element is the plain cosine of the angle.
    EXPECT_NEAR(built.m[0][0], std::cos(0.5f), 1e-6);
    EXPECT_EQ(placement->UpdateMatrix(), 1);

    // The field records' setters mark it as the accessors do; so do the chunk's.
    auto* pRepeat = static_cast<XSFVector2fDescriptor*>(Field(XTexturePlacement2D::c_class, "RepeatUV"));
    ASSERT_NE(pRepeat, nullptr);
    pRepeat->Set(placement, XVector2f{3, 3});
    EXPECT_TRUE(placement->IsChanged());

    QelPtr<XTexturePlacement2DParameters> parameters = New<XTexturePlacement2DParameters>();
    EXPECT_EQ(parameters->GetRepeatUV().x, 1.0f);
    for (const auto& set : std::vector<std::function<void()>>{
             [&] { parameters->SetOffset({1, 0}); }, [&] { parameters->SetRepeatUV({2, 2}); },
             [&] { parameters->SetRotateUV(1); }}) {
        // Cleared before each setter, so that each one has to set the bit by itself and cannot
        // pass on the mark of the one before.
        parameters->ClearChanged();
        set();
        EXPECT_TRUE(parameters->IsChanged());
    }
}

TEST(SceneTextures, StageAndMapSettersOnlyStore)
{
    QelPtr<XSlTextureMap> map = New<XSlTextureMap>();
    QelPtr<XImage> image = New<XImage>();
    QelPtr<XTextureMatrix> gen = New<XTextureMatrix>();
    // Starts from a clear bit, so that a single setter marking the map would show in the check
    // below. This differs from the placement, whose setters do mark it.
    map->ClearChanged();
    map->SetAddressModeS(kAddressModeBorder);
    map->SetMinFilter(kFilterModeAnisotropic);
    map->SetMaxAnisotropy(8);
    map->SetTextureGen(gen);
    map->SetTexture(image);
    map->SetBlend(kOglBlendAdd);
    map->SetSlName("diffuse");
    map->SetSlApiHandle(3);
    EXPECT_FALSE(map->IsChanged());
    // One reference is the local pointer's and the other the map's, so the map keeps its image and
    // generator alive.
    EXPECT_EQ(RefCount(image), 2u);
    EXPECT_EQ(RefCount(gen), 2u);

    QelPtr<XMultiTextureStage> stages = New<XMultiTextureStage>();
    stages->AppendTextureStage(map);
    EXPECT_EQ(stages->GetTextureStageCount(), 1u);
    EXPECT_EQ(stages->GetTextureStage(0), static_cast<XTextureStage*>(map));
}

TEST(SceneTextures, ArchivesKeepTheMapsButNoHandles)
{
    QelPtr<XSLCubeTexture> cube = New<XSLCubeTexture>();
    QelPtr<XSlTextureMap> face = New<XSlTextureMap>();
    QelPtr<XImage> image = New<XImage>();
    image->SetImageName("Sky");
    face->SetTexture(image);
    // The handles 12, 13 and 14 are all different from 0, so one that got into the archive would
    // be seen after reading.
    face->SetSlName("sky");
    face->SetSlApiHandle(12);
    face->SetApiHandle(13);
    face->SetDataModified(true);
    // Only this face is filled; the right face is checked later to come back as null and not as a
    // copy.
    cube->SetFace(XSLCubeTexture::kFaceTop, face);
    cube->SetSlApiHandle(14);
    QelPtr<XTexturePlacement2D> placement = New<XTexturePlacement2D>();
    placement->SetOffset({0.5f, 0.25f});
    cube->SetTextureGen(placement);

    QelPtr<XSLCubeTexture> read = ReadArchive<XSLCubeTexture>(WriteArchive(cube));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSlApiHandle(), 0u);
    EXPECT_EQ(read->GetFace(XSLCubeTexture::kFaceRight), nullptr);
    XSlTextureMap* pFace = read->GetFace(XSLCubeTexture::kFaceTop);
    ASSERT_NE(pFace, nullptr);
    EXPECT_EQ(pFace->GetSlApiHandle(), 0u);
    EXPECT_EQ(pFace->GetApiHandle(), 0u);
    EXPECT_TRUE(pFace->GetDataModified());
    EXPECT_STREQ(pFace->GetSlName().CStr(), "sky");
    ASSERT_NE(pFace->GetTexture(), nullptr);
    EXPECT_STREQ(pFace->GetTexture()->GetImageName().CStr(), "Sky");
    // The stage hands out its generator by a more general type. The cast is unchecked and relies
    // on the archive having restored the class that was written.
    auto* pPlacement = static_cast<XTexturePlacement2D*>(read->GetTextureGen());
    ASSERT_NE(pPlacement, nullptr);
    EXPECT_EQ(pPlacement->GetOffset().y, 0.25f);
    EXPECT_EQ(pPlacement->UpdateMatrix(), 0) << "a loaded placement builds its matrix";
}

}  // namespace
