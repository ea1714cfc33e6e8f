/*
 * Turns configuration tokens into numbers and booleans, and formats text back into tokens. Every
 * conversion must use up the whole token; otherwise it reports the token, answers E_FAIL and
 * leaves the output as it was. A null token is treated as an empty one, which fails. The signed
 * and small integer forms share one parser and one failure report, while the unsigned 32-bit and
 * float forms have their own.
 */
#include "QelScript/Token.h"

#include "QelScript/QelScript.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace QelScript::Token {

namespace {

const char* NonNull(const char* pszToken)
{
    return pszToken ? pszToken : "";
}

// The whole text as one number in the base.
template <class T>
bool ParseWhole(const char* pBegin, const char* pEnd, T& value, int nBase = 10)
{
    const std::from_chars_result result = std::from_chars(pBegin, pEnd, value, nBase);
    // Checking the end rejects trailing characters: "12x" parses as 12 but stops before the x. The
    // first test rejects empty text.
    return pBegin != pEnd && result.ec == std::errc() && result.ptr == pEnd;
}

// A '+' that begins a number is read as strtol and strtod read it; from_chars knows only '-'.
const char* SkipPlus(const char* pszToken)
{
    // "+5" becomes "5", while "+-5" and "++5" keep their plus and so fail in from_chars.
    return (pszToken[0] == '+' && pszToken[1] != '-' && pszToken[1] != '+') ? pszToken + 1 : pszToken;
}

HRESULT FailSigned(const char* pszToken)
{
    // Callers pass the token from before SkipPlus, so the message shows it as written.
    ReportFailure("QelScript::Token::ToNumber : *** FAILURE ***\n\t...Invalid signed value in token '%s'\n", pszToken);
    return E_FAIL;
}

// The 8- and 16-bit forms: a signed 32-bit number within the type's range.
template <class T>
HRESULT ToSmallNumber(const char* pszToken, T& out)
{
    pszToken = NonNull(pszToken);
    const char* pBegin = SkipPlus(pszToken);
    int32_t nValue;
    // Parsing in 32 bits first lets the range be tested before narrowing: "300" fails for uint8_t
    // instead of wrapping to 44, and "-1" fails for both unsigned types. The parse must stay
    // first, as nValue is unset when it fails.
    if (!ParseWhole(pBegin, pBegin + QelStrlen(pBegin), nValue) || nValue < std::numeric_limits<T>::min() ||
        nValue > std::numeric_limits<T>::max())
        return FailSigned(pszToken);
    out = static_cast<T>(nValue);
    return S_OK;
}

bool IsOneOf(const char* pszToken, const char* const (&words)[4])
{
    for (const char* pszWord : words)
        if (QelStricmp(pszToken, pszWord) == 0) return true;
    return false;
}

}  // namespace

HRESULT ToNumber(const char* pszToken, uint32_t& uOut)
{
    pszToken = NonNull(pszToken);
    const char* pEnd = pszToken + QelStrlen(pszToken);
    // Hexadecimal is accepted in this overload alone: "0x1F" gives 31, and a bare "0x" fails as
    // empty. No sign is accepted, so "+5" and "-1" both fail.
    const bool bHex = pszToken[0] == '0' && (pszToken[1] == 'x' || pszToken[1] == 'X');
    uint32_t uValue;
    if (!(bHex ? ParseWhole(pszToken + 2, pEnd, uValue, 16) : ParseWhole(pszToken, pEnd, uValue))) {
        ReportFailure("QelScript::Token::ToNumber : *** FAILURE ***\n\t...Invalid unsigned value in token '%s'\n",
                      pszToken);
        return E_FAIL;
    }
    uOut = uValue;
    return S_OK;
}

HRESULT ToNumber(const char* pszToken, int32_t& nOut)
{
    pszToken = NonNull(pszToken);
    const char* pBegin = SkipPlus(pszToken);
    int32_t nValue;
    // Values beyond 32 bits fail rather than wrap: 2147483647 passes and 2147483648 doesn't.
    if (!ParseWhole(pBegin, pBegin + QelStrlen(pBegin), nValue)) return FailSigned(pszToken);
    nOut = nValue;
    return S_OK;
}

HRESULT ToNumber(const char* pszToken, int16_t& nOut)
{
    return ToSmallNumber(pszToken, nOut);
}

HRESULT ToNumber(const char* pszToken, uint16_t& uOut)
{
    return ToSmallNumber(pszToken, uOut);
}

HRESULT ToNumber(const char* pszToken, int8_t& nOut)
{
    return ToSmallNumber(pszToken, nOut);
}

HRESULT ToNumber(const char* pszToken, uint8_t& uOut)
{
    return ToSmallNumber(pszToken, uOut);
}

HRESULT ToNumber(const char* pszToken, float& fOut)
{
    pszToken = NonNull(pszToken);
    const char* pBegin = SkipPlus(pszToken);
    const char* pEnd = pBegin + QelStrlen(pBegin);
    double dValue = 0;
    const std::from_chars_result result = std::from_chars(pBegin, pEnd, dValue);
    const float fValue = static_cast<float>(dValue);
    // The finite test runs on the narrowed value: "1e39" fits a double but not a float and fails.
    // It also refuses "inf" and "nan", which from_chars accepts. "1e-50" passes and becomes 0.
    if (pBegin == pEnd || result.ec != std::errc() || result.ptr != pEnd || !QelFinite(fValue)) {
        ReportFailure("QelScript::Token::ToNumber : *** FAILURE ***\n\t...Invalid float value in token '%s'\n",
                      pszToken);
        return E_FAIL;
    }
    fOut = fValue;
    return S_OK;
}

HRESULT ToBool(const char* pszToken, bool& bOut)
{
    static const char* const kTrue[4] = {"true", "yes", "on", "1"};
    static const char* const kFalse[4] = {"false", "no", "off", "0"};
    pszToken = NonNull(pszToken);
    // Case doesn't matter, so "Yes" and "ON" are true. Other numbers, such as "2", are refused
    // rather than taken as true.
    if (IsOneOf(pszToken, kTrue)) {
        bOut = true;
    } else if (IsOneOf(pszToken, kFalse)) {
        bOut = false;
    } else {
        ReportFailure("QelScript::Token::ToBool : *** FAILURE ***\n\t...Invalid boolean value in token '%s'\n",
                      pszToken);
        return E_FAIL;
    }
    return S_OK;
}

Text PrintF(const char* pszFormat, ...)
{
    char buffer[kBufferSize];
    va_list args;
    va_start(args, pszFormat);
    const int nLength = QelVsnprintf(buffer, sizeof(buffer), pszFormat, args);
    va_end(args);
    // Overflow is only reported; the caller still receives a text.
    if (nLength < 0) ReportFailure("QelScript::Token::PrintF : *** FAILURE ***\n\t...token buffer overflow\n");
    return Text(buffer);
}

}  // namespace QelScript::Token
