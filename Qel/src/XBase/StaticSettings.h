#pragma once
// The engine's built-in settings: named integers with fixed default texts, looked up by name
// without regard to letter case.
//
// Stand-in: the full table belongs to the container library, which is not built yet. This one
// holds only the entries that the engine base reads, with their shipped values.

#include "XBase/QelTypes.h"

#include <cstdint>

// S_OK with the setting's value; E_FAIL, with *pnValue unchanged, for a name not in the table
// (a null name or output is reported and answered E_FAIL as well).
HRESULT GetStaticSetting(const char* pszName, int32_t* pnValue);
