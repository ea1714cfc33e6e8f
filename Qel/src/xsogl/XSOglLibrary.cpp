/*
 * Registers the OpenGL renderer with the engine: its start-up unit, its class records and the
 * steps by which owners forget GL resources that go away. RegisterXSOglUnit lists the unit and two
 * draw modules, while RegisterOglClasses registers the action methods, the class records and then
 * the owner steps. The resource manager later calls those steps with an owner and a handle.
 */
#include "xsogl/XSOglLibrary.h"

#include "xsogl/XOglApiResourceManager.h"
#include "xsogl/XOglCompileAction.h"
#include "xsogl/XOglContext.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglRenderSurface.h"
#include "xsogl/XOglScreen.h"
#include "xsogl/XOglWindow.h"
#include "xsogl/XOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"

#include "XS/XPsProg.h"
#include "XS/XSlProg.h"

#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"

#include <iterator>

namespace {

XUnitContext g_oglUnitContext;

XUnit g_oglUnit = {kXSOglUnitName, nullptr, nullptr, &UNITID_XSOgl, 0, &g_oglUnitContext, 0, 1};

// RegisterOglClasses walks this table from top to bottom, so its order is the registration order.
QelClass* const kOglClasses[] = {
    &XOglWindow::c_class,
    &XOglScreen::c_class,
    &XOglRenderSurface::c_class,
    &XOglDrawAction::c_class,
    &XOglContext::c_class,
    &XOglCompileAction::c_class,
    &XOglApiResourceManager::c_class,
    &XOpenGLRenderManager::c_class,
};

// The owner may hold a newer program by now (a compile registers its new program before the old
// record goes): only the program that goes is forgotten.
void ClearSlProgramOwner(XContainer& owner, uint32_t uHandle)
{
    auto* pProgram = QelDynamicCast<XSlProg>(&owner);
    if (pProgram && pProgram->GetApiHandle() == uHandle) pProgram->SetApiHandle(0);
}

// Handle and compiled flag are cleared together, so the program does not count as compiled without
// a handle. If the owner already holds another handle, both stay as they are.
void ClearPsProgramOwner(XContainer& owner, uint32_t uHandle)
{
    auto* pProgram = QelDynamicCast<XPsProg>(&owner);
    if (!pProgram || pProgram->GetApiHandle() != uHandle) return;
    pProgram->SetApiHandle(0);
    pProgram->SetCompiled(false);
}

}  // namespace

void RegisterXSOglUnit()
{
    XAutoInit::RegisterUnit(&g_oglUnit);
    RegisterSkinInvSqrtModule();
    RegisterFlatColourModule();
}

XUnit* GetXSOglUnit()
{
    return &g_oglUnit;
}

void RegisterOglClasses()
{
    // The action methods are registered before the class records that include those actions.
    RegisterOglDrawActionMethods();
    RegisterOglCompileActionMethods();
    for (QelClass* pClass : kOglClasses) QelClassManager::RegisterClass(pClass);
    RegisterOglOwnerSteps();
}

void RegisterOglOwnerSteps()
{
    XOglApiResourceManager::SetClearOwnerStep(kApiResource_Texture, &ClearTextureStageOwner);
    XOglApiResourceManager::SetClearOwnerStep(kApiResource_SlProgram, &ClearSlProgramOwner);
    XOglApiResourceManager::SetClearOwnerStep(kApiResource_PsProgram, &ClearPsProgramOwner);
}

// The count is optional. The returned table is static and must not be freed.
QelClass* const* GetOglClasses(size_t* pnCount)
{
    if (pnCount) *pnCount = std::size(kOglClasses);
    return kOglClasses;
}
