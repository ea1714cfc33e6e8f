#pragma once
// How the game application (and the game flow) reach the classes that later parts of the game build: by class name
// through the object manager. A class that is not registered is reported once
// ("GameApp: no class is registered for <name>; going on without it") and the caller goes on
// without the object; a system that is absent altogether is reported once with its own text.

#include "XBase/QelPtr.h"

class IXUnknown;

// A new object of the named class; null (reported once for the name) without one.
QelPtr<IXUnknown> CreateAppObjectByName(const char* pszClassName);
// The same for another owner, whose name starts the report ("GameFlow: no class ...").
QelPtr<IXUnknown> CreateObjectByName(const char* pszOwner, const char* pszClassName);
// Reports the text unless it was reported before in this process.
void ReportAppOnce(const char* pszText);
// Writes the line to the standard output, where a player starting the program reads it, unless
// it was written before in this process.
void PrintAppOnce(const char* pszLine);
// Forgets what was reported (tests).
void ResetAppReports();
