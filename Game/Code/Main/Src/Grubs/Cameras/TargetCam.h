#pragma once
// The camera that game code and scripts steer through camera requests: it jumps to a position
// (PlaceAt), keeps a point inside a dead zone of the screen (KeepInView), and frames one or two
// points with a timed, eased move along a cubic path (FramePoints). The view side shows it while a
// target camera request wins and hands it the requests' look-at, frame and snap-to messages.
//
// Unlike the other kinds it blends in the logical pass, one 33 ms step per logical update; its
// graphical update only applies the queued components. It keeps to the landscape's sides, top,
// bottom and far limit, but not to the near one (GetClampEdges 11).
//
// The requests come from gadgets, scripts and the director: points, positions and offsets that are
// not finite change nothing, and a duration is held to an hour (not a number: no move).
//
// Settings: TargetCam.{PositionBlendSpeed, LookAtBlendSpeed} and <Level>.TargetCam.LookDelay. The
// fields are graphical state; the run is LocalCamera's.

#include "Grubs/Cameras/LocalCamera.h"

#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

inline constexpr GUID CLSID_TargetCam = QelMakeGuid("{31DEFFD5-6A1D-4E83-9817-051582050B3F}");

enum eEase : int32_t
{
    kEase_None = 0,
    kEase_In = 1,
    kEase_Out = 2,
    kEase_InOut = 3,
};

class TargetCam : public LocalCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The longest move a request may ask for; a longer (or not finite) duration is held to it.
    static constexpr float kMaxMoveSeconds = 3600.0f;
    // Landscape sides, top and bottom, far distance: no near limit.
    static constexpr uint32_t kTargetClampEdges = 11;

    void Start() override;
    // UpdateView over one 33 ms step at the game time, then the queue bits.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Applies the queued components only.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    const char* GetName() const override { return "TargetCam"; }
    // Along a running move the eye follows the path exactly; otherwise the base's blend.
    void UpdateView(uint32_t uNow, uint32_t uElapsed) override;
    uint32_t GetClampEdges() const override { return kTargetClampEdges; }

    // Eye at the position, looking at position + offset on the landscape plane; any move stops.
    void PlaceAt(const XVector3f& position, const XVector2f& offset);
    // Nudges the desired view (at most the speed per call) toward a point outside the dead zone,
    // whose half extents are the fractions a and b (held to [0, 1]) of half the screen. A point
    // or speed that is not finite changes nothing.
    void KeepInView(const XVector2f& point, float a, float b, float fSpeed);
    // A timed move framing the points (one or two) over the duration in seconds with the ease
    // mode, looking at the first point plus the offset. A duration of 0 or less stops any move.
    void FramePoints(const XVector2f* pPoints, uint32_t uCount, float fSeconds, int32_t eEase, const XVector2f& offset);

    bool IsMoving() const { return m_bMoving; }
    int32_t GetEaseMode() const { return m_eEase; }
    uint32_t GetMoveStart() const { return m_uMoveStart; }
    uint32_t GetMoveEnd() const { return m_uMoveEnd; }
    const XVector3f& GetKeptPoint() const { return m_KeptPoint; }
    const XVector3f& GetPathPosition() const { return m_PathPosition; }

    // The eased path parameter of the mode at f (0 to 1).
    static float Ease(int32_t eEase, float f);

private:
    // The move's eye position and derivative at the parameter.
    void EvaluatePath(float u);
    void StartMove(const XVector2f& first, const XVector2f& lookAt, float fSeconds, const XVector2f& offset);

    bool m_bMoving = false;
    int32_t m_eEase = kEase_None;
    uint32_t m_uMoveStart = 0;
    uint32_t m_uMoveEnd = 0;
    uint32_t m_uLastViewUpdate = 0;
    XVector3f m_PathStart{};
    XVector3f m_StartLookOffset{};
    XVector3f m_StartTangent{};
    XVector3f m_EndTangent{};
    XVector3f m_EndLookOffset{};
    XVector3f m_PathPosition{};
    XVector3f m_LookOffset{};
    XVector3f m_PathTangent{};
    XVector3f m_KeptPoint{};
};
