/*
 * Holds the unit and module records in static storage and passes their addresses to XAutoInit, the
 * unit before its modules; each module record points back to the unit.
 */
#include "app/XAppUnit.h"

namespace {

XUnit g_xappUnit = {"XApp", nullptr, nullptr, &UNITID_XApp, 0, nullptr, 0, 1};

HRESULT Succeed()
{
    return S_OK;
}

XModule g_modules[] = {
    {"XEntityClass", &Succeed, &Succeed, 0, &g_xappUnit},
    {"XServiceClass", &Succeed, &Succeed, 0, &g_xappUnit},
    {"XLogicEntityClass", &Succeed, &Succeed, 0, &g_xappUnit},
};

}  // namespace

void RegisterXAppUnit()
{
    XAutoInit::RegisterUnit(&g_xappUnit);
    for (XModule& module : g_modules) XAutoInit::RegisterModule(&module);
}

XUnit* GetXAppUnit()
{
    return &g_xappUnit;
}
