#pragma once
// The camera tests' doubles and fixture: the view side's classes, entities that answer their
// position as owners of activities, the camera settings of the shipped options' shape, the
// statistics that hold the landscape's size and water level, a replay played back and an
// application that records its time scales.

#include "PlacedEntity.h"

#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Cameras/BadCameraMan.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/CropToFitCamera.h"
#include "Grubs/Cameras/FreeViewCam.h"
#include "Grubs/Cameras/IntroCam.h"
#include "Grubs/Cameras/LocalSpectatorCam.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Cameras/ReplayLandscapeCam.h"
#include "Grubs/Cameras/ReplayStaticPosCam.h"
#include "Grubs/Cameras/ReplayZoomCam.h"
#include "Grubs/Cameras/TargetCam.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/World/ActivityMan.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace CameraTest {

// The view side and the classes of the cameras it makes.
inline QelClass* const kViewSideClasses[] = {&LocalSpectatorCam::c_class,  &FreeViewCam::c_class,
                                             &TrackingCamera::c_class,     &CropToFitCamera::c_class,
                                             &TargetCam::c_class,          &IntroCam::c_class,
                                             &ReplayLandscapeCam::c_class, &ReplayStaticPosCam::c_class,
                                             &ReplayZoomCam::c_class,      &BadCameraMan::c_class};

// The activity list with entities of its own as the owners.
class ActivityWorld
{
public:
    ActivityWorld()
    {
        man = new ActivityMan();
        man->Start();
    }

    // A new activity of the interest, owned by a new entity at (x, y); answers the owner's handle.
    TrackableHandle Add(float x, float y, int32_t nInterest)
    {
        QelPtr<PlacedEntity> pOwner = new PlacedEntity({x, y});
        const int32_t nId = man->AddActivity(pOwner->GetHandle());
        man->SetActivityType(nId, nInterest);
        owners.push_back(pOwner);
        ids.push_back(nId);
        return pOwner->GetHandle();
    }
    void Remove(TrackableHandle owner)
    {
        for (size_t i = 0; i < owners.size(); ++i)
            if (owners[i]->GetHandle() == owner) man->RemoveActivity(ids[i]);
    }
    PlacedEntity& Owner(TrackableHandle owner)
    {
        for (const QelPtr<PlacedEntity>& pOwner : owners)
            if (pOwner->GetHandle() == owner) return *pOwner;
        return *owners.front();
    }

    QelPtr<ActivityMan> man;
    std::vector<QelPtr<PlacedEntity>> owners;
    std::vector<int32_t> ids;
};

// The round and turn statistics, holding the landscape's size and the water level (0 x 0 and 0
// until installed).
struct CameraWorld
{
    void Install(float fWidth, float fHeight, float fWater)
    {
        round->SetLandscapeSize({fWidth, fHeight});
        turn->SetWaterLevel(fWater);
    }

    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnStats> turn;
};

// The kinds' settings. Tracking: levels from 2, switch times 1000 (equal), 500 (higher), 200
// (nothing followed), forced look-at 1500, activity time-out 3000, blend speeds 0.2 and 0.1 rising
// by 0.05 a step to 0.3, no zoom-out at the hot seat; per level OffsetY 15 (Close) 0 (Mid) 30
// (Far) and a box of half the screen. Crop to fit: levels from 3, expiry 500, hold 1000, step 25,
// least change 5; per level OffsetY 0, 10, 20 and a box of 0.8. Free view: speeds 0.3 and 0.35,
// the keyboard's 0.6 and 0.65, the mouse's look-at 0.9 (no position speed of its own). Target:
// speeds 0.5. Every kind's look delay 100. Blends start at 0.1 and grow by 0.1 a step.
inline void WriteCameraKindOptions()
{
    const std::vector<std::pair<const char*, int32_t>> times = {
        {"Camera.TrackingMinInterestLevel", 2}, {"Camera.TrackingMinLookTimeEqual", 1000},
        {"Camera.TrackingMinLookTimeMore", 500}, {"Camera.TrackingMinLookTimeInactive", 200},
        {"Camera.ForceLookAtTimeout", 1500},    {"Camera.ActivityTimeout", 3000},
        {"Camera.CropToFitMinInterestLevel", 3}, {"Camera.CropCam.ActivityExpiryDelay", 500},
        {"Camera.CropCam.ZoomChangeTime", 1000}, {"Camera.TrackCam.ZoomOutAtHotseat", 0}};
    for (const auto& [pszName, nValue] : times) GameOptions::SetInt(pszName, nValue);
    const std::vector<std::pair<const char*, float>> floats = {
        {"Camera.BlendInitialSpeed", 0.1f}, {"Camera.BlendSpeedIncrement", 0.1f},
        {"Camera.TrackCam.InitialPositionBlendSpeed", 0.2f}, {"Camera.TrackCam.InitialLookAtBlendSpeed", 0.1f},
        {"Camera.TrackCam.LookAtBlendSpeedInc", 0.05f},       {"Camera.TrackCam.LookAtBlendSpeedMax", 0.3f},
        {"Camera.CropCam.ZoomChangeDelta", 25.0f},            {"Camera.CropCam.MinZoomChange", 5.0f},
        {"Camera.CropCam.PositionBlendSpeed", 0.25f},         {"Camera.CropCam.LookAtBlendSpeed", 0.5f},
        {"Camera.TargetCam.PositionBlendSpeed", 0.5f},        {"Camera.TargetCam.LookAtBlendSpeed", 0.5f},
        {"Camera.FreeCam.PositionBlendSpeed", 0.3f},          {"Camera.FreeCam.LookAtBlendSpeed", 0.35f},
        {"Camera.FreeCam.Keyboard.PositionBlendSpeed", 0.6f}, {"Camera.FreeCam.Keyboard.LookAtBlendSpeed", 0.65f},
        {"Camera.FreeCam.Mouse.LookAtBlendSpeed", 0.9f}};
    for (const auto& [pszName, fValue] : floats) GameOptions::SetFloat(pszName, fValue);
    const char* const levels[3] = {"Close", "Mid", "Far"};
    const float trackOffsets[3] = {15, 0, 30};
    for (int level = 0; level < 3; ++level) {
        const std::string prefix = std::string("Camera.") + levels[level] + ".";
        GameOptions::SetFloat((prefix + "TrackCam.OffsetY").c_str(), trackOffsets[level]);
        GameOptions::SetFloat((prefix + "TrackCam.Bounds.Hori").c_str(), 0.5f);
        GameOptions::SetFloat((prefix + "TrackCam.Bounds.Vert").c_str(), 0.5f);
        GameOptions::SetFloat((prefix + "CropCam.OffsetY").c_str(), 10.0f * static_cast<float>(level));
        GameOptions::SetFloat((prefix + "CropCam.Bounds.Hori").c_str(), 0.8f);
        GameOptions::SetFloat((prefix + "CropCam.Bounds.Vert").c_str(), 0.8f);
        for (const char* pszKind : {"TrackCam", "CropCam", "TargetCam", "FreeCam"})
            GameOptions::SetInt((prefix + pszKind + ".LookDelay").c_str(), 100);
    }
}

// The player's camera input and the director: input ignored for 500 ms of a turn, the free view
// kept 2000 ms after the last input, moves of 100 units a second (the pointer's 50 a unit), the
// view taken back for level 5 or more, crop to fit from 3 framed objects and no sooner than
// 1000 ms after the last switch; the landscape replay camera from 3 events spread 400 across or
// 200 up; shakes scaled 1, 2 and 4 at Close, Mid and Far.
inline void WriteDirectorOptions()
{
    const std::vector<std::pair<const char*, int32_t>> times = {
        {"Camera.StartTurnInputIgnoreTime", 500}, {"Camera.FreeLookTimeout", 2000},
        {"Camera.CropCam.CropCamSwitchTimeout", 1000}, {"Camera.UseLandCamNumEvents", 3}};
    for (const auto& [pszName, nValue] : times) GameOptions::SetInt(pszName, nValue);
    const std::vector<std::pair<const char*, float>> floats = {
        {"Camera.UserInputMoveSpeed", 100.0f}, {"Camera.UserInputMouseMoveSpeed", 50.0f},
        {"Camera.FreeCam.LookAwayInterestLevel", 5.0f}, {"Camera.UseLandCamSpreadX", 400.0f},
        {"Camera.UseLandCamSpreadY", 200.0f}};
    for (const auto& [pszName, fValue] : floats) GameOptions::SetFloat(pszName, fValue);
    const char* const levels[3] = {"Close", "Mid", "Far"};
    for (int level = 0; level < 3; ++level) {
        const std::string prefix = std::string("Camera.") + levels[level] + ".";
        GameOptions::SetFloat((prefix + "ShakeFactor").c_str(), static_cast<float>(1 << level));
        GameOptions::SetInt((prefix + "CropCamSwitch.NumObjects").c_str(), 3);
    }
}

// The replay cameras: slow motion at 0.25 from 500 ms before to 1000 ms after the impact; the
// static camera 20 above and 250 back, pushing 0.5 past a clamped look-at; zoom in 400 to 150 at
// zoom 1 to 2, zoom out 150 to 400 at 2 to 1, vertigo 500 to 200 at 0.5 to 1.5, each at least
// 1500 ms.
inline void WriteReplayCameraOptions()
{
    for (const char* pszSection :
         {"ReplayLandscapeCam", "ReplayStaticPosCam", "ReplayZoomInCam", "ReplayZoomOutCam", "ReplayVertigoCam"}) {
        const std::string prefix = std::string("Camera.") + pszSection + ".";
        GameOptions::SetInt((prefix + "SloMoBeforeImpact").c_str(), 500);
        GameOptions::SetInt((prefix + "SloMoAfterImpact").c_str(), 1000);
        GameOptions::SetFloat((prefix + "SloMoRate").c_str(), 0.25f);
    }
    GameOptions::SetFloat("Camera.ReplayStaticPosCam.OffsetY", 20.0f);
    GameOptions::SetFloat("Camera.ReplayStaticPosCam.Distance", 250.0f);
    GameOptions::SetFloat("Camera.ReplayStaticPosCam.OverrunPct", 0.5f);
    const struct
    {
        const char* section;
        float afDist[2];
        float afZoom[2];
    } zooms[] = {{"ReplayZoomInCam", {400, 150}, {1, 2}},
                 {"ReplayZoomOutCam", {150, 400}, {2, 1}},
                 {"ReplayVertigoCam", {500, 200}, {0.5f, 1.5f}}};
    for (const auto& zoom : zooms) {
        const std::string prefix = std::string("Camera.") + zoom.section + ".";
        GameOptions::SetFloat((prefix + "InitialDist").c_str(), zoom.afDist[0]);
        GameOptions::SetFloat((prefix + "FinalDist").c_str(), zoom.afDist[1]);
        GameOptions::SetFloat((prefix + "InitialZoom").c_str(), zoom.afZoom[0]);
        GameOptions::SetFloat((prefix + "FinalZoom").c_str(), zoom.afZoom[1]);
        GameOptions::SetInt((prefix + "MinZoomTime").c_str(), 1500);
    }
}

// Zoom distances 150, 300, 600; per level the landscape offsets Width 10 20 40, Top 100 200 400,
// Bottom 5 10 20, LookAtDist 50 100 200, LookAtWidth 30 60 120, LookAtTop 1 2 4, LookAtBottom
// -7 -14 -28, LookAtWaterOffsetMult 1 1 1; DefaultCam's blend speeds 0.25 and 0.5 and look delays
// 300 (Close) and 600 (Mid, Far); optical zoom increment 0.1 up to 3.
inline void WriteCameraOptions()
{
    GameOptions::Create();
    const char* const levels[3] = {"Close", "Mid", "Far"};
    const float distances[3] = {150, 300, 600};
    const char* const keys[8] = {"Width",     "Top",       "Bottom",       "LookAtDist",
                                 "LookAtWidth", "LookAtTop", "LookAtBottom", "LookAtWaterOffsetMult"};
    const float base[8] = {10, 100, 5, 50, 30, 1, -7, 1};
    for (int level = 0; level < 3; ++level) {
        const std::string prefix = std::string("Camera.") + levels[level] + ".";
        GameOptions::SetFloat((prefix + "Distance").c_str(), distances[level]);
        for (int key = 0; key < 8; ++key) {
            const float scale = key == 7 ? 1.0f : static_cast<float>(1 << level);
            GameOptions::SetFloat((prefix + "LandscapeOffsets." + keys[key]).c_str(), base[key] * scale);
        }
        GameOptions::SetInt((prefix + "DefaultCam.LookDelay").c_str(), level == 0 ? 300 : 600);
    }
    GameOptions::SetFloat("Camera.DefaultCam.PositionBlendSpeed", 0.25f);
    GameOptions::SetFloat("Camera.DefaultCam.LookAtBlendSpeed", 0.5f);
    GameOptions::SetFloat("Camera.UserInputOpticalZoomInc", 0.1f);
    GameOptions::SetFloat("Camera.UserInputOpticalZoomMax", 3.0f);
    WriteCameraKindOptions();
    WriteDirectorOptions();
    WriteReplayCameraOptions();
}

inline XMemoryStream*& CameraLogCapture()
{
    static XMemoryStream* s_pCapture = nullptr;
    return s_pCapture;
}

inline const QelLoggingHooks kCameraLogHooks = {
    [] { return S_OK; }, [] { return S_OK; },
    [](bool, XLogOutput, const char*) -> IXSequentialStream* { return nullptr; }, [](IXSequentialStream*) {},
    [](XLogOutput output) -> IXSequentialStream* { return output == kLogOutput_Information ? CameraLogCapture() : nullptr; },
};

// A fresh task manager and hook table, the object manager with the view side's classes, the
// camera options, the game log captured, report capture and the round and turn statistics; all
// put back afterwards.
class CameraFixture : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        qelmo = Qelmo::Get();
        for (QelClass* pClass : kViewSideClasses) qelmo->RegisterClass(pClass);
        WriteCameraOptions();
        log = XMemoryStream::Create();
        CameraLogCapture() = log;
        m_pOldLogHooks = QelSetLoggingHooks(&kCameraLogHooks);
        g_SimulationMode = 0;
        // Without a match specification the statistics report its missing round as they are made.
        world.round = new BaseRoundStats();
        world.turn = new BaseTurnStats();
        asserts.Clear();
    }
    void TearDown() override
    {
        world = CameraWorld();
        for (const auto& [id, pObject] : m_provided) qelmo->RevokeInstance(id, pObject);
        m_provided.clear();
        QelSetLoggingHooks(m_pOldLogHooks);
        CameraLogCapture() = nullptr;
        log = nullptr;
        GameOptions::Release();
        for (QelClass* pClass : kViewSideClasses) {
            qelmo->UnregisterClass(pClass);
            QelClassManager::UnregisterClass(pClass);
        }
        g_SimulationMode = 0;
        TaskTreeTest::TearDown();
    }

    // Files the object under the identifier until the test ends.
    template <class T>
    T* Provide(const GUID& id, T* pObject)
    {
        qelmo->RegisterInstance(id, pObject);
        m_provided.emplace_back(id, pObject);
        return pObject;
    }

    // The game log written since the last call.
    std::string TakeLog()
    {
        uint32_t uEnd = 0;
        log->Seek(0, kSeekCurrent, &uEnd);
        XStreamMapping mapping{};
        log->GetMapping(&mapping);
        std::string text(reinterpret_cast<const char*>(mapping.pData), uEnd);
        log->Seek(0, kSeekSet, nullptr);
        return text;
    }

    QelPtr<IQelmo> qelmo;
    QelPtr<XMemoryStream> log;
    QelAssertCapture asserts;
    CameraWorld world;

private:
    std::vector<std::pair<GUID, QelPtr<IXUnknown>>> m_provided;
    const QelLoggingHooks* m_pOldLogHooks = nullptr;
};

// A replay manager playing back one segment of the given events; the input system it needs is
// made for it when there is none, and dropped with it.
class PlayedBackReplay
{
public:
    struct Event
    {
        uint32_t uKind;
        uint32_t uTime;
        uint32_t uValue;
        float x;
        float y;
    };

    explicit PlayedBackReplay(const std::vector<Event>& events)
    {
        m_bOwnInput = !InputSystem::IsInitialised();
        if (m_bOwnInput) InputSystem::Initialise();
        replay = new ReplayMan();
        for (const Event& event : events)
            replay->GetWorking()->AddEvent(event.uKind, event.uTime, 0, 0, event.uValue, event.x, event.y);
        replay->GetWorking()->Close();
        replay->Begin(ReplayMan::kMode_Playback);
    }
    ~PlayedBackReplay()
    {
        replay->End();
        replay = nullptr;
        if (m_bOwnInput) InputSystem::Shutdown();
    }
    PlayedBackReplay(const PlayedBackReplay&) = delete;
    PlayedBackReplay& operator=(const PlayedBackReplay&) = delete;

    QelPtr<ReplayMan> replay;

private:
    bool m_bOwnInput = false;
};

// An application of the given view that records every time scale it is given.
class TimeScaleApp : public GrubsTest::CameraViewApp
{
public:
    using CameraViewApp::CameraViewApp;
    float SetTimeScale(float fScale) override
    {
        scales.push_back(fScale);
        return CameraViewApp::SetTimeScale(fScale);
    }
    std::vector<float> scales;
};

// A perspective view a unit wide and 0.75 high at a unit in front of the eye: at distance d it
// shows d units either side of its axis and 0.75 d above and below.
inline constexpr XCameraFrustum kCameraTestFrustum = {-1.0f, 1.0f, -0.75f, 0.75f, 1.0f, 5000.0f, false};

// A 1000 x 500 landscape and a scene camera at (500, 250, 300) looking at (500, 250, 0); cameras
// made here start with its view.
class CameraViewFixture : public CameraFixture
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        CameraFixture::SetUp();
        world.Install(1000, 500, 0);
        scene = GrubsTest::MakeViewCamera({500, 250, 300}, {500, 250, 0}, kCameraTestFrustum);
    }
    void TearDown() override
    {
        scene = nullptr;
        CameraFixture::TearDown();
    }

    // A started camera of the kind with the scene camera's view.
    template <class T>
    QelPtr<T> MakeCamera()
    {
        QelPtr<T> pCamera = new T();
        pCamera->Start();
        BaseCamera::CopyViewFromXCamera(*pCamera, *scene);
        return pCamera;
    }

    QelPtr<XCamera> scene;
};

// A camera manager made through its class record and started, with the view side it made, given
// the scene camera; reports of the start are taken.
class CameraManFixture : public CameraViewFixture
{
protected:
    void SetUp() override
    {
        CameraViewFixture::SetUp();
        man = MakeCameraMan();
        view = man->GetViewSide();
        ASSERT_NE(view, nullptr);
        man->Start();
        man->SetSceneCamera(scene);
        asserts.Clear();
    }
    void TearDown() override
    {
        view = nullptr;
        man = nullptr;
        CameraViewFixture::TearDown();
    }

    static QelPtr<CameraMan> MakeCameraMan()
    {
        QelPtr<IXUnknown> pObject = CameraMan::c_class.CreateInstance();
        return static_cast<CameraMan*>(static_cast<IXSerializable*>(pObject.operator->()));
    }

    // One logical step at the game time, then the graphical pass, as the tree runs them.
    void Step(uint32_t uNow)
    {
        taskMan->SetTime(uNow);
        man->LogicalUpdate(uNow);
        view->LogicalUpdate(uNow);
        man->GraphicalUpdate(uNow);
        view->GraphicalUpdate(uNow);
    }

    int32_t State(int32_t nReqId) const { return man->GetRequest(nReqId).m_eState; }
    // The view side's copy of a request.
    ViewRequest Mirror(int32_t nReqId) const { return view->GetViewRequest(man->GetViewId(nReqId)); }

    QelPtr<CameraMan> man;
    BadCameraMan* view = nullptr;
};

}  // namespace CameraTest
