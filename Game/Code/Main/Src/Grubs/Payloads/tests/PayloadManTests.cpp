// The payload manager: pools and their order, allocation and recycling, handles, creation and
// focus, the forwarded controls, the exhausted test and the query hooks.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/World/ExplosionMan.h"

#include "app/TaskManager.h"

#include <algorithm>
#include <string>
#include <vector>

// The probe carries the poison payload's class id, so a test that calls UseProbePool before the
// manager starts can draw probes from the kPayload_Poison pool and cast its entries to
// PoolProbePayload.
GRUBS_IMPLEMENT_TASK_CLASS(PayloadTest::PoolProbePayload, BasePayload, XEntityClass, &CLSID_PoisonPayload);

namespace PayloadTest {
namespace {

using QelScript::Value;

// Starts the manager by hand and takes its reports at once, because they are part of what is
// tested. It then compares three views of the same pools: the size and flags of each pool, the
// live counts of the classes, and the order of the children in the task tree.
TEST_F(PayloadManTest, PoolsAreFilledInTheListedOrderAndMissingKindsAreReportedOnce)
{
    manager = new PayloadMan();
    manager->Start();
    const std::vector<std::string> reports = TakeChecks();

    // The kinds whose classes are in the program, with their pool sizes and whether a full pool
    // takes back a payload in play. The sizes add up to 53, which the walk of the task tree must
    // find again.
    const struct
    {
        kPayload kind;
        uint32_t count;
        bool recycle;
    } built[] = {
        {kPayload_Bazooka, 1, true},       {kPayload_Grenade, 1, true},      {kPayload_AirStrike, 5, false},
        {kPayload_Armageddon, 10, false},  {kPayload_PodBomb, 6, false},     {kPayload_ClusterBomb, 6, false},
        {kPayload_Dynamite, 1, true},      {kPayload_NapalmStrike, 5, false}, {kPayload_Explosion, 1, true},
        {kPayload_MegaMortar, 12, true},   {kPayload_SkydiverStrike, 5, true},
    };
    uint32_t uBuilt = 0;
    for (const auto& c : built) {
        // An assertion rather than an expectation, since the loop below reads entries by index and
        // a short pool would give it nothing to read.
        ASSERT_EQ(manager->GetPoolSize(c.kind), c.count) << PayloadMan::PayloadName(c.kind);
        EXPECT_EQ(manager->IsRecycling(c.kind), c.recycle) << PayloadMan::PayloadName(c.kind);
        for (uint32_t i = 0; i < c.count; ++i) {
            const BasePayload* pPayload = manager->GetPoolEntry(c.kind, i);
            // A handle starts as kind * 43 + index, with nothing in its upper half before the
            // first launch. The second grenade-like entry of kind 21 would thus be 21 * 43 + 1 =
            // 904.
            EXPECT_EQ(pPayload->GetHandle(), static_cast<uint32_t>(c.kind) * 43 + i);
            EXPECT_EQ(pPayload->GetKind(), static_cast<int32_t>(c.kind));
            EXPECT_TRUE(pPayload->IsDisabled());
            EXPECT_FALSE(pPayload->IsInPlay());
        }
        uBuilt += c.count;
    }
    EXPECT_EQ(BazookaPayload::c_class.GetLiveCount(), 1u);
    EXPECT_EQ(MegaMortarPayload::c_class.GetLiveCount(), 12u);

    // Every other pooled kind once, in the list's order, its pool empty.
    ASSERT_EQ(reports.size(), PayloadMan::kPools.size() - std::size(built));
    EXPECT_EQ(reports[0], "PayloadMan: the class of 'kPayload_BellCharge' is not in the program; its pool stays empty");
    EXPECT_EQ(reports.back(), "PayloadMan: the class of 'kPayload_GrubCharm' is not in the program; its pool stays empty");
    EXPECT_EQ(manager->GetPoolSize(kPayload_Mine), 0u);
    BasePayload* pNone = nullptr;
    EXPECT_EQ(manager->Allocate(kPayload_Mine, pNone), E_FAIL);

    // The task tree holds the payloads in creation order, then pool index.
    std::vector<uint32_t> order;
    for (TaskObject* pChild = root->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        if (pChild->GetClass()->IsKindOf(&BasePayload::c_class)) order.push_back(static_cast<BasePayload*>(pChild)->GetHandle());
    ASSERT_EQ(order.size(), uBuilt);
    // Bazooka (kind 1) and grenade (kind 3) have one entry each, so places 0 and 1 are theirs.
    // Kind 21 has five entries, which fill places 2 to 6, and the last task is the fifth entry of
    // kind 42.
    EXPECT_EQ(order[0], 1u * 43);
    EXPECT_EQ(order[1], 3u * 43);
    EXPECT_EQ(order[2], 21u * 43);
    EXPECT_EQ(order[6], 21u * 43 + 4);
    EXPECT_EQ(order.back(), 42u * 43 + 4);

    EXPECT_EQ(PayloadData::GetLoadCount(), 1u);
    EXPECT_EQ(manager->GetFocusedHandle(), 0u);
    // Timed payloads number their input nodes from 1 in every match.
    EXPECT_EQ(static_cast<TimeBombPayload*>(manager->GetPoolEntry(kPayload_Grenade, 0))->GetNodeId(), 1);
    // The single grenade took number 1, and the strikes built between it and the pod bombs are not
    // timed and take none, so the first pod bomb gets 2.
    EXPECT_EQ(static_cast<TimeBombPayload*>(manager->GetPoolEntry(kPayload_PodBomb, 0))->GetNodeId(), 2);
    EXPECT_EQ(manager->GetDataSize(), 5u);
}

// Checks the parent links of the class records, which the IsKindOf tests and the casts from
// BasePayload depend on. Each case lists classes that must be found up the chain and near
// relatives that must not be.
TEST_F(PayloadManTest, ClassRecordsFollowTheFamilies)
{
    const struct
    {
        QelClass* pClass;
        std::vector<QelClass*> kindOf;
        std::vector<QelClass*> notKindOf;
    } cases[] = {
        {&ClusterBombPayload::c_class,
         {&TimeBombPayload::c_class, &ProjectilePayload::c_class, &BasePayload::c_class, &PhysicalEntity::c_class},
         {&BazookaPayload::c_class, &PodBombPayload::c_class}},
        {&DynamitePayload::c_class, {&TimeBombPayload::c_class}, {&GrenadePayload::c_class}},
        {&SkydiverStrikePayload::c_class, {&ProjectilePayload::c_class}, {&TimeBombPayload::c_class}},
        {&ExplosionPayload::c_class, {&BasePayload::c_class}, {&ProjectilePayload::c_class}},
        {&PayloadMan::c_class, {&BaseManager::c_class}, {&BasePayload::c_class}},
    };
    for (const auto& c : cases) {
        for (QelClass* pBase : c.kindOf) EXPECT_TRUE(c.pClass->IsKindOf(pBase)) << c.pClass->GetName();
        for (QelClass* pOther : c.notKindOf) EXPECT_FALSE(c.pClass->IsKindOf(pOther)) << c.pClass->GetName();
    }
}

// Covers the three answers a full pool can give: a pool of one ends its own payload, a larger
// recycling pool picks the oldest, and a pool that does not recycle refuses. The handle checks
// show how old holders notice that their payload was replaced.
TEST_F(PayloadManTest, AllocationRecyclesTheOldestOnlyInRecyclingPools)
{
    PayloadMan& man = StartManager();
    const QelPtr<Datum> pBazooka = KindTree("kPayload_Bazooka");
    ProbeWatcher watcher;
    PayloadWatcherCache::Register(&watcher);

    // A second bazooka ends the first: its watcher hears the end before the new launch.
    PayloadParams record = Record(pBazooka);
    record.m_pWatcher = &watcher;
    // The pool has one entry, so the payload to watch is known before it is launched.
    watcher.pWatched = man.GetPoolEntry(kPayload_Bazooka, 0);
    BasePayload* pFirst = man.CreatePayload(record);
    ASSERT_EQ(pFirst, watcher.pWatched);
    const uint32_t uFirst = pFirst->GetHandle();
    // Kind 1, index 0 gives 43, and the first allocation adds 0x10000, which makes 65579.
    EXPECT_EQ(uFirst, 43u + 0x10000);
    BasePayload* pSecond = man.CreatePayload(record);
    EXPECT_EQ(pSecond, pFirst);
    // Traced: the first launch is 65579, its end moves the handle on to 131115, and the second
    // allocation to 196651. The end is logged with the old handle and still in play, so a watcher
    // can match it with the launch it was told about.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"launch 65579 in play", "end 65579 in play", "launch 196651 in play"}))
        << "each allocation and each end adds 0x10000";
    // Both launches share one object, so a pointer cannot tell them apart. The handle can: the old
    // one finds nothing although the object is back in play.
    EXPECT_EQ(man.FindPayload(uFirst), nullptr);
    EXPECT_EQ(man.FindPayload(pSecond->GetHandle()), pSecond);

    // A recycling pool gives the smallest launch time, the earlier entry on a tie.
    const QelPtr<Datum> pMortar = KindTree("kPayload_MegaMortar");
    // The smallest time is 300, held by entries 1 and 3, so entry 1 must be given up. Twelve times
    // fill the pool of twelve, which forces the choice.
    const uint32_t auTimes[12] = {500, 300, 900, 300, 700, 800, 600, 1000, 1100, 1200, 1300, 1400};
    for (uint32_t uTime : auTimes) {
        PayloadParams shell = Record(pMortar);
        shell.m_LaunchTime = uTime;
        ASSERT_NE(man.CreatePayload(shell), nullptr);
    }
    BasePayload* pRecycled = nullptr;
    ASSERT_EQ(man.Allocate(kPayload_MegaMortar, pRecycled), S_OK);
    EXPECT_EQ(pRecycled, man.GetPoolEntry(kPayload_MegaMortar, 1));
    // Allocate ends the old payload and hands it over idle. Putting it into play is a separate
    // step, which CreatePayload does as well.
    EXPECT_FALSE(pRecycled->IsInPlay());

    // A full pool that does not recycle launches nothing.
    const QelPtr<Datum> pCluster = KindTree("kPayload_ClusterBomb");
    for (int i = 0; i < 6; ++i) ASSERT_NE(man.CreatePayload(Record(pCluster)), nullptr);
    // The refusal is a plain null without a report, so callers have to test the result.
    EXPECT_EQ(man.CreatePayload(Record(pCluster)), nullptr);
    EXPECT_TRUE(TakeChecks().empty());

    // An end in the AI's simulation keeps the handle.
    BasePayload* pBomb = man.GetPoolEntry(kPayload_ClusterBomb, 0);
    const uint32_t uBomb = pBomb->GetHandle();
    g_SimulationMode = 1;
    pBomb->End();
    g_SimulationMode = 0;
    // The simulation ends payloads of the real match only in passing. If the handle moved on here,
    // holders of it would lose the payload once the trial shot is over.
    EXPECT_EQ(pBomb->GetHandle(), uBomb);
}

// The pooled payloads outlive their manager in the task tree, not in the world: a payload in play
// at the end of the match updates no more.
TEST_F(PayloadManTest, TheManagersEndStopsItsPayloadsUpdating)
{
    PayloadMan& man = StartManager();
    // A counted pointer, so that the shell can still be read after the manager has been killed.
    const QelPtr<BasePayload> pShell = man.CreatePayload(Record(KindTree("kPayload_Bazooka")));
    ASSERT_NE(pShell, nullptr);
    ASSERT_TRUE(pShell->IsInPlay());
    ASSERT_FALSE(pShell->IsDisabled());
    man.OnKill();
    // Disabling is what stops the updates, because the task itself stays in the tree.
    EXPECT_TRUE(pShell->IsDisabled());
}

// A handle has to match its payload exactly. The low part picks a pool slot, the upper half counts
// allocations and ends, and a lookup must fail when either part, or a bit between them, differs.
TEST_F(PayloadManTest, HandlesFindOnlyTheirOwnLaunch)
{
    PayloadMan& man = StartManager();
    BasePayload* pPayload = man.CreatePayload(Record(KindTree("kPayload_Grenade")));
    ASSERT_NE(pPayload, nullptr);
    const uint32_t uHandle = pPayload->GetHandle();
    const struct
    {
        // Starting from the grenade's 3 * 43 + 0x10000, the cases set a stray bit between the slot
        // number and the count, go back to the count before the launch, and try slot numbers
        // outside the pools. 1849 is 43 * 43, the first number after those of kind 42, and zero
        // stands for no payload.
        uint32_t uHandle;
        bool bFound;
    } cases[] = {
        {uHandle, true},
        {uHandle | 0x4000, false},
        {uHandle | 0x8000, false},
        {uHandle - 0x10000, false},
        {1849, false},
        {0x3FFF, false},
        {0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(man.FindPayload(c.uHandle) != nullptr, c.bFound) << std::hex << c.uHandle;
    pPayload->End();
    // The object is still in its pool, but its end moved the handle on, so the old value no longer
    // matches.
    EXPECT_EQ(man.FindPayload(uHandle), nullptr);
}

// Follows the focus from creation through the gadget's update and the forwarded controls to the
// payload's end, then checks that a launch inside the simulation goes to the simulation's own
// manager instead.
TEST_F(PayloadManTest, CreationFocusesAndTheFocusedPayloadTakesTheControls)
{
    // Must come before the manager starts, because the pools are filled then.
    UseProbePool();
    PayloadMan& man = StartManager();
    const QelPtr<Datum> pTree = KindTree("kPayload_Poison");
    PayloadParams quiet = Record(pTree);
    // A launch takes the focus by default. With the flag cleared the payload flies without taking
    // it, so the focused handle stays 0.
    quiet.m_bBecomeFocused = 0;
    ASSERT_NE(man.CreatePayload(quiet), nullptr);
    EXPECT_EQ(man.GetFocusedHandle(), 0u);
    auto* pProbe = static_cast<PoolProbePayload*>(man.CreatePayload(Record(pTree)));
    ASSERT_NE(pProbe, nullptr);
    EXPECT_EQ(man.GetFocusedHandle(), pProbe->GetHandle());

    // The holder's gadget loses what the payload withdraws; once the payload is out of play it
    // is no longer focused.
    QelPtr<BaseGadget> pGadget = new BaseGadget();
    pGadget->Start();
    GadgetUpdateRecord record;
    pGadget->ApplyControlledPayload(record);
    EXPECT_EQ(record.m_bControllable, 1u);
    EXPECT_EQ(record.m_bCanJump, 0u);
    EXPECT_EQ(man.GetFocusedHandle(), pProbe->GetHandle());
    // Makes the probe end itself while it is handling the input. ForwardControls therefore has to
    // look at the payload again after passing the controls on, and clear the focus when it has
    // gone out of play.
    pProbe->bEndOnInput = true;
    PayloadControlRecord controls;
    man.ForwardControls(controls);
    EXPECT_EQ(man.GetFocusedHandle(), 0u);

    // The AI's simulation flies the AI's own payload and launches nothing here.
    const QelPtr<AIPayloadMan> pSimulation = new AIPayloadMan();
    pSimulation->Start();
    TakeChecks();  // the kinds not in the program
    const QelPtr<Datum> pShell = KindTree("kPayload_Bazooka");
    // The local manager is also called man and hides the fixture's member, so the member needs its
    // qualified name.
    PayloadTest::PayloadManTest::man->BeginSimulation();
    g_SimulationMode = 1;
    Property::SetMode(Property::kMode_Simulation);
    // The null result does not mean that nothing was launched: the call was handed to the
    // simulation's manager, whose bazooka is in play below while the match's own is not.
    EXPECT_EQ(man.CreatePayload(Record(pShell)), nullptr);
    Property::SetMode(Property::kMode_Outside);
    EXPECT_TRUE(pSimulation->GetPoolEntry(kPayload_Bazooka, 0)->IsInPlay());
    EXPECT_FALSE(man.GetPoolEntry(kPayload_Bazooka, 0)->IsInPlay());
    // Ends the simulated payloads while the simulation flag is still set, before the world is put
    // back and the simulation's manager is killed.
    pSimulation->EndPayloadsInPlay();
    g_SimulationMode = 0;
    PayloadTest::PayloadManTest::man->EndSimulation();
    pSimulation->OnKill();
    EXPECT_TRUE(TakeChecks().empty());
}

// Damages a poison vat three times: without a datum for the puff, with one, and inside the
// simulation. The pending puffs must add up in each case, while the random draws and the launch
// may happen in the second alone.
TEST_F(PayloadManTest, APoisonObjectsPuffsAreTheCloudsPayloadsThrownFromIt)
{
    UseProbePool();
    // Named payloads because man would hide the fixture's member, which takes the descriptor
    // below.
    PayloadMan& payloads = StartManager();
    QelPtr<TaskManager> tasks = new TaskManager();
    tasks->SetUpdateType(kUpdateTypeLogical);
    tasks->SeedLogicalRandom(77);
    // A copy of the generator before any puff. Replaying it gives the numbers the launch must have
    // drawn and shows how many were taken.
    RandomGenerator draws = tasks->GetLogicalRandomState();
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    turn->SetCurrentGrub(3);
    turn->SetCurrentTeam(1);

    // Health 70 in 13 emissions: steps of 5, 14 puffs a step.
    std::string text = PhysicsTest::ShapeTemplateText("Vat", "VatShape", 4.0f);
    // The 21 characters are the length of the text being replaced. If the template no longer
    // contains it, find gives npos and replace throws, so the test stops instead of running with
    // water.
    text.replace(text.find("Contents_Type = Water"), 21, "Contents_Type = Poison");
    StoreShape("VatShape", PhysicsTest::BoxImage(16, 3.0f, 3.0f));
    man->AddDescriptor(PhysicsTest::ParseTemplate(text));
    QelPtr<PhysicsObject> pVat = new PhysicsObject();
    pVat->Start();
    ASSERT_TRUE(pVat->Spawn(32.0f, 24.0f, 0.0f, "Vat", kPOMaterial_Wood, -1.0f, false, true));
    TakeChecks();  // no mesh

    const QelPtr<Datum> pCloud = KindTree("kPayload_Poison");
    // The case without a datum runs first, so that a draw it made by mistake would shift the
    // numbers and spoil the velocity check further down.
    for (QelScript::Datum* pDatum : {static_cast<QelScript::Datum*>(nullptr), pCloud.operator->()}) {
        PhysicsObject::SetPoisonPuffDatum(pDatum);
        pVat->AddPendingDamage(10, false);
        pVat->UpdateDamage(5000);
        // Damage of 10 makes two steps of 5, hence 28 puffs, of which one leaves at once and 27
        // wait. The second round adds another 27, for 54, so a puff that could not be launched is
        // still counted as spent.
        EXPECT_EQ(pVat->GetObjectLive().m_PoisonSpawnsRemaining, pDatum ? 2 * 27 : 27) << "two steps of 14, one at once";
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"pDatum"}) << "only the puff without a datum";

    BasePayload* pPuff = payloads.GetPoolEntry(kPayload_Poison, 0);
    ASSERT_TRUE(pPuff->IsInPlay());
    EXPECT_FALSE(payloads.GetPoolEntry(kPayload_Poison, 1)->IsInPlay());
    EXPECT_EQ(pPuff->GetGadgetDatum(), pCloud.operator->());
    // The owner is the grub and team whose turn it is, as set in the turn statistics above, and
    // not the vat.
    EXPECT_EQ(pPuff->GetOwnerCreature(), 3);
    EXPECT_EQ(pPuff->GetOwnerTeam(), 1);
    const XVector2f at = pPuff->GetAvatar().GetPosition();
    EXPECT_NEAR(at.x, 32.0f, 0.5f);
    EXPECT_NEAR(at.y, 24.0f, 0.5f);
    // The puff without a datum drew nothing: the launch took the generator's first two numbers.
    const float a = 2.0f * TaskManager::ToUnitFloat(draws.Next()) - 1.0f;
    const float b = 2.0f * TaskManager::ToUnitFloat(draws.Next()) - 1.0f;
    // 80 units a second; the body keeps units a step.
    const XVector2f velocity = pPuff->GetAvatar().GetVelocity();
    EXPECT_NEAR(velocity.x, 80.0f * a * kStep, 0.001f);
    EXPECT_NEAR(velocity.y, 80.0f * b * kStep, 0.001f);
    // Equal next numbers prove that exactly two draws were made. One draw more or less would put
    // the match's random sequence out of step.
    EXPECT_EQ(tasks->GetLogicalRandomState().Next(), draws.Next());

    // The AI's trial shot counts its puffs down but neither draws nor launches.
    g_SimulationMode = 1;
    const RandomGenerator before = tasks->GetLogicalRandomState();
    pVat->AddPendingDamage(10, false);
    pVat->UpdateDamage(6000);
    g_SimulationMode = 0;
    // The count still grows to 81, so the simulated vat behaves like the real one. The generator
    // must stay where it was, or a trial shot would change the match that follows.
    EXPECT_EQ(pVat->GetObjectLive().m_PoisonSpawnsRemaining, 3 * 27);
    // The saved generator is const, so a copy is made for Next to advance.
    EXPECT_EQ(tasks->GetLogicalRandomState().Next(), RandomGenerator(before).Next());
    EXPECT_FALSE(payloads.GetPoolEntry(kPayload_Poison, 1)->IsInPlay());
    // The datum is set for the whole class, so it is cleared before the local cloud datum goes and
    // before another test runs.
    PhysicsObject::SetPoisonPuffDatum(nullptr);
}

// Exhausted means that the next launch would get nothing. With a pool of six that does not
// recycle, the item is usable at five in play and exhausted at six.
TEST_F(PayloadManTest, AnItemIsExhaustedWhenItsPoolCannotGiveAPayload)
{
    PayloadMan& man = StartManager();
    const QelPtr<Datum> pCluster = KindTree("kPayload_ClusterBomb");
    const QelPtr<Datum> pBazooka = KindTree("kPayload_Bazooka");
    EXPECT_FALSE(IsEquipExhausted(kEquip_ClusterBomb));
    for (int i = 0; i < 5; ++i) man.CreatePayload(Record(pCluster));
    EXPECT_FALSE(IsEquipExhausted(kEquip_ClusterBomb));
    man.CreatePayload(Record(pCluster));
    EXPECT_TRUE(IsEquipExhausted(kEquip_ClusterBomb)) << "all six in play";
    man.CreatePayload(Record(pBazooka));
    EXPECT_FALSE(IsEquipExhausted(kEquip_Bazooka)) << "a recycling pool always gives one";
    EXPECT_TRUE(IsEquipExhausted(kEquip_Mine)) << "an empty pool";
    EXPECT_FALSE(IsEquipExhausted(kEquip_Nothing)) << "no payload kind";
}

// Names are matched without regard to case, and a name that is not known gives kPayload_Max. A
// number without a kind gives the placeholder text, which itself reads back as kPayload_Max.
TEST_F(PayloadManTest, KindNamesAndPositionQueries)
{
    EXPECT_EQ(PayloadMan::PayloadIdFromName("KPAYLOAD_grenade"), kPayload_Grenade);
    EXPECT_EQ(PayloadMan::PayloadIdFromName("kPayload_Max"), kPayload_Max);
    EXPECT_EQ(PayloadMan::PayloadIdFromName("[unknown payload]"), kPayload_Max);
    EXPECT_STREQ(PayloadMan::PayloadName(12), "[unknown payload]");

    UseProbePool();
    PayloadMan& man = StartManager();
    const QelPtr<Datum> pTree = KindTree("kPayload_Poison");
    for (int i = 0; i < 20; ++i) man.CreatePayload(Record(pTree, {4.0f + static_cast<float>(i), 20.0f}));
    XVector2f aPositions[16];
    // Twenty are launched but the array holds 16, so the count stops there. The positions come in
    // launch order: the last one kept is number 15, at 4 + 15 = 19.
    EXPECT_EQ(man.GetPayloadPositions(kPayload_Poison, aPositions), 16u);
    EXPECT_EQ(aPositions[15].x, 19.0f);
    // Nothing is written or counted for a null array, a kind out of range or a pool with nothing
    // in play, so callers can use the count without further tests.
    EXPECT_EQ(man.GetPayloadPositions(kPayload_Poison, nullptr), 0u);
    EXPECT_EQ(man.GetPayloadPositions(kPayload_Max, aPositions), 0u);
    EXPECT_EQ(man.GetPayloadPositions(kPayload_Bazooka, aPositions), 0u);
}

// The thunks take their arguments from the first slots and put the result in the next one, so five
// arguments leave the answer in Slot(5). The call before the manager starts must fail with a
// message, not crash.
TEST_F(PayloadManTest, ScriptsAskForKindsAndHandlesInsideRectangles)
{
    // Without a manager every thunk names itself.
    EXPECT_EQ(Call(&ScriptSetPayloadHealthHookThunk, {Value::FromUint(1), Value::FromUint(5)}, 0), E_FAIL);
    EXPECT_EQ(ScriptFailures(),
              std::vector<std::string>{"ScriptSetPayloadHealthHookThunk : *** FAILURE ***\n...there is no PayloadMan instance\n"});

    PayloadMan& man = StartManager();
    BasePayload* pShell = man.CreatePayload(Record(KindTree("kPayload_Bazooka"), {10.0f, 20.0f}));
    ASSERT_NE(pShell, nullptr);
    const struct
    {
        // The shell is at (10, 20). With y upwards, top is the larger number, and a payload on the
        // edge is outside. Types are given without their prefix.
        float left, top, right, bottom;
        const char* type;
        HRESULT hr;
        bool result;
    } cases[] = {
        {5.0f, 25.0f, 15.0f, 15.0f, "Bazooka", S_OK, true},
        {10.0f, 25.0f, 15.0f, 15.0f, "bazooka", S_OK, false},  // strict on the left edge
        {5.0f, 20.0f, 15.0f, 15.0f, "Bazooka", S_OK, false},   // and on the top, y upwards
        {5.0f, 15.0f, 15.0f, 25.0f, "Bazooka", S_OK, false},   // top below bottom
        {5.0f, 25.0f, 15.0f, 15.0f, "Grenade", S_OK, false},
        {5.0f, 25.0f, 15.0f, 15.0f, "None", E_FAIL, false},
        {5.0f, 25.0f, 15.0f, 15.0f, "Rubbish", E_FAIL, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call(&ScriptIsPayloadTypeInRectHookThunk,
                       {Value::FromFloat(c.left), Value::FromFloat(c.top), Value::FromFloat(c.right),
                        Value::FromFloat(c.bottom), Value::FromText(c.type)}),
                  c.hr)
            << c.type;
        // Read even after a failure: a bad type still leaves false in the result slot.
        EXPECT_EQ(Slot(5).AsBool(), c.result) << c.type << " " << c.left << " " << c.top;
    }
    EXPECT_EQ(ScriptFailures(),
              (std::vector<std::string>{
                  "PayloadMan::IsPayloadTypeInRect : *** FAILURE ***\n\tinvalid payload type: kPayload_None\n",
                  "PayloadMan::IsPayloadTypeInRect : *** FAILURE ***\n\tinvalid payload type: kPayload_Rubbish\n"}));

    const Value rect[] = {Value::FromFloat(5.0f), Value::FromFloat(25.0f), Value::FromFloat(15.0f), Value::FromFloat(15.0f)};
    EXPECT_EQ(Call(&ScriptIsPayloadInRectHookThunk, {rect[0], rect[1], rect[2], rect[3], Value::FromUint(pShell->GetHandle())}), S_OK);
    EXPECT_TRUE(Slot(5).AsBool());
    // 43 is the bazooka's slot without its launch count, so it names no launch. Such a handle
    // gives E_ABORT and no failure text, whereas a bad type name gives E_FAIL with one.
    EXPECT_EQ(Call(&ScriptIsPayloadInRectHookThunk, {rect[0], rect[1], rect[2], rect[3], Value::FromUint(43)}), E_ABORT);

    EXPECT_EQ(Call(&ScriptSetPayloadHealthHookThunk, {Value::FromUint(pShell->GetHandle()), Value::FromUint(35)}, 0), S_OK);
    EXPECT_EQ(Call(&ScriptGetPayloadHealthHookThunk, {Value::FromUint(pShell->GetHandle())}), S_OK);
    uint32_t uHealth = 0;
    EXPECT_EQ(Slot(1).GetUint(uHealth), S_OK);
    EXPECT_EQ(uHealth, 35u);
    EXPECT_EQ(Call(&ScriptGetPayloadHealthHookThunk, {Value::FromUint(pShell->GetHandle() + 0x10000)}), E_ABORT);
    EXPECT_TRUE(ScriptFailures().empty());
}

// Saves, lets the focused payload end, and restores. The focus is kept as a handle and not as a
// pointer, so an ended payload leaves a number that finds nothing.
TEST_F(PayloadManTest, TheFocusedHandleIsTheManagersWholeState)
{
    PayloadMan& man = StartManager();
    BasePayload* pShell = man.CreatePayload(Record(KindTree("kPayload_Bazooka")));
    ASSERT_NE(pShell, nullptr);
    // Filled with 0xAB so that bytes the save did not write cannot pass for zeros.
    std::vector<uint8_t> block(man.GetDataSize(), 0xAB);
    ASSERT_EQ(man.SaveLiveData(block.data()), 5u);
    // Puts the first four bytes together with the lowest first, which is how the handle lies in
    // the block.
    EXPECT_EQ(block[0] | block[1] << 8 | block[2] << 16 | block[3] << 24, static_cast<int>(pShell->GetHandle()));
    pShell->End();
    PayloadControlRecord controls;
    man.ForwardControls(controls);
    // The shell ended before the controls came, so the lookup fails and the focus keeps the old
    // handle, 0x10000 below the new one. This differs from a payload that ends while handling the
    // controls, which sets the focus to 0.
    EXPECT_EQ(man.GetFocusedHandle(), pShell->GetHandle() - 0x10000) << "a payload no longer found keeps nothing";
    ASSERT_EQ(man.RestoreLiveData(block.data()), 5u);
    EXPECT_EQ(man.GetFocusedHandle(), pShell->GetHandle() - 0x10000);
}

}  // namespace
}  // namespace PayloadTest

namespace PayloadTest {
namespace {

// Adds equip data to the manager's fixture, since drops start from an item's name and read the
// payload settings from its script.
class PayloadDropTest : public PayloadManTest
{
protected:
    void SetUp() override
    {
        PayloadManTest::SetUp();
        // Writes one small script for each item in the table. Grenade and mine get their own
        // payload kind and the rest the bazooka's, which gives the tests a timed payload, an empty
        // pool and an ordinary one.
        for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
            const std::string name = EquipTable::GetName(id);
            const char* pszKind = id == kEquip_Grenade ? "Grenade" : id == kEquip_Mine ? "Mine" : "Bazooka";
            storage->files["scripts:/scripts/equip/" + name + ".txt"] =
                name + " { Gadget { StoryName = " + name + "Gadget; } Payload { StoryName = " + name +
                "Round; PayloadID = kPayload_" + pszKind + "; " + kKindTuning + " " + kDefaultTuning + " } }";
        }
        // The scripts must be stored before the load, and the probe pool chosen before the manager
        // starts. The checks raised by loading are dropped here so that tests see just their own.
        EquipData::Load();
        TakeChecks();
        UseProbePool();
        StartManager();
    }
    void TearDown() override
    {
        while (EquipData::GetLoadCount()) EquipData::Release();
        PayloadManTest::TearDown();
    }

    // A drop of the payload at (x, y) with the fuse and the explosion type; the other settings
    // zero or false.
    HRESULT Drop(const char* pszPayload, float x, float y, float fFuse = -1.0f, const char* pszExplosion = "Bazooka")
    {
        const Value no = Value::FromBool(false);
        return Call(&ScriptSpawnPayloadHookThunk,
                    {Value::FromText(pszPayload), Value::FromText("Bazooka"), Value::FromUint(1), Value::FromText("Right"),
                     Value::FromFloat(x), Value::FromFloat(y), Value::FromUint(40), Value::FromFloat(fFuse), no, no, no, no,
                     Value::FromUint(1), no, no, Value::FromText(pszExplosion)});
    }
    // The spawn thunk takes 16 arguments, so the handle it returns is in Slot(16).
    uint32_t Handle() const
    {
        uint32_t uHandle = 0;
        EXPECT_EQ(Slot(16).GetUint(uHandle), S_OK);
        return uHandle;
    }
};

TEST_F(PayloadDropTest, AScriptDropLaunchesTheItemsPayloadWithTheScriptsSettings)
{
    const struct
    {
        // The fuse is given in seconds and kept in milliseconds: 2.5 becomes 2500. A negative
        // number or NaN means no fuse, and a value too large for the timer stops at 2147483647
        // instead of wrapping.
        float fFuse;
        uint32_t uTimer;
    } fuses[] = {
        {2.5f, 2500},
        {-1.0f, TimeBombPayload::kNoFuse},
        {std::nanf(""), TimeBombPayload::kNoFuse},
        {1.0e12f, 2147483647u},
    };
    for (const auto& c : fuses) {
        ASSERT_EQ(Drop("grenade", 16.0f, 20.0f, c.fFuse), S_OK) << c.fFuse;
        // The grenade pool has one recycled entry, so each drop ends the one before and the handle
        // has to be read again each time.
        auto* pGrenade = static_cast<TimeBombPayload*>(manager->FindPayload(Handle()));
        ASSERT_NE(pGrenade, nullptr);
        EXPECT_EQ(pGrenade->GetTimer(), c.uTimer) << c.fFuse;
        EXPECT_EQ(pGrenade->GetOwnerTeam(), 1);
        EXPECT_EQ(pGrenade->GetFacing(), 1);
        EXPECT_EQ(pGrenade->GetHealth(), 40);
        EXPECT_EQ(pGrenade->GetAvatarPosition().x, 16.0f);
    }
    const std::string incomplete = "XSUCCEEDED(hRes) && \"a random payload must complete its own drop information\"";
    // One report for each of the four drops. The report does not stop the launch, as the checks in
    // the loop show.
    EXPECT_EQ(TakeChecks(), std::vector<std::string>(std::size(fuses), incomplete))
        << "the grenade has no drop settings of its own";

    // The explosion tool goes off at once with the named item's explosion.
    ASSERT_EQ(Drop("ExplosionTool", 16.0f, 20.0f), S_OK);
    const BasePayload* pTool = manager->GetPoolEntry(kPayload_Explosion, 0);
    EXPECT_FALSE(pTool->IsInPlay());
    // The tool has ended before the script gets its answer, so the returned handle is already one
    // step behind the payload's own.
    EXPECT_EQ(Handle(), pTool->GetHandle() - 0x10000);
    EXPECT_EQ(static_cast<const ExplosionPayload*>(pTool)->GetEquipId(), static_cast<int32_t>(kEquip_Bazooka));
    EXPECT_TRUE(TakeChecks().empty());
    EXPECT_TRUE(ScriptFailures().empty());
}

// The failures fall into two groups: an empty pool and an unknown item write a script failure,
// while an unknown explosion and a position that is not a number return E_FAIL without one.
TEST_F(PayloadDropTest, DropsThatCannotBeMadeSayWhyAndLeaveNothingInPlay)
{
    const struct
    {
        const char* payload;
        float x;
        const char* explosion;
        const char* failure;
    } cases[] = {
        {"Mine", 16.0f, "Bazooka", "PayloadMan::Drop : *** FAILURE ***\n\t...out of 'Mine' type payloads\n"},
        {"Wobble", 16.0f, "Bazooka", "PayloadMan::Drop : *** FAILURE ***\n\t...the identifier 'Wobble' is not a valid equip name\n"},
        {"ExplosionTool", 16.0f, "Wobble", nullptr},
        {"Grenade", std::nanf(""), "Bazooka", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Drop(c.payload, c.x, 20.0f, -1.0f, c.explosion), E_FAIL) << c.payload;
        EXPECT_EQ(ScriptFailures(), c.failure ? std::vector<std::string>{c.failure} : std::vector<std::string>{})
            << c.payload;
    }
    EXPECT_FALSE(manager->GetPoolEntry(kPayload_Grenade, 0)->IsInPlay());
    EXPECT_FALSE(manager->GetPoolEntry(kPayload_Explosion, 0)->IsInPlay());
}

// The options byte is read differently for each item, so the same bits can set the team and
// facing, switch attraction off, or mean nothing.
TEST_F(PayloadDropTest, PlacedPayloadsTakeTheirOptionsAndLeaveNoStoryBehind)
{
    const uint32_t uStories = Archive().GetStoryCount();
    const struct
    {
        kEquip equip;
        uint8_t options;
        int32_t team;
        int32_t facing;
        uint8_t attract;
    } cases[] = {
        {kEquip_SentryGun, 0x09, 1, 1, 1},
        // Two teams: a third is nobody's.
        {kEquip_SentryGun, 0x02, -1, 0, 1},
        {kEquip_Electromagnet, 0, -1, 2, 1},
        {kEquip_Electromagnet, 1, -1, 2, 0},
        {kEquip_PlugHole, 0x0F, -1, 2, 1},
        {kEquip_Mine, 0x0F, -1, 2, 1},
    };
    uint32_t uPlaced = 0;
    for (const auto& c : cases) {
        manager->DropPlacedPayload(c.equip, kPayload_Poison, {20.0f, 30.0f}, c.options);
        const PayloadParams& drop = PoolProbePayload::s_LastDrop;
        EXPECT_EQ(drop.m_OwnerTeam, c.team) << EquipTable::GetName(c.equip);
        EXPECT_EQ(drop.m_Facing, c.facing) << EquipTable::GetName(c.equip);
        EXPECT_EQ(drop.m_bAttract, c.attract) << EquipTable::GetName(c.equip);
        EXPECT_EQ(drop.m_Array, EquipData::Get(c.equip).operator->());
        // The earlier probes stay in play, so each drop takes the next entry and the counter
        // follows the pool index.
        const BasePayload* pPlaced = manager->GetPoolEntry(kPayload_Poison, uPlaced++);
        ASSERT_TRUE(pPlaced->IsInPlay());
        EXPECT_EQ(pPlaced->GetAvatarPosition().x, 20.0f);
    }
    // An item outside the table is refused before anything is read for it.
    manager->DropPlacedPayload(-1, kPayload_Poison, {20.0f, 30.0f}, 0);
    manager->DropPlacedPayload(kEquip_Max, kPayload_Poison, {20.0f, 30.0f}, 0);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>(2, "(0 <= EquipID) && (EquipID < kEquip_Max)"));
    EXPECT_FALSE(manager->GetPoolEntry(kPayload_Poison, uPlaced)->IsInPlay());
    // A pool that gives none is silent.
    manager->DropPlacedPayload(kEquip_Mine, kPayload_Mine, {20.0f, 30.0f}, 0);
    EXPECT_TRUE(TakeChecks().empty());
    EXPECT_TRUE(ScriptFailures().empty());

    // The payloads hold on to their stories while in play, so they are ended before the archive is
    // counted against the number taken at the start.
    for (uint32_t i = 0; i < uPlaced; ++i) manager->GetPoolEntry(kPayload_Poison, i)->End();
    EXPECT_EQ(Archive().GetStoryCount(), uStories) << "every drop story is let go";
}

// Crates and barrels have empty pools here, so the drops fail with the kind's name. Random drops
// give up earlier, for want of a shape to find a place with, and the script call still returns
// S_OK.
TEST_F(PayloadDropTest, TheGamesDropsNameTheStandalonePayloadTheyCouldNotMake)
{
    EXPECT_FALSE(manager->DropCrate(kEquip_Bazooka, 20.0f, 30.0f));
    manager->DropRandom({20.0f, 30.0f});
    EXPECT_EQ(ScriptFailures(), (std::vector<std::string>{"PayloadMan::Drop : *** FAILURE ***\n\t...out of 'WeaponCrate' type payloads\n",
                                                          "PayloadMan::Drop : *** FAILURE ***\n\t...out of 'Barrel' type payloads\n"}));

    // Without a crate's shape to place them with, random drops make nothing and say so once.
    EXPECT_EQ(Call(&SpawnRandomPayloadsHookThunk, {Value::FromText("HealthCrate"), Value::FromUint(3)}, 0), S_OK);
    manager->DropStandalone(kSP_CoinCrate, 2);
    const std::vector<std::string> checks = TakeChecks();
    // Two calls, for five drops in total, give one report, because the failed search for the shape
    // is remembered.
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "PayloadMan::DropStandalone: no 'Crate' shape to place drops with"), 1);
    EXPECT_EQ(checks.back(), "PayloadMan::DropStandalone: no 'Crate' shape to place drops with") << "the shape is sought once";
    EXPECT_TRUE(ScriptFailures().empty());

    // Kills the manager and lets it go, so the thunk finds no instance and must fail under its own
    // name.
    manager->OnKill();
    manager = nullptr;
    EXPECT_EQ(Call(&SpawnRandomPayloadsHookThunk, {Value::FromText("HealthCrate"), Value::FromUint(3)}, 0), E_FAIL);
    EXPECT_EQ(ScriptFailures(),
              std::vector<std::string>{"SpawnRandomPayloadsHookThunk : *** FAILURE ***\n...there is no PayloadMan instance\n"});
}

TEST_F(PayloadDropTest, TheExplosionToolExplodesWhereItIsDropped)
{
    // Has to exist before the drop, because the tool goes off during the call and its explosion is
    // recorded then.
    QelPtr<ExplosionMan> explosions = new ExplosionMan();
    ASSERT_EQ(Drop("ExplosionTool", 21.0f, 30.0f), S_OK);
    ASSERT_EQ(explosions->GetNumExplosions(), 1u);
    EXPECT_EQ(explosions->GetRecord(0).m_X, 21.0f);
    EXPECT_EQ(explosions->GetRecord(0).m_Y, 30.0f);
    EXPECT_FALSE(manager->GetPoolEntry(kPayload_Explosion, 0)->IsInPlay());
    TakeChecks();  // the test grammar has no explosion values
}

}  // namespace
}  // namespace PayloadTest
