#pragma once
// Keeps the engine's task-time clock: the time of its latest update, read with GetTime. It runs
// every 10 ms of task time and, in split mode, once in the first graphical pass.

#include "app/Service.h"

inline constexpr GUID CLSID_TimerService = QelMakeGuid("{CC7C97E6-F98A-4B53-87D5-8278A742CD04}");

class TimerService : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    TimerService() { c_uTime = 0; }

    static uint32_t GetTime() { return c_uTime; }

    uint32_t Update(uint32_t uTime) override;
    uint32_t LogicalUpdate(uint32_t uTime) override;
    uint32_t GraphicalUpdate(uint32_t uTime) override;
    uint32_t GetUpdateFlags() override;

private:
    static constexpr uint32_t kIntervalMs = 10;
    static inline uint32_t c_uTime = 0;
};
