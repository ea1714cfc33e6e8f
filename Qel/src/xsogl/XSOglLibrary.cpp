#include "xsogl/XSOglLibrary.h"

#include "xsogl/XOglApiResourceManager.h"
#include "xsogl/XOglContext.h"
#include "xsogl/XOglRenderSurface.h"
#include "xsogl/XOglScreen.h"
#include "xsogl/XOglWindow.h"
#include "xsogl/XSOglClassIds.h"

#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"

#include <iterator>

namespace {

XUnitContext g_oglUnitContext;

XUnit g_oglUnit = {kXSOglUnitName, nullptr, nullptr, &UNITID_XSOgl, 0, &g_oglUnitContext, 0, 1};

// Records of the classes that come with the drawing: named and identified,
// without a factory, each its own base.
const XBase::TypeDescription c_OglDrawActionInfo =
    XBase::MakeClassDescription("XOglDrawAction", 0, &CLSID_XOglDrawAction);
QelClass c_OglDrawActionRecord(c_OglDrawActionInfo, &c_OglDrawActionRecord, nullptr, 0, nullptr);
const XBase::TypeDescription c_OglCompileActionInfo =
    XBase::MakeClassDescription("XOglCompileAction", 0, &CLSID_XOglCompileAction);
QelClass c_OglCompileActionRecord(c_OglCompileActionInfo, &c_OglCompileActionRecord, nullptr, 0, nullptr);

QelClass* const kOglClasses[] = {
    &XOglWindow::c_class,
    &XOglScreen::c_class,
    &XOglRenderSurface::c_class,
    &c_OglDrawActionRecord,
    &XOglContext::c_class,
    &c_OglCompileActionRecord,
    &XOglApiResourceManager::c_class,
};

}  // namespace

void RegisterXSOglUnit()
{
    XAutoInit::RegisterUnit(&g_oglUnit);
}

XUnit* GetXSOglUnit()
{
    return &g_oglUnit;
}

void RegisterOglClasses()
{
    for (QelClass* pClass : kOglClasses) QelClassManager::RegisterClass(pClass);
}

QelClass* const* GetOglClasses(size_t* pnCount)
{
    if (pnCount) *pnCount = std::size(kOglClasses);
    return kOglClasses;
}
