// The AI's simulation: the real step on the live world, then everything put back. Restoring
// only the records of the added slots is not enough: a rebuild clears every avatar's interaction
// chain and writes the list count, handlers mark partners, and a slot may gain kAF_AutoSim on the
// way. So Begin keeps the whole block, Add overwrites its slot's entry with the state at the add,
// and End writes it all back: the block and its hash are those of a world that never simulated.

#include "Grubs/Physics/PhysicsMan.h"

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstring>

void PhysicsMan::BeginSimulation()
{
    if (!m_pSimBackup) m_pSimBackup = std::make_unique<PhysicsLiveData>();
    std::memcpy(m_pSimBackup.get(), &m_Pd, sizeof(PhysicsLiveData));
    for (bool& bAdded : m_bSimAdded) bAdded = false;
    m_bSimBackupTaken = true;
    m_SimInteractions.assign(m_Interactions, m_Interactions + m_nInteractionCount);
    m_bSimCanAppendInteractions = m_bCanAppendInteractions;

    m_bSimulationRunning = 1;
    m_uUpdateMask = kAF_Update_Sim;
    CallEveryPreStepHook();
    for (uint32_t s = 0; s < AVATARS_MAX; ++s) {
        if (m_Pd.m_pAvatarArray[s].GetFlags() & kAF_AutoSim) AddToSimulation(AvatarHandle(static_cast<uint16_t>(s), 0));
    }
}

void PhysicsMan::AddToSimulation(const AvatarHandle& a)
{
    const uint32_t s = a.GetIdent();
    QELASSERT(s < AVATARS_MAX);
    if (s >= AVATARS_MAX) return;
    PhysicsAvatar& avatar = m_Pd.m_pAvatarArray[s];
    if (avatar.GetFlags() & kAF_Update_Sim) {
        // A second backup would restore the avatar to a state the simulation already changed.
        QelAssertFailed(__FILE__, __LINE__, "(m_Pd.m_pAvatarArray[ (AvatarIndex_t) a ].GetFlags() & kAF_Update_Sim)==0");
        return;
    }
    if (!m_bSimBackupTaken) {
        QelAssertFailed(__FILE__, __LINE__, "!\"AddToSimulation outside a simulation\"");
        return;
    }
    SimulationSpan& span = m_SimSpans[s];
    if (m_pSimBackup->m_pAvatarArray[s].IsInUse()) {
        m_pSimBackup->m_pAvatarArray[s] = avatar;
        m_pSimBackup->m_pBodyArray[s] = m_Pd.m_pBodyArray[s];
        m_pSimBackup->m_uValidationKeys[s] = m_Pd.m_uValidationKeys[s];
        span.bListed = m_Spans.GetBox(static_cast<int32_t>(s), span.x0, span.x1, span.y0, span.y1);
    } else {
        // A body made inside the simulation (a simulated payload): its slot goes back to the
        // free slot the backup holds.
        span.bListed = false;
    }
    m_bSimAdded[s] = true;
    avatar.m_uFlags |= kAF_Update_Sim;
}

void PhysicsMan::SimulateStep()
{
    RebuildOverlapSpans();
    Step();
}

void PhysicsMan::EndSimulation()
{
    m_bSimulationRunning = 0;
    m_bPaused = 0;
    // Without a Begin the backup is stale or missing: only the marks are reset.
    QELASSERT(m_bSimBackupTaken);
    if (m_bSimBackupTaken) {
        m_bSimBackupTaken = false;
        for (uint32_t s = 0; s < AVATARS_MAX; ++s) {
            // A slot free before and after may have served a body that lived only inside the
            // simulation (a simulated payload): its key moved on and comes back with the block.
            const bool bWasInUse = m_pSimBackup->m_pAvatarArray[s].IsInUse();
            if (bWasInUse != m_Pd.m_pAvatarArray[s].IsInUse() ||
                (bWasInUse && m_pSimBackup->m_uValidationKeys[s] != m_Pd.m_uValidationKeys[s]))
                QelAssertFailed(__FILE__, __LINE__, "!\"Avatar created or destroyed during the simulation\"");
        }
        std::memcpy(&m_Pd, m_pSimBackup.get(), sizeof(PhysicsLiveData));
        std::copy(m_SimInteractions.begin(), m_SimInteractions.end(), m_Interactions);
        m_nInteractionCount = static_cast<uint32_t>(m_SimInteractions.size());
        m_bCanAppendInteractions = m_bSimCanAppendInteractions;
        for (uint32_t s = 0; s < AVATARS_MAX; ++s) {
            if (!m_bSimAdded[s]) continue;
            const SimulationSpan& span = m_SimSpans[s];
            if (span.bListed) {
                m_Spans.Update(static_cast<int32_t>(s), span.x0, span.x1, span.y0, span.y1);
            } else {
                m_Spans.Empty(static_cast<int32_t>(s));
            }
            m_bSimAdded[s] = false;
        }
    }
    m_uUpdateMask = kAF_Update;
}

void PhysicsMan::CallEveryPreStepHook()
{
    for (uint32_t i = 0; i < m_NumEntities; ++i) {
        if (m_Entities[i]) m_Entities[i]->UpdateCollisionInfo();
    }
}
