/*
 * Keeps the unit record and its context as file-level objects, the record pointing at the context,
 * and hands out both.
 */
#include "app/QelHelpUnit.h"

namespace {

XUnitContext g_context;

XUnit g_qelHelpUnit = {"QelHelp", nullptr, nullptr, &UNITID_QelHelp, 0, &g_context, 0, 1};

}  // namespace

void RegisterQelHelpUnit()
{
    XAutoInit::RegisterUnit(&g_qelHelpUnit);
}

XUnit* GetQelHelpUnit()
{
    return &g_qelHelpUnit;
}

XUnitContext& GetQelHelpUnitContext()
{
    return g_context;
}
