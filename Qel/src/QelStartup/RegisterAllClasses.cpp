#include "QelStartup/RegisterAllClasses.h"

#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XMath/XMathUnit.h"
#include "app/XAppClasses.h"
#include "app/XAppUnit.h"

namespace {

using RegisterFn = void (*)();

void RegisterXMathUnit()
{
    XMathUnit();
}

// In unit order.
const RegisterFn kUnitRegistrations[] = {
    &RegisterXBaseUnit,
    &RegisterXAppUnit,
    &RegisterXMathUnit,
};

// In library order.
const RegisterFn kClassRegistrations[] = {
    &RegisterXAppClasses,
    &RegisterXBaseClasses,
};

}  // namespace

void RegisterAllUnits()
{
    for (RegisterFn pfnRegister : kUnitRegistrations) pfnRegister();
}

void RegisterAllClasses()
{
    for (RegisterFn pfnRegister : kClassRegistrations) pfnRegister();
}
