/*
 * Runs an animal weapon that walks, takes off, flies along a heading, drops and blows up on
 * contact. The mode in m_live ties it together: HandleInput for a player, or RunPilot for a
 * computer team, changes the mode and heading, and OnFuseTick moves the bird by them.
 * OnInteraction turns a contact in the air into a detonation, unless the count set at take-off is
 * still running. The sound loops, the trail, the camera request and the input node are opened and
 * closed along with the modes, so a new way between modes has to look after them too.
 */
#include "Grubs/Payloads/AlbatrossPayload.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/CameraRequest.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadClassIds.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

GRUBS_IMPLEMENT_TASK_CLASS(AlbatrossPayload, AnimalPayload, XEntityClass, &CLSID_AlbatrossPayload);

namespace {

// Turn rates and flying speed are multiplied by this fixed step, not by measured time, so the
// distance flown depends on the number of steps run.
constexpr float kAlbatrossStep = 0.033f;
// The pilot's blend of its turn: slow with the line to the target blocked, quick with it clear.
constexpr float kPilotBlockedBlend = 0.001f;
constexpr float kPilotClearBlend = 0.04f;
// Updates after a take-off whose contacts are the ground the bird stood on.
constexpr uint32_t kTakeOffGraceUpdates = 1;

// One set of channels serves every bird and is built at the first use. HandleInput reads the fire
// button as state 0 and the walking direction as state 1.
PayloadInputChannels& AlbatrossChannels()
{
    static PayloadInputChannels s_channels("Fire", "WalkLeftRight");
    return s_channels;
}

// Relies on Walking being the lowest of the bird's modes and Dropping the highest. A mode added
// outside that span would be turned down after a restore.
bool IsAlbatrossMode(int32_t nMode)
{
    return nMode >= kAnimalMode_Walking && nMode <= kAnimalMode_Dropping;
}

}  // namespace

AlbatrossPayload::~AlbatrossPayload() = default;

void AlbatrossPayload::Start()
{
    LiveLevel::Start();
    m_live.m_CameraRequest = kInvalidCameraRequestId;
    m_pRunSound = MakeLoop("Fracas/Weapons/GoatRunLoop");
    m_pFlySound = MakeLoop("Fracas/Weapons/GoatFlyLoop");
    m_live.m_NodeId = NextNodeId(NodeCounter::kFireWalkers);
    // The handler gets this object as a plain number. Linking is left to Launch, and End unlinks
    // the node again.
    m_InputNode.Register(m_live.m_NodeId, &PayloadInputNode::Handler<AlbatrossPayload>, reinterpret_cast<uintptr_t>(this));
}

void AlbatrossPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    // The whole record is registered as one span of bytes, so a field added to m_live is covered
    // without further work. The sound loops and the input node lie outside it.
    Property::Register(uHead, uHead + sizeof m_live);
}

void AlbatrossPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // A bird that is out of play after the restore must not stay linked for input.
    if (!IsInPlay()) {
        m_InputNode.Unlink();
        return;
    }
    const AlbatrossPayloadLive& live = m_live;
    // The restored bytes are checked before they are used. The heading has to lie between -pi and
    // pi, so 4.0 is refused, and a turn that is not finite would spread through the pilot's blend
    // into the heading. The camera request may be the invalid id or a number below kMaxRequests.
    const bool bSound = IsAlbatrossMode(live.m_Mode) && QelFinite(live.m_Heading) && live.m_Heading >= -kPi &&
                        live.m_Heading <= kPi && QelFinite(live.m_AITurn) && QelFinite(live.m_FlyDirection.x) &&
                        QelFinite(live.m_FlyDirection.y) && live.m_CameraRequest >= kInvalidCameraRequestId &&
                        live.m_CameraRequest < static_cast<int32_t>(kMaxRequests);
    if (!bSound) {
        QelAssertFailed(__FILE__, __LINE__, "the albatross's mode, heading and camera request are its own");
        LeavePlayQuietly();
        m_InputNode.Unlink();
    }
}

bool AlbatrossPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Puts the bird into walking mode with the run loop playing. A launch the base refuses returns
    // before this, so no sound starts and no input is linked.
    StopAndPuff();
    m_InputNode.Link();
    return true;
}

bool AlbatrossPayload::IsComputerTeam() const
{
    const int32_t nTeam = GetOwnerTeam();
    // The sign is tested before the cast: a team of -1 would otherwise become a huge unsigned
    // number. A team out of range counts as not run by the computer.
    return nTeam >= 0 && static_cast<uint32_t>(nTeam) < MatchSpec::GetNumTeams() &&
           MatchSpec::HasTeamString(static_cast<uint32_t>(nTeam));
}

// ---- Update and input -----------------------------------------------------------------------------

uint32_t AlbatrossPayload::Update(uint32_t uGameClock)
{
    if (IsInPlay() && IsComputerTeam()) {
        RunPilot();
        // A take-off here comes before this update's contacts as well as the next one's.
        if (GetAnimalLive().m_KindValue != 0) AnimalLive().m_KindValue = kTakeOffGraceUpdates + 1;
    }
    const uint32_t uNext = LiveLevel::Update(uGameClock);
    // A player's take-off leaves the count at 1. It lasts through the base update above, whose
    // contacts are let pass, and is spent here.
    if (GetAnimalLive().m_KindValue != 0) --AnimalLive().m_KindValue;
    return uNext;
}

void AlbatrossPayload::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    AlbatrossChannels().Apply(m_live.m_Input, nKind, nChannel, fValue);
}

void AlbatrossPayload::HandleInput(PayloadControlRecord& record)
{
    // The pilot steers the birds of computer teams from Update, so input is dropped for them.
    if (!IsInPlay() || IsComputerTeam()) return;
    const auto withdraw = [&record]() {
        for (int32_t i = 0; i < 3; ++i) record.m_Permissions[i] = 0;
    };
    if (m_live.m_Mode == kAnimalMode_Flying || m_live.m_Mode == kAnimalMode_Dropping) withdraw();
    // Only a fresh press counts, so holding the button does not run through the stages. From the
    // ground the first press takes off, the second drops and the third detonates.
    if (IsNewPress(m_live.m_Input.GetState(0))) {
        switch (m_live.m_Mode) {
        case kAnimalMode_Flying: Drop(); break;
        case kAnimalMode_Dropping:
            Detonate();
            End();
            return;
        case kAnimalMode_Sinking: break;
        default:
            // The check above ran while the bird was still on the ground, so the permissions are
            // withdrawn here for the call that takes off.
            withdraw();
            TakeOff();
            break;
        }
    }
    if (m_live.m_Mode != kAnimalMode_Flying) return;
    float fTurnRate = 0.0f;
    ReadTuning("TurnRate", fTurnRate);
    // With a TurnRate of 1 this is 1 * pi * 0.033, about 0.104 radians or 6 degrees for each call.
    // Heading 0 points straight up and a positive turn leans towards larger x. If both steering
    // bits are set, the turns cancel.
    const float fStep = fTurnRate * kPi * kAlbatrossStep;
    const uint8_t uSteer = m_live.m_Input.GetState(1);
    if (uSteer & 0x04) m_live.m_Heading = WrapHeading(m_live.m_Heading + fStep);
    if (uSteer & 0x01) m_live.m_Heading = WrapHeading(m_live.m_Heading - fStep);
}

// ---- Flight ---------------------------------------------------------------------------------------

void AlbatrossPayload::TakeOff()
{
    if (IsFlying()) return;
    m_live.m_Mode = kAnimalMode_Flying;
    // The contacts walked in the next update come from the step that leaves the ground.
    AnimalLive().m_KindValue = kTakeOffGraceUpdates;
    // In flight FlyStep places the bird by hand, so leftover walking speed or gravity would pull
    // it off its line.
    GetAvatar().SetVelocity({0.0f, 0.0f});
    SetGravityFactor(0.0f);
    // This is the sine and cosine of heading 0, set below. The pilot reads the direction to pick a
    // side, so the two must agree.
    m_live.m_FlyDirection = {0.0f, 1.0f};
    m_live.m_Heading = 0.0f;
    AttachTrail();
    if (IsSeen()) {
        XString fly;
        ReadTuning("FlyAnim", fly);
        PlayMeshAnim(fly.CStr(), true);
    }
    PoseTurnAnim(0.0f);
    StopLoop(m_pRunSound);
    StartLoop(m_pFlySound);
    PlayAtTurnPosition("Fracas/Weapons/GoatFanfare");
    m_live.m_AITurn = 0.0f;
    CameraMan* pCameras = CameraMan::GetInstance();
    if (!IsSeen() || !pCameras) return;
    // A request still open would be left to the camera for the rest of the round: it ends first.
    if (m_live.m_CameraRequest != kInvalidCameraRequestId) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_tCamTypeReqId == kInvalidCameraRequestId");
        EndCameraRequest();
    }
    m_live.m_CameraRequest = pCameras->RequestZoom(0);
}

// The heading is left alone, so FlyStep carries the bird on along the same line, now with gravity
// on.
void AlbatrossPayload::Drop()
{
    if (IsSeen()) {
        XString fall;
        ReadTuning("FallAnim", fall);
        PlayMeshAnim(fall.CStr(), true);
    }
    SetFacing(m_live.m_Heading > kHalfPi || m_live.m_Heading < -kHalfPi ? kFacing_Right : kFacing_Left);
    StopTrail();
    StopLoop(m_pFlySound);
    PlayAtTurnPosition("Fracas/Weapons/GoatJump");
    m_live.m_Mode = kAnimalMode_Dropping;
}

void AlbatrossPayload::FlyStep(bool bDropping)
{
    SetGravityFactor(bDropping ? 1.0f : 0.0f);
    float fSine = 0.0f, fCosine = 0.0f;
    QelSinCos(m_live.m_Heading, fSine, fCosine);
    m_live.m_FlyDirection = {fSine, fCosine};
    float fSpeed = 0.0f;
    ReadTuning("FlySpeed", fSpeed);
    const XVector2f at = GetAvatarPosition();
    // With a FlySpeed of 100 and a heading of half pi, the bird moves 3.3 along x and practically
    // nothing along y.
    PlaceAvatar({at.x + fSine * fSpeed * kAlbatrossStep, at.y + fCosine * fSpeed * kAlbatrossStep});
    const float fHeading = m_live.m_Heading;
    if (bDropping) {
        PoseTurnAnim(fHeading >= 0.0f ? 0.75f : 0.25f);
    } else {
        // Spreads the full circle over the animation: half pi gives 0.75, minus half pi gives
        // 0.25, and pi and -pi meet at 0.5. A dropping bird holds one of the two side poses
        // instead.
        PoseTurnAnim(fHeading >= 0.0f ? 1.0f - fHeading / kTwoPi : -fHeading / kTwoPi);
    }
    CameraMan* pCameras = CameraMan::GetInstance();
    if (IsSeen() && pCameras && m_live.m_CameraRequest != kInvalidCameraRequestId)
        pCameras->RequestLookAtPosition(m_live.m_CameraRequest, GetAvatarPosition(), 0.0f);
}

void AlbatrossPayload::RunPilot()
{
    BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const XVector2f at = GetAvatarPosition();
    if (m_live.m_Mode == kAnimalMode_Walking || m_live.m_Mode == kAnimalMode_Jumping) {
        if (!pLandscape) return;
        float fWidth = 0.0f;
        ReadTuning("CollisionWidth", fWidth);
        const float fHeight = pLandscape->GetWorldHeight() - at.y;
        // The bird takes off only with open sky up to the top of the world in three columns, at
        // its centre and one width to either side. FindLandAbove gives -1 when it finds no land,
        // and a single hit keeps the bird walking.
        for (const float x : {at.x, at.x - fWidth, at.x + fWidth})
            if (pLandscape->FindLandAbove(x, at.y, fHeight) != -1.0f) return;
        TakeOff();
        return;
    }
    if (!IsFlying()) return;
    const UISettings* pSettings = UISettings::GetInstance();
    // With no target set the bird flies straight on, because the turn is not applied.
    if (!pSettings || !pLandscape || !pSettings->IsTargetPositionSet()) return;
    const UISettingsPoint target = pSettings->GetTargetPosition();
    XVector3f to = {target.x, target.y, 0.0f};
    const bool bBlocked = pLandscape->CastLine({at.x, at.y, 0.0f}, to);
    float fSpeedUp = 0.0f, fTurnRate = 0.0f;
    ReadTuning("AITurnSpeedUp", fSpeedUp);
    ReadTuning("TurnRate", fTurnRate);
    const float k = fSpeedUp * (bBlocked ? kPilotBlockedBlend : kPilotClearBlend);
    // The side of the flight the target lies on. The body is moved by hand in flight and keeps
    // no velocity of its own: the flight's direction stands for it.
    const XVector2f d = {target.x - at.x, target.y - at.y};
    const XVector2f v = m_live.m_FlyDirection;
    // Flying straight up, v is (0, 1); a target 5 to the right gives 1 * 5 - 0 * 0 = 5, so the
    // turn is positive and leans right. A target dead ahead or dead behind gives 0, and the turn
    // fades.
    const float c = v.y * d.x - d.y * v.x;
    const float fTurn = c > 0.0f ? fTurnRate : (c < 0.0f ? -fTurnRate : 0.0f);
    // Each update moves the turn a share k towards the wanted one. With a speed-up of 1, a clear
    // line and a TurnRate of 0.1, it goes from 0 to 0.004 and then to 0.00784.
    m_live.m_AITurn = k * fTurn + (1.0f - k) * m_live.m_AITurn;
    m_live.m_Heading = WrapHeading(m_live.m_Heading + m_live.m_AITurn);
}

void AlbatrossPayload::EndCameraRequest()
{
    if (m_live.m_CameraRequest == kInvalidCameraRequestId) return;
    if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_live.m_CameraRequest);
    // The id is forgotten even when there is no camera to tell, so a second call returns at once.
    m_live.m_CameraRequest = kInvalidCameraRequestId;
}

// ---- The animal's hooks ---------------------------------------------------------------------------

void AlbatrossPayload::OnFuseTick(uint32_t uGameClock)
{
    // In the air the flight step takes the place of the walking movement; the other modes are left
    // to the animal's own code.
    switch (m_live.m_Mode) {
    case kAnimalMode_Flying: FlyStep(false); break;
    case kAnimalMode_Dropping: FlyStep(true); break;
    default: RunWalkingMode(m_live.m_Mode, uGameClock); break;
    }
}

void AlbatrossPayload::OnInteraction(const Interaction& interaction)
{
    if (m_live.m_Mode == kAnimalMode_Flying || m_live.m_Mode == kAnimalMode_Dropping) {
        // The ground it rested on touches it in the step after the take-off.
        if (GetAnimalLive().m_KindValue != 0) return;
        Detonate();
        End();
        return;
    }
    LiveLevel::OnInteraction(interaction);
}

void AlbatrossPayload::UpdateOrientation()
{
    const bool bAir = m_live.m_Mode == kAnimalMode_Flying || m_live.m_Mode == kAnimalMode_Dropping;
    const int32_t eFacing = GetFacing();
    // On the ground the body is turned a quarter to face its way. In the air the turn animation
    // shows the heading, so the yaw stays 0.
    const float fYaw = bAir ? 0.0f : (eFacing == kFacing_Left ? -kHalfPi : (eFacing == kFacing_Right ? kHalfPi : 0.0f));
    SetRotation({0.0f, fYaw, 0.0f});
}

void AlbatrossPayload::End()
{
    StopLoop(m_pRunSound);
    StopLoop(m_pFlySound);
    EndCameraRequest();
    m_InputNode.Unlink();
    LiveLevel::End();
}

// Leaves the camera request and the input node as they are; the callers here follow it with End,
// which closes both.
void AlbatrossPayload::Detonate()
{
    StopLoop(m_pRunSound);
    StopLoop(m_pFlySound);
    LiveLevel::Detonate();
}

void AlbatrossPayload::Sink()
{
    // In this mode a press of fire does nothing, and OnFuseTick no longer takes the flight step.
    m_live.m_Mode = kAnimalMode_Sinking;
    StopTrail();
    StopLoop(m_pRunSound);
    StopLoop(m_pFlySound);
    LiveLevel::Sink();
}

void AlbatrossPayload::Jump()
{
    if (IsSeen()) {
        XString anim;
        ReadTuning(GetFacing() == kFacing_Left ? "JumpLeftAnim" : "JumpRightAnim", anim);
        PlayMeshAnim(anim.CStr(), true);
    }
    // The sound and the change of mode belong to the first jump only. A jump made while already
    // jumping restarts the animation but not the sound.
    if (m_live.m_Mode != kAnimalMode_Jumping) {
        StopLoop(m_pRunSound);
        m_live.m_Mode = kAnimalMode_Jumping;
        PlayAtTurnPosition("Fracas/Weapons/GoatJump");
    }
    LiveLevel::Jump();
}

void AlbatrossPayload::StopAndPuff()
{
    StartLoop(m_pRunSound);
    StopLoop(m_pFlySound);
    m_live.m_Mode = kAnimalMode_Walking;
    LiveLevel::StopAndPuff();
}

void AlbatrossPayload::Hop()
{
    // The turn comes first because Jump picks the left or right animation by the facing.
    Turn();
    Jump();
}
