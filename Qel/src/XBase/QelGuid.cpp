#include "XBase/QelGuid.h"

#include <cstring>

int QelCompareGuid(const GUID& a, const GUID& b)
{
    const int r = std::memcmp(&a, &b, sizeof(GUID));
    return (r > 0) - (r < 0);
}
