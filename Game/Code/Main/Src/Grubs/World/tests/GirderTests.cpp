// Girders: the placement order and its angle, where a girder may be placed, the pool of 16 and
// the saved run.

#include "Grubs/Physics/tests/CompiledShapeSupport.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/ParticleEffectTestSupport.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/World/Girder.h"
#include "Grubs/World/GirderMan.h"

#include "XS/XMatrix.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 512 x 512 pixel landscape (256 world units) solid below pixel row 448 (world y 32), the
// girder templates, a round whose girders are restricted as a test sets, and the girder pool.
class GirderTest : public PhysicsTest::CompiledShapeTest
{
protected:
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        // The first swap parks the match spec found at the start in m_pOutside; the second, in
        // TearDown, brings it back, so the round built here does not leak into other tests.
        MatchSpec::Swap(*m_pOutside);
        GrubsTest::BuildConsistentSpec(1, 1, 1);
        MatchSpec::OpenRound();
        // At two pixels a unit, the land from row 448 down has its top at (512 - 448) / 2 = 32.
        Start(512, 512, [](int, int row) { return row >= 448; });
        StoreShape("GirderShape", PhysicsTest::BoxImage(32, 12.0f, 2.0f));
        for (const char* pszName : {"Girder", "Girder2"})
            man->AddDescriptor(PhysicsTest::ParseTemplate(PhysicsTest::ShapeTemplateText(pszName, "GirderShape", 5.0f)));
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        turn->SetCurrentGrub(0);
        stats = new GrubStats();
        girders = new GirderMan();
        girders->Start();
    }
    void TearDown() override
    {
        girders = nullptr;
        stats = nullptr;
        turn = nullptr;
        MatchSpec::Swap(*m_pOutside);
        CompiledShapeTest::TearDown();
    }
    // Begins placing girder 0 at the point for a creature at (20, 60) with reach 30, and updates.
    Girder& PlaceAt(const XVector2f& at)
    {
        // This is girder 0 on every call, so a caller has to cancel or finish one placement before
        // asking for the next. The update comes before the checks on validity. A point at (30, 60)
        // is 10 units from the creature and in reach; (200, 60) is 180 away and is not.
        Girder& girder = *girders->GetGirder(0);
        girder.BeginPlacement(at, {20.0f, 60.0f}, 30.0f);
        girder.LogicalUpdate(33);
        return girder;
    }

    // Creature n's class name in the statistics' run.
    void SetClass(uint32_t n, const char* pszClass)
    {
        // Writes the name by saving the whole run, patching it and restoring it. Each creature has
        // 32 bytes, so creature 1 starts at 64 + 32 = 96. The slot is zeroed first because the
        // copy brings no terminator; a name must therefore stay under 32 characters.
        std::vector<uint8_t> block(stats->GetDataSize());
        stats->SaveLiveData(block.data());
        std::memset(&block[kClassOffset + 32 * n], 0, 32);
        std::memcpy(&block[kClassOffset + 32 * n], pszClass, std::strlen(pszClass));
        stats->RestoreLiveData(block.data());
    }

    // Tied to the layout of the statistics' run: it must move if fields before the class names
    // change size.
    static constexpr size_t kClassOffset = 64;
    QelPtr<BaseTurnStats> turn;
    QelPtr<GrubStats> stats;
    QelPtr<GirderMan> girders;

private:
    std::unique_ptr<MatchSpecImage> m_pOutside = std::make_unique<MatchSpecImage>();
};

TEST_F(GirderTest, APlaceIsValidWhenDryUnblockedAndWithinReachOfARestrictedRound)
{
    const struct
    {
        XVector2f at;
        float fWater;
        bool bRestricted;
        bool bValid;
    } cases[] = {
        {{30.0f, 60.0f}, -100.0f, true, true},
        {{30.0f, 60.0f}, 60.0f, true, true},     // the centre exactly at the water level is dry
        {{30.0f, 60.0f}, 60.5f, true, false},
        {{200.0f, 60.0f}, -100.0f, true, false}, // out of reach
        {{200.0f, 60.0f}, -100.0f, false, true}, // reach does not count
        {{200.0f, 30.0f}, -100.0f, false, false}, // in the land
    };
    for (const auto& c : cases) {
        // Water and restriction are set before PlaceAt, whose update is the one the verdict is
        // read after.
        turn->SetWaterLevel(c.fWater);
        MatchSpec::SetAreGirdersRestricted(0, c.bRestricted);
        Girder& girder = PlaceAt(c.at);
        EXPECT_EQ(girder.IsValidPlacement(), c.bValid) << c.at.x << " " << c.at.y << " " << c.fWater;
        // Frees girder 0 again; without it the next case would begin a placement on a girder
        // already being placed.
        girder.CancelPlacement();
        EXPECT_TRUE(girder.IsFree());
    }
}

TEST_F(GirderTest, AGirderTurnedByAnAngleShowsAtMinusItAndMisuseIsReported)
{
    Girder& girder = PlaceAt({30.0f, 60.0f});
    girder.SetPlacementAngle(0.75f);
    EXPECT_FLOAT_EQ(girder.GetAvatar().GetAngle(), -0.75f);
    // Comparing all five low flags, not just the two expected ones, also shows that the girder is
    // neither free, placed nor golden.
    EXPECT_EQ(girder.GetFlags() & 0x1Fu, static_cast<uint32_t>(Girder::kIsBeingPlaced | Girder::kIsInValidPlace));

    QelAssertCapture capture;
    // The calls are ordered to be wrong in turn: a second begin during a placement, then, once the
    // cancel has ended it, an angle and a validity query with no placement to apply to.
    girder.BeginPlacement({30.0f, 60.0f}, {20.0f, 60.0f}, 30.0f);
    girder.CancelPlacement();
    girder.SetPlacementAngle(1.0f);
    girder.IsValidPlacement();
    EXPECT_TRUE(capture.Saw("!\"Girder is already being placed\""));
    EXPECT_TRUE(capture.Saw("!\"Girder is not currently being placed\""));
    EXPECT_TRUE(capture.Saw("!\"Valid placement flag is only relevant when girder is being placed\""));
    // The pool's indices are 0 to 15, so 16 is the first one out of range; it gives null as well
    // as a report.
    EXPECT_EQ(girders->GetGirder(16), nullptr);
    EXPECT_TRUE(capture.Saw("!\"Invalid girder index\""));
}

TEST_F(GirderTest, SixteenPlacedGirdersLeaveNoneFreeAndABurstOneReturns)
{
    for (uint32_t i = 0; i < 16; ++i) {
        const int32_t nFree = girders->FindFreeGirder();
        ASSERT_EQ(nFree, static_cast<int32_t>(i));
        Girder& girder = *girders->GetGirder(static_cast<uint32_t>(nFree));
        // The centres run from x 10 to 220, inside the 256 units, and each place must be valid
        // beside the girders already standing. The reach of 0 does not matter as long as the built
        // round leaves girders unrestricted.
        girder.BeginPlacement({10.0f + 14.0f * static_cast<float>(i), 120.0f}, {0.0f, 0.0f}, 0.0f);
        girder.LogicalUpdate(33);
        ASSERT_TRUE(girder.IsValidPlacement()) << i;
        girder.FinishPlacement();
        EXPECT_EQ(girder.GetFlags() & (Girder::kIsPlaced | Girder::kIsBeingPlaced | Girder::kIsFree),
                  static_cast<uint32_t>(Girder::kIsPlaced));
        EXPECT_EQ(girder.GetAvatar().GetMass(), -1.0f) << "held where it stands";
    }
    EXPECT_EQ(girders->FindFreeGirder(), -1);
    EXPECT_TRUE(IsEquipExhausted(kEquip_Girder)) << "the girder item has nothing left to place";
    // Girder 5 is the only one freed, so the search has to find it in the middle of the pool, and
    // the item becomes usable again.
    girders->GetGirder(5)->Explode();
    EXPECT_EQ(girders->FindFreeGirder(), 5);
    EXPECT_FALSE(IsEquipExhausted(kEquip_Girder));
}

TEST_F(GirderTest, AScientistOfAnyLetterCasePlacesAGoldenGirder)
{
    for (const char* pszClass : {"sCIENTIST", "Soldier"}) {
        SetClass(0, pszClass);
        Girder& girder = PlaceAt({30.0f, 60.0f});
        const bool bGolden = (girder.GetFlags() & Girder::kIsGolden) != 0;
        // The expectation hangs on the lower-case first letter: "sCIENTIST" starts with 's',
        // "Soldier" with 'S'. Respelling either name changes what is expected.
        EXPECT_EQ(bGolden, pszClass[0] == 's') << pszClass;
        ASSERT_NE(girder.GetTemplate(), nullptr);
        girder.CancelPlacement();
    }
}

TEST_F(GirderTest, AGoldenGirderCarriesFiveSparklesThatGoWithTheWaterOrWhenItBursts)
{
    GrubsTest::UseSceneEngine();
    GrubsTest::EffectsScope fx({"GoldenGirderFX", "GirderExplosionFX", "Girder2Mesh"});
    // Girders with meshes.
    Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
    // The first pool was made before the mesh class and the effects were there, so it is released
    // and made again.
    girders = nullptr;
    girders = new GirderMan();
    girders->Start();
    SetClass(0, "Scientist");
    Girder& girder = PlaceAt({30.0f, 60.0f});
    EXPECT_EQ(fx.Made("GoldenGirderFX"), 5);
    GrubsTest::FakeMeshInstance* pMesh = fx.LastInstance("Girder2Mesh");
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->children.size(), 5u);
    // Sparkle n hangs on the locator numbered n + 1, so the fifth child is on locator5.
    EXPECT_EQ(pMesh->children[4].second, "locator5");
    for (uint32_t n = 0; n < Girder::kSparkles; ++n) EXPECT_NE(girder.GetSparkle(n), -1) << n;

    // The locators stand one unit apart from y 60 up; the water rises over the first two.
    QelPtr<XGroup> pRoot = GrubsTest::MakeSceneNode<XGroup>();
    pRoot->SetCore(GrubsTest::MakeSceneNode<XMatrix>());
    for (uint32_t n = 1; n <= 5; ++n) {
        QelPtr<XGroup> pLocator = GrubsTest::MakeSceneNode<XGroup>();
        pLocator->SetName(("locator" + std::to_string(n)).c_str());
        QelPtr<XMatrix> pMatrix = GrubsTest::MakeSceneNode<XMatrix>();
        XMatrix43f at = XMatrix43f::Identity;
        // Locators 1 to 5 come to y 60 to 64. Water at 61.5 covers those at 60 and 61, which
        // removes sparkles 0 and 1, and leaves sparkle 2 at 62.
        at.m[3][1] = 59.0f + static_cast<float>(n);
        pMatrix->SetMatrix(at);
        pLocator->SetCore(pMatrix);
        pRoot->AppendChild(pLocator);
    }
    pMesh->graphRoot = static_cast<IXSerializable*>(static_cast<XContainer*>(pRoot.operator->()));
    girder.FinishPlacement();
    turn->SetWaterLevel(61.5f);
    girder.LogicalUpdate(66);
    EXPECT_EQ(girder.GetSparkle(0), -1);
    EXPECT_EQ(girder.GetSparkle(1), -1);
    EXPECT_NE(girder.GetSparkle(2), -1);

    girder.Explode();
    EXPECT_EQ(fx.Made("GirderExplosionFX"), 1);
    for (uint32_t n = 0; n < Girder::kSparkles; ++n) EXPECT_EQ(girder.GetSparkle(n), -1) << n;
    // Clearing the handles is not enough: the effect manager must have no live effect left either.
    EXPECT_EQ(fx.Effects().GetLive().m_ParticleEffectCount, 0);
    // The girders go before the mesh class they were made with is unregistered.
    girders = nullptr;
    Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
}

TEST_F(GirderTest, TheRunIs169BytesAndARestoredFlagsWordKeepsItsFiveBits)
{
    Girder& girder = PlaceAt({30.0f, 60.0f});
    std::vector<uint8_t> block(girder.GetDataSize());
    ASSERT_EQ(block.size(), 169u);
    ASSERT_EQ(girder.SaveLiveData(block.data()), 169u);
    // These two bytes belong to the flags word, and filling them sets bits beyond the five known
    // ones. The restore still accepts the run, reading all 169 bytes, and masks the word down to
    // 0x1F.
    block[12] = 0xFF;
    block[13] = 0xFF;
    ASSERT_EQ(girder.RestoreLiveData(block.data()), 169u);
    EXPECT_EQ(girder.GetFlags(), 0x1Fu);
}

}  // namespace
