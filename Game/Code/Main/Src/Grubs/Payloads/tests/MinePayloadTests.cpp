// The mine: its fuse and arming, the grace of a dropped mine, the trigger zone, the pulse and the
// lightning, the dud roll, the AI's simulation and the restore of its run.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/MinePayload.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/ActivityMan.h"

#include "app/TaskManager.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Leads mines through arming, grace, armed, triggered and their ends, with time given by hand from
// a launch at 1000. Place launches a mine through the manager and it starts by arming; Drop
// allocates, completes the record and launches, and that mine starts in its grace. Intruder then
// puts a body in the zone for an armed mine to sense at a step. The task manager's logical random
// numbers, the round's fuse and dud settings and the simulation flag are shared by the mines of a
// case, so the order in which they are set and the mine is made matters.
class MinePayloadTest : public PayloadManTest
{
protected:
    // The radius is in world units and the arming time in seconds, so a placed mine launched at
    // 1000 is armed at 2000.
    static constexpr const char* kMineTuning =
        "TriggerRadius = 10; ArmingTime = 1; EMPSparkMesh = \"\"; MineFlashAnim = Flash; DudSmokeEffect = \"\"; "
        "PreEmptSpeech = \"\";";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        // Pulse and Storm need just their word. Blast takes its push from the story, so the case
        // that uses it has to put both numbers in.
        UseRules("Rule { When = \"Pulse\"; EMP = 1; } Rule { When = \"Storm\"; Lightning = 1; }\n"
                 "Rule { When = \"Blast\"; Push-Delta-x = \"story(Push-Delta-x)\"; Push-Delta-y = \"story(Push-Delta-y)\"; "
                 "ArtificialExplosionPush = 1; }\n");
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed makes the draws for random fuses and duds the same in each run.
        tasks->SeedLogicalRandom(1234);
        taskMan->SetTime(1000);
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        UseKind(MinePayload::c_class);
        StartManager();
        m_pTree = KindTree("kPayload_Mine", kMineTuning);
        // The defaults of the cases: a fuse of 3 seconds, which takes no random draw, and no duds.
        MatchSpec::SetMineFuse(0, 3);
        MatchSpec::SetAreDudMinesEnabled(0, false);
    }
    void TearDown() override
    {
        // What the fixture made goes before the base takes down its world.
        turn = nullptr;
        m_pTree = nullptr;
        tasks = nullptr;
        PayloadManTest::TearDown();
    }

    // A mine launched at the point at time 1000 as a gadget places it, or as the game drops it.
    MinePayload& Place(int32_t nFuse = -1, XVector2f vAt = {16.0f, 9.0f})
    {
        PayloadParams record = Record(m_pTree, vAt);
        // In milliseconds; -1 leaves the fuse to the round's setting.
        record.m_Fuse = nFuse;
        auto* pMine = static_cast<MinePayload*>(manager->CreatePayload(record));
        EXPECT_NE(pMine, nullptr);
        return *pMine;
    }
    // Goes by hand through the steps of a drop. CompleteDropParams has to come before Launch,
    // because it completes the record that Launch takes.
    MinePayload& Drop(XVector2f vAt = {16.0f, 9.0f})
    {
        BasePayload* pPayload = nullptr;
        EXPECT_TRUE(XSUCCEEDED(manager->Allocate(kPayload_Mine, pPayload)));
        PayloadParams record = Record(m_pTree, vAt);
        EXPECT_EQ(pPayload->CompleteDropParams(record), S_OK);
        pPayload->Launch(record);
        return *static_cast<MinePayload*>(pPayload);
    }

    // A body of no entity inside the zone that the trigger takes for a creature of alliance 1.
    AvatarHandle Intruder(const MinePayload& mine)
    {
        // The body sits at the mine's place of this moment and does not follow it. It stays in the
        // zone until it is released, so a case that needs an empty zone again must keep the
        // handle.
        AvatarHandle body = MakeBody(kAS_Circle, mine.GetAvatarPosition(), 1.0f);
        body.SetResponse(g_uTriggerSensor, StaticToken::Get("Alliance1Grub"));
        return body;
    }

    QelPtr<TaskManager> tasks;
    QelPtr<BaseTurnStats> turn;

private:
    QelPtr<Datum> m_pTree;
};

TEST_F(MinePayloadTest, APlacedMineArmsAfterItsTimeAndTakesItsFuseFromTheRecordOrTheRound)
{
    // The record's fuse counts in milliseconds and the round's in seconds, so 3 becomes 3000. A
    // record of 0 is a real fuse and wins over the round's 255, which would ask for a random one;
    // only -1 falls back to the round.
    const struct
    {
        int32_t nRecordFuse;
        uint8_t uRoundFuse;
        int32_t nFuse;
    } cases[] = {{-1, 3, 3000}, {-1, 0, 0}, {1500, 3, 1500}, {0, 255, 0}};
    for (const auto& c : cases) {
        MatchSpec::SetMineFuse(0, c.uRoundFuse);
        MinePayload& mine = Place(c.nRecordFuse);
        EXPECT_EQ(mine.GetDataSize(), 193u);
        EXPECT_EQ(mine.GetMineLive().m_FuseLength, c.nFuse) << c.nRecordFuse << " " << int(c.uRoundFuse);
        EXPECT_EQ(mine.GetState(), MinePayload::kState_Arming);
        EXPECT_EQ(mine.GetMineLive().m_FuseEndTime, 2000u) << "one second of arming";
        EXPECT_FALSE(mine.GetTrigger().IsUpdated()) << "the zone senses nothing yet";
        // One step short of the end the mine is still arming. At exactly 2000 it is armed, so the
        // end time itself counts as reached.
        Step(mine, 1967);
        EXPECT_EQ(mine.GetState(), MinePayload::kState_Arming);
        Step(mine, 2000);
        EXPECT_EQ(mine.GetState(), MinePayload::kState_Armed);
        EXPECT_TRUE(mine.GetTrigger().IsUpdated());
        mine.End();
        // The zone's body goes with the mine, or each case would leave one in the pool.
        EXPECT_FALSE(mine.GetTrigger().IsValid());
    }

    // A random fuse is one logical draw of 0 to 3 seconds.
    MatchSpec::SetMineFuse(0, 255);
    TaskManager* pTasks = TaskManager::GetInstance();
    ASSERT_NE(pTasks, nullptr);
    for (uint32_t i = 0; i < 8; ++i) {
        // The generator is wound back after the expected draw, so the mine draws the same number.
        // Below 4 gives 0 to 3, hence 0 to 3000 ms. Were the mine to draw at another point or more
        // than once before its fuse, the two would part.
        const RandomGenerator before = pTasks->GetLogicalRandomState();
        const uint32_t uExpected = pTasks->LogicalRandomBelow(4) * 1000;
        pTasks->SetLogicalRandomState(before);
        MinePayload& mine = Place();
        EXPECT_EQ(static_cast<uint32_t>(mine.GetMineLive().m_FuseLength), uExpected);
        mine.End();
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(MinePayloadTest, ADroppedMineIgnoresAWiderZoneForItsGraceAndThenNeedsNoArming)
{
    MinePayload& mine = Drop();
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Grace);
    // Four units wider than the tuning's 10 for as long as the grace lasts.
    EXPECT_FLOAT_EQ(mine.GetTrigger().GetRadius(), 14.0f);
    EXPECT_EQ(mine.GetMineLive().m_GraceEndTime, 5000u);
    // In the zone from the start, so each step of the grace has something to ignore.
    Intruder(mine);
    // Strides of 660 ms, from 1033 to 4993, are enough here, as nothing may change before the
    // grace ends.
    for (uint32_t uTime = 1033; uTime <= 5000; uTime += 33 * 20) Step(mine, uTime);
    Step(mine, 5000);
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Grace) << "a body in the zone during the grace";
    // The grace still holds at its end time of 5000 and is over one millisecond later, unlike the
    // arming, which ends on its very time.
    Step(mine, 5001);
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Armed);
    EXPECT_FLOAT_EQ(mine.GetTrigger().GetRadius(), 10.0f);
    // Armed at once: the body still there sets it off at the next step.
    Step(mine, 5034);
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Triggered);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(MinePayloadTest, ABodyInTheZoneLightsTheFuseAndTheMineExplodesAtItsEnd)
{
    // Has to exist before the fuse is lit, as the burning fuse is counted there as an activity.
    ActivityMan activities;
    activities.Start();
    MinePayload& mine = Place(1000);
    Step(mine, 2000);
    ASSERT_EQ(mine.GetState(), MinePayload::kState_Armed);
    Step(mine, 2033);
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Armed) << "nothing in the zone";

    // A body that is no creature of an alliance does not count.
    AvatarHandle stranger = MakeBody(kAS_Circle, mine.GetAvatarPosition(), 1.0f);
    Step(mine, 2066);
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Armed);
    stranger.Release();

    Intruder(mine);
    Step(mine, 2099);
    ASSERT_EQ(mine.GetState(), MinePayload::kState_Triggered);
    EXPECT_TRUE(mine.HasGoneOff());
    // Both times count from the step that sensed the body: 2099 + 1000 for the end and 2099 + 400
    // for the first beep.
    EXPECT_EQ(mine.GetMineLive().m_FuseEndTime, 3099u);
    EXPECT_EQ(mine.GetMineLive().m_NextBeepTime, 2499u);
    EXPECT_EQ(activities.GetActivityCount(), 1u) << "the burning fuse keeps the turn waiting";

    // Beeps every 400 ms from the trigger.
    Step(mine, 2500);
    // The beep was due at 2499 but the step came at 2500, and the next one counts from the step:
    // 2500 + 400 = 2900, not 2899.
    EXPECT_EQ(mine.GetMineLive().m_NextBeepTime, 2900u);
    Step(mine, 3098);
    EXPECT_TRUE(mine.IsInPlay());
    // Noted while the mine is in play, because the ident is needed to look the body up in the pool
    // after the mine has let go of its handle.
    const uint16_t uTrigger = mine.GetTrigger().GetIdent();
    Step(mine, 3099);
    EXPECT_FALSE(mine.IsInPlay());
    EXPECT_FALSE(man->GetAvatar(uTrigger)->GetFlags() & kAF_InUse) << "the trigger body went with the mine";
    // The activity ends with the explosion; left open, it would hold up the turn.
    EXPECT_EQ(activities.GetActivityCount(), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

// A creature in the zone sets the mine off unless it is a Scout, whose light step it never feels;
// a creature not yet given its place in the round is no Scout the statistics know.
TEST_F(MinePayloadTest, AScoutInTheZoneNeverSetsTheMineOffAnyOtherCreatureDoes)
{
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    // Builds a small class library as text, so that the two class names used below can be found
    // without a file.
    std::string classes = "File {";
    for (const char* pszClass : {"Soldier", "Scout"}) {
        classes += std::string(" ") + pszClass + " { Type = GrubClass; GrubClass { Name = n; Desc = d; MeshResource = m;"
                   " ElectrocutedMeshResource = e; ShortName = " + pszClass + "; } }";
    }
    classes += " }";
    const QelPtr<XStaticStream> pStream = XStaticStream::Create(classes.data(), static_cast<uint32_t>(classes.size()));
    ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Classes.txt"), S_OK);
    QelPtr<GrubStats> stats = new GrubStats();
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumGrubs(0, 1);

    // The third case is a Scout by class, but its creature is never set up, so it has no place in
    // the round and sets the mine off like any other.
    const struct
    {
        const char* grubClass;
        int32_t nGrubIndex;
        bool bSetsOff;
    } cases[] = {{"Scout", 0, false}, {"Soldier", 0, true}, {"Scout", -1, true}};
    for (const auto& c : cases) {
        MatchSpec::SetGrubClass(0, 0, c.grubClass);
        // Comes after the class is set, so the statistics are made anew with the class of this
        // case.
        stats->Setup();
        TakeChecks();
        MinePayload& mine = Place(1000);
        Step(mine, 2000);
        ASSERT_EQ(mine.GetState(), MinePayload::kState_Armed);
        // A body in the zone that answers the trigger as a creature of the round.
        QelPtr<IXUnknown> pObject = Grub::c_class.CreateInstance();
        // The new object comes as a plain interface pointer and is cast down by way of
        // IXSerializable to reach the creature.
        QelPtr<Grub> grub = static_cast<Grub*>(static_cast<IXSerializable*>(pObject.operator->()));
        if (c.nGrubIndex >= 0) grub->Setup(c.nGrubIndex, 0, 0, "Creature");
        TakeChecks();
        // The body below is created with this number, which is how the mine gets from a body in
        // its zone to the creature it belongs to.
        const int32_t nEntity = man->RegisterEntity(grub.operator->());
        ASSERT_GE(nEntity, 0);
        AvatarHandle body;
        body.Create(kAS_Circle, nEntity);
        body.SetRadius(1.0f);
        body.SetFlags(kAF_Active);
        body.SetUpdateFlag();
        body.SetPosition(mine.GetAvatarPosition());
        body.SetResponse(g_uTriggerSensor, StaticToken::Get("Alliance1Grub"));
        // Eleven steps, up to 2363, give a Scout time to be noticed. The fuse of 1000 lit at 2033
        // would end at 3033, so a mine that was set off is still in play and its state can be
        // read.
        for (uint32_t uTime = 2033; uTime <= 2033 + 33 * 10; uTime += 33) Step(mine, uTime);
        EXPECT_EQ(mine.GetState() == MinePayload::kState_Triggered, c.bSetsOff) << c.grubClass << " " << c.nGrubIndex;
        EXPECT_EQ(TakeChecks(), std::vector<std::string>{}) << c.grubClass << " " << c.nGrubIndex;
        mine.End();
        // The body goes first and its entity is taken off the register after it, so no body is
        // left naming an entity that is gone.
        body.Release();
        man->UnregisterEntity(nEntity, grub.operator->());
    }
    TakeChecks();
}

TEST_F(MinePayloadTest, APulseStopsTheFuseForGoodUntilLightningArmsTheMineAgain)
{
    MinePayload& mine = Place(500);
    Step(mine, 2000);
    AvatarHandle body = Intruder(mine);
    Step(mine, 2033);
    ASSERT_EQ(mine.GetState(), MinePayload::kState_Triggered);

    const uint32_t uPulse = Archive().EnterAddLeave(StoryArchive::kNone, "Pulse");
    const uint32_t uStorm = Archive().EnterAddLeave(StoryArchive::kNone, "Storm");
    EXPECT_TRUE(mine.ApplyStory(uPulse));
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Disabled);
    // The fuse was lit at 2033 for 500 ms, so it would have ended at 2533, long before this step.
    Step(mine, 4000);
    EXPECT_TRUE(mine.IsInPlay()) << "the fuse does not burn on";

    // Taken out before the lightning; otherwise the rearmed mine would be set off again at the
    // next step.
    body.Release();
    EXPECT_TRUE(mine.ApplyStory(uStorm));
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Armed);
    Step(mine, 4033);
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Armed) << "it needs a new trigger";
    // Lightning on a mine that is not switched off changes nothing.
    EXPECT_TRUE(mine.ApplyStory(uStorm));
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Armed);
    Archive().Release(uPulse);
    Archive().Release(uStorm);
}

TEST_F(MinePayloadTest, OnlyADropWithDudMinesRollsForADudAndADudStaysWhereItIs)
{
    GameOptions::Create();
    // At 100 each roll makes a dud, so the result does not hang on the seed and the number of
    // draws can be counted.
    GameOptions::SetInt("DudMineChance", 100);
    TaskManager* pTasks = TaskManager::GetInstance();
    const struct
    {
        bool bDudMines;
        bool bDud;
        uint32_t uDraws;
    } cases[] = {{false, false, 0}, {true, true, 1}};
    for (const auto& c : cases) {
        MatchSpec::SetAreDudMinesEnabled(0, c.bDudMines);
        const RandomGenerator before = pTasks->GetLogicalRandomState();
        MinePayload& mine = Drop();
        // A copy is moved on by the expected number of draws. If its next number equals the one
        // the real generator would give, the drop drew exactly that often.
        RandomGenerator expected = before;
        for (uint32_t i = 0; i < c.uDraws; ++i) expected.Next();
        EXPECT_EQ(pTasks->GetLogicalRandomState().Next(), expected.Next()) << "draws " << c.uDraws;
        EXPECT_EQ((mine.GetMineLive().m_Flags & MinePayload::kFlag_Dud) != 0, c.bDud);
        mine.End();
    }
    // A placed mine never rolls.
    const RandomGenerator before = pTasks->GetLogicalRandomState();
    MinePayload& placed = Place();
    RandomGenerator after = pTasks->GetLogicalRandomState();
    RandomGenerator unchanged = before;
    EXPECT_EQ(after.Next(), unchanged.Next());
    placed.End();

    // A dud's fuse ends without an explosion; it lies inert in play.
    MatchSpec::SetAreDudMinesEnabled(0, true);
    MinePayload& dud = Drop();
    // Passes the grace, which ends after 5000: the loop stops at 4993 and the step at 5034 arms
    // the mine. The body is put in after that, so it is sensed at 5067.
    for (uint32_t uTime = 1033; uTime <= 5033; uTime += 33 * 10) Step(dud, uTime);
    Step(dud, 5034);
    Intruder(dud);
    Step(dud, 5067);
    ASSERT_EQ(dud.GetState(), MinePayload::kState_Triggered);
    // The fuse of 3000 lit at 5067 has run out exactly here.
    Step(dud, 5067 + 3000);
    EXPECT_TRUE(dud.IsInPlay());
    EXPECT_EQ(dud.GetState(), MinePayload::kState_Inert);
    GameOptions::Release();
    TakeChecks();
}

TEST_F(MinePayloadTest, InTheAIsSimulationAnArmedMineCountsAsSetOffAndExplodesAtTheNextUpdate)
{
    // With nobody near, the mine counts as set off with its old end time of 2000, which has
    // already passed, and keeps its length of 3000. With a body in the zone it is triggered at
    // 2033 with a length cut to 0, so it ends at 2033. The update at 2066 is past both.
    const struct
    {
        bool bIntruder;
        uint32_t uFuseEnd;
    } cases[] = {{false, 2000}, {true, 2033}};
    for (const auto& c : cases) {
        MinePayload& mine = Place();
        Step(mine, 2000);
        ASSERT_EQ(mine.GetState(), MinePayload::kState_Armed);
        AvatarHandle body = c.bIntruder ? Intruder(mine) : AvatarHandle();
        // The bodies are updated once before the simulation is switched on; after that the mine's
        // own updates are called alone.
        man->Update();
        man->SetSimulationRunning(true);
        g_SimulationMode = 1;
        mine.LogicalUpdate(2033);
        EXPECT_EQ(mine.GetState(), MinePayload::kState_Triggered) << c.bIntruder;
        EXPECT_EQ(mine.GetMineLive().m_FuseEndTime, c.uFuseEnd) << c.bIntruder;
        EXPECT_EQ(mine.GetMineLive().m_FuseLength, c.bIntruder ? 0 : 3000);
        mine.LogicalUpdate(2066);
        EXPECT_FALSE(mine.IsInPlay()) << c.bIntruder;
        // Both switches go back before the next mine is placed, as they are not the mine's own.
        g_SimulationMode = 0;
        man->SetSimulationRunning(false);
        body.Release();
    }
    TakeChecks();
}

TEST_F(MinePayloadTest, ARestoredRunWithAnUnknownStateOrABorrowedTriggerIsRefused)
{
    MinePayload& mine = Place();
    std::vector<uint8_t> block(mine.GetDataSize());
    ASSERT_EQ(mine.SaveLiveData(block.data()), 193u);
    ASSERT_EQ(mine.RestoreLiveData(block.data()), 193u);

    // Each entry must be refused on its own. State 6 is the first beyond the accepted ones, and
    // the all-ones value would be -1 if taken as signed.
    const struct
    {
        uint32_t uOffset;
        uint32_t uValue;
    } faults[] = {
        {offsetof(MinePayloadLive, m_State), 6},
        {offsetof(MinePayloadLive, m_State), 0xFFFFFFFF},
        {4, 7},  // the trigger handle's key: a copy, not the mine's own body
        {0, 600},  // an ident beyond the pool
    };
    for (const auto& f : faults) {
        std::vector<uint8_t> bad = block;
        if (f.uOffset == 0) {
            // The ident takes two bytes, so writing all four of the value would also alter the
            // bytes after it and the refusal could have another cause.
            const uint16_t uIdent = static_cast<uint16_t>(f.uValue);
            std::memcpy(bad.data(), &uIdent, sizeof uIdent);
        } else {
            std::memcpy(bad.data() + f.uOffset, &f.uValue, sizeof f.uValue);
        }
        EXPECT_EQ(mine.RestoreLiveData(bad.data()), 0u) << f.uOffset;
        EXPECT_EQ(TakeChecks().size(), 1u) << f.uOffset;
    }
    EXPECT_EQ(mine.GetState(), MinePayload::kState_Arming) << "a refused run changes nothing";

    // A run that names another owner's body as its trigger is taken, but the body is forgotten,
    // and the mine's end leaves it alone.
    AvatarHandle other = MakeBody(kAS_Circle, {40.0f, 20.0f}, 1.0f);
    std::vector<uint8_t> borrowed = block;
    const uint16_t uOther = other.GetIdent();
    std::memcpy(borrowed.data(), &uOther, sizeof uOther);
    ASSERT_EQ(mine.RestoreLiveData(borrowed.data()), 193u);
    mine.OnPostRestore();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_TriggerAvatar is this mine's"});
    // Forgetting the body here is what keeps the mine's end from releasing something it does not
    // own.
    EXPECT_FALSE(mine.GetTrigger().IsValid());
    mine.End();
    EXPECT_TRUE(other.IsValid());
    other.Release();
}

TEST_F(MinePayloadTest, AStoryPushIsTiltedUpwardsAndKeepsItsLength)
{
    MinePayload& mine = Place();
    // The story is put together by hand because the rule reads the push from it; a bare word would
    // bring no numbers.
    Archive().Enter(StoryArchive::kNone);
    Archive().AddWords("Blast");
    Archive().AddPair("Push-Delta-x", 10.0f, "Push-Delta-y", 0.0f);
    const uint32_t uStory = Archive().Leave();
    // Clears whatever the launch left, so the impulse read below is the push alone: about 1.167
    // each way.
    mine.GetAvatar().SetImpulse({0.0f, 0.0f});
    EXPECT_TRUE(mine.ApplyStory(uStory));
    const XVector2f vImpulse = mine.GetAvatar().GetImpulse();
    // (1, 0) + (0, 1) is 45 degrees up; the length stays 10, times 0.165.
    EXPECT_NEAR(vImpulse.x, 10.0f * 0.165f * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(vImpulse.y, 10.0f * 0.165f * std::sqrt(0.5f), 1e-4f);
    Archive().Release(uStory);
}

}  // namespace
}  // namespace PayloadTest
