/*
 * Lets the player release the bomb drop's payloads by hand and points a camera at the strike.
 * ApplyInput latches "Fire" messages into the live record, and Update reads that record after the
 * bomb drop has advanced its state. ReleaseControls links the input and takes the camera request;
 * OnTurnEnding and Reset undo both. The overrides run the bomb drop's version first.
 */
#include "Grubs/Gadgets/ControlledStrikeGadget.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/TargetHelper.h"

GRUBS_IMPLEMENT_TASK_CLASS(ControlledStrikeGadget, BombDropGadget, XEntityClass, &CLSID_ControlledStrikeGadget);

namespace {

PayloadInputChannels& StrikeChannels()
{
    // One channel table serves every controlled strike; it is built on the first call.
    static PayloadInputChannels s_channels("Fire");
    return s_channels;
}

}  // namespace

ControlledStrikeGadget::ControlledStrikeGadget()
{
    m_live.m_FireInput.Reset();
}

ControlledStrikeGadget::~ControlledStrikeGadget()
{
    EndCameraRequest();
}

void ControlledStrikeGadget::Start()
{
    LiveLevel::Start();
    m_nCameraRequest = -1;
    m_InputNode.Register(0, &PayloadInputNode::Handler<ControlledStrikeGadget>, reinterpret_cast<uintptr_t>(this));
}

void ControlledStrikeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void ControlledStrikeGadget::Reset()
{
    LiveLevel::Reset();
    m_InputNode.Unlink();
    EndCameraRequest();
}

void ControlledStrikeGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    // Arming again first gives back a request still held, since the next assignment would lose its
    // handle.
    EndCameraRequest();
    if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance())
        m_nCameraRequest = pCameras->RequestTarget(kCameraKind);
    m_InputNode.Link();
}

void ControlledStrikeGadget::OnTurnEnding()
{
    LiveLevel::OnTurnEnding();
    m_InputNode.Unlink();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    EndCameraRequest();
    ReleaseActivity();
}

void ControlledStrikeGadget::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    StrikeChannels().Apply(m_live.m_FireInput, nKind, nChannel, fValue);
}

void ControlledStrikeGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    switch (GetState()) {
    case kPlaneIn:
        // A simulated strike takes no request, so the handle stays -1 and the camera is left
        // alone.
        if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance(); pCameras && m_nCameraRequest != -1) {
            const TargetHelper* pTarget = GetTargetHelper();
            const XVector2f at = pTarget ? pTarget->GetTarget() : GetDropStart();
            pCameras->RequestLookAtPosition(m_nCameraRequest, at, kApproachCameraValue);
        }
        break;
    case kBombing: {
        uint32_t uBombs = 0;
        ReadTweak("NumBombsPerDrop", uBombs);
        // At most one bomb falls per update. With "NumBombsPerDrop" 3, counts 0, 1 and 2 may drop
        // and 3 stops.
        if (GetBombsDropped() < uBombs && (m_live.m_FireInput.GetState(0) & kState_Drop) != 0) DropPayload(record, DropPoint());
        break;
    }
    default: break;
    }
}

XVector2f ControlledStrikeGadget::DropPoint() const
{
    const XVector2f start = GetDropStart();
    const BaseMesh* pPlane = IsSimulating() ? nullptr : GetPlaneMesh();
    // The plane gives only x; y stays at the release height.
    return pPlane ? XVector2f{pPlane->GetLive().m_Position[0], start.y} : start;
}

void ControlledStrikeGadget::EndCameraRequest()
{
    if (m_nCameraRequest == -1) return;
    // The handle is forgotten even without a camera manager, so a second call does nothing.
    if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_nCameraRequest);
    m_nCameraRequest = -1;
}
