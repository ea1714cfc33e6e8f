// Restores the sound manager's, a sound entity's and a RandomSound's live runs from any bytes, as
// snapshots, replays and peers hand them over (the input's first 457 bytes, the next 101 and the
// next 102; a short input is filled up with zeros), then runs ten logical updates of each and
// saves them again. A run the class takes saves back to its own bytes; the manager's refused run
// leaves the state it had. The seeds are runs the classes wrote themselves: a queue of lines and
// a narration ducking the music, a sound that plays until stopped, one on a countdown.

#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/RandomSound.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "media/XAudioManager.h"
#include "media/XListener.h"
#include "media/XMusicInstance.h"
#include "media/XSoundInstance.h"
#include "media/tests/AudioDrive.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "app/TaskManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kSoundManRun = 457;
constexpr size_t kBaseSoundRun = 101;
constexpr size_t kRandomSoundRun = 102;

// The audio manager on the null output with a description of a looping event, a timed one, a
// speech line and a narration line; the speech bank "Classic"; a task tree with a clock and a
// creature tracker (a match); the engine task manager in a logical pass.
struct SoundFuzzWorld
{
    SoundFuzzWorld()
    {
        QelFuzzSilenceChecks();
        for (QelClass* pClass : std::initializer_list<QelClass*>{&XListener::c_class, &XSoundInstance::c_class,
                                                                 &XMusicInstance::c_class, &BaseSound::c_class})
            Qelmo::Get()->RegisterClass(pClass);
        drive = std::make_unique<AudioTest::AudioDrive>();
        drive->Write("PC/Fracas.fev",
                     "Fracas { Category = \"SFX\"; Category = \"Music\"; Category = \"AmbientEffect\"; "
                     "Category = \"Speech\"; Category = \"master\"; "
                     "Group { Path = \"Fuzz\"; Event { Path = \"Fuzz/Loop\"; Category = \"SFX\"; Loop = 1; } "
                     "Event { Path = \"Fuzz/Once\"; Category = \"SFX\"; Sound = \"Once.wav\"; "
                     "Parameter { Name = \"A\"; Min = 0; Max = 1; } Parameter { Name = \"B\"; Min = 0; Max = 1; } } "
                     "Event { Path = \"Fuzz/Said\"; Category = \"Speech\"; Sound = \"Once.wav\"; } } "
                     "Group { Path = \"Speech/Classic\"; Event { Path = \"Speech/Classic/Hello\"; "
                     "Category = \"Speech\"; Sound = \"Once.wav\"; } } }");
        drive->WriteSound("PC/Once.wav", std::vector<int16_t>(4800, 1000), 1, 48000);
        audio = new XAudioManager;
        audio->Initialise();
        audio->SetOutputSpec("null");
        Qelmo::Get()->RegisterInstance(CLSID_XAudioManager, static_cast<IXAudioManager*>(audio));
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        taskMan = new TaskMan();
        groups = new ResourceGroupMan();
        std::string speech = "Groups { Classic { Type = Speech; Speech { SoundGroup = \"Speech\"; } } }";
        const QelPtr<XStaticStream> pSpeech = XStaticStream::Create(speech.data(), static_cast<uint32_t>(speech.size()));
        groups->LoadScriptLibrary(pSpeech, "Speech.txt");
        resources = new SoundResourceMan();
        resources->LoadGroup("Fuzz", 0);
        resources->LoadGroup("Speech/Classic", 0);
        tracker = GrubTracker::Create();
    }

    std::unique_ptr<AudioTest::AudioDrive> drive;
    QelPtr<XAudioManager> audio;
    QelPtr<TaskManager> tasks;
    QelPtr<TaskMan> taskMan;
    QelPtr<ResourceGroupMan> groups;
    QelPtr<SoundResourceMan> resources;
    QelPtr<GrubTracker> tracker;
};

SoundFuzzWorld& TheSoundFuzzWorld()
{
    static SoundFuzzWorld s_world;
    return s_world;
}

std::vector<uint8_t> SaveSoundRun(const TaskObject& object)
{
    std::vector<uint8_t> block(object.GetDataSize());
    object.SaveLiveData(block.data());
    return block;
}

// Runs written by the classes.
std::string SoundFuzzSeed(bool bNarrating)
{
    SoundFuzzWorld& world = TheSoundFuzzWorld();
    world.taskMan->SetTime(20000);
    QelPtr<SoundMan> manager = new SoundMan();
    for (int32_t nGrub = 0; nGrub < 3; ++nGrub) manager->QueueSpeech(nGrub * 5, "Classic", "Hello");
    if (bNarrating) manager->PlayNarration("Fuzz", "Said");
    manager->LogicalUpdate(20033);
    QelPtr<BaseSound> sound = BaseSound::Create(bNarrating ? "Fuzz/Loop" : "Fuzz/Once");
    sound->SetParameter(1, 0.5f);
    sound->StartAt(3.0f, 4.0f, bNarrating ? 0 : 3);
    QelPtr<RandomSound> random = new RandomSound();
    random->SetSoundId("Fuzz/Once");
    random->Start(0);
    std::string bytes;
    for (const TaskObject* pObject : {static_cast<TaskObject*>(manager), static_cast<TaskObject*>(sound),
                                      static_cast<TaskObject*>(random)}) {
        const std::vector<uint8_t> block = SaveSoundRun(*pObject);
        bytes.append(block.begin(), block.end());
    }
    manager->OnKill();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheSoundFuzzWorld();
    if (QelFuzzSeedsWanted()) {
        QelFuzzWriteSeed("queue", SoundFuzzSeed(false));
        QelFuzzWriteSeed("narration", SoundFuzzSeed(true));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    SoundFuzzWorld& world = TheSoundFuzzWorld();
    std::vector<uint8_t> block(kSoundManRun + kBaseSoundRun + kRandomSoundRun, 0);
    for (size_t i = 0; i < size && i < block.size(); ++i) block[i] = pData[i];
    uint32_t uClock = 0;
    std::memcpy(&uClock, block.data() + offsetof(SoundManLive, m_NextSpeechTime), sizeof uClock);
    world.taskMan->SetTime(uClock);

    QelPtr<SoundMan> manager = new SoundMan();
    QelPtr<BaseSound> sound = BaseSound::Create();
    QelPtr<RandomSound> random = new RandomSound();
    random->Start();
    const std::vector<uint8_t> before = SaveSoundRun(*manager);
    SoundManLive run;
    std::memcpy(&run, block.data(), sizeof run);
    const bool bTaken = SoundMan::IsUsableRun(run);

    QelFuzzRequire(manager->RestoreLiveData(block.data()) == kSoundManRun, "the manager reads its whole block");
    const std::vector<uint8_t> manager0(block.begin(), block.begin() + kSoundManRun - 1);
    const std::vector<uint8_t> after = SaveSoundRun(*manager);
    QelFuzzRequire(std::equal(after.begin(), after.end() - 1, bTaken ? manager0.begin() : before.begin()),
                   "a taken run saves back to its bytes, a refused one leaves the state");
    struct Entity
    {
        TaskObject* pObject;
        size_t uOffset;
        size_t uBytes;
    } const entities[] = {{sound, kSoundManRun, kBaseSoundRun}, {random, kSoundManRun + kBaseSoundRun, kRandomSoundRun}};
    for (const Entity& entity : entities) {
        const uint8_t* pRun = block.data() + entity.uOffset;
        QelFuzzRequire(entity.pObject->RestoreLiveData(pRun) == entity.uBytes, "a sound reads its whole block");
        QelFuzzRequire(SaveSoundRun(*entity.pObject) == std::vector<uint8_t>(pRun, pRun + entity.uBytes),
                       "a sound's run saves back to its bytes");
        entity.pObject->OnPostRestore();
    }

    for (int nPass = 0; nPass < 10; ++nPass) {
        uClock += 33;
        world.taskMan->SetTime(uClock);
        manager->LogicalUpdate(uClock);
        sound->LogicalUpdate(uClock);
        random->LogicalUpdate(uClock);
        world.audio->Update(33);
    }
    SaveSoundRun(*manager);
    SaveSoundRun(*sound);
    SaveSoundRun(*random);
    manager->OnKill();
    sound->OnKill();
    return 0;
}
