/*
 * The single inline function here returns the shared unit list and the engine to their
 * unregistered state, so that the next fixture can register again. It takes no arguments and works
 * on process-wide state.
 */
#pragma once
// Undoing a whole start-up between tests: the engine stops and every unit RegisterAllUnits added
// leaves the unit list, last first.

#include "Grubs/Game/GameUnit.h"
#include "XBase/QelEngine.h"
#include "XBase/XAutoInit.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"
#include "XRm/XRmLibrary.h"
#include "XS/XSLibrary.h"
#include "app/QelHelpUnit.h"
#include "app/XAppUnit.h"
#include "crypt/XCryptLibrary.h"
#include "devservers/XUtilLibrary.h"
#include "input/QelInputLibrary.h"
#include "media/XPfxLibrary.h"
#include "media/XSAnimLibrary.h"
#include "media/XMovieLibrary.h"
#include "media/XSoundLibrary.h"
#include "xml/XXmlLibrary.h"
#include "zip/XZipLibrary.h"
#include "xsogl/XSOglLibrary.h"

inline void StopEngineAndUnregisterAllUnits()
{
    // The stop comes first, while the units and their modules are still listed. Tests that have
    // already stopped the engine, or did not start it, reach this call too.
    QelEngineStop();
    // The sequence mirrors the order that UnitsStandInTheirFixedOrder expects, from Game back to
    // XBase. A unit newly added to RegisterAllUnits needs its line at the mirrored place.
    XAutoInit::UnregisterUnit(GetGameUnit());
    XAutoInit::UnregisterUnit(GetXXmlUnit());
    XAutoInit::UnregisterUnit(GetXUtilUnit());
    XAutoInit::UnregisterUnit(GetXSOglUnit());
    XAutoInit::UnregisterUnit(GetXZipUnit());
    XAutoInit::UnregisterUnit(GetQelInputUnit());
    XAutoInit::UnregisterUnit(GetXCryptUnit());
    XAutoInit::UnregisterUnit(GetQelHelpUnit());
    XAutoInit::UnregisterUnit(&g_XMovieUnit);
    XAutoInit::UnregisterUnit(&g_XSoundUnit);
    XAutoInit::UnregisterUnit(&g_XPfxUnit);
    XAutoInit::UnregisterUnit(&g_XSAnimUnit);
    XAutoInit::UnregisterUnit(GetXrmUnit());
    XAutoInit::UnregisterUnit(GetXSUnit());
    XAutoInit::UnregisterUnit(GetXCtrUnit());
    XAutoInit::UnregisterUnit(GetXMathUnit());
    XAutoInit::UnregisterUnit(GetXAppUnit());
    XAutoInit::UnregisterUnit(GetXBaseUnit());
}
