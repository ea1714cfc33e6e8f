// Builds a round's landscape objects from a match specification read from any bytes, as a peer
// or a replay hands it over: the binary form is read and validated, then the scenery manager,
// the emitters and the physics build what its object lists name. Every count and every object,
// link, emitter and mesh index comes from the input; none may reach past a pool or a list. The
// physics has no templates here, so spawns fail as they do for an unknown template.

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/World/RandomLandObjectMan.h"
#include "Grubs/World/SceneryMan.h"

#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

namespace {

struct LandObjectsWorld
{
    LandObjectsWorld()
    {
        QelFuzzSilenceChecks();
        GameOptions::Create();
        objects = new RandomLandObjectMan();
    }
    QelPtr<RandomLandObjectMan> objects;
};

LandObjectsWorld& TheLandObjectsWorld()
{
    static LandObjectsWorld s_world;
    return s_world;
}

HRESULT ReadSpec(const uint8_t* pData, size_t size)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(pData, static_cast<uint32_t>(size));
    StreamReader reader;
    HRESULT hr = reader.Attach(pStream);
    if (XSUCCEEDED(hr)) hr = MatchSpec::ReadBinary(reader);
    return XSUCCEEDED(hr) ? MatchSpec::Validate() : hr;
}

// A specification whose lists name anchors, theme and group objects, links and an emitter.
std::string SeedSpec()
{
    MatchSpec::SetNumPhysicsObjects(4);
    const uint32_t meshes[] = {255, 0, 6, 255};
    for (uint32_t i = 0; i < 4; ++i) {
        MatchSpec::SetPhysicsObjectPosition(i, {40.0f * static_cast<float>(i + 1), 100.0f});
        MatchSpec::SetPhysicsObjectMeshIndex(i, meshes[i]);
        MatchSpec::SetPhysicsObjectIsAnchor(i, meshes[i] == 255);
        MatchSpec::SetPhysicsObjectAllowRotation(i, true);
        MatchSpec::SetPhysicsObjectMoment(i, 2.0f);
    }
    MatchSpec::SetNumPhysicsLinks(2);
    MatchSpec::SetPhysicsLinkObject1(0, 0);
    MatchSpec::SetPhysicsLinkObject2(0, 3);
    MatchSpec::SetPhysicsLinkObject1(1, 1);
    MatchSpec::SetPhysicsLinkObject2(1, 2);
    MatchSpec::SetNumWaterEmitters(1);
    MatchSpec::SetWaterEmitterObject(0, 2);
    MatchSpec::SetWaterEmitterRate(0, 4.0f);
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    if (XFAILED(writer.Attach(pStream, false)) || XFAILED(MatchSpec::WriteBinary(writer))) return {};
    XStreamStats stats{};
    XStreamMapping mapping{};
    pStream->Stat(&stats);
    pStream->GetMapping(&mapping);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    TheLandObjectsWorld();
    QelFuzzLimitMemory(pArgc, pArgv, 2048);
    if (QelFuzzSeedsWanted()) QelFuzzWriteSeed("anchors-links-emitter", SeedSpec());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    LandObjectsWorld& world = TheLandObjectsWorld();
    if (XFAILED(ReadSpec(pData, size))) return 0;
    QelPtr<SceneryMan> scenery = new SceneryMan();
    scenery->Start();
    QelPtr<DynamicWaterEmitterMan> emitters = new DynamicWaterEmitterMan();
    emitters->Start();
    world.objects->CreateMatchObjects();
    uint32_t uInUse = 0;
    for (uint32_t i = 0; i < kObjectsAndAnchors_Max; ++i) uInUse += scenery->GetLive().m_InUse.Test(i) ? 1 : 0;
    QelFuzzRequire(uInUse <= RandomLandObjectMan::GetListLimit(kLandObject_PhysicsObject),
                   "no more objects than the list holds");
    QelFuzzRequire(emitters->CountActiveEmitters() <= RandomLandObjectMan::GetListLimit(kLandObject_WaterEmitter),
                   "no more emitters than the list holds");
    return 0;
}
