#pragma once
// Stand-in for the Win32 logon-name query GetUserNameA. On Linux the logon name is the password
// database's name of the effective user (getpwuid_r), and the environment's USER when the database
// has no entry for it.

#include <cstdint>

namespace port {

// Copies the name and its terminator into pszBuffer, which holds *pnSize characters, and sets
// *pnSize to the characters copied, the terminator included. A name that does not fit sets *pnSize
// to the size it needs and answers false; so does a user without a name (with *pnSize 0).
bool GetUserNameA(char* pszBuffer, uint32_t* pnSize);

}  // namespace port
