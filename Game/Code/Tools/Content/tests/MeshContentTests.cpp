// Mesh descriptions: the primitives' surfaces, the graph set a description makes (skeleton,
// skinning, materials, clips) as the game reads it, and the descriptions refused with the file,
// the line and the rule they break.

#include "Content/ContentSourceFile.h"
#include "Content/MeshGraph.h"
#include "Content/MeshSource.h"
#include "Content/MeshTessellator.h"

#include "media/XAnimCurve.h"

#include "QelScript/Datum.h"

#include "XS/IXAnimation.h"
#include "XS/IXGraphSet.h"
#include "XS/IXSearchAction.h"
#include "XS/XBone.h"
#include "XS/XGroup.h"
#include "XS/XPsLight.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XSkin.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"

#include "ContentEngineTest.h"
#include "XBase/QelmoImpl.h"
#include "XCtr/XFieldDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class MeshContentTest : public ContentEngineTest
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::path(testing::TempDir()) / "meshcontentXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& text) const { std::ofstream(folder / name) << text; }

    bool Read(const std::string& text, MeshDescription& mesh, std::string& error)
    {
        Write("Test.mesh.txt", text);
        std::vector<std::string> inputs;
        return ReadMeshSourceFile("Test.mesh.txt", folder, inputs, mesh, error);
    }

    XContainer* Find(XNode* pRoot, const char* pszName) const
    {
        IXSearchAction* pRaw = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XSearchAction, IID_IXSearchAction, reinterpret_cast<void**>(&pRaw));
        QelPtr<IXSearchAction> pSearch;
        pSearch.Attach(pRaw);
        pSearch->SetSearchString(pszName);
        return XSUCCEEDED(pSearch->Apply(pRoot)) ? pSearch->GetFoundNode() : nullptr;
    }

    fs::path folder;
    MeshTextureCache textures;
};

// The producers' matrix of a placement is the scene graph transform's, so the bones' rest poses
// and the inverse bind matrices made from them agree with what the graph computes.
TEST_F(MeshContentTest, APlacementMatchesTheSceneGraphTransform)
{
    const MeshTransform placements[] = {
        {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}},     {{0, 0, 0}, {90, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 35, 0}, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, -120}, {1, 1, 1}}, {{4, -1, 2}, {20, 40, 60}, {2, 0.5, 3}},
    };
    for (const MeshTransform& t : placements) {
        QelPtr<XTransform> pTransform = new XTransform;
        pTransform->SetTranslate({t.afTranslate[0], t.afTranslate[1], t.afTranslate[2]});
        const float k = 3.14159265f / 180.0f;
        pTransform->SetRotate({t.afRotate[0] * k, t.afRotate[1] * k, t.afRotate[2] * k});
        pTransform->SetScale({t.afScale[0], t.afScale[1], t.afScale[2]});
        pTransform->RebuildMatrix();
        const MeshMatrix m = MeshMatrix::Of(t);
        const XMatrix43f& g = pTransform->GetMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], g.m[i][j], 1e-5) << i << "," << j;
        const MeshMatrix round = m * m.InverseAffine();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(round.m[i][j], i == j ? 1.0 : 0.0, 1e-9);
    }
}

// Every primitive closes around its centre: triangles face outward, normals are unit length, and
// a part's placement moves and turns them.
TEST_F(MeshContentTest, PrimitivesFaceOutwardWithUnitNormals)
{
    const struct
    {
        const char* pszName;
        MeshShape eShape;
        bool bSmooth;
    } shapes[] = {
        {"box", MeshShape::Box, false},       {"bevelled box", MeshShape::Box, true}, {"sphere", MeshShape::Sphere, true},
        {"capsule", MeshShape::Capsule, true}, {"cylinder", MeshShape::Cylinder, true}, {"cone", MeshShape::Cone, false},
        {"lathe", MeshShape::Lathe, true},    {"extrusion", MeshShape::Extrude, false},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.pszName);
        MeshPart part;
        part.eShape = s.eShape;
        part.afSize[0] = 2, part.afSize[1] = 3, part.afSize[2] = 4;
        part.fBevel = s.bSmooth ? 0.4f : 0.0f;
        part.fRadius = 1.5f;
        part.fHeight = 4.0f;
        part.bSmooth = s.bSmooth;
        part.outline = s.eShape == MeshShape::Lathe ? std::vector<float>{0.2f, -1, 1, -0.5f, 1.2f, 0.5f, 0.2f, 1}
                                                     : std::vector<float>{-1, -1, 1, -1, 1, 1, 0, 0.2f, -1, 1};
        part.place.afTranslate[0] = 10.0f;
        MeshTriangles triangles;
        std::string error;
        ASSERT_TRUE(TessellatePart(part, triangles, error)) << error;
        ASSERT_GT(triangles.indices.size(), 12u);
        for (size_t t = 0; t < triangles.indices.size(); t += 3) {
            const float* a = triangles.vertices[triangles.indices[t]].afPosition;
            const float* b = triangles.vertices[triangles.indices[t + 1]].afPosition;
            const float* c = triangles.vertices[triangles.indices[t + 2]].afPosition;
            const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            // From the placed centre (10, 0, 0) out through the triangle's middle.
            const float out[3] = {(a[0] + b[0] + c[0]) / 3 - 10, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
            if (s.eShape == MeshShape::Extrude && std::abs(out[2]) < 1.9f) continue;  // the concave walls
            ASSERT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0.0f) << "triangle " << t / 3;
        }
        for (const MeshVertex& v : triangles.vertices) {
            const float* n = v.afNormal;
            ASSERT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f);
        }
    }
}

// The graph set the game reads: the root named after the resource, bones as groups with their
// rest and the inverse bind, parts skinned by weight along the blend axis, materials as shader
// instances with their values, locators found by name and the clips with their lengths.
TEST_F(MeshContentTest, ADescriptionMakesTheGraphTheGameReads)
{
    MeshDescription mesh;
    std::string error;
    ASSERT_TRUE(Read("Mesh {\n"
                     "Material { Name = \"Skin\"; Colour = \"FF808040\"; Float { Name = \"DamageNum\"; Value = 2; } }\n"
                     "Material { Name = \"Wood\"; TeamColour = 2; Float { Name = \"StrengthNum\"; Value = 0.5; } }\n"
                     "Bone { Name = \"Root\"; }\n"
                     "Bone { Name = \"Head\"; Parent = \"Root\"; Translate = \"0 10 0\"; Rotate = \"0 0 30\"; }\n"
                     "Node { Name = \"HatLocator\"; Parent = \"Head\"; Translate = \"0 2 0\"; }\n"
                     "Node { Name = \"Prop\"; Translate = \"5 0 0\"; }\n"
                     "Light { Name = \"Lamp\"; Parent = \"Prop\"; On = 0; Intensity = 0.4; Colour = \"FFFF8000\"; "
                     "Directional = 0; }\n"
                     "Part { Name = \"Body\"; Shape = \"Capsule\"; Radius = 2; Height = 12; Translate = \"0 5 0\"; "
                     "Material = \"Skin\"; Blend { From = \"Root\"; To = \"Head\"; Axis = \"Y\"; Start = -2; End = 2; } }\n"
                     "Part { Name = \"Crate\"; Shape = \"Box\"; Node = \"Prop\"; Material = \"Wood\"; }\n"
                     "Clip { Name = \"Walk\"; Length = 1.5; Loop = 1; Track { Target = \"Head\"; Channel = \"Rotate.Z\"; "
                     "Keys = \"0 0 0.75 20 1.5 0\"; } }\n"
                     "Clip { Name = \"Blink\"; Length = 0.2; Track { Target = \"HatLocator\"; Channel = \"Visible\"; "
                     "Keys = \"0 1 0.1 0\"; } }\n"
                     "}",
                     mesh, error))
        << error;
    std::vector<std::string> inputs;
    MeshGraph graph;
    ASSERT_TRUE(BuildMeshGraph(mesh, "Grub_Test", folder, inputs, textures, graph, error)) << error;
    ASSERT_NE(graph.pRoot, nullptr);
    EXPECT_STREQ(graph.pRoot->GetName().CStr(), "Grub_Test");

    auto* pHead = QelDynamicCast<XGroup>(Find(graph.pRoot, "Head"));
    ASSERT_NE(pHead, nullptr);
    auto* pBone = QelDynamicCast<XBone>(static_cast<XContainer*>(pHead->GetChild(0)));
    ASSERT_NE(pBone, nullptr);
    // The head's rest in mesh space: turned 30 degrees, 10 up; the pose matrix takes it back.
    const XMatrix4f& pose = pBone->GetPoseMatrix();
    const float c = std::cos(30.0f * 3.14159265f / 180.0f), s = std::sin(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(pose.m[3][1], -10.0f * c, 1e-4f);
    EXPECT_NEAR(pose.m[0][0], c, 1e-5f);
    EXPECT_NEAR(pose.m[0][1], -s, 1e-5f);
    EXPECT_NE(QelDynamicCast<XGroup>(Find(graph.pRoot, "HatLocator")), nullptr) << "a locator under a bone is found";
    // The light is a light node under its node, with its values.
    auto* pProp = QelDynamicCast<XGroup>(Find(graph.pRoot, "Prop"));
    ASSERT_NE(pProp, nullptr);
    XPsLight* pLamp = nullptr;
    for (uint32_t i = 0; i < pProp->GetChildCount() && !pLamp; ++i)
        pLamp = QelDynamicCast<XPsLight>(static_cast<XContainer*>(pProp->GetChild(i)));
    ASSERT_NE(pLamp, nullptr);
    EXPECT_STREQ(pLamp->GetName().CStr(), "Lamp");
    EXPECT_FALSE(pLamp->GetEnable());
    EXPECT_FLOAT_EQ(pLamp->GetIntensity(), 0.4f);
    EXPECT_FLOAT_EQ(pLamp->GetColour().r, 1.0f);
    EXPECT_NEAR(pLamp->GetColour().g, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pLamp->GetColour().b, 0.0f);
    EXPECT_FALSE(pLamp->GetIsDirectional());

    auto* pSkin = QelDynamicCast<XSkin>(Find(graph.pRoot, "Skin"));
    ASSERT_NE(pSkin, nullptr);
    EXPECT_EQ(static_cast<XContainer*>(pSkin->GetSkeleton()), Find(graph.pRoot, "Root"));
    auto* pBody = QelDynamicCast<XPsSkinShape>(static_cast<XContainer*>(pSkin->GetChild(0)));
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(pBody->GetBoneCount(), 2u);
    // Weights: the root's wholly below the blend's start, the head's above its end, a sum of one.
    auto* pSet = QelDynamicCast<XPsGeoSet>(static_cast<XContainer*>(pBody->GetGeometry()));
    ASSERT_NE(pSet, nullptr);
    const float *pPositions = nullptr, *pWeights = nullptr;
    for (uint32_t i = 0; i < pSet->GetVertexDataCount(); ++i) {
        uint32_t nBytes = 0;
        const auto* p = reinterpret_cast<const float*>(pSet->GetVertexData(i)->GetData(&nBytes));
        if (std::strcmp(pSet->GetVertexData(i)->GetPsParameterName().CStr(), "INvert.position") == 0) pPositions = p;
        if (std::strcmp(pSet->GetVertexData(i)->GetPsParameterName().CStr(), "INvert.blendWeights") == 0) pWeights = p;
    }
    ASSERT_TRUE(pPositions && pWeights);
    for (int32_t v = 0; v < pSet->GetVertexData(0)->GetElementCount(); ++v) {
        const float y = pPositions[3 * v + 1] - 5.0f;  // in the part's own coordinates
        const float w0 = pWeights[4 * v], w1 = pWeights[4 * v + 1];
        ASSERT_NEAR(w0 + w1, 1.0f, 1e-6f);
        if (y < -2.0f) {
            ASSERT_EQ(w0, 1.0f);
        }
        if (y > 2.0f) {
            ASSERT_EQ(w1, 1.0f);
        }
    }
    // The crate hangs rigid under its node; the material's value is found as the game looks it up.
    EXPECT_NE(QelDynamicCast<XPsShape>(Find(graph.pRoot, "Wood")), nullptr);
    auto* pDamage = QelDynamicCast<XUniformFloat>(Find(graph.pRoot, "Skin|DamageNum"));
    ASSERT_NE(pDamage, nullptr);
    EXPECT_EQ(pDamage->GetValue(), 2.0f);
    // The wood is tinted by a colour number (the program takes one off), the skin not at all;
    // the values of a rigid part's material are found as those of a skinned one.
    auto* pLook = QelDynamicCast<XUniformVector4f>(Find(graph.pRoot, "Wood|MeshLook"));
    ASSERT_NE(pLook, nullptr);
    EXPECT_EQ(pLook->GetValue().y, 2.0f);
    EXPECT_EQ(pLook->GetValue().z, 1.0f) << "a material with a strength is a gauge";
    EXPECT_EQ(pLook->GetValue().w, 0.0f) << "and no highlight";
    auto* pSkinLook = QelDynamicCast<XUniformVector4f>(Find(graph.pRoot, "Skin|MeshLook"));
    ASSERT_NE(pSkinLook, nullptr);
    EXPECT_EQ(pSkinLook->GetValue().z, 0.0f);
    EXPECT_NE(QelDynamicCast<XUniformFloat>(Find(graph.pRoot, "Wood|TeamcolourNum")), nullptr);
    EXPECT_EQ(Find(graph.pRoot, "Skin|TeamcolourNum"), nullptr);
    // Each material draws with the ghost look off until the game turns it on.
    for (const char* pszValue : {"Wood|GhostNum", "Skin|GhostNum"}) {
        auto* pGhost = QelDynamicCast<XUniformFloat>(Find(graph.pRoot, pszValue));
        ASSERT_NE(pGhost, nullptr) << pszValue;
        EXPECT_EQ(pGhost->GetValue(), 0.0f) << pszValue;
    }

    IXAnimClipLibrary* pClips = nullptr;
    for (uint32_t i = 0; i < graph.pSet->GetItemCount() && !pClips; ++i) {
        IXSerializable* pItem = nullptr;
        graph.pSet->GetItem(i, nullptr, &pItem, nullptr);
        QelPtr<IXSerializable> pHeld;
        pHeld.Attach(pItem);
        IXAnimClipLibrary* pLibrary = nullptr;
        if (pItem && XSUCCEEDED(pItem->QueryInterface(IID_IXAnimClipLibrary, reinterpret_cast<void**>(&pLibrary)))) {
            pClips = pLibrary;
            pClips->Release();
        }
    }
    ASSERT_NE(pClips, nullptr);
    ASSERT_EQ(pClips->GetLibInfo()->m_nClipCount, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const AnimClipInfo* pInfo = pClips->GetClipInfo(i);
        EXPECT_FLOAT_EQ(pInfo->fDuration, std::strcmp(pInfo->name.CStr(), "Walk") == 0 ? 1.5f : 0.2f) << pInfo->name.CStr();
    }
}

// Tracks become curves of their attribute: degrees turn to radians, smooth keys pass through
// their values, steps hold, visibility steps between 0 and 1.
TEST_F(MeshContentTest, TracksBecomeCurvesThatPassThroughTheirKeys)
{
    MeshDescription mesh;
    std::string error;
    ASSERT_TRUE(Read("Mesh { Bone { Name = \"Root\"; } Node { Name = \"Flag\"; }\n"
                     "Clip { Name = \"A\"; Length = 2;\n"
                     "Track { Target = \"Root\"; Channel = \"Rotate.Y\"; Keys = \"0 0 1 90 2 0\"; }\n"
                     "Track { Target = \"Root\"; Channel = \"Translate.X\"; Interpolation = \"Step\"; Keys = \"0 1 1 5\"; }\n"
                     "Track { Target = \"Root\"; Channel = \"Scale.Y\"; Interpolation = \"Linear\"; Keys = \"0 1 2 3\"; }\n"
                     "Track { Target = \"Flag\"; Channel = \"Visible\"; Keys = \"0 0 0.5 0.9\"; } } }",
                     mesh, error))
        << error;
    std::vector<std::string> inputs;
    MeshGraph graph;
    ASSERT_TRUE(BuildMeshGraph(mesh, "Curves", folder, inputs, textures, graph, error)) << error;
    IXAnimClipLibrary* pClips = nullptr;
    IXSerializable* pItem = nullptr;
    graph.pSet->GetItem(1, nullptr, &pItem, nullptr);
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pItem);
    ASSERT_TRUE(pItem && XSUCCEEDED(pItem->QueryInterface(IID_IXAnimClipLibrary, reinterpret_cast<void**>(&pClips))));
    QelPtr<IXAnimClipLibrary> pLibrary;
    pLibrary.Attach(pClips);
    uint32_t nCurves = 0;
    const XAnimCurve* pCurves = pLibrary->GetClipChannels(0, &nCurves);
    ASSERT_EQ(nCurves, 4u);
    const auto fieldOf = [](XContainerClass& cls, const char* pszField) {
        for (uint32_t n = 0; n < cls.GetFieldCount(); ++n)
            if (std::strcmp(cls.GetField(n)->GetName(), pszField) == 0) return static_cast<uint8_t>(n);
        return uint8_t{0xFF};
    };
    const uint8_t uTranslate = fieldOf(XTransform::c_class, "Translate"), uRotate = fieldOf(XTransform::c_class, "Rotate");
    const uint8_t uScale = fieldOf(XTransform::c_class, "Scale"), uVisible = fieldOf(XGroup::c_class, "Visible");
    const struct
    {
        const char* pszTarget;
        uint8_t uField, uComponent;
        float fTime, fValue;
    } probes[] = {
        {"Root", uRotate, 1, 1.0f, 1.5707964f}, {"Root", uRotate, 1, 0.5f, 0.7853982f}, {"Root", uTranslate, 0, 0.99f, 1.0f},
        {"Root", uTranslate, 0, 1.5f, 5.0f},    {"Root", uScale, 1, 1.0f, 2.0f},        {"Flag", uVisible, 0, 0.25f, 0.0f},
        {"Flag", uVisible, 0, 0.75f, 1.0f},
    };
    for (const auto& probe : probes) {
        const XAnimCurve* pCurve = nullptr;
        for (uint32_t i = 0; i < nCurves; ++i) {
            const AnimAttributeInfo* pInfo = pLibrary->GetAttribute(pCurves[i].uAttributeIndex);
            if (std::strcmp(pInfo->nodePath.CStr(), probe.pszTarget) == 0 && pInfo->uField == probe.uField && pInfo->uSubEntry == probe.uComponent)
                pCurve = &pCurves[i];
        }
        ASSERT_NE(pCurve, nullptr) << probe.pszTarget << " field " << int(probe.uField);
        XAnimSegmentCache cache;
        EXPECT_NEAR(EvaluateAnimCurve(pCurve, probe.fTime, cache), probe.fValue, 1e-4f)
            << probe.pszTarget << " field " << int(probe.uField) << " at " << probe.fTime;
    }
}

// A round's end (and the landscape screen) holds the match fly-over's first pose: an eye beside
// its look-at would show the land askew, so the rig's eye stays straight in front of what it looks
// at at each of its keys, from the first pose to the last.
TEST_F(MeshContentTest, TheFlyOverLooksAtTheLandStraightOnFromItsFirstPose)
{
    MeshDescription rig;
    std::vector<std::string> inputs;
    std::string error;
    ASSERT_TRUE(ReadMeshSourceFile("Camera.mesh.txt", fs::path(SALVO_CONTENT_DIR) / "bundles/Grubs", inputs, rig, error)) << error;
    const MeshClip* pClip = nullptr;
    for (const MeshClip& clip : rig.clips)
        if (clip.name == "In") pClip = &clip;
    ASSERT_NE(pClip, nullptr);
    // A node's X at a key time: its track's value there, its rest place without a track.
    const auto xAt = [&](const std::string& node, float fTime) {
        for (const MeshTrack& track : pClip->tracks) {
            if (track.target != node || track.eChannel != MeshChannel::TranslateX) continue;
            float fValue = track.keys.size() >= 2 ? track.keys[1] : 0.0f;
            for (size_t k = 0; k + 1 < track.keys.size(); k += 2)
                if (track.keys[k] <= fTime) fValue = track.keys[k + 1];
            return fValue;
        }
        for (const MeshNode& rest : rig.nodes)
            if (rest.name == node) return rest.place.afTranslate[0];
        ADD_FAILURE() << "the rig has no node " << node;
        return 0.0f;
    };
    std::vector<float> times = {0.0f, pClip->fLength};
    for (const MeshTrack& track : pClip->tracks)
        for (size_t k = 0; k < track.keys.size(); k += 2) times.push_back(track.keys[k]);
    for (const float fTime : times) EXPECT_EQ(xAt("Cam", fTime), xAt("Aim", fTime)) << "at " << fTime << " s";
}

// The cover a dimmed screen lays over itself fades in and out with the float the screen writes:
// the program draws a material carrying "FadeNum" as opaque as that float (look z 4), and the
// cover starts clear.
TEST_F(MeshContentTest, TheDimmedScreensCoverIsAsOpaqueAsItsFade)
{
    MeshDescription cover;
    std::vector<std::string> inputs;
    std::string error;
    ASSERT_TRUE(ReadMeshSourceFile("FePanelCoverup.mesh.txt", fs::path(SALVO_CONTENT_DIR) / "bundles", inputs, cover, error))
        << error;
    MeshGraph graph;
    ASSERT_TRUE(BuildMeshGraph(cover, "FEPanelCoverup", folder, inputs, textures, graph, error)) << error;
    auto* pLook = QelDynamicCast<XUniformVector4f>(Find(graph.pRoot, "FE_Flat_PanelGlow|MeshLook"));
    ASSERT_NE(pLook, nullptr);
    EXPECT_EQ(pLook->GetValue().z, 4.0f);
    auto* pFade = QelDynamicCast<XUniformFloat>(Find(graph.pRoot, "FE_Flat_PanelGlow|FadeNum"));
    ASSERT_NE(pFade, nullptr);
    EXPECT_EQ(pFade->GetValue(), 0.0f);
}

TEST_F(MeshContentTest, DescriptionsThatBreakARuleAreRefusedNamingFileLineAndRule)
{
    Write("Deep.mesh.txt", "Mesh { Include = \"Deep.mesh.txt\"; }");
    std::string bones = "Mesh {\n";
    for (int i = 0; i <= 32; ++i)
        bones += "Bone { Name = \"B" + std::to_string(i) + "\"; " + (i ? "Parent = \"B" + std::to_string(i - 1) + "\"; " : "") + "}\n";
    const struct
    {
        const char* pszName;
        std::string text;
        const char* pszSays;
    } cases[] = {
        {"an unknown block", "Mesh {\nLamp { }\n}", "Test.mesh.txt(2): mesh: no entry is named Lamp here"},
        {"a light under no node", "Mesh {\nLight { Name = \"Sun\"; Parent = \"Sky\"; }\n}", "Test.mesh.txt(2): light Sun: no bone or node is named Sky"},
        {"a light too bright", "Mesh {\nLight { Name = \"Sun\"; Intensity = 17; }\n}", "Test.mesh.txt(2)"},
        {"a bone before its parent", "Mesh {\nBone { Name = \"A\"; Parent = \"B\"; }\nBone { Name = \"B\"; } }",
         "Test.mesh.txt(2): bone A: the parent B is no bone before it"},
        {"a skeleton beyond the skinned program", bones + "}", "bone B32: the skeleton has more than 32 bones"},
        {"a node named like a bone", "Mesh { Bone { Name = \"A\"; }\nNode { Name = \"A\"; } }",
         "Test.mesh.txt(2): node A: a bone or node of that name comes before"},
        {"a part without its material", "Mesh { Material { Name = \"M\"; }\nPart { Name = \"P\"; Shape = \"Box\"; Material = \"N\"; } }",
         "Test.mesh.txt(2): part P: no material is named N"},
        {"a part bound twice",
         "Mesh { Material { Name = \"M\"; } Bone { Name = \"A\"; } Node { Name = \"N\"; }\n"
         "Part { Name = \"P\"; Shape = \"Box\"; Material = \"M\"; Bone = \"A\"; Node = \"N\"; } }",
         "part P: a part hangs under one Node, or is skinned to one Bone or a Blend of two"},
        {"a blend to a node", "Mesh { Material { Name = \"M\"; } Bone { Name = \"A\"; } Node { Name = \"N\"; }\n"
                              "Part { Name = \"P\"; Shape = \"Box\"; Material = \"M\"; Blend { From = \"A\"; To = \"N\"; } } }",
         "part P: no bone is named N"},
        {"an outline that crosses itself",
         "Mesh { Material { Name = \"M\"; }\nPart { Name = \"P\"; Shape = \"Extrude\"; Material = \"M\"; "
         "Outline = \"0 0 1 1 1 0 0 1\"; } }",
         "part P: the outline crosses itself"},
        {"keys out of order", "Mesh { Node { Name = \"N\"; } Clip { Name = \"C\"; Length = 1;\n"
                              "Track { Target = \"N\"; Channel = \"Scale.X\"; Keys = \"0.5 1 0.2 2\"; } } }",
         "Test.mesh.txt(2): clip C track: Keys must be 1 to 256 pairs"},
        {"a key past the clip's end", "Mesh { Node { Name = \"N\"; } Clip { Name = \"C\"; Length = 0.7;\n"
                                      "Track { Target = \"N\"; Channel = \"Scale.X\"; Keys = \"0 1 0.8 2\"; } } }",
         "times rising within the clip's Length"},
        {"a track of nothing", "Mesh { Clip { Name = \"C\"; Length = 1;\nTrack { Target = \"N\"; Channel = \"Scale.X\"; Keys = \"0 1\"; } } }",
         "Test.mesh.txt(2): clip C: no bone or node is named N"},
        {"a tint of no kind", "Mesh {\nMaterial { Name = \"M\"; TeamColour = 3; } }", "Test.mesh.txt(2): material M: TeamColour"},
        {"two materials of one name", "Mesh { Material { Name = \"M\"; }\nMaterial { Name = \"M\"; } }",
         "Test.mesh.txt(2): Material: a second Material is named M"},
        {"includes in a circle", "Mesh { Include = \"Deep.mesh.txt\"; }", "includes nest deeper than 4"},
        {"a texture out of the folder", "Mesh { Material { Name = \"M\"; Texture = \"/etc/passwd\"; }\n"
                                        "Part { Name = \"P\"; Shape = \"Box\"; Material = \"M\"; } }",
         "a recipe is named by a path below its source's folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        MeshDescription mesh;
        std::string error;
        std::vector<std::string> inputs;
        MeshGraph graph;
        const bool bMade = Read(c.text, mesh, error) && BuildMeshGraph(mesh, "M", folder, inputs, textures, graph, error);
        EXPECT_FALSE(bMade);
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << error;
    }
}

// The equipment panels' tooltip box is laid over their slots (130 left of and 70 above the
// focused one) and the GUI's layer tests depth across its meshes: the box's face stands nearer the
// GUI camera (which looks along +Z) than the faces of the slot's box and of its icon, on the
// shipped screens and meshes. On the slots' plane the icons, in front of the slots' faces, were
// drawn through the box.
TEST_F(MeshContentTest, TheEquipmentPanelsToolTipStandsInFrontOfTheSlotsItCovers)
{
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path content = SALVO_CONTENT_DIR;
    const ContentSourceTree gui(read(content / "data/FrontEnd.gui.txt"), "FrontEnd.gui.txt");
    const ContentSourceTree bundle(read(content / "bundles/Gui.bdl.txt"), "Gui.bdl.txt");
    ASSERT_NE(gui.Get(), nullptr) << gui.GetError();
    ASSERT_NE(bundle.Get(), nullptr) << bundle.GetError();
    // A source's tree is its one block, or holds it.
    const auto block = [](const ContentSourceTree& tree, const char* pszName) {
        const QelScript::Datum* pTop = tree.Get();
        return std::string(pTop->GetName().CStr()) == pszName ? pTop : pTop->FindNext(pszName);
    };
    const QelScript::Datum* pFrontEnd = block(gui, "FrontEnd");
    const QelScript::Datum* pBundle = block(bundle, "Gui");
    ASSERT_NE(pFrontEnd, nullptr);
    ASSERT_NE(pBundle, nullptr);
    // The nearest z of the named mesh resource's parts (every part of these is a box).
    const auto nearest = [&](const std::string& resource) {
        std::string source;
        for (uint32_t i = 0; i < pBundle->GetCount(); ++i) {
            const QelScript::Datum* pName = pBundle->GetAt(i)->FindNext("Name");
            const QelScript::Datum* pMesh = pBundle->GetAt(i)->FindNext("Mesh");
            if (pName && pMesh && resource == pName->GetValue().CStr()) source = pMesh->GetValue().CStr();
        }
        EXPECT_FALSE(source.empty()) << resource << " is not in the bundle";
        MeshDescription mesh;
        std::vector<std::string> inputs;
        std::string error;
        EXPECT_TRUE(source.empty() || ReadMeshSourceFile(source, content / "bundles", inputs, mesh, error)) << error;
        float fNearest = 1.0e9f;
        for (const MeshPart& part : mesh.parts) {
            EXPECT_EQ(part.eShape, MeshShape::Box) << resource;
            fNearest = std::min(fNearest, part.place.afTranslate[2] - 0.5f * part.afSize[2] * part.place.afScale[2]);
        }
        return fNearest;
    };
    for (const char* pszScreen : {"ScreenWeaponsPanelBattlegrounds", "ScreenWeaponsPanelALT"}) {
        SCOPED_TRACE(pszScreen);
        const QelScript::Datum* pScreen = pFrontEnd->FindNext(pszScreen);
        ASSERT_NE(pScreen, nullptr);
        const auto mesh = [&](const std::string& path) {
            const QelScript::Datum* pMesh = pScreen->FindPath((path + ".Mesh").c_str());
            EXPECT_NE(pMesh, nullptr) << path;
            return pMesh ? std::string(pMesh->GetValue().CStr()) : std::string();
        };
        const float fToolTip = nearest(mesh("Children.ToolTip"));
        for (const char* pszCovered : {"Children.WeaponButton00.Children.BoxButton", "Children.WeaponButton00.Children.BoxItem"})
            EXPECT_LT(fToolTip, nearest(mesh(pszCovered))) << pszCovered;
    }
}

// A screen's page and scroll arrows are buttons whose box shows an arrow of the GUI bundle: the
// plain button slab there reads as a blank square, not as a way to the next page.
TEST_F(MeshContentTest, EveryArrowButtonOfTheFrontEndShowsAnArrow)
{
    std::ifstream in(fs::path(SALVO_CONTENT_DIR) / "data/FrontEnd.gui.txt", std::ios::binary);
    const ContentSourceTree gui(std::string(std::istreambuf_iterator<char>(in), {}), "FrontEnd.gui.txt");
    ASSERT_NE(gui.Get(), nullptr) << gui.GetError();
    const QelScript::Datum* pTop = gui.Get();
    const QelScript::Datum* pFrontEnd = std::string(pTop->GetName().CStr()) == "FrontEnd" ? pTop : pTop->FindNext("FrontEnd");
    ASSERT_NE(pFrontEnd, nullptr);
    const std::set<std::string> arrows = {"FE_Arrow_Big", "FE_Arrow_Small", "FE_Arrow_Up", "FE_Arrow_Down", "FE_Arrow_Left",
                                          "FE_Arrow_Right"};
    uint32_t uArrows = 0;
    for (uint32_t i = 0; i < pFrontEnd->GetCount(); ++i) {
        const QelScript::Datum* pScreen = pFrontEnd->GetAt(i);
        for (const char* pszArrow : {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"}) {
            const QelScript::Datum* pMesh = pScreen->FindPath((std::string("Children.") + pszArrow + ".Children.BoxButton.Mesh").c_str());
            if (!pMesh) continue;
            ++uArrows;
            EXPECT_TRUE(arrows.contains(pMesh->GetValue().CStr()))
                << pScreen->GetName().CStr() << "." << pszArrow << " shows " << pMesh->GetValue().CStr();
        }
    }
    EXPECT_GT(uArrows, 0u);
}

// A computer team's slot shows its mark where a person's slot has its name: the mark must stand
// out of the button it lies on, not read as a patch of the button's own blue.
TEST_F(MeshContentTest, TheComputerTeamsMarkStandsOutOfTheButtonItLiesOn)
{
    const auto read = [](const char* pszFile) {
        MeshDescription mesh;
        std::vector<std::string> inputs;
        std::string error;
        EXPECT_TRUE(ReadMeshSourceFile(pszFile, fs::path(SALVO_CONTENT_DIR) / "bundles", inputs, mesh, error)) << error;
        return mesh;
    };
    // Brightness of an AARRGGBB colour, 0 to 1.
    const auto brightness = [](uint32_t uColour) {
        return (0.3 * ((uColour >> 16) & 0xFF) + 0.59 * ((uColour >> 8) & 0xFF) + 0.11 * (uColour & 0xFF)) / 255.0;
    };
    const MeshDescription button = read("FeButton.mesh.txt");
    const MeshDescription mark = read("FeCPUIndicator.mesh.txt");
    ASSERT_EQ(button.materials.size(), 1u);
    double fMost = 0.0;
    for (const MeshMaterial& material : mark.materials)
        fMost = std::max(fMost, std::fabs(brightness(material.uColour) - brightness(button.materials[0].uColour)));
    EXPECT_GE(fMost, 0.3) << "no part of the mark differs enough from the button";
}

}  // namespace
