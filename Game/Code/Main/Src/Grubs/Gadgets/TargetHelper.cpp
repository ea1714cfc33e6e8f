/*
 * Runs the choice of a target point, from Activate until Tick returns true. After Begin has the
 * camera and the markers ready, each Track moves the cursor from the collected input, derives the
 * target from it, clamps both and asks the callback whether the target is valid. A select press is
 * judged before that step, so it takes the target and validity of the tick before. Setup must
 * precede Activate, which reads the gadget's data, and SetWobble must follow it, because Activate
 * turns the wobble off. In a simulated shot the same logic runs without camera or markers.
 */
#include "Grubs/Gadgets/TargetHelper.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(TargetHelper, BaseEntity, XEntityClass, &CLSID_TargetHelper);

namespace {

const char* const s_apszTargetChannels[] = {"TargetSelect", "TargetDirection", "TargetCancel", "TargetLeftRight",
                                            "TargetUpDown", "TargetDeltaX",    "TargetDeltaY", "AltFire"};
HelperChannels s_TargetChannels(s_apszTargetChannels);

// Request ids start at 0, so "none" has to be negative.
constexpr int32_t kTargetNoRequest = -1;
constexpr float kTargetDegreesToRadians = 3.1415927f / 180.0f;
constexpr const char* kTargetMarkerLayers = "Main:Grubs";

bool IsTargetSimulating()
{
    return IsHelperSimulating();
}

HRESULT ReportTargetTweak(HRESULT Result)
{
    // A failed read is reported and nothing more; callers go on with the default they preset.
    QELASSERT(XSUCCEEDED(Result));
    return Result;
}

float TargetOption(const char* pszPath, float fDefault)
{
    float fValue = fDefault;
    GameOptions::GetFloat(pszPath, fValue);
    // An option that is not finite is replaced by the default, as it would otherwise spread into
    // the cursor.
    return QelFinite(fValue) ? fValue : fDefault;
}

// A degree phase plus a step, kept in [0, 360).
float AdvanceTargetPhase(float fPhase, float fStep)
{
    // fmod keeps the sign of its input: 350 + 20 gives 10, but 10 - 30 gives -20, which the next
    // line lifts to 340.
    float f = std::fmod(fPhase + fStep, 360.0f);
    if (f < 0.0f) f += 360.0f;
    // Without this a phase that is not a number would stay so on all later steps.
    return QelFinite(f) ? f : 0.0f;
}

float TargetCos(float fDegrees)
{
    float fSine = 0.0f;
    float fCosine = 1.0f;
    QelSinCos(fDegrees * kTargetDegreesToRadians, fSine, fCosine);
    return fCosine;
}

// One unit inside the margin when beyond it.
float ClampTargetAxis(float v, float fLow, float fHigh)
{
    // The bounds count as beyond: between 0 and 100, both -5 and 0 become 1, and 100 becomes 99.
    if (v <= fLow) return fLow + 1.0f;
    if (v >= fHigh) return fHigh - 1.0f;
    return v;
}

}  // namespace

TargetHelper::TargetHelper()
{
    // Zero would be a real direction, request id and clip slot, so the "none" values are set by
    // hand.
    m_live.m_StrikeDirection = kDirection_None;
    m_live.m_tCamReqId = kTargetNoRequest;
    m_live.m_AnimSlots.Fill(-1);
}

TargetHelper::~TargetHelper()
{
    for (uint32_t uMarker : {kMarker_Arrow, kMarker_SetValid, kMarker_UnsetInvalid, kMarker_UnsetValid})
        m_apMarkers[uMarker] = nullptr;
    if (!m_bInputRegistered) return;
    // The registered handler carries this object's address, so it must be gone before the object
    // is. The user comes from the copy outside the live run, which a restore cannot change.
    Linker::UnlinkByName(kInputName, kNode, m_uRegisteredUser);
    Linker::Unregister(kInputName, m_uRegisteredUser);
}

void TargetHelper::Start()
{
    LiveLevel::Start();
    ResetRun();

    TaskMan* pTasks = TaskMan::GetInstance();
    for (QelPtr<BaseMesh>& pMarker : m_apMarkers) {
        // Markers survive from one Start to the next; one is created only where it is missing, and
        // it joins the task tree only when it has no parent.
        if (!pMarker) pMarker = CreateGameObjectOfKind<BaseMesh>(CLSID_BaseMesh);
        if (!pMarker) continue;
        pMarker->Start();
        if (pTasks && pTasks->GetRoot() && !pTasks->FindParent(pMarker)) pTasks->AddChild(pTasks->GetRoot(), pMarker);
    }

    // The old registration is removed under its own user before a new user is taken, or it could
    // no longer be named.
    if (m_bInputRegistered) Linker::Unregister(kInputName, m_uRegisteredUser);
    m_live.m_User = TakeHelperLinkerUser();
    Linker::Register(kInputName, m_live.m_User, &HelperInputHandler<TargetHelper>, reinterpret_cast<uintptr_t>(this));
    m_uRegisteredUser = m_live.m_User;
    m_bInputRegistered = true;
    m_bSelectRejected = false;
}

void TargetHelper::ResetRun()
{
    // The user number outlives the wipe, because Activate still links the input node under it
    // after a rejected restore.
    const uint32_t uUser = m_live.m_User;
    m_live = TargetHelperLive{};
    m_live.m_User = uUser;
    m_live.m_StrikeDirection = kDirection_None;
    m_live.m_ArrowScale = 0.4f;
    m_live.m_AnimSlots.Fill(-1);
    m_live.m_tCamReqId = kTargetNoRequest;
    m_live.m_DeadzoneWidth = 0.2f;
    m_live.m_DeadzoneHeight = 0.2f;
    m_live.m_TrackingSpeed = 600.0f;
    m_live.m_ArrowFollowsTarget = 1;
    m_live.m_EndCameraRequest = 1;
}

void TargetHelper::Setup(const XVector2f& position, const QelScript::Datum* pGadgetData)
{
    // Only read later, by Activate and by ConfigureMarker in the first ticks, so the data must
    // still be there then.
    m_pGadgetData = pGadgetData;
    m_live.m_Origin = position;
    m_live.m_Target = position;
    m_live.m_Cursor = position;
    m_live.m_WobbleOn = 0;
    m_live.m_ClampMargins = {0.0f, 0.0f};
    m_live.m_ArrowFollowsTarget = 1;
    m_live.m_EndCameraRequest = 1;
}

void TargetHelper::SetWobble(bool bOn, const float (&afSpeeds)[4], float fAmplitudeA, float fAmplitudeB)
{
    m_live.m_WobbleOn = bOn ? 1 : 0;
    for (uint32_t i = 0; i < 4; ++i) {
        m_live.m_WobbleSpeeds[i] = afSpeeds[i];
        // The four waves start a quarter turn apart, at 0, 90, 180 and 270 degrees, so the two
        // axes do not swing in step.
        m_live.m_WobblePhases[i] = 90.0f * static_cast<float>(i);
    }
    m_live.m_WobbleA = fAmplitudeA;
    m_live.m_WobbleB = fAmplitudeB;
}

void TargetHelper::SetTracking(float fDeadzoneWidth, float fDeadzoneHeight, float fTrackingSpeed)
{
    m_live.m_DeadzoneWidth = fDeadzoneWidth;
    m_live.m_DeadzoneHeight = fDeadzoneHeight;
    m_live.m_TrackingSpeed = fTrackingSpeed;
}

void TargetHelper::SetTargetAndCursor(const XVector2f& position)
{
    // Both are set, since Wobble works the target out from the cursor again and a target set alone
    // would be lost.
    m_live.m_Target = position;
    m_live.m_Cursor = position;
}

// ---- A selection ----------------------------------------------------------------------------------

void TargetHelper::Activate(TargetHelperCallback* pCallback, bool bAltFire)
{
    m_live.m_Cancelled = 0;
    m_live.m_Reset = 0;
    m_live.m_AltFire = bAltFire ? 1 : 0;
    m_live.m_CancelPressed = 0;
    // Input left from before is dropped first, so an old press cannot select at once. Then just
    // one of the two fire channels is opened, by bAltFire.
    m_live.m_Input.Reset();
    m_live.m_Input.SetMaskBit(kInput_Select, !bAltFire);
    m_live.m_Input.SetMaskBit(kInput_AltFire, bAltFire);

    if (!IsTargetSimulating()) {
        if (CameraMan* pCameras = CameraMan::GetInstance()) {
            // The earlier request is ended before its id is overwritten; afterwards nothing could
            // end it.
            EndCameraRequest();
            m_live.m_tCamReqId = pCameras->RequestTarget(0);
        }
        // Without a request the camera steps are skipped.
        QELASSERT(m_live.m_tCamReqId != kTargetNoRequest);
    }

    bool bRequires = false;
    ReportTargetTweak(QelScript::ToBool("TargetHelper.RequiresStrikeDirection", m_pGadgetData, bRequires));
    m_live.m_RequiresStrikeDirection = bRequires ? 1 : 0;

    m_live.m_PadAcceleration = 0.0f;
    m_live.m_WobblePhases.Fill(0.0f);
    m_live.m_WobbleSpeeds.Fill(0.0f);
    m_live.m_WobbleA = 0.0f;
    m_live.m_WobbleB = 0.0f;
    m_pCallback = pCallback;
    m_live.m_State = kState_Begin;
    m_live.m_CameraReady = 0;
    m_live.m_WobbleOn = 0;

    // Unlinking first keeps a repeated Activate from linking the node twice.
    Linker::UnlinkByName(kInputName, kNode, m_live.m_User);
    Linker::Link(kInputName, kNode, m_live.m_User);
    m_live.m_Input.SetMaskBit(kInput_LeftRight, true);
    m_live.m_Input.SetMaskBit(kInput_UpDown, true);
}

bool TargetHelper::Tick()
{
    // The tick in which the selection ends still returns false; the caller learns of it from the
    // next one.
    switch (m_live.m_State) {
    case kState_Begin: Begin(); return false;
    case kState_Track: Track(); return false;
    default: m_live.m_Input.SetMaskBit(kInput_UpDown, false); return true;
    }
}

void TargetHelper::Begin()
{
    const bool bSimulating = IsTargetSimulating();
    if (!bSimulating) {
        if (!m_live.m_CameraReady) {
            CameraMan* pCameras = CameraMan::GetInstance();
            const bool bRequest = pCameras && m_live.m_tCamReqId != kTargetNoRequest;
            // Without a request there is nothing to wait for.
            if (bRequest && !pCameras->IsRequestInProgress(m_live.m_tCamReqId)) return;
            m_live.m_CameraReady = 1;
            // With a request, one more tick passes before the markers are built; without one,
            // Begin goes straight on.
            if (bRequest) return;
        }
        ConfigureMarkers();
    }

    // The point of an earlier selection is withdrawn, so it cannot be taken for the result of this
    // one.
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
    m_live.m_Cursor = m_live.m_Target;

    // The selection needs the point's validity in a simulated shot too.
    m_live.m_Valid = AskCallback() ? 1 : 0;
    if (!bSimulating) {
        if (CameraMan* pCameras = CameraMan::GetInstance(); pCameras && m_live.m_tCamReqId != kTargetNoRequest)
            pCameras->RequestLookAtPosition(m_live.m_tCamReqId, m_live.m_Target, 0.0f);
        ShowValidity();
        ShowMarker(kMarker_Arrow, true);
    }
    m_live.m_State = kState_Track;
}

void TargetHelper::Track()
{
    Update();
    // A finished selection must stop here: the wobble would move the target away from the point
    // just published.
    if (m_live.m_State != kState_Track) return;
    Wobble();
    Clamp();
    // Asked after the clamp, so the answer belongs to the exact point that a press in the next
    // tick would take.
    const uint8_t uValid = AskCallback() ? 1 : 0;
    const bool bValidityChanged = uValid != m_live.m_Valid;
    m_live.m_Valid = uValid;
    if (IsTargetSimulating()) return;

    if (CameraMan* pCameras = CameraMan::GetInstance(); pCameras && m_live.m_tCamReqId != kTargetNoRequest) {
        const XVector3f params = {m_live.m_DeadzoneWidth, m_live.m_DeadzoneHeight, m_live.m_TrackingSpeed};
        // The camera follows the cursor and not the target, which keeps the wobble out of its
        // movement.
        pCameras->RequestFramePosition(m_live.m_tCamReqId, m_live.m_Cursor, params);
    }
    if (bValidityChanged) ShowValidity();
    PlaceMarkers();
    // Brings back an arrow that a direction press hid in Update, now that PlaceMarkers has turned
    // it.
    if (m_live.m_RequiresStrikeDirection) ShowMarker(kMarker_Arrow, true);
}

bool TargetHelper::AskCallback()
{
    // Without a callback no point is valid, so nothing can be selected.
    return m_pCallback && m_pCallback->IsValidTarget(m_live.m_Target);
}

void TargetHelper::Wobble()
{
    if (!m_live.m_WobbleOn) {
        m_live.m_Target = m_live.m_Cursor;
        return;
    }
    // The speeds are degrees per tick, with no elapsed time in the sum.
    for (uint32_t i = 0; i < 4; ++i) m_live.m_WobblePhases[i] = AdvanceTargetPhase(m_live.m_WobblePhases[i], m_live.m_WobbleSpeeds[i]);
    const float fA = m_live.m_WobbleA;
    const float fB = m_live.m_WobbleB;
    // Each axis adds a wave of amplitude A and one of amplitude B. With A 10, B 4 and the phases
    // still at 0, 90, 180 and 270, x is offset by 10 - 4 = 6 and y by 0.
    m_live.m_Target.x = m_live.m_Cursor.x + fA * TargetCos(m_live.m_WobblePhases[0]) + fB * TargetCos(m_live.m_WobblePhases[2]);
    m_live.m_Target.y = m_live.m_Cursor.y + fA * TargetCos(m_live.m_WobblePhases[1]) + fB * TargetCos(m_live.m_WobblePhases[3]);
}

void TargetHelper::Clamp()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!pLandscape) return;
    const float W = pLandscape->GetWorldWidth();
    // The sky above the landscape is part of the world: a fifth of its height.
    const float H = pLandscape->GetWorldHeight() * 1.2f;
    // A positive margin widens the area: in a world 1000 wide with a margin of 50, an x of 1100
    // comes back to 1049.
    const float mx = m_live.m_ClampMargins.x;
    const float my = m_live.m_ClampMargins.y;
    for (XVector2f* pPoint : {&m_live.m_Target, &m_live.m_Cursor}) {
        // The cursor is held inside as well; otherwise it could run far out and would have to
        // travel back before the target moved again.
        pPoint->x = ClampTargetAxis(pPoint->x, -mx, W + mx);
        pPoint->y = ClampTargetAxis(pPoint->y, -my, H + my);
    }
}

void TargetHelper::Update()
{
    // The rejection lasts one Update, so the owner has to look at it after each tick.
    m_bSelectRejected = false;
    // This moves the cursor alone. The target that a press below selects is still the one last
    // checked.
    MoveCursor();

    TargetHelperLive& ld = m_live;
    // Press and release may fall in different ticks, so the press is remembered. The release of a
    // button held since before Activate then cancels nothing.
    if (ld.m_Input.GetState(kInput_Cancel) & kLatch_Pressed) ld.m_CancelPressed = 1;
    const uint32_t uSelect = ld.m_AltFire ? kInput_AltFire : kInput_Select;
    const bool bSelect = (ld.m_Input.GetState(uSelect) & kLatch_Pressed) != 0;
    const bool bSimulating = IsTargetSimulating();
    if (bSelect) {
        if (!bSimulating) {
            if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetActionFlag(1, 1);
        }
        if (!ld.m_Valid) m_bSelectRejected = true;
    }
    if (bSelect && ld.m_Valid) {
        if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetTargetPosition(ld.m_Target.x, ld.m_Target.y);
        if (!bSimulating) {
            ShowMarker(kMarker_UnsetValid, false);
            ShowMarker(kMarker_UnsetInvalid, false);
            ShowMarker(kMarker_SetValid, true);
            if (BaseMesh* pSet = m_apMarkers[kMarker_SetValid]; pSet && pSet->GetMeshInstance())
                pSet->AddAnimByName("Pulse", 1.0f, true, false, 0.0f, 0, 0);
            // When the flag is 0 the request stays open after the selection, and a later Stop or
            // Activate ends it.
            if (ld.m_EndCameraRequest) EndCameraRequest();
        }
        ld.m_State = kState_Finished;
        if (!bSimulating) {
            if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetTurnFlag(1, 0);
        }
        // A valid select wins over a direction or cancel input of the same tick.
        return;
    }
    if ((ld.m_Input.GetState(kInput_Direction) & kLatch_Pressed) && ld.m_RequiresStrikeDirection) {
        if (!bSimulating) ShowMarker(kMarker_Arrow, false);
        // The first press turns "none" into 0; after that the presses alternate between 1 and 0.
        ld.m_StrikeDirection = ld.m_StrikeDirection == 0 ? 1 : 0;
        return;
    }
    if ((ld.m_Input.GetState(kInput_Cancel) & kLatch_ReleasedEither) && ld.m_CancelPressed) {
        // Stop leaves the same finished state as a selection, so this mark is what tells the two
        // apart.
        ld.m_Cancelled = 1;
        Stop();
    }
}

void TargetHelper::MoveCursor()
{
    TargetHelperLive& ld = m_live;
    const float fPadSpeed = TargetOption("?Target.TargetHelper_PadSpeed", 6.0f);
    const float fMouseSpeed = TargetOption("?Target.TargetHelper_MouseSpeed", 0.4f);
    XVector2f cursor = ld.m_Cursor;

    const float dx = ld.m_Input.GetValue(kInput_DeltaX);
    const float dy = ld.m_Input.GetValue(kInput_DeltaY);
    // Mouse movement takes precedence over the stick, whose acceleration is left as it was. The
    // sum is a squared length, so the threshold is a movement of 0.00001.
    if (dx * dx + dy * dy > 1e-10f) {
        cursor.x += dx * fMouseSpeed;
        // The mouse's y runs opposite to the world's, hence the minus; the stick's does not.
        cursor.y -= dy * fMouseSpeed;
    } else {
        const float fLeftRight = ld.m_Input.GetValue(kInput_LeftRight);
        const float fUpDown = ld.m_Input.GetValue(kInput_UpDown);
        const bool bLeft = fLeftRight < 0.0f;
        const bool bRight = fLeftRight > 0.0f;
        const bool bUp = fUpDown > 0.0f;
        const bool bDown = fUpDown < 0.0f;
        if (bLeft || bRight || bUp || bDown) {
            // Speed builds up by a twentieth per tick. At the default pad speed of 6 a full
            // deflection moves 0.3 in the first tick and 6 from about the twentieth on.
            ld.m_PadAcceleration = std::fmin(ld.m_PadAcceleration + 0.05f, 1.0f);
        } else {
            ld.m_PadAcceleration = 0.0f;
            // Leaving here also skips MarkHelperInputUsed, so an idle stick does not count as
            // input.
            return;
        }
        const float fStepX = fPadSpeed * std::fmin(std::fabs(fLeftRight), 1.0f) * ld.m_PadAcceleration;
        if (bLeft) {
            cursor.x -= fStepX;
        } else if (bRight) {
            cursor.x += fStepX;
        }
        const float fStepY = std::fmin(std::fabs(fUpDown), 1.0f) * fPadSpeed * ld.m_PadAcceleration;
        if (bUp) {
            cursor.y += fStepY;
        } else if (bDown) {
            cursor.y -= fStepY;
        }
    }
    // A computer player places the cursor itself; a move beyond the float range is no move.
    if (IsCurrentTeamAI() || !QelFinite(cursor.x) || !QelFinite(cursor.y)) return;
    MarkHelperInputUsed();
    ld.m_Cursor = cursor;
}

void TargetHelper::Stop()
{
    if (!IsTargetSimulating()) {
        for (QelPtr<BaseMesh>& pMarker : m_apMarkers) {
            if (pMarker) pMarker->ReleaseMeshInstance();
        }
        EndCameraRequest();
    }
    // Put back for the next selection, in case the owner had asked to keep the camera.
    m_live.m_EndCameraRequest = 1;
    m_live.m_State = kState_Finished;
}

void TargetHelper::EndCameraRequest()
{
    // Activate, Update and Stop all come here, so a second call must do nothing; forgetting the id
    // below ensures that.
    if (m_live.m_tCamReqId == kTargetNoRequest) return;
    if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_live.m_tCamReqId);
    m_live.m_tCamReqId = kTargetNoRequest;
}

// ---- Markers --------------------------------------------------------------------------------------

void TargetHelper::ConfigureMarkers()
{
    ConfigureMarker(kMarker_UnsetValid, "TargetHelper.UnsetValidState.");
    ConfigureMarker(kMarker_UnsetInvalid, "TargetHelper.UnsetInvalidState.");
    ConfigureMarker(kMarker_SetValid, "TargetHelper.SetValidState.");
    BaseMesh* pArrow = m_apMarkers[kMarker_Arrow];
    if (!m_live.m_RequiresStrikeDirection || !pArrow) return;
    pArrow->SetResourceName("AirstrikeAngle");
    pArrow->CreateMeshInstance(kTargetMarkerLayers);
    pArrow->SetScale(m_live.m_ArrowScale, m_live.m_ArrowScale, 1.0f);
    // Without turn data the team becomes the largest number, which fails the test below and leaves
    // the colour unset.
    const uint32_t uTeam = BaseTurnStats::GetInstance() ? BaseTurnStats::GetInstance()->GetCurrentTeam() : ~0u;
    if (uTeam < MatchSpec::GetNumTeams())
        pArrow->SetShaderParam("TeamColour", "TeamcolourNum", static_cast<float>(MatchSpec::GetColourIndex(uTeam)));
}

void TargetHelper::ConfigureMarker(uint32_t uMarker, const char* pszPrefix)
{
    BaseMesh* pMarker = m_apMarkers[uMarker];
    if (!pMarker) return;
    // Joins prefix and name: "TargetHelper.SetValidState." and "Scale" read
    // "TargetHelper.SetValidState.Scale".
    const auto Key = [pszPrefix](const char* pszKey) { return XString(pszPrefix) + pszKey; };
    XString resource;
    ReportTargetTweak(QelScript::ToString(Key("ResourceName").CStr(), m_pGadgetData, resource));
    // An empty name creates no mesh, and ShowMarker later passes over a marker without one.
    if (!resource.IsEmpty()) {
        pMarker->SetResourceName(resource.CStr());
        pMarker->CreateMeshInstance(kTargetMarkerLayers);
    }
    float fScale = 1.0f;
    ReportTargetTweak(QelScript::ToNumber(Key("Scale").CStr(), m_pGadgetData, fScale));
    pMarker->SetScale(fScale, fScale, 1.0f);
    XString shader;
    ReportTargetTweak(QelScript::ToString(Key("TeamShaderName").CStr(), m_pGadgetData, shader));
    const uint32_t uTeam = BaseTurnStats::GetInstance() ? BaseTurnStats::GetInstance()->GetCurrentTeam() : ~0u;
    if (!shader.IsEmpty() && uTeam < MatchSpec::GetNumTeams())
        pMarker->SetShaderParam(shader.CStr(), "TeamcolourNum", static_cast<float>(MatchSpec::GetColourIndex(uTeam)));
    XString angleAnim;
    ReportTargetTweak(QelScript::ToString(Key("AngleAnim").CStr(), m_pGadgetData, angleAnim));
    // The clip's slot is kept so that SetMarkerAngle can move it to an angle. It needs the mesh
    // created above, so this step comes last.
    if (uMarker < 3 && !angleAnim.IsEmpty() && pMarker->GetMeshInstance())
        m_live.m_AnimSlots[uMarker] = pMarker->AddAnimByName(angleAnim.CStr(), 0.0f, false, false, 0.0f, 0, 0);
}

void TargetHelper::ShowMarker(uint32_t uMarker, bool bShow)
{
    BaseMesh* pMarker = uMarker < kMarkers ? static_cast<BaseMesh*>(m_apMarkers[uMarker]) : nullptr;
    // A marker without a mesh is passed over, so callers need not know which markers this gadget
    // uses.
    if (pMarker && pMarker->GetMeshInstance()) pMarker->SetVisible(bShow);
}

void TargetHelper::ShowValidity()
{
    // One of the two unset markers shows at a time, and the set marker stays off until a
    // selection.
    ShowMarker(kMarker_UnsetValid, m_live.m_Valid != 0);
    ShowMarker(kMarker_UnsetInvalid, m_live.m_Valid == 0);
    ShowMarker(kMarker_SetValid, false);
}

void TargetHelper::PlaceMarkers()
{
    if (IsTargetSimulating()) return;
    const XVector2f& target = m_live.m_Target;
    // The hidden markers are moved too, so a change of validity shows the other one in the right
    // place.
    for (uint32_t uMarker : {kMarker_UnsetValid, kMarker_UnsetInvalid, kMarker_SetValid}) {
        if (BaseMesh* pMarker = m_apMarkers[uMarker]) pMarker->SetPosition(target.x, target.y);
    }
    BaseMesh* pArrow = m_apMarkers[kMarker_Arrow];
    if (!m_live.m_RequiresStrikeDirection || !pArrow) return;
    // When the arrow does not follow, it stays at the position given to Setup.
    const XVector2f& at = m_live.m_ArrowFollowsTarget ? target : m_live.m_Origin;
    pArrow->SetPosition(at.x, at.y);
    // The arrow's second frame points the other way.
    if (pArrow->GetMeshInstance() && pArrow->HasAnyAnim())
        pArrow->SetAnimTime(0, m_live.m_StrikeDirection == 1 ? 1.0f / 24.0f : 0.0f, true);
}

void TargetHelper::SetMarkerAngle(float fDegrees)
{
    // The angle is shifted by half a turn and scaled to 0..1: 0 degrees gives 0.5, 90 gives 0.75,
    // and -270 wraps round to 0.75 as well.
    float f = std::fmod(fDegrees + 180.0f, 360.0f);
    if (f < 0.0f) f += 360.0f;
    f /= 360.0f;
    if (IsTargetSimulating() || !QelFinite(f)) return;
    for (uint32_t uMarker : {kMarker_UnsetValid, kMarker_UnsetInvalid, kMarker_SetValid}) {
        BaseMesh* pMarker = m_apMarkers[uMarker];
        const int32_t nClip = m_live.m_AnimSlots[uMarker];
        if (!pMarker || nClip < 0 || !pMarker->GetMeshInstance()) continue;
        // The fraction becomes a time in the clip: 0.75 of a clip of 2 seconds is 1.5 seconds.
        pMarker->SetAnimTime(nClip, f * pMarker->GetClipDuration(nClip), true);
    }
}

// ---- Input and restored state ---------------------------------------------------------------------

void TargetHelper::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    // Events are only collected here; Update acts on them in the next tick.
    ApplyHelperEvent(m_live.m_Input, s_TargetChannels, HelperEvent{nKind, nChannel, fValue});
}

void TargetHelper::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    const TargetHelperLive& ld = m_live;
    // A coordinate that is not finite would slip through Clamp, as both of its comparisons fail
    // for a value that is not a number.
    const bool bFinite = QelFinite(ld.m_Target.x) && QelFinite(ld.m_Target.y) && QelFinite(ld.m_Cursor.x) &&
                         QelFinite(ld.m_Cursor.y);
    // The id is later passed to the camera manager, so it must be "none" or below the number of
    // requests.
    const bool bRequest = ld.m_tCamReqId >= kTargetNoRequest && ld.m_tCamReqId < static_cast<int32_t>(kMaxRequests);
    if (ld.m_State <= kState_Finished && ld.m_StrikeDirection <= kDirection_None && bFinite && bRequest) return;
    QelAssertFailed(__FILE__, __LINE__, "(m_Ld.m_State <= 2) && (m_Ld.m_StrikeDirection <= 2)");
    // One bad field discards the whole run except the user number.
    ResetRun();
}
