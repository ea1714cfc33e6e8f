// The UFO over the utilities' world: which object it lifts, where the saucer hangs, the turns of
// the copy and the destination test, the flight to the end, the ways it ends without one, and the
// object given back whatever state a reset or a restored block cuts it in.

#include "UtilityTestSupport.h"

#include "Grubs/Gadgets/UFOGadget.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// The helpers form a chain that walks the gadget through its states: ChooseObject, then Lift,
// which contains it, then ChooseDestination, with RunTo for the rest. Each checks the state it
// ends in. A failed ASSERT leaves only the helper, not the test that called it, so later failures
// may just follow from the first.
class UFOGadgetTest : public UtilityTestBase
{
protected:
    static constexpr XVector2f kObjectAt = {80.0f, 40.0f};
    static constexpr XVector2f kDestination = {100.0f, 50.0f};

    UFOGadget& MakeUFO()
    {
        return MakeAngled<UFOGadget>(Item(kEquip_UFO, "OnCompletion = \"Nothing\";"), kEquip_UFO);
    }

    // The object under the cursor, chosen: the gadget ends the frame in Arrive.
    void ChooseObject(UFOGadget& gadget, PhysicsObject& object)
    {
        // The first frame opens the object's choice; the contact below has to come after it.
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), UFOGadget::kUFO_ChooseObject);
        // The choice is fed by sensor contacts, not by the point alone, so the touch must be in
        // place before the validity test runs. The helper's Finished state then makes the next
        // frame accept the object.
        TouchSensor(gadget.GetCursor(), object.GetAvatar());
        ASSERT_TRUE(gadget.GetTargetCallback().IsValidTarget(object.GetAvatar().GetPosition()));
        target->SetTargetAndCursor(object.GetAvatar().GetPosition());
        target->SetState(TargetHelper::kState_Finished);
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), UFOGadget::kUFO_Arrive);
    }

    // On from the choice to the destination's choice.
    void Lift(UFOGadget& gadget, PhysicsObject& object)
    {
        ChooseObject(gadget, object);
        // The limit of three frames turns a gadget that is stuck into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 3 && gadget.GetState() != UFOGadget::kUFO_ChooseDestination; ++i) Step(gadget);
        ASSERT_EQ(gadget.GetState(), UFOGadget::kUFO_ChooseDestination);
    }

    // The destination chosen: the object vanishes in the next frame.
    void ChooseDestination(UFOGadget& gadget, const XVector2f& at = kDestination)
    {
        // The helper spends one frame tracking at the point before it reports Finished, so the
        // gadget meets the point as a candidate first and as the choice in the frame after.
        target->SetTargetAndCursor(at);
        target->SetState(TargetHelper::kState_Track);
        Step(gadget);
        target->SetState(TargetHelper::kState_Finished);
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), UFOGadget::kUFO_Vanish);
    }

    void RunTo(UFOGadget& gadget, uint32_t uState)
    {
        // The state is tested before each step, so a gadget already there is not moved on, and
        // after ten frames the wait gives up.
        for (int i = 0; i < 10 && gadget.GetState() != uState; ++i) Step(gadget);
        ASSERT_EQ(gadget.GetState(), uState);
    }

    // Given back means shown again, with the mass of 4 from the "Box" template in place of the -1
    // it has while taken, and standing at the given point.
    static void ExpectGivenBack(const PhysicsObject& object, const XVector2f& at, const char* what)
    {
        EXPECT_TRUE(object.IsVisible()) << what;
        EXPECT_FLOAT_EQ(object.GetAvatar().GetMass(), 4.0f) << what;
        EXPECT_FLOAT_EQ(object.GetAvatar().GetPosition().x, at.x) << what;
        EXPECT_FLOAT_EQ(object.GetAvatar().GetPosition().y, at.y) << what;
    }
};

TEST_F(UFOGadgetTest, TheBlockIs293BytesAndASavedFlightRestoresToTheSameBytes)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeUFO();
    EXPECT_EQ(gadget.GetDataSize(), 293u);
    Lift(gadget, object);
    // Saved while an object is lifted, so the block holds a live object and angles and not just
    // the values of a gadget at rest.
    ExpectRestoresToItsOwnBytes(gadget);
    EXPECT_EQ(gadget.GetState(), UFOGadget::kUFO_ChooseDestination);
}

TEST_F(UFOGadgetTest, OfTheBodiesUnderTheCursorTheLastTaggedObjectIsTaken)
{
    PhysicsObject& first = SpawnObject(kObjectAt);
    PhysicsObject& second = SpawnObject({84.0f, 40.0f});
    const AvatarHandle creature = MakeBody(kAS_Circle, {82.0f, 40.0f}, 1.0f);
    auto& gadget = MakeUFO();
    Step(gadget);
    // The rows tell "last touched" from "last tagged". In the fourth the untagged creature is
    // touched last, yet the first object is expected, being the last body that counts.
    const struct
    {
        const char* what;
        std::vector<const AvatarHandle*> touched;
        const AvatarHandle* taken;
    } cases[] = {
        {"nothing", {}, nullptr},
        {"an untagged body", {&creature}, nullptr},
        {"two objects", {&first.GetAvatar(), &second.GetAvatar()}, &second.GetAvatar()},
        {"two objects the other way round, a body behind", {&second.GetAvatar(), &first.GetAvatar(), &creature}, &first.GetAvatar()},
    };
    for (const auto& c : cases) {
        for (const AvatarHandle* pBody : c.touched) TouchSensor(gadget.GetCursor(), *pBody);
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(kObjectAt), c.taken != nullptr) << c.what;
        if (c.taken) {
            // The validity test is not a pure query: it also stores the body it picked in the live
            // block, which is where the lift finds it.
            EXPECT_EQ(gadget.GetUFOLive().m_Object.GetIdent(), c.taken->GetIdent()) << c.what;
        }
    }
    EXPECT_FALSE(gadget.GetTargetCallback().IsValidTarget({std::nanf(""), 40.0f})) << "a point that is no number";
    // The refused point must not have reached the cursor's body either, or its position would now
    // be NaN.
    EXPECT_TRUE(std::isfinite(gadget.GetCursor().GetPosition().x));
}

TEST_F(UFOGadgetTest, TheSaucerHangsAboveTheTargetAndTheDestinationTestKeepsTheLiftAngle)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    object.GetAvatar().SetAngle(0.5f);
    auto& gadget = MakeUFO();
    ChooseObject(gadget, object);
    Step(gadget);
    ASSERT_NE(gadget.GetSaucer(), nullptr);
    const float* pfAt = gadget.GetSaucer()->GetLive().m_Position;
    EXPECT_FLOAT_EQ(pfAt[0], kObjectAt.x);
    // The saucer hangs 50 units over the object, so at a height of 90 for an object at 40.
    EXPECT_FLOAT_EQ(pfAt[1], kObjectAt.y + 50.0f);
    EXPECT_FLOAT_EQ(pfAt[2], 50.0f);
    EXPECT_TRUE(gadget.GetSaucer()->GetLive().m_Visible);
    RunTo(gadget, UFOGadget::kUFO_ChooseDestination);
    // The angle of 0.5 is kept in the block because the body itself is levelled to 0 by the lift.
    EXPECT_FLOAT_EQ(gadget.GetUFOLive().m_fLiftAngle, 0.5f);
    EXPECT_FLOAT_EQ(object.GetAvatar().GetAngle(), 0.0f) << "lifted level";
    // Two presses turn the copy by 30 degrees; the test turns the body and turns it back.
    for (int i = 0; i < 2; ++i) {
        // The step after each press clears the latch, so two presses count as two turns and not as
        // one held button.
        PressRotate(gadget);
        Step(gadget);
    }
    // One turn is 0.2617994 radians, or 15 degrees.
    EXPECT_FLOAT_EQ(gadget.GetUFOLive().m_fDestinationAngle, 2.0f * 0.2617994f);
    const struct
    {
        const char* what;
        XVector2f at;
        bool free;
    } cases[] = {{"free air", kDestination, true}, {"in the land", {100.0f, 5.0f}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(c.at), c.free) << c.what;
        // The body was levelled to 0 by the lift, yet 0.5 is expected after either query, whether
        // the point is free or not: the test puts back the saved lift angle.
        EXPECT_FLOAT_EQ(object.GetAvatar().GetAngle(), 0.5f) << c.what << ": the lift angle is back";
        EXPECT_FLOAT_EQ(object.GetAvatar().GetPosition().x, kObjectAt.x) << c.what << ": only the query position moves";
        EXPECT_FLOAT_EQ(gadget.GetUFOLive().m_Destination.x, kDestination.x) << c.what;
    }
}

TEST_F(UFOGadgetTest, TheObjectShowsUpAtTheDestinationWithTheChosenAngleAndTheUseCompletes)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeUFO();
    Lift(gadget, object);
    // The deployment is already counted with the lift, before a destination is chosen.
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    PressRotate(gadget);
    ChooseDestination(gadget);
    Step(gadget);
    EXPECT_FALSE(object.IsVisible()) << "gone from its old place";
    // A mass of -1 together with being hidden marks the object as taken; both have to be undone
    // when it settles.
    EXPECT_FLOAT_EQ(object.GetAvatar().GetMass(), -1.0f);
    RunTo(gadget, UFOGadget::kUFO_Depart);
    ExpectGivenBack(object, kDestination, "settled");
    // A single press was made, so the object arrives turned by one step of 15 degrees.
    EXPECT_FLOAT_EQ(object.GetAvatar().GetAngle(), 0.2617994f);
    RunTo(gadget, UFOGadget::kUFO_Done);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "the use completed";
    EXPECT_FALSE(gadget.GetSaucer()->GetLive().m_Visible);
    // Both the activity and the trail handles use -1 for none, so nothing started for the flight
    // is still held.
    EXPECT_EQ(gadget.GetUFOLive().m_Activity, -1);
    for (uint32_t n = 0; n < UFOGadget::kTrails; ++n) EXPECT_EQ(gadget.GetTrail(n), -1);
}

TEST_F(UFOGadgetTest, ATurnEndOrATimeOutBeforeTheObjectIsTakenLeavesItWhereItWas)
{
    // Before a choice there is no flight to wind up and the gadget goes straight to Done; once an
    // object is lifted it has to pass through Depart.
    const struct
    {
        const char* what;
        bool lifted;
        std::function<void(UFOGadget&)> cut;
        uint32_t state;
    } cases[] = {
        {"the turn ends before a choice", false, [](UFOGadget& g) { g.OnTurnEnding(); }, UFOGadget::kUFO_Done},
        {"the turn ends while lifting", true, [](UFOGadget& g) { g.OnTurnEnding(); }, UFOGadget::kUFO_Depart},
        {"the turn time runs out", true, [this](UFOGadget& g) { turn->SetTurnTime(999); Step(g); }, UFOGadget::kUFO_Depart},
        {"the helpers are reset", true, [](UFOGadget& g) { g.ResetHelpers(); }, UFOGadget::kUFO_Depart},
    };
    for (const auto& c : cases) {
        // Set again for each case, since the time-out case leaves 999 behind.
        turn->SetTurnTime(30000);
        PhysicsObject& object = SpawnObject(kObjectAt);
        auto& gadget = MakeUFO();
        if (c.lifted) {
            Lift(gadget, object);
        } else {
            Step(gadget);
        }
        c.cut(gadget);
        EXPECT_EQ(gadget.GetState(), c.state) << c.what;
        ExpectGivenBack(object, kObjectAt, c.what);
        EXPECT_EQ(gadget.GetUFOLive().m_bObjectTaken, 0) << c.what;
        gadget.Reset();
    }
}

TEST_F(UFOGadgetTest, AResetHelpersOnceCompletingChangesNothing)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeUFO();
    Lift(gadget, object);
    ChooseDestination(gadget);
    RunTo(gadget, UFOGadget::kUFO_Completing);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ASSERT_EQ(target->GetLive().m_Reset, 0);
    gadget.ResetHelpers();
    // Comparing whole blocks shows that no saved value moved, not only that the state stayed.
    EXPECT_EQ(SaveGadget(gadget), block);
    EXPECT_EQ(target->GetLive().m_Reset, 0) << "not even the base's reset runs";
}

TEST_F(UFOGadgetTest, AnObjectCutOffAfterItVanishedIsPutDownAtItsDestination)
{
    // Once the object has vanished its old place no longer counts: whatever cuts the flight has to
    // put it down at the destination.
    const struct
    {
        const char* what;
        uint32_t state;
        std::function<void(UFOGadget&)> cut;
    } cases[] = {
        {"a reset as it appears", UFOGadget::kUFO_Appear, [](UFOGadget& g) { g.Reset(); }},
        {"a reset as it settles", UFOGadget::kUFO_Settle, [](UFOGadget& g) { g.Reset(); }},
        {"the helpers reset as it settles", UFOGadget::kUFO_Settle,
         [this](UFOGadget& g) {
             g.ResetHelpers();
             // A reset of the helpers does not end the flight at once, so the gadget is run on to
             // Depart before the object is checked.
             RunTo(g, UFOGadget::kUFO_Depart);
         }},
    };
    float fRight = 0.0f;
    for (const auto& c : cases) {
        // Each case's object goes to a place of its own: the last one is still there.
        const XVector2f destination = {kDestination.x + fRight, kDestination.y};
        // The boxes are 6 units wide, so destinations at 100, 110 and 120 do not overlap.
        fRight += 10.0f;
        PhysicsObject& object = SpawnObject(kObjectAt);
        auto& gadget = MakeUFO();
        Lift(gadget, object);
        ChooseDestination(gadget, destination);
        RunTo(gadget, c.state);
        c.cut(gadget);
        ExpectGivenBack(object, destination, c.what);
        gadget.Reset();
    }
}

TEST_F(UFOGadgetTest, ARestoredBlockThatDoesNotHoldIsReportedAndATakenObjectPutDown)
{
    PhysicsObject& object = SpawnObject(kObjectAt);
    auto& gadget = MakeUFO();
    Lift(gadget, object);
    ChooseDestination(gadget);
    Step(gadget);
    ASSERT_EQ(gadget.GetState(), UFOGadget::kUFO_Appear);
    // Saved in Appear, when the object is hidden and without its mass. Each case below changes one
    // value of this same block.
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // Values are written as raw 32-bit words, so 0x7FC00000 is a float NaN. A bad object ident
    // resets the gadget but cannot give the object back, because the block no longer says which
    // one it was.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
        bool reset;
        bool givenBack;  // the block still names the object
    } cases[] = {
        {"the state 10", 0, 10, "!\"Unknown UFO State!\"", true, true},
        {"a state of 13", 0, 13, "!\"Unknown UFO State!\"", true, true},
        {"an angle that is no number", 44, 0x7FC00000u, "the UFO's angles and mass are finite", true, true},
        {"an object beyond the avatar table", 52, 0x00000300u, "m_uIdent < AVATARS_MAX", true, false},
        {"a deadline that is no number", 20, 0x7FC00000u, "the UFO's deadline is within a day", false, false},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        if (c.reset) {
            EXPECT_EQ(gadget.GetState(), UFOGadget::kUFO_Ready) << c.what;
            EXPECT_EQ(gadget.GetUFOLive().m_bObjectTaken, 0) << c.what;
            if (c.givenBack) ExpectGivenBack(object, kDestination, c.what);
        } else {
            EXPECT_EQ(gadget.GetState(), UFOGadget::kUFO_Appear) << c.what;
            // A bad deadline is repaired and not refused: it becomes the present clock, and the
            // flight goes on from Appear.
            EXPECT_FLOAT_EQ(gadget.GetUFOLive().m_fDeadline, static_cast<float>(taskMan->GetGameClock())) << c.what;
        }
        // Taken again, as the block holds it.
        object.SetVisible(false);
        object.GetAvatar().SetMass(-1.0f);
    }
}

}  // namespace
