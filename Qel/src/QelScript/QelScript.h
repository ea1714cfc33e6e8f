#pragma once
// What every part of the script machine shares: the name hash by which names, arguments, events
// and store values are found, and the failure report of script-callable functions.

#include "XBase/QelTypes.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"

#include <cstdint>

namespace QelScript {

// Seed 5381, then for each byte: hash = lower-case(byte) XOR (hash * 33), in 32 bits. Only
// 'A'-'Z' fold, so the hash ignores letter case exactly as the name comparisons do. Null hashes
// like the empty text (5381).
uint32_t HashName(const char* pszName);

// Formats the caller's text verbatim (no prefix is added) and writes it to the engine channel's
// warning stream of the log, ending its last line when the text leaves it open. By convention it
// reads "<qualified name> : *** FAILURE ***\n\t...<reason>\n". The script machine goes on
// afterwards. The last kMaxFailures texts are kept for inspection, also while the log is not
// started; any thread may report.
void ReportFailure(const char* pszFormat, ...) QEL_PRINTF_FORMAT(1, 2);

constexpr uint32_t kMaxFailures = 32;

// The kept texts, index 0 the oldest. An index beyond them is reported and gives the empty text.
uint32_t GetFailureCount();
XString GetFailure(uint32_t uIndex);
void ClearFailures();

// Receives every text as it is reported, on the reporting thread, after the record keeps it: a
// caller that must see more than the record's latest texts listens. Answers the listener it
// replaces; null stops the calls.
using FailureListener = void (*)(const XString& text);
FailureListener SetFailureListener(FailureListener pfnListener);

}  // namespace QelScript
