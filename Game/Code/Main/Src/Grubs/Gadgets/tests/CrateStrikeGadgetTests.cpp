// The crate strike: a different allowed kind in each crate of a drop, the contents drawn from the
// logical stream in a fixed order, the strike always to the left, the bounded draws when too few
// kinds (or none) are allowed or a drop goes on past five crates, and the saved block.

#include "BombDropTestSupport.h"

#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Gadgets/CrateStrikeGadget.h"
#include "Grubs/Match/EquipTable.h"

#include <set>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Builds crate strikes whose allowed kinds are picked by the test, then reads what they dropped
// from the launch records of the probe payload. Those records, the turn ender and the captured
// reports outlive a single strike, so a test that runs several strikes clears them before the next
// one. A run goes in a fixed order: make the gadget, choose a target, advance frames, compare the
// contents.
class CrateStrikeGadgetTest : public BombDropTestBase
{
protected:
    // A crate strike that allows the items named in front of every other, which it refuses.
    CrateStrikeGadget& MakeCrates(const std::string& tweaks, const std::vector<const char*>& allowed)
    {
        std::string keys;
        // The true keys must come first: the loop below writes a false key for the same names
        // again, and the tests rely on the earlier value winning. With "Bazooka" allowed the text
        // holds CanUseBazooka = true and later CanUseBazooka = false, and the item counts as
        // allowed. Id 0 gets no key from the loop.
        for (const char* pszName : allowed) keys += std::string("CanUse") + pszName + " = true; ";
        for (int32_t id = 1; id < static_cast<int32_t>(kEquip_Max); ++id)
            keys += std::string("CanUse") + EquipTable::GetName(id) + " = false; ";
        return MakeDrop<CrateStrikeGadget>("DroppedByPlane = false; " + tweaks + " " + keys, kEquip_CrateStrike);
    }

    // Lists the contents in launch order, so index k is the k-th crate since the records were last
    // cleared.
    std::vector<int32_t> Contents() const
    {
        std::vector<int32_t> contents;
        for (const PayloadParams& p : Launches()) contents.push_back(p.m_Contents);
        return contents;
    }
};

TEST_F(CrateStrikeGadgetTest, EachCrateOfADropHoldsADifferentAllowedKindAndTheStrikeGoesLeft)
{
    for (uint32_t uSeed : {1u, 77u, 4242u, 90001u}) {
        // The four seeds share one fixture, so the crates of the previous seed and any signal its
        // turn left must go before the next strike.
        LaunchProbePayload::Records().clear();
        ender->Signal(kSignal_None);
        auto& gadget = MakeCrates("NumBombsPerDrop = 3;", {"Bazooka", "Grenade", "Shotgun"});
        // Seeding comes after the gadget is made and before the target is chosen, so the draws of
        // this drop start from a known point of the stream.
        taskManager->SeedLogicalRandom(uSeed);
        ChooseTarget(gadget, {60.0f, 30.0f}, 1);
        EXPECT_EQ(target->GetStrikeDirection(), 0u) << "a holder facing right still strikes to the left";
        // One crate falls a frame, so three frames would do; the fourth shows that the drop stops
        // at NumBombsPerDrop.
        for (int i = 0; i < 4; ++i) Frame(gadget);
        const std::vector<int32_t> contents = Contents();
        ASSERT_EQ(contents.size(), 3u) << uSeed;
        // Three crates that give a set of three kinds cannot hold a repeat, whatever order the
        // seed gave them.
        EXPECT_EQ(std::set<int32_t>(contents.begin(), contents.end()),
                  (std::set<int32_t>{kEquip_Bazooka, kEquip_Grenade, kEquip_Shotgun}))
            << uSeed;
        for (const PayloadParams& p : Launches()) EXPECT_EQ(p.m_Quantity, 1u);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(gadget.GetChosen(k), contents[k]) << uSeed;
    }
}

TEST_F(CrateStrikeGadgetTest, ASeededDropFixesItsContents)
{
    auto& gadget = MakeCrates("NumBombsPerDrop = 5;", {"Bazooka", "Grenade", "Shotgun", "Uzi", "Dynamite", "AirStrike", "Mine"});
    taskManager->SeedLogicalRandom(kSeed);
    ChooseTarget(gadget, {60.0f, 30.0f});
    for (int i = 0; i < 6; ++i) Frame(gadget);
    // Compared as a sequence, not as a set: seven kinds are allowed for five crates, so both the
    // selection and its order depend on the draws. One more draw from the logical stream, or a
    // different order of draws, changes this list.
    EXPECT_EQ(Contents(), (std::vector<int32_t>{kEquip_Uzi, kEquip_Shotgun, kEquip_Bazooka, kEquip_AirStrike, kEquip_Grenade}));
}

TEST_F(CrateStrikeGadgetTest, TooFewAllowedKindsRepeatNoneGivesEmptyCratesAndCratesPastTheFifthHoldNothing)
{
    const struct
    {
        const char* name;
        const char* tweaks;
        std::vector<const char*> allowed;
        size_t crates;
        const char* report;
    } cases[] = {
        {"two kinds for three crates", "NumBombsPerDrop = 3;", {"Bazooka", "Grenade"}, 3,
         "uAvailableWeaponCount>=NumBombsPerDrop && \"Not enough gadgets allowed for each crate to contain something different.\""},
        {"nothing allowed", "NumBombsPerDrop = 2;", {}, 2,
         "uAvailableWeaponCount>=NumBombsPerDrop && \"Not enough gadgets allowed for each crate to contain something different.\""},
        // The placeholder rows are never read, so they cannot be allowed.
        {"placeholders", "NumBombsPerDrop = 1;", {"PADDING1", "Nothing"}, 1,
         "uAvailableWeaponCount>=NumBombsPerDrop && \"Not enough gadgets allowed for each crate to contain something different.\""},
        // No plane and no automatic drop: a crate every update until the turn ends.
        {"a drop past five", "NumBombsPerDrop = 5; AutoBombDrop = false;", {"Bazooka", "Grenade", "Shotgun", "Uzi", "Mine"}, 7,
         nullptr},
    };
    for (const auto& c : cases) {
        LaunchProbePayload::Records().clear();
        ender->Signal(kSignal_None);
        auto& gadget = MakeCrates(c.tweaks, c.allowed);
        // Reports from building the gadget are dropped here, so the one looked for below comes
        // from the drop itself.
        asserts.Clear();
        ChooseTarget(gadget, {60.0f, 30.0f});
        for (size_t i = 0; i < c.crates; ++i) Frame(gadget);
        const std::vector<int32_t> contents = Contents();
        ASSERT_EQ(contents.size(), c.crates) << c.name;
        // A null report means that nothing is checked, not that the drop must be silent.
        if (c.report) { EXPECT_TRUE(asserts.Saw(c.report)) << c.name; }
        const std::set<int32_t> kinds(contents.begin(), contents.end());
        // The first name is tested as well as the count, because the placeholder case also names
        // two items but must end with empty crates.
        if (c.allowed.size() == 2 && std::string(c.allowed[0]) == "Bazooka") {
            EXPECT_EQ(kinds, (std::set<int32_t>{kEquip_Bazooka, kEquip_Grenade})) << "the third repeats one";
        } else if (c.crates == 7) {
            // The first five crates use up the five allowed kinds without a repeat; their order is
            // left open because this test sets no seed.
            EXPECT_EQ(std::set<int32_t>(contents.begin(), contents.begin() + 5),
                      (std::set<int32_t>{kEquip_Bazooka, kEquip_Grenade, kEquip_Shotgun, kEquip_Uzi, kEquip_Mine}));
            EXPECT_EQ(contents[5], 0) << "the sixth crate is empty";
            EXPECT_EQ(contents[6], 0);
        } else {
            EXPECT_EQ(kinds, (std::set<int32_t>{0})) << c.name;
        }
    }
}

TEST_F(CrateStrikeGadgetTest, ASavedBlockRestoresToTheSameBytesAndABadOneIsReset)
{
    auto& gadget = MakeCrates("NumBombsPerDrop = 2;", {"Bazooka", "Grenade"});
    ASSERT_EQ(gadget.GetDataSize(), 341u);
    ChooseTarget(gadget, {60.0f, 30.0f});
    Frame(gadget);
    // Saved after one frame, so the block holds a drop in progress with its contents chosen, not
    // an idle gadget.
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_TRUE(gadget.IsAllowed(kEquip_Bazooka));

    // Each case spoils one value of the good block. Contents start at offset 72 with four bytes a
    // crate, so 72 + 16 is the fifth crate's entry; 71 is one past the highest accepted value and
    // -1 one below the lowest.
    const struct
    {
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {72, 71, "the crate contents are 0..70"},
        {72 + 16, static_cast<uint32_t>(-1), "the crate contents are 0..70"},
        {4, 2, "the crate strike's allowed flags are 0 or 1"},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        EXPECT_EQ(gadget.GetState(), BombDropGadget::kIdle) << c.report;
        // The saved block allows the Bazooka, so a false here shows that a refused block leaves
        // nothing of itself behind: the gadget is reset as a whole, flags and contents included.
        EXPECT_FALSE(gadget.IsAllowed(kEquip_Bazooka)) << c.report;
        EXPECT_EQ(gadget.GetChosen(0), 0) << c.report;
    }
}

}  // namespace
