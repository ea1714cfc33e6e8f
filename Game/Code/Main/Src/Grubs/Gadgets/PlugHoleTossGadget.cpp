/*
 * Puts a placing phase in front of an ordinary toss. BeginToss tests the spot, shows the plug at
 * the holder and stores the time at which its clip ends. UpdateTossing then holds the base toss
 * back until the launch timer is out or the holder moves, and UpdateTossed keeps control from the
 * holder until the stored time has passed. That end time is the one live value here, while the
 * mesh and the sound may be null and are tested before use.
 */
#include "Grubs/Gadgets/PlugHoleTossGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/PayloadParams.h"

GRUBS_IMPLEMENT_TASK_CLASS(PlugHoleTossGadget, TossGadget, XEntityClass, &CLSID_PlugHoleTossGadget);

namespace {

constexpr const char* kPlugRight = "PlugRight";
constexpr const char* kPlugLeft = "PlugLeft";
// The layers of the plug in the holder's hands.
constexpr const char* kPlugLayers = "Main:3D,ForegroundShadow:Shadow";

// The facing of the creature whose turn it is; none without one.
int32_t CurrentGrubFacing()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    // With no current creature BeginToss gets 2, which is not 1, and so picks the left clip.
    return pGrub ? pGrub->GetFacing() : 2;
}

}  // namespace

PlugHoleTossGadget::~PlugHoleTossGadget()
{
    m_pPlugMesh = nullptr;
    m_pPlaceSound = nullptr;
}

void PlugHoleTossGadget::Start()
{
    LiveLevel::Start();
    m_pPlugMesh = MakeGadgetMesh(*this, kPlugMesh);
    m_pPlaceSound = BaseSound::Create(kPlaceSound);
    SetRePose(false);
}

void PlugHoleTossGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void PlugHoleTossGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_PlugEndTime = 0;
    if (m_pPlugMesh) m_pPlugMesh->CreateMeshInstance(kPlugLayers);
    ParkPlugAtHolder();
}

void PlugHoleTossGadget::Reset()
{
    HidePlug();
    LiveLevel::Reset();
}

void PlugHoleTossGadget::ParkPlugAtHolder()
{
    if (!m_pPlugMesh) return;
    m_pPlugMesh->ResetAnims();
    m_pPlugMesh->SetVisible(false);
    const XVector2f at = GetHolderPosition();
    m_pPlugMesh->SetPosition(at.x, at.y, 0.0f);
}

void PlugHoleTossGadget::HidePlug()
{
    if (!m_pPlugMesh) return;
    ParkGadgetMesh(*m_pPlugMesh);
    m_pPlugMesh->ResetAnims();
}

void PlugHoleTossGadget::BeginToss()
{
    StartReplay();
    MarkUseStarted();
    SetState(kTossing);
    ParkPlugAtHolder();

    XVector2f vOffset;
    XVector2f vOrientation;
    PayloadParams params;
    PayloadParams::Init(params);
    params.m_Facing = CurrentGrubFacing();
    params.m_Position = ComputeLaunchPoint(params.m_Facing, vOffset, vOrientation);
    if (!CheckPlacement(params)) {
        // The next update goes straight to the toss, which is refused again with the reject sound.
        SetLaunchTimer(0);
        return;
    }
    const XVector2f at = GetHolderPosition();
    // The length of the right-hand clip serves both facings, so the left clip has to last as long
    // for the wait to fit it.
    const float fClip = m_pPlugMesh ? MeshClipSeconds(*m_pPlugMesh, kPlugRight) : 0.0f;
    m_live.m_PlugEndTime = MsAfter(GameClock(), SecondsToMs(fClip));
    if (!m_pPlugMesh) return;
    m_pPlugMesh->SetPosition(at.x, at.y, 0.0f);
    m_pPlugMesh->SetVisible(true);
    // A simulated run leaves out only the clip and the sound; the end time is already set, so the
    // holder waits equally long.
    if (IsSimulating()) return;
    PlayMeshClip(*m_pPlugMesh, params.m_Facing == 1 ? kPlugRight : kPlugLeft);
    if (m_pPlaceSound && m_pPlaceSound->HasCue()) m_pPlaceSound->PlayAt({at.x, at.y, 0.0f}, true);
}

void PlugHoleTossGadget::UpdateTossing(GadgetUpdateRecord& record)
{
    const bool bDisturbed = record.m_bJumping || record.m_bWalking || record.m_bFalling;
    if (GetLaunchTimer() != 0 && !bDisturbed) return;
    if (bDisturbed) {
        // Both times are cleared so that neither the placing delay nor the wait in UpdateTossed
        // holds back a holder who has moved.
        SetLaunchTimer(0);
        m_live.m_PlugEndTime = 0;
        if (m_pPlugMesh) m_pPlugMesh->ResetAnims();
        if (m_pPlaceSound) m_pPlaceSound->Stop(BaseSound::kStop_Now);
    }
    TossGadget::UpdateTossing(record);
}

void PlugHoleTossGadget::UpdateTossed(GadgetUpdateRecord& record)
{
    record.m_bControllable = 0;
    // With an end time of 11500 a record at 11500 still waits and one at 11501 goes on.
    if (record.m_Time <= m_live.m_PlugEndTime) return;
    HidePlug();
    AdvanceState();
}
