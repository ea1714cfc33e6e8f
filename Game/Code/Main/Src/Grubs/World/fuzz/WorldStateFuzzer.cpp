// Restores a world manager's live run from any bytes, as replays and peers hand them over: the
// first byte picks the manager (water, activities, explosions, background, scenery, speech, a
// girder, a flame, a barrel, a particle effect, the effects manager), the rest is laid over a run
// that manager saved in a small world (a basin with water in it, a busy activity list, three live
// explosions, a rising water); over the water's from its counts and queues at the end on, then
// its first droplets. A run the manager takes is then worked on: the water for three updates and
// its four queries, the activities' collection and busy test, the explosions' updates, one more
// explosion and a peek of every record, the background's updates and another rise, every scenery
// handle and each object's release (which walks the chain ends), the speech manager's swaps and
// first-blood check, the girder's flags, the flame's updates, a blast and its end, the barrel's
// lighting and updates, a particle effect's restore, ten updates and release, the effects
// manager's updates, preset fades and handles. A refused run must leave the saved one in place.

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/TransientParticleEffect.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/Barrel.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/Girder.h"
#include "Grubs/World/GrubGroupMan.h"
#include "Grubs/World/SceneryMan.h"
#include "Grubs/World/Flame.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "XMath/QelInvSqrt.h"
#include "app/TaskManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds altered save blocks to one game manager at a time and checks that each comes through with
// its limits intact. One shared world is built once; its constructor sets up every manager, runs
// it a little and keeps the bytes it saves as that manager's run. For an input, the first byte
// picks a function, which lays the remaining bytes over a copy of the run and hands the result to
// the manager's restore. Accepted blocks are then put to work through updates and calls, with
// bounds checked afterwards. The managers, the turn's values and the clock live on between inputs,
// so most functions put back the state they depend on before they start.
enum FuzzedManager : uint8_t
{
    kFuzz_Water,
    kFuzz_Activities,
    kFuzz_Explosions,
    kFuzz_Background,
    kFuzz_Scenery,
    kFuzz_Speech,
    kFuzz_Girder,
    kFuzz_Flame,
    kFuzz_Barrel,
    kFuzz_ParticleEffect,
    kFuzz_Effects,
    kFuzz_ThemeBackground,
    // Must stay last: it is the divisor that turns the first input byte into a manager. It is 12
    // here, so a byte of 25 gives 25 % 12 = 1, the activities. Another manager changes the
    // divisor, and with it what stored inputs with a first byte of 12 or more select.
    kFuzz_ManagerCount
};

// A 256 x 128 pixel landscape at half a unit a pixel: ground below y 14 and two walls up to y 44,
// a basin from x 20 to 108; the water's settings; the logical generator.
struct WorldFuzzWorld
{
    // The order matters. Options and the landscape come before the managers, and each run is saved
    // as soon as its manager holds something worth altering, before later set-up can touch it. The
    // activity list is shared, so it is put back after the managers that may add to it.
    WorldFuzzWorld()
    {
        QelFuzzSilenceChecks();
        QelInvSqrtStart();
        GameOptions::Create();
        WaterTest::WriteWaterOptions();

        landscape = std::make_unique<BaseLandscape>();
        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, 256, 128, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(128);
        for (uint32_t x = 0; x < 256; ++x) {
            spans.StartLine(x);
            // Rows count from the top and heights from the bottom: row 100 of 128 lies at (128 -
            // 100) * 0.5 = 14 units and row 40 at 44. The walls end at columns 40 and 216, which
            // are x 20 and 108.
            spans.StartSpan((x < 40 || x >= 216) ? 40 : 100);
            spans.EndSpan(127);
        }
        // The landscape keeps a separate span array for the water, so the basin has to be copied
        // there as well. The copy comes after the last column is written, or the water's ground
        // would be incomplete.
        spans.CopyTo(&landscape->GetWaterSpanArray());

        postmaster = MakeTaskObject<Postmaster>();
        postmaster->Start();
        physics = MakeTaskObject<PhysicsMan>();
        physics->Start();

        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(7);

        water = new DynamicWaterMan();
        water->Reset();
        // The three requests are only queued here; the steps below give the water the chance to
        // work them off. The saved run therefore comes from water that has been through updates,
        // not from a fresh manager.
        water->QueueFillArea(24.0f, 15.0f, 60.0f, 24.0f, 0.0f, 0.0f);
        water->QueueAddWater(80.0f, 40.0f, 60, 8.0f, 8.0f, 0.0f, -0.1f);
        water->QueueRemoveCircle(4.0f, 30.0f, 16.0f, 5);
        for (uint32_t u = 1; u <= 6; ++u) {
            // Step runs only when PrepareStep agrees, the same pairing FuzzWater uses. The times
            // passed are 33 to 198.
            if (water->PrepareStep(u * 33)) water->Step();
        }
        waterRun.resize(water->GetDataSize());
        water->SaveLiveData(waterRun.data());

        activities = new ActivityMan();
        activities->Start();
        // AddActivity's result names the new entry for the setters, so the three entries differ:
        // one has a type set, one a flag, and one is left as it was added.
        activities->SetActivityType(activities->AddActivity(0x01000005), 4);
        activities->SetActivityFlag(activities->AddActivity(0x00FFFFFF), 1);
        activities->AddActivity(0x0100FFFF);
        activityRun.resize(activities->GetDataSize());
        activities->SaveLiveData(activityRun.data());

        // Without stories an explosion reads 0 for every value: records that end at once.
        explosions = new ExplosionMan();
        explosions->Start();
        for (float x : {30.0f, 60.0f, 90.0f}) explosions->Explode({x, 30.0f}, 0, "", true, true);
        explosionRun.resize(explosions->GetDataSize());
        explosions->SaveLiveData(explosionRun.data());

        // The level and its target start equal at 10, so the rise of 2 below is the only one under
        // way when the background's run is saved. FuzzBackground sets up the same picture with 10
        // and 12.
        turn = new BaseTurnStats();
        turn->SetWaterLevel(10.0f);
        turn->SetTargetWaterLevel(10.0f);
        background = new BackgroundMan();
        background->RaiseWater(2.0f);
        backgroundRun.resize(background->GetDataSize());
        background->SaveLiveData(backgroundRun.data());
        // The theme's background without a theme or meshes: three wind items at most, none made.
        themeBackground = new BaseBackground();
        themeBackground->Start();
        // The wind is set before the updates so that the saved run comes from a background that
        // has had wind for 90 updates, or 90 * 33 = 2970 on the clock.
        turn->SetWind(0.6f);
        for (uint32_t i = 0; i < 90; ++i) themeBackground->LogicalUpdate(clock += 33);
        themeBackgroundRun.resize(themeBackground->GetDataSize());
        themeBackground->SaveLiveData(themeBackgroundRun.data());
        // Drops whatever the explosions, the rising water and the background's updates have done
        // to the shared activity list, so the next managers start with the three entries saved
        // above.
        activities->RestoreLiveData(activityRun.data());
        scenery = new SceneryMan();
        scenery->Start();
        sceneryRun.resize(scenery->GetDataSize());
        scenery->SaveLiveData(sceneryRun.data());
        group = new GrubGroupMan();
        group->Start();
        // A swap before the save makes the speech run differ from that of a manager that has only
        // been started.
        group->OnWeaponSwap();
        groupRun.resize(group->GetDataSize());
        group->SaveLiveData(groupRun.data());
        QelPtr<IXUnknown> pGirder = Girder::c_class.CreateInstance();
        girder = static_cast<Girder*>(static_cast<IXSerializable*>(pGirder.operator->()));
        girder->Start();
        girderRun.resize(girder->GetDataSize());
        girder->SaveLiveData(girderRun.data());

        // A landed flame over the basin, its ground burn running.
        flame = new Flame();
        flame->Start();
        flame->Ignite({60.0f, 30.0f}, {0.1f, 0.2f}, 5000, -1, true);
        flame->SetState(Flame::kState_Landed);
        flameRun.resize(flame->GetDataSize());
        flame->SaveLiveData(flameRun.data());
        activities->RestoreLiveData(activityRun.data());

        // A pooled barrel, as the payload manager makes it.
        barrel = MakeTaskObject<Barrel>();
        // The payload id and the handle are given before Start, so the barrel already has its
        // identity when it starts and when its run is saved.
        barrel->SetPayloadID(kPayload_Barrel);
        barrel->SetHandle(kPayload_Barrel * 43);
        barrel->Start();
        barrelRun.resize(barrel->GetDataSize());
        barrel->SaveLiveData(barrelRun.data());

        // A played effect whose resource this world does not have.
        effect = new BaseParticleEffect();
        effect->Start();
        effect->Init("Sparks");
        effect->SetPosition({10.0f, 20.0f, 0.0f});
        effect->Play();
        effect->SetEndless();
        effectRun.resize(effect->GetDataSize());
        effect->SaveLiveData(effectRun.data());

        // The effects manager with its entities, a few handles in use and a preset name known.
        for (QelClass* pClass : {&BaseParticleEffect::c_class, &TransientParticleEffect::c_class})
            Qelmo::Get()->RegisterClass(pClass);
        // FuzzEffects requests and withdraws a layer by this very name, so the two spellings must
        // stay the same.
        Dictionary::Intern("Popup");
        effects = new EffectsMan();
        effects->Start();
        for (const char* pszName : {"Sparks", "Smoke", "Trail"})
            effects->StartEffectAt(effects->CreateParticleEffect(pszName), 4.0f, 5.0f);
        effects->DiscardEffect(1);
        effects->PlayEffect("Splash", {1.0f, 2.0f, 0.0f});
        effectsRun.resize(effects->GetDataSize());
        effects->SaveLiveData(effectsRun.data());
    }

    // Makes an object through its class's factory and returns it as its own type. The casts are
    // unchecked: they hold only for classes whose factory hands out the IXUnknown of their
    // IXSerializable base. The returned pointer is built before pObject lets go, so the object is
    // held throughout.
    template <class T>
    static QelPtr<T> MakeTaskObject()
    {
        QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
        return static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()));
    }

    // Members are destroyed in reverse order of declaration. Being first, the landscape goes last,
    // after the pointers to the managers that work on it have been released.
    std::unique_ptr<BaseLandscape> landscape;
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> physics;
    QelPtr<TaskManager> tasks;
    QelPtr<DynamicWaterMan> water;
    QelPtr<ActivityMan> activities;
    QelPtr<ExplosionMan> explosions;
    QelPtr<BaseTurnStats> turn;
    QelPtr<BackgroundMan> background;
    QelPtr<BaseBackground> themeBackground;
    QelPtr<Flame> flame;
    // The saved runs are the fixed starting points for all inputs. Overlay alters a copy, so they
    // keep the bytes the constructor stored, and the checks after a refusal can compare against
    // them.
    std::vector<uint8_t> waterRun;
    std::vector<uint8_t> activityRun;
    std::vector<uint8_t> explosionRun;
    std::vector<uint8_t> backgroundRun;
    std::vector<uint8_t> themeBackgroundRun;
    std::vector<uint8_t> flameRun;
    QelPtr<SceneryMan> scenery;
    QelPtr<GrubGroupMan> group;
    QelPtr<Girder> girder;
    std::vector<uint8_t> sceneryRun;
    std::vector<uint8_t> groupRun;
    std::vector<uint8_t> girderRun;
    QelPtr<Barrel> barrel;
    std::vector<uint8_t> barrelRun;
    QelPtr<BaseParticleEffect> effect;
    std::vector<uint8_t> effectRun;
    QelPtr<EffectsMan> effects;
    std::vector<uint8_t> effectsRun;
    // Set before the constructor's body runs, although it is declared last, so the background's
    // updates there can already use it. Those take it from 1000 to 3970. The fuzz functions only
    // ever add to it, and restoring a run does not put it back.
    uint32_t clock = 1000;
};

WorldFuzzWorld& TheWorldFuzzWorld()
{
    // Built on the first call, which LLVMFuzzerInitialize makes, so no input pays for the set-up.
    // All later calls return the same world with whatever state the last input left.
    static WorldFuzzWorld s_world;
    return s_world;
}

// The saved run with the input laid over it from the byte at uFrom on; what the end leaves over
// goes over the run's first bytes.
std::vector<uint8_t> Overlay(const std::vector<uint8_t>& run, const uint8_t* pData, size_t size, size_t uFrom = 0)
{
    std::vector<uint8_t> block = run;
    // The block keeps the run's length, as the restore is given no size of its own; input beyond
    // that length is ignored. With a run of 10 bytes and uFrom 7, five input bytes land at 7, 8,
    // 9, 0 and 1. An empty input gives the run unchanged, and an empty run never reaches the
    // division.
    for (size_t i = 0; i < size && i < block.size(); ++i) block[(uFrom + i) % block.size()] = pData[i];
    return block;
}

// The water's run is mostly droplet buffers and grids; its counts, queues and counters sit at
// its end, which the input covers first.
constexpr size_t kWaterTail = offsetof(DynamicWaterLive, m_AddWater);

// Starts from the saved water, then offers the altered block. A result of 0 means refused, and
// then the water must save to exactly the bytes it had before. The steps and queries run only on
// an accepted block.
void FuzzWater(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    DynamicWaterMan& water = *world.water;
    water.RestoreLiveData(world.waterRun.data());
    const std::vector<uint8_t> block = Overlay(world.waterRun, pData, size, kWaterTail);
    if (water.RestoreLiveData(block.data()) == 0) {
        std::vector<uint8_t> kept(water.GetDataSize());
        water.SaveLiveData(kept.data());
        QelFuzzRequire(kept == world.waterRun, "a refused water run leaves the water as it was");
        return;
    }
    // The droplet count is checked after every update, also when PrepareStep declines the step,
    // because the restored queues can add water in any of the three.
    for (int i = 0; i < 3; ++i) {
        if (water.PrepareStep(world.clock += 33)) water.Step();
        QelFuzzRequire(water.GetDropletCount() <= kMaxWaterDroplets, "the water holds at most 4000 droplets");
    }
    // The rectangle is the whole landscape: 256 x 128 pixels at half a unit are 128 x 64 units.
    // Written as two comparisons, the check also fails for a NaN.
    const float fCoverage = water.GetCoverageInRect(0.0f, 0.0f, 128.0f, 64.0f);
    QelFuzzRequire(fCoverage >= 0.0f && fCoverage <= 100.0f, "coverage is a percentage");
    // The results are not looked at; these calls only have to cope with the droplets and grids the
    // input describes.
    water.GetSurfaceInRect(20.0f, 10.0f, 110.0f, 60.0f);
    water.GetAverageVelocityInRect(20.0f, 10.0f, 110.0f, 60.0f);
    water.DragInRect(10.0f, 40.0f, 10.0f, 60.0f, 30.0f, 0.5f, 0.0f);
}

// Follows the same steps as RestoreOrKeep, written out for the activity list.
void FuzzActivities(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    ActivityMan& activities = *world.activities;
    activities.RestoreLiveData(world.activityRun.data());
    const std::vector<uint8_t> block = Overlay(world.activityRun, pData, size);
    if (activities.RestoreLiveData(block.data()) == 0) {
        std::vector<uint8_t> kept(activities.GetDataSize());
        activities.SaveLiveData(kept.data());
        QelFuzzRequire(kept == world.activityRun, "a refused activity run leaves the list as it was");
        return;
    }
    uint32_t uCount = 0;
    // The count comes back through uCount. It is held against the restored list's own count, since
    // both rest on data the input could change.
    activities.CollectActivities(0, uCount);
    QelFuzzRequire(uCount <= activities.GetActivityCount(), "collection finds at most the listed activities");
    activities.IsBusy();
}

// A run the manager refuses must leave its saved one in place.
template <class Manager>
bool RestoreOrKeep(Manager& manager, const std::vector<uint8_t>& run, const std::vector<uint8_t>& block,
                   const char* pszKept)
{
    manager.RestoreLiveData(run.data());
    if (manager.RestoreLiveData(block.data()) != 0) return true;
    std::vector<uint8_t> kept(manager.GetDataSize());
    manager.SaveLiveData(kept.data());
    QelFuzzRequire(kept == run, pszKept);
    return false;
}

void FuzzExplosions(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    ExplosionMan& explosions = *world.explosions;
    // Explosions work with the shared activity list, so it is put back first; otherwise entries
    // from an earlier input would still be there.
    world.activities->RestoreLiveData(world.activityRun.data());
    const std::vector<uint8_t> block = Overlay(world.explosionRun, pData, size);
    if (!RestoreOrKeep(explosions, world.explosionRun, block, "a refused explosion run leaves the records")) return;
    explosions.LogicalUpdate(world.clock += 33);
    // Asks for a new record on top of the restored ones, which tests the limits below when the
    // input has left the records at or near their maximum.
    explosions.Explode({40.0f, 30.0f}, 0, "", true, true);
    explosions.LogicalUpdate(world.clock += 33);
    QelFuzzRequire(explosions.GetNumExplosions() <= ExplosionMan::kMaxExplosions, "at most 40 records");
    QelFuzzRequire(explosions.GetShakeCount() <= ExplosionMan::kMaxShakes, "at most 20 shakes");
    // The bound is inclusive on purpose: the last round peeks at the handle one past the final
    // record. The results are ignored, as the peek only has to cope with each handle.
    for (uint32_t i = 0; i <= ExplosionMan::kMaxExplosions; ++i) {
        PeekPokeData data{};
        Trackable::Peek(explosions.RecordHandle(i), MakeFourCC("Pos2"), data);
    }
    explosions.ClearExplosions();
}

void FuzzBackground(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    BackgroundMan& background = *world.background;
    world.activities->RestoreLiveData(world.activityRun.data());
    // The levels belong to the turn and are set here by hand: 10 now, and 10 + 2 = 12 as the
    // target, in line with the rise under way in the saved run.
    world.turn->SetWaterLevel(10.0f);
    world.turn->SetTargetWaterLevel(12.0f);
    const std::vector<uint8_t> block = Overlay(world.backgroundRun, pData, size);
    if (!RestoreOrKeep(background, world.backgroundRun, block, "a refused background run leaves it as it was")) return;
    for (int i = 0; i < 9; ++i) background.LogicalUpdate(world.clock += 33);
    // A second rise is started after nine updates, so it meets whatever state the restored one has
    // reached, and one more update then works on both.
    background.RaiseWater(0.5f);
    background.LogicalUpdate(world.clock += 33);
    QelFuzzRequire(world.activities->GetActivityCount() <= ActivityMan::kMaxActivities, "the list stays in bounds");
}

// An accepted background run saves back to its own bytes; then the wind blows over it.
void FuzzThemeBackground(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    BaseBackground& background = *world.themeBackground;
    const std::vector<uint8_t> block = Overlay(world.themeBackgroundRun, pData, size);
    if (!RestoreOrKeep(background, world.themeBackgroundRun, block, "a refused background run leaves it as it was")) return;
    std::vector<uint8_t> saved(background.GetDataSize());
    background.SaveLiveData(saved.data());
    // The comparison is with the altered block, not the saved run. A restore may therefore not
    // quietly correct a field: it has to refuse the block or keep each byte as given.
    QelFuzzRequire(saved == block, "an accepted background run saves back to its bytes");
    // Blows one way, then the other, then not at all, with 20 updates for each, so the restored
    // wind band has to follow changes in both strength and direction.
    for (float fWind : {0.7f, -0.4f, 0.0f}) {
        world.turn->SetWind(fWind);
        for (int i = 0; i < 20; ++i) background.LogicalUpdate(world.clock += 33);
    }
    QelFuzzRequire(background.GetLive().m_WindBand < BaseBackground::kWindBands, "the band stays in bounds");
    // The turn is shared with the other functions, so the wind is not left at a value from this
    // test.
    world.turn->SetWind(0.0f);
}

void FuzzScenery(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    SceneryMan& scenery = *world.scenery;
    scenery.RestoreLiveData(world.sceneryRun.data());
    const std::vector<uint8_t> block = Overlay(world.sceneryRun, pData, size);
    if (scenery.RestoreLiveData(block.data()) == 0) {
        std::vector<uint8_t> kept(scenery.GetDataSize());
        scenery.SaveLiveData(kept.data());
        QelFuzzRequire(kept == world.sceneryRun, "a refused scenery run leaves the pools as they were");
        return;
    }
    for (uint32_t uSlot = 0; uSlot < kObjectsAndAnchors_Max + 2; ++uSlot) {
        // A handle holds the slot in its low 16 bits and the serial above them: slot 3 with serial
        // 2 is 0x00020003. The last two rounds lie past the pool and borrow the serials of slots 0
        // and 1 through the remainder, which keeps the array read in bounds and leaves the slot as
        // the only thing wrong with the handle.
        const uint32_t uHandle = uSlot | static_cast<uint32_t>(scenery.GetLive().m_Serials[uSlot % kObjectsAndAnchors_Max]) << 16;
        QelFuzzRequire(!scenery.GetObject(uHandle) || uSlot < kObjectsAndAnchors_Max, "a slot past the pool names nothing");
    }
    // A result equal to kMaxSceneryChains stands for no free chain, hence the inclusive
    // comparison.
    QelFuzzRequire(scenery.FindFreeChain() <= kMaxSceneryChains, "a free chain is one of the ten or none");
    // Goes through all slots without asking which are in use, so the release also gets whatever
    // GetSlotObject returns for an unused one.
    for (uint32_t uSlot = 0; uSlot < kObjectsAndAnchors_Max; ++uSlot) scenery.ReleaseObject(scenery.GetSlotObject(uSlot));
}

void FuzzSpeech(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    GrubGroupMan& group = *world.group;
    // The temporary block lives until the end of this statement, long enough for the restore. Its
    // result is not examined, so the calls below run whether or not the block was taken.
    group.RestoreLiveData(Overlay(world.groupRun, pData, size).data());
    for (int i = 0; i < 3; ++i) group.OnWeaponSwap();
    group.SpeakWeaponSpeech();
    group.OnFirstBloodCheck();
    // The first argument follows the input's length and stays within 0 to 19: 45 bytes after the
    // manager's byte give 5.
    group.OnDamage(static_cast<int32_t>(size % 20), 60);
}

void FuzzGirder(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    Girder& girder = *world.girder;
    girder.RestoreLiveData(world.girderRun.data());
    if (girder.RestoreLiveData(Overlay(world.girderRun, pData, size).data()) == 0) return;
    // 0x1F is the lowest five bits, so any higher bit carried over from the block fails here.
    QelFuzzRequire(girder.GetFlags() <= 0x1Fu, "a girder keeps only its five flags");
    girder.IsFree();
}

void FuzzFlame(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    Flame& flame = *world.flame;
    world.activities->RestoreLiveData(world.activityRun.data());
    // Puts the water level far below the basin's ground at y 14, so that it lies nowhere near the
    // flame at y 30.
    world.turn->SetWaterLevel(-100.0f);
    // Each input starts from the saved flame with its bodies.
    flame.OnKill();
    flame.Ignite({60.0f, 30.0f}, {0.1f, 0.2f}, 5000, -1, true);
    flame.SetState(Flame::kState_Landed);
    const std::vector<uint8_t> block = Overlay(world.flameRun, pData, size);
    if (flame.RestoreLiveData(block.data()) == 0) return;
    // Called only after an accepted restore and before the first update, so the flame can finish
    // its restoration before it is worked on.
    flame.OnPostRestore();
    for (int i = 0; i < 4; ++i) flame.LogicalUpdate(world.clock += 33);
    flame.ApplyBlast({0.0f, -1.0f}, 0.0f);
    flame.LogicalUpdate(world.clock += 33);
    // Relies on the order of the states, with kState_Out the lowest and kState_Landed the highest.
    // A state added outside that range needs this check changed.
    QelFuzzRequire(flame.GetState() >= Flame::kState_Out && flame.GetState() <= Flame::kState_Landed,
                   "a flame's state stays known");
    flame.Extinguish(1);
}

void FuzzBarrel(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    Barrel& barrel = *world.barrel;
    barrel.RestoreLiveData(world.barrelRun.data());
    if (barrel.RestoreLiveData(Overlay(world.barrelRun, pData, size).data()) == 0) return;
    barrel.OnPostRestore();
    barrel.Arm();
    // The steps are far longer than the usual 33: three of them move the clock by 3750, so that
    // timers started by Arm or restored from the block have a chance to run out.
    for (int i = 0; i < 3; ++i) barrel.LogicalUpdate(world.clock += 1250);
    QelFuzzRequire(barrel.GetState() <= 1u, "a barrel is idle or lit");
    // The updates may already have taken the barrel out of play, so End is called only while it is
    // still in it.
    if (barrel.IsInPlay()) barrel.End();
}

void FuzzParticleEffect(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    BaseParticleEffect& effect = *world.effect;
    effect.RestoreLiveData(Overlay(world.effectRun, pData, size).data());
    // Index 63 and index 511 are the last bytes of the two texts, and the input can write to both.
    // The check comes before OnPostRestore and the updates, which may read the texts up to their
    // terminator.
    QelFuzzRequire(effect.GetLive().m_Name[63] == '\0' && effect.GetLive().m_Layers[511] == '\0',
                   "restored texts end inside their fields");
    effect.OnPostRestore();
    for (int i = 0; i < 10; ++i) effect.LogicalUpdate(world.clock += 33);
    effect.ReleaseEffect();
}

void FuzzEffects(WorldFuzzWorld& world, const uint8_t* pData, size_t size)
{
    EffectsMan& effects = *world.effects;
    const std::vector<uint8_t> block = Overlay(world.effectsRun, pData, size);
    if (!RestoreOrKeep(effects, world.effectsRun, block, "a refused effects run leaves the manager as it was")) return;
    effects.OnPostRestore();
    for (int i = 0; i < 3; ++i) effects.LogicalUpdate(world.clock += 33);
    // Both second arguments come from the input's length, 0 to 16 here and 0 to 4 for the
    // withdrawal. A length of 40 requests with 6 and withdraws with 0, so the two need not match.
    // The update after each lets the change take effect.
    effects.RequestDOFLayer("Popup", size % 17);
    effects.LogicalUpdate(world.clock += 33);
    effects.WithdrawDOFLayer("Popup", size % 5);
    effects.LogicalUpdate(world.clock += 33);
    // Creates and at once destroys an effect on the restored handles, including when the input
    // describes a manager with none left.
    effects.DestroyParticleEffect(effects.CreateParticleEffect("Sparks"));
    QelFuzzRequire(effects.GetLive().m_FollowCount <= EffectsMan::kMaxParticleEffects &&
                       effects.GetLive().m_DiscardCount <= EffectsMan::kMaxParticleEffects,
                   "the lists stay in bounds");
    // The manager object itself stays in the world; the next input for it begins by restoring the
    // saved run over what OnKill leaves.
    effects.OnKill();
}

}  // namespace

// Builds the world before the first input and, when asked, writes one seed per manager. A seed is
// the manager's number and then its run, so it overlays to the unaltered run and gives mutations a
// valid block to start from. The numbers are below kFuzz_ManagerCount, so the remainder taken
// later leaves them as they are.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    WorldFuzzWorld& world = TheWorldFuzzWorld();
    QelFuzzLimitMemory(pArgc, pArgv, 2048);
    if (QelFuzzSeedsWanted()) {
        // The water's seed: its run's end, then its first droplets.
        std::string water(1, static_cast<char>(kFuzz_Water));
        // Overlay starts the water's input at kWaterTail and wraps to the front, so the seed has
        // to be in that order too: the tail first, then the first 2048 bytes. The run must be at
        // least that long. The droplet bytes left out keep their saved values.
        water.append(world.waterRun.begin() + kWaterTail, world.waterRun.end());
        water.append(world.waterRun.begin(), world.waterRun.begin() + 2048);
        QelFuzzWriteSeed("water", water);
        QelFuzzWriteSeed("activities", std::string(1, static_cast<char>(kFuzz_Activities)) +
                                           std::string(world.activityRun.begin(), world.activityRun.end()));
        QelFuzzWriteSeed("explosions", std::string(1, static_cast<char>(kFuzz_Explosions)) +
                                           std::string(world.explosionRun.begin(), world.explosionRun.end()));
        QelFuzzWriteSeed("background", std::string(1, static_cast<char>(kFuzz_Background)) +
                                           std::string(world.backgroundRun.begin(), world.backgroundRun.end()));
        QelFuzzWriteSeed("themebackground", std::string(1, static_cast<char>(kFuzz_ThemeBackground)) +
                                                std::string(world.themeBackgroundRun.begin(), world.themeBackgroundRun.end()));
        QelFuzzWriteSeed("scenery", std::string(1, static_cast<char>(kFuzz_Scenery)) +
                                        std::string(world.sceneryRun.begin(), world.sceneryRun.end()));
        QelFuzzWriteSeed("speech", std::string(1, static_cast<char>(kFuzz_Speech)) +
                                       std::string(world.groupRun.begin(), world.groupRun.end()));
        QelFuzzWriteSeed("girder", std::string(1, static_cast<char>(kFuzz_Girder)) +
                                       std::string(world.girderRun.begin(), world.girderRun.end()));
        QelFuzzWriteSeed("flame", std::string(1, static_cast<char>(kFuzz_Flame)) +
                                      std::string(world.flameRun.begin(), world.flameRun.end()));
        QelFuzzWriteSeed("barrel", std::string(1, static_cast<char>(kFuzz_Barrel)) +
                                       std::string(world.barrelRun.begin(), world.barrelRun.end()));
        QelFuzzWriteSeed("effect", std::string(1, static_cast<char>(kFuzz_ParticleEffect)) +
                                       std::string(world.effectRun.begin(), world.effectRun.end()));
        QelFuzzWriteSeed("effects", std::string(1, static_cast<char>(kFuzz_Effects)) +
                                        std::string(world.effectsRun.begin(), world.effectsRun.end()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    // Without a first byte there is no manager to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    WorldFuzzWorld& world = TheWorldFuzzWorld();
    // The remainder sends each possible byte to one of the cases. An input of one byte passes a
    // length of 0, so the chosen manager is tried with its own saved run.
    switch (pData[0] % kFuzz_ManagerCount) {
    case kFuzz_Water: FuzzWater(world, pData + 1, size - 1); break;
    case kFuzz_Activities: FuzzActivities(world, pData + 1, size - 1); break;
    case kFuzz_Explosions: FuzzExplosions(world, pData + 1, size - 1); break;
    case kFuzz_Background: FuzzBackground(world, pData + 1, size - 1); break;
    case kFuzz_Scenery: FuzzScenery(world, pData + 1, size - 1); break;
    case kFuzz_Speech: FuzzSpeech(world, pData + 1, size - 1); break;
    case kFuzz_Girder: FuzzGirder(world, pData + 1, size - 1); break;
    case kFuzz_Flame: FuzzFlame(world, pData + 1, size - 1); break;
    case kFuzz_Barrel: FuzzBarrel(world, pData + 1, size - 1); break;
    case kFuzz_ParticleEffect: FuzzParticleEffect(world, pData + 1, size - 1); break;
    case kFuzz_Effects: FuzzEffects(world, pData + 1, size - 1); break;
    case kFuzz_ThemeBackground: FuzzThemeBackground(world, pData + 1, size - 1); break;
    }
    return 0;
}
