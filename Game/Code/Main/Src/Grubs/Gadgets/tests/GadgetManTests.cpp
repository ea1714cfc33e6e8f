/*
 * Drives a started gadget manager over written equipment data and checks what it builds, equips,
 * updates, saves and restores. Three probe gadgets are registered under the rope, girder and
 * jetpack class identifiers, so the manager makes them itself, and their log lines show which
 * gadget was updated or reset and in what order. The equipment scripts, the class registrations
 * and the task root must be in place before the manager starts. The tests share one assert list
 * and one call log, which they clear just before the actions whose entries they compare.
 */
#include "HelperTestSupport.h"

#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "app/TaskManager.h"

namespace {

using namespace GadgetTest;

// Gadgets of the first three kinds after the null gadget, for the manager to make: stand-ins
// of the tests, under those kinds' identifiers.
class RopeProbeGadget : public ProbeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
class GirderProbeGadget : public ProbeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
class JetpackProbeGadget : public ProbeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
GRUBS_IMPLEMENT_TASK_CLASS(RopeProbeGadget, BaseGadget, XEntityClass, &CLSID_GrappleRopeGadget);
GRUBS_IMPLEMENT_TASK_CLASS(GirderProbeGadget, BaseGadget, XEntityClass, &CLSID_GirderGadget);
GRUBS_IMPLEMENT_TASK_CLASS(JetpackProbeGadget, BaseGadget, XEntityClass, &CLSID_JetpackGadget);

// SetUp registers these and TearDown unregisters them, so both loops must run over the same list.
// A gadget kind whose class is not here is reported when the manager starts: four of the eight
// classes are gadgets, which leaves the 45 unbuilt kinds that the start test counts.
QelClass* const s_apManagedClasses[] = {&NullGadget::c_class,       &TargetHelper::c_class,     &FuseTimeHelper::c_class,
                                        &AimAngleHelper::c_class,   &GrubSelectHelper::c_class, &RopeProbeGadget::c_class,
                                        &GirderProbeGadget::c_class, &JetpackProbeGadget::c_class};

// The first equipment of a gadget kind.
int32_t EquipOfKind(int32_t nKind)
{
    // The lowest matching identifier wins, so a kind shared by several items gives the same item
    // on each call. A kind without an item gives kEquip_Max, which the manager refuses as out of
    // range.
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id)
        if (static_cast<int32_t>(EquipTable::GetGadgetKind(id)) == nKind) return id;
    return kEquip_Max;
}

// The equipment data of every item over defaults that give the helper blocks; the rope's item
// deselects when complete. A manager under a task tree's root, started.
class GadgetManTest : public HelperTestBase
{
protected:
    void SetUp() override
    {
        HelperTestBase::SetUp();
        // The equipment is written before the manager exists because the manager's start loads it.
        // The three fuse times and the aim wedge from 0 to 100 are the numbers that the helper
        // loading test reads back.
        scripts.WriteEquipment(std::string("defaults { Gadget { ") + kDefaultTweaks +
                                   " TargetHelper { DeadzoneWidth = 1; DeadzoneHeight = 2; TrackingSpeed = 3; "
                                   "RequiresStrikeDirection = false; }"
                                   " AimAngleHelper { Style = \"Click\"; LoopStyle = \"None\"; Speed = 0; UseFacing = false;"
                                   " ShowReticle = false; Wedges { Wedge { Dir = \"MinToMax\"; Min = 0; Max = 100; Anim = \"\"; } } }"
                                   " FuseTimeHelper { T = 3000; T = 4000; T = 5000; } } Poser { Hat = 1; } }",
                               [](int32_t id) {
                                   return id == EquipOfKind(kGadget_GrappleRope) ? "Gadget { OnCompletion = \"Deselect\"; }"
                                                                                   : "";
                               });
        for (QelClass* pClass : s_apManagedClasses) Qelmo::Get()->RegisterClass(pClass);
        taskMan = new TaskMan();
        taskManager = new TaskManager();
        taskMan->SetRoot(new TaskObject());
        // Drops earlier reports but keeps those of the start below, which the first test counts.
        asserts.Clear();
        man = new GadgetMan();
        man->Start();
    }

    void TearDown() override
    {
        // The kill comes first and releases the equipment data; the tree and the managers are then
        // let go before the classes of their objects are unregistered.
        man->OnKill();
        taskMan->ClearRoot();
        man = nullptr;
        taskManager = nullptr;
        taskMan = nullptr;
        for (QelClass* pClass : s_apManagedClasses) Qelmo::Get()->UnregisterClass(pClass);
        HelperTestBase::TearDown();
    }

    // Names a gadget for the call log and returns it. The unchecked cast holds just for the rope,
    // girder and jetpack kinds: the null gadget is no probe, and an unbuilt kind has no gadget to
    // name.
    ProbeGadget& Probe(int32_t nKind, const char* pszName)
    {
        auto* pGadget = static_cast<ProbeGadget*>(man->GetGadget(nKind));
        pGadget->name = pszName;
        return *pGadget;
    }

    // Equips with no trackable, no story and an empty avatar handle, which is enough where no
    // position is read. The helper loading test needs a holder and calls Equip itself.
    void EquipItem(int32_t EquipID) { man->Equip(EquipID, 0, 0, g_NullTrackable, StoryArchive::kNone, AvatarHandle()); }

    GrubsTest::ScriptsDriveScope scripts;
    QelPtr<TaskMan> taskMan;
    QelPtr<TaskManager> taskManager;
    QelPtr<GadgetMan> man;
};

TEST_F(GadgetManTest, StartMakesTheHelpersThenTheKindsThatAreBuilt)
{
    std::vector<std::string> children;
    // The sibling order under the root is the order in which the manager added its children, so
    // the list checks order as well as presence.
    for (TaskObject* p = taskMan->GetRoot()->GetFirstChild(); p; p = p->GetNextSibling())
        children.push_back(p->GetClass()->GetName());
    EXPECT_EQ(children, (std::vector<std::string>{"TargetHelper", "FuseTimeHelper", "AimAngleHelper", "GrubSelectHelper",
                                                  "NullGadget", "RopeProbeGadget", "GirderProbeGadget", "JetpackProbeGadget"}));
    EXPECT_EQ(man->GetGadgetID(), kGadget_Null);
    EXPECT_EQ(EquipData::GetLoadCount(), 1u);
    ASSERT_EQ(asserts.Entries().size() >= 45, true);
    size_t uMissing = 0;
    std::string last;
    for (const auto& entry : asserts.Entries()) {
        if (std::string(entry.condition).starts_with("GadgetMan : the class of gadget kind")) {
            ++uMissing;
            last = entry.condition;
        }
    }
    EXPECT_EQ(uMissing, 45u) << "each missing kind once";
    // Four built and 45 unbuilt kinds make 49, so kind 33 being reported last shows that the
    // manager does not go through the kinds in number order.
    EXPECT_EQ(last, "GadgetMan : the class of gadget kind 33 is not in the program") << "the explosion tool last";
    EXPECT_EQ(man->GetTargetHelper()->GetUser(), 1u);
    EXPECT_EQ(man->GetGrubSelectHelper()->GetUser(), 2u);

    man->OnKill();
    EXPECT_EQ(EquipData::GetLoadCount(), 0u) << "the kill releases the equipment data";
    // The second start shows that a killed manager can load again. It also leaves one load for the
    // kill in TearDown to release.
    man->Start();
    EXPECT_EQ(EquipData::GetLoadCount(), 1u);
}

TEST_F(GadgetManTest, EquippingChecksTheItemFirst)
{
    const int32_t nRope = EquipOfKind(kGadget_GrappleRope);
    const int32_t nGirder = EquipOfKind(kGadget_Girder);
    // A gadget in use is needed first, so that each refusal below has something to leave
    // unchanged.
    EquipItem(nGirder);
    ASSERT_EQ(man->GetGadgetID(), kGadget_Girder);

    const struct
    {
        int32_t equip;
        const char* report;
    } refused[] = {
        {kEquip_Max, "(0 <= EquipID) && (EquipID < kEquip_Max)"},
        {-1, "(0 <= EquipID) && (EquipID < kEquip_Max)"},
        {EquipOfKind(kGadget_Projectile), "m_Gadgets[GadgetID] != 0"},
    };
    // The rows are one past the last item, a negative item, and a valid item whose kind has no
    // gadget. The first two fail on the identifier, the third on the gadget looked up from it.
    for (const auto& c : refused) {
        asserts.Clear();
        EquipItem(c.equip);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.equip;
        EXPECT_EQ(man->GetGadgetID(), kGadget_Girder) << "the current gadget stays";
        EXPECT_TRUE(man->GetCurrentGadget()->HasFlag(BaseGadget::kFlag_InUse));
    }

    // Switching after a deployment needs the allow-select mark; without it, it is reported and done.
    ProbeGadget& girder = Probe(kGadget_Girder, "B");
    // One used deployment makes the deployment count non-zero, which is the case where a switch
    // needs the mark.
    girder.Live().m_DeploymentsUsed = 1;
    asserts.Clear();
    CallLog().clear();
    EquipItem(nRope);
    EXPECT_TRUE(asserts.Saw("m_Ld.m_AllowSelect || (m_Gadgets[m_Ld.m_GadgetID]->GetDeploymentCount() == 0)"));
    EXPECT_EQ(man->GetGadgetID(), kGadget_GrappleRope);
    // The old gadget is reset before any probe logs for the new one. The rope gets its name only
    // after the switch, so "B" can be nothing but the girder.
    EXPECT_EQ(CallLog().front(), "reset B");
    ProbeGadget& rope = Probe(kGadget_GrappleRope, "A");
    rope.Live().m_DeploymentsUsed = 1;
    // The mark covers a single switch: with it the used rope gives way without a report, and the
    // Equip that used the mark clears it.
    man->AllowSelect();
    asserts.Clear();
    EquipItem(kEquip_Nothing);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_FALSE(man->IsAllowSelect()) << "every Equip clears it";
    EXPECT_EQ(man->GetGadgetID(), kGadget_Null);
}

TEST_F(GadgetManTest, AForcedItemResetsTheCurrentGadgetAndLeavesTheNullKind)
{
    EquipItem(EquipOfKind(kGadget_Girder));
    Probe(kGadget_Girder, "B");
    CallLog().clear();
    man->ForgetCurrentGadget();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"reset B"});
    EXPECT_EQ(man->GetGadgetID(), kGadget_Null);
    // The creature's next equip takes a gadget again, with no deployment to guard.
    asserts.Clear();
    EquipItem(EquipOfKind(kGadget_GrappleRope));
    EXPECT_EQ(man->GetGadgetID(), kGadget_GrappleRope);
    EXPECT_EQ(asserts.Entries().size(), 0u);
}

TEST_F(GadgetManTest, UpdatesFollowHandOversAndDropFinishedGadgets)
{
    ProbeGadget& a = Probe(kGadget_GrappleRope, "A");
    ProbeGadget& b = Probe(kGadget_Girder, "B");
    Probe(kGadget_JetPack, "C");
    EquipItem(EquipOfKind(kGadget_GrappleRope));
    // Sets up a chain from A to B to C before a single update. Only A is updated; A and B are then
    // reset in turn, and C becomes current without being updated or reset in that call.
    a.SetChained(kGadget_Girder);
    a.SetFlag(BaseGadget::kFlag_HandedOver);
    b.SetChained(kGadget_JetPack);
    b.SetFlag(BaseGadget::kFlag_HandedOver);
    CallLog().clear();
    GadgetUpdateRecord record;
    man->UpdateGadget(record);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"update A", "reset A", "reset B"}));
    EXPECT_EQ(man->GetGadgetID(), kGadget_JetPack);

    // A hand-over to no kind ends with nothing held.
    ProbeGadget& c = Probe(kGadget_JetPack, "C");
    // kGadget_Max as the chained kind means that no gadget follows, so the manager falls back to
    // the null kind instead of looking one up.
    c.SetChained(kGadget_Max);
    c.SetFlag(BaseGadget::kFlag_HandedOver);
    man->UpdateGadget(record);
    EXPECT_EQ(man->GetGadgetID(), kGadget_Null);

    // "Deselect": the next update resets the gadget and holds nothing.
    EquipItem(EquipOfKind(kGadget_GrappleRope));
    // Completion alone does not change the current gadget; the drop waits for the next update. The
    // hand-over set on A earlier has no effect here, since its reset and new equip came in
    // between.
    a.Complete();
    EXPECT_EQ(man->GetGadgetID(), kGadget_GrappleRope);
    CallLog().clear();
    man->UpdateGadget(record);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"update A", "reset A"}));
    EXPECT_EQ(man->GetGadgetID(), kGadget_Null);
}

TEST_F(GadgetManTest, TheStateIsTheKindAndTheAllowSelectByte)
{
    EquipItem(EquipOfKind(kGadget_Girder));
    man->AllowSelect();
    std::vector<uint8_t> block = Block(*man);
    ASSERT_EQ(block.size(), 9u);
    // The first four bytes are the kind, low byte first, so the girder is 2, 0, 0, 0. Byte 4 is
    // the allow-select mark, here 1.
    EXPECT_EQ(block, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 0}));

    // Moves away from the girder and clears the mark, so that both values checked below can only
    // come from the restored block.
    EquipItem(kEquip_Nothing);
    man->RestoreLiveData(block.data());
    man->OnPostRestore();
    EXPECT_EQ(man->GetGadgetID(), kGadget_Girder);
    EXPECT_TRUE(man->IsAllowSelect());
    EXPECT_FALSE(man->GetCurrentGadget()->HasFlag(BaseGadget::kFlag_InUse)) << "the gadget itself is not touched";

    // Kind 20 has no built gadget, 49 is one past the last of the 49 kinds counted from 0, and
    // 0xFF reads as 255 because the upper three bytes stay zero. The block still holds a set
    // allow-select byte, so a refused kind must clear the mark too.
    for (uint8_t uKind : {uint8_t(20), uint8_t(49), uint8_t(0xFF)}) {
        block[0] = uKind;
        asserts.Clear();
        man->RestoreLiveData(block.data());
        man->OnPostRestore();
        EXPECT_EQ(asserts.Count(), 1u) << int(uKind);
        EXPECT_EQ(man->GetGadgetID(), kGadget_Null);
        EXPECT_FALSE(man->IsAllowSelect());
    }
}

TEST_F(GadgetManTest, TheUtilityBytesAreFlagsOfTheRunAndARestoredValueOtherThanOneIsReportedAndCleared)
{
    EquipItem(EquipOfKind(kGadget_Girder));
    man->SetObjectCarried(true);
    man->SetMoreUses(true);
    std::vector<uint8_t> block = Block(*man);
    ASSERT_EQ(block.size(), 9u);
    // Byte 5 is the carried flag and byte 6 the more-uses flag; byte 7 is spare and saved as zero.
    EXPECT_EQ(block, (std::vector<uint8_t>{2, 0, 0, 0, 0, 1, 1, 0, 0}));
    const struct
    {
        const char* what;
        uint8_t carried, more, pad;
        bool report, carriedAfter, moreAfter;
    } cases[] = {
        {"both set", 1, 1, 0, false, true, true},
        {"a carried byte of 2", 2, 1, 0, true, false, true},
        {"a more-uses byte of 0xFF", 1, 0xFF, 0, true, true, false},
        {"a spare byte", 0, 0, 7, true, false, false},
    };
    // Each byte is judged by itself: a carried byte of 2 becomes false rather than true, while a
    // more-uses byte of 1 beside it is kept.
    for (const auto& c : cases) {
        block[5] = c.carried;
        block[6] = c.more;
        block[7] = c.pad;
        asserts.Clear();
        man->RestoreLiveData(block.data());
        man->OnPostRestore();
        EXPECT_EQ(asserts.Saw("the gadget manager's utility bytes are flags"), c.report) << c.what;
        EXPECT_EQ(man->IsObjectCarried(), c.carriedAfter) << c.what;
        EXPECT_EQ(man->HasMoreUses(), c.moreAfter) << c.what;
        // Saving again shows that the spare byte was cleared in the manager, so a restored 7 does
        // not travel on into the next snapshot.
        EXPECT_EQ(Block(*man)[7], 0) << c.what;
        EXPECT_EQ(man->GetGadgetID(), kGadget_Girder) << c.what << ": the kind is kept";
    }
}

TEST_F(GadgetManTest, LoadingAnItemLoadsTheHelpersAndTheAISeesThem)
{
    const AvatarHandle body = MakeBody(kAS_Circle, {3.0f, 2.0f}, 0.5f);
    AvatarHandle holder;
    holder.Copy(body);
    // The setting is an index into the item's fuse times: index 2 of 3000, 4000 and 5000 gives
    // 5000.
    settings->SetFuseSetting(2);
    settings->SetAimAngle(0.25f);
    man->Equip(EquipOfKind(kGadget_Girder), 0, 0, g_NullTrackable, StoryArchive::kNone, holder);

    // Both the origin and the cursor start at the holder's body, (3, 2); the other values come
    // from the equipment defaults.
    const TargetHelperLive& target = man->GetTargetHelper()->GetLive();
    EXPECT_FLOAT_EQ(target.m_Origin.x, 3.0f);
    EXPECT_FLOAT_EQ(target.m_Cursor.y, 2.0f);
    EXPECT_FLOAT_EQ(target.m_DeadzoneWidth, 1.0f);
    EXPECT_FLOAT_EQ(target.m_DeadzoneHeight, 2.0f);
    EXPECT_FLOAT_EQ(target.m_TrackingSpeed, 3.0f);
    EXPECT_EQ(man->GetFuseTimeHelper()->GetFuseTime(), 5000u) << "the remembered option index";
    EXPECT_FLOAT_EQ(man->GetAimAngle(1), 50.0f) << "the remembered position";

    // The update remembers both for the creature.
    man->SetAimAngle(1, 20.0f);
    GadgetUpdateRecord record;
    man->UpdateGadget(record);
    // The remembered aim is a fraction, not an angle. For this wedge 0.25 was read as 50, a factor
    // of 200, so the angle 20 is stored as 20 / 200 = 0.1.
    EXPECT_FLOAT_EQ(settings->GetAimAngle(), 0.1f);
    EXPECT_EQ(settings->GetFuseSetting(), 2u);

    AISimulationManager simulation;
    // The mode is global, so it is set back before the results are checked and does not leak into
    // later tests.
    Property::SetMode(Property::kMode_Simulation);
    man->RegisterHelperLiveData();
    man->RegisterEquipLiveData(EquipOfKind(kGadget_Girder));
    asserts.Clear();
    // An item out of range is reported once and adds no entry, as the list compared below shows.
    man->RegisterEquipLiveData(kEquip_Max);
    EXPECT_EQ(asserts.Count(), 1u);
    Property::SetMode(Property::kMode_Outside);
    std::vector<TaskObject*> snapshotted;
    for (uint32_t i = 0; i < simulation.GetNumEntries(); ++i) snapshotted.push_back(simulation.GetEntry(i).pObject);
    // The three helpers come first in this order, then the girder item's gadget. The grub select
    // helper is not among the entries.
    EXPECT_EQ(snapshotted, (std::vector<TaskObject*>{man->GetTargetHelper(), man->GetFuseTimeHelper(),
                                                     man->GetAimAngleHelper(), man->GetGadget(kGadget_Girder)}));
}

TEST_F(GadgetManTest, HelperResetsDropTheHelpersInput)
{
    EquipItem(EquipOfKind(kGadget_Girder));
    TargetHelper& target = *man->GetTargetHelper();
    AimAngleHelper& aim = *man->GetAimAngleHelper();
    FuseTimeHelper& fuse = *man->GetFuseTimeHelper();
    // Both helpers need input held before the reset, or the zero checks below would pass without
    // it.
    Send(aim, "AimUpDown", 12, 0.5f);
    Send(fuse, "FuseNext", 13, 1.0f);
    target.Activate(nullptr, false);
    man->ResetCurrentHelpers();
    EXPECT_EQ(target.GetState(), TargetHelper::kState_Finished);
    EXPECT_EQ(target.GetLive().m_Reset, 1u);
    EXPECT_EQ(aim.GetLive().m_Input.GetValue(0), 0.0f);
    EXPECT_EQ(fuse.GetLive().m_Input.GetState(0), 0u);

    // A completed use drops every helper's input too.
    Send(aim, "AimUpDown", 12, 0.5f);
    Send(target, "TargetSelect", 13, 1.0f);
    // This time the drop comes through the gadget's completion, with no direct call to the
    // manager.
    man->GetCurrentGadget()->Complete();
    EXPECT_EQ(aim.GetLive().m_Input.GetValue(0), 0.0f);
    EXPECT_EQ(target.GetLive().m_Input.GetState(0), 0u);
}

}  // namespace
