// Restores a toy's live run from any bytes, as snapshots, replays and peers hand them over: the
// first byte picks the toy (a moody toy with a running script, a locator, a highlight cursor, a
// camera in the middle of a shake, a light, a mesh toy with a looping clip, a particle toy, a
// creature toy in mid-electrocution, its poser) or the manager, the rest is laid over the run that
// one saved in a small front end. Then 30 logical updates of every toy and the manager, and the
// lookups by name, kind and slot. Nothing may crash or read outside the slots, the dictionary or
// the creature table; the world's saved runs are put back after each input.

#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/FrontEnd/ToyCamera.h"
#include "Grubs/FrontEnd/ToyCursor.h"
#include "Grubs/FrontEnd/ToyGrub.h"
#include "Grubs/FrontEnd/ToyGrubPoser.h"
#include "Grubs/FrontEnd/ToyLight.h"
#include "Grubs/FrontEnd/ToyLocator.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyMesh.h"
#include "Grubs/FrontEnd/ToyParticle.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"

#include "app/TaskManager.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds one small front end from the script below and reuses it for each input. The constructor
// of ToyFuzzWorld loads the script, lets it run for a few updates and saves the runs of ten
// objects. An input then overwrites one of those runs, Update and Probe take turns on the result,
// and PutBack ends the round. The world is a single static, so state that an update changes
// outside the saved runs has to be reset in PutBack, or it leaks into the next input.
const char* const kToyFuzzGroups = R"(Groups {
    Keeper { Type = FeToy; Toy { ToyType = Mood; Background = ALL; Tag = Keepers;
        ToyPosition { AttachTo = NOTHING; Locator = Post; Position { x = 1; y = 2; z = 3; } Scale { x = 1; y = 1; z = 1; } Movable = true; }
        MoodInfo { DefaultMoodGID = Busy; LinkedGID = Cam; } } }
    Post { Type = FeToy; Toy { ToyType = Locator; Background = ALL; Tag = Spots;
        ToyPosition { AttachTo = NOTHING; Locator = Post; Position { x = 0; y = 0; z = 0; } Scale { x = 1; y = 1; z = 1; } Movable = true; } } }
    Glow { Type = FeToy; Toy { ToyType = Cursor; Background = ALL; Tag = Glows;
        ToyPosition { AttachTo = NOTHING; Locator = ""; Position { x = 0; y = 0; z = 0; } Scale { x = 1; y = 1; z = 1; } Movable = true; }
        CursorInfo { Highlight = true; } } }
    Cam { Type = FeToy; Toy { ToyType = Camera; Background = ALL; Tag = Cameras;
        ToyPosition { AttachTo = NOTHING; Locator = ""; Position { x = 0; y = 0; z = 0; } Scale { x = 1; y = 1; z = 1; } Movable = false; }
        MoodInfo { DefaultMoodGID = Shaky; } CameraInfo { IntroCamera = false; } } }
    Pot { Type = FeToy; Toy { ToyType = Mesh; Background = ALL; Tag = Props;
        ToyPosition { AttachTo = Keeper; Locator = Top; Position { x = 1; y = 0; z = 0; } Scale { x = 1; y = 1; z = 1; } Movable = true; }
        MoodInfo { DefaultMoodGID = Spin; } MeshInfo { MeshResource = Pot; UseLighting = true; } } }
    Fizz { Type = FeToy; Toy { ToyType = Particle; Background = ALL; Tag = Props;
        ToyPosition { AttachTo = Pot; Locator = Top; Position { x = 0; y = 1; z = 0; } Scale { x = 1; y = 1; z = 1; } Movable = false; }
        MoodInfo { DefaultMoodGID = Sparkle; } ParticleInfo { ParticleResource = Sparks; UseLighting = false; } } }
    Bud { Type = FeToy; Toy { ToyType = Grub; Background = ALL; Tag = Creatures;
        ToyPosition { AttachTo = BACKGROUND; Locator = Seat; Position { x = 0; y = 0; z = 1; } Scale { x = 1; y = 1; z = 1; } Movable = false; }
        MoodInfo { DefaultMoodGID = Zap; }
        Grub { GrubGID = Grub; HeadGID = DEFAULT; EyesGID = DEFAULT; MouthGID = DEFAULT; TrinketGID = DEFAULT; UseLighting = true; } } }
    Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh; ElectrocutedMeshResource = GrubZap; ShortName = SD; } }
    Spin { Type = Mood; Moods { StartAction { Do = "PlayLoopingAnim Spin"; } Action { Do = "PlayAnim Wobble"; Do = "Pause 50"; } } }
    Sparkle { Type = Mood; Moods { Action { Do = StartParticle; Do = "Pause 60"; Do = StopParticle; Do = "CustomCommand REATTACH"; } } }
    Zap { Type = Mood; Moods { StartAction { Do = "PlayAnim Electrocuted"; Do = "PlayLoopingAnim Wave"; }
        Action { Do = "SetTarget Keeper"; Do = "GestureAtTarget Wave"; Do = "LookAtTarget"; Do = "Emote Happy"; Do = "Pause 40"; } } }
    Busy { Type = Mood; Moods {
        StartAction { Do = "CreateVar Count 0"; Do = "SetTarget ACTIVATOR"; Do = "SetTargetMood Busy"; }
        Action { PlayChance = 2; Do = "SetTarget Glows"; Do = ContinueIfTargetMoved; Do = "Calc Count += 1"; Do = "ExitIfTrue Count < 3"; Do = "SetTarget LinkedGID"; Do = "CustomCommandTarget ShakeCamera"; }
        Action { PlayChance = 1; Do = "Pause 10 90"; Do = "SetVar Roll 0 5"; Do = "SetTarget Keepers"; Do = "TargetInMoodCheck Busy"; Else = "SetMood DEFAULT"; }
    } }
    Shaky { Type = Mood; Moods { Action { Do = "ShakeCamera 2"; Do = "Pause 40"; } } }
})";

// The values index the world's objects and runs and the seed names alike, so all of these keep one
// order. An input's first byte is taken modulo kFuzz_ToyCount: with ten entries, 23 picks 3, the
// camera. A new entry needs its object at the same place in the constructor and its name in
// apszNames. A changed order or count makes stored inputs pick other objects.
enum FuzzedToy : uint8_t
{
    kFuzz_Moody,
    kFuzz_Locator,
    kFuzz_Cursor,
    kFuzz_Camera,
    kFuzz_Light,
    kFuzz_Mesh,
    kFuzz_Particle,
    kFuzz_Creature,
    kFuzz_Poser,
    kFuzz_Manager,
    kFuzz_ToyCount
};

struct ToyFuzzWorld
{
    // Mode, classes, task managers and root are set up before the script is loaded, and the script
    // before the manager selects its toys. The runs are saved last, once the toys have been
    // updated, so a restored run is one that the scripts have already worked on.
    ToyFuzzWorld()
    {
        QelFuzzSilenceChecks();
        Property::g_Mode = Property::kMode_Logical;
        for (QelClass* pClass : {&ToyMan::c_class, &ToyBase::c_class, &ToyPositioned::c_class, &ToyMoody::c_class,
                                 &ToyLocator::c_class, &ToyCursor::c_class, &ToyCamera::c_class, &ToyLight::c_class,
                                 &ToyMesh::c_class, &ToyGrubPoser::c_class, &ToyGrub::c_class, &ToyParticle::c_class,
                                 &BaseMesh::c_class, &BaseParticleEffect::c_class})
            Qelmo::Get()->RegisterClass(pClass);
        tasks = new TaskMan();
        tasks->SetTime(1000);
        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed keeps the scripts' draws, such as the choice between Busy's two actions or
        // the length of "Pause 10 90", the same from one process to the next.
        taskManager->SeedLogicalRandom(7);
        root = new TaskObject();
        tasks->SetRoot(root);
        groups = new ResourceGroupMan();
        std::string text = kToyFuzzGroups;
        // The text is declared before the stream, so its buffer is still there when the stream is
        // released.
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Fuzz.txt");
        FeBackground::GetPlacement() = FeBackground::Placement();
        ToyMan* pToys = ToyMan::CreateForFrontEnd();
        pToys->SelectToyGroup("Menu");
        // No entry of the script has the light type, so this toy is made here, held by the world
        // and started by hand.
        light = new ToyLight();
        light->Start();
        // The scripts and the shake under way.
        for (int i = 0; i < 6; ++i) Update();
        static_cast<ToyCamera*>(Toy("Cam"))->StartShake(4);
        Update();
        // Same order as FuzzedToy, from kFuzz_Moody to kFuzz_Creature. The names are those of the
        // script's entries; only the light comes from its own pointer.
        for (ToyBase* pToy : {Toy("Keeper"), Toy("Post"), Toy("Glow"), Toy("Cam"), static_cast<ToyBase*>(light), Toy("Pot"),
                              Toy("Fizz"), Toy("Bud")})
            objects.push_back(pToy);
        // The poser is reached through its creature rather than by name. It has a run of its own,
        // so it is saved and fuzzed apart from Bud.
        objects.push_back(static_cast<ToyGrub*>(Toy("Bud"))->GetPoser());
        objects.push_back(pToys);
        for (TaskObject* pObject : objects) {
            // Each object states the size of its own run, so the blocks differ in length and
            // runs[i] fits objects[i] only.
            runs.emplace_back(pObject->GetDataSize());
            pObject->SaveLiveData(runs.back().data());
        }
        // Clock and random state are taken at the same moment as the runs. The clock began at 1000
        // and has had seven steps of 33, which gives 1231.
        clock = tasks->GetGameClock();
        random = taskManager->GetLogicalRandomState();
    }

    // Looks a toy up by name among the manager's toys. The callers use the result without a check,
    // so the name must be one that the script defines.
    ToyBase* Toy(const char* pszName) const
    {
        int32_t nIndex = -1;
        ToyMan::GetInstance()->FindToyIndex(pszName, nIndex, ToyMan::kFind_Any);
        return ToyMan::GetInstance()->GetToy(static_cast<uint32_t>(nIndex));
    }

    // One logical step: the clock moves first, so effects and toys see the new time, then the
    // root's children run in sibling order, leaving out disabled ones.
    void Update()
    {
        tasks->SetTime(tasks->GetGameClock() + 33);
        FeEffectUpdate(33.0f);
        for (TaskObject* pObject = root->GetFirstChild(); pObject; pObject = pObject->GetNextSibling())
            if (!pObject->IsDisabled()) pObject->LogicalUpdate(tasks->GetGameClock());
        // The light has its own call after the walk, and unlike the others it is updated without a
        // look at IsDisabled.
        light->LogicalUpdate(tasks->GetGameClock());
    }

    // Restores every object, not just the fuzzed one, because scripts reach across toys: Busy sets
    // its target's mood and can shake the camera. Without the clock, each input would start 30 *
    // 33 = 990 later than the one before; without the random state, its draws would depend on the
    // inputs that ran earlier.
    void PutBack()
    {
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->RestoreLiveData(runs[i].data());
        tasks->SetTime(clock);
        taskManager->SetLogicalRandomState(random);
        FeTransitionReset();
        FeBackground::GetPlacement() = FeBackground::Placement();
    }

    QelPtr<TaskMan> tasks;
    QelPtr<TaskManager> taskManager;
    QelPtr<TaskObject> root;
    QelPtr<ResourceGroupMan> groups;
    QelPtr<ToyLight> light;
    // Plain pointers that keep nothing alive; the toys must last as long as the world does.
    std::vector<TaskObject*> objects;
    std::vector<std::vector<uint8_t>> runs;
    uint32_t clock = 0;
    RandomGenerator random;
};

// The world is built on the first call, which LLVMFuzzerInitialize makes, and every later call
// returns the same one.
ToyFuzzWorld& TheToyFuzzWorld()
{
    static ToyFuzzWorld s_world;
    return s_world;
}

// Every lookup the scripts and the screens make, over whatever the runs now say.
void Probe(ToyFuzzWorld& world)
{
    const ToyMan& toys = *ToyMan::GetInstance();
    // Keeper is an entry's name, Keepers and Cameras are tags, Mood and Locator are toy types, and
    // Nobody occurs nowhere in the script, which tries the search that finds nothing.
    for (const char* pszName : {"Keeper", "Keepers", "Mood", "Locator", "Cameras", "Nobody"}) {
        uint32_t uCursor = 0;
        while (const ToyBase* pToy = toys.FindNextToyByName(pszName, uCursor, false)) {
            const int32_t nSlot = pToy->GetSlotIndex();
            // -1 is allowed for a toy without a slot; any other value must be usable as an index.
            QelFuzzRequire(nSlot >= -1 && nSlot < static_cast<int32_t>(ToyMan::kMaxToys), "a slot index inside the slots");
            // The bound itself is allowed, since a cursor that has moved past the last slot equals
            // kMaxToys.
            QelFuzzRequire(uCursor <= ToyMan::kMaxToys, "a cursor inside the slots");
        }
        // The answers are dropped here and below: a fuzzed run may rightly change them, so only
        // the walk over the toys is under test.
        toys.AreToysInMood(pszName, "Busy");
        toys.AreToysEnabled(pszName);
    }
    uint32_t uCursor = 0;
    while (const ToyBase* pToy = toys.FindNextToyByKind(uCursor, 0x1FF, false)) {
        QelFuzzRequire(pToy->GetKind() < ToyBase::kFeToyType_Max, "a kind below the bound");
        // Every name the toy gives is the dictionary's or empty.
        for (const char* pszText : {pToy->GetGID(), pToy->GetTag(), pToy->GetToyType(), pToy->GetBackground()})
            QelFuzzRequire(!pszText[0] || Dictionary::FindText(pszText) != Dictionary::kNoText, "a name of the dictionary");
    }
    // A creature's record is one of the table's or none.
    uCursor = 0;
    // The cursor starts from 0 again, as the walk above left it at its end. The cast can give
    // null, and a creature without a poser is passed over, so the index is checked only where
    // there is a poser.
    while (const ToyBase* pToy = toys.FindNextToyByKind(uCursor, ToyBase::kFeToyType_Grub, false))
        if (const ToyGrub* pCreature = ToyBase::As<ToyGrub>(pToy); pCreature && pCreature->GetPoser())
            QelFuzzRequire(pCreature->GetGrubLive().m_uGrubDataIndex < ToyGrub::GetCreatureCount(), "a creature of the table");
    TrackableHandle handle;
    for (uint32_t i = 0; i < 4; ++i)
        if (const ToyBase* pToy = toys.GetToy(i); pToy && pToy->IsToyActive()) toys.GetToyTrackable(i, handle);
    (void)world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    ToyFuzzWorld& world = TheToyFuzzWorld();
    QelFuzzLimitMemory(pArgc, pArgv, 2048);
    // Each seed is the selector byte followed by that object's saved run: "camera" is the byte 3
    // and then runs[3]. Restoring it unchanged gives a valid state, from which mutations can
    // start.
    if (QelFuzzSeedsWanted()) {
        const char* const apszNames[kFuzz_ToyCount] = {"moody", "locator", "cursor",   "camera", "light", "mesh",
                                                    "particle", "creature", "poser", "manager"};
        for (uint8_t i = 0; i < kFuzz_ToyCount; ++i)
            QelFuzzWriteSeed(apszNames[i], std::string(1, static_cast<char>(i)) +
                                               std::string(world.runs[i].begin(), world.runs[i].end()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    // There is no selector byte to read in an empty input.
    if (size == 0) return 0;
    ToyFuzzWorld& world = TheToyFuzzWorld();
    const size_t uWhich = pData[0] % kFuzz_ToyCount;
    // Works on a copy, since PutBack needs the saved run intact.
    std::vector<uint8_t> block = world.runs[uWhich];
    // Input byte i lands on block byte i - 1, as byte 0 was the selector. Five bytes replace block
    // bytes 0 to 3 and leave the rest as saved; bytes past the block's end are ignored. The block
    // therefore keeps the length the object gave for its run, however short or long the input is.
    for (size_t i = 1; i < size && i - 1 < block.size(); ++i) block[i - 1] = pData[i];
    world.objects[uWhich]->RestoreLiveData(block.data());
    // The lookups run after each update rather than once at the end, so a bad value that a later
    // update would overwrite is still seen.
    for (int i = 0; i < 30; ++i) {
        world.Update();
        Probe(world);
    }
    world.PutBack();
    return 0;
}
