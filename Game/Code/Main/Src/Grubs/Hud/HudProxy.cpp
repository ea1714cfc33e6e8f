/*
 * Passes both task updates on to the HUD manager's instance, which is looked up again in each
 * call, so the proxy itself keeps no pointer to it.
 */
#include "Grubs/Hud/HudProxy.h"

#include "Grubs/Hud/HudMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(HudProxy, BaseEntity, XEntityClass, &CLSID_HudProxy);

uint32_t HudProxy::LogicalUpdate(uint32_t uGameTime)
{
    if (HudMan* pHud = HudMan::GetInstance(); pHud && !pHud->IsDisabled()) pHud->LogicalUpdate(uGameTime);
    return HudMan::kUpdateIntervalMs;
}

uint32_t HudProxy::GraphicalUpdate(uint32_t uClock)
{
    if (HudMan* pHud = HudMan::GetInstance(); pHud && !pHud->IsDisabled()) pHud->GraphicalUpdate(uClock);
    return 0;
}
