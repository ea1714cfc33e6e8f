#pragma once
// The abstract camera of the game. A camera keeps a current and a desired eye position, a current
// and a desired look-at, a current and a desired optical zoom, a look delay and 32 flag bits; the
// kinds store them (LocalCamera.h, LogicalCamera.h) and decide where the desired values go, and
// this base blends the current values toward the desired ones, keeps them inside the landscape
// (CameraHelpers.h), applies the optical zoom to the projection and drives one engine camera.
//
// The state is reached only through the virtual operations below. In this base the "pure" ones
// report "This virtual method should always be overridden!" and answer a neutral value (nothing,
// 0, false, 1.0 for the zooms, zero vectors), so the class can be made by its identifier.
//
// Coordinates: x along the landscape, y up, z the distance in front of the landscape plane.
// Settings come from the "Camera" section under the camera's name (GetName): PositionBlendSpeed
// and LookAtBlendSpeed (fraction of the gap closed per 33 ms), <Level>.<Name>.LookDelay (ms the
// look-at waits before following), UserInputOpticalZoomInc and UserInputOpticalZoomMax.

#include "Grubs/Game/BaseEntity.h"

#include "XS/XCamera.h"

#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

inline constexpr GUID CLSID_BaseCamera = QelMakeGuid("{228D386E-9D29-46B5-8D74-7CF1B3A2FD4F}");

// The flags the base uses; kinds use bits 4 and up.
enum eCameraFlag : uint32_t
{
    kCameraFlag_Moving = 0,
    kCameraFlag_PositionClamped = 1,
    kCameraFlag_LookAtClamped = 2,
    kCameraFlag_Active = 3,
};

// Replay camera kinds (gadgets read them from their settings by name).
enum eReplayCamera : uint32_t
{
    kReplayCamera_Tracking = 0,
    kReplayCamera_Landscape = 1,
    kReplayCamera_ZoomIn = 2,
    kReplayCamera_ZoomOut = 3,
    kReplayCamera_Vertigo = 4,
    kReplayCamera_StaticPos = 5,
    kReplayCamera_Num = 6,
};

class BaseCamera : public BaseEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kUpdateIntervalMs = 33;
    // The edge mask of ClampCameraPosition that keeps every limit.
    static constexpr uint32_t kAllClampEdges = 15;

    BaseCamera();
    // Releases the engine camera.
    ~BaseCamera() override;

    // Creates the engine camera by its class identifier (it needs no window), in place of any
    // earlier one. Without the class the camera goes on without one.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t) override { return kUpdateIntervalMs; }
    void OnKill() override {}

    // ---- The camera's operations, in their order.
    virtual void SetProjection(const XCameraFrustum& projection);
    virtual XCameraFrustum GetProjection() const;
    virtual XVector3f GetPosition() const;
    // The desired position set in the logical pass and not yet applied (zero unless a kind keeps one).
    virtual XVector3f GetPendingPosition() const { return {0.0f, 0.0f, 0.0f}; }
    virtual XVector3f GetDesiredPosition() const;
    virtual XVector3f GetLookAt() const;
    virtual XVector3f GetDesiredLookAt() const;
    // Moves both desired values by the delta; the current ones follow in UpdateView.
    virtual void MoveBy(const XVector3f& delta);
    virtual void SetDesiredPosition(const XVector3f& position) { DoSetDesiredPosition(position.x, position.y, position.z); }
    virtual void SetDesiredPositionX(float x) { DoSetDesiredPositionX(x); }
    virtual void SetDesiredPositionY(float y) { DoSetDesiredPositionY(y); }
    virtual void SetDesiredPositionZ(float z) { DoSetDesiredPositionZ(z); }
    virtual void SetDesiredLookAt(const XVector3f& lookAt) { DoSetDesiredLookAt(lookAt.x, lookAt.y, lookAt.z); }
    virtual void SetDesiredLookAtX(float x) { DoSetDesiredLookAtX(x); }
    virtual void SetDesiredLookAtY(float y) { DoSetDesiredLookAtY(y); }
    virtual void SetDesiredLookAtZ(float z) { DoSetDesiredLookAtZ(z); }
    virtual void SetDesiredZoom(float fZoom);
    virtual float GetZoom() const;
    virtual float GetDesiredZoom() const;
    // Game time (ms) at which the look-at starts to follow; 0: no delay pending.
    virtual void SetLookDelayEnd(uint32_t uTime);
    virtual uint32_t GetLookDelayEnd() const;
    // The camera's section of the "Camera" settings.
    virtual const char* GetName() const { return "DefaultCam"; }
    virtual void SetActive(bool bActive) { SetFlag(kCameraFlag_Active, bActive); }
    virtual void SetFlag(uint32_t uFlag, bool bValue);
    virtual bool TestFlag(uint32_t uFlag) const;
    virtual void SetZoom(float fZoom);
    // Once per graphical frame: limits, then blends position, look-at and zoom toward the desired
    // values for the elapsed time (ms; a 33 ms step is one blend step).
    virtual void UpdateView(uint32_t uNow, uint32_t uElapsed);
    virtual uint32_t GetClampEdges() const { return kAllClampEdges; }
    virtual void SetPosition(float x, float y, float z);
    virtual void DoSetDesiredPosition(float x, float y, float z);
    virtual void DoSetDesiredPositionX(float x);
    virtual void DoSetDesiredPositionY(float y);
    virtual void DoSetDesiredPositionZ(float z);
    virtual void SetLookAt(float x, float y, float z);
    virtual void DoSetDesiredLookAt(float x, float y, float z);
    virtual void DoSetDesiredLookAtX(float x);
    virtual void DoSetDesiredLookAtY(float y);
    virtual void DoSetDesiredLookAtZ(float z);
    virtual float GetPositionBlendSpeed() const;
    virtual float GetLookAtBlendSpeed() const;

    // ---- Engine camera and projection.
    // The projection the optical zoom divides (not owned; the view side's copy of the scene
    // camera's). Null until the view side sets it.
    void SetBaseProjection(const XCameraFrustum* pBaseProjection) { m_pBaseProjection = pBaseProjection; }
    const XCameraFrustum* GetBaseProjection() const { return m_pBaseProjection; }
    XCamera* GetXCamera() const { return m_pXCamera; }

    // SetZoom, then the base projection's four extents divided by the zoom into the camera's and
    // the engine camera's projection. Without a base projection only the zoom is stored.
    static void ApplyZoom(BaseCamera& camera, float fZoom);
    // The destination takes the source's view (current values as current and desired), projection
    // and zooms; its engine camera takes the source's, with its transform and up direction.
    static void CopyViewFrom(BaseCamera& source, BaseCamera& destination);
    // The camera takes the engine camera's view and projection at zoom 1.0, and its own engine
    // camera copies it whole.
    static void CopyViewFromXCamera(BaseCamera& camera, XCamera& engineCamera);
    // The world point in screen pixels through the camera's engine camera placed at the eye
    // (GetPosition when null) looking at the look-at (GetLookAt when null). Without an engine
    // camera or an application the answer is (0, 0, 0).
    static XVector3f ProjectToScreen(BaseCamera& camera, const XVector3f& point, const XVector3f* pEye = nullptr,
                                     const XVector3f* pLookAt = nullptr);
    // Whether the projected point lies within the limits, in units of half the screen around its
    // centre (1.0: the screen's edge). False without an application.
    static bool IsOnScreen(BaseCamera& camera, const XVector3f& point, float fHalfWidthLimit, float fHalfHeightLimit,
                           const XVector3f* pEye = nullptr, const XVector3f* pLookAt = nullptr);
    static bool IsOnScreen(BaseCamera& camera, const XVector2f& point, float fHalfWidthLimit, float fHalfHeightLimit,
                           const XVector3f* pEye = nullptr, const XVector3f* pLookAt = nullptr);
    // Held zoom input: the zoom moves by UserInputOpticalZoomInc per 33 ms, at once (current and
    // desired), up to UserInputOpticalZoomMax or down to 1.0.
    static void OpticalZoomIn(BaseCamera& camera, uint32_t uElapsed);
    static void OpticalZoomOut(BaseCamera& camera, uint32_t uElapsed);
    // Camera.UserInputOpticalZoomInc and Camera.UserInputOpticalZoomMax (0 when unreadable, reported).
    static float GetOpticalZoomIncrement();
    static float GetOpticalZoomMax();

    // Whether the camera's class is the kind or derives from it (false for null).
    static bool IsOfKind(const BaseCamera* pCamera, const QelClass& kind);

    // Replay camera kinds by name (without regard to case; kReplayCamera_Num when none matches)
    // and names by kind ("[Invalid CameraEnums]" from kReplayCamera_Num up).
    static uint32_t ReplayCameraFromName(const char* pszName);
    static const char* ReplayCameraName(uint32_t eKind);

protected:
    // Reports a slot that a kind must override.
    static void ReportPureSlot();
    // Clamps the desired position (the desired look-at moves with it), the desired look-at, and
    // keeps the look-at above the lowest height and the water.
    void ApplyLimits();
    // Swings the current look-at back into the landscape for the current position and zoom.
    void ClampCurrentLookAt();
    // <Level>.<Name>.LookDelay for the zoom level nearest to the distance (0 when unreadable,
    // reported).
    uint32_t ReadLookDelay(float fDistance) const;

private:
    // The camera tweak of this camera's section, or 0 when it cannot be read (reported).
    float ReadNamedSetting(const char* pszKey) const;

    QelPtr<XCamera> m_pXCamera;
    const XCameraFrustum* m_pBaseProjection = nullptr;
};
