/*
 * Pins down two lookup tables, the equipment rows and the team colours, through their getters.
 * Both are read with valid and invalid indexes, and in most tests an assert capture counts the
 * reports: none for a valid index, one for each getter call with an invalid one. The fallback
 * values are checked too, so callers can rely on getting a name, a kind or a colour back in either
 * case. The expected numbers are written out, so a reordered or edited table fails here.
 */
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/TeamColours.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(EquipTable, RowsAreTheEquipmentIdsInTheirFixedOrder)
{
    // Must exist before the first getter call, so that the zero count after the loop covers every
    // id.
    QelAssertCapture asserts;
    std::set<std::string> names;
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
        const std::string name = EquipTable::GetName(id);
        names.insert(name);
        // rfind with position 0 can match only at the start, so this is a prefix test. Id 0 is a
        // placeholder too, although its name does not start with PADDING.
        const bool bPlaceholder = id == 0 || name.rfind("PADDING", 0) == 0;
        // A placeholder's prompt key leaves the name part empty, hence the two dots in a row. A
        // real row puts its name there: GrappleRope gives "Gui.WeaponPanel.GrappleRope.Prompt".
        const std::string prompt = bPlaceholder ? "Gui.WeaponPanel..Prompt" : "Gui.WeaponPanel." + name + ".Prompt";
        EXPECT_EQ(EquipTable::GetPromptKey(id), prompt);
        if (bPlaceholder) {
            EXPECT_EQ(EquipTable::GetGadgetKind(id), kGadget_Null) << id;
            EXPECT_EQ(EquipTable::GetPayloadKind(id), kPayload_None) << id;
            EXPECT_EQ(EquipTable::GetCategory(id), kEquipCategory_None) << id;
        } else {
            // Every row that is not a placeholder must have a category. Its gadget and payload are
            // left open here; the sample rows below check those for some ids.
            EXPECT_NE(EquipTable::GetCategory(id), kEquipCategory_None) << id;
        }
    }
    // A set drops duplicates, so 71 means that many distinct names; two rows sharing a name would
    // make it smaller.
    EXPECT_EQ(names.size(), 71u);
    EXPECT_EQ(asserts.Count(), 0u);

    // A sample of rows with their full contents, placeholders included, to catch a row that has
    // slipped against the enum.
    struct Row
    {
        kEquip id;
        const char* name;
        kGadget gadget;
        kPayload payload;
        kEquipCategory category;
    } rows[] = {
        {kEquip_Nothing, "Nothing", kGadget_Null, kPayload_None, kEquipCategory_None},
        {kEquip_PADDING1, "PADDING1", kGadget_Null, kPayload_None, kEquipCategory_None},
        {kEquip_PADDING2, "PADDING2", kGadget_Null, kPayload_None, kEquipCategory_None},
        {kEquip_GrappleRope, "GrappleRope", kGadget_GrappleRope, kPayload_None, kEquipCategory_Utility},
        {kEquip_PassTurn, "PassTurn", kGadget_PassTurn, kPayload_None, kEquipCategory_Utility},
        {kEquip_GrubSelect, "GrubSelect", kGadget_GrubSelect, kPayload_None, kEquipCategory_Utility},
        {kEquip_PADDING3, "PADDING3", kGadget_Null, kPayload_None, kEquipCategory_None},
        {kEquip_PADDING4, "PADDING4", kGadget_Null, kPayload_None, kEquipCategory_None},
        {kEquip_FlameOrb, "FlameOrb", kGadget_UnpoweredProjectile, kPayload_FlameOrb, kEquipCategory_Weapon},
        {kEquip_FlameThrower, "FlameThrower", kGadget_UnpoweredProjectile, kPayload_FlameThrower,
         kEquipCategory_Weapon},
        {kEquip_Teleswap, "Teleswap", kGadget_TeleSwap, kPayload_None, kEquipCategory_Utility},
        {kEquip_Teleshield, "Teleshield", kGadget_TeleShield, kPayload_None, kEquipCategory_Utility},
        {kEquip_CrateStrike, "CrateStrike", kGadget_CrateStrike, kPayload_WeaponCrate, kEquipCategory_Utility},
        {kEquip_PoisonBomb, "PoisonBomb", kGadget_Projectile, kPayload_PoisonBomb, kEquipCategory_Weapon},
        {kEquip_MegaMortar, "MegaMortar", kGadget_Projectile, kPayload_MegaMortar, kEquipCategory_Weapon},
        {kEquip_ControlledStrike, "ControlledStrike", kGadget_ControlledStrike, kPayload_SkydiverStrike,
         kEquipCategory_Weapon},
        {kEquip_PobjectSpawner, "PobjectSpawner", kGadget_PobjectSpawner, kPayload_None, kEquipCategory_Utility},
    };
    for (const Row& row : rows) {
        const int32_t id = static_cast<int32_t>(row.id);
        EXPECT_STREQ(EquipTable::GetName(id), row.name);
        EXPECT_EQ(EquipTable::GetGadgetKind(id), row.gadget) << row.name;
        EXPECT_EQ(EquipTable::GetPayloadKind(id), row.payload) << row.name;
        EXPECT_EQ(EquipTable::GetCategory(id), row.category) << row.name;
    }
    // The rows above go through the enum names and would still pass if enum and table were
    // renumbered together. These three fix the numbers themselves.
    EXPECT_EQ(static_cast<uint32_t>(kEquip_GrappleRope), 33u);
    EXPECT_EQ(static_cast<uint32_t>(kEquip_PassTurn), 37u);
    EXPECT_EQ(static_cast<uint32_t>(kEquip_GrubSelect), 44u);
}

TEST(EquipTable, AnIdOutsideTheTableIsReportedAndHasNoEquipment)
{
    QelAssertCapture asserts;
    // 71 is the first id past the end, -1 tests the lower bound and 1000 lies far outside.
    for (int32_t id : {71, -1, 1000}) {
        EXPECT_STREQ(EquipTable::GetName(id), "[unknown equip]");
        // An unknown id gives kGadget_Max, not kGadget_Null, so it can be told from a placeholder
        // row, which has a null gadget.
        EXPECT_EQ(EquipTable::GetGadgetKind(id), kGadget_Max);
        EXPECT_STREQ(EquipTable::GetPromptKey(id), "");
    }
    const auto entries = asserts.Entries();
    // Three ids times three getters give nine reports. ASSERT stops the test before entries[0] is
    // read from a list of another size.
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].condition, "(0 <= EquipID) && (EquipID < kEquip_Max)");
    EXPECT_EQ(entries[0].file, "EquipTable");
}

TEST(EquipTable, KindNames)
{
    EXPECT_STREQ(EquipTable::GetGadgetKindName(kGadget_Null), "kGadget_Null");
    EXPECT_STREQ(EquipTable::GetGadgetKindName(kGadget_PobjectSpawner), "kGadget_PobjectSpawner");
    EXPECT_STREQ(EquipTable::GetGadgetKindName(kGadget_Max), "[unknown gadget]");
    EXPECT_STREQ(EquipTable::GetPayloadKindName(kPayload_PetrolBomb), "kPayload_PetrolBomb");
    // 11 and 12 lie below kPayload_Max, which is 43, yet have no name: the payload numbering has a
    // gap, and the lookup must answer for it as for a value past the end.
    EXPECT_STREQ(EquipTable::GetPayloadKindName(11), "[unknown payload]");
    EXPECT_STREQ(EquipTable::GetPayloadKindName(12), "[unknown payload]");
    EXPECT_STREQ(EquipTable::GetPayloadKindName(kPayload_NapalmStrike), "kPayload_NapalmStrike");
    EXPECT_STREQ(EquipTable::GetPayloadKindName(kPayload_SkydiverStrike), "kPayload_SkydiverStrike");
    EXPECT_STREQ(EquipTable::GetPayloadKindName(kPayload_Max), "[unknown payload]");
    EXPECT_STREQ(EquipTable::GetStandalonePayloadName(0), "HealthCrate");
    EXPECT_STREQ(EquipTable::GetStandalonePayloadName(6), "ExplosionTool");
    // Here 7 still has a name, "Max", and 8 is the first unknown value. The gadget and payload
    // lookups differ: their Max values already count as unknown.
    EXPECT_STREQ(EquipTable::GetStandalonePayloadName(7), "Max");
    EXPECT_STREQ(EquipTable::GetStandalonePayloadName(8), "[unknown standalone payload]");
    // Both limits are fixed as numbers, so adding a kind before them shows up here.
    EXPECT_EQ(static_cast<uint32_t>(kPayload_Max), 43u);
    EXPECT_EQ(static_cast<uint32_t>(kGadget_Max), 49u);
}

TEST(TeamColours, FourColoursInThreeBrightnessesAndWhiteForAnythingElse)
{
    struct Case
    {
        // The number shown for a colour is its index plus one for 0 to 3. Any other index gets 1,
        // the same number as the first colour, so the number alone does not reveal a fallback.
        uint32_t index, main, dark, light, number;
    } cases[] = {
        {0, 0xFF5A5AFF, 0xFF2034DF, 0xFF8AB7FF, 1},
        {1, 0xFFFF6440, 0xFFD46C43, 0xFFEDF65A, 2},
        {2, 0xFF00E1FF, 0xFF0077FF, 0xFF2FEBFF, 3},
        {3, 0xFF0EC057, 0xFF00A700, 0xFF25F8BD, 4},
        {4, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1},
        {255, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the counts below start from zero every time.
        QelAssertCapture asserts;
        EXPECT_EQ(TeamColours::GetColour(c.index), c.main) << c.index;
        EXPECT_EQ(TeamColours::GetDarkColour(c.index), c.dark) << c.index;
        EXPECT_EQ(TeamColours::GetLightColour(c.index), c.light) << c.index;
        EXPECT_EQ(TeamColours::GetTeamNumber(c.index), c.number) << c.index;
        const bool bFallback = c.index >= kTeamColourCount;
        // Four getters were called, and each reports an invalid index by itself: 4 for index 255,
        // 0 for index 3.
        ASSERT_EQ(asserts.Count(), bFallback ? 4u : 0u) << c.index;
        if (bFallback) {
            EXPECT_EQ(asserts.Entries()[0].condition, "uTeamColourIndex < kTeamColourCount");
            EXPECT_EQ(asserts.Entries()[0].file, "TeamColours");
        }
    }
}

// The whole table as the HUD reads it: each colour's bytes red, green, blue, alpha (red the
// lowest byte of the word), the colour number and both multipliers.
TEST(TeamColours, EveryEntryInBytesNumbersAndMultipliers)
{
    struct Bytes
    {
        uint8_t r, g, b, a;
    };
    struct Case
    {
        uint32_t index, number;
        float multA[4], multB[4];
        // In the order of the checks below, strong is the dark colour and vivid is the main one.
        Bytes light, strong, vivid;
    } cases[] = {
        {0, 1, {1.5f, 0.25f, 0, 1}, {2, 0.5f, 0.5f, 1}, {255, 183, 138, 255}, {223, 52, 32, 255}, {255, 90, 90, 255}},
        {1, 2, {0.2f, 0.6f, 1.6f, 1}, {0.4f, 0.65f, 2, 1}, {90, 246, 237, 255}, {67, 108, 212, 255}, {64, 100, 255, 255}},
        {2, 3, {1.5f, 1.2f, 0, 1}, {1.25f, 1, 0.2f, 1}, {255, 235, 47, 255}, {255, 119, 0, 255}, {255, 225, 0, 255}},
        {3, 4, {0.2f, 1.5f, 0.1f, 1}, {0.5f, 2, 0.5f, 1}, {189, 248, 37, 255}, {0, 167, 0, 255}, {87, 192, 14, 255}},
        {4, 1, {1, 1, 1, 1}, {1, 1, 1, 1}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {7, 1, {1, 1, 1, 1}, {1, 1, 1, 1}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
    };
    // Compares a packed colour byte by byte. The shift binds tighter than the mask, so each part
    // is shifted down first and then cut to eight bits. 0xFF8AB7FF gives red 0xFF = 255, green
    // 0xB7 = 183, blue 0x8A = 138 and alpha 255.
    const auto Same = [](uint32_t uWord, const Bytes& bytes) {
        return (uWord & 0xFF) == bytes.r && (uWord >> 8 & 0xFF) == bytes.g && (uWord >> 16 & 0xFF) == bytes.b &&
               (uWord >> 24) == bytes.a;
    };
    for (const Case& c : cases) {
        QelAssertCapture asserts;
        EXPECT_TRUE(Same(TeamColours::GetLightColour(c.index), c.light)) << c.index;
        EXPECT_TRUE(Same(TeamColours::GetDarkColour(c.index), c.strong)) << c.index;
        EXPECT_TRUE(Same(TeamColours::GetColour(c.index), c.vivid)) << c.index;
        EXPECT_EQ(TeamColours::GetTeamNumber(c.index), c.number) << c.index;
        // Each pointer is fetched once, outside the loop, so it adds one report at most. The loop
        // reads four floats from it for an invalid index too, so the fallback must also be a full
        // array.
        const float* pA = TeamColours::GetMultiplierA(c.index);
        const float* pB = TeamColours::GetMultiplierB(c.index);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(pA[i], c.multA[i]) << c.index << " " << i;
            EXPECT_FLOAT_EQ(pB[i], c.multB[i]) << c.index << " " << i;
        }
        const bool bFallback = c.index >= kTeamColourCount;
        // Three colours, the number and two multipliers make six getter calls, so an invalid index
        // gives six reports.
        EXPECT_EQ(asserts.Count(), bFallback ? 6u : 0u) << c.index;
        if (bFallback) { EXPECT_EQ(asserts.Entries()[0].condition, "uTeamColourIndex < kTeamColourCount"); }
    }
}

}  // namespace
