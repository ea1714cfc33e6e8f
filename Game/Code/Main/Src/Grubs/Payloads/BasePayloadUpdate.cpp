// The payload in play: the update and its steps, contacts, the collision response, blasts and the
// detonation.

#include "Grubs/Payloads/BasePayload.h"

#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/FlameMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFlightStep = 0.033f;
// The wind a turn's wind of 1 gives, in world units per second squared.
constexpr float kWindScale = 150.0f;
// The payload collision-response flags the base publishes.
constexpr uint32_t kPayloadResponse_Grace = 0x08;
constexpr uint32_t kPayloadResponse_Sticky = 0x02;
constexpr uint32_t kPayloadResponse_Explode = 0x04;
constexpr uint32_t kPayloadResponse_SpeechPreEmpted = 0x20;
// The collision response's constant word.
constexpr float kPayloadResponseConstant = 666.0f;
// The share of the payload's velocity its flames leave with.
constexpr float kFireVelocityShare = 0.2f;
// Interaction values: the contact passed through the body (0x100), the payload landed on its base
// (0x10).
constexpr int32_t kInteraction_PassedThrough = kIV_PassedThrough;
constexpr int32_t kInteraction_LandedOnBase = kIV_LandedOnBase;

bool IsFlightSimulated()
{
    return g_SimulationMode != 0;
}

// The round's wind boost. The round record has no such field yet; until a round setting names
// it, no round boosts the wind.
bool IsWindBoosted()
{
    return false;
}

// The current round's gravity, in world units per second squared (negative: down); 0 while no
// round of the match specification is open.
float CurrentRoundGravity()
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds()) return 0.0f;
    return MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound));
}

float SquaredLength(const XVector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

}  // namespace

// ---- The update -----------------------------------------------------------------------------------

uint32_t BasePayload::Update(uint32_t uGameClock)
{
    if (!IsInPlay()) return 1;
    if (!OwnsLiveBody()) {
        // Something took the body: nothing here can fly without one.
        QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
        LeavePlayQuietly();
        return 1;
    }
    const XVector2f vVelocity = GetAvatar().GetVelocity();
    m_live.m_SmoothedVelocity = {m_live.m_SmoothedVelocity.x * 0.8f + vVelocity.x * 0.2f,
                                 m_live.m_SmoothedVelocity.y * 0.8f + vVelocity.y * 0.2f};
    UpdateWater();
    if (IsInPlay()) UpdateTimeOut(uGameClock);
    if (IsInPlay()) ApplyForces();
    if (!IsFlightSimulated()) {
        if (IsInPlay()) UpdateOrientation();
        if (IsInPlay()) UpdateMesh();
        if (IsInPlay()) UpdateGrace();
    }
    if (IsInPlay()) UpdateInteractions();
    if (IsInPlay() && !IsFlightSimulated()) StorePosition();
    return 1;
}

void BasePayload::UpdateWater()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return;
    const float fLevel = pTurn->GetWaterLevel();
    const float fY = GetAvatar().GetPosition().y;
    if (fY >= fLevel) {
        ClearFlag(kFlag_InWater);
        ClearFlag2(kFlag2_BelowCloud);
        return;
    }
    if (ThemeMan::IsCloudBarrier()) {
        if (!HasFlag2(kFlag2_BelowCloud)) {
            SetFlag2(kFlag2_BelowCloud);
            OnEnterCloud();
        }
    } else if (!IsInWater()) {
        SetFlag(kFlag_InWater);
        OnEnterWater();
    }
    if (!IsInPlay()) return;
    float fDepth = 0.0f;
    ReadTuning("BarrierDepthOffset", fDepth);
    if (fY < fLevel + fDepth) End();
}

void BasePayload::OnEnterWater()
{
    float fSkimAngle = 0.0f;
    ReadTuning("WaterSkimAngle", fSkimAngle);
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const float fX = GetAvatar().GetPosition().x;
    if (fSkimAngle == 0.0f || !pLandscape || !(fX > 0.0f && fX < pLandscape->GetWorldWidth())) return;
    // The ratio of the components is that of the unit vector's.
    XVector2f vVelocity = GetAvatar().GetVelocity();
    if (vVelocity.y == 0.0f) return;
    if (fSkimAngle < std::fabs(vVelocity.x / vVelocity.y)) {
        vVelocity.y = -vVelocity.y;
        GetAvatar().SetVelocity(vVelocity);
    }
}

void BasePayload::UpdateTimeOut(uint32_t uGameClock)
{
    if (uGameClock > m_live.m_Deadline) {
        OnTimeOut();
        m_live.m_Deadline = kNoDeadline;
    }
}

void BasePayload::ApplyForces()
{
    AvatarHandle& avatar = GetAvatar();
    const float fMass = avatar.GetMass();
    float fWind = 0.0f;
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        float fTurnWind = pTurn->GetWind() * kWindScale;
        // The boost works on the turn's wind before the payload's factor and the step scale it:
        // a strong wind doubles, a light one becomes a full one of its sign.
        if (IsWindBoosted() && m_live.m_WindFactor > 0.0f) {
            if (std::fabs(fTurnWind) >= 75.0f) {
                fTurnWind = fTurnWind * 2.0f;
            } else {
                fTurnWind = fTurnWind >= 0.0f ? kWindScale : -kWindScale;
            }
        }
        fWind = fTurnWind * m_live.m_WindFactor * kFlightStep * kFlightStep;
    }
    const float fGravity = CurrentRoundGravity() * m_live.m_GravityFactor * kFlightStep * kFlightStep;
    const XVector2f vImpulse = {fWind * fMass, fGravity * fMass};
    if (!QelFinite(vImpulse.x) || !QelFinite(vImpulse.y)) {
        QelAssertFailed(__FILE__, __LINE__, "QelFinite(vImpulse.x) && QelFinite(vImpulse.y)");
        return;
    }
    avatar.AddImpulse(vImpulse);
}

void BasePayload::UpdateOrientation()
{
    const AvatarHandle& avatar = GetAvatar();
    const XVector2f vVelocity = avatar.GetVelocity();
    if (SquaredLength(vVelocity) > 1e-10f) {
        m_Rotation.z = HasFlag(kFlag_Facing)
                           ? -static_cast<float>(std::atan2(static_cast<double>(vVelocity.y), -static_cast<double>(vVelocity.x)))
                           : avatar.GetAngle();
    }
    if (!HasFlag2(kFlag2_Upright)) return;
    const XVector2f vPosition = avatar.GetPosition();
    const XVector2f vMoved = {vPosition.x - m_live.m_PreviousPosition.x, vPosition.y - m_live.m_PreviousPosition.y};
    if (SquaredLength(vMoved) > 1e-10f) return;
    const float fTwoPi = 2.0f * kQelPi;
    if (m_Rotation.z > kQelPi) {
        m_Rotation.z -= fTwoPi;
    } else if (m_Rotation.z < -kQelPi) {
        m_Rotation.z += fTwoPi;
    } else {
        m_Rotation.z = ApproachValue(m_Rotation.z, 0.0f, 1.0f, 0.1f);
    }
}

void BasePayload::UpdateMesh()
{
    if (!m_pMesh) return;
    float fOffset = 0.0f;
    ReadTuning("MeshYOffset", fOffset);
    const XVector2f vPosition = GetAvatar().GetPosition();
    m_pMesh->SetPosition(vPosition.x, vPosition.y + fOffset, 0.0f);
    m_pMesh->SetRotation(m_Rotation.x, m_Rotation.y, m_Rotation.z);
    m_pMesh->SetScale(1.0f, 1.0f, 1.0f);
}

void BasePayload::UpdateGrace()
{
    if (!HasFlag2(kFlag2_LaunchGrace)) return;
    if (++m_live.m_GraceCount >= kGraceUpdates) EndGrace();
}

void BasePayload::EndGrace()
{
    ClearFlag2(kFlag2_LaunchGrace);
}

void BasePayload::StorePosition()
{
    m_live.m_PreviousPosition = GetAvatar().GetPosition();
}

// ---- Contacts -------------------------------------------------------------------------------------

void BasePayload::UpdateInteractions()
{
    Interaction interaction;
    // The chain comes from the last step; its length is bounded by the step's interactions.
    for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX && IsInPlay(); ++uWalked) {
        if (!GetAvatar().NextInteraction(interaction)) break;
        // The physics has no contact mark of its own: the first contact walked after the launch
        // is the first touch.
        if (!IsFlightSimulated()) m_live.m_Touched = 1;
        if (interaction.m_First.IsValid() && interaction.m_Second.IsValid()) OnInteraction(interaction);
    }
}

int32_t BasePayload::ResponseOf(const AvatarHandle& other) const
{
    PayloadSensorMask eResponse = kPSM_Landscape;
    return static_cast<int32_t>(GetAvatar().GetSensorResponse(other.GetIdent(), eResponse));
}

void BasePayload::OnInteraction(const Interaction& interaction)
{
    // The record is the payload's own view: the payload first, the body it met second.
    const int32_t nResponse = ResponseOf(interaction.m_Second);
    switch (nResponse) {
    case kPSM_Grub:
    case kPSM_ActiveGrub:
        if (interaction.m_nValue & kInteraction_PassedThrough) {
            m_live.m_GraceCount = 0;
            if (HasFlag2(kFlag2_LaunchGrace)) return;
        }
        break;
    case kPSM_Landscape:
    case kPSM_Obstacle:
    case kPSM_Barrel:
    case kPSM_CavernBorderL:
    case kPSM_CavernBorderR:
    case kPSM_CavernBorderT:
        break;
    default:
        // Other payloads, and bodies the sensor has no response for.
        return;
    }

    AvatarHandle& avatar = GetAvatar();
    if (HasFlag(kFlag_Sticky | kFlag_StickyWithGravity)) {
        if (HasFlag(kFlag_Sticky) && interaction.m_vNormal.y < 0.0f) m_live.m_GravityFactor = 0.0f;
        avatar.SetVelocity({0.0f, 0.0f});
        avatar.SetElasticity(0.0f);
        avatar.SetSpin(0.0f);
    }
    if (!HasFlag2(kFlag2_SpeechPreEmpted)) {
        // The approach speed the contact met against the one left after it was resolved.
        const XVector2f vOwn = avatar.GetVelocity();
        const XVector2f vOther = interaction.m_Second.GetVelocity();
        const float fAfter = (vOwn.x - vOther.x) * interaction.m_vNormal.x + (vOwn.y - vOther.y) * interaction.m_vNormal.y;
        const float fAfterApproach = fAfter > 0.0f ? fAfter : 0.0f;
        if (interaction.m_fSpeed * interaction.m_fSpeed - fAfterApproach * fAfterApproach > 1e-5f) PreEmptSpeech();
    }
    if (HasFlag(kFlag_Explode)) {
        avatar.SetPosition(interaction.m_vPoint);
        Detonate();
        End();
        return;
    }
    if (HasFlag(kFlag_Vertical)) {
        const XVector2f vVelocity = avatar.GetVelocity();
        const float fSpeed = QelSqrt(SquaredLength(vVelocity));
        avatar.SetVelocity({0.0f, vVelocity.y > 0.0f ? fSpeed : -fSpeed});
        if (interaction.m_nValue & kInteraction_LandedOnBase) avatar.SetSpin(avatar.GetSpin() * 0.5f);
    }
}

void BasePayload::PreEmptSpeech()
{
    SetFlag2(kFlag2_SpeechPreEmpted);
}

void BasePayload::UpdateCollisionInfo()
{
    const AvatarHandle& avatar = GetAvatar();
    if (!avatar.IsValid()) return;
    const uint32_t uIdent = avatar.GetIdent();
    PayloadCollisionResponse& response = CollisionResponseTables::Payload(uIdent);
    uint32_t uFlags = 0;
    if (HasFlag2(kFlag2_LaunchGrace)) uFlags |= kPayloadResponse_Grace;
    if (HasFlag(kFlag_Sticky | kFlag_StickyWithGravity)) uFlags |= kPayloadResponse_Sticky;
    if (HasFlag(kFlag_Explode)) uFlags |= kPayloadResponse_Explode;
    if (HasFlag2(kFlag2_SpeechPreEmpted)) uFlags |= kPayloadResponse_SpeechPreEmpted;
    response.m_uFlags = uFlags;
    response.m_fMagneticStrength = m_live.m_MagnetFactor;
    response.m_fConstant = kPayloadResponseConstant;
    response.m_fBounceSpeed = m_live.m_BounceAttenuation;
    if (!IsFlightSimulated() && m_pPayloadDatum) {
        XString sound;
        ReadTuning(HasFlag(kFlag_Explode) ? "ImpactSound" : "BounceSound", sound);
        CollisionResponseTables::ImpactSound(uIdent) = sound;
    }
}

void BasePayload::ApplyBlast(const XVector2f& vImpulse, float fTorque)
{
    LiveLevel::ApplyBlast(vImpulse, fTorque);
    if (!HasFlag(kFlag_Sticky | kFlag_StickyWithGravity) || !m_pPayloadDatum) return;
    // The blast frees a clinging payload: its flight tuning comes back.
    float fGravity = 0.0f, fRestitution = 0.0f, fSpin = 0.0f;
    ReadTuning("GravityFactor", fGravity);
    ReadTuning("Restitution", fRestitution);
    ReadTuning("Spin", fSpin);
    m_live.m_GravityFactor = fGravity;
    if (HasAvatar()) {
        GetAvatar().SetElasticity(fRestitution);
        GetAvatar().SetSpin(fSpin);
    }
}

// ---- Detonation -----------------------------------------------------------------------------------

void BasePayload::Detonate()
{
    DetonateAs(GetStoryName().CStr());
}

void BasePayload::DetonateAs(const char* pszStoryName)
{
    if (IsInWater()) return;
    // The explosion is told by a story on the payload's own: "Payload" and the story name.
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    const uint32_t uExplosion =
        pArchive ? pArchive->EnterAddLeave(m_live.m_StoryId, "Payload", pszStoryName) : StoryArchive::kNone;
    XString effect;
    ReadTuning("ExplosionEffect", effect);
    if (effect.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "ExplosionEffect != 0 && \"Explosion effect name not initialised.\"");
    if (ExplosionMan* pExplosions = ExplosionMan::GetInstance(); pExplosions && HasAvatar())
        pExplosions->Explode(GetAvatar().GetPosition(), uExplosion, effect.CStr(), true, true);
    SpawnFire();
    if (pArchive && uExplosion != StoryArchive::kNone) pArchive->Release(uExplosion);
    SpawnChainedPayloads();
    if (IsSeen()) RecordTravelTime();
}

void BasePayload::RecordTravelTime()
{
    // Only a recording hears of the flight: a played-back segment keeps the events it was made
    // with, and the AI's simulated shots never reach the replay.
    ReplayMan* pReplay = ReplayMan::GetInstance();
    if (!pReplay || pReplay->IsPlayingBack() || !HasAvatar()) return;
    bool bRecord = false;
    ReadTuning("TravelTimeReplay", bRecord);
    if (!bRecord) return;
    const XVector2f vAt = GetAvatar().GetPosition();
    pReplay->AddEvent(ReplaySeg::kType_PayloadTravel, 0, GameClock() - m_live.m_LaunchTime, vAt.x, vAt.y);
}

void BasePayload::SpawnChainedPayloads()
{
    // Children come from the tree's next "Payload" entry, tuned by this payload's own keys.
    if (!FindPayloadChild(m_pGadgetDatum, m_live.m_PayloadIndex + 1)) return;
    int32_t nCount = 0;
    float fMinSpeed = 0.0f, fMaxSpeed = 0.0f, fMinAngle = 0.0f, fMaxAngle = 0.0f;
    bool bFocused = false, bRelative = false;
    ReadTuning("ChainedPayloads", nCount);
    ReadTuning("ChainedMinSpeed", fMinSpeed);
    ReadTuning("ChainedMaxSpeed", fMaxSpeed);
    ReadTuning("ChainedMinAngle", fMinAngle);
    ReadTuning("ChainedMaxAngle", fMaxAngle);
    ReadTuning("BecomeFocusedPayload", bFocused);
    ReadTuning("ChainedPayloadsAngleRelativeInv", bRelative);

    float fBaseAngle = 0.0f;
    if (bRelative) {
        // The flight's direction as an angle from straight up, towards +x.
        const double x = m_live.m_SmoothedVelocity.x;
        const double y = m_live.m_SmoothedVelocity.y;
        const double fLength = std::sqrt(x * x + y * y);
        if (fLength > 0.0) fBaseAngle = static_cast<float>(std::atan2(x / fLength, -(y / fLength)));
    }
    PayloadMan* pMan = PayloadMan::GetInstance();
    for (int32_t i = 0; i < nCount; ++i) {
        PayloadParams record;
        PayloadParams::Init(record);
        record.m_StoryID = m_live.m_StoryId;
        record.m_Array = m_pGadgetDatum;
        record.m_PayloadIndex = m_live.m_PayloadIndex + 1;
        record.m_LaunchTime = GameClock();
        record.m_Facing = GetFacing();
        record.m_Position = GetAvatar().GetPosition();
        // Seed, speed, angle: the generator's order.
        record.m_Seed = m_live.m_Random.Next();
        const float fSpeed = fMinSpeed + m_live.m_Random.NextFloat() * (fMaxSpeed - fMinSpeed);
        const float fAngle =
            (fMinAngle + m_live.m_Random.NextFloat() * (fMaxAngle - fMinAngle)) * kQelPi / 180.0f + fBaseAngle;
        float fSine = 0.0f, fCosine = 0.0f;
        QelSinCos(fAngle, fSine, fCosine);
        record.m_Velocity = {fSpeed * fSine, fSpeed * fCosine};
        record.m_bLaunchGrace = 0;
        record.m_bBecomeFocused = bFocused ? 1 : 0;
        if (IsFlightSimulated()) {
            if (AIPayloadMan* pSimulation = AIPayloadMan::GetInstance()) pSimulation->CreatePayload(record);
        } else if (pMan) {
            pMan->CreatePayload(record);
        }
    }
}

void BasePayload::SpawnFire()
{
    SpawnFireWithEnergy(-1);
}

void BasePayload::SpawnFireWithEnergy(int32_t nEnergy)
{
    if (IsFlightSimulated() || !HasAvatar()) return;
    int32_t nCount = 0;
    int32_t nLifeSpan = 0;
    float fSpread = 0.0f;
    bool bInteresting = false;
    ReadTuning("FireCount", nCount);
    ReadTuning("FireLifeSpan", nLifeSpan);
    ReadTuning("FireSpread", fSpread);
    ReadTuning("FireIsInteresting", bInteresting);
    FlameMan* pFlames = FlameMan::GetInstance();
    if (nCount <= 0 || !pFlames) return;
    const XVector2f vVelocity = GetAvatar().GetVelocity();
    pFlames->SpawnFlames({vVelocity.x * kFireVelocityShare, vVelocity.y * kFireVelocityShare},
                         static_cast<uint32_t>(nCount), GetAvatar().GetPosition(),
                         static_cast<uint32_t>(std::max(nLifeSpan, 0)), fSpread, nEnergy, bInteresting);
}
