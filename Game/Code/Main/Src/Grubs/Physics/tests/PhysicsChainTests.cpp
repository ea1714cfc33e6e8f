// Chains: building whole and in parts, masses and stiffness, limits and failures, collision
// ranges, removal, the saved run and the rope's strip.

#include "Grubs/tests/PhysicsTestSupport.h"

#include "Grubs/Physics/PhysicsChain.h"
#include "Grubs/Physics/PhysicsLink.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class PhysicsChainTest : public PhysicsTest::PhysicsManTest
{
protected:
    void SetUp() override
    {
        Start(256, 256, [](int, int) { return false; });
        QelPtr<IXUnknown> pObject = PhysicsChain::c_class.CreateInstance();
        chain = static_cast<PhysicsChain*>(static_cast<IXSerializable*>(pObject.operator->()));
        chain->Start();
        left = MakeBody(kAS_Box, {20.0f, 100.0f}, 2.0f);
        right = MakeBody(kAS_Box, {80.0f, 100.0f}, 2.0f);
        left.SetMass(-1.0f);
        right.SetMass(-1.0f);
    }
    void TearDown() override
    {
        chain = nullptr;
        left.Release();
        right.Release();
        PhysicsManTest::TearDown();
    }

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
        uint32_t n;
        float fLeftMass;  // -1: immovable
        float fSegmentMass;
    } cases[] = {{4, -1.0f, 2.0f * 1.4f / 4.0f}, {5, 3.0f, 2.0f * 3.0f / 5.0f}, {1, -1.0f, 2.8f}};
    for (const auto& c : cases) {
        left.SetMass(c.fLeftMass);
        ASSERT_EQ(chain->CreateChain(c.n, 1, left, {2.0f, 0.0f}, right, {-2.0f, 0.0f}), S_OK);
        EXPECT_EQ(chain->GetCount(), c.n);
        EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Finished);
        EXPECT_EQ(man->GetActiveLinkCount(), c.n + 1);
        const float fStep = 56.0f / static_cast<float>(c.n + 1);
        for (uint32_t i = 0; i < c.n; ++i) {
            EXPECT_NEAR(chain->GetSegment(i).GetPosition().x, 22.0f + fStep * static_cast<float>(i + 1), 1e-3f) << i;
            EXPECT_FLOAT_EQ(chain->GetSegment(i).GetMass(), c.fSegmentMass);
        }
        for (uint32_t k = 0; k < man->GetActiveLinkCount(); ++k) {
            EXPECT_FLOAT_EQ(man->GetLink(k)->m_fStretchStiffness, 2.0f * c.fSegmentMass);
            EXPECT_FLOAT_EQ(man->GetLink(k)->m_fCompressStiffness, 2.0f * c.fSegmentMass);
        }
        ASSERT_EQ(chain->RemoveChain(), S_OK);
        EXPECT_EQ(man->GetActiveLinkCount(), 0u);
    }
}

TEST_F(PhysicsChainTest, LimitsOfLinksAndCollisionRangesAreRefusedWithTheirTexts)
{
    QelAssertCapture capture;
    EXPECT_EQ(chain->CreateChainStart(35, 1, left, {0.0f, 0.0f}, {60.0f, 60.0f}), E_FAIL);
    EXPECT_EQ(chain->CreateChainStart(0, 1, left, {0.0f, 0.0f}, {60.0f, 60.0f}), E_FAIL);
    EXPECT_EQ(chain->CreateChain(0, 1, left, {0.0f, 0.0f}, right, {0.0f, 0.0f}), E_FAIL);
    EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Free);
    const std::string invalid = "!\"PhysicsChain::CreateChainStart: Invalid number of rope segments\"";
    EXPECT_EQ(Reports(capture), (std::vector<std::string>{invalid, invalid, invalid}));

    ASSERT_EQ(chain->CreateChainStart(34, 1, left, {0.0f, 0.0f}, {20.0f, 30.0f}), S_OK);
    EXPECT_EQ(chain->GetCount(), 34u);
    EXPECT_EQ(chain->CreateChainMiddle(1, {30.0f, 30.0f}), E_FAIL);
    EXPECT_EQ(chain->CreateChainEnd(1, right, {0.0f, 0.0f}), E_FAIL);
    EXPECT_EQ(chain->SetChainCollision(5, 4, true, true), E_FAIL);
    EXPECT_EQ(chain->SetChainCollision(0, 34, true, true), E_FAIL);
    EXPECT_EQ(chain->CreateChainStart(2, 1, left, {0.0f, 0.0f}, {60.0f, 60.0f}), E_FAIL);
    const std::vector<std::string> reports = Reports(capture);
    ASSERT_EQ(reports.size(), 8u);
    EXPECT_EQ(reports[3], "!\"PhysicsChain::CreateChainMiddle: Too many Rope segments\"");
    EXPECT_EQ(reports[4], "!\"PhysicsChain::CreateChainEnd: Too many Rope segments\"");
    EXPECT_EQ(reports[5], "!\"PhysicsChain::SetChainCollision: Start link must be greater than end link\"");
    EXPECT_EQ(reports[6], "!\"PhysicsChain::SetChainCollision: End link is greater than number of links\"");
    EXPECT_EQ(reports[7], "!\"PhysicsChain::CreateChainStart: Already in use, kill the offending caller\"");

    ASSERT_EQ(chain->SetChainCollision(7, 7, true, false), S_OK);
    for (uint32_t i = 6; i <= 8; ++i) EXPECT_EQ(chain->GetSegment(i).GetCollideMask(), i == 7 ? 1u : 0u) << i;
}

TEST_F(PhysicsChainTest, AStartedChainWaitsForItsEndAndALostEndRemovesIt)
{
    ASSERT_EQ(chain->CreateChainStart(3, 1, left, {0.0f, 0.0f}, {40.0f, 60.0f}), S_OK);
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        chain->LogicalUpdate(33 * frame);
        ASSERT_EQ(chain->GetState(), PhysicsChain::kState_Started) << frame;
    }
    ASSERT_EQ(chain->CreateChainMiddle(2, {60.0f, 60.0f}), S_OK);
    ASSERT_EQ(chain->CreateChainEnd(2, right, {0.0f, 0.0f}), S_OK);
    EXPECT_EQ(chain->GetCount(), 7u);
    EXPECT_EQ(man->GetActiveLinkCount(), 8u);

    std::vector<uint8_t> block(chain->GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 321u);
    ASSERT_EQ(chain->SaveLiveData(block.data()), 321u);
    for (size_t pad : {293u, 294u, 295u, 312u}) EXPECT_EQ(block[pad], 0) << pad;
    EXPECT_EQ(block[284], 2) << "finished";

    chain->LogicalUpdate(200);
    EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Finished);
    man->RemoveAvatarLinks(right.GetIdent());  // the end object goes
    chain->LogicalUpdate(233);
    EXPECT_EQ(chain->GetState(), PhysicsChain::kState_Free);
    EXPECT_EQ(man->GetActiveLinkCount(), 0u);
    EXPECT_FALSE(chain->GetSegment(0).IsValid());

    // A restored count beyond the table is reported and read as none.
    block[288] = 200;
    ASSERT_EQ(chain->RestoreLiveData(block.data()), 321u);
    QelAssertCapture capture;
    chain->LogicalUpdate(266);
    chain = nullptr;
    EXPECT_EQ(capture.Count(), 2u) << "the update and the removal at destruction";
}

TEST_F(PhysicsChainTest, TheRopeStripFollowsThePointsWithAveragedNormals)
{
    RopeStrip strip;
    EXPECT_EQ(strip.m_Triangles, 72u);
    EXPECT_EQ((std::vector<uint16_t>(strip.m_Indices + 6, strip.m_Indices + 12)), (std::vector<uint16_t>{4, 5, 6, 5, 7, 6}));

    // Right along x, then a right angle up to the end point.
    const XVector2f centres[2] = {{2.0f, 0.0f}, {4.0f, 0.0f}};
    PhysicsChain::BuildRopeStrip(strip, {0.0f, 0.0f}, centres, 2, {4.0f, 2.0f});
    EXPECT_EQ(strip.m_Triangles, 4u);
    const auto vertex = [&](uint32_t v) {
        return std::vector<float>{strip.m_Positions[3 * v], strip.m_Positions[3 * v + 1], strip.m_TexCoords[2 * v],
                                  strip.m_TexCoords[2 * v + 1]};
    };
    EXPECT_EQ(vertex(0), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(vertex(1), (std::vector<float>{0.0f, -0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(vertex(2), (std::vector<float>{2.0f, 0.5f, 1.0f, 1.0f})) << "v grows by half the step";
    EXPECT_EQ(vertex(4), vertex(2)) << "the next quad starts where this one ends";
    // At the last centre the normal is the mean of up and left: the end point turns it.
    const float h = 0.5f / std::sqrt(2.0f);
    const std::vector<float> want6 = {4.0f - h, h, 1.0f, 2.0f};
    const std::vector<float> want7 = {4.0f + h, -h, 0.0f, 2.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(vertex(6)[k], want6[k], 1e-6f) << k;
        EXPECT_NEAR(vertex(7)[k], want7[k], 1e-6f) << k;
    }
}

}  // namespace
