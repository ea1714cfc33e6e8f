/*
 * Drives the aiming helper through tweak trees built as text and reads back its angle, position,
 * wedge table and input record. A position packs a wedge index and half the fraction inside that
 * wedge into one float, so wedge 1 runs from 1.0 to 1.5, and much here is about keeping that
 * number inside the table. Where the aim moves, LoadTweaks fills the table, an input event latches
 * a press or stores a value, and Update applies it. Update leaves the latches standing, so the
 * clear event has to be sent before the next frame's press.
 */
#include "HelperTestSupport.h"

#include "Grubs/Gadgets/AimAngleHelper.h"

#include <cmath>
#include <limits>

namespace {

using namespace GadgetTest;

class AimAngleHelperTest : public HelperTestBase
{
protected:
    // A gadget tree whose "AimAngleHelper" child has the keys and wedges given.
    QelPtr<Datum> Aim(const std::string& keys, const std::string& wedges)
    {
        return Parse("Gadget { AimAngleHelper { " + keys + " Wedges { " + wedges + " } } }");
    }
    static std::string Wedge(const char* pszDir, float fMin, float fMax, const char* pszAnim = "Aim")
    {
        // std::to_string writes fixed notation with six decimals and no exponent, so 10 becomes
        // 10.000000 and 1e30f becomes a long run of digits for the parser to read.
        return "Wedge { Dir = \"" + std::string(pszDir) + "\"; Min = " + std::to_string(fMin) +
               "; Max = " + std::to_string(fMax) + "; Anim = \"" + pszAnim + "\"; }";
    }
    // One click is 10 degrees, and without the facing mirror the expected angles need no change of
    // sign. LoopStyle is left out because each user appends its own.
    static constexpr const char* kClick = "Style = \"Click\"; Speed = 10; UseFacing = false; ShowReticle = false;";
};

TEST_F(AimAngleHelperTest, PositionsSplitAndStartSnappedToTheSpeedGrid)
{
    uint32_t w = 0;
    float f = 0.0f;
    // The whole part, 1, is the wedge, and the remaining 0.5 is doubled to give the fraction 1.0.
    // Ending a wedge at 1.5 keeps its top distinct from the next wedge's bottom at 2.0.
    AimAngleHelper::Split(1.5f, w, f);
    EXPECT_EQ(w, 1u);
    EXPECT_FLOAT_EQ(f, 1.0f) << "the top of wedge 1";

    const struct
    {
        float start;
        std::string wedges;
        float angle;
        // The limits of wedge 0 after loading. Both ends move by the same 360 degrees, so -200 to
        // -100 becomes 160 to 260 and the maximum may pass 180.
        float min, max;
    } cases[] = {
        {0.3f, Wedge("MinToMax", 0, 90), 50.0f, 0, 90},          // fraction 0.6 is 54 degrees, snapped down
        {0.0f, Wedge("MinToMax", -200, -100), 160.0f, 160, 260},  // the minimum is brought into [-180, 180)
        {0.0f, Wedge("MinToMax", 190, 200), -170.0f, -170, -160},
        // A start another gadget wrote: not finite, or beyond the wedges, stays inside them.
        {std::numeric_limits<float>::quiet_NaN(), Wedge("MinToMax", 0, 90), 0.0f, 0, 90},
        {5.25f, Wedge("MinToMax", 0, 90) + Wedge("MinToMax", 100, 120), 110.0f, 0, 90},
    };
    for (const auto& c : cases) {
        AimAngleHelper& aim = MakeHelper<AimAngleHelper>();
        aim.LoadTweaks(Aim(kClick + std::string(" LoopStyle = \"None\";"), c.wedges), c.start);
        // For the start 5.25 the expected 110 is the middle of wedge 1, 100 + 20 * 0.5: the
        // fraction survives although the wedge number 5 does not exist.
        EXPECT_FLOAT_EQ(aim.GetAngle(1), c.angle) << c.wedges << " " << c.start;
        EXPECT_FLOAT_EQ(aim.GetLive().m_Wedges[0].m_Min, c.min) << c.wedges;
        EXPECT_FLOAT_EQ(aim.GetLive().m_Wedges[0].m_Max, c.max) << c.wedges;
        // Comparisons with NaN are false, so a range check alone could let one through; finiteness
        // is therefore tested by itself.
        EXPECT_TRUE(std::isfinite(aim.GetPosition()));
        helpers.clear();
    }
}

TEST_F(AimAngleHelperTest, ClicksAndLoopStylesKeepThePositionInsideTheWedges)
{
    const std::string two = Wedge("MinToMax", 0, 10) + Wedge("MinToMax", 20, 30);
    const struct
    {
        const char* loop;
        std::string wedges;
        float start;
        int32_t kind;  // the latched press
        int32_t presses;
        // Expected values follow from steps of 10 degrees. In the MaxToMin case 0.25 is 50 degrees
        // of 100, the up press takes it to 40, the fraction becomes 0.4 and the position 0.2.
        float position;
    } cases[] = {
        {"Cycle", two, 1.5f, 13, 1, 0.0f},   // past the top of wedge 1: the bottom of wedge 0
        {"Cycle", two, 0.0f, 15, 1, 1.5f},   // below the bottom of wedge 0: the top of wedge 1
        {"Loop", two, 1.5f, 13, 1, 1.0f},    // round inside the wedge
        {"Loop", two, 0.0f, 15, 1, 0.5f},
        {"None", two, 1.5f, 13, 3, 1.5f},    // stops at the top
        {"None", two, 0.0f, 13, 1, 0.5f},    // one step of 10 degrees is the whole wedge
        {"None", Wedge("MinToMax", 45, 45), 0.0f, 13, 2, 0.25f},  // a still wedge never moves
        {"None", Wedge("MaxToMin", 0, 100), 0.25f, 13, 1, 0.2f},  // the direction reverses the keys
    };
    for (const auto& c : cases) {
        AimAngleHelper& aim = MakeHelper<AimAngleHelper>();
        aim.LoadTweaks(Aim(kClick + std::string(" LoopStyle = \"") + c.loop + "\";", c.wedges), 0.0f);
        aim.SetAngle(1, aim.GetAngle(1));
        // The start as a position, through the angle of that position.
        uint32_t w = 0;
        float f = 0.0f;
        AimAngleHelper::Split(c.start, w, f);
        const AimWedge& wedge = aim.GetLive().m_Wedges[w];
        // SetAngle takes degrees, so the start is converted: 1.5 in the two-wedge table gives
        // wedge 1, fraction 1 and 20 + 10 * 1 = 30 degrees. The gap between 10 and 20 leaves no
        // doubt about which wedge an end belongs to.
        aim.SetAngle(1, wedge.m_Min + (wedge.m_Max - wedge.m_Min) * f);
        for (int32_t i = 0; i < c.presses; ++i) {
            // The value is 1.0 for both kinds, so the direction of a click comes from the latched
            // kind: 13 steps up and 15 steps down.
            Send(aim, "AimUpDown", c.kind, 1.0f);
            GadgetUpdateRecord record;
            aim.Update(record);
            // The activity is reported for the press itself, even when the aim is stopped at the
            // end of its wedge or the wedge is still.
            EXPECT_EQ(record.m_ActivityMode, 1u) << c.loop;
            EXPECT_EQ(record.m_ActivityInterest, 4) << c.loop;
            Send(aim, "AimUpDown", -1);
        }
        EXPECT_FLOAT_EQ(aim.GetPosition(), c.position) << c.loop << " " << c.wedges << " from " << c.start;
        helpers.clear();
    }

    // Both latches of one frame: up one step and down one step.
    AimAngleHelper& aim = MakeHelper<AimAngleHelper>();
    // The start 0.25 is 50 degrees. Up to 60 and back down to 50 leaves the position unchanged,
    // which requires both latches to be applied in the one update.
    aim.LoadTweaks(Aim(kClick + std::string(" LoopStyle = \"None\";"), Wedge("MinToMax", 0, 100)), 0.25f);
    Send(aim, "AimUpDown", 13, 1.0f);
    Send(aim, "AimUpDown", 15, -1.0f);
    GadgetUpdateRecord record;
    aim.Update(record);
    EXPECT_FLOAT_EQ(aim.GetPosition(), 0.25f);
    aim.Update(record);
    EXPECT_FLOAT_EQ(aim.GetPosition(), 0.25f) << "latches are cleared by the clear event only";
}

TEST_F(AimAngleHelperTest, FacingMirrorsTheAngleAndAComputerTeamPresses)
{
    AimAngleHelper& aim = MakeHelper<AimAngleHelper>();
    aim.LoadTweaks(Aim("Style = \"Click\"; LoopStyle = \"None\"; Speed = 0; UseFacing = true; ShowReticle = false;",
                       Wedge("MinToMax", -90, 90)),
                   0.0f);
    EXPECT_EQ(aim.GetLive().m_Style, AimAngleHelper::kStyle_Click);
    // Setting 30 for facing 0 and reading it for facing 1 flips the sign, while the same facing
    // gets back what it set.
    aim.SetAngle(0, 30.0f);
    EXPECT_FLOAT_EQ(aim.GetAngle(0), 30.0f);
    EXPECT_FLOAT_EQ(aim.GetAngle(1), -30.0f);
    EXPECT_FLOAT_EQ(aim.GetAngle(2), 0.0f);
    aim.SetAngle(2, 30.0f);
    EXPECT_FLOAT_EQ(aim.GetAngle(1), 30.0f) << "another facing keeps the sign";
    const char* pszAnim = nullptr;
    float fNormalised = 0.0f;
    aim.GetAimPose(pszAnim, fNormalised);
    EXPECT_STREQ(pszAnim, "Aim");
    // The pose takes the 30 degrees as a share of 180, not as a fraction of the wedge, which would
    // be 120 / 180 here.
    EXPECT_FLOAT_EQ(fNormalised, 30.0f / 180.0f);

    // Press style follows the held value.
    MatchSpec::SetAIName(0, "Cpu");
    // The name has to be set before this call, because loading is where the Click in the tweaks
    // turns into Press for a computer team.
    aim.LoadTweaks(Aim("Style = \"Click\"; LoopStyle = \"None\"; Speed = 9; UseFacing = false; ShowReticle = false;",
                       Wedge("MinToMax", 0, 90)),
                   0.0f);
    EXPECT_EQ(aim.GetLive().m_Style, AimAngleHelper::kStyle_Press);
    Send(aim, "AimUpDown", 12, 0.5f);
    GadgetUpdateRecord record;
    aim.Update(record);
    // One update moves by speed times the held value, 9 * 0.5 = 4.5 degrees, with no snapping to
    // whole clicks.
    EXPECT_FLOAT_EQ(aim.GetAngle(1), 4.5f);
}

TEST_F(AimAngleHelperTest, BadWedgeListsAreReportedAndNeverLeaveTheTable)
{
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += Wedge("MinToMax", 10.0f * i, 10.0f * i + 5);
    const struct
    {
        std::string wedges;
        // The number of wedges left after loading. It is at least 1, even when the list is empty
        // or its only entry is reported.
        uint32_t count;
        const char* report;
    } cases[] = {
        {"", 1, nullptr},  // no wedge: one still wedge, so Cycle never divides by 0
        {nine, 8, "m_Ld.m_Limit <= kWedge_Max"},
        {Wedge("MinToMax", 10, 0) + Wedge("MinToMax", 0, 10), 1, "temp.m_Min <= temp.m_Max"},
        {Wedge("MinToMax", 0, 400), 1, "temp.m_Min + 360.0f >= temp.m_Max"},
        {Wedge("MinToMax", 0, 10, "AnAnimationNameOfTwentyFive"), 1, "QelStrlen(Anim) + 1 <= kAnimName_Limit"},
        {Wedge("MinToMax", 1e30f, 2e30f), 1, "QelFinite(temp.m_Min) && QelFinite(temp.m_Max)"},
    };
    for (const auto& c : cases) {
        asserts.Clear();
        AimAngleHelper& aim = MakeHelper<AimAngleHelper>();
        aim.LoadTweaks(Aim("Style = \"Click\"; LoopStyle = \"Cycle\"; Speed = 50; UseFacing = false; ShowReticle = false;",
                           c.wedges),
                       0.0f);
        EXPECT_EQ(aim.GetWedgeCount(), c.count) << c.wedges;
        if (c.report) {
            EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        }
        // Thirty steps of 50 degrees down with Cycle go past the bottom of the small wedges again
        // and again, so a wrong wrap would show as an index at or beyond the count.
        for (int i = 0; i < 30; ++i) {
            Send(aim, "AimUpDown", 15, -1.0f);
            GadgetUpdateRecord record;
            aim.Update(record);
            Send(aim, "AimUpDown", -1);
        }
        uint32_t w = 0;
        float f = 0.0f;
        AimAngleHelper::Split(aim.GetPosition(), w, f);
        EXPECT_LT(w, aim.GetWedgeCount());
        // The long name has 27 characters; with its terminator it would need 28 bytes, so what is
        // stored must have been kept to 19 characters or fewer.
        EXPECT_LE(std::strlen(aim.GetLive().m_Wedges[0].m_Anim), 19u);
        helpers.clear();
    }

    // A wedge across 180 degrees: the folded angle lies outside it and stays at its nearer end.
    AimAngleHelper& across = MakeHelper<AimAngleHelper>();
    across.LoadTweaks(Aim(kClick + std::string(" LoopStyle = \"None\";"), Wedge("MinToMax", 170, 200)), 0.0f);
    asserts.Clear();
    // 190 folds to -170, and (-170 - 170) / 30 is about -11.3. That fraction is reported, then
    // held at 0, which is the end at 170 degrees.
    across.SetAngle(1, 190.0f);
    EXPECT_TRUE(asserts.Saw("(0.0f <= Fract) && (Fract <= 1.0f)"));
    EXPECT_FLOAT_EQ(across.GetPosition(), 0.0f);
}

TEST_F(AimAngleHelperTest, InputRecordAndRestoredBlocks)
{
    AimAngleHelper& aim = MakeHelper<AimAngleHelper>();
    aim.LoadTweaks(Aim("Style = \"Press\"; LoopStyle = \"None\"; Speed = 10; UseFacing = false; ShowReticle = false;",
                       Wedge("MinToMax", 0, 90) + Wedge("MaxToMin", 100, 170, "High")),
                   1.25f);
    Send(aim, "AimUpDown", 12, std::numeric_limits<float>::infinity());
    // 86 is the first channel number past the limit. The infinity before it and this event must
    // both leave the value at 0.
    aim.HandleInput(12, 86, 1.0f);
    EXPECT_EQ(aim.GetLive().m_Input.GetValue(0), 0.0f) << "values that are not finite and channels beyond 85 are ignored";
    Send(aim, "AimUpDown", 12, 0.5f);

    // Saved while the value 0.5 is held, so the round trip covers a record that is not in its
    // reset state.
    const std::vector<uint8_t> block = Block(aim);
    ASSERT_EQ(block.size(), 293u);
    AimAngleHelper& copy = MakeHelper<AimAngleHelper>();
    ExpectRoundTrip(copy, block, asserts);

    Send(aim, "AimUpDown", -2);
    EXPECT_EQ(aim.GetLive().m_Input.GetValue(0), 0.0f) << "the reset event resets the record";

    // A peer's block with a wedge count beyond the table.
    std::vector<uint8_t> bad = block;
    // The table holds 8 wedges, so 9 is the smallest count that is out of range. The rest of the
    // block stays valid, which ties the single report to this field.
    bad[offsetof(AimAngleHelperLive, m_Limit)] = 9;
    asserts.Clear();
    copy.RestoreLiveData(bad.data());
    copy.OnPostRestore();
    EXPECT_EQ(asserts.Count(), 1u);
    // The rejected count is not cut down to 8: the helper falls back to one wedge and to position
    // 0, so no index from the block is used.
    EXPECT_EQ(copy.GetWedgeCount(), 1u);
    EXPECT_EQ(copy.GetPosition(), 0.0f);
}

}  // namespace
