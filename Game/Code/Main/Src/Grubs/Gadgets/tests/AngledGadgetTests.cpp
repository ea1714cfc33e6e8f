// The angled family's blocks and the angled gadget's state machine.

#include "AngledGadgetTestSupport.h"

#include "Grubs/Gadgets/AutomaticFireGadget.h"
#include "Grubs/Gadgets/DirectFireGadget.h"
#include "Grubs/Gadgets/HomingGadget.h"
#include "Grubs/Gadgets/PoisonBombGadget.h"
#include "Grubs/Gadgets/PoisonGunGadget.h"
#include "Grubs/Gadgets/ProjectileGadget.h"
#include "Grubs/Gadgets/ShotgunGadget.h"
#include "Grubs/Gadgets/UnpoweredProjectileGadget.h"
#include "Grubs/Gadgets/WaterPistolGadget.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace GadgetTest;

// Adds nothing to its base; TEST_F takes the suite name from the fixture class, so these tests get
// a name of their own.
class AngledGadgetTest : public AngledGadgetTestBase
{
};

// A gadget's block after the test wrote 0xEE into each byte of the kind's own run.
template <class T, class TBase>
void ExpectOwnRunThenBase(T& gadget, uint32_t uSize, uint32_t uOwn)
{
    // The total must equal the base's size plus the kind's own run: 241 for ProjectileGadget is
    // 225 from AngledGadget plus 16.
    EXPECT_EQ(gadget.GetDataSize(), uSize) << gadget.GetClass()->GetName();
    std::vector<uint8_t> block(uSize, 0);
    ASSERT_EQ(gadget.SaveLiveData(block.data()), uSize);
    std::vector<uint8_t> base(uSize - uOwn, 0);
    // The qualified name bypasses virtual dispatch, so only the base's part is written, without
    // the derived kind's run in front.
    ASSERT_EQ(gadget.TBase::SaveLiveData(base.data()), uSize - uOwn);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + uOwn, block.end()), base) << gadget.GetClass()->GetName();
    // The own run comes first: what a restore writes there is the kind's.
    std::vector<uint8_t> changed = block;
    // With an own run of 0 bytes, as for HomingGadget, this changes nothing and the restore simply
    // repeats the saved block. Otherwise the gadget is left holding 0xEE values, so it must not be
    // updated afterwards.
    std::memset(changed.data(), 0xEE, uOwn);
    ASSERT_EQ(gadget.RestoreLiveData(changed.data()), uSize);
    ASSERT_EQ(gadget.TBase::SaveLiveData(base.data()), uSize - uOwn);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + uOwn, block.end()), base) << "the base's bytes are left alone";
}

TEST_F(AngledGadgetTest, EachKindSavesItsOwnRunBeforeItsBasesBlock)
{
    // The 213 bytes under this first kind are BaseGadget's block. Each later size builds on the
    // one of its base, so a field added to AngledGadget changes every total below.
    ExpectOwnRunThenBase<AngledGadget, BaseGadget>(Make<AngledGadget>(), 225, 12);
    ExpectOwnRunThenBase<ProjectileGadget, AngledGadget>(Make<ProjectileGadget>(), 241, 16);
    ExpectOwnRunThenBase<UnpoweredProjectileGadget, ProjectileGadget>(Make<UnpoweredProjectileGadget>(), 245, 4);
    ExpectOwnRunThenBase<PoisonGunGadget, UnpoweredProjectileGadget>(Make<PoisonGunGadget>(), 246, 1);
    ExpectOwnRunThenBase<PoisonBombGadget, UnpoweredProjectileGadget>(Make<PoisonBombGadget>(), 246, 1);
    ExpectOwnRunThenBase<HomingGadget, ProjectileGadget>(Make<HomingGadget>(), 241, 0);
    ExpectOwnRunThenBase<DirectFireGadget, AngledGadget>(Make<DirectFireGadget>(), 241, 16);
    ExpectOwnRunThenBase<AutomaticFireGadget, DirectFireGadget>(Make<AutomaticFireGadget>(), 261, 20);
    ExpectOwnRunThenBase<ShotgunGadget, DirectFireGadget>(Make<ShotgunGadget>(), 245, 4);
    ExpectOwnRunThenBase<WaterPistolGadget, DirectFireGadget>(Make<WaterPistolGadget>(), 249, 8);
}

TEST_F(AngledGadgetTest, TheMachineWaitsAndEndsAsItsStatesSay)
{
    // A kind whose order is 1, 4, 9, 10 and 0: it records its advances.
    class OrderGadget : public AngledGadget
    {
    public:
        void Advance() override
        {
            // Recorded before SetState, so the list holds the states that were left, not those
            // entered.
            advances.push_back(GetState());
            const uint32_t next[] = {0, 4, 0, 0, 9, 0, 0, 0, 0, 10, 0};
            // The table has 11 entries, for states 0 to 10; the bound keeps a larger state from
            // reading past its end and sends it to 0.
            SetState(GetState() < 11 ? next[GetState()] : 0);
        }
        std::vector<uint32_t> advances;
    };
    OrderGadget& gadget = MakeAngled<OrderGadget>(Item(kEquip_Bazooka, "WeaponResetDelay = 0;"));
    ASSERT_EQ(gadget.GetState(), AngledGadget::kSelected);
    EXPECT_EQ(gadget.GetResetTime(), 1000u) << "the reset time starts at the clock";

    // State 4 waits while Fire is held and goes on in the first frame it is neither held nor pressed.
    gadget.SetState(AngledGadget::kTargetRelease);
    // The press sets both the held state and a latch. Frame clears only the latch after its
    // update, so Fire still counts as held until the release.
    PressFire(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), AngledGadget::kTargetRelease) << "held";
    ReleaseFire(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), AngledGadget::kReloading);

    // Without a reset delay the reload is over at its first call.
    gadget.StartResetDelay();
    EXPECT_EQ(gadget.GetResetTime(), taskMan->GetGameClock());
    // StartResetDelay with a delay of 0 has already advanced from 9 to 10, so the state is put
    // back here for the frame to advance it once more. That is why the list below holds 9 twice.
    gadget.SetState(AngledGadget::kReloading);
    Frame(gadget);
    EXPECT_EQ(gadget.GetResetTime(), 0u);
    EXPECT_EQ(gadget.advances, (std::vector<uint32_t>{4, 9, 9}));
    EXPECT_EQ(gadget.GetState(), AngledGadget::kFinishing);
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse));
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), AngledGadget::kDead);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "state 10 completes the use";

    // An unknown state reports and runs the base's tail alone.
    gadget.SetState(17);
    asserts.Clear();
    const GadgetUpdateRecord record = Frame(gadget);
    EXPECT_TRUE(asserts.Saw("0 && \"Invalid Angle Gadget State.\""));
    EXPECT_EQ(gadget.GetState(), 17u);
    // The flag shows that the base's closing part still ran, although the state itself was neither
    // handled nor changed.
    EXPECT_EQ(record.m_bSetNextEquip, 1) << "the tail ran";
}

TEST_F(AngledGadgetTest, AnEndingTurnReturnsOnlyTheStatesInWhichNothingWasFired)
{
    const Datum* pTree = Item(kEquip_Bazooka, "");
    for (uint32_t uState = AngledGadget::kSelected; uState < AngledGadget::kState_Max; ++uState) {
        AngledGadget& gadget = MakeAngled<AngledGadget>(pTree);
        gadget.SetState(uState);
        // The right side of an assignment is evaluated first, so without this line two turn enders
        // would exist at once. A new one for each state also keeps the previous round's signal out
        // of this one.
        ender = nullptr;
        ender = new BaseTurnEnder();
        ender->Signal(kSignal_Done);
        GadgetUpdateRecord record = Ready();
        // Update is called directly instead of through Frame, so the clock stays put and each
        // state is judged after a single update.
        gadget.Update(record);
        const bool bBack = uState == AngledGadget::kSelected || uState == AngledGadget::kTargetStart ||
                           uState == AngledGadget::kAiming;
        // States 8 to 10 go on by themselves; the others stay.
        if (uState < AngledGadget::kLaunched) {
            EXPECT_EQ(gadget.GetState(), bBack ? 0u : uState) << uState;
        }
    }
}

TEST_F(AngledGadgetTest, ARestoredRunOutOfRangeReturnsToIdle)
{
    AngledGadget& gadget = MakeAngled<AngledGadget>(Item(kEquip_Bazooka, ""));
    const std::vector<uint8_t> good = SaveGadget(gadget);
    const struct
    {
        // Offsets count from the start of the block, where the kind's own 12 bytes lie: the state
        // at 0, the launch time at 4 and the reset time at 8.
        uint32_t offset, value;
        const char* report;
    } cases[] = {
        {0, AngledGadget::kState_Max, "GetState() < kState_Max"},
        {4, 1000 + 86400001, "LaunchTime within a day"},
        {8, 0xFFFFFFF0u, "ResetTime within a day"},
    };
    for (const auto& c : cases) {
        // Each case starts from the good block, so one field is wrong at a time and the idle state
        // left by the previous case does not carry over.
        RestoreChanged(gadget, good, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        EXPECT_EQ(gadget.GetState(), AngledGadget::kDead) << c.report;
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.report;
    }
    // A run that holds is kept as it was.
    ASSERT_EQ(gadget.RestoreLiveData(good.data()), 225u);
    asserts.Clear();
    gadget.OnPostRestore();
    EXPECT_TRUE(asserts.Entries().empty());
    EXPECT_EQ(gadget.GetState(), AngledGadget::kSelected);
}

}  // namespace
