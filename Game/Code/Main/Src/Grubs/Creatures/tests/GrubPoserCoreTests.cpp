/*
 * Checks the core that turns poked orders into clips, look angles and shader values, using a fake
 * mesh that records what it is told. The usual path is to poke a four-letter order, let UpdatePose
 * carry it out in the saved run and, where drawing matters, call ApplyPose to write the mesh.
 * UpdatePose changes the run and draws from the logical random generator, while ApplyPose has to
 * leave the run as it was. The fixtures build on each other, first a core on a mesh and then a
 * target to look at; the last tests set up their own cores, some without a mesh, for set-up,
 * speech and accessories.
 */
#include "PoserTestSupport.h"

#include "Grubs/Creatures/PoseMath.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "XS/XTransform.h"

#include <climits>
#include <cmath>
#include <functional>

namespace PoserTest {
namespace {

// The raw string keeps the backslash and the n as two characters, because the report holds the
// asserted expression as source text, where the line break is still an escape.
constexpr const char* kFullPool = R"(0 && "Not enough concurrent anims in the grub poser!\n")";

// An entity that answers its grab point, or has no comment on it.
class LookTarget : public BaseEntity
{
public:
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (uFourCC != MakeFourCC("GrP3")) return;
        if (bSilent) {
            Trackable::AnswerNoComment(data);
            return;
        }
        Trackable::WriteVector3(data, point);
        Trackable::MarkComplete(data);
    }

    XVector3f point{0.0f, 0.0f, 0.0f};
    bool bSilent = false;
};

// A set-up core on the test mesh, with the mesh's "Blend" transform and shader values.
class GrubPoserCoreTest : public PoserTest
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    void SetUp() override
    {
        PoserTest::SetUp();
        UseMesh();
        // The hook has to be in place before Setup, since it fills the mesh instance as it is
        // made. Without the Blend transform and the named uniforms, Control() and Uniform() would
        // follow null pointers.
        grm->prepare = [](const std::string&, FakeMeshInstance& mesh) {
            QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XTransform));
            mesh.transforms["Blend"] = static_cast<XTransform*>(static_cast<IXSerializable*>(pObject.operator->()));
            // Starting from a scale of 1, a 0 read back later shows that the core wrote it.
            mesh.transforms["Blend"]->SetScale({1.0f, 1.0f, 1.0f});
            for (const char* pszName : {"GrubShader.DamageNum", "GrubShaderMorph.DamageNum", "GrubShader.PoisonNum",
                                        "GrubShader.TeethframeNum"})
                mesh.floatUniforms[pszName] = new FakeUniform;
        };
        core = new GrubPoserCore();
        ASSERT_EQ(core->Setup("Grub"), S_OK);
        mesh = MeshOf(*core);
        ASSERT_NE(mesh, nullptr);
    }

    void TearDown() override
    {
        // The core goes first, while the services it was set up with still stand.
        core = nullptr;
        PoserTest::TearDown();
    }

    int32_t Clip(const char* pszName) const { return core->GetClipIndex(pszName); }
    XTransform& Control() const { return *mesh->transforms["Blend"]; }
    const GrubPoserCoreLive& Live() const { return core->GetCoreLive(); }
    std::vector<float>& Uniform(const char* pszName) const { return mesh->floatUniforms[pszName]->values; }

    // A target on the creature's eye level (eye level 5, mesh at the origin) at the yaw and pitch
    // (radians), 10 units away.
    static XVector3f PointAt(float fYaw, float fPitch = 0.0f)
    {
        // Yaw 0 lies along +z and grows towards +x: PointAt(0) is (0, 5, 10) and a yaw of pi / 2
        // gives (10, 5, 0). The cosine of the pitch shortens the flat part, so the distance stays
        // 10 at every angle.
        return {10.0f * std::sin(fYaw) * std::cos(fPitch), 5.0f + 10.0f * std::sin(fPitch),
                10.0f * std::cos(fYaw) * std::cos(fPitch)};
    }

    QelPtr<GrubPoserCore> core;
    // Borrowed from the core and good only while that core holds its mesh. Code that replaces the
    // core has to fetch it again, as FreshFocus does.
    FakeMeshInstance* mesh = nullptr;
};

TEST_F(GrubPoserCoreTest, TheRunHasItsFixedSizeAndItsReservedBytesStayZero)
{
    EXPECT_EQ(core->GetDataSize(), 481u);
    EXPECT_EQ(GrubPoserCore::c_class.GetBaseClass(), &BaseEntity::c_class);
    const QelPtr<LookTarget> target = new LookTarget;
    // An emote and a focus are ordered first so that the run is in real use; the reserved bytes
    // have to stay 0 even then.
    PokeId(*core, "Emot", "Happy");
    PokeHandle(*core, "Focu", target->GetHandle());
    core->UpdatePose();
    core->ApplyPose();
    const std::vector<uint8_t> block = Block(*core);
    for (size_t i : {193, 276, 277, 278, 279, 332, 333, 334, 335}) EXPECT_EQ(block[i], 0) << i;
    for (size_t i = 468; i < 480; ++i) EXPECT_EQ(block[i], 0) << i;
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(GrubPoserCoreTest, ThePoolHoldsEightClipsAndPlaysOnlyClipsOfTheMesh)
{
    const int32_t nWave = Clip("Wave");
    // Each call takes the lowest free slot, so eight calls answer 0 to 7. The ninth finds none
    // free, answers -1 and is reported.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(core->PlayAnim(nWave, 1.0f, false, 0.5f, "Test"), i);
    EXPECT_EQ(mesh->pose[nWave], std::make_pair(0.0f, 0.5f)) << "posed at once";
    EXPECT_FALSE(asserts.Saw(kFullPool));
    EXPECT_EQ(core->PlayAnim(nWave, 1.0f, false, 1.0f, "Ninth"), -1);
    EXPECT_TRUE(asserts.Saw(kFullPool));

    asserts.Clear();
    core->StopAnim(3);
    EXPECT_EQ(mesh->pose[nWave], std::make_pair(0.0f, 0.0f));
    // An index of -1 stands for a clip that was not found and is passed over in silence, while the
    // index just past the last clip is reported. Neither may use up slot 3, which has to stay free
    // for the next real clip.
    EXPECT_EQ(core->PlayAnim(-1, 1.0f, false, 1.0f, "Missing"), -1) << "a missing clip takes no slot";
    EXPECT_EQ(core->PlayAnim(static_cast<int32_t>(core->GetClipCount()), 1.0f, false, 1.0f, "Foreign"), -1);
    EXPECT_EQ(core->GetSlot(3).m_nClip, -1);
    EXPECT_EQ(core->PlayAnim(nWave, 1.0f, false, 1.0f, "Reused"), 3);
    EXPECT_STREQ(core->GetSlotLabel(3), "Reused");
    EXPECT_EQ(asserts.Count(), 1u) << "only the clip the mesh does not have is reported";
}

// A gadget's end resets its holder's pose (the jet pack, the teleport, the kamikaze): the clips
// the channels played go with them, unposed, so that turn after turn the pool does not fill.
TEST_F(GrubPoserCoreTest, AResetPoseLetsGoOfEveryClipItsChannelsPlay)
{
    const int32_t nWave = Clip("Wave");
    for (int nUse = 0; nUse < 6; ++nUse) {
        SCOPED_TRACE(nUse);
        // Each use takes at least two slots, one for the emote and one for the acting animation.
        // If a reset left them taken, the eight would be gone after four uses and the fifth would
        // find the pool full, so six uses are enough to show it.
        PokeId(*core, "Emot", nUse % 2 ? "Happy" : "Terror");
        PokeId(*core, "Anim", "Wave");
        core->UpdatePose();
        ASSERT_GE(Live().m_nEmote, 0);
        ASSERT_GE(Live().m_nActingAnim, 0);
        core->ResetPose();
        for (uint32_t i = 0; i < GrubPoserCore::kMaxConcurrentAnims; ++i) EXPECT_EQ(core->GetSlot(i).m_nClip, -1) << i;
        EXPECT_EQ(mesh->pose[nWave].second, 0.0f) << "unposed";
    }
    EXPECT_FALSE(asserts.Saw(kFullPool));
}

TEST_F(GrubPoserCoreTest, ThePoolAdvancesAFixedStepAndHoldsOrWrapsAtTheEnd)
{
    // The second argument divides the speed: 1.0 plays at normal speed and 0.5 at twice that.
    const int32_t nOnce = core->PlayAnim(Clip("Shrug"), 1.0f, false, 1.0f, "Once");   // 0.66 s
    const int32_t nLoop = core->PlayAnim(Clip("Wave"), 0.5f, true, 1.0f, "Loop");     // 1 s at twice the speed
    float fOnce = 0.0f;
    float fLoop = 0.0f;
    for (int i = 0; i < 40; ++i) {
        core->UpdatePose();
        // The expected times are built up in the same float steps as the pool's, so they can be
        // compared exactly. The single clip gains 0.033 an update and is held at 0.66 about
        // halfway through the 40. The loop gains 0.066: its 16th update takes it from 0.99 to
        // 1.056, and taking 1 off keeps the overshoot, 0.056.
        fOnce += 1.0f * 33.0f / 1000.0f;
        if (fOnce > 0.66f) fOnce = 0.66f;
        fLoop += 2.0f * 33.0f / 1000.0f;
        if (fLoop > 1.0f) fLoop -= 1.0f;
        ASSERT_EQ(core->GetSlot(nOnce).m_fTime, fOnce) << i;
        ASSERT_EQ(core->GetSlot(nLoop).m_fTime, fLoop) << i;
    }
    EXPECT_TRUE(core->IsAnimDone(nOnce));
    EXPECT_EQ(core->GetAnimRemaining(nOnce), 0.0f);
    EXPECT_EQ(core->GetAnimRemaining(-1), 0.0f);
    // A channel of -1 has no time remaining, yet it does not count as done, so a caller cannot
    // take an empty channel for a finished clip.
    EXPECT_FALSE(core->IsAnimDone(-1));
}

TEST_F(GrubPoserCoreTest, ActingAnimationsFadeInFadeOutOnAStopAndCrossFade)
{
    PokeId(*core, "Anim", "Wave");
    core->UpdatePose();
    const int32_t nFirst = Live().m_nActingAnim;
    ASSERT_GE(nFirst, 0);
    EXPECT_EQ(core->GetSlot(nFirst).m_fWeight, 1.0f) << "alone, at full weight";

    // The stop time becomes the share of weight lost on each update, 20 / time: 200 gives 0.1 and
    // 100 gives 0.2. A time of 0 or less gives a rate of 0, and nothing fades.
    const struct
    {
        float fStop;
        float fRate;
    } stops[] = {{0.0f, 0.0f}, {-50.0f, 0.0f}, {200.0f, 0.1f}, {100.0f, 0.2f}};
    for (const auto& s : stops) {
        PokeFloat(*core, "Stop", s.fStop);
        core->UpdatePose();
        EXPECT_FLOAT_EQ(Live().m_fFadeOutRate, s.fRate) << s.fStop;
    }
    // The update that took the 100 faded by the 0.1 of the 200 first.
    EXPECT_NEAR(core->GetSlot(nFirst).m_fWeight, 0.9f, 1e-6f);

    // A second: the first fades on as the previous one, the new one starts at the rest.
    PokeId(*core, "Anim", "Shrug");
    core->UpdatePose();
    EXPECT_EQ(Live().m_nPrevActingAnim, nFirst);
    const int32_t nSecond = Live().m_nActingAnim;
    ASSERT_GE(nSecond, 0);
    // The rate is now 0.2 and has been applied once, 0.9 - 0.2 = 0.7. The new clip gets what is
    // left, 0.3, so that the two weights add up to 1.
    EXPECT_NEAR(core->GetSlot(nFirst).m_fWeight, 0.7f, 1e-6f);
    EXPECT_NEAR(core->GetSlot(nSecond).m_fWeight, 0.3f, 1e-6f);

    // A third while the first is still fading: the first goes (its slot is the lowest free one
    // again), the second becomes the fading one.
    PokeId(*core, "Anim", "Wave");
    core->UpdatePose();
    EXPECT_EQ(Live().m_nActingAnim, nFirst);
    EXPECT_EQ(core->GetSlot(nFirst).m_nClip, Clip("Wave"));
    EXPECT_EQ(Live().m_nPrevActingAnim, nSecond);
    EXPECT_EQ(Live().m_bTrinket, 0);
}

// The class look re-applied to a built creature (a second set-up): the same mesh, its clips still
// bound, the acting animation let go in the mesh as well as in the pool, and the blink's
// countdown, which paces draws of the logical generator, kept.
TEST_F(GrubPoserCoreTest, ASecondSetUpOfABuiltCreatureKeepsItsMeshAndClipsAndLetsItsAnimationsGo)
{
    uint32_t uBound = 0;
    for (uint32_t i = 0; i < GrubPoserCore::kControlClipCount; ++i) uBound += core->GetControlClip(i) >= 0 ? 1 : 0;
    // Without at least one bound clip, the comparison after the second set-up would be 0 against 0
    // and prove nothing.
    ASSERT_GT(uBound, 0u);
    PokeId(*core, "Anim", "Wave");
    core->UpdatePose();
    const int32_t nActing = Live().m_nActingAnim;
    ASSERT_GE(nActing, 0);
    ASSERT_GT(mesh->pose[Clip("Wave")].second, 0.0f);
    const int32_t nBlink = Live().m_nBlinkCountdown;
    // The update above has already moved the countdown off its starting 100, so a restart by the
    // second set-up could not pass for an unchanged value.
    ASSERT_NE(nBlink, 100);

    ASSERT_EQ(core->Setup("SD"), S_OK);
    EXPECT_EQ(Live().m_nBlinkCountdown, nBlink) << "the blinks' draws keep their pace";
    EXPECT_EQ(MeshOf(*core), mesh);
    uint32_t uAfter = 0;
    for (uint32_t i = 0; i < GrubPoserCore::kControlClipCount; ++i) uAfter += core->GetControlClip(i) >= 0 ? 1 : 0;
    EXPECT_EQ(uAfter, uBound) << "the clips stay bound";
    EXPECT_EQ(Live().m_nActingAnim, -1);
    EXPECT_EQ(core->GetSlot(nActing).m_nClip, -1);
    EXPECT_EQ(mesh->pose[Clip("Wave")].second, 0.0f) << "no clip stays posed at the weight it had";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(GrubPoserCoreTest, APropIsMadeAtItsLocatorAndClearRemovesIt)
{
    // The prop has a single clip, so its Wave is clip 0 whatever number the creature's mesh gives
    // its own. The log entry checked below therefore shows that the clip was looked up by name in
    // the prop.
    grm->resources["Crown"] = {{"Wave", 1.0f}};
    PokeId(*core, "Reso", "Crown");
    PokeId(*core, "Atta", "HatLocator");
    core->UpdatePose();
    const QelPtr<IXMeshInstance> pProp = core->GetHeadProp();
    ASSERT_NE(pProp, nullptr);
    ASSERT_EQ(mesh->children.size(), 1u);
    EXPECT_EQ(mesh->children[0], std::make_pair(pProp.operator->(), std::string("HatLocator")));
    EXPECT_EQ(mesh->skinnedChildren, std::vector<IXMeshInstance*>{pProp.operator->()});

    PokeId(*core, "Anim", "Wave");
    core->UpdatePose();
    EXPECT_EQ(static_cast<FakeMeshInstance*>(pProp.operator->())->log.back(), "play 0 1.000000")
        << "the prop plays the acting animation of its name";

    // CLEAR in place of a resource name takes the prop off; no locator has to be given with it.
    PokeId(*core, "Reso", "CLEAR");
    core->UpdatePose();
    EXPECT_EQ(core->GetHeadProp(), nullptr);
    EXPECT_TRUE(mesh->children.empty());
}

TEST_F(GrubPoserCoreTest, TheBlinkCountdownRestartsFromTheLogicalGenerator)
{
    EXPECT_EQ(Live().m_nBlinkCountdown, 100);
    // Each update takes 20 off, so four bring 100 down to 20. The fifth uses up the rest, and that
    // is when a new countdown is drawn.
    for (int i = 0; i < 4; ++i) core->UpdatePose();
    EXPECT_EQ(Live().m_nBlinkCountdown, 20);
    EXPECT_EQ(Live().m_bBlink, 0);
    // A copy of the generator foretells the draw without using it up; the core then makes the same
    // draw from the real one. The new countdown lies between 500 and 3499.
    RandomGenerator next = taskManager->GetLogicalRandomState();
    core->UpdatePose();
    EXPECT_EQ(Live().m_nBlinkCountdown, static_cast<int32_t>(500 + next.Next() % 3000));
    EXPECT_EQ(Live().m_bBlink, 1) << "no acting animation plays and blinking is allowed";
}

TEST_F(GrubPoserCoreTest, HealthGivesTheDamageLookAndSicknessThePoisonLook)
{
    // The damage is (100 - health) / 10, so 55 gives 4.5 and 0 gives the full 10. Health of 100,
    // 150 or -5 writes nothing on an update, which the empty lists stand for.
    const struct
    {
        uint32_t uHealth;
        bool bSick;
        std::vector<float> damage;
        float fPoison;
    } cases[] = {
        {150, false, {}, 0.0f},       {0, true, {10.0f}, 1.0f}, {55, false, {4.5f}, 0.0f},
        {static_cast<uint32_t>(-5), true, {}, 1.0f}, {100, false, {}, 0.0f},
    };
    for (const auto& c : cases) {
        Uniform("GrubShader.DamageNum").clear();
        Uniform("GrubShaderMorph.DamageNum").clear();
        PokeUint(*core, "Heal", c.uHealth);
        PokeBool(*core, "Sick", c.bSick);
        core->UpdatePose();
        EXPECT_EQ(Uniform("GrubShader.DamageNum"), c.damage) << c.uHealth;
        EXPECT_EQ(Uniform("GrubShaderMorph.DamageNum"), c.damage) << c.uHealth;
        // The poison value is written on these updates whether or not it changed, so its list is
        // not cleared and only the last entry counts.
        EXPECT_EQ(Uniform("GrubShader.PoisonNum").back(), c.fPoison) << c.uHealth;
    }
    // With nothing poked the poison look still follows the flag, and the damage stays.
    PokeBool(*core, "Sick", false);
    Uniform("GrubShader.DamageNum").clear();
    core->UpdatePose();
    EXPECT_EQ(Uniform("GrubShader.PoisonNum").back(), 0.0f);
    EXPECT_TRUE(Uniform("GrubShader.DamageNum").empty());
    // Forced, the last given health comes back.
    core->ApplyHealthLook();
    // The last case gave a health of 100, which the update passed over. The forced call does write
    // it, as (100 - 100) / 10 = 0.
    EXPECT_EQ(Uniform("GrubShader.DamageNum"), std::vector<float>{0.0f});
    EXPECT_EQ(GrubPoserCore::DamageLevel(ActorState::kNone), 0.0f);
}

TEST_F(GrubPoserCoreTest, TheGraphicalStepAppliesEachPoseFrameOnceAndAtMostTheNewestAfterALongGap)
{
    const int32_t nBase = Clip("Base");
    const auto passes = [&](int nUpdates) {
        for (int i = 0; i < nUpdates; ++i) core->UpdatePose();
        // Counted after the updates, so the difference holds only what ApplyPose wrote. Each frame
        // it applies poses the Base clip once.
        const uint32_t uBefore = mesh->poseCount[nBase];
        core->ApplyPose();
        return mesh->poseCount[nBase] - uBefore;
    };
    EXPECT_EQ(passes(3), 3u);
    EXPECT_EQ(passes(0), 0u) << "the same frame twice";
    EXPECT_EQ(passes(10), 10u);
    EXPECT_EQ(passes(12), 1u) << "more than 10 behind: only the newest";
    // After the jump over 12 frames the core has to count as up to date; otherwise the frames it
    // skipped would be applied by the next call.
    EXPECT_EQ(core->GetLastAppliedFrame(), Live().m_uPoseFrame);

    GrubsTest::CameraViewApp app(nullptr, 800, 400);
    app.DisableRendering();
    EXPECT_EQ(passes(3), 0u) << "an application that draws no frames";
}

// The graphical step writes meshes only: cores drawn at different rates hold the same run.
TEST_F(GrubPoserCoreTest, DrawingChangesNothingInTheRun)
{
    const QelPtr<LookTarget> target = new LookTarget;
    target->point = PointAt(0.6f, 0.2f);
    QelPtr<GrubPoserCore> others[3];
    for (QelPtr<GrubPoserCore>& other : others) {
        other = new GrubPoserCore();
        ASSERT_EQ(other->Setup("Grub"), S_OK);
    }
    for (int frame = 0; frame < 60; ++frame) {
        // Each draws the same blink numbers.
        const RandomGenerator random = taskManager->GetLogicalRandomState();
        for (QelPtr<GrubPoserCore>& other : others) {
            // The three cores share one generator, so its state is put back before each of them
            // updates. Otherwise they would draw different blink countdowns, and the blocks would
            // differ without drawing having any part in it.
            taskManager->SetLogicalRandomState(random);
            if (frame == 2) PokeId(*other, "Emot", "Happy");
            if (frame == 5) PokeHandle(*other, "Focu", target->GetHandle());
            if (frame == 9) PokeHandle(*other, "Gest", target->GetHandle());
            if (frame == 12) PokeId(*other, "Anim", "Wave");
            if (frame == 30) PokeId(*other, "Emot", "Terror");
            if (frame == 40) PokeHandle(*other, "Focu", g_ClearTrackable);
            other->UpdatePose();
        }
        // Core 0 is never drawn, core 1 once a frame and core 2 three times. Their saved blocks
        // have to agree byte for byte after every frame.
        others[1]->ApplyPose();
        for (int i = 0; i < 3; ++i) others[2]->ApplyPose();
        ASSERT_EQ(Block(*others[0]), Block(*others[1])) << frame;
        ASSERT_EQ(Block(*others[0]), Block(*others[2])) << frame;
    }
    // Equal blocks would prove little if ApplyPose had done nothing; the turned head shows that it
    // worked.
    EXPECT_NE(others[1]->GetLookAngles().fHeadYaw, 0.0f) << "the drawn ones did look";
}

TEST_F(GrubPoserCoreTest, EmotesCrossFadeWithTheirShapesFoundByName)
{
    PokeId(*core, "Emot", "Happy");
    core->UpdatePose();
    const int32_t nHappy = Live().m_nEmote;
    ASSERT_GE(nHappy, 0);
    EXPECT_EQ(core->GetSlot(nHappy).m_nClip, Clip("Happy"));
    EXPECT_EQ(core->GetSlot(Live().m_nMouthEmote).m_nClip, Clip("HappyMouth"));
    EXPECT_EQ(core->GetSlot(Live().m_nEmoteBlend).m_fSpeed, 1.0f / 0.3f) << "the blend time comes from \"PBln\"";
    EXPECT_EQ(Control().GetScale().z, 0.0f);
    // These three numbers are the row found for the emote's name. Happy has 1, 0, 0.8, and Terror
    // further down has 0.1, 1, 0.8.
    EXPECT_EQ(std::vector<float>(Live().m_EmoteShape, Live().m_EmoteShape + 3), (std::vector<float>{1.0f, 0.0f, 0.8f}));

    // An emote the mesh does not have plays nothing, and its shape is the plain one.
    PokeId(*core, "Emot", "Sneer");
    core->UpdatePose();
    EXPECT_EQ(Live().m_nEmote, -1);
    // The missing emote still counts as a change: Happy moves to the previous channel and takes
    // its shape along, and is neither kept as the current emote nor cut off.
    EXPECT_EQ(Live().m_nPrevEmote, nHappy);
    EXPECT_EQ(std::vector<float>(Live().m_PrevEmoteShape, Live().m_PrevEmoteShape + 3),
              (std::vector<float>{1.0f, 0.0f, 0.8f}));
    EXPECT_EQ(std::vector<float>(Live().m_EmoteShape, Live().m_EmoteShape + 3), (std::vector<float>{1.0f, 1.0f, 1.0f}));

    // Another class mesh with its clips in another order (an emote at clip 0) finds the same rows.
    grm->resources["OtherMesh"] = {{"Terror", 1.0f}, {"TerrorMouth", 1.0f}, {"EmoteBlend", 0.5f}};
    grm->descriptors["OtherMesh"] = new FakeDescriptor;
    ASSERT_EQ(Load(R"(More { Header { Version = 1; }
        Other { Type = GrubClass; GrubClass { Name = O; Desc = D; MeshResource = OtherMesh; ElectrocutedMeshResource = X;
                ShortName = O; } } })"),
              S_OK);
    QelPtr<GrubPoserCore> other = new GrubPoserCore();
    ASSERT_EQ(other->Setup("Other"), S_OK);
    PokeId(*other, "Emot", "Terror");
    other->UpdatePose();
    // Slot 0 and clip 0 are both valid here, so code that asks whether an emote plays has to
    // compare with -1 and not with 0.
    ASSERT_EQ(other->GetCoreLive().m_nEmote, 0);
    EXPECT_EQ(other->GetSlot(0).m_nClip, 0) << "clip 0 is an emote like any other";
    EXPECT_EQ(std::vector<float>(other->GetCoreLive().m_EmoteShape, other->GetCoreLive().m_EmoteShape + 3),
              (std::vector<float>{0.1f, 1.0f, 0.8f}));
}

TEST_F(GrubPoserCoreTest, AThirdEmoteDropsWhicheverOfTheCrossFadeShowsLess)
{
    for (const float fHideDegrees : {0.8f, 0.2f}) {
        QelPtr<GrubPoserCore> other = new GrubPoserCore();
        ASSERT_EQ(other->Setup("Grub"), S_OK);
        PokeId(*other, "Emot", "Happy");
        other->UpdatePose();
        const int32_t nFirst = other->GetCoreLive().m_nEmote;
        PokeId(*other, "Emot", "Terror");
        other->UpdatePose();
        const int32_t nSecond = other->GetCoreLive().m_nEmote;
        // The x rotation of Blend, read in degrees, tells how far the newer emote is hidden. At
        // 0.8 the first still shows more and is kept, at 0.2 the second is; the test sets the
        // angle by hand to land on either side of 0.5.
        MeshOf(*other)->transforms["Blend"]->SetRotate({fHideDegrees * PoseMath::kPi / 180.0f, 0.0f, 0.0f});
        PokeId(*other, "Emot", "Happy");
        other->UpdatePose();
        const int32_t nKept = fHideDegrees > 0.5f ? nFirst : nSecond;
        const int32_t nDropped = fHideDegrees > 0.5f ? nSecond : nFirst;
        EXPECT_EQ(other->GetCoreLive().m_nPrevEmote, nKept) << fHideDegrees;
        // The dropped emote frees its slot at once, and the third emote may already have taken it
        // as the lowest free one, so both outcomes are right.
        EXPECT_TRUE(other->GetSlot(nDropped).m_nClip == -1 || other->GetCoreLive().m_nEmote == nDropped)
            << fHideDegrees;
    }
}

TEST_F(GrubPoserCoreTest, DivisorsThatAreNotPositiveCountAsTheirDefaultsAndAreReported)
{
    const QelPtr<LookTarget> target = new LookTarget;
    target->point = PointAt(0.5f);
    // Zero and negative values both fail the check for a positive number. The blend time then
    // counts as 1, so the blend clip runs at speed 1 / 1 and nothing is divided by zero.
    PokeFloat(*core, "PBln", 0.0f);
    PokeFloat(*core, "NBln", -2.0f);
    PokeFloat(*core, "IZon", 0.0f);
    PokeId(*core, "Emot", "Happy");
    PokeHandle(*core, "Focu", target->GetHandle());
    core->UpdatePose();
    EXPECT_TRUE(asserts.Saw("fDivisor > 0 && \"The blend time (PBln) must be a positive number\""));
    EXPECT_EQ(Live().m_fBlendTime, 1.0f);
    EXPECT_EQ(core->GetSlot(Live().m_nEmoteBlend).m_fSpeed, 1.0f);

    core->ApplyPose();
    EXPECT_TRUE(asserts.Saw("fNeckBlend > 0 && \"The neck blend (NBln) must be a positive number\""));
    // Neck 3 from the class: a quarter of the way, within pi / 6.
    EXPECT_NEAR(core->GetLookAngles().fHeadYaw, 0.5f / 4.0f, 1e-6f);

    // Every comparison with a NaN is false, so a check that only looked for values of 0 or less
    // would let it through, and the angles worked out from it would be NaN as well.
    PokeFloat(*core, "NBln", std::nanf(""));
    asserts.Clear();
    core->UpdatePose();
    core->ApplyPose();
    EXPECT_TRUE(std::isfinite(core->GetLookAngles().fHeadYaw));
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(GrubPoserCoreTest, ARestoredRunWithChannelsOrClipsOutOfRangeIsReportedAndNotRewritten)
{
    std::vector<uint8_t> block = Block(*core);
    const int32_t nBadChannel = 9;
    const int32_t nBadClip = 999;
    // Channel 9 lies beyond the pool's eight slots, and clip 999 is one the mesh does not have.
    // The pool opens with the clip number of slot 0, so four bytes at its offset are enough to
    // spoil that slot.
    std::memcpy(&block[offsetof(GrubPoserCoreLive, m_nActingAnim)], &nBadChannel, 4);
    std::memcpy(&block[offsetof(GrubPoserCoreLive, m_Pool)], &nBadClip, 4);
    // Two above the lowest integer, so taking off the usual 20 would run past the integer's end.
    // The update has to see that the countdown is spent before it subtracts.
    const int32_t nLowestCountdown = INT32_MIN + 2;
    std::memcpy(&block[offsetof(GrubPoserCoreLive, m_nBlinkCountdown)], &nLowestCountdown, 4);
    ASSERT_EQ(core->RestoreLiveData(block.data()), 481u);
    core->UpdatePose();
    core->ApplyPose();
    EXPECT_TRUE(asserts.Saw("nChannel < kMaxConcurrentAnims && \"No such pose channel\""));
    EXPECT_TRUE(asserts.Saw("nClip < GetAnimCount() && \"No such clip on the grub mesh\""));
    // The bad numbers stay in the run just as they were restored. They are passed over where they
    // are used, so each place that uses a channel or a clip needs its own range check.
    EXPECT_EQ(Live().m_nActingAnim, nBadChannel);
    EXPECT_EQ(core->GetSlot(0).m_nClip, nBadClip);
    EXPECT_EQ(core->GetSlot(0).m_fTime, 0.0f) << "a slot of a clip the mesh does not have stands still";
    EXPECT_EQ(mesh->pose.count(nBadClip), 0u);
    EXPECT_GE(Live().m_nBlinkCountdown, 500) << "a countdown long run out draws a new one";
    EXPECT_LT(Live().m_nBlinkCountdown, 3500);
}

// ---- Look and aim ----------------------------------------------------------------------------------

class GrubLookTest : public GrubPoserCoreTest
{
protected:
    void SetUp() override
    {
        GrubPoserCoreTest::SetUp();
        target = new LookTarget;
    }
    void TearDown() override
    {
        target = nullptr;
        GrubPoserCoreTest::TearDown();
    }

    // A fresh core, then a focus order on the target with the zone (degrees), carried out by one
    // update.
    void FreshFocus(float fZoneDegrees, uint32_t uUpdatesFirst = 0)
    {
        // A new core carries no look over from the case before, and the mesh pointer has to follow
        // it.
        core = new GrubPoserCore();
        ASSERT_EQ(core->Setup("Grub"), S_OK);
        mesh = MeshOf(*core);
        // One degree about y is the head lock, and it must be held during the updates that come
        // before the focus order. A float of 1 halved 150 times falls below the smallest value a
        // float can hold, so 200 updates reach exactly 0, as the caller's equality check needs.
        if (uUpdatesFirst) Control().SetRotate({0.0f, 1.0f * PoseMath::kPi / 180.0f, 0.0f});
        for (uint32_t i = 0; i < uUpdatesFirst; ++i) core->UpdatePose();
        // Poked ahead of the focus order, so that the update which carries the order out already
        // works with this zone.
        PokeFloat(*core, "IZon", fZoneDegrees);
        PokeFloat(*core, "Coyn", 0.0f);
        PokeHandle(*core, "Focu", target->GetHandle());
        core->UpdatePose();
    }
    static float Degrees(float fRadians) { return fRadians * 180.0f / PoseMath::kPi; }
    static float Radians(float fDegrees) { return fDegrees * PoseMath::kPi / 180.0f; }

    QelPtr<LookTarget> target;
};

TEST_F(GrubLookTest, WithinSixtyPercentOfTheZoneTheEyesFollowAloneBeyondItTheHeadTakesOver)
{
    // Sixty percent of a zone of 50 is 30 degrees, and up to there the eyes do all the turning. At
    // 40 the 10 degrees beyond are shared, 7.5 to the eyes and 2.5 to the head, so that 37.5 and
    // 2.5 still add up to the whole turn.
    const struct
    {
        float fYawDegrees;
        float fEyeDegrees;
        float fHeadDegrees;
    } cases[] = {{20.0f, 20.0f, 0.0f}, {30.0f, 30.0f, 0.0f}, {-25.0f, -25.0f, 0.0f}, {40.0f, 37.5f, 2.5f}};
    for (const auto& c : cases) {
        FreshFocus(50.0f);
        target->point = PointAt(Radians(c.fYawDegrees));
        // The point moved after the update in FreshFocus, so the look is worked out again by a
        // direct call. It asks the target anew and replaces the earlier angles instead of adding
        // to them.
        core->FocusLook(target->GetHandle());
        EXPECT_NEAR(Degrees(core->GetLookAngles().fEyeYaw), c.fEyeDegrees, 1e-3f) << c.fYawDegrees;
        EXPECT_NEAR(Degrees(core->GetLookAngles().fHeadTargetYaw), c.fHeadDegrees, 1e-3f) << c.fYawDegrees;
    }
}

TEST_F(GrubLookTest, WithoutAZoneTheHeadTakesEveryTurnAndAPointStraightBehindLooksAhead)
{
    // The point (1, 5, -10) is about 174 degrees round. The head stops at its limit of 60, and the
    // 114 left over go to the eyes, which stop at 70. All points but the pitched one lie on eye
    // level 5, so their pitch is 0.
    const struct
    {
        XVector3f point;
        float fHeadYawDegrees;
        float fHeadPitchDegrees;
        float fEyeYawDegrees;
    } cases[] = {
        {PointAt(0.3f), Degrees(0.3f), 0.0f, 0.0f},
        {PointAt(0.0f, -0.5f), 0.0f, Degrees(-0.5f), 0.0f},
        {{0.0f, 5.0f, -10.0f}, 0.0f, 0.0f, 0.0f},     // straight behind
        {{1.0f, 5.0f, -10.0f}, 60.0f, 0.0f, 70.0f},   // just off it: round to the side, past the limits
    };
    for (const auto& c : cases) {
        FreshFocus(0.0f);
        target->point = c.point;
        core->FocusLook(target->GetHandle());
        const GrubPoserCore::LookAngles& look = core->GetLookAngles();
        EXPECT_NEAR(Degrees(look.fHeadTargetYaw), c.fHeadYawDegrees, 1e-3f) << c.point.ToText().CStr();
        EXPECT_NEAR(Degrees(look.fHeadTargetPitch), c.fHeadPitchDegrees, 1e-3f) << c.point.ToText().CStr();
        EXPECT_NEAR(Degrees(look.fEyeYaw), c.fEyeYawDegrees, 1e-3f) << c.point.ToText().CStr();
    }
}

TEST_F(GrubLookTest, ATargetThatGivesNoGrabPointLeavesTheLookUnchanged)
{
    target->point = PointAt(0.4f);
    FreshFocus(0.0f);
    core->FocusLook(target->GetHandle());
    core->GestureLook(target->GetHandle());
    // Both looks hold angles other than 0 by now, so a reset to straight ahead would show up as a
    // change and could not be taken for an untouched look.
    const GrubPoserCore::LookAngles before = core->GetLookAngles();
    const XVector3f direction = core->GetLookDirection();

    target->bSilent = true;
    core->FocusLook(target->GetHandle());
    core->GestureLook(target->GetHandle());
    EXPECT_EQ(core->GetLookAngles().fHeadTargetYaw, before.fHeadTargetYaw);
    EXPECT_EQ(core->GetLookAngles().fGestureYaw, before.fGestureYaw);
    EXPECT_EQ(core->GetLookDirection().x, direction.x);
    // The handle outlives its object. Once the last reference is dropped it leads to nothing, and
    // FocusLook has to treat that like a target which gives no answer.
    const TrackableHandle gone = target->GetHandle();
    target = nullptr;
    core->FocusLook(gone);
    EXPECT_EQ(core->GetLookAngles().fHeadTargetYaw, before.fHeadTargetYaw);
    EXPECT_TRUE(asserts.Entries().empty()) << "a target that has gone is no fault";
    target = new LookTarget;
}

TEST_F(GrubLookTest, WithTheHeadLockedTheEyesTakeTheWholeTurnUpToTheirLimits)
{
    // The eyes reach 70 degrees sideways and 60 up, so 80 is cut to 70 and 75 to 60, while -30 and
    // -20 pass whole. What is cut off is lost: it does not go to the locked head, whose target
    // stays 0.
    const struct
    {
        float fYaw;
        float fPitch;
        float fEyeYaw;
        float fEyePitch;
    } cases[] = {{80.0f, 0.0f, 70.0f, 0.0f}, {0.0f, 75.0f, 0.0f, 60.0f}, {-30.0f, -20.0f, -30.0f, -20.0f}};
    for (const auto& c : cases) {
        // The head lock held at 1 degree: the head scale halves its way down to 0.
        FreshFocus(0.0f, 200);
        ASSERT_EQ(Live().m_fHeadScale, 0.0f);
        EXPECT_EQ(Live().m_fEyeScale, 1.0f);
        target->point = PointAt(Radians(c.fYaw), Radians(c.fPitch));
        core->FocusLook(target->GetHandle());
        EXPECT_NEAR(Degrees(core->GetLookAngles().fEyeYaw), c.fEyeYaw, 1e-3f) << c.fYaw << "," << c.fPitch;
        EXPECT_NEAR(Degrees(core->GetLookAngles().fEyePitch), c.fEyePitch, 1e-3f) << c.fYaw << "," << c.fPitch;
        EXPECT_EQ(core->GetLookAngles().fHeadTargetYaw, 0.0f);
        EXPECT_EQ(core->GetLookAngles().fHeadTargetPitch, 0.0f);
    }
}

TEST_F(GrubLookTest, AnArmPointsAlongTheGestureTheHeadsLookOrStraightByItsMode)
{
    target->point = PointAt(0.4f);
    const QelPtr<LookTarget> gesture = new LookTarget;
    gesture->point = PointAt(-0.6f, 0.3f);
    FreshFocus(0.0f);
    PokeHandle(*core, "Gest", gesture->GetHandle());
    core->UpdatePose();
    const int32_t nYaw = Clip("LeftArmRotY");
    const int32_t nPitch = Clip("LeftArmRotX");
    // The x translation of Blend picks the mode: 0 points the arm along the gesture, -1 and 2
    // along the head's look, and 1 and -2 straight ahead. A value in between mixes its neighbours,
    // so -0.5 takes half of the look and half of the gesture.
    const struct
    {
        float u;
        float wLook;
        float wGesture;
    } cases[] = {{0.0f, 0.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {-2.0f, 0.0f, 0.0f},
                 {1.0f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        Control().SetTranslate({c.u, 0.0f, 0.0f});
        core->UpdatePose();
        core->ApplyPose();
        const GrubPoserCore::LookAngles& look = core->GetLookAngles();
        // With the head still straight, the cases that follow the look would expect the same as
        // those that point straight ahead, and would show nothing.
        ASSERT_NE(look.fHeadYaw, 0.0f);
        // Clip time 1 is the arm straight ahead, and a quarter turn is worth 1 to either side. An
        // angle of pi / 4 therefore gives 1 + 0.5 = 1.5. The two weights say how much of the look
        // and of the gesture goes into the angle.
        EXPECT_NEAR(mesh->pose[nYaw].first,
                    1.0f + (c.wLook * look.fHeadYaw + c.wGesture * look.fGestureYaw) / PoseMath::kHalfPi, 1e-5f)
            << c.u;
        EXPECT_NEAR(mesh->pose[nPitch].first,
                    1.0f + (c.wLook * look.fHeadPitch + c.wGesture * look.fGesturePitch) / PoseMath::kHalfPi, 1e-5f)
            << c.u;
    }
    // "GDir": from the creature to the gesture target.
    PeekPokeData data;
    ASSERT_TRUE(Trackable::Peek(core->GetHandle(), MakeFourCC("GDir"), data));
    const XVector3f& p = gesture->point;
    // The direction starts at the creature's origin and not at its eye level, so the point's full
    // height goes into the length.
    EXPECT_NEAR(data.m_Vector3.x, p.x / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1e-5f);
}

// ---- Set-up, meshless, accessories -----------------------------------------------------------------

TEST_F(PoserTest, ACoreWithoutAMeshIsSetUpQuietlyFromItsClass)
{
    const struct
    {
        bool bManager;
        const char* pszClass;
    } cases[] = {{false, "Grub"}, {true, "Ghost"}};
    for (const auto& c : cases) {
        // The case without a manager has to come first: once UseMesh has run, the manager stays
        // for the rest of the test, including the core made after the loop.
        if (c.bManager && !grm) UseMesh();
        QelPtr<GrubPoserCore> core = new GrubPoserCore();
        ASSERT_EQ(core->Setup(c.pszClass), S_OK) << c.pszClass;
        EXPECT_EQ(core->GetMeshInstance(), nullptr);
        EXPECT_EQ(core->GetControlClip(GrubPoserCore::kClip_Base), -1);
        EXPECT_TRUE(core->IsIdle());
        core->UpdatePose();
        core->ApplyPose();
        // The update counts its pose frame even when there is no mesh to pose.
        EXPECT_EQ(core->GetCoreLive().m_uPoseFrame, 1u);
    }
    QelPtr<GrubPoserCore> core = new GrubPoserCore();
    ASSERT_EQ(core->Setup("Grub"), S_OK);
    // These values come from the creature's class, and other tests lean on them: the neck of 3
    // gives the quarter step in the divisor test, and the eye level of 5 is built into PointAt.
    EXPECT_EQ(core->GetCoreLive().m_Actor.m_fNeckBlend, 8.0f);
    EXPECT_EQ(core->GetCoreLive().m_Actor.m_fNeck, 3.0f);
    EXPECT_EQ(core->GetCoreLive().m_Actor.m_fCoyness, 10.0f);
    EXPECT_EQ(core->GetCoreLive().m_Actor.m_fEyeZone, 50.0f);
    EXPECT_EQ(core->GetCoreLive().m_fEyeLevel, 5.0f);
    EXPECT_TRUE(asserts.Entries().empty());
}

// A line is spoken by the creature the team logic lists at the poked team and unit; a pair outside
// its tables, the AI's simulation or a round without a team logic say nothing.
TEST_F(PoserTest, ASpeechLineIsSpokenByTheCreatureOfItsTeamAndUnit)
{
    // Two banks are on offer but team 0 is given Pirate, so the path of the spoken line shows that
    // the bank was chosen by the team. The number at the end of the line follows the unit.
    MatchSpec::SetSpeechBank(0, "Pirate");
    GrubsTest::SoundTestScope::Options options;
    options.speechBanks = {"Classic", "Pirate"};
    GrubsTest::SoundTestScope sound({}, options);
    const QelPtr<GrubPoserCore> core = new GrubPoserCore();
    ASSERT_EQ(core->Setup("Grub"), S_OK);
    const struct
    {
        uint32_t uTeam, uUnit;
        bool bSimulating, bTeamLogic;
        const char* pszSpoken;  // null: nothing
    } cases[] = {
        {0, 1, false, true, "speech Speech/Pirate/Hello 1"},
        {0, 0, false, true, "speech Speech/Pirate/Hello 0"},
        {0, 2, false, true, nullptr},           // the team has two creatures
        {0, 16, false, true, nullptr},          // beyond the team's table
        {1, 0, false, true, nullptr},           // beyond the match's teams
        {0xFFFFFFFF, 0, false, true, nullptr},  // never poked
        {0, 1, true, true, nullptr},
        {0, 1, false, false, nullptr},
    };
    for (const auto& c : cases) {
        // The team logic is not put back afterwards, so a case without it has to stay at the end
        // of the table.
        if (!c.bTeamLogic) teams = nullptr;
        PokeUint(*core, "Team", c.uTeam);
        PokeUint(*core, "Unit", c.uUnit);
        PokeId(*core, "Spee", "Hello");
        g_SimulationMode = c.bSimulating ? 1 : 0;
        core->UpdatePose();
        // Switched off before the second update below. A line that the simulation had merely put
        // off would be spoken then, so silence there proves that it was used up.
        g_SimulationMode = 0;
        EXPECT_EQ(sound.TakeSpeech(), c.pszSpoken ? std::vector<std::string>{c.pszSpoken} : std::vector<std::string>{})
            << c.uTeam << " " << c.uUnit << " " << c.bSimulating;
        core->UpdatePose();
        EXPECT_TRUE(sound.TakeSpeech().empty()) << "the line is taken either way";
    }
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(PoserTest, ASetUpWithoutAClassOrWithAMeshThatWillNotInstanceIsReported)
{
    const struct
    {
        const char* pszClass;
        HRESULT hExpected;
        const char* pszReport;
    } cases[] = {
        {"", E_FAIL, "pGrubClassGID!=0 && QelStrlen(pGrubClassGID)>0 && \"There needs to be a GrubClassGID\""},
        {"Nobody", E_FAIL, "0 && \"Can't find the grubclass group resource in GrubClass.txt\""},
        {"Ghost", S_OK, "((HRESULT)(hRes) >= 0)"},
    };
    UseMesh();
    // With a descriptor in place, Setup goes on to ask for an instance, and it is that step which
    // fails. The failure is reported, yet Setup still answers S_OK and the core goes on without a
    // mesh. In the meshless test above, the same class has no descriptor and is set up without a
    // report.
    grm->descriptors["NoSuchMesh"] = new FakeDescriptor;  // a descriptor, but no instance
    for (const auto& c : cases) {
        asserts.Clear();
        QelPtr<GrubPoserCore> core = new GrubPoserCore();
        EXPECT_EQ(core->Setup(c.pszClass), c.hExpected) << c.pszClass;
        EXPECT_TRUE(asserts.Saw(c.pszReport)) << c.pszClass;
        EXPECT_EQ(core->GetMeshInstance(), nullptr);
    }
}

TEST_F(PoserTest, AccessoriesTakeTheirKindFromTheirRecordAndATrinketMarksItsLocator)
{
    // The records cover the awkward choices. TopHat covers head and eyes at once, Bare has neither
    // resource nor locator, and TallFlag comes after Medal, so a fallback that took the first
    // trinket whatever its height would pick the wrong one.
    ASSERT_EQ(Load(R"(Kit { Header { Version = 1; }
        TopHat { Type = GrubAttachment; Attachment { Name = T; Desc = D; Resource = TopHat; Locator = HatLocator;
                 CoversHead = true; CoversEyes = true; CoversMouth = false; FEToyLocator = S; } }
        Medal { Type = GrubAttachment; Attachment { Name = M; Desc = D; Resource = Medal; Locator = Trinket2Locator;
                CoversHead = false; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } }
        TallFlag { Type = GrubAttachment; Attachment { Name = F; Desc = D; Resource = Flag; Locator = Trinket1Locator;
                   CoversHead = false; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } }
        Bare { Type = GrubAttachment; Attachment { Name = B; Desc = D; CoversHead = false; CoversEyes = true;
               CoversMouth = false; FEToyLocator = S; } } })"),
              S_OK);
    // The round without a mesh comes first because UseMesh is not undone. Names, flags and return
    // codes have to come out the same in both rounds; only the attached instances differ.
    for (const bool bMesh : {false, true}) {
        if (bMesh) {
            UseMesh();
            for (const char* pszName : {"TopHatSD", "MedalSD", "FlagSD", "BreathingApparatus_SD"})
                grm->resources[pszName] = {};
        }
        asserts.Clear();
        QelScript::ClearFailures();
        QelPtr<GrubPoserCore> core = new GrubPoserCore();
        ASSERT_EQ(core->Setup("Grub"), S_OK);
        EXPECT_EQ(core->SetAccessory("TopHat", "SD", false), S_OK);
        EXPECT_EQ(core->SetAccessory("Medal", "SD", false), S_OK);
        EXPECT_STREQ(core->GetAttachmentName(kGrubAttachment_Head).CStr(), "TopHat") << "covers the head first";
        EXPECT_STREQ(core->GetAttachmentName(kGrubAttachment_Trinket).CStr(), "Medal");
        EXPECT_TRUE(core->GetCoreLive().m_Actor.HasFlag(ActorState::kFlag_Trinket2));
        EXPECT_FALSE(core->GetCoreLive().m_Actor.HasFlag(ActorState::kFlag_Trinket1));

        // An unknown trinket falls back to the first trinket of its tallness.
        EXPECT_EQ(core->SetAccessory("TallSpike", "SD", false), E_FAIL);
        // The last argument marks the name as a trinket. TallSpike has no record, so nothing but
        // its name can tell its height. It borrows the locator of TallFlag, as the Trinket1 flag
        // shows, but is listed under its own name.
        EXPECT_EQ(core->SetAccessory("TallSpike", "SD", true), S_OK);
        EXPECT_STREQ(core->GetAttachmentName(kGrubAttachment_Trinket).CStr(), "TallSpike");
        EXPECT_TRUE(core->GetCoreLive().m_Actor.HasFlag(ActorState::kFlag_Trinket1));
        EXPECT_EQ(core->SetAccessory("Bare", "SD", false), E_FAIL) << "no resource, no locator";
        // The name is stored although the call failed: CoversEyes alone settles the kind, and what
        // is missing only keeps a mesh from being attached.
        EXPECT_STREQ(core->GetAttachmentName(kGrubAttachment_Eyes).CStr(), "Bare");

        // The gadget's hat takes the head's place and puts TopHat aside. The first pop brings
        // TopHat back; the second finds no gadget hat on and is reported.
        core->PutOnHat("SD");
        EXPECT_STREQ(core->GetAttachmentName(kGrubAttachment_Head).CStr(), "PersistentGadget");
        core->PopHat();
        EXPECT_STREQ(core->GetAttachmentName(kGrubAttachment_Head).CStr(), "TopHat");
        core->PopHat();
        EXPECT_TRUE(asserts.Saw("0&&\"popping a nonexistent gadget hat off!\""));

        FakeMeshInstance* pMesh = MeshOf(*core);
        EXPECT_EQ(core->GetAttachment(kGrubAttachment_Head) != nullptr, bMesh);
        if (pMesh) {
            ASSERT_NE(core->GetAttachment(kGrubAttachment_Trinket), nullptr);
            EXPECT_EQ(static_cast<FakeMeshInstance*>(core->GetAttachment(kGrubAttachment_Trinket).operator->())->layers,
                      GrubPoserCore::kAccessoryLayers);
        }
        core->ClearAttachment(kGrubAttachment_Trinket);
        EXPECT_STREQ(core->GetAttachmentName(kGrubAttachment_Trinket).CStr(), "");
        // Kinds have to be below kGrubAttachment_Num. A number outside that range is reported and
        // removes nothing, so the head's accessory is still there for the check below.
        core->ClearAttachment(4);
        EXPECT_TRUE(asserts.Saw("eAttachment<kGrubAttachment_Num && \"No such attachment\""));
        if (pMesh) {
            // The trinket has just been cleared and Bare never had a mesh to attach, which leaves
            // TopHat as the only child.
            EXPECT_EQ(pMesh->children.size(), 1u) << "the head only";
        }
    }
}

}  // namespace
}  // namespace PoserTest
