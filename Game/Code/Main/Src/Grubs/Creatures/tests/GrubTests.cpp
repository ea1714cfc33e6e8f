/*
 * Exercises creatures in a small real match world: each test makes one or more through the
 * fixture, drives them by state changes, clock steps and updates, then reads back their state,
 * sensors, scenes, tallies or story words. Time moves only when a test sets the clock or ticks, so
 * an update has to follow before a timed state can end. Reported conditions pile up in a shared
 * capture, which tests clear just before the step whose reports they compare. The simulation mode
 * is a global that changes what a creature tells the HUD, the tallies and the scenes, so tests
 * that raise it set it back to 0 before going on.
 */
#include "GrubTestSupport.h"

#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/tests/HudTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

using GrubTest::CallLog;

// googletest builds a new fixture object for each test, so creatures, teams and physics start
// afresh every time. What the helpers here change on a creature lasts for one test only.
class GrubEntityTest : public GrubTest::GrubWorldTest
{
protected:
    PhysicsAvatar& AvatarOf(const AvatarHandle& handle) { return *physics->GetAvatar(handle.GetIdent()); }
    AvatarBody& BodyOf(const AvatarHandle& handle) { return *physics->GetBody(handle.GetIdent()); }

    // Reads a value the way a tracker sees it, through the entity's handle and a four-letter code,
    // not through the creature's own getters. The array of 5 chars makes the compiler accept just
    // four letters plus the terminator, as in "Heal".
    static uint32_t PeekUint(Trackable& entity, const char (&code)[5])
    {
        PeekPokeData data;
        Trackable::Peek(entity.GetHandle(), MakeFourCC(code), data);
        return Trackable::ReadUint32(data);
    }

    // The creature whose turn it is, with a team that has ammunition for item 5 and a delay on 6.
    Grub& ActiveGrub()
    {
        // Stock and delays are set before the turn starts. Item 5 has 2 rounds and no delay, so it
        // can be queued; item 6 has 2 rounds but a delay of 1, so it can't. The log and the
        // reports are cleared last, which leaves a test with only what its own steps cause.
        Grub& grub = MakeGrub(0);
        teams->SetAmmo(0, 5, 2);
        teams->SetDelay(0, 5, 0);
        teams->SetAmmo(0, 6, 2);
        teams->SetDelay(0, 6, 1);
        grub.SetInPlay(true, true);
        grub.SetActive(true);
        CallLog().clear();
        asserts.Clear();
        return grub;
    }
};

// ---- Set-up --------------------------------------------------------------------------------------

TEST_F(GrubEntityTest, InitAndSetupBuildTheBodyTheSensorsAndTheStartValues)
{
    // Has to come before the creature is made: the no-crate sensor checked below gets its radius
    // of 20 from this option.
    GameOptions::SetFloat("GrubNoCrateRadius", 20.0f);
    Grub& grub = MakeGrub(2, "");
    EXPECT_TRUE(grub.GetLabel().IsEmpty());
    // 2 marks a creature whose turn it is not; the turn test sees the value go to 1 while the
    // creature is active and back to 2 afterwards.
    EXPECT_EQ(PeekUint(grub, "Type"), 2u);
    EXPECT_EQ(PeekUint(grub, "Emot"), static_cast<uint32_t>(Dictionary::Intern("Normal")));
    EXPECT_EQ(PeekUint(grub, "Heal"), 125u) << "ceil(1.25 x 100)";
    EXPECT_EQ(grub.GetHealth(), 125);
    ASSERT_NE(grub.GetPoser(), nullptr);
    EXPECT_EQ(grub.GetState(), uint32_t{kGrubState_Stable});
    EXPECT_EQ(grub.GetQueuedEquip(), 71);
    EXPECT_EQ(grub.GetSmoothedNormal().y, 1.0f);

    const AvatarHandle& body = grub.GetAvatar();
    EXPECT_EQ(body.GetPosition().x, 384.0f);
    EXPECT_EQ(body.GetPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(body.GetRestThreshold(), 0.003f);
    // Twelve mask bits less bits 2 and 7: 0xFFF without 0x84 leaves 0xF7B.
    EXPECT_EQ(body.GetCollideMask(), 0xFFFu & ~0x84u);
    EXPECT_EQ(body.GetIntersectMask(), 0u);
    // The fixture gives scale 2 and a box of 3 by 5. Scale times box is 6 and 10, and these are
    // the half sizes as they stand, with no halving.
    EXPECT_EQ(body.GetHalfSize().x, 6.0f);
    EXPECT_EQ(body.GetHalfSize().y, 10.0f);
    EXPECT_FALSE(body.IsUpdated()) << "out of the step until placed";
    EXPECT_EQ(body.GetSensor(), g_uGrubSensor);
    EXPECT_EQ(body.GetResponse(g_uTriggerSensor), kTrigger_Alliance2Grub) << "team 1 is alliance 1";

    const GrubLive& live = grub.GetLive();
    EXPECT_EQ(live.m_InteractionSensor.GetRadius(), 15.0f);
    // The low five bits show how the sensor meets others: all are set for intersecting and none
    // for colliding, so it notices contacts without pushing anything.
    EXPECT_EQ(live.m_InteractionSensor.GetIntersectMask() & 0x1Fu, 0x1Fu);
    EXPECT_EQ(live.m_InteractionSensor.GetCollideMask() & 0x1Fu, 0u);
    EXPECT_EQ(live.m_NoCrateSensor.GetRadius(), 20.0f);
    EXPECT_EQ(live.m_NoCrateSensor.GetSensor(), g_uTriggerSensor);
    EXPECT_EQ(live.m_NoCrateSensor.GetIntersectMask() & 0xFu, 0xFu);
    EXPECT_TRUE(Checks().empty()) << ::testing::PrintToString(Checks());
}

// Alliances 0 to 3 each have a trigger response equal to their index. The fifth, k = 4, has none,
// and setting up a creature there must report the condition exactly once.
TEST_F(GrubEntityTest, EachAllianceHasItsTagsAndAnotherIsReported)
{
    // Team 0 in alliance k of five.
    for (uint32_t k = 0; k < 5; ++k) {
        // The match specification is rewritten before each creature is made, because the response
        // is chosen during set-up. All other alliances get zero teams, so team 0 belongs to
        // alliance k alone.
        MatchSpec::SetNumAlliances(5);
        for (uint32_t a = 0; a < 5; ++a) MatchSpec::SetNumAllianceTeams(a, a == k ? 1 : 0);
        MatchSpec::SetAllianceTeam(k, 0, 0);
        grubs.clear();  // one creature 0 at a time, as in a match
        asserts.Clear();
        Grub& grub = MakeGrub(0);
        if (k < 4) {
            EXPECT_EQ(grub.GetAvatar().GetResponse(g_uTriggerSensor), static_cast<int32_t>(k));
            EXPECT_TRUE(Checks().empty()) << k << ::testing::PrintToString(Checks());
        } else {
            const std::vector<std::string> checks = Checks();
            // Counts this one condition and ignores others, so further reports caused by the
            // missing tag don't fail the test.
            EXPECT_EQ(std::count(checks.begin(), checks.end(), "false && \"unhandled team alliance\""), 1);
        }
    }
}

TEST_F(GrubEntityTest, TheClassesAreMadeByIdAndTheRoundSetsSleepAndFacing)
{
    struct Case
    {
        // Each row ties a class record to the id it is created by and to the parent its record
        // must name.
        QelClass* record;
        GUID clsid;
        QelClass* parent;
    } const cases[] = {{&Grub::c_class, CLSID_Grub, &PhysicalEntity::c_class},
                       {&GrubTracker::c_class, CLSID_GrubTracker, &BaseEntity::c_class}};
    for (const Case& c : cases) {
        // Creation by id can only find a class that is registered, so the record goes in first.
        qelmo->RegisterClass(c.record);
        QelPtr<IXUnknown> pObject = qelmo->CreateObject(c.clsid);
        ASSERT_NE(pObject, nullptr);
        // The cast goes through IXSerializable because that is the interface through which the
        // task object is reached from IXUnknown; a direct downcast from the unknown pointer is not
        // the path the fixture uses either.
        TaskObject* pTask = static_cast<TaskObject*>(static_cast<IXSerializable*>(pObject.operator->()));
        EXPECT_EQ(pTask->GetClass(), c.record);
        EXPECT_EQ(c.record->GetBaseClass(), c.parent);
        // The object is released before its class is unregistered, so no instance outlives the
        // registration it was made from.
        pObject = nullptr;
        qelmo->UnregisterClass(c.record);
        QelClassManager::UnregisterClass(c.record);
    }

    // Creature 3 (team 1, unit 1) sleeps and faces right; creature 2 does neither.
    MatchSpec::SetGrubFlag3(0, 1, 1, true);
    // The flag and the facing value belong to round 0, team 1, unit 1, which is creature 3 (3 / 2
    // = 1, 3 % 2 = 1). They are set before MakeGrub, whose set-up picks them up.
    MatchSpec::SetGrubValue1(0, 1, 1, 1);
    // These references stay good when the second creature is added: the vector holds pointers, so
    // its growth moves the pointers and not the creatures.
    Grub& sleeper = MakeGrub(3);
    Grub& waker = MakeGrub(2);
    EXPECT_EQ(sleeper.GetFacing(), 1);
    EXPECT_EQ(waker.GetFacing(), 0);
    // The vector is in order of making, not of creature number: index 0 is creature 3, index 1 is
    // creature 2.
    EXPECT_TRUE(grubs[0]->GetPoser()->GetActor().m_uFlags & ActorState::kFlag_Sleeping);
    EXPECT_FALSE(grubs[1]->GetPoser()->GetActor().m_uFlags & ActorState::kFlag_Sleeping);
}

// ---- Live state -----------------------------------------------------------------------------------

TEST_F(GrubEntityTest, TheLiveStateIs553BytesAndARestoreClearsTheCanHoldTable)
{
    // The size and the byte offsets used here pin the layout of the saved block. A field added,
    // removed or moved in the live state breaks these numbers, and with them any block saved in
    // the earlier layout.
    Grub& grub = MakeGrub(1);
    EXPECT_EQ(grub.GetDataSize(), 553u);
    std::vector<uint8_t> block = Block(grub);
    ASSERT_EQ(block.size(), 553u);

    // Pads and reserved bytes read zero after a restore, whatever the block held.
    std::memset(block.data() + 13, 0xAB, 3);
    std::memset(block.data() + 492, 0xAB, 12);
    // Returns the number of bytes consumed, which must equal GetDataSize so that a reader can step
    // on to the next object's data.
    EXPECT_EQ(grub.RestoreLiveData(block.data()), 553u);
    grub.OnPostRestore();
    const std::vector<uint8_t> again = Block(grub);
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 13, again.begin() + 16), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 492, again.begin() + 504), std::vector<uint8_t>(12, 0));
    // After the restore and OnPostRestore, all 71 entries read 2 whatever was in them before, so
    // answers worked out earlier are not carried over.
    for (uint32_t u = 0; u < 71; ++u) EXPECT_EQ(grub.GetCanHold(u), 2) << u;
}

// A valid state word has exactly one of bits 0 to 16 set. The three words tried break that in
// different ways: 0 has no bit, 0x3 has two, and 0x20000 has only bit 17, the first beyond the
// range.
TEST_F(GrubEntityTest, RestoredStateWordsOutsideTheSeventeenReadAsStable)
{
    Grub& grub = MakeGrub(1);
    for (uint32_t uWord : {0u, 0x3u, 0x20000u}) {
        std::vector<uint8_t> block = Block(grub);
        // The state word sits at byte 16, right after the three pad bytes at 13 to 15.
        std::memcpy(block.data() + 16, &uWord, 4);
        grub.RestoreLiveData(block.data());
        // Cleared after the restore, so the reports expected below come from the collision update
        // and the creature's update.
        asserts.Clear();
        grub.UpdateCollisionInfo();
        grub.Update(GameClock());
        EXPECT_EQ(grub.GetState(), uWord) << "the run is not rewritten";
        EXPECT_FALSE(Checks().empty()) << uWord;
        EXPECT_EQ(CollisionResponseTables::Grub(grub.GetAvatar().GetIdent()).m_uContactKind, kGCK_Standing);
        // A creature with an unknown word is not stuck: a normal state change still takes it to a
        // valid state. It then ends in Stable, so the next word is written over a sound block.
        grub.ChangeState(kGrubState_Walking);
        EXPECT_EQ(grub.GetState(), uint32_t{kGrubState_Walking});
        grub.ChangeState(kGrubState_Stable);
    }
}

// ---- Equipment -------------------------------------------------------------------------------------

TEST_F(GrubEntityTest, QueuedEquipmentIsCheckedAgainstTheTeamAndTakenByTheNextUpdate)
{
    Grub& grub = ActiveGrub();
    struct Case
    {
        int32_t equip;
        bool granted;
    };
    // Item 0 needs no stock, 5 has ammunition and no delay, 6 is still delayed, 7 was given no
    // ammunition, and 71 is one past the last item.
    for (const Case& c : {Case{0, true}, Case{5, true}, Case{6, false}, Case{7, false}, Case{71, false}}) {
        EXPECT_EQ(grub.QueueEquip(c.equip), c.granted) << c.equip;
    }
    // A refused request doesn't disturb the queue: 5 was accepted second, and the three refusals
    // after it left it in place.
    EXPECT_EQ(grub.GetQueuedEquip(), 5);
    grub.Update(GameClock());
    EXPECT_EQ(grub.GetEquip(), 5);
    EXPECT_EQ(grub.GetQueuedEquip(), 71) << "71: nothing queued";
    EXPECT_EQ(CallLog(), std::vector<std::string>{}) << "no HUD";

    grub.SetActive(false);
    EXPECT_FALSE(grub.QueueEquip(0)) << "only the active creature queues";

    asserts.Clear();
    // Both ends of the range are tried, since valid ids run from 0 to 70. Each bad id is reported
    // once and the item held stays as it was.
    for (int32_t nBad : {-1, 71, 200}) grub.SetEquip(nBad);
    EXPECT_EQ(grub.GetEquip(), 5);
    EXPECT_EQ(Checks(), std::vector<std::string>(3, "(0 <= EquipID) && (EquipID < kEquip_Max)"));
}

// A use that ends with "Reequip" has the turn's creature take the item again in its next update;
// a use the AI simulates leaves the creature alone.
TEST_F(GrubEntityTest, AReequippingGadgetHasTheTurnsCreatureTakeItsItemAgain)
{
    // The creature comes from the creature manager here, not from MakeGrub, as the completed
    // gadget has to reach the creature whose turn it is.
    const QelPtr<GrubMan> pGrubs = GrubMan::Create();
    pGrubs->Start();
    SetTurnGrub(0);
    pGrubs->SelectTurnGrub();
    Grub& grub = *pGrubs->GetCurrentGrub();
    grub.SetInPlay(true, true);
    const QelPtr<QelScript::Datum> pItem = Parse("Item { Gadget { OnCompletion = \"Reequip\"; } }", "item.txt");
    TweakCache::Add(pItem);
    const QelPtr<BaseGadget> pGadget = new BaseGadget();
    pGadget->Start();
    pGadget->LoadTweaks(5, pItem, 0, 0, AvatarHandle(), g_NullTrackable, StoryArchive::kNone);
    // The simulated use must run first. The creature then still holds 0 when checked; in the other
    // order it would already hold 5, and the check couldn't tell whether the simulated use had
    // touched it.
    for (uint8_t simulating : {1, 0}) {
        g_SimulationMode = simulating;
        pGadget->Complete();
        // Reset before the update, so the difference between the two passes can only come from
        // Complete.
        g_SimulationMode = 0;
        EXPECT_TRUE(pGadget->HasFlag(BaseGadget::kFlag_Finished));
        grub.Update(GameClock());
        EXPECT_EQ(grub.GetEquip(), simulating ? 0 : 5) << int(simulating);
    }
    // The cache is reached through static calls and would otherwise keep this item after the test.
    TweakCache::Clear();
}

// ---- The turn -------------------------------------------------------------------------------------

TEST_F(GrubEntityTest, TheTurnSwitchesTheInteractionSensorTheTagsAndThePresentation)
{
    GrubsTest::SceneRecorder director;
    GrubsTest::HudScope hud(1u << kHudComponent_EquipPanel);
    const auto* pPanel = static_cast<const HudEquipPanel*>(hud->GetElement(kHudComponent_EquipPanel));
    ASSERT_NE(pPanel, nullptr);
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    EXPECT_TRUE(grub.GetAvatar().IsUpdated());
    const AvatarHandle& sensor = grub.GetLive().m_InteractionSensor;

    // The panel is given an item before the turn starts, so it can be seen that a creature holding
    // nothing doesn't overwrite it.
    hud->SetCurrentEquip(kEquip_Grenade);
    grub.SetActive(true);
    ASSERT_EQ(pPanel->GetFilterCount(), 1u) << "the panel offers the creature's equipment";
    EXPECT_EQ(pPanel->GetFilter(0), &grub.GetEquipFilter());
    ASSERT_EQ(grub.GetEquip(), static_cast<int32_t>(kEquip_Nothing));
    EXPECT_EQ(pPanel->GetHeldEquip(), static_cast<int32_t>(kEquip_Grenade))
        << "holding nothing leaves the equipment last taken, on which the panel opens";
    EXPECT_EQ(director.Playing(), (std::vector<std::string>{"StartTurn"}));
    EXPECT_EQ(PeekUint(grub, "Type"), 1u);
    EXPECT_EQ(sensor.GetCollideMask() & 0x1Fu, 0u);
    // During the turn the two lowest bits drop out: 0x1F without 0x3 is 0x1C. Ending the turn
    // brings back 0x1F.
    EXPECT_EQ(sensor.GetIntersectMask() & 0x1Fu, 0x1Cu);
    EXPECT_EQ(grub.GetAvatar().GetResponse(g_uGrubInteractionSensor), kGrubInteraction_ActiveGrub);

    grub.SetActive(false);
    EXPECT_EQ(pPanel->GetFilterCount(), 0u) << "the creature's filter leaves the panel";
    EXPECT_EQ(director.Playing(), std::vector<std::string>{}) << "the creature's scene is released";
    EXPECT_EQ(PeekUint(grub, "Type"), 2u);
    EXPECT_EQ(sensor.GetIntersectMask() & 0x1Fu, 0x1Fu);
    EXPECT_EQ(sensor.GetCollideMask() & 0x1Fu, 0u);

    // While the AI simulates the panel is not told.
    g_SimulationMode = 1;
    grub.SetActive(true);
    EXPECT_EQ(pPanel->GetFilterCount(), 0u);
    grub.SetActive(false);
    g_SimulationMode = 0;
    EXPECT_EQ(director.Take(), std::vector<std::string>{});

    // A creature holding something hands it to the panel.
    grub.SetEquip(kEquip_Shotgun);
    grub.SetActive(true);
    EXPECT_EQ(pPanel->GetHeldEquip(), static_cast<int32_t>(kEquip_Shotgun));
    grub.SetActive(false);
}

// ---- State machine --------------------------------------------------------------------------------

TEST_F(GrubEntityTest, ADeadCreatureStaysDeadWhenBlastedAndTheSameStateRunsNothing)
{
    SetInterest("Stable", "Low");
    SetInterest("Stable.Current", "High");
    SetInterest("Blasted", "VeryHigh");
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    grub.ChangeState(kGrubState_Blasted);
    // A second request for the same state must not run the enter handler again, which would
    // restart the blast.
    grub.ChangeState(kGrubState_Blasted);
    EXPECT_EQ(grub.GetSubState(), 7) << "asking again keeps the sub-state";

    grub.ChangeState(kGrubState_Dead);
    // Entering Dead takes the creature out of play by itself; no separate call is needed.
    EXPECT_FALSE(grub.IsInPlay());
    const std::vector<uint8_t> dead = Block(grub);
    // ChangeState returns the state in force afterwards, not the one asked for, so a caller can
    // see the refusal.
    EXPECT_EQ(grub.ChangeState(kGrubState_Blasted), uint32_t{kGrubState_Dead});
    EXPECT_EQ(grub.GetState(), uint32_t{kGrubState_Dead});
    // Comparing the whole saved block catches any field a handler might have touched, not just the
    // state word.
    EXPECT_EQ(Block(grub), dead) << "no exit or enter handler ran";
    EXPECT_TRUE(Checks().empty()) << ::testing::PrintToString(Checks());
}

// Each limit is tested on both sides. Drowning ends as soon as 500 ms have gone by: not at 1499,
// but at 1500 after entry at 1000. The blast must last longer than 33 ms: entered at 2000, it is
// unchanged at 2033 and moves on at 2034.
TEST_F(GrubEntityTest, TimedStatesEndAtTheirTimes)
{
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);

    // Drowning: Dead exactly 500 ms after entry, and out of play.
    taskMan->SetTime(1000);
    grub.ChangeState(kGrubState_Drowning);
    taskMan->SetTime(1499);
    grub.Update(GameClock());
    EXPECT_TRUE(grub.IsInState(kGrubState_Drowning));
    taskMan->SetTime(1500);
    grub.Update(GameClock());
    EXPECT_TRUE(grub.IsInState(kGrubState_Dead));
    EXPECT_FALSE(grub.IsInPlay());

    // Blasted: sub-state 8 on the first update more than 33 ms after the blast.
    Grub& blasted = MakeGrub(1);
    blasted.SetInPlay(true, true);
    taskMan->SetTime(2000);
    blasted.ChangeState(kGrubState_Blasted);
    taskMan->SetTime(2033);
    blasted.Update(GameClock());
    EXPECT_EQ(blasted.GetSubState(), 7);
    taskMan->SetTime(2034);
    blasted.Update(GameClock());
    EXPECT_EQ(blasted.GetSubState(), 8);

    // Turning: the facing turns only once the delay has passed.
    Grub& turning = MakeGrub(2);
    turning.SetInPlay(true, true);
    const int32_t nFacing = turning.GetFacing();
    turning.ChangeState(kGrubState_Turning);
    // Set after the state change, so the test's time is the one that counts. The clock still reads
    // 2034, so the first update is too early; at exactly 2100 the turn goes through.
    turning.SetTimer(2100);
    turning.Update(GameClock());
    EXPECT_EQ(turning.GetFacing(), nFacing);
    taskMan->SetTime(2100);
    turning.Update(GameClock());
    EXPECT_EQ(turning.GetFacing(), nFacing == 0 ? 1 : 0);
    EXPECT_TRUE(turning.IsInState(kGrubState_Stable));
    EXPECT_TRUE(Checks().empty()) << ::testing::PrintToString(Checks());
}

TEST_F(GrubEntityTest, RecoveringWaitsTheSplatDelayAndDyingEndsWithTheDeathClip)
{
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    // With simulation on, no splat time is added and the timer equals the entry time of 3000. The
    // update at that same moment still keeps the state; by 3033 it has ended.
    g_SimulationMode = 1;
    taskMan->SetTime(3000);
    grub.ChangeState(kGrubState_Recovering);
    EXPECT_EQ(grub.GetTimer(), 3000u) << "no splat while simulating";
    grub.Update(GameClock());
    EXPECT_TRUE(grub.IsInState(kGrubState_Recovering));
    taskMan->SetTime(3033);
    grub.Update(GameClock());
    EXPECT_TRUE(grub.IsInState(kGrubState_Stable));
    g_SimulationMode = 0;

    // A meshless poser ends its death clip at its first update.
    grub.ChangeState(kGrubState_Dying);
    grub.GetPoser()->SetBodyState(kBodyState_Die);
    // The loop is bounded at two ticks, so a death clip that never ends fails the check below and
    // doesn't hang the test.
    for (int32_t i = 0; i < 2 && !grub.IsInState(kGrubState_Dead); ++i) {
        Tick();
        grub.Update(GameClock());
    }
    EXPECT_TRUE(grub.IsInState(kGrubState_Dead));
}

// The simulated fall runs first, while the tally is still 0. After a real fall the 40 would
// already be there and would hide whether the simulated one had added to it.
TEST_F(GrubEntityTest, AFallIsTalliedOutsideTheSimulationOnly)
{
    const QelPtr<TallyMan> tallies = new TallyMan();
    Grub& grub = MakeGrub(1);
    const auto Fallen = [&] {
        float fValue = 0.0f;
        // Tally words are plain 32-bit storage that may carry a float, so the bits are copied out
        // and not converted as a number.
        const uint32_t uWord = tallies->GetTurnTally(1).m_Words[GrubTally::kDistanceFallen];
        std::memcpy(&fValue, &uWord, 4);
        return fValue;
    };
    for (const uint8_t uSimulating : {1, 0}) {
        g_SimulationMode = uSimulating;
        // The position is set before Falling is entered and changed before it is left, as the
        // distance is the drop between the two: 300 - 260 = 40. Height grows upwards.
        grub.SetPosition(false, 100.0f, 300.0f);
        grub.ChangeState(kGrubState_Falling);
        grub.SetPosition(false, 100.0f, 260.0f);
        grub.ChangeState(kGrubState_Stable);
        EXPECT_EQ(Fallen(), uSimulating ? 0.0f : 40.0f);
    }
}

TEST_F(GrubEntityTest, InterestFollowsTheOptionsAndAMissingCurrentIsReported)
{
    // The activity manager has to exist before the creature is made, so that the creature can have
    // its activity there. As the only one, it is activity 0.
    const QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    SetInterest("Walking", "Medium");
    SetInterest("Stable", "Low");
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    const auto Interest = [&] { return activities->GetActivity(0).m_Interest; };

    grub.ChangeState(kGrubState_Walking);
    EXPECT_EQ(Interest(), 3);
    EXPECT_EQ(activities->GetActivity(0).m_Flag, 0) << "walking is not busy";
    grub.ChangeState(kGrubState_Stable);
    EXPECT_EQ(Interest(), 2);
    asserts.Clear();
    // Sub-state 1 of Stable looks for a "Current" entry below Stable in the options. Without it
    // the condition is reported and the interest stays at 2, yet the sub-state itself still
    // changes.
    grub.SetSubState(1);
    EXPECT_EQ(Checks(), std::vector<std::string>{
                            "Child && \"failed to find grub stable substate in GameOptions - GrubInterest\""});
    EXPECT_EQ(Interest(), 2) << "unchanged";
    EXPECT_EQ(grub.GetSubState(), 1);
    SetInterest("Stable.Current", "VeryHigh");
    // Going back to 0 first makes the next call a real change, so the interest is looked up again
    // with the new entry and becomes 7.
    grub.SetSubState(0);
    grub.SetSubState(1);
    EXPECT_EQ(Interest(), 7);
}

// The world settles while every creature in play rests, walks, lies knocked out or has given up:
// a surrendering creature on the land would otherwise hold the turn's end for good.
TEST_F(GrubEntityTest, OnlyCreaturesOnTheMoveKeepTheWorldBusy)
{
    const QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    const struct
    {
        uint32_t state;
        uint8_t busy;
    } cases[] = {
        {kGrubState_Stable, 0},     {kGrubState_Walking, 0},      {kGrubState_KnockedOut, 0},
        {kGrubState_Surrendering, 0}, {kGrubState_Jumping, 1},    {kGrubState_Falling, 1},
    };
    for (const auto& c : cases) {
        grub.ChangeState(c.state);
        // Each state is a single bit, so the number of trailing zeros is its index in the table of
        // names.
        EXPECT_EQ(activities->GetActivity(0).m_Flag, c.busy) << GrubStateNames[std::countr_zero(c.state)];
        grub.ChangeState(kGrubState_Stable);
    }
}

// The total counts sizes, not signs. With 10 and 30 the total is 40 and cause 1 holds 30, over the
// half of 20. With 5 and 5 both hold half and the lower index wins. With three tens none reaches
// 15, so the answer falls back to 0. With -20 and 5, cause 5 has 20 of 25.
TEST_F(GrubEntityTest, TheMainDamageCauseIsTheCauseHoldingHalfTheDamage)
{
    Grub& grub = MakeGrub(0);
    struct Case
    {
        std::array<float, 7> totals;
        int32_t cause;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 0},       {{10, 30, 0, 0, 0, 0, 0}, 1}, {{0, 0, 5, 5, 0, 0, 0}, 2},
        {{10, 10, 10, 0, 0, 0, 0}, 0},    {{0, 0, 0, 0, 0, -20, 5}, 5}, {{0, 0, 0, 0, 0, 0, 1}, 6},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = Block(grub);
        // The totals are written straight into a saved block and restored, which puts exact values
        // in place without applying damage. This relies on the block beginning with the live
        // state, so that the field's offset there is also its offset in the block.
        std::memcpy(block.data() + offsetof(GrubLive, m_DamageTotals), c.totals.data(), sizeof c.totals);
        grub.RestoreLiveData(block.data());
        grub.ComputeMainDamageCause();
        EXPECT_EQ(grub.GetMainDamageCause(), c.cause) << ::testing::PrintToString(c.totals);
    }
    // The last case left cause 6, so a 0 here shows that clearing and recomputing really replaces
    // the old answer.
    grub.ClearDamageTotals();
    grub.ComputeMainDamageCause();
    EXPECT_EQ(grub.GetMainDamageCause(), 0);
}

TEST_F(GrubEntityTest, AimingHoldsTheInterestUntilItEnds)
{
    const QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    SetInterest("Walking", "Medium");
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    const auto Interest = [&] { return activities->GetActivity(0).m_Interest; };

    // Aiming raises the interest to 7 and holds it there. The change to Walking goes through
    // underneath, but its interest of 3 only shows when Walking is entered again after EndAim.
    grub.BeginAim();
    EXPECT_EQ(Interest(), 7);
    grub.ChangeState(kGrubState_Walking);
    EXPECT_EQ(Interest(), 7) << "suppressed while aiming";
    grub.EndAim();
    EXPECT_TRUE(grub.IsInState(kGrubState_Stable));
    // This test gives Stable no interest, so the value falls to 0 and not to that of the Walking
    // state that was left.
    EXPECT_EQ(Interest(), 0);
    grub.ChangeState(kGrubState_Walking);
    EXPECT_EQ(Interest(), 3);

    MatchSpec::SetGrubName(0, 0, "Spud");
    asserts.Clear();
    // Setting up again takes the new name from the match specification but must reuse the existing
    // activity; a second one would leave the first without an owner.
    grub.Resetup();
    EXPECT_EQ(Checks(), std::vector<std::string>{"!\"NOT IMPLEMENTED\""});
    EXPECT_STREQ(grub.GetLabel().CStr(), "Spud");
    EXPECT_EQ(activities->GetActivityCount(), 1u) << "the creature keeps its activity";

    grub.SetHealthToOne();
    EXPECT_EQ(grub.GetHealth(), 1);
    // A health of 1023 is an exception that SetHealthToOne leaves alone, while the ordinary 125
    // above became 1.
    grub.SetHealth(1023);
    grub.SetHealthToOne();
    EXPECT_EQ(grub.GetHealth(), 1023);
}

// ---- Collision record -----------------------------------------------------------------------------

TEST_F(GrubEntityTest, TheCollisionRecordFollowsTheStateAndTheFlags)
{
    Grub& grub = MakeGrub(0);
    // The record is bound once by the avatar's ident and read throughout, so each
    // UpdateCollisionInfo has to write into this same entry.
    const GrubCollisionResponse& record = CollisionResponseTables::Grub(grub.GetAvatar().GetIdent());
    struct Case
    {
        uint32_t state;
        int32_t subState;
        float speed;
        uint32_t kind;
    };
    // The kind depends on more than the state: Jumping counts as jumping in sub-state 6 but as
    // standing in 2, and Sliding is fast at 0.3 but not at 0.19.
    const Case cases[] = {
        {kGrubState_Stable, 0, 0.0f, kGCK_Standing},      {kGrubState_Dying, 0, 0.0f, kGCK_Standing},
        {kGrubState_KnockedOut, 0, 0.0f, kGCK_Standing},  {kGrubState_Walking, 0, 0.0f, kGCK_Walking},
        {kGrubState_Jumping, 6, 0.0f, kGCK_Jumping},      {kGrubState_Jumping, 2, 0.0f, kGCK_Standing},
        {kGrubState_Blasted, 0, 0.0f, kGCK_Blasted},      {kGrubState_Sliding, 0, 0.3f, kGCK_SlidingFast},
        {kGrubState_Sliding, 0, 0.19f, kGCK_Other},        {kGrubState_OnGadget, 0, 0.0f, kGCK_Other},
    };
    for (const Case& c : cases) {
        grub.ChangeState(c.state);
        // Comes after the state change, because entering a state may set a sub-state of its own,
        // as Blasted does with 7.
        grub.SetSubState(c.subState);
        grub.Update(GameClock());
        // The velocity is set after the update, so nothing in the update can alter it before the
        // record is refreshed.
        grub.GetAvatar().SetVelocity({c.speed, 0.0f});
        grub.UpdateCollisionInfo();
        EXPECT_EQ(record.m_uContactKind, c.kind) << c.state << " " << c.subState;
        EXPECT_EQ((record.m_uFlags & kGCR_Moving) != 0, c.speed > 0.0f) << c.state;
        grub.ChangeState(kGrubState_Stable);
    }
    // The surface bit is the reverse of the creature's flag: with kGF_SurfaceRules clear the
    // record ignores the surface, and setting the flag removes the bit.
    EXPECT_EQ(record.m_uFlags & (kGCR_Knockable | kGCR_IgnoresSurface | kGCR_UsesOverlapList), kGCR_IgnoresSurface);
    grub.SetFlag(kGF_Knockable, true);
    grub.SetFlag(kGF_SurfaceRules, true);
    grub.SetFlag(kGF_Overlapping, true);
    grub.UpdateCollisionInfo();
    EXPECT_EQ(record.m_uFlags & (kGCR_Knockable | kGCR_IgnoresSurface | kGCR_UsesOverlapList),
              kGCR_Knockable | kGCR_UsesOverlapList);
}

// ---- Stories ---------------------------------------------------------------------------------------

TEST_F(GrubEntityTest, TheCreatureDescribesItselfAsSourceAndTarget)
{
    Build("Rule { When = \"Source Team Target Grub Phantom InPlay Active Blasted Hates On-Ground\"; Mass = 1; }\n"
          "Rule { When = \"Grub-Explosion-Push 0 1 2 3\"; Mass = 2; }");
    // The helper is a shared instance that keeps these pointers; the fixture's TearDown sets them
    // back to null before the archive goes away.
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    Grub& grub = MakeGrub(3);
    SetStat(kGrubStat_GrubPushY, 3, 4.0f);
    grub.SetInPlay(true, true);
    grub.ChangeState(kGrubState_Blasted);
    // Enter and Leave bracket the description, and Leave returns the story that was collected. The
    // text is copied out before the story is released, because the chain holds only pointers to
    // its atoms.
    const auto Words = [&](bool bTarget) {
        Archive().Enter();
        if (bTarget) {
            grub.DescribeAsTarget(StoryHelper::GetInstance());
        } else {
            grub.DescribeAsSource(StoryHelper::GetInstance());
        }
        const uint32_t uStory = Archive().Leave();
        std::vector<const StoryAtom*> chain;
        Archive().GetChain(uStory, chain);
        std::string text;
        for (const StoryAtom* pAtom : chain) text += (text.empty() ? "" : " ") + std::string(pAtom->GetText());
        Archive().Release(uStory);
        return text;
    };
    // Team 1, unit 1, the class word "Grub".
    EXPECT_EQ(Words(false), "Source Team 1 Grub 1 Grub InPlay Blasted");
    // Only the target's description carries the push, here the stat of 4 written as a float. A
    // creature in play appears as "InPlay" when it is the source and "Active" when it is the
    // target.
    EXPECT_EQ(Words(true), "Target Team 1 Grub 1 Grub Active Blasted Grub-Explosion-Push 4.000000");
    grub.SetFlag(kGF_Phantom, true);
    grub.SetFlag(kGF_Touching, true);
    // Out of play, both "Active" and "Blasted" disappear. The phantom flag puts "Phantom" where
    // the unit number stood, and the touching flag adds "On-Ground".
    grub.TakeOutOfPlay();
    EXPECT_EQ(Words(true), "Target Team 1 Grub Phantom Grub On-Ground Grub-Explosion-Push 4.000000");
}

}  // namespace
