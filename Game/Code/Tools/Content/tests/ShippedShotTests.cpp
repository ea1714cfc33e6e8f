// The shipped tuning end to end: a "Soldier" aims the shipped bazooka 45 degrees up from a flat
// landscape of the game's size and fires it at full power through the gadget and the payload
// manager; under the shipped gravity, with the launch points the content build makes from the
// shipped cache source, the shell explodes between half and four fifths of the landscape's width
// away. The grenade's throw is slower than the bazooka's shot.

#include "Content/WeaponCacheContent.h"

#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/Physics/tests/CompiledShapeSupport.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/ProjectileGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/BazookaPayload.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"
#include "Grubs/Physics/Postmaster.h"

#include "QelScript/Datum.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/Utils.h"
#include "QelScript/tests/StoryTestSupport.h"
#include "XBase/QelmoImpl.h"
#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadShipped(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's sensors, given their tokens before any physics is made.
class ShippedSensorsFirst : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!StaticToken::IsWriteEmpty()) return;
        QelPtr<Postmaster> pm = PhysicsTest::MakePostmaster();
        StaticToken::BeginWriting();
        Postmaster::RegisterSensors(pm.operator->());
        StaticToken::EndWriting();
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pShippedSensorsFirst =
    ::testing::AddGlobalTestEnvironment(new ShippedSensorsFirst);

// The game's landscape size (2048 x 1024 pixels, 1024 x 512 units) with flat ground below y 62,
// the shipped equipment and launch points in the storage, a round under the shipped gravity, the
// team logic and turn of team 0, the creature statistics, and a started payload manager.
class ShippedShotTest : public QelScriptTest::StoryTestOn<PhysicsTest::CompiledShapeTest>
{
protected:
    static constexpr float kGroundTop = 62.0f;
    // The creature's centre, its half height above the ground.
    static constexpr XVector2f kHolderAt = {100.0f, kGroundTop + 9.0f};

    void SetUp() override
    {
        StoryTestOn<PhysicsTest::CompiledShapeTest>::SetUp();
        Start(2048, 1024, PhysicsTest::GroundFrom(900));
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        Build("Rule { When = \"Payload\"; Shock-Range = 1; }\n");
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        TweakCache::Clear();
        PayloadWatcherCache::Clear();
        GetGameHooks() = GameHooks();

        for (const auto& entry : fs::directory_iterator(fs::path(SALVO_CONTENT_DIR) / "scripts/Scripts/equip"))
            storage->files["scripts:/scripts/equip/" + entry.path().filename().string()] = ReadShipped(entry.path());
        std::string error;
        std::vector<std::string> inputs;
        const fs::path folder = fs::path(testing::TempDir());
        ASSERT_TRUE(ProduceWeaponCache(std::string(SALVO_CONTENT_DIR) + "/common/WeaponCache.txt", folder.string(), error, inputs))
            << error;
        storage->files["common:/WeaponCache.aim"] = ReadShipped(folder / "WeaponCache.aim");

        const std::string themes = ReadShipped(fs::path(SALVO_CONTENT_DIR) / "scripts/Scripts/Themes.txt");
        const QelPtr<QelScript::Datum> pThemes = Parse(themes, "Themes.txt");
        ASSERT_TRUE(pThemes);
        float fGravity = 0.0f;
        ASSERT_EQ(QelScript::ToNumber("Orchard.Theme.Physics.GravityFactor", pThemes, fGravity), S_OK);
        MatchSpec::Swap(*m_pOutsideSpec);
        GrubsTest::BuildConsistentSpec(2, 1, 1);
        MatchSpec::OpenRound();
        MatchSpec::SetGravityFactor(0, fGravity);

        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        taskMan = new TaskMan();
        taskMan->SetRoot(new TaskObject());
        taskMan->SetTime(1000);
        teams = new TeamLogic();
        teams->Start();
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        turn->SetWaterLevel(-100.0f);
        settings = new UISettings();
        ender = new BaseTurnEnder();
        stats = new GrubStats();
        stats->Setup();

        Qelmo::Get()->RegisterClass(&BazookaPayload::c_class);
        payloads = new PayloadMan();
        payloads->Start();
        EquipData::Load();
        aim = new AimAngleHelper();
        aim->Start();
        fuse = new FuseTimeHelper();
        fuse->Start();
        holder = MakeBody(kAS_Circle, kHolderAt, 1.0f);
        man->RebuildOverlapSpans();
        asserts.Clear();
    }

    void TearDown() override
    {
        gadgets.clear();
        holder.Release();
        EquipData::Release();
        payloads->OnKill();
        payloads = nullptr;
        Qelmo::Get()->UnregisterClass(&BazookaPayload::c_class);
        fuse = nullptr;
        aim = nullptr;
        stats = nullptr;
        ender = nullptr;
        settings = nullptr;
        turn = nullptr;
        teams = nullptr;
        taskMan->ClearRoot();
        taskMan = nullptr;
        taskManager = nullptr;
        MatchSpec::Swap(*m_pOutsideSpec);
        TweakCache::Clear();
        PayloadWatcherCache::Clear();
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        PhysicsMan::SetShapeShifter(0, 0, nullptr);
        StoryTestOn<PhysicsTest::CompiledShapeTest>::TearDown();
    }

    // The item's gadget aims 45 degrees up to the right and fires at full power; answers the
    // launch record the gadget made.
    PayloadParams FireAt45(int32_t nEquip)
    {
        class Recording : public ProjectileGadget
        {
        public:
            void AdjustLaunch(PayloadParams& params, GadgetUpdateRecord& record) override
            {
                ProjectileGadget::AdjustLaunch(params, record);
                launch = params;
            }
            PayloadParams launch;
        };
        Recording* pGadget = new Recording();
        gadgets.push_back(pGadget);
        pGadget->SetAimAngleHelper(aim);
        pGadget->SetFuseTimeHelper(fuse);
        pGadget->Start();
        AvatarHandle copy;
        copy.Copy(holder);
        pGadget->LoadTweaks(nEquip, EquipData::Get(nEquip), 0, 0, copy, g_NullTrackable, StoryArchive::kNone);
        pGadget->ReleaseControls();
        aim->SetAngle(1, 135.0f);
        pGadget->SetPower(1.0f);
        GadgetUpdateRecord record;
        record.m_Time = taskMan->GetGameClock();
        record.m_Facing = 1;
        pGadget->Fire(record);
        return pGadget->launch;
    }

    // The shell flown until it ends; where it was in its last frame in play.
    XVector2f FlyShell()
    {
        BasePayload* pShell = nullptr;
        for (uint32_t i = 0; i < payloads->GetPoolSize(kPayload_Bazooka); ++i)
            if (payloads->GetPoolEntry(kPayload_Bazooka, i)->IsInPlay()) pShell = payloads->GetPoolEntry(kPayload_Bazooka, i);
        EXPECT_NE(pShell, nullptr) << "no shell launched";
        if (!pShell) return {0.0f, 0.0f};
        XVector2f vLast = pShell->GetAvatarPosition();
        for (int nStep = 0; nStep < 2000 && pShell->IsInPlay(); ++nStep) {
            vLast = pShell->GetAvatarPosition();
            man->Update();
            taskMan->SetTime(taskMan->GetGameClock() + 33);
            pShell->LogicalUpdate(taskMan->GetGameClock());
        }
        EXPECT_FALSE(pShell->IsInPlay()) << "the shell never came down";
        return vLast;
    }

    QelPtr<TaskManager> taskManager;
    QelPtr<TaskMan> taskMan;
    QelPtr<TeamLogic> teams;
    QelPtr<BaseTurnStats> turn;
    QelPtr<UISettings> settings;
    QelPtr<BaseTurnEnder> ender;
    QelPtr<GrubStats> stats;
    QelPtr<PayloadMan> payloads;
    QelPtr<AimAngleHelper> aim;
    QelPtr<FuseTimeHelper> fuse;
    AvatarHandle holder;
    std::vector<QelPtr<BaseGadget>> gadgets;

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
};

TEST_F(ShippedShotTest, AFullPowerBazookaShotAt45DegreesLandsFarAcrossTheLandscape)
{
    const PayloadParams launch = FireAt45(kEquip_Bazooka);
    EXPECT_NEAR(launch.m_Velocity.x, launch.m_Velocity.y, 1e-3f) << "45 degrees up";
    EXPECT_GT(launch.m_Velocity.x, 0.0f);
    const XVector2f at = FlyShell();
    const float fWidth = landscape().GetWorldWidth();
    const float fRange = at.x - launch.m_Position.x;
    EXPECT_GE(fRange, 0.5f * fWidth) << "landed at " << at.x << " " << at.y;
    EXPECT_LE(fRange, 0.8f * fWidth) << "landed at " << at.x << " " << at.y;
    EXPECT_NEAR(at.y, kGroundTop, 20.0f) << "within one frame's fall of the ground, at " << at.x;

    const PayloadParams grenade = FireAt45(kEquip_Grenade);
    EXPECT_LT(grenade.m_Velocity.x, launch.m_Velocity.x) << "the throw is slower";
}

}  // namespace
