#pragma once
// Air strikes: the player picks a target point with the target helper (its direction is the
// holder's facing), the gadget traces the bombs' fall backwards from the target to the height it
// lets them go at, and drops the item's number of bombs, either from an aeroplane that flies in,
// across the landscape and out again, or straight from the traced start point. Each bomb is a
// payload of the item. The crate strike drops crates the same way; the controlled strike of the
// payloads drives DropPayload from an update of its own.
//
// Live state: the 36-byte run below, then the base gadget's block (249 bytes). The plane is a
// mesh child of the gadget (its position is the mesh's, saved with it); the trail effect handle,
// the whistle and the target callback stay outside the run. A restored run whose state, flags,
// bomb count, activity handle, deadlines or start point do not hold is reported and the gadget
// returns to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct PayloadParams;

struct BombDropLive
{
    uint32_t m_State;
    // Game ms: when the target was confirmed, later the end of the reset delay.
    uint32_t m_TimeMark;
    uint32_t m_BombsDropped;
    XVector2f m_DropStart;
    uint8_t m_ForceTargetValid;
    uint8_t m_DroppedByPlane;
    uint8_t m_Pad1[2];
    // Game ms at which the plane's current clip or flight ends.
    float m_PlaneTimer;
    // -1 when none.
    int32_t m_ActivityHandle;
    uint8_t m_TrailPending;
    uint8_t m_Pad2[3];
};

static_assert(sizeof(BombDropLive) == 36, "the bomb drop's run is 36 bytes");
static_assert(offsetof(BombDropLive, m_DropStart) == 12 && offsetof(BombDropLive, m_ForceTargetValid) == 20 &&
                  offsetof(BombDropLive, m_PlaneTimer) == 24 && offsetof(BombDropLive, m_ActivityHandle) == 28 &&
                  offsetof(BombDropLive, m_TrailPending) == 32,
              "the bomb drop's run keeps its field order");

class BombDropGadget : public QelLiveLevel<BaseGadget, BombDropLive, 36>
{
    using LiveLevel = QelLiveLevel<BaseGadget, BombDropLive, 36>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kStartTargeting,
        kTargeting,
        kPlaneIn,
        kBombing,
        kPlaneOut,
        kResetDelay,
        kIdle,
        kState_Max
    };

    static constexpr const char* kPlaneMesh = "3DAeroplane";
    static constexpr const char* kClipIn = "In2";
    static constexpr const char* kClipFly = "Fly";
    static constexpr const char* kClipOut = "Out2";
    static constexpr const char* kTrailLocator = "Locator1";
    // The trace of a bomb's fall gives up after this many steps of 0.025 s (100 s of flight).
    static constexpr uint32_t kMaxTraceSteps = 4000;
    static constexpr float kTraceStep = 0.025f;

    BombDropGadget() : m_TargetCallback(*this) {}
    ~BombDropGadget() override;

    // The plane mesh (parked, its three clips ready), the whistle, no trail, state 0.
    void Start() override;
    // Pokes the plane's place into "Pos3" for the cameras and starts a pending trail; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // The base's reset, the target helper stopped, the remembered target cleared, the whistle
    // stopped; state 6.
    void Reset() override;
    // The two flags from the tweaks, the helper's clamp margins; state 0.
    void ReleaseControls() override;
    // A drop under way flies the plane out (state 4).
    void ResetHelpers() override;
    // The target helper's markers, the state's handler, then the base's tail.
    void Update(GadgetUpdateRecord& record) override;
    // The deployment sound at the drop start with the strike's direction, and the whistle.
    void PlayDeploymentSound() override;
    void StopDeploymentSound() override;
    void OnAllPayloadsFinished() override;

    // ---- Added operations, in slot order.

    // The release point for the target helper's target at the drop angle (degrees).
    virtual void ComputeDropStart(float fAngle, XVector2f& out);
    // With "ForceTargetPositionValid" anywhere, else where land lies in the 3 x 3 box around it.
    virtual bool IsTargetValid(const XVector2f& position);
    // The helper's callback, answering for its gadget.
    using TargetCallback = OwnerTargetCallback<BombDropGadget, &BombDropGadget::IsTargetValid>;
    virtual void SetState(uint32_t uState) { m_live.m_State = uState; }
    virtual uint32_t GetState() const { return m_live.m_State; }
    // Called with each bomb's launch record before it goes; nothing here.
    virtual void FillPayloadParams(PayloadParams& /*params*/, GadgetUpdateRecord& /*record*/) {}
    // A confirmed target: no bombs yet, the start point traced, the time marked, one deployment.
    virtual void BeginDrop(uint32_t uTime);

    // One bomb at the point; only inside a logical update (its seed is drawn from the stream).
    void DropPayload(GadgetUpdateRecord& record, const XVector2f& point);
    // The aim helper's angle in degrees, 0 when the helper follows the facing.
    float GetDropAngle() const;
    // "InitialSpeed" along the angle, to the strike's side (0 left, otherwise right); a speed that
    // is no number is none.
    XVector2f GetDropVelocity(float fAngle) const;
    uint32_t GetStrikeDirection() const;

    const BombDropLive& GetDropLive() const { return m_live; }
    uint32_t GetBombsDropped() const { return m_live.m_BombsDropped; }
    const XVector2f& GetDropStart() const { return m_live.m_DropStart; }
    uint32_t GetTimeMark() const { return m_live.m_TimeMark; }
    bool IsDroppedByPlane() const { return m_live.m_DroppedByPlane != 0; }
    BaseMesh* GetPlaneMesh() const { return m_pPlaneMesh; }
    BaseSound* GetWhistleSound() const { return m_pWhistle; }
    int32_t GetTrailEffect() const { return m_nTrailEffect; }
    TargetHelperCallback& GetTargetCallback() { return m_TargetCallback; }

protected:
    // The state handlers.
    void ActivateTargeting(GadgetUpdateRecord& record);
    void UpdateTargeting(GadgetUpdateRecord& record);
    void UpdatePlaneIn(GadgetUpdateRecord& record);
    void UpdateBombing(GadgetUpdateRecord& record);
    void UpdatePlaneOut(GadgetUpdateRecord& record);
    void UpdateResetDelay(GadgetUpdateRecord& record);

    void LaunchPlane(const GadgetUpdateRecord& record);
    void StartDropRun();
    // Moves the plane one frame along; true once its flight time is over.
    bool MovePlane(const GadgetUpdateRecord& record);
    // Releases the bombs due this frame; true once the run has dropped all it will.
    bool DropBombs(GadgetUpdateRecord& record);
    void FlyPlaneOut(const GadgetUpdateRecord& record);
    void BeginResetDelay(uint32_t uTime);

    // The remembered target of the current creature forgotten.
    static void ClearRememberedTarget();
    // The drop's activity removed; -1 after.
    void ReleaseActivity();

private:
    // The landscape's top (the height the plane flies above) and its width; 0 without one.
    static float LandscapeTop();
    static float LandscapeWidth();
    // The plane's position; the drop start at the plane's height without a mesh.
    XVector3f GetPlanePosition() const;
    void SetPlanePosition(const XVector3f& position);
    // Whether the record's time has reached the plane's float deadline (one that is no number
    // counts as reached).
    bool IsPlaneTimeUp(const GadgetUpdateRecord& record) const;
    void SetPlaneTimer(const GadgetUpdateRecord& record, float fSeconds);
    void DestroyTrail();
    void HidePlane();
    void StopWhistle();
    bool IsSoundDropRun() const;

    TargetCallback m_TargetCallback;
    QelPtr<BaseSound> m_pWhistle;
    QelPtr<BaseMesh> m_pPlaneMesh;
    int32_t m_nTrailEffect = -1;
};
