#pragma once
// Conversions between value texts and numbers or booleans. A text that does not convert is
// reported through ReportFailure with the token quoted, answers E_FAIL and leaves the output as it
// was. Numbers are read without regard to the locale, so every peer reads the same value.

#include "QelScript/Text.h"
#include "XBase/QelTypes.h"
#include "XBase/StandardWrappers.h"

#include <cstdint>

namespace QelScript::Token {

// Decimal, or hexadecimal after "0x"; no sign. All ones is 4294967295 or 0xFFFFFFFF, and
// anything beyond 32 bits fails ("Invalid unsigned value").
HRESULT ToNumber(const char* pszToken, uint32_t& uOut);
// Decimal with an optional sign, the whole token, within range ("Invalid signed value"). The
// 8- and 16-bit forms read a signed 32-bit number and check the type's range, unsigned ones too.
HRESULT ToNumber(const char* pszToken, int32_t& nOut);
HRESULT ToNumber(const char* pszToken, int16_t& nOut);
HRESULT ToNumber(const char* pszToken, uint16_t& uOut);
HRESULT ToNumber(const char* pszToken, int8_t& nOut);
HRESULT ToNumber(const char* pszToken, uint8_t& uOut);
// A decimal number (integer, fraction or exponent), the whole token, rounded to double and then
// to float; a value that is not finite as a float fails ("Invalid float value").
HRESULT ToNumber(const char* pszToken, float& fOut);

// true/false, yes/no, on/off or 1/0, in any letter case ("Invalid boolean value").
HRESULT ToBool(const char* pszToken, bool& bOut);

// Formats a value text in a buffer of kBufferSize bytes. A longer text is reported as "token
// buffer overflow" and cut to kBufferSize - 1 bytes.
constexpr uint32_t kBufferSize = 128;
Text PrintF(const char* pszFormat, ...) QEL_PRINTF_FORMAT(1, 2);

}  // namespace QelScript::Token
