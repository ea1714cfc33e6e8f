#pragma once
// What every developer server asks before it opens anything: whether developer servers are
// switched on at all, which port a developer chose, and how failures reach the log.
//
// The servers listen on 127.0.0.1 only. QEL_DEVSERVERS=off (or 0) in the environment, or a
// settings-table row "QEL.DevServers" of 0, keeps them all off.

#include <cstdint>

namespace DevServers {

bool AreEnabled();

// The port in the environment variable (1 to 65535), else the default.
uint16_t PortFromEnvironment(const char* pszVariable, uint16_t uDefault);

// One warning line on the engine channel: "<server>: <text>".
void ReportWarning(const char* pszServer, const char* pszText);
// "<server> is off: developer servers are switched off".
void ReportSwitchedOff(const char* pszServer);
// "<server> cannot listen on <address>: <system reason>".
void ReportListenFailure(const char* pszServer, const char* pszAddress, int nError);

}  // namespace DevServers
