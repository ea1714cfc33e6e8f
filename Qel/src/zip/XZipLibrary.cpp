/*
 * Keeps the library's one unit record and its context for the life of the program, passes them and
 * the class records to engine start-up, and reads the entry size limit.
 */
#include "zip/XZipLibrary.h"

#include "zip/XZipArchive.h"
#include "zip/XZipMaker.h"
#include "zip/XZipMakerStream.h"
#include "zip/XZipManager.h"

#include "XBase/QelClassManager.h"
#include "XBase/StaticSettings.h"

namespace {

XUnitContext g_zipContext;

XUnit g_zipUnit = {kXZipUnitName, nullptr, nullptr, &UNITID_XZip, 0, &g_zipContext, 0, 1};

}  // namespace

void RegisterXZipUnit()
{
    XAutoInit::RegisterUnit(&g_zipUnit);
}

XUnit* GetXZipUnit()
{
    return &g_zipUnit;
}

XUnitContext& GetXZipUnitContext()
{
    return g_zipContext;
}

void XZipRegisterClasses()
{
    QelClassManager::RegisterClass(&XZipManager::c_class);
    QelClassManager::RegisterClass(&XZipArchive::c_class);
    QelClassManager::RegisterClass(&XZipMakerStream::c_class);
    QelClassManager::RegisterClass(&XZipMaker::c_class);
}

uint32_t XZipMaxEntrySize()
{
    int32_t nSize = static_cast<int32_t>(kZipDefaultMaxEntrySize);
    GetStaticSetting(kZipMaxEntrySizeSetting, &nSize);
    // Zero and negative settings fall back to the default as well: -1 cast straight to unsigned
    // would raise the limit to 4294967295 bytes.
    return nSize > 0 ? static_cast<uint32_t>(nSize) : kZipDefaultMaxEntrySize;
}
