#include "Grubs/Flow/InGameHelper.h"

#include "XBase/QelAssert.h"

int32_t g_InGameMenuLock = 0;

void InGameHelper::SetMenuLock(bool bRelease)
{
    if (!bRelease) {
        ++g_InGameMenuLock;
        return;
    }
    if (g_InGameMenuLock > 0) --g_InGameMenuLock;
    else QelAssertFailed(__FILE__, __LINE__, "g_InGameMenuLock >= 0");
}
