#pragma once
// The camera request model: gameplay code steers the view only by taking a numbered request (a
// zoom level, a camera, a shake), polling it and ending it (CameraMan.h). A request id is the
// index of its record in the manager's table of 20.

#include "XBase/QelAssert.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>
#include <cstring>

inline constexpr uint32_t kMaxRequests = 20;
// The id of no request: what a full table answers, and what callers keep while they hold none.
inline constexpr int32_t kInvalidCameraRequestId = -1;

enum eRequestType : int32_t
{
    kRequestType_Zoom = 0,
    kRequestType_Camera = 1,
    kRequestType_Shake = 2,
    kRequestType_None = 3,  // a free record
    kRequestType_Num = 3,
};

enum eRequestState : int32_t
{
    kRequestState_New = 0,
    kRequestState_Waiting = 1,
    kRequestState_InProgress = 2,
    kRequestState_Finished = 3,
    kRequestState_Num = 4,
};

// The values of a zoom request, largest wins.
enum eRequestTypeZoom : int32_t
{
    kRequestTypeZoom_Close = 0,
    kRequestTypeZoom_Mid = 1,
    kRequestTypeZoom_Far = 2,
    kRequestTypeZoom_Num = 3,
};

// The values of a camera request, largest wins.
enum eRequestTypeCamera : int32_t
{
    kRequestTypeCamera_Target = 0,
    kRequestTypeCamera_Intro = 1,
    kRequestTypeCamera_IntroStatic = 2,
    kRequestTypeCamera_Num = 3,
};

// An arbitration result that names no winner.
inline constexpr int32_t kNoRequestResult = 3;

// One record of the request table, as it lies in the manager's live run: 16 bytes. The value is
// a zoom level or a camera kind (int32) or a shake amount (float), kept as its 32 bits.
struct CameraRequest
{
    int32_t m_eType = kRequestType_None;
    int32_t m_eState = kRequestState_Finished;
    uint32_t m_uTimeOut = 0xFFFFFFFF;  // game time (ms) at which it counts as finished; all ones: none
    uint32_t m_uValue = 0;

    static CameraRequest Free() { return {}; }
    static CameraRequest Make(int32_t eType, uint32_t uValue) { return {eType, kRequestState_New, 0xFFFFFFFF, uValue}; }

    bool IsActive() const { return m_eType != kRequestType_None; }

    int32_t GetType() const
    {
        QELASSERT(IsActive());
        return m_eType;
    }
    int32_t GetState() const
    {
        QELASSERT(IsActive());
        return m_eState;
    }
    int32_t GetIntValue() const { return static_cast<int32_t>(m_uValue); }
    int32_t GetZoomValue() const
    {
        QELASSERT(m_eType == kRequestType_Zoom);
        return GetIntValue();
    }
    float GetShakeAmount() const
    {
        QELASSERT(m_eType == kRequestType_Shake);
        return ToFloat(m_uValue);
    }

    static uint32_t FromFloat(float fValue)
    {
        uint32_t uBits;
        std::memcpy(&uBits, &fValue, sizeof uBits);
        return uBits;
    }
    static float ToFloat(uint32_t uBits)
    {
        float fValue;
        std::memcpy(&fValue, &uBits, sizeof fValue);
        return fValue;
    }
};

static_assert(sizeof(CameraRequest) == 16, "a request record is 16 bytes of the live run");

// Messages from the manager to its view side, queued in the order the requests were made and
// handed over in the graphical pass.
enum eCameraMsg : int32_t
{
    kCameraMsg_EnterHotSeat = 0,
    kCameraMsg_LeaveHotSeat = 1,
    kCameraMsg_Ignored = 2,
    kCameraMsg_RequestCamera = 3,
    kCameraMsg_RequestZoom = 4,
    kCameraMsg_AdjustZoom = 5,
    kCameraMsg_LookAt = 6,
    kCameraMsg_Frame = 7,
    kCameraMsg_RequestShake = 8,
    kCameraMsg_EndRequest = 9,
    kCameraMsg_SnapTo = 10,
};

// Fields a kind does not use keep their start values.
struct CameraRequestMessage
{
    int32_t m_ReqId = kInvalidCameraRequestId;  // the logical id: every kind but 0, 1 and 2
    int32_t m_eKind = kCameraMsg_Ignored;
    int32_t m_eCameraKind = 0;  // 3
    int32_t m_eZoomLevel = 0;   // 4
    float m_fValue = 0.0f;      // 5 zoom step, 6 time in seconds, 8 shake amount
    int32_t m_nPoints = 0;      // 6: 1 or 2
    int32_t m_nLookAtParam = 0; // 6: 3 when the caller gives none
    XVector2f m_Point1{};       // 6, 7; 10: the look-at offset
    XVector2f m_Point2{};       // 6 with two points
    XVector3f m_Extra{};        // 6: offset (x, y); 7: three parameters; 10: the eye position
};
