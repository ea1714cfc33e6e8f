// The payload manager's script hooks take their arguments from level scripts, which shared
// landscapes carry. The input becomes the argument slots of each hook in turn (texts, floats,
// unsigned and signed values, bools, empty slots) and each thunk runs on a started manager with
// payloads in play. Whatever the bytes, every failure is a result code, nothing crashes, and no
// story is left behind: the archive holds as many stories after each input as before it.

#include "PayloadFuzzWorld.h"

#include "Grubs/tests/ScriptArgumentReader.h"

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/BazookaPayload.h"
#include "Grubs/Payloads/ExplosionPayload.h"
#include "Grubs/Payloads/GrenadePayload.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"

#include "QelScript/Stack.h"
#include "QelScript/Value.h"
#include "XBase/QelmoImpl.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

const char kHookFuzzTree[] =
    "Item { Payload { PayloadID = kPayload_Bazooka; StoryName = Shell; CollisionShape = Circle; CollisionRadius = 2; "
    "CollisionWidth = 2; CollisionHeight = 2; CollisionDesc = \"\"; Mass = 1; Restitution = 0.3; "
    "AffectedByMagnets = 0; Friction = 0.5; GravityFactor = 1; WindFactor = 1; AirResistance = 0; Spin = 0; "
    "MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; UnderwaterFriction = 0; "
    "WaterPushForceCap = 0; HardTimeOut = 5000; PayloadMesh = \"\"; PayloadLayerNames = \"\"; PayloadAnim = \"\"; "
    "FlightBehaviour = Facing; ImpactBehaviour = Bounce; BounceBehaviour = Normal; SettleBehaviour = Normal; "
    "StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 1; BarrierDepthOffset = -40; "
    "WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; ExplosionEffect = Boom; } }";

// Words the hooks know, so that inputs reach past the name checks.
const char* const kWords[] = {"Bazooka", "Grenade", "ExplosionTool", "WeaponCrate", "VitalCrate", "Mine",
                              "Electromagnet", "GrubCharm", "CrateStrike", "None", "Left", "Right", "Barrel", "MegaMortar",
                              "HealthCrate", ""};

struct HookFuzzWorld : PayloadFuzzWorld
{
    HookFuzzWorld()
    {
        for (QelClass* pClass : kClasses) Qelmo::Get()->RegisterClass(pClass);
        taskMan = new TaskMan();
        root = new TaskObject();
        taskMan->SetRoot(root);
        pTree = QelScript::Datum::Parse(kHookFuzzTree, sizeof kHookFuzzTree - 1, "fuzz");
        TweakCache::Clear();
        TweakCache::Add(pTree);
        PayloadWatcherCache::Clear();
        manager = new PayloadMan();
        manager->Start();
    }

    static inline QelClass* const kClasses[] = {&BazookaPayload::c_class, &GrenadePayload::c_class,
                                                &ExplosionPayload::c_class};

    QelPtr<TaskMan> taskMan;
    QelPtr<TaskObject> root;
    QelPtr<QelScript::Datum> pTree;
    QelPtr<PayloadMan> manager;
};

HookFuzzWorld& HookWorld()
{
    static HookFuzzWorld* s_pWorld = new HookFuzzWorld();
    return *s_pWorld;
}

const struct
{
    QelScript::NativeThunk pfnThunk;
    uint32_t uSlots;
} kHooks[] = {
    {&ScriptSpawnPayloadHookThunk, 17},     {&ScriptIsPayloadTypeInRectHookThunk, 6},
    {&ScriptIsPayloadInRectHookThunk, 6},   {&ScriptSetPayloadHealthHookThunk, 2},
    {&ScriptGetPayloadHealthHookThunk, 2},  {&SpawnRandomPayloadsHookThunk, 2},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    HookWorld();
    if (!QelFuzzSeedsWanted()) return 0;
    // A drop of a bazooka at (64, 40), then a rectangle around it asking for bazookas.
    std::string seed;
    auto text = [&seed](uint8_t uWord) { seed += '\0'; seed += static_cast<char>(uWord); };
    auto number = [&seed](uint8_t uKind, uint32_t u) {
        seed += static_cast<char>(uKind);
        for (int i = 3; i >= 0; --i) seed += static_cast<char>(u >> (8 * i));
    };
    text(0);
    text(0);
    number(2, 1);
    text(11);
    number(1, 0x42800000);
    number(1, 0x42200000);
    number(2, 10);
    number(1, 0x3F800000);
    QelFuzzWriteSeed("drop", seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    HookFuzzWorld& world = HookWorld();
    const uint32_t uStories = world.archive.GetStoryCount();
    // Payloads in play for the handle and rectangle hooks.
    PayloadParams record = world.Record(world.pTree);
    world.manager->CreatePayload(record);
    GrubsTest::ScriptArgumentReader reader(pData, nSize, kWords);
    for (const auto& hook : kHooks) {
        QelScript::Stack stack;
        for (uint32_t i = 0; i < hook.uSlots; ++i) stack.Push(reader.Next());
        stack.BeginCall(hook.uSlots);
        hook.pfnThunk(stack);
        stack.EndCall();
    }
    for (uint32_t k = 0; k < kPayload_Max; ++k)
        for (uint32_t i = 0; i < world.manager->GetPoolSize(k); ++i) {
            BasePayload* pPayload = world.manager->GetPoolEntry(k, i);
            PayloadFuzzWorld::RequireFinite(*pPayload);
            if (pPayload->IsInPlay()) pPayload->End();
        }
    QelFuzzRequire(world.archive.GetStoryCount() == uStories, "the hooks leave no story behind");
    return 0;
}
