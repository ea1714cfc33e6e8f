/*
 * Registers the math unit before its inverse-square-root module, whose record points back to that
 * unit, and hands out the unit and its context.
 */
#include "XMath/XMathUnit.h"

#include "XMath/QelInvSqrt.h"

namespace {

XUnitContext g_context;

XUnit g_unit = {"XMath", nullptr, nullptr, &UNITID_XMath, 0, &g_context, 0, 1};

XModule g_invSqrt("InvSqrt", &QelInvSqrtStart, &QelInvSqrtStop, 32, &g_unit);

}  // namespace

bool XMathUnit()
{
    XAutoInit::RegisterUnit(&g_unit);
    XAutoInit::RegisterModule(&g_invSqrt);
    return false;
}

XUnit* GetXMathUnit()
{
    return &g_unit;
}

XUnitContext& GetXMathUnitContext()
{
    return g_context;
}
