#pragma once
// Finds class records by identifier or by name; object archives resolve the classes they read
// through it.

#include "XBase/IXUnknown.h"

class QelClass;

inline constexpr GUID IID_IXTypeResolver = QelMakeGuid("{36869CBC-BB5E-4E41-8429-21F0EB2102CF}");

class IXTypeResolver : public IXUnknown
{
public:
    // Null when no class has the identifier.
    virtual QelClass* FindClass(const GUID& clsid) = 0;
    // Exact, case-sensitive; null when no class has the name.
    virtual QelClass* FindClassByName(const char* pszName) = 0;
};
