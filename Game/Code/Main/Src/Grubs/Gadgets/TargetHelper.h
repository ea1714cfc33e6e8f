#pragma once
// Lets the player pick a point of the world for a gadget that strikes, drops, teleports or builds
// at a position. The player moves a cursor with the pad or the mouse, the camera follows it with a
// dead zone, three marker meshes show whether the gadget accepts the point (its
// TargetHelperCallback), an optional arrow shows the strike direction, and the player selects,
// cancels or turns the direction.
//
// The protocol: at tweak loading every gadget calls Setup with its holder's position; its
// targeting state calls Activate, then Tick every frame (or Begin and Track by the state) until it
// reports finished, reads the result and calls Stop when it leaves the state.
//
// States: 0 waiting for the camera request, 1 tracking, 2 finished. While the AI simulates a shot
// nothing visual happens (no markers, camera or HUD), but the positions, the selection and the
// states run the same. Without a camera request (no camera manager, or a full table) the camera
// steps are skipped and the camera counts as ready.
//
// Live state: the 25 fields below take 184 bytes; the run ends with 32 zero bytes, keeping the
// block at 216 bytes and the task object's flag (217), the size peers exchange. The markers and
// the callback stay outside it.

#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Game/PropertyInput.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct TargetHelperLive
{
    // Inputs 0 "TargetSelect", 1 "TargetDirection", 2 "TargetCancel", 3 "TargetLeftRight",
    // 4 "TargetUpDown", 5 "TargetDeltaX", 6 "TargetDeltaY", 7 "AltFire".
    PropertyInput<8> m_Input;
    uint32_t m_User;
    uint32_t m_State;
    // 2 none, then 0 or 1.
    uint32_t m_StrikeDirection;
    XVector2f m_Origin;
    XVector2f m_Target;
    XVector2f m_Cursor;
    uint8_t m_Valid;
    uint8_t m_Pad1[3];
    float m_ArrowScale;
    // Angle animations of the unset-valid, unset-invalid and set-valid markers; -1 none.
    PropertyArray<int32_t, 3> m_AnimSlots;
    uint8_t m_RequiresStrikeDirection;
    uint8_t m_WobbleOn;
    uint8_t m_Pad2[2];
    PropertyArray<float, 4> m_WobbleSpeeds;
    float m_WobbleA;
    float m_WobbleB;
    PropertyArray<float, 4> m_WobblePhases;
    XVector2f m_ClampMargins;
    uint8_t m_Cancelled;
    uint8_t m_Reset;
    uint8_t m_AltFire;
    // "TargetCancel" was pressed while this selection ran: only such a press's release cancels,
    // so the release of a press that chose the gadget (Return on the equipment panel) does not.
    uint8_t m_CancelPressed;
    int32_t m_tCamReqId;
    float m_DeadzoneWidth;
    float m_DeadzoneHeight;
    float m_TrackingSpeed;
    // 0 to 1.
    float m_PadAcceleration;
    uint8_t m_CameraReady;
    uint8_t m_ArrowFollowsTarget;
    uint8_t m_EndCameraRequest;
    uint8_t m_Pad4;
    uint8_t m_Tail[32];
};

static_assert(sizeof(TargetHelperLive) == 216, "the target helper's run is 216 bytes");
static_assert(offsetof(TargetHelperLive, m_User) == 48 && offsetof(TargetHelperLive, m_State) == 52 &&
                  offsetof(TargetHelperLive, m_StrikeDirection) == 56 && offsetof(TargetHelperLive, m_Target) == 68 &&
                  offsetof(TargetHelperLive, m_Cursor) == 76 && offsetof(TargetHelperLive, m_Valid) == 84 &&
                  offsetof(TargetHelperLive, m_WobblePhases) == 132 && offsetof(TargetHelperLive, m_Cancelled) == 156 &&
                  offsetof(TargetHelperLive, m_tCamReqId) == 160 && offsetof(TargetHelperLive, m_PadAcceleration) == 176 &&
                  offsetof(TargetHelperLive, m_CameraReady) == 180 && offsetof(TargetHelperLive, m_Tail) == 184,
              "the target helper's run keeps its field order");

class TargetHelper : public QelLiveLevel<BaseEntity, TargetHelperLive, 216>
{
    using LiveLevel = QelLiveLevel<BaseEntity, TargetHelperLive, 216>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kState_Begin,
        kState_Track,
        kState_Finished,
    };
    enum eInput : uint32_t
    {
        kInput_Select,
        kInput_Direction,
        kInput_Cancel,
        kInput_LeftRight,
        kInput_UpDown,
        kInput_DeltaX,
        kInput_DeltaY,
        kInput_AltFire,
    };
    static constexpr uint32_t kDirection_None = 2;
    static constexpr uint32_t kNode = 8;
    static constexpr const char* kInputName = "TargetHelper";

    TargetHelper();
    // Releases the markers and leaves the input linker.
    ~TargetHelper() override;

    // The fields at their start values, the four markers made and added to the task tree, a new
    // linker user and the handler "TargetHelper" registered for it.
    void Start() override;
    // A restored run whose state or strike direction does not fit is reported and reset.
    void OnPostRestore() override;

    // At tweak loading: the datum, and origin, target and cursor at the holder's position.
    void Setup(const XVector2f& position, const QelScript::Datum* pGadgetData);
    void SetClampMargins(float x, float y) { m_live.m_ClampMargins = {x, y}; }
    // Phases start at 0, 90, 180 and 270 degrees.
    void SetWobble(bool bOn, const float (&afSpeeds)[4], float fAmplitudeA, float fAmplitudeB);
    void ClearArrowFollowsTarget() { m_live.m_ArrowFollowsTarget = 0; }
    void ClearEndCameraRequest() { m_live.m_EndCameraRequest = 0; }
    void SetState(uint32_t uState) { m_live.m_State = uState; }
    void SetTracking(float fDeadzoneWidth, float fDeadzoneHeight, float fTrackingSpeed);
    // Sets the target and the cursor.
    void SetTargetAndCursor(const XVector2f& position);
    // The gadget base's helper reset: the reset byte, then Stop.
    void MarkReset() { m_live.m_Reset = 1; }
    // A strike's direction as the gadget chooses it: 0 left, 1 right, anything else none.
    void SetStrikeDirection(uint32_t uDirection) { m_live.m_StrikeDirection = uDirection <= 1 ? uDirection : kDirection_None; }
    // Whether one of the helper's inputs listens (its record's mask bit).
    void SetInputEnabled(uint32_t uInput, bool bEnabled) { m_live.m_Input.SetMaskBit(uInput, bEnabled); }

    // Begins a selection with the gadget's callback; in alt-fire mode "AltFire" selects.
    void Activate(TargetHelperCallback* pCallback, bool bAltFire);
    // One frame; true once the selection has finished.
    bool Tick();
    void Begin();
    void Track();
    // Ends a selection: markers hidden, camera request ended, state 2.
    void Stop();
    void PlaceMarkers();
    // Scrubs the markers' angle animations to the angle.
    void SetMarkerAngle(float fDegrees);

    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);
    void ResetInput() { m_live.m_Input.Reset(); }

    const TargetHelperLive& GetLive() const { return m_live; }
    const XVector2f& GetTarget() const { return m_live.m_Target; }
    const XVector2f& GetCursor() const { return m_live.m_Cursor; }
    uint32_t GetState() const { return m_live.m_State; }
    uint32_t GetStrikeDirection() const { return m_live.m_StrikeDirection; }
    bool IsCancelled() const { return m_live.m_Cancelled != 0; }
    bool IsValid() const { return m_live.m_Valid != 0; }
    bool IsSelectRejected() const { return m_bSelectRejected; }
    uint32_t GetUser() const { return m_live.m_User; }
    BaseMesh* GetMarker(uint32_t uMarker) const { return uMarker < kMarkers ? static_cast<BaseMesh*>(m_apMarkers[uMarker]) : nullptr; }

    // The markers, in the order of their members.
    enum eMarker : uint32_t
    {
        kMarker_UnsetValid,
        kMarker_UnsetInvalid,
        kMarker_SetValid,
        kMarker_Arrow,
        kMarkers
    };

private:
    // The start values; the linker user stays.
    void ResetRun();
    // The player's input of one tracking frame.
    void Update();
    void MoveCursor();
    void Wobble();
    void Clamp();
    void ConfigureMarkers();
    void ConfigureMarker(uint32_t uMarker, const char* pszPrefix);
    void ShowValidity();
    void ShowMarker(uint32_t uMarker, bool bShow);
    void EndCameraRequest();
    bool AskCallback();

    QelPtr<const QelScript::Datum> m_pGadgetData;
    TargetHelperCallback* m_pCallback = nullptr;
    QelPtr<BaseMesh> m_apMarkers[kMarkers];
    bool m_bSelectRejected = false;
    // The linker user registered at Start; a restore may bring another one into the run.
    bool m_bInputRegistered = false;
    uint32_t m_uRegisteredUser = 0;
};
