#pragma once
// Tasks of category 0: the engine's and the game's services and managers.

#include "app/BaseTask.h"
#include "app/TaskClassRecords.h"

inline constexpr GUID CLSID_Service = QelMakeGuid("{79E50508-763E-46AD-B5E7-999A7F35D00C}");

class Service : public BaseTask
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // In the plain update mode a service runs in every graphical pass.
    uint32_t Update(uint32_t uTime) override;
    HRESULT HandleMessage(Message* pMsg) override;
};
