// The particle effect entities over real effect resources: their flags and times, finishing by
// time, the AI's simulation, legacy effects, restores, attachment to a mesh, the transient holder
// and the particle manager.
#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/tests/ParticleEffectTestSupport.h"

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/ParticleMan.h"
#include "Grubs/Game/TransientParticleEffect.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssertCapture.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace GrubsTest {
namespace {

using Effect = BaseParticleEffect;

// Turns a flag's index into its mask, so index 3 gives 8. The index must stay below 32, the width
// of the shifted value.
constexpr uint32_t FlagBit(uint32_t uFlag)
{
    return 1u << uFlag;
}

// The flag word after Start, after Init and after Play, each built on the one before. Tests
// compare the whole word, so a flag that is set by mistake fails them just like one that is
// missing.
constexpr uint32_t kStartedFlags = FlagBit(Effect::kFlag_KillOnFinish) | FlagBit(Effect::kFlag_FinishAtEndTime) |
                                   FlagBit(Effect::kFlag_Recreate) | FlagBit(Effect::kFlag_DoubleInit);
constexpr uint32_t kInitialisedFlags = kStartedFlags | FlagBit(Effect::kFlag_Initialised) | FlagBit(Effect::kFlag_Enabled);
constexpr uint32_t kPlayingFlags = kInitialisedFlags | FlagBit(Effect::kFlag_Active) | FlagBit(Effect::kFlag_Running);

// Takes a copy of the object's live data. Comparing two such copies shows whether a call changed
// anything in the saved state, without naming the fields.
std::vector<uint8_t> SaveEffect(const TaskObject& object)
{
    std::vector<uint8_t> block(object.GetDataSize());
    EXPECT_EQ(object.SaveLiveData(block.data()), block.size());
    return block;
}

uint32_t Flags(const Effect& effect)
{
    return effect.GetLive().m_Flags.GetWord();
}

// Pins the layout of the saved block, which other tests here write into by offset: 64 bytes of
// name, 512 of layers up to 576, eight for the two times up to 584, then 12 for the position and
// 36 for the orientation up to 632.
TEST(ParticleEffectRecords, BlocksClassesAndTheParticleManager)
{
    EXPECT_EQ(offsetof(BaseParticleEffectLive, m_Layers), 64u);
    EXPECT_EQ(offsetof(BaseParticleEffectLive, m_StartTime), 576u);
    EXPECT_EQ(offsetof(BaseParticleEffectLive, m_Position), 584u);
    EXPECT_EQ(offsetof(BaseParticleEffectLive, m_Flags), 632u);
    QelPtr<Effect> pEffect = new Effect();
    EXPECT_EQ(pEffect->GetDataSize(), 637u);
    EXPECT_EQ(pEffect->GetUpdateMask(), 3u);
    EXPECT_EQ(Effect::c_class.GetBaseClass(), &BaseEntity::c_class);
    QelPtr<TransientParticleEffect> pTransient = new TransientParticleEffect();
    EXPECT_EQ(pTransient->GetDataSize(), 2u);
    EXPECT_EQ(TransientParticleEffect::c_class.GetBaseClass(), &TaskObject::c_class);

    QelAssertCapture capture;
    QelPtr<ParticleMan> pMan = new ParticleMan();
    EXPECT_EQ(ParticleMan::GetInstance(), pMan);
    EXPECT_EQ(pMan->LogicalUpdate(0), BaseTask::kUpdateNever);
    EXPECT_EQ(capture.Count(), 0u);
    // A second manager is reported but does not take the place of the first, which stays the
    // instance until it is released itself.
    QelPtr<ParticleMan> pSecond = new ParticleMan();
    EXPECT_TRUE(capture.Saw("c_pTheInstance == 0"));
    EXPECT_EQ(ParticleMan::GetInstance(), pMan);
    pSecond = nullptr;
    pMan = nullptr;
    EXPECT_EQ(ParticleMan::GetInstance(), nullptr);
}

// Provides a root task with one effect below it that is started but not initialised. Tests that
// need nodes call Init with the resource of their choice.
class ParticleEffectTest : public ParticleEffectResourceTest
{
protected:
    void SetUp() override
    {
        ParticleEffectResourceTest::SetUp();
        root = MakeRoot();
        effect = new Effect();
        effect->Start();
        taskMan->AddChild(root, effect);
    }
    void TearDown() override
    {
        // The simulation mode is global, so a test that turns it on would otherwise change the
        // behaviour of the ones after it.
        g_SimulationMode = 0;
        effect = nullptr;
        root = nullptr;
        ParticleEffectResourceTest::TearDown();
    }

    // Logical passes until the game clock shows uMs.
    void RunTo(uint32_t uMs)
    {
        while (taskMan->GetGameClock() < uMs) taskMan->LogicalUpdate(0);
    }

    QelPtr<Recorder> root;
    QelPtr<Effect> effect;
};

// The second Start runs into the DoubleInit flag that the first one left behind, and this is what
// gets reported.
TEST_F(ParticleEffectTest, TheTaskStartSetsTheDefaultsOnce)
{
    EXPECT_EQ(Flags(*effect), kStartedFlags);
    EXPECT_EQ(effect->GetLive().m_StartTime, -1);
    EXPECT_EQ(effect->GetLive().m_EndTime, -1);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(effect->GetLive().m_Orientation, identity, sizeof identity), 0);
    QelAssertCapture capture;
    effect->Start();
    EXPECT_TRUE(capture.Saw("!m_Ld.m_Flags.IsSet(kFlag_DoubleInit)"));
}

TEST_F(ParticleEffectTest, AMissingResourceLeavesAnEffectWithoutNodesWhoseOperationsKeepToItsRun)
{
    // Init counts as done even when the resource is not found: the flags say initialised and
    // enabled, but there are no nodes and the name stays empty. Code that uses the nodes therefore
    // has to test for null and cannot go by the flag.
    effect->Init("NoSuchEffect");
    EXPECT_EQ(Flags(*effect), kInitialisedFlags);
    EXPECT_EQ(effect->GetNodes().GetInstance(), nullptr);
    EXPECT_EQ(effect->GetNodes().GetParticle(), nullptr);
    EXPECT_STREQ(effect->GetLive().m_Name, "");

    // The position is kept in the live data, so it can be set without a node. Play has nothing to
    // start and must not raise the Active or Running flag.
    effect->SetPosition({5.0f, 6.0f, 7.0f});
    effect->Play();
    EXPECT_EQ(Flags(*effect), kInitialisedFlags) << "nothing to play";
    effect->SetEndless();
    effect->Stop();
    EXPECT_EQ(Flags(*effect), kInitialisedFlags);
    EXPECT_EQ(effect->GetLive().m_Position[2], 7.0f);

    QelAssertCapture capture;
    // This effect had neither Start nor Init. Activate reports the missing Init and still sets the
    // Enabled flag.
    QelPtr<Effect> pFresh = new Effect();
    pFresh->Activate(true);
    EXPECT_TRUE(capture.Saw("m_Ld.m_Flags.IsSet(kFlag_Initialised)"));
    EXPECT_TRUE(pFresh->IsFlagSet(Effect::kFlag_Enabled)) << "the report is all";
}

TEST_F(ParticleEffectTest, EndTimesFollowTheKindOfEffect)
{
    const struct
    {
        const char* pszResource;
        int32_t nDuration;  // -1: no end time
    } rows[] = {{"Sparks", 2500}, {"Smoke", -1}, {"Fountain", -1}, {"Splash", 1500}};
    // The clock lands exactly on 99, which becomes the start time of each effect below. Sparks
    // then ends at 99 + 2500 = 2599 and Splash at 99 + 1500 = 1599, while the two without an end
    // keep -1.
    RunTo(99);
    for (const auto& row : rows) {
        QelPtr<Effect> pEffect = new Effect();
        pEffect->Start();
        pEffect->Init(row.pszResource);
        pEffect->Play();
        EXPECT_EQ(Flags(*pEffect), kPlayingFlags) << row.pszResource;
        EXPECT_EQ(pEffect->GetLive().m_StartTime, 99) << row.pszResource;
        EXPECT_EQ(pEffect->GetLive().m_EndTime, row.nDuration < 0 ? -1 : 99 + row.nDuration) << row.pszResource;
    }
}

// Finishing takes two updates. The one that reaches 2500 just resets the start time to -1 and
// leaves the effect active; the next one, at 2533, switches it off. KillOnFinish is among the
// default flags, so Enabled is cleared as well.
TEST_F(ParticleEffectTest, ATimedEffectSwitchesOffTheUpdateAfterItsEndTime)
{
    effect->Init("Sparks");
    effect->Play();
    ASSERT_EQ(effect->GetLive().m_EndTime, 2500);
    effect->LogicalUpdate(2499);
    EXPECT_TRUE(effect->IsEffectActive());
    effect->LogicalUpdate(2500);
    EXPECT_TRUE(effect->IsEffectActive()) << "the update that passes the end time still plays";
    EXPECT_EQ(effect->GetLive().m_StartTime, -1);
    effect->LogicalUpdate(2533);
    EXPECT_FALSE(effect->IsEffectActive());
    EXPECT_FALSE(effect->IsFlagSet(Effect::kFlag_Enabled)) << "killed on finishing";

    effect->Activate(true);
    // With this flag off, the end time may pass without effect: the four updates at 0, 33, 66 and
    // 99 ms after it change neither the activity nor the end time.
    effect->SetFlag(Effect::kFlag_FinishAtEndTime, false);
    const int32_t nEnd = effect->GetLive().m_EndTime;
    for (uint32_t t = 0; t < 4; ++t) effect->LogicalUpdate(static_cast<uint32_t>(nEnd) + 33 * t);
    EXPECT_TRUE(effect->IsEffectActive()) << "without finishing at the end time it keeps running";
    EXPECT_EQ(effect->GetLive().m_EndTime, nEnd);
}

TEST_F(ParticleEffectTest, APlayedEffectRunsItsParticlesOnTheRenderClockAndClearingLetsThemDie)
{
    effect->Init("Embers");
    effect->Play();
    XPfxParticleEffect* pNode = effect->GetNodes().GetParticle();
    ASSERT_TRUE(pNode);
    EXPECT_TRUE(pNode->GetInitialized());
    // The renderer's cull-and-sort action steps the node with its own clock.
    float t = 100.0f;
    // The node is stepped by hand with a clock that has nothing to do with the game clock. The
    // saved block must stay the same while particles come and go, since how often a frame is drawn
    // must not reach the entity's state.
    for (int n = 0; n < 6; ++n) pNode->Update(t += 0.05f);
    EXPECT_GT(pNode->GetParticleCount(), 0);
    const std::vector<uint8_t> playing = SaveEffect(*effect);
    for (int n = 0; n < 6; ++n) pNode->Update(t += 0.05f);
    EXPECT_EQ(SaveEffect(*effect), playing) << "the particles are no part of the entity's state";

    // Stops the supply but leaves the living particles alone; they run out over the 20 steps,
    // which add up to 1.0 on the node's clock.
    effect->StopEmitters();
    for (int n = 0; n < 20; ++n) pNode->Update(t += 0.05f);
    EXPECT_EQ(pNode->GetParticleCount(), 0);
}

// Seconds become milliseconds, with limits at both ends. NaN, infinity and negative values give 0,
// while a finite value that is too large gives 2147483646, one below the largest int32_t. So
// infinity is not treated like 1.0e30.
TEST_F(ParticleEffectTest, DurationsFromABundleAreClampedBeforeTheyBecomeMilliseconds)
{
    const struct
    {
        float fSeconds;
        uint32_t uMs;
    } rows[] = {
        {2.0f, 2000},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-3.0f, 0},
        {1.0e30f, 2147483646u},
        {2147483.5f, 2147483520u},  // the float below 2^31 ms
        {2147484.0f, 2147483646u},
    };
    RunTo(33);
    effect->Init("Sparks");
    for (const auto& row : rows) {
        // Play reads the duration from the node anew each time, and the clock stands still at 33,
        // so one effect can serve all rows.
        effect->GetNodes().GetParticle()->SetMaxDuration(row.fSeconds);
        effect->Play();
        // Compared without a sign because 33 + 2147483646 is more than an int32_t can hold and the
        // stored end time is then negative.
        EXPECT_EQ(static_cast<uint32_t>(effect->GetLive().m_EndTime), 33u + row.uMs) << row.fSeconds;
    }
}

TEST_F(ParticleEffectTest, WhileTheAiSimulatesOnlyPlayingChangesTheEffectAndItUsesTheSimulationsClock)
{
    effect->Init("Sparks");
    effect->SetPosition({1.0f, 2.0f, 0.0f});
    effect->Play();
    const std::vector<uint8_t> before = SaveEffect(*effect);
    g_SimulationMode = 1;
    AIGrubMan device;
    // A hundred steps of 33 ms bring the simulation's clock to 3300, while the game clock has
    // stayed at 0. The two different values show which clock Play has read.
    for (int n = 0; n < 100; ++n) device.AdvanceTestClock();
    effect->SetPosition({9.0f, 9.0f, 9.0f});
    effect->StopEmitters();
    effect->Stop();
    effect->Kill(true);
    effect->Activate(true);
    // Moving, stopping, killing and activating are all ignored during the simulation, down to the
    // last saved byte.
    EXPECT_EQ(SaveEffect(*effect), before);
    effect->Play();
    // Play does get through and takes its times from the simulation: 3300, and 3300 + 2500 = 5800.
    EXPECT_EQ(effect->GetLive().m_StartTime, 3300);
    EXPECT_EQ(effect->GetLive().m_EndTime, 5800);
}

TEST_F(ParticleEffectTest, StoppingEndsTheTimesAndHidesWhileStoppingTheEmittersKeepsThem)
{
    effect->Init("Sparks");
    // Attaching to no instance must not set the FollowInstance flag; the comparisons of the whole
    // flag word below would show it.
    effect->AttachToInstance(nullptr, "", 0.0f);
    effect->Play();
    effect->StopEmitters();
    // Stopping the emitters clears Active alone. Running and the end time stay, so the effect can
    // still finish by time, whereas Stop below clears both flags, resets the end time and hides
    // the node.
    EXPECT_EQ(Flags(*effect), kPlayingFlags & ~FlagBit(Effect::kFlag_Active));
    EXPECT_EQ(effect->GetLive().m_EndTime, 2500);
    effect->Play();
    effect->Stop();
    EXPECT_EQ(Flags(*effect), kInitialisedFlags);
    EXPECT_EQ(effect->GetLive().m_EndTime, -1);
    EXPECT_FALSE(effect->GetNodes().GetParticle()->IsActive());
}

TEST_F(ParticleEffectTest, LegacyEmittersGetTheirPassTagsAndTheEffectLivesInTheLegacyLayers)
{
    // Set up before Init, because the reports about the old export and the invalid flags are
    // raised while the effect is being made.
    QelAssertCapture capture;
    effect->Init("Splash");
    XPfxEffect* pLegacy = effect->GetNodes().GetLegacy();
    ASSERT_NE(pLegacy, nullptr);
    EXPECT_EQ(effect->GetNodes().GetParticle(), nullptr);
    EXPECT_FALSE(pLegacy->IsActive()) << "hidden until played";
    EXPECT_TRUE(capture.Saw("Old Particle effect needs reExporting !"));
    EXPECT_TRUE(capture.Saw("Invalid 'RenderAs' flags"));
    auto* pSelector = QelDynamicCast<XBinSelector>(pLegacy->GetChild(0));
    ASSERT_NE(pSelector, nullptr);
    const char* const tags[] = {"NORM", "SMOP", "VELP", "PREP", "POST"};
    for (uint32_t i = 0; i < 5; ++i) {
        // The tag is four characters packed into one integer. Reading its bytes in memory order
        // gives the text back.
        const uint32_t uTag = static_cast<XPfxEmitter*>(pSelector->GetChild(i))->GetPassTag();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&uTag), 4), tags[i]);
    }
    EXPECT_EQ(static_cast<XPfxEmitter*>(pSelector->GetChild(5))->GetPassTag(), 0u) << "flags 3 leave the emitter";
    EXPECT_EQ(pSelector->GetOpaqueBin(), 5u);
    EXPECT_STREQ(effect->GetLive().m_Name, "") << "a legacy effect is not made again after a restore";
    // The effect has to appear in each of these layers, as the last child of the layer's root.
    for (const char* pszLayer : {"RenderPressureInput:SmokePressure", "MainBack2:Weapons", "ForegroundShadow:Shadow"}) {
        XInteriorNode* pLayer = m_pManager->GetLayerRoot(pszLayer);
        ASSERT_NE(pLayer, nullptr) << pszLayer;
        EXPECT_STREQ(pLayer->GetChild(pLayer->GetChildCount() - 1)->GetName().CStr(), "Instance-M-Splash") << pszLayer;
    }
}

// The name field has 64 bytes, one of them for the terminating zero, so 63 characters remain. The
// layers follow directly at offset 64, and checking them shows that the long name did not run over
// into its neighbour.
TEST_F(ParticleEffectTest, ANameOfSixtyFourCharactersIsReportedAndCut)
{
    QelAssertCapture capture;
    effect->Init(kLongEffectName);
    EXPECT_TRUE(capture.Saw("QelStrlen( pszName ) < sizeof( m_Name )"));
    EXPECT_EQ(std::string(effect->GetLive().m_Name), std::string(kLongEffectName, 63));
    EXPECT_STREQ(effect->GetLive().m_Layers, "Main:Grubs");
}

TEST_F(ParticleEffectTest, ARestoredCurrentEffectIsMadeAgainAndRestartedWithItsTimesALegacyOneIsNot)
{
    RunTo(66);
    effect->Init("Sparks");
    effect->SetPosition({3.0f, 4.0f, 0.0f});
    effect->Play();
    const std::vector<uint8_t> saved = SaveEffect(*effect);

    QelPtr<Effect> pCopy = new Effect();
    ASSERT_EQ(pCopy->RestoreLiveData(saved.data()), 637u);
    // Restoring the block brings back the data alone. OnPostRestore then makes the nodes from the
    // saved name, places them at the saved position and restarts the run.
    pCopy->OnPostRestore();
    ASSERT_NE(pCopy->GetNodes().GetParticle(), nullptr);
    EXPECT_EQ(SaveEffect(*pCopy), saved) << "restarted at the same clock";
    const XCoord3f& position = pCopy->GetNodes().GetParticle()->GetEffectPosition();
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, 4.0f);

    // At a later clock, a restart that took new times would begin at 132. The copy must keep 66
    // and the end at 66 + 2500 = 2566, or its state would differ from the one that was saved.
    RunTo(132);
    pCopy = new Effect();
    pCopy->RestoreLiveData(saved.data());
    pCopy->OnPostRestore();
    EXPECT_EQ(SaveEffect(*pCopy), saved) << "restarted later, the run keeps its times, as the replayed match had them";
    EXPECT_EQ(pCopy->GetLive().m_StartTime, 66);

    // A legacy effect saves an empty name, so after the restore there is nothing to make it from
    // and the copy stays without nodes.
    QelPtr<Effect> pLegacy = new Effect();
    pLegacy->Start();
    pLegacy->Init("Splash");
    pLegacy->Play();
    const std::vector<uint8_t> legacy = SaveEffect(*pLegacy);
    pCopy = new Effect();
    pCopy->RestoreLiveData(legacy.data());
    pCopy->OnPostRestore();
    EXPECT_EQ(pCopy->GetNodes().GetInstance(), nullptr);
    EXPECT_EQ(pCopy->GetNodes().GetLegacy(), nullptr);
}

TEST_F(ParticleEffectTest, RestoredTextsWithoutTheirEndAreCutAtTheirFields)
{
    effect->Init("Sparks");
    std::vector<uint8_t> block = SaveEffect(*effect);
    // Fills the name and the layers to their last byte, leaving no terminating zero in either. The
    // 64 + 512 bytes end at 576, just before the start time. The restore has to end each text
    // inside its own field, or reading the name would run on into the layers.
    std::memset(block.data(), 'S', 64);
    std::memset(block.data() + 64, 'L', 512);
    QelPtr<Effect> pCopy = new Effect();
    pCopy->RestoreLiveData(block.data());
    EXPECT_EQ(std::strlen(pCopy->GetLive().m_Name), 63u);
    EXPECT_EQ(std::strlen(pCopy->GetLive().m_Layers), 511u);
    pCopy->OnPostRestore();
    EXPECT_EQ(pCopy->GetNodes().GetInstance(), nullptr) << "no resource of that name";
}

TEST_F(ParticleEffectTest, AParticleAttachedToAMeshFollowsItAQuarterTurnUp)
{
    QelPtr<BaseMesh> pMesh = new BaseMesh();
    taskMan->AddChild(root, pMesh);
    QelAssertCapture capture;
    // The mesh has no instance yet, so attaching is reported. The null particle is tried after the
    // instance exists, which lets the second check be reached.
    pMesh->AttachParticle(effect, "");
    EXPECT_TRUE(capture.Saw("m_pMeshInst!=0 && \"No mesh to attach to\""));
    pMesh->SetResourceName("Sparks");
    pMesh->CreateMeshInstance("Main:Grubs");
    pMesh->AttachParticle(nullptr, "");
    EXPECT_TRUE(capture.Saw("pParticle!=0 && \"No Particle to attach\""));

    effect->Init("Smoke");
    pMesh->SetPosition(10.0f, 20.0f);
    pMesh->AttachParticle(effect, "");
    EXPECT_TRUE(effect->IsFlagSet(Effect::kFlag_FollowInstance));
    effect->SyncPosition();
    const XCoord3f& followed = effect->GetNodes().GetParticle()->GetEffectPosition();
    EXPECT_FLOAT_EQ(followed.x, 10.0f);
    // The node sits a quarter turn in radians above the mesh: y is 20 + 1.5707964, while x is the
    // mesh's own 10.
    EXPECT_FLOAT_EQ(followed.y, 20.0f + 1.5707964f);

    // Once detached, the node goes back to the effect's own position, which this test has not set.
    effect->Detach();
    effect->SyncPosition();
    EXPECT_FLOAT_EQ(effect->GetNodes().GetParticle()->GetEffectPosition().x, 0.0f);
    pMesh->ReleaseMeshInstance();
}

TEST_F(ParticleEffectTest, ATransientIsRemadeForEachEffectAndPlaysWhileItsNodeSaysSo)
{
    QelPtr<TransientParticleEffect> pTransient = new TransientParticleEffect();
    pTransient->Start();
    EXPECT_FALSE(pTransient->IsPlaying()) << "nothing to play";
    pTransient->Init("Sparks");
    // Held, to look at it after the holder has let it go.
    const QelPtr<XPfxParticleEffect> pParticle = pTransient->GetNodes().GetParticle();
    ASSERT_NE(pParticle, nullptr);
    EXPECT_FALSE(pTransient->IsPlaying());
    pParticle->SetEffectActive(true);
    EXPECT_TRUE(pTransient->IsPlaying());

    QelAssertCapture capture;
    // A second Init replaces the first effect. The old node is switched off and given back, so the
    // descriptor counts no instance any more, although the pointer held above keeps the node
    // itself alive.
    pTransient->Init("Splash");
    EXPECT_EQ(pTransient->GetNodes().GetParticle(), nullptr);
    EXPECT_FALSE(pParticle->GetEffectActive()) << "reset before it was let go";
    EXPECT_EQ(m_pManager->GetDescriptor("Sparks")->GetNumInstances(), 0u);
    XPfxEffect* pLegacy = pTransient->GetNodes().GetLegacy();
    ASSERT_NE(pLegacy, nullptr);
    EXPECT_FALSE(capture.Saw("Old Particle effect needs reExporting !"));
    auto* pSelector = QelDynamicCast<XBinSelector>(pLegacy->GetChild(0));
    ASSERT_NE(pSelector, nullptr);
    // The holder puts a legacy effect into bins 0 and 1 and raises no report about the old export,
    // unlike the entity, whose opaque bin is 5.
    EXPECT_EQ(pSelector->GetOpaqueBin(), 0u);
    EXPECT_EQ(pSelector->GetTransparentBin(), 1u);
    pLegacy->SetEffectActive(true);
    EXPECT_TRUE(pTransient->IsPlaying()) << "the legacy node's playing byte";

    pTransient->SetPosition({1.0f, 2.0f, 3.0f});
    pTransient->SetDirection({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(pLegacy->GetEffectPosition().z, 3.0f);
    EXPECT_EQ(pLegacy->GetEffectRotation().y, 1.0f);
    pTransient->Play();
    // Made visible by hand, so that Silence certainly has something to hide.
    pLegacy->SetActive(true);
    pTransient->Silence();
    EXPECT_FALSE(pLegacy->IsActive());
    pTransient->Kill();
    EXPECT_EQ(pTransient->GetNodes().GetInstance(), nullptr);
    EXPECT_FALSE(pTransient->IsPlaying());
    EXPECT_EQ(m_pManager->GetDescriptor("Splash")->GetNumInstances(), 0u);
}

}  // namespace
}  // namespace GrubsTest
