/*
 * Exercises the base gadget through small test gadgets: its saved block, byte by byte; restoring
 * good and damaged blocks; loading an item's tweaks; the cycle of deploying, watching payloads and
 * completing; and control passing along a chain of gadgets. A typical test builds a data tree with
 * Equipment, creates a gadget with Make, loads the tree with Equip, drives the gadget and then
 * reads its live data, the call log, the captured asserts or the playing sounds. The log and the
 * asserts accumulate, so several tests clear them just before the step they measure. The
 * simulation mode is a global that changes what deploying and completing do, so its value at the
 * moment of the call matters. Two tests at the end check class ids and the conversion of seconds
 * without the fixture.
 */
#include "GadgetTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelClassManager.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace GadgetTest;

// Copies the bytes out with memcpy because a byte vector promises no uint32_t at that address, so
// a pointer cast would break the aliasing rules. Nothing checks the range: at + 4 must not pass
// the block's size, so in a 213-byte block 209 is the last usable offset.
uint32_t WordAt(const std::vector<uint8_t>& block, size_t at)
{
    uint32_t u;
    std::memcpy(&u, block.data() + at, 4);
    return u;
}

// Overwrites four bytes in place, in the machine's own byte order, so the block keeps its size and
// the other fields stay as they were saved. The range is the caller's duty here too.
void PutWord(std::vector<uint8_t>& block, size_t at, uint32_t u)
{
    std::memcpy(block.data() + at, &u, 4);
}

class BaseGadgetTest : public GadgetTestBase
{
};

// Pins the layout of the saved block: a run of 212 bytes, then one flag byte, 213 in all. Adding,
// moving or resizing a field shifts the offsets used here, and also those that the damaged-run
// test further down writes to.
TEST_F(BaseGadgetTest, ANewGadgetIsIdleAndItsBlockIsTheRunThenTheFlag)
{
    NullGadget& gadget = Make<NullGadget>();
    EXPECT_EQ(gadget.GetDataSize(), 213u);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ASSERT_EQ(block.size(), 213u);

    EXPECT_EQ(block[0], 0u) << "flags";
    // The three bytes behind the flags have to be zero as well, because other tests compare whole
    // blocks with ==, where a stray padding byte would count as a difference.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 1, block.begin() + 4), std::vector<uint8_t>(3, 0));
    std::vector<uint8_t> freshInput(20, 0);
    // The record starts at offset 4, so its byte 19 is byte 23 of the block.
    freshInput[19] = 0xFF;  // every input listened to
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.begin() + 24), freshInput) << "the input record";
    EXPECT_EQ(WordAt(block, 24), PayloadWatcherCache::GetIdentifier(&gadget.GetWatcher())) << "node id";
    // 71 is the "no equipment" value and equals kEquip_Max: the restore check accepts ids up to
    // and including kEquip_Max, and the damaged-run test sees 72 refused. In the same way 49,
    // expected at offset 72, is kGadget_Max and means "no chained gadget".
    EXPECT_EQ(WordAt(block, 28), 71u);
    EXPECT_EQ(WordAt(block, 32), 0u);
    EXPECT_EQ(WordAt(block, 36), 0u);
    // Offsets 40 and 44 hold the team and creature index. -1 means "none" and is the lowest value
    // a restore accepts.
    EXPECT_EQ(static_cast<int32_t>(WordAt(block, 40)), -1);
    EXPECT_EQ(static_cast<int32_t>(WordAt(block, 44)), -1);
    EXPECT_FALSE(gadget.GetHolderAvatar().IsValid());
    EXPECT_EQ(WordAt(block, 48), 0xFFFFu) << "holder: no ident, a zero half";
    EXPECT_EQ(WordAt(block, 56), g_NullTrackable);
    EXPECT_EQ(WordAt(block, 60), 71u);
    EXPECT_EQ(WordAt(block, 64), ~0u);
    EXPECT_EQ(WordAt(block, 68), ~0u);
    EXPECT_EQ(WordAt(block, 72), 49u);
    // The last word of this range, at 96, is the number of watched payloads. A restore rejects 26
    // there.
    for (size_t at = 76; at < 100; at += 4) EXPECT_EQ(WordAt(block, at), 0u) << at;
    // (200 - 100) / 4 gives 25 words, one for each payload id that can be watched. Unused entries
    // hold all ones, not zero.
    for (size_t at = 100; at < 200; at += 4) EXPECT_EQ(WordAt(block, at), 0xFFFFFFFFu) << at;
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 200, block.begin() + 212), std::vector<uint8_t>(12, 0))
        << "active, its padding and the position (0, 0)";
    EXPECT_EQ(block[212], 0u) << "the task object's flag";

    // The run is what a simulation pass announces, then every child's.
    const QelPtr<TaskMan> pTasks = new TaskMan();
    // The gadget gets exactly one child, so the count of 2 below is its own run plus that child's.
    pTasks->AddChild(&gadget, QelPtr<PhysicalEntity>(new PhysicalEntity()));
    Property::SetMode(Property::kMode_Simulation);
    gadget.RegisterLiveData();
    EXPECT_EQ(Property::GetItemCount(), 2u);
    // The mode is not tied to this gadget, so it is put back before the test ends; otherwise later
    // code would still run in simulation mode.
    Property::SetMode(Property::kMode_Outside);
}

// The block holds hashes in place of pointers, so a restored gadget has to look its tree up again.
// The copy is first equipped with a different tree: if the lookup did nothing, it would still
// point at that one and the test would fail.
TEST_F(BaseGadgetTest, ARestoredGadgetFindsItsDataTreeThroughItsHash)
{
    const QelPtr<Datum> pOther = Equipment("DeploymentLimit = 3;", "Other");
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 2;");
    ProbeGadget& source = Make();
    Equip(source, pTree);
    source.SetPosition(4.0f, 5.0f);
    const std::vector<uint8_t> block = SaveGadget(source);
    EXPECT_EQ(WordAt(block, 32), 3u) << "the tree's hash";
    EXPECT_EQ(WordAt(block, 36), 4u) << "its poser's";

    ProbeGadget& copy = Make();
    Equip(copy, pOther);
    ASSERT_EQ(copy.RestoreLiveData(block.data()), 213u);
    // The restore takes two calls in this order: RestoreLiveData brings back the raw run, and the
    // tree pointers are checked only after OnPostRestore.
    copy.OnPostRestore();
    EXPECT_EQ(copy.GetEquipData(), pTree.operator->());
    EXPECT_EQ(copy.GetGadgetData(), pTree->FindPath("Gadget"));
    // Saving the copy must give the source's block byte for byte, which also covers the position
    // (4, 5) and the watcher's node id.
    EXPECT_EQ(SaveGadget(copy), block);
    EXPECT_EQ(asserts.Count(), 0u);
}

// An item loaded twice links the gadget once, so the gone gadget leaves no link behind.
TEST_F(BaseGadgetTest, AnItemLoadedTwiceLinksTheGadgetOnce)
{
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 1;");
    // Created directly and not with Make, because the test has to hold the only reference: setting
    // pTwice to null below must really destroy the gadget.
    QelPtr<ProbeGadget> pTwice = new ProbeGadget();
    pTwice->Start();
    // Counted after Start and before the first load, so the difference shows only what loading
    // adds.
    const uint32_t uBefore = Linker::GetLinkCount(BaseGadget::kNode_Gadget);
    Equip(*pTwice, pTree);
    Equip(*pTwice, pTree);
    EXPECT_EQ(Linker::GetLinkCount(BaseGadget::kNode_Gadget), uBefore + 1);
    pTwice = nullptr;
    // Had the second load added another link, destroying the gadget could have left one behind
    // that points at freed memory. The count returning to its old value rules that out.
    EXPECT_EQ(Linker::GetLinkCount(BaseGadget::kNode_Gadget), uBefore);
}

// Each case spoils one field of an otherwise good run. One bad field must discard the whole run:
// the gadget ends with idle values everywhere, not with a mix of restored and default ones.
TEST_F(BaseGadgetTest, ARestoredRunThatDoesNotHoldIsReportedAndTheGadgetGoesIdle)
{
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 2;");
    const struct
    {
        // Byte offset into the block, as laid out in the first test.
        size_t at;
        uint32_t value;
        const char* report;
    } cases[] = {
        {28, 72, "(0 <= EquipID) && (EquipID <= kEquip_Max)"},
        {28, ~0u, "(0 <= EquipID) && (EquipID <= kEquip_Max)"},
        {60, 1000, "(0 <= LoadedEquipID) && (LoadedEquipID <= kEquip_Max)"},
        {72, 50, "(0 <= ChainedGadgetID) && (ChainedGadgetID <= kGadget_Max)"},
        {40, 4, "(-1 <= TeamIndex) && (TeamIndex < 4)"},
        {44, 16, "(-1 <= CreatureIndex) && (CreatureIndex < kMaxGrubsPerRound)"},
        {96, 26, "WatchedCount <= kMaxWatched"},
        {32, 99, "Result == H2dMap::kResult_Success"},
        {36, 99, "Result == H2dMap::kResult_Success"},
        {204, 0x7FC00000u, "QelFinite(m_Position.x) && QelFinite(m_Position.y)"},  // a NaN
    };
    // The run names a body as its owner's: a run that does not hold must leave it alone.
    AvatarHandle body;
    body.Create(kAS_Circle, -1);
    ProbeGadget& source = Make();
    Equip(source, pTree);
    const std::vector<uint8_t> good = SaveGadget(source);
    // Every case starts from a fresh copy of the good block, so damage does not add up from one
    // case to the next.
    for (const auto& c : cases) {
        std::vector<uint8_t> block = good;
        // Offsets 48 and 52 hold the holder's handle. Writing the body's ident with a zero second
        // word makes the run claim the body as its own.
        PutWord(block, 48, body.GetIdent());
        PutWord(block, 52, 0);
        PutWord(block, c.at, c.value);
        ProbeGadget& gadget = Make();
        // Without this, a report left by the case before could satisfy the Saw check; the
        // equipment range message, for one, is expected twice in a row.
        asserts.Clear();
        gadget.RestoreLiveData(block.data());
        // Both restore steps run before anything is checked, so it does not matter to the test
        // which of them catches the bad field.
        gadget.OnPostRestore();
        EXPECT_TRUE(asserts.Saw(c.report)) << c.at;
        const BaseGadgetLive& ld = gadget.GetLive();
        EXPECT_EQ(ld.m_EquipId, 71) << c.at;
        EXPECT_EQ(ld.m_LoadedEquipId, 71) << c.at;
        EXPECT_EQ(ld.m_ChainedGadgetID, 49) << c.at;
        EXPECT_EQ(ld.m_TeamIndex, -1) << c.at;
        EXPECT_EQ(ld.m_CreatureIndex, -1) << c.at;
        EXPECT_EQ(ld.m_WatchedCount, 0u) << c.at;
        EXPECT_EQ(ld.m_EquipHash, 0u) << c.at;
        EXPECT_EQ(gadget.GetEquipData(), nullptr) << c.at;
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.at;
        EXPECT_FALSE(gadget.GetHolderAvatar().IsValid()) << c.at;
        // Going idle normally destroys a body whose owning handle the gadget holds, as the holder
        // test below shows. Here the handle came from a rejected run, so the body must still be in
        // use.
        EXPECT_NE(Avatar(body.GetIdent()).m_uFlags & kAF_InUse, 0u) << c.at;
        // Matters most for the NaN case at offset 204: the bad position must be replaced, not just
        // reported.
        EXPECT_TRUE(std::isfinite(gadget.GetPosition3().x)) << c.at;
    }
    // The handle was made with Create and owns the body, so the test that made it also gives it
    // up.
    body.Release();
}

TEST_F(BaseGadgetTest, LoadingAnItemTakesItsTweaksAndStoriesAndLoadingAgainStartsAfresh)
{
    UseSound({{"Fracas/Weapons/Launch"}});
    const QelPtr<Datum> pTree = Equipment("StoryName = \"Bazooka Rocket\"; DeploymentLimit = 2; "
                                          "DeploymentSound = \"Fracas/Weapons/Launch\"; AutoSelectNextTurn = true;");
    ProbeGadget& gadget = Make();
    const uint32_t uHolderStory = Story("Grub Team-0");
    gadget.LoadTweaks(kEquip_Bazooka, pTree, 1, 2, AvatarHandle(), 0x00010005, uHolderStory);
    const BaseGadgetLive& ld = gadget.GetLive();
    EXPECT_EQ(ld.m_EquipId, kEquip_Bazooka);
    EXPECT_EQ(ld.m_LoadedEquipId, kEquip_Bazooka);
    EXPECT_EQ(ld.m_TeamIndex, 1);
    EXPECT_EQ(ld.m_CreatureIndex, 2);
    EXPECT_EQ(ld.m_HolderTracking, 0x00010005u);
    EXPECT_EQ(ld.m_DeploymentLimit, 2u);
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_AutoSelectNextTurn));
    // The gadget's story is built from three parts: the holder's words "Grub Team-0", the word
    // "Gadget" and the tweak StoryName, "Bazooka Rocket".
    EXPECT_EQ(StoryWords(ld.m_StoryId), "Grub Team-0 Gadget Bazooka Rocket");
    EXPECT_EQ(StoryWords(ld.m_HolderStoryId), "Grub Team-0") << "the holder's story, linked";
    ASSERT_NE(gadget.GetDeploymentSound(), nullptr);
    EXPECT_STREQ(gadget.GetDeploymentSound()->GetSoundId(), "Fracas/Weapons/Launch");

    // Leaves traces for the second load to remove: one deployment used and a chained gadget set.
    // Without them the zero and kGadget_Max expected below would prove nothing.
    gadget.OnDeployment();
    gadget.SetChained(kGadget_Toss);
    gadget.LoadTweaks(kEquip_Bazooka, pTree, 1, 2, AvatarHandle(), g_NullTrackable, uHolderStory);
    EXPECT_EQ(ld.m_DeploymentsUsed, 0u);
    EXPECT_EQ(ld.m_ChainedGadgetID, kGadget_Max);
    EXPECT_EQ(Archive().GetStoryCount(), 3u) << "the old stories went before the new ones came";

    // Equipment 0 reads no deployment sound; any other reads it, reporting when it is missing.
    gadget.Reset();
    const QelPtr<Datum> pBare = Equipment("DeploymentLimit = 1;", "Bare", false);
    for (int32_t nEquip : {kEquip_Nothing, kEquip_Grenade}) {
        // Drops the failures of the previous pass, so bRead tells about this load alone.
        QelScript::ClearFailures();
        // Gives the sound a cue before loading. Equipment 0 must leave it untouched, while for the
        // grenade the failed read must clear it, so HasCue afterwards shows which path was taken.
        gadget.GetDeploymentSound()->SetSoundId("Fracas/Weapons/Launch");
        gadget.LoadTweaks(nEquip, pBare, 0, 0, AvatarHandle(), g_NullTrackable, StoryArchive::kNone);
        bool bRead = false;
        // The bare tree names no deployment sound, so an attempt to read it leaves a failure text
        // containing the key. That text is how the test notices the read at all.
        for (const std::string& text : Failures()) bRead |= text.find("DeploymentSound") != std::string::npos;
        EXPECT_EQ(bRead, nEquip != kEquip_Nothing) << nEquip;
        EXPECT_EQ(gadget.GetDeploymentSound()->HasCue(), nEquip == kEquip_Nothing) << nEquip << ": a missing sound clears the cue";
    }
}

// A gadget may hold its holder's body in two ways. A handle made with Copy only refers to the
// body, and Reset lets go of it; a handle made with Create owns the body, and Reset destroys it.
TEST_F(BaseGadgetTest, TheHolderIsFoundThroughItsHandleAndAnOwnersHandleGoesWithTheGadget)
{
    QelPtr<PhysicalEntity> pCreature = new PhysicalEntity();
    pCreature->CreateAvatar(kAS_Circle);
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 1;");

    ProbeGadget& gadget = Make();
    AvatarHandle copy;
    copy.Copy(pCreature->GetAvatar());
    Equip(gadget, pTree, kEquip_Bazooka, copy);
    EXPECT_EQ(gadget.GetHolderEntity(), pCreature.operator->());
    gadget.Reset();
    EXPECT_FALSE(gadget.GetHolderAvatar().IsValid());
    EXPECT_TRUE(pCreature->GetAvatar().IsValid()) << "a copy leaves the body alone";

    AvatarHandle owned;
    owned.Create(kAS_Circle, -1);
    // The ident is noted now because after the reset the gadget no longer has a valid handle, and
    // the body's slot has to be looked up by number.
    const uint16_t uIdent = owned.GetIdent();
    Equip(gadget, pTree, kEquip_Bazooka, owned);
    EXPECT_EQ(gadget.GetHolderEntity(), nullptr) << "a body without an entity";
    gadget.Reset();
    EXPECT_EQ(Avatar(uIdent).m_uFlags & kAF_InUse, 0u) << "the owner's handle destroyed its body";
}

// Walks one use through its limit of 1: available, deployed, then no longer available. Deploying
// also wipes the payload counters of the previous use, hands an input back and starts the sound.
TEST_F(BaseGadgetTest, DeploymentsCountAgainstTheLimitAndClearTheUsesCounters)
{
    UseSound({{"Fracas/Weapons/Fire"}});
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 1; DeploymentSound = \"Fracas/Weapons/Fire\"; CanDeployWhileJumping = false; "
                                          "CanDeployWhileWalking = false; CanDeployWhileFallingFast = false;");
    ProbeGadget& gadget = Make();
    Equip(gadget, pTree);
    GadgetUpdateRecord record;
    // The holder must count as ready, or the gadget would be unavailable for that reason and the
    // limit would not be tested.
    record.m_bMayMove = 1;
    EXPECT_TRUE(gadget.IsDeploymentAvailable(record));
    // Input n is bit 1 << n of the mask, so input 2 is the value 4.
    EXPECT_EQ(gadget.GetInput().GetMask() & 4, 0) << "ReleaseControls took input 2 away";

    // Makes the counters non-zero before deploying: 3 expected, 1 launched, and payload 7 on the
    // watch list. The sum checked below is zero only if deploying has cleared them.
    gadget.SetExpected(3);
    gadget.GetWatcher().OnLaunch(7);
    CallLog().clear();
    gadget.OnDeployment();
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_FALSE(gadget.IsDeploymentAvailable(record));
    const BaseGadgetLive& ld = gadget.GetLive();
    EXPECT_EQ(ld.m_PayloadsExpected + ld.m_PayloadsLaunched + ld.m_PayloadsFinished + ld.m_WatchedCount, 0u);
    EXPECT_EQ(gadget.GetInput().GetMask() & 4, 4) << "deploying gives input 2 back";
    EXPECT_EQ(sound->Playing(), std::vector<std::string>{"Fracas/Weapons/Fire"});
    EXPECT_TRUE(gadget.GetDeploymentSound()->IsPlaying());
    EXPECT_EQ(gadget.GetDeploymentSound()->GetAttachTarget(), g_NullTrackable) << "a holder without an entity";

    // Silences the first deployment's sound; if it kept playing, the checks below could not tell
    // whether the simulated deployment had started one.
    gadget.GetDeploymentSound()->Stop(BaseSound::kStop_Now);
    g_SimulationMode = 1;
    gadget.OnDeployment();
    // The count goes to 2 although the limit is 1. OnDeployment counts whatever it is told; the
    // limit is kept by asking IsDeploymentAvailable beforehand.
    EXPECT_EQ(gadget.GetDeploymentCount(), 2u);
    EXPECT_FALSE(gadget.GetDeploymentSound()->IsPlaying()) << "no sound while the AI simulates";
    EXPECT_TRUE(sound->Playing().empty());
}

// Each state that holds needs its own permission. In the last row jumping is allowed, but the
// holder is walking too and walking is not, so the answer is no. An empty tweak string leaves the
// three permissions off.
TEST_F(BaseGadgetTest, TheHoldersStateDecidesWhetherItMayDeploy)
{
    const struct
    {
        const char* tweaks;
        uint8_t jumping, walking, fallingFast, ready, simulating;
        bool bExpected;
    } cases[] = {
        {"", 0, 0, 0, 1, 0, true},
        {"", 0, 0, 0, 0, 0, false},  // not ready
        {"", 0, 0, 0, 0, 1, true},   // readiness does not count while the AI simulates
        {"", 1, 0, 0, 1, 0, false},
        {"CanDeployWhileJumping = true;", 1, 0, 0, 1, 0, true},
        {"", 0, 1, 0, 1, 0, false},
        {"CanDeployWhileWalking = true;", 0, 1, 0, 1, 0, true},
        {"", 0, 0, 1, 1, 0, false},
        {"CanDeployWhileFallingFast = true;", 0, 0, 1, 1, 0, true},
        {"CanDeployWhileJumping = true;", 1, 1, 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        const QelPtr<Datum> pTree = Equipment(c.tweaks);
        ProbeGadget& gadget = Make();
        gadget.LoadTweaks(kEquip_Bazooka, pTree, 0, 0, AvatarHandle(), g_NullTrackable, StoryArchive::kNone);
        GadgetUpdateRecord record;
        record.m_bJumping = c.jumping;
        record.m_bWalking = c.walking;
        // The fallingFast column of the table goes into m_bFallWouldHurt, the field that
        // CanDeployWhileFallingFast is matched against.
        record.m_bFallWouldHurt = c.fallingFast;
        record.m_bMayMove = c.ready;
        g_SimulationMode = c.simulating;
        EXPECT_EQ(gadget.CanDeployInState(record), c.bExpected) << c.tweaks << " " << int(c.jumping) << int(c.walking)
                                                                 << int(c.fallingFast) << int(c.ready) << int(c.simulating);
        // Back to normal play, so the next case's tree and tweaks are loaded outside the
        // simulation.
        g_SimulationMode = 0;
    }
}

// Completion ends the use in both modes, but just "Deselect" and "Reequip" also mark the gadget
// finished. The sound differs by mode: in normal play it is keyed off, while in a simulation it is
// left running.
TEST_F(BaseGadgetTest, CompletionEndsTheUseByTheItemsRule)
{
    UseSound({{"Fracas/Weapons/Fire"}});
    const struct
    {
        const char* mode;
        bool bFinished;
    } cases[] = {{"RetreatTime", false}, {"EndOfTurn", false}, {"Deselect", true}, {"Nothing", false}, {"Reequip", true}};
    for (uint8_t simulating : {0, 1}) {
        for (const auto& c : cases) {
            const QelPtr<Datum> pTree =
                Equipment(std::string("DeploymentLimit = 1; DeploymentSound = \"Fracas/Weapons/Fire\"; StopDeploymentSound = true; "
                                      "StopDeploymentSoundWithKeyOff = true; OnCompletion = \"") +
                          c.mode + "\";");
            ProbeGadget& gadget = Make();
            Equip(gadget, pTree);
            // Deploys before the simulation mode is set, so the sound starts in both passes.
            // Deployed under simulation it would never have started, and there would be nothing
            // for Complete to leave alone.
            gadget.OnDeployment();
            g_SimulationMode = simulating;
            gadget.Complete();
            g_SimulationMode = 0;
            EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.mode;
            EXPECT_EQ(gadget.HasFlag(BaseGadget::kFlag_Finished), c.bFinished) << c.mode;
            // Keyed off: the event has no sustain point, so it stops at once.
            EXPECT_EQ(gadget.GetDeploymentSound()->IsPlaying(), simulating != 0) << c.mode << " " << int(simulating);
            EXPECT_EQ(sound->Playing().empty(), simulating == 0) << c.mode << " " << int(simulating);
            // In the simulated pass the sound is still playing here. It has to stop, or it would
            // still be in the list of playing sounds when later cases check it.
            gadget.GetDeploymentSound()->Stop(BaseSound::kStop_Now);
        }
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// Follows payloads from launch to end. The events come from comparing counts: with 1 expected, the
// launch of payload 40 is both the first and the last, so it raises two events at once, and its
// end raises the other two.
TEST_F(BaseGadgetTest, TheWatcherCountsLaunchesAndEndsAndRaisesTheUseEvents)
{
    ProbeGadget& gadget = Make();
    // Goes from the watcher to its identifier and back through the cache, which must give the same
    // object. The calls below use the pointer found this way.
    PayloadWatcher* pWatcher = PayloadWatcherCache::GetWatcher(PayloadWatcherCache::GetIdentifier(&gadget.GetWatcher()));
    ASSERT_EQ(pWatcher, &gadget.GetWatcher()) << "payloads find the watcher by identifier";

    gadget.SetExpected(1);
    pWatcher->OnLaunch(40);
    EXPECT_EQ(pWatcher->GetLaunchedCount(), 1u);
    EXPECT_EQ(pWatcher->GetExpectedCount(), 1u);
    pWatcher->OnEnd(41);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"first launched", "all launched"}))
        << "the end of a payload never launched changes nothing";
    pWatcher->OnEnd(40);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"first launched", "all launched", "first finished", "all finished"}));
    EXPECT_EQ(gadget.GetLive().m_WatchedCount, 0u);

    // A strike of many payloads: the 26th is counted and reported, but not watched.
    gadget.OnDeployment();
    // 26 launches with ids 100 to 125. The list has room for 25, so it holds 100 to 124 with 124
    // at index 24; 125 raises the index assert and is left out, although the launched count still
    // goes to 26.
    for (uint32_t u = 100; u < 126; ++u) pWatcher->OnLaunch(u);
    EXPECT_EQ(pWatcher->GetLaunchedCount(), 26u);
    EXPECT_EQ(gadget.GetLive().m_WatchedCount, 25u);
    EXPECT_TRUE(asserts.Saw("(0 <= nIndex) && (nIndex < size)"));
    EXPECT_EQ(gadget.GetLive().m_WatchedIds[24], 124u);
    pWatcher->OnEnd(100);
    // An entry is removed by moving the last one into its place, so the list stays dense but not
    // in launch order. Code that walks it must not rely on the order.
    EXPECT_EQ(gadget.GetLive().m_WatchedIds[0], 124u) << "the last entry fills the gap";
    EXPECT_EQ(gadget.GetLive().m_PayloadsFinished, 1u);
    // Payload 125 was never on the list, so its end is treated like that of an unknown payload and
    // the finished count stays at 1.
    pWatcher->OnEnd(125);
    EXPECT_EQ(gadget.GetLive().m_PayloadsFinished, 1u);
}

TEST_F(BaseGadgetTest, TheUpdateTailOrdersNothingForTheNextTurnUnlessTheItemSelectsItself)
{
    for (bool bAuto : {false, true}) {
        const QelPtr<Datum> pTree = Equipment(std::string("DeploymentLimit = 1; AutoSelectNextTurn = ") +
                                              (bAuto ? "true;" : "false;"));
        ProbeGadget& gadget = Make();
        Equip(gadget, pTree);
        GadgetUpdateRecord record;
        // Set in advance to show who touches it. Without auto select the update overwrites the
        // mine with kEquip_Nothing and marks the order as set; with it, both fields stay as they
        // were.
        record.m_NextEquip = kEquip_Mine;
        gadget.Update(record);
        EXPECT_EQ(record.m_bSetNextEquip, bAuto ? 0 : 1);
        EXPECT_EQ(record.m_NextEquip, bAuto ? kEquip_Mine : kEquip_Nothing);
        EXPECT_EQ(record.m_bControllable + record.m_bCanJump + record.m_ValueB + record.m_bPoisonable, 4)
            << "without a controlled payload every permission stays";
    }
}

// Covers three things in turn: a refused request changes nothing, a host follows a chain of
// handovers to its end in one update, and a host that has handed over no longer resets the gadget
// it chained.
TEST_F(BaseGadgetTest, ChainedGadgetsAreRefusedOutsideTheTablesAndFollowedToTheirEnd)
{
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 1;");
    // Indexed by gadget kind. Entries left null are kinds without a gadget, which EquipChained
    // must refuse just like an id out of range.
    BaseGadget* apTable[kGadget_Max] = {};
    ProbeGadget& host = Make();
    host.name = "host";
    apTable[kGadget_GrappleRope] = &host;
    for (int32_t nKind : {kGadget_Toss, kGadget_BombDrop, kGadget_Projectile}) {
        ProbeGadget& gadget = Make();
        // The kind's number serves as the name, which is what shows up in the log entries below.
        gadget.name = std::to_string(nKind);
        apTable[nKind] = &gadget;
    }
    // Each gadget of the chain gets the table, not just the host, because a chained gadget is
    // stored as an id and each hop has to turn an id into a gadget.
    for (BaseGadget* pGadget : apTable)
        if (pGadget) pGadget->SetGadgetTable(apTable);
    Equip(host, pTree, kEquip_GrappleRope);

    const struct
    {
        int32_t equip, kind;
        const char* report;
    } refused[] = {
        {kEquip_Mine, -1, "(0 <= GadgetID) && (GadgetID < kGadget_Max)"},
        {kEquip_Mine, kGadget_Max, "(0 <= GadgetID) && (GadgetID < kGadget_Max)"},
        {kEquip_Mine, kGadget_Drill, "pChained != nullptr"},  // a kind without a gadget
        {-1, kGadget_Toss, "(0 <= EquipID) && (EquipID < kEquip_Max)"},
        {kEquip_Max, kGadget_Toss, "(0 <= EquipID) && (EquipID < kEquip_Max)"},
    };
    // The whole block is compared after each refusal, so a change to any saved field of the host
    // would be noticed, not only one to its chained id.
    const std::vector<uint8_t> before = SaveGadget(host);
    for (const auto& c : refused) {
        asserts.Clear();
        CallLog().clear();
        host.EquipChained(c.equip, c.kind);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.equip << " " << c.kind;
        EXPECT_EQ(SaveGadget(host), before) << c.equip << " " << c.kind;
        EXPECT_TRUE(CallLog().empty());
    }

    // The mine runs chained; it hands over to the bomb drop, which hands over to the projectile.
    host.EquipChained(kEquip_Mine, kGadget_Toss);
    auto& toss = static_cast<ProbeGadget&>(*apTable[kGadget_Toss]);
    auto& drop = static_cast<ProbeGadget&>(*apTable[kGadget_BombDrop]);
    auto& projectile = static_cast<ProbeGadget&>(*apTable[kGadget_Projectile]);
    EXPECT_EQ(host.GetChainedGadgetID(), kGadget_Toss);
    EXPECT_TRUE(toss.HasFlag(BaseGadget::kFlag_Chained));
    EXPECT_TRUE(toss.HasFlag(BaseGadget::kFlag_InUse));
    // The toss gadget was never equipped directly, so its team can only have come through
    // EquipChained.
    EXPECT_EQ(toss.GetLive().m_TeamIndex, 1);
    // Of the two lowest inputs, bit 0 is off and bit 1 is on.
    EXPECT_EQ(toss.GetInput().GetMask() & 3, 2) << "a chained gadget listens to AltFire";

    toss.SetChained(kGadget_BombDrop);
    toss.HandOverToChained();
    drop.SetChained(kGadget_Projectile);
    drop.HandOverToChained();
    CallLog().clear();
    GadgetUpdateRecord record;
    host.UpdateChained(record);
    // A single gadget is updated, and the two that have handed over are reset within the same
    // call. The projectile is neither updated nor reset; the host now points at it directly and
    // drives it from the next update on.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"update 12", "reset 12", "reset 11"}));
    EXPECT_EQ(host.GetChainedGadgetID(), kGadget_Projectile);

    // A finished gadget ends the chain: the next update resets it and sets the host back to no
    // chained gadget.
    projectile.SetFlag(BaseGadget::kFlag_Finished);
    host.UpdateChained(record);
    EXPECT_EQ(host.GetChainedGadgetID(), kGadget_Max);
    EXPECT_FALSE(projectile.HasFlag(BaseGadget::kFlag_Finished)) << "the finished gadget was reset";

    // A host that has handed over leaves its chained gadget to the new owner.
    host.EquipChained(kEquip_Mine, kGadget_Toss);
    host.HandOverToChained();
    CallLog().clear();
    // After a handover the toss gadget belongs to someone else, so the host's reset only forgets
    // the id. The log holds the host's own reset alone, and the toss gadget stays in use.
    host.Reset();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"reset host"});
    EXPECT_EQ(host.GetChainedGadgetID(), kGadget_Max);
    EXPECT_FALSE(host.HasFlag(BaseGadget::kFlag_HandedOver));
    EXPECT_TRUE(toss.HasFlag(BaseGadget::kFlag_InUse));
}

TEST_F(BaseGadgetTest, AChainThatLeadsBackEndsInsteadOfLoopingAndAForeignRunResetsNoChain)
{
    BaseGadget* apTable[kGadget_Max] = {};
    ProbeGadget& a = Make();
    ProbeGadget& b = Make();
    a.name = "a";
    b.name = "b";
    apTable[kGadget_Toss] = &a;
    apTable[kGadget_BombDrop] = &b;
    a.SetGadgetTable(apTable);
    b.SetGadgetTable(apTable);
    a.SetChained(kGadget_BombDrop);
    b.SetChained(kGadget_Toss);
    // a leads to b and b back to a. The reset of a drops its link before it resets b, and b does
    // the same before it resets a again. By then a has no link left, so the round ends after three
    // resets; dropping the link last would recurse without end.
    a.Reset();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"reset a", "reset b", "reset a"}))
        << "each reset cuts its chain first";

    // The table gives a itself for this kind. Following that link would make a update itself again
    // and again, so it has to be ignored.
    a.SetChained(kGadget_Toss);
    CallLog().clear();
    GadgetUpdateRecord record;
    a.UpdateChained(record);
    EXPECT_TRUE(CallLog().empty()) << "a gadget is never its own chained gadget";
}

TEST_F(BaseGadgetTest, StoriesAndTheHoldersImpactSoundComeFromTheTweaks)
{
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 1; StoryName = \"Baseball Bat\"; ImpactSound = \"Thwack\";");
    ProbeGadget& gadget = Make();
    gadget.LoadTweaks(kEquip_BaseballBat, pTree, 0, 0, AvatarHandle(), g_NullTrackable, StoryArchive::kNone);
    for (bool bSource : {true, false}) {
        // Enter and Leave bracket the description: what the gadget adds in between becomes one
        // story, whose id Leave returns.
        Archive().Enter();
        if (bSource) {
            gadget.DescribeAsSource(StoryHelper::GetInstance());
        } else {
            gadget.DescribeAsTarget(StoryHelper::GetInstance());
        }
        const uint32_t uStory = Archive().Leave();
        EXPECT_EQ(StoryWords(uStory), bSource ? "Source Baseball Bat" : "Target Baseball Bat");
    }

    QelPtr<PhysicalEntity> pCreature = new PhysicalEntity();
    pCreature->CreateAvatar(kAS_Circle);
    const uint16_t uIdent = pCreature->GetAvatar().GetIdent();
    // A marker value. It must survive the first update, made while the gadget has no holder, and
    // be replaced by the tweak's "Thwack" once a holder is loaded.
    CollisionResponseTables::ImpactSound(uIdent) = "Before";
    gadget.UpdateCollisionInfo();
    EXPECT_STREQ(CollisionResponseTables::ImpactSound(uIdent).CStr(), "Before") << "no holder";

    AvatarHandle copy;
    copy.Copy(pCreature->GetAvatar());
    gadget.LoadTweaks(kEquip_BaseballBat, pTree, 0, 0, copy, g_NullTrackable, StoryArchive::kNone);
    gadget.UpdateCollisionInfo();
    EXPECT_STREQ(CollisionResponseTables::ImpactSound(uIdent).CStr(), "Thwack");
    // The table is reached by body ident and is not part of the gadget, so the test's sound is
    // replaced before the ident can serve another body.
    CollisionResponseTables::ImpactSound(uIdent) = "";
}

// "Pos2" and "Pos3" are two views of one flat position. The 9 written as z is lost and reads back
// as 0, and the x read through "Pos2" is the 7 written through "Pos3".
TEST_F(BaseGadgetTest, PeekAndPokeReadAndWriteThePosition)
{
    NullGadget& gadget = Make<NullGadget>();
    PeekPokeData data;
    Trackable::WriteVector2(data, {3.0f, -2.0f});
    EXPECT_TRUE(Trackable::Poke(data, gadget.GetHandle(), MakeFourCC("Pos2")));
    EXPECT_EQ(gadget.GetPosition3().x, 3.0f);
    Trackable::WriteVector3(data, {7.0f, 8.0f, 9.0f});
    EXPECT_TRUE(Trackable::Poke(data, gadget.GetHandle(), MakeFourCC("Pos3")));

    ASSERT_TRUE(Trackable::Peek(gadget.GetHandle(), MakeFourCC("Pos3"), data));
    EXPECT_EQ(Trackable::ReadVector3(data).y, 8.0f);
    EXPECT_EQ(data.m_Vector3.z, 0.0f);
    ASSERT_TRUE(Trackable::Peek(gadget.GetHandle(), MakeFourCC("Pos2"), data));
    EXPECT_EQ(Trackable::ReadVector2(data).x, 7.0f);
    asserts.Clear();
    EXPECT_FALSE(Trackable::Peek(gadget.GetHandle(), MakeFourCC("Hlth"), data)) << "other codes are not the gadget's";
}

TEST_F(BaseGadgetTest, GadgetsAreMadeByClassIdAndFiledInTheirClassesLiveList)
{
    const QelPtr<IQelmo> qelmo = Qelmo::Get();
    // CreateObject finds a class by its id, so both classes are registered before the first gadget
    // is made and unregistered at the end.
    for (QelClass* pClass : {static_cast<QelClass*>(&BaseGadget::c_class), static_cast<QelClass*>(&NullGadget::c_class)})
        qelmo->RegisterClass(pClass);
    EXPECT_EQ(NullGadget::c_class.GetCategory(), kClassKindEntity);
    EXPECT_EQ(NullGadget::c_class.GetBaseClass(), &BaseGadget::c_class);
    EXPECT_EQ(BaseGadget::c_class.GetBaseClass(), &BaseEntity::c_class);

    // The new object arrives as IXUnknown and is cast in two steps through IXSerializable, the
    // path by which BaseGadget inherits it. pObject keeps the object alive until the returned
    // pointer has its own hold on it.
    const auto make = [&](const GUID& id) {
        QelPtr<IXUnknown> pObject(qelmo->CreateObject(id));
        return QelPtr<BaseGadget>(static_cast<BaseGadget*>(static_cast<IXSerializable*>(pObject.operator->())));
    };
    const QelPtr<BaseGadget> pBase = make(CLSID_BaseGadget);
    ASSERT_TRUE(pBase);
    EXPECT_EQ(pBase->GetClass(), &BaseGadget::c_class);
    QelPtr<BaseGadget> pOlder = make(*GetGadgetClassId(kGadget_Null));
    const QelPtr<BaseGadget> pNewer = make(CLSID_NullGadget);
    // Three gadgets are alive, but the list counts only the two made as NullGadget; pBase is not
    // among them. It also shows that kGadget_Null and CLSID_NullGadget lead to the same class.
    EXPECT_EQ(NullGadget::c_class.GetLiveCount(), 2u);
    // New objects go to the front, so the newer gadget comes first and links to the older one.
    EXPECT_EQ(NullGadget::c_class.GetFirstLive(), static_cast<QelObjectBase*>(pNewer.operator->()));
    EXPECT_EQ(NullGadget::c_class.GetFirstLive()->GetNextLive(), static_cast<QelObjectBase*>(pOlder.operator->()));
    pOlder = nullptr;
    EXPECT_EQ(NullGadget::c_class.GetLiveCount(), 1u);
    EXPECT_EQ(NullGadget::c_class.GetFirstLive(), static_cast<QelObjectBase*>(pNewer.operator->()));

    for (QelClass* pClass : {static_cast<QelClass*>(&BaseGadget::c_class), static_cast<QelClass*>(&NullGadget::c_class)})
        qelmo->UnregisterClass(pClass);
}

TEST(GadgetClassIdTest, EveryKindHasItsOwnClassIdAndNoOtherValueHasOne)
{
    QelAssertCapture asserts;
    for (int32_t nKind = 0; IsGadgetKind(nKind); ++nKind) {
        ASSERT_NE(GetGadgetClassId(nKind), nullptr);
        // Comparing with the lower kinds only is enough: each pair is visited once.
        for (int32_t nOther = 0; nOther < nKind; ++nOther)
            EXPECT_FALSE(QelIsEqualGUID(*GetGadgetClassId(nKind), *GetGadgetClassId(nOther))) << nKind << " " << nOther;
    }
    EXPECT_EQ(GetGadgetClassId(-1), nullptr);
    EXPECT_EQ(GetGadgetClassId(kGadget_Max), nullptr);
    // One assert for each of the two calls with a value out of range, so none of the valid kinds
    // raised one.
    EXPECT_EQ(asserts.Count(), 2u);
}

TEST(SecondsToMsTest, SecondsBecomeWholeMillisecondsAndBadValuesDefinedOnes)
{
    const struct
    {
        float seconds;
        uint32_t ms;
    } cases[] = {
        {1.5f, 1500},
        {0.0333f, 33},
        {2.3f, 2300},  // the single-precision product, not the exact one
        {0.0f, 0},
        {-1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::infinity(), 0xFFFFFFFEu},
        {5e6f, 0xFFFFFFFEu},
        {4294967.0f, 4294967040u},
    };
    for (const auto& c : cases) EXPECT_EQ(SecondsToMs(c.seconds), c.ms) << c.seconds;
}

}  // namespace
