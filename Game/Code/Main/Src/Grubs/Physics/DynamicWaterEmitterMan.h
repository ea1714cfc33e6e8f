#pragma once
// Point sources of particle water for levels, physics objects and gadgets. The manager simulates
// nothing: each update turns every running emitter's rate, spread, velocity and timing into
// add-water requests of DynamicWaterMan.
//
// An emitter is named by a 32-bit handle: the tag 0x5E in bits 0-7, the slot in bits 8-15 and the
// slot's generation at the spawn in bits 16-31, so a handle kept after its emitter was destroyed
// no longer resolves. kInvalidWaterHandle names nothing.
//
// Timing: an emitter that is not bound to turns waits one interval after its spawn, emits for one
// period, pauses for one interval and so on (with period or interval not above 0 it emits without
// pause). A turn-bound emitter runs from 33 ms after each turn start, for one period when period
// and interval are above 0, else until the turn ends. "Now" is GameClock().
//
// A singleton manager. Its live run is the 10 records (44 bytes) and the 10 generations, 460
// bytes, then the task object's flag. The spray sounds lie outside the run.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

namespace QelScript {
class Stack;
}

inline constexpr GUID CLSID_DynamicWaterEmitterMan = QelMakeGuid("{2D959D07-B2A7-4289-A78B-74DD8DFCAB84}");

inline constexpr uint32_t kInvalidWaterHandle = 0xFFFFFFFFu;
inline constexpr uint32_t kMaxWaterEmitters = 10;
inline constexpr uint32_t kWaterEmitterTag = 0x5E;

struct WaterEmitterRecord
{
    uint8_t m_Allocated;
    uint8_t m_Enabled;
    uint8_t m_OnEnterTurn;  // started by each turn start, stopped by each turn end
    uint8_t m_Pad;          // always 0
    float m_Spread;         // the water's x and y spread
    float m_EmissionRate;   // particles per second
    float m_EmissionPeriod;    // seconds of emission in a cycle
    float m_EmissionInterval;  // seconds of pause in a cycle; the first delay of a free emitter
    float m_PosX, m_PosY;
    float m_VelX, m_VelY;
    uint32_t m_CycleStart;     // ms; 0: not running
    uint32_t m_LastEmission;   // ms up to which particles have been emitted
};

static_assert(sizeof(WaterEmitterRecord) == 44, "an emitter record is 44 bytes");

struct DynamicWaterEmitterManLive
{
    PropertyArray<WaterEmitterRecord, kMaxWaterEmitters> m_Emitters;
    PropertyArray<uint16_t, kMaxWaterEmitters> m_Generations;
};

static_assert(offsetof(DynamicWaterEmitterManLive, m_Generations) == 440);

class DynamicWaterEmitterMan : public QelLiveLevel<BaseManager, DynamicWaterEmitterManLive, 460>
{
    using LiveLevel = QelLiveLevel<BaseManager, DynamicWaterEmitterManLive, 460>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The emission of one update is held to this many particles, and a rate to this many a second.
    static constexpr int32_t kMaxEmittedPerUpdate = 1000;
    static constexpr float kMaxEmissionRate = 1000.0f;

    // Every record blank, no sounds. A second manager reports "c_pTheInstance == 0".
    DynamicWaterEmitterMan();
    ~DynamicWaterEmitterMan() override;

    static DynamicWaterEmitterMan* GetInstance() { return c_pTheInstance; }

    // Every generation 0; a spray sound per slot.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // The slot a handle names. -1 fails quietly, a slot of 10 or more is reported
    // ("uIndex < kMaxWaterEmitters"); a stale generation, a free slot or another tag fail.
    bool ResolveHandle(uint32_t uHandle, uint32_t& uIndex) const;

    // The new emitter's handle, or kInvalidWaterHandle with every slot taken. The rate is held to
    // [0, 1000] (a value that is not a number counts as 0).
    uint32_t SpawnEmitter(float fSpread, float fEmissionRate, float fEmissionPeriod, float fEmissionInterval,
                          bool bOnEnterTurn, const XVector2f& position, const XVector2f& velocity);
    // Operations on one emitter answer false, changing nothing, for a handle that does not resolve.
    bool DestroyEmitter(uint32_t uHandle);
    bool SetEmitterEnabled(uint32_t uHandle, bool bEnabled);
    bool IsEmitterEnabled(uint32_t uHandle, bool& bEnabled) const;
    bool SetEmitterPosition(uint32_t uHandle, const XVector2f& position);
    bool SetEmitterVelocity(uint32_t uHandle, const XVector2f& velocity);
    bool GetEmitterPosition(uint32_t uHandle, XVector2f& position) const;
    bool GetEmitterVelocity(uint32_t uHandle, XVector2f& velocity) const;
    bool IsValidEmitter(uint32_t uHandle) const
    {
        uint32_t uIndex = 0;
        return ResolveHandle(uHandle, uIndex);
    }
    // The emitter's sound becomes the spray (an emitter attached to a physics object).
    void SetSpraySound(uint32_t uHandle);

    // Emitters allocated and enabled. While any run, the turn does not wait for the water.
    uint32_t CountActiveEmitters() const;
    // A turn starts: the enabled turn-bound emitters start 33 ms later.
    void OnEnterTurn();
    // A turn ends: every turn-bound emitter stops, enabled or not.
    void OnLeaveTurn();

    // Script hooks, reading their frame by argument names. The spawn refuses values that are not
    // finite and a negative rate. Without a manager the thunks report "<thunk> : *** FAILURE
    // ***\n...there is no DynamicWaterEmitterMan instance\n".
    HRESULT ScriptSpawnEmitter(QelScript::Stack& stack);
    HRESULT ScriptEnableEmitter(QelScript::Stack& stack);
    HRESULT ScriptDestroyEmitter(QelScript::Stack& stack);
    static HRESULT ScriptSpawnWaterEmitterHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptEnableWaterEmitterHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptDestroyWaterEmitterHookThunk(QelScript::Stack& stack);

    const WaterEmitterRecord& GetRecord(uint32_t uIndex) const { return m_live.m_Emitters[uIndex]; }
    uint16_t GetGeneration(uint32_t uIndex) const { return m_live.m_Generations[uIndex]; }

private:
    // Emission and cycle of one running slot at now.
    void Emit(uint32_t uIndex, WaterEmitterRecord& record, uint32_t uNow);

    static inline DynamicWaterEmitterMan* c_pTheInstance = nullptr;

    QelPtr<BaseSound> m_pSounds[kMaxWaterEmitters];
};
