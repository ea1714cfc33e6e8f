#pragma once
// Rectangular sinks of particle water. The manager simulates nothing: each update an enabled
// drain asks DynamicWaterMan to remove the water inside its rectangle, and collects the answer on
// the next update, so it asks on every second update and has at most one request outstanding.
//
// A drain is named by a 32-bit handle: the tag 0x4D in bits 0-7, the slot in bits 8-15 and the
// slot's generation at the spawn in bits 16-31. kInvalidWaterHandle names nothing.
//
// A singleton manager. Its live run is the 10 records (28 bytes) and the 10 generations, 300
// bytes, then the task object's flag.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_DynamicWaterDrainMan = QelMakeGuid("{5696DF51-A6A7-4B08-80BF-DFA15638F411}");

inline constexpr uint32_t kMaxWaterDrains = 10;
inline constexpr uint32_t kWaterDrainTag = 0x4D;

struct WaterDrainRecord
{
    uint8_t m_Allocated;
    uint8_t m_Enabled;
    uint8_t m_Pad[2];  // always 0
    float m_PosX, m_PosY;
    float m_Width, m_Height;
    float m_Angle;
    int32_t m_Request;  // the pending remove request of the water, -1: none

    static WaterDrainRecord Blank() { return {0, 0, {0, 0}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1}; }
};

static_assert(sizeof(WaterDrainRecord) == 28, "a drain record is 28 bytes");

struct DynamicWaterDrainManLive
{
    PropertyArray<WaterDrainRecord, kMaxWaterDrains> m_Drains;
    PropertyArray<uint16_t, kMaxWaterDrains> m_Generations;
};

static_assert(offsetof(DynamicWaterDrainManLive, m_Generations) == 280);

class DynamicWaterDrainMan : public QelLiveLevel<BaseManager, DynamicWaterDrainManLive, 300>
{
    using LiveLevel = QelLiveLevel<BaseManager, DynamicWaterDrainManLive, 300>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Every record blank. A second manager reports "c_pTheInstance == 0".
    DynamicWaterDrainMan();
    ~DynamicWaterDrainMan() override;

    static DynamicWaterDrainMan* GetInstance() { return c_pTheInstance; }

    // Every generation 0.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // The slot a handle names. -1 fails quietly, a slot of 10 or more is reported
    // ("uIndex < kMaxWaterDrains"); a stale generation, a free slot or another tag fail.
    bool ResolveHandle(uint32_t uHandle, uint32_t& uIndex) const;

    // The new drain's handle, or kInvalidWaterHandle with every slot taken.
    uint32_t SpawnDrain(float fWidth, float fHeight, float fAngle, float x, float y);
    // Operations on one drain answer false, changing nothing, for a handle that does not resolve.
    // Destroying a drain collects its pending request.
    bool DestroyDrain(uint32_t uHandle);
    // Only the flag: a pending request waits until the drain runs again or goes.
    bool SetDrainEnabled(uint32_t uHandle, bool bEnabled);
    bool IsDrainEnabled(uint32_t uHandle, bool& bEnabled) const;
    bool SetDrainPosition(uint32_t uHandle, const XVector2f& position);
    bool SetDrainAngle(uint32_t uHandle, float fAngle);
    bool GetDrainPosition(uint32_t uHandle, XVector2f& position) const;
    bool IsValidDrain(uint32_t uHandle) const
    {
        uint32_t uIndex = 0;
        return ResolveHandle(uHandle, uIndex);
    }

    // Script hooks, reading their frame by argument names. The spawn refuses values that are not
    // finite. Without a manager the thunks report "<thunk> : *** FAILURE ***\n...there is no
    // DynamicWaterDrainMan instance\n".
    HRESULT ScriptSpawnDrain(QelScript::Stack& stack);
    HRESULT ScriptEnableDrain(QelScript::Stack& stack);
    HRESULT ScriptDestroyDrain(QelScript::Stack& stack);
    static HRESULT ScriptSpawnWaterDrainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptEnableWaterDrainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptDestroyWaterDrainHookThunk(QelScript::Stack& stack);

    const WaterDrainRecord& GetRecord(uint32_t uIndex) const { return m_live.m_Drains[uIndex]; }

private:
    static inline DynamicWaterDrainMan* c_pTheInstance = nullptr;
};
