#pragma once
// Enumeration names in XML archives: a value is written by its name without the prefix that all
// names of its table share (kBlendNone, kBlendAdd: "None", "Add"). A table of one name shares no
// prefix with anything, so its name stays whole.

#include <cstddef>
#include <cstdint>

struct XmlEnumTable
{
    uint32_t nCount = 0;   // names before the terminating null
    size_t nPrefix = 0;    // leading characters that every name shares
};

// A null table counts as empty.
XmlEnumTable XmlMeasureEnumTable(const char* const* ppszNames);
