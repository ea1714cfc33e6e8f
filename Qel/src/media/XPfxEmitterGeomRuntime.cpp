// The particle runtime of the geometry family's emitter: sizing, restarting, the three-pass update
// and the slot operations. Declared in XPfxEmitterGeom.h beside the stored fields.
#include "media/XPfxEmitterGeom.h"

#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxFollowEmitterModule.h"
#include "media/XPfxMath.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRandom.h"
#include "media/XPfxSlots.h"
#include "media/XPfxWindModule.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the particles of a geometry emitter in parallel arrays, where one index is one particle and
// the w of its position is its age. Initialise sizes the arrays and ends in Restart, which marks
// the slots dead and resets the modules. Track sets the world placement and velocity, and Update
// lets the emissions spawn, then walks the live slots three times with the modules called inside.
// Restart, Update and MoveParticle work through the plain pointers in m_Arrays, so BindArrays has
// to run before a slot is touched; Restart and Update call it themselves.
constexpr const char* kGeomEmitterSource = "PfxEmitterCustomImpl2";

}  // namespace

// Passes each array its own current length, so nothing is resized here. The pointers hold only
// until an array is edited or replaced again, after which this must be repeated.
void XPfxEmitterGeom::BindArrays()
{
    uint32_t nLimit = m_MaxParticles;
    // The shortest array decides: with MaxParticles 100 and 80 scales, nLimit is 80. The index
    // array is left out because it holds four corner indices, not one entry per particle.
    for (QelArray* pArray : {m_Positions, m_Scales, m_Rotations, m_UserData, m_ParticleIDs, m_PositionalVelocitys,
                             m_RotationalVelocitys, m_ScaleVelocitys})
        nLimit = std::min(nLimit, pArray->GetCount());
    m_Arrays.pPositions = EditPositions(GetPositionCount());
    m_Arrays.pScales = EditScales(GetScaleCount());
    m_Arrays.pRotations = EditRotations(GetRotationCount());
    m_Arrays.pUserData = EditUserData(GetUserDataCount());
    m_Arrays.pIds = EditParticleIDs(GetParticleIDCount());
    m_Arrays.pVelocities = EditPositionalVelocitys(GetPositionalVelocityCount());
    m_Arrays.pRotationalVelocities = EditRotationalVelocitys(GetRotationalVelocityCount());
    m_Arrays.pScaleVelocities = EditScaleVelocitys(GetScaleVelocityCount());
    m_Arrays.nLimit = nLimit;
}

// Modules are prepared and the emitter counts as initialised even when MaxParticles is out of
// range; the arrays then keep the lengths they had and BindArrays limits the work to those.
void XPfxEmitterGeom::Initialise(XPfxParticleEffect* pOwner)
{
    XPfxRandom::Geometry().EnsureSeeded();
    m_EmitterFirstEmit = -1.0f;
    m_pOwner = pOwner;
    // Leaves the -1 state, so from here IsLooping answers from this copy and a later
    // SetParticlesLoop shows only after the next Restart or Initialise.
    m_nLooping = m_ParticlesLoop ? 1 : 0;
    m_Particles.nCapacity = m_MaxParticles;
    m_bScaleVelocityOverridden = false;
    m_Particles.nLastActive = -1;
    if (m_MaxParticles >= 1 && m_MaxParticles <= kMaxPfxParticles) {
        for (uint32_t n = 0; n < GetModuleCount(); ++n) {
            const XPfxModule* pModule = GetModuleAt(n);
            if (pModule && pModule->GetEnabled() && pModule->GetOverrideScaleVelocity())
                m_bScaleVelocityOverridden = true;
        }
        EditPositions(m_MaxParticles);
        EditScales(m_MaxParticles);
        EditRotations(m_MaxParticles);
        EditPositionalVelocitys(m_MaxParticles);
        EditRotationalVelocitys(m_MaxParticles);
        EditScaleVelocitys(m_MaxParticles);
        EditParticleIDs(m_MaxParticles);
        EditUserData(m_MaxParticles);
        uint16_t* pIndexs = EditIndexs(4);
        for (uint16_t k = 0; k < 4; ++k) pIndexs[k] = k;
    }
    // Disabled modules and emissions are prepared too, so one enabled later has had its
    // PrepareCaches call.
    for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n)
        if (XPfxModule* pModule = GetEmissionModuleAt(n)) pModule->PrepareCaches();
    for (uint32_t n = 0; n < GetModuleCount(); ++n)
        if (XPfxModule* pModule = GetModuleAt(n)) pModule->PrepareCaches();
    m_LastEmittedParticleID = 0;
    // Has to come before Restart, which returns at once on an emitter that is not initialised.
    m_IsInitialized = true;
    Restart();
}

// Age 1.1 lies above 1, which is what marks a slot dead. The velocity arrays are not touched, so
// Restart clears those itself and a slot emptied by MoveParticle keeps its old velocities until
// they are overwritten.
void XPfxEmitterGeom::ClearSlot(uint32_t n)
{
    m_Arrays.pPositions[n] = {0.0f, 0.0f, 0.0f, 1.1f};
    m_Arrays.pScales[n] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_Arrays.pRotations[n] = kPfxIdentity;
    m_Arrays.pIds[n] = 0;
    m_Arrays.pUserData[n] = {0.0f, 0.0f, 0.0f, 0.0f};
}

void XPfxEmitterGeom::ResetModules()
{
    m_bScaleVelocityOverridden = false;
    m_bRotationalVelocityOverridden = false;
    for (uint32_t n = 0; n < GetModuleCount(); ++n) {
        XPfxModule* pModule = GetModuleAt(n);
        if (!pModule) continue;
        // Only enabled modules count for the override flags, while Reset below reaches the
        // disabled ones as well. Enabling or disabling a module later does not change the flags
        // until the next reset.
        if (pModule->GetEnabled()) {
            m_bScaleVelocityOverridden |= pModule->GetOverrideScaleVelocity();
            m_bRotationalVelocityOverridden |= pModule->GetOverrideRotationalVelocity();
        }
        pModule->Reset();
    }
    for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n)
        if (XPfxModule* pModule = GetEmissionModuleAt(n)) pModule->Reset();
}

void XPfxEmitterGeom::Restart()
{
    if (!m_IsInitialized) return;
    // Slightly before zero, so that a first update at local time 0 gets a dt of 0.0001 and not 0.
    m_LastLocalTime = -0.0001f;
    m_nLooping = m_ParticlesLoop ? 1 : 0;
    m_EmitterFirstEmit = -1.0f;
    m_LastEmittedParticleID = 0;
    m_Particles.nLastActive = -1;
    m_nHighWater = 0;
    m_Active = false;
    // ClearSlot writes through m_Arrays, so the pointers must be fresh before the loop.
    BindArrays();
    for (uint32_t n = 0; n < m_Arrays.nLimit; ++n) {
        ClearSlot(n);
        m_Arrays.pVelocities[n] = {0.0f, 0.0f, 0.0f, 0.0f};
        m_Arrays.pRotationalVelocities[n] = kPfxIdentity;
        m_Arrays.pScaleVelocities[n] = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    ResetModules();
}

void XPfxEmitterGeom::OnParticleBorn(int32_t) {}

void XPfxEmitterGeom::OnParticleDied(int32_t, float) {}

// The old index is returned whether or not it matched. With TrackParticleIDx 5, a move from 5 to 2
// stores 2 and returns 5; a move from 4 to 2 changes nothing and also returns 5.
uint32_t XPfxEmitterGeom::ExchangeTrackedParticle(uint32_t nFrom, uint32_t nTo)
{
    const uint32_t nOld = m_TrackParticleIDx;
    if (m_TrackParticleIDx == nFrom) m_TrackParticleIDx = nTo;
    return nOld;
}

void XPfxEmitterGeom::PlaceEmitter(const XCoord3f& position, const XQuat& rotation)
{
    m_WorldPosition = {m_EmitterPosition.x + position.x, m_EmitterPosition.y + position.y,
                       m_EmitterPosition.z + position.z};
    m_WorldRotation = PfxHamilton(m_EmitterRotationQuat, rotation);
}

void XPfxEmitterGeom::PlaceEmitterEuler(const XCoord3f& position, const XCoord3f& angles)
{
    PlaceEmitter(position, PfxEuler(angles));
}

// An emitter with a parent takes place and velocities straight from the followed particle and
// ignores the effect's placement, dt and bFirstFrame. Without a usable slot it stays where it was,
// with its old velocities.
void XPfxEmitterGeom::Track(const XCoord3f& effectPosition, const XQuat& effectRotation, float dt, bool bFirstFrame)
{
    m_PreviousPosition = m_WorldPosition;
    m_PreviousRotation = m_WorldRotation;
    if (m_pParent) {
        // A parent slot beyond its arrays is followed no more than -1 is.
        const uint32_t nSlot = m_TrackParticleIDx;
        const XPfxEmitterGeom& parent = *m_pParent;
        // Four arrays of the parent are read at nSlot, so the slot must lie within the shortest of
        // them; GetParticleLimit already covers the positions and MaxParticles.
        const uint32_t nHeld = std::min({parent.GetParticleLimit(), parent.GetRotationCount(),
                                         parent.GetPositionalVelocityCount(), parent.GetRotationalVelocityCount()});
        if (nSlot != 0xFFFFFFFFu && nSlot < nHeld) {
            const XCoord4f& p = parent.GetPositions()[nSlot];
            const XCoord4f& v = parent.GetPositionalVelocitys()[nSlot];
            m_WorldPosition = {p.x, p.y, p.z};
            m_WorldRotation = parent.GetRotations()[nSlot];
            m_Velocity = {v.x, v.y, v.z};
            m_AngularVelocity = parent.GetRotationalVelocitys()[nSlot];
        }
        return;
    }
    PlaceEmitter(effectPosition, effectRotation);
    // Without this the jump from the old place to the first one would count as motion: 10 units in
    // a dt of 0.1 would give a velocity of 100.
    if (bFirstFrame) {
        m_PreviousPosition = m_WorldPosition;
        m_PreviousRotation = m_WorldRotation;
    }
    if (dt != 0.0f) {
        m_Velocity = {(m_WorldPosition.x - m_PreviousPosition.x) / dt, (m_WorldPosition.y - m_PreviousPosition.y) / dt,
                      (m_WorldPosition.z - m_PreviousPosition.z) / dt};
        XQuat back;
        XQuat::Conjugate(back, m_PreviousRotation);
        // The conjugate of the previous rotation times the new one is the turn made in this frame.
        // The weight 1 / dt stretches it to a turn per second, so a dt of 0.1 gives a weight of
        // 10.
        m_AngularVelocity = PfxSlerp(kPfxIdentity, PfxHamilton(back, m_WorldRotation), 1.0f / dt);
    }
}

void XPfxEmitterGeom::Update(float fEffectTime)
{
    if (!m_Enabled || !m_pOwner || !m_pOwner->IsActive()) return;
    const float u = fEffectTime - m_StartTimeDelay;
    // A clock that runs backwards gives 0, and a long gap is cut to 0.1. After a gap of 0.5 the
    // particles advance by 0.1 and the other 0.4 is dropped, because m_LastLocalTime still takes
    // the full u.
    const float dt = std::clamp(u - m_LastLocalTime, 0.0f, 0.1f);
    BindArrays();
    // With no live particle the -1 is stored as 0xFFFFFFFF.
    m_PrevLastActiveParticle = static_cast<uint32_t>(m_Particles.nLastActive);

    // The emissions run before the passes, so a particle born now is moved and aged in this same
    // update. A life span of -1 has no end.
    if (m_EmitterLifeSpan > u || m_EmitterLifeSpan == -1.0f) {
        for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n) {
            XPfxModule* pEmission = GetEmissionModuleAt(n);
            if (pEmission && pEmission->GetEnabled()) pEmission->EmitGeom(u, *this);
        }
    }

    // The count is read once for the three passes, so a module must not remove entries from the
    // list while they run.
    const uint32_t nModules = GetModuleCount();
    // Evaluated again at each loop test, because the last active particle can drop while a pass
    // runs. With an nLimit of 0 it gives -1 and the passes do nothing.
    const auto lastSlot = [this] { return std::min(m_Particles.nLastActive, static_cast<int32_t>(m_Arrays.nLimit) - 1); };

    // First pass: the modules act before the scale is advanced, so a scale velocity set in
    // PreUpdateGeom takes effect at once. The override flags are not tested in this method.
    for (int32_t i = 0; i <= lastSlot(); ++i) {
        for (uint32_t n = 0; n < nModules; ++n) {
            XPfxModule* pModule = GetModuleAt(n);
            if (pModule && pModule->GetEnabled()) pModule->PreUpdateGeom(u, static_cast<uint32_t>(i), *this);
        }
        XCoord4f& s = m_Arrays.pScales[i];
        const XCoord4f& sv = m_Arrays.pScaleVelocities[i];
        s = {s.x + sv.x * dt, s.y + sv.y * dt, s.z + sv.z * dt, s.w + sv.w * dt};
    }

    for (int32_t i = 0; i <= lastSlot(); ++i) {
        XCoord4f& p = m_Arrays.pPositions[i];
        const XCoord4f& v = m_Arrays.pVelocities[i];
        // The w of the velocity is the ageing rate: at 0.5 and a dt of 0.1 the age grows by 0.05,
        // so a life from 0 to 1 takes 2 seconds.
        p = {p.x + v.x * dt, p.y + v.y * dt, p.z + v.z * dt, p.w + v.w * dt};
        // Wraps the age before PfxRetireIfDead looks at it, which is what keeps a looping particle
        // alive. With a loop from 0.2 to 0.8, an age of 0.83 becomes 0.2, and the 0.03 of
        // overshoot is not carried over.
        if (IsLooping() && p.w > m_ParticlesLoopEndAge) p.w = m_ParticlesLoopStartAge;
        for (uint32_t n = 0; n < nModules; ++n) {
            XPfxModule* pModule = GetModuleAt(n);
            if (pModule && pModule->GetEnabled()) pModule->UpdateParticlesGeom(u, static_cast<uint32_t>(i), *this);
        }
        PfxRetireIfDead(*this, i, u);
    }

    // Third pass, run once the second has retired its dead. Rotation is advanced by multiplying
    // quaternions, after the modules, so a spin set in PostUpdateGeom counts at once.
    for (int32_t i = 0; i <= lastSlot(); ++i) {
        for (uint32_t n = 0; n < nModules; ++n) {
            XPfxModule* pModule = GetModuleAt(n);
            if (pModule && pModule->GetEnabled()) pModule->PostUpdateGeom(u, static_cast<uint32_t>(i), *this);
        }
        if (dt != 0.0f) {
            XQuat& q = m_Arrays.pRotations[i];
            q = PfxHamilton(q, PfxSpin(m_Arrays.pRotationalVelocities[i], dt));
        }
    }

    if (!((m_Particles.nLastActive >= -1) && (m_Particles.nLastActive <= (int)m_MaxParticles)))
        QelAssertFailed(kGeomEmitterSource, __LINE__, "(m_LastActiveParticle >= -1) && (m_LastActiveParticle <= (int)m_MaxParticles)");
    // Past its life span the emitter stays active until its last particle is gone.
    if (u > m_EmitterLifeSpan && m_EmitterLifeSpan != -1.0f && m_Particles.nLastActive < 0) m_Active = false;
    m_LastLocalTime = u;
}

int32_t XPfxEmitterGeom::FindFreeSlot()
{
    return PfxFindFreeSlot(*this);
}

// Moving from -1 or onto itself does nothing. The arrays must be bound, since nLimit and the
// pointers come from m_Arrays.
void XPfxEmitterGeom::MoveParticle(int32_t nTo, int32_t nFrom)
{
    if (nFrom == -1 || nFrom == nTo) return;
    if (!(nTo >= 0 && nFrom >= 0 && static_cast<uint32_t>(nTo) < m_Arrays.nLimit &&
          static_cast<uint32_t>(nFrom) < m_Arrays.nLimit)) {
        QelAssertFailed(kGeomEmitterSource, __LINE__, "(toPos < GetMaxParticles()) && (fromPos < GetMaxParticles())");
        return;
    }
    // Emitters that follow the moved particle must learn its new slot: moving 7 to 3 turns a
    // tracked index of 7 into 3. Otherwise they would follow the emptied slot.
    for (uint32_t n = 0; n < GetTrackingEmitterCount(); ++n)
        if (XPfxEmitterGeom* pTracker = GetTrackingEmitterAt(n))
            pTracker->ExchangeTrackedParticle(static_cast<uint32_t>(nFrom), static_cast<uint32_t>(nTo));
    const XPfxGeomArrays& a = m_Arrays;
    a.pPositions[nTo] = a.pPositions[nFrom];
    a.pRotations[nTo] = a.pRotations[nFrom];
    a.pScales[nTo] = a.pScales[nFrom];
    a.pVelocities[nTo] = a.pVelocities[nFrom];
    a.pRotationalVelocities[nTo] = a.pRotationalVelocities[nFrom];
    a.pScaleVelocities[nTo] = a.pScaleVelocities[nFrom];
    a.pIds[nTo] = a.pIds[nFrom];
    a.pUserData[nTo] = a.pUserData[nFrom];
    ClearSlot(static_cast<uint32_t>(nFrom));
}

int32_t XPfxEmitterGeom::FindParticleByID(uint32_t uId) const
{
    return PfxFindParticleByID(*this, uId);
}

float XPfxEmitterGeom::GetParticleAge(uint32_t nSlot) const
{
    return PfxParticleAge(*this, nSlot);
}

XVector3f XPfxEmitterGeom::GetParticlePosition(uint32_t nSlot) const
{
    return PfxParticlePosition(*this, nSlot);
}

// Gives the x, y and z of the stored quaternion, not angles; w is left out.
XVector3f XPfxEmitterGeom::GetParticleRotation(uint32_t nSlot) const
{
    if (nSlot >= std::min(m_MaxParticles, GetRotationCount())) return {0.0f, 0.0f, 0.0f};
    const XQuat& q = GetRotations()[nSlot];
    return {q.x, q.y, q.z};
}

XVector3f XPfxEmitterGeom::GetParticleVelocity(uint32_t nSlot) const
{
    if (nSlot >= std::min(m_MaxParticles, GetPositionalVelocityCount())) return {0.0f, 0.0f, 0.0f};
    const XCoord4f& v = GetPositionalVelocitys()[nSlot];
    XVector3f velocity{v.x, v.y, v.z};
    for (uint32_t n = 0; n < GetModuleCount(); ++n) {
        // The emitter's velocity is added once, however many such modules are listed, and a
        // disabled one counts too.
        if (QelDynamicCast<XPfxFollowEmitterModule>(GetModuleAt(n))) {
            velocity = {velocity.x + m_Velocity.x, velocity.y + m_Velocity.y, velocity.z + m_Velocity.z};
            break;
        }
    }
    return velocity;
}

bool XPfxEmitterGeom::WouldDraw() const
{
    return m_Enabled && m_Visible && m_Particles.nCapacity != 0 && m_IsInitialized && m_Particles.nLastActive >= 0;
}

// Counts slots up to the last active one: an index of 4 gives 5, or 60 with a mesh of 12
// primitives. Drawing as meshes without a mesh gives 0.
uint32_t XPfxEmitterGeom::GetDrawCount() const
{
    if (!m_Enabled) return 0;
    const uint32_t nLive = static_cast<uint32_t>(std::max(m_Particles.nLastActive, int32_t{-1}) + 1);
    if (!m_DrawAsMesh) return nLive;
    const XPsGeoSet* pMesh = GetMeshGeoSet();
    return pMesh ? nLive * pMesh->GetPrimitiveCount() : 0;
}

// Live particles are left alone. Update does not test m_Active, so they go on ageing and, no
// longer looping, run out.
void XPfxEmitterGeom::ClearEmitter()
{
    m_nLooping = 0;
    for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n)
        if (XPfxModule* pEmission = GetEmissionModuleAt(n)) pEmission->StopEmitting();
    m_Active = false;
}

void XPfxEmitterGeom::SetWind(float x, float y, float z)
{
    for (uint32_t n = 0; n < GetModuleCount(); ++n)
        if (auto* pWind = QelDynamicCast<XPfxWindModule>(GetModuleAt(n))) pWind->SetDirection({x, y, z, 1.0f});
}

void XPfxEmitterGeom::RemoveEmissionModuleAt(uint32_t n)
{
    if (n < GetEmissionModuleCount())
        XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_EmissionModules), n, 1);
}

void XPfxEmitterGeom::RemoveModuleAt(uint32_t n)
{
    if (n < GetModuleCount()) XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Modules), n, 1);
}
