#pragma once
// The motion half of an avatar slot: shape, position, velocity, angle and the step's working
// fields. Like its AvatarBody it lies in the physics manager's live block, so it is plain 32-bit
// data (164 bytes, no padding): the slot index, the descriptor and the links are indices.
//
// Operations that also touch the slot's body take it as an argument; the manager and the handles
// hand in the body of the same slot.

#include "Grubs/Physics/AvatarBody.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/XVector2.h"

#include <cmath>
#include <cstdint>

class AvatarDescriptor;

struct PhysicsAvatar
{
    static constexpr uint32_t kMaxLinks = 10;
    // The predicted angle of a freshly reset avatar: never a real angle, so the first SetAngle
    // always computes the rotation.
    static constexpr float kResetNewAngle = 10000.0f;

    // The slot's own index; the upper half of the word is an explicit zero.
    uint16_t m_uIndex = kPAI_Invalid;
    uint16_t m_uIndexHigh = 0;
    // An AvatarShape, possibly with kAS_SkipMark.
    int32_t m_eShape = kAS_None;
    float m_fElasticity = 0.0f;
    float m_fFriction = 0.0f;
    // Bounding radius; for circles the radius.
    float m_fRadius = 0.0f;
    XVector2f m_vHalfSize = {0.0f, 0.0f};
    // Scales of the gravity and wind that owners apply; a reset keeps them.
    float m_fGravityFactor = 0.0f;
    float m_fWindFactor = 0.0f;
    // Index of the compiled shape among the manager's descriptors; -1 for none.
    int32_t m_nDescriptor = -1;
    // Link indices; the used entries come first, -1 ends the list.
    int32_t m_Links[kMaxLinks] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    XVector2f m_vPos = {0.0f, 0.0f};
    // World units per step.
    XVector2f m_vVel = {0.0f, 0.0f};
    // Radians, kept within 0 .. 2 pi by step preparation.
    float m_fAngle = 0.0f;
    // Radians per step.
    float m_fSpin = 0.0f;
    // Cosine and sine of m_fNewAngle (within the step a circle may owe them:
    // PhysicsMan::SetAngleInStep).
    XVector2f m_vRot = {1.0f, 0.0f};
    uint32_t m_uFlags = 0;
    // The predicted pose of a step; equal to the pose between steps.
    XVector2f m_vNewPos = {0.0f, 0.0f};
    float m_fNewAngle = kResetNewAngle;
    // Copies of the body's mass and inertia taken for a step; negative: immovable, -1 inertia:
    // does not rotate.
    float m_fMass = 0.0f;
    float m_fCurFriction = 0.0f;
    float m_fWorkI = 0.0f;
    // Contact graph: index then level, low link, component (a u16 with an explicit zero half).
    int32_t m_nLevel = 0;
    int32_t m_nLowLink = 0;
    uint16_t m_uComponent = 0;
    uint16_t m_uComponentHigh = 0;
    // First interaction of the current step; -1 for none.
    int32_t m_nInteractionHead = -1;
    // The avatar's collision checks: [m_nFirstCheck, m_nEndCheck) of the check buffer.
    int32_t m_nFirstCheck = -1;
    int32_t m_nEndCheck = -1;

    // Back to the reset values; the slot index and the gravity and wind factors stay.
    void Reset();
    // Reset, flags exactly kAF_InUse, and the slot's body reset too.
    void ResetInUse(AvatarBody& body);

    int32_t GetShapeKind() const { return m_eShape & ~kAS_SkipMark; }
    bool IsSkipped() const { return (m_eShape & kAS_SkipMark) != 0; }
    bool IsInUse() const { return (m_uFlags & kAF_InUse) != 0; }
    uint32_t GetFlags() const { return m_uFlags; }

    // The predicted angle; the rotation is computed only when it changes. Inline: the contact
    // rounds set angles that mostly did not change.
    void SetAngle(float fAngle)
    {
        if (fAngle == m_fNewAngle) return;
        m_vRot = RotationOf(fAngle);
        m_fNewAngle = fAngle;
    }
    // The run time's cosine and sine, rounded to float: every peer computes the same rotation.
    static XVector2f RotationOf(float fAngle)
    {
        return {static_cast<float>(std::cos(static_cast<double>(fAngle))), static_cast<float>(std::sin(static_cast<double>(fAngle)))};
    }
    void SetRadius(float fRadius);
    void SetExtents(float fHalfX, float fHalfY);
    void SetVelocity(const XVector2f& vVel);
    void SetPositionBoth(const XVector2f& vPos) { m_vPos = vPos; m_vNewPos = vPos; }
    void SetNewPosition(const XVector2f& vPos) { m_vNewPos = vPos; }

    // Mass and inertia live in the body; the avatar keeps a copy of each.
    void SetMass(AvatarBody& body, float fMass);
    void SetWorkInertia(AvatarBody& body, float fWorkI);
    // Inertia from mass and shape: circles, boxes, and compiled shapes from their descriptor
    // (the slot's, null for none); other kinds keep theirs.
    void ComputeWorkInertia(AvatarBody& body, const AvatarDescriptor* pDescriptor);
    static void AddImpulse(AvatarBody& body, const XVector2f& vImpulse);
    static void SetImpulse(AvatarBody& body, const XVector2f& vImpulse);

    // Before a step: the mass copies, the predicted position, drag, and the angle brought back
    // into 0 .. 2 pi (one correction each way).
    void PrepareStep(const AvatarBody& body);

    // (distance to the point, lever): a compiled shape asks its descriptor (the slot's; without
    // one it has no outline) in its own frame, every other kind answers (|d|, 0). "pResult"
    // reports a null output.
    void DistanceTo(const XVector2f& vPoint, XVector2f* pResult, const AvatarDescriptor* pDescriptor) const;
    // Velocity of the body's point at vPoint.
    void VelocityAt(const XVector2f& vPoint, XVector2f* pResult) const;

    // ---- The step's operations.

    // The predicted pose: position plus velocity, angle plus spin.
    void Predict()
    {
        m_vNewPos = {m_vPos.x + m_vVel.x, m_vPos.y + m_vVel.y};
        SetAngle(m_fAngle + m_fSpin);
    }
    // The predicted pose back to the current one.
    void ResetPrediction()
    {
        m_vNewPos = m_vPos;
        SetAngle(m_fAngle);
    }
    // The mass and inertia copies from the body ("(m_fWorkI == -1) || (m_eShape != kAS_Box )"
    // reports a box that rotates).
    void RefreshMassCopies(const AvatarBody& body);
    // Immovable until the copies are refreshed.
    void MakeImmovable() { m_fMass = -1.0f; m_fWorkI = -1.0f; }
    // 1 / copy for a copy above 0, else 0.
    float GetInverseMass() const { return m_fMass > 0.0f ? 1.0f / m_fMass : 0.0f; }
    float GetInverseInertia() const { return m_fWorkI > 0.0f ? 1.0f / m_fWorkI : 0.0f; }
    // Adds (subtracts) to the velocity. A writer reports a result that is not finite
    // (CheckVelocity) after its last sum: a sum with a term that is not finite is not finite
    // either, so one look then sees what a look after each sum would.
    void AddVelocity(const XVector2f& v)
    {
        m_vVel.x += v.x;
        m_vVel.y += v.y;
    }
    void SubVelocity(const XVector2f& v)
    {
        m_vVel.x -= v.x;
        m_vVel.y -= v.y;
    }
    // A velocity that is not finite is reported and kept.
    void CheckVelocity() const { QELASSERT(QelFinite(m_vVel.x) && QelFinite(m_vVel.y)); }

    // A link index into the first free entry ("!\"Too many links added to avatar!\"" when all ten
    // are used); removal moves the last used entry into the gap.
    void AddLinkIndex(int32_t nLink);
    void RemoveLinkIndex(int32_t nLink);
    // Any entry names a link.
    bool HasLinks() const;
};

static_assert(sizeof(PhysicsAvatar) == 164, "PhysicsAvatar is the 164-byte record of the live block");
