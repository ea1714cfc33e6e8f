// The graphical step of the pose core and the look and aim it carries: where the head and eyes
// turn towards the focus target, where the arms point at the gesture target, and how the two
// blend with the poses the clips play. Angles are radians in the creature's own frame, taken
// from the mesh's world transform. Nothing here touches the live state.

#include "Grubs/Creatures/GrubPoserCore.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Creatures/PoseMath.h"
#include "Grubs/Game/Trackable.h"

#include "XS/XTransform.h"

#include "XMath/XMatrix3.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// A control clip shows angle a at time 1 + a / (pi / 2): 0 is -90 degrees, 2 is +90 degrees.
float LookClipTime(float fAngle)
{
    return 1.0f + fAngle / PoseMath::kHalfPi;
}

XVector3f LookRow(const XMatrix43f& m, uint32_t uRow)
{
    return {m.m[uRow][0], m.m[uRow][1], m.m[uRow][2]};
}

float LookLength(const XVector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

XVector3f LookNormalised(const XVector3f& v)
{
    const float fLength = LookLength(v);
    if (!(fLength > 0.0f)) return {0.0f, 0.0f, 1.0f};
    return {v.x / fLength, v.y / fLength, v.z / fLength};
}

float LookAsin(float f)
{
    return std::asin(PoseMath::Clamp(f, -1.0f, 1.0f));
}

// The arm's weights of the look (wA) and the gesture (wB) for an arm mode u.
void ArmWeights(float u, float& wA, float& wB)
{
    if (u < -1.0f) {
        wA = u + 2.0f;
        wB = 0.0f;
    } else if (u < 0.0f) {
        wA = -u;
        wB = u + 1.0f;
    } else if (u < 1.0f) {
        wA = 0.0f;
        wB = 1.0f - u;
    } else {
        wA = u - 1.0f;
        wB = 0.0f;
    }
}

}  // namespace

// ---- The graphical step ------------------------------------------------------------------------

void GrubPoserCore::ApplyPose()
{
    // The pose is written into the mesh for drawing only, which a headless match never does.
    if (!m_pMesh || !CameraApp::DrawsFrames()) return;
    const uint32_t uFrame = m_live.m_uPoseFrame;
    if (uFrame < m_uLastAppliedFrame || uFrame - m_uLastAppliedFrame > 10) m_uLastAppliedFrame = uFrame - 1;
    while (m_uLastAppliedFrame != uFrame) {
        ApplyPosePass();
        ++m_uLastAppliedFrame;
    }
}

void GrubPoserCore::ApplyPosePass()
{
    PoseClip(m_ControlClips[kClip_Base], 0.0f, 1.0f);
    if (m_pTeeth) m_pTeeth->SetValue(ControlTranslate(2) > 0.4f ? 1.0f : 0.0f);
    ApplyEmoteWeights();

    FocusLook(m_live.m_Focus);
    GestureLook(m_live.m_Gesture);
    ApplyHeadAndEyes();
    ApplyArms();
    if (m_bPoseChanged) {
        SnapshotLook();
        m_bPoseChanged = false;
    }
    if (m_bFocusChanged && m_live.m_Focus != g_NullTrackable) {
        m_bFocusChanged = false;
        FocusLook(m_live.m_Focus);
        const float fCoy = std::fabs(m_live.m_fCoyAngle);
        m_Look.fCoyYawBias = m_Look.fCoyYawBias >= 0.0f ? fCoy : -fCoy;
    }
}

// The mouth emote gives way as the head pitches and turns, by the emote's shape.
void GrubPoserCore::ApplyEmoteWeights()
{
    const GrubPoserCoreLive& live = m_live;
    const float s = PoseMath::Clamp(1.0f - ControlRotateDegrees(0), 0.0f, 1.0f);
    const float b = ControlScale(2);
    const float h = m_fHeadRotXTime;
    const float v = m_fHeadRotYTime;
    const float* c = live.m_EmoteShape;
    const float* p = live.m_PrevEmoteShape;
    const float Y = h < 1.0f ? (1.0f - h) * (b * c[1] + (1.0f - b) * p[1]) + h
                             : (h - 1.0f) * (b * c[0] + (1.0f - b) * p[0]) + (2.0f - h);
    const float k = std::fabs(v - 1.0f);
    const float Z = k * (b * c[2] + (1.0f - b) * p[2]) + (1.0f - k);
    const float m = std::min(Y, Z) * s;

    const struct
    {
        int32_t nChannel;
        float fWeight;
    } weights[] = {
        {live.m_nEmote, s * b},
        {live.m_nMouthEmote, m * b},
        {live.m_nPrevEmote, s * (1.0f - b)},
        {live.m_nPrevMouthEmote, m * (1.0f - b)},
    };
    for (const auto& entry : weights) {
        const int32_t nSlot = ChannelSlot(entry.nChannel);
        if (nSlot < 0) continue;
        PoseClip(live.m_Pool[nSlot].m_nClip, live.m_Pool[nSlot].m_fTime, entry.fWeight);
    }
}

// ---- Angles --------------------------------------------------------------------------------------

XVector3f GrubPoserCore::EyePoint(const XMatrix43f& world) const
{
    const float fScale = LookLength(LookRow(world, 0));
    return {world.m[3][0], world.m[3][1] + fScale * m_live.m_fEyeLevel, world.m[3][2]};
}

void GrubPoserCore::DirectionAngles(const XVector3f& point, const XMatrix43f& world, float& fYaw, float& fPitch,
                                    XVector3f* pDirection) const
{
    const XVector3f eye = EyePoint(world);
    XVector3f d{point.x - eye.x, point.y - eye.y, point.z - eye.z};
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) d = {0.0f, 1.0f, 0.0f};
    if (pDirection) *pDirection = LookNormalised(d);

    // Into the creature's frame: d times the inverse of the rotation rows.
    XMatrix3f rotation;
    rotation.Set(world.m[0][0], world.m[0][1], world.m[0][2], world.m[1][0], world.m[1][1], world.m[1][2],
                 world.m[2][0], world.m[2][1], world.m[2][2]);
    XMatrix3f inverse;
    XVector3f l = d;
    if (XSUCCEEDED(rotation.Invert(inverse))) {
        l = {d.x * inverse.m[0][0] + d.y * inverse.m[1][0] + d.z * inverse.m[2][0],
             d.x * inverse.m[0][1] + d.y * inverse.m[1][1] + d.z * inverse.m[2][1],
             d.x * inverse.m[0][2] + d.y * inverse.m[1][2] + d.z * inverse.m[2][2]};
    }
    l = LookNormalised(l);

    const float fFlat = std::sqrt(l.x * l.x + l.z * l.z);
    fYaw = fFlat > 0.0f ? LookAsin(l.x / fFlat) : 0.0f;
    // Behind the creature the yaw goes on round; straight behind stays 0.
    if (l.z < 0.0f) {
        if (fYaw > 0.0f) {
            fYaw = PoseMath::kPi - fYaw;
        } else if (fYaw < 0.0f) {
            fYaw = -PoseMath::kPi - fYaw;
        }
    }
    fPitch = LookAsin(l.y);
}

// A target that has gone, or does not answer its grab point, leaves the look as it is.
bool GrubPoserCore::PeekGrabPoint(TrackableHandle target, XVector3f& point) const
{
    if (!Trackable::Find(target)) return false;
    PeekPokeData data;
    if (!Trackable::Peek(target, MakeFourCC("GrP3"), data)) return false;
    point = Trackable::ReadVector3(data);
    return true;
}

// ---- Look and aim --------------------------------------------------------------------------------

void GrubPoserCore::FocusLook(TrackableHandle target)
{
    if (!m_pMesh) return;
    if (target == g_NullTrackable) {
        float rotation[3] = {};
        m_pMesh->GetRotation(rotation);
        m_LookDirection = {std::sin(rotation[1]), 0.0f, std::cos(rotation[1])};
        return;
    }
    XVector3f point;
    if (!PeekGrabPoint(target, point)) return;
    XMatrix43f world;
    m_pMesh->GetWorldTransform(world);
    float fYaw = 0.0f;
    float fPitch = 0.0f;
    DirectionAngles(point, world, fYaw, fPitch, &m_LookDirection);

    const float p = ControlScale(1);
    const float fZone =
        (m_live.m_fInterestZone * p + m_live.m_fPrevInterestZone * (1.0f - p)) * 2.0f * PoseMath::kPi / 360.0f;
    LookAngles& look = m_Look;
    look.fEyeYaw = fYaw - look.fHeadTargetYaw;
    look.fEyePitch = fPitch - look.fHeadTargetPitch;
    PoseMath::SoftLimit(look.fEyeYaw, look.fHeadTargetYaw, fZone, look.fCoyYawBias);
    PoseMath::SoftLimit(look.fEyePitch, look.fHeadTargetPitch, fZone, 0.0f);

    // What the head may not take goes to the eyes, within their own limits.
    const float k = m_live.m_fHeadScale;
    if (look.fHeadTargetPitch > PoseMath::k70Degrees * k) {
        look.fEyePitch = std::min(look.fEyePitch + look.fHeadTargetPitch - PoseMath::k70Degrees * k, PoseMath::k60Degrees);
        look.fHeadTargetPitch = PoseMath::k70Degrees * k;
    }
    if (look.fHeadTargetPitch < -PoseMath::k45Degrees * k) {
        look.fEyePitch = std::max(look.fEyePitch + look.fHeadTargetPitch + PoseMath::k45Degrees * k, -PoseMath::k60Degrees);
        look.fHeadTargetPitch = -PoseMath::k45Degrees * k;
    }
    if (look.fHeadTargetYaw > PoseMath::k60Degrees * k) {
        look.fEyeYaw = std::min(look.fEyeYaw + look.fHeadTargetYaw - PoseMath::k60Degrees * k, PoseMath::k70Degrees);
        look.fHeadTargetYaw = PoseMath::k60Degrees * k;
    }
    if (look.fHeadTargetYaw < -PoseMath::k60Degrees * k) {
        look.fEyeYaw = std::max(look.fEyeYaw + look.fHeadTargetYaw + PoseMath::k60Degrees * k, -PoseMath::k70Degrees);
        look.fHeadTargetYaw = -PoseMath::k60Degrees * k;
    }
}

void GrubPoserCore::GestureLook(TrackableHandle target)
{
    if (!m_pMesh) return;
    XMatrix43f world;
    m_pMesh->GetWorldTransform(world);
    XVector3f point;
    if (target == g_NullTrackable) {
        point = {world.m[3][0] + 100.0f * world.m[2][0], world.m[3][1] + 100.0f * world.m[2][1],
                 world.m[3][2] + 100.0f * world.m[2][2]};
    } else {
        if (!PeekGrabPoint(target, point)) return;
        m_GestureDirection =
            LookNormalised({point.x - world.m[3][0], point.y - world.m[3][1], point.z - world.m[3][2]});
    }
    DirectionAngles(point, world, m_Look.fGestureYaw, m_Look.fGesturePitch, nullptr);
}

// The neck weight ("Neck") and step divisor ("NBln") come from scripts and the director: a divisor
// that is not a positive number counts as the class default.
void GrubPoserCore::ApplyHeadAndEyes()
{
    LookAngles& look = m_Look;
    m_fHeadRotYTime = LookClipTime(look.fHeadYaw);
    m_fHeadRotXTime = LookClipTime(look.fHeadPitch);
    PoseClip(m_ControlClips[kClip_HeadRotY], m_fHeadRotYTime, 1.0f);
    PoseClip(m_ControlClips[kClip_HeadRotX], m_fHeadRotXTime, 1.0f);
    PoseClip(m_ControlClips[kClip_EyesLR], LookClipTime(look.fEyeYaw * m_live.m_fEyeScale), 1.0f);
    PoseClip(m_ControlClips[kClip_EyesUD], 1.0f - look.fEyePitch * m_live.m_fEyeScale / PoseMath::kHalfPi, 1.0f);

    float fNeckBlend = m_live.m_Actor.m_fNeckBlend;
    if (!(fNeckBlend > 0.0f) || !std::isfinite(fNeckBlend)) {
        QelAssertFailed(__FILE__, __LINE__, "fNeckBlend > 0 && \"The neck blend (NBln) must be a positive number\"");
        fNeckBlend = 6.0f;
    }
    const float fNeck = m_live.m_Actor.m_fNeck;
    const float fMaxStep = PoseMath::kPi / fNeckBlend;
    look.fHeadYaw = PoseMath::ApproachHalf(look.fHeadYaw, look.fHeadTargetYaw, fNeck, fMaxStep);
    look.fHeadPitch = PoseMath::ApproachHalf(look.fHeadPitch, look.fHeadTargetPitch, fNeck, fMaxStep);
}

void GrubPoserCore::ApplyArms()
{
    const LookAngles& look = m_Look;
    const float p = ChannelSlot(m_live.m_nPoseBlend) >= 0 ? ControlScale(1) : 1.0f;
    const float fLookYaw = p * look.fHeadYaw + (1.0f - p) * look.fSnapHeadYaw;
    const float fLookPitch = p * look.fHeadPitch + (1.0f - p) * look.fSnapHeadPitch;
    const float fGestureYaw = p * look.fGestureYaw + (1.0f - p) * look.fSnapGestureYaw;
    const float fGesturePitch = p * look.fGesturePitch + (1.0f - p) * look.fSnapGesturePitch;

    const struct
    {
        uint32_t uAxis;
        uint32_t eYawClip;
        uint32_t ePitchClip;
    } arms[] = {
        {0, kClip_LeftArmRotY, kClip_LeftArmRotX},
        {1, kClip_RightArmRotY, kClip_RightArmRotX},
    };
    for (const auto& arm : arms) {
        float wA = 0.0f;
        float wB = 0.0f;
        ArmWeights(ControlTranslate(arm.uAxis), wA, wB);
        PoseClip(m_ControlClips[arm.eYawClip], LookClipTime(wA * fLookYaw + wB * fGestureYaw), 1.0f);
        PoseClip(m_ControlClips[arm.ePitchClip], LookClipTime(wA * fLookPitch + wB * fGesturePitch), 1.0f);
    }
}

// At a pose change the mix that was showing becomes the start of the new blend.
void GrubPoserCore::SnapshotLook()
{
    LookAngles& look = m_Look;
    const float w = m_live.m_fSnapshotWeight[0];
    const float rest = m_live.m_fSnapshotWeight[1];
    look.fSnapHeadYaw = look.fHeadYaw * w + look.fSnapHeadYaw * rest;
    look.fSnapHeadPitch = look.fHeadPitch * w + look.fSnapHeadPitch * rest;
    look.fSnapGestureYaw = look.fGestureYaw * w + look.fSnapGestureYaw * rest;
    look.fSnapGesturePitch = look.fGesturePitch * w + look.fSnapGesturePitch * rest;
}
