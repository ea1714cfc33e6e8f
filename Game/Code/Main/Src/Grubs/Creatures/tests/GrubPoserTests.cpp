/*
 * Drives a creature's poser frame by frame over an empty landscape and checks what its updates
 * leave behind: the saved bytes, the mesh's rotation, scale and steps, the walk sound and the
 * reported asserts. The fixture builds the world first, then a test makes a poser with the clock
 * at 0, picks a body state and calls Update, which ticks the clock once and hands the poser the
 * shared body. Expected times therefore follow from counting frames of 0.033 s. Corrupt or earlier
 * states are brought in by saving the poser's block, editing or keeping its bytes, and restoring
 * it. Several tests also run without a mesh, because the poser's decisions must not depend on one.
 */
#include "PoserTestSupport.h"

#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Creatures/PoseMath.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XS/XRenderAttributes.h"

#include "XBase/QelClassManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace PoserTest {

namespace {

// A poser's world: the pose tests' own, a physics manager over an empty landscape, and the
// creature's body (a box 8 x 12 at (60, 60)).
class GrubPoserTest : public PoserTest
{
protected:
    // Runs once, before the first test's SetUp, so the scene engine is shared by the suite and is
    // not part of the per-test teardown.
    static void SetUpTestSuite() { UseSceneEngine(); }

    // The order matters: the base fixture comes first, the landscape is filled before physics
    // starts, and the body is created last because it lives in the running physics manager.
    void SetUp() override
    {
        PoserTest::SetUp();
        m_landscape.landscape->CreateLandscape(0, 256, 256, false, false, false);
        // The predicate answers false for each pixel, so there is no ground and nothing for a body
        // or a probe to touch.
        LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256, [](int, int) { return false; });
        postmaster = PhysicsTest::MakePostmaster();
        postmaster->Start();
        physics = PhysicsTest::MakePhysicsMan();
        physics->Start();
        avatar.Create(kAS_Box, -1);
        // Half sizes: 4 and 6 give the 8 x 12 box.
        avatar.SetHalfSize(4.0f, 6.0f);
        avatar.SetFlags(kAF_Active);
        avatar.SetUpdateFlag();
        avatar.SetPosition({60.0f, 60.0f});
    }

    // Takes the world down in the reverse of its use: the body leaves physics while the manager
    // still exists, then physics, the postmaster and the sound go, and the base fixture's clock
    // and managers last.
    void TearDown() override
    {
        avatar.Release();
        physics = nullptr;
        postmaster = nullptr;
        sound.reset();
        PoserTest::TearDown();
    }

    // The game's sound with a walk sound of 2 s, for the posers made from here on.
    void UseSounds() { sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{{"Fracas/Weapons/GrubWalk", 2000}}); }

    // A started and set-up poser; the clock starts again, so its first update is one frame long.
    QelPtr<GrubPoser> MakePoser(int32_t n = 0)
    {
        taskMan->SetTime(0);
        QelPtr<GrubPoser> pPoser = new GrubPoser();
        pPoser->Start();
        pPoser->Setup(n);
        return pPoser;
    }

    // One frame later, the creature facing and shown as given.
    void Update(GrubPoser& poser, int32_t nFacing = 1, bool bShown = true)
    {
        // The tick has to come before the update: the poser animates by the clock's advance, so
        // without it the cursors would stand still, which the paused-clock test relies on.
        Tick();
        poser.Update(avatar, {60.0f, 60.0f}, {0.0f, 1.0f}, nFacing, bShown);
    }

    // Members are destroyed from the bottom up, so the landscape outlives what was built on it
    // even where TearDown has already emptied the pointers.
    LandscapeTest::LandscapeScope m_landscape;
    PhysicsTest::ShapeShifterScope m_shapeShifters;
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> physics;
    AvatarHandle avatar;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
};

// Pins the saved layout as well as the start values: a moved or resized field changes an offset or
// the total here, and blocks saved with the old layout would no longer fit.
TEST_F(GrubPoserTest, TheRunsHaveTheirSizesAndStartValuesAndASaveComesBack)
{
    UseMesh();
    const QelPtr<GrubPoser> poser = MakePoser();
    // The first 284 bytes are the poser's own run; the core's run starts right behind them.
    EXPECT_EQ(poser->GetDataSize(), 765u);
    EXPECT_EQ(GrubPoser::c_class.GetBaseClass(), &GrubPoserCore::c_class);
    // A reference, not a copy: the comparisons after the updates below read the values of that
    // moment.
    const GrubPoserLive& live = poser->GetPoserLive();
    EXPECT_EQ(live.m_nGrubIndex, 0);
    EXPECT_EQ(live.m_nFacing, 2);
    EXPECT_EQ(live.m_nTailSolveFacing, 2);
    EXPECT_EQ(live.m_nSweepMode, 3) << "2 at the start, the set-up's gadget reset makes it 3";
    EXPECT_EQ(live.m_GadgetCursor.m_fSpeed, 1.0f);
    EXPECT_EQ(live.m_nSlideEffect, -1);
    EXPECT_EQ(live.m_GadgetEffectLocators[3], -1);
    EXPECT_EQ(live.m_fZOffset, -3.0f);
    EXPECT_EQ(live.m_bKnockDownIntro, 1);
    EXPECT_EQ(live.m_bShowResourceMeshDuringFire, 1);
    EXPECT_EQ(live.m_uOwnerId, g_NullTrackable);
    EXPECT_EQ(live.m_BodyCursor.m_fSpeed, 1.0f);
    EXPECT_EQ(live.m_BodyCursor.m_fLength, 1.0f) << "the walk's cycle";
    EXPECT_EQ(poser->GetCoreLive().m_Actor.m_uTeam, 0u);

    // Falling for four frames moves fields off their start values, so the restore has something
    // real to bring back.
    poser->SetBodyState(kBodyState_Fall);
    for (int i = 0; i < 4; ++i) Update(*poser);
    const std::vector<uint8_t> saved = Block(*poser);
    // The poser's run first, then the core's.
    EXPECT_EQ(std::memcmp(&saved[offsetof(GrubPoserLive, m_nBodyState)], &live.m_nBodyState, 4), 0);
    // 284 is the size of the poser's run, so a field of the core lies at 284 plus its own offset.
    EXPECT_EQ(std::memcmp(&saved[284 + offsetof(GrubPoserCoreLive, m_uPoseFrame)], &poser->GetCoreLive().m_uPoseFrame, 4), 0);
    // The gadget's four effect handles end the poser's run: none yet.
    for (size_t i = 268; i < 284; ++i) EXPECT_EQ(saved[i], 0xFF) << i;
    // The stars' and the shield's handles follow the intro flag, then one byte of padding.
    EXPECT_EQ(saved[177], 0xFF);
    // Each of these two handles takes a single byte, so "no effect" (-1) is one 0xFF, where a
    // four-byte gadget handle shows four of them.
    EXPECT_EQ(saved[178], 0xFF);
    EXPECT_EQ(saved[179], 0);

    // Another state and four more frames make the block differ from the saved one; the check below
    // proves it, since otherwise the restore could pass by doing nothing.
    poser->SetBodyState(kBodyState_Die);
    for (int i = 0; i < 4; ++i) Update(*poser);
    ASSERT_NE(Block(*poser), saved);
    // The result is the number of bytes read, which must match the data size so that whatever
    // follows in a larger snapshot starts at the right place.
    EXPECT_EQ(poser->RestoreLiveData(saved.data()), 765u);
    EXPECT_EQ(Block(*poser), saved);
    EXPECT_EQ(poser->GetBodyState(), kBodyState_Fall);
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(GrubPoserTest, ThePoserAndItsCoreAreMadeByTheirClassRecords)
{
    // An instance made through a record must name that same record as its class. The core is tried
    // as well as the poser, so a poser that reported its base's record would be caught.
    for (QelClass* pClass : {static_cast<QelClass*>(&GrubPoser::c_class), static_cast<QelClass*>(&GrubPoserCore::c_class)}) {
        const QelPtr<IXUnknown> pObject = pClass->CreateInstance();
        ASSERT_NE(pObject, nullptr) << pClass->GetName();
        EXPECT_EQ(static_cast<IXSerializable*>(pObject.operator->())->GetClass(), pClass);
    }
    const QelPtr<GrubPoser> poser = GrubPoser::Create();
    EXPECT_EQ(poser->GetClass(), &GrubPoser::c_class);
    EXPECT_EQ(poser->GetDataSize(), 765u);
}

// The team's hat and medal on both creatures; the round's vital one (creature 1) wears the crown
// on its head instead of the hat, in every other round the hat again.
TEST_F(GrubPoserTest, TheSetUpDressesEachCreatureInItsTeamsAccessoriesAndTheVitalOneInTheCrown)
{
    // The hat and the crown share HatLocator, so only one of them may hang there; the medal has a
    // locator of its own and must stay whichever is worn on the head.
    ASSERT_EQ(Load(R"(Kit { Header { Version = 1; }
        TopHat { Type = GrubAttachment; Attachment { Name = T; Desc = D; Resource = TopHat; Locator = HatLocator;
                 CoversHead = true; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } }
        Medal { Type = GrubAttachment; Attachment { Name = M; Desc = D; Resource = Medal; Locator = Trinket2Locator;
                CoversHead = false; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } }
        Vital01 { Type = GrubAttachment; Attachment { Name = V; Desc = D; Resource = Crown; Locator = HatLocator;
                  CoversHead = true; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } } })"),
              S_OK);
    UseMesh();
    // Only the names ending in "SD" exist as meshes, so the kit's resource "TopHat" has to be
    // found as "TopHatSD".
    for (const char* pszName : {"TopHatSD", "MedalSD", "CrownSD"}) grm->resources[pszName] = {};
    std::map<const IXMeshInstance*, std::string> meshNames;
    // A mesh lists its children by pointer only; this hook notes the name behind each pointer when
    // the mesh is made, so that the test can say what is worn.
    grm->prepare = [&](const std::string& name, FakeMeshInstance& mesh) { meshNames[&mesh] = name; };
    MatchSpec::SetHeadAttachmentGID(0, "TopHat");
    MatchSpec::SetTrinketAttachmentGID(0, "Medal");
    MatchSpec::SetNumRounds(2);
    MatchSpec::SetNumRoundTeamGrubs(1, 0, 2);
    // Marks creature 1 of team 0 as vital in round 0. Round 1 has no such mark, which the third
    // case uses.
    MatchSpec::SetGrubFlag2(0, 0, 1, true);
    struct Case
    {
        int32_t nRound;
        int32_t nGrub;
        const char* pszHead;
        const char* pszHeadMesh;
    };
    const Case cases[] = {
        {0, 0, "TopHat", "TopHatSD"},
        {0, 1, "Vital01", "CrownSD"},
        {1, 1, "TopHat", "TopHatSD"},  // vital in round 0 only
        {-1, 1, "TopHat", "TopHatSD"},  // no round under way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << c.nRound << ", creature " << c.nGrub);
        // The round must be set before the poser is made, since the accessories are chosen during
        // its set-up and not in an update.
        g_Ms.CurrentRound = c.nRound;
        const QelPtr<GrubPoser> poser = MakePoser(c.nGrub);
        EXPECT_STREQ(poser->GetAttachmentName(kGrubAttachment_Head).CStr(), c.pszHead);
        EXPECT_STREQ(poser->GetAttachmentName(kGrubAttachment_Trinket).CStr(), "Medal");
        const FakeMeshInstance* pMesh = MeshOf(*poser);
        ASSERT_NE(pMesh, nullptr);
        std::vector<std::string> worn;
        for (const auto& [pChild, locator] : pMesh->children)
            worn.push_back(meshNames[pChild] + " at " + locator);
        std::vector<std::string> expected = {std::string(c.pszHeadMesh) + " at HatLocator", "MedalSD at Trinket2Locator"};
        // Sorted on both sides because the order of attaching does not matter. Comparing the whole
        // lists also shows that no hat is left under the crown.
        std::sort(worn.begin(), worn.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(worn, expected);
    }
    // The round is a global, so it is put back for the tests that follow.
    g_Ms.CurrentRound = 0;
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(GrubPoserTest, AFallKeepsItsSpinWhenEnteredAgainAndALandingKeepsItOnlyFromAFall)
{
    UseMesh();
    const QelPtr<GrubPoser> poser = MakePoser();
    poser->SetBodyState(kBodyState_Fall);
    for (int i = 0; i < 5; ++i) Update(*poser);
    const float fSpin = poser->GetPoserLive().m_fSpinAngle;
    const float fTime = poser->GetPoserLive().m_BodyCursor.m_fTime;
    EXPECT_GT(fSpin, 0.0f);
    // Entering Fall while already falling must not restart the clip or the spin; both values are
    // compared exactly with those taken just before.
    poser->SetBodyState(kBodyState_Fall);
    EXPECT_EQ(poser->GetPoserLive().m_fSpinAngle, fSpin);
    EXPECT_EQ(poser->GetPoserLive().m_BodyCursor.m_fTime, fTime);
    poser->SetBodyState(kBodyState_Splat);
    EXPECT_EQ(poser->GetPoserLive().m_fSpinAngle, fSpin);

    // A blast flight takes its spin from the velocity. A body at rest could leave the spin at 0 by
    // itself, and the clearing on landing would prove nothing.
    avatar.SetVelocity({2.0f, 1.0f});
    for (int32_t nBlast : {kBodyState_BlastFlight, kBodyState_BlastFlight2, kBodyState_BlastFlight3}) {
        poser->SetBodyState(nBlast);
        // The three flight states are consecutive, so the index is the state minus the first one:
        // 0, 1 and 2.
        EXPECT_EQ(poser->GetPoserLive().m_uBlastIndex, static_cast<uint32_t>(nBlast - kBodyState_BlastFlight));
        Update(*poser);
        // Shows that there is a spin to lose before the landing below clears it.
        EXPECT_NE(poser->GetPoserLive().m_fSpinAngle, 0.0f) << nBlast;
        poser->SetBodyState(kBodyState_Splat);
        EXPECT_EQ(poser->GetPoserLive().m_fSpinAngle, 0.0f) << nBlast;
    }
}

// Facing 0 is drawn by mirroring the mesh along z, a scale of -2 instead of 2. Mirroring reverses
// the winding of the triangles, so the cull mode has to swap from back to front with it, or the
// mesh would show its inside.
TEST_F(GrubPoserTest, TheMeshIsTurnedMirroredAndShownByFacingAndIdleness)
{
    UseMesh();
    const QelPtr<GrubPoser> poser = MakePoser();
    FakeMeshInstance* mesh = MeshOf(*poser);
    ASSERT_NE(poser->GetCullState(), nullptr);
    const struct
    {
        bool bIdle;
        int32_t nFacing;
        bool bShown;
        std::vector<float> rotation;
        std::vector<float> scale;
        CullMode eCull;
        // The facing the poser stores, which differs from the one passed in for an idle creature:
        // that one is given 0 and stores 2, and is not mirrored either.
        int32_t nFacingField;
    } cases[] = {
        {false, 0, false, {0.0f, PoseMath::kHalfPi, 0.0f}, {2.0f, 2.0f, -2.0f}, kCullModeFront, 0},
        {false, 1, true, {0.0f, PoseMath::kHalfPi, 0.0f}, {2.0f, 2.0f, 2.0f}, kCullModeBack, 1},
        // Last: an idle frame holds its rotation against the next frame's turn.
        {true, 0, true, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, kCullModeBack, 2},
    };
    for (const auto& c : cases) {
        poser->SetIdle(c.bIdle);
        Update(*poser, c.nFacing, c.bShown);
        EXPECT_EQ(mesh->rotation, c.rotation) << c.bIdle << c.nFacing;
        EXPECT_EQ(mesh->scale, c.scale) << c.bIdle << c.nFacing;
        EXPECT_EQ(poser->GetCullState()->GetCullMode(), c.eCull) << c.bIdle << c.nFacing;
        EXPECT_EQ(poser->GetPoserLive().m_nFacing, c.nFacingField) << c.bIdle << c.nFacing;
        EXPECT_EQ(mesh->visible, c.bShown);
    }

    // A rotation a gadget sets holds through exactly one update (of a creature that is not idle:
    // the idle one turns its mesh towards its look itself).
    poser->SetIdle(false);
    // Set before the update, it replaces the facing's rotation for that frame; the second update
    // below is back at the quarter turn.
    poser->SetMeshRotation(0.1f, 0.2f, 0.3f);
    Update(*poser);
    EXPECT_EQ(mesh->rotation, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    Update(*poser);
    EXPECT_EQ(mesh->rotation, (std::vector<float>{0.0f, PoseMath::kHalfPi, 0.0f}));
    // Three cases and two updates after them make five.
    EXPECT_EQ(mesh->steps.size(), 5u) << "one pose step an update";
    // From here on Update still poses the creature but leaves stepping the mesh to someone else.
    // Stepping in both places would advance it twice a frame, so the count has to stay at five.
    poser->SetExternalStep(true);
    Update(*poser);
    EXPECT_EQ(mesh->steps.size(), 5u) << "the creature manager steps it";
}

// The creature puts its mesh into its layer again after every restore: the mesh goes in once,
// and again only after it was taken out (the mesh's list has room for nine layers).
TEST_F(GrubPoserTest, ALayerIsAddedOnceUntilItIsRemoved)
{
    UseMesh();
    const QelPtr<GrubPoser> poser = MakePoser();
    FakeMeshInstance* mesh = MeshOf(*poser);
    // Drops what the set-up logged, so that the list below holds only this test's calls.
    mesh->log.clear();
    // Twelve calls are more than the nine places of the mesh's list, so repeated entries would
    // overflow it; just one may reach the mesh.
    for (int i = 0; i < 12; ++i) poser->AddToRenderLayer("PostProcess:WindEffects");
    poser->RemoveFromRenderLayer("PostProcess:WindEffects");
    poser->AddToRenderLayer("PostProcess:WindEffects");
    EXPECT_EQ(mesh->log, (std::vector<std::string>{"add to layer PostProcess:WindEffects",
                                                   "remove from layer PostProcess:WindEffects",
                                                   "add to layer PostProcess:WindEffects"}));
}

TEST_F(GrubPoserTest, APausedClockKeepsEveryCursor)
{
    UseMesh();
    const QelPtr<GrubPoser> poser = MakePoser();
    for (const int32_t nState : {kBodyState_Walk, kBodyState_Fall, kBodyState_Die, kBodyState_KnockedOut}) {
        poser->SetBodyState(nState);
        // One real frame first: a cursor still at 0 could not show whether the pause held it or
        // the state had simply not begun.
        Update(*poser);
        // Copied by value, so the update below cannot change what it is compared with.
        const GrubPoserCursor cursor = poser->GetPoserLive().m_BodyCursor;
        EXPECT_GT(cursor.m_fTime, 0.0f) << nState;
        // Called directly instead of through the helper, which would tick the clock: this update
        // sees no time pass.
        poser->Update(avatar, {60.0f, 60.0f}, {0.0f, 1.0f}, 1, true);
        EXPECT_EQ(poser->GetPoserLive().m_BodyCursor.m_fTime, cursor.m_fTime) << nState;
    }
}

// For the third flight the spin rate is the sideways speed times 7.6159825, its size held between
// 4.712389 and 12.566371. Speed 0.1 gives 0.76 and is raised to the lower bound, 2 gives 15.2 and
// is cut to the upper, and 1 lies between. The sign follows the direction and the vertical speed
// plays no part. The other two flights do not add up a spin but point along the velocity: (3, 4)
// gives atan2(3, 4), about 0.64.
TEST_F(GrubPoserTest, ATumblingBlastSpinsWithTheSidewaysSpeedWithinItsBounds)
{
    UseMesh();
    const struct
    {
        int32_t nState;
        XVector2f velocity;
        float fAngle;
    } cases[] = {
        {kBodyState_BlastFlight3, {0.1f, 0.0f}, 4.712389f * 0.033f},
        {kBodyState_BlastFlight3, {1.0f, 3.0f}, 1.0f * 7.6159825f * 0.033f},
        {kBodyState_BlastFlight3, {2.0f, 0.0f}, 12.566371f * 0.033f},
        {kBodyState_BlastFlight3, {-1.0f, 0.0f}, -7.6159825f * 0.033f},
        {kBodyState_BlastFlight, {3.0f, 4.0f}, std::atan2(3.0f, 4.0f)},
        {kBodyState_BlastFlight2, {-3.0f, -4.0f}, -std::atan2(3.0f, -4.0f)},
    };
    for (const auto& c : cases) {
        // A new poser for each case starts from a spin of 0, so after one frame the angle is the
        // rate times 0.033.
        const QelPtr<GrubPoser> poser = MakePoser();
        avatar.SetVelocity(c.velocity);
        poser->SetBodyState(c.nState);
        Update(*poser);
        EXPECT_FLOAT_EQ(poser->GetPoserLive().m_fSpinAngle, c.fAngle) << c.nState << " " << c.velocity.x;
        EXPECT_FLOAT_EQ(MeshOf(*poser)->rotation[0], c.fAngle);
    }
    // A blast index from a corrupt run is reported and read as the first.
    const QelPtr<GrubPoser> poser = MakePoser();
    poser->SetBodyState(kBodyState_BlastFlight3);
    std::vector<uint8_t> block = Block(*poser);
    // Valid indexes are 0 to 2, so 3 is the first one out of range.
    const uint32_t uBadIndex = 3;
    std::memcpy(&block[offsetof(GrubPoserLive, m_uBlastIndex)], &uBadIndex, 4);
    poser->RestoreLiveData(block.data());
    avatar.SetVelocity({3.0f, 4.0f});
    Update(*poser);
    EXPECT_TRUE(asserts.Saw("uIndex < kNumBlastFlightAnims"));
    // The third flight was entered, yet the angle is the one the first flight gives for this
    // velocity. Below, the bad index is still stored: it is replaced only for reading, not
    // repaired.
    EXPECT_FLOAT_EQ(poser->GetPoserLive().m_fSpinAngle, std::atan2(3.0f, 4.0f));
    EXPECT_EQ(poser->GetPoserLive().m_uBlastIndex, uBadIndex);

    // So is a body state beyond the table: it animates as the rest state.
    block = Block(*poser);
    const int32_t nBadState = kBodyStateCount;
    std::memcpy(&block[offsetof(GrubPoserLive, m_nBodyState)], &nBadState, 4);
    poser->RestoreLiveData(block.data());
    // Taken before the update, because the rest state must leave the spin as it was. The bad state
    // itself also stays stored.
    const float fSpin = poser->GetPoserLive().m_fSpinAngle;
    Update(*poser);
    EXPECT_TRUE(asserts.Saw("m_nBodyState < kNumBodyStates && \"No such body state\""));
    EXPECT_EQ(poser->GetPoserLive().m_fSpinAngle, fSpin);
    EXPECT_EQ(poser->GetBodyState(), nBadState);
}

// States that end with their clip end when it has played; without the clip, at once.
TEST_F(GrubPoserTest, EndingStatesSetTheirDoneFlagWhenTheClipHasPlayedOrAtOnceWithoutIt)
{
    const struct
    {
        int32_t nState;
        std::function<bool(const GrubPoser&)> done;
        // The first frame at which 0.033 s times the count reaches the clip's length: for 0.4 s,
        // 12 frames give 0.396 and 13 give 0.429, hence 13.
        int nUpdates;  // on the test mesh
    } cases[] = {
        {kBodyState_Die, [](const GrubPoser& p) { return p.IsDeathFinished(); }, 31},               // 1.0 s
        {kBodyState_Vault, [](const GrubPoser& p) { return p.IsVaultFinished(); }, 13},             // 0.4 s
        {kBodyState_Electrocuted, [](const GrubPoser& p) { return p.IsElectrocutionFinished(); }, 29},  // 0.95 s
        {kBodyState_Unbury, [](const GrubPoser& p) { return p.IsUnburyFinished(); }, 1},            // no clip
        {kBodyState_KnockedOut, [](const GrubPoser& p) { return !p.GetPoserLive().m_bKnockDownIntro; }, 10},  // 0.3 s
    };
    // The meshless round has to come first, since the mesh stays in use for the rest of the test
    // once it is set.
    for (const bool bMesh : {false, true}) {
        if (bMesh) UseMesh();
        for (const auto& c : cases) {
            const QelPtr<GrubPoser> poser = MakePoser();
            poser->SetBodyState(c.nState);
            int nUpdates = 0;
            // The limit of 100 turns a flag that never comes into a failed count instead of an
            // endless loop.
            while (!c.done(*poser) && nUpdates < 100) {
                Update(*poser);
                ++nUpdates;
            }
            // Without a mesh the count is 1 and not 0: entering the state leaves the flag unset,
            // and the first update sets it.
            EXPECT_EQ(nUpdates, bMesh ? c.nUpdates : 1) << c.nState << (bMesh ? " on the mesh" : " meshless");
        }
    }
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(GrubPoserTest, TheWalkWrapsByItsCycleAndRestartsItsSoundOnEachWrap)
{
    UseMesh();
    UseSounds();
    const QelPtr<GrubPoser> poser = MakePoser();
    BaseSound* pWalk = poser->GetWalkSound();
    ASSERT_NE(pWalk, nullptr);
    poser->SetBodyState(kBodyState_Walk);
    EXPECT_EQ(poser->GetPoserLive().m_BodyCursor.m_fSpeed, 1.5f) << "the class's walk animation speed";
    EXPECT_STREQ(pWalk->GetSoundId(), "Fracas/Weapons/GrubWalk");
    EXPECT_TRUE(pWalk->IsPlaying());
    // A (re)started walk sound ends 2 s after it started.
    EXPECT_EQ(pWalk->GetEndTime(), taskMan->GetGameClock() + 2000);
    // Follows the cursor by hand. A frame adds 0.0495, so 20 frames reach 0.99 and the 21st wraps
    // to about 0.0395. All 40 frames add up to 1.98, which is why just one wrap is expected.
    float t = 0.0f;
    uint32_t uWraps = 0;
    for (int i = 0; i < 40; ++i) {
        // Taken before the update, because a restart shows only in the end time: it jumps to 2 s
        // after the present clock, and otherwise has to stay as it was.
        const uint32_t uEnd = pWalk->GetEndTime();
        Update(*poser);
        t += 0.033f * 1.5f;
        const bool bWrapped = t > 1.0f;
        if (bWrapped) {
            // The remainder is kept, so the walk does not lose a fraction of a frame at the wrap.
            t -= 1.0f;
            ++uWraps;
        }
        ASSERT_FLOAT_EQ(poser->GetPoserLive().m_BodyCursor.m_fTime, t) << i;
        EXPECT_EQ(pWalk->GetEndTime(), bWrapped ? taskMan->GetGameClock() + 2000 : uEnd) << i << ": restarted on a wrap";
    }
    EXPECT_EQ(uWraps, 1u);

    poser->SetClipSpeed(0.0f);
    const uint32_t uEnd = pWalk->GetEndTime();
    for (int i = 0; i < 40; ++i) Update(*poser);
    EXPECT_EQ(pWalk->GetEndTime(), uEnd) << "a walk at speed 0 never wraps";

    // The mute flag keeps the sound from starting when the walk begins.
    poser->SetWalkSoundMuted(true);
    // The sound last restarted at the wrap, 59 frames or 1947 ms ago, so its 2 s are not over yet.
    // It is silent below because of the mute and the new start of the walk, not because it ran
    // out.
    poser->SetBodyState(kBodyState_Walk);
    EXPECT_STREQ(pWalk->GetSoundId(), "Fracas/Weapons/GrubWalk");
    EXPECT_FALSE(pWalk->IsPlaying());
}

// The walk sound's run is hashed, the smoothed position is the drawn pose's: two creatures walking
// the same steps leave equal runs wherever they were drawn, the sound following its creature.
TEST_F(GrubPoserTest, TheWalkSoundsRunFollowsTheCreatureAndNeverTakesTheDrawnPosition)
{
    UseMesh();
    UseSounds();
    const QelPtr<GrubPoser> still = MakePoser();
    // Making the second poser sets the clock to 0 again, but no frame has run yet, so both start
    // from the same time.
    const QelPtr<GrubPoser> moving = MakePoser();
    constexpr uint32_t kOwner = 77;
    still->SetOwnerId(kOwner);
    moving->SetOwnerId(kOwner);
    still->SetBodyState(kBodyState_Walk);
    moving->SetBodyState(kBodyState_Walk);
    for (int i = 0; i < 40; ++i) {
        // One tick for both posers. The helper would tick once for each and set them a frame
        // apart.
        Tick();
        still->Update(avatar, {60.0f, 60.0f}, {0.0f, 1.0f}, 1, true);
        // Same body, but a drawn position that drifts away from the other's, by 15.6 and 50.7 in
        // the last frame. If it leaked into the sound's run, the bytes would differ from the
        // second frame on.
        moving->Update(avatar, {60.0f + 0.4f * float(i), 60.0f + 1.3f * float(i)}, {0.0f, 1.0f}, 1, true);
        // The sound's own run comes first in its saved data; the entity's levels after it differ.
        std::vector<uint8_t> a(still->GetWalkSound()->GetDataSize()), b(moving->GetWalkSound()->GetDataSize());
        ASSERT_NE(still->GetWalkSound()->SaveLiveData(a.data()), 0u);
        ASSERT_NE(moving->GetWalkSound()->SaveLiveData(b.data()), 0u);
        // Only the leading BaseSoundLive bytes are compared, as what is saved after them may
        // differ between the two.
        ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(BaseSoundLive)), 0) << i;
        EXPECT_EQ(moving->GetWalkSound()->GetAttachTarget(), kOwner) << i;
        const XVector3f at = moving->GetWalkSound()->GetPosition();
        EXPECT_TRUE(at.x == 0.0f && at.y == 0.0f) << i << ": the run keeps the origin";
    }
}

TEST_F(GrubPoserTest, TheCreatureWhoseTurnItIsProbesAheadAndTheOthersAreMarked)
{
    MatchSpec::SetNumAlliances(2);
    MatchSpec::SetNumAllianceTeams(0, 0);
    MatchSpec::SetNumAllianceTeams(1, 1);
    // Puts team 0 into alliance 1, while alliance 0 stays empty. An alliance of 1 in the marks
    // below must then have been looked up and cannot be a default of 0.
    MatchSpec::SetAllianceTeam(1, 0, 0);
    const QelPtr<GrubPoser> active = MakePoser(0);
    const QelPtr<GrubPoser> other = MakePoser(1);
    SetTurnGrub(0);
    Update(*active, 1);
    Update(*other, 1);
    // The explorer tests at the prediction and puts it back on the body.
    EXPECT_EQ(physics->GetAvatar(avatar.GetIdent())->m_vNewPos.x, 60.0f);
    EXPECT_EQ(physics->GetAvatar(avatar.GetIdent())->m_vNewPos.y, 60.0f);
    // The update was given facing 1; the probe, which runs for the creature whose turn it is, has
    // changed it to 0.
    EXPECT_EQ(active->GetPoserLive().m_nFacing, 0);
    EXPECT_EQ(active->GetCoreLive().m_Actor.m_uType, ActorState::kType_None);
    EXPECT_EQ(other->GetCoreLive().m_Actor.m_uType, ActorState::kType_Grub);
    EXPECT_EQ(other->GetCoreLive().m_Actor.m_uAlliance, 1u);
    EXPECT_EQ(active->GetCoreLive().m_Actor.m_uUnit, 0u);
    EXPECT_EQ(other->GetCoreLive().m_Actor.m_uUnit, 1u);

    // Out of the rest state the probe does not run, and the facing stays the given one.
    active->SetIdle(false);
    active->SetBodyState(kBodyState_Jump);
    Update(*active, 1);
    EXPECT_EQ(active->GetPoserLive().m_nFacing, 1);
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(GrubPoserTest, WithoutTeamLogicTheSetUpIsReportedAndTheAITurnsTheSettersOff)
{
    // Has to happen before the poser is made, because it is the set-up that looks for the team
    // logic and reports its absence.
    teams = nullptr;
    const QelPtr<GrubPoser> poser = MakePoser();
    EXPECT_TRUE(asserts.Saw("TeamLogic::GetInstance()!=0 && \"TeamLogic not initialised\""));

    // In this mode the five calls below must return without touching the saved run, so that a
    // simulated move leaves no trace in the real creature.
    g_SimulationMode = 1;
    const std::vector<uint8_t> before = Block(*poser);
    poser->SetBodyState(kBodyState_Walk);
    poser->SetClipSpeed(3.0f);
    poser->SetMeshRotation(1.0f, 2.0f, 3.0f);
    poser->ClearBodyClips();
    poser->ResetPose();
    // Switched back before the check, so that a failure cannot leave the global set for later
    // tests.
    g_SimulationMode = 0;
    EXPECT_EQ(Block(*poser), before);
}

// The logical half of the poser runs the same with or without a mesh.
TEST_F(GrubPoserTest, AMeshlessCreatureDecidesWhatOneOnAMeshWithoutItsClipsDecides)
{
    struct Outcome
    {
        std::vector<std::vector<uint8_t>> runs;
        std::vector<XVector2f> predicted;
        uint32_t uRandom = 0;
        std::vector<uint8_t> flags;
    };
    // Plays one fixed script of 200 frames and records what the game's logic can see. Everything
    // that feeds it (seed, body, velocity, turn) is set anew here, because the second run would
    // otherwise start from what the first one left.
    const auto play = [this](bool bMesh) {
        Outcome outcome;
        // The mesh has clips, but none that the poser asks for, so each lookup fails on it as it
        // does without a mesh.
        if (bMesh) UseMesh({{"Unrelated", 1.0f}, {"Other", 0.5f}});
        taskManager->SeedLogicalRandom(99);
        avatar.SetPosition({60.0f, 60.0f});
        avatar.SetVelocity({1.5f, -2.0f});
        SetTurnGrub(0);
        const QelPtr<GrubPoser> poser = MakePoser();
        EXPECT_EQ(poser->GetMeshInstance() != nullptr, bMesh);
        const struct
        {
            int nFrame;
            int32_t nState;
        } script[] = {{40, kBodyState_Walk}, {80, kBodyState_Fall},         {110, kBodyState_BlastFlight},
                      {120, kBodyState_BlastFlight3}, {140, kBodyState_Splat}, {150, kBodyState_Die}};
        for (int frame = 0; frame < 200; ++frame) {
            // A state is entered before its frame's update, so the update already animates the new
            // state.
            for (const auto& step : script)
                if (step.nFrame == frame) poser->SetBodyState(step.nState);
            if (frame == 20) PokeId(*poser, "Emot", "Happy");
            if (frame == 60) PokeId(*poser, "Anim", "Wave");
            if (frame == 90) PokeFloat(*poser, "Stop", 100.0f);
            Update(*poser, frame % 2);
            // Drawn at another rate than the meshless one is (which is not drawn at all).
            for (int i = 0; i < (bMesh ? frame % 4 : 0); ++i) poser->ApplyPose();
            outcome.runs.push_back(Block(*poser));
            outcome.predicted.push_back(physics->GetAvatar(avatar.GetIdent())->m_vNewPos);
            // The shift binds tighter than the or: bit 0 is a finished death, bit 1 a finished
            // vault. The script has no vault, so the last frame's value is expected to be 1.
            outcome.flags.push_back(static_cast<uint8_t>(poser->IsDeathFinished() | poser->IsVaultFinished() << 1));
        }
        // The next number matches only if both runs drew equally often from the generator, which
        // catches an extra draw that left no other mark.
        outcome.uRandom = taskManager->GetLogicalRandomState().Next();
        return outcome;
    };
    // The meshless run must be first, as a mesh set by the other run would still be in use.
    const Outcome meshless = play(false);
    const Outcome missing = play(true);
    ASSERT_EQ(meshless.runs.size(), missing.runs.size());
    for (size_t i = 0; i < meshless.runs.size(); ++i) {
        // Stops at the first differing frame, which is where the cause lies; later frames would
        // differ only as a result.
        ASSERT_EQ(meshless.runs[i], missing.runs[i]) << "frame " << i;
        ASSERT_EQ(meshless.predicted[i].x, missing.predicted[i].x) << "frame " << i;
        ASSERT_EQ(meshless.predicted[i].y, missing.predicted[i].y) << "frame " << i;
    }
    EXPECT_EQ(meshless.flags, missing.flags);
    EXPECT_EQ(meshless.flags.back(), 1) << "dead";
    EXPECT_EQ(meshless.uRandom, missing.uRandom);
    EXPECT_TRUE(asserts.Entries().empty());
}

}  // namespace
}  // namespace PoserTest
