/*
 * Copies a run of bytes and reports through the result whether the block pointer was non-null.
 */
#include "XBase/QelLiveLevel.h"

#include "XBase/StandardWrappers.h"

bool QelSaveLiveRun(uint8_t* pOut, const void* pRun, size_t nBytes)
{
    QelMemcpy(pOut, pRun, nBytes);
    return pOut != nullptr;
}

bool QelRestoreLiveRun(void* pRun, const uint8_t* pIn, size_t nBytes)
{
    QelMemcpy(pRun, pIn, nBytes);
    return pIn != nullptr;
}
