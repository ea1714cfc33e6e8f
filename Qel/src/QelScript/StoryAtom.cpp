#include "QelScript/StoryAtom.h"

#include "XBase/StandardWrappers.h"

#include <charconv>
#include <system_error>

bool StoryAtom::ReadNumber(const char* pText, uint32_t uLength, float& fValue)
{
    if (!pText || uLength == 0) return false;
    const char* p = pText;
    const char* pEnd = pText + uLength;
    // A '+' begins a number as a '-' does (from_chars knows only '-'); a second sign does not.
    if (*p == '+' && p + 1 < pEnd && p[1] != '-' && p[1] != '+') ++p;
    // Digits or a point must follow the sign: "inf" and "nan" are words here.
    const char* pDigits = (*p == '-') ? p + 1 : p;
    if (pDigits == pEnd || !((*pDigits >= '0' && *pDigits <= '9') || *pDigits == '.')) return false;
    double dValue = 0;
    const std::from_chars_result result = std::from_chars(p, pEnd, dValue, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != pEnd) return false;
    const float fRounded = static_cast<float>(dValue);
    if (!QelFinite(fRounded)) return false;
    fValue = fRounded;
    return true;
}
