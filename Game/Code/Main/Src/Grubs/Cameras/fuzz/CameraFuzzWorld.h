#pragma once
// The world the camera fuzz targets run in, made once per process: the camera options of the
// shipped shape (the director's, the replay cameras' and the composition's keys too), a
// 1000 x 500 landscape with water at 20, the view side's classes, four activity owners, a task
// manager for the clock, the camera channels among others, a scene camera and an application that
// holds it and records the time scales it is given.

#include "Grubs/Cameras/tests/PlacedEntity.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/TaskMan.h"

#include "XS/XCamera.h"
#include "app/Qel3dAppBase.h"

#include "XBase/QelPtr.h"

#include <vector>

// The application of the fuzz world; the time scales it was given since the last Clear.
class CameraFuzzApp : public QelHelp::Qel3dAppBase
{
public:
    explicit CameraFuzzApp(IXCamera* pView);
    float SetTimeScale(float fScale) override;
    std::vector<float> scales;
};

struct CameraFuzzWorld
{
    CameraFuzzWorld();
    // The scene camera's view as the world made it, and no time scales recorded: each input starts
    // from the same state.
    void ResetScene();

    QelPtr<TaskMan> taskMan;
    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnStats> turn;
    std::vector<QelPtr<CameraTest::PlacedEntity>> owners;
    QelPtr<XCamera> scene;
    CameraFuzzApp* app = nullptr;
};

CameraFuzzWorld& TheCameraFuzzWorld();

template <class T>
QelPtr<T> MakeCameraObject()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}
