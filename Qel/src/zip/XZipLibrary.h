#pragma once
// The zip library's part in engine start-up: its unit "XZip" and the registration of its four
// class records, and the setting that bounds what an entry may claim to hold.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

#include <cstdint>

inline constexpr GUID UNITID_XZip = QelMakeGuid("{1FB19B7C-D8A8-4CE2-AD06-593656BB1961}");
inline constexpr const char* kXZipUnitName = "XZip";

// Entries claiming more uncompressed bytes than this setting do not open, so that callers who
// size a buffer from Stat never allocate from a hostile archive's number.
inline constexpr const char* kZipMaxEntrySizeSetting = "XZip.MaxEntrySize";
inline constexpr uint32_t kZipDefaultMaxEntrySize = 256u << 20;

// Lists the unit; called once from the program's unit order.
void RegisterXZipUnit();

XUnit* GetXZipUnit();
XUnitContext& GetXZipUnitContext();

// Hands XZipManager's, XZipArchive's, XZipMakerStream's and XZipMaker's records to the class
// registry; called once from the program's registration order.
void XZipRegisterClasses();

// The setting, or the default when the table has no row for it.
uint32_t XZipMaxEntrySize();
