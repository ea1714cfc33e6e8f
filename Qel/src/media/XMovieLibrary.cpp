/*
 * Hands the movie unit's record to the auto-initialiser, and the movie classes to the class
 * manager one by one in table order, so reordering the table reorders their registration.
 */
#include "media/XMovieLibrary.h"

#include "media/XMovieBlackBoxPC.h"
#include "media/XMovieManager.h"
#include "media/XMoviePlayer.h"

#include "XBase/QelClassManager.h"

namespace {

QelClass* const kMovieClasses[] = {
    &XMovieManager::c_class,
    &XMoviePlayer::c_class,
    &XMovieBlackBoxPC::c_class,
};

}  // namespace

XUnit g_XMovieUnit = {kXMovieUnitName, nullptr, nullptr, &UNITID_XMovie, 0, nullptr, 0, 1};

void RegisterXMovieUnit()
{
    XAutoInit::RegisterUnit(&g_XMovieUnit);
}

void RegisterMovieClasses()
{
    for (QelClass* pClass : kMovieClasses) QelClassManager::RegisterClass(pClass);
}
