// The round's mines, barrels, magnets, sentry guns and plug holes: dropped through the payload
// manager from the match specification alone, in the kinds' order, the same on every peer.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/World/Barrel.h"
#include "Grubs/World/RandomLandObjectMan.h"

#include "XBase/QelAssertCapture.h"

#include <string>
#include <vector>

namespace LandObjectDropTest {

// Stands in the pools of the placed kinds and logs each drop record the manager completes with it.
class PlacedRecorder : public BasePayload
{
public:
    // The manager calls this with the record it has filled so far, which makes the log a picture
    // of what reached the payload. The x position is cut to a whole number.
    HRESULT CompleteDropParams(PayloadParams& record) override
    {
        PayloadTest::LogCall(std::to_string(GetKind()) + " at " + std::to_string(static_cast<int>(record.m_Position.x)) +
                             " team " + std::to_string(record.m_OwnerTeam) + " facing " + std::to_string(record.m_Facing) +
                             " attract " + std::to_string(record.m_bAttract));
        return S_OK;
    }
};

// Each kind needs a class of its own, because the class object declared here is what gets
// registered under that kind's class ID. One shared recorder could stand for one kind only.
#define PLACED_RECORDER(Name)                     \
    class Name : public PlacedRecorder            \
    {                                             \
        QEL_DECLARE_TASK_CLASS(XEntityClass)      \
    };
PLACED_RECORDER(MineRecorder)
PLACED_RECORDER(MagnetRecorder)
PLACED_RECORDER(SentryRecorder)
PLACED_RECORDER(PlugHoleRecorder)
#undef PLACED_RECORDER

}  // namespace LandObjectDropTest

// The recorders take the class IDs of the real payloads, so a manager that creates its pool
// entries by class ID gets recorders without knowing of them.
GRUBS_IMPLEMENT_TASK_CLASS(LandObjectDropTest::MineRecorder, BasePayload, XEntityClass, &CLSID_MinePayload);
GRUBS_IMPLEMENT_TASK_CLASS(LandObjectDropTest::MagnetRecorder, BasePayload, XEntityClass, &CLSID_ElectromagnetPayload);
GRUBS_IMPLEMENT_TASK_CLASS(LandObjectDropTest::SentryRecorder, BasePayload, XEntityClass, &CLSID_SentryGunPayload);
GRUBS_IMPLEMENT_TASK_CLASS(LandObjectDropTest::PlugHoleRecorder, BasePayload, XEntityClass, &CLSID_PlugHolePayload);

namespace LandObjectDropTest {
namespace {

using PayloadTest::CallLog;

// A started payload manager over the placed kinds' recorders and the barrel, the items' trees,
// and a match specification of two teams with two of each placed kind.
class LandObjectDropTest : public PayloadTest::PayloadManTest
{
protected:
    // The classes are registered before the manager starts, and the item scripts are in storage
    // before EquipData loads them. The match specification is filled last, as it is read when a
    // test creates the objects.
    void SetUp() override
    {
        PayloadManTest::SetUp();
        for (QelClass* pClass : kClasses) Qelmo::Get()->RegisterClass(pClass);
        // All four items name the same PayloadID, while the expected log shows the kinds 19, 25,
        // 16 and 37. The kind dropped therefore does not follow from that script value.
        for (const char* pszItem : {"Mine", "Electromagnet", "SentryGun", "PlugHole"})
            storage->files[std::string("scripts:/scripts/equip/") + pszItem + ".txt"] =
                std::string(pszItem) + " { Payload { PayloadID = kPayload_Bazooka; " + kDefaultTuning + " } }";
        EquipData::Load();
        StartManager();
        objects = new RandomLandObjectMan();

        // The x positions tell kind and index apart in the log: the tens digit stands for the
        // kind, from 1 for mines to 5 for plug holes, and the units digit for the index, so 31 is
        // magnet 1.
        MatchSpec::SetNumMinePositions(2);
        MatchSpec::SetMinePosition(0, {10.0f, 30.0f});
        MatchSpec::SetMinePosition(1, {11.0f, 30.0f});
        MatchSpec::SetNumBarrelPositions(2);
        MatchSpec::SetBarrelPosition(0, {20.0f, 30.0f});
        MatchSpec::SetBarrelPosition(1, {21.0f, 30.0f});
        MatchSpec::SetNumMagnets(2);
        MatchSpec::SetMagnetPosition(0, {30.0f, 30.0f});
        // Polarity 0 is expected to arrive as attract 1, and polarity 1 as attract 0.
        MatchSpec::SetMagnetPolarity(0, 0);
        MatchSpec::SetMagnetPosition(1, {31.0f, 30.0f});
        MatchSpec::SetMagnetPolarity(1, 1);
        MatchSpec::SetNumSentryGuns(2);
        MatchSpec::SetSentryGunPosition(0, {40.0f, 30.0f});
        MatchSpec::SetSentryGunFacing(0, 1);
        MatchSpec::SetSentryGunAlliance(0, 1);
        // No alliance: beyond the three bits, so nobody's.
        MatchSpec::SetSentryGunPosition(1, {41.0f, 30.0f});
        MatchSpec::SetSentryGunFacing(1, 0);
        MatchSpec::SetSentryGunAlliance(1, 255);
        MatchSpec::SetNumPlugHolePositions(2);
        MatchSpec::SetPlugHolePosition(0, {50.0f, 30.0f});
        MatchSpec::SetPlugHolePosition(1, {51.0f, 30.0f});
        // The items this world has no file for are reported while loading.
        ScriptFailures();
        TakeChecks();
        CallLog().clear();
    }
    // The classes stay registered until the base fixture has been taken down, so they outlast its
    // payloads.
    void TearDown() override
    {
        objects = nullptr;
        while (EquipData::GetLoadCount()) EquipData::Release();
        PayloadManTest::TearDown();
        for (QelClass* pClass : kClasses) Qelmo::Get()->UnregisterClass(pClass);
    }

    // The barrels in play, by x.
    std::vector<std::string> Barrels() const
    {
        // Barrels are real ones here, not recorders, and leave nothing in the call log, so they
        // are read from the pool. The order is that of the pool entries; nothing is sorted.
        std::vector<std::string> barrels;
        for (uint32_t i = 0; i < manager->GetPoolSize(kPayload_Barrel); ++i) {
            const BasePayload* pBarrel = manager->GetPoolEntry(kPayload_Barrel, i);
            if (!pBarrel->IsInPlay()) continue;
            const XVector2f at = pBarrel->GetAvatarPosition();
            barrels.push_back(std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y)));
        }
        return barrels;
    }

    // SetUp and TearDown both walk this one list, so a kind added here is registered and
    // unregistered alike.
    static inline QelClass* const kClasses[] = {&MineRecorder::c_class, &MagnetRecorder::c_class, &SentryRecorder::c_class,
                                                &PlugHoleRecorder::c_class, &Barrel::c_class};
    QelPtr<RandomLandObjectMan> objects;
};

TEST_F(LandObjectDropTest, TheSpecificationsObjectsAreDroppedKindByKindAndAPeerDropsTheSame)
{
    // The form is written before anything is created, so the peer later reads the specification as
    // it was before the drop.
    const std::string form = GrubsTest::WriteForm();
    objects->CreateMatchObjects();
    // Team -1 and facing 2 appear where the specification gives no owner or facing. For the sentry
    // guns alliance 1 becomes team 1, while 255 becomes -1. Barrels are absent from this list and
    // checked separately.
    const std::vector<std::string> expected = {
        "19 at 10 team -1 facing 2 attract 1", "19 at 11 team -1 facing 2 attract 1",
        "25 at 30 team -1 facing 2 attract 1", "25 at 31 team -1 facing 2 attract 0",
        "16 at 40 team 1 facing 1 attract 1",  "16 at 41 team -1 facing 0 attract 1",
        "37 at 50 team -1 facing 2 attract 1", "37 at 51 team -1 facing 2 attract 1",
    };
    EXPECT_EQ(CallLog(), expected);
    // The specified height is 30, so a start 5 units up gives 35.
    EXPECT_EQ(Barrels(), (std::vector<std::string>{"20 35", "21 35"})) << "barrels start 5 units up";
    EXPECT_TRUE(ScriptFailures().empty());

    // The peer: every payload back in its pool, the specification through its binary form.
    for (const kPayload Kind : {kPayload_Mine, kPayload_Barrel, kPayload_Electromagnet, kPayload_SentryGun, kPayload_PlugHole})
        for (uint32_t i = 0; i < manager->GetPoolSize(Kind); ++i)
            if (manager->GetPoolEntry(Kind, i)->IsInPlay()) manager->GetPoolEntry(Kind, i)->End();
    // Swapping in a blank image takes the old values away, so the second drop can succeed only
    // with what ReadForm brings back.
    MatchSpecImage blank;
    MatchSpec::Swap(blank);
    ASSERT_EQ(GrubsTest::ReadForm(form), S_OK);
    CallLog().clear();
    objects->CreateMatchObjects();
    EXPECT_EQ(CallLog(), expected);
    EXPECT_EQ(Barrels(), (std::vector<std::string>{"20 35", "21 35"}));
}

TEST_F(LandObjectDropTest, TheAISimulationTakesInThePlacedMagnetsInPlay)
{
    objects->CreateMatchObjects();
    // Magnet 0 leaves play, so the single entry expected below must be magnet 1 and shows that
    // pool entries out of play are passed over.
    manager->GetPoolEntry(kPayload_Electromagnet, 0)->End();
    AISimulationManager simulation;
    man->BeginSimulation();
    manager->RegisterCratesForSimulation();
    EXPECT_EQ(simulation.GetNumEntries(), 0u) << "no crate is in play";
    manager->RegisterMagnetsForSimulation();
    BasePayload* pMagnet = manager->GetPoolEntry(kPayload_Electromagnet, 1);
    ASSERT_EQ(simulation.GetNumEntries(), 1u);
    EXPECT_EQ(simulation.GetEntry(0).pObject, pMagnet);
    EXPECT_NE(man->GetAvatar(pMagnet->GetAvatar().GetIdent())->GetFlags() & kAF_Update_Sim, 0u) << "its body is simulated";
    // The snapshot is restored while the simulation is still open; EndSimulation comes after it,
    // here and in the second run.
    simulation.RestoreSnapshot();
    man->EndSimulation();

    // A body in every simulation from its start, as a seen crate's or magnet's is, goes in once.
    pMagnet->GetAvatar().SetFlags(kAF_AutoSim);
    QelAssertCapture reports;
    man->BeginSimulation();
    manager->RegisterMagnetsForSimulation();
    EXPECT_EQ(simulation.GetNumEntries(), 1u);
    // Just the reports whose condition names the simulation flag count as a double entry. Others
    // captured in between do not fail the test.
    for (const QelAssertCapture::Entry& report : reports.Entries())
        EXPECT_EQ(report.condition.find("kAF_Update_Sim"), std::string::npos) << "added twice: " << report.text;
    simulation.RestoreSnapshot();
    man->EndSimulation();
}

TEST_F(LandObjectDropTest, WithoutAPayloadManagerNothingIsDropped)
{
    // The manager is shut down and released first, so CreateMatchObjects has to cope with finding
    // none: it drops nothing and reports no script failure.
    manager->OnKill();
    manager = nullptr;
    objects->CreateMatchObjects();
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(ScriptFailures().empty());
}

}  // namespace
}  // namespace LandObjectDropTest
