#include "app/XAppUnit.h"

namespace {

XUnit g_unit = {"XApp", nullptr, nullptr, &UNITID_XApp, 0, nullptr, 0, 1};

HRESULT Succeed()
{
    return S_OK;
}

XModule g_modules[] = {
    {"XEntityClass", &Succeed, &Succeed, 0, &g_unit},
    {"XServiceClass", &Succeed, &Succeed, 0, &g_unit},
    {"XLogicEntityClass", &Succeed, &Succeed, 0, &g_unit},
};

}  // namespace

void RegisterXAppUnit()
{
    XAutoInit::RegisterUnit(&g_unit);
    for (XModule& module : g_modules) XAutoInit::RegisterModule(&module);
}

XUnit* GetXAppUnit()
{
    return &g_unit;
}
