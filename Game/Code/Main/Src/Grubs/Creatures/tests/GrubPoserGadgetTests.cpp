// The poser's held gadget (phases, meshes, restore) and what it shows around the body (splats,
// the thought bubble, the tail's probe).

#include "PoserTestSupport.h"

#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/tests/SceneRecorder.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/tests/CallLog.h"

#include "QelScript/Datum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace PoserTest {

namespace {

using GrubsTest::CallLog;
using GrubsTest::LogCall;

// A poser of creature 0 (class "Grub") with its mesh, and gadget meshes the tests name.
// The post and physics a poser's bodies need, started; let go after the bodies at the test's end.
struct PoserPhysicsScope
{
    PoserPhysicsScope()
    {
        postmaster->Start();
        physics->Start();
    }

    QelPtr<Postmaster> postmaster = PhysicsTest::MakePostmaster();
    QelPtr<PhysicsMan> physics = PhysicsTest::MakePhysicsMan();
};

class GrubPoserGadgetTest : public PoserTest
{
protected:
    void SetUp() override
    {
        PoserTest::SetUp();
        UseMesh();
        CallLog().clear();
    }

    void TearDown() override
    {
        poser = nullptr;
        trees.clear();
        CallLog().clear();
        PoserTest::TearDown();
    }

    void AddGadgetMesh(const char* pszName, std::vector<FakeClip> clips)
    {
        grm->resources[pszName] = std::move(clips);
        grm->descriptors[pszName] = new FakeDescriptor;
    }

    GrubPoser& MakePoser()
    {
        taskMan->SetTime(0);
        poser = new GrubPoser();
        poser->Start();
        poser->Setup(0);
        asserts.Clear();
        return *poser;
    }

    // A "Poser" tree from its keys (the tree is its first entry).
    QelPtr<QelScript::Datum> Tweaks(const std::string& keys)
    {
        const std::string text = "Poser { ResourceMesh = \"Tool\"; AttachmentPoint = \"Hand\"; " + keys + " }";
        QelPtr<QelScript::Datum> pFile = QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "test");
        trees.push_back(pFile);
        return pFile;
    }

    // One frame; the gadget reloads its tweaks first when held.
    void Frame(const QelScript::Datum* pTweaks)
    {
        if (pTweaks) poser->LoadGadgetPoser(5, pTweaks);
        Tick();
        poser->Update(AvatarHandle(), {60.0f, 60.0f}, {0.0f, 1.0f}, 1, true);
    }

    FakeMeshInstance* GadgetMesh() const
    {
        IXMeshInstance* pMesh = poser->GetGadgetMesh();
        return static_cast<FakeMeshInstance*>(pMesh);
    }

    void SetSpin(float fSpin)
    {
        std::vector<uint8_t> block = Block(*poser);
        std::memcpy(&block[offsetof(GrubPoserLive, m_fSpinAngle)], &fSpin, 4);
        poser->RestoreLiveData(block.data());
    }

    void SetPhase(int32_t nPhase)
    {
        std::vector<uint8_t> block = Block(*poser);
        std::memcpy(&block[offsetof(GrubPoserLive, m_nGadgetPhase)], &nPhase, 4);
        poser->RestoreLiveData(block.data());
    }

    // The poser, the manager and its effects in the tree's order, as a snapshot holds them.
    std::vector<TaskObject*> EffectsWorld(EffectsMan& effects) const
    {
        std::vector<TaskObject*> tree = {poser, &effects};
        for (int32_t i = 0; i < 48; ++i) tree.push_back(effects.GetParticleEffect(i));
        return tree;
    }

    std::vector<std::vector<uint8_t>> SaveEffectsWorld(EffectsMan& effects) const
    {
        std::vector<std::vector<uint8_t>> blocks;
        for (const TaskObject* pObject : EffectsWorld(effects)) blocks.push_back(Block(*pObject));
        return blocks;
    }

    // Into the objects the tree has now, then each one's after-restore step.
    void RestoreEffectsWorld(EffectsMan& effects, const std::vector<std::vector<uint8_t>>& blocks) const
    {
        const std::vector<TaskObject*> tree = EffectsWorld(effects);
        for (size_t i = 0; i < tree.size(); ++i) ASSERT_EQ(tree[i]->RestoreLiveData(blocks[i].data()), blocks[i].size()) << i;
        for (TaskObject* pObject : tree) pObject->OnPostRestore();
    }

    QelPtr<GrubPoser> poser;
    std::vector<QelPtr<QelScript::Datum>> trees;
};

TEST_F(GrubPoserGadgetTest, AGadgetWithOnlyAHoldClipHoldsOnPreFireAndLoopFire)
{
    AddGadgetMesh("Tool", {{"HoldAnim", 1.0f}});
    GrubPoser& p = MakePoser();
    const QelPtr<QelScript::Datum> tweaks = Tweaks("HoldAnim = \"HoldAnim\";");
    p.LoadGadgetPoser(5, tweaks);
    ASSERT_NE(GadgetMesh(), nullptr);
    EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_Draw);  // shown on loading
    for (void (*pfnStart)(GrubPoser&) : {+[](GrubPoser& g) { g.StartPreFire(); },
                                         +[](GrubPoser& g) { g.StartLoopFire(AvatarHandle()); }}) {
        p.PutAwayGadget();
        pfnStart(p);
        EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_Hold);
    }
    // Fire and draw clips it has not: nothing happens.
    p.StartFire(AvatarHandle());
    p.StartDraw();
    EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_Hold);
}

TEST_F(GrubPoserGadgetTest, FiringHidesTheMeshUnlessItShowsDuringFire)
{
    AddGadgetMesh("Tool", {{"FireAnim", 2.0f}});
    for (const bool bShow : {false, true}) {
        GrubPoser& p = MakePoser();
        const QelPtr<QelScript::Datum> tweaks = Tweaks(std::string("FireAnim = \"FireAnim\"; AlwaysShowResourceMesh = true; "
                                                                   "ShowResourceMeshDuringFire = ") +
                                                       (bShow ? "true;" : "false;"));
        p.LoadGadgetPoser(5, tweaks);
        p.StartFire(AvatarHandle());
        EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_Fire);
        EXPECT_TRUE(GadgetMesh()->visible);
        Frame(tweaks);
        EXPECT_EQ(GadgetMesh()->visible, bShow);
        EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_Fire);
    }
}

TEST_F(GrubPoserGadgetTest, AGadgetNoLongerHeldIsPutAwayOneFrameLaterOutsideFiring)
{
    AddGadgetMesh("Tool", {{"HoldAnim", 1.0f}, {"PreFireAnim", 5.0f}, {"FireAnim", 5.0f}});
    const struct
    {
        void (*pfnStart)(GrubPoser&);
        int32_t nPhase;
        int32_t nAfter;
    } kCases[] = {
        {+[](GrubPoser&) {}, GrubPoser::kGadgetPhase_Draw, GrubPoser::kGadgetPhase_None},
        {+[](GrubPoser& g) { g.StartPreFire(); }, GrubPoser::kGadgetPhase_PreFire, GrubPoser::kGadgetPhase_PreFire},
        {+[](GrubPoser& g) { g.StartFire(AvatarHandle()); }, GrubPoser::kGadgetPhase_Fire, GrubPoser::kGadgetPhase_Fire},
    };
    for (const auto& c : kCases) {
        GrubPoser& p = MakePoser();
        const QelPtr<QelScript::Datum> tweaks =
            Tweaks("HoldAnim = \"HoldAnim\"; PreFireAnim = \"PreFireAnim\"; FireAnim = \"FireAnim\";");
        p.LoadGadgetPoser(5, tweaks);
        c.pfnStart(p);
        Frame(tweaks);
        const int32_t nHeld = p.GetGadgetPhase();
        EXPECT_NE(nHeld, GrubPoser::kGadgetPhase_None) << c.nPhase;
        Frame(nullptr);
        EXPECT_EQ(p.GetGadgetPhase(), c.nAfter) << c.nPhase;
    }
}

TEST_F(GrubPoserGadgetTest, ARestoreKeepsAPhaseOfTheTableAndClearsAnyOther)
{
    AddGadgetMesh("Tool", {{"PreFireAnim", 5.0f}});
    const struct
    {
        int32_t nPhase;
        int32_t nAfter;
        bool bReported;
    } kCases[] = {{0, 0, false}, {3, 3, false}, {9, 0, true}, {-1, 0, true}};
    for (const auto& c : kCases) {
        GrubPoser& p = MakePoser();
        p.LoadGadgetPoser(5, Tweaks("PreFireAnim = \"PreFireAnim\";"));
        ASSERT_NE(GadgetMesh(), nullptr);
        SetPhase(c.nPhase);
        p.OnPostRestore();
        EXPECT_EQ(p.GetGadgetPhase(), c.nAfter) << c.nPhase;
        // Without equipment data nothing is rebuilt: the gadget is cleared whatever the phase.
        EXPECT_EQ(p.GetGadgetMesh(), nullptr);
        EXPECT_EQ(Checks(), c.bReported ? std::vector<std::string>{"false"} : std::vector<std::string>{}) << c.nPhase;
        asserts.Clear();
    }
}

// The variant carries the class's short name: "SD" for creature 0's class, "GH" for another.
TEST_F(GrubPoserGadgetTest, AMeshOnlyInItsClassVariantLoadsForThatClass)
{
    const struct
    {
        const char* pszResource;
        bool bLoads;
    } kCases[] = {{"Tool", true}, {"Tool_SD", true}, {"Tool_GH", false}};
    for (const auto& c : kCases) {
        for (const char* pszName : {"Tool", "Tool_SD", "Tool_GH"}) {
            grm->resources.erase(pszName);
            grm->descriptors.erase(pszName);
        }
        AddGadgetMesh(c.pszResource, {});
        GrubPoser& p = MakePoser();
        p.LoadGadgetPoser(5, Tweaks(""));
        EXPECT_EQ(GadgetMesh() != nullptr, c.bLoads) << c.pszResource;
        EXPECT_EQ(Checks(), c.bLoads ? std::vector<std::string>{} : std::vector<std::string>{"((HRESULT)(hRes) >= 0)"})
            << c.pszResource;
        asserts.Clear();
    }
}

TEST_F(GrubPoserGadgetTest, WithoutAMeshTheGadgetPhasesRunAlike)
{
    grm->resources.erase("GrubMesh");
    grm->descriptors.erase("GrubMesh");
    GrubPoser& p = MakePoser();
    ASSERT_EQ(p.GetMeshInstance(), nullptr);
    const QelPtr<QelScript::Datum> tweaks = Tweaks("HoldAnim = \"HoldAnim\"; GrubZOffset = -5.0;");
    p.LoadGadgetPoser(5, tweaks);
    EXPECT_EQ(p.GetPoserLive().m_bHeldThisFrame, 1);
    EXPECT_EQ(p.GetPoserLive().m_fGrubZOffset, -5.0f);
    EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_Draw);
    Frame(tweaks);
    EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_Hold);  // a draw of length 0
    Frame(nullptr);
    EXPECT_EQ(p.GetGadgetPhase(), GrubPoser::kGadgetPhase_None);
}

// ---- Around the body ---------------------------------------------------------------------------

TEST_F(GrubPoserGadgetTest, TheLandingSplatComesFromTheSpinWithOrWithoutADirector)
{
    const struct
    {
        float fSpin;  // turns
        int32_t nState;
        const char* pszScene;
        uint32_t uDelay;
    } kCases[] = {
        {0.375f, kBodyState_Splat, "BlastSplatFront", 2600},  // exactly 3/4 pi: front
        {0.5f, kBodyState_Splat, "BlastSplatBuried", 2600},
        {0.625f, kBodyState_Splat, "BlastSplatBack", 6000},  // exactly 5/4 pi: back
        {0.0f, kBodyState_Splat, "BlastSplatBack", 6000},
        {0.0f, kBodyState_SplatFall, "FallSplat", 2600},
        {0.5f, kBodyState_SplatFall, "FallSplat", 2600},
    };
    for (const bool bDirector : {false, true}) {
        std::optional<GrubsTest::SceneRecorder> director;
        if (bDirector) director.emplace();
        for (const auto& c : kCases) {
            GrubPoser& p = MakePoser();
            p.SetBodyState(kBodyState_Fall);
            SetSpin(c.fSpin);
            CallLog().clear();
            p.SetBodyState(c.nState);
            EXPECT_EQ(p.GetSplatDelay(), c.uDelay) << c.fSpin << " " << bDirector;
            const std::vector<std::string> scenes = director ? director->Take() : std::vector<std::string>{};
            EXPECT_EQ(scenes, bDirector ? std::vector<std::string>{c.pszScene} : std::vector<std::string>{}) << c.fSpin;
        }
    }
    // Straight from blast flight the spin is cleared: a back landing.
    GrubPoser& p = MakePoser();
    p.SetBodyState(kBodyState_BlastFlight);
    p.SetBodyState(kBodyState_Splat);
    EXPECT_EQ(p.GetSplatDelay(), 6000u);
}

TEST_F(GrubPoserGadgetTest, ThinkingTwiceStartsTheBubbleOnce)
{
    GrubPoser& p = MakePoser();
    p.SetThinking(true);
    Frame(nullptr);
    EXPECT_EQ(p.GetPoserLive().m_bThinkLoopStarted, 1);
    p.SetThinking(true);
    EXPECT_EQ(p.GetPoserLive().m_bThinkLoopStarted, 1);
    p.SetThinking(false);
    EXPECT_EQ(p.GetPoserLive().m_bThinkEndFinished, 0);
    Frame(nullptr);
    EXPECT_EQ(p.GetPoserLive().m_bThinkEndFinished, 1);
}

// The four gadget effects belong to the phases: each is placed again and plays when its phase
// begins (on its locator of the gadget mesh, else following the creature), the hold's stops when
// a shot or loop begins, and all stop when the gadget is put away; the gadget may start and stop
// the loop's by itself.
TEST_F(GrubPoserGadgetTest, TheGadgetsFourEffectsFollowItsPhases)
{
    GrubsTest::UseSceneEngine();
    GrubsTest::EffectsScope fx({"DrawFX", "FireFX", "HoldFX", "LoopFX"});
    EffectsMan& effects = fx.Effects();
    AddGadgetMesh("Tool", {{"DrawAnim", 0.1f}, {"HoldAnim", 1.0f}, {"FireAnim", 1.0f}, {"LoopAnim", 1.0f}});
    AddGadgetMesh("Tool2", {{"DrawAnim", 0.1f}});
    GrubPoser& p = MakePoser();
    const char* const names[4] = {"DrawFX", "FireFX", "HoldFX", "LoopFX"};
    const char* const locators[4] = {"", "Muzzle", "", ""};
    p.SetGadgetEffects(names, locators, 0.5f, "", AvatarHandle());
    for (const char* pszName : names) EXPECT_EQ(fx.Made(pszName), 1) << pszName;
    // A new gadget mesh carries the effect with a locator.
    const QelPtr<QelScript::Datum> tweaks =
        Tweaks("DrawAnim = \"DrawAnim\"; HoldAnim = \"HoldAnim\"; FireAnim = \"FireAnim\"; LoopAnim = \"LoopAnim\";");
    p.LoadGadgetPoser(5, tweaks);
    ASSERT_NE(GadgetMesh(), nullptr);
    ASSERT_EQ(GadgetMesh()->children.size(), 1u);
    EXPECT_EQ(GadgetMesh()->children[0].second, "Muzzle");

    const auto playing = [&] {
        std::string mask;
        for (const char* pszName : names) mask += fx.LastInstance(pszName)->visible ? '1' : '0';
        return mask;
    };
    // The effects without a locator follow the creature while they play.
    const struct
    {
        const char* pszStep;
        std::function<void()> step;
        const char* pszPlaying;  // slots 0 to 3
        uint32_t uFollowed;
    } kSteps[] = {
        {"draw", [&] { p.StartDraw(); }, "1000", 1},
        {"draw ends", [&] { for (int i = 0; i < 5; ++i) Frame(tweaks); }, "1010", 2},
        {"fire", [&] { p.StartFire(AvatarHandle()); }, "1100", 1},
        {"loop", [&] { p.StartLoopFire(AvatarHandle()); }, "1101", 2},
        {"put away", [&] { p.PutAwayGadget(); }, "0000", 0},
        // A gadget starts and stops its loop on its own (a swing, a canopy, a flight).
        {"loop effect", [&] { p.StartGadgetLoopEffect(AvatarHandle()); }, "0001", 1},
        {"loop effect stops", [&] { p.StopGadgetLoopEffect(); }, "0000", 0},
    };
    for (const auto& step : kSteps) {
        step.step();
        EXPECT_EQ(playing(), step.pszPlaying) << step.pszStep;
        EXPECT_EQ(effects.GetLive().m_FollowCount, step.uFollowed) << step.pszStep;
    }

    // New effects replace the old; the AI's simulation makes none.
    p.SetGadgetEffects(names, locators, 0.5f, "", AvatarHandle());
    EXPECT_EQ(effects.GetLive().m_ParticleEffectCount, 4);
    g_SimulationMode = 1;
    p.SetGadgetEffects(names, locators, 0.5f, "", AvatarHandle());
    g_SimulationMode = 0;
    EXPECT_EQ(fx.Made("DrawFX"), 2);
}

// A restore (a replay's, a peer's) brings the gadget's effects back with the poser's hold on them:
// the next gadget's effects then replace the restored ones, as they replaced them in the run that
// was saved, and no effect of the restored world is left standing.
TEST_F(GrubPoserGadgetTest, ARestoreBringsBackTheGadgetEffectsThePoserHeld)
{
    GrubsTest::UseSceneEngine();
    GrubsTest::EffectsScope fx({"FlameFX", "SmokeFX"});
    EffectsMan& effects = fx.Effects();
    GrubPoser& p = MakePoser();
    const char* const flight[4] = {"", "", "SmokeFX", "FlameFX"};
    const char* const none[4] = {"", "", "", ""};
    p.SetGadgetEffects(flight, none, 0.0f, "", AvatarHandle());
    p.StartGadgetLoopEffect(AvatarHandle());
    p.StopGadgetLoopEffect();
    ASSERT_EQ(effects.GetLive().m_ParticleEffectCount, 2);

    const std::vector<std::vector<uint8_t>> saved = SaveEffectsWorld(effects);

    // The turn goes on: the next creature's gadget has no effects.
    p.SetGadgetEffects(none, none, 0.0f, "", AvatarHandle());
    ASSERT_EQ(effects.GetLive().m_ParticleEffectCount, 0);

    RestoreEffectsWorld(effects, saved);
    EXPECT_EQ(effects.GetLive().m_ParticleEffectCount, 2);
    EXPECT_NE(p.GetGadgetEffect(3), -1);

    // The playback of the turn does what the turn did.
    p.SetGadgetEffects(none, none, 0.0f, "", AvatarHandle());
    EXPECT_EQ(effects.GetLive().m_ParticleEffectCount, 0);
    for (uint32_t uSlot = 0; uSlot < 4; ++uSlot) EXPECT_EQ(p.GetGadgetEffect(uSlot), -1) << uSlot;
    EXPECT_TRUE(asserts.Entries().empty());
}

// The class-perk effect by class: a scout's and a scientist's from the game options, a
// soldier's as the gadget names it; a scout's lasts "ClassPerkEffectTime", a soldier's until
// it is stopped.
TEST_F(GrubPoserGadgetTest, TheClassPerkEffectComesFromTheClassAndTimesOutButASoldiers)
{
    GrubsTest::UseSceneEngine();
    GrubsTest::EffectsScope fx({"ScoutFX", "ScienceFX", "SoldierFX"});
    EffectsMan& effects = fx.Effects();
    GameOptions::Create();
    GameOptions::GetTree()->MakePath("ClassPerkEffectScout")->SetValue("ScoutFX");
    GameOptions::GetTree()->MakePath("ClassPerkEffectScientist")->SetValue("ScienceFX");
    GameOptions::SetInt("ClassPerkEffectTime", 100);
    const struct
    {
        const char* pszClass;
        const char* pszEffect;  // null: none
        bool bTimesOut;
    } kCases[] = {{"Scout", "ScoutFX", true}, {"Scientist", "ScienceFX", true}, {"Soldier", "SoldierFX", false},
                  {"scout", nullptr, false}, {"Heavy", nullptr, false}};
    for (const auto& c : kCases) {
        SetClass(0, c.pszClass);
        GrubPoser& p = MakePoser();
        p.CreateClassPerkEffect("SoldierFX", AvatarHandle());
        const int32_t nHandle = p.GetPoserLive().m_nClassPerkEffect;
        EXPECT_EQ(nHandle != -1, c.pszEffect != nullptr) << c.pszClass;
        if (nHandle == -1) continue;
        EXPECT_EQ(fx.Made(c.pszEffect), 1);
        const auto shown = [&] { return fx.LastInstance(c.pszEffect)->visible; };
        p.PlayClassPerkEffect(AvatarHandle());
        EXPECT_TRUE(shown()) << c.pszClass;
        for (int i = 0; i < 5; ++i) Frame(nullptr);
        EXPECT_EQ(shown(), !c.bTimesOut) << c.pszClass;
        p.StopClassPerkEffect();
        EXPECT_FALSE(shown()) << c.pszClass;
        // The stopped effect follows the creature no more.
        asserts.Clear();
        effects.LogicalUpdate(taskMan->GetGameClock());
        EXPECT_FALSE(asserts.Saw("pEffect->IsEffectActive()")) << c.pszClass;
        effects.DestroyParticleEffect(nHandle);
    }
    GameOptions::Release();
}

// The slide and shield effects need a body that is still there; the knock-out stars come with
// the dizzy loop and go with the next body state.
TEST_F(GrubPoserGadgetTest, TheSlideShieldAndKnockOutEffectsComeAndGo)
{
    GrubsTest::UseSceneEngine();
    GrubsTest::EffectsScope fx({"GrubSlidesFX", "ShieldLoopFX", "KnockOutLoopFX"});
    EffectsMan& effects = fx.Effects();
    PoserPhysicsScope world;
    AvatarHandle body;
    body.Create(kAS_Circle, -1);
    AvatarHandle gone;
    gone.Copy(body);
    AvatarHandle other;
    other.Create(kAS_Circle, -1);
    gone.Destroy();
    GrubPoser& p = MakePoser();

    for (const AvatarHandle* pBody : {&gone, &body}) {
        p.StartSlideEffect(*pBody);
        p.SetShieldEffect(*pBody, true);
    }
    EXPECT_EQ(fx.Made("GrubSlidesFX"), 1);
    EXPECT_EQ(fx.Made("ShieldLoopFX"), 1);
    EXPECT_NE(p.GetPoserLive().m_nSlideEffect, -1);
    EXPECT_NE(p.GetShieldEffect(), -1);
    EXPECT_EQ(effects.GetLive().m_FollowCount, 2u);
    p.StopSlideEffect();
    p.SetShieldEffect(body, false);
    EXPECT_EQ(p.GetPoserLive().m_nSlideEffect, -1);
    EXPECT_EQ(p.GetShieldEffect(), -1);
    EXPECT_EQ(effects.GetLive().m_ParticleEffectCount, 0);

    // "RecoverBack" (0.3 s) first, then the dizzy loop shows the stars once.
    p.SetBodyState(kBodyState_KnockedOut);
    for (int i = 0; i < 14; ++i) {
        Tick();
        p.Update(other, {60.0f, 60.0f}, {0.0f, 1.0f}, 1, true);
    }
    EXPECT_EQ(fx.Made("KnockOutLoopFX"), 1);
    EXPECT_NE(p.GetKnockOutEffect(), -1);
    p.SetBodyState(kBodyState_Idle);
    EXPECT_EQ(p.GetKnockOutEffect(), -1);
    EXPECT_EQ(effects.GetLive().m_ParticleEffectCount, 0);

    poser = nullptr;
    other.Destroy();
    body.Destroy();
}

// A restore brings back the poser's hold on the shield and the stars as the snapshot had it: a
// replayed turn puts them up and takes them off again as the turn did, whichever way the turn
// went after the snapshot.
TEST_F(GrubPoserGadgetTest, ARestoreBringsBackTheShieldAndTheStarsThePoserHeld)
{
    GrubsTest::UseSceneEngine();
    GrubsTest::EffectsScope fx({"ShieldLoopFX", "KnockOutLoopFX"});
    EffectsMan& effects = fx.Effects();
    PoserPhysicsScope world;
    AvatarHandle body;
    body.Create(kAS_Circle, -1);
    GrubPoser& p = MakePoser();
    const auto frames = [&](int nCount) {
        for (int i = 0; i < nCount; ++i) {
            Tick();
            p.Update(body, {60.0f, 60.0f}, {0.0f, 1.0f}, 1, true);
        }
    };
    // "RecoverBack" (0.3 s), then the dizzy loop shows the stars.
    const auto knockOut = [&] {
        p.SetBodyState(kBodyState_KnockedOut);
        frames(14);
    };
    const auto shown = [&] { return effects.GetLive().m_ParticleEffectCount; };
    frames(1);

    // Each case: the snapshot's state, the turn's step after it, which the replay does again.
    const struct
    {
        const char* pszCase;
        std::function<void()> before;
        std::function<void()> step;
        std::function<int32_t()> handle;
        int32_t nShown;  // effects after the replayed step
    } kCases[] = {
        {"shield up", [] {}, [&] { p.SetShieldEffect(body, true); }, [&] { return p.GetShieldEffect(); }, 1},
        {"shield off", [&] { p.SetShieldEffect(body, true); }, [&] { p.SetShieldEffect(body, false); },
         [&] { return p.GetShieldEffect(); }, 0},
        {"stars come", [&] { p.SetBodyState(kBodyState_Idle); }, knockOut, [&] { return p.GetKnockOutEffect(); }, 1},
        {"stars go", knockOut, [&] { p.SetBodyState(kBodyState_Idle); }, [&] { return p.GetKnockOutEffect(); }, 0},
    };
    for (const auto& c : kCases) {
        c.before();
        const int32_t nHeld = c.handle();
        const auto saved = SaveEffectsWorld(effects);
        c.step();
        RestoreEffectsWorld(effects, saved);
        EXPECT_EQ(c.handle(), nHeld) << c.pszCase;
        c.step();
        EXPECT_EQ(shown(), c.nShown) << c.pszCase;
        EXPECT_EQ(c.handle() != -1, c.nShown == 1) << c.pszCase;
    }
    EXPECT_TRUE(asserts.Entries().empty());

    poser = nullptr;
    body.Destroy();
}

// The tail's probe over a floor at y 40: from either facing a free start sweeps down onto it.
TEST_F(GrubPoserGadgetTest, TheTailProbeSweepsDownOntoTheGround)
{
    LandscapeTest::LandscapeScope land;
    land.landscape->CreateLandscape(0, 256, 256, false, false, false);
    LandscapeTest::BuildPixels(land.landscape->GetSpanArray(), 256, 256, [](int, int row) { return row >= 176; });
    PoserPhysicsScope world;
    PhysicsMan* physics = world.physics;
    physics->RebuildOverlapSpans();
    GrubPoser& p = MakePoser();
    const uint32_t* pCandidates = nullptr;
    const uint32_t uCount = physics->BeginNestedQuery({0.0f, 0.0f}, {128.0f, 128.0f}, pCandidates);
    const struct
    {
        XVector2f vRoot;
        int32_t nFacing;
    } kCases[] = {{{60.0f, 50.0f}, 1}, {{60.0f, 50.0f}, 0}, {{60.0f, 44.0f}, 1}};
    for (const auto& c : kCases) {
        XVector2f out;
        EXPECT_TRUE(p.ProbeTail(out, c.nFacing, 12.0f, c.vRoot, pCandidates, uCount)) << c.vRoot.y << " " << c.nFacing;
        EXPECT_NEAR(out.y, 40.0f, 1.0f) << c.vRoot.y << " " << c.nFacing;
    }
    physics->EndNestedQuery(uCount);
    poser = nullptr;
}

}  // namespace

}  // namespace PoserTest
