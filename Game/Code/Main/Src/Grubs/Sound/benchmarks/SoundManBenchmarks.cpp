// SoundManUpdate times one logical pass of the game's sound on the null output: the sound manager
// with a full speech queue waiting out its gap and the music half way down a ducking ramp, and 64
// playing sound entities, half of them following an entity's position. The game clock stands, so
// every pass does the same work; the allocations of the passes are counted (they must stay 0).

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "media/XAudioManager.h"
#include "media/XListener.h"
#include "media/XMusicInstance.h"
#include "media/XSoundInstance.h"
#include "media/tests/AudioDrive.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "app/TaskManager.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Builds a complete sound world inside one benchmark function and times a single lambda in it. The
// setup goes from the bottom up: classes and a written event description, the audio manager
// registered with Qelmo, then the managers, and last the SoundMan and the entities under one task
// root. Each timed pass sets the clock and runs the whole tree through the TaskMan, so SoundMan
// and entities are reached as they are in the tree. Teardown goes the other way: root, managers,
// and the audio manager last.
constexpr uint32_t kSoundBenchEntities = 64;
constexpr uint32_t kSoundBenchClock = 100000;

// Something to follow: it answers "Pos3".
class SoundBenchTarget : public BaseEntity
{
public:
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (uFourCC != kFourCC_Pos3) return;
        Trackable::WriteVector3(data, {12.0f, 34.0f, 0.0f});
        Trackable::MarkComplete(data);
    }
};

void SoundManUpdate(benchmark::State& state)
{
    for (QelClass* pClass : std::initializer_list<QelClass*>{&XListener::c_class, &XSoundInstance::c_class,
                                                             &XMusicInstance::c_class, &BaseSound::c_class})
        Qelmo::Get()->RegisterClass(pClass);
    // Declared before the audio manager, so the description on it is still there when that manager
    // is released.
    const AudioTest::AudioDrive drive;
    drive.Write("PC/Fracas.fev", "Fracas { Category = \"SFX\"; Category = \"AmbientEffect\"; Category = \"Music\"; "
                                 "Category = \"Speech\"; Category = \"master\"; "
                                 "Group { Path = \"Bench\"; Event { Path = \"Bench/Loop\"; Category = \"SFX\"; "
                                 "Mode = \"3D\"; Loop = 1; } Event { Path = \"Bench/Line\"; Category = \"Speech\"; "
                                 "Loop = 1; } } Group { Path = \"Speech/Classic\"; } }");
    QelPtr<XAudioManager> pAudio(new XAudioManager);
    pAudio->Initialise();
    pAudio->SetOutputSpec("null");
    Qelmo::Get()->RegisterInstance(CLSID_XAudioManager, static_cast<IXAudioManager*>(pAudio));
    {
        // The inner scope releases all these managers before the audio manager is revoked below.
        QelPtr<TaskManager> tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        QelPtr<TaskMan> taskMan = new TaskMan();
        QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
        std::string speech = "Groups { Classic { Type = Speech; Speech { SoundGroup = \"Speech\"; } } }";
        const QelPtr<XStaticStream> pSpeech = XStaticStream::Create(speech.data(), static_cast<uint32_t>(speech.size()));
        groups->LoadScriptLibrary(pSpeech, "Speech.txt");
        QelPtr<SoundResourceMan> resources = new SoundResourceMan();
        resources->LoadGroup("Bench", 0);
        QelPtr<GrubTracker> tracker = GrubTracker::Create();
        QelPtr<TaskObject> root = new TaskObject();
        taskMan->SetRoot(root);
        // The narration starts at this time, 99400, and each pass sets 99967. The ramp therefore
        // stands 567 ms into its second, about half way.
        taskMan->SetTime(kSoundBenchClock - 600);

        QelPtr<SoundMan> sounds = new SoundMan();
        taskMan->AddChild(root, sounds);
        // Four different creatures, since one creature can have only one line waiting; four is
        // also all the ring takes.
        for (int32_t nGrub = 0; nGrub < 4; ++nGrub) sounds->QueueSpeech(nGrub, "Classic", "Line");
        // A line just spoken: the four wait out the gap.
        std::vector<uint8_t> block(sounds->GetDataSize());
        // The next speech time is changed through a save and a restore. At 200000 it lies far
        // beyond the clock of the passes, so no line leaves the queue.
        sounds->SaveLiveData(block.data());
        const uint32_t uNextSpeech = kSoundBenchClock + 100000;
        std::memcpy(block.data() + offsetof(SoundManLive, m_NextSpeechTime), &uNextSpeech, sizeof uNextSpeech);
        sounds->RestoreLiveData(block.data());
        // Must follow the restore: the block was saved with nothing ducking and would put that
        // state back.
        sounds->PlayNarration("Bench", "Line");
        std::vector<QelPtr<SoundBenchTarget>> targets;
        std::vector<QelPtr<BaseSound>> entities;
        for (uint32_t n = 0; n < kSoundBenchEntities; ++n) {
            entities.push_back(BaseSound::Create("Bench/Loop"));
            if (n % 2) {
                // The entity gets only a handle, so the vector keeps the target alive for the
                // whole run.
                targets.push_back(new SoundBenchTarget());
                entities.back()->SetAttachTarget(targets.back()->GetHandle());
            }
            entities.back()->StartAt(static_cast<float>(n), 0.0f, 0);
        }
        const auto pass = [&] {
            taskMan->SetTime(kSoundBenchClock - 33);
            taskMan->LogicalUpdate(0);
        };
        // One pass outside the timing, so first-time work is not measured and the check below sees
        // a settled state.
        pass();
        // The last entity is number 63, an odd one, so this also covers those that follow a
        // target.
        if (sounds->GetLive().m_DuckState != SoundMan::kDuck_Lowering || entities.back()->GetInstance() == nullptr) {
            state.SkipWithError("the benchmark's sound did not start");
        } else {
            // Read after the setup and the first pass; the counter is the sum over all timed
            // passes, not a mean.
            const uint64_t nBefore = GuiBenchAllocationCount();
            for (auto _ : state) pass();
            state.counters["allocations"] = static_cast<double>(GuiBenchAllocationCount() - nBefore);
        }
        taskMan->ClearRoot();
    }
    Qelmo::Get()->RevokeInstance(CLSID_XAudioManager, static_cast<IXAudioManager*>(pAudio));
    pAudio->Shutdown();
}
BENCHMARK(SoundManUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
