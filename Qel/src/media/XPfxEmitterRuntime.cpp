// The particle runtime of the node family's emitter: sizing, restarting, the three-pass update,
// leaving the effect and the slot operations. Declared in XPfxEmitter.h beside the stored fields.
#include "media/XPfxEmitter.h"

#include "media/XPfxBasicEmission.h"
#include "media/XPfxEffect.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"
#include "media/XPfxSlots.h"
#include "media/XPfxWindModule.h"

#include "XS/XInteriorNode.h"
#include "XS/XSlShader.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the particles of a node emitter in parallel arrays indexed by slot, with the age in the w
// of the position. It works in two modes: with velocity arrays, motion and age both come from the
// velocities; without them, only the age advances, from a rate per slot. Initialise sizes the
// arrays for the mode and calls Restart, and Update then emits, makes three passes over the live
// slots and may take the emitter out of its effect. Passes and slot moves go through m_Arrays,
// which BindArrays must have filled first and in which the pointers of optional arrays may be
// null.
constexpr const char* kEmitterSource = "PfxEmitterCustomImpl";

// Adds all four components, so on a position it advances the age in w along with the place: an age
// of 0.3 with a rate of 0.5 and k 0.1 becomes 0.35.
void Add4(XCoord4f& a, const XCoord4f& b, float k)
{
    a = {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k, a.w + b.w * k};
}

// The array's elements when it holds any, else null; nLimit drops to what it holds.
template <class T>
T* Present(T* pElements, uint32_t nCount, uint32_t& nLimit)
{
    // An empty optional array leaves nLimit alone; taking its 0 into the minimum would stop the
    // emitter from handling any slot.
    if (nCount == 0) return nullptr;
    nLimit = std::min(nLimit, nCount);
    return pElements;
}

}  // namespace

// Positions, scales, rotations and ids are required, so an empty one makes nLimit 0. The other
// four are optional and yield null when empty. Lengths are passed back unchanged, so nothing is
// resized.
void XPfxEmitter::BindArrays()
{
    uint32_t nLimit = std::min({m_MaxParticles, GetPositionCount(), GetScaleCount(), GetRotationCount(),
                                GetParticleIDCount()});
    m_Arrays.pPositions = EditPositions(GetPositionCount());
    m_Arrays.pScales = EditScales(GetScaleCount());
    m_Arrays.pRotations = EditRotations(GetRotationCount());
    m_Arrays.pIds = EditParticleIDs(GetParticleIDCount());
    const uint32_t nVelocities = GetPositionalVelocityCount(), nSpins = GetRotationalVelocityCount();
    const uint32_t nScaleVelocities = GetScaleVelocityCount(), nAgeRates = GetAgeIncPerSecondCount();
    m_Arrays.pVelocities = Present(EditPositionalVelocitys(nVelocities), nVelocities, nLimit);
    m_Arrays.pRotationalVelocities = Present(EditRotationalVelocitys(nSpins), nSpins, nLimit);
    m_Arrays.pScaleVelocities = Present(EditScaleVelocitys(nScaleVelocities), nScaleVelocities, nLimit);
    m_Arrays.pAgeIncPerSecond = Present(EditAgeIncPerSecond(nAgeRates), nAgeRates, nLimit);
    // The velocities come as a pair.
    if (!m_Arrays.pVelocities || !m_Arrays.pRotationalVelocities) {
        // Update and MoveParticle test only pVelocities and then index both arrays, so one without
        // the other must count as none. A limit lowered by the one that was present stays lowered.
        m_Arrays.pVelocities = nullptr;
        m_Arrays.pRotationalVelocities = nullptr;
    }
    m_Arrays.nLimit = nLimit;
}

// The order matters: the mesh check may end the method early, the override flag must be known
// before the scale velocities are sized, and Restart comes last because it needs the arrays and
// the initialised mark.
void XPfxEmitter::Initialise(XPfxEffect* pOwner)
{
    XPfxRandom::Geometry().EnsureSeeded();
    XPfxRandom::Node().EnsureSeeded();
    m_pOwner = pOwner;
    // A mesh drawn with this kind of shader instance switches the emitter off. Nothing is sized
    // and m_IsInitialized is not set here, while the owner is already stored.
    if (XShape* pMesh = GetMeshShape(); pMesh && QelDynamicCast<XSlShaderInstance>(pMesh->GetShader())) {
        SetEnabled(false);
        return;
    }
    // Without a mesh shape of its own the emitter gets a quad.
    if (!GetMeshShape()) BuildBasicQuad();
    m_EmitterFirstEmit = -1.0f;
    m_nLooping = m_ParticlesLoop ? 1 : 0;
    m_Particles.nCapacity = m_MaxParticles;
    m_bScaleVelocityOverridden = false;
    m_Particles.nLastActive = -1;
    // With a count outside this range the arrays keep their lengths, yet the emitter is still
    // marked initialised and restarted; BindArrays then limits the work to what the arrays hold.
    if (m_MaxParticles >= 1 && m_MaxParticles <= kMaxPfxParticles) {
        for (uint32_t n = 0; n < GetModuleCount(); ++n) {
            const XPfxModule* pModule = GetModuleAt(n);
            if (pModule && pModule->GetOverrideScaleVelocity()) m_bScaleVelocityOverridden = true;
        }
        EditPositions(m_MaxParticles);
        EditScales(m_MaxParticles);
        EditRotations(m_MaxParticles);
        EditParticleIDs(m_MaxParticles);
        // Chooses the mode. The velocities carry the ageing rate in their w, so the separate rate
        // array is sized only when they are not used.
        if (m_UseVelocitys) {
            EditPositionalVelocitys(m_MaxParticles);
            EditRotationalVelocitys(m_MaxParticles);
        } else {
            EditAgeIncPerSecond(m_MaxParticles);
        }
        // A module that overrides the scale velocity gets the array even in the mode without
        // velocities, where Update itself does not add it to the scales.
        if (m_UseVelocitys || m_bScaleVelocityOverridden) EditScaleVelocitys(m_MaxParticles);
        uint16_t* pIndexs = EditIndexs(4);
        for (uint16_t k = 0; k < 4; ++k) pIndexs[k] = k;
    }
    if (XPfxModule* pEmission = GetEmissionModule()) pEmission->PrepareCaches();
    for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n)
        if (XPfxModule* pEmission = GetEmissionModuleAt(n)) pEmission->PrepareCaches();
    for (uint32_t n = 0; n < GetModuleCount(); ++n)
        if (XPfxModule* pModule = GetModuleAt(n)) pModule->PrepareCaches();
    m_LastEmittedParticleID = 0;
    // Must be set before the call below, since Restart does nothing on an emitter that is not
    // initialised.
    m_IsInitialized = true;
    Restart();
}

// Age 1.1 is above 1 and so marks the slot dead. Rotations are cleared to four zeros, as this
// family adds to them component by component. Velocities are not cleared here; Restart does that.
void XPfxEmitter::ClearSlot(uint32_t n)
{
    m_Arrays.pPositions[n] = {0.0f, 0.0f, 0.0f, 1.1f};
    m_Arrays.pScales[n] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_Arrays.pRotations[n] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_Arrays.pIds[n] = 0;
    if (m_Arrays.pAgeIncPerSecond) m_Arrays.pAgeIncPerSecond[n] = 0.0f;
}

void XPfxEmitter::ResetModules()
{
    m_bScaleVelocityOverridden = false;
    m_bRotationalVelocityOverridden = false;
    for (uint32_t n = 0; n < GetModuleCount(); ++n) {
        XPfxModule* pModule = GetModuleAt(n);
        if (!pModule) continue;
        // Disabled modules count for the override flags here, as they do in Initialise.
        m_bScaleVelocityOverridden |= pModule->GetOverrideScaleVelocity();
        m_bRotationalVelocityOverridden |= pModule->GetOverrideRotationalVelocity();
        pModule->Reset();
    }
    if (XPfxModule* pEmission = GetEmissionModule()) pEmission->Reset();
    for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n) {
        if (XPfxModule* pEmission = GetEmissionModuleAt(n)) {
            pEmission->Reset();
            // Undoes ClearEmitter, which disables the emissions of this list, so a restarted
            // emitter emits again. An emission of the list that was disabled by other means is
            // enabled too.
            pEmission->SetEnabled(true);
        }
    }
}

void XPfxEmitter::Restart()
{
    if (!m_IsInitialized) return;
    // Just below zero, so a first update at local time 0 still has a dt of 0.0001.
    m_LastLocalTime = -0.0001f;
    m_nLooping = m_ParticlesLoop ? 1 : 0;
    m_EmitterFirstEmit = -1.0f;
    m_LastEmittedParticleID = 0;
    m_Particles.nLastActive = -1;
    m_nHighWater = 0;
    m_Active = false;
    // ClearSlot and the loop write through m_Arrays, so the pointers are renewed first; the null
    // tests below cover the arrays the current mode lacks.
    BindArrays();
    for (uint32_t n = 0; n < m_Arrays.nLimit; ++n) {
        ClearSlot(n);
        if (m_Arrays.pVelocities) m_Arrays.pVelocities[n] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (m_Arrays.pRotationalVelocities) m_Arrays.pRotationalVelocities[n] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (m_Arrays.pScaleVelocities) m_Arrays.pScaleVelocities[n] = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    ResetModules();
}

void XPfxEmitter::OnParticleBorn(int32_t) {}

void XPfxEmitter::OnParticleDied(int32_t, float) {}

uint32_t XPfxEmitter::ExchangeTrackedParticle(uint32_t nFrom, uint32_t nTo)
{
    const uint32_t nOld = m_TrackParticleIDx;
    if (m_TrackParticleIDx == nFrom) m_TrackParticleIDx = nTo;
    return nOld;
}

// A null node stands for the owner effect. The node that took the emitter is kept in
// m_pAttachNode, where UntrackEmitter looks for it later; a target of neither kind leaves
// everything as it was.
void XPfxEmitter::AttachToEffect(XNode* pNode)
{
    XNode* pTarget = pNode ? pNode : static_cast<XNode*>(m_pOwner);
    if (auto* pInterior = QelDynamicCast<XInteriorNode>(pTarget)) {
        pInterior->AppendChild(this);
        m_pAttachNode = pInterior;
    } else if (auto* pEmitter = QelDynamicCast<XPfxEmitterBase>(pTarget)) {
        pEmitter->AppendChild(this);
        m_pAttachNode = pEmitter;
    }
}

// Changes the position only; the world rotation stays as it was.
void XPfxEmitter::PlaceEmitter(const XCoord3f& position)
{
    m_WorldPosition = {m_EmitterPosition.x + position.x, m_EmitterPosition.y + position.y,
                       m_EmitterPosition.z + position.z};
}

// With a parent emitter the followed particle gives place and rotation, and the effect's position
// and dt are ignored. If the slot is unset or beyond the parent's arrays, the last placement
// stays.
void XPfxEmitter::Track(const XCoord3f& effectPosition, float dt)
{
    m_PreviousPosition = m_WorldPosition;
    if (XPfxEmitter* pParent = GetTrackParticleEmitter()) {
        const uint32_t nSlot = m_TrackParticleIDx;
        if (nSlot == 0xFFFFFFFFu) return;
        const uint32_t nHeld = std::min(pParent->GetParticleLimit(), pParent->GetRotationCount());
        if (nSlot >= nHeld) return;
        const XCoord4f& p = pParent->GetPositions()[nSlot];
        m_WorldPosition = {p.x, p.y, p.z};
        m_WorldRotation = pParent->GetRotations()[nSlot];
        // The parent may run without velocity arrays, so both lengths are checked apart from
        // nHeld. If they do not reach the slot, the place is still followed and the old velocities
        // stay.
        if (pParent->GetUseVelocitys() && nSlot < pParent->GetPositionalVelocityCount() &&
            nSlot < pParent->GetRotationalVelocityCount()) {
            const XCoord4f& v = pParent->GetPositionalVelocitys()[nSlot];
            m_Velocity = {v.x, v.y, v.z};
            m_AngularVelocity = pParent->GetRotationalVelocitys()[nSlot];
        }
        return;
    }
    PlaceEmitter(effectPosition);
    // A dt of 0 keeps the last velocity and avoids the division. A move from 2 to 3 in a dt of
    // 0.05 gives 20 per second.
    if (dt != 0.0f)
        m_Velocity = {(m_WorldPosition.x - m_PreviousPosition.x) / dt, (m_WorldPosition.y - m_PreviousPosition.y) / dt,
                      (m_WorldPosition.z - m_PreviousPosition.z) / dt};
}

void XPfxEmitter::Update(float fEffectTime)
{
    if (!GetEnabled() || !m_pOwner || !m_pOwner->IsActive()) return;
    const float u = fEffectTime - m_StartTimeDelay;
    // At most 0.1 is simulated per call and time running backwards counts as 0. A step of 0.3
    // advances the particles by 0.1; the rest is dropped, because the full u is stored at the end.
    const float dt = std::clamp(u - m_LastLocalTime, 0.0f, 0.1f);
    BindArrays();
    m_PrevLastActiveParticle = static_cast<uint32_t>(m_Particles.nLastActive);

    if (m_EmitterLifeSpan > u || m_EmitterLifeSpan == -1.0f) {
        // The single emission module goes first, then those of the list, and all of them before
        // the passes, so that new particles take part in this update.
        if (XPfxModule* pEmission = GetEmissionModule(); pEmission && pEmission->GetEnabled()) pEmission->Emit(u, *this);
        for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n) {
            XPfxModule* pEmission = GetEmissionModuleAt(n);
            if (pEmission && pEmission->GetEnabled()) pEmission->Emit(u, *this);
        }
    }

    const XPfxNodeArrays& a = m_Arrays;
    const uint32_t nModules = GetModuleCount();
    // Called at each loop test and not stored, since retiring particles can lower the last active
    // index during a pass. An nLimit of 0 gives -1 and no iterations.
    const auto lastSlot = [this] { return std::min(m_Particles.nLastActive, static_cast<int32_t>(m_Arrays.nLimit) - 1); };
    const bool bVelocities = a.pVelocities != nullptr;

    for (int32_t i = 0; i <= lastSlot(); ++i) {
        for (uint32_t n = 0; n < nModules; ++n) {
            XPfxModule* pModule = GetModuleAt(n);
            if (pModule && pModule->GetEnabled()) pModule->PreUpdate(u, static_cast<uint32_t>(i), *this);
        }
        // When a module overrides the scale velocity, the emitter leaves the scale alone; adding
        // it here as well would count on top of what the module does.
        if (bVelocities && !m_bScaleVelocityOverridden && a.pScaleVelocities) Add4(a.pScales[i], a.pScaleVelocities[i], dt);
    }

    for (int32_t i = 0; i <= lastSlot(); ++i) {
        for (uint32_t n = 0; n < nModules; ++n) {
            XPfxModule* pModule = GetModuleAt(n);
            // The modules run before the particle moves, so they see the place and age of the
            // previous step, and a velocity they set is used right below.
            if (pModule && pModule->GetEnabled()) pModule->UpdateParticles(u, static_cast<uint32_t>(i), *this);
        }
        XCoord4f& p = a.pPositions[i];
        if (bVelocities) {
            Add4(p, a.pVelocities[i], dt);
            // Only the velocity mode loops. Wrapping before the retire test keeps the particle
            // alive: with an end age of 0.9 and a start age of 0.1, an age of 0.95 goes back to
            // 0.1.
            if (IsLooping() && p.w > m_ParticlesLoopEndAge) p.w = m_ParticlesLoopStartAge;
        } else if (a.pAgeIncPerSecond) {
            // Without velocities the emitter advances only the age, and a change of place is left
            // to the modules. A rate of 0.25 takes a particle from 0 to 1 in 4 seconds.
            p.w += a.pAgeIncPerSecond[i] * dt;
        }
        PfxRetireIfDead(*this, i, u);
    }

    for (int32_t i = 0; i <= lastSlot(); ++i) {
        for (uint32_t n = 0; n < nModules; ++n) {
            XPfxModule* pModule = GetModuleAt(n);
            if (pModule && pModule->GetEnabled()) pModule->PostUpdate(u, static_cast<uint32_t>(i), *this);
        }
        // The rotation is advanced by plain addition of the four components, not by a quaternion
        // product, and only if no module has claimed the rotational velocity.
        if (bVelocities && !m_bRotationalVelocityOverridden) Add4(a.pRotations[i], a.pRotationalVelocities[i], dt);
    }

    if (!((m_Particles.nLastActive >= -1) && (m_Particles.nLastActive <= (int)m_MaxParticles)))
        QelAssertFailed(kEmitterSource, __LINE__, "(m_LastActiveParticle >= -1) && (m_LastActiveParticle <= (int)m_MaxParticles)");
    // Returns at once because the effect has let go of the emitter by then, and its members should
    // not be touched any more.
    if (LeaveEffectIfDone(u)) return;
    if (u > m_EmitterLifeSpan && m_EmitterLifeSpan != -1.0f && m_Particles.nLastActive < 0) m_Active = false;
    m_LastLocalTime = u;
}

// The life span is counted from the first emission here: with a first emission at 2 and a span of
// 5, the emitter leaves once u is above 7 and no particle lives. It stays if it has not emitted
// yet (-1), has an endless span (-1) or has no owner.
bool XPfxEmitter::LeaveEffectIfDone(float u)
{
    if (!m_RemoveFromEffect || m_EmitterFirstEmit == -1.0f || !(u > m_EmitterFirstEmit + m_EmitterLifeSpan) ||
        m_EmitterLifeSpan == -1.0f || m_Particles.nLastActive >= 0 || !m_pOwner)
        return false;
    DetachWorkingCurves();
    UntrackEmitter();
    // Comes last, since the two steps before it still work on the emitter's own members and the
    // effect may drop its reference here.
    m_pOwner->RemoveEmitter(this);
    return true;
}

void XPfxEmitter::DetachWorkingCurves()
{
    if (auto* pBasic = QelDynamicCast<XPfxBasicEmission>(GetEmissionModule())) pBasic->SetWorkingCurves({}, {}, {});
    for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n)
        if (auto* pBasic = QelDynamicCast<XPfxBasicEmission>(GetEmissionModuleAt(n))) pBasic->SetWorkingCurves({}, {}, {});
}

void XPfxEmitter::UntrackEmitter()
{
    // Holds a reference while the parent's list and the attach node let go of theirs; without it
    // the emitter could be destroyed before m_pAttachNode is cleared below.
    const QelPtr<XPfxEmitter> pHold(this);
    if (XPfxEmitter* pParent = GetTrackParticleEmitter()) pParent->RemoveTrackingEmitter(this);
    if (auto* pInterior = QelDynamicCast<XInteriorNode>(m_pAttachNode)) {
        // Walks backwards, so that a removal does not shift the children still to be visited, and
        // takes out repeated entries too.
        for (uint32_t n = pInterior->GetChildCount(); n-- > 0;)
            if (pInterior->GetChild(n) == this) pInterior->RemoveChild(n);
    }
    m_pAttachNode = nullptr;
}

void XPfxEmitter::RemoveTrackingEmitter(XPfxEmitter* pTracker)
{
    // From the end down, so removing entry n leaves the lower indices valid; a tracker listed
    // twice is removed twice.
    for (uint32_t n = GetTrackingEmitterCount(); n-- > 0;)
        if (GetTrackingEmitterAt(n) == pTracker)
            XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XPfxEmitter, m_TrackingEmitters), n, 1);
}

int32_t XPfxEmitter::FindFreeSlot()
{
    return PfxFindFreeSlot(*this);
}

// A source of -1 or equal to the target is ignored. Both slots are checked against nLimit, so the
// arrays must have been bound.
void XPfxEmitter::MoveParticle(int32_t nTo, int32_t nFrom)
{
    if (nFrom == -1 || nFrom == nTo) return;
    if (!(nTo >= 0 && nFrom >= 0 && static_cast<uint32_t>(nTo) < m_Arrays.nLimit &&
          static_cast<uint32_t>(nFrom) < m_Arrays.nLimit)) {
        QelAssertFailed(kEmitterSource, __LINE__, "(toPos < GetMaxParticles()) && (fromPos < GetMaxParticles())");
        return;
    }
    // Followers are redirected with the particle: after a move from 9 to 4, a tracker on 9 is on
    // 4. Left on 9, it would follow a cleared slot.
    for (uint32_t n = 0; n < GetTrackingEmitterCount(); ++n)
        if (XPfxEmitter* pTracker = GetTrackingEmitterAt(n))
            pTracker->ExchangeTrackedParticle(static_cast<uint32_t>(nFrom), static_cast<uint32_t>(nTo));
    const XPfxNodeArrays& a = m_Arrays;
    a.pPositions[nTo] = a.pPositions[nFrom];
    a.pScales[nTo] = a.pScales[nFrom];
    a.pRotations[nTo] = a.pRotations[nFrom];
    a.pIds[nTo] = a.pIds[nFrom];
    // This one test covers both velocity arrays, because BindArrays nulls them together. The
    // ageing rate is moved only in the mode without velocities.
    if (a.pVelocities) {
        a.pVelocities[nTo] = a.pVelocities[nFrom];
        a.pRotationalVelocities[nTo] = a.pRotationalVelocities[nFrom];
    } else if (a.pAgeIncPerSecond) {
        a.pAgeIncPerSecond[nTo] = a.pAgeIncPerSecond[nFrom];
    }
    if (a.pScaleVelocities) a.pScaleVelocities[nTo] = a.pScaleVelocities[nFrom];
    // Has to follow the copies, as it overwrites the source with a dead slot.
    ClearSlot(static_cast<uint32_t>(nFrom));
}

int32_t XPfxEmitter::FindParticleByID(uint32_t uId) const
{
    return PfxFindParticleByID(*this, uId);
}

float XPfxEmitter::GetParticleAge(uint32_t nSlot) const
{
    return PfxParticleAge(*this, nSlot);
}

XVector3f XPfxEmitter::GetParticlePosition(uint32_t nSlot) const
{
    return PfxParticlePosition(*this, nSlot);
}

// Gives the first three of the four stored rotation components; w is left out, and a slot beyond
// the array reads zeros.
XVector3f XPfxEmitter::GetParticleRotation(uint32_t nSlot) const
{
    if (nSlot >= std::min(m_MaxParticles, GetRotationCount())) return {0.0f, 0.0f, 0.0f};
    const XCoord4f& q = GetRotations()[nSlot];
    return {q.x, q.y, q.z};
}

float XPfxEmitter::GetParticleSpeed(uint32_t nSlot) const
{
    if (nSlot >= std::min(m_MaxParticles, GetPositionalVelocityCount())) return 0.0f;
    const XCoord4f& v = GetPositionalVelocitys()[nSlot];
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
}

bool XPfxEmitter::WouldDraw() const
{
    return GetEnabled() && m_Visible && m_Particles.nCapacity != 0 && m_IsInitialized && m_Particles.nLastActive >= 0;
}

bool XPfxEmitter::DrawsParticleAsQuad(uint32_t nSlot) const
{
    if (nSlot >= GetParticleLimit()) return false;
    // With flags of 3 a particle is a quad only up to the promotion age: at 0.5, an age of 0.5
    // still is and 0.51 is not. Any other flags make it a quad at every age.
    return m_RenderAsFlags != 3 || GetPositions()[nSlot].w <= m_PromoteToSmokeAge;
}

// The live count is the last active index plus one, so -1 gives 0. As meshes, 3 particles of 12
// primitives give 36, and a mesh shape whose geometry is not an XPsGeoSet gives 0.
uint32_t XPfxEmitter::GetDrawCount() const
{
    if (!GetEnabled()) return 0;
    const uint32_t nLive = static_cast<uint32_t>(std::max(m_Particles.nLastActive, int32_t{-1}) + 1);
    if (!m_DrawAsMesh) return nLive;
    const XShape* pMesh = GetMeshShape();
    const auto* pGeometry = pMesh ? QelDynamicCast<XPsGeoSet>(pMesh->GetGeometry()) : nullptr;
    return pGeometry ? nLive * pGeometry->GetPrimitiveCount() : 0;
}

// Particles already alive are not removed: Update does not test m_Active, so they age on without
// looping. ResetModules enables the listed emissions again at the next Restart.
void XPfxEmitter::ClearEmitter()
{
    m_nLooping = 0;
    for (uint32_t n = 0; n < GetEmissionModuleCount(); ++n)
        if (XPfxModule* pEmission = GetEmissionModuleAt(n)) pEmission->SetEnabled(false);
    m_Active = false;
}

// Reaches disabled wind modules too, so one that is enabled later already has the current
// direction.
void XPfxEmitter::SetWind(float x, float y, float z)
{
    for (uint32_t n = 0; n < GetModuleCount(); ++n)
        if (auto* pWind = QelDynamicCast<XPfxWindModule>(GetModuleAt(n))) pWind->SetDirection({x, y, z, 1.0f});
}

void XPfxEmitter::RemoveEmissionModuleAt(uint32_t n)
{
    if (n < GetEmissionModuleCount())
        XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XPfxEmitter, m_EmissionModules), n, 1);
}

void XPfxEmitter::RemoveModuleAt(uint32_t n)
{
    if (n < GetModuleCount()) XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XPfxEmitter, m_Modules), n, 1);
}
