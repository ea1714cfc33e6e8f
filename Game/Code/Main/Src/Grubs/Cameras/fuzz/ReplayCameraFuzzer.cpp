// Plays a replay of any recorded events through the view side: the input's first byte sets the
// game time the playback starts at (thousands of ms), its second the length of each pass, and
// each following 14 bytes are one event (kind, value, game time, x and y as float bits; at most
// 64). A restore during the playback enters the replay view, which picks a camera from the events
// and starts every replay camera; 90 passes run the cameras, their slow motion and the composed
// view; a restore after the playback leaves the replay view. Seeds are written by the program.

#include "CameraFuzzWorld.h"

#include "Grubs/Cameras/BadCameraMan.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/ReplayCamera.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/ReplaySeg.h"

#include "XBase/StandardWrappers.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr size_t kHeaderBytes = 2;
constexpr size_t kEventBytes = 14;
constexpr size_t kMaxEvents = 64;
constexpr uint32_t kPasses = 90;

std::string WriteEvent(uint8_t uKind, uint8_t uValue, uint32_t uTime, float x, float y)
{
    std::string bytes(kEventBytes, '\0');
    bytes[0] = static_cast<char>(uKind);
    bytes[1] = static_cast<char>(uValue);
    std::memcpy(&bytes[2], &uTime, 4);
    std::memcpy(&bytes[6], &x, 4);
    std::memcpy(&bytes[10], &y, 4);
    return bytes;
}

void AddEvent(ReplaySeg& segment, const uint8_t* p)
{
    uint32_t uTime = 0;
    uint32_t uX = 0;
    uint32_t uY = 0;
    std::memcpy(&uTime, p + 2, 4);
    std::memcpy(&uX, p + 6, 4);
    std::memcpy(&uY, p + 10, 4);
    segment.AddEvent(p[0] % 12u, uTime, 0, 0, p[1], std::bit_cast<float>(uX), std::bit_cast<float>(uY));
}

void Pass(CameraMan& man, BadCameraMan& view, uint32_t uNow)
{
    TheCameraFuzzWorld().taskMan->SetTime(uNow);
    man.LogicalUpdate(uNow);
    view.LogicalUpdate(uNow);
    man.GraphicalUpdate(uNow);
    view.GraphicalUpdate(uNow);
}

void CheckReplayView(const BadCameraMan& view)
{
    QelFuzzRequire(view.GetCurrentCamera() != nullptr, "the current camera exists");
    for (const float fScale : TheCameraFuzzWorld().app->scales)
        QelFuzzRequire(fScale > 0.0f && fScale <= 1.0f, "a time scale lies in (0, 1]");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheCameraFuzzWorld();
    if (QelFuzzSeedsWanted()) {
        QelFuzzWriteSeed("shot", std::string("\x14\x00", 2) + WriteEvent(9, 2, 20000, 300, 120) +
                                     WriteEvent(10, 0, 20100, 300, 125) + WriteEvent(6, 0, 21500, 620, 90));
        QelFuzzWriteSeed("landscape", std::string("\x00\x02", 2) + WriteEvent(6, 0, 500, 100, 100) +
                                          WriteEvent(1, 0, 600, 500, 120) + WriteEvent(7, 0, 700, 900, 150) +
                                          WriteEvent(9, 4, 100, 300, 80));
        QelFuzzWriteSeed("wrap", std::string("\xFF\x01", 2) + WriteEvent(9, 5, 0xFFFFFF00u, 300, 120) +
                                     WriteEvent(6, 0, 0xFFFFFFF0u, 310, 100));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    CameraFuzzWorld& world = TheCameraFuzzWorld();
    world.ResetScene();
    uint32_t uNow = size > 0 ? uint32_t{pData[0]} * 1000u : 0u;
    const uint32_t uStep = 33u * (1u + (size > 1 ? pData[1] % 4u : 0u));
    world.taskMan->SetTime(uNow);

    QelPtr<CameraMan> man = MakeCameraObject<CameraMan>();
    man->Start();
    BadCameraMan* view = man->GetViewSide();
    QelFuzzRequire(view != nullptr, "the camera manager makes its view side");
    man->SetSceneCamera(world.scene);
    {
        QelPtr<ReplayMan> replay = new ReplayMan();
        size_t uEvents = 0;
        for (size_t uAt = kHeaderBytes; uAt + kEventBytes <= size && uEvents < kMaxEvents; uAt += kEventBytes, ++uEvents)
            AddEvent(*replay->GetWorking(), pData + uAt);
        replay->GetWorking()->Close();
        QelFuzzRequire(XSUCCEEDED(replay->Begin(ReplayMan::kMode_Playback)), "a closed segment plays back");
        view->OnPostRestore();
        QelFuzzRequire(view->IsReplayViewActive(), "a restore during a playback enters the replay view");
        for (uint32_t i = 0; i < kPasses; ++i) Pass(*man, *view, uNow += uStep);
        CheckReplayView(*view);
        replay->End();
    }
    view->OnPostRestore();
    world.app->scales.clear();
    Pass(*man, *view, uNow += uStep);
    QelFuzzRequire(!view->IsReplayViewActive(), "a restore after the playback leaves the replay view");
    QelFuzzRequire(view->GetCurrentCameraType() == kCameraType_Tracking, "leaving the replay view shows tracking");
    for (uint32_t eCamera = kCameraType_ReplayLandscape; eCamera < kCameraType_Num; ++eCamera)
        QelFuzzRequire(!view->GetReplayCamera(eCamera)->TestFlag(kReplayFlag_Running), "every replay camera stops");
    for (const float fScale : world.app->scales) QelFuzzRequire(fScale == 1.0f, "a stop puts the time scale back");
    for (const float f : {world.scene->GetPosition().x, world.scene->GetPosition().y, world.scene->GetPosition().z})
        QelFuzzRequire(QelFinite(f), "the composed view stays finite");
    return 0;
}
