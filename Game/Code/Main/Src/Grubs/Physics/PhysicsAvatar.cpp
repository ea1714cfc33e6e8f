/*
 * Sets up an avatar's shape, mass and motion, readies it for a step and answers geometric
 * questions about it. Mass and inertia belong to the AvatarBody; the avatar holds working copies,
 * which PrepareStep and RefreshMassCopies take again from the body. The shape kind must be set
 * before radius, extents or inertia, because those methods branch on it.
 */
#include "Grubs/Physics/PhysicsAvatar.h"

#include "Grubs/Physics/AvatarDescriptor.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <cmath>

void PhysicsAvatar::Reset()
{
    const uint16_t uIndex = m_uIndex;
    const float fGravityFactor = m_fGravityFactor;
    const float fWindFactor = m_fWindFactor;
    *this = PhysicsAvatar();
    // The assignment above wiped the whole record, so the slot's identity and the owner's two
    // factors are put back from the saved values.
    m_uIndex = uIndex;
    m_fGravityFactor = fGravityFactor;
    m_fWindFactor = fWindFactor;
}

void PhysicsAvatar::ResetInUse(AvatarBody& body)
{
    Reset();
    // Must follow Reset, which clears the flags.
    m_uFlags = kAF_InUse;
    body.Reset();
}

void PhysicsAvatar::SetRadius(float fRadius)
{
    m_fRadius = fRadius;
    // A circle's half size follows its radius. For a box, SetExtents derives the radius instead:
    // half sizes 3 and 4 give 5.
    if (GetShapeKind() == kAS_Circle) SetExtents(fRadius, fRadius);
}

void PhysicsAvatar::SetExtents(float fHalfX, float fHalfY)
{
    m_vHalfSize = {fHalfX, fHalfY};
    if (GetShapeKind() == kAS_Box) m_fRadius = QelSqrt(fHalfX * fHalfX + fHalfY * fHalfY);
}

void PhysicsAvatar::SetVelocity(const XVector2f& vVel)
{
    m_vVel = vVel;
    QELASSERT(QelFinite(m_vVel.x) && QelFinite(m_vVel.y));
}

void PhysicsAvatar::SetMass(AvatarBody& body, float fMass)
{
    body.m_fMass = fMass;
    m_fMass = fMass;
}

void PhysicsAvatar::SetWorkInertia(AvatarBody& body, float fWorkI)
{
    body.m_fWorkI = fWorkI;
    m_fWorkI = fWorkI;
    // -1 is the one negative value allowed; it marks a body that does not rotate.
    QELASSERT(m_fWorkI >= 0.0f || m_fWorkI == -1.0f);
}

void PhysicsAvatar::ComputeWorkInertia(AvatarBody& body, const AvatarDescriptor* pDescriptor)
{
    // Reads the body's mass, since the avatar's copy may be -1 after MakeImmovable. Mass and size
    // must be set first.
    const float fMass = body.m_fMass;
    float fWorkI = 0.0f;
    switch (GetShapeKind()) {
    case kAS_Circle:
        fWorkI = m_fRadius * (fMass * m_fRadius) * 0.5f;
        break;
    case kAS_Box:
        fWorkI = fMass * (m_vHalfSize.x * m_vHalfSize.x + m_vHalfSize.y * m_vHalfSize.y) / 3.0f;
        break;
    case kAS_Compiled: {
        if (!pDescriptor) return;
        // A shape that does not rotate, or has no mass to share its moment over, stays still.
        const float fMoment = pDescriptor->GetMomentOfInertia();
        const float fShapeMass = pDescriptor->GetMass();
        // Scales the shape's moment to the body's mass: moment 6 at shape mass 2 gives 30 for a
        // body of mass 10.
        fWorkI = (fMoment >= 0.0f && fShapeMass > 0.0f) ? fMass * (fMoment / fShapeMass) : -1.0f;
        break;
    }
    default:
        return;
    }
    SetWorkInertia(body, fWorkI);
}

void PhysicsAvatar::AddImpulse(AvatarBody& body, const XVector2f& vImpulse)
{
    body.m_vImpulse.x += vImpulse.x;
    body.m_vImpulse.y += vImpulse.y;
    body.CheckImpulse();
}

void PhysicsAvatar::SetImpulse(AvatarBody& body, const XVector2f& vImpulse)
{
    body.m_vImpulse = vImpulse;
    body.CheckImpulse();
}

void PhysicsAvatar::PrepareStep(const AvatarBody& body)
{
    m_fMass = body.m_fMass;
    m_fWorkI = body.m_fWorkI;
    // The raw shape: a box carrying the skip mark sits the step out and is not checked.
    QELASSERT(( (m_fWorkI == -1) || (m_eShape != kAS_Box ) ) && "Boxes should have moment of inertai set to -1");
    m_vNewPos = m_vPos;
    // Drag multiplies once per step, before Predict uses the velocity: at 0.9, a speed of 10 moves
    // the body by 9.
    m_vVel.x *= body.m_fDrag;
    m_vVel.y *= body.m_fDrag;
    m_fSpin *= body.m_fDrag;
    // Only m_fAngle is wrapped here; m_vRot belongs to m_fNewAngle and changes when SetAngle runs.
    if (m_fAngle > kPhysicsTwoPi) m_fAngle -= kPhysicsTwoPi;
    if (m_fAngle < 0.0f) m_fAngle += kPhysicsTwoPi;
}

void PhysicsAvatar::DistanceTo(const XVector2f& vPoint, XVector2f* pResult, const AvatarDescriptor* pDescriptor) const
{
    QELASSERT(pResult);
    if (!pResult) return;
    const float dx = vPoint.x - m_vPos.x;
    const float dy = vPoint.y - m_vPos.y;
    if (GetShapeKind() == kAS_Compiled) {
        const float c = m_vRot.x;
        const float s = m_vRot.y;
        // Turns the offset back by the avatar's rotation: after a quarter turn (c = 0, s = 1) the
        // offset (0, 2) becomes (2, 0).
        const XVector2f vLocal = {c * dx + s * dy, c * dy - s * dx};
        *pResult = (pDescriptor ? *pDescriptor : AvatarDescriptor::GetEmpty()).QueryDistance(vLocal);
        return;
    }
    *pResult = {QelSqrt(dx * dx + dy * dy), 0.0f};
}

void PhysicsAvatar::VelocityAt(const XVector2f& vPoint, XVector2f* pResult) const
{
    QELASSERT(pResult);
    if (!pResult) return;
    // Adds the spin's part, perpendicular to the lever: spin 0.5 at a point 2 above in y lowers x
    // velocity by 1.
    pResult->x = m_vVel.x - m_fSpin * (vPoint.y - m_vPos.y);
    pResult->y = m_vVel.y + m_fSpin * (vPoint.x - m_vPos.x);
}

void PhysicsAvatar::AddLinkIndex(int32_t nLink)
{
    for (int32_t& nEntry : m_Links) {
        if (nEntry < 0) {
            nEntry = nLink;
            return;
        }
    }
    QELASSERT(!"Too many links added to avatar!");
}

void PhysicsAvatar::RemoveLinkIndex(int32_t nLink)
{
    uint32_t uUsed = 0;
    while (uUsed < kMaxLinks && m_Links[uUsed] >= 0) ++uUsed;
    for (uint32_t i = 0; i < uUsed; ++i) {
        if (m_Links[i] == nLink) {
            // Filling the gap from the end keeps the used entries together, as the scans here rely
            // on: removing 4 from 4, 7, 9 leaves 9, 7. Order is not kept, and an unlisted link
            // changes nothing.
            m_Links[i] = m_Links[uUsed - 1];
            m_Links[uUsed - 1] = -1;
            return;
        }
    }
}

bool PhysicsAvatar::HasLinks() const
{
    for (int32_t nEntry : m_Links) {
        if (nEntry >= 0) return true;
    }
    return false;
}

void PhysicsAvatar::RefreshMassCopies(const AvatarBody& body)
{
    // Ends the effect of MakeImmovable, which overwrites only the copies.
    m_fMass = body.m_fMass;
    m_fWorkI = body.m_fWorkI;
    QELASSERT((m_fWorkI == -1) || (m_eShape != kAS_Box ));
}
