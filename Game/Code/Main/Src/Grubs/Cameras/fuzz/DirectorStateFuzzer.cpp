// The director's live run comes from snapshots, replays and peers. The input is laid over a run
// the director wrote itself (its first four bytes pick where); the run is restored onto a director
// with a library of every pool rule, and then updated through every scene it names to its end,
// with requests for each category between. The rest of the input, after 5268 bytes, gives the two
// script hooks a category and a scene name of any bytes. Whatever the bytes, a refused run leaves
// the director's bytes as they were, and every update keeps the run one the director accepts.

#include "DirectorFuzzWorld.h"

#include "Grubs/Cameras/SceneLibrary.h"

#include "QelScript/Stack.h"
#include "QelScript/Value.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kDirectorRun = 5268;
constexpr uint32_t kDirectorUpdates = 40;

std::vector<uint8_t> SaveDirector(const DirectorService& director)
{
    std::vector<uint8_t> run(director.GetDataSize());
    QelFuzzRequire(director.SaveLiveData(run.data()) == run.size(), "the director saves its whole block");
    return run;
}

// A run with scenes playing: the director's own seed.
std::vector<uint8_t> PlayingRun(DirectorFuzzWorld& world)
{
    world.UseLibrary(DirectorFuzzWorld::SampleLibrary());
    world.director->PlayScene("Cutscene", g_NullTrackable);
    world.director->PlayScene("TimedPayload2", world.actors[4]->GetHandle());
    for (uint32_t i = 0; i < 3; ++i) world.director->LogicalUpdate(0);
    return SaveDirector(*world.director);
}

void CallSceneHook(QelScript::NativeThunk pfnThunk, const std::string& category, const std::string& name)
{
    QelScript::Stack stack(16);
    stack.Push(QelScript::Value::FromText(category.c_str()));
    stack.Push(QelScript::Value::FromText(name.c_str()));
    stack.Push(QelScript::Value());
    stack.BeginCall(3);
    pfnThunk(stack);
    stack.EndCall();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    if (QelFuzzSeedsWanted()) {
        DirectorFuzzWorld world;
        const std::vector<uint8_t> run = PlayingRun(world);
        QelFuzzWriteSeed("playing", std::string(4, '\0') + std::string(run.begin(), run.begin() + kDirectorRun));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    DirectorFuzzWorld world;
    std::vector<uint8_t> block = PlayingRun(world);
    const std::vector<uint8_t> before = block;
    QelFuzzOverlay(block, pData, size < 4 + kDirectorRun ? size : 4 + kDirectorRun);
    const bool bTaken = world.director->RestoreLiveData(block.data()) == block.size();
    if (!bTaken) QelFuzzRequire(SaveDirector(*world.director) == before, "a refused run changes nothing");

    for (uint32_t i = 0; i < kDirectorUpdates; ++i) {
        world.director->LogicalUpdate(0);
        if (i % 10 == 0)
            for (uint32_t c = 1; c < kSC_Count; ++c)
                world.director->PlayScene(g_SceneCategories[c].pszName, world.actors[c % world.actors.size()]->GetHandle());
        const std::vector<uint8_t> run = SaveDirector(*world.director);
        QelFuzzRequire(world.director->RestoreLiveData(run.data()) == run.size(), "the director accepts its own runs");
    }

    if (size > 4 + kDirectorRun) {
        const std::string rest(reinterpret_cast<const char*>(pData) + 4 + kDirectorRun, size - 4 - kDirectorRun);
        const size_t uSplit = rest.find('\0');
        const std::string category = rest.substr(0, uSplit);
        const std::string name = uSplit == std::string::npos ? std::string() : rest.substr(uSplit + 1);
        CallSceneHook(&DirectorService::ScriptPlaySceneHookThunk, category, name);
        CallSceneHook(&DirectorService::ScriptPlayUnskippableSceneThunk, category, name);
        world.director->LogicalUpdate(0);
    }
    return 0;
}
