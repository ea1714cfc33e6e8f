#include "Grubs/tests/PhysicsTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace PhysicsTest;

class PhysicsLinkTest : public PhysicsManTest
{
protected:
    void SetUp() override { Start(256, 128, GroundFrom(100)); }

    // An elastic link between two avatars, anchored at their centres.
    PhysicsLink* Join(const AvatarHandle& a, const AvatarHandle& b, uint32_t material = 1, bool rigid = false)
    {
        return man->AddLink(a.GetIdent(), b.GetIdent(), 2.0f, 3.0f, 0.5f, 0.75f, rigid, material, {0.0f, 0.0f}, {0.0f, 0.0f});
    }

    // The link indices an avatar lists, in slot order.
    std::vector<int32_t> LinksOf(const AvatarHandle& a)
    {
        std::vector<int32_t> links;
        for (int32_t nLink : Avatar(a.GetIdent()).m_Links)
            if (nLink >= 0) links.push_back(nLink);
        return links;
    }

    std::vector<uint32_t> RenderList(uint32_t material)
    {
        const uint32_t* pList = man->GetLinkRenderList(material);
        return std::vector<uint32_t>(pList, pList + man->GetLinkRenderCount(material));
    }

    AvatarHandle Ball(XVector2f pos) { return MakeBody(kAS_Circle, pos, 1.0f); }
};

TEST_F(PhysicsLinkTest, ALinkIsListedInBothAvatarsAndTheListOfItsMaterial)
{
    AvatarHandle a = Ball({10.0f, 40.0f});
    AvatarHandle b = Ball({20.0f, 40.0f});
    const PhysicsLink* pLink = man->AddLink(a.GetIdent(), b.GetIdent(), 2.0f, 3.0f, -0.5f, -0.75f, false, 2, {1.0f, 0.0f}, {0.0f, 1.0f});
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink, man->GetLink(0));
    EXPECT_EQ(pLink->m_uFirst, a.GetIdent());
    EXPECT_EQ(pLink->m_uSecond, b.GetIdent());
    EXPECT_EQ(pLink->m_fLength, 2.0f);
    EXPECT_EQ(pLink->m_fMaxLength, 3.0f);
    EXPECT_EQ(pLink->m_fCompressStiffness, 0.5f);
    EXPECT_EQ(pLink->m_fStretchStiffness, 0.75f);
    EXPECT_EQ(pLink->m_vFirstAnchor.x, 1.0f);
    EXPECT_EQ(pLink->m_vSecondAnchor.y, 1.0f);
    EXPECT_EQ(man->GetActiveLinkCount(), 1u);
    EXPECT_EQ(LinksOf(a), std::vector<int32_t>{0});
    EXPECT_EQ(LinksOf(b), std::vector<int32_t>{0});
    EXPECT_EQ(RenderList(2), std::vector<uint32_t>{0});
    EXPECT_TRUE(a.HasLinks());

    // Stiffnesses set later are stored as given.
    man->SetLinkStiffness(0, -2.0f, -3.0f);
    EXPECT_EQ(pLink->m_fStretchStiffness, -2.0f);
    EXPECT_EQ(pLink->m_fCompressStiffness, -3.0f);
    man->SetLinkLengths(0, 4.0f, 5.0f);
    EXPECT_EQ(pLink->m_fLength, 4.0f);
    EXPECT_EQ(pLink->m_fMaxLength, 5.0f);

    // The anchor goes to the first link from a to b in that order only.
    const XVector2f point = {7.0f, 8.0f};
    b.SetLinkAnchor(a, &point);
    EXPECT_EQ(pLink->m_vSecondAnchor.x, 0.0f);
    a.SetLinkAnchor(b, &point);
    EXPECT_EQ(pLink->m_vSecondAnchor.x, 7.0f);
    a.SetLinkAnchor(b, nullptr);
    EXPECT_EQ(pLink->m_vSecondAnchor.x, 7.0f);

    // Rigid links and links of material 0 go to list 0, which is never drawn.
    ASSERT_NE(Join(a, b, 3, true), nullptr);
    ASSERT_NE(Join(a, b, 0), nullptr);
    EXPECT_EQ(RenderList(0), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(RenderList(3).empty());
    EXPECT_EQ(man->CountLinks(a.GetIdent()), 3u);
    EXPECT_EQ(man->CountLinks(static_cast<int32_t>(AVATARS_MAX)), 6u);
    EXPECT_EQ(man->CountLinks(-1), 0u);
}

TEST_F(PhysicsLinkTest, RemovingMovesTheLastLinkIntoTheGapEverywhere)
{
    AvatarHandle a = Ball({10.0f, 40.0f});
    AvatarHandle b = Ball({20.0f, 40.0f});
    AvatarHandle c = Ball({30.0f, 40.0f});
    AvatarHandle d = Ball({40.0f, 40.0f});
    Join(a, b, 1);
    Join(b, c, 2);
    Join(c, d, 1);
    man->RemoveLink(b.GetIdent(), a.GetIdent());

    // The former link 2 (c to d) is link 0 in the records, its list and both its avatars.
    ASSERT_EQ(man->GetActiveLinkCount(), 2u);
    EXPECT_EQ(man->GetLink(0)->m_uFirst, c.GetIdent());
    EXPECT_EQ(man->GetLink(0)->m_uSecond, d.GetIdent());
    EXPECT_EQ(RenderList(1), std::vector<uint32_t>{0});
    EXPECT_EQ(RenderList(2), std::vector<uint32_t>{1});
    EXPECT_EQ(LinksOf(c), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(LinksOf(d), std::vector<int32_t>{0});
    EXPECT_TRUE(LinksOf(a).empty());
    EXPECT_EQ(LinksOf(b), std::vector<int32_t>{1});

    // Two links between the same avatars go together, also when the second is the last one and
    // moves into the place of the first.
    Join(a, b, 3);
    Join(b, a, 3);
    ASSERT_EQ(man->GetActiveLinkCount(), 4u);
    QelAssertCapture capture;
    a.RemoveLinkTo(b);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(man->GetActiveLinkCount(), 2u);
    EXPECT_TRUE(RenderList(3).empty());
    EXPECT_TRUE(LinksOf(a).empty());
    EXPECT_EQ(LinksOf(b), std::vector<int32_t>{1});
}

TEST_F(PhysicsLinkTest, ARigidLinkOfAnyMaterialLeavesListZeroCleanWhenRemoved)
{
    AvatarHandle a = Ball({10.0f, 40.0f});
    AvatarHandle b = Ball({20.0f, 40.0f});
    AvatarHandle c = Ball({30.0f, 40.0f});
    Join(a, b, 2, true);
    Join(b, c, 0);
    Join(a, c, 2, true);
    QelAssertCapture capture;
    man->RemoveLink(a.GetIdent(), b.GetIdent());
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(RenderList(0), (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(RenderList(2).empty());
    man->RemoveAvatarLinks(c.GetIdent());
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_TRUE(RenderList(0).empty());
    EXPECT_EQ(man->GetActiveLinkCount(), 0u);
    EXPECT_EQ(man->CountLinks(static_cast<int32_t>(AVATARS_MAX)), 0u);
}

TEST_F(PhysicsLinkTest, DestroyingAnAvatarTakesItsLinksWithIt)
{
    AvatarHandle a = Ball({10.0f, 40.0f});
    AvatarHandle b = Ball({20.0f, 40.0f});
    AvatarHandle c = Ball({30.0f, 40.0f});
    Join(a, b);
    Join(b, c);
    Join(c, a);
    const uint16_t slot = b.GetIdent();
    b.Destroy();
    ASSERT_EQ(man->GetActiveLinkCount(), 1u);
    EXPECT_EQ(man->GetLink(0)->m_uFirst, c.GetIdent());
    EXPECT_EQ(man->GetLink(0)->m_uSecond, a.GetIdent());
    EXPECT_EQ(man->CountLinks(slot), 0u);

    // The next avatar of the freed slot is tied to nothing.
    AvatarHandle stranger = Ball({50.0f, 40.0f});
    ASSERT_EQ(stranger.GetIdent(), slot);
    EXPECT_FALSE(stranger.HasLinks());
    EXPECT_EQ(RenderList(1), std::vector<uint32_t>{0});
}

TEST_F(PhysicsLinkTest, LimitsOfTheLinkTableAndOfAnAvatar)
{
    AvatarHandle hub = Ball({10.0f, 40.0f});
    std::vector<AvatarHandle> spokes;
    for (int i = 0; i < 11; ++i) spokes.push_back(Ball({20.0f + static_cast<float>(i), 40.0f}));
    for (int i = 0; i < 10; ++i) ASSERT_NE(Join(hub, spokes[i]), nullptr);
    QelAssertCapture capture;
    // An eleventh link is made but not listed by the hub.
    EXPECT_NE(Join(hub, spokes[10]), nullptr);
    EXPECT_TRUE(capture.Saw("!\"Too many links added to avatar!\""));
    EXPECT_EQ(man->CountLinks(hub.GetIdent()), 10u);
    EXPECT_EQ(LinksOf(spokes[10]), std::vector<int32_t>{10});

    AvatarHandle a = Ball({10.0f, 20.0f});
    AvatarHandle b = Ball({20.0f, 20.0f});
    while (man->GetActiveLinkCount() < LINKS_MAX) {
        ASSERT_NE(man->AddLink(a.GetIdent(), b.GetIdent(), 1.0f, 1.0f, 1.0f, 1.0f, true, 0, {0.0f, 0.0f}, {0.0f, 0.0f}), nullptr);
    }
    const std::vector<uint8_t> before = SaveBlock(*man);
    EXPECT_EQ(Join(spokes[0], spokes[1]), nullptr);
    EXPECT_TRUE(capture.Saw("m_Pd.m_nActiveLinkCount < LINKS_MAX"));
    EXPECT_EQ(SaveBlock(*man), before);
}

TEST_F(PhysicsLinkTest, RibbonsRunAlongTheirLinksWithTheTextureRepeatingEvery1_2Units)
{
    AvatarHandle a = Ball({10.0f, 40.0f});
    AvatarHandle b = Ball({12.0f, 40.0f});
    // Anchors turn with their avatars: a quarter turn takes b's anchor (0, -0.6) to (0.6, 0).
    b.SetAngle(1.5707964f);
    man->AddLink(a.GetIdent(), b.GetIdent(), 1.0f, 1.0f, 1.0f, 1.0f, false, 1, {0.0f, 0.0f}, {0.0f, -0.6f});
    Join(a, b, 2, true);

    float positions[12 * 2];
    float texCoords[8 * 2];
    ASSERT_EQ(man->BuildLinkRibbons(1, positions, texCoords, 2), 1u);
    // A = (10, 40), B = (12.6, 40): the link is 2.6 long along +x, the ribbon's sides at y +- 0.6.
    const float expectedPositions[12] = {10.0f, 40.6f, 0.0f, 10.0f, 39.4f, 0.0f, 12.6f, 40.6f, 0.0f, 12.6f, 39.4f, 0.0f};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(positions[k], expectedPositions[k], 1e-5f) << k;
    const float expectedTexCoords[8] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.6f / 1.2f, 0.0f, 2.6f / 1.2f};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(texCoords[k], expectedTexCoords[k], 1e-5f) << k;

    // A link 3.6 long: v runs from 0 to 3.
    b.SetAngle(0.0f);
    b.SetPosition({13.6f, 40.0f});
    const XVector2f centre = {0.0f, 0.0f};
    a.SetLinkAnchor(b, &centre);
    ASSERT_EQ(man->BuildLinkRibbons(1, positions, texCoords, 2), 1u);
    EXPECT_NEAR(texCoords[5], 3.0f, 1e-5f);
    EXPECT_EQ(texCoords[1], 0.0f);

    // Ends on one spot give a ribbon without width; the rigid link is drawn in no list.
    b.SetPosition({10.0f, 40.0f});
    ASSERT_EQ(man->BuildLinkRibbons(1, positions, texCoords, 2), 1u);
    EXPECT_EQ(positions[1], 40.0f);
    EXPECT_EQ(positions[4], 40.0f);
    EXPECT_EQ(man->BuildLinkRibbons(2, positions, texCoords, 2), 0u);
    EXPECT_EQ(man->BuildLinkRibbons(1, positions, texCoords, 0), 0u);
}
