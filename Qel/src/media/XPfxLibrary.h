#pragma once
// The particle library's part in engine start-up: its unit "XPfx" (not an engine unit; between
// "XSAnim" and "QelHelp" in the unit order) with the module "XPfxVoodoo", which registers the
// live-effect list (XPfxLiveEffects) while it runs, and the registration of the twenty particle
// containers.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"

inline constexpr GUID UNITID_XPfx = QelMakeGuid("{D4731750-4564-4E39-A06F-E963B283A322}");
inline constexpr const char* kXPfxUnitName = "XPfx";

// The unit record, named by the class records of the particle classes.
extern XUnit g_XPfxUnit;

// Lists the unit and its module; called once from the program's unit order.
void RegisterXPfxUnit();

// Hands the records of the particle effects, emitters, modules and emissions to the class
// registry, first XPfxEmitter, last XPfxEmissionEmitterGeom; called once from the program's
// registration order, behind the zip library's classes.
void RegisterXPfxClasses();
