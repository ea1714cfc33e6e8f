// Effects fixed to a mesh's locators: placed once, or following a locator while it is away from
// where the effect was added; the record limit, emitting off and on, removal and clearing.
#include "Grubs/World/BackgroundParticleEffectManager.h"

#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/MeshBundleTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Game/BaseParticleEffect.h"

#include "XS/XGroup.h"
#include "XS/XMatrix.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <optional>

namespace GrubsTest {
namespace {

// A mesh whose graph holds the locator "Flag" at (4, 6, 0) under the mesh's own transform.
class BackgroundEffectsTest : public TaskTreeTest
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    // The fixture's graph, mesh and manager are built on top of the base class's set-up, so that
    // call has to come first.
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        fx.emplace(std::initializer_list<const char*>{"Smoke", "Sparkle"});
        QelPtr<XGroup> pRoot = MakeSceneNode<XGroup>();
        pRoot->SetCore(MakeSceneNode<XMatrix>());
        QelPtr<XGroup> pFlag = MakeSceneNode<XGroup>();
        pFlag->SetName("Flag");
        locator = MakeSceneNode<XMatrix>();
        // The helper writes through `locator`, so the node must already be assigned here.
        MoveLocatorTo(4.0f, 6.0f);
        pFlag->SetCore(locator);
        pRoot->AppendChild(pFlag);
        mesh = new FakeMeshInstance;
        mesh->graphRoot = static_cast<IXSerializable*>(static_cast<XContainer*>(pRoot.operator->()));
        root = MakeRoot();
        effects = new BackgroundParticleEffectManager();
        taskMan->AddChild(root, effects);
    }
    void TearDown() override
    {
        // Fixture members outlive TearDown, so the references are dropped by hand here, while the
        // effects scope and the base class's task tree still exist.
        effects = nullptr;
        root = nullptr;
        mesh = nullptr;
        locator = nullptr;
        fx.reset();
        TaskTreeTest::TearDown();
    }

    void MoveLocatorTo(float x, float y)
    {
        // Starting from identity makes each call absolute: moving to 4.4 and then to 4.6 leaves x
        // at 4.6, not 9.0. Row 3 holds the translation, and z stays 0.
        XMatrix43f matrix = XMatrix43f::Identity;
        matrix.m[3][0] = x;
        matrix.m[3][1] = y;
        locator->SetMatrix(matrix);
    }

    // The cast is unchecked, so this works only for effects whose node instance is a
    // FakeMeshInstance.
    static bool Shown(const BaseParticleEffect* pEffect)
    {
        return static_cast<FakeMeshInstance*>(pEffect->GetNodes().GetInstance())->visible;
    }

    // Optional so that it can be made after the base set-up and destroyed before the base
    // teardown.
    std::optional<EffectsScope> fx;
    // The same node that is the core of "Flag" in the mesh's graph, so changing it moves the
    // locator without rebuilding the mesh.
    QelPtr<XMatrix> locator;
    QelPtr<FakeMeshInstance> mesh;
    QelPtr<Recorder> root;
    QelPtr<BackgroundParticleEffectManager> effects;
};

TEST_F(BackgroundEffectsTest, AFixedEffectTakesItsLocatorsPlaceAndEmitsWhenAsked)
{
    using Manager = BackgroundParticleEffectManager;
    // The result is the new record's index, which GetEffect takes below.
    EXPECT_EQ(effects->AddEffect(mesh, "Smoke", "Flag", Manager::kFlag_EmitAtOnce | Manager::kFlag_Movable), 0);
    BaseParticleEffect* pEffect = effects->GetEffect(0);
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(fx->Made("Smoke"), 1);
    EXPECT_EQ(pEffect->GetLive().m_Position[0], 4.0f);
    EXPECT_EQ(pEffect->GetLive().m_Position[1], 6.0f);
    EXPECT_TRUE(pEffect->IsFlagSet(BaseParticleEffect::kFlag_OrientationMatrix));
    EXPECT_TRUE(Shown(pEffect));

    // The locator has not moved; x goes from 4 to 9 because of the position passed in.
    effects->Update(true, {9.0f, 9.0f, 0.0f});
    EXPECT_EQ(pEffect->GetLive().m_Position[0], 9.0f) << "movable";

    effects->SetEmitting(false);
    EXPECT_FALSE(Shown(pEffect));
    EXPECT_FALSE(pEffect->IsFlagSet(BaseParticleEffect::kFlag_Enabled));
    effects->SetEmitting(true);
    EXPECT_TRUE(Shown(pEffect));

    QelAssertCapture capture;
    // An unknown locator is reported but still takes record 1, which makes 2 the first index out
    // of range below.
    EXPECT_EQ(effects->AddEffect(mesh, "Sparkle", "Missing", 0), 1);
    EXPECT_TRUE(capture.Saw("Couldn't find particle locator in background mesh!"));
    EXPECT_EQ(effects->GetEffect(2), nullptr);
    EXPECT_TRUE(capture.Saw("Index<m_NumParticleEffects"));
}

TEST_F(BackgroundEffectsTest, AFollowingEffectRunsOnlyWhileItsLocatorIsAwayFromWhereItWasAdded)
{
    effects->AddEffect(mesh, "Sparkle", "Flag", BackgroundParticleEffectManager::kFlag_FollowNode);
    BaseParticleEffect* pEffect = effects->GetEffect(0);
    // The effect was added at x = 4. Offsets of 0.4 and 0 hide it, 0.6 and 1.0 show it, so the
    // limit lies between 0.4 and 0.6 and counts in both directions. The third row also checks that
    // a shown effect is hidden again on return.
    const struct
    {
        float x;
        bool bShown;
    } rows[] = {{4.4f, false}, {4.6f, true}, {4.0f, false}, {3.0f, true}};
    for (const auto& row : rows) {
        MoveLocatorTo(row.x, 6.0f);
        // The zero position must have no influence: a shown effect is expected at the locator's x,
        // such as 4.6.
        effects->Update(false, {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(Shown(pEffect), row.bShown) << row.x;
        if (row.bShown) {
            EXPECT_FLOAT_EQ(pEffect->GetLive().m_Position[0], row.x);
        }
    }
}

TEST_F(BackgroundEffectsTest, SixteenEffectsAtMostAndClearingLetsThemAllGo)
{
    QelAssertCapture capture;
    // Indices run from 0 to 15 in order; the seventeenth add gets -1 and leaves the count at 16.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(effects->AddEffect(mesh, "Smoke", "Flag", 0), i);
    EXPECT_EQ(effects->AddEffect(mesh, "Smoke", "Flag", 0), -1);
    EXPECT_TRUE(capture.Saw("Too many background particle effects"));
    EXPECT_EQ(effects->GetEffectCount(), 16u);
    effects->Clear();
    EXPECT_EQ(effects->GetEffectCount(), 0u);
    EXPECT_EQ(effects->GetFirstChild(), nullptr) << "out of the task tree";
    // Numbering starts again at 0, so clearing frees the records for reuse.
    EXPECT_EQ(effects->AddEffect(mesh, "Smoke", "Flag", 0), 0);
}

}  // namespace
}  // namespace GrubsTest
