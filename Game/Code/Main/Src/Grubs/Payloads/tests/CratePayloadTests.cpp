// The crate: its arrival (teleported in, or dropped by an aircraft), its health and delayed
// destruction, its collection, the crate kinds' drop completion, sinking, and its run.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/CrateKinds.h"
#include "Grubs/Payloads/ICratePayload.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/ActivityMan.h"

#include "app/TaskManager.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace PayloadTest {

// A health crate that logs its explosions; it fills the health crate pool.
class LoggedCrate : public CrateHealth
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Detonate() override
    {
        // The entry is logged before the base class runs, so CallLog() separates a crate that blew
        // up from one that ended quietly through sinking, collection or End(). Tests compare the
        // whole log, so a second explosion of the same crate would show as a second entry.
        LogCall("detonate");
        CrateHealth::Detonate();
    }
};

// Registering under the health crate's own class id makes a request for that id yield the logging
// class, once SetUp() has passed it to UseKind().
GRUBS_IMPLEMENT_TASK_CLASS(LoggedCrate, CrateHealth, XEntityClass, &CLSID_CrateHealth);

namespace {

// Tests here launch at time 1000 and then hand each update its time directly. The clock of taskMan
// is moved where a call under test reads it by itself, as BeginDestruction() does.
class CratePayloadTest : public PayloadManTest
{
protected:
    // Both delays count from the launch. At time 1000, 0.5 s ends the first teleport state at 1500
    // and 1.5 s brings the crate to rest at 2500. The change needs a time later than the limit, so
    // with updates 33 ms apart it shows at 1533 and 2533.
    static constexpr const char* kCrateTuning =
        "CollisionShape = SpanArray; CollisionDesc = Crate; PreTeleportDelay = 0.5; PostTeleportDelay = 1.5;";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        // The tuning's CollisionDesc names this shape, so it is loaded before a crate can be
        // created from that tuning.
        LoadShape("Crate", PhysicsTest::BoxImage(16, 2.0f, 2.0f));
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed makes whatever the logical tasks draw at random the same in every run.
        tasks->SeedLogicalRandom(77);
        taskMan->SetTime(1000);
        turn = new BaseTurnStats();
        // Far below the launch height of 30, so that no crate sinks unless a test raises the water
        // itself.
        turn->SetWaterLevel(-100.0f);
        // The kind is chosen before StartManager(), so the manager starts with the logging class
        // in place.
        UseKind(LoggedCrate::c_class);
        StartManager();
        m_pTree = KindTree("kPayload_HealthCrate", kCrateTuning);
    }
    void TearDown() override
    {
        // The fixture lets go of its own references first, because the base TearDown() takes down
        // the world these objects were made in.
        turn = nullptr;
        m_pTree = nullptr;
        tasks = nullptr;
        PayloadManTest::TearDown();
    }

    // A crate launched at the point at time 1000, teleported in unless an aircraft dropped it.
    CratePayload& Launch(bool bDroppedByPlane = false, XVector2f vAt = {20.0f, 30.0f})
    {
        PayloadParams record = Record(m_pTree, vAt);
        record.m_bDroppedByPlane = bDroppedByPlane ? 1 : 0;
        // Quantity, team restriction and owner are set to values that
        // TheCrateAnswersItsTeamRestrictionAndKeepsItsLaunchInItsRun reads back from the launched
        // crate.
        record.m_Quantity = 25;
        record.m_bTeamSpecific = 1;
        record.m_OwnerTeam = 1;
        auto* pCrate = static_cast<CratePayload*>(manager->CreatePayload(record));
        EXPECT_NE(pCrate, nullptr);
        return *pCrate;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<TaskManager> tasks;

private:
    QelPtr<Datum> m_pTree;
};

TEST_F(CratePayloadTest, ACrateTeleportsInFallsAndComesToRestUnlessAnAircraftDroppedIt)
{
    const struct
    {
        // State 3 is the appearing crate, held without gravity; 4 is the falling one and 0 the
        // resting one. The rows at 1500 and 2500 lie exactly on a limit and still expect the
        // earlier state, which pins the comparison as strictly later.
        bool bDroppedByPlane;
        // (time, state, gravity factor) along the crate's first seconds.
        std::vector<std::tuple<uint32_t, int32_t, float>> steps;
    } cases[] = {
        {false, {{1000, 3, 0.0f}, {1500, 3, 0.0f}, {1533, 4, 1.0f}, {2500, 4, 1.0f}, {2533, 0, 1.0f}}},
        {true, {{1000, 0, 1.0f}, {1533, 0, 1.0f}, {2533, 0, 1.0f}}},
    };
    for (const auto& c : cases) {
        CratePayload& crate = Launch(c.bDroppedByPlane);
        EXPECT_EQ(crate.GetDataSize(), 209u);
        EXPECT_EQ(crate.GetHealth(), 1);
        EXPECT_EQ(crate.GetLive().m_Deadline, BasePayload::kNoDeadline) << "crates never time out";
        EXPECT_EQ(crate.GetAvatar().GetDrag(), c.bDroppedByPlane ? 0.99f : 0.875f) << "the shape's until it rests";
        for (const auto& [uTime, nState, fGravity] : c.steps) {
            // The row at 1000 is checked without an update, so it covers what the launch alone has
            // set up.
            if (uTime > 1000) crate.LogicalUpdate(uTime);
            EXPECT_EQ(crate.GetState(), nState) << c.bDroppedByPlane << " at " << uTime;
            EXPECT_EQ(crate.GetLive().m_GravityFactor, fGravity) << c.bDroppedByPlane << " at " << uTime;
        }
        if (!c.bDroppedByPlane) {
            // The restore time counts from the update that brought the crate to rest, 2533, and
            // not from the nominal 2500. With a delay of 4000 ms it falls at 6533. The update at
            // 6500 is therefore 33 ms early, and the one at 6533 acts on the exact limit, unlike
            // the teleport's states.
            EXPECT_EQ(crate.GetCrateLive().m_RetentionRestoreTime, 2533u + CratePayload::kRetentionDelay);
            crate.LogicalUpdate(6500);
            EXPECT_EQ(crate.GetAvatar().GetDrag(), 0.875f);
            crate.LogicalUpdate(6533);
            EXPECT_EQ(crate.GetAvatar().GetDrag(), 0.99f) << "4000 ms after it came to rest";
            // Zero marks that no restore is pending.
            EXPECT_EQ(crate.GetCrateLive().m_RetentionRestoreTime, 0u);
        }
        crate.End();
    }
    // Both crates were finished by End(), which must not detonate them.
    EXPECT_EQ(CallLog(), std::vector<std::string>{});
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

// The crate keeps the turn waiting while it arrives, as long as a teleported crate takes to
// settle (launch + "PostTeleportDelay", 1.5 s here): also one dropped by an aircraft, which rests
// from its launch and never passes through the teleport's states.
TEST_F(CratePayloadTest, ACrateKeepsTheWorldBusyUntilItHasArrived)
{
    // The activity manager has to run before the launch, since IsBusy() is asked right after it
    // and must already count the crate.
    ActivityMan activities;
    activities.Start();
    for (const bool bDroppedByPlane : {false, true}) {
        SCOPED_TRACE(bDroppedByPlane ? "dropped by an aircraft" : "teleported in");
        CratePayload& crate = Launch(bDroppedByPlane);
        EXPECT_TRUE(activities.IsBusy()) << "launched";
        // The loop leaves at the first update that finds the world idle: 45 updates reach 2485,
        // still inside the 1500 ms, and the 46th reaches 2518. The bound of 4000 ends the loop if
        // the crate never lets the world go, and the time check then fails.
        uint32_t uTime = 1000;
        while (activities.IsBusy() && uTime < 4000) crate.LogicalUpdate(uTime += 33);
        EXPECT_EQ(uTime, 2518u) << "the first update after the delay";
        EXPECT_EQ(crate.GetState(), CratePayload::kState_Resting);
        crate.End();
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

// At 1033 the crate is only 33 ms into its 500 ms delay, where it would normally have no gravity.
// The upward speed turns gravity on at once but must not shorten the appearing state, so the two
// are checked separately.
TEST_F(CratePayloadTest, ACratePushedUpWhileAppearingFallsButStaysHiddenUntilItsDelay)
{
    CratePayload& crate = Launch();
    crate.GetAvatar().SetVelocity({0.0f, 0.5f});
    crate.LogicalUpdate(1033);
    EXPECT_EQ(crate.GetLive().m_GravityFactor, 1.0f);
    EXPECT_EQ(crate.GetState(), CratePayload::kState_Appearing);
}

// Whatever body its tuning gives it, the crate takes the "Crate" shape and never turns: a box with
// the shape's moment was reported at every physics step.
TEST_F(CratePayloadTest, ACrateNeverTurnsWhetherItsBodyIsABoxOrTheShape)
{
    // The first body would have a moment of its own from its width and height, the second takes
    // the shape's. Both must give the same result, so the tuning's choice of body has no effect on
    // turning.
    for (const char* pszBody : {"CollisionShape = Box; CollisionWidth = 1.5; CollisionHeight = 1.5;",
                                "CollisionShape = SpanArray; CollisionDesc = Crate;"}) {
        const std::string tuning = std::string(pszBody) + " PreTeleportDelay = 0.5; PostTeleportDelay = 1.5;";
        PayloadParams record = Record(KindTree("kPayload_HealthCrate", tuning.c_str()), {20.0f, 30.0f});
        // A dropped crate rests from its launch and has full gravity, so the steps below move it
        // at once instead of waiting out the teleport.
        record.m_bDroppedByPlane = 1;
        auto& crate = *static_cast<CratePayload*>(manager->CreatePayload(record));
        EXPECT_EQ(crate.GetAvatar().GetWorkInertia(), -1.0f) << pszBody;
        // The spin is cleared first, so an angle other than 0 after the 30 steps from 1033 to 1990
        // could only come from the steps themselves.
        crate.GetAvatar().SetSpin(0.0f);
        for (uint32_t uTime = 1033; uTime < 2000; uTime += 33) Step(crate, uTime);
        EXPECT_EQ(crate.GetAvatar().GetAngle(), 0.0f) << pszBody;
        EXPECT_EQ(TakeChecks(), std::vector<std::string>{}) << pszBody;
        crate.End();
    }
}

TEST_F(CratePayloadTest, DamageDestructionAndInvincibility)
{
    const struct
    {
        const char* pszCase;
        bool bInvincible;
        int32_t nDamage;
        // 1132 is the fourth update (1033 + 3 x 33), so the pending damage has already been dealt
        // with when the destruction begins.
        uint32_t uDestroyAt;  // 0: no destruction; else the first update at the time destroys it
        bool bGone;           // else still in play at 6000
    } cases[] = {
        {"one hit", false, 1, 0, true},
        {"invincible", true, 50, 0, false},
        {"destroyed", false, 0, 1132, true},
        {"invincible but destroyed", true, 50, 1132, true},
    };
    for (const auto& c : cases) {
        PayloadParams record = Record(KindTree("kPayload_HealthCrate", kCrateTuning), {20.0f, 30.0f});
        record.m_bCrateInvincible = c.bInvincible ? 1 : 0;
        record.m_bDroppedByPlane = 1;
        auto& crate = *static_cast<CratePayload*>(manager->CreatePayload(record));
        // Damage is only noted here and takes effect in the next update. That is why the crate
        // with 1 health and 1 damage is gone at 1033, and why the invincible one is still there to
        // be destroyed at 1132.
        crate.AddPendingDamage(static_cast<float>(c.nDamage), 0);
        uint32_t uGone = 0;
        for (uint32_t uTime = 1033; uTime <= 6000 && !uGone; uTime += 33) {
            // The state check lets the destruction begin once: BeginDestruction() puts the crate
            // in the destroyed state, and later passes of the loop then only update it while its
            // fuse burns.
            if (c.uDestroyAt && uTime >= c.uDestroyAt && crate.GetState() != CratePayload::kState_Destroyed) {
                // BeginDestruction() takes the time from taskMan and not from an argument, so the
                // clock is set to the update's time first. Moving it on by 1000 would shift the
                // deadline by as much if the second call set the fuse again.
                taskMan->SetTime(uTime);
                crate.BeginDestruction();
                taskMan->SetTime(uTime + 1000);
                crate.BeginDestruction();  // a second destruction keeps the first fuse
                EXPECT_EQ(crate.GetCrateLive().m_DestructionTime, uTime + CratePayload::kDestructionFuse) << c.pszCase;
            }
            crate.LogicalUpdate(uTime);
            if (!crate.IsInPlay()) uGone = uTime;
        }
        if (c.bGone) {
            // In the same frame as the hit, else the first frame once the fuse has burnt.
            const uint32_t uDue = c.uDestroyAt ? c.uDestroyAt + CratePayload::kDestructionFuse : 1033;
            // The fuse need not be a multiple of 33 ms, so the end is accepted within one frame
            // from the due time. For a plain hit the due time is an update itself, which leaves
            // 1033 as the only match.
            EXPECT_GE(uGone, uDue) << c.pszCase;
            EXPECT_LT(uGone, uDue + 33) << c.pszCase;
            EXPECT_EQ(CallLog(), std::vector<std::string>{"detonate"}) << c.pszCase;
        } else {
            EXPECT_EQ(uGone, 0u) << c.pszCase;
            EXPECT_EQ(crate.GetHealth(), 1) << c.pszCase;
            EXPECT_EQ(CallLog(), std::vector<std::string>{}) << c.pszCase;
            // Crates that blew up have already left play; only the survivor has to be ended by
            // hand before the next case.
            crate.End();
        }
        CallLog().clear();
    }
}

TEST_F(CratePayloadTest, ASunkCrateEndsWithoutExplodingAndACollectedOneEndsWithItsClip)
{
    CratePayload& sunk = Launch(true);
    // One unit above the crate's height of 30, enough to sink it in the next update.
    turn->SetWaterLevel(31.0f);
    sunk.LogicalUpdate(1033);
    EXPECT_FALSE(sunk.IsInPlay());
    EXPECT_EQ(CallLog(), std::vector<std::string>{}) << "no explosion for a sunk crate";
    // The water goes back down before the next launches, which start from the same point and would
    // sink as well.
    turn->SetWaterLevel(-100.0f);
    TakeChecks();  // the test world has no theme to say whether the water is a cloud

    for (const bool bSimulating : {false, true}) {
        CratePayload& crate = Launch(true);
        if (bSimulating) {
            man->SetSimulationRunning(true);
            g_SimulationMode = 1;
        }
        crate.Collect();
        EXPECT_TRUE(crate.IsCollected());
        EXPECT_EQ(crate.GetState(), CratePayload::kState_Collected);
        EXPECT_EQ(crate.GetAvatar().GetCollideMask() & 0x3Fu, 0u) << "nothing touches it any more";
        EXPECT_FALSE(crate.GetAvatar().IsUpdated()) << "the body stops";
        EXPECT_TRUE(crate.IsInPlay());
        // Collecting leaves the crate in play, and it takes one more update to end it. With no
        // clip to wait for, or in a simulation, that update is the very next one.
        crate.LogicalUpdate(1033);
        EXPECT_FALSE(crate.IsInPlay()) << (bSimulating ? "simulated" : "without a mesh") << ": at once";
    }
    // The simulation mode is a global, so it is put back for the tests that run afterwards.
    g_SimulationMode = 0;
    man->SetSimulationRunning(false);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(CratePayloadTest, TheCrateAnswersItsTeamRestrictionAndKeepsItsLaunchInItsRun)
{
    CratePayload& crate = Launch(true);
    // The interface is reached by its id through the object query, as a caller that knows nothing
    // of CratePayload would get it.
    const QelPtr<ICratePayload> pCrate =
        QueryGameObject<ICratePayload>(static_cast<IXSerializable*>(&crate), IID_ICratePayload);
    ASSERT_TRUE(pCrate);
    EXPECT_EQ(pCrate->GetTeamRestriction(), 1u);
    EXPECT_EQ(pCrate->GetOwningTeam(), 1);
    EXPECT_EQ(crate.GetQuantity(), 25);
    EXPECT_EQ(crate.GetContentsName(), -1);

    std::vector<uint8_t> run(crate.GetDataSize());
    crate.SaveLiveData(run.data());
    int32_t nState = 2;  // a crate has no state 2
    // The state is the first field of the saved block, so writing at its start replaces just that.
    // The restore must return 0, report the check and leave the crate in the state it had.
    std::memcpy(run.data(), &nState, sizeof nState);
    EXPECT_EQ(crate.RestoreLiveData(run.data()), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"State is a crate state"});
    EXPECT_EQ(crate.GetState(), CratePayload::kState_Resting);
}

// The kinds' completion of a drop: contents the caller gave are kept; every crate starts 3 up.
TEST_F(CratePayloadTest, TheKindsCompleteADropAndRaiseIt)
{
    MatchSpec::SetCrateHealthValue(0, 40);
    // These crates are never launched. Completing a drop only fills in the record, so plain local
    // objects will do.
    CrateHealth health;
    CrateCoin coins;
    CrateVital vital;
    const struct
    {
        const char* pszCase;
        CratePayload* pKind;
        // Picks the function: CompleteCrateDropParams() when true, CompleteDropParams() otherwise.
        // The coin rows show the difference, as an empty quantity becomes 10 by the ordinary drop
        // and stays 0 by the crate drop.
        bool bCrateDrop;
        uint32_t uQuantityIn;
        uint32_t uQuantity;
    } cases[] = {
        {"health", &health, false, 0, 40},
        {"health given", &health, false, 7, 7},
        {"coins", &coins, false, 0, 10},
        {"coins by the crate road", &coins, true, 0, 0},
        {"vital", &vital, false, 3, 3},
    };
    for (const auto& c : cases) {
        PayloadParams record;
        PayloadParams::Init(record);
        record.m_Position = {5.0f, 10.0f};
        record.m_Quantity = c.uQuantityIn;
        const HRESULT hr = c.bCrateDrop ? c.pKind->CompleteCrateDropParams(record) : c.pKind->CompleteDropParams(record);
        EXPECT_EQ(hr, S_OK) << c.pszCase;
        // 10 + 3, whichever of the two functions completed the record.
        EXPECT_EQ(record.m_Position.y, 13.0f) << c.pszCase;
        EXPECT_EQ(record.m_Quantity, c.uQuantity) << c.pszCase;
        EXPECT_EQ(record.m_Contents, 0) << c.pszCase;
    }
}

}  // namespace
}  // namespace PayloadTest
