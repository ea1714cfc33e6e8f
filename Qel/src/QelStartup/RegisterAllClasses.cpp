/*
 * Runs two constant tables of function pointers, one for units and one for classes, calling each
 * entry once from first to last. The place of a row is thus the registration order, and adding a
 * library means choosing its place in each table it needs.
 */
#include "QelStartup/RegisterAllClasses.h"

#include "Grubs/Game/GameClasses.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Landscape/LandscapeContainers.h"

#include "QelPlatform/Realm.h"

#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"
#include "XRm/XRmLibrary.h"
#include "XS/XAnimInfo.h"
#include "XS/XSLibrary.h"
#include "app/XAppClasses.h"
#include "app/QelHelpClasses.h"
#include "app/QelHelpUnit.h"
#include "app/XAppUnit.h"
#include "crypt/XCryptLibrary.h"
#include "devservers/XUtilLibrary.h"
#include "input/QelInputLibrary.h"
#include "media/XPfxLibrary.h"
#include "media/XMovieLibrary.h"
#include "media/XSAnimLibrary.h"
#include "media/XSoundLibrary.h"
#include "xml/XXmlLibrary.h"
#include "zip/XZipLibrary.h"
#include "xsogl/XSOglLibrary.h"

namespace {

using RegisterFn = void (*)();

// Gives the table a function of type RegisterFn; a result of XMathUnit(), if there is one, is
// dropped here.
void RegisterXMathUnit()
{
    XMathUnit();
}

// In unit order.
const RegisterFn kUnitRegistrations[] = {
    &RegisterXLandscapeUnit,
    &RegisterXBaseUnit,
    &RegisterXAppUnit,
    &RegisterXMathUnit,
    &RegisterXCtrUnit,
    &RegisterXSUnit,
    &RegisterXrmUnit,
    &RegisterXSAnimUnit,
    &RegisterXPfxUnit,
    &RegisterXSoundUnit,
    &RegisterXMovieUnit,
    &RegisterQelHelpUnit,
    &RegisterXCryptUnit,
    &RegisterQelInputUnit,
    &RegisterXZipUnit,
    &RegisterXSOglUnit,
    &RegisterXUtilUnit,
    &RegisterXXmlUnit,
    &RegisterGameUnit,
};

// In library order.
const RegisterFn kClassRegistrations[] = {
    &RegisterXAppClasses,
    &RegisterQelHelpClasses,
    &RegisterXBaseClasses,
    &RegisterXCtrClasses,
    &RegisterQelInputClasses,
    &RegisterUtilClasses,
    &RegisterXrmClasses,
    &RegisterSceneGraphClasses,
    &RegisterAnimInfoClasses,
    &RegisterAnimationClasses,
    &XCryptRegisterClasses,
    &XXmlRegisterClasses,
    &XZipRegisterClasses,
    &RegisterXPfxClasses,
    &RegisterSoundClasses,
    &RegisterMovieClasses,
    &RegisterOglClasses,
    // Platform objects are no engine classes: the platform library registers its realms.
    &QelPlatform::RegisterRealms,
    &RegisterLandscapeClasses,
    &RegisterGameClasses,
};

}  // namespace

// The order of the rows can be seen from outside: the crypt unit follows the help unit, and the
// input unit stands between crypt and zip. The startup tests walk the unit list and expect just
// that.
void RegisterAllUnits()
{
    for (RegisterFn pfnRegister : kUnitRegistrations) pfnRegister();
}

// The zip row comes after the XML row, and that one after the crypt row, so the pending list, read
// from its head, shows zip, XML and crypt records in turn. Moving a row changes what the startup
// tests find.
void RegisterAllClasses()
{
    for (RegisterFn pfnRegister : kClassRegistrations) pfnRegister();
}
