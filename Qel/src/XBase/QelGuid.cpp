/*
 * Orders two GUIDs by comparing their whole memory as bytes.
 */
#include "XBase/QelGuid.h"

#include "XBase/StandardWrappers.h"

int QelCompareGuid(const GUID& a, const GUID& b)
{
    return QelMemcmp(&a, &b, sizeof(GUID));
}
