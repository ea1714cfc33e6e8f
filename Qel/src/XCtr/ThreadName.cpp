/*
 * Cuts the name into a terminated 16-byte buffer, because pthread_setname_np refuses anything
 * longer.
 */
#include "XCtr/ThreadName.h"

#include <cstring>
#include <pthread.h>

void SetThreadNameForDebugger(const char* pszName)
{
    if (!pszName) return;
    char name[16];
    std::strncpy(name, pszName, sizeof name - 1);
    name[sizeof name - 1] = 0;
    pthread_setname_np(pthread_self(), name);
}
