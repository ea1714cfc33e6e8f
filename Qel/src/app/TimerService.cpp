/*
 * The plain and the logical update both store the task time they are given and answer kIntervalMs;
 * the graphical update leaves the clock alone and answers kUpdateNever.
 */
#include "app/TimerService.h"

QEL_IMPLEMENT_TASK_CLASS(TimerService, Service, XServiceClass, &CLSID_TimerService);

uint32_t TimerService::Update(uint32_t uTime)
{
    c_uTime = uTime;
    return kIntervalMs;
}

uint32_t TimerService::LogicalUpdate(uint32_t uTime)
{
    c_uTime = uTime;
    return kIntervalMs;
}

uint32_t TimerService::GraphicalUpdate(uint32_t)
{
    return kUpdateNever;
}

uint32_t TimerService::GetUpdateFlags()
{
    return kUpdateFlagLogical | kUpdateFlagGraphical;
}
