/*
 * Sets up a director with a fixed cast of eight actors and takes it down again in a set order. The
 * constructor loads no scenes, so UseLibrary has to run before scenes can be played by category.
 * Each instance starts from the same seed, cast and places, which lets separate inputs begin
 * alike.
 */
#include "DirectorFuzzWorld.h"

DirectorFuzzWorld::DirectorFuzzWorld()
{
    // Taken before anything else and given back last in the destructor, so the pool reference
    // spans the director's whole life.
    QelScript::Datum::AddPoolRef();
    tasks = new TaskManager();
    tasks->SetUpdateType(kUpdateTypeLogical);
    tasks->SeedLogicalRandom(7);
    director = new DirectorService();
    // The index matters to callers: PlayingRun hands actors[4], the payload, to the TimedPayload2
    // scene.
    const uint32_t aTypes[] = {ActorState::kType_TurnGrub, ActorState::kType_Grub,   ActorState::kType_Grub,
                               ActorState::kType_Grub,     ActorState::kType_Payload, ActorState::kType_Threat,
                               ActorState::kType_Grub,     ActorState::kType_None};
    for (uint32_t i = 0; i < 8; ++i) {
        // Places run from -100 to 110 in steps of 30.
        const float x = 30.0f * static_cast<float>(i) - 100.0f;
        auto pActor = std::make_unique<DirectorTest::TestActor>(aTypes[i], XVector3f{x, 0.0f, 0.0f});
        pActor->logging = false;
        pActor->radius = 60.0f;
        // Team and unit together are unique: actor 5 is team 1, unit 2, and actor 4 is team 0,
        // unit 2.
        pActor->state.m_uTeam = pActor->state.m_uAlliance = i % 2;
        pActor->state.m_uUnit = i / 2;
        // Both halves face x = 0: actor 3 at -10 looks right, actor 4 at 20 looks left.
        pActor->Look({x < 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f});
        // Comes before the move, which leaves pActor empty.
        director->AddActor(pActor->GetHandle());
        actors.push_back(std::move(pActor));
    }
}

DirectorFuzzWorld::~DirectorFuzzWorld()
{
    // Released by hand because members would otherwise go after this body, thus after the pool
    // reference, and the actors before the director.
    director = nullptr;
    actors.clear();
    tasks = nullptr;
    QelScript::Datum::ReleasePoolRef();
}

void DirectorFuzzWorld::UseLibrary(const std::string& text)
{
    director->LoadLibrary(QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "SceneLibrary.txt"));
}

const char* DirectorFuzzWorld::SampleLibrary()
{
    // Names under CategoryList must match scenes under SceneData, and each TrackCount its number
    // of Track blocks. PlayingRun relies on Cutscene and TimedPayload2.
    return R"(SceneLibrary {
 CategoryList {
  Cutscene { G { A = Show; } }
  StartTurn { G { A = Turn; B = Pair; } }
  BumpLeft { G { A = Pair; } }
  TimedPayload2 { G { A = Fuse; } }
  Greeting { G { A = Pair; } }
  IdleAction { G { A = Pair; } }
  IdleFiller { G { A = Turn; } }
 }
 SceneData {
  Show { TrackCount = 3;
   Track { Criteria { Director = true; }
    Event { Type = LockCamera; Time = 0; DisableInput_Walking = true; DisableInput_Jumping = false; DisableInput_Aiming = false;
            DisableInput_Deployment = false; DisableInput_FuseTime = false; DisableInput_Camera = false;
            DisableInput_EquipPanel = false; DisableInput_HealthToggle = false; }
    Event { Type = CameraShake; Time = 33; Power = 1; }
    Event { Type = TriggerScene; Time = 66; Category = StartTurn; }
    Event { Type = UnlockCamera; Time = 400; EnableInput_Walking = true; EnableInput_Jumping = false; EnableInput_Aiming = false;
            EnableInput_Deployment = false; EnableInput_FuseTime = false; EnableInput_Camera = false;
            EnableInput_EquipPanel = false; EnableInput_HealthToggle = false; } }
   Track { Criteria { ActiveGrub = true; Critical = true; } Event { Type = LookAtCamera; Time = 0; } Event { Type = StopAnim; Time = 99; } }
   Track { Criteria { Foe = 1; See = 1; Near = 1; } Event { Type = LookAt; Time = 0; Target = 1; } } }
  Turn { TrackCount = 2;
   Track { Criteria { Lead = true; Critical = true; } Event { Type = Threaten; Time = 0; Value = true; } }
   Track { Criteria { Friend = 0; Behind = 0; Passive = true; } Event { Type = GestureAt; Time = 0; Target = 9; } } }
  Pair { TrackCount = 2;
   Track { Criteria { Lead = true; Critical = true; } Event { Type = LookAt; Time = 0; Target = 1; } }
   Track { Criteria { InFront = 0; ForceTeamIndex = 1; } Event { Type = Recast; Time = 100; } } }
  Fuse { TrackCount = 2;
   Track { Criteria { Payload = true; Critical = true; } }
   Track { Criteria { Lead = true; } Event { Type = Threaten; Time = 0; Value = true; } } }
 }
})";
}
