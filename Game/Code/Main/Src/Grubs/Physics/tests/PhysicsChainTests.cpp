// Chains: building whole and in parts, masses and stiffness, limits and failures, collision
// ranges, removal, the saved run, the rope's strip and its scene objects.

#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Game/CustomDrawCreators.h"
#include "Grubs/Physics/PhysicsChain.h"
#include "Grubs/Physics/PhysicsLink.h"
#include "Grubs/Physics/PhysicsMan.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XCullSortAction.h"
#include "XS/XGroup.h"
#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Gives each test a free chain and two immovable boxes at x 20 and 80, both at y 100. Tests mostly
// attach the chain 2 units inside each box, at x 22 and 78, which leaves a span of 56.
class PhysicsChainTest : public PhysicsTest::PhysicsManTest
{
protected:
    void SetUp() override
    {
        // The ground function answers false for each cell, so no terrain can touch the segments.
        Start(256, 256, [](int, int) { return false; });
        QelPtr<IXUnknown> pObject = PhysicsChain::c_class.CreateInstance();
        // The chain pointer takes its own reference here, because pObject releases its one when
        // SetUp returns.
        chain = static_cast<PhysicsChain*>(static_cast<IXSerializable*>(pObject.operator->()));
        chain->Start();
        left = MakeBody(kAS_Box, {20.0f, 100.0f}, 2.0f);
        right = MakeBody(kAS_Box, {80.0f, 100.0f}, 2.0f);
        // A mass of -1 makes a body immovable. Tests that need a movable end set another mass.
        left.SetMass(-1.0f);
        right.SetMass(-1.0f);
    }
    void TearDown() override
    {
        // The chain goes first, so it can remove its links and segments while both end bodies and
        // the manager still exist.
        chain = nullptr;
        left.Release();
        right.Release();
        PhysicsManTest::TearDown();
    }

    // Returns the condition texts in the order they were reported, so tests can compare the
    // sequence and not just the number.
    std::vector<std::string> Reports(const QelAssertCapture& capture) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : capture.Entries()) texts.push_back(entry.condition);
        return texts;
    }

    QelPtr<PhysicsChain> chain;
    AvatarHandle left;
    AvatarHandle right;
};

TEST_F(PhysicsChainTest, AWholeChainSpacesItsSegmentsAndSharesTheEndsWeight)
{
    const struct
    {
        // Segment mass is twice the movable end's mass shared by the segments: 2 * 3 / 5 = 1.2 in
        // the second case. With both ends immovable 1.4 takes the place of that mass, giving 2 *
        // 1.4 / 4 = 0.7 for four segments and 2.8 for one.
        uint32_t n;
        float fLeftMass;  // -1: immovable
        float fSegmentMass;
    } cases[] = {{4, -1.0f, 2.0f * 1.4f / 4.0f}, {5, 3.0f, 2.0f * 3.0f / 5.0f}, {1, -1.0f, 2.8f}};
    for (const auto& c : cases) {
        left.SetMass(c.fLeftMass);
        ASSERT_EQ(chain->CreateChain(c.n, 1, left, {2.0f, 0.0f}, right, {-2.0f, 0.0f}), S_OK);
        EXPECT_EQ(chain->GetCount(), c.n);
        EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Finished);
        // One link more than segments, because both ends are linked as well.
        EXPECT_EQ(man->GetActiveLinkCount(), c.n + 1);
        // The segments divide the span between the attachment points evenly. Four segments give 56
        // / 5 = 11.2, so they sit at 33.2, 44.4, 55.6 and 66.8.
        const float fStep = 56.0f / static_cast<float>(c.n + 1);
        for (uint32_t i = 0; i < c.n; ++i) {
            EXPECT_NEAR(chain->GetSegment(i).GetPosition().x, 22.0f + fStep * static_cast<float>(i + 1), 1e-3f) << i;
            EXPECT_FLOAT_EQ(chain->GetSegment(i).GetMass(), c.fSegmentMass);
        }
        for (uint32_t k = 0; k < man->GetActiveLinkCount(); ++k) {
            // Each link is twice as stiff as a segment is heavy, so for four segments of 0.7 the
            // stiffness is 1.4.
            EXPECT_FLOAT_EQ(man->GetLink(k)->m_fStretchStiffness, 2.0f * c.fSegmentMass);
            EXPECT_FLOAT_EQ(man->GetLink(k)->m_fCompressStiffness, 2.0f * c.fSegmentMass);
        }
        // A chain in use refuses to be created again, so it has to be removed before the next
        // case. This also brings the link count back to zero.
        ASSERT_EQ(chain->RemoveChain(), S_OK);
        EXPECT_EQ(man->GetActiveLinkCount(), 0u);
    }
}

TEST_F(PhysicsChainTest, LimitsOfLinksAndCollisionRangesAreRefusedWithTheirTexts)
{
    QelAssertCapture capture;
    // 34 segments are the most a chain can hold, so 35 and 0 lie just outside the range on either
    // side.
    EXPECT_EQ(chain->CreateChainStart(35, 1, left, {0.0f, 0.0f}, {60.0f, 60.0f}), E_FAIL);
    EXPECT_EQ(chain->CreateChainStart(0, 1, left, {0.0f, 0.0f}, {60.0f, 60.0f}), E_FAIL);
    // Building a whole chain reports the same text as CreateChainStart. None of the three refusals
    // changes the chain's state.
    EXPECT_EQ(chain->CreateChain(0, 1, left, {0.0f, 0.0f}, right, {0.0f, 0.0f}), E_FAIL);
    EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Free);
    const std::string invalid = "!\"PhysicsChain::CreateChainStart: Invalid number of rope segments\"";
    EXPECT_EQ(Reports(capture), (std::vector<std::string>{invalid, invalid, invalid}));

    // Fills the chain to its limit, so that a single further segment from the middle or the end
    // call would be the 35th.
    ASSERT_EQ(chain->CreateChainStart(34, 1, left, {0.0f, 0.0f}, {20.0f, 30.0f}), S_OK);
    EXPECT_EQ(chain->GetCount(), 34u);
    EXPECT_EQ(chain->CreateChainMiddle(1, {30.0f, 30.0f}), E_FAIL);
    EXPECT_EQ(chain->CreateChainEnd(1, right, {0.0f, 0.0f}), E_FAIL);
    // The first range starts after its end. The second ends at 34, one past the last segment,
    // which has index 33.
    EXPECT_EQ(chain->SetChainCollision(5, 4, true, true), E_FAIL);
    EXPECT_EQ(chain->SetChainCollision(0, 34, true, true), E_FAIL);
    EXPECT_EQ(chain->CreateChainStart(2, 1, left, {0.0f, 0.0f}, {60.0f, 60.0f}), E_FAIL);
    const std::vector<std::string> reports = Reports(capture);
    // The capture goes on collecting: three reports from above and five from here make eight, so
    // the new ones start at index 3.
    ASSERT_EQ(reports.size(), 8u);
    EXPECT_EQ(reports[3], "!\"PhysicsChain::CreateChainMiddle: Too many Rope segments\"");
    EXPECT_EQ(reports[4], "!\"PhysicsChain::CreateChainEnd: Too many Rope segments\"");
    EXPECT_EQ(reports[5], "!\"PhysicsChain::SetChainCollision: Start link must be greater than end link\"");
    EXPECT_EQ(reports[6], "!\"PhysicsChain::SetChainCollision: End link is greater than number of links\"");
    EXPECT_EQ(reports[7], "!\"PhysicsChain::CreateChainStart: Already in use, kill the offending caller\"");

    // Both ends of the range are inclusive, so 7 to 7 changes exactly one segment. Its neighbours
    // 6 and 8 still have the mask 0.
    ASSERT_EQ(chain->SetChainCollision(7, 7, true, false), S_OK);
    for (uint32_t i = 6; i <= 8; ++i) EXPECT_EQ(chain->GetSegment(i).GetCollideMask(), i == 7 ? 1u : 0u) << i;
}

TEST_F(PhysicsChainTest, AStartedChainWaitsForItsEndAndALostEndRemovesIt)
{
    ASSERT_EQ(chain->CreateChainStart(3, 1, left, {0.0f, 0.0f}, {40.0f, 60.0f}), S_OK);
    // A chain without an end must not be taken for one that has lost its end, so updates leave it
    // in the started state.
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        chain->LogicalUpdate(33 * frame);
        ASSERT_EQ(chain->GetState(), PhysicsChain::kState_Started) << frame;
    }
    ASSERT_EQ(chain->CreateChainMiddle(2, {60.0f, 60.0f}), S_OK);
    ASSERT_EQ(chain->CreateChainEnd(2, right, {0.0f, 0.0f}), S_OK);
    // Each part adds its own segments, 3 + 2 + 2 = 7. The parts are joined to each other, so there
    // are 8 links, as for a chain built whole.
    EXPECT_EQ(chain->GetCount(), 7u);
    EXPECT_EQ(man->GetActiveLinkCount(), 8u);

    // The filler is not zero, so the padding bytes checked below are zero only if the save wrote
    // them.
    std::vector<uint8_t> block(chain->GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 321u);
    ASSERT_EQ(chain->SaveLiveData(block.data()), 321u);
    for (size_t pad : {293u, 294u, 295u, 312u}) EXPECT_EQ(block[pad], 0) << pad;
    EXPECT_EQ(block[284], 2) << "finished";

    chain->LogicalUpdate(200);
    EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Finished);
    // Takes the chain's last link away without telling the chain. The next update notices the loss
    // and removes the remaining links and the segments too.
    man->RemoveAvatarLinks(right.GetIdent());  // the end object goes
    chain->LogicalUpdate(233);
    EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Free);
    EXPECT_EQ(man->GetActiveLinkCount(), 0u);
    EXPECT_FALSE(chain->GetSegment(0).IsValid());

    // A restored count beyond the table is reported and read as none.
    block[288] = 200;
    // The restore takes the count of 200 as it is and succeeds. The count is only checked when it
    // is used, and the capture starts after the restore, so its two reports come from the update
    // and the destructor.
    ASSERT_EQ(chain->RestoreLiveData(block.data()), 321u);
    QelAssertCapture capture;
    chain->LogicalUpdate(266);
    chain = nullptr;
    EXPECT_EQ(capture.Count(), 2u) << "the update and the removal at destruction";
}

TEST_F(PhysicsChainTest, TheRopeStripFollowsThePointsWithAveragedNormals)
{
    RopeStrip strip;
    // A new strip has all its indices ready for 36 quads of two triangles, enough for the longest
    // chain of 34 segments. Each quad has four vertices of its own, so the second quad's indices
    // are the first quad's plus 4.
    EXPECT_EQ(strip.m_Triangles, 72u);
    EXPECT_EQ((std::vector<uint16_t>(strip.m_Indices + 6, strip.m_Indices + 12)), (std::vector<uint16_t>{4, 5, 6, 5, 7, 6}));

    // Right along x, then a right angle up to the end point.
    const XVector2f centres[2] = {{2.0f, 0.0f}, {4.0f, 0.0f}};
    PhysicsChain::BuildRopeStrip(strip, {0.0f, 0.0f}, centres, 2, {4.0f, 2.0f});
    // Each centre closes one quad: start to first centre, then first to second. The end point adds
    // no quad and only gives the direction for the last normal.
    EXPECT_EQ(strip.m_Triangles, 4u);
    // Collects x, y, u and v of one vertex, so that one comparison covers the position and the
    // texture coordinates.
    const auto vertex = [&](uint32_t v) {
        return std::vector<float>{strip.m_Positions[3 * v], strip.m_Positions[3 * v + 1], strip.m_TexCoords[2 * v],
                                  strip.m_TexCoords[2 * v + 1]};
    };
    // The strip is one unit wide, so each edge lies 0.5 from the rope's line. The side to the left
    // of the direction of travel has u = 1, the other u = 0.
    EXPECT_EQ(vertex(0), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(vertex(1), (std::vector<float>{0.0f, -0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(vertex(2), (std::vector<float>{2.0f, 0.5f, 1.0f, 1.0f})) << "v grows by half the step";
    // Neighbouring quads repeat the vertices at their seam instead of sharing them. A change to
    // one copy has to be made to the other, or the ribbon tears.
    EXPECT_EQ(vertex(4), vertex(2)) << "the next quad starts where this one ends";
    // At the last centre the normal is the mean of up and left: the end point turns it.
    const float h = 0.5f / std::sqrt(2.0f);
    // The normals (0, 1) and (-1, 0) average to a diagonal, scaled back to the half width of 0.5.
    // That makes h about 0.354 and puts the two corners near (3.646, 0.354) and (4.354, -0.354).
    // Two steps of length 2 bring v to 2.
    const std::vector<float> want6 = {4.0f - h, h, 1.0f, 2.0f};
    const std::vector<float> want7 = {4.0f + h, -h, 0.0f, 2.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(vertex(6)[k], want6[k], 1e-6f) << k;
        EXPECT_NEAR(vertex(7)[k], want7[k], 1e-6f) << k;
    }
}

}  // namespace

namespace {

HRESULT ChainGraphicsSettings(const char* pszName, int32_t* pnValue)
{
    *pnValue = 4;
    // The value is written for any name, so only the result tells the caller whether the setting
    // exists.
    return std::string(pszName) == "GRM.MaxCustom" ? S_OK : E_FAIL;
}

// A chain beside a real graphical resource manager with the layer "Main:PhysicsLinks", the bitmap
// "RopeTexture", the rope's two programs in the library and, as the test asks, the custom
// resource "GrappleRope", or the links' resource "PhysicsLink" with the metal and rubber textures.
// Each test starts it with StartWith, which starts the physics manager and the chain too.
class PhysicsChainGraphicsTest : public PhysicsChainTest
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    // Empty on purpose: the base SetUp starts the chain, which must find the graphical manager and
    // its resources already in place. StartWith calls the base SetUp as its last step.
    void SetUp() override {}

    // Tests fill this by position: rope, links, rope texture, creators. A new member placed before
    // the last one would shift the meaning of those lists.
    struct Resources
    {
        bool bRope;
        bool bLinks;
        bool bRopeTexture = true;
        // As the game's bundle ships them: each resource names its creator ("GrappleRopeCreate",
        // "PhysicsLinkCreate", the game's table registered) and gives every instance its own copy.
        bool bCreators = false;
    };

    static QelPtr<XBitmapDescriptor> MakeTexture(const char* pszName)
    {
        QelPtr<XBitmapDescriptor> pTexture = GrubsTest::MakeTestBitmap(pszName);
        pTexture->SetFrameGrid(1, 1, 4, 4, 1);
        return pTexture;
    }

    // The order matters: pool and settings before the manager is made, scene script and shader
    // library before the bundle, and the physics manager and chain last. A failed ASSERT returns
    // from this method only, so the calling test goes on.
    void StartWith(Resources resources)
    {
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, XCustomDescriptor::GetPoolOperations());
        XGraphicalResourceManager::SetSettingLookup(&ChainGraphicsSettings);
        manager = new XGraphicalResourceManager;
        // Registers the manager under its class id, so that code which is not handed the pointer
        // can find it. TearDown has to revoke the same interface pointer.
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
        cullSort = new XCullSortAction;
        ASSERT_EQ(manager->Initialise(cullSort), S_OK);
        SceneScript* pScript = new SceneScript(640, 480);
        pScript->AddRef();
        // The pass name and the layer name together give "Main:PhysicsLinks", the name the tests
        // ask for.
        ASSERT_EQ(pScript->Parse("Define Pass 'Main' Using Canvas None {'PhysicsLinks'}"), S_OK);
        manager->SetSceneScript(pScript);
        pScript->Release();

        QelPtr<XShaderProgLibraryFolder> pLibrary = new XShaderProgLibraryFolder;
        // Both entries hold the same kind of program object. That is enough here, as the tests
        // look programs up by name and compare pointers.
        for (const char* pszName : {"Root.GrappleRope.Vert", "Root.GrappleRope.Frag"}) {
            QelPtr<XShaderProgLibraryReference> pEntry = new XShaderProgLibraryReference;
            pEntry->SetName(pszName);
            pEntry->SetProg(QelPtr<XPsProg>(new XPsFragProg));
            pLibrary->AppendEntry(pEntry);
        }
        uint32_t uSize = 0;
        QelPtr<XMemoryStream> pLibraryStream =
            GrubsTest::RewoundStream([&](XMemoryStream* p) { return XBundleWriter::WriteShaderProgLibrary(p, pLibrary); }, uSize);
        ASSERT_EQ(manager->LoadShaderProgLibrary("memory", pLibraryStream), S_OK);

        if (resources.bCreators) {
            QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
            auto* pTables = QelDynamicCast<XBundleStringTables>(
                static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
            ASSERT_TRUE(pTables);
            // The position in this list is the creator's index: 0 for the rope and 1 for the
            // links. The calls to custom below pass these numbers, so the two must be kept in
            // step.
            pTables->SetStrings(XBundleStringTables::kCallbackFunctions, {"GrappleRopeCreate", "PhysicsLinkCreate"});
            QelPtr<XMemoryStream> pStrings =
                GrubsTest::RewoundStream([&](XMemoryStream* p) { return XBundleWriter::WriteBundleStrings(p, pTables); }, uSize);
            ASSERT_EQ(manager->LoadBundleStrings(nullptr, pStrings, 0), S_OK);
            // The two creators as the game's table has them.
            uint32_t uCount = 0;
            const CustomDrawCreator* pCreators = GetCustomDrawCreators(uCount);
            // Only the two creators named in the string table are registered; the others in the
            // game's table are passed over.
            for (uint32_t i = 0; i < uCount; ++i) {
                const std::string name = pCreators[i].pszName;
                if (name != "GrappleRopeCreate" && name != "PhysicsLinkCreate") continue;
                ASSERT_NE(pCreators[i].pfnObject, nullptr) << name;
                ASSERT_EQ(manager->RegisterCallbackFunction(
                              name.c_str(), reinterpret_cast<XGraphicalResourceManager::BundleCallbackFunction>(pCreators[i].pfnObject)),
                          S_OK);
            }
        }
        // Makes a custom resource. The creator index has an effect only when creators are asked
        // for; without them the descriptor carries just its name.
        const auto custom = [&](const char* pszName, int32_t nCreator) {
            QelPtr<XCustomDescriptor> pCustom = new XCustomDescriptor;
            pCustom->SetResourceId(pszName);
            if (resources.bCreators) {
                pCustom->SetFlags(XCustomDescriptor::kCustomFlagsOwnCopy);
                pCustom->SetIndices(nCreator, -1, -1);
            }
            return pCustom;
        };

        std::vector<QelPtr<IXBaseResourceDescriptor>> held;
        // Arguments are often temporary smart pointers that die at the end of the statement. The
        // vector takes its own reference before that, and keeps the descriptors alive while
        // WriteBundle works with the raw pointers.
        const auto hold = [&](IXBaseResourceDescriptor* pDescriptor) { held.emplace_back(pDescriptor); };
        if (resources.bRopeTexture) hold(MakeTexture("RopeTexture"));
        if (resources.bRope) hold(custom("GrappleRope", 0));
        if (resources.bLinks) {
            hold(custom("PhysicsLink", 1));
            hold(MakeTexture("LinkMetalTexture"));
            hold(MakeTexture("LinkRubberTexture"));
        }
        std::vector<IXBaseResourceDescriptor*> descriptors;
        for (const auto& pDescriptor : held) descriptors.push_back(pDescriptor);
        QelPtr<XMemoryStream> pBundle =
            GrubsTest::RewoundStream([&](XMemoryStream* p) { return XBundleWriter::WriteBundle(p, descriptors); }, uSize);
        ASSERT_EQ(manager->LoadBundleByName("Rope", pBundle, uSize), S_OK);

        PhysicsChainTest::SetUp();
    }

    void TearDown() override
    {
        // The chain and the physics manager go first, because their nodes hang in a layer that
        // belongs to the graphical manager.
        PhysicsChainTest::TearDown();
        // The manager is null if the test never called StartWith, and then there is nothing more
        // to undo.
        if (!manager) return;
        manager->UnloadBundle("Rope");
        manager->Shutdown();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
        manager = nullptr;
        // The settings lookup and the descriptor pool are static, so they are cleared here and do
        // not leak into later tests.
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, nullptr);
    }

    // GetData reports the size in bytes, so it is divided by the size of a float. The result is
    // the whole stream, not just the part that is drawn.
    static std::vector<float> Floats(const XPsVertexDataSet* pStream)
    {
        uint32_t nBytes = 0;
        const auto* pData = reinterpret_cast<const float*>(pStream->GetData(&nBytes));
        return std::vector<float>(pData, pData + nBytes / sizeof(float));
    }

    QelPtr<XGraphicalResourceManager> manager;
    QelPtr<XCullSortAction> cullSort;
};

TEST_F(PhysicsChainGraphicsTest, TheRopeHangsItsShapeUnderItsNodeAndDrawsTheStrip)
{
    QelAssertCapture capture;
    StartWith({true, false});
    const RibbonGraphics& rope = chain->GetRopeGraphics();
    ASSERT_TRUE(rope.IsBuilt());
    XCustomInstance* pNode = chain->GetRopeNode();
    ASSERT_NE(pNode, nullptr);
    XInteriorNode* pLayer = manager->GetLayerRoot("Main:PhysicsLinks");
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(pLayer->GetChild(pLayer->GetChildCount() - 1), static_cast<XNode*>(pNode->GetGraph()));
    ASSERT_EQ(pNode->GetGraph()->GetChildCount(), 1u);
    EXPECT_EQ(pNode->GetGraph()->GetChild(0), static_cast<XNode*>(rope.GetShape()));
    EXPECT_STREQ(rope.GetShape()->GetName().CStr(), "GrappleRopeShape");

    // Streams, indices and the starting texture coordinates of every quad.
    const XPsGeoSet* pGeometry = rope.GetGeometry();
    ASSERT_EQ(pGeometry->GetVertexDataCount(), 2u);
    const XPsVertexDataSet* pPositions = pGeometry->GetVertexData(0);
    const XPsVertexDataSet* pTexCoords = pGeometry->GetVertexData(1);
    EXPECT_STREQ(pPositions->GetPsParameterName().CStr(), "INvert.Position");
    EXPECT_STREQ(pTexCoords->GetPsParameterName().CStr(), "INvert.TexCoord1");
    // 36 quads of four vertices make 144, with three floats each for the position (432) and two
    // for the texture coordinates (288).
    EXPECT_EQ(pPositions->GetElementCount(), 144);
    EXPECT_EQ(Floats(pPositions), std::vector<float>(432, 0.0f));
    const std::vector<float> texCoords = Floats(pTexCoords);
    ASSERT_EQ(texCoords.size(), 288u);
    // The last quad's four vertices. Even before a rope is built, u changes across the ribbon and
    // v along it.
    EXPECT_EQ(std::vector<float>(texCoords.end() - 8, texCoords.end()),
              (std::vector<float>{1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}));
    auto* pIndices = QelDynamicCast<XIndexSet>(static_cast<XContainer*>(pGeometry->GetIndexSet()));
    ASSERT_NE(pIndices, nullptr);
    ASSERT_EQ(pIndices->GetCount(), 216u);
    // The last of the 36 quads starts at vertex 35 * 4 = 140.
    EXPECT_EQ((std::vector<uint16_t>(pIndices->GetData() + 210, pIndices->GetData() + 216)),
              (std::vector<uint16_t>{140, 141, 142, 141, 143, 142}));
    EXPECT_EQ(pGeometry->GetPrimitiveCount(), 72u);

    // The shader: the library's programs, both matrices, the texture's map as "Texture0".
    auto* pShader = QelDynamicCast<XPsShaderInstance>(static_cast<XContainer*>(rope.GetShape()->GetShader()));
    ASSERT_NE(pShader, nullptr);
    ASSERT_EQ(pShader->GetPrototype()->GetProgramCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        auto* pProgram = QelDynamicCast<XPsProgReference>(static_cast<XContainer*>(pShader->GetPrototype()->GetProgram(i)));
        ASSERT_NE(pProgram, nullptr);
        EXPECT_STREQ(pProgram->GetName().CStr(), i == 0 ? "Root.GrappleRope.Vert" : "Root.GrappleRope.Frag");
        // The reference must have resolved to the very object in the manager's library, not to a
        // copy of it.
        EXPECT_EQ(pProgram->GetProg(), manager->GetShaderProg(pProgram->GetName().CStr()));
        EXPECT_NE(pProgram->GetProg(), nullptr);
    }
    ASSERT_EQ(pShader->GetUniformCount(), 2u);
    EXPECT_TRUE(QelDynamicCast<XUniformWorldViewMatrix>(static_cast<XContainer*>(pShader->GetUniform(0)->GetContents())));
    EXPECT_STREQ(pShader->GetUniform(0)->GetContents()->GetName().CStr(), "xWorldView");
    EXPECT_TRUE(
        QelDynamicCast<XUniformWorldViewProjectionMatrix>(static_cast<XContainer*>(pShader->GetUniform(1)->GetContents())));
    EXPECT_STREQ(pShader->GetUniform(1)->GetContents()->GetName().CStr(), "xWorldViewProjection");
    ASSERT_EQ(pShader->GetTextureCount(), 1u);
    EXPECT_STREQ(pShader->GetTexture(0)->GetPsParameterName().CStr(), "Texture0");
    auto* pBitmap = QelDynamicCast<XBitmapDescriptor>(manager->GetDescriptor("RopeTexture"));
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pShader->GetTexture(0)->GetTextureMap(), static_cast<XTextureMap*>(pBitmap->GetTextureMap()));
    EXPECT_NE(pBitmap->GetTextureMap(), nullptr);

    // A finished chain of three draws six triangles of its strip; a removed one is hidden.
    ASSERT_EQ(chain->CreateChain(3, 1, left, {2.0f, 0.0f}, right, {-2.0f, 0.0f}), S_OK);
    // Clears the mark left by building the geometry, so that IsChanged below can only come from
    // this GraphicalUpdate. The cast is needed because the geometry hands its streams out as
    // const.
    const_cast<XPsVertexDataSet*>(pPositions)->ClearChanged();
    chain->GraphicalUpdate(0);
    EXPECT_TRUE(pNode->GetVisible());
    EXPECT_EQ(pGeometry->GetPrimitiveCount(), 6u);
    EXPECT_TRUE(pPositions->IsChanged());
    const RopeStrip& strip = chain->GetRopeStrip();
    // The update copies the whole strip, all 36 quads. What is drawn is limited by the primitive
    // count alone, here two triangles for each of the three segments.
    EXPECT_EQ(Floats(pPositions), std::vector<float>(strip.m_Positions, strip.m_Positions + 432));
    EXPECT_EQ(Floats(pTexCoords), std::vector<float>(strip.m_TexCoords, strip.m_TexCoords + 288));
    EXPECT_EQ(Floats(pPositions)[1], 100.5f) << "the first vertex lies half a unit above the start";

    ASSERT_EQ(chain->RemoveChain(), S_OK);
    // The removal itself hides the rope; no further GraphicalUpdate is needed.
    EXPECT_FALSE(pNode->GetVisible());
    EXPECT_EQ(pGeometry->GetPrimitiveCount(), 0u);
    EXPECT_EQ(capture.Count(), 0u);
}

// The shipped resources: the rope's shape and each link material's hang under the instance's own
// copy of the node the resource's creator made, so no instance draws another's ribbon.
TEST_F(PhysicsChainGraphicsTest, WithTheirCreatorsTheRibbonsHangUnderEachInstancesOwnNode)
{
    QelAssertCapture capture;
    StartWith({true, true, true, true});
    // True only if the instance's graph has a single child, and that child is a node whose single
    // child is the ribbon's shape. Missing pointers give false, so a failed setup shows up as a
    // failed check and not as a crash.
    const auto ownNodeHolding = [](XCustomInstance* pInstance, const RibbonGraphics& ribbons) {
        if (!pInstance || !pInstance->GetGraph() || pInstance->GetGraph()->GetChildCount() != 1) return false;
        auto* pOwn = QelDynamicCast<XInteriorNode>(pInstance->GetChild());
        return pOwn && pOwn->GetChildCount() == 1 && pOwn->GetChild(0) == static_cast<XNode*>(ribbons.GetShape());
    };
    ASSERT_TRUE(chain->GetRopeGraphics().IsBuilt());
    EXPECT_TRUE(ownNodeHolding(chain->GetRopeNode(), chain->GetRopeGraphics()));
    ASSERT_TRUE(man->GetLinkGraphics(1).IsBuilt());
    ASSERT_TRUE(man->GetLinkGraphics(2).IsBuilt());
    EXPECT_TRUE(ownNodeHolding(man->GetLinkNode(1), man->GetLinkGraphics(1)));
    EXPECT_TRUE(ownNodeHolding(man->GetLinkNode(2), man->GetLinkGraphics(2)));
    // Both materials use the one resource "PhysicsLink", so equal pointers here would mean that
    // the instances share a node.
    EXPECT_NE(man->GetLinkNode(1)->GetChild(), man->GetLinkNode(2)->GetChild());
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PhysicsChainGraphicsTest, WithoutTheRopeResourceAChainHasNoGraphicsAndSaysNothing)
{
    QelAssertCapture capture;
    StartWith({false, false});
    ASSERT_EQ(chain->CreateChain(3, 1, left, {2.0f, 0.0f}, right, {-2.0f, 0.0f}), S_OK);
    chain->GraphicalUpdate(0);
    // Whether the rope is shown follows the chain's state and not its graphics, so it is true even
    // with nothing to draw.
    EXPECT_TRUE(chain->IsRopeShown());
    EXPECT_FALSE(chain->GetRopeGraphics().IsBuilt());
    EXPECT_EQ(chain->GetRopeNode(), nullptr);
    EXPECT_EQ(manager->GetLayerRoot("Main:PhysicsLinks")->GetChildCount(), 1u) << "only the layer's own group";
    EXPECT_FALSE(man->GetLinkGraphics(1).IsBuilt());
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PhysicsChainGraphicsTest, AMissingRopeTextureIsReportedAndTheRopeIsStillBuilt)
{
    QelAssertCapture capture;
    StartWith({true, false, false});
    ASSERT_TRUE(chain->GetRopeGraphics().IsBuilt());
    auto* pShader =
        QelDynamicCast<XPsShaderInstance>(static_cast<XContainer*>(chain->GetRopeGraphics().GetShape()->GetShader()));
    ASSERT_NE(pShader, nullptr);
    // The shader is kept and simply has no texture. The report below is the only one, so the
    // failed lookup does not set off others.
    EXPECT_EQ(pShader->GetTextureCount(), 0u);
    EXPECT_EQ(Reports(capture),
              (std::vector<std::string>{"((HRESULT)(hRes) >= 0) && \"Could not find rope texture resource\""}));
}

TEST_F(PhysicsChainGraphicsTest, EachDrawnLinkMaterialFillsItsOwnShapeAfterTheStep)
{
    QelAssertCapture capture;
    // The rope resource is left out, but its texture is loaded by default, and link material 1
    // needs it.
    StartWith({false, true});
    EXPECT_FALSE(man->GetLinkGraphics(0).IsBuilt()) << "material 0 is never drawn";
    // The index is the material number; entry 0 is unused because that material has no graphics.
    const char* const textures[] = {nullptr, "RopeTexture", "LinkMetalTexture", "LinkRubberTexture"};
    for (uint32_t k = 1; k < 4; ++k) {
        const RibbonGraphics& ribbons = man->GetLinkGraphics(k);
        ASSERT_TRUE(ribbons.IsBuilt()) << k;
        EXPECT_STREQ(ribbons.GetShape()->GetName().CStr(), "PhysicsLinkShape");
        auto* pShader = QelDynamicCast<XPsShaderInstance>(static_cast<XContainer*>(ribbons.GetShape()->GetShader()));
        auto* pBitmap = QelDynamicCast<XBitmapDescriptor>(manager->GetDescriptor(textures[k]));
        // One combined check guards the pointers that the next line follows.
        ASSERT_TRUE(pShader && pBitmap && pShader->GetTextureCount() == 1) << k;
        EXPECT_EQ(pShader->GetTexture(0)->GetTextureMap(), static_cast<XTextureMap*>(pBitmap->GetTextureMap())) << k;
    }

    // One metal link: only material 2 shows, with the link's ribbon; a rigid one is never drawn.
    man->AddLink(left.GetIdent(), right.GetIdent(), 60.0f, 60.0f, 1.0f, 1.0f, false, 2, {0.0f, 0.0f}, {0.0f, 0.0f});
    // This link joins the same two bodies but has the rigid flag set, so its material 3 must stay
    // hidden.
    man->AddLink(left.GetIdent(), right.GetIdent(), 60.0f, 60.0f, 1.0f, 1.0f, true, 3, {0.0f, 0.0f}, {0.0f, 0.0f});
    man->Update();
    float positions[12];
    float texCoords[8];
    // Builds the expected ribbon separately. One ribbon is a quad of four vertices, which needs 12
    // position floats and 8 texture coordinates.
    ASSERT_EQ(man->BuildLinkRibbons(2, positions, texCoords, 1), 1u);
    for (uint32_t k = 1; k < 4; ++k) {
        EXPECT_EQ(man->GetLinkNode(k)->GetVisible(), k == 2) << k;
        EXPECT_EQ(man->GetLinkGraphics(k).GetGeometry()->GetPrimitiveCount(), k == 2 ? 2u : 0u) << k;
    }
    const RibbonGraphics& metal = man->GetLinkGraphics(2);
    // The comparison covers the whole stream, so its data must be exactly one ribbon long. The
    // rope differs here and keeps its full size.
    EXPECT_EQ(Floats(metal.GetPositions()), std::vector<float>(positions, positions + 12));
    EXPECT_EQ(Floats(metal.GetTexCoords()), std::vector<float>(texCoords, texCoords + 8));

    man->RemoveLink(left.GetIdent(), right.GetIdent());
    // Link ribbons are refreshed by the manager's update, so the material is checked for being
    // hidden only after another one.
    man->Update();
    EXPECT_FALSE(man->GetLinkNode(2)->GetVisible());
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
