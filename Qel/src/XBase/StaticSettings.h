#pragma once
// The engine's settings table: named integers compiled into the program, looked up by name
// without regard to letter case. There is no file, registry or command-line layer behind it: a
// name without a row is "not set", and the asking code keeps the default it chose itself.
//
// The table sizes the engine's fixed pools (tasks, message buffer, registration and resource
// tables). It lives in the engine base because the base's own file opening reads it too.

#include "XBase/QelTypes.h"

#include <cstdint>

// One row: the name and its value as decimal text. The table ends with a row whose name is null.
struct StaticSetting
{
    const char* pszName;
    const char* pszValue;
};

// The first row of the table.
const StaticSetting* GetStaticSettings();

// S_OK with the setting's value converted as atoi does; E_FAIL, with *pnValue unchanged, for a
// name not in the table, so callers store their default first and ask afterwards. A null name
// or output is reported and answered E_FAIL as well.
HRESULT GetStaticSetting(const char* pszName, int32_t* pnValue);
// The setting's text as the table holds it; null for a name not in the table (or null).
const char* GetStaticSettingText(const char* pszName);
