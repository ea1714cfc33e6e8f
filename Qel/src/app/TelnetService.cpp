#include "app/TelnetService.h"

QEL_IMPLEMENT_TASK_CLASS(TelnetService, Service, XServiceClass, &CLSID_TelnetService);
