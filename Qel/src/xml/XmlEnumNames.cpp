/*
 * Counts a null-terminated name table in one pass while cutting the first name's length down to
 * the prefix that all names share.
 */
#include "xml/XmlEnumNames.h"

#include "XBase/StandardWrappers.h"

XmlEnumTable XmlMeasureEnumTable(const char* const* ppszNames)
{
    XmlEnumTable table;
    if (!ppszNames || !ppszNames[0]) return table;
    const char* pszFirst = ppszNames[0];
    table.nPrefix = QelStrlen(pszFirst);
    for (table.nCount = 1; ppszNames[table.nCount]; ++table.nCount) {
        const char* pszName = ppszNames[table.nCount];
        size_t nShared = 0;
        while (nShared < table.nPrefix && pszName[nShared] == pszFirst[nShared]) ++nShared;
        table.nPrefix = nShared;
    }
    // Otherwise a lone name would be all prefix, leaving nothing to write.
    if (table.nCount == 1) table.nPrefix = 0;
    return table;
}
