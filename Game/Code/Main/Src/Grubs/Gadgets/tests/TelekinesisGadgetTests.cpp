// The telekinesis over the utilities' world: where the trigger starts and how it flies, what it
// grabs and what ends the shot, the target test and the turns, the move and the completion's
// wait, and the object given back whatever state a reset or a restored block cuts it in.

#include "UtilityTestSupport.h"

#include "Grubs/Gadgets/TelekinesisGadget.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Drives a telekinesis gadget frame by frame through its whole use and checks the state, the
// object and the gadget's block along the way. The fixture's helpers build on one another: Grab
// fires first, and Confirm needs a gadget that is already placing. A full use runs Seeking,
// Placing, Moving, Appearing, Ending and Done, and the object is hidden from the Moving frame
// until the Appearing frame. The tests share the base's clock, target helper and holder, so those
// that walk a table reset the gadget or hide the object again between rows.
class TelekinesisGadgetTest : public UtilityTestBase
{
protected:
    static constexpr XVector2f kObjectAt = {70.0f, 30.0f};
    static constexpr XVector2f kDestination = {90.0f, 40.0f};

    TelekinesisGadget& MakeTelekinesis(const std::string& tweaks = "")
    {
        // The caller's tweaks stand in front of the defaults, and the first of two entries with
        // the same name has to win: the row without flight time passes "ShotTimer = 0;" ahead of
        // the 1000 here and expects the shot to end one frame after firing.
        return MakeAngled<TelekinesisGadget>(
            Item(kEquip_Telekinesis, tweaks + " OnCompletion = \"Nothing\"; AvatarRadius = 1; FireOffset = 5; ShotPower = 300; "
                                              "ShotTimer = 1000; MaxDistance = 50; AvatarParticleFX = \"\";"),
            kEquip_Telekinesis);
    }

    void PressFire(TelekinesisGadget& gadget) { gadget.HandleOwnInput({15, Channel("Fire"), 1.0f}); }

    // Fired level to the right: answers the time of the firing frame.
    uint32_t Fire(TelekinesisGadget& gadget)
    {
        AimAt(90.0f);
        PressFire(gadget);
        // Read before the step, so it is the time the firing frame itself runs at. The end of the
        // shot is measured from here.
        const uint32_t uTime = taskMan->GetGameClock();
        Step(gadget);
        // An EXPECT, since the fatal ASSERT forms can't be used in a function that returns a
        // value. A failed shot is reported here and the test runs on.
        EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Seeking);
        return uTime;
    }

    // Fired, and the object touched in the next frame: the gadget is placing.
    uint32_t Grab(TelekinesisGadget& gadget, PhysicsObject& object)
    {
        const uint32_t uFired = Fire(gadget);
        // The touch needs a trigger that is already out, so it comes after the firing frame. The
        // gadget acts on it in the step that follows.
        TouchSensor(gadget.GetTrigger(), object.GetAvatar());
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Placing);
        return uFired;
    }

    // The destination confirmed: the next frame begins the move.
    void Confirm(TelekinesisGadget& gadget, const XVector2f& at = kDestination)
    {
        // The cursor is put on the point before the helper tracks, and one whole frame runs in
        // Track before the selection is finished. Going straight to Finished would skip the frame
        // in which the gadget sees the point while it is still being chosen.
        target->SetTargetAndCursor(at);
        target->SetState(TargetHelper::kState_Track);
        Step(gadget);
        target->SetState(TargetHelper::kState_Finished);
        Step(gadget);
        // A failing ASSERT leaves this helper but not the test that called it, so callers check
        // the state they depend on again.
        ASSERT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Moving);
    }

    static void ExpectGivenBack(const PhysicsObject& object, const XVector2f& at, const char* what)
    {
        // While it is moved the object is invisible and has a mass of -1, so being given back
        // means all of it at once: visible, active, its old mass of 4 and the expected place.
        EXPECT_TRUE(object.IsVisible()) << what;
        EXPECT_TRUE(object.IsActive()) << what;
        EXPECT_FLOAT_EQ(object.GetAvatar().GetMass(), 4.0f) << what;
        EXPECT_FLOAT_EQ(object.GetAvatar().GetPosition().x, at.x) << what;
        EXPECT_FLOAT_EQ(object.GetAvatar().GetPosition().y, at.y) << what;
    }
};

TEST_F(TelekinesisGadgetTest, TheBlockIs305BytesAndASavedGrabRestoresToTheSameBytes)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeTelekinesis();
    EXPECT_EQ(gadget.GetDataSize(), 305u);
    // Saved with an object in hand, so that the round trip covers the grabbed handle and not just
    // an idle block.
    Grab(gadget, object);
    ExpectRestoresToItsOwnBytes(gadget);
    EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Placing);
}

TEST_F(TelekinesisGadgetTest, TheTriggerStartsFireOffsetAlongTheAimFromStraightUpAndStepsEachFrame)
{
    // The offset is 5 units along the aim. At 135 degrees, halfway between level and up, that is 5
    // * 0.7071 = 3.54 to the right and 3.54 up.
    const struct
    {
        float aim;  // the aim helper's degrees: 0 down, 90 level, 180 up
        XVector2f start;
    } cases[] = {
        {180.0f, {kHolderAt.x, kHolderAt.y + 5.0f}},
        {90.0f, {kHolderAt.x + 5.0f, kHolderAt.y}},
        {135.0f, {kHolderAt.x + 5.0f * 0.70710678f, kHolderAt.y + 5.0f * 0.70710678f}},
    };
    for (const auto& c : cases) {
        auto& gadget = MakeTelekinesis();
        AimAt(c.aim);
        PressFire(gadget);
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Seeking) << c.aim;
        // The engine's table sines are good to a few thousandths.
        EXPECT_NEAR(gadget.GetTrigger().GetPosition().x, c.start.x, 0.01f) << c.aim;
        EXPECT_NEAR(gadget.GetTrigger().GetPosition().y, c.start.y, 0.01f) << c.aim;
        // The firing frame leaves the trigger on its start; the flight begins with this second
        // step. At a power of 300 one frame of 0.033 s covers 9.9 units, measured as a length so
        // that the same number holds for any aim.
        Step(gadget);
        const XVector2f at = gadget.GetTrigger().GetPosition();
        EXPECT_NEAR(std::hypot(at.x - c.start.x, at.y - c.start.y), 300.0f * 0.033f, 0.02f) << c.aim << ": one step";
        gadget.Reset();
    }
}

TEST_F(TelekinesisGadgetTest, OnlyAnObjectIsGrabbedTheLaterOfTwoAndOtherBodiesEndTheShotWhenNothingIs)
{
    // The numbers in touched and held are positions in the bodies list built for each row, so the
    // two must keep the same order.
    const struct
    {
        const char* what;
        std::vector<int> touched;  // 0 the first object, 1 the second, 2 land, 3 a creature, 4 the holder
        uint32_t state;
        int held;  // the object held, or -1
    } cases[] = {
        {"nothing", {}, TelekinesisGadget::kTelekinesis_Seeking, -1},
        {"the holder", {4}, TelekinesisGadget::kTelekinesis_Seeking, -1},
        {"land", {2}, TelekinesisGadget::kTelekinesis_Ending, -1},
        {"a creature", {3}, TelekinesisGadget::kTelekinesis_Ending, -1},
        {"two objects", {0, 1}, TelekinesisGadget::kTelekinesis_Placing, 1},
        {"land, then an object", {2, 0}, TelekinesisGadget::kTelekinesis_Placing, 0},
    };
    // The holder gets the same tag as the creature that ends a shot. The holder's row can then
    // pass only if the gadget tells its own holder apart from other creatures.
    Postmaster::SetupAvatarSensors("<Grub>", holder);
    for (const auto& c : cases) {
        std::vector<const AvatarHandle*> bodies = {&SpawnObject(kObjectAt).GetAvatar(), &SpawnObject({76.0f, 30.0f}).GetAvatar(),
                                                   &Target({60.0f, 30.0f}, "<Landscape>").GetAvatar(),
                                                   &Target({62.0f, 30.0f}, "<Grub>").GetAvatar(), &holder};
        auto& gadget = MakeTelekinesis();
        Fire(gadget);
        // All touches of a row arrive before the single step, so the gadget weighs them together.
        // With {0, 1} the second object replaces the first, and with {2, 0} the object wins
        // although the land was touched earlier.
        for (int n : c.touched) TouchSensor(gadget.GetTrigger(), *bodies[static_cast<size_t>(n)]);
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), c.state) << c.what;
        if (c.held >= 0) {
            EXPECT_EQ(gadget.GetTelekinesisLive().m_Grabbed.GetIdent(), bodies[static_cast<size_t>(c.held)]->GetIdent()) << c.what;
        }
        gadget.Reset();
    }
}

TEST_F(TelekinesisGadgetTest, APointIsTakenWhereTheObjectFitsWithinReachAndAFreeFarPointIsStillRecorded)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeTelekinesis();
    Grab(gadget, object);
    constexpr int32_t kNone = -1;
    // Each row with a box has a point of its own. Were the crate tested at the gravestone's (94,
    // 42), the target recorded by the row before would look as if the crate's point had been
    // recorded too.
    const struct
    {
        const char* what;
        int32_t code;  // the explorer's answer of a box at the point, or none
        XVector2f point;
        bool valid;
        bool recorded;
    } cases[] = {
        {"free air within reach", kNone, kDestination, true, true},
        {"free air out of reach", kNone, {125.0f, 40.0f}, false, true},
        {"in the land", kNone, {90.0f, 5.0f}, false, false},
        {"a mine", kLocationExplorer_Mine, {92.0f, 42.0f}, true, true},
        {"a gravestone", kLocationExplorer_Gravestone, {94.0f, 42.0f}, true, true},
        {"a crate", kLocationExplorer_Crate, {96.0f, 42.0f}, false, false},
        {"a creature", kLocationExplorer_Grub, {98.0f, 42.0f}, false, false},
        {"no number", kNone, {std::nanf(""), 40.0f}, false, false},
    };
    for (const auto& c : cases) {
        AvatarHandle box;
        // A box stands in for the mine, crate or creature: what matters is the code its body
        // answers to the location explorer. Its bounds are refreshed last, once size, place and
        // answer are set.
        if (c.code != kNone) {
            box.Create(kAS_Box, -1);
            box.SetHalfSize(1.0f, 1.0f);
            box.SetFlags(kAF_Active);
            box.SetPosition(c.point);
            box.SetNewPosition(c.point);
            man->GetBody(box.GetIdent())->m_Responses[g_uLocationExplorer] = c.code;
            man->RefreshAvatarBounds(box.GetIdent());
        }
        // The recorded target is read before and after, because asking whether a point is valid
        // also writes it down in some cases. Out of reach, the point is refused and still
        // recorded.
        const XVector2f before = {gadget.GetTelekinesisLive().m_fTargetX, gadget.GetTelekinesisLive().m_fTargetY};
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(c.point), c.valid) << c.what;
        const XVector2f recorded = {gadget.GetTelekinesisLive().m_fTargetX, gadget.GetTelekinesisLive().m_fTargetY};
        EXPECT_EQ(recorded.x == c.point.x && recorded.y == c.point.y, c.recorded) << c.what;
        // The comparison above can't show that a NaN was kept out, since NaN equals nothing,
        // itself included. Comparing with the old x does: a recorded NaN would fail here.
        if (!c.recorded) {
            EXPECT_EQ(recorded.x, before.x) << c.what;
        }
        EXPECT_FLOAT_EQ(object.GetAvatar().GetNewAngle(), 0.0f) << c.what << ": the grab angle is back";
        // Released before the next row, which would otherwise still find this box in the world.
        box.Release();
    }
}

TEST_F(TelekinesisGadgetTest, EachRotatePressTurnsTheObject15DegreesAndAGrabStartsAtNone)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeTelekinesis();
    Grab(gadget, object);
    // One press is 0.2617994 radians, or 15 degrees. The first pass expects exactly one such step,
    // which shows that the grab began without a turn; after three presses the rotation is 0.7854,
    // or 45 degrees.
    for (int i = 1; i <= 3; ++i) {
        PressRotate(gadget);
        Step(gadget);
        EXPECT_FLOAT_EQ(gadget.GetTelekinesisLive().m_fRotation, i * 0.2617994f) << i;
    }
    Confirm(gadget);
    // Confirm stops with the gadget in Moving. This is the frame that carries the move out, and
    // the turn is on the body already while the object is still hidden.
    Step(gadget);
    EXPECT_FLOAT_EQ(object.GetAvatar().GetAngle(), 3.0f * 0.2617994f) << "the move applies the turn";
}

TEST_F(TelekinesisGadgetTest, TheObjectMovesOnConfirmationAndTheUseCompletesOnlyAfterShotTimer)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeTelekinesis();
    const uint32_t uFired = Grab(gadget, object);
    // The use counts as deployed once something is held, before any destination has been
    // confirmed.
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    Confirm(gadget);
    Step(gadget);
    ASSERT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Appearing);
    EXPECT_FALSE(object.IsVisible()) << "gone from its old place";
    EXPECT_FLOAT_EQ(object.GetAvatar().GetMass(), -1.0f);
    Step(gadget);
    ASSERT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Ending);
    ExpectGivenBack(object, kDestination, "arrived");
    uint32_t uDone = 0;
    // The limit of 3000 ms makes a gadget that never finishes fail the checks below instead of
    // hanging the test.
    while (gadget.GetState() == TelekinesisGadget::kTelekinesis_Ending && taskMan->GetGameClock() < uFired + 3000) {
        // Taken before each step, so after the loop it holds the time of the frame that left
        // Ending. With 33 ms frames that is 1023 ms after firing: 30 frames make 990, which is too
        // early, and 31 pass the 1000.
        uDone = taskMan->GetGameClock();
        // The object has arrived, yet the use stays open until the shot time is over.
        EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse));
        Step(gadget);
    }
    EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Done);
    EXPECT_GT(uDone, uFired + 1000) << "strictly after the end time";
    EXPECT_LE(uDone, uFired + 1000 + 33);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "the use completed";
}

TEST_F(TelekinesisGadgetTest, ATriggerThatGrabsNothingExpiresWithoutAMove)
{
    const struct
    {
        const char* what;
        int32_t timer;
    } cases[] = {{"a second's flight", 1000}, {"no flight time", 0}};
    // Both rows follow the same rule, that the end comes in the first frame strictly after the
    // timer. A timer of 0 therefore still gives one frame of flight and ends 33 ms after firing.
    for (const auto& c : cases) {
        auto& gadget = MakeTelekinesis("ShotTimer = " + std::to_string(c.timer) + ";");
        const uint32_t uFired = Fire(gadget);
        uint32_t uEnding = 0;
        while (gadget.GetState() == TelekinesisGadget::kTelekinesis_Seeking && taskMan->GetGameClock() < uFired + 3000) {
            uEnding = taskMan->GetGameClock();
            Step(gadget);
        }
        EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Ending) << c.what;
        EXPECT_GT(uEnding, uFired + static_cast<uint32_t>(c.timer)) << c.what;
        EXPECT_LE(uEnding, uFired + static_cast<uint32_t>(c.timer) + 33) << c.what;
        // One frame is enough here: the shot time that Ending waits for has already run out during
        // the flight.
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Done) << c.what;
        EXPECT_EQ(gadget.GetTelekinesisLive().m_bMoved, 0) << c.what;
        gadget.Reset();
    }
}

TEST_F(TelekinesisGadgetTest, AnObjectCutOffAfterItVanishedIsPutDownAtItsTarget)
{
    // Three different ways to interrupt a use, all applied in the same moment, when the object is
    // hidden and has not yet appeared at its target.
    const struct
    {
        const char* what;
        std::function<void(TelekinesisGadget&)> cut;
    } cases[] = {
        {"a reset", [](TelekinesisGadget& g) { g.Reset(); }},
        {"the helpers' reset (halted)", [](TelekinesisGadget& g) { g.ResetHelpers(); }},
        {"the turn's end", [](TelekinesisGadget& g) { g.OnTurnEnding(); }},
    };
    float fRight = 0.0f;
    for (const auto& c : cases) {
        // Each case's object goes to a place of its own: the last one is still there.
        const XVector2f destination = {kDestination.x + fRight, kDestination.y};
        fRight += 10.0f;
        // The start is free again in each row because the row before left its object at the
        // destination: x is 90, then 100, then 110.
        PhysicsObject& object = SpawnObject(kObjectAt);
        auto& gadget = MakeTelekinesis();
        Grab(gadget, object);
        Confirm(gadget, destination);
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Appearing) << c.what;
        c.cut(gadget);
        // The expected place is the confirmed destination, not the spot it was grabbed from.
        ExpectGivenBack(object, destination, c.what);
        EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Done) << c.what;
        gadget.Reset();
    }
}

TEST_F(TelekinesisGadgetTest, ARestoredBlockThatDoesNotHoldIsReportedAndAHiddenObjectPutDown)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeTelekinesis();
    Grab(gadget, object);
    Confirm(gadget);
    Step(gadget);
    ASSERT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Appearing);
    // Saved while the object is hidden, the state in which a rejected block could leave it lost
    // for good.
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // Each row overwrites one 32-bit value at a byte offset of the saved block. 0x7FC00000 is the
    // bit pattern of a float NaN, and 2 * 86400000 is two days in milliseconds, past the limit of
    // one.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
        bool givenBack;  // the block still names the object
    } cases[] = {
        {"a state of 8", 16, 8, "the telekinesis's state is 0..7", true},
        {"a rotation that is no number", 56, 0x7FC00000u, "the telekinesis's numbers are finite", true},
        {"a phase end two days away", 84, 0x4F25A4D0u, "the telekinesis's phase end is within a day", true},
        {"an end time two days away", 48, 2u * 86400000u, "the telekinesis's end time is within a day", true},
        {"an object beyond the avatar table", 8, 0x00000300u, "m_uIdent < AVATARS_MAX", false},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        EXPECT_EQ(gadget.GetState(), TelekinesisGadget::kTelekinesis_Done) << c.what;
        // The last row spoils the handle itself, so nothing in the block leads to the object any
        // more and giving it back can't be expected.
        if (c.givenBack) ExpectGivenBack(object, kDestination, c.what);
        // Hidden again, as the block holds it.
        object.SetVisible(false);
        // Without this the next row would find the object already visible, active and with its
        // mass, and would pass even if the restore did nothing.
        object.SetEntityFlag(false);
        object.GetAvatar().SetMass(-1.0f);
    }
}

}  // namespace
