/*
 * Helpers for launching payloads: filling the launch parameters from a gadget, drawing a seed,
 * choosing a facing and testing a box for land.
 */
#include "Grubs/Gadgets/GadgetLaunch.h"

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Payloads/PayloadParams.h"

#include "Landscape/BaseLandscape.h"
#include "app/TaskManager.h"

#include "XBase/QelAssert.h"

#include <cmath>

void InitGadgetLaunch(BaseGadget& gadget, PayloadParams& params)
{
    // Init comes first so that it cannot overwrite the fields set below.
    PayloadParams::Init(params);
    params.m_StoryID = gadget.GetLive().m_StoryId;
    params.m_OwnerGrub = gadget.GetHolderCreatureId();
    params.m_OwnerTeam = gadget.GetLive().m_TeamIndex;
    params.m_Array = gadget.GetEquipData();
    params.m_PayloadIndex = 0;
    params.m_pWatcher = &gadget.GetWatcher();
}

bool IsLogicalGadgetUpdate()
{
    const TaskManager* pTasks = TaskManager::GetInstance();
    if (pTasks && (pTasks->GetUpdateType() & g_uLogicalMask) != 0) return true;
    QelAssertFailed(__FILE__, __LINE__, "TaskManager::GetUpdateType() & g_uLogicalMask");
    return false;
}

uint32_t DrawLaunchSeed()
{
    // Outside a logical update the random sequence is not advanced; the seed is 0.
    return IsLogicalGadgetUpdate() ? TaskManager::GetInstance()->LogicalRandom() : 0;
}

XVector2f LaunchFacing(const XVector2f& vOffset, const XVector2f& vVelocity)
{
    // The offset takes priority; the velocity counts only when the offset has no length. An offset
    // of (3, 4) gives (0.6, 0.8).
    for (const XVector2f& v : {vOffset, vVelocity}) {
        const float fLength = std::sqrt(v.x * v.x + v.y * v.y);
        if (fLength > 0.0f) return {v.x / fLength, v.y / fLength};
    }
    return {0.0f, -1.0f};
}

bool IsLandInBox(const XVector2f& at, float fWidth, float fHeight)
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    // The test takes half sizes, so a width of 10 is passed as 5. Without a landscape there is no
    // land.
    return pLand && !pLand->IsRectClear(at.x, at.y, fWidth * 0.5f, fHeight * 0.5f);
}
