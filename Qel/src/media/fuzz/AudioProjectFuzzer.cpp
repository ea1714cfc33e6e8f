// Event descriptions from outside ("audio:/PC/Fracas.fev"): the bytes are read as a description,
// every group is loaded (its sound files are absent, so each variation plays silence), every event
// is made, given its parameters' largest values, placed, started, keyed off and let go, every
// reverb preset and cue is taken up, and two updates mix into the null output. Every event made
// belongs to a loaded group and no instance outlives its system. Seeds: the shipped description
// (fuzz/make-seeds) and the readable fixtures in fuzz/corpus/AudioProjectFuzzer/.

#include "media/XAudioEventSystem.h"
#include "media/XAudioOutput.h"
#include "media/XAudioProject.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > 1 << 20) return 0;
    XAudioProject project;
    {
        const QelPtr<QelScript::Datum> pRoot =
            QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(uSize), "fuzz.fev");
        project.Read(pRoot, "fuzz.fev");
    }
    QelScript::ClearFailures();

    XAudioEventSystem system(XAudioOutput::OpenNull());
    system.UseProject(std::move(project));
    const XAudioProject& used = system.GetProject();
    for (uint32_t uGroup = 0; uGroup < used.GetGroups().size(); ++uGroup)
        QelFuzzRequire(XSUCCEEDED(system.LoadGroup(uGroup, "fuzz-absent:/", nullptr)), "a group did not load");
    for (uint32_t uEvent = 0; uEvent < used.GetEvents().size(); ++uEvent) {
        XAudioEventInstance* pInstance = uEvent % 2 ? system.CreateOneShot(uEvent) : system.CreateInstance(uEvent);
        QelFuzzRequire(pInstance != nullptr, "an event of a loaded group was not made");
        for (uint32_t u = 0; u < pInstance->GetParameterCount(); ++u)
            pInstance->SetParameter(static_cast<int32_t>(u), used.GetEvents()[uEvent].parameters[u].fMax);
        pInstance->SetPosition({1.0f, 2.0f, 3.0f});
        QelFuzzRequire(system.Start(pInstance, pInstance->GetSelectedVariation()), "an event did not start");
        system.GetLengthMs(pInstance);
        pInstance->KeyOff();
    }
    for (const XAudioReverbPreset& preset : used.GetReverbs()) system.SetAmbientReverb(&preset);
    for (const XAudioMusicCue& cue : used.GetCues()) system.BeginPrompt(system.CreatePrompt(cue.uId));
    system.Update(20);
    system.Update(20);
    for (uint32_t uGroup = 0; uGroup < used.GetGroups().size(); ++uGroup) system.UnloadGroup(uGroup);
    QelScript::ClearFailures();
    return 0;
}
