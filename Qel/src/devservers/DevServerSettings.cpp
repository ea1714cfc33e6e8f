/*
 * Answers the developer servers' start-up questions from the environment and the settings table,
 * and sends their warnings to the engine log channel through ReportWarning.
 */
#include "devservers/DevServerSettings.h"

#include "XBase/Logging.h"
#include "XBase/StaticSettings.h"
#include "XBase/XString.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace DevServers {

bool AreEnabled()
{
    if (const char* pszSwitch = std::getenv("QEL_DEVSERVERS")) {
        // Only these exact words decide here. Any other value, "on" included, falls through to the
        // table, so the environment cannot switch on what the table switches off.
        if (std::strcmp(pszSwitch, "off") == 0 || std::strcmp(pszSwitch, "0") == 0) return false;
    }
    int32_t nSetting = 1;
    GetStaticSetting("QEL.DevServers", &nSetting);
    return nSetting != 0;
}

uint16_t PortFromEnvironment(const char* pszVariable, uint16_t uDefault)
{
    const char* pszValue = std::getenv(pszVariable);
    if (!pszValue || !*pszValue) return uDefault;
    char* pszEnd = nullptr;
    const long nPort = std::strtol(pszValue, &pszEnd, 10);
    // The whole value must be a number: "8080x" stops at the x and gives the default, as do "0"
    // and "70000". A number too large for long is clamped by strtol and fails the range check.
    if (*pszEnd != '\0' || nPort < 1 || nPort > 65535) return uDefault;
    return static_cast<uint16_t>(nPort);
}

void ReportWarning(const char* pszServer, const char* pszText)
{
    const std::string line = std::string(pszServer) + ": " + pszText;
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kWarning, line.c_str());
}

void ReportSwitchedOff(const char* pszServer)
{
    ReportWarning(pszServer, "off, developer servers are switched off");
}

void ReportListenFailure(const char* pszServer, const char* pszAddress, int nError)
{
    const std::string text = std::string("cannot listen on ") + pszAddress + ": " + std::strerror(nError);
    ReportWarning(pszServer, text.c_str());
}

}  // namespace DevServers
