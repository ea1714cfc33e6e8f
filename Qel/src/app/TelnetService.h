#pragma once
// The service that will drive the developer telnet menu. The class is registered and can be made
// by its class id; until the telnet menu exists it behaves as a plain service.

#include "app/Service.h"

inline constexpr GUID CLSID_TelnetService = QelMakeGuid("{261EA768-E91B-4F35-A990-C8D4FE1B99F9}");

class TelnetService : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)
};
