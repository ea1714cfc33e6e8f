/*
 * Ties TelnetObject's static functions to the life of a task: the birth message initialises it,
 * Update runs its four steps in a fixed order, and the destructor shuts it down.
 */
#include "app/TelnetService.h"

#include "app/Message.h"
#include "app/TelnetObject.h"
#include "devservers/DevServerSettings.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_TASK_CLASS(TelnetService, Service, XServiceClass, &CLSID_TelnetService);

TelnetService::TelnetService()
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

TelnetService::~TelnetService()
{
    TelnetObject::Shutdown();
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

HRESULT TelnetService::HandleMessage(Message* pMsg)
{
    const HRESULT hr = BaseTask::HandleMessage(pMsg);
    // The base class has handled the message by now. Its result is passed on as it is for other
    // kinds; for a birth, a failure becomes E_FAIL and TelnetObject is not initialised.
    if (pMsg->GetKind() != kMsgTaskBirth) return hr;
    if (XFAILED(hr)) return E_FAIL;
    TelnetObject::Initialise(DevServers::PortFromEnvironment("QEL_TELNET_PORT", TelnetObject::kDefaultPort));
    return S_OK;
}

uint32_t TelnetService::Update(uint32_t)
{
    TelnetObject::AcceptConnections();
    TelnetObject::ServeMenus();
    TelnetObject::CheckBreaks();
    TelnetObject::RefreshMenus();
    return kIntervalMs;
}
