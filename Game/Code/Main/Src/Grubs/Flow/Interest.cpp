/*
 * Two parallel string tables turn interest levels into ids and back, the position in each table
 * being the id.
 */
#include "Grubs/Flow/Interest.h"

#include "XBase/StandardWrappers.h"

namespace {

const char* const kInterestNames[kInterestMax] = {
    "None", "VeryLow", "Low", "Medium", "GrubAiming", "GrubFiring", "High", "VeryHigh",
};

// One entry longer than the table above, so kInterestMax itself has a name and InterestName can
// test with <=.
const char* const kInterestIdNames[kInterestMax + 1] = {
    "kInterest_None",       "kInterest_VeryLow",    "kInterest_Low",  "kInterest_Medium", "kInterest_GrubAiming",
    "kInterest_GrubFiring", "kInterest_High",       "kInterest_VeryHigh", "kInterest_Max",
};

}  // namespace

const char* InterestName(uint32_t uId)
{
    return uId <= kInterestMax ? kInterestIdNames[uId] : "[unknown interest id]";
}

uint32_t InterestIdFromName(const char* pszName)
{
    if (!pszName) return kInterestMax;
    for (uint32_t i = 0; i < kInterestMax; ++i)
        if (QelStricmp(pszName, kInterestNames[i]) == 0) return i;
    return kInterestMax;
}
