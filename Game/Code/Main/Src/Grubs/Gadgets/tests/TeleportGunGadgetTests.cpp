// The teleport gun over the utilities' world: where the beam starts and how it flies, what stops
// it and where the holder lands, the reach and the shot time, the hover, the teleports of a use
// and their count, a holder gone at the landing, and the restored block.

#include "UtilityTestSupport.h"

#include "Grubs/Gadgets/TeleportGunGadget.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Match/MatchSpec.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Fires a teleport gun's beam, lets it touch land or run out, and checks where the holder ends up
// and whether the use goes on. Fire puts the beam out, Land makes it strike, and the following
// frames go through Teleport and HoverStart to Aiming or Completion. A beam that hits nothing
// passes through Failed instead. The number of teleports comes from MatchSpec, which is shared
// between tests, so the fixture sets it before and cleans up after each one.
class TeleportGunGadgetTest : public UtilityTestBase
{
protected:
    void SetUp() override
    {
        UtilityTestBase::SetUp();
        MatchSpec::SetNumTeleSwings(0, 2);
        MatchSpec::SetInfiniteTeleSwings(0, false);
    }
    void TearDown() override
    {
        // The last row of the counting test leaves unlimited teleports switched on in the shared
        // match settings. Cleared here, the flag can't reach tests that follow.
        MatchSpec::SetInfiniteTeleSwings(0, false);
        UtilityTestBase::TearDown();
    }

    // The item's tweaks in front of the test's own: an aim all round with x along the angle.
    TeleportGunGadget& MakeGun(const std::string& tweaks = "")
    {
        // Because the first entry of a name is the one that counts, "MaxDistance = 20;" from a
        // caller beats the -1 here. The aim runs from -90 to 270 degrees, a full circle, so that a
        // test can fire in any direction.
        return MakeAngled<TeleportGunGadget>(
            Item(kEquip_TeleportGun,
                 tweaks + " MaxDistance = -1; OnCompletion = \"Nothing\"; AvatarRadius = 1; FireOffset = 5; ShotPower = 300; "
                          "ShotTimer = 1000; TeleportHoverSecs = 0.5; AvatarParticleFX = \"\"; "
                          "AimAngleHelper { Style = \"Click\"; LoopStyle = \"None\"; Speed = 10; UseFacing = false; "
                          "ShowReticle = false; Wedges { Wedge { Dir = \"MinToMax\"; Min = -90; Max = 270; Anim = \"\"; } } }"),
            kEquip_TeleportGun);
    }

    static void PressFire(TeleportGunGadget& gadget) { gadget.HandleOwnInput({15, Channel("Fire"), 1.0f}); }

    // Fired along the aim (degrees, x along it); the beam is out.
    void Fire(TeleportGunGadget& gadget, float fAim = 45.0f)
    {
        // The aim has to be set before the press, since the step below already sends the beam out
        // along it.
        AimAt(fAim);
        PressFire(gadget);
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_Beam);
    }

    // The beam touches a body of land in its next frame.
    void Land(TeleportGunGadget& gadget)
    {
        // The land is made at the beam's present place, so the strike happens wherever the flight
        // has got to. Afterwards the gadget is in Teleport, and the holder has not moved yet.
        TouchSensor(gadget.GetBeam(), Target(gadget.GetBeam().GetPosition(), "<Landscape>").GetAvatar());
        Step(gadget);
    }

    // Frames until the gadget leaves the state, at most n.
    uint32_t FramesIn(TeleportGunGadget& gadget, uint32_t uState, uint32_t n = 200)
    {
        uint32_t u = 0;
        // The frame that leaves the state is counted too. The limit keeps a gadget stuck in the
        // state from hanging the test.
        while (gadget.GetState() == uState && u < n) {
            Step(gadget);
            ++u;
        }
        return u;
    }
};

TEST_F(TeleportGunGadgetTest, TheBeamStartsFireOffsetAlongTheAimWithXAlongTheAngleAndStepsEachFrame)
{
    // Degrees run from the x axis here: 0 is level to the right and 90 straight up. At 45 both
    // parts of the 5 units are 3.54.
    const struct
    {
        float aim;
        XVector2f along;
    } cases[] = {
        {0.0f, {1.0f, 0.0f}},
        {90.0f, {0.0f, 1.0f}},
        {45.0f, {0.70710678f, 0.70710678f}},
        {180.0f, {-1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        TeleportGunGadget& gadget = MakeGun();
        Fire(gadget, c.aim);
        const XVector2f start = gadget.GetBeam().GetPosition();
        // The engine's table sines are good to a few thousandths.
        EXPECT_NEAR(start.x, kHolderAt.x + 5.0f * c.along.x, 0.01f) << c.aim;
        EXPECT_NEAR(start.y, kHolderAt.y + 5.0f * c.along.y, 0.01f) << c.aim;
        Step(gadget);
        const XVector2f at = gadget.GetBeam().GetPosition();
        // Checked on each axis, so a wrong direction fails as well as a wrong speed. A frame
        // covers 300 * 0.033 = 9.9 units, which at 45 degrees is 7.0 along x and 7.0 along y.
        EXPECT_NEAR(at.x - start.x, 300.0f * 0.033f * c.along.x, 0.02f) << c.aim;
        EXPECT_NEAR(at.y - start.y, 300.0f * 0.033f * c.along.y, 0.02f) << c.aim;
        gadget.Reset();
    }
}

TEST_F(TeleportGunGadgetTest, TheHolderLandsOnTheLastFreePointOfThePathAndItsOwnPlaceIntoAWall)
{
    Postmaster::SetupAvatarSensors("<Grub>", holder);
    const struct
    {
        const char* what;
        float aim;
        XVector2f from;
        uint32_t freeFrames;
        bool moved;
    } cases[] = {
        // Straight down the beam starts in the land: no free point, the holder stays where it is.
        {"straight into the ground", -90.0f, {40.0f, 16.0f}, 0, false},
        {"two frames up through the air", 90.0f, kHolderAt, 2, true},
    };
    for (const auto& c : cases) {
        // Set in each row, because a teleport in the row before would have moved the holder.
        holder.SetPosition(c.from);
        TeleportGunGadget& gadget = MakeGun();
        Fire(gadget, c.aim);
        for (uint32_t u = 0; u < c.freeFrames; ++u) Step(gadget);
        // Read before the landing frame. After two free frames the beam is 5 + 2 * 9.9 = 24.8
        // above the holder, and that is the height the holder must take.
        const XVector2f last = gadget.GetBeam().GetPosition();
        Land(gadget);
        EXPECT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_Teleport) << c.what;
        // The touch only chose the landing; it is this frame that places the holder and goes on to
        // the hover.
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_HoverStart) << c.what;
        const XVector2f at = holder.GetPosition();
        if (c.moved) {
            EXPECT_NEAR(at.y, last.y, 0.01f) << c.what << ": the point the beam left in its last frame";
        } else {
            EXPECT_FLOAT_EQ(at.x, c.from.x) << c.what;
            EXPECT_FLOAT_EQ(at.y, c.from.y) << c.what;
        }
        gadget.Reset();
    }
}

TEST_F(TeleportGunGadgetTest, TheHolderItselfNeverStopsTheBeam)
{
    // The creature whose turn it is carries both tags.
    Postmaster::SetupAvatarSensors("<ActiveGrub> <Grub>", holder);
    // The touch is a real one and the holder has a creature's tag, so the beam flies on only
    // because the body is the holder's own.
    TeleportGunGadget& gadget = MakeGun();
    Fire(gadget);
    TouchSensor(gadget.GetBeam(), holder);
    Step(gadget);
    EXPECT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_Beam);
}

TEST_F(TeleportGunGadgetTest, TeleportsLeftAreCountedAndToldUnlessUnlimitedAndTheLastOneCompletesTheUse)
{
    // The unlimited row starts with a single teleport on purpose: had it been counted, none would
    // be left and the use would complete instead of going back to aiming.
    const struct
    {
        const char* what;
        uint8_t swings;
        bool unlimited;
        uint8_t leftAfter;
        const char* told;
        uint32_t stateAfterHover;
    } cases[] = {
        {"two: one left, aiming again", 2, false, 1, "1", TeleportGunGadget::kTeleportGun_Aiming},
        {"one: none left, the use completes", 1, false, 0, "0", TeleportGunGadget::kTeleportGun_Completion},
        {"unlimited: never counted nor told", 1, true, 1, nullptr, TeleportGunGadget::kTeleportGun_Aiming},
    };
    const HudMan& hud = UseHud(1u << kHudComponent_Commentary);
    const auto* pCommentary = static_cast<const HudCommentary*>(hud.GetElement(kHudComponent_Commentary));
    ASSERT_NE(pCommentary, nullptr);
    for (const auto& c : cases) {
        MatchSpec::SetNumTeleSwings(0, c.swings);
        MatchSpec::SetInfiniteTeleSwings(0, c.unlimited);
        // The commentary keeps its queue from row to row, so a new line is found by the growth of
        // the count. The old count is also the index of the new entry.
        const uint32_t uToldBefore = pCommentary->GetQueueCount();
        TeleportGunGadget& gadget = MakeGun();
        Fire(gadget, 90.0f);
        Step(gadget);
        Land(gadget);
        // The count falls when the beam strikes, one frame before the holder is moved.
        EXPECT_EQ(gadget.GetTeleportGunLive().m_TeleportsLeft, c.leftAfter) << c.what;
        // Fatal on a mismatch, as the next lines read the entry that this count promises.
        ASSERT_EQ(pCommentary->GetQueueCount(), uToldBefore + (c.told ? 1u : 0u)) << c.what;
        if (c.told) {
            const HudCommentary::Entry& entry = pCommentary->GetQueued(uToldBefore);
            EXPECT_STREQ(entry.key.CStr(), "Gui.Weapon.TeleportsLeft") << c.what;
            ASSERT_EQ(entry.uNumValues, 1u);
            EXPECT_STREQ(entry.values[0].name.CStr(), "NumPorts");
            EXPECT_STREQ(entry.values[0].value.CStr(), c.told) << c.what;
        }
        // Two frames take the gadget through Teleport and HoverStart to the state of the row.
        Step(gadget);
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), c.stateAfterHover) << c.what;
        Step(gadget);
        // One frame later the row that reached Completion has given up its use, while the rows
        // that aim again still hold theirs.
        EXPECT_EQ(gadget.HasFlag(BaseGadget::kFlag_InUse), c.stateAfterHover == TeleportGunGadget::kTeleportGun_Aiming) << c.what;
        gadget.Reset();
    }
}

TEST_F(TeleportGunGadgetTest, WhileHoveringTheHolderIsStillWithoutGravityUntilTheHoverEnds)
{
    TeleportGunGadget& gadget = MakeGun();
    Fire(gadget, 90.0f);
    Step(gadget);
    Land(gadget);
    Step(gadget);
    Step(gadget);
    ASSERT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_Aiming);
    // Kept in a local, because the gadget sets its own value to 0 when the hover ends and the loop
    // below still needs the time.
    const uint32_t uHoverEnd = gadget.GetTeleportGunLive().m_HoverEnd;
    EXPECT_GT(uHoverEnd, taskMan->GetGameClock());
    uint32_t uHovered = 0;
    while (taskMan->GetGameClock() < uHoverEnd + 66) {
        // Given anew in each frame, so a velocity of zero after the step must be the gadget's
        // doing and not left from the frame before.
        holder.SetVelocity({1.0f, -3.0f});
        // Worked out before the step, with the clock the frame runs at. A frame exactly at the end
        // time already counts as free.
        const bool bHovering = uHoverEnd > taskMan->GetGameClock();
        const GadgetUpdateRecord record = Step(gadget);
        // The factor is reported in the free frames too, where it must be 1, so that gravity comes
        // back after the hover's 0.
        EXPECT_EQ(record.m_bSecondFactor, 1);
        if (bHovering) {
            ++uHovered;
            EXPECT_EQ(record.m_fSecondFactor, 0.0f);
            EXPECT_EQ(holder.GetVelocity().x, 0.0f);
            EXPECT_EQ(holder.GetVelocity().y, 0.0f);
        } else {
            EXPECT_EQ(record.m_fSecondFactor, 1.0f);
            EXPECT_EQ(holder.GetVelocity().y, -3.0f) << "free again";
            EXPECT_EQ(gadget.GetTeleportGunLive().m_HoverEnd, 0u);
        }
    }
    // 500 ms hold about 15 frames of 33 ms; the lower bound leaves room for those gone by before
    // the loop starts.
    EXPECT_GE(uHovered, 10u) << "half a second of 33 ms frames";
}

TEST_F(TeleportGunGadgetTest, ABeamFailsBeyondTheReachOrTheShotTimeAndTheUseEndsAfterTheShotTime)
{
    const struct
    {
        const char* what;
        const char* reach;
        uint32_t maxFrames;
    } cases[] = {
        // 9.9 units a frame from 5 out: past 20 within three frames.
        {"a reach of 20", "MaxDistance = 20;", 3},
        // No reach: the beam flies its whole 200 ms (seven frames).
        {"a negative reach is no limit", "MaxDistance = -5;", 7},
    };
    for (const auto& c : cases) {
        TeleportGunGadget& gadget = MakeGun(std::string(c.reach) + " ShotTimer = 200;");
        Fire(gadget, 0.0f);
        const uint32_t uFlew = FramesIn(gadget, TeleportGunGadget::kTeleportGun_Beam);
        EXPECT_LE(uFlew, c.maxFrames) << c.what;
        // Together the two checks allow a range of three frames: 1 to 3 with the reach of 20,
        // where the beam is at 14.9 after one frame and 24.8 after two, and 5 to 7 with the timer
        // alone, where six frames make 198 ms and seven 231. The ranges don't meet, so the rows
        // can't be mistaken for each other.
        EXPECT_GE(uFlew + 2, c.maxFrames) << c.what;
        EXPECT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_Failed) << c.what;
        EXPECT_FLOAT_EQ(holder.GetPosition().y, kHolderAt.y) << c.what << ": no teleport";
        // A failed beam keeps the use open until the shot time is over, so the test first waits
        // for the gadget to leave Failed.
        FramesIn(gadget, TeleportGunGadget::kTeleportGun_Failed);
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.what << ": the use completes once the shot time passed";
        gadget.Reset();
    }
}

TEST_F(TeleportGunGadgetTest, AHolderGoneAtTheLandingIsNeverMovedAndTheUseEnds)
{
    TeleportGunGadget& gadget = MakeGun();
    Fire(gadget, 90.0f);
    Step(gadget);
    // The block's holder copy names a body that is gone.
    std::vector<uint8_t> block = SaveGadget(gadget);
    const uint32_t uStale = 0xDEAD0000u;
    // The holder's handle starts at byte 12 of the block. Its ident stays as it was, within the
    // table, and just the four bytes after it change, so the restore accepts the handle and the
    // mismatch shows when the body is needed.
    std::memcpy(&block[12 + 4], &uStale, 4);
    ASSERT_EQ(gadget.RestoreLiveData(block.data()), block.size());
    // The restore takes two calls, the data first and then the step that follows it, before the
    // gadget runs another frame.
    gadget.OnPostRestore();
    Land(gadget);
    // Cleared after the landing, so the report looked for below must come from the teleport frame.
    asserts.Clear();
    Step(gadget);
    EXPECT_TRUE(asserts.Saw("the teleport gun's holder is valid at the teleport"));
    // No hover follows, as there is nobody to hold in the air; the next frame closes the use.
    EXPECT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_Completion);
    EXPECT_FLOAT_EQ(holder.GetPosition().y, kHolderAt.y);
    Step(gadget);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse));
}

TEST_F(TeleportGunGadgetTest, TheBlockIs293BytesAndARestoredShotFliesOnAsTheSavedOne)
{
    // Slow, so that 30 frames stay inside the world.
    TeleportGunGadget& gadget = MakeGun("ShotPower = 60;");
    EXPECT_EQ(gadget.GetDataSize(), 293u);
    Fire(gadget, 30.0f);
    Step(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // Joined by OR, the four bytes give 0 only if each of them is 0. Stray values there would make
    // two blocks of the same state differ.
    EXPECT_EQ(block[1] | block[2] | block[3] | block[75], 0) << "zero padding";
    const uint32_t uClock = taskMan->GetGameClock();
    // Collects the gadget's block and the beam's place after each of thirty frames as plain bytes,
    // so that two flights can be compared bit for bit.
    const auto run = [&] {
        std::vector<uint8_t> frames;
        for (int i = 0; i < 30; ++i) {
            Step(gadget);
            const std::vector<uint8_t> now = SaveGadget(gadget);
            frames.insert(frames.end(), now.begin(), now.end());
            const XVector2f beam = gadget.GetBeam().GetPosition();
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&beam);
            frames.insert(frames.end(), p, p + sizeof beam);
        }
        return frames;
    };
    const XVector2f beamAt = gadget.GetBeam().GetPosition();
    const std::vector<uint8_t> first = run();
    // The beam's body is the physics' to restore; the gadget's block holds its own part.
    taskMan->SetTime(uClock);
    // Clock, body and block must all be back at the saved frame before the second run. The copied
    // handle names the same body, so setting its position moves the beam itself.
    AvatarHandle beam;
    beam.Copy(gadget.GetBeam());
    beam.SetPosition(beamAt);
    ExpectRoundTrip(gadget, block, asserts);
    // Exact equality, without a tolerance: one differing bit in any frame is a flight that went
    // another way.
    EXPECT_EQ(run(), first);

    const float fNaN = std::nanf("");
    uint32_t uNaN = 0;
    std::memcpy(&uNaN, &fNaN, 4);
    // 0xFFFE is 65534, too large for an ident in the avatar table, and 0xFFFFFFFE is -2 when read
    // as signed. Unlike the stale handle of the test before, this ident is already refused by the
    // restore.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 6", 20, 6u, "the teleport gun's state is 0..5"},
        {"an angle that is no number", 44, uNaN, "the teleport gun's numbers are finite"},
        {"a holder outside the table", 12, 0xFFFEu, "m_uIdent < AVATARS_MAX"},
        {"an activity of -2", 68, 0xFFFFFFFEu, "the teleport gun's activity is -1 or an id"},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // A rejected block ends the use rather than flying on: the saved state was Beam, and the
        // gadget must come back in Completion.
        EXPECT_EQ(gadget.GetState(), TeleportGunGadget::kTeleportGun_Completion) << c.what;
    }
}

}  // namespace
