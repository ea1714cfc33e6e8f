// The scene library is a data file. The input is read as a library text through the director's
// loader; then every category is asked for (with each actor as principal, and with a second
// actor), the slots are updated to the end of what they play, skipped and stopped. Whatever the
// text, loading reports instead of failing, casting reads only the records it finds, and the run
// the director keeps is one it accepts back.

#include "DirectorFuzzWorld.h"

#include "Grubs/Cameras/SceneLibrary.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelFuzzWriteSeed("sample", DirectorFuzzWorld::SampleLibrary());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    if (size > 1 << 16) return 0;
    DirectorFuzzWorld world;
    world.UseLibrary(std::string(reinterpret_cast<const char*>(pData), size));
    DirectorService& director = *world.director;
    for (uint32_t c = 1; c < kSC_Count; ++c) {
        director.SetSecondActor(world.actors[(c + 1) % world.actors.size()]->GetHandle());
        director.PlayScene(g_SceneCategories[c].pszName, world.actors[c % world.actors.size()]->GetHandle());
        director.PlayScene(g_SceneCategories[c].pszName, g_NullTrackable);
    }
    for (uint32_t i = 0; i < 60; ++i) {
        director.LogicalUpdate(0);
        if (i == 20) director.SkipCutscenes();
    }
    std::vector<uint8_t> run(director.GetDataSize());
    QelFuzzRequire(director.SaveLiveData(run.data()) == run.size(), "the director saves its whole block");
    QelFuzzRequire(director.RestoreLiveData(run.data()) == run.size(), "the director accepts its own runs");
    director.StopAllSlots();
    return 0;
}
