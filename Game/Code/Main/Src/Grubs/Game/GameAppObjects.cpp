/*
 * Creates objects by class name and keeps reports from repeating. A failed lookup builds a text
 * from owner and class name and sends it through ReportAppOnce, and the caller gets null. Assert
 * reports and printed lines share one set of texts seen so far, which lasts until ResetAppReports
 * empties it.
 */
#include "Grubs/Game/GameAppObjects.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelmoImpl.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// The set is built on the first call, so it is ready even for a report made during static
// initialisation.
std::set<std::string>& Reported()
{
    static std::set<std::string> s_reported;
    return s_reported;
}

}  // namespace

// The whole text is the key, and the same text already written by PrintAppOnce counts as reported.
void ReportAppOnce(const char* pszText)
{
    // The insert both tests and records: its second value is false when the text was already
    // there.
    if (!Reported().insert(pszText).second) return;
    QelAssertFailed(__FILE__, __LINE__, pszText);
}

void PrintAppOnce(const char* pszLine)
{
    if (!Reported().insert(pszLine).second) return;
    std::fputs(pszLine, stdout);
    std::fputc('\n', stdout);
    // Flushed at once, so the line shows even when the output is buffered and the program runs on.
    std::fflush(stdout);
}

void ResetAppReports()
{
    Reported().clear();
}

QelPtr<IXUnknown> CreateAppObjectByName(const char* pszClassName)
{
    return CreateObjectByName("GameApp", pszClassName);
}

// Neither name may be null when the lookup fails, as both go into a std::string. The owner is part
// of the text, so the same missing class is reported once for "GameApp" and once more for
// "GameFlow".
QelPtr<IXUnknown> CreateObjectByName(const char* pszOwner, const char* pszClassName)
{
    // Without an object manager no lookup is made, and the result is the same report and null as
    // for an unknown class.
    QelClass* pClass = Qelmo::Exists() ? Qelmo::Get()->FindClassByName(pszClassName) : nullptr;
    if (!pClass) {
        const std::string text =
            std::string(pszOwner) + ": no class is registered for " + pszClassName + "; going on without it";
        ReportAppOnce(text.c_str());
        return nullptr;
    }
    // Only a missing class is reported; the result of CreateInstance is passed on without a check.
    return QelPtr<IXUnknown>(pClass->CreateInstance());
}
