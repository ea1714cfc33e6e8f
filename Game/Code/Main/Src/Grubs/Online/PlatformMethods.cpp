/*
 * Tests a request's result for success and resets the status words of idle methods.
 */
#include "Grubs/Online/PlatformMethods.h"

#include <initializer_list>

namespace Platform {

bool IsGopherSucceeded(QelResult Result)
{
    return Result == kResult_Success;
}

uint32_t ResetMethodStatus(uint32_t uStatus)
{
    if (uStatus & kMethodEngagedBits) return uStatus;
    // 0x41E becomes 0x421; bit 5 now reads as engaged, so a second reset changes nothing.
    return (uStatus & 0xFFFFFC21u) | 0x21u;
}

void ResetMatchMethods(uint32_t* pConfabStatus, uint32_t* pFinderStatus)
{
    for (uint32_t* pStatus : {pConfabStatus, pFinderStatus})
        if (pStatus) *pStatus = ResetMethodStatus(*pStatus);
}

}  // namespace Platform
