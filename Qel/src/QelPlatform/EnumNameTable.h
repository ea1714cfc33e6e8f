#pragma once
// The name table of a platform enumeration, for diagnostics and for reading names from
// configuration text: one name per value below the limit, null for a value without a name.

#include "XBase/StandardWrappers.h"

#include <cstdint>
#include <span>

namespace QelPlatform {

struct EnumNameTable
{
    std::span<const char* const> names;  // the limit is the table's size
    const char* pszInvalid;              // "[Invalid MicModeEnum]"

    const char* Name(uint32_t uValue) const
    {
        return uValue < names.size() && names[uValue] ? names[uValue] : pszInvalid;
    }

    // The first value whose name equals the text without regard to case; the limit when none
    // does (a null text included).
    uint32_t Value(const char* pszName) const
    {
        if (!pszName) return static_cast<uint32_t>(names.size());
        for (uint32_t u = 0; u < names.size(); ++u)
            if (names[u] && QelStricmp(names[u], pszName) == 0) return u;
        return static_cast<uint32_t>(names.size());
    }
};

}  // namespace QelPlatform
