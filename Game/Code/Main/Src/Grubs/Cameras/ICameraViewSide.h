#pragma once
// The view side of the camera system as the camera manager sees it: the view-side camera
// manager, which owns one camera of each kind and acts on the request winners in the graphical
// pass, implements it as the class CLSID_BadCameraMan. The camera manager creates it by class
// identifier; without such a class the manager goes on alone (its requests, arbitration and
// queries work the same, and its messages are dropped).
//
// Every operation is called in the graphical pass, in the order the requests were made, except
// SetArbitrationResults (once per logical step), the restore's DropAllRequests and re-adds, and
// the pass-through calls. View ids are the view side's own record indices; -1 names none.

#include "XBase/IXUnknown.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

class IXCamera;
class TaskMan;

inline constexpr GUID CLSID_BadCameraMan = QelMakeGuid("{D868CE39-BC68-4CA0-BE79-E031C8D8CEB6}");
inline constexpr GUID IID_ICameraViewSide = QelMakeGuid("{5B0E5D43-2C7A-4E61-9F08-3A8C1D7E4B92}");

class ICameraViewSide : public IXUnknown
{
public:
    // Starts the view side and gives it a place of its own in the task manager's tree (the
    // camera manager's start; the task manager may be null).
    virtual void StartViewSide(TaskMan* pTaskMan) = 0;

    // ---- One operation per message kind.
    virtual void OnEnterHotSeat() = 0;                         // 0
    virtual void OnLeaveHotSeat() = 0;                         // 1
    virtual int32_t AddCameraRequest(int32_t eCameraKind) = 0; // 3: the new view id
    virtual int32_t AddZoomRequest(int32_t eZoomLevel) = 0;    // 4: the new view id
    virtual void AdjustZoom(int32_t nViewId, float fStep) = 0; // 5
    // 6: one or two points framed over the time (seconds), with an offset and a look-at parameter.
    virtual void LookAt(int32_t nViewId, uint32_t uPoints, const XVector2f& point1, const XVector2f& point2,
                        const XVector2f& offset, int32_t nLookAtParam, float fTime) = 0;
    // 7: a point kept in view with three parameters.
    virtual void FramePosition(int32_t nViewId, const XVector2f& point, const XVector3f& params) = 0;
    virtual int32_t AddShakeRequest(float fAmount) = 0;        // 8: the new view id
    virtual void EndViewRequest(int32_t nViewId) = 0;          // 9
    // 10: the eye position and a look-at offset.
    virtual void SnapTo(int32_t nViewId, const XVector3f& eye, const XVector2f& offset) = 0;

    // ---- Logical step and pass-through.
    // The zoom and camera results (3: none) and the step's summed shake (0: none).
    virtual void SetArbitrationResults(int32_t nZoomResult, int32_t nCameraResult, float fShakeSum) = 0;
    virtual void SetSceneCamera(IXCamera* pSceneCamera) = 0;
    virtual void StopTracking() = 0;
    // Frees every mirrored request (after a restore, before the table is mirrored again).
    virtual void DropAllRequests() = 0;
};
