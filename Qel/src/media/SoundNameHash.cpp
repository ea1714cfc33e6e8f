/*
 * Null and the empty name both give the seed; "a" gives 177604.
 */
#include "media/SoundNameHash.h"

uint32_t SoundNameHash(const char* pszName)
{
    uint32_t uHash = 5381;
    if (!pszName) return uHash;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName); *p; ++p) uHash = (uHash * 33u) ^ *p;
    return uHash;
}
