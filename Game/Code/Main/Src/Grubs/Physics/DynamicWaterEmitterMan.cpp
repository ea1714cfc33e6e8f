/*
 * Runs a table of water sources that feed particles to DynamicWaterMan in timed bursts, with one
 * sound per slot. Two clock times steer each record: m_CycleStart, when the burst begins (0 means
 * idle), and m_LastEmission, the time up to which water has been given out. Spawning, enabling and
 * OnEnterTurn set them together; LogicalUpdate waits until the clock has passed the start, then
 * Emit turns elapsed time into particles and ends or reschedules the burst. Start creates the
 * sounds, so emitters spawned before it are silent until then.
 */
#include "Grubs/Physics/DynamicWaterEmitterMan.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/WaterMath.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "QelScript/Stack.h"
#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(DynamicWaterEmitterMan, BaseManager, XEntityClass, &CLSID_DynamicWaterEmitterMan);

namespace {

// The spring is the sound a slot gets from Start and from each spawn; the spray replaces it only
// through SetSpraySound.
constexpr const char* kSpringSound = "Fracas/Contraptions/WaterSpring";
constexpr const char* kSpraySound = "Fracas/Contraptions/WaterSpray";
// A started cycle begins one logical step later.
constexpr uint32_t kStartDelayMs = 33;

// Tests the eight float fields of a record. LogicalUpdate calls it before Emit, which turns rates
// and times into integers and passes the rest to the water.
bool AreFiniteRecordValues(const WaterEmitterRecord& record)
{
    for (float f : {record.m_Spread, record.m_EmissionRate, record.m_EmissionPeriod, record.m_EmissionInterval,
                    record.m_PosX, record.m_PosY, record.m_VelX, record.m_VelY}) {
        if (!std::isfinite(f)) return false;
    }
    return true;
}

}  // namespace

DynamicWaterEmitterMan::DynamicWaterEmitterMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

DynamicWaterEmitterMan::~DynamicWaterEmitterMan()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    // Only the registered manager clears the pointer; the sounds below belong to this object and
    // go in either case.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    for (QelPtr<BaseSound>& pSound : m_pSounds) {
        if (pSound) pSound->Destroy();
        pSound = nullptr;
    }
}

void DynamicWaterEmitterMan::Start()
{
    // Handles from before the start carry a generation above 0 as a rule and stop resolving, until
    // a slot's count climbs to theirs again.
    m_live.m_Generations.Fill(0);
    for (QelPtr<BaseSound>& pSound : m_pSounds) {
        // Start can run more than once, so a sound from an earlier run is destroyed before its
        // pointer is replaced.
        if (pSound) pSound->Destroy();
        pSound = BaseSound::Create(kSpringSound);
    }
}

// Answers true only if slot, generation, allocation and tag all agree. uIndex may be written on
// failure too and means nothing then.
bool DynamicWaterEmitterMan::ResolveHandle(uint32_t uHandle, uint32_t& uIndex) const
{
    // Tested first, because the invalid handle would otherwise be split into a slot number out of
    // range and reported.
    if (uHandle == kInvalidWaterHandle) return false;
    uIndex = (uHandle >> 8) & 0xFFu;
    if (uIndex >= kMaxWaterEmitters) {
        QelAssertFailed(__FILE__, __LINE__, "uIndex < kMaxWaterEmitters");
        return false;
    }
    if (m_live.m_Generations[uIndex] != (uHandle >> 16)) return false;
    // Destroying leaves the generation alone, so this test turns away the old handle while the
    // slot stands empty; after the next spawn the generation does.
    if (m_live.m_Emitters[uIndex].m_Allocated == 0) return false;
    return (uHandle & 0xFFu) == kWaterEmitterTag;
}

uint32_t DynamicWaterEmitterMan::SpawnEmitter(float fSpread, float fEmissionRate, float fEmissionPeriod,
                                              float fEmissionInterval, bool bOnEnterTurn, const XVector2f& position,
                                              const XVector2f& velocity)
{
    uint32_t uIndex = 0;
    while (uIndex < kMaxWaterEmitters && m_live.m_Emitters[uIndex].m_Allocated != 0) ++uIndex;
    // A full table answers before any sound or record has been changed.
    if (uIndex == kMaxWaterEmitters) return kInvalidWaterHandle;

    // The slot's sound object outlives its emitters. An earlier one may have switched it to the
    // spray, so the spring is set again along with the position.
    if (BaseSound* pSound = m_pSounds[uIndex]) {
        pSound->SetPosition({position.x, position.y, 0.0f});
        pSound->SetSoundId(kSpringSound);
    }

    WaterEmitterRecord record{};
    record.m_Allocated = 1;
    record.m_Enabled = 1;
    record.m_OnEnterTurn = bOnEnterTurn ? 1 : 0;
    record.m_Spread = fSpread;
    // Emit clamps the rate again, because a restored record does not come through here.
    record.m_EmissionRate = WaterMath::ClampRate(fEmissionRate, kMaxEmissionRate);
    record.m_EmissionPeriod = fEmissionPeriod;
    record.m_EmissionInterval = fEmissionInterval;
    record.m_PosX = position.x;
    record.m_PosY = position.y;
    record.m_VelX = velocity.x;
    record.m_VelY = velocity.y;
    // An emitter bound to the turn gets no start time here; it waits for OnEnterTurn to give it
    // one.
    if (!bOnEnterTurn) {
        // The first burst comes after a full interval. With an interval of 2 seconds at clock
        // 10000, the start is 10000 + 2000 + 33 = 12033.
        const uint32_t uStart = GameClock() + WaterMath::TruncMs(fEmissionInterval * 1000.0f) + kStartDelayMs;
        record.m_CycleStart = uStart;
        record.m_LastEmission = uStart;
    }
    m_live.m_Emitters[uIndex] = record;

    // Wraps at 16 bits as the handle's upper half does, so the two can be compared directly.
    const uint16_t uGeneration = static_cast<uint16_t>(m_live.m_Generations[uIndex] + 1u);
    m_live.m_Generations[uIndex] = uGeneration;
    return (static_cast<uint32_t>(uGeneration) << 16) | (uIndex << 8) | kWaterEmitterTag;
}

bool DynamicWaterEmitterMan::DestroyEmitter(uint32_t uHandle)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    // The sound fades but its object stays for the slot's next emitter. It must be stopped here,
    // since LogicalUpdate passes over free slots.
    if (BaseSound* pSound = m_pSounds[uIndex]) pSound->Stop(BaseSound::kStop_Fade);
    m_live.m_Emitters[uIndex] = WaterEmitterRecord{};
    return true;
}

bool DynamicWaterEmitterMan::SetEmitterEnabled(uint32_t uHandle, bool bEnabled)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    WaterEmitterRecord& record = m_live.m_Emitters[uIndex];
    // Enabling an emitter that is already enabled leaves its running cycle alone instead of
    // restarting it.
    if ((record.m_Enabled != 0) == bEnabled) return true;
    record.m_Enabled = bEnabled ? 1 : 0;
    if (bEnabled) {
        // Enabling starts a new burst after one step, without the wait for an interval that a
        // spawn has, and does so for emitters bound to the turn as well.
        record.m_CycleStart = GameClock() + kStartDelayMs;
        // Both times move together, so the time spent disabled is not paid out as water.
        record.m_LastEmission = record.m_CycleStart;
    } else if (BaseSound* pSound = m_pSounds[uIndex]) {
        // LogicalUpdate skips disabled emitters and would leave the sound playing, so it is faded
        // here.
        pSound->Stop(BaseSound::kStop_Fade);
    }
    return true;
}

bool DynamicWaterEmitterMan::IsEmitterEnabled(uint32_t uHandle, bool& bEnabled) const
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    bEnabled = m_live.m_Emitters[uIndex].m_Enabled != 0;
    return true;
}

bool DynamicWaterEmitterMan::SetEmitterPosition(uint32_t uHandle, const XVector2f& position)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    // The sound is moved at once; the water follows at the next emission, which reads the record.
    if (BaseSound* pSound = m_pSounds[uIndex]) pSound->SetPosition({position.x, position.y, 0.0f});
    m_live.m_Emitters[uIndex].m_PosX = position.x;
    m_live.m_Emitters[uIndex].m_PosY = position.y;
    return true;
}

bool DynamicWaterEmitterMan::SetEmitterVelocity(uint32_t uHandle, const XVector2f& velocity)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    m_live.m_Emitters[uIndex].m_VelX = velocity.x;
    m_live.m_Emitters[uIndex].m_VelY = velocity.y;
    return true;
}

bool DynamicWaterEmitterMan::GetEmitterPosition(uint32_t uHandle, XVector2f& position) const
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    position = {m_live.m_Emitters[uIndex].m_PosX, m_live.m_Emitters[uIndex].m_PosY};
    return true;
}

bool DynamicWaterEmitterMan::GetEmitterVelocity(uint32_t uHandle, XVector2f& velocity) const
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    velocity = {m_live.m_Emitters[uIndex].m_VelX, m_live.m_Emitters[uIndex].m_VelY};
    return true;
}

// The choice belongs to the slot's sound and lasts until the next spawn there or the next Start. A
// handle that does not resolve is ignored.
void DynamicWaterEmitterMan::SetSpraySound(uint32_t uHandle)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return;
    if (BaseSound* pSound = m_pSounds[uIndex]) pSound->SetSoundId(kSpraySound);
}

// Counts enabled emitters even while they wait between bursts or for a turn, so the number does
// not tell how many are giving water now.
uint32_t DynamicWaterEmitterMan::CountActiveEmitters() const
{
    uint32_t uCount = 0;
    for (uint32_t i = 0; i < kMaxWaterEmitters; ++i) {
        const WaterEmitterRecord& record = m_live.m_Emitters[i];
        if (record.m_Allocated != 0 && record.m_Enabled != 0) ++uCount;
    }
    return uCount;
}

void DynamicWaterEmitterMan::OnEnterTurn()
{
    // One start time is taken before the loop, so the emitters bound to the turn begin together.
    // Those disabled at this moment are left out.
    const uint32_t uStart = GameClock() + kStartDelayMs;
    for (uint32_t i = 0; i < kMaxWaterEmitters; ++i) {
        WaterEmitterRecord& record = m_live.m_Emitters[i];
        if (record.m_Allocated == 0 || record.m_Enabled == 0 || record.m_OnEnterTurn == 0) continue;
        record.m_CycleStart = uStart;
        record.m_LastEmission = uStart;
    }
}

void DynamicWaterEmitterMan::OnLeaveTurn()
{
    for (uint32_t i = 0; i < kMaxWaterEmitters; ++i) {
        WaterEmitterRecord& record = m_live.m_Emitters[i];
        // The enabled flag is not tested: a disabled emitter loses its start too. The sound of an
        // enabled one is faded by the next LogicalUpdate, which finds the 0. Emitters not bound to
        // the turn run on.
        if (record.m_Allocated != 0 && record.m_OnEnterTurn != 0) record.m_CycleStart = 0;
    }
}

uint32_t DynamicWaterEmitterMan::LogicalUpdate(uint32_t uGameClock)
{
    for (uint32_t i = 0; i < kMaxWaterEmitters; ++i) {
        // A copy is worked on and stored only after Emit, so the early exits leave the record
        // untouched.
        WaterEmitterRecord record = m_live.m_Emitters[i];
        if (record.m_Allocated == 0 || record.m_Enabled == 0) continue;
        BaseSound* pSound = m_pSounds[i];
        // The clock must be past the start, not just at it. With a start of 12033, the update at
        // 12033 still waits and one at 12066 emits for 33 ms. This also keeps the elapsed time in
        // Emit from wrapping below zero while m_LastEmission lies in the future.
        if (record.m_CycleStart == 0 || uGameClock <= record.m_CycleStart) {
            // This is where the sound ends between bursts and after a turn, as Emit and
            // OnLeaveTurn change only the times.
            if (pSound && pSound->IsPlaying()) pSound->Stop(BaseSound::kStop_Fade);
            continue;
        }
        if (!AreFiniteRecordValues(record)) {
            // Only a restored run holds such a record; it is left as it is.
            QelAssertFailed(__FILE__, __LINE__, "an emitter record holds values that are not finite");
            continue;
        }
        // Begins the sound at the first update of a burst and again whenever it has run out during
        // one.
        if (pSound && !pSound->IsPlaying()) pSound->PlayAt({record.m_PosX, record.m_PosY, 0.0f}, false);
        Emit(i, record, uGameClock);
        m_live.m_Emitters[i] = record;
    }
    return 33;
}

// Gives out the whole particles due since m_LastEmission, then checks whether the burst is over.
// The record is the caller's copy, so the changed times last only once LogicalUpdate stores it.
void DynamicWaterEmitterMan::Emit(uint32_t, WaterEmitterRecord& record, uint32_t uNow)
{
    const float fRate = WaterMath::ClampRate(record.m_EmissionRate, kMaxEmissionRate);
    const float fPerMs = fRate * 0.001f;
    const uint32_t uElapsed = uNow - record.m_LastEmission;
    // At 100 particles per second and 33 ms elapsed, 3.3 becomes 3 particles. The mark moves on by
    // 30 ms and the other 3 ms count towards the next update, which sees 36 ms.
    const int32_t nCount = WaterMath::TruncCount(fPerMs * static_cast<float>(uElapsed), kMaxEmittedPerUpdate);
    // A rate of 0 gives a count of 0, so this test also keeps the division below from dividing by
    // zero. With nothing emitted the mark stays, and slow rates add up over several updates.
    if (nCount != 0) {
        record.m_LastEmission += WaterMath::TruncMs(1000.0f / fRate * static_cast<float>(nCount));
        // The mark has already moved, so time spent without a water manager is not made up later
        // in one large burst.
        if (DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) {
            pWater->QueueAddWater(record.m_PosX, record.m_PosY, nCount, record.m_Spread, record.m_Spread, record.m_VelX,
                                  record.m_VelY);
        }
    }
    const float fPeriod = record.m_EmissionPeriod;
    const float fInterval = record.m_EmissionInterval;
    // Both times must be above 0 for a burst to end by itself; otherwise the emitter runs until it
    // is disabled, destroyed or, if bound to the turn, the turn is left.
    if (fPeriod > 0.0f && fInterval > 0.0f &&
        static_cast<float>(uNow) > static_cast<float>(record.m_CycleStart) + fPeriod * 1000.0f) {
        if (record.m_OnEnterTurn != 0) {
            // A burst bound to the turn happens once; 0 keeps it idle until OnEnterTurn or a new
            // enabling.
            record.m_CycleStart = 0;
        } else {
            // Counted from the old start rather than from now, so late updates do not make the
            // rhythm drift. With a start of 12033, a period of 2 and an interval of 3 seconds, the
            // burst ends past 14033 and the next starts at 17033.
            record.m_CycleStart += WaterMath::TruncMs((fPeriod + fInterval) * 1000.0f);
            // Moved to the new start as well, or the pause would be paid out as water when the
            // next burst begins.
            record.m_LastEmission = record.m_CycleStart;
        }
    }
}

// ---- Script hooks -------------------------------------------------------------------------------

HRESULT DynamicWaterEmitterMan::ScriptSpawnEmitter(QelScript::Stack& stack)
{
    static const uint32_t c_uSpread = QelScript::HashName("spread");
    static const uint32_t c_uRate = QelScript::HashName("emission_rate");
    static const uint32_t c_uPeriod = QelScript::HashName("emission_period");
    static const uint32_t c_uInterval = QelScript::HashName("emission_interval");
    static const uint32_t c_uOnEnterTurn = QelScript::HashName("on_enter_turn");
    static const uint32_t c_uPosX = QelScript::HashName("pos_x");
    static const uint32_t c_uPosY = QelScript::HashName("pos_y");
    static const uint32_t c_uVelX = QelScript::HashName("vel_x");
    static const uint32_t c_uVelY = QelScript::HashName("vel_y");
    static const uint32_t c_uHandle = QelScript::HashName("handle");
    float fSpread = 0.0f, fRate = 0.0f, fPeriod = 0.0f, fInterval = 0.0f;
    bool bOnEnterTurn = false;
    XVector2f position{0.0f, 0.0f}, velocity{0.0f, 0.0f};
    // The reads form a chain in which the first failure skips the rest and is returned, before
    // anything is spawned.
    HRESULT hr = stack[c_uSpread].GetFloat(fSpread);
    if (XSUCCEEDED(hr)) hr = stack[c_uRate].GetFloat(fRate);
    if (XSUCCEEDED(hr)) hr = stack[c_uPeriod].GetFloat(fPeriod);
    if (XSUCCEEDED(hr)) hr = stack[c_uInterval].GetFloat(fInterval);
    if (XSUCCEEDED(hr)) hr = stack[c_uOnEnterTurn].GetBool(bOnEnterTurn);
    if (XSUCCEEDED(hr)) hr = stack[c_uPosX].GetFloat(position.x);
    if (XSUCCEEDED(hr)) hr = stack[c_uPosY].GetFloat(position.y);
    if (XSUCCEEDED(hr)) hr = stack[c_uVelX].GetFloat(velocity.x);
    if (XSUCCEEDED(hr)) hr = stack[c_uVelY].GetFloat(velocity.y);
    if (XFAILED(hr)) return hr;
    // SpawnEmitter does not test its values, so they are refused here. A rate of 0 passes and
    // gives an emitter that puts out nothing.
    if (!WaterMath::AreFinite({fSpread, fRate, fPeriod, fInterval, position.x, position.y, velocity.x, velocity.y}) ||
        fRate < 0.0f) {
        QelScript::ReportFailure("DynamicWaterEmitterMan::ScriptSpawnEmitter : *** FAILURE ***\n\tinvalid emitter values\n");
        return E_FAIL;
    }
    const uint32_t uHandle = SpawnEmitter(fSpread, fRate, fPeriod, fInterval, bOnEnterTurn, position, velocity);
    if (uHandle == kInvalidWaterHandle) {
        QelScript::ReportFailure("DynamicWaterEmitterMan::ScriptSpawnEmitter : *** FAILURE ***\n\tmax emitters exceeded\n");
        return E_FAIL;
    }
    // The script gets the handle through the frame, and the hook answers with the result of that
    // write.
    return stack[c_uHandle].SetScalar(uHandle);
}

HRESULT DynamicWaterEmitterMan::ScriptEnableEmitter(QelScript::Stack& stack)
{
    static const uint32_t c_uHandle = QelScript::HashName("handle");
    static const uint32_t c_uEnabled = QelScript::HashName("enabled");
    uint32_t uHandle = 0;
    HRESULT hr = stack[c_uHandle].GetUint(uHandle);
    if (XFAILED(hr)) return hr;
    // Tested before the flag is read, so a bad handle has its own report. SetEmitterEnabled
    // resolves it again, and its answer can be ignored below.
    if (!IsValidEmitter(uHandle)) {
        QelScript::ReportFailure("DynamicWaterEmitterMan::ScriptEnableEmitter : *** FAILURE ***\n\tinvalid water emitter handle\n");
        return E_FAIL;
    }
    bool bEnabled = false;
    hr = stack[c_uEnabled].GetBool(bEnabled);
    if (XFAILED(hr)) return hr;
    SetEmitterEnabled(uHandle, bEnabled);
    return S_OK;
}

HRESULT DynamicWaterEmitterMan::ScriptDestroyEmitter(QelScript::Stack& stack)
{
    static const uint32_t c_uHandle = QelScript::HashName("handle");
    uint32_t uHandle = 0;
    const HRESULT hr = stack[c_uHandle].GetUint(uHandle);
    if (XFAILED(hr)) return hr;
    // The failed answer covers stale and already destroyed handles alike, so no test is made
    // beforehand.
    if (!DestroyEmitter(uHandle)) {
        QelScript::ReportFailure("DynamicWaterEmitterMan::ScriptDestroyEmitter : *** FAILURE ***\n\tinvalid water emitter handle\n");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT DynamicWaterEmitterMan::ScriptSpawnWaterEmitterHookThunk(QelScript::Stack& stack)
{
    // Nine inputs and the output "handle"; the count of 10 passed below has to follow the table if
    // an argument is added.
    static const uint32_t c_names[] = {QelScript::HashName("spread"),          QelScript::HashName("emission_rate"),
                                       QelScript::HashName("emission_period"), QelScript::HashName("emission_interval"),
                                       QelScript::HashName("on_enter_turn"),   QelScript::HashName("pos_x"),
                                       QelScript::HashName("pos_y"),           QelScript::HashName("vel_x"),
                                       QelScript::HashName("vel_y"),           QelScript::HashName("handle")};
    return CallFlowScriptHook<DynamicWaterEmitterMan>(stack, "ScriptSpawnWaterEmitterHookThunk", "DynamicWaterEmitterMan",
                                                      c_names, 10, &DynamicWaterEmitterMan::ScriptSpawnEmitter);
}

HRESULT DynamicWaterEmitterMan::ScriptEnableWaterEmitterHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("handle"), QelScript::HashName("enabled")};
    return CallFlowScriptHook<DynamicWaterEmitterMan>(stack, "ScriptEnableWaterEmitterHookThunk",
                                                      "DynamicWaterEmitterMan", c_names, 2,
                                                      &DynamicWaterEmitterMan::ScriptEnableEmitter);
}

HRESULT DynamicWaterEmitterMan::ScriptDestroyWaterEmitterHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("handle")};
    return CallFlowScriptHook<DynamicWaterEmitterMan>(stack, "ScriptDestroyWaterEmitterHookThunk",
                                                      "DynamicWaterEmitterMan", c_names, 1,
                                                      &DynamicWaterEmitterMan::ScriptDestroyEmitter);
}
