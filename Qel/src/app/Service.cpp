/*
 * Asks to run again next frame and leaves messages to BaseTask.
 */
#include "app/Service.h"

QEL_IMPLEMENT_TASK_CLASS(Service, BaseTask, XServiceClass, &CLSID_Service);

uint32_t Service::Update(uint32_t)
{
    return kUpdateNextFrame;
}

HRESULT Service::HandleMessage(Message* pMsg)
{
    return BaseTask::HandleMessage(pMsg);
}
