/*
 * Builds the shared surroundings that camera code runs in and puts the changeable part back
 * between inputs. The constructor registers classes, writes options, and makes the clock, round,
 * turn, input channels, owners, scene camera and application, with the camera made before the
 * application that is handed it. TheCameraFuzzWorld runs that set-up on its first call and returns
 * the same object from then on. ResetScene restores the view and empties the time scale record,
 * while options, clock and channels carry over, so a target sets the time itself.
 */
#include "CameraFuzzWorld.h"

#include "Grubs/Cameras/BadCameraMan.h"
#include "Grubs/Cameras/CropToFitCamera.h"
#include "Grubs/Cameras/FreeViewCam.h"
#include "Grubs/Cameras/IntroCam.h"
#include "Grubs/Cameras/LocalSpectatorCam.h"
#include "Grubs/Cameras/ReplayLandscapeCam.h"
#include "Grubs/Cameras/ReplayStaticPosCam.h"
#include "Grubs/Cameras/ReplayZoomCam.h"
#include "Grubs/Cameras/TargetCam.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Users/InputSystem.h"

#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <string>

namespace {

QelClass* const kViewSideClasses[] = {&LocalSpectatorCam::c_class,  &FreeViewCam::c_class,
                                      &TrackingCamera::c_class,     &CropToFitCamera::c_class,
                                      &TargetCam::c_class,          &IntroCam::c_class,
                                      &ReplayLandscapeCam::c_class, &ReplayStaticPosCam::c_class,
                                      &ReplayZoomCam::c_class,      &BadCameraMan::c_class};

// Option names are put together from a prefix and a suffix, so searching the code for a full key
// such as Camera.Mid.TrackCam.OffsetY finds nothing here. Plain loops come first and special
// values follow.
void WriteCameraFuzzOptions()
{
    GameOptions::Create();
    const char* const levels[3] = {"Close", "Mid", "Far"};
    const char* const keys[8] = {"Width",       "Top",       "Bottom",       "LookAtDist",
                                 "LookAtWidth", "LookAtTop", "LookAtBottom", "LookAtWaterOffsetMult"};
    // Entries pair with keys by index, so both arrays must keep the same order and length.
    const float values[8] = {70, 100, 40, 150, 20, 50, -50, 1};
    for (int level = 0; level < 3; ++level) {
        const std::string prefix = std::string("Camera.") + levels[level] + ".";
        // Doubles per level: 1, 2, 4. Distance thus becomes 150, 300 and 600, and
        // LandscapeOffsets.LookAtBottom -50, -100 and -200.
        const float scale = static_cast<float>(1 << level);
        GameOptions::SetFloat((prefix + "Distance").c_str(), 150.0f * scale);
        for (int key = 0; key < 8; ++key)
            GameOptions::SetFloat((prefix + "LandscapeOffsets." + keys[key]).c_str(), values[key] * scale);
        // Delays grow in equal steps instead of doubling: 250, 500, 750.
        for (const char* pszKind : {"DefaultCam", "TrackCam", "CropCam", "TargetCam", "FreeCam"})
            GameOptions::SetInt((prefix + pszKind + ".LookDelay").c_str(), 250 * (level + 1));
        for (const char* pszKind : {"TrackCam", "CropCam"}) {
            GameOptions::SetFloat((prefix + pszKind + ".OffsetY").c_str(), 10.0f * scale);
            // The bounds are left unscaled, the same at each level.
            GameOptions::SetFloat((prefix + pszKind + ".Bounds.Hori").c_str(), 0.5f);
            GameOptions::SetFloat((prefix + pszKind + ".Bounds.Vert").c_str(), 0.4f);
        }
        GameOptions::SetFloat((prefix + "ShakeFactor").c_str(), scale);
        GameOptions::SetInt((prefix + "CropCamSwitch.NumObjects").c_str(), 3);
    }
    // These speeds have no level in their key. TrackCam is absent because it gets its own initial,
    // increment and maximum speeds further down.
    for (const char* pszKind : {"DefaultCam", "CropCam", "TargetCam", "FreeCam"}) {
        GameOptions::SetFloat((std::string("Camera.") + pszKind + ".PositionBlendSpeed").c_str(), 0.12f);
        GameOptions::SetFloat((std::string("Camera.") + pszKind + ".LookAtBlendSpeed").c_str(), 0.15f);
    }
    const char* const times[] = {"TrackingMinInterestLevel", "TrackingMinLookTimeEqual", "TrackingMinLookTimeMore",
                                 "TrackingMinLookTimeInactive", "ForceLookAtTimeout", "ActivityTimeout",
                                 "CropToFitMinInterestLevel", "CropCam.ActivityExpiryDelay", "CropCam.ZoomChangeTime",
                                 "StartTurnInputIgnoreTime", "FreeLookTimeout", "CropCam.CropCamSwitchTimeout"};
    for (const char* pszKey : times) GameOptions::SetInt((std::string("Camera.") + pszKey).c_str(), 300);
    // Must stay after the loop above, which gives both interest levels 300 along with the times;
    // these two lines replace that with 1 and 2.
    GameOptions::SetInt("Camera.TrackingMinInterestLevel", 1);
    GameOptions::SetInt("Camera.CropToFitMinInterestLevel", 2);
    GameOptions::SetInt("Camera.UseLandCamNumEvents", 3);
    GameOptions::SetFloat("Camera.BlendInitialSpeed", 0.1f);
    GameOptions::SetFloat("Camera.BlendSpeedIncrement", 0.05f);
    GameOptions::SetFloat("Camera.CropCam.ZoomChangeDelta", 25.0f);
    GameOptions::SetFloat("Camera.CropCam.MinZoomChange", 5.0f);
    GameOptions::SetInt("Camera.TrackCam.ZoomOutAtHotseat", 1);
    for (const char* pszKey : {"InitialPositionBlendSpeed", "InitialLookAtBlendSpeed", "LookAtBlendSpeedInc",
                               "LookAtBlendSpeedMax"})
        GameOptions::SetFloat((std::string("Camera.TrackCam.") + pszKey).c_str(), 0.1f);
    // The braced list needs one element type, here a pair of const char* and float, so a new value
    // must be written as a float: 300 without the suffix would not compile.
    for (const auto& [pszKey, fValue] : {std::pair{"UserInputMoveSpeed", 300.0f}, std::pair{"UserInputMouseMoveSpeed", 40.0f},
                                         std::pair{"FreeCam.LookAwayInterestLevel", 5.0f},
                                         std::pair{"UseLandCamSpreadX", 400.0f}, std::pair{"UseLandCamSpreadY", 200.0f}})
        GameOptions::SetFloat((std::string("Camera.") + pszKey).c_str(), fValue);
    for (const char* pszSection :
         {"ReplayLandscapeCam", "ReplayStaticPosCam", "ReplayZoomInCam", "ReplayZoomOutCam", "ReplayVertigoCam"}) {
        const std::string prefix = std::string("Camera.") + pszSection + ".";
        GameOptions::SetInt((prefix + "SloMoBeforeImpact").c_str(), 400);
        GameOptions::SetInt((prefix + "SloMoAfterImpact").c_str(), 800);
        // Lies within the (0, 1] range that CheckReplayView demands of the recorded time scales.
        GameOptions::SetFloat((prefix + "SloMoRate").c_str(), 0.4f);
        for (const char* pszKey : {"InitialDist", "FinalDist", "Distance"})
            GameOptions::SetFloat((prefix + pszKey).c_str(), 300.0f);
        for (const char* pszKey : {"InitialZoom", "FinalZoom"}) GameOptions::SetFloat((prefix + pszKey).c_str(), 1.2f);
        GameOptions::SetFloat((prefix + "OffsetY").c_str(), 40.0f);
        GameOptions::SetFloat((prefix + "OverrunPct").c_str(), 0.3f);
        GameOptions::SetInt((prefix + "MinZoomTime").c_str(), 1500);
    }
}

}  // namespace

CameraFuzzApp::CameraFuzzApp(IXCamera* pView)
{
    m_pCamera = pView;
    m_uWidth = 1280;
    m_uHeight = 720;
}

// Records the requested scale before the base class acts on it, so the list holds what callers
// asked for, in call order. It grows until someone clears it.
float CameraFuzzApp::SetTimeScale(float fScale)
{
    scales.push_back(fScale);
    return Qel3dAppBase::SetTimeScale(fScale);
}

CameraFuzzWorld::CameraFuzzWorld()
{
    QelFuzzSilenceChecks();
    // Classes are registered before any camera object is made.
    for (QelClass* pClass : kViewSideClasses) Qelmo::Get()->RegisterClass(pClass);
    taskMan = new TaskMan();
    WriteCameraFuzzOptions();
    round = new BaseRoundStats();
    // The size puts the landscape's centre at (500, 250), the point ResetScene aims the camera at.
    round->SetLandscapeSize({1000.0f, 500.0f});
    turn = new BaseTurnStats();
    turn->SetWaterLevel(20.0f);
    // The camera channels among others, in an order of their own.
    InputSystem::Initialise();
    for (const char* pszName : {"Fire", "CameraLeft", "CameraRight", "CameraUp", "CameraDown", "CameraZoomIn",
                                "CameraZoomOut", "CameraAxisX", "CameraAxisY", "PointerDeltaX", "PointerDeltaY",
                                "CameraCentre", "CameraMouseZoomIn", "CameraMouseZoomOut", "Jump"})
        InputSystem::RegisterChannel(pszName);
    // Owners stand at x = 150, 350, 550 and 750, halfway up the landscape. Play picks one with a
    // remainder by 4, so this count and that divisor must change together.
    for (int i = 0; i < 4; ++i)
        owners.emplace_back(new CameraTest::PlacedEntity({150.0f + 200.0f * static_cast<float>(i), 250.0f}));
    scene = new XCamera();
    // Lives as long as the process: the application is a process-wide instance.
    app = new CameraFuzzApp(scene);
    // Has to come after the scene camera and the application exist, since it writes through both
    // pointers.
    ResetScene();
}

// The static is built on first use, so no global constructor order matters. Nothing the
// constructor runs may call this function, as re-entering the initialisation of a local static is
// undefined behaviour.
CameraFuzzWorld& TheCameraFuzzWorld()
{
    static CameraFuzzWorld s_world;
    return s_world;
}

void CameraFuzzWorld::ResetScene()
{
    scene->SetPosition(500, 250, 300);
    scene->SetTarget(500, 250, 0);
    // The extents are 1.0 by 0.56, a ratio of about 1.79, close to the 1.78 of the application's
    // 1280 by 720.
    scene->SetFrustum({-0.5f, 0.5f, -0.28f, 0.28f, 1.0f, 5000.0f, false});
    app->scales.clear();
}
