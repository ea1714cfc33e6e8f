// The effects manager over real effect resources and a theme of three depth-of-field presets:
// handles, discards, followed bodies, transients, preset fades and layers, restores.
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/ParticleEffectTestSupport.h"
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/TransientParticleEffect.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/World/EffectsMan.h"

#include "XRm/SceneScript.h"

#include "XBase/QelAssertCapture.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace GrubsTest {
namespace {

// Drives the effects manager through its public calls and LogicalUpdate and checks three places:
// its live block, the effect objects it owns, and g_DofTweaks, the global the renderer reads. A
// preset request or withdrawal sets a target in the preset's state word, each update moves the
// current step towards it, and the blend goes into g_DofTweaks. LayerWord packs such a word as
// target, current, steps and requests from the low byte up: 3, 1, 3, 2 give 0x02030103. Restore
// tests save the block, patch bytes by offsetof and hand it back.
constexpr uint32_t LayerWord(uint32_t uTarget, uint32_t uCurrent, uint32_t uSteps, uint32_t uRequests)
{
    return uTarget | uCurrent << 8 | uSteps << 16 | uRequests << 24;
}

std::vector<uint8_t> SaveBlock(const TaskObject& object)
{
    std::vector<uint8_t> block(object.GetDataSize());
    EXPECT_EQ(object.SaveLiveData(block.data()), block.size());
    return block;
}

class EffectsManTest : public ParticleEffectResourceTest
{
protected:
    void SetUp() override
    {
        ParticleEffectResourceTest::SetUp();
        Property::SetMode(Property::kMode_Logical);
        // The classes have to be known before the manager starts, since Start makes its effects;
        // TearDown unregisters them last, after the manager has been let go.
        for (QelClass* pClass : {&BaseParticleEffect::c_class, &TransientParticleEffect::c_class})
            Qelmo::Get()->RegisterClass(pClass);
        // g_DofTweaks is a global that Start and the fades overwrite, so it is kept before the
        // manager exists and put back in TearDown.
        m_savedDof = g_DofTweaks;
        g_bFrontEndDofActive = false;
        theme.emplace(kDofTheme);

        root = MakeRoot();
        effects = new EffectsMan();
        taskMan->AddChild(root, effects);
        effects->Start();
    }
    void TearDown() override
    {
        g_SimulationMode = 0;
        // The manager goes before the root, and both before the resources and the theme they were
        // built on.
        effects = nullptr;
        root = nullptr;
        ParticleEffectResourceTest::TearDown();
        theme.reset();
        g_DofTweaks = m_savedDof;
        g_bFrontEndDofActive = false;
        for (QelClass* pClass : {&BaseParticleEffect::c_class, &TransientParticleEffect::c_class})
            Qelmo::Get()->UnregisterClass(pClass);
    }

    void Update(uint32_t nTimes = 1)
    {
        // The time handed over is 0 in each call: fades and discards advance by the number of
        // updates, not by elapsed time.
        for (uint32_t i = 0; i < nTimes; ++i) effects->LogicalUpdate(0);
    }

    // The sharpness offset the renderer holds: the base's 1, "Popup"'s 0.4 at full weight.
    static float Sharpness() { return g_DofTweaks.SharpOffset; }

    SceneLayer* Layer(const char* pszName) const { return m_pManager->GetSceneScript()->FindLayer(pszName); }

    std::optional<ThemeScope> theme;
    QelPtr<Recorder> root;
    QelPtr<EffectsMan> effects;

private:
    DofTweaks m_savedDof;
};

TEST_F(EffectsManTest, StartReadsThePresetsMakesTheEffectsAndHandsTheBaseToTheRenderer)
{
    EXPECT_EQ(effects->GetDataSize(), 2449u);
    EXPECT_EQ(EffectsMan::c_class.GetBaseClass(), &BaseEntity::c_class);
    const EffectsManLive& live = effects->GetLive();
    ASSERT_EQ(live.m_DofCount, 3u);
    EXPECT_EQ(live.m_Presets[1].m_NameHash, static_cast<uint32_t>(Dictionary::Find("Popup")));
    // The stored value is 0.4 - 1 = -0.6, so a blend adds the weighted difference to the base: at
    // a third of the weight, 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(live.m_Presets[1].m_Values[0], 0.4f - 1.0f) << "a difference from the base";
    EXPECT_FLOAT_EQ(live.m_Presets[1].m_Values[24], 0.9f) << "bloom stored as read";
    EXPECT_STREQ(live.m_Presets[1].m_LayerName, "Main:Grubs");
    EXPECT_EQ(g_DofTweaks.DofVal, 8000.0f);
    EXPECT_EQ(g_DofTweaks.BloomMult[0], 0.25f);
    EXPECT_EQ(g_DofTweaks.WaterColB[3], 1.0f);
    for (uint32_t i = 0; i < EffectsMan::kMaxParticleEffects; ++i) {
        // Start makes the 48 effects up front and leaves them disabled; creating one later enables
        // a slot. 0xFFFFFFFF marks an empty place in the discard list.
        BaseParticleEffect* pEffect = effects->GetParticleEffect(static_cast<int32_t>(i));
        ASSERT_NE(pEffect, nullptr);
        EXPECT_TRUE(pEffect->IsDisabled());
        EXPECT_EQ(live.m_Discard[i], 0xFFFFFFFFu);
    }
    EXPECT_NE(effects->GetTransient(31), nullptr);
    EXPECT_EQ(effects->GetTransient(32), nullptr);
}

TEST_F(EffectsManTest, PresetsAreReadAtMostEightWithEachMissingKeyNamed)
{
    QelPtr<QelScript::Datum> pDof = QelScript::Datum::AllocNode();
    // Nine entries are one more than fit, and they carry a name on the node but no keys. The ninth
    // is reported and left out; the other eight are still counted although their keys are missing.
    for (int i = 0; i < 9; ++i) {
        QelPtr<QelScript::Datum> pEntry = QelScript::Datum::AllocNode();
        pEntry->SetName("P");
        pDof->AppendChild(pEntry);
    }
    std::array<DofPreset, EffectsMan::kMaxDOFEffects> presets{};
    std::array<XString, EffectsMan::kMaxDOFEffects> names;
    QelAssertCapture capture;
    EXPECT_EQ(EffectsMan::ReadDofPresets(pDof, presets, names), 8u);
    EXPECT_TRUE(capture.Saw("pDOFEffects->GetCount() <= kMaxDOFEffects"));
    for (const char* pszKey : {"Name", "CamOff", "LayerName", "BloomMult"})
        EXPECT_TRUE(capture.Saw(std::string("((HRESULT)(hRes) >= 0) && \"") + pszKey + " not found in DOF tweaks\""))
            << pszKey;
}

TEST_F(EffectsManTest, HandlesRunOutAtFortyNineAndOnlyCreatedOnesAreDestroyed)
{
    QelAssertCapture capture;
    // Handles are given out from 0 upwards; the 49th call finds the 48 slots taken and answers -1
    // with a report.
    for (int32_t i = 0; i < 48; ++i) ASSERT_EQ(effects->CreateParticleEffect("Sparks"), i);
    EXPECT_EQ(effects->CreateParticleEffect("Sparks"), -1);
    EXPECT_TRUE(capture.Saw("(m_Ld.m_ParticleEffectCount<kMaxParticleEffects) && \"Ran out of particle effect "
                            "instances, you'll need to up the kMaxParticleEffects in the header\""));
    EXPECT_FALSE(effects->GetParticleEffect(3)->IsDisabled());
    effects->DestroyParticleEffect(3);
    effects->DestroyParticleEffect(3);
    EXPECT_EQ(effects->GetLive().m_ParticleEffectCount, 47);
    EXPECT_TRUE(effects->GetParticleEffect(3)->IsDisabled());
    EXPECT_EQ(effects->CreateParticleEffect("Smoke"), 3) << "the lowest free handle";

    // The earlier report is cleared so that the count of 0 speaks for the -1 call alone. 48 is the
    // first handle past the range, and DiscardEffect words its report differently from
    // StartEffectAt.
    capture.Clear();
    effects->StartEffectAt(-1, 1.0f, 2.0f);
    EXPECT_EQ(capture.Count(), 0u) << "-1 is no handle";
    effects->StartEffectAt(48, 1.0f, 2.0f);
    effects->DiscardEffect(60);
    EXPECT_TRUE(capture.Saw("(ParticleID<kMaxParticleEffects) && \"Invalid Particle Handle\""));
    EXPECT_TRUE(capture.Saw("0 && \"Invalid Particle Handle\""));
}

TEST_F(EffectsManTest, ADiscardedEffectIsDestroyedByTheFirstUpdateAfterItStops)
{
    const int32_t nHandle = effects->CreateParticleEffect("Sparks");
    effects->StartEffectAt(nHandle, 5.0f, 6.0f);
    EXPECT_EQ(effects->GetParticleEffect(nHandle)->GetLive().m_Position[1], 6.0f);
    // Discarding just lists the handle; the effect lives on through the three updates and is
    // destroyed once it has stopped.
    effects->DiscardEffect(nHandle);
    Update(3);
    EXPECT_TRUE(effects->GetParticleEffect(nHandle)->IsFlagSet(BaseParticleEffect::kFlag_Initialised));
    effects->StopEffect(nHandle, true);
    EXPECT_EQ(effects->GetParticleEffect(nHandle)->GetLive().m_EndTime, -1);
    Update();
    EXPECT_FALSE(effects->GetParticleEffect(nHandle)->IsFlagSet(BaseParticleEffect::kFlag_Initialised));
    EXPECT_EQ(effects->GetLive().m_DiscardCount, 0u);
    EXPECT_EQ(effects->GetLive().m_ParticleEffectCount, 0);

    QelAssertCapture capture;
    // No effect is created at this point and the same handle is listed over and over, since the
    // list checks neither; the 49th entry finds its 48 places full.
    for (int32_t i = 0; i < 49; ++i) effects->DiscardEffect(0);
    EXPECT_TRUE(capture.Saw("0 && \"No space in discard list for particle handle\""));
    EXPECT_EQ(effects->GetLive().m_DiscardCount, 48u);
}

class EffectsManPhysicsTest : public EffectsManTest
{
protected:
    void SetUp() override
    {
        EffectsManTest::SetUp();
        postmaster = PhysicsTest::MakePostmaster();
        postmaster->Start();
        physics = PhysicsTest::MakePhysicsMan();
        physics->Start();
    }
    void TearDown() override
    {
        physics = nullptr;
        postmaster = nullptr;
        EffectsManTest::TearDown();
    }

    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> physics;
};

TEST_F(EffectsManPhysicsTest, AnAttachedEffectFollowsItsBodyAndRunsUntilStopped)
{
    AvatarHandle body;
    body.Create(kAS_Circle, -1);
    body.SetPosition({40.0f, 25.0f});
    body.SetAngle(0.5f);
    const int32_t nHandle = effects->CreateParticleEffect("Sparks");
    effects->StartEffect(nHandle);
    effects->AttachEffect(nHandle, body, true);
    effects->AttachEffect(nHandle, body, true);
    BaseParticleEffect* pEffect = effects->GetParticleEffect(nHandle);
    EXPECT_FALSE(pEffect->IsFlagSet(BaseParticleEffect::kFlag_FinishAtEndTime));
    EXPECT_EQ(effects->GetLive().m_FollowCount, 1u) << "listed once";
    // A validation key of 0 marks an owning handle, whose end would take the body with it; the
    // manager's handle therefore has to carry another key.
    EXPECT_NE(effects->GetLive().m_Attachments[static_cast<uint32_t>(nHandle)].m_Avatar.GetValidationKey(), 0u)
        << "a copy, never the owner";
    Update();
    EXPECT_EQ(pEffect->GetLive().m_Position[0], 40.0f);
    EXPECT_EQ(pEffect->GetLive().m_Position[1], 25.0f);
    EXPECT_EQ(pEffect->GetLive().m_Orientation[2], 0.5f);

    effects->StopEffect(nHandle, false);
    EXPECT_EQ(effects->GetLive().m_FollowCount, 0u);
    body.SetPosition({1.0f, 1.0f});
    Update();
    EXPECT_EQ(pEffect->GetLive().m_Position[0], 40.0f) << "no longer followed";

    g_SimulationMode = 1;
    const int32_t nSimulated = effects->CreateParticleEffect("Sparks");
    effects->AttachEffect(nSimulated, body, false);
    EXPECT_TRUE(effects->GetParticleEffect(nSimulated)->IsFlagSet(BaseParticleEffect::kFlag_FinishAtEndTime));
    g_SimulationMode = 0;
    body.Destroy();
}

TEST_F(EffectsManPhysicsTest, TheManagerNeverDestroysABodyAnOwningHandleInARestoredRunNames)
{
    AvatarHandle body;
    body.Create(kAS_Circle, -1);
    AvatarHandle watcher;
    watcher.Copy(body);
    std::vector<uint8_t> block = SaveBlock(*effects);
    const uint16_t uIdent = body.GetIdent();
    // The forged entry names the body with key 0, as its owner would. The ident lies at the start
    // of the attachment and the key 4 bytes on. The restore accepts the block, so the manager
    // itself must not act as owner when it ends.
    const uint32_t uOwnerKey = 0;
    std::memcpy(block.data() + offsetof(EffectsManLive, m_Attachments), &uIdent, 2);
    std::memcpy(block.data() + offsetof(EffectsManLive, m_Attachments) + 4, &uOwnerKey, 4);
    ASSERT_EQ(effects->RestoreLiveData(block.data()), 2449u);
    taskMan->Kill(effects);
    effects = nullptr;
    EXPECT_TRUE(watcher.IsValid()) << "the body lives on";
    body.Destroy();
    EXPECT_FALSE(watcher.IsValid());
}

TEST_F(EffectsManTest, TransientsPlayUntilTheirEffectStopsAndEveryPlaceIsCollected)
{
    g_SimulationMode = 1;
    EXPECT_EQ(effects->PlayEffect("Sparks", {1.0f, 2.0f, 3.0f}), S_OK);
    EXPECT_EQ(effects->GetTransient(0)->GetNodes().GetInstance(), nullptr) << "nothing plays in the simulation";
    g_SimulationMode = 0;

    // Without the particle runtime nothing sets the playing byte: the test plays the runtime.
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(effects->PlayEffect2D(1.0f, 2.0f, "Sparks"), S_OK);
        // An effect whose playing byte is off counts as stopped and is collected by the next
        // update, so it is switched on right after the start.
        effects->GetTransient(i)->GetNodes().GetParticle()->SetEffectActive(true);
    }
    EXPECT_EQ(effects->GetTransientCount(), 3u);
    effects->GetTransient(0)->GetNodes().GetParticle()->SetEffectActive(false);
    effects->GetTransient(1)->GetNodes().GetParticle()->SetEffectActive(false);
    Update();
    // Places 0 and 1 are free now and the remaining transient sits in place 2 with a count of 1. A
    // loop that ran up to the count would stop before place 2, so the collecting has to look at
    // places beyond it.
    EXPECT_EQ(effects->GetTransientCount(), 1u);
    EXPECT_EQ(effects->GetTransient(0)->GetNodes().GetInstance(), nullptr) << "let go";
    effects->GetTransient(2)->GetNodes().GetParticle()->SetEffectActive(false);
    Update();
    EXPECT_EQ(effects->GetTransientCount(), 0u);
    EXPECT_EQ(effects->GetTransient(2)->GetNodes().GetInstance(), nullptr) << "found behind the count";
    EXPECT_EQ(m_pManager->GetDescriptor("Sparks")->GetNumInstances(), 0u);

    for (uint32_t i = 0; i < 32; ++i) {
        ASSERT_EQ(effects->PlayEffect("Sparks", {0.0f, 0.0f, 0.0f}), S_OK) << i;
        effects->GetTransient(i)->GetNodes().GetParticle()->SetEffectActive(true);
    }
    EXPECT_EQ(effects->PlayEffect("Sparks", {0.0f, 0.0f, 0.0f}), E_FAIL);
    Update();
    EXPECT_EQ(effects->GetTransientCount(), 32u);
    EXPECT_EQ(effects->PlayEffect("Sparks", {0.0f, 0.0f, 0.0f}), E_FAIL);
}

TEST_F(EffectsManTest, APresetFadesInOverItsStepsAndOutAgain)
{
    effects->RequestDOFLayer("Popup", 15);
    const float fBase = 1.0f;
    const float fPopup = 0.4f;
    // After k updates the sharpness is 1 - 0.6 * k / 15, so 0.8 after 5 and 0.4 after 15; more
    // updates hold it there.
    for (uint32_t k = 1; k <= 15; ++k) {
        Update();
        EXPECT_NEAR(Sharpness(), fBase + (fPopup - fBase) * static_cast<float>(k) / 15.0f, 1e-6f) << k;
    }
    Update(3);
    EXPECT_FLOAT_EQ(Sharpness(), fPopup);
    EXPECT_EQ(g_DofTweaks.BloomMult[0], 0.25f) << "only the base's bloom is used";
    effects->WithdrawDOFLayer("Popup", 15);
    Update(5);
    EXPECT_NEAR(Sharpness(), fBase + (fPopup - fBase) * 10.0f / 15.0f, 1e-6f);
    Update(10);
    EXPECT_FLOAT_EQ(Sharpness(), fBase);

    effects->RequestDOFLayer("Popup", 0);
    EXPECT_FLOAT_EQ(Sharpness(), fPopup) << "no steps: at once";
    effects->WithdrawDOFLayer("Popup", 15);
    Update(15);
    EXPECT_FLOAT_EQ(Sharpness(), fBase);
}

TEST_F(EffectsManTest, ASecondRequestWithFewerStepsKeepsTheFractionReached)
{
    effects->RequestDOFLayer("Haze", 15);
    Update(5);
    // 5 of 15 steps are a third, which becomes 1 of 3 steps, so the value does not jump. The
    // request count rises to 2.
    effects->RequestDOFLayer("Haze", 3);
    EXPECT_EQ(effects->GetLive().m_LayerStates[2], LayerWord(3, 1, 3, 2));
    effects->RequestDOFLayer("Haze", 30);
    EXPECT_EQ(effects->GetLive().m_LayerStates[2], LayerWord(3, 1, 3, 3)) << "more steps change nothing";
    Update();
    EXPECT_NEAR(Sharpness(), 1.0f + (0.7f - 1.0f) * 2.0f / 3.0f, 1e-6f);
}

TEST_F(EffectsManTest, ALayerShowsAgainOnlyWhenItsLastRequestIsWithdrawn)
{
    SceneLayer* pLayer = Layer("Main:Grubs");
    ASSERT_NE(pLayer, nullptr);
    effects->RequestDOFLayer("Popup", 15);
    effects->RequestDOFLayer("Popup", 15);
    EXPECT_FALSE(pLayer->IsEnabled());
    effects->WithdrawDOFLayer("Popup", 15);
    EXPECT_FALSE(pLayer->IsEnabled()) << "one request remains";
    effects->WithdrawDOFLayer("Popup", 15);
    EXPECT_TRUE(pLayer->IsEnabled());
    QelAssertCapture capture;
    // The whole block is compared: a withdrawal too many must not let the count in the word's top
    // byte wrap below 0.
    const std::vector<uint8_t> before = SaveBlock(*effects);
    effects->WithdrawDOFLayer("Popup", 15);
    EXPECT_TRUE(capture.Saw("false && \"can't withdraw more requests than are made\""));
    EXPECT_EQ(SaveBlock(*effects), before);

    effects->RequestDOFLayer("Popup", 15);
    // OnKill ends what is still requested at once, without a fade: the layer shows, the state word
    // is 0 and the base is back in the renderer.
    effects->OnKill();
    EXPECT_TRUE(pLayer->IsEnabled());
    EXPECT_EQ(effects->GetLive().m_LayerStates[1], 0u);
    EXPECT_EQ(Sharpness(), 1.0f);
}

TEST_F(EffectsManTest, StatesWithoutStepsFadeNothingAndPutNoInfinityIntoTheRenderer)
{
    // A weight is current / steps, so 0 steps would divide by 0. Withdrawing from 2 of 0 has no
    // fraction to carry over and gives 0 of 10; stepping 0 of 0 moves on to 1 of 0, which has to
    // be reported and kept out of the renderer.
    const struct
    {
        const char* pszCase;
        uint32_t uState;
        bool bWithdraw;
        uint32_t uAfter;
    } rows[] = {
        {"withdrawn at no steps", LayerWord(2, 2, 0, 1), true, LayerWord(0, 0, 10, 0)},
        {"stepped at no steps", LayerWord(4, 0, 0, 1), false, LayerWord(4, 1, 0, 1)},
    };
    for (const auto& row : rows) {
        std::vector<uint8_t> block = SaveBlock(*effects);
        const uint32_t uWord = row.uState;
        // The offset of 4 picks the second word, the state of preset 1, Popup. The restore accepts
        // a word with no steps, so the guard has to lie in the fading.
        std::memcpy(block.data() + offsetof(EffectsManLive, m_LayerStates) + 4, &uWord, 4);
        ASSERT_EQ(effects->RestoreLiveData(block.data()), 2449u) << row.pszCase;
        QelAssertCapture capture;
        if (row.bWithdraw)
            effects->WithdrawDOFLayer("Popup", 10);
        else
            Update();
        EXPECT_EQ(effects->GetLive().m_LayerStates[1], row.uAfter) << row.pszCase;
        EXPECT_TRUE(std::isfinite(Sharpness())) << row.pszCase;
        if (!row.bWithdraw) {
            EXPECT_TRUE(capture.Saw("Stepper.uMax != 0"));
        }
    }
}

TEST_F(EffectsManTest, ARestoredRunIsCheckedBeforeItIsTaken)
{
    const int32_t nHandle = effects->CreateParticleEffect("Sparks");
    effects->DiscardEffect(nHandle);
    const std::vector<uint8_t> saved = SaveBlock(*effects);
    // Each row puts one value past its limit: 8 presets, 48 followed and 48 discarded effects, and
    // 47 as the highest handle. The discard made above brings the first list entry into use.
    const struct
    {
        size_t uOffset;
        uint32_t uValue;
    } rows[] = {
        {offsetof(EffectsManLive, m_DofCount), 9},
        {offsetof(EffectsManLive, m_FollowCount), 49},
        {offsetof(EffectsManLive, m_DiscardCount), 49},
        {offsetof(EffectsManLive, m_Discard), 48},
    };
    for (const auto& row : rows) {
        std::vector<uint8_t> block = saved;
        std::memcpy(block.data() + row.uOffset, &row.uValue, 4);
        QelAssertCapture capture;
        EXPECT_EQ(effects->RestoreLiveData(block.data()), 0u) << row.uOffset;
        EXPECT_TRUE(capture.Saw("IsSoundRun(run) && \"EffectsMan: refused a restored run\""));
        EXPECT_EQ(SaveBlock(*effects), saved) << row.uOffset;
    }
    std::vector<uint8_t> followed = saved;
    const uint32_t uFollow[2] = {47, 1};
    // Handle 47 is in range though no effect was created under it: the restore checks bounds and
    // not whether the effect exists.
    std::memcpy(followed.data() + offsetof(EffectsManLive, m_Follow), &uFollow[0], 4);
    std::memcpy(followed.data() + offsetof(EffectsManLive, m_FollowCount), &uFollow[1], 4);
    EXPECT_EQ(effects->RestoreLiveData(followed.data()), 2449u);
    EXPECT_EQ(SaveBlock(*effects), followed);
}

TEST_F(EffectsManTest, AfterARestoreTheClearsRunAgainAndTheRestoredBlendIsShown)
{
    effects->RequestDOFLayer("Popup", 0);
    const std::vector<uint8_t> saved = SaveBlock(*effects);
    // OnKill brings the renderer back to the base, and the pass is switched off by hand, so both
    // checks at the end can succeed only through the restore and OnPostRestore.
    effects->OnKill();
    ScenePass* pPass = m_pManager->GetSceneScript()->FindPass("InitialSmokeClear");
    ASSERT_NE(pPass, nullptr);
    pPass->SetEnabled(false);
    ASSERT_EQ(effects->RestoreLiveData(saved.data()), 2449u);
    effects->OnPostRestore();
    EXPECT_TRUE(pPass->IsEnabled());
    EXPECT_FLOAT_EQ(Sharpness(), 0.4f);
}

TEST_F(EffectsManTest, WhileTheFrontEndsSettingsAreInForceNothingIsHandedToTheRenderer)
{
    g_bFrontEndDofActive = true;
    // 9 is a marker no preset here would produce, and the 0 shows that Start writes the 1 despite
    // the flag. The flag is set before the old manager is killed, so that manager's end writes
    // nothing either.
    g_DofTweaks.SharpOffset = 9.0f;
    g_DofTweaks.WaterColB[3] = 0.0f;
    taskMan->Kill(effects);
    effects = new EffectsMan();
    taskMan->AddChild(root, effects);
    effects->Start();
    EXPECT_EQ(g_DofTweaks.WaterColB[3], 1.0f) << "set in every case";
    effects->RequestDOFLayer("Popup", 0);
    Update();
    effects->OnKill();
    EXPECT_EQ(Sharpness(), 9.0f);
}

}  // namespace
}  // namespace GrubsTest
