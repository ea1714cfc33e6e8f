// Restores the runs of the world's free bodies as snapshots, replays and peers hand them over,
// and calls the water hooks with values a shared level script may hold. A small world (two
// water managers with an emitter and a drain each, a physics object, an anchor with a motor and a
// chain between them) saves its runs once; the first byte of an input picks a run (emitters,
// drains, object, anchor, chain) or the hooks, the rest is laid over that run, and updates of
// every piece follow. Each input starts from the saved world again.

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Physics/Anchor.h"
#include "Grubs/Physics/DynamicWaterDrainMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicsChain.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/tests/WaterTestSupport.h"
#include "Grubs/tests/FlatLandscape.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"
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

// The first byte of an input modulo kFuzz_PartCount, which is 6: a byte of 8 picks kFuzz_Object.
// Stored inputs depend on this order, so moving an entry changes what they exercise.
enum FuzzedPart : uint8_t
{
    kFuzz_Emitters,
    kFuzz_Drains,
    kFuzz_Object,
    kFuzz_Anchor,
    kFuzz_Chain,
    kFuzz_Hooks,
    kFuzz_PartCount
};

// Creates the object through its class record and casts down in two steps, through IXSerializable.
// static_cast checks nothing at run time, so T's record must really make a T.
template <class T>
QelPtr<T> MakeByRecord()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()));
}

// SaveLiveData is given no length, so it must write no more than GetDataSize reports.
std::vector<uint8_t> SaveObjectRun(const TaskObject& object)
{
    std::vector<uint8_t> run(object.GetDataSize());
    object.SaveLiveData(run.data());
    return run;
}

// One world serves all inputs. The constructor builds the pieces in order of dependence and saves
// their runs at the end; Reset goes back to those runs, Overlay or the hooks disturb them, and
// UpdateAll steps the result.
struct ObjectFuzzWorld
{
    ObjectFuzzWorld()
    {
        QelFuzzSilenceChecks();
        QelInvSqrtStart();
        GameOptions::Create();
        WaterTest::WriteWaterOptions();
        QelScript::Datum::AddPoolRef();

        GrubsTest::BuildFlatLandscape(*landscape, 256, 128, 100);
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed, so each process starts from the same random sequence.
        tasks->SeedLogicalRandom(7);

        postmaster = MakeByRecord<Postmaster>();
        postmaster->Start();
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        man = MakeByRecord<PhysicsMan>();
        man->Start();
        water = new DynamicWaterMan();
        water->Reset();
        activities = new ActivityMan();
        activities->Start();
        emitters = MakeByRecord<DynamicWaterEmitterMan>();
        emitters->Start();
        drains = MakeByRecord<DynamicWaterDrainMan>();
        drains->Start();

        // A template whose shape file is missing loads as a shape without spans.
        const std::string text = "Crate { SpanMappedPath = \"root:/Spans/\"; ImageName = \"None\"; MeshName = \"-1\"; "
                                 "Mass = 4; MaxHealth = 50; Contents_Type = poison; Contents_PoisonEmissions = 3; "
                                 "Contents_PoisonPerEmission = 2; Contents_PoisonOnDeath = 4; Contents_WaterAmount = 20; }";
        const QelPtr<QelScript::Datum> pTemplate = QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "crate");
        // Added before the object and the anchor are made, since both name the template "Crate".
        man->AddDescriptor(pTemplate);

        object = MakeByRecord<PhysicsObject>();
        object->Start();
        object->Spawn(40.0f, 40.0f, 0.3f, "Crate", kPOMaterial_Wood, 2.0f, true, true);
        anchor = MakeByRecord<Anchor>();
        anchor->Start();
        anchor->Create("Crate", kPOMaterial_Metal, {80.0f, 50.0f}, 0.0f, true, true);
        anchor->SetMotorSpeed(3.0f, 2.0f, true);
        anchor->SetMotorFlipInterval(true, 1.5f, 40.0f);
        chain = MakeByRecord<PhysicsChain>();
        chain->Start();
        // The chain ties the object's avatar to the anchor's, so both must exist by now.
        chain->CreateChain(4, 1, object->GetAvatar(), {1.0f, 0.0f}, anchor->GetAvatar(), {0.0f, -1.0f});

        // One emitter and one drain hang on the object and one of each stands free, so the saved
        // runs hold both cases.
        object->AttachWaterEmitter(emitters->SpawnEmitter(1.0f, 20.0f, 2.0f, 1.0f, false, {40.0f, 42.0f}, {0.0f, 1.0f}));
        object->AttachWaterDrain(drains->SpawnDrain(4.0f, 4.0f, 0.0f, 40.0f, 38.0f));
        emitters->SpawnEmitter(2.0f, 5.0f, 0.0f, 0.0f, true, {60.0f, 60.0f}, {0.5f, 0.0f});
        drains->SpawnDrain(10.0f, 2.0f, 0.5f, 90.0f, 52.0f);

        // Saved only when every piece and link is in place, so the six runs describe the same
        // moment and belong together.
        physicsRun = SaveObjectRun(*man);
        emitterRun = SaveObjectRun(*emitters);
        drainRun = SaveObjectRun(*drains);
        objectRun = SaveObjectRun(*object);
        anchorRun = SaveObjectRun(*anchor);
        chainRun = SaveObjectRun(*chain);
    }

    // Every piece back to its saved run.
    void Reset()
    {
        // The manager holds the bodies that the object, the anchor and the chain refer to, so it
        // is restored and rebuilt before them.
        man->RestoreLiveData(physicsRun.data());
        man->OnPostRestore();
        emitters->RestoreLiveData(emitterRun.data());
        drains->RestoreLiveData(drainRun.data());
        object->RestoreLiveData(objectRun.data());
        anchor->RestoreLiveData(anchorRun.data());
        chain->RestoreLiveData(chainRun.data());
        // These two have no saved run and are started afresh, as in the constructor.
        water->Reset();
        activities->Start();
    }

    // Runs three steps of 33 on the clock. The pieces update before the physics manager, so what
    // they do to their bodies enters the same step.
    void UpdateAll()
    {
        for (int i = 0; i < 3; ++i) {
            clock += 33;
            emitters->LogicalUpdate(clock);
            drains->LogicalUpdate(clock);
            object->LogicalUpdate(clock);
            anchor->LogicalUpdate(clock);
            chain->LogicalUpdate(clock);
            chain->GraphicalUpdate(clock);
            man->Update();
            // Restored bytes may claim any number of emitters and the hooks may ask for more, so
            // the limit is tested after each step.
            QelFuzzRequire(emitters->CountActiveEmitters() <= kMaxWaterEmitters, "at most 10 emitters run");
        }
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<TaskManager> tasks;
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
    QelPtr<DynamicWaterMan> water;
    QelPtr<ActivityMan> activities;
    QelPtr<DynamicWaterEmitterMan> emitters;
    QelPtr<DynamicWaterDrainMan> drains;
    QelPtr<PhysicsObject> object;
    QelPtr<Anchor> anchor;
    QelPtr<PhysicsChain> chain;
    std::vector<uint8_t> physicsRun, emitterRun, drainRun, objectRun, anchorRun, chainRun;
    // Reset leaves the clock alone: it goes on rising by 99 with each input.
    uint32_t clock = 1000;
};

// Constructed at the first call, which LLVMFuzzerInitialize makes, and shared from then on.
ObjectFuzzWorld& TheObjectFuzzWorld()
{
    static ObjectFuzzWorld s_world;
    return s_world;
}

// Lays the input over a copy of the run, so the saved run stays intact for the next Reset. A short
// input leaves the tail as saved; a long one wraps round and overwrites: with a run of 100 bytes,
// input byte 105 lands on byte 5. The test for an empty block keeps the modulo from dividing by
// zero.
void Overlay(TaskObject& target, const std::vector<uint8_t>& run, const uint8_t* pData, size_t size)
{
    std::vector<uint8_t> block = run;
    for (size_t i = 0; i < size && !block.empty(); ++i) block[i % block.size()] = pData[i];
    target.RestoreLiveData(block.data());
}

// Hook arguments from the input, four bytes a value, zeros past its end.
class ArgumentReader
{
public:
    // Keeps only the pointer, so the input must outlive the reader.
    ArgumentReader(const uint8_t* pData, size_t size) : m_pData(pData), m_size(size) {}

    uint32_t Word()
    {
        uint8_t bytes[4] = {};
        // At the end m_at stops at m_size and the missing bytes become 0: with AA BB left, the
        // word is made of AA BB 00 00.
        for (uint8_t& b : bytes) b = m_at < m_size ? m_pData[m_at++] : 0;
        uint32_t u = 0;
        std::memcpy(&u, bytes, 4);
        return u;
    }
    QelScript::Value Float()
    {
        // The bits are copied unchanged, so NaN, infinities and huge values reach the hooks.
        const uint32_t u = Word();
        float f = 0.0f;
        std::memcpy(&f, &u, 4);
        return QelScript::Value::FromFloat(f);
    }
    // Uses one bit but consumes four bytes like the others, so each argument sits at a multiple of
    // four.
    QelScript::Value Bool() { return QelScript::Value::FromBool((Word() & 1u) != 0); }
    QelScript::Value Uint() { return QelScript::Value::FromUint(Word()); }

private:
    const uint8_t* m_pData;
    size_t m_size;
    size_t m_at = 0;
};

// Pushes the arguments first to last and opens a call over exactly that many. Each call has its
// own stack, so nothing a hook leaves behind reaches the next one.
void CallHook(QelScript::NativeThunk pfnThunk, const std::vector<QelScript::Value>& frame)
{
    QelScript::Stack stack;
    for (const QelScript::Value& value : frame) stack.Push(value);
    stack.BeginCall(static_cast<uint32_t>(frame.size()));
    pfnThunk(stack);
    stack.EndCall();
}

void FuzzHooks(const uint8_t* pData, size_t size)
{
    // One reader runs through all six calls, and braced lists are evaluated left to right, so each
    // argument has a fixed place. After the selecting byte, the emitter spawn takes bytes 0 to 39,
    // its enable 40 to 47 and its destroy 48 to 51; the drain calls take 52 to 75, 76 to 83 and 84
    // to 87. Plain function arguments would not guarantee this order.
    ArgumentReader in(pData, size);
    CallHook(&DynamicWaterEmitterMan::ScriptSpawnWaterEmitterHookThunk,
             {in.Float(), in.Float(), in.Float(), in.Float(), in.Bool(), in.Float(), in.Float(), in.Float(), in.Float(),
              in.Uint()});
    // The number comes from the input, not from the spawn above, so the hook may get one that
    // names no emitter.
    CallHook(&DynamicWaterEmitterMan::ScriptEnableWaterEmitterHookThunk, {in.Uint(), in.Bool()});
    CallHook(&DynamicWaterEmitterMan::ScriptDestroyWaterEmitterHookThunk, {in.Uint()});
    CallHook(&DynamicWaterDrainMan::ScriptSpawnWaterDrainHookThunk,
             {in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Uint()});
    CallHook(&DynamicWaterDrainMan::ScriptEnableWaterDrainHookThunk, {in.Uint(), in.Bool()});
    CallHook(&DynamicWaterDrainMan::ScriptDestroyWaterDrainHookThunk, {in.Uint()});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    // The world comes first because the seeds are its saved runs.
    ObjectFuzzWorld& world = TheObjectFuzzWorld();
    QelFuzzLimitMemory(pArgc, pArgv, 2048);
    // Puts the part's number before its run, so an unchanged seed restores exactly the saved state
    // and mutations start from a valid block.
    const auto seed = [](FuzzedPart part, const std::vector<uint8_t>& run) {
        return std::string(1, static_cast<char>(part)) + std::string(run.begin(), run.end());
    };
    QelFuzzWriteSeed("emitters", seed(kFuzz_Emitters, world.emitterRun));
    QelFuzzWriteSeed("drains", seed(kFuzz_Drains, world.drainRun));
    QelFuzzWriteSeed("object", seed(kFuzz_Object, world.objectRun));
    QelFuzzWriteSeed("anchor", seed(kFuzz_Anchor, world.anchorRun));
    QelFuzzWriteSeed("chain", seed(kFuzz_Chain, world.chainRun));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    // Without a first byte there is no part to pick.
    if (size == 0) return 0;
    ObjectFuzzWorld& world = TheObjectFuzzWorld();
    // The previous input left its changes in the shared world. After this, only the chosen part
    // differs from the saved state.
    world.Reset();
    const uint8_t* pRest = pData + 1;
    const size_t rest = size - 1;
    // The modulo maps all 256 byte values onto the six cases, so no input falls through.
    switch (pData[0] % kFuzz_PartCount) {
    case kFuzz_Emitters: Overlay(*world.emitters, world.emitterRun, pRest, rest); break;
    case kFuzz_Drains: Overlay(*world.drains, world.drainRun, pRest, rest); break;
    case kFuzz_Object: Overlay(*world.object, world.objectRun, pRest, rest); break;
    case kFuzz_Anchor: Overlay(*world.anchor, world.anchorRun, pRest, rest); break;
    case kFuzz_Chain: Overlay(*world.chain, world.chainRun, pRest, rest); break;
    case kFuzz_Hooks: FuzzHooks(pRest, rest); break;
    }
    // Runs after the hooks too, so whatever they spawned, switched or destroyed is also stepped.
    world.UpdateAll();
    return 0;
}
