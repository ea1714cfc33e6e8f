/*
 * Drives a TargetHelper by hand, frame by frame, and reads back its cursor, target, state and live
 * block. The fixture's Tracking builds a tweak tree, sets a helper up from it, activates it with a
 * counting callback and ticks it once into kState_Track. From there a test queues input with Send
 * and lets the next Tick act on it; a message of kind -1 strips the latches, as the end of a frame
 * does. The callback, the tree and the base fixture's helpers are shared, so a test that calls
 * Tracking again clears the helpers first.
 */
#include "HelperTestSupport.h"

#include "Grubs/Gadgets/TargetHelper.h"

#include <limits>
#include <utility>

namespace {

using namespace GadgetTest;

// Accepts the points right of x = 5, and counts the questions.
class RightHalfTarget final : public TargetHelperCallback
{
public:
    // The bound is strict: x = 5 itself is refused, 2 is refused and 8 is accepted, the two values
    // most tests below use.
    bool IsValidTarget(const XVector2f& position) override
    {
        // Counted before the answer, so a refused point counts as well.
        ++questions;
        return position.x > 5.0f;
    }
    int questions = 0;
};

class TargetHelperTest : public HelperTestBase
{
protected:
    // The helpers go first, while the tree they were set up from and the callback they point to
    // still exist; the base fixture is taken down last.
    void TearDown() override
    {
        helpers.clear();
        tree = nullptr;
        HelperTestBase::TearDown();
    }

    // A started helper set up at the point and tracking (no camera manager: the camera is ready).
    TargetHelper& Tracking(XVector2f at, bool bAltFire = false, const char* pszTweaks = "RequiresStrikeDirection = false;")
    {
        tree = Parse(std::string("Gadget { TargetHelper { ") + pszTweaks + " } }");
        TargetHelper& target = MakeHelper<TargetHelper>();
        target.Setup(at, tree);
        target.Activate(&callback, bAltFire);
        // One Tick leads from Activate to tracking. Tick answers false while the selection runs
        // and true once it has finished. These are EXPECTs because the ASSERT macros need a
        // function that returns void.
        EXPECT_FALSE(target.Tick());
        EXPECT_EQ(target.GetState(), TargetHelper::kState_Track);
        return target;
    }

    RightHalfTarget callback;
    // Replaced by each call of Tracking, so it belongs to the helper made last.
    QelPtr<Datum> tree;
};

TEST_F(TargetHelperTest, ThePadAcceleratesAndTheMouseWins)
{
    TargetHelper& target = Tracking({8.0f, 4.0f});
    // Sent once but felt for all 20 frames: a pad value holds until another one arrives.
    Send(target, "TargetLeftRight", 12, 1.0f);
    float fLastStep = 0.0f;
    for (int i = 1; i <= 20; ++i) {
        // Putting the cursor back to x = 2 makes fLastStep the step of a single frame; otherwise
        // the steps would add up.
        target.SetTargetAndCursor({2.0f, 4.0f});
        target.Tick();
        fLastStep = target.GetCursor().x - 2.0f;
    }
    EXPECT_FLOAT_EQ(target.GetLive().m_PadAcceleration, 1.0f);
    EXPECT_NEAR(fLastStep, 6.0f, 1e-4f) << "the full pad speed after 20 frames";
    EXPECT_EQ(turn->GetActionFlag(0), 1u) << "the input-used mark";

    // Mouse and pad in one frame: the mouse moves the cursor, the acceleration keeps its value.
    target.SetTargetAndCursor({8.0f, 4.0f});
    Send(target, "TargetDeltaX", 12, 5.0f);
    Send(target, "TargetDeltaY", 12, 2.5f);
    target.Tick();
    // A delta of 5 moves x by 2 (8 to 10) and a delta of 2.5 moves y by -1 (4 to 3): 0.4 units for
    // each unit of delta, with y turned round. The pad is still fully pushed and would have added
    // its 6.
    EXPECT_FLOAT_EQ(target.GetCursor().x, 10.0f);
    EXPECT_FLOAT_EQ(target.GetCursor().y, 3.0f);
    EXPECT_FLOAT_EQ(target.GetLive().m_PadAcceleration, 1.0f);

    Send(target, "TargetDeltaX", 12, 0.0f);
    Send(target, "TargetDeltaY", 12, 0.0f);
    // Follows a 0 on the same channel, so a NaN that was let through would be the value the Tick
    // uses.
    Send(target, "TargetDeltaY", 12, std::numeric_limits<float>::quiet_NaN());
    Send(target, "TargetLeftRight", 12, 0.0f);
    target.Tick();
    EXPECT_FLOAT_EQ(target.GetLive().m_PadAcceleration, 0.0f) << "released: no acceleration at once";
    EXPECT_FLOAT_EQ(target.GetCursor().y, 3.0f) << "a value that is not finite never reaches the cursor";

    // A computer team places the cursor itself.
    MatchSpec::SetAIName(0, "Cpu");
    // For a played team this full push to the left would take x below 10.
    Send(target, "TargetLeftRight", 12, -1.0f);
    target.Tick();
    EXPECT_FLOAT_EQ(target.GetCursor().x, 10.0f);
}

TEST_F(TargetHelperTest, TheTargetStaysOneUnitInsideTheMarginsAndWobbles)
{
    // The margins widen the landscape and the target stops one unit inside them. With W = 16 and a
    // margin of 2, x ends at 16 + 2 - 1 = 17 and at -2 + 1 = -1; with H = 8 and a margin of 1, y
    // ends at 8 + 1.6 + 1 - 1 = 9.6 and at -1 + 1 = 0.
    const struct
    {
        XVector2f cursor;
        XVector2f margins;
        XVector2f target;
    } cases[] = {
        {{-3.0f, 4.0f}, {2.0f, 0.0f}, {-1.0f, 4.0f}},
        {{30.0f, 4.0f}, {2.0f, 0.0f}, {17.0f, 4.0f}},   // W = 16
        {{8.0f, 20.0f}, {0.0f, 1.0f}, {8.0f, 9.6f}},    // H = 8, and a fifth of it above
        {{8.0f, -1.0f}, {0.0f, 1.0f}, {8.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        TargetHelper& target = Tracking({8.0f, 4.0f});
        target.SetClampMargins(c.margins.x, c.margins.y);
        target.SetTargetAndCursor(c.cursor);
        target.Tick();
        EXPECT_FLOAT_EQ(target.GetTarget().x, c.target.x) << c.cursor.x << " " << c.cursor.y;
        EXPECT_FLOAT_EQ(target.GetTarget().y, c.target.y) << c.cursor.x << " " << c.cursor.y;
        // The cursor is pulled back with the target, so it can't run on outside the area.
        EXPECT_FLOAT_EQ(target.GetCursor().x, c.target.x);
        helpers.clear();
    }

    TargetHelper& target = Tracking({8.0f, 4.0f});
    target.SetWobble(true, {10.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0.5f);
    // SetWobble itself spaces the phases a quarter turn apart, before any Tick.
    EXPECT_EQ(target.GetLive().m_WobblePhases[1], 90.0f);
    EXPECT_EQ(target.GetLive().m_WobblePhases[2], 180.0f);
    EXPECT_EQ(target.GetLive().m_WobblePhases[3], 270.0f);
    target.Tick();
    EXPECT_EQ(target.GetLive().m_WobblePhases[0], 10.0f);
    // The phase moves on before it is used: 8 + cos(10 degrees) - 0.5 is about 8.485, where the
    // phase standing at 180 degrees accounts for the -0.5. The phases at 90 and 270 have a cosine
    // of 0, so y stays at 4.
    EXPECT_NEAR(target.GetTarget().x, 8.0f + std::cos(10.0f * 3.1415927f / 180.0f) - 0.5f, 1e-3f);
    EXPECT_NEAR(target.GetTarget().y, 4.0f, 1e-4f);
}

// The linker user is part of the run; the registration a helper made still goes with it when a
// restore brought another helper's user.
TEST_F(TargetHelperTest, AHelperTakesItsOwnRegistrationWithItWhateverItsRunSays)
{
    TargetHelper& source = MakeHelper<TargetHelper>();
    QelPtr<TargetHelper> pCopy = new TargetHelper();
    pCopy->Start();
    // Noted before the restore, because GetUser answers with the source's user afterwards.
    const uint32_t uCopyUser = pCopy->GetUser();
    ASSERT_EQ(pCopy->RestoreLiveData(Block(source).data()), 217u);
    EXPECT_EQ(pCopy->GetUser(), source.GetUser());
    // Drops the test's reference, so the copy goes while its live data names the source's user;
    // going by that value would unregister the source.
    pCopy = nullptr;
    EXPECT_FALSE(Linker::IsRegistered(TargetHelper::kInputName, uCopyUser));
    EXPECT_TRUE(Linker::IsRegistered(TargetHelper::kInputName, source.GetUser()));
}

TEST_F(TargetHelperTest, SelectCancelAndStrikeDirection)
{
    TargetHelper& target = Tracking({2.0f, 4.0f});
    EXPECT_EQ(callback.questions, 1) << "once when tracking begins";
    Send(target, "TargetSelect", 13, 1.0f);
    target.Tick();
    EXPECT_TRUE(target.IsSelectRejected()) << "the point is not valid";
    EXPECT_EQ(target.GetState(), TargetHelper::kState_Track);
    // Strips the press; the next Tick then finds no selection and takes the rejected mark back.
    Send(target, "TargetSelect", -1);
    target.Tick();
    EXPECT_FALSE(target.IsSelectRejected()) << "for that frame only";

    target.SetTargetAndCursor({8.0f, 4.0f});
    // Validity belongs to the point of the last Tick, so a moved cursor needs one before IsValid
    // is asked.
    target.Tick();
    EXPECT_TRUE(target.IsValid());
    Send(target, "TargetSelect", 13, 1.0f);
    target.Tick();
    EXPECT_EQ(target.GetState(), TargetHelper::kState_Finished);
    EXPECT_TRUE(target.Tick());
    EXPECT_FALSE(target.IsCancelled());
    EXPECT_TRUE(settings->IsTargetPositionSet());
    EXPECT_EQ(turn->GetTurnFlag(1), 0u) << "the target-chosen mark";
    EXPECT_EQ(turn->GetActionFlag(1), 1u) << "the acted mark";
    helpers.clear();

    // In alt-fire mode only "AltFire" selects.
    TargetHelper& alt = Tracking({8.0f, 4.0f}, true);
    Send(alt, "TargetSelect", 13, 1.0f);
    alt.Tick();
    EXPECT_EQ(alt.GetState(), TargetHelper::kState_Track);
    Send(alt, "AltFire", 13, 1.0f);
    alt.Tick();
    EXPECT_EQ(alt.GetState(), TargetHelper::kState_Finished);
    helpers.clear();

    // Cancel on the release; the strike direction turns on presses: 2, 0, 1, 0.
    TargetHelper& strike = Tracking({8.0f, 4.0f}, false, "RequiresStrikeDirection = true;");
    g_SimulationMode = 1;  // no arrow mesh to show
    std::vector<uint32_t> directions{strike.GetStrikeDirection()};
    for (int i = 0; i < 3; ++i) {
        Send(strike, "TargetDirection", 13, 1.0f);
        strike.Tick();
        // Strips the press so that each round of the loop is one press and one turn. The value 2
        // is just the start: the presses lead to 0 and then switch between 0 and 1.
        Send(strike, "TargetDirection", -1);
        directions.push_back(strike.GetStrikeDirection());
    }
    EXPECT_EQ(directions, (std::vector<uint32_t>{2, 0, 1, 0}));
    Send(strike, "TargetCancel", 13, 1.0f);
    strike.Tick();
    EXPECT_FALSE(strike.IsCancelled()) << "not on the press";
    Send(strike, "TargetCancel", 16);
    strike.Tick();
    EXPECT_TRUE(strike.IsCancelled());
    EXPECT_EQ(strike.GetState(), TargetHelper::kState_Finished);
}

// A simulated shot's selection (the computer trying a strike) asks about the point as a played one
// does: an invalid point is refused, a valid one taken.
TEST_F(TargetHelperTest, ASimulatedSelectionRefusesAnInvalidPointAndTakesAValidOne)
{
    g_SimulationMode = 1;
    for (const auto& [x, bTaken] : {std::pair{2.0f, false}, std::pair{8.0f, true}}) {
        SCOPED_TRACE(x);
        TargetHelper& target = Tracking({x, 4.0f});
        Send(target, "TargetSelect", 13, 1.0f);
        target.Tick();
        EXPECT_EQ(target.IsSelectRejected(), !bTaken);
        EXPECT_EQ(target.GetState(), bTaken ? TargetHelper::kState_Finished : TargetHelper::kState_Track);
        helpers.clear();
    }
    // A global, so it has to be put back for the tests that follow.
    g_SimulationMode = 0;
}

// Return chooses a gadget on the equipment panel and is "TargetCancel" too: its release, which
// arrives once the chosen gadget's selection runs, is not a cancel. A press in the selection,
// even in an earlier frame than its release, is.
TEST_F(TargetHelperTest, OnlyTheReleaseOfAPressMadeDuringTheSelectionCancelsIt)
{
    TargetHelper& target = Tracking({8.0f, 4.0f});
    // A key that was already down sends no 13 here, and without it the release that follows has no
    // press to belong to.
    Send(target, "TargetCancel", 14);
    Send(target, "TargetCancel", 16);
    target.Tick();
    EXPECT_FALSE(target.IsCancelled()) << "the press came before the selection";
    EXPECT_EQ(target.GetState(), TargetHelper::kState_Track);

    Send(target, "TargetCancel", -1);
    Send(target, "TargetCancel", 13, 1.0f);
    target.Tick();
    // Stripping the latch must not make the helper forget the press: the release comes a frame
    // later and still cancels.
    Send(target, "TargetCancel", -1);
    target.Tick();
    Send(target, "TargetCancel", 16);
    target.Tick();
    EXPECT_TRUE(target.IsCancelled());
    EXPECT_EQ(target.GetState(), TargetHelper::kState_Finished);
}

TEST_F(TargetHelperTest, UsersFollowTheCreationOrderAndBlocksRoundTrip)
{
    TargetHelper& first = MakeHelper<TargetHelper>();
    TargetHelper& second = MakeHelper<TargetHelper>();
    EXPECT_EQ(first.GetUser(), 1u);
    EXPECT_EQ(second.GetUser(), 2u);
    EXPECT_EQ(first.GetLive().m_StrikeDirection, 2u);
    EXPECT_FLOAT_EQ(first.GetLive().m_TrackingSpeed, 600.0f);
    EXPECT_EQ(first.GetLive().m_tCamReqId, -1);

    TargetHelper& target = Tracking({8.0f, 4.0f});
    const std::vector<uint8_t> block = Block(target);
    ASSERT_EQ(block.size(), 217u);
    // Bytes 184 to 215 are zero even in a helper that is tracking.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 184, block.begin() + 216), std::vector<uint8_t>(32, 0));
    ExpectRoundTrip(first, block, asserts);

    std::vector<uint8_t> bad = block;
    // One past the highest direction, 2. The restore must report it once and fall back to 2, the
    // value a new helper starts with.
    bad[offsetof(TargetHelperLive, m_StrikeDirection)] = 3;
    asserts.Clear();
    first.RestoreLiveData(bad.data());
    first.OnPostRestore();
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(first.GetStrikeDirection(), 2u);
}

}  // namespace
