/*
 * Holds the cipher library's one static unit record and its context, lists the record with
 * XAutoInit and hands the class records to QelClassManager, all by address.
 */
#include "crypt/XCryptLibrary.h"

#include "crypt/XCryptHasher.h"
#include "crypt/XCryptPriKey.h"
#include "crypt/XCryptPubKey.h"
#include "crypt/XCryptRandom.h"
#include "crypt/XCryptSymKey.h"

#include "XBase/QelClassManager.h"

namespace {

// The unit record stores this object's address and GetXCryptUnitContext returns the same object,
// so both routes reach one context.
XUnitContext g_cryptContext;

XUnit g_cryptUnit = {kXCryptUnitName, nullptr, nullptr, &UNITID_XCrypt, 0, &g_cryptContext, 0, 1};

}  // namespace

void RegisterXCryptUnit()
{
    XAutoInit::RegisterUnit(&g_cryptUnit);
}

XUnit* GetXCryptUnit()
{
    return &g_cryptUnit;
}

XUnitContext& GetXCryptUnitContext()
{
    return g_cryptContext;
}

void XCryptRegisterClasses()
{
    QelClassManager::RegisterClass(&XCryptHasher::c_class);
    QelClassManager::RegisterClass(&XCryptRandom::c_class);
    QelClassManager::RegisterClass(&XCryptPubKey::c_class);
    QelClassManager::RegisterClass(&XCryptPriKey::c_class);
    QelClassManager::RegisterClass(&XCryptSymKey::c_class);
}
