#pragma once
// The service that drives the developer telnet menu (TelnetObject): its birth starts the module
// on port 23 (or QEL_TELNET_PORT), each update accepts, serves the menus, checks for Ctrl+C and
// redraws, every 100 ms of task time; its end shuts the module down. One instance at a time; the
// class is registered and made by class id, and nothing in the engine makes one itself.

#include "app/Service.h"

inline constexpr GUID CLSID_TelnetService = QelMakeGuid("{261EA768-E91B-4F35-A990-C8D4FE1B99F9}");

class TelnetService : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    static constexpr uint32_t kIntervalMs = 100;

    TelnetService();
    ~TelnetService() override;

    HRESULT HandleMessage(Message* pMsg) override;
    uint32_t Update(uint32_t uTime) override;

private:
    static inline TelnetService* c_pTheInstance = nullptr;
};
