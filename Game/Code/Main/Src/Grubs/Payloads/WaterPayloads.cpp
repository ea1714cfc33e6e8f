/*
 * Both water payloads share a template that splits the work between contact and update.
 * OnInteraction marks the water as pending and reads the amount; a later Update calls
 * PourPendingWater, which queues it with the water manager in chunks. The strike's bomb then ends
 * at once, while the water bomb, if seen, stays until m_EndTime. The pending flag is what carries
 * the contact over to the update.
 */
#include "Grubs/Payloads/WaterPayloads.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"

#include <cstdint>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(WaterStrikePayload, ProjectilePayload, XEntityClass, &CLSID_WaterStrikePayload);
GRUBS_IMPLEMENT_TASK_CLASS(WaterBombPayload, ProjectilePayload, XEntityClass, &CLSID_WaterBombPayload);

namespace {

constexpr const char* kWaterImpactSound = "Fracas/Weapons/WaterBombImpact";

}  // namespace

template <class TRun>
void WaterPayload<TRun>::Start()
{
    LiveLevel::Start();
    // The base depends on TRun, so its members are found only through this->.
    this->m_live.m_WaterPending = 0;
    this->m_live.m_WaterLeft = 0;
}

template <class TRun>
void WaterPayload<TRun>::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&this->m_live);
    Property::Register(uHead, uHead + sizeof this->m_live);
}

template <class TRun>
uint32_t WaterPayload<TRun>::RestoreLiveData(const uint8_t* pIn)
{
    // The run's first byte is checked before the base restores anything, so a bad record returns 0
    // and leaves the live state as it was. A null pointer skips the check and goes to the base.
    if (pIn && pIn[0] > 1) {
        QelAssertFailed(__FILE__, __LINE__, "m_WaterPending <= 1");
        return 0;
    }
    return LiveLevel::RestoreLiveData(pIn);
}

template <class TRun>
bool WaterPayload<TRun>::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Cleared here as well as in Start, so a reused payload doesn't pour what an earlier flight
    // left.
    this->m_live.m_WaterPending = 0;
    this->m_live.m_WaterLeft = 0;
    return true;
}

template <class TRun>
void WaterPayload<TRun>::OnInteraction(const Interaction& interaction)
{
    LiveLevel::OnInteraction(interaction);
    // The base reaction may already have ended the payload.
    if (!this->IsInPlay()) return;
    if (this->ResponseOf(interaction.m_Second) == kPSM_ActiveGrub && PassesActiveCreature()) return;
    // The first accepted contact decides; further ones before the pour neither refill the amount
    // nor repeat the sound and effect.
    if (this->m_live.m_WaterPending) return;
    this->m_live.m_WaterPending = 1;
    uint32_t uWater = 0;
    this->ReadTuning("WaterToAdd", uWater);
    // The tuning is unsigned but the store is signed: 3000000000 becomes 2147483647 rather than a
    // negative amount.
    this->m_live.m_WaterLeft = static_cast<int32_t>(uWater > INT32_MAX ? INT32_MAX : uWater);
    if (!this->IsSeen()) {
        // The pending flag stays: the next update ends the payload.
        this->m_live.m_WaterLeft = 0;
        return;
    }
    PlayImpactSound();
    if (BaseMesh* pMesh = this->GetMesh()) pMesh->SetVisible(false);
    XString effect;
    this->ReadTuning("BlastEffect", effect);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (pEffects && !effect.IsEmpty()) {
        const XVector2f vAt = this->GetAvatarPosition();
        pEffects->PlayEffect(effect.CStr(), {vAt.x, vAt.y, 0.0f});
    }
}

template <class TRun>
bool WaterPayload<TRun>::PourPendingWater()
{
    // The result tells the callers that a pour was due, not that water was added: it is true even
    // with nothing left to pour.
    if (!this->m_live.m_WaterPending) return false;
    float fSpreadX = 0.0f;
    float fSpreadY = 0.0f;
    float fRiseSpeed = 0.0f;
    uint32_t uRate = 0;
    this->ReadTuning("WaterSpreadX", fSpreadX);
    this->ReadTuning("WaterSpreadY", fSpreadY);
    this->ReadTuning("WaterSpawnRate", uRate);
    this->ReadTuning("WaterSpawnVelocityY", fRiseSpeed);
    // A reference, so each subtraction below changes the live state directly.
    int32_t& nLeft = this->m_live.m_WaterLeft;
    // The chunk is taken once: the last request is whole. A rate of 0 would never empty the
    // payload, so it pours all that is left at once.
    const int32_t nChunk = uRate == 0 || static_cast<int64_t>(uRate) > nLeft ? nLeft : static_cast<int32_t>(uRate);
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    const XVector2f vAt = this->GetAvatarPosition();
    // With 250 left and a rate of 100, three requests of 100 are queued and the rest goes 150, 50,
    // 0.
    while (nLeft > 0) {
        // The queue holds 100 requests; the first it refuses ends the pour.
        const int32_t nQueued = pWater ? pWater->GetLiveData().m_nNumAddWaterRequests : 0;
        if (pWater) pWater->QueueAddWater(vAt.x, vAt.y, nChunk, fSpreadX, fSpreadY, 0.0f, fRiseSpeed);
        // An unchanged request count is how a refusal is noticed; without a manager the loop ends
        // here too, instead of running forever.
        if (!pWater || pWater->GetLiveData().m_nNumAddWaterRequests == nQueued) break;
        nLeft = nLeft > nChunk ? nLeft - nChunk : 0;
    }
    this->m_live.m_WaterPending = 0;
    // Water that found no room in the queue is dropped, not kept for the next update.
    nLeft = 0;
    return true;
}

// The template's bodies are in this source file, so a further run type needs its own instantiation
// here.
template class WaterPayload<WaterStrikeLive>;
template class WaterPayload<WaterBombLive>;

// ---- The water strike's bomb ----------------------------------------------------------------------

bool WaterStrikePayload::Launch(const PayloadParams& record)
{
    if (!WaterPayload::Launch(record)) return false;
    if (!IsLastOfStrike()) return true;
    PlayAtTurnPosition(kStrikeSound);
    NearestSaysAirstrike(record.m_Position);
    return true;
}

uint32_t WaterStrikePayload::Update(uint32_t uGameClock)
{
    WaterPayload::Update(uGameClock);
    // Asked after the base update, which may have ended the payload; the pour comes before End
    // because it needs the avatar's position.
    if (IsInPlay() && PourPendingWater()) End();
    return 33;
}

void WaterStrikePayload::PlayImpactSound()
{
    PlayAtTurnPosition(kWaterImpactSound);
}

// ---- The water bomb -------------------------------------------------------------------------------

void WaterBombPayload::Start()
{
    WaterPayload::Start();
    m_live.m_EndTime = kNoEndTime;
}

bool WaterBombPayload::Launch(const PayloadParams& record)
{
    // Reset ahead of the base launch, so an end time from an earlier use can't cut this flight
    // short.
    m_live.m_EndTime = kNoEndTime;
    if (!WaterPayload::Launch(record)) return false;
    if (IsSeen() && GetMesh()) GetMesh()->ResetAnims();
    return true;
}

uint32_t WaterBombPayload::Update(uint32_t uGameClock)
{
    WaterPayload::Update(uGameClock);
    if (!IsInPlay()) return 33;
    if (PourPendingWater()) {
        // An unseen bomb has nothing to show lying empty, so it skips the wait.
        if (!IsSeen()) {
            End();
            return 33;
        }
        // Empty, it lies where it is for a while.
        m_live.m_EndTime = uGameClock + kEmptyLies;
        GetAvatar().ClearUpdateFlag();
    } else if (m_live.m_EndTime != kNoEndTime && uGameClock > m_live.m_EndTime) {
        // Reached at the first update past the end time, not at the exact moment: the comparison
        // is strict.
        m_live.m_EndTime = kNoEndTime;
        End();
    }
    return 33;
}

void WaterBombPayload::PlayImpactSound()
{
    PlayAtPoint(kWaterImpactSound, GetAvatarPosition());
}
