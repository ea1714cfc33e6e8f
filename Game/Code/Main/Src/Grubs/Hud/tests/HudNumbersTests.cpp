// The equipment panel's mapping (slots and prices by layout, the costs read from the settings),
// the equipment number in its box (format, size, colours, no work for an unchanged value) and the
// damage numbers (text, launch, fall, fade, the ring of 50).

#include "HudElementTestSupport.h"

#include "Grubs/Hud/HudDamageNumbers.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Hud/HudEquipNumbers.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/TeamColours.h"

#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;

// Settings trees live in the script machine's node pool.
struct DatumPool
{
    // Construction takes one reference on the pool and destruction gives it back, so holding a
    // DatumPool as a local keeps the pool in use for that scope, even when an ASSERT leaves the
    // test early.
    DatumPool() { QelScript::Datum::AddPoolRef(); }
    ~DatumPool() { QelScript::Datum::ReleasePoolRef(); }
};

// Reads the whole file into a string and parses it. A file that can't be opened leaves the string
// empty, which records a failure with the path but does not stop the function, so callers still
// have to check the returned pointer before they use it.
QelPtr<QelScript::Datum> ShippedHudSettings()
{
    const std::string path = std::string(QEL_CONTENT_DIR) + "/scripts/Scripts/HUD.txt";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_FALSE(s.empty()) << path;
    return QelScript::Datum::Parse(s.c_str(), static_cast<uint32_t>(s.size()), "HUD.txt");
}

TEST(HudEquipMapping, GivesSlotsByLayoutAndPricesBeforeTheSettings)
{
    // LoadCosts is not called here, so the costs compared are the ones the mapping is constructed
    // with.
    const HudEquipMapping mapping;
    const struct
    {
        // A slot of -1 means no button in that layout, and a cost of -1 means no price. The two
        // are independent: the hammer has no slot but costs 0.
        int32_t id;
        int32_t slot0, slot1, cost;
        const char* key;
    } cases[] = {
        {kEquip_Nothing, -1, -1, -1, "NothingCost"},
        {kEquip_Bazooka, 0, 5, 20, "BazookaCost"},
        {kEquip_PADDING1, -1, -1, -1, "PADDING1Cost"},
        {kEquip_Hammer, -1, -1, 0, "HammerCost"},  // no button, yet free
        {kEquip_PassTurn, 54, 60, 0, "PassTurnCost"},
        {kEquip_StickUp, 52, 54, 40, "StickUpCost"},
        {kEquip_HealthSplitter, 45, 23, -1, "HealthSplitterCost"},  // 61 to 70: no price until loaded
        {kEquip_PobjectSpawner, 23, 3, -1, "PobjectSpawnerCost"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapping.GetEntry(0, c.id).Slot, c.slot0) << c.id;
        EXPECT_EQ(mapping.GetEntry(1, c.id).Slot, c.slot1) << c.id;
        EXPECT_EQ(mapping.GetEntry(1, c.id).Cost, c.cost) << c.id;
        // Compares the characters of the key, as two equal strings need not share an address.
        EXPECT_STREQ(mapping.GetEntry(0, c.id).CostKey, c.key) << c.id;
    }
    // Each table gives every one of the 65 buttons to exactly one equipment; layout 2 is layout 0.
    for (int32_t nLayout = 0; nLayout < 2; ++nLayout) {
        // Holds the owner of each button, -1 while it has none. A button claimed twice fails
        // inside the loop, and one never claimed is still -1 when the array is counted afterwards.
        int32_t anOwners[HudEquipMapping::kButtons];
        std::fill(std::begin(anOwners), std::end(anOwners), -1);
        for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
            const int32_t nSlot = mapping.GetEntry(nLayout, e).Slot;
            if (nLayout == 0) { EXPECT_EQ(mapping.GetEntry(2, e).Slot, nSlot) << e; }
            // Equipment without a button must be skipped, since -1 would index in front of the
            // array.
            if (nSlot < 0) continue;
            // This has to be an ASSERT: nSlot indexes anOwners next, and going on with a slot past
            // the end would write outside the array.
            ASSERT_LT(nSlot, static_cast<int32_t>(HudEquipMapping::kButtons));
            EXPECT_EQ(anOwners[nSlot], -1) << "slot " << nSlot << " of layout " << nLayout;
            anOwners[nSlot] = e;
        }
        EXPECT_EQ(std::count(std::begin(anOwners), std::end(anOwners), -1), 0) << nLayout;
    }
}

TEST(HudEquipMapping, TakesAnUnknownLayoutAsTheFirstAndAnUnknownIdAsNoEquipment)
{
    const HudEquipMapping mapping;
    for (const int32_t nLayout : {3, -1, INT_MAX}) {
        // A new capture for each value, so an assertion raised for one layout can't satisfy the
        // check for the next.
        QelAssertCapture asserts;
        EXPECT_EQ(mapping.GetEntry(nLayout, kEquip_Grenade).Slot, 1) << nLayout;
        EXPECT_TRUE(asserts.Saw("0")) << nLayout;
    }
    // The values just below and just above the valid range, and the far negative end. The answer
    // is the same pair of -1 that kEquip_Nothing has.
    for (const int32_t id : {-1, static_cast<int32_t>(kEquip_Max), INT_MIN}) {
        QelAssertCapture asserts;
        EXPECT_EQ(mapping.GetEntry(1, id).Slot, -1) << id;
        EXPECT_EQ(mapping.GetEntry(1, id).Cost, -1) << id;
        EXPECT_TRUE(asserts.Saw("(0 <= EquipID) && (EquipID < kEquip_Max)")) << id;
    }
}

TEST(HudEquipMapping, ReadsEveryCostKeyOfTheShippedSettingsIntoBothTables)
{
    // Declared before the settings tree on purpose: locals are destroyed in reverse order, so the
    // tree is gone before the pool reference is released.
    const DatumPool pool;
    const QelPtr<QelScript::Datum> pSettings = ShippedHudSettings();
    ASSERT_TRUE(pSettings);
    HudEquipMapping mapping;
    QelAssertCapture asserts;
    mapping.LoadCosts(*pSettings);
    // A key that can't be read raises an assertion, so a count of 0 means the file supplied each
    // cost that was asked for.
    EXPECT_EQ(asserts.Count(), 0u);
    // Starts at 1 because entry 0 has no cost to read and stays at -1. Others, such as
    // kEquip_HealthSplitter, also begin at -1, so a cost of 0 or more shows that the load reached
    // them.
    for (int32_t e = 1; e < static_cast<int32_t>(kEquip_Max); ++e) {
        EXPECT_GE(mapping.GetEntry(0, e).Cost, 0) << e;
        EXPECT_EQ(mapping.GetEntry(1, e).Cost, mapping.GetEntry(0, e).Cost) << e;
        if (mapping.GetEntry(0, e).Slot < 0) { EXPECT_EQ(mapping.GetEntry(0, e).Cost, 0) << "no button, not for sale: " << e; }
    }
}

TEST(HudEquipMapping, ReportsAMissingCostKeyAndKeepsThatCost)
{
    const DatumPool pool;
    const std::string text = "HUD { BazookaCost = 7; GrenadeCost = 3; }";
    const QelPtr<QelScript::Datum> pSettings = QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "HUD.txt");
    ASSERT_TRUE(pSettings);
    HudEquipMapping mapping;
    QelAssertCapture asserts;
    mapping.LoadCosts(*pSettings);
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(Result) && \"Equip cost entry missing in HUD.txt, or the Tag doesn't match the "
                            "entry in HUD.txt\""));
    // The bazooka goes from its built-in 20 to 7. It is read through layout 1 and the grenade
    // through layout 0, so the load is seen in both tables.
    EXPECT_EQ(mapping.GetEntry(1, kEquip_Bazooka).Cost, 7);
    EXPECT_EQ(mapping.GetEntry(0, kEquip_Grenade).Cost, 3);
    EXPECT_EQ(mapping.GetEntry(0, kEquip_Shotgun).Cost, 20) << "missing: as it was";
    EXPECT_EQ(mapping.GetEntry(0, kEquip_Nothing).Cost, -1) << "no equipment has no key to read";
}

TEST_F(HudElementTest, AnEquipmentNumberIsFormattedOnceInItsBoxAndFollowsItsPoint)
{
    // Set before the number is made and given its value, as the colours expected below are those
    // of team 1.
    turn->SetCurrentTeam(1);
    auto pNumbers = Make<HudEquipNumbers>("", positions);
    FakeTextInstance* pText = Fake(pNumbers->GetText());
    FakeMeshInstance* pBox = Fake(pNumbers->GetBox());
    ASSERT_TRUE(pText && pBox);
    EXPECT_EQ(pText->text, "0") << "the value starts at 0";
    EXPECT_FALSE(pText->placement.active);
    EXPECT_FALSE(pBox->visible);

    // While the component is off the value and the point are kept.
    pNumbers->SetNumber(12, {10.0f, 20.0f}, {0.0f, 10.0f});
    EXPECT_EQ(pText->text, "12");
    const XColor4ub strong = HudRender::ColourBytes(TeamColours::GetDarkColour(1));
    const XColor4ub light = HudRender::ColourBytes(TeamColours::GetLightColour(1));
    EXPECT_EQ(std::memcmp(&pText->colours[0], &strong, 4), 0);
    EXPECT_EQ(std::memcmp(&pText->colours[1], &strong, 4), 0);
    EXPECT_EQ(std::memcmp(&pText->shadowColour, &light, 4), 0);
    // The box follows the scaled text: half its width plus a margin of 3, times 0.009. A scaled
    // width of 20 would give (10 + 3) * 0.009 = 0.117. The height is the same for any text.
    const float w = pText->GetTextWidth() * HudEquipNumbers::kTextScale;
    EXPECT_FLOAT_EQ(pBox->pose[0].first, (w * 0.5f + 3.0f) * 0.009f) << "Width";
    EXPECT_FLOAT_EQ(pBox->pose[1].first, 0.063f) << "Height";

    Frames(*pNumbers, 1);
    EXPECT_TRUE(pText->placement.active);
    EXPECT_TRUE(pBox->visible);
    const XVector2f at = Hud(10.0f, 20.0f);
    const XVector2f unit = positions.GetUnitSize();
    EXPECT_NEAR(pText->placement.matrix.m[3][0], at.x, 1e-3f);
    EXPECT_NEAR(pText->placement.matrix.m[3][1], at.y + 10.0f * unit.y, 1e-3f);
    EXPECT_NEAR(pBox->position[1], at.y + 10.0f * unit.y, 1e-3f);

    // The same value every step formats nothing and only moves the number.
    pText->text = "untouched";
    const uint32_t uPoses = pBox->poseCount[0];
    pNumbers->SetNumber(12, {30.0f, 20.0f}, {0.0f, 10.0f});
    Frames(*pNumbers, 1);
    EXPECT_EQ(pText->text, "untouched");
    EXPECT_EQ(pBox->poseCount[0], uPoses);
    EXPECT_NEAR(pText->placement.matrix.m[3][0], Hud(30.0f, 20.0f).x, 1e-3f);

    // The largest 32-bit value would come out as -1 if it were formatted as signed.
    pNumbers->SetNumber(0xFFFFFFFFu, {30.0f, 20.0f}, {0.0f, 0.0f});
    EXPECT_EQ(pText->text, "4294967295") << "unsigned";
    Frames(*pNumbers, 1, false);
    EXPECT_FALSE(pText->placement.active);
    EXPECT_FALSE(pBox->visible);
}

TEST(HudDamageNumberText, IsTheDamageAndTheHealingWithAPlus)
{
    const struct
    {
        int32_t amount;
        // INT_MIN is the edge case: its magnitude, 2147483648, does not fit an int32_t, so it
        // can't be had by negating the amount in that type. With the plus sign and the terminator
        // it takes 12 of the 16 characters.
        const char* text;
    } cases[] = {{12, "12"}, {-12, "+12"}, {INT_MIN, "+2147483648"}, {INT_MAX, "2147483647"}};
    for (const auto& c : cases) {
        char szText[16];
        HudDamageNumbers::FormatAmount(c.amount, szText);
        EXPECT_STREQ(szText, c.text) << c.amount;
    }
}

constexpr const char* kDamageSettings =
    "DamageNumbersSize { x = 6; y = 7; } DamageNumbersMinHeight = 2; DamageNumbersHeightVar = 1; "
    "DamageNumbersSpread = 4; DamageNumbersGravity = 0.5; DamageNumbersAlpha = 0.8; "
    "DamageNumbersFramesToFade = 10; DamageNumbersFadeRate = 0.25;";

TEST_F(HudElementTest, ADamageNumberJumpsFromGraphicalDrawsFallsAndFadesOut)
{
    auto pNumbers = Make<HudDamageNumbers>(kDamageSettings);
    // a = A (2R - 1) / F^2, b = -2 A R / F
    EXPECT_FLOAT_EQ(pNumbers->GetFadeA(), 0.8f * (0.5f - 1.0f) / 100.0f);
    EXPECT_FLOAT_EQ(pNumbers->GetFadeB(), -2.0f * 0.8f * 0.25f / 10.0f);

    TaskManager* pTasks = TaskManager::GetInstance();
    ASSERT_TRUE(pTasks);
    const RandomGenerator logical = pTasks->GetLogicalRandomState();
    // A copy taken before the launch. Drawing from it below predicts the values the element will
    // draw, without advancing the task manager's own stream.
    RandomGenerator graphical = pTasks->GetGraphicalRandomState();
    pNumbers->AddNumber(0, {0.0f, 0.0f}, 0xFF0000FFu);
    EXPECT_EQ(pNumbers->GetNextSlot(), 0u) << "no change, no number";
    // The amount is negative, so it shows as healing. Red comes from the low byte of the colour,
    // while the 0x7F in the top byte has no effect on the alpha, which is taken from the settings.
    pNumbers->AddNumber(-12, {10.0f, 20.0f}, 0x7F0000FFu);
    FakeTextInstance* pText = Fake(pNumbers->GetText(0));
    EXPECT_EQ(pText->text, "+12");
    EXPECT_TRUE(pText->placement.active);
    EXPECT_EQ(pText->colours[0].r, 255);
    EXPECT_EQ(pText->colours[0].a, 204) << "0.8 of 255, truncated";

    // The launch is drawn in the graphical update, from the graphical stream only.
    const float r1 = graphical.NextFloat();
    const float r2 = graphical.NextFloat();
    Frames(*pNumbers, 1, false);
    const RandomGenerator logicalAfter = pTasks->GetLogicalRandomState();
    EXPECT_EQ(std::memcmp(&logicalAfter, &logical, sizeof logical), 0);
    const XVector2f v = {(r2 - 0.5f) * 4.0f, 2.0f + 1.0f * r1};
    EXPECT_FLOAT_EQ(pNumbers->GetPosition(0).x, 10.0f + v.x);
    // The position moves by the full launch speed, and gravity is taken off the velocity only
    // afterwards, so it first shows in the movement of the second frame.
    EXPECT_FLOAT_EQ(pNumbers->GetPosition(0).y, 20.0f + v.y);
    EXPECT_FLOAT_EQ(pNumbers->GetVelocity(0).y, v.y - 0.5f);
    const XVector2f at = Hud(10.0f + v.x, 20.0f + v.y);
    EXPECT_NEAR(pText->placement.matrix.m[3][0], at.x, 1e-3f);
    EXPECT_NEAR(pText->placement.matrix.m[3][1], at.y, 1e-3f);
    EXPECT_FLOAT_EQ(pText->placement.matrix.m[1][1], 7.0f);
    // The curve at t = 1: -0.004 - 0.04 + 0.8 = 0.756, which gives an alpha byte of 192 after
    // truncation.
    const float fOpacity1 = pNumbers->GetFadeA() + pNumbers->GetFadeB() + 0.8f;
    EXPECT_EQ(pText->colours[0].a, static_cast<uint8_t>(fOpacity1 * 255.0f));

    // Ten frames of life, shown or not: removed on the eleventh.
    Frames(*pNumbers, 8, false);
    EXPECT_TRUE(pNumbers->IsActive(0));
    Frames(*pNumbers, 1, true);
    EXPECT_TRUE(pNumbers->IsActive(0));
    EXPECT_EQ(pText->colours[0].a, 0) << "the curve ends at 0";
    Frames(*pNumbers, 1, true);
    EXPECT_FALSE(pNumbers->IsActive(0));
    EXPECT_FALSE(pText->placement.active);
}

TEST_F(HudElementTest, DamageNumbersLiveOneFrameAtLeastAndTheFiftyFirstTakesTheOldestSlot)
{
    auto pNumbers = Make<HudDamageNumbers>(
        "DamageNumbersSize { x = 6; y = 7; } DamageNumbersMinHeight = 2; DamageNumbersHeightVar = 1; "
        "DamageNumbersSpread = 4; DamageNumbersGravity = 0.5; DamageNumbersAlpha = -3; "
        "DamageNumbersFramesToFade = 0; DamageNumbersFadeRate = 0.5;");
    // The settings above give a life of 0 frames. Taking it as 1 also keeps the fade curve finite,
    // since its factors divide by the number of frames.
    pNumbers->AddNumber(5, {0.0f, 0.0f}, 0xFFFFFFFFu);
    EXPECT_EQ(Fake(pNumbers->GetText(0))->colours[0].a, 0) << "a negative alpha is 0";
    Frames(*pNumbers, 1);
    EXPECT_TRUE(pNumbers->IsActive(0)) << "a life below one frame is one frame";
    Frames(*pNumbers, 1);
    EXPECT_FALSE(pNumbers->IsActive(0)) << "gone on its second frame";

    // Slot 0 was used by the number above, so these fill slots 1 to 49 with "1" to "49" and wrap
    // round to put "50" in slot 0. Slot 1 is then the next to be taken, although its number is
    // still alive.
    for (int32_t i = 0; i < 50; ++i) pNumbers->AddNumber(i + 1, {0.0f, 0.0f}, 0xFFFFFFFFu);
    EXPECT_EQ(pNumbers->GetNextSlot(), 1u);
    pNumbers->AddNumber(99, {0.0f, 0.0f}, 0xFFFFFFFFu);
    EXPECT_EQ(Fake(pNumbers->GetText(1))->text, "99") << "slot 1 held the oldest";
    EXPECT_EQ(Fake(pNumbers->GetText(0))->text, "50");
    pNumbers->ClearAll();
    for (uint32_t i = 0; i < HudDamageNumbers::kMaxNumbers; ++i) {
        EXPECT_FALSE(pNumbers->IsActive(i));
        EXPECT_FALSE(Fake(pNumbers->GetText(i))->placement.active);
    }
}

}  // namespace
