// The projectile family: the fused payload's countdown and detonation, the bursting bombs and
// their bomblets, the sinking kinds, the dynamite's own fuse, the strikes and the explosion
// payload.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/ProjectilePayload.h"
#include "Grubs/Game/ResourceGroupMan.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Counts launches against an expected number, as a strike's gadget does.
class StrikeWatcher final : public PayloadWatcher
{
public:
    // Expected count is fixed at construction, while the launched count starts at zero and moves
    // with each OnLaunch. A payload that asks whether it is the last of its strike can be tested
    // against these two numbers alone.
    explicit StrikeWatcher(uint32_t uExpected) : m_uExpected(uExpected) {}
    uint32_t GetExpectedCount() override { return m_uExpected; }
    uint32_t GetLaunchedCount() override { return m_uLaunched; }
    void OnLaunch(uint32_t) override { ++m_uLaunched; }
    // An ended bomb does not lower the launched count, so the count tells how many have gone out
    // and not how many are still in play.
    void OnEnd(uint32_t) override {}

private:
    uint32_t m_uExpected;
    uint32_t m_uLaunched = 0;
};

class PayloadKindTest : public PayloadManTest
{
protected:
    // The base set-up comes first because it registers the payload classes and writes the script
    // files, which have to be there before the manager starts and fills its pools. The water level
    // of -100 lies far below the launch height of 20, so a payload is dry until a test raises the
    // water.
    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        StartManager();
    }
    // The HUD and the turn statistics go before the base tear-down, which then kills the manager
    // and takes the task tree apart.
    void TearDown() override
    {
        m_hud.reset();
        turn = nullptr;
        PayloadManTest::TearDown();
    }

    void UseHud() { m_hud.emplace(); }

    // A payload of the kind launched from the record's tree with the fuse.
    template <class T>
    T& Launch(const char* pszKind, int32_t nFuse, const std::string& tuning = "", const std::string& second = "",
              XVector2f vVelocity = {0.0f, 0.0f})
    {
        // The fixture holds the tree in m_trees, so it outlives this call and stays alive for as
        // long as the test uses the payload.
        m_trees.push_back(KindTree(pszKind, tuning, second));
        PayloadParams record = Record(m_trees.back(), {16.0f, 20.0f}, vVelocity);
        // Set after Record has filled in its defaults, so the caller's fuse is the one that
        // counts. A value of -1 means no fuse.
        record.m_Fuse = nFuse;
        BasePayload* pPayload = manager->CreatePayload(record);
        EXPECT_NE(pPayload, nullptr) << pszKind;
        // The cast is unchecked: T has to be the class that pszKind stands for, or one of its
        // bases. Tests that need only the common interface pass BasePayload.
        return *static_cast<T*>(pPayload);
    }

    // Pool entries exist whether or not they are in play, so the count adds up the flags of the
    // whole pool instead of using its size.
    uint32_t InPlay(kPayload Kind) const
    {
        uint32_t uCount = 0;
        for (uint32_t i = 0; i < manager->GetPoolSize(Kind); ++i) uCount += manager->GetPoolEntry(Kind, i)->IsInPlay();
        return uCount;
    }

    QelPtr<BaseTurnStats> turn;
    std::vector<QelPtr<Datum>> m_trees;

private:
    // Empty unless a test calls UseHud, so only tests that show something on the HUD pay for one.
    std::optional<GrubsTest::HudScope> m_hud;
};

TEST_F(PayloadKindTest, AFuseCountsDownAndDetonatesWhenTheClockReachesIt)
{
    UseHud();
    TimeBombPayload& grenade = Launch<TimeBombPayload>("kPayload_Grenade", 2500, "DisplayTimeBombCountdown = true;");
    EXPECT_EQ(grenade.GetDataSize(), 181u);
    // The launch time is 1000, so a fuse of 2500 gives a timer of 3500. The timer is an absolute
    // time, not a remainder.
    EXPECT_EQ(grenade.GetTimer(), 3500u);

    // The expected figures fit the remaining time divided by 1000, cut towards zero, plus one,
    // with 99 in place of a negative result. At 1000 there are 2500 left, giving 2 + 1 = 3; at
    // 3600 the timer is 100 past, giving 0 + 1 = 1; at 4600 it is 1100 past, giving -1 + 1 = 0; at
    // 5600 the result would be -1, so 99 shows.
    const struct
    {
        uint32_t uNow;
        uint32_t uShown;
    } countdowns[] = {{1000, 3}, {3100, 1}, {3499, 1}, {3500, 1}, {3600, 1}, {4600, 0}, {5600, 99}};
    for (const auto& c : countdowns) EXPECT_EQ(grenade.GetCountdown(c.uNow), c.uShown) << c.uNow;

    // One 33 ms update before the timer: the grenade must still be there, which pins the
    // detonation to the next step.
    Step(grenade, 3467);
    EXPECT_TRUE(grenade.IsInPlay());
    Step(grenade, 3500);
    EXPECT_FALSE(grenade.IsInPlay()) << "the update where now equals the timer";
    EXPECT_EQ(grenade.GetTimer(), TimeBombPayload::kNoFuse);

    // Without a fuse: 99 shown, no detonation by time.
    TimeBombPayload& loose = Launch<TimeBombPayload>("kPayload_Grenade", -1);
    EXPECT_EQ(loose.GetCountdown(5000), 99u);
    // Close to the top of the 32-bit clock, so a missing fuse is shown not to act as a very late
    // one at this time.
    Step(loose, 0xFFFFFFF0);
    EXPECT_TRUE(loose.IsInPlay());
    // A fuse of -1 is a legal value and raises no report, unlike the -5 in the next test.
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(PayloadKindTest, AFuseThatWouldWrapTheClockStopsShortOfIt)
{
    const QelPtr<Datum> pTree = KindTree("kPayload_Grenade");
    // The timer is launch time plus fuse, held below the wrap. 1000 is 0x3E8, and 0x3E8 +
    // 0x7FFFFFFF = 0x800003E7 fits. 0xFFFFF000 + 0x2000 would wrap to 0x1000, so it is capped and
    // reported, while 0xFFFFF000 + 0xFFE lands exactly on the cap and is not. A negative fuse
    // other than -1 is capped and reported; a zero fuse is reported too but keeps the launch time
    // as its timer.
    const struct
    {
        uint32_t uLaunch;
        int32_t nFuse;
        uint32_t uTimer;
        bool bReported;
    } cases[] = {
        {1000, 0x7FFFFFFF, 0x800003E7, false},
        {0xFFFFF000, 0x2000, TimeBombPayload::kLatestTimer, true},
        {0xFFFFF000, 0xFFE, TimeBombPayload::kLatestTimer, false},
        {1000, -5, TimeBombPayload::kLatestTimer, true},
        {1000, 0, 1000, true},
    };
    for (const auto& c : cases) {
        PayloadParams record = Record(pTree);
        record.m_LaunchTime = c.uLaunch;
        record.m_Fuse = c.nFuse;
        auto* pGrenade = static_cast<TimeBombPayload*>(manager->CreatePayload(record));
        ASSERT_NE(pGrenade, nullptr);
        EXPECT_EQ(pGrenade->GetTimer(), c.uTimer) << c.nFuse;
        // The reports are taken inside the loop so that each case answers for its own.
        EXPECT_EQ(TakeChecks().size(), c.bReported ? 1u : 0u) << c.nFuse;
    }
}

TEST_F(PayloadKindTest, ABurstingBombLaunchesItsBombletsWhichGoOffAtTheirFirstSolidContact)
{
    const std::string bomb = "ChainedPayloads = 5; ChainedMinSpeed = 100; ChainedMaxSpeed = 200; ChainedMinAngle = -30; "
                             "ChainedMaxAngle = 30;";
    // A fuse of 100 from the launch at 1000 makes the burst due at 1100.
    BurstingBombPayload& cluster = Launch<BurstingBombPayload>("kPayload_ClusterBomb", 100, bomb);
    EXPECT_EQ(cluster.GetDataSize(), 189u);
    EXPECT_EQ(cluster.GetBurstLive().m_Fused, 1u);
    EXPECT_EQ(cluster.GetBurstLive().m_BombletCountdown, 0);

    // The fused bomb meets a creature and stays in play.
    const AvatarHandle creature = Partner("Grub", {30.0f, 20.0f});
    cluster.OnInteraction(Contact(cluster, creature));
    EXPECT_TRUE(cluster.IsInPlay());

    Step(cluster, 1100);
    EXPECT_FALSE(cluster.IsInPlay());
    // The cluster itself has left play, so the five entries counted here are exactly the
    // ChainedPayloads of the tuning.
    ASSERT_EQ(InPlay(kPayload_ClusterBomb), 5u);
    // Six entries cover the cluster and its five bomblets; the one out of play is skipped.
    for (uint32_t i = 0; i < 6; ++i) {
        auto* pBomblet = static_cast<BurstingBombPayload*>(manager->GetPoolEntry(kPayload_ClusterBomb, i));
        if (!pBomblet->IsInPlay()) continue;
        // KindTree writes two Payload blocks into the item, and the bomblets carry index 1.
        EXPECT_EQ(pBomblet->GetPayloadIndex(), 1u);
        EXPECT_EQ(pBomblet->GetBurstLive().m_Fused, 0u);
        EXPECT_EQ(pBomblet->GetBurstLive().m_BombletCountdown, 2);
        const XVector2f v = pBomblet->GetAvatar().GetVelocity();
        // Body velocity is per update step, while the tuned speeds are not, so it is divided by
        // kStep before the comparison with 100 and 200. The 0.1 on either side allows for float
        // rounding.
        const float fSpeed = std::sqrt(v.x * v.x + v.y * v.y) / kStep;
        EXPECT_GE(fSpeed, 99.9f);
        EXPECT_LE(fSpeed, 200.1f);
        EXPECT_GT(v.y, 0.0f) << "within 30 degrees of straight up";
    }
    // Ending the cluster moved its handle on by 0x10000, so taking that off gives the handle it
    // had in play, which the manager still holds as its focus.
    EXPECT_EQ(manager->GetFocusedHandle(), cluster.GetHandle() - 0x10000) << "bomblets do not take the focus";

    // Bomblets: every solid response sets one off; other payloads do not.
    const struct
    {
        const char* token;
        bool bExplodes;
    } contacts[] = {{"Landscape", true}, {"Grub", true},       {"Payload", false},
                    {"Obstacle", true},  {"ActiveGrub", true}, {"Barrel", true}};
    for (const auto& c : contacts) {
        // With no fuse, a pod bomb launched directly behaves as a bomblet does, so no parent has
        // to burst first.
        BurstingBombPayload& bomblet = Launch<BurstingBombPayload>("kPayload_PodBomb", -1);
        const AvatarHandle partner = Partner(c.token, {40.0f, 20.0f});
        bomblet.OnInteraction(Contact(bomblet, partner));
        EXPECT_EQ(bomblet.IsInPlay(), !c.bExplodes) << c.token;
        // Survivors are ended by hand so that no payload from one case is still in play during the
        // next.
        if (bomblet.IsInPlay()) bomblet.End();
    }
    EXPECT_TRUE(TakeChecks().empty());
}

TEST_F(PayloadKindTest, FusedKindsInWaterStopAndSinkAtHalfGravity)
{
    for (const char* pszKind : {"kPayload_Grenade", "kPayload_ClusterBomb", "kPayload_PodBomb"}) {
        // The sideways speed of 50 gives the later check for zero something to prove.
        BasePayload& payload = Launch<BasePayload>(pszKind, 2000, "", "", {50.0f, -80.0f});
        // The water rises to 22 only after the launch at height 20, so the payload is under the
        // surface by its first update.
        turn->SetWaterLevel(22.0f);
        Step(payload, 1033);
        EXPECT_TRUE(payload.IsInWater()) << pszKind;
        EXPECT_EQ(payload.GetLive().m_GravityFactor, 0.5f) << pszKind;
        EXPECT_EQ(payload.GetAvatar().GetVelocity().x, 0.0f) << pszKind;
        // The fuse ends it there without an explosion.
        Step(payload, 3000);
        EXPECT_FALSE(payload.IsInPlay()) << pszKind;
        // Lowered again, or the next kind would be launched already under water.
        turn->SetWaterLevel(-100.0f);
    }
}

TEST_F(PayloadKindTest, DynamiteKeepsItsOwnFuseAndItsGraceAmongTheBodies)
{
    DynamitePayload& stick = Launch<DynamitePayload>("kPayload_Dynamite", 500);
    // The record asks for 500, which would give 1500, but the tuning's FuseDelayOverride of 3000
    // wins and the timer is 4000.
    EXPECT_EQ(stick.GetTimer(), 1000u + 3000u) << "FuseDelayOverride replaces the record's fuse";
    // Twelve updates, from 1033 to 1396, with the grace count checked after each one.
    for (uint32_t uNow = 1033; uNow < 1400; uNow += 33) {
        Step(stick, uNow);
        EXPECT_EQ(stick.GetLive().m_GraceCount, 0u);
    }
    EXPECT_TRUE(stick.IsInPlay());
}

// The call-out of a strike ("SoundBankMisc_AIRSTRIKE" at the turn position) is its last bomb's.
TEST_F(PayloadKindTest, OnlyTheLastBombOfAStrikeCallsItOut)
{
    StrikeWatcher watcher(5);
    PayloadWatcherCache::Register(&watcher);
    const QelPtr<Datum> pTree = KindTree("kPayload_AirStrike");
    for (int i = 0; i < 5; ++i) {
        PayloadParams record = Record(pTree);
        record.m_pWatcher = &watcher;
        const auto* pBomb = static_cast<const ProjectilePayload*>(manager->CreatePayload(record));
        ASSERT_NE(pBomb, nullptr);
        // Only the launch with i equal to 4 brings the watcher's count to the expected 5; the
        // first four leave it short.
        EXPECT_EQ(pBomb->IsLastOfStrike(), i == 4) << i;
    }

    // A bomb without a watcher is no strike's.
    const QelPtr<Datum> pNapalm = KindTree("kPayload_NapalmStrike");
    const auto* pLone = static_cast<const ProjectilePayload*>(manager->CreatePayload(Record(pNapalm)));
    ASSERT_NE(pLone, nullptr);
    EXPECT_FALSE(pLone->IsLastOfStrike());
    // A strike of one bomb: its first launch is also its last, so the same kind that was no
    // strike's above now qualifies.
    StrikeWatcher single(1);
    PayloadWatcherCache::Register(&single);
    PayloadParams last = Record(pNapalm);
    last.m_pWatcher = &single;
    const auto* pLast = static_cast<const ProjectilePayload*>(manager->CreatePayload(last));
    ASSERT_NE(pLast, nullptr);
    EXPECT_TRUE(pLast->IsLastOfStrike());
}

TEST_F(PayloadKindTest, AMeteorExplodesOnSolidGroundAndEndsQuietlyInWater)
{
    // Unlike the bomblets, a meteor is not set off by a barrel.
    const struct
    {
        const char* token;
        bool bExplodes;
    } contacts[] = {{"Landscape", true}, {"Grub", true},        {"Payload", false},
                    {"Obstacle", true},  {"ActiveGrub", true},  {"Barrel", false}};
    for (const auto& c : contacts) {
        BasePayload& meteor = Launch<BasePayload>("kPayload_Armageddon", -1);
        const AvatarHandle partner = Partner(c.token, {40.0f, 20.0f});
        meteor.OnInteraction(Contact(meteor, partner));
        EXPECT_EQ(meteor.IsInPlay(), !c.bExplodes) << c.token;
        if (meteor.IsInPlay()) meteor.End();
    }
    BasePayload& meteor = Launch<BasePayload>("kPayload_Armageddon", -1);
    turn->SetWaterLevel(22.0f);
    Step(meteor, 1033);
    EXPECT_FALSE(meteor.IsInPlay());
}

TEST_F(PayloadKindTest, ProjectilesCarryTheirTrailsAndBlastUntilTheirEnd)
{
    GrubsTest::EffectsScope fx({"ShellTrailFX", "BlastFX", "MeteorFireFX", "DynamiteFireFX"});
    EffectsMan& effects = fx.Effects();
    const std::string effectKeys =
        "TrailEffect = ShellTrailFX; TrailLocator = \"\"; BlastEffect = BlastFX; FireTrailEffect = MeteorFireFX; "
        "FireTrailLocator = \"\";";
    const struct
    {
        const char* pszKind;
        const char* pszOwn;  // the kind's own effect besides the trail
    } kinds[] = {{"kPayload_Bazooka", nullptr}, {"kPayload_MegaMortar", nullptr},
                 {"kPayload_Armageddon", "MeteorFireFX"}, {"kPayload_Dynamite", "DynamiteFireFX"}};
    for (const auto& kind : kinds) {
        // Made is a running total over the whole test, so the trail is judged by the difference
        // from before the launch.
        const int32_t nTrails = fx.Made("ShellTrailFX");
        ProjectilePayload& shell = Launch<ProjectilePayload>(kind.pszKind, -1, effectKeys);
        // Dynamite is given the same TrailEffect key as the others and still makes no trail.
        const bool bTrail = std::string(kind.pszKind) != "kPayload_Dynamite";
        EXPECT_EQ(fx.Made("ShellTrailFX") - nTrails, bTrail ? 1 : 0) << kind.pszKind;
        if (kind.pszOwn) {
            // The plain total will do here because each of these effects belongs to a single kind
            // in the table.
            EXPECT_EQ(fx.Made(kind.pszOwn), 1) << kind.pszKind;
        }
        // Trail and own effect each follow the body: two for the meteor, one for each of the
        // others.
        EXPECT_EQ(effects.GetLive().m_FollowCount, (bTrail ? 1u : 0u) + (kind.pszOwn ? 1u : 0u)) << kind.pszKind;
        shell.Detonate();
        // -1 stands for no effect, and the next line uses the value to look the effect up, so the
        // test stops here if there is none.
        ASSERT_NE(shell.GetBlastEffect(), -1) << kind.pszKind;
        EXPECT_EQ(effects.GetParticleEffect(shell.GetBlastEffect())->GetLive().m_Position[0], 16.0f) << "at the body";
        shell.End();
        EXPECT_EQ(shell.GetTrailEffect(), -1);
        EXPECT_EQ(shell.GetBlastEffect(), -1);
        EXPECT_EQ(effects.GetLive().m_ParticleEffectCount, 0) << kind.pszKind;
        EXPECT_EQ(effects.GetLive().m_FollowCount, 0u) << kind.pszKind;
    }

    // In water nothing blasts; a restore lets the trail go; the AI's simulation makes nothing.
    ProjectilePayload& wet = Launch<ProjectilePayload>("kPayload_Bazooka", -1, effectKeys);
    turn->SetWaterLevel(22.0f);
    Step(wet, 1033);
    wet.Detonate();
    // One blast came from each of the four kinds above; the shell in the water adds none.
    EXPECT_EQ(fx.Made("BlastFX"), 4);
    if (wet.IsInPlay()) wet.End();
    turn->SetWaterLevel(-100.0f);
    ProjectilePayload& restored = Launch<ProjectilePayload>("kPayload_Bazooka", -1, effectKeys);
    ASSERT_NE(restored.GetTrailEffect(), -1);
    restored.OnPostRestore();
    EXPECT_EQ(restored.GetTrailEffect(), -1);
    restored.End();
    const int32_t nTrails = fx.Made("ShellTrailFX");
    m_trees.push_back(KindTree("kPayload_Bazooka", effectKeys));
    // The pool entry is launched directly, without the manager's CreatePayload. The earlier
    // bazookas have all been ended, so entry 0 is free.
    BasePayload& simulated = *manager->GetPoolEntry(kPayload_Bazooka, 0);
    g_SimulationMode = 1;
    ASSERT_TRUE(simulated.Launch(Record(m_trees.back(), {16.0f, 20.0f}, {0.0f, 0.0f})));
    simulated.End();
    // The mode is a global, so it is put back as soon as the simulated payload has ended.
    g_SimulationMode = 0;
    EXPECT_EQ(fx.Made("ShellTrailFX"), nTrails);
}

TEST_F(PayloadKindTest, ASkydiverOpensOnceAfterItsTimeAndKeepsThatAcrossARestore)
{
    SkydiverStrikePayload& diver = Launch<SkydiverStrikePayload>("kPayload_SkydiverStrike", -1, "", "", {100.0f, -50.0f});
    EXPECT_EQ(diver.GetDataSize(), 158u);
    Step(diver, 2000);
    // SkydiveTime of 1 is a second, so the limit is 1000 + 1000 = 2000. Reaching it exactly is not
    // enough; the update at 2033 opens it.
    EXPECT_FALSE(diver.IsSkydiving()) << "not before launch time + SkydiveTime";
    const float fFallSpeed = diver.GetAvatar().GetVelocity().y;
    diver.LogicalUpdate(2033);
    ASSERT_TRUE(diver.IsSkydiving());
    // Opening removes the sideways speed and leaves the fall almost as it was. The gravity of 0.25
    // and wind of 2 below come from the tuning's SkydiveGravity and SkydiveWind.
    EXPECT_EQ(diver.GetAvatar().GetVelocity().x, 0.0f);
    EXPECT_NEAR(diver.GetAvatar().GetVelocity().y, fFallSpeed, 0.2f);
    EXPECT_EQ(diver.GetLive().m_GravityFactor, 0.25f);
    EXPECT_EQ(diver.GetLive().m_WindFactor, 2.0f);

    std::vector<uint8_t> block(diver.GetDataSize());
    ASSERT_EQ(diver.SaveLiveData(block.data()), 158u);
    // The first byte of the saved block holds the open state, which is how it survives a restore.
    EXPECT_EQ(block[0], 1u);
    ASSERT_EQ(diver.RestoreLiveData(block.data()), 158u);
    diver.OnPostRestore();
    // A fresh sideways speed shows up a second opening, which would set it back to zero as the
    // first one did.
    diver.GetAvatar().SetVelocity({5.0f, -1.0f});
    diver.LogicalUpdate(2066);
    EXPECT_TRUE(diver.IsSkydiving());
    EXPECT_EQ(diver.GetAvatar().GetVelocity().x, 5.0f) << "an open skydiver does not open again";
}

TEST_F(PayloadKindTest, AnExplosionPayloadIsOutOfPlayBeforeItsLaunchReturns)
{
    const QelPtr<const Datum> pTool = PayloadData::Get(kSP_ExplosionTool);
    ASSERT_TRUE(pTool);
    PayloadParams record = Record(pTool);
    // One past the last valid id, so the lookup has to be refused. The payload still keeps the id
    // as it was given.
    record.m_ExplosionEquip = kEquip_Max;
    auto* pPayload = static_cast<ExplosionPayload*>(manager->CreatePayload(record));
    ASSERT_NE(pPayload, nullptr);
    // The payload has finished its work inside CreatePayload, yet the pointer can still be read
    // because the pool keeps the entry.
    EXPECT_FALSE(pPayload->IsInPlay());
    EXPECT_EQ(pPayload->GetEquipId(), static_cast<int32_t>(kEquip_Max));
    EXPECT_EQ(pPayload->GetDataSize(), 161u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"(0 <= EquipID) && (EquipID < kEquip_Max)"})
        << "no equipment is read for an id outside the table";
}

TEST_F(PayloadKindTest, OnlyASoldierSetsOffAFuseByHandAndOnlyAfterReleasingFire)
{
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    std::string classes =
        "File { Soldier { Type = GrubClass; GrubClass { Name = n; Desc = d; MeshResource = m; ElectrocutedMeshResource = e;"
        " ShortName = Soldier; } } Scout { Type = GrubClass; GrubClass { Name = n; Desc = d; MeshResource = m;"
        " ElectrocutedMeshResource = e; ShortName = Scout; } } }";
    const QelPtr<XStaticStream> pStream = XStaticStream::Create(classes.data(), static_cast<uint32_t>(classes.size()));
    ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Classes.txt"), S_OK);
    QelPtr<GrubStats> stats = new GrubStats();
    // setClass writes to the run of creature 0, so that creature has to be the turn's current one.
    turn->SetCurrentGrub(0);
    // The turn's creature's class text in the statistics' run.
    auto setClass = [&](const char* pszClass) {
        std::vector<uint8_t> block(stats->GetDataSize());
        stats->SaveLiveData(block.data());
        // The whole 32-byte field is cleared first because the copy leaves out the terminator:
        // "Scout" written over "Soldier" would otherwise read "Scouter".
        std::memset(&block[64], 0, 32);
        std::memcpy(&block[64], pszClass, std::strlen(pszClass));
        stats->RestoreLiveData(block.data());
    };
    // The "Fire" state the payload's input node last saw (the input record's state byte).
    auto setFire = [](TimeBombPayload& bomb, uint8_t uState) {
        // The state is changed by saving the live block, patching byte 8 and restoring it, which
        // needs no real input device.
        std::vector<uint8_t> block(bomb.GetDataSize());
        bomb.SaveLiveData(block.data());
        block[8] = uState;
        bomb.RestoreLiveData(block.data());
    };

    // A press counts only after the button has been seen up. In the first row 0x00 is up and 0x21
    // is the press; in the second 0x04 is held, 0x00 is up and 0x84 is the press. In the third
    // each state has 0x01 set, so the press bit in 0x21 does nothing. The Scout gets a proper
    // release and press, and only its class stops it.
    const struct
    {
        const char* grubClass;
        uint8_t states[3];
        bool bDetonates;
    } cases[] = {
        // Up (neither 0x01 nor 0x04), then pressed (0x20 or 0x80).
        {"Soldier", {0x00, 0x21, 0x01}, true},
        {"Soldier", {0x04, 0x00, 0x84}, true},
        // Held since before the launch: never seen up.
        {"Soldier", {0x21, 0x01, 0x21}, false},
        {"Scout", {0x00, 0x21, 0x80}, false},
    };
    for (const auto& c : cases) {
        setClass(c.grubClass);
        // The fuse would run out at 61000, far beyond the update at 1033, so a grenade that goes
        // off here was set off by hand.
        TimeBombPayload& bomb = Launch<TimeBombPayload>("kPayload_Grenade", 60000, "SoldierManualDetonate = true;");
        PayloadControlRecord controls;
        for (const uint8_t uState : c.states) {
            // The state is written before each HandleInput call, so the bomb sees the three states
            // in order, one per call.
            setFire(bomb, uState);
            bomb.HandleInput(controls);
        }
        // The result is read only after this update, so the test does not depend on whether the
        // input call or the update ends the bomb.
        bomb.LogicalUpdate(1033);
        EXPECT_EQ(bomb.IsInPlay(), !c.bDetonates) << c.grubClass << " " << int(c.states[0]);
        if (bomb.IsInPlay()) bomb.End();
    }
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest
