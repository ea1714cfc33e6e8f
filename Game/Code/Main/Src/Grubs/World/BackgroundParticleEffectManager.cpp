/*
 * Keeps its effects in a fixed array filled from the front, where an index handed out by AddEffect
 * stays good until Clear empties the whole array. AddEffect creates the effect, looks up its
 * locator and stores the flags that decide how the later calls treat it. Update then works through
 * the records and stops, moves or restarts each effect by those flags, while SetEmitting switches
 * them all together.
 */
#include "Grubs/World/BackgroundParticleEffectManager.h"

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XMath/XMatrix3.h"
#include "XMath/XMatrix43.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BackgroundParticleEffectManager, BaseEntity, XEntityClass,
                           &CLSID_BackgroundParticleEffectManager);

namespace {

// Half a unit, squared: a following effect runs once its locator has moved further away.
constexpr float kLocatorMoveSquared = 0.25f;

// The matrix keeps its translation in the fourth row, and the three rows above it hold the
// rotation that LocatorRotation copies unchanged.
XVector3f LocatorPosition(const XMatrix43f& matrix)
{
    return {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

XMatrix3f LocatorRotation(const XMatrix43f& matrix)
{
    XMatrix3f rotation{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rotation.m[r][c] = matrix.m[r][c];
    return rotation;
}

void PlaceAtLocator(BaseParticleEffect& effect, const XMatrix43f& matrix)
{
    effect.SetPosition(LocatorPosition(matrix));
    effect.SetOrientation(LocatorRotation(matrix));
}

}  // namespace

BackgroundParticleEffectManager::BackgroundParticleEffectManager() = default;

BackgroundParticleEffectManager::~BackgroundParticleEffectManager() = default;

int32_t BackgroundParticleEffectManager::AddEffect(IXMeshInstance* pMesh, const char* pszEffect,
                                                   const char* pszLocator, uint32_t uFlags)
{
    if (m_uCount >= kMaxEffects) {
        QelAssertFailed(__FILE__, __LINE__, "Too many background particle effects");
        return -1;
    }
    // The count goes up only at the successful return, so a failed creation leaves this record to
    // the next call.
    Record& record = m_Records[m_uCount];
    if (record.pEffect) QelAssertFailed(__FILE__, __LINE__, "Particle emitter already created");
    record.pEffect = CreateGameObjectOfKind<BaseParticleEffect>(CLSID_BaseParticleEffect);
    if (!record.pEffect) {
        QelAssertFailed(__FILE__, __LINE__, "Couldn't create particle effect");
        return -1;
    }
    BaseParticleEffect& effect = *record.pEffect;
    effect.Start();
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->AddChild(this, &effect);
    effect.Init(pszEffect);

    XContainer* pRoot = BaseMesh::GraphRootOf(pMesh);
    NodeTransformElement::Clear(record.node);
    record.bHasNode = pRoot && XSUCCEEDED(NodeTransformElement::Find(pszLocator, record.node, pRoot));
    // Starts as identity so that a missing locator reads as the origin and not as leftover values.
    XMatrix43f matrix = XMatrix43f::Identity;
    if (record.bHasNode) NodeTransformElement::GetTransform(record.node, matrix);
    if (uFlags & kFlag_FollowNode) {
        // A following effect is not placed here: this position is only the mark that Update
        // measures from, and Update places the effect once the locator has left it.
        record.lastPosition = LocatorPosition(matrix);
    } else if (!record.bHasNode) {
        // The effect is kept even so: it is activated wherever it stands and its index is
        // returned.
        QelAssertFailed(__FILE__, __LINE__, "Couldn't find particle locator in background mesh!");
    } else {
        PlaceAtLocator(effect, matrix);
        record.lastPosition = LocatorPosition(matrix);
        // A fixed effect reads its place once.
        NodeTransformElement::Clear(record.node);
        record.bHasNode = false;
    }
    effect.Activate((uFlags & kFlag_EmitAtOnce) != 0);
    record.uFlags = uFlags;
    return static_cast<int32_t>(m_uCount++);
}

void BackgroundParticleEffectManager::SetEmitting(bool bEmitting)
{
    // The call is dropped, not put off, so the caller has to repeat it after the simulation.
    if (IsSimulating()) return;
    for (uint32_t i = 0; i < m_uCount; ++i) {
        BaseParticleEffect* pEffect = m_Records[i].pEffect;
        if (!pEffect) continue;
        if (bEmitting)
            pEffect->Activate((m_Records[i].uFlags & kFlag_EmitAtOnce) != 0);
        else
            pEffect->Suspend();
    }
}

void BackgroundParticleEffectManager::Update(bool bMove, const XVector3f& position)
{
    for (uint32_t i = 0; i < m_uCount; ++i) {
        Record& record = m_Records[i];
        BaseParticleEffect* pEffect = record.pEffect;
        if (!pEffect) continue;
        // A removed effect keeps its record, because closing the gap would shift the indices of
        // those behind it.
        if (record.uFlags & kFlag_Remove) {
            pEffect->Stop();
            continue;
        }
        // When an effect is both movable and following, this position holds only until the
        // locator's place overwrites it below.
        if (bMove && (record.uFlags & kFlag_Movable)) pEffect->SetPosition(position);
        if (!(record.uFlags & kFlag_FollowNode)) continue;
        if (!record.bHasNode) {
            QelAssertFailed(__FILE__, __LINE__, "No node for this particle effect");
            continue;
        }
        XMatrix43f matrix;
        NodeTransformElement::GetTransform(record.node, matrix);
        const XVector3f at = LocatorPosition(matrix);
        const XVector3f d{at.x - record.lastPosition.x, at.y - record.lastPosition.y, at.z - record.lastPosition.z};
        // The distance is taken from where the effect was added, as lastPosition does not change
        // here. A locator 0.5 away gives 0.25, which is not greater, so the effect stops; at 0.6
        // it gives 0.36 and the effect runs.
        if (d.x * d.x + d.y * d.y + d.z * d.z > kLocatorMoveSquared) {
            // Only an effect that is no longer active is started again; restarting a running one
            // would begin it anew on every update.
            if (!pEffect->IsEffectActive()) {
                pEffect->Stop();
                pEffect->Play();
            }
            PlaceAtLocator(*pEffect, matrix);
        } else {
            pEffect->Stop();
        }
    }
}

BaseParticleEffect* BackgroundParticleEffectManager::GetEffect(uint32_t uIndex) const
{
    // The index is unsigned, so a -1 from a failed AddEffect turns into a huge number and is
    // refused here as well.
    if (uIndex >= m_uCount) {
        QelAssertFailed(__FILE__, __LINE__, "Index<m_NumParticleEffects");
        return nullptr;
    }
    return m_Records[uIndex].pEffect;
}

void BackgroundParticleEffectManager::Clear()
{
    TaskMan* pTasks = TaskMan::GetInstance();
    for (Record& record : m_Records) {
        // The task tree must let go of the effect while the record still holds it, since the
        // pointer is needed for the call. Without a task manager only the record's own hold is
        // dropped.
        if (record.pEffect && pTasks) pTasks->Kill(record.pEffect, this);
        record.pEffect = nullptr;
        NodeTransformElement::Clear(record.node);
        record.bHasNode = false;
        record.lastPosition = {0.0f, 0.0f, 0.0f};
        record.uFlags = 0;
    }
    m_uCount = 0;
}
