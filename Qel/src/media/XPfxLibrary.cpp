/*
 * Ties the particle library into engine start-up. RegisterXPfxUnit lists the unit and its module,
 * whose start and stop callbacks register and revoke the live-effect service, while
 * RegisterXPfxClasses hands over the class records in table order.
 */
#include "media/XPfxLibrary.h"

#include "media/XPfxBasicEmission.h"
#include "media/XPfxCubeEmission.h"
#include "media/XPfxDragModule.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmissionEmitter.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxFireModule.h"
#include "media/XPfxFollowEmitterModule.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxLiveEffects.h"
#include "media/XPfxModule.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRingEmission.h"
#include "media/XPfxRotationEmission.h"
#include "media/XPfxSizeLifeModule.h"
#include "media/XPfxSphereEmission.h"
#include "media/XPfxTrailsEmission.h"
#include "media/XPfxVelocityAlignModule.h"
#include "media/XPfxWindModule.h"

#include "XBase/QelClassManager.h"

namespace {

HRESULT StartXPfxModule()
{
    // The result is S_OK even when RegisterService finds no Qelmo and registers nothing, so
    // start-up goes on without the service.
    XPfxLiveEffects::RegisterService();
    return S_OK;
}

HRESULT StopXPfxModule()
{
    XPfxLiveEffects::RevokeService();
    return S_OK;
}

// Takes only the address of g_XPfxUnit, so it doesn't matter that the unit is defined further
// down.
XModule g_xpfxModule("XPfxVoodoo", &StartXPfxModule, &StopXPfxModule, 0, &g_XPfxUnit);

// Archives store class ids, so the order between the first and the last is the library's own.
QelClass* const kXPfxClasses[] = {
    &XPfxEmitter::c_class,        &XPfxEmissionEmitter::c_class,
    &XPfxEffect::c_class,         &XPfxParticleEffect::c_class,
    &XPfxModule::c_class,         &XPfxGravityModule::c_class,
    &XPfxDragModule::c_class,     &XPfxFollowEmitterModule::c_class,
    &XPfxSizeLifeModule::c_class, &XPfxWindModule::c_class,
    &XPfxFireModule::c_class,     &XPfxVelocityAlignModule::c_class,
    &XPfxBasicEmission::c_class,  &XPfxTrailsEmission::c_class,
    &XPfxSphereEmission::c_class, &XPfxRingEmission::c_class,
    &XPfxCubeEmission::c_class,   &XPfxRotationEmission::c_class,
    &XPfxEmitterGeom::c_class,    &XPfxEmissionEmitterGeom::c_class,
};

}  // namespace

// Kept outside the unnamed namespace because the class records in other source files take its
// address.
XUnit g_XPfxUnit = {kXPfxUnitName, nullptr, nullptr, &UNITID_XPfx, 0, nullptr, 0, 0};

void RegisterXPfxUnit()
{
    XAutoInit::RegisterUnit(&g_XPfxUnit);
    XAutoInit::RegisterModule(&g_xpfxModule);
}

void RegisterXPfxClasses()
{
    // A class missing from kXPfxClasses isn't registered by this call, so a new one needs an entry
    // there.
    for (QelClass* pClass : kXPfxClasses) QelClassManager::RegisterClass(pClass);
}
