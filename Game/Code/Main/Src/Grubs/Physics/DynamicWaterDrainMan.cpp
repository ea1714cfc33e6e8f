/*
 * Keeps a fixed table of drains and, for each one that runs, trades requests and answers with
 * DynamicWaterMan. A spawn claims a free slot and returns a handle; the operations that take a
 * handle pass it through ResolveHandle before they touch the record. LogicalUpdate carries the
 * exchange, with m_Request telling it whether to ask or to collect. Scripts come in through the
 * static thunks, which hand CallFlowScriptHook a list of argument names and the member function
 * that reads them.
 */
#include "Grubs/Physics/DynamicWaterDrainMan.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Physics/WaterMath.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "QelScript/Stack.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(DynamicWaterDrainMan, BaseManager, XEntityClass, &CLSID_DynamicWaterDrainMan);

DynamicWaterDrainMan::DynamicWaterDrainMan()
{
    // When a second manager is reported and execution goes on, the newer one takes over the
    // instance pointer.
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    // Blank records are needed here rather than zeroed ones: a zero m_Request would pass for a
    // pending request, while -1 means none.
    m_live.m_Drains.Fill(WaterDrainRecord::Blank());
}

DynamicWaterDrainMan::~DynamicWaterDrainMan()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    // The pointer is cleared only by the manager it names, so an older manager going away does not
    // unhook a newer one.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void DynamicWaterDrainMan::Start()
{
    // Counting restarts, so the first spawn in a slot after this gets generation 1.
    m_live.m_Generations.Fill(0);
}

// Splits the handle and checks it against the slot. uIndex may be written even when the answer is
// false, so callers use it only after true.
bool DynamicWaterDrainMan::ResolveHandle(uint32_t uHandle, uint32_t& uIndex) const
{
    // This test comes before the split because the slot bits of the invalid handle would otherwise
    // read as 255 and be reported.
    if (uHandle == kInvalidWaterHandle) return false;
    uIndex = (uHandle >> 8) & 0xFFu;
    if (uIndex >= kMaxWaterDrains) {
        QelAssertFailed(__FILE__, __LINE__, "uIndex < kMaxWaterDrains");
        return false;
    }
    if (m_live.m_Generations[uIndex] != (uHandle >> 16)) return false;
    // The generation changes at a spawn, not at a destroy, so a destroyed drain's handle still
    // matches it until the slot is used again. This flag is what rejects it in between.
    if (m_live.m_Drains[uIndex].m_Allocated == 0) return false;
    return (uHandle & 0xFFu) == kWaterDrainTag;
}

// Takes the lowest free slot and overwrites its record whole, so nothing of an earlier drain
// remains. The values are stored unchecked; ScriptSpawnDrain tests them before calling.
uint32_t DynamicWaterDrainMan::SpawnDrain(float fWidth, float fHeight, float fAngle, float x, float y)
{
    uint32_t uIndex = 0;
    while (uIndex < kMaxWaterDrains && m_live.m_Drains[uIndex].m_Allocated != 0) ++uIndex;
    if (uIndex == kMaxWaterDrains) return kInvalidWaterHandle;
    WaterDrainRecord record = WaterDrainRecord::Blank();
    record.m_Allocated = 1;
    record.m_Enabled = 1;
    record.m_PosX = x;
    record.m_PosY = y;
    record.m_Width = fWidth;
    record.m_Height = fHeight;
    record.m_Angle = fAngle;
    m_live.m_Drains[uIndex] = record;
    // The cast wraps the count to 16 bits, 65535 going to 0, so the stored generation stays equal
    // to the handle's upper half.
    const uint16_t uGeneration = static_cast<uint16_t>(m_live.m_Generations[uIndex] + 1u);
    m_live.m_Generations[uIndex] = uGeneration;
    // The first spawn in slot 3 gives generation 1 and the handle 0x0001034D: 0001 the generation,
    // 03 the slot, 4D the tag.
    return (static_cast<uint32_t>(uGeneration) << 16) | (uIndex << 8) | kWaterDrainTag;
}

bool DynamicWaterDrainMan::DestroyDrain(uint32_t uHandle)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    // The request number has to be read before the record is blanked, since the record is the one
    // place here that holds it. Its result is taken and dropped.
    const int32_t nRequest = m_live.m_Drains[uIndex].m_Request;
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    if (nRequest != -1 && pWater) pWater->TakeRemoveResult(nRequest);
    m_live.m_Drains[uIndex] = WaterDrainRecord::Blank();
    return true;
}

bool DynamicWaterDrainMan::SetDrainEnabled(uint32_t uHandle, bool bEnabled)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    // If a request is still pending when the drain is enabled again, the first update collects it
    // and the one after asks anew.
    m_live.m_Drains[uIndex].m_Enabled = bEnabled ? 1 : 0;
    return true;
}

bool DynamicWaterDrainMan::IsDrainEnabled(uint32_t uHandle, bool& bEnabled) const
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    bEnabled = m_live.m_Drains[uIndex].m_Enabled != 0;
    return true;
}

bool DynamicWaterDrainMan::SetDrainPosition(uint32_t uHandle, const XVector2f& position)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    // A request already queued was made with the old position; the new one counts from the next
    // request on.
    m_live.m_Drains[uIndex].m_PosX = position.x;
    m_live.m_Drains[uIndex].m_PosY = position.y;
    return true;
}

bool DynamicWaterDrainMan::SetDrainAngle(uint32_t uHandle, float fAngle)
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    m_live.m_Drains[uIndex].m_Angle = fAngle;
    return true;
}

bool DynamicWaterDrainMan::GetDrainPosition(uint32_t uHandle, XVector2f& position) const
{
    uint32_t uIndex = 0;
    if (!ResolveHandle(uHandle, uIndex)) return false;
    position = {m_live.m_Drains[uIndex].m_PosX, m_live.m_Drains[uIndex].m_PosY};
    return true;
}

uint32_t DynamicWaterDrainMan::LogicalUpdate(uint32_t)
{
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    for (uint32_t i = 0; i < kMaxWaterDrains; ++i) {
        // Works on a copy that is stored back at the end of the pass. Drains that are skipped,
        // including all of them while there is no water manager, keep their pending request
        // number.
        WaterDrainRecord record = m_live.m_Drains[i];
        if (record.m_Allocated == 0 || record.m_Enabled == 0 || !pWater) continue;
        // m_Request switches between two states: an update that finds -1 asks, and the next one
        // collects and sets -1 again. A drain enabled at update 1 asks at 1, 3 and 5 and collects
        // at 2 and 4.
        if (record.m_Request == -1) {
            // The water refuses values that are not finite and a full table with -1: the drain
            // asks again next time.
            record.m_Request = pWater->QueueRemoveBox(record.m_Width, record.m_Height, record.m_Angle, record.m_PosX,
                                                      record.m_PosY);
        } else {
            // The result itself is not used, and the request is cleared whatever the water
            // answers, so the next update can ask again.
            pWater->TakeRemoveResult(record.m_Request);
            record.m_Request = -1;
        }
        m_live.m_Drains[i] = record;
    }
    return 33;
}

// ---- Script hooks -------------------------------------------------------------------------------

HRESULT DynamicWaterDrainMan::ScriptSpawnDrain(QelScript::Stack& stack)
{
    // The name hashes are static and so are computed once, at the first call.
    static const uint32_t c_uX = QelScript::HashName("position_x");
    static const uint32_t c_uY = QelScript::HashName("position_y");
    static const uint32_t c_uWidth = QelScript::HashName("width");
    static const uint32_t c_uHeight = QelScript::HashName("height");
    static const uint32_t c_uAngle = QelScript::HashName("angle");
    static const uint32_t c_uHandle = QelScript::HashName("handle");
    float x = 0.0f, y = 0.0f, fWidth = 0.0f, fHeight = 0.0f, fAngle = 0.0f;
    // Each read runs only if the one before it succeeded, so the first failure is the code
    // returned and no drain is spawned.
    HRESULT hr = stack[c_uX].GetFloat(x);
    if (XSUCCEEDED(hr)) hr = stack[c_uY].GetFloat(y);
    if (XSUCCEEDED(hr)) hr = stack[c_uWidth].GetFloat(fWidth);
    if (XSUCCEEDED(hr)) hr = stack[c_uHeight].GetFloat(fHeight);
    if (XSUCCEEDED(hr)) hr = stack[c_uAngle].GetFloat(fAngle);
    if (XFAILED(hr)) return hr;
    if (!WaterMath::AreFinite({x, y, fWidth, fHeight, fAngle})) {
        QelScript::ReportFailure("DynamicWaterDrainMan::ScriptSpawnDrain : *** FAILURE ***\n\tinvalid drain values\n");
        return E_FAIL;
    }
    // SpawnDrain takes the size and angle before the position, unlike the order in which the frame
    // is read.
    const uint32_t uHandle = SpawnDrain(fWidth, fHeight, fAngle, x, y);
    if (uHandle == kInvalidWaterHandle) {
        QelScript::ReportFailure("DynamicWaterDrainMan::ScriptSpawnDrain : *** FAILURE ***\n\tmax drains exceeded\n");
        return E_FAIL;
    }
    // The handle goes back to the script through the frame, and the outcome of that write is the
    // hook's result.
    return stack[c_uHandle].SetScalar(uHandle);
}

HRESULT DynamicWaterDrainMan::ScriptEnableDrain(QelScript::Stack& stack)
{
    static const uint32_t c_uHandle = QelScript::HashName("handle");
    static const uint32_t c_uEnabled = QelScript::HashName("enabled");
    uint32_t uHandle = 0;
    HRESULT hr = stack[c_uHandle].GetUint(uHandle);
    if (XFAILED(hr)) return hr;
    // The handle is tested before "enabled" is read, so a bad handle is reported even if the flag
    // cannot be read.
    if (!IsValidDrain(uHandle)) {
        QelScript::ReportFailure("DynamicWaterDrainMan::ScriptEnableDrain : *** FAILURE ***\n\tinvalid water drain handle\n");
        return E_FAIL;
    }
    bool bEnabled = false;
    hr = stack[c_uEnabled].GetBool(bEnabled);
    if (XFAILED(hr)) return hr;
    SetDrainEnabled(uHandle, bEnabled);
    return S_OK;
}

HRESULT DynamicWaterDrainMan::ScriptDestroyDrain(QelScript::Stack& stack)
{
    static const uint32_t c_uHandle = QelScript::HashName("handle");
    uint32_t uHandle = 0;
    const HRESULT hr = stack[c_uHandle].GetUint(uHandle);
    if (XFAILED(hr)) return hr;
    // DestroyDrain resolves the handle itself, so no separate test is needed; destroying the same
    // drain twice fails the second time.
    if (!DestroyDrain(uHandle)) {
        QelScript::ReportFailure("DynamicWaterDrainMan::ScriptDestroyDrain : *** FAILURE ***\n\tinvalid water drain handle\n");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT DynamicWaterDrainMan::ScriptSpawnWaterDrainHookThunk(QelScript::Stack& stack)
{
    // The table lists the output "handle" along with the inputs. Its length has to agree with the
    // count passed below, so a new argument changes both.
    static const uint32_t c_names[] = {QelScript::HashName("position_x"), QelScript::HashName("position_y"),
                                       QelScript::HashName("width"),      QelScript::HashName("height"),
                                       QelScript::HashName("angle"),      QelScript::HashName("handle")};
    return CallFlowScriptHook<DynamicWaterDrainMan>(stack, "ScriptSpawnWaterDrainHookThunk", "DynamicWaterDrainMan",
                                                    c_names, 6, &DynamicWaterDrainMan::ScriptSpawnDrain);
}

HRESULT DynamicWaterDrainMan::ScriptEnableWaterDrainHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("handle"), QelScript::HashName("enabled")};
    return CallFlowScriptHook<DynamicWaterDrainMan>(stack, "ScriptEnableWaterDrainHookThunk", "DynamicWaterDrainMan",
                                                    c_names, 2, &DynamicWaterDrainMan::ScriptEnableDrain);
}

HRESULT DynamicWaterDrainMan::ScriptDestroyWaterDrainHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("handle")};
    return CallFlowScriptHook<DynamicWaterDrainMan>(stack, "ScriptDestroyWaterDrainHookThunk", "DynamicWaterDrainMan",
                                                    c_names, 1, &DynamicWaterDrainMan::ScriptDestroyDrain);
}
