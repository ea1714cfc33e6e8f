#include "Grubs/Flow/Interest.h"

#include "XBase/StandardWrappers.h"

namespace {

const char* const kInterestNames[kInterestMax] = {
    "None", "VeryLow", "Low", "Medium", "GrubAiming", "GrubFiring", "High", "VeryHigh",
};

}  // namespace

uint32_t InterestIdFromName(const char* pszName)
{
    if (!pszName) return kInterestMax;
    for (uint32_t i = 0; i < kInterestMax; ++i)
        if (QelStricmp(pszName, kInterestNames[i]) == 0) return i;
    return kInterestMax;
}
