// The grave digger: its table of items over a round's allowances, and the gadget over a round of
// real creatures (the dig without a gravestone, the probe's start point and the crate, the touches
// near and far, and the restored block).

#include "MeleeCreatureTestSupport.h"

#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Gadgets/GraveDiggerGadget.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"

#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- The table ------------------------------------------------------------------------------------

constexpr uint32_t kDigItems[] = {kEquip_PodBomb, kEquip_BellCharge,   kEquip_Albatross, kEquip_Armageddon, kEquip_ChargingBison,
                                  kEquip_Monolith, kEquip_Wanderer, kEquip_Marshy,    kEquip_ControlledStrike};

// Two rounds of two teams; in each, every item 2 and allowed.
class GraveDiggerTableTest : public GrubsTest::MatchSpecTest
{
protected:
    // Rounds 0 and 1 get the same allowances before the round is opened. The loop starts at item
    // 1, so item 0 is left as the spec builder made it. OpenRound and then LockRound make round 0
    // the current one, and the same pair called again moves on to round 1.
    void SetUp() override
    {
        MatchSpecTest::SetUp();
        GrubsTest::BuildConsistentSpec(2, 1, 2);
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t e = 1; e < kEquip_Max; ++e) MatchSpec::SetEquipment(r, 0, e, 2, 0, 1, 1);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        tasks.SetUpdateType(kUpdateTypeLogical);
        // A fixed seed gives the logical random stream the same sequence in each run, so a check
        // on drawn items does not pass one time and fail the next.
        tasks.SeedLogicalRandom(77);
    }

    // Only these items of the table allowed in the round.
    static void AllowOnly(uint32_t uRound, std::vector<uint32_t> items)
    {
        // The first loop shuts out all nine items and the second lets the listed ones back in, so
        // their order matters. Both write the count 2 again, which also undoes a count of 255 left
        // by an earlier case. The dig table does not follow by itself here: the tests call
        // BuildDigTable after the allowances are set.
        for (uint32_t e : kDigItems) MatchSpec::SetEquipment(uRound, 0, e, 2, 0, 0, 1);
        for (uint32_t e : items) MatchSpec::SetEquipment(uRound, 0, e, 2, 0, 1, 1);
    }

    static std::vector<int32_t> Draws(uint32_t n)
    {
        std::vector<int32_t> draws;
        for (uint32_t i = 0; i < n; ++i) draws.push_back(GraveDiggerGadget::ChooseEquipment());
        return draws;
    }

    TaskManager tasks;
};

TEST_F(GraveDiggerTableTest, TheNineItemsWeighAlikeAndARoundsFiltersDecideWhichMayBeDrawn)
{
    GraveDiggerGadget::BuildDigTable();
    // The loop runs over the whole range of items, 0 included, so it catches an item wrongly in
    // the table as well as one of the nine missing from it.
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        const bool bItem = std::find(std::begin(kDigItems), std::end(kDigItems), e) != std::end(kDigItems);
        EXPECT_EQ(GraveDiggerGadget::IsDigEnabled(static_cast<int32_t>(e)), bItem) << EquipTable::GetName(static_cast<int32_t>(e));
    }
    const struct
    {
        const char* what;
        std::vector<uint32_t> allowed;
        int32_t unlimited;  // an allowed item the first team has without limit
        // The item that each of the six draws must give. In the last two cases nothing can be
        // drawn, and the expected kEquip_PodBomb is the fallback, given although the round does
        // not allow it.
        int32_t always;
    } cases[] = {
        {"one item allowed", {kEquip_Monolith}, -1, kEquip_Monolith},
        {"the other allowed one unlimited", {kEquip_Albatross, kEquip_Wanderer}, kEquip_Wanderer, kEquip_Albatross},
        {"nothing allowed", {}, -1, kEquip_PodBomb},
        {"only an unlimited one", {kEquip_Marshy}, kEquip_Marshy, kEquip_PodBomb},
    };
    for (const auto& c : cases) {
        AllowOnly(0, c.allowed);
        // The count 255 stands for unlimited. It has to be set after AllowOnly, which would put it
        // back to 2, and before the table is built. In the second case Albatross keeps 2 and
        // Wanderer has 255, so only Albatross is left to draw.
        if (c.unlimited >= 0) MatchSpec::SetEquipment(0, 0, static_cast<uint32_t>(c.unlimited), 255, 0, 1, 1);
        GraveDiggerGadget::BuildDigTable();
        EXPECT_EQ(Draws(6), std::vector<int32_t>(6, c.always)) << c.what;
    }
}

TEST_F(GraveDiggerTableTest, EveryAllowedItemIsDrawnAndAnotherRoundDrawsFromItsOwnAllowances)
{
    AllowOnly(0, {kEquip_Albatross, kEquip_Monolith});
    AllowOnly(1, {kEquip_Wanderer});
    // One build serves both rounds: it is made while round 0 is current and is not repeated after
    // the round changes below.
    GraveDiggerGadget::BuildDigTable();
    // With two items of equal weight, 40 draws would miss one of them about twice in 2^40 runs, so
    // both must turn up.
    const std::vector<int32_t> first = Draws(40);
    EXPECT_NE(std::find(first.begin(), first.end(), kEquip_Albatross), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), kEquip_Monolith), first.end());
    for (int32_t e : first) EXPECT_TRUE(e == kEquip_Albatross || e == kEquip_Monolith) << EquipTable::GetName(e);
    MatchSpec::OpenRound();
    MatchSpec::LockRound();
    // The draws below mean something only in round 1, so the test stops here if the round did not
    // move on.
    ASSERT_EQ(MatchSpec::GetCurrentRoundIndex(), 1);
    EXPECT_EQ(Draws(5), std::vector<int32_t>(5, kEquip_Wanderer)) << "the table follows the round it is drawn in";
}

// ---- The gadget -----------------------------------------------------------------------------------

class GraveDiggerTest : public GadgetTest::MeleeCreatureTest<GraveDiggerGadget>
{
protected:
    // The probe: 3 units out, 3.3 units a frame; the start point beyond 10, the crate 6 past it.
    static constexpr float kOffset = 3.0f;
    // The offset, safe distance and space repeat FireOffset, SafeDistFromGrub and SpaceReq from
    // the keys in SetUp, and the step is what ShotPower = 100 gives in a frame. Change a key and
    // its constant together, or the expected places no longer fit.
    static constexpr float kStep = 3.3f;
    static constexpr float kSafe = 10.0f;
    static constexpr float kSpace = 6.0f;

    void SetUp() override
    {
        SetUpWorld(kEquip_GraveDigger, "GraveDigger", {{GraveDiggerGadget::kSuccessSound}, {GraveDiggerGadget::kFailSound}});
        grubMan->SelectTurnGrub();
        const std::string keys = std::string(kCreatureTweaks) +
                                 " FireAngleMin = 0; FireAngleMax = 45; AvatarRadius = 2; FireOffset = 3; ShotPower = 100; "
                                 "SafeDistFromGrub = 10; SpaceReq = 6;";
        // The stock keys are replaced by ones with round numbers. Reequip has to come after the
        // new tree is in the cache, so that the gadget is equipped with these values.
        TweakCache::Clear();
        tree = Parse("GraveDigger { Gadget { " + keys + " } Poser { } }");
        TweakCache::Add(tree);
        Reequip(kEquip_GraveDigger);
        // Expected x positions are mirrored by the way the holder faces: with the holder at x = 20
        // the probe starts at 23 when sign is 1 and at 17 when it is -1.
        sign = Creature(0).GetFacing() == 1 ? 1.0f : -1.0f;
        asserts.Clear();
    }

    // The team's ammunition of every item, summed (unlimited ones left out).
    uint32_t TeamAmmo() const
    {
        // The dug item is drawn by chance, so the tests compare this sum before and after a dig
        // instead of asking for one particular item. A sum higher by 1 means one item was given.
        uint32_t uSum = 0;
        for (uint32_t e = 1; e < kEquip_Max; ++e) {
            const uint32_t u = teams->GetAmmo(0, e);
            if (u != 255) uSum += u;
        }
        return uSum;
    }

    // Fire with a gravestone in reach, and the frame the probe starts.
    void DigAtGrave()
    {
        // The punch only finds the grave; the probe starts one frame later. Tests that call this
        // therefore begin with the probe at its starting offset, not yet moved.
        Punch({Body("<Gravestone>", {25.0f, 60.0f})});
        ASSERT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Found);
        Frame();
        ASSERT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Probe);
    }

    float ProbeX() const { return gadget->GetProbe().GetPosition().x; }

    // The contact of the probe with the body, as the physics step leaves it.
    void TouchProbe(const AvatarHandle& body)
    {
        // The contact is written by hand into the probe's interactions, so the two bodies need not
        // really overlap. Call it just before the Frame that should see the touch.
        Penetration record;
        MakePenetration(*physics, gadget->GetProbe().GetIdent(), {1.0f, 0.0f}, record, body.GetPosition(), body.GetIdent());
        physics->AppendInteraction(gadget->GetProbe().GetIdent(), record, &ReplaceInteraction, 0);
        asserts.Clear();
    }

    float sign = 1.0f;
};

TEST_F(GraveDiggerTest, WithoutAGravestoneTheDigFailsCountsAndSendsNoProbe)
{
    const uint32_t uAmmo = TeamAmmo();
    // The turn clock is stopped first, so that finding it running afterwards shows that even a
    // failed dig starts it.
    turn->SetClockRunning(0);
    Punch({});
    EXPECT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Done);
    ASSERT_NE(gadget->GetResultSound(), nullptr);
    EXPECT_STREQ(gadget->GetResultSound()->GetSoundId(), GraveDiggerGadget::kFailSound);
    EXPECT_EQ(gadget->GetDeploymentCount(), 1u);
    EXPECT_EQ(turn->GetClockRunning(), 1);
    const float fStart = ProbeX();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(ProbeX(), fStart) << "no probe flies";
    EXPECT_FALSE(gadget->GetProbe().IsUpdated()) << "out of the physics step";
    EXPECT_EQ(TeamAmmo(), uAmmo);
    EXPECT_EQ(gadget->GetState(), MeleeGadget::kMelee_Done);
}

TEST_F(GraveDiggerTest, OnAClearPathTheStartPointIsTheFirstPlaceBeyondTheSafeDistanceAndTheItemDropsThere)
{
    const uint32_t uAmmo = TeamAmmo();
    DigAtGrave();
    ASSERT_NE(gadget->GetResultSound(), nullptr);
    EXPECT_STREQ(gadget->GetResultSound()->GetSoundId(), GraveDiggerGadget::kSuccessSound);
    EXPECT_FLOAT_EQ(ProbeX(), 20.0f + sign * kOffset);
    std::vector<float> places;
    // The places out from the holder are 3, 6.3, 9.6, 12.9, 16.2 and 19.5. The start point is
    // taken at 12.9, and the frame that begins at 19.5, which is 6.6 past it, ends the probe. The
    // limit of 10 keeps the loop finite if the phase never changes.
    for (int i = 0; i < 10 && gadget->GetDiggerLive().m_Phase == GraveDiggerGadget::kPhase_Probe; ++i) {
        places.push_back(ProbeX());
        Frame();
    }
    const XVector2f start = gadget->GetDiggerLive().m_StartPoint;
    // The first place farther than 10 from the holder: 3 + 3 x 3.3 = 12.9 out.
    EXPECT_NEAR(start.x, 20.0f + sign * (kOffset + 3.0f * kStep), 0.001f);
    EXPECT_FLOAT_EQ(start.y, 60.0f);
    EXPECT_EQ(places.size(), 6u) << "two steps of 3.3 pass the 6 units of space";
    EXPECT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Done);
    EXPECT_TRUE(asserts.Saw("the grave digger's crate could not drop: the item goes to the team"))
        << "no payload manager here: the crate cannot drop";
    EXPECT_EQ(TeamAmmo(), uAmmo + 1) << "so the item goes straight to the team";
    EXPECT_EQ(gadget->GetDeploymentCount(), 1u);
}

TEST_F(GraveDiggerTest, ATouchNearTheHolderTurnsTheProbeAndOneFarOffGivesTheItemAtOnce)
{
    const uint32_t uAmmo = TeamAmmo();
    DigAtGrave();
    const AvatarHandle& wall = Body("<Grub>", {20.0f + sign * 5.0f, 60.0f});
    // The probe is still only 3 units out here, well within sqrt(10 x 10 + 6 x 6) = 11.66, so the
    // touch turns it to FireAngleMax, 45 degrees, kept in radians.
    TouchProbe(wall);
    Frame();
    EXPECT_FLOAT_EQ(gadget->GetDiggerLive().m_fProbeAngle, 45.0f * 3.14159265358979f / 180.0f) << "a touch within 11.7";
    EXPECT_GT(gadget->GetProbe().GetPosition().y, 60.0f) << "and it flies on upwards";
    EXPECT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Probe);
    for (int i = 0; i < 4; ++i) Frame();
    const XVector2f holder = Creature(0).GetAvatar().GetPosition();
    const XVector2f probe = gadget->GetProbe().GetPosition();
    // This makes sure that the probe has passed 11.66 before the second touch. The same wall,
    // still 5 units from the holder, is used again, so it is the probe's own distance that decides
    // and not that of the body it touches.
    ASSERT_GT(std::hypot(probe.x - holder.x, probe.y - holder.y), std::sqrt(kSafe * kSafe + kSpace * kSpace));
    ASSERT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Probe);
    TouchProbe(wall);
    Frame();
    EXPECT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Done);
    EXPECT_EQ(TeamAmmo(), uAmmo + 1) << "straight into the team's stock";
    // A clear flight also ends in the done phase with one more item, so the absent crate message
    // is what tells this ending apart.
    EXPECT_FALSE(asserts.Saw("the grave digger's crate could not drop: the item goes to the team")) << "no crate";
}

TEST_F(GraveDiggerTest, TheBlockIs389BytesAndAFlyingProbeRestoresToItsBytesWhileABadRunIsReported)
{
    EXPECT_EQ(gadget->GetDataSize(), 389u);
    DigAtGrave();
    // One frame of flight moves the probe off its starting place before the block is saved.
    Frame();
    std::vector<uint8_t> block = SavedBlock(*gadget);
    ExpectRoundTrip(*gadget, block, asserts);
    const struct
    {
        const char* what;
        // Byte offset into the gadget's whole saved block, where the digger's own data comes
        // first.
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"the phase 3", 0, 3, "!\"Unknown GraveDigger Phase!\""},
        {"a probe of another body", 4, 0x0123, "the probe is the gadget's own body"},
        {"a found word of 2", 12, 2, "m_Ld.m_bFound is 0 or 1"},
        {"an angle that is no number", 32, 0x7FC00000u, "the grave digger's probe numbers are finite"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> changed = block;
        // The probe's ident is two bytes wide and the other fields four. Copying four bytes at
        // offset 4 would also change what follows the ident. Each case starts from a fresh copy of
        // the good block, so it has just one wrong field.
        std::memcpy(&changed[c.offset], &c.value, c.offset == 4 ? 2 : 4);
        asserts.Clear();
        gadget->RestoreLiveData(changed.data());
        gadget->OnPostRestore();
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // Whichever field is wrong, the whole run is dropped: the phase goes back to waiting, the
        // melee state is done, and the probe handle again names the gadget's own body.
        EXPECT_EQ(gadget->GetDiggerLive().m_Phase, GraveDiggerGadget::kPhase_Wait) << c.what;
        EXPECT_EQ(gadget->GetState(), MeleeGadget::kMelee_Done) << c.what;
        EXPECT_EQ(gadget->GetDiggerLive().m_Probe.GetIdent(), gadget->GetProbe().GetIdent()) << c.what;
    }
}

}  // namespace
